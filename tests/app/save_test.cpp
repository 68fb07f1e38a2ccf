// Saved settings: file images, defaults and the checks on what a file gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "app/save.h"
#include "platform/file.h"
#include "render/assets.h"
#include "support/temp_roots.h"

namespace {

// Checks the saved files from both sides. For writing, a test sets the globals, calls the save
// function and compares the raw bytes; for reading, it puts a made-up file in place, resets the
// globals, reads and checks what was accepted. The reset matters, because values a short file
// lacks stay as they are in memory. The fixture's constructor makes the data folder the writes
// need; the SaveDefaults tests do without files.
struct SaveFixture : ::testing::Test {
  TempRoots roots;
  SaveFixture() { file_make_dir("data"); }
  std::string saved(const char* name) const { return TempRoots::slurp(roots.user + "/data/" + name); }
  void put(const char* name, const void* bytes, size_t size) const {
    TempRoots::put(roots.user, std::string("data/") + name, std::string(static_cast<const char*>(bytes), size));
  }
};

// Groups of four bytes let a file of 32-bit words be read word by word. The cast keeps bytes from
// 0x80 up from turning negative and printing as FFFFFF80, of which the buffer holds only FF.
std::string hex(const std::string& bytes) {
  std::string out;
  char two[3];
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i && i % 4 == 0) out += ' ';
    std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(bytes[i]));
    out += two;
  }
  return out;
}

template <typename T>
std::string image(const T& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

}  // namespace

// ---------------------------------------------------------------- options

TEST_F(SaveFixture, DefaultOptionsImage) {
  save_reset_options();
  ASSERT_TRUE(save_write_options());
  // In field order: camera mode 0, music 1, film grain 0, sensitivity and speed 1.0, update speed
  // 2. Words are little-endian, so 1.0, which is 0x3F800000, shows as 0000803F.
  EXPECT_EQ(hex(saved("Options.dat")), "00000000 01000000 00000000 0000803F 0000803F 02000000");
}

TEST_F(SaveFixture, ShortOptionsFileKeepsTheDefaultsBehindIt) {
  const int32_t head[3] = {1, 0, 1};
  put("Options.dat", head, sizeof head);
  save_reset_options();
  save_read_options();
  EXPECT_EQ(g_options.camera_mode, 1);
  EXPECT_EQ(g_options.music_on, 0);
  EXPECT_EQ(g_options.film_grain, 1);
  EXPECT_EQ(g_options.mouse_sensitivity, 1.0f);
  EXPECT_EQ(g_options.game_speed, 1.0f);
  EXPECT_EQ(g_options.mouse_update_speed, 2);
}

// The rows mark the limits: sensitivity 0.2 and 8.0 pass but 0.1 and 9.0 do not, speed 0.25 passes
// but 0.2 does not, update speeds 1 and 7 pass but 0 and 8 do not. Fields are judged one by one:
// the row with infinite floats still keeps its update speed of 7.
TEST_F(SaveFixture, OptionsOutsideTheSliderRangesGoBackToDefaults) {
  struct Case {
    float sensitivity, speed;
    int32_t update;
    float want_sensitivity, want_speed;
    int32_t want_update;
  };
  // NaN fails every ordered comparison, so a check that only asks whether a value is too low or
  // too high would let it through.
  const float nan = std::nanf("");
  const float inf = INFINITY;
  const Case cases[] = {
      {6.5f, 0.5f, 3, 6.5f, 0.5f, 3},   {9.0f, 30.0f, 0, 1.0f, 1.0f, 2}, {0.1f, 0.2f, 8, 1.0f, 1.0f, 2},
      {nan, nan, -1, 1.0f, 1.0f, 2},    {inf, -inf, 7, 1.0f, 1.0f, 7},   {0.2f, 0.25f, 1, 0.2f, 0.25f, 1},
      {8.0f, 1.0f, 7, 8.0f, 1.0f, 7},
  };
  for (const Case& c : cases) {
    const Options stored = {0, 1, 0, c.sensitivity, c.speed, c.update};
    put("Options.dat", &stored, sizeof stored);
    save_reset_options();
    save_read_options();
    EXPECT_EQ(g_options.mouse_sensitivity, c.want_sensitivity) << c.sensitivity;
    EXPECT_EQ(g_options.game_speed, c.want_speed) << c.speed;
    EXPECT_EQ(g_options.mouse_update_speed, c.want_update) << c.update;
  }
}

TEST_F(SaveFixture, FailedSaveIsReported) {
  std::filesystem::remove_all(roots.user + "/data");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(save_write_options());
  EXPECT_FALSE(save_write_high_scores());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Data\\Options.dat"), std::string::npos) << err;
}

