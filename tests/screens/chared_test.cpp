// The character editor through the real app_step: entry, picking, the sliders and skin mode, the
// name entry, saving and leaving, and the import page with its file list.
#include <png.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "render/image_fixtures.h"
#include "render/texture.h"
#include "screens/list.h"
#include "screens/chared_fixture.h"
#include "world/events.h"
#include "sim/fighter.h"
#include "ui/msglog.h"
#include "world/camera.h"

namespace {

// ---------------------------------------------------------------- entry and picking

TEST_F(CharedTest, EntryBuildsThePreviewPointerAndCamera) {
  g_chared_return = 0;
  // Calls chared_enter directly instead of the fixture's enter, whose steps would let the camera
  // move before its starting values are checked.
  chared_enter();
  g_game_state = STATE_CHARACTER_EDITOR;
  EXPECT_EQ(g_fighters[0].body_type, BODY_HUMANOID);
  EXPECT_EQ(g_fighters[0].character, 8);
  EXPECT_EQ(g_fighters[0].health, 1.0f);
  EXPECT_EQ(g_player_character, 8);
  EXPECT_EQ(g_entities[0].type, ENT_POINTER);
  EXPECT_EQ(g_cam_zoom.cur, -1.5f);
  EXPECT_EQ(g_cam_x.cur, 1000.0f);
  EXPECT_EQ(g_cam_y.cur, 450.0f);
  // The preview uses slot 0 alone, so entering has to empty the remaining fighter slots.
  for (int32_t s = 1; s < FIGHTER_SLOTS; ++s) EXPECT_EQ(g_fighters[s].body_type, BODY_NONE) << s;

  // Changed after entry, so the menu can show it only if a step copies the names from the roster.
  // User characters start at 8, so number 12 is item 4.
  std::snprintf(g_character_roster.names[12], 32, "%s", "ZED THE BOLD");
  step();
  EXPECT_STREQ(g_chared_title_menu.item_text[0], "SELECT CHARACTER");
  EXPECT_STREQ(g_chared_character_menu.item_text[4], "ZED THE BOLD");
  EXPECT_STREQ(g_chared_character_menu.item_text[0], g_character_roster.names[8]);
  EXPECT_STREQ(g_chared_character_menu.item_text[CHARED_ITEM_LEAVE], "BACK TO MAIN MENU");
  EXPECT_EQ(g_chared_character_menu.item_flash[CHARED_ITEM_LEAVE], 0);
}

TEST_F(CharedTest, ContinueFlashesAndLeavesIntoTheDojoBrowser) {
  // The return value 2 selects both the label of the last item and where it leads; 0 gives the way
  // back to the main menu.
  enter(2);
  EXPECT_STREQ(g_chared_character_menu.item_text[CHARED_ITEM_LEAVE], "CONTINUE");
  EXPECT_EQ(g_chared_character_menu.item_flash[CHARED_ITEM_LEAVE], 1);
  // Set beforehand so that the check below shows that leaving clears it.
  g_net_game = 1;
  press_item(g_chared_character_menu, CHARED_ITEM_LEAVE);
  EXPECT_EQ(g_game_state, STATE_DOJO_BROWSER);
  EXPECT_EQ(g_net_game, 0);
}

TEST_F(CharedTest, BackLeavesForTheMainMenuWhenNothingChanged) {
  enter();
  press_item(g_chared_character_menu, CHARED_ITEM_LEAVE);
  EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
  // Leaving without changes neither asks nor writes, so no roster file may appear.
  EXPECT_FALSE(TempRoots::exists(roster_path()));
}

TEST_F(CharedTest, PickingAUserCharacterMakesItCurrent) {
  enter();
  // Item 2 stands for character 8 + 2 = 10.
  choose(g_chared_character_menu, 2);  // "user defined 3"
  EXPECT_EQ(g_player_character, 10);
  EXPECT_EQ(g_fighters[0].character, 10);
  EXPECT_EQ(g_chared_state, CHARED_SELECT);
  // Picking another character is not an edit, so leaving afterwards must not ask about saving.
  EXPECT_EQ(g_chared_unsaved, 0);
}

// ---------------------------------------------------------------- sliders

TEST(CharedSliders, ValuesSlotsAndPresetsRoundTrip) {
  // The slider's ends map to the first and last of sixteen skin slots, 26 and 41; the voices run
  // from 0 to 15 in the same way.
  EXPECT_EQ(chared_slider_slot(0.0f), 26);
  EXPECT_EQ(chared_slider_slot(1.0f), 41);
  EXPECT_EQ(chared_slider_voice(0.0f), 0);
  EXPECT_EQ(chared_slider_voice(1.0f), 15);
  // The preset has to be the exact inverse of the slot. Otherwise, merely opening the edit menu
  // would shift a character's skins, which EditThenDoneChangesNothing checks in the running
  // editor.
  for (int32_t s = 26; s <= 41; ++s) EXPECT_EQ(chared_slider_slot(chared_slider_preset(s, 8)), s) << s;
  for (int32_t v = 0; v < 16; ++v) EXPECT_EQ(chared_slider_voice(chared_voice_preset(v)), v) << v;
  // A character's own mod-skin slot presets as its default skin.
  for (int32_t c = 8; c < 16; ++c) EXPECT_EQ(chared_slider_slot(chared_slider_preset(c + 34, c)), c + 26) << c;
  // Whatever a slider holds gives one of the sixteen skins and one of the sixteen voices.
  EXPECT_EQ(chared_slider_slot(std::nanf("")), 26);
  // Values outside 0 to 1 stop at the nearer end, so the result always stays usable as an index.
  EXPECT_EQ(chared_slider_slot(7.0f), 41);
  EXPECT_EQ(chared_slider_voice(-3.0f), 0);
  EXPECT_EQ(chared_slider_voice(std::nanf("")), 0);
}

TEST_F(CharedTest, EditThenDoneChangesNothing) {
  enter();
  // Static because it copies the whole table, which would be large for the stack.
  static int32_t sets[sizeof g_sprite_sets / sizeof g_sprite_sets[0]][32];
  std::memcpy(sets, g_sprite_sets, sizeof sets);
  const CharacterRoster roster = g_character_roster;
  open_edit();
  // Several steps with the menu open give the slider code the chance to write its preset values
  // back, which must reproduce the same slots.
  steps(5);
  choose(g_chared_edit_menu, CHARED_EDIT_DONE);
  EXPECT_EQ(g_chared_state, CHARED_SELECT);
  EXPECT_EQ(std::memcmp(sets, g_sprite_sets, sizeof sets), 0);
  EXPECT_EQ(std::memcmp(&roster, &g_character_roster, sizeof roster), 0);
  EXPECT_EQ(g_chared_unsaved, 0);
}

TEST_F(CharedTest, EachPartSliderWritesItsSets) {
  struct Case {
    int32_t item;
    int32_t sets[2];  // -1 none
  };
  // Each item is paired with the sprite sets it writes. Items 5, 6 and 8 write two sets, the
  // others one.
  const Case cases[] = {{3, {44, -1}}, {4, {45, -1}}, {5, {46, 47}}, {6, {48, 49}},
                        {7, {50, -1}}, {8, {51, 52}}, {9, {53, -1}}, {10, {0, -1}}};
  enter();
  open_edit();
  const int32_t c = g_player_character;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.item);
    static int32_t before[sizeof g_sprite_sets / sizeof g_sprite_sets[0]][32];
    // Copied anew for each case, because the slots written by earlier sliders stay changed.
    std::memcpy(before, g_sprite_sets, sizeof before);
    g_chared_unsaved = 0;
    // Value 0 gives slot 26. Character 8 starts on slot 34, so this is a real change and has to
    // mark the roster as unsaved.
    g_chared_edit_menu.slider_value[k.item] = 0.0f;  // as a drag to the left end leaves it
    step();
    // Goes through every set that the part sliders can write, so a slider that reached into
    // another part's set would fail here.
    for (int32_t set : {0, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53}) {
      const bool written = set == k.sets[0] || set == k.sets[1];
      EXPECT_EQ(g_sprite_sets[set][c], written ? 26 : before[set][c]) << "set " << set;
    }
    EXPECT_EQ(g_chared_unsaved, 1);
  }
}

