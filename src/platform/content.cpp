// The content system over two local folders. Game paths are written for a file system that
// ignores case and separates with backslashes; here every part is matched ignoring ASCII case,
// in the user folder first and then in the data folder, and writes land in the user folder
// only, through a temporary file that is renamed over the target so a crash never leaves half
// a file. Every file is local, so nothing is ever waited for.
//
// The tables of open files and searches are shared by all threads (start-up, loading, film
// and clip threads) and guarded by one mutex; a handle itself is used by one thread only, so
// the lock is held just while a slot is taken or given back. Nothing here changes the current
// folder: other threads open files meanwhile.
#include "platform/content.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/config.h"

namespace {

// Turns game paths into real files and builds reading, writing, searching and the player's
// identity on top of that. split_parts cuts and vets a path, resolve_in_root follows it down one
// root with the help of match_part, and resolve_read and resolve_write decide which root applies.
// Open files and searches live in fixed tables; a handle is its slot number plus one, which leaves
// 0 for failure. content_startup must come before content_mount, which fills the two roots that
// lookups depend on. Failures are described in a ContentError, which callers may leave null.
char g_data_root[4096] = "";
char g_user_root[4096] = "";
bool g_started = false;

// Temporary files of unfinished writes start with this and are never matched or listed.
constexpr char TEMP_PREFIX[] = ".vlmr-tmp-";
// Also the size from which read_binary bypasses the buffer.
constexpr int32_t READ_BUFFER = 65536;
constexpr int32_t USER_FOLDER_DEPTH = 4;  // folders below the user folder searched for leftovers

void set_error(ContentError* err, int32_t code, int32_t sys_errno, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// The system error is passed as a value, so it is captured before formatting can disturb errno. A
// description that is too long is cut to its field.
void set_error(ContentError* err, int32_t code, int32_t sys_errno, const char* format, ...) {
  if (!err) return;
  err->code = code;
  err->detail_type = 0;
  err->detail_code = sys_errno;
  va_list args;
  va_start(args, format);
  std::vsnprintf(err->description, sizeof err->description, format, args);
  va_end(args);
}

void set_ok(ContentError* err) {
  if (!err) return;
  err->code = CONTENT_OK;
  err->detail_type = 0;
  err->detail_code = 0;
  err->description[0] = '\0';
}

bool is_dir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p; true when the folder exists afterwards.
bool make_dirs(const std::string& path) {
  if (path.empty()) return false;
  std::string partial;
  size_t pos = 0;
  while (pos != std::string::npos) {
    size_t next = path.find('/', pos + 1);
    partial = path.substr(0, next);
    if (!partial.empty() && !is_dir(partial)) {
      // EEXIST is tolerated because another process may make the folder between the test and the
      // mkdir. A plain file of that name is caught by the final is_dir.
      if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    pos = next;
  }
  return is_dir(path);
}

// Only A to Z change. Bytes above 127 stay as they are, so accented letters in UTF-8 must match
// exactly.
unsigned char fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

bool equal_ignoring_case(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  // Testing one string for its end is enough: if the other ends sooner, its zero byte differs and
  // stops the loop.
  while (*x && fold(*x) == fold(*y)) {
    ++x;
    ++y;
  }
  return fold(*x) == fold(*y);
}

bool is_temp_name(const char* name) { return std::strncmp(name, TEMP_PREFIX, sizeof TEMP_PREFIX - 1) == 0; }

// Splits a game path into its parts; false (with the reason) when it is refused.
bool split_parts(const char* path, std::vector<std::string>* parts, const char** why) {
  parts->clear();
  if (!path || !path[0]) {
    *why = "empty path";
    return false;
  }
  // strnlen looks no further than one byte past the limit, so an overlong string is not scanned to
  // its end.
  if (strnlen(path, CONTENT_MAX_PATH + 1) > static_cast<size_t>(CONTENT_MAX_PATH)) {
    *why = "path too long";
    return false;
  }
  if (path[0] == '\\' || path[0] == '/') {
    *why = "absolute path";
    return false;
  }
  if (std::strchr(path, ':')) {
    *why = "drive in path";
    return false;
  }
  std::string part;
  for (const char* p = path;; ++p) {
    if (*p == '\\' || *p == '/' || *p == '\0') {
      if (part == "..") {
        *why = "\"..\" in path";
        return false;
      }
      if (!part.empty() && part != ".") parts->push_back(part);
      part.clear();
      if (*p == '\0') break;
    } else {
      part += *p;
    }
  }
  if (parts->empty()) {
    *why = "empty path";
    return false;
  }
  return true;
}

// The entry of folder dir that the part names: the exact spelling when it exists, else the
// first case-blind match in byte order. want_dir: only folders count.
bool match_part(const std::string& dir, const std::string& part, bool want_dir, std::string* name) {
  struct stat st;
  const std::string exact = dir + "/" + part;
  if (stat(exact.c_str(), &st) == 0 && (!want_dir || S_ISDIR(st.st_mode))) {
    *name = part;
    return true;
  }
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool found = false;
  std::string best;
  while (dirent* e = readdir(d)) {
    if (is_temp_name(e->d_name) || !equal_ignoring_case(e->d_name, part.c_str())) continue;
    if (want_dir && !is_dir(dir + "/" + e->d_name)) continue;
    // Folder order depends on the file system; taking the lowest name in byte order makes the
    // choice repeatable when several names differ only by case.
    if (!found || std::strcmp(e->d_name, best.c_str()) < 0) {
      best = e->d_name;
      found = true;
    }
  }
  closedir(d);
  if (found) *name = best;
  return found;
}

// Resolves the parts [0, count) under root, every part a folder when all_dirs.
bool resolve_in_root(const char* root, const std::vector<std::string>& parts, size_t count, bool all_dirs,
                     std::string* out) {
  if (!root[0]) return false;
  std::string exact = root;
  for (size_t i = 0; i < count; ++i) exact += "/" + parts[i];
  struct stat st;
  // The path as spelled is tried first, so a correctly spelled one costs a single stat and no
  // folder is read.
  if (stat(exact.c_str(), &st) == 0 && (!all_dirs || S_ISDIR(st.st_mode))) {
    *out = exact;
    return true;
  }
  std::string cur = root;
  for (size_t i = 0; i < count; ++i) {
    std::string name;
    // Each part but the last must be a folder in any case. The walk settles on one match per part
    // and does not go back to try another spelling.
    if (!match_part(cur, parts[i], all_dirs || i + 1 < count, &name)) return false;
    cur += "/" + name;
  }
  *out = cur;
  return true;
}

// Refuses a result that does not fit instead of cutting it, since a shortened path would name
// another file. The terminator needs its byte too, so 32 characters do not fit in 32.
bool copy_out(const std::string& s, char* out, int32_t out_size) {
  if (!out || out_size <= 0 || s.size() >= static_cast<size_t>(out_size)) return false;
  std::memcpy(out, s.c_str(), s.size() + 1);
  return true;
}

bool resolve_read(const char* path, bool user_only, std::string* out, ContentError* err) {
  std::vector<std::string> parts;
  const char* why = "";
  if (!split_parts(path, &parts, &why)) {
    set_error(err, CONTENT_FAILED, 0, "cannot use \"%.200s\": %s", path ? path : "", why);
    return false;
  }
  // The user folder is asked first, so a file there replaces the one of the same name in the data
  // folder.
  if (resolve_in_root(g_user_root, parts, parts.size(), false, out) ||
      (!user_only && resolve_in_root(g_data_root, parts, parts.size(), false, out))) {
    set_ok(err);
    return true;
  }
  set_error(err, CONTENT_FAILED, ENOENT, "\"%.200s\" was not found", path);
  return false;
}

// Only the last part may be missing: the folder above it must already exist in the user folder,
// even if the data folder has one of that name.
bool resolve_write(const char* path, std::string* out, ContentError* err) {
  std::vector<std::string> parts;
  const char* why = "";
  if (!split_parts(path, &parts, &why)) {
    set_error(err, CONTENT_FAILED, 0, "cannot use \"%.200s\": %s", path ? path : "", why);
    return false;
  }
  std::string folder;
  if (!g_user_root[0]) {
    set_error(err, CONTENT_FAILED, 0, "cannot write \"%.200s\": no user folder is mounted", path);
    return false;
  }
  if (parts.size() == 1) {
    folder = g_user_root;
  } else if (!resolve_in_root(g_user_root, parts, parts.size() - 1, true, &folder)) {
    set_error(err, CONTENT_FAILED, ENOENT, "cannot write \"%.200s\": its folder does not exist", path);
    return false;
  }
  std::string name;
  // Takes over the spelling of an existing file, so saving "Save.dat" over "save.dat" replaces it
  // instead of adding a second file. A new file gets the spelling of the request.
  if (!match_part(folder, parts.back(), false, &name)) name = parts.back();
  *out = folder + "/" + name;
  set_ok(err);
  return true;
}

// ---------------------------------------------------------------- open files

struct OpenFile {
  bool used;
  bool writing;
  bool text;
  bool failed;  // a write went wrong: the close keeps the old file
  int failed_errno;  // why, for the close to say
  int fd;
  uint8_t* buffer;  // reading: bytes from file offset buffer_offset
  int32_t buffer_len;
  int32_t buffer_pos;
  int64_t buffer_offset;
  std::string game_path;
  std::string temp_path;
  std::string target_path;
};

std::mutex g_table_lock;
OpenFile g_files[CONTENT_MAX_FILES];

// A temporary file of this process's open writes.
bool is_open_temp(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_table_lock);
  for (const OpenFile& f : g_files) {
    if (f.used && f.writing && f.temp_path == path) return true;
  }
  return false;
}

// Removes the temporary files that writes cut short by a crash or a kill left under dir (its
// folders too, a few levels deep, never through a link): nothing else ever removes them.
void remove_leftover_temps(const std::string& dir, int32_t depth) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> folders;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    const std::string path = dir + "/" + e->d_name;
    struct stat st;
    // lstat describes a link itself, so a link is neither a folder to enter nor a regular file to
    // delete.
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      folders.push_back(path);
    } else if (S_ISREG(st.st_mode) && is_temp_name(e->d_name) && !is_open_temp(path)) {
      unlink(path.c_str());
    }
  }
  closedir(d);
  if (depth <= 0) return;
  // Recursing after closedir keeps one folder stream open at a time. Depth 4 covers the user
  // folder itself and four levels below it.
  for (const std::string& folder : folders) remove_leftover_temps(folder, depth - 1);
}

