// The movie maker's recorder and player on the party game's own update: the seeds, the seats'
// mice across the fresh world, PLAY's length bound and restored settings, the round rebuilt
// from the block, the per-seat frame interleave and its cap, the script lines both ways, the
// script-line editor, and what playback sets aside for the dojo.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/app.h"
#include "modes/movie_file.h"
#include "modes/speech.h"
#include "party_fixture.h"
#include "platform/input.h"
#include "screens/list.h"
#include "world/movie.h"
#include "world/settings.h"
#include "world/snapshot.h"
#include <vector>

namespace {

class MoviePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    party_fresh_world();
    movie_file_reset_state();
    g_list_selected = LIST_NONE;
    g_mode_dojo = 1;
    g_party_game = PARTY_MOVIE_MAKER;
    g_local_players = 2;
    for (int32_t j = 0; j < 2; ++j) {
      g_seat_characters[j] = 3 + j;
      g_seat_teams[j] = j;
    }
    g_location = 4;
    g_movie_clock = [] { return 5u; };
  }
  void TearDown() override {
    input_clear_chars();
    movie_file_reset_state();
    party_fresh_world();
  }
  // RECORD, then `steps` steps of the party update.
  static void record(int32_t steps) {
    movie_start_recording();
    party_updates(steps);
  }
};

TEST_F(MoviePlay, BothStreamsSeedFromTheLow15BitsOfTheTick) {
  struct Case {
    uint32_t tick, seed;
  };
  for (const Case& c : {Case{0, 1}, Case{32768, 1}, Case{5, 5}, Case{0x12345, 0x2345}, Case{0xFFFFFFFF, 0x7FFF}}) {
    EXPECT_EQ(movie_seed(c.tick), c.seed) << c.tick;
  }
  g_movie_clock = [] { return 32768u; };
  movie_start_recording();
  EXPECT_EQ(g_sim_seed, 1u);
  EXPECT_EQ(g_view_seed, 1u);
  g_movie.length = 200;
  g_movie.created_tick = 0x10007;
  g_sim_seed = g_view_seed = 99;
  ASSERT_TRUE(movie_start_playback());
  EXPECT_EQ(g_sim_seed, 7u);
  EXPECT_EQ(g_view_seed, 7u);
}

TEST_F(MoviePlay, RecordAndPlayKeepTheSeatsMice) {
  g_player_inputs[0].raw_mouse = 3;
  g_player_inputs[1].raw_mouse = 6;
  movie_start_recording();
  EXPECT_EQ(g_player_inputs[0].raw_mouse, 3);
  EXPECT_EQ(g_player_inputs[1].raw_mouse, 6);
  g_movie.length = 150;
  g_player_inputs[0].raw_mouse = 4;
  ASSERT_TRUE(movie_start_playback());
  EXPECT_EQ(g_player_inputs[0].raw_mouse, 4);
  EXPECT_EQ(g_player_inputs[1].raw_mouse, 6);
  // Playback leaves the seat's own mouse index in place of the recorded one.
  party_updates(1);
  EXPECT_EQ(g_player_inputs[0].raw_mouse, 4);
}

TEST_F(MoviePlay, PlayWantsMoreThan100FramesAndRestoresTheRecordedSettings) {
  movie_start_recording();
  g_movie_mode = MOVIE_OFF;
  g_movie.length = 100;
  EXPECT_FALSE(movie_start_playback());
  EXPECT_EQ(g_movie_mode, MOVIE_OFF);
  g_movie.length = 101;
  for (uint32_t i = 0; i < 8; ++i) g_movie.settings[i] = 100 + i;
  ASSERT_TRUE(movie_start_playback());
  EXPECT_EQ(g_movie_mode, MOVIE_PLAY);
  uint32_t words[8];
  std::memcpy(words, &g_pot_mushroom_settings, sizeof words);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(words[4 + i], 100 + i);  // block words 0-3 are the mushroom words
    EXPECT_EQ(words[i], 104 + i);
  }
}

