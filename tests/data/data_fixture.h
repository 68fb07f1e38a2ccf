// The generated data folder mounted as the game's data root, with an empty user folder.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file.h"
#include "support/temp_roots.h"

struct DataFixture : ::testing::Test {
  TempRoots roots;
  void SetUp() override {
    ContentError err = {};
    ASSERT_TRUE(content_mount(VELMORA_DATA_DIR, roots.user.c_str(), &err)) << err.description;
  }
  // The whole file through the file layer; empty when it does not open.
  static std::vector<uint8_t> read(const char* game_path) {
    uint8_t* bytes = nullptr;
    int32_t size = 0;
    std::vector<uint8_t> out;
    if (file_read_all(game_path, &bytes, &size)) out.assign(bytes, bytes + size);
    free(bytes);
    return out;
  }
  // The file's lines as the text reader gives them (mode "r", newline removed).
  static std::vector<std::string> lines(const char* game_path) {
    std::vector<std::string> out;
    const FileHandle f = file_open(game_path, "r");
    if (!f) return out;
    char buf[4096];
    while (file_gets(buf, sizeof buf, f)) {
      std::string s = buf;
      if (!s.empty() && s.back() == '\n') s.pop_back();
      out.push_back(s);
    }
    file_close(f);
    return out;
  }
};