// The pointer is used after the lock is released; that holds only because one thread uses a handle
// and the slot is not given back before the close.
OpenFile* find_file(FileHandle handle, ContentError* err) {
  std::lock_guard<std::mutex> lock(g_table_lock);
  if (handle == 0 || handle > static_cast<FileHandle>(CONTENT_MAX_FILES) || !g_files[handle - 1].used) {
    set_error(err, CONTENT_FAILED, EBADF, "file handle %u is not open", handle);
    return nullptr;
  }
  return &g_files[handle - 1];
}

// Makes at least `want` unread bytes available unless the file ends first; the unread count,
// -1 on a read error.
int32_t fill_buffer(OpenFile* f, int32_t want) {
  int32_t avail = f->buffer_len - f->buffer_pos;
  if (avail >= want) return avail;
  // Moves the unread rest to the front to make room, and buffer_offset advances by the same
  // amount, so the caller's position is unchanged. With 3 bytes left at position 65533, the offset
  // becomes 65533 and the position 0.
  std::memmove(f->buffer, f->buffer + f->buffer_pos, static_cast<size_t>(avail));
  f->buffer_offset += f->buffer_pos;
  f->buffer_pos = 0;
  f->buffer_len = avail;
  while (f->buffer_len < want) {
    // Asks for all the free space, not just want, so that most small reads are served from memory.
    const ssize_t n = read(f->fd, f->buffer + f->buffer_len, static_cast<size_t>(READ_BUFFER - f->buffer_len));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    f->buffer_len += static_cast<int32_t>(n);
  }
  return f->buffer_len - f->buffer_pos;
}