TEST_F(MoviePlay, TheRoundIsRebuiltFromTheBlock) {
  record(1);
  EXPECT_EQ(g_movie.player_count, 2);
  EXPECT_EQ(g_movie.characters[1], 4);
  EXPECT_EQ(g_movie.teams[1], 1);
  EXPECT_EQ(g_movie.location, 4);
  party_updates(60);
  // The dojo moves on: other seats, another location.
  g_local_players = 1;
  g_seat_characters[1] = 9;
  g_seat_teams[1] = 5;
  g_location = 7;
  ASSERT_TRUE(movie_start_playback());
  EXPECT_EQ(g_location, 4);
  party_updates(1);
  EXPECT_EQ(g_local_players, 2);
  EXPECT_EQ(g_seat_characters[1], 4);
  EXPECT_EQ(g_seat_teams[1], 1);
  EXPECT_TRUE(party_seat_live(1));
  EXPECT_EQ(g_fighters[1].team, 1);
  // F10 back to the dojo pages gives the dojo its own location back.
  g_key_down[VK_F1 + 9] = 1;
  party_updates(1);
  g_key_down[VK_F1 + 9] = 0;
  EXPECT_EQ(g_game_state, STATE_DOJO);
  EXPECT_EQ(g_location, 7);
}

TEST_F(MoviePlay, PlayRunsAtTheRecordedSpeedAndLeavingPutsTheOwnBack) {
  g_options.game_speed = 0.75f;
  movie_start_recording();
  float speed = 0.0f;
  ASSERT_TRUE(movie_recorded_speed(g_movie, &speed));
  EXPECT_EQ(speed, 0.75f);
  g_movie.length = 300;
  g_options.game_speed = 0.5f;
  ASSERT_TRUE(movie_start_playback());
  EXPECT_EQ(g_options.game_speed, 0.75f);
  // A second PLAY keeps what the first set aside.
  ASSERT_TRUE(movie_start_playback());
  movie_leave();
  EXPECT_EQ(g_options.game_speed, 0.5f);
  // No tag, or a speed out of range: the player's own speed.
  for (float bad : {0.0f, 2.0f}) {
    std::memcpy(g_movie.name + MOVIE_SPEED_TAG_AT + 4, &bad, 4);
    EXPECT_FALSE(movie_recorded_speed(g_movie, nullptr));
  }
  g_movie.name[MOVIE_SPEED_TAG_AT] = 'X';
  EXPECT_FALSE(movie_recorded_speed(g_movie, nullptr));
}

TEST_F(MoviePlay, SeatsInterleaveTheirFramesAndTheLastFrameHolds) {
  record(100);
  EXPECT_EQ(g_movie.length, 200);
  // Seat j at step s reads frame s x 2 + j.
  for (int32_t f = 0; f < 400; ++f) {
    for (int32_t j = 0; j < 2; ++j) g_movie.tracks[j * MOVIE_TRACK_FRAMES + f].x = static_cast<float>(f * 10 + j);
  }
  ASSERT_TRUE(movie_start_playback());
  for (int32_t s = 0; s < 100; ++s) {
    party_updates(1);
    ASSERT_EQ(g_player_inputs[0].x, static_cast<float>((s * 2) * 10)) << s;
    ASSERT_EQ(g_player_inputs[1].x, static_cast<float>((s * 2 + 1) * 10 + 1)) << s;
  }
  // At the cap both seats write frame 9999 and the length stays.
  movie_start_recording();
  party_updates(1);
  g_movie_frame = MOVIE_LAST_FRAME - 1;
  party_updates(1);
  EXPECT_EQ(g_movie_frame, MOVIE_LAST_FRAME);
  EXPECT_EQ(g_movie.length, MOVIE_LAST_FRAME);
  EXPECT_EQ(g_movie.tracks[MOVIE_LAST_FRAME - 1].x, g_player_inputs[0].x);
  PlayerInput& last0 = g_movie.tracks[MOVIE_LAST_FRAME];
  PlayerInput& last1 = g_movie.tracks[MOVIE_TRACK_FRAMES + MOVIE_LAST_FRAME];
  last0.x = last1.x = -5.0f;
  party_updates(1);
  EXPECT_EQ(g_movie.length, MOVIE_LAST_FRAME);
  EXPECT_EQ(last0.x, g_player_inputs[0].x);
  EXPECT_EQ(last1.x, g_player_inputs[1].x);
  EXPECT_NE(last1.x, -5.0f);
}

