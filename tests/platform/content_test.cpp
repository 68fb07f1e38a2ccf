// The content system's services: account name, installation identifier, settings file,
// availability and resource waits.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "platform/config.h"
#include "platform/content.h"
#include "platform/file.h"
#include "support/temp_roots.h"

namespace {

// Exercises the content services against temporary data and user folders, which each TempRoots
// makes current. Tests put files into those folders, call the service and compare both the answer
// and what is left on disk. The identifier helper reads 16 bytes from whichever folder pair is
// mounted and returns 32 lower-case hex digits, so identifiers can be compared with the user_id
// file. The last test needs no folders, since config_find works on text alone.
std::string user_id_of_current_mount() {
  uint8_t id[16];
  char name[32];
  int32_t length = 0;
  ContentError err = {};
  EXPECT_TRUE(content_get_user(name, sizeof name, &length, id, &err));
  std::string hex;
  char two[3];
  for (uint8_t b : id) {
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  return hex;
}

// Digits 16 to 31 are the last eight of the 16 bytes. The text must have at least 16 digits, or
// substr throws.
bool last_eight_zero(const std::string& hex) { return hex.substr(16) == std::string(16, '0'); }

}  // namespace

// The login variables are set to a known name so that any use of them would show up in the result.
TEST(ContentAccount, NoSettingGivesUnknownWhateverTheLogin) {
  TempRoots roots;
  setenv("USER", "loginname", 1);
  setenv("LOGNAME", "loginname", 1);
  char name[32];
  content_account_name(name);
  EXPECT_STREQ(name, "<unknown>");
  // Starting at -1 proves that the call writes the 0 itself. Here a missing name is an empty
  // string and still a success, unlike the "<unknown>" that content_account_name gives.
  int32_t length = -1;
  ContentError err = {};
  char raw[128];
  EXPECT_TRUE(content_get_user(raw, sizeof raw, &length, nullptr, &err));
  EXPECT_EQ(length, 0);
  EXPECT_STREQ(raw, "");
}

TEST(ContentAccount, NameComesFromTheUserSettingsOnly) {
  TempRoots roots;
  // A name in the data folder's settings must not count, even when the user folder has none.
  TempRoots::put(roots.data, "velmora.cfg", "account_name=Shipped\n");
  char name[32];
  content_account_name(name);
  EXPECT_STREQ(name, "<unknown>");

  struct Case {
    const char* file;
    const char* name;
  };
  // Control characters are dropped one by one, so of the escape sequence only "[31m" remains. The
  // 36-character name is cut to 31, which with the terminator fills the 32-byte buffer.
  const Case cases[] = {
      {"account_name=Kestrel\n", "Kestrel"},
      {"# mine\r\naccount_name = Kestrel \r\n", "Kestrel"},
      {"account_name=Kes\ttrel\x1b[31m\n", "Kestrel[31m"},
      {"account_name=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\n", "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
      {"account_name=\n", "<unknown>"},
  };
  // The file changes under one mount, so each call must read the settings afresh.
  for (const Case& c : cases) {
    TempRoots::put(roots.user, "velmora.cfg", c.file);
    content_account_name(name);
    EXPECT_STREQ(name, c.name) << c.file;
  }
}

TEST(ContentAccount, IdentifierIsRandomPerFolderAndKept) {
  TempRoots a;
  const std::string id_a = user_id_of_current_mount();
  EXPECT_EQ(id_a.size(), 32u);
  EXPECT_FALSE(last_eight_zero(id_a));
  EXPECT_EQ(TempRoots::slurp(a.user + "/user_id"), id_a + "\n");
  EXPECT_EQ(user_id_of_current_mount(), id_a);

  TempRoots b;
  const std::string id_b = user_id_of_current_mount();
  EXPECT_NE(id_a, id_b);

  // Mounting the first folder again must bring back its own identifier from its file, not the one
  // last used for b.
  ASSERT_TRUE(a.mount());
  EXPECT_EQ(user_id_of_current_mount(), id_a);
}

// The bad texts are not hex, 31 digits, a zero second half, 34 digits and nothing at all. Each
// must give way to a new identifier that is also written back.
TEST(ContentAccount, BadIdentifierFilesAreReplaced) {
  const char* bad[] = {"not hex at all", "0123456789abcdef0123456789abcde", "0123456789abcdef0000000000000000",
                       "0123456789abcdef0123456789abcdefff", ""};
  for (const char* text : bad) {
    TempRoots roots;
    TempRoots::put(roots.user, "user_id", text);
    const std::string id = user_id_of_current_mount();
    // Cutting to 32 digits also catches a reader that accepts the 34-digit text by ignoring its
    // tail.
    EXPECT_NE(id, std::string(text).substr(0, 32)) << text;
    EXPECT_FALSE(last_eight_zero(id));
    EXPECT_EQ(TempRoots::slurp(roots.user + "/user_id"), id + "\n");
  }
  TempRoots roots;
  // Upper-case digits and a closing newline are valid; the helper prints the bytes in lower case,
  // hence the expected text.
  TempRoots::put(roots.user, "user_id", "0123456789ABCDEF0123456789abcdef\n");
  EXPECT_EQ(user_id_of_current_mount(), "0123456789abcdef0123456789abcdef");
}

// With a directory in the file's place nothing can be saved, so the second call only matches if
// the identifier is remembered in memory.
TEST(ContentAccount, IdentifierThatCannotBeKeptLastsTheRun) {
  TempRoots roots;
  TempRoots::put(roots.user, "user_id/blocker", "");  // a folder where the file would go
  const std::string id = user_id_of_current_mount();
  EXPECT_FALSE(last_eight_zero(id));
  EXPECT_EQ(user_id_of_current_mount(), id);
}

TEST(ContentDelivery, EveryFileIsAvailableAndWaitsEndAtOnce) {
  TempRoots roots;
  ContentError err = {};
  EXPECT_TRUE(content_is_file_available("Graphics\\Film_Full.bik", &err));
  // The returned number is the handle for content_process_call, and 0 is kept for no call, as the
  // last check shows.
  const int32_t call = content_wait_for_resources("Movie_clip_1.lst", &err);
  EXPECT_NE(call, 0);
  ContentProgress progress = {};
  EXPECT_TRUE(content_process_call(call, &progress, &err));
  EXPECT_EQ(err.code, CONTENT_OK);
  EXPECT_EQ(progress.valid, 1);
  // The low 12 bits are a fraction, so 100 percent is stored as 100 * 4096 = 409600.
  EXPECT_EQ(progress.value >> 12, 100);
  EXPECT_FALSE(content_process_call(0, &progress, &err));
}

// Folders and files that exist are matched without regard to case and come back as spelled on
// disk. The new shot0001.tga keeps the spelling it was asked for, inside the existing
// "Screenshots".
TEST(ContentPaths, WriteResolutionGivesStdioUsersAbsolutePaths) {
  TempRoots roots;
  TempRoots::put(roots.user, "Screenshots/old.tga", "");
  char out[4096];
  ContentError err = {};
  ASSERT_TRUE(content_resolve_write("screenshots\\shot0001.tga", out, sizeof out, &err));
  EXPECT_EQ(std::string(out), roots.user + "/Screenshots/shot0001.tga");
  ASSERT_TRUE(content_resolve_write("SCREENSHOTS\\OLD.TGA", out, sizeof out, &err));
  EXPECT_EQ(std::string(out), roots.user + "/Screenshots/old.tga");
  EXPECT_FALSE(content_resolve_write("movies\\x.VLMR_MOVIE", out, sizeof out, &err));
}

TEST(ConfigFile, KeyValueLines) {
  struct Case {
    const char* text;
    const char* key;
    const char* value;  // null: not found
  };
  const Case cases[] = {
      {"a=1\nb=2\n", "b", "2"},
      {"a=1\na=2", "a", "2"},                 // the last line wins
      {"#a=1\n", "a", nullptr},               // a comment
      {"  # a=1\n", "a", nullptr},
      {"a\nab=3\n", "a", nullptr},            // no '=' and a longer key
      {"other=x\nA=1\n", "a", nullptr},       // keys are exact
      {"a = x = y\r\n", "a", "x = y"},        // the first '=' ends the key
      {"master_server=127.0.0.1:27900\n", "master_server", "127.0.0.1:27900"},
      {"", "a", nullptr},
  };
  for (const Case& c : cases) {
    // The buffer starts with a known text so that a find that writes nothing cannot pass by
    // chance.
    char out[64] = "untouched";
    const bool found = config_find(c.text, c.key, out, sizeof out);
    EXPECT_EQ(found, c.value != nullptr) << c.text;
    if (c.value) {
      EXPECT_STREQ(out, c.value) << c.text;
    }
  }
  // A value that is too long still counts as found: four bytes hold "abc" and the terminator.
  char small[4];
  EXPECT_TRUE(config_find("a=abcdef", "a", small, sizeof small));
  EXPECT_STREQ(small, "abc");
}
