// Case-blind resolution of game paths over the two content roots, for the sound files only.
#include "audio/local_files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "platform/content.h"

namespace {

// Finds name in folder dir, exact spelling first, then without regard to case.
bool find_entry(const std::string& dir, const std::string& name, std::string* found) {
  struct stat st;
  const std::string exact = dir + "/" + name;
  // An exact hit avoids scanning the folder.
  if (stat(exact.c_str(), &st) == 0) {
    *found = exact;
    return true;
  }
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool ok = false;
  // readdir has no fixed order, so among names that differ only in case the first one met wins.
  while (const dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      *found = dir + "/" + e->d_name;
      ok = true;
      // snd_local_resolve passes one string as both dir and found, so dir has changed by now and
      // must not be used again.
      break;
    }
  }
  closedir(d);
  return ok;
}

// Splits on both separators; false for an absolute path or any "." or ".." component.
bool split_path(const char* path, std::string parts[], int32_t max_parts, int32_t* count) {
  *count = 0;
  if (!path || !path[0] || path[0] == '/' || path[0] == '\\' || std::strchr(path, ':')) return false;
  std::string part;
  for (const char* p = path;; ++p) {
    // The terminator counts as a separator, so the last component is stored too: "Data\a.wav"
    // gives "Data" and "a.wav".
    if (*p == '/' || *p == '\\' || *p == '\0') {
      // Empty parts also rule out doubled and trailing separators, such as "Data\\a.wav" or
      // "Data/".
      if (part.empty() || part == "." || part == "..") return false;
      if (*count >= max_parts) return false;
      parts[(*count)++] = part;
      part.clear();
      if (*p == '\0') return true;
    } else {
      part += *p;
    }
  }
}

}  // namespace

std::string snd_local_resolve(const char* path) {
  constexpr int32_t MAX_PARTS = 16;
  std::string parts[MAX_PARTS];
  int32_t count = 0;
  if (!split_path(path, parts, MAX_PARTS, &count)) return "";
  // The user root is tried first, so a file there hides one of the same path in the data root.
  const char* roots[] = {content_user_root(), content_data_root()};
  for (const char* root : roots) {
    if (!root || !root[0]) continue;
    std::string at = root;
    bool ok = true;
    // Each pass extends at by one component in its on-disk spelling, which the next pass searches
    // as its folder. A miss abandons this root, and the next one starts again from the first
    // component.
    for (int32_t i = 0; i < count && ok; ++i) ok = find_entry(at, parts[i], &at);
    struct stat st;
    // A folder with the right name is not a result; the search goes on to the next root.
    if (ok && stat(at.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return at;
  }
  return "";
}

intptr_t snd_local_open(const char* path) {
  const std::string full = snd_local_resolve(path);
  if (full.empty()) return 0;
  // A failed fopen gives a null pointer, which becomes the same 0 as an unresolved path.
  return reinterpret_cast<intptr_t>(std::fopen(full.c_str(), "rb"));
}

void snd_local_close(intptr_t handle) {
  if (handle) std::fclose(reinterpret_cast<FILE*>(handle));
}

int32_t snd_local_read(void* buffer, int32_t size, intptr_t handle) {
  if (!handle || !buffer || size <= 0) return 0;
  // With an element size of 1, fread's count is the number of bytes, and a short count is passed
  // on as it is.
  return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(size), reinterpret_cast<FILE*>(handle)));
}

// Takes the callbacks' origin numbers, the reverse of the mapping in vio_seek, and refuses others.
int32_t snd_local_seek(intptr_t handle, int32_t position, int32_t origin) {
  if (!handle || origin < 0 || origin > 2) return -1;
  const int whence = origin == 0 ? SEEK_SET : (origin == 1 ? SEEK_CUR : SEEK_END);
  return std::fseek(reinterpret_cast<FILE*>(handle), position, whence) == 0 ? 0 : -1;
}

int32_t snd_local_tell(intptr_t handle) {
  if (!handle) return -1;
  const long pos = std::ftell(reinterpret_cast<FILE*>(handle));
  // Positions past INT32_MAX do not fit the callback's result and are reported as a failure.
  return pos < 0 || pos > INT32_MAX ? -1 : static_cast<int32_t>(pos);
}

// Repeats the whole search over the roots; nothing is remembered for a later open.
bool snd_local_exists(const char* path) { return !snd_local_resolve(path).empty(); }