TEST_F(MoviePlay, SaidLinesAreStoredAndSaidAgainOnPlayback) {
  movie_start_recording();
  std::strcpy(g_movie_line_edit, "first words");
  speech_say_line(1);  // in the first step, before the seats count a frame
  EXPECT_EQ(g_movie_line_edit[0], 0);
  party_updates(1);
  speech_say_line(0);  // an empty line
  EXPECT_STREQ(g_fighters[0].speech, "...");
  EXPECT_STREQ(g_movie.script_text[0], "first words");
  EXPECT_EQ(g_movie.script_frame[0], 0);
  EXPECT_EQ(g_movie.script_speaker[0], 1);
  EXPECT_STREQ(g_movie.script_text[1], "...");
  EXPECT_EQ(g_movie.script_frame[1], 2);
  party_updates(200);
  ASSERT_TRUE(movie_start_playback());
  party_updates(1);
  EXPECT_STREQ(g_fighters[1].speech, "first words");
  EXPECT_EQ(g_fighters[1].speech_prev[0], 0);
  EXPECT_EQ(g_movie_line_cursor, 1);
  party_updates(1);
  EXPECT_STREQ(g_fighters[0].speech, "...");
  EXPECT_EQ(g_movie_line_cursor, 2);
}

TEST_F(MoviePlay, TheScriptHoldsAHundredLinesAndPlaysOneAStep) {
  movie_start_recording();
  party_updates(1);
  for (int32_t i = 0; i < 101; ++i) {
    std::snprintf(g_movie_line_edit, sizeof g_movie_line_edit, "line %d", i);
    speech_say_line(0);
  }
  EXPECT_STREQ(g_fighters[0].speech, "line 100");  // spoken
  EXPECT_EQ(g_movie_line_cursor, 100);             // not stored
  EXPECT_STREQ(g_movie.script_text[99], "line 99");
  // All at frame 2: playback says the first in its step and no other there.
  g_movie.length = 150;
  ASSERT_TRUE(movie_start_playback());
  party_updates(2);
  EXPECT_EQ(g_movie_line_cursor, 1);
  EXPECT_STREQ(g_fighters[0].speech, "line 0");
  // At cursor 100 nothing more is read.
  g_movie_line_cursor = 100;
  party_updates(1);
  EXPECT_EQ(g_movie_line_cursor, 100);
  // A speaker outside the seats says nothing.
  g_movie_line_cursor = 5;
  g_movie.script_frame[5] = g_movie_frame;
  g_movie.script_speaker[5] = 8;
  party_updates(1);
  EXPECT_EQ(g_movie_line_cursor, 5);
}

