// Where the data and user folders are found.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/content.h"

// Checks how the user and data folders are chosen and then mounted. The user folder is worked out
// from the two strings passed in, while the data folder depends on which directories exist, so
// that test builds a temporary tree step by step. Mounting needs content_startup first and reports
// through a ContentError.
TEST(ContentRoots, UserFolderFromXdgOrHome) {
  char out[4096];
  ASSERT_TRUE(content_default_user_root("/x/share", "/home/p", out, sizeof out));
  EXPECT_STREQ(out, "/x/share/velmora");
  ASSERT_TRUE(content_default_user_root(nullptr, "/home/p", out, sizeof out));
  EXPECT_STREQ(out, "/home/p/.local/share/velmora");
  // A relative XDG_DATA_HOME is ignored, as the base-directory rules say.
  ASSERT_TRUE(content_default_user_root("rel/share", "/home/p", out, sizeof out));
  EXPECT_STREQ(out, "/home/p/.local/share/velmora");
  EXPECT_FALSE(content_default_user_root(nullptr, nullptr, out, sizeof out));
  // "/x/velmora" needs 11 bytes with its terminator, so 8 is a failure and not a shortened path.
  EXPECT_FALSE(content_default_user_root("/x", nullptr, out, 8));
}

// The folders appear in rising order of preference: none gives an empty string, then share/velmora
// is found, then bin/data wins over it. The program file itself is never created; only its path
// matters.
TEST(ContentRoots, DataFolderBesideTheProgramOrInstalled) {
  char tmpl[] = "/tmp/velmora-roots-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  ASSERT_EQ(mkdir((root + "/bin").c_str(), 0755), 0);
  char out[4096];
  content_default_data_root((root + "/bin/velmora").c_str(), out, sizeof out);
  EXPECT_STREQ(out, "");
  ASSERT_EQ(mkdir((root + "/share").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((root + "/share/velmora").c_str(), 0755), 0);
  content_default_data_root((root + "/bin/velmora").c_str(), out, sizeof out);
  // The path is returned with its "..", so the comparison must keep it too.
  EXPECT_EQ(std::string(out), root + "/bin/../share/velmora");
  ASSERT_EQ(mkdir((root + "/bin/data").c_str(), 0755), 0);
  content_default_data_root((root + "/bin/velmora").c_str(), out, sizeof out);
  EXPECT_EQ(std::string(out), root + "/bin/data");
  std::system(("rm -rf " + root).c_str());
}

TEST(ContentRoots, MountNeedsADataFolderAndMakesTheUserFolder) {
  char tmpl[] = "/tmp/velmora-mount-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  ContentError err = {};
  ASSERT_TRUE(content_startup(&err));
  EXPECT_FALSE(content_mount((root + "/missing").c_str(), (root + "/user").c_str(), &err));
  EXPECT_NE(err.code, CONTENT_OK);
  EXPECT_STRNE(err.description, "");
  // Neither "user" nor "deep" exists yet, so the mount has to create both levels. The same err is
  // reused to show that success clears the earlier failure.
  ASSERT_TRUE(content_mount(root.c_str(), (root + "/user/deep").c_str(), &err));
  EXPECT_EQ(err.code, CONTENT_OK);
  struct stat st;
  EXPECT_EQ(stat((root + "/user/deep").c_str(), &st), 0);
  EXPECT_EQ(std::string(content_user_root()), root + "/user/deep");
  content_cleanup(&err);
  std::system(("rm -rf " + root).c_str());
}
