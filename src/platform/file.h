// The file layer: stdio-like calls over the content system, used for every data file. It
// keeps one error record per thread (code 0, CONTENT_END_OF_FILE, or CONTENT_FAILED with a
// description naming the path), reads in bounded chunks, and lists folders.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/content.h"

constexpr int32_t FILE_READ_CHUNK = 0x80000;  // bytes asked of the content system at a time
constexpr int32_t FILE_ATTR_DIRECTORY = 16;

// One entry of a search. 280 bytes.
struct FileFindData {
  int32_t attributes;  // FILE_ATTR_DIRECTORY for a folder, else 0
  int32_t create_time;
  int32_t access_time;
  int32_t write_time;
  uint32_t size;
  char name[260];
};
static_assert(sizeof(FileFindData) == 280, "FileFindData is a 280-byte record");

// The calling thread's error record, as the last call of this layer on this thread left it.
const ContentError* file_error();

// 0 when an argument is missing, the path is refused (over 259 characters, "..", absolute or
// with a drive) or the file cannot be opened. Modes "r"/"rb" read, "w"/"wb" replace the file
// whole when it is closed.
FileHandle file_open(const char* path, const char* mode);
// Whole items read; 0 for a missing buffer, a zero total or one that overflows.
size_t file_read(void* buffer, size_t size, size_t count, FileHandle handle);
// Whole items written.
size_t file_write(const void* data, size_t size, size_t count, FileHandle handle);
// false when a written file did not reach the disk whole (the old file then stays).
bool file_close(FileHandle handle);
// 0 on success; origins 0 start, 1 current, 2 end, any other gives -1.
int32_t file_seek(FileHandle handle, int32_t offset, int32_t origin);
// The position in raw bytes, -1 when it cannot be told.
int32_t file_tell(FileHandle handle);
// true at the end of the file; otherwise the position is kept.
bool file_at_end(FileHandle handle);
// One line into buffer (newline kept, at most max - 1 bytes); none at the end of the file.
// The pointer points just past the last byte stored: test it against none only.
char* file_gets(char* buffer, int32_t max, FileHandle handle);

// Search handles, or -1 when nothing matches or the filter is not 0, 1 or 2.
int32_t file_find_first(const char* pattern, int32_t filter, FileFindData* out);
// 0 with the next entry, -1 at the end.
int32_t file_find_next(int32_t search, FileFindData* out);
void file_find_close(int32_t search);

// Both forms look the path up as file_open does.
bool file_exists(const char* path, bool through_content);
// The whole file plus a terminating zero byte in *buffer (free() it); false with *buffer none
// and *size 0 unless every byte arrived.
bool file_read_all(const char* path, uint8_t** buffer, int32_t* size);
// The hook saving and loading code passes paths through; the path itself.
const char* file_map_path(const char* path);
// Empties the list widget's rows.
void file_clear_names();
// Fills rows[start..limit) with the names of the files (not folders) matching folder\pattern,
// each cut to 63 characters and then at its last '.'. Returns the rows filled.
int32_t file_list_dir(const char* folder, const char* pattern, char (*rows)[64], int32_t limit, int32_t start);

// Makes a folder (game path, backslashes allowed) in the user folder; an existing one is no error.
bool file_make_dir(const char* path);
// Removes a file of the user folder; the data folder is never touched.
bool file_remove(const char* path);
// A name fit to be one part of a path made from outside text: not empty, no separator, no
// "..", no control character.
bool file_is_safe_name(const char* name);

// The content read beneath file_read, file_gets and file_at_end; tests put a recorder here.
// Null restores the content system's own.
using FileReader = int32_t (*)(void* buffer, int32_t bytes, FileHandle handle, ContentError* err);
void file_set_reader(FileReader reader);