int32_t read_binary(OpenFile* f, uint8_t* dst, int32_t bytes, bool* error) {
  int32_t done = 0;
  while (done < bytes) {
    int32_t avail = f->buffer_len - f->buffer_pos;
    // Only with an empty buffer, as buffered bytes come earlier in the file. A read of 200000 with
    // 100 bytes left copies those 100 first and then reads 199900 directly.
    if (avail == 0 && bytes - done >= READ_BUFFER) {
      // Large reads go straight into the caller's buffer.
      f->buffer_offset += f->buffer_len;
      f->buffer_pos = f->buffer_len = 0;
      const ssize_t n = read(f->fd, dst + done, static_cast<size_t>(bytes - done));
      if (n < 0) {
        if (errno == EINTR) continue;
        *error = true;
        break;
      }
      if (n == 0) break;
      f->buffer_offset += n;
      done += static_cast<int32_t>(n);
      continue;
    }
    if (avail == 0) avail = fill_buffer(f, 1);
    if (avail < 0) {
      *error = true;
      break;
    }
    if (avail == 0) break;
    const int32_t take = std::min(avail, bytes - done);
    std::memcpy(dst + done, f->buffer + f->buffer_pos, static_cast<size_t>(take));
    f->buffer_pos += take;
    done += take;
  }
  return done;
}

// Text mode: a '\r' right before a '\n' is dropped, also when the two arrive in different reads.
int32_t read_text(OpenFile* f, uint8_t* dst, int32_t bytes, bool* error) {
  int32_t done = 0;
  while (done < bytes) {
    int32_t avail = fill_buffer(f, 1);
    if (avail <= 0) {
      if (avail < 0) *error = true;
      break;
    }
    const uint8_t c = f->buffer[f->buffer_pos];
    if (c == '\r') {
      // Two bytes are needed to judge a '\r'. At the end of the file just one is left, and the
      // lone '\r' is handed on as data.
      avail = fill_buffer(f, 2);
      if (avail < 0) {
        *error = true;
        break;
      }
      if (avail >= 2 && f->buffer[f->buffer_pos + 1] == '\n') {
        ++f->buffer_pos;
        continue;
      }
    }
    dst[done++] = c;
    ++f->buffer_pos;
  }
  return done;
}

// false when the mode is not one this layer gives.
bool parse_mode(const char* mode, bool* writing, bool* text) {
  if (!mode || (mode[0] != 'r' && mode[0] != 'w')) return false;
  *writing = mode[0] == 'w';
  *text = true;
  for (const char* p = mode + 1; *p; ++p) {
    if (*p == 'b') {
      *text = false;
    } else if (*p != 't') {
      return false;
    }
  }
  return true;
}

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// ---------------------------------------------------------------- searches

struct Search {
  bool used;
  size_t next;
  std::vector<ContentElement> entries;
};

Search g_searches[CONTENT_MAX_SEARCHES];

