// Every include under src/ stays on its own floor or goes down, but for the allow-list's lines,
// each with its reason; the check itself is shown on a small tree that breaks the rule.
#include <gtest/gtest.h>

#include <cctype>

#include "layering/layering.h"

namespace {

const std::filesystem::path kSource = VELMORA_SOURCE_DIR;
const std::filesystem::path kHere = VELMORA_SOURCE_DIR "/tests/layering";

FloorMap load_floors() {
  FloorMap map;
  std::string error;
  EXPECT_TRUE(floors_parse(layering_read_file(kSource / "src/floors.txt"), &map, &error)) << error;
  return map;
}

std::vector<AllowedInclude> load_allowed(const std::filesystem::path& path) {
  std::vector<AllowedInclude> allowed;
  std::string error;
  EXPECT_TRUE(allowed_parse(layering_read_file(path), &allowed, &error)) << error;
  return allowed;
}

std::string lines(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& line : v) s += "  " + line + "\n";
  return s;
}

TEST(Layering, FloorsAreTheFiveInOrder) {
  const FloorMap map = load_floors();
  const std::vector<std::string> want = {"util", "sim", "platform", "media", "program"};
  EXPECT_EQ(map.floors, want);
}

TEST(Layering, FilesStandOnTheirFloor) {
  const FloorMap map = load_floors();
  const struct {
    const char* file;
    const char* floor;
  } cases[] = {
      {"util/util.h", "util"},        {"sim/ai.cpp", "sim"},          {"world/snapshot.cpp", "sim"},
      {"world/game.h", "sim"},        {"world/ninja.cpp", "sim"},     {"modes/hud.cpp", "program"},
      {"modes/game_draw.h", "program"}, {"platform/input.h", "platform"}, {"render/font.h", "media"},
      {"ui/panel.cpp", "media"},      {"app/app.cpp", "program"},     {"net/net.h", "program"},
  };
  for (const auto& c : cases) {
    const int rank = floor_rank(map, c.file);
    ASSERT_GE(rank, 0) << c.file;
    EXPECT_EQ(map.floors[rank], c.floor) << c.file;
  }
  EXPECT_EQ(floor_rank(map, "tools/mkdata.cpp"), -1);
  EXPECT_EQ(floor_rank(map, "squish.h"), -1);
}

TEST(Layering, SourceTreeIncludesNoHigherFloorOutsideTheAllowList) {
  const FloorMap map = load_floors();
  const LayeringReport r =
      layering_check(map, includes_scan(kSource / "src"), load_allowed(kHere / "allowed.txt"));
  EXPECT_TRUE(r.unplaced.empty()) << "files on no floor (add them to src/floors.txt):\n" << lines(r.unplaced);
  EXPECT_TRUE(r.upward.empty()) << "upward includes:\n" << lines(r.upward);
  // The list only shrinks: a line whose include is gone goes with it.
  EXPECT_TRUE(r.stale.empty()) << "allow-list lines that match no upward include:\n" << lines(r.stale);
}

TEST(Layering, SimulationFilesIncludeOnlyTheirFloorAndUtil) {
  // No exception, whatever the allow-list says: the simulation links without the rest.
  const FloorMap map = load_floors();
  const int sim = floor_rank(map, "sim/x.h");
  for (const IncludeLine& inc : includes_scan(kSource / "src")) {
    if (floor_rank(map, inc.file) > sim) continue;
    EXPECT_LE(floor_rank(map, inc.header), sim) << inc.file << ":" << inc.line << " includes " << inc.header;
  }
}

TEST(Layering, SocketHeadersStayInsideThePlatformLayer) {
  // Everything above it reaches the network through platform/socket.h, whose own headers show
  // no system socket header either.
  const std::vector<std::string> socket_headers = {"sys/socket.h", "netinet/", "arpa/", "netdb.h",
                                                   "ifaddrs.h",    "net/if.h", "sys/un.h"};
  for (const auto& e : std::filesystem::recursive_directory_iterator(kSource / "src")) {
    const auto ext = e.path().extension();
    if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string rel = std::filesystem::relative(e.path(), kSource / "src").generic_string();
    if (rel.rfind("platform/", 0) == 0 && ext == ".cpp") continue;
    std::istringstream in(layering_read_file(e.path()));
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const size_t at = line.find("#include <");
      if (at == std::string::npos) continue;
      for (const std::string& h : socket_headers) {
        EXPECT_NE(line.compare(at + 10, h.size(), h), 0) << rel << ":" << number << " includes <" << h;
      }
    }
  }
}

