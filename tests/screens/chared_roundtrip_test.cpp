// The character editor's saved roster, end to end: what one run saves, a fresh process reads
// back byte for byte with the same sprite sets and the same custom skin; and the same scripted
// edits, clicked through the real app_step from the main menu, save the same file every time.
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/content.h"
#include "render/assets.h"
#include "render/image_fixtures.h"
#include "render/texture.h"
#include "screens/list.h"
#include "screens/chared_fixture.h"

namespace {

constexpr const char* ROOT_VARIABLE = "VELMORA_ROSTER_ROOT";

// What a reader ends with: the roster record, sprite sets 0 and 44-53, and the mod-skin slots'
// hashes.
struct ReadBack {
  CharacterRoster roster;
  int32_t sets[11][SPRITE_SET_LENGTH];
  SkinHash hashes[MOD_SKIN_COUNT];
};

ReadBack read_back_now() {
  ReadBack r = {};
  r.roster = g_character_roster;
  std::memcpy(r.sets[0], g_sprite_sets[0], sizeof r.sets[0]);
  for (int32_t p = 0; p < ROSTER_BODY_PARTS; ++p) std::memcpy(r.sets[p + 1], g_sprite_sets[44 + p], sizeof r.sets[0]);
  for (int32_t n = 0; n < MOD_SKIN_COUNT; ++n) r.hashes[n] = gfx_get_slot_hash(MOD_SKIN_FIRST_SLOT + n);
  return r;
}

class CharedRoundTrip : public CharedTest {
 protected:
  void SetUp() override {
    CharedTest::SetUp();
    gfx_fill_asset_tables();
    save_reset_roster();
    for (int32_t n = 0; n < MOD_SKIN_COUNT; ++n) gfx_clear_slot(MOD_SKIN_FIRST_SLOT + n);
    TempRoots::put(roots_.user, "mod_skins/stripes.png",
                   fixtures::png(fixtures::reference_bgra(32, 16, true), 32, 16, PNG_COLOR_TYPE_RGBA));
  }
  void TearDown() override {
    for (int32_t n = 0; n < MOD_SKIN_COUNT; ++n) gfx_clear_slot(MOD_SKIN_FIRST_SLOT + n);
    gfx_fill_asset_tables();
    CharedTest::TearDown();
  }

  // Drags slider `item` of the edit menu to the point of its bar that gives `value`.
  static void drag_slider(int32_t item, float value) {
    const MenuPanel& m = g_chared_edit_menu;
    float x = static_cast<float>(m.centre_x - 120);  // inside the panel, left of the bar
    while (ui_slider_value_at(m.centre_x, m.width, x) < value && x < 800.0f) x += 1.0f;
    aim(x, row_y(m, item));
    step();
    for (int32_t i = 0; i < 3; ++i) step(0, 0, true);
    step();
  }

