// The user's settings file, velmora.cfg in the user folder: KEY=VALUE lines, '#' comments.
// Keys nobody asks for are ignored; the file is read afresh at every ask.
#pragma once
#include <cstdint>

constexpr char CONFIG_FILE_NAME[] = "velmora.cfg";

// The value of key in the settings text (the last line giving it wins), spaces around the key
// and the value trimmed, cut to fit out. false when no line gives the key.
bool config_find(const char* text, const char* key, char* out, int32_t out_size);
// The same, read from the user folder's velmora.cfg; false when it or the key is missing.
bool config_get(const char* key, char* out, int32_t out_size);