TEST(Layering, CatchesAnUpwardIncludeInASmallTree) {
  // fixture/src: sim/bad.cpp includes modes/hud.h (program) and render/camera.h (media) besides
  // its own floor's world/entity.h and world/game.h and util's util/util.h; render/draw.cpp
  // includes modes/hud.h, allowed with a reason; the allow-list also holds a line for an include
  // that is gone.
  const FloorMap map = load_floors();
  const LayeringReport r = layering_check(map, includes_scan(kHere / "fixture/src"),
                                          load_allowed(kHere / "fixture/allowed.txt"));
  const std::vector<std::string> upward = {
      "sim/bad.cpp:3 includes modes/hud.h (sim -> program)",
      "sim/bad.cpp:4 includes render/camera.h (sim -> media)",
  };
  EXPECT_EQ(r.upward, upward);
  EXPECT_EQ(r.stale, std::vector<std::string>{"render/draw.cpp app/app.h"});
  EXPECT_TRUE(r.unplaced.empty()) << lines(r.unplaced);
}

TEST(Layering, RefusesMalformedLists) {
  const struct {
    const char* text;
    bool floors;  // parsed as the floors file, else as the allow-list
  } cases[] = {
      {"sim\n", true},
      {"sim world extra\n", true},
      {"sim/ai.cpp world/game.h\n", false},  // no reason
      {"sim/ai.cpp\n", false},
  };
  for (const auto& c : cases) {
    std::string error;
    FloorMap map;
    std::vector<AllowedInclude> allowed;
    const bool ok = c.floors ? floors_parse(c.text, &map, &error) : allowed_parse(c.text, &allowed, &error);
    EXPECT_FALSE(ok) << c.text;
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  }
}

}  // namespace

namespace {

// The `x_reset_state` functions the simulation floor's headers declare, and its .cpp files that
// define a global at file scope without defining such a reset.
struct ResetScan {
  std::vector<std::string> declared;
  std::vector<std::string> unreset;  // files with globals and no reset of their own
};

// The name of the `void x_reset_state()` the line declares when it ends with `ending`; "" if none.
std::string reset_name(const std::string& line, const char* ending) {
  const std::string tail = std::string("_reset_state()") + ending;
  if (line.rfind("void ", 0) != 0 || line.size() < tail.size() + 5) return "";
  if (line.compare(line.size() - tail.size(), tail.size(), tail) != 0) return "";
  const std::string name = line.substr(5, line.size() - 5 - tail.size()) + "_reset_state";
  return name.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == std::string::npos ? name : "";
}

// True when the line defines a g_ global at file scope: a declaration from the first column, not
// extern, whose g_ name (after its array bounds) is followed by "=", ";" or "{".
bool defines_global(const std::string& line) {
  if (line.empty() || !std::isalpha(static_cast<unsigned char>(line[0]))) return false;
  if (line.rfind("extern", 0) == 0 || line.rfind("constexpr", 0) == 0) return false;
  size_t at = line.find("g_");
  while (at != std::string::npos && at > 0 && line[at - 1] != ' ' && line[at - 1] != '*' && line[at - 1] != '&') {
    at = line.find("g_", at + 1);
  }
  if (at == std::string::npos || line.find('(') < at) return false;
  size_t i = at + 2;
  while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '_')) ++i;
  while (i < line.size() && line[i] == '[') {
    const size_t close = line.find(']', i);
    if (close == std::string::npos) return false;
    i = close + 1;
  }
  while (i < line.size() && line[i] == ' ') ++i;
  return i < line.size() && (line[i] == '=' || line[i] == ';' || line[i] == '{');
}

ResetScan scan_resets() {
  const FloorMap map = load_floors();
  const int sim = floor_rank(map, "sim/x.h");
  ResetScan r;
  for (const auto& e : std::filesystem::recursive_directory_iterator(kSource / "src")) {
    const std::string rel = std::filesystem::relative(e.path(), kSource / "src").generic_string();
    if (!e.is_regular_file() || floor_rank(map, rel) != sim) continue;
    std::istringstream in(layering_read_file(e.path()));
    bool has_global = false, has_reset = false;
    std::string line;
    while (std::getline(in, line)) {
      const std::string declared = reset_name(line, ";");
      if (!declared.empty()) r.declared.push_back(declared);
      has_global = has_global || defines_global(line);
      has_reset = has_reset || (line.rfind("void ", 0) == 0 && line.find("_reset_state() {") != std::string::npos);
    }
    if (e.path().extension() == ".cpp" && has_global && !has_reset) r.unreset.push_back(rel);
  }
  std::sort(r.declared.begin(), r.declared.end());
  std::sort(r.unreset.begin(), r.unreset.end());
  return r;
}

TEST(Resets, EverySimulationModuleWithGlobalsHasItsOwnReset) {
  EXPECT_TRUE(scan_resets().unreset.empty()) << "globals with no reset in:\n" << lines(scan_resets().unreset);
}

TEST(Resets, TheTestsWholeResetCallsEveryModulesReset) {
  // tests/support/sim_reset.h lists the modules by hand: a module's reset missing from it would
  // leave that module's globals to whatever the test before left behind.
  const std::string all = layering_read_file(kSource / "tests/support/sim_reset.h");
  const ResetScan r = scan_resets();
  ASSERT_FALSE(r.declared.empty());
  for (const std::string& name : r.declared) {
    EXPECT_NE(all.find("  " + name + "();"), std::string::npos) << name << " is not called by sim_reset_all_state";
  }
}

}  // namespace
