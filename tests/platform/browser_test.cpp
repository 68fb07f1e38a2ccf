// The web-page opener: which addresses count as plain web addresses, and xdg-open started with
// the address as its one argument and no shell in between (a stand-in xdg-open on PATH records
// what it was given).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/browser.h"
#include "support/temp_roots.h"

namespace {

TEST(Browser, PlainWebAddresses) {
  struct Case {
    const char* url;
    bool plain;
  };
  const std::string longest = "https://example.org/" + std::string(BROWSER_URL_MAX - 20, 'a');
  const std::string too_long = longest + "a";
  const Case cases[] = {
      {"https://www.velmora.example/", true},
      {"http://example.org", true},
      {"https://example.org:8080/a/b?c=d&e=f#g", true},
      {"https://example.org/%20escaped/(paren)/it's;ok,+*!~", true},
      {"https://[::1]/", true},
      {longest.c_str(), true},
      {too_long.c_str(), false},
      {nullptr, false},
      {"", false},
      {"https://", false},
      {"https:///path", false},
      {"http://?q", false},
      {"ftp://example.org/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"HTTPS://EXAMPLE.ORG/", false},  // not the form the game writes
      {" https://example.org/", false},
      {"-https://example.org/", false},
      {"https://example.org/a b", false},
      {"https://example.org/\"q\"", false},
      {"https://example.org/<x>", false},
      {"https://example.org/`id`", false},
      {"https://example.org/a\\b", false},
      {"https://example.org/\n", false},
      {"https://example.org/\x7f", false},
      {"https://example.org/\xc3\xa9", false},
  };
  for (const Case& c : cases) EXPECT_EQ(browser_url_is_plain(c.url), c.plain) << (c.url ? c.url : "null");
}

TEST(Browser, OnlyPlainAddressesReachTheLauncher) {
  static std::vector<std::string> launched;
  static bool answer = true;
  launched.clear();
  bool (*const saved)(const char*) = g_browser_launcher;
  g_browser_launcher = [](const char* url) {
    launched.emplace_back(url);
    return answer;
  };
  EXPECT_TRUE(browser_open_url("https://example.org/"));
  EXPECT_FALSE(browser_open_url("file:///etc/passwd"));
  EXPECT_FALSE(browser_open_url(nullptr));
  answer = false;
  EXPECT_FALSE(browser_open_url("http://example.net/"));  // the launcher failed
  g_browser_launcher = saved;
  ASSERT_EQ(launched.size(), 2u);
  EXPECT_EQ(launched[0], "https://example.org/");
  EXPECT_EQ(launched[1], "http://example.net/");
}

class XdgOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = getenv("PATH");
    saved_path_ = path ? path : "";
    bin_ = roots_.base + "/bin";
    out_ = roots_.base + "/args";
    std::filesystem::create_directories(bin_);
  }
  void TearDown() override { setenv("PATH", saved_path_.c_str(), 1); }

  // An xdg-open that writes its argument count and arguments, one a line, then renames the file
  // into place so that a reader never sees half of it.
  void install_stand_in() {
    const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + out_ + ".tmp' && mv '" + out_ +
                               ".tmp' '" + out_ + "'\n";
    TempRoots::put(bin_, "xdg-open", script);
    chmod((bin_ + "/xdg-open").c_str(), 0755);
    setenv("PATH", (bin_ + ":" + saved_path_).c_str(), 1);
  }
  std::vector<std::string> wait_for_args() {
    for (int i = 0; i < 500 && !TempRoots::exists(out_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines;
    const std::string text = TempRoots::slurp(out_);
    size_t from = 0;
    for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1) {
      lines.push_back(text.substr(from, nl - from));
    }
    return lines;
  }

  TempRoots roots_;
  std::string saved_path_, bin_, out_;
};

TEST_F(XdgOpen, GetsTheAddressAsItsOneArgumentWithNoShellBetween) {
  install_stand_in();
  const std::string marker = roots_.base + "/ran";
  // A shell would run the command substitution and split the words.
  const std::string url = "https://example.org/?q=$(touch " + marker + ") ; touch " + marker + " 'x'";
  ASSERT_TRUE(browser_spawn_xdg_open(url.c_str()));
  const std::vector<std::string> lines = wait_for_args();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "1");
  EXPECT_EQ(lines[1], url);
  EXPECT_FALSE(TempRoots::exists(marker));
}

TEST_F(XdgOpen, AMissingProgramIsReported) {
  setenv("PATH", bin_.c_str(), 1);  // an empty folder
  EXPECT_FALSE(browser_spawn_xdg_open("https://example.org/"));
}

}  // namespace