  // From the main menu: the first user character renamed with a custom skin imported, the
  // second with other parts and another voice; then saved and back to the main menu.
  void script_edits() {
    enter_main_and_settle();
    press_item(g_main_menu, MAIN_ITEM_CREATE_CHARACTER);
    step();
    ASSERT_EQ(g_game_state, STATE_CHARACTER_EDITOR);
    settle(&g_chared_character_menu);

    choose(g_chared_character_menu, CHARED_ITEM_EDIT);
    settle(&g_chared_edit_menu);
    choose(g_chared_edit_menu, CHARED_EDIT_NAME);
    settle(&g_shared_entry);
    type_line("TRIP");
    settle(&g_chared_edit_menu);  // it slid away under the entry
    choose(g_chared_edit_menu, CHARED_EDIT_SKIN_MODE);
    choose(g_chared_edit_menu, CHARED_EDIT_IMPORT);
    settle(&g_shared_entry);
    type_line("stripes");
    ASSERT_EQ(g_chared_state, CHARED_EDIT);
    settle(&g_chared_edit_menu);
    choose(g_chared_edit_menu, CHARED_EDIT_DONE);
    settle(&g_chared_character_menu);

    choose(g_chared_character_menu, 1);  // "user defined 2"
    choose(g_chared_character_menu, CHARED_ITEM_EDIT);
    settle(&g_chared_edit_menu);
    drag_slider(3, 0.0f);                   // HEAD: the first skin
    drag_slider(8, 0.5f);                   // LEGS
    drag_slider(CHARED_EDIT_VOICE, 0.8f);   // voice 12
    choose(g_chared_edit_menu, CHARED_EDIT_DONE);
    ASSERT_EQ(g_chared_unsaved, 1);
    settle(&g_chared_character_menu);

    choose(g_chared_character_menu, CHARED_ITEM_SAVE);
    settle(&g_chared_save_menu);
    press_item(g_chared_save_menu, 1);
    step();
    ASSERT_EQ(g_chared_unsaved, 0);
    press_item(g_chared_character_menu, CHARED_ITEM_LEAVE);
    EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
  }
};

TEST_F(CharedRoundTrip, TheSameClicksSaveTheSameFile) {
  script_edits();
  const std::string first = TempRoots::slurp(roster_path());
  ASSERT_EQ(first.size(), sizeof(CharacterRoster));
  CharacterRoster saved;
  std::memcpy(&saved, first.data(), sizeof saved);
  EXPECT_STREQ(saved.names[8], "TRIP");
  EXPECT_STREQ(saved.skin_names[0], "stripes");
  EXPECT_EQ(saved.custom_skin[0], 1);
  EXPECT_EQ(saved.body_parts[0][8], 42);
  EXPECT_EQ(saved.body_parts[0][9], 26);
  EXPECT_EQ(saved.body_parts[7][9], chared_slider_slot(0.5f));
  EXPECT_EQ(saved.voices[9], 12);

  std::filesystem::remove(roster_path());
  ninja_fresh_world();
  chared_reset_state();
  gfx_fill_asset_tables();
  save_reset_roster();
  for (int32_t n = 0; n < MOD_SKIN_COUNT; ++n) gfx_clear_slot(MOD_SKIN_FIRST_SLOT + n);
  script_edits();
  EXPECT_EQ(TempRoots::slurp(roster_path()), first);
}

TEST_F(CharedRoundTrip, AFreshProcessReadsBackWhatWasSaved) {
  script_edits();
  const ReadBack saved = read_back_now();
  ASSERT_FALSE(skin_hash_none(saved.hashes[0]));

  char exe[4096] = {};
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  const std::string command = std::string(ROOT_VARIABLE) + "=" + roots_.base + " " + exe +
                              " --gtest_filter=CharedFreshProcess.ReadsTheRosterAsStartUpDoes >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string bytes = TempRoots::slurp(roots_.base + "/read_back.bin");
  ASSERT_EQ(bytes.size(), sizeof(ReadBack));
  ReadBack fresh;
  std::memcpy(&fresh, bytes.data(), sizeof fresh);
  EXPECT_EQ(std::memcmp(&fresh.roster, &saved.roster, sizeof saved.roster), 0);
  EXPECT_EQ(std::memcmp(&fresh.roster, TempRoots::slurp(roster_path()).data(), sizeof fresh.roster), 0);
  EXPECT_EQ(std::memcmp(fresh.sets, saved.sets, sizeof saved.sets), 0);
  EXPECT_TRUE(fresh.hashes[0] == saved.hashes[0]);
}

// The reading half of the round trip, run by the test above in a process of its own: the
// roster and the mod skins read as start-up reads them, and what came of it written out.
TEST(CharedFreshProcess, ReadsTheRosterAsStartUpDoes) {
  const char* root = std::getenv(ROOT_VARIABLE);
  if (!root) GTEST_SKIP() << "run by CharedRoundTrip.AFreshProcessReadsBackWhatWasSaved";
  ContentError err = {};
  content_startup(&err);
  ASSERT_TRUE(content_mount((std::string(root) + "/data").c_str(), (std::string(root) + "/user").c_str(), &err));
  gfx_fill_asset_tables();
  save_reset_roster();
  save_read_characters();
  for (int32_t n = 0; n < MOD_SKIN_COUNT; ++n) gfx_load_mod_skin(n);
  const ReadBack r = read_back_now();
  std::ofstream(std::string(root) + "/read_back.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(&r), sizeof r);
}

}  // namespace