int32_t clamp_time(time_t t) {
  if (t > INT32_MAX) return INT32_MAX;
  if (t < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(t);
}

void add_matches(const std::string& folder, const char* pattern, std::vector<ContentElement>* entries) {
  DIR* d = opendir(folder.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    const char* name = e->d_name;
    if (!std::strcmp(name, ".") || !std::strcmp(name, "..") || is_temp_name(name)) continue;
    // A name that would not fit its field is left out, because a cut name could not be opened
    // afterwards.
    if (std::strlen(name) >= sizeof(ContentElement::name)) continue;
    // Without FNM_PERIOD a leading dot matches "*" like any other character, so temporary names
    // have to be skipped by the test above.
    if (fnmatch(pattern, name, FNM_CASEFOLD | FNM_NOESCAPE) != 0) continue;
    // The user folder is listed first, so its entries hide the data folder's.
    bool seen = false;
    for (const ContentElement& other : *entries) {
      if (equal_ignoring_case(other.name, name)) {
        seen = true;
        break;
      }
    }
    if (seen) continue;
    struct stat st;
    if (stat((folder + "/" + name).c_str(), &st) != 0) continue;
    ContentElement el = {};
    el.is_dir = S_ISDIR(st.st_mode) ? 1 : 0;
    el.is_local = 1;
    // Sizes past 32 bits are reported as the largest value instead of wrapping round to a small
    // one.
    el.size = static_cast<uint64_t>(st.st_size) > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
    el.write_time = clamp_time(st.st_mtime);
    el.access_time = clamp_time(st.st_atime);
    // stat gives no creation time, so the write time stands in for it.
    el.create_time = el.write_time;
    std::snprintf(el.name, sizeof el.name, "%s", name);
    entries->push_back(el);
  }
  closedir(d);
}

// ---------------------------------------------------------------- the account

std::mutex g_user_lock;
bool g_user_id_ready = false;  // made once per mount
uint8_t g_user_id[16];

bool parse_user_id(const char* text, uint8_t out[16]) {
  size_t len = std::strlen(text);
  while (len > 0 && (text[len - 1] == '\n' || text[len - 1] == '\r' || text[len - 1] == ' ')) --len;
  // Exactly 32 hex digits, two for each of the 16 bytes, once line ends and spaces at the end are
  // trimmed.
  if (len != 32) return false;
  for (int i = 0; i < 16; ++i) {
    unsigned value = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = text[2 * i + k];
      unsigned digit;
      if (c >= '0' && c <= '9') {
        digit = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<unsigned>(c - 'A' + 10);
      } else {
        return false;
      }
      // The first digit is the high half: "4f" gives 4 * 16 + 15 = 79.
      value = value * 16 + digit;
    }
    out[i] = static_cast<uint8_t>(value);
  }
  return true;
}

// Peers treat an identifier whose last eight bytes are zero as absent.
bool user_id_present(const uint8_t id[16]) {
  for (int i = 8; i < 16; ++i) {
    if (id[i]) return true;
  }
  return false;
}

bool read_user_id(uint8_t out[16]) {
  std::string path;
  ContentError err = {};
  if (!resolve_read("user_id", true, &path, &err)) return false;
  FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) return false;
  char text[64];
  const size_t n = std::fread(text, 1, sizeof text - 1, fp);
  std::fclose(fp);
  text[n] = '\0';
  // A zero byte inside the text makes strlen stop short of n, and such a file is rejected. The
  // caller then makes a new identifier and writes it over this one.
  return std::strlen(text) == n && parse_user_id(text, out) && user_id_present(out);
}

void random_bytes(uint8_t* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    // getrandom may return fewer bytes than asked or be interrupted by a signal, hence the loop.
    const ssize_t n = getrandom(out + done, size - done, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (done < size) {
    // No getrandom: the kernel's device gives the same bytes.
    FILE* fp = std::fopen("/dev/urandom", "rb");
    if (fp) {
      done += std::fread(out + done, 1, size - done, fp);
      std::fclose(fp);
    }
  }
  if (done < size) std::fprintf(stderr, "no random source: the user identifier is weak\n");
}

// Runs with g_user_lock held. An identifier already stored in the user folder is kept, so the
// player has the same one at the next start.
void make_user_id() {
  if (read_user_id(g_user_id)) return;
  do {
    random_bytes(g_user_id, sizeof g_user_id);
    // Setting the last byte guarantees that the last eight are not all zero, so the loop ends
    // after one pass.
    if (!user_id_present(g_user_id)) g_user_id[15] = 1;
  } while (!user_id_present(g_user_id));
  char text[34];
  // Each step writes two digits and a terminator, which the next step overwrites; the newline
  // takes the place of the last one. That makes 33 bytes for the file.
  for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", g_user_id[i]);
  text[32] = '\n';
  text[33] = '\0';
  ContentError err = {};
  const FileHandle h = content_open_file("user_id", "wb", &err);
  bool ok = h != 0 && content_write_file(text, 33, h, &err) == 33;
  // The close is what puts the file in place, so it is called even after a failed write, and its
  // result counts too.
  if (h) ok = content_close_file(h, &err) && ok;
  if (!ok) std::fprintf(stderr, "cannot keep the user identifier (%s); it lasts this run\n", err.description);
}

}  // namespace

// ---------------------------------------------------------------- start-up and mount

void content_default_data_root(const char* exe_path, char* out, int32_t out_size) {
  if (!out || out_size <= 0) return;
  out[0] = '\0';
  if (!exe_path) return;
  std::string dir(exe_path);
  const size_t slash = dir.rfind('/');
  dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
  // For "/opt/velmora/bin/game" these are "/opt/velmora/bin/data" and
  // "/opt/velmora/bin/../share/velmora". The first that exists wins; out stays empty when neither
  // does.
  const std::string candidates[] = {dir + "/data", dir + "/../share/velmora"};
  for (const std::string& c : candidates) {
    if (is_dir(c) && copy_out(c, out, out_size)) return;
  }
}

