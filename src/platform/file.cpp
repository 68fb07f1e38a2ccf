// The file layer. Only folder creation is in place yet.
#include "platform/file.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/content.h"

bool file_make_dir(const char* path) {
  if (!path || !content_user_root()[0]) return false;
  std::string full = std::string(content_user_root()) + "/";
  for (const char* p = path; *p; ++p) full += (*p == '\\') ? '/' : *p;
  return mkdir(full.c_str(), 0755) == 0 || errno == EEXIST;
}
