// The content system: the read-only data folder overlaid by the writable user folder. It owns
// the two roots, the case-blind path resolver, the open-file and search tables, and the
// player's account name and installation identifier. Every call fills the caller's error record.
#pragma once
#include <cstdint>

// The error record every content call fills: code 0 is no error.
struct ContentError {
  int32_t code;
  int32_t detail_type;
  int32_t detail_code;    // errno of the failing system call, 0 when none
  char description[256];  // names the path for failures on one
};

constexpr int32_t CONTENT_OK = 0;
constexpr int32_t CONTENT_FAILED = 1;        // every failure that is not the two below
constexpr int32_t CONTENT_END_OF_FILE = 11;
constexpr int32_t CONTENT_CALL_PENDING = 23; // a resource wait still running; never produced here

constexpr int32_t CONTENT_MAX_PATH = 259;    // longest game path accepted, in characters
constexpr int32_t CONTENT_MAX_FILES = 128;   // open files at one time
constexpr int32_t CONTENT_MAX_SEARCHES = 16; // open searches at one time

// A non-zero value for an open file; 0 is failure.
using FileHandle = uint32_t;

// One entry of a search.
struct ContentElement {
  uint8_t is_dir;
  uint8_t is_local;     // always 1: every file is on the local disk
  uint32_t size;        // capped at 0xFFFFFFFF
  int32_t create_time;  // seconds; the last-write time stands in (the disk keeps no creation time)
  int32_t access_time;
  int32_t write_time;
  char name[256];
};

// A resource wait's progress: value in 1/4096 percent.
struct ContentProgress {
  int32_t valid;
  int32_t value;
};

bool content_startup(ContentError* err);
// Mounts the two roots; null arguments take the defaults (data beside the executable, user
// folder under $XDG_DATA_HOME). The user folder is made when missing, and the temporary files
// that interrupted writes left in it are removed.
bool content_mount(const char* data_root, const char* user_root, ContentError* err);
bool content_cleanup(ContentError* err);

const char* content_data_root();
const char* content_user_root();

// The defaults, as pure functions of their inputs.
// exe_path: the executable's path; returns the data folder beside it, or "" when none exists.
void content_default_data_root(const char* exe_path, char* out, int32_t out_size);
// xdg: $XDG_DATA_HOME or null; home: $HOME or null.
bool content_default_user_root(const char* xdg, const char* home, char* out, int32_t out_size);

// ---- paths
// Turns a game path ('\\' or '/' between parts) into a relative path with '/' between parts.
// Refuses a missing or empty path, one over CONTENT_MAX_PATH characters, a leading separator,
// a drive ("C:x") and a ".." part; "." and empty parts are dropped. Returns the part count, -1
// when refused.
int32_t content_normalise_path(const char* path, char* out, int32_t out_size);
// The absolute path of an existing file or folder: the user folder first, then the data
// folder (user_only: the user folder alone); each part matched ignoring ASCII case.
bool content_resolve_read(const char* path, bool user_only, char* out, int32_t out_size, ContentError* err);
// The absolute path a write lands on, in the user folder: the parents must exist (matched
// ignoring case), and the last part takes the spelling of an existing entry it matches.
bool content_resolve_write(const char* path, char* out, int32_t out_size, ContentError* err);
// The byte order of names that ignores ASCII case (ties in plain byte order).
int content_compare_names(const char* a, const char* b);

// ---- files
// Modes: "r" or "w" with optional 'b' or 't'. "r" turns "\r\n" into "\n"; "w" writes a
// temporary file beside the target and renames it over the target when closed.
FileHandle content_open_file(const char* path, const char* mode, ContentError* err);
// Bytes read; a short count at the end of the file sets CONTENT_END_OF_FILE.
int32_t content_read_file(void* buffer, int32_t bytes, FileHandle handle, ContentError* err);
int32_t content_write_file(const void* data, int32_t bytes, FileHandle handle, ContentError* err);
// 0 on success. Origins 0 start, 1 current, 2 end.
int32_t content_seek_file(FileHandle handle, int32_t offset, int32_t origin, ContentError* err);
// The position in raw bytes, -1 on failure.
int32_t content_tell_file(FileHandle handle, ContentError* err);
int32_t content_size_file(FileHandle handle, ContentError* err);
// false when a written file did not reach the disk whole; the old file then stays.
bool content_close_file(FileHandle handle, ContentError* err);
// Makes a folder in the user folder (its parents must exist); an existing one is no error.
bool content_make_dir(const char* path, ContentError* err);
// Removes a file of the user folder; the data folder is never touched.
bool content_remove_file(const char* path, ContentError* err);

// ---- searches
// Lists the entries of both folders that match the pattern's last part (wildcards, ignoring
// case), each name once, sorted ignoring case. Filters 0-2 list files and folders alike.
// Returns a search handle, 0 when nothing matches or on failure.
int32_t content_find_first(const char* pattern, int32_t filter, ContentElement* out, ContentError* err);
// 0 with the next entry, -1 at the end.
int32_t content_find_next(int32_t search, ContentElement* out, ContentError* err);
void content_find_close(int32_t search, ContentError* err);

// ---- delivery: every file is local, so nothing is ever waited for
// Gives the file's absolute path for code that opens it itself.
bool content_get_local_copy(const char* path, char* out, int32_t out_size, ContentError* err);
bool content_is_file_available(const char* path, ContentError* err);
// A call handle (never 0); its first poll finishes it.
int32_t content_wait_for_resources(const char* list_name, ContentError* err);
// true when the call is finished; its progress is then 100 percent.
bool content_process_call(int32_t call, ContentProgress* progress, ContentError* err);

// ---- the player's account
// The account name set by account_name in the user folder's velmora.cfg (control characters
// dropped, at most 31 characters; *length 0 when none is set) and this installation's 16-byte
// identifier. Never the login name: it goes to every peer.
bool content_get_user(char* name, int32_t name_size, int32_t* length, uint8_t id[16], ContentError* err);
// The name as peers see it: "<unknown>" when none is set.
void content_account_name(char out[32]);