bool content_default_user_root(const char* xdg, const char* home, char* out, int32_t out_size) {
  std::string root;
  // A relative XDG_DATA_HOME is ignored and HOME is tried instead. With HOME at "/home/user" the
  // result is "/home/user/.local/share/velmora".
  if (xdg && xdg[0] == '/') {
    root = std::string(xdg) + "/velmora";
  } else if (home && home[0] == '/') {
    root = std::string(home) + "/.local/share/velmora";
  } else {
    return false;
  }
  return copy_out(root, out, out_size);
}

bool content_startup(ContentError* err) {
  g_started = true;
  set_ok(err);
  return true;
}

// Null roots mean the default places. Both folders are checked before either global is written, so
// a failed mount leaves the earlier roots in force. Lookups read the roots without a lock, so
// mount before other threads open files.
bool content_mount(const char* data_root, const char* user_root, ContentError* err) {
  if (!g_started) {
    set_error(err, CONTENT_FAILED, 0, "the content system was not started");
    return false;
  }
  char data[4096];
  char user[4096];
  if (data_root) {
    std::snprintf(data, sizeof data, "%s", data_root);
  } else {
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    // readlink does not terminate its result. If it fails, the empty path makes the default search
    // start at the current folder.
    exe[n > 0 ? n : 0] = '\0';
    content_default_data_root(exe, data, sizeof data);
  }
  if (!data[0] || !is_dir(data)) {
    set_error(err, CONTENT_FAILED, 0, "the game data folder was not found beside the program");
    return false;
  }
  if (user_root) {
    std::snprintf(user, sizeof user, "%s", user_root);
  } else if (!content_default_user_root(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), user, sizeof user)) {
    set_error(err, CONTENT_FAILED, 0, "no user folder: neither XDG_DATA_HOME nor HOME is an absolute path");
    return false;
  }
  if (!make_dirs(user)) {
    set_error(err, CONTENT_FAILED, errno, "cannot make the user folder %.200s: %s", user, std::strerror(errno));
    return false;
  }
  std::snprintf(g_data_root, sizeof g_data_root, "%s", data);
  std::snprintf(g_user_root, sizeof g_user_root, "%s", user);
  // Needs the new g_user_root, and runs before this mount's identifier is written.
  remove_leftover_temps(g_user_root, USER_FOLDER_DEPTH);
  {
    // Another user folder has its own identifier.
    std::lock_guard<std::mutex> lock(g_user_lock);
    g_user_id_ready = false;
  }
  set_ok(err);
  return true;
}

// Clears only the started flag: the roots stay set and open handles keep their slots. A later
// mount needs content_startup again.
bool content_cleanup(ContentError* err) {
  g_started = false;
  set_ok(err);
  return true;
}

const char* content_data_root() { return g_data_root; }
const char* content_user_root() { return g_user_root; }

// ---------------------------------------------------------------- paths

int32_t content_normalise_path(const char* path, char* out, int32_t out_size) {
  std::vector<std::string> parts;
  const char* why = "";
  if (!split_parts(path, &parts, &why)) return -1;
  std::string joined;
  for (const std::string& p : parts) joined += (joined.empty() ? "" : "/") + p;
  if (!copy_out(joined, out, out_size)) return -1;
  return static_cast<int32_t>(parts.size());
}

bool content_resolve_read(const char* path, bool user_only, char* out, int32_t out_size, ContentError* err) {
  std::string full;
  if (!resolve_read(path, user_only, &full, err)) return false;
  if (!copy_out(full, out, out_size)) {
    set_error(err, CONTENT_FAILED, ENAMETOOLONG, "the full path of \"%.200s\" is too long", path);
    return false;
  }
  return true;
}

bool content_resolve_write(const char* path, char* out, int32_t out_size, ContentError* err) {
  std::string full;
  if (!resolve_write(path, &full, err)) return false;
  if (!copy_out(full, out, out_size)) {
    set_error(err, CONTENT_FAILED, ENAMETOOLONG, "the full path of \"%.200s\" is too long", path);
    return false;
  }
  return true;
}

// Sorts ignoring case first, so "apple" comes before "Bear". Names equal in that respect fall back
// to byte order, which puts "Readme" before "readme", and 0 is left for identical names.
int content_compare_names(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  size_t i = 0;
  while (x[i] && fold(x[i]) == fold(y[i])) ++i;
  if (fold(x[i]) != fold(y[i])) return fold(x[i]) < fold(y[i]) ? -1 : 1;
  const int plain = std::strcmp(a, b);
  return plain < 0 ? -1 : (plain > 0 ? 1 : 0);
}

// ---------------------------------------------------------------- files