// ---------------------------------------------------------------- skin mode and voice

TEST_F(CharedTest, SkinModeCustomBindsTheModSkinAndDefaultRestoresTheSliders) {
  enter();
  open_edit();
  const int32_t c = g_player_character;
  // Moves one part away from the default first, so the return from custom mode can be told apart
  // from a plain reset to the default skin.
  g_chared_edit_menu.slider_value[3] = 0.0f;  // HEAD: slot 26
  step();
  choose(g_chared_edit_menu, CHARED_EDIT_SKIN_MODE);
  EXPECT_EQ(g_character_roster.custom_skin[c - 8], 1);
  // The mod skin's slot is the character number plus 34, so character 8 has slot 42 in all eleven
  // sets.
  for (int32_t set : {0, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53}) EXPECT_EQ(g_sprite_sets[set][c], c + 34) << set;
  EXPECT_STREQ(g_chared_edit_menu.item_text[1], "SKIN MODE : CUSTOM");
  // Custom mode unlocks the import item and locks the eight part sliders, which have no effect on
  // a single whole skin. Item 11 stays open.
  EXPECT_EQ(g_chared_edit_menu.locked[2], 0);
  for (int32_t i = 3; i <= 10; ++i) EXPECT_EQ(g_chared_edit_menu.locked[i], 1) << i;
  EXPECT_EQ(g_chared_edit_menu.locked[11], 0);

  choose(g_chared_edit_menu, CHARED_EDIT_SKIN_MODE);
  EXPECT_STREQ(g_chared_edit_menu.item_text[1], "SKIN MODE : DEFAULT");
  EXPECT_EQ(g_chared_edit_menu.locked[2], 1);
  // The locked sliders kept their values, so the head returns to slot 26 while the next part goes
  // back to 34.
  EXPECT_EQ(g_sprite_sets[44][c], 26);
  EXPECT_EQ(g_sprite_sets[45][c], c + 26);  // the default skin it had
}

