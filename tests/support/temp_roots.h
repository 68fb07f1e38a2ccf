// A fresh data folder and user folder under /tmp, mounted for one test and removed after it.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/content.h"

// Gives one test its own data and user folders: the constructor makes a unique base folder,
// creates both below it and mounts them, and the destructor deletes the whole tree. Copying is off
// because two owners would delete the same tree.
struct TempRoots {
  std::string base;
  std::string data;
  std::string user;

  TempRoots() {
    // mkdtemp writes the unique suffix over the six X's, so the template has to be a writable
    // array.
    char tmpl[] = "/tmp/velmora-test-XXXXXX";
    base = mkdtemp(tmpl);
    data = base + "/data";
    user = base + "/user";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(user);
    mount();
  }
  ~TempRoots() {
    // Passing ec turns a file-system error into a value, as an exception must not leave a
    // destructor. Owner rights return to base first, because entries of a folder left read-only
    // could not be removed.
    std::error_code ec;
    std::filesystem::permissions(base, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(base, ec);
  }
  TempRoots(const TempRoots&) = delete;
  TempRoots& operator=(const TempRoots&) = delete;

  bool mount() const {
    ContentError err = {};
    content_startup(&err);
    return content_mount(data.c_str(), user.c_str(), &err);
  }

  // Writes bytes to root/relative (a path with '/'), making its folders.
  static void put(const std::string& root, const std::string& relative, const std::string& bytes) {
    const std::filesystem::path path = std::filesystem::path(root) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static bool exists(const std::string& path) { return std::filesystem::exists(path); }
};