FileHandle content_open_file(const char* path, const char* mode, ContentError* err) {
  bool writing = false;
  bool text = false;
  if (!parse_mode(mode, &writing, &text)) {
    set_error(err, CONTENT_FAILED, EINVAL, "cannot open \"%.200s\": unsupported mode \"%.8s\"", path ? path : "",
              mode ? mode : "");
    return 0;
  }
  std::string full;
  std::string temp;
  int fd = -1;
  if (writing) {
    if (!resolve_write(path, &full, err)) return 0;
    struct stat st;
    if (stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      set_error(err, CONTENT_FAILED, EISDIR, "cannot write \"%.200s\": it is a folder", path);
      return 0;
    }
    // The temporary file sits in the target's own folder because rename works only within one file
    // system.
    temp = folder_of(full) + "/" + TEMP_PREFIX + "XXXXXX";
    fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
      set_error(err, CONTENT_FAILED, errno, "cannot write \"%.200s\": %s", path, std::strerror(errno));
      return 0;
    }
    // mkostemp creates the file readable by its owner alone; this gives the saved file ordinary
    // permissions.
    fchmod(fd, 0644);
  } else {
    if (!resolve_read(path, false, &full, err)) return 0;
    fd = open(full.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      set_error(err, CONTENT_FAILED, errno, "cannot open \"%.200s\": %s", path, std::strerror(errno));
      return 0;
    }
    struct stat st;
    // Opening a folder read-only succeeds on Linux, so the type is checked on the open descriptor.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      set_error(err, CONTENT_FAILED, EISDIR, "cannot open \"%.200s\": not a file", path);
      return 0;
    }
  }
  uint8_t* buffer = writing ? nullptr : static_cast<uint8_t*>(std::malloc(READ_BUFFER));
  if (!writing && !buffer) {
    close(fd);
    set_error(err, CONTENT_FAILED, ENOMEM, "cannot open \"%.200s\": out of memory", path);
    return 0;
  }
  // The files are opened before the lock is taken, so the disk does not hold up other threads. If
  // no slot is free, the code after the loop has to undo that work: buffer, descriptor and
  // temporary file.
  std::lock_guard<std::mutex> lock(g_table_lock);
  for (int32_t i = 0; i < CONTENT_MAX_FILES; ++i) {
    OpenFile& f = g_files[i];
    if (f.used) continue;
    f.used = true;
    f.writing = writing;
    f.text = text;
    f.failed = false;
    f.failed_errno = 0;
    f.fd = fd;
    f.buffer = buffer;
    f.buffer_len = f.buffer_pos = 0;
    f.buffer_offset = 0;
    f.game_path = path;
    f.temp_path = temp;
    f.target_path = full;
    set_ok(err);
    return static_cast<FileHandle>(i + 1);
  }
  std::free(buffer);
  close(fd);
  if (writing) unlink(temp.c_str());
  set_error(err, CONTENT_FAILED, EMFILE, "cannot open \"%.200s\": too many open files", path);
  return 0;
}

int32_t content_read_file(void* buffer, int32_t bytes, FileHandle handle, ContentError* err) {
  OpenFile* f = find_file(handle, err);
  if (!f) return 0;
  if (f->writing || !buffer || bytes < 0) {
    set_error(err, CONTENT_FAILED, EINVAL, "cannot read \"%.200s\": bad request", f->game_path.c_str());
    return 0;
  }
  bool error = false;
  uint8_t* dst = static_cast<uint8_t*>(buffer);
  const int32_t n = f->text ? read_text(f, dst, bytes, &error) : read_binary(f, dst, bytes, &error);
  if (error) {
    set_error(err, CONTENT_FAILED, errno, "cannot read \"%.200s\": %s", f->game_path.c_str(), std::strerror(errno));
  } else if (n < bytes) {
    set_error(err, CONTENT_END_OF_FILE, 0, "end of \"%.200s\"", f->game_path.c_str());
  } else {
    set_ok(err);
  }
  return n;
}