TEST_F(CharedTest, ACharacterSavedInCustomModeGoesBackToItsOwnSkin) {
  const int32_t c = 8;
  g_character_roster.custom_skin[0] = 1;
  // Binds slot 42 before the editor opens, as for a roster that was saved in custom mode. The
  // sliders then have no earlier part skins to return to, and their presets fall back to the
  // character's default, slot 34.
  chared_bind_custom_skin(c);
  enter();
  open_edit();
  choose(g_chared_edit_menu, CHARED_EDIT_SKIN_MODE);
  ASSERT_EQ(g_character_roster.custom_skin[0], 0);
  for (int32_t set : {0, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53}) EXPECT_EQ(g_sprite_sets[set][c], c + 26) << set;
}

TEST_F(CharedTest, EachChangeOfVoiceSaysHello) {
  enter();
  open_edit();
  const int32_t c = g_player_character;
  int32_t said = 0;
  // The second 3 repeats the current voice and must stay silent, which leaves four changes out of
  // five values.
  for (int32_t v : {3, 3, 9, 15, 0}) {
    // Holds the same greeting beforehand, so the later check can show that a change empties it
    // along with setting the new speech.
    std::strcpy(g_fighters[0].speech_prev, "hello!");
    g_fighters[0].speech[0] = '\0';
    g_chared_unsaved = 0;
    // Worked out before the update, which overwrites the stored voice.
    const bool change = v != g_character_roster.voices[c];
    g_chared_edit_menu.slider_value[CHARED_EDIT_VOICE] = chared_voice_preset(v);
    // The editor's update alone, so that the events it raised can be read before a drain.
    sim_events_clear();
    chared_update();
    bool restarted = false;
    for (int32_t e = 0; e < g_sim_events.count; ++e) {
      const SimEvent& ev = g_sim_events.events[e];
      // Only bit 0 of the value is tested; the event may carry other bits as well.
      restarted = restarted || (ev.type == SIM_EVENT_FIGHTER_LOOPS_START && (ev.value & 1));
    }
    // Drops the events, so the next round sees only its own.
    sim_events_clear();
    EXPECT_EQ(restarted, change) << v;
    EXPECT_EQ(g_character_roster.voices[c], v);
    if (change) {
      ++said;
      EXPECT_STREQ(g_fighters[0].speech, "hello!") << v;
      EXPECT_EQ(g_fighters[0].speech_prev[0], '\0') << v;
      EXPECT_EQ(g_chared_unsaved, 1) << v;
    } else {
      EXPECT_EQ(g_fighters[0].speech[0], '\0') << v;
      EXPECT_EQ(g_chared_unsaved, 0) << v;
    }
  }
  EXPECT_EQ(said, 4);
}

