// A second run of the generator gives the same tree, byte for byte, as the build's own run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "support/temp_roots.h"

namespace fs = std::filesystem;

namespace {

// Relative path -> bytes ("/" for a folder).
std::map<std::string, std::string> snapshot(const std::string& root) {
  // Sorted by path, so the order in which the folder is walked has no effect on the comparison.
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    // Keys are relative to the root; with full paths no key of one tree would be found in the
    // other.
    const std::string rel = fs::relative(e.path(), root).string();
    out[rel] = e.is_directory() ? std::string("/") : TempRoots::slurp(e.path().string());
  }
  return out;
}

}  // namespace

TEST(DataDeterminism, SecondRunGivesIdenticalTree) {
  TempRoots roots;
  const std::string out = roots.base + "/again";
  // Single quotes keep each path one shell argument even when it holds spaces.
  const std::string cmd = std::string("'") + VELMORA_MKDATA + "' '" + out + "' '" + VELMORA_FONT_FILE + "' '" +
                          VELMORA_FONT_LICENCE + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_FALSE(fs::exists(out + ".new")) << "the work folder is left behind";
  const auto a = snapshot(VELMORA_DATA_DIR);
  const auto b = snapshot(out);
  // An empty first tree would let the loop below pass without comparing anything.
  ASSERT_FALSE(a.empty());
  for (const auto& [path, bytes] : a) {
    auto it = b.find(path);
    ASSERT_NE(it, b.end()) << path << " missing from the second run";
    EXPECT_TRUE(it->second == bytes) << path << " differs between runs";
  }
  // Each path of a was found in b, so equal counts rule out extra entries in the second run.
  EXPECT_EQ(a.size(), b.size());
}

TEST(DataDeterminism, ReplacesAnOldFolderAndLeavesALinkTargetAlone) {
  TempRoots roots;
  const std::string target = roots.base + "/elsewhere";
  fs::create_directories(target);
  TempRoots::put(target, "keep.txt", "kept");
  const std::string out = roots.base + "/data_link";
  // The output path starts as a link to a folder that holds a file. The generator must put a real
  // folder in the link's place and leave that file as it was.
  fs::create_directory_symlink(target, out);
  const std::string cmd = std::string("'") + VELMORA_MKDATA + "' '" + out + "' '" + VELMORA_FONT_FILE + "' '" +
                          VELMORA_FONT_LICENCE + "' 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_FALSE(fs::is_symlink(out));
  EXPECT_TRUE(fs::exists(out + "/Graphics/mapdata.monkmap"));
  EXPECT_EQ(TempRoots::slurp(target + "/keep.txt"), "kept");
}

TEST(DataDeterminism, MissingFontStopsWithAMessage) {
  TempRoots roots;
  const std::string out = roots.base + "/nofont";
  const std::string cmd = std::string("'") + VELMORA_MKDATA + "' '" + out + "' '" + roots.base +
                          "/none.ttf' '" + VELMORA_FONT_LICENCE + "' 2>'" + roots.base + "/err.txt'";
  EXPECT_NE(std::system(cmd.c_str()), 0);
  EXPECT_NE(TempRoots::slurp(roots.base + "/err.txt").find("none.ttf"), std::string::npos);
  // A failed run must leave no output folder, not even a partial one.
  EXPECT_FALSE(fs::exists(out));
}
