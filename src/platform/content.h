// The content system: the read-only data folder overlaid by the writable user folder.
// Start-up finds both roots, the mount makes them the place every data file is looked up.
#pragma once
#include <cstdint>

// The error record every content call fills: code 0 is no error.
struct ContentError {
  int32_t code;
  int32_t detail_type;
  int32_t detail_code;
  char description[256];
};

constexpr int32_t CONTENT_OK = 0;
constexpr int32_t CONTENT_END_OF_FILE = 11;
constexpr int32_t CONTENT_FAILED = 1;

bool content_startup(ContentError* err);
// Mounts the two roots; null arguments take the defaults (data beside the executable, user
// folder under $XDG_DATA_HOME). The user folder is made when missing.
bool content_mount(const char* data_root, const char* user_root, ContentError* err);
bool content_cleanup(ContentError* err);

const char* content_data_root();
const char* content_user_root();

// The defaults, as pure functions of their inputs.
// exe_path: the executable's path; returns the data folder beside it, or "" when none exists.
void content_default_data_root(const char* exe_path, char* out, int32_t out_size);
// xdg: $XDG_DATA_HOME or null; home: $HOME or null.
bool content_default_user_root(const char* xdg, const char* home, char* out, int32_t out_size);