// ---------------------------------------------------------------- round trips

TEST_F(SaveFixture, WriteThenReadGivesTheSameBytes) {
  g_options = Options{1, 0, 1, 3.25f, 0.5f, 4};
  const std::string options = image(g_options);
  ASSERT_TRUE(save_write_options());
  EXPECT_EQ(saved("Options.dat"), options);
  save_reset_options();
  save_read_options();
  EXPECT_EQ(image(g_options), options);

  g_secrets = Secrets{7, {1, 0, 1, 0, 1, 1, 0, 1}, 9};
  const std::string secrets = image(g_secrets);
  ASSERT_TRUE(save_write_secrets());
  save_reset_secrets();
  save_read_secrets();
  EXPECT_EQ(image(g_secrets), secrets);

  save_reset_high_scores();
  std::snprintf(g_hiscores[3].rows[2].name, 32, "%s", "KESTREL");
  g_hiscores[3].rows[2].value = 12345;
  const std::string scores(reinterpret_cast<const char*>(g_hiscores), sizeof g_hiscores);
  ASSERT_TRUE(save_write_high_scores());
  // Ten tables of ten rows, each with 32 bytes of name and 4 of value: 100 * 36 = 3600.
  EXPECT_EQ(saved("Hi_Scores.dat").size(), 3600u);
  std::memset(g_hiscores, 0, sizeof g_hiscores);
  save_read_high_scores();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_hiscores), sizeof g_hiscores), scores);

  // The roster takes its skins from the sprite sets, so these are filled first, with numbers the
  // read accepts as texture slots: part 9, word 31 gets 100 + 288 + 31 = 419.
  for (int32_t p = 0; p < SPRITE_SET_BODY_PARTS; ++p) {
    for (int32_t w = 0; w < 32; ++w) g_sprite_sets[SPRITE_SET_FIRST_BODY_PART + p][w] = 100 + p * 32 + w;
  }
  for (int32_t c = 0; c < 16; ++c) g_sprite_sets[0][c] = 600 + c;
  save_reset_roster();
  g_character_roster.reserved[5] = 0x5a;
  ASSERT_TRUE(save_write_characters());
  // Taken after the write, because writing first copies the sprite sets into the roster.
  const std::string roster = image(g_character_roster);
  EXPECT_EQ(saved("User_Characters.dat"), roster);
  std::memset(&g_character_roster, 0, sizeof g_character_roster);
  save_read_characters();
  EXPECT_EQ(image(g_character_roster), roster);
}

// ---------------------------------------------------------------- secrets

TEST_F(SaveFixture, SecretsAreBroughtIntoRange) {
  struct Case {
    int32_t tracks, scene, want_tracks, want_scene;
  };
  // The fields differ above their limits: 99 tracks come down to 10, but scene 12 goes to 0 and
  // not to 11. Below zero both become 0.
  const Case cases[] = {{-5, -1, 0, 0}, {99, 12, 10, 0}, {10, 11, 10, 11}, {3, 0, 3, 0}, {0, INT32_MIN, 0, 0}};
  for (const Case& c : cases) {
    const Secrets stored = {c.tracks, {1, 1, 1, 1, 1, 1, 1, 1}, c.scene};
    put("Secrets.dat", &stored, sizeof stored);
    save_reset_secrets();
    save_read_secrets();
    EXPECT_EQ(g_secrets.tracks_found, c.want_tracks) << c.tracks;
    EXPECT_EQ(g_secrets.furthest_scene, c.want_scene) << c.scene;
  }
}

TEST(SaveDefaults, SecretsAndUnlockAll) {
  save_reset_secrets();
  EXPECT_EQ(image(g_secrets), std::string(16, '\0'));
  save_unlock_all();
  EXPECT_EQ(g_secrets.tracks_found, 10);
  for (uint8_t flag : g_secrets.unlocked) EXPECT_EQ(flag, 1);
  EXPECT_EQ(g_secrets.furthest_scene, 11);
}

// ---------------------------------------------------------------- roster

