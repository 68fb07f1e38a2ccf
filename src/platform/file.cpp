// The file layer over the content system. Each thread has its own error record, so an end of
// file on the loading thread never shows in the main thread's record.
#include "platform/file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "world/list_rows.h"

namespace {

// Its address goes to the content calls below, which report their outcome in it. file_error hands
// the same address out, so a caller has to read it before this thread's next call overwrites it.
thread_local ContentError t_error = {};
// One pointer shared by every thread, unlike the error record. It is never null, because
// file_set_reader puts content_read_file in place of a null, so the read loops call it without a
// test.
FileReader g_reader = content_read_file;

// Records a failure that this layer finds itself, without asking the content system. The details
// are zeroed so none remain from an earlier error.
void refuse(const char* what) {
  t_error.code = CONTENT_FAILED;
  t_error.detail_type = 0;
  t_error.detail_code = 0;
  std::snprintf(t_error.description, sizeof t_error.description, "%s", what);
}

}  // namespace

const ContentError* file_error() { return &t_error; }

void file_set_reader(FileReader reader) { g_reader = reader ? reader : content_read_file; }

FileHandle file_open(const char* path, const char* mode) {
  if (!path || !mode) {
    refuse("file_open: no path or no mode");
    return 0;
  }
  return content_open_file(path, mode, &t_error);
}

size_t file_read(void* buffer, size_t size, size_t count, FileHandle handle) {
  size_t total = 0;
  // The builtin stores the product in total while testing it for overflow. Refusing a zero size
  // here also keeps the division at the end from dividing by zero.
  if (!buffer || size == 0 || count == 0 || __builtin_mul_overflow(size, count, &total)) {
    refuse("file_read: no buffer, nothing to read or a size beyond reach");
    return 0;
  }
  uint8_t* dst = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < total) {
    const size_t left = total - done;
    // The content call takes a signed 32-bit count, so a large request is split: 600000 bytes go
    // as 524288 and then 75712.
    const int32_t chunk = left < static_cast<size_t>(FILE_READ_CHUNK) ? static_cast<int32_t>(left) : FILE_READ_CHUNK;
    int32_t n = g_reader(dst + done, chunk, handle, &t_error);
    if (n <= 0) break;
    // A chunk cut short by anything but the end of the file is not counted.
    if (t_error.code != CONTENT_OK && t_error.code != CONTENT_END_OF_FILE) break;
    // A reader that claims more than it was asked for must not push done past total, or the
    // unsigned left would wrap to a huge value.
    if (n > chunk) n = chunk;
    done += static_cast<size_t>(n);
    if (n < chunk) break;
  }
  // Rounds down to whole items: 10 bytes read at size 4 give 2.
  return done / size;
}

size_t file_write(const void* data, size_t size, size_t count, FileHandle handle) {
  size_t total = 0;
  if (!data || size == 0 || count == 0 || __builtin_mul_overflow(size, count, &total)) {
    refuse("file_write: no data, nothing to write or a size beyond reach");
    return 0;
  }
  const uint8_t* src = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < total) {
    const size_t left = total - done;
    const int32_t chunk = left < static_cast<size_t>(FILE_READ_CHUNK) ? static_cast<int32_t>(left) : FILE_READ_CHUNK;
    const int32_t n = content_write_file(src + done, chunk, handle, &t_error);
    // The bytes of a short write still count, then the next line ends the loop.
    if (n > 0) done += static_cast<size_t>(n);
    if (n != chunk) break;
  }
  return done / size;
}

bool file_close(FileHandle handle) { return content_close_file(handle, &t_error); }

int32_t file_seek(FileHandle handle, int32_t offset, int32_t origin) {
  // Refused without touching the error record, which still tells of an earlier call.
  if (origin < 0 || origin > 2) return -1;
  return content_seek_file(handle, offset, origin, &t_error);
}

int32_t file_tell(FileHandle handle) { return content_tell_file(handle, &t_error); }

// Finds the end by seeking there and comparing positions. When they match, the handle already
// stands where it began, so only the other path seeks back.
bool file_at_end(FileHandle handle) {
  const int32_t pos = content_tell_file(handle, &t_error);
  if (pos < 0 || content_seek_file(handle, 0, 2, &t_error) != 0) return false;
  const int32_t end = content_tell_file(handle, &t_error);
  if (end >= 0 && end == pos) return true;
  content_seek_file(handle, pos, 0, &t_error);
  return false;
}

// Asks the reader for one byte at a time, so nothing past the newline is consumed. With max 3,
// "abcd" stores "ab" and returns buffer + 2; the next call goes on at "c".
char* file_gets(char* buffer, int32_t max, FileHandle handle) {
  if (!buffer || max <= 0) return nullptr;
  buffer[0] = '\0';
  if (max - 1 <= 0) return nullptr;
  int32_t stored = 0;
  while (stored < max - 1) {
    char c = 0;
    if (g_reader(&c, 1, handle, &t_error) != 1) {
      // The last line of a file may have no newline.
      if (t_error.code == CONTENT_END_OF_FILE && stored > 0) break;
      return nullptr;
    }
    buffer[stored++] = c;
    // Terminated after each byte, so the buffer is a valid string at whichever exit the loop
    // takes.
    buffer[stored] = '\0';
    if (c == '\n') break;
  }
  return buffer + stored;
}

