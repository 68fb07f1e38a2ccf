// One entry point per parser of outside bytes, shared by the libFuzzer builds and the replay
// driver that runs them in ordinary builds.
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
