// The content system over local folders. Every file is local, so nothing is ever waited for.
#include "platform/content.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

char g_data_root[4096] = "";
char g_user_root[4096] = "";
bool g_started = false;

void set_error(ContentError* err, int32_t code, const char* text) {
  if (!err) return;
  err->code = code;
  err->detail_type = 0;
  err->detail_code = code == CONTENT_OK ? 0 : errno;
  std::snprintf(err->description, sizeof err->description, "%s", text);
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
      if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    pos = next;
  }
  return is_dir(path);
}

}  // namespace

void content_default_data_root(const char* exe_path, char* out, int32_t out_size) {
  out[0] = '\0';
  if (!exe_path || out_size <= 0) return;
  std::string dir(exe_path);
  const size_t slash = dir.rfind('/');
  dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
  const std::string candidates[] = {dir + "/data", dir + "/../share/velmora"};
  for (const std::string& c : candidates) {
    if (is_dir(c) && c.size() < static_cast<size_t>(out_size)) {
      std::snprintf(out, static_cast<size_t>(out_size), "%s", c.c_str());
      return;
    }
  }
}

bool content_default_user_root(const char* xdg, const char* home, char* out, int32_t out_size) {
  std::string root;
  if (xdg && xdg[0] == '/') {
    root = std::string(xdg) + "/velmora";
  } else if (home && home[0] == '/') {
    root = std::string(home) + "/.local/share/velmora";
  } else {
    return false;
  }
  if (root.size() >= static_cast<size_t>(out_size)) return false;
  std::snprintf(out, static_cast<size_t>(out_size), "%s", root.c_str());
  return true;
}

bool content_startup(ContentError* err) {
  g_started = true;
  set_error(err, CONTENT_OK, "");
  return true;
}

bool content_mount(const char* data_root, const char* user_root, ContentError* err) {
  if (!g_started) {
    set_error(err, CONTENT_FAILED, "the content system was not started");
    return false;
  }
  char data[4096];
  char user[4096];
  if (data_root) {
    std::snprintf(data, sizeof data, "%s", data_root);
  } else {
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    exe[n > 0 ? n : 0] = '\0';
    content_default_data_root(exe, data, sizeof data);
  }
  if (!data[0] || !is_dir(data)) {
    set_error(err, CONTENT_FAILED, "the game data folder was not found beside the program");
    return false;
  }
  if (user_root) {
    std::snprintf(user, sizeof user, "%s", user_root);
  } else if (!content_default_user_root(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), user, sizeof user)) {
    set_error(err, CONTENT_FAILED, "no user folder: neither XDG_DATA_HOME nor HOME is an absolute path");
    return false;
  }
  if (!make_dirs(user)) {
    char text[256];
    std::snprintf(text, sizeof text, "cannot make the user folder %.200s: %s", user, std::strerror(errno));
    set_error(err, CONTENT_FAILED, text);
    return false;
  }
  std::snprintf(g_data_root, sizeof g_data_root, "%s", data);
  std::snprintf(g_user_root, sizeof g_user_root, "%s", user);
  set_error(err, CONTENT_OK, "");
  return true;
}

bool content_cleanup(ContentError* err) {
  g_started = false;
  set_error(err, CONTENT_OK, "");
  return true;
}

const char* content_data_root() { return g_data_root; }
const char* content_user_root() { return g_user_root; }
