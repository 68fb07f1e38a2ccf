// One entry point per parser of outside bytes, shared by the libFuzzer builds and the replay
// driver that runs them in ordinary builds, and the inputs each target's runs start from.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// The format's signature and, where the format hides its body behind a cipher or a checked
// header, one whole valid input: random bytes would never get past those, so the parser's body
// would go unexercised.
std::vector<std::string> fuzz_seeds();