TEST_F(MoviePlay, TheScriptLineEditor) {
  for (int32_t i = 0; i < MOVIE_SCRIPT_LINES; ++i) g_movie.script_frame[i] = MOVIE_NO_LINE;
  g_movie.script_frame[0] = 0;
  std::strcpy(g_movie.script_text[0], "old");
  // A line said at frame 0 can be edited; one without a frame cannot.
  EXPECT_FALSE(movie_begin_line_edit(1));
  EXPECT_FALSE(movie_begin_line_edit(100));
  ASSERT_TRUE(movie_begin_line_edit(0));
  EXPECT_EQ(g_movie_line_editing, 1);
  auto type = [](const std::string& keys) {
    for (char c : keys) {
      input_on_char(static_cast<unsigned char>(c));
      movie_edit_script_line();
    }
  };
  type("abc\bd");
  EXPECT_STREQ(g_movie_line_edit, "abd");
  type("\x1b");  // Escape empties the buffer, the line stays in edit
  EXPECT_STREQ(g_movie_line_edit, "");
  EXPECT_EQ(g_movie_line_editing, 1);
  type("\bnew line\x01");  // nothing to remove; a control character is not taken
  EXPECT_STREQ(g_movie_line_edit, "new line");
  type("\r");
  EXPECT_STREQ(g_movie.script_text[0], "new line");
  EXPECT_STREQ(g_movie_line_edit, "");
  EXPECT_EQ(g_movie_line_editing, 0);
  // 62 characters at most; Enter without a selection is a character like any other.
  type(std::string(70, 'x'));
  EXPECT_EQ(std::strlen(g_movie_line_edit), 62u);
  g_movie_line_edit[0] = 0;
  g_list_selected = LIST_NONE;
  type("a\r");
  EXPECT_STREQ(g_movie_line_edit, "a\r");
}

}  // namespace

namespace {

TEST_F(MoviePlay, TheFullSnapshotCarriesTheCountersAndTheCompactFormNot) {
  record(150);
  ASSERT_TRUE(movie_start_playback());
  for (int32_t i = 0; i < 40; ++i) app_step();
  std::vector<uint8_t> block(SNAPSHOT_BYTES);
  std::vector<uint8_t> scratch(SNAPSHOT_BYTES);
  int32_t length = 0;
  ASSERT_TRUE(world_serialize(block.data(), &length, false, false));
  const int32_t frame = g_movie_frame;
  ASSERT_EQ(frame, 80);  // 40 steps of two seats
  const int32_t cursor = g_movie_line_cursor;
  // Continuing from the restored block gives the same hashes as running on.
  std::vector<uint32_t> hashes;
  for (int32_t i = 0; i < 40; ++i) {
    app_step();
    hashes.push_back(world_state_hash(scratch.data()));
  }
  // The compact form leaves the movie counters out.
  const uint32_t before = world_state_hash(scratch.data());
  g_movie_frame += 1;
  g_movie_line_cursor = 100;
  g_movie_mode = MOVIE_RECORD;
  EXPECT_EQ(world_state_hash(scratch.data()), before);
  ASSERT_TRUE(world_serialize(block.data(), &length, true, false));
  EXPECT_EQ(g_movie_frame, frame);
  EXPECT_EQ(g_movie_line_cursor, cursor);
  EXPECT_EQ(g_movie_mode, MOVIE_PLAY);
  for (int32_t i = 0; i < 40; ++i) {
    app_step();
    ASSERT_EQ(world_state_hash(scratch.data()), hashes[static_cast<size_t>(i)]) << i;
  }
}

TEST_F(MoviePlay, ARestoreRefusesCountersOutOfRange) {
  struct Case {
    int32_t mode, frame, cursor;
    bool taken;
  };
  const Case cases[] = {{2, 9999, 100, true}, {3, 0, 0, false},     {-1, 0, 0, false},
                        {0, 10000, 0, false}, {0, -1, 0, false},    {0, 0, 101, false}, {0, 0, -1, false}};
  std::vector<uint8_t> block(SNAPSHOT_BYTES);
  for (const Case& c : cases) {
    g_movie_mode = static_cast<MovieMode>(c.mode);
    g_movie_frame = c.frame;
    g_movie_line_cursor = c.cursor;
    int32_t length = 0;
    ASSERT_TRUE(world_serialize(block.data(), &length, false, false));
    g_movie_mode = MOVIE_OFF;
    g_movie_frame = 7;
    g_movie_line_cursor = 7;
    EXPECT_EQ(world_serialize(block.data(), &length, true, false), c.taken) << c.mode << " " << c.frame << " " << c.cursor;
    EXPECT_EQ(g_movie_frame, c.taken ? c.frame : 7);
  }
}

}  // namespace