TEST(SaveDefaults, RosterResetNamesVoicesAndSkins) {
  // A different number in each word shows a copy from the wrong part or place: part 9, word 31
  // holds 9 * 32 + 31 = 319.
  for (int32_t p = 0; p < SPRITE_SET_BODY_PARTS; ++p) {
    for (int32_t w = 0; w < 32; ++w) g_sprite_sets[SPRITE_SET_FIRST_BODY_PART + p][w] = p * 32 + w;
  }
  g_character_roster.reserved[0] = 9;
  save_reset_roster();
  const CharacterRoster& r = g_character_roster;
  EXPECT_STREQ(r.names[0], "MASTER ZEM YOSU");
  EXPECT_STREQ(r.names[7], "DIRTY TROLL");
  EXPECT_STREQ(r.names[8], "USER 1");
  EXPECT_STREQ(r.names[15], "USER 8");
  for (int32_t c = 0; c < 16; ++c) EXPECT_EQ(r.voices[c], c);
  for (int32_t u = 0; u < 8; ++u) {
    EXPECT_STREQ(r.skin_names[u], "No file!");
    EXPECT_EQ(r.custom_skin[u], 0);
  }
  EXPECT_EQ(r.body_parts[9][31], 9 * 32 + 31);
  EXPECT_EQ(r.reserved[0], 9);  // the reserved block is left alone
}

// Memory and file hold different numbers, so each result tells its source: 500 + w is the sprite
// sets' own, 7 the file's. Words 0 to 7 stay as they were; from word 8 on the file's are taken,
// except the two outside the slot range, which keep 509 and 530.
TEST_F(SaveFixture, RosterReadTakesOnlyTheUserWordsAndChecksThem) {
  for (int32_t p = 0; p < SPRITE_SET_BODY_PARTS; ++p) {
    for (int32_t w = 0; w < 32; ++w) g_sprite_sets[SPRITE_SET_FIRST_BODY_PART + p][w] = 500 + w;
  }
  for (int32_t c = 0; c < 16; ++c) g_sprite_sets[0][c] = 300 + c;
  const int32_t past_characters = g_sprite_sets[0][16];
  save_reset_roster();

  CharacterRoster file = {};
  for (auto& row : file.body_parts) {
    for (int32_t& word : row) word = 7;
  }
  file.body_parts[2][9] = 1000;  // no texture slot
  file.body_parts[3][30] = -1;
  for (int32_t c = 0; c < 16; ++c) {
    file.own_slots[c] = 40 + c;
    file.voices[c] = 15 - c;
    std::memset(file.names[c], 'N', 32);  // no terminator
  }
  file.own_slots[4] = 99999;
  // Voices run from 0 to 15; 16 and -3 fall outside, so the values from the reset, 1 and 2, stay.
  file.voices[1] = 16;
  file.voices[2] = -3;
  std::snprintf(file.skin_names[0], 32, "%s", "Cool Skin");
  // A skin name with path parts in it is not kept; the read leaves "No file!" in its place.
  std::snprintf(file.skin_names[1], 32, "%s", "..\\..\\..\\etc\\passwd");
  std::snprintf(file.skin_names[2], 32, "%s", "");
  std::memset(file.skin_names[3], 'S', 32);
  file.reserved[100] = 0xee;
  put("User_Characters.dat", &file, sizeof file);

  save_read_characters();
  for (int32_t p = 0; p < SPRITE_SET_BODY_PARTS; ++p) {
    for (int32_t w = 0; w < 8; ++w) EXPECT_EQ(g_sprite_sets[SPRITE_SET_FIRST_BODY_PART + p][w], 500 + w);
  }
  EXPECT_EQ(g_sprite_sets[SPRITE_SET_FIRST_BODY_PART + 0][8], 7);
  EXPECT_EQ(g_sprite_sets[SPRITE_SET_FIRST_BODY_PART + 2][9], 509);
  EXPECT_EQ(g_sprite_sets[SPRITE_SET_FIRST_BODY_PART + 3][30], 530);
  EXPECT_EQ(g_sprite_sets[0][0], 40);
  EXPECT_EQ(g_sprite_sets[0][4], 304);
  EXPECT_EQ(g_sprite_sets[0][16], past_characters);  // row 0 past the characters is not the roster's

  const CharacterRoster& r = g_character_roster;
  EXPECT_EQ(r.body_parts[2][9], 509);  // no out-of-range word stays in memory
  EXPECT_EQ(r.voices[0], 15);
  EXPECT_EQ(r.voices[1], 1);
  EXPECT_EQ(r.voices[2], 2);
  EXPECT_EQ(std::strlen(r.names[5]), 31u);
  EXPECT_STREQ(r.skin_names[0], "Cool Skin");
  EXPECT_STREQ(r.skin_names[1], "No file!");
  EXPECT_STREQ(r.skin_names[2], "No file!");
  EXPECT_EQ(std::string(r.skin_names[3]), std::string(31, 'S'));
  EXPECT_EQ(r.reserved[100], 0xee);  // kept as read
}