// ---------------------------------------------------------------- searches

namespace {

void fill_find_data(const ContentElement& el, FileFindData* out) {
  if (!out) return;
  std::memset(out, 0, sizeof *out);
  out->attributes = el.is_dir ? FILE_ATTR_DIRECTORY : 0;
  out->create_time = el.create_time;
  out->access_time = el.access_time;
  out->write_time = el.write_time;
  out->size = el.size;
  std::snprintf(out->name, sizeof out->name, "%s", el.name);
}

}  // namespace

int32_t file_find_first(const char* pattern, int32_t filter, FileFindData* out) {
  if (filter < 0 || filter > 2) return -1;
  ContentElement el = {};
  const int32_t search = content_find_first(pattern, filter, &el, &t_error);
  // The content system answers 0 for no search, while this layer's callers test for -1.
  if (search == 0) return -1;
  fill_find_data(el, out);
  return search;
}

int32_t file_find_next(int32_t search, FileFindData* out) {
  ContentElement el = {};
  const int32_t result = content_find_next(search, &el, &t_error);
  // At the end of the search, out keeps the previous entry.
  if (result == 0) fill_find_data(el, out);
  return result;
}

void file_find_close(int32_t search) { content_find_close(search, &t_error); }

// ---------------------------------------------------------------- whole files and folders

bool file_exists(const char* path, bool /*through_content*/) {
  // The local disk is the content system here, so both forms are one.
  if (!path || !path[0]) return false;
  // Opening is the test, so a file that is present but cannot be opened counts as missing.
  const FileHandle h = file_open(path, "rb");
  if (!h) return false;
  file_close(h);
  return true;
}

bool file_read_all(const char* path, uint8_t** buffer, int32_t* size) {
  if (!buffer || !size) return false;
  *buffer = nullptr;
  *size = 0;
  const FileHandle h = file_open(path, "rb");
  if (!h) return false;
  int32_t end = -1;
  if (file_seek(h, 0, 2) == 0) end = file_tell(h);
  if (end < 0) end = 0;
  file_seek(h, 0, 0);
  // The extra byte holds the terminator and keeps the request above zero for an empty file.
  uint8_t* data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(end) + 1));
  if (!data) {
    refuse("file_read_all: out of memory");
    file_close(h);
    return false;
  }
  const size_t got = end > 0 ? file_read(data, 1, static_cast<size_t>(end), h) : 0;
  file_close(h);
  // After a short read the caller keeps the null and zero set at the start.
  if (got != static_cast<size_t>(end)) {
    std::free(data);
    return false;
  }
  data[end] = '\0';
  *buffer = data;
  *size = end;
  return true;
}

const char* file_map_path(const char* path) { return path; }

void file_clear_names() {
  std::memset(g_list_rows, 0, sizeof g_list_rows);
  g_list_count = 0;
}

int32_t file_list_dir(const char* folder, const char* pattern, char (*rows)[64], int32_t limit, int32_t start) {
  if (!pattern || !rows || start < 0) return 0;
  // The folder becomes part of the pattern: changing the current folder would move every
  // other thread's relative paths with it.
  std::string path = (folder && folder[0]) ? std::string(folder) + "\\" + pattern : std::string(pattern);
  FileFindData entry;
  const int32_t search = file_find_first(path.c_str(), 2, &entry);
  if (search == -1) return 0;
  int32_t i = start;
  // r starts at 0 because file_find_first has already filled entry. A skipped folder still
  // advances, since continue runs file_find_next.
  for (int32_t r = 0; r == 0; r = file_find_next(search, &entry)) {
    if (entry.attributes & FILE_ATTR_DIRECTORY) continue;
    // Test before copying: the caller's rows end at the limit.
    if (i >= limit) break;
    std::snprintf(rows[i], 64, "%.63s", entry.name);
    // "save.v2.dat" becomes "save.v2", and a name whose only dot comes first becomes empty.
    char* dot = std::strrchr(rows[i], '.');
    if (dot) *dot = '\0';
    ++i;
  }
  // Both ways out of the loop arrive here, so the search is closed even when the limit stops it
  // early.
  file_find_close(search);
  return i - start;
}

bool file_make_dir(const char* path) { return content_make_dir(path, &t_error); }

bool file_remove(const char* path) { return content_remove_file(path, &t_error); }

bool file_is_safe_name(const char* name) {
  if (!name || !name[0] || std::strstr(name, "..")) return false;
  // Read as unsigned, since bytes from 0x80 up could be negative as plain char and fail the test
  // against 0x20.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
    if (*p == '/' || *p == '\\' || *p < 0x20 || *p == 0x7f) return false;
  }
  return true;
}