int32_t content_write_file(const void* data, int32_t bytes, FileHandle handle, ContentError* err) {
  OpenFile* f = find_file(handle, err);
  if (!f) return 0;
  if (!f->writing || !data || bytes < 0) {
    set_error(err, CONTENT_FAILED, EINVAL, "cannot write \"%.200s\": bad request", f->game_path.c_str());
    return 0;
  }
  const uint8_t* src = static_cast<const uint8_t*>(data);
  int32_t done = 0;
  while (done < bytes) {
    const ssize_t n = write(f->fd, src + done, static_cast<size_t>(bytes - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      // The flag stays set even if later writes succeed, so the close will not put a file with a
      // gap in place of the old one.
      f->failed = true;
      f->failed_errno = errno;
      set_error(err, CONTENT_FAILED, errno, "cannot write \"%.200s\": %s", f->game_path.c_str(), std::strerror(errno));
      return done;
    }
    done += static_cast<int32_t>(n);
  }
  set_ok(err);
  return done;
}

int32_t content_seek_file(FileHandle handle, int32_t offset, int32_t origin, ContentError* err) {
  OpenFile* f = find_file(handle, err);
  if (!f) return -1;
  int64_t base = 0;
  if (origin == 1) {
    // For reading, the descriptor is ahead of the caller: after 10 bytes of a large file it may
    // stand at 65536, while the position to count from is 10.
    base = f->writing ? lseek(f->fd, 0, SEEK_CUR) : f->buffer_offset + f->buffer_pos;
  } else if (origin == 2) {
    struct stat st;
    base = fstat(f->fd, &st) == 0 ? st.st_size : -1;
  } else if (origin != 0) {
    base = -1;
  }
  const int64_t target = base + offset;
  // A failed seek leaves both the descriptor and the buffer as they were, so reading can go on
  // from the old position.
  if (base < 0 || target < 0 || lseek(f->fd, target, SEEK_SET) < 0) {
    set_error(err, CONTENT_FAILED, EINVAL, "cannot seek in \"%.200s\"", f->game_path.c_str());
    return -1;
  }
  f->buffer_offset = target;
  // The buffered bytes belong to the old position; dropping them makes the next read start at the
  // target.
  f->buffer_pos = f->buffer_len = 0;
  set_ok(err);
  return 0;
}

int32_t content_tell_file(FileHandle handle, ContentError* err) {
  OpenFile* f = find_file(handle, err);
  if (!f) return -1;
  const int64_t pos = f->writing ? lseek(f->fd, 0, SEEK_CUR) : f->buffer_offset + f->buffer_pos;
  if (pos < 0 || pos > INT32_MAX) {
    set_error(err, CONTENT_FAILED, EOVERFLOW, "cannot tell the position in \"%.200s\"", f->game_path.c_str());
    return -1;
  }
  set_ok(err);
  return static_cast<int32_t>(pos);
}

int32_t content_size_file(FileHandle handle, ContentError* err) {
  OpenFile* f = find_file(handle, err);
  if (!f) return -1;
  struct stat st;
  // For a file being written this is the size of its temporary file so far.
  if (fstat(f->fd, &st) != 0 || st.st_size > INT32_MAX) {
    set_error(err, CONTENT_FAILED, EOVERFLOW, "cannot tell the size of \"%.200s\"", f->game_path.c_str());
    return -1;
  }
  set_ok(err);
  return static_cast<int32_t>(st.st_size);
}

// The handle is gone afterwards even when false is returned, and for a write false means the
// target was not replaced.
bool content_close_file(FileHandle handle, ContentError* err) {
  OpenFile* f = find_file(handle, err);
  if (!f) return false;
  bool ok = true;
  if (f->writing) {
    // The data first reaches the disk, then the rename makes it the file: a crash in
    // between leaves the old file whole.
    int saved_errno = 0;
    const char* step = "write";
    if (f->failed) {
      ok = false;
      saved_errno = f->failed_errno;
    } else if (fsync(f->fd) != 0) {
      ok = false;
      saved_errno = errno;
      step = "flush";
    }
    // close stands first in the condition so that the descriptor is given back even after an
    // earlier failure; ok keeps the first error from being overwritten.
    if (close(f->fd) != 0 && ok) {
      ok = false;
      saved_errno = errno;
      step = "close";
    }
    if (ok && rename(f->temp_path.c_str(), f->target_path.c_str()) != 0) {
      ok = false;
      saved_errno = errno;
      step = "rename";
    }
    if (ok) {
      const int dir = open(folder_of(f->target_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir >= 0) {
        // Flushes the folder, so the new name itself survives a power loss. It is done as far as
        // possible: the save already counts as successful.
        fsync(dir);
        close(dir);
      }
      set_ok(err);
    } else {
      unlink(f->temp_path.c_str());
      set_error(err, CONTENT_FAILED, saved_errno, "\"%.200s\" was not saved (%s%s%s); the old file stays",
                f->game_path.c_str(), step, saved_errno ? ": " : "", saved_errno ? std::strerror(saved_errno) : "");
      std::fprintf(stderr, "%s\n", err ? err->description : f->game_path.c_str());
    }
  } else {
    close(f->fd);
    set_ok(err);
  }
  std::free(f->buffer);
  std::lock_guard<std::mutex> lock(g_table_lock);
  f->buffer = nullptr;
  f->fd = -1;
  f->game_path.clear();
  f->temp_path.clear();
  f->target_path.clear();
  // Given back last and under the lock, so another thread can take the slot only once the old
  // buffer and paths are gone.
  f->used = false;
  return ok;
}

// Makes one level only: the parent must already be in the user folder. A folder that already
// exists counts as success.
bool content_make_dir(const char* path, ContentError* err) {
  std::string full;
  if (!resolve_write(path, &full, err)) return false;
  if (mkdir(full.c_str(), 0755) == 0 || (errno == EEXIST && is_dir(full))) {
    set_ok(err);
    return true;
  }
  set_error(err, CONTENT_FAILED, errno, "cannot make the folder \"%.200s\": %s", path, std::strerror(errno));
  return false;
}

bool content_remove_file(const char* path, ContentError* err) {
  std::string full;
  // Looks in the user folder only, so data files are not deleted. After a removal, a data file of
  // the same name becomes visible again.
  if (!resolve_read(path, true, &full, err)) return false;
  struct stat st;
  if (lstat(full.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || unlink(full.c_str()) != 0) {
    set_error(err, CONTENT_FAILED, errno, "cannot remove \"%.200s\"", path);
    return false;
  }
  set_ok(err);
  return true;
}

// ---------------------------------------------------------------- searches

int32_t content_find_first(const char* pattern, int32_t filter, ContentElement* out, ContentError* err) {
  if (filter < 0 || filter > 2) {
    set_error(err, CONTENT_FAILED, EINVAL, "unknown search filter %d", filter);
    return 0;
  }
  std::vector<std::string> parts;
  const char* why = "";
  if (!split_parts(pattern, &parts, &why)) {
    set_error(err, CONTENT_FAILED, 0, "cannot search \"%.200s\": %s", pattern ? pattern : "", why);
    return 0;
  }
  std::vector<ContentElement> entries;
  const char* roots[] = {g_user_root, g_data_root};
  for (const char* root : roots) {
    std::string folder;
    // Wildcards work in the last part only: "maps\\*.map" looks up the folder "maps" and matches
    // "*.map" inside it. A root without that folder is passed over.
    if (parts.size() == 1) {
      if (!root[0]) continue;
      folder = root;
    } else if (!resolve_in_root(root, parts, parts.size() - 1, true, &folder)) {
      continue;
    }
    add_matches(folder, parts.back().c_str(), &entries);
  }
  if (entries.empty()) {
    set_error(err, CONTENT_FAILED, ENOENT, "nothing matches \"%.200s\"", pattern);
    return 0;
  }
  std::sort(entries.begin(), entries.end(), [](const ContentElement& a, const ContentElement& b) {
    return content_compare_names(a.name, b.name) < 0;
  });
  std::lock_guard<std::mutex> lock(g_table_lock);
  for (int32_t i = 0; i < CONTENT_MAX_SEARCHES; ++i) {
    Search& s = g_searches[i];
    if (s.used) continue;
    s.used = true;
    s.entries = std::move(entries);
    // The first match is returned by this call, so the next one continues from index 1.
    s.next = 1;
    if (out) *out = s.entries[0];
    set_ok(err);
    return i + 1;
  }
  set_error(err, CONTENT_FAILED, EMFILE, "cannot search \"%.200s\": too many searches", pattern);
  return 0;
}

int32_t content_find_next(int32_t search, ContentElement* out, ContentError* err) {
  std::lock_guard<std::mutex> lock(g_table_lock);
  if (search <= 0 || search > CONTENT_MAX_SEARCHES || !g_searches[search - 1].used) {
    set_error(err, CONTENT_FAILED, EBADF, "search %d is not open", search);
    return -1;
  }
  Search& s = g_searches[search - 1];
  set_ok(err);
  // The end also returns -1, but with err set to OK; that is how a caller tells it from a search
  // that is not open.
  if (s.next >= s.entries.size()) return -1;
  if (out) *out = s.entries[s.next];
  ++s.next;
  return 0;
}

void content_find_close(int32_t search, ContentError* err) {
  std::lock_guard<std::mutex> lock(g_table_lock);
  if (search <= 0 || search > CONTENT_MAX_SEARCHES || !g_searches[search - 1].used) {
    set_error(err, CONTENT_FAILED, EBADF, "search %d is not open", search);
    return;
  }
  Search& s = g_searches[search - 1];
  s.entries.clear();
  // clear alone keeps the memory; this asks for it to be released while the slot lies idle.
  s.entries.shrink_to_fit();
  s.used = false;
  set_ok(err);
}

// ---------------------------------------------------------------- delivery

bool content_get_local_copy(const char* path, char* out, int32_t out_size, ContentError* err) {
  return content_resolve_read(path, false, out, out_size, err);
}

// The path is not looked at, so true does not mean that the file exists.
bool content_is_file_available(const char*, ContentError* err) {
  set_ok(err);
  return true;
}

int32_t content_wait_for_resources(const char*, ContentError* err) {
  set_ok(err);
  return 1;
}

// There is no pending work to follow, so a nonzero call gets the same finished answer each time:
// 100 << 12 = 409600.
bool content_process_call(int32_t call, ContentProgress* progress, ContentError* err) {
  if (call == 0) {
    set_error(err, CONTENT_FAILED, EINVAL, "no such call");
    return false;
  }
  if (progress) {
    progress->valid = 1;
    progress->value = 100 << 12;
  }
  set_ok(err);
  return true;
}

// ---------------------------------------------------------------- the account

bool content_get_user(char* name, int32_t name_size, int32_t* length, uint8_t id[16], ContentError* err) {
  {
    std::lock_guard<std::mutex> lock(g_user_lock);
    // Made at the first request after a mount. Holding the lock throughout keeps two threads from
    // making different identifiers.
    if (!g_user_id_ready) {
      make_user_id();
      g_user_id_ready = true;
    }
    if (id) std::memcpy(id, g_user_id, sizeof g_user_id);
  }
  char setting[256];
  int32_t n = 0;
  if (config_get("account_name", setting, sizeof setting)) {
    // The name reaches every peer and their leave and ban notices: printable bytes only.
    const int32_t cap = (name && name_size > 0) ? std::min<int32_t>(31, name_size - 1) : 0;
    for (const char* p = setting; *p && n < cap; ++p) {
      const unsigned char c = static_cast<unsigned char>(*p);
      if (c < 0x20 || c == 0x7f) continue;
      name[n++] = static_cast<char>(c);
    }
  }
  if (name && name_size > 0) name[n] = '\0';
  if (length) *length = n;
  set_ok(err);
  return true;
}

void content_account_name(char out[32]) {
  int32_t length = 0;
  ContentError err = {};
  // A missing setting, or one with nothing left after filtering, has length 0 and gets the
  // placeholder.
  if (!content_get_user(out, 32, &length, nullptr, &err) || length <= 0) std::snprintf(out, 32, "%s", "<unknown>");
}