// The reset copies 10 + w into the roster, then the sets change to 700 + w. The write takes words
// 8 to 31 again, so word 8 is 708, while word 7 still holds 17. Character slots are taken again
// too: slot 3 has the later 888, slot 15 its unchanged 215.
TEST_F(SaveFixture, RosterWriteCopiesTheSpriteSetsFirst) {
  for (int32_t p = 0; p < SPRITE_SET_BODY_PARTS; ++p) {
    for (int32_t w = 0; w < 32; ++w) g_sprite_sets[SPRITE_SET_FIRST_BODY_PART + p][w] = 10 + w;
  }
  for (int32_t c = 0; c < 32; ++c) g_sprite_sets[0][c] = 200 + c;
  save_reset_roster();
  // The editor changes the sets; the roster's own words 0-7 are not taken from them.
  for (int32_t p = 0; p < SPRITE_SET_BODY_PARTS; ++p) {
    for (int32_t w = 0; w < 32; ++w) g_sprite_sets[SPRITE_SET_FIRST_BODY_PART + p][w] = 700 + w;
  }
  g_sprite_sets[0][3] = 888;
  ASSERT_TRUE(save_write_characters());
  const std::string bytes = saved("User_Characters.dat");
  // An ASSERT, because the copy below reads sizeof(CharacterRoster) bytes and would run past the
  // end of a shorter string.
  ASSERT_EQ(bytes.size(), sizeof(CharacterRoster));
  CharacterRoster file;
  std::memcpy(&file, bytes.data(), sizeof file);
  EXPECT_EQ(file.body_parts[0][7], 17);
  EXPECT_EQ(file.body_parts[0][8], 708);
  EXPECT_EQ(file.body_parts[9][31], 731);
  EXPECT_EQ(file.own_slots[3], 888);
  EXPECT_EQ(file.own_slots[15], 215);
}

// ---------------------------------------------------------------- high scores, pots, mushrooms

TEST(SaveDefaults, HighScoreTables) {
  save_reset_high_scores();
  EXPECT_STREQ(g_hiscore_name, "guest");
  struct Scale {
    int32_t first, step;
  };
  // Row r holds first - step * r, so table 5 runs from 36000 down to 36000 - 9 * 300 = 33300.
  const Scale scales[10] = {{100000, 10000}, {100000, 10000}, {100000, 10000}, {100000, 10000}, {9740, 10},
                            {36000, 300},    {17000, 300},    {22000, 150},    {11000, 300},    {81000, 1000}};
  for (int32_t t = 0; t < 10; ++t) {
    for (int32_t r = 0; r < 10; ++r) EXPECT_EQ(g_hiscores[t].rows[r].value, scales[t].first - scales[t].step * r);
    EXPECT_STREQ(g_hiscores[t].rows[0].name, "MASTER ZEM YOSU");
    EXPECT_STREQ(g_hiscores[t].rows[8].name, "NINJA");
    EXPECT_STREQ(g_hiscores[t].rows[9].name, "STUDENT");
  }
  EXPECT_EQ(g_hiscores[8].rows[9].value, 8300);
}

TEST_F(SaveFixture, HighScoreNamesAreTerminated) {
  HiScoreTable file[10];
  // With no zero byte in the file, each name fills its 32 bytes without an end; the read must put
  // one at byte 31, even in the very last row.
  std::memset(file, 'X', sizeof file);
  put("Hi_Scores.dat", file, sizeof file);
  save_reset_high_scores();
  save_read_high_scores();
  EXPECT_EQ(std::string(g_hiscores[9].rows[9].name), std::string(31, 'X'));
}

TEST(SaveDefaults, PotAndMushroomSettings) {
  // Filled with 0xff first, so a field that neither reset writes shows as a leftover and not as a
  // zero that happens to fit.
  std::memset(&g_pot_mushroom_settings, 0xff, sizeof g_pot_mushroom_settings);
  save_reset_mushroom_settings();
  save_reset_pot_settings();
  const PotMushroomSettings& s = g_pot_mushroom_settings;
  EXPECT_EQ(s.mushroom_growth, 1);
  EXPECT_EQ(s.mushroom_amount, 1);
  EXPECT_EQ(s.mushroom_potency, 1);
  EXPECT_EQ(s.mushroom_size, 1);
  EXPECT_EQ(s.pot_frequency, 1);
  EXPECT_EQ(s.pot_contents[0], 1);
  for (int i = 1; i < 9; ++i) EXPECT_EQ(s.pot_contents[i], 0);
  for (uint8_t spare : s.spare) EXPECT_EQ(spare, 0);
}