// ---------------------------------------------------------------- name

TEST_F(CharedTest, EditNameOpensTheEntryAndStoresTheTypedName) {
  enter();
  open_edit();
  const int32_t c = g_player_character;
  choose(g_chared_edit_menu, CHARED_EDIT_NAME);
  ASSERT_EQ(g_chared_state, CHARED_NAME);
  EXPECT_EQ(g_shared_entry.centre_x, 550);
  EXPECT_EQ(g_shared_entry.centre_y, 200);
  EXPECT_EQ(g_shared_entry.width, 3);
  EXPECT_EQ(g_shared_entry.height, 0);
  EXPECT_STREQ(g_shared_entry.title, "CHARACTERS NAME");
  EXPECT_STREQ(g_shared_entry.text, g_character_roster.names[c]);
  settle(&g_shared_entry);
  // Twenty letters are typed and fourteen stay: the entry stops two short of its max_length of 16.
  // The name it was opened with is gone from the text.
  type("ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(g_shared_entry.max_length, 16);
  EXPECT_STREQ(g_shared_entry.text, "ABCDEFGHIJKLMN");
  // A marker the edit menu has to overwrite, which shows that its texts are refreshed once the
  // entry closes.
  std::strcpy(g_chared_edit_menu.item_text[1], "unchanged");
  press_enter();
  EXPECT_EQ(g_chared_state, CHARED_EDIT);
  EXPECT_STREQ(g_character_roster.names[c], "ABCDEFGHIJKLMN");
  EXPECT_EQ(g_chared_unsaved, 1);
  EXPECT_STREQ(g_chared_edit_menu.item_text[1], "SKIN MODE : DEFAULT");  // the edit block ran on
}

TEST_F(CharedTest, AFullLengthNameEndsWithinItsField) {
  enter();
  open_edit();
  const int32_t c = g_player_character;
  choose(g_chared_edit_menu, CHARED_EDIT_NAME);
  settle(&g_shared_entry);
  // The names lie one after another in the roster, so the first byte of the next one would show a
  // copy that ran too far.
  const char next = g_character_roster.names[c + 1][0];
  // Writes into the entry directly, past the limit that typing keeps, to get a text longer than
  // the name field.
  std::memset(g_shared_entry.text, 'W', ENTRY_TEXT_MAX);
  g_shared_entry.text[ENTRY_TEXT_MAX] = '\0';
  // Takes the place of Enter: the next step treats the entry as completed.
  g_shared_entry.finished = 1;
  step();
  // The field has 32 bytes, so 31 characters and the terminator remain.
  EXPECT_EQ(std::strlen(g_character_roster.names[c]), 31u);
  EXPECT_EQ(g_character_roster.names[c + 1][0], next);
}

// ---------------------------------------------------------------- save and leave

TEST_F(CharedTest, SaveYesWritesTheRosterAndClearsTheFlag) {
  enter();
  std::strcpy(g_character_roster.names[8], "SAVED ONE");
  // The name was written straight into the roster, which does not mark a change, so the flag is
  // set by hand.
  g_chared_unsaved = 1;
  choose(g_chared_character_menu, CHARED_ITEM_SAVE);
  ASSERT_EQ(g_chared_state, CHARED_SAVE_ASK);
  EXPECT_STREQ(g_chared_save_menu.item_text[0], "SAVE?");
  settle(&g_chared_save_menu);
  press_item(g_chared_save_menu, 1);
  // The click the answer took is not seen again by the character menu under it.
  EXPECT_EQ(g_chared_state, CHARED_SELECT);
  EXPECT_EQ(g_chared_unsaved, 0);
  const std::string bytes = TempRoots::slurp(roster_path());
  // The file is the plain image of the roster record, which is why it can be copied into a struct
  // for checking.
  ASSERT_EQ(bytes.size(), sizeof(CharacterRoster));
  CharacterRoster read;
  std::memcpy(&read, bytes.data(), sizeof read);
  EXPECT_STREQ(read.names[8], "SAVED ONE");
}

TEST_F(CharedTest, AFailedSaveKeepsTheChangesMarkedAndSaysSo) {
  enter();
  // A file where the folder should be: nothing can be written under it.
  std::filesystem::remove_all(roots_.user + "/data");
  TempRoots::put(roots_.user, "data", "not a folder");
  g_chared_unsaved = 1;
  choose(g_chared_character_menu, CHARED_ITEM_LEAVE);  // asks first
  ASSERT_EQ(g_chared_state, CHARED_SAVE_ASK);
  settle(&g_chared_save_menu);
  press_item(g_chared_save_menu, 1);
  // A failed write has to cancel the leaving too, or the only copy of the changes would be lost
  // with the editor.
  EXPECT_EQ(g_game_state, STATE_CHARACTER_EDITOR);
  EXPECT_EQ(g_chared_unsaved, 1);
  EXPECT_TRUE(log_has("could not save"));
}

TEST_F(CharedTest, LeavingWithChangesAsksAndNoLeavesWithoutSaving) {
  enter();
  g_chared_unsaved = 1;
  choose(g_chared_character_menu, CHARED_ITEM_LEAVE);
  ASSERT_EQ(g_chared_state, CHARED_SAVE_ASK);
  // Remembers that the question came from the leave item, so that the answer also leaves the
  // editor instead of returning to the menu.
  EXPECT_EQ(g_chared_leave_after_save, 1);
  settle(&g_chared_save_menu);
  // Item 2 is the answer no: it leaves and writes nothing.
  press_item(g_chared_save_menu, 2);
  EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
  EXPECT_FALSE(TempRoots::exists(roster_path()));
}

TEST_F(CharedTest, EscapeGoesToTheMainMenuWhichDropsTheChanges) {
  enter();
  // Puts the unedited roster on disk first, so a saved state exists that differs from the edit
  // below.
  ASSERT_TRUE(save_write_characters());
  std::strcpy(g_character_roster.names[9], "NOT KEPT");
  g_chared_unsaved = 1;
  input_on_key_down(VK_ESCAPE);
  step();
  input_on_key_up(VK_ESCAPE);
  // Unlike the leave item, Escape does not ask, even with the unsaved flag set.
  EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
  EXPECT_STREQ(g_character_roster.names[9], "USER 2");
}

// ---------------------------------------------------------------- import

class CharedImportTest : public CharedTest {
 protected:
  void SetUp() override {
    CharedTest::SetUp();
    const std::string picture = fixtures::png(fixtures::reference_bgra(16, 16, true), 16, 16, PNG_COLOR_TYPE_RGBA);
    // The list goes by extension and does not open the files, so contents that are no picture
    // still give a row. The text file and the folder with a picture's extension must not.
    TempRoots::put(roots_.user, "mod_skins/zebra.tga", "not really a picture");
    TempRoots::put(roots_.user, "mod_skins/apple.png", picture);
    TempRoots::put(roots_.user, "mod_skins/moon.dds", "not really a picture");
    TempRoots::put(roots_.user, "mod_skins/notes.txt", "text");
    std::filesystem::create_directories(roots_.user + "/mod_skins/folder.png");
    // A real picture, so a name that managed to climb out of mod_skins would fill the slot and be
    // noticed.
    TempRoots::put(roots_.user, "outside.png", picture);  // one folder above mod_skins
    // Slot 42 is the mod-skin slot of character 8, which the editor opens with. It starts empty so
    // that a texture found there later comes from the import.
    gfx_clear_slot(42);
    enter();
    open_edit();
    choose(g_chared_edit_menu, CHARED_EDIT_SKIN_MODE);  // custom: the import item unlocks
    choose(g_chared_edit_menu, CHARED_EDIT_IMPORT);
    EXPECT_EQ(g_chared_state, CHARED_IMPORT);
    settle(&g_ok_cancel_menu);
  }
  void TearDown() override {
    gfx_clear_slot(42);
    CharedTest::TearDown();
  }
  // Writes the name into the entry directly, so a test can use characters that typing might not
  // let through, then presses the okay item. The menu must have settled before.
  static void okay(const char* name) {
    std::snprintf(g_shared_entry.text, sizeof g_shared_entry.text, "%s", name);
    press_item(g_ok_cancel_menu, 0);
  }
};

TEST_F(CharedImportTest, TheListHoldsThePicturesWithoutExtensions) {
  // Three of the five things in the folder qualify. Their order follows the patterns, .tga, .dds
  // and then .png, not the alphabet.
  ASSERT_EQ(g_list_count, 3);
  EXPECT_STREQ(g_list_rows[0], "zebra");  // the .tga pattern comes first
  EXPECT_STREQ(g_list_rows[1], "moon");
  EXPECT_STREQ(g_list_rows[2], "apple");
  EXPECT_STREQ(g_shared_entry.title, "IMPORT USER SKIN");
  EXPECT_EQ(g_list_top, 0);
}

TEST_F(CharedImportTest, OkayStoresAndLoadsAPicture) {
  okay("apple");
  EXPECT_EQ(g_chared_state, CHARED_EDIT);
  EXPECT_STREQ(g_character_roster.skin_names[0], "apple");
  EXPECT_TRUE(gfx_slot_has_texture(42));
  EXPECT_EQ(g_chared_unsaved, 1);
}

TEST_F(CharedImportTest, EnterStoresTheTypedName) {
  // The keys go to the text entry here, so this test waits for that panel and not only for the
  // okay and cancel menu.
  settle(&g_shared_entry);
  type("apple");
  press_enter();
  EXPECT_EQ(g_chared_state, CHARED_EDIT);
  EXPECT_STREQ(g_character_roster.skin_names[0], "apple");
}

TEST_F(CharedImportTest, ANameWithNoPictureGivesNoFileAndCustomStays) {
  okay("nothere");
  // The failure text is stored in the roster's name field itself. The character stays in custom
  // mode and bound to slot 42, although no picture was loaded.
  EXPECT_STREQ(g_character_roster.skin_names[0], "NO FILE!");
  EXPECT_EQ(g_character_roster.custom_skin[0], 1);
  EXPECT_EQ(g_sprite_sets[44][8], 42);
}

TEST_F(CharedImportTest, CancelLeavesTheNameAlone) {
  // A copy as a string, because the roster's array would change along with any write to it.
  const std::string before = g_character_roster.skin_names[0];
  press_item(g_ok_cancel_menu, 2);
  EXPECT_EQ(g_chared_state, CHARED_EDIT);
  EXPECT_EQ(before, g_character_roster.skin_names[0]);
}

TEST_F(CharedImportTest, NamesThatAreNoPlainFileNameOpenNothing) {
  // Covers a step up with either separator, a subfolder, an absolute path and a control character.
  for (const char* name : {"..\\outside", "../outside", "a/b", "/tmp/x", "bad\x01name", ""}) {
    SCOPED_TRACE(name);
    // Empties the log, so the message checked below has to come from this name and not from the
    // one before.
    msglog_reset_state();
    // Each okay ends in the edit state, so the import page is brought back by hand for the next
    // name.
    g_chared_state = CHARED_IMPORT;
    settle(&g_ok_cancel_menu);
    okay(name);
    EXPECT_EQ(g_chared_state, CHARED_EDIT);
    EXPECT_STREQ(g_character_roster.skin_names[0], "NO FILE!");
    EXPECT_FALSE(gfx_slot_has_texture(42));
    EXPECT_TRUE(log_has("plain file name"));
  }
}

TEST_F(CharedImportTest, AReleasedClickOnARowPutsItIntoTheEntry) {
  // Rows are 20 pixels high from y 100 on, so (150 - 100) / 20 = 2.5 falls in row 2, which holds
  // apple while the list is at its top.
  aim(400.0f, 150.0f);  // row 2: y 140-160
  // Held for one step and released in the next, as the row is taken on the release.
  step(0, 0, true);
  step();
  EXPECT_EQ(g_list_selected, 2);
  EXPECT_STREQ(g_shared_entry.text, "apple");
}

}  // namespace
