// Every include under src/ stays on its own floor or goes down, but for the allow-list's lines,
// each with its reason; the check itself is shown on a small tree that breaks the rule.
#include <gtest/gtest.h>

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
      {"modes/game.h", "sim"},        {"modes/ninja.cpp", "sim"},     {"modes/hud.cpp", "program"},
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

TEST(Layering, CatchesAnUpwardIncludeInASmallTree) {
  // fixture/src: sim/bad.cpp includes modes/hud.h (program) and render/camera.h (media) besides
  // its own floor's world/entity.h and modes/game.h and util's util/util.h; render/draw.cpp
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
      {"sim/ai.cpp modes/game.h\n", false},  // no reason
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
