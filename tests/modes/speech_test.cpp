// Speech: the bubble timer (measured by the program's font, through the step), the label that
// keeps clear of lower slots' bubbles, the chat line's keys, and the bounded copies into a
// fighter's speech (a movie's script line, a relayed chat text).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "modes/hud.h"
#include "modes/speech.h"
#include "platform/input.h"
#include "render/font.h"
#include "scenario.h"
#include "sim/hooks.h"
#include "support/recording_fonts.h"
#include "world/game.h"
#include "world/movie.h"
#include "world/party.h"
#include "world/session.h"
#include "world/speech_bubble.h"

namespace {

// Widths by line, in place of the font: the rules, not the face.
int32_t table_width(const char* text) {
  if (std::strcmp(text, "short") == 0) return 40;
  if (std::strcmp(text, "long") == 0) return 300;
  return 100;
}

class SpeechTest : public testing::Test {
 protected:
  void SetUp() override {
    scenario_reset_globals();
    g_sim_hooks.speech_width = table_width;
    std::memset(g_movie_line_edit, 0, sizeof g_movie_line_edit);
  }
  void TearDown() override {
    app_install_sim_hooks();
    g_speech_chat_sender = saved_sender_;
    input_reset();
  }

  // Steps the bubble shows for: steps until the timer is back at 0.
  static int32_t shown_for(Fighter* f) {
    int32_t steps = 0;
    for (speech_update_bubble(f); f->speech_timer > 0 && steps < 10000; speech_update_bubble(f)) ++steps;
    return steps;
  }

 private:
  void (*saved_sender_)(const uint8_t*, size_t) = g_speech_chat_sender;
};

TEST_F(SpeechTest, ALineShowsForHalfItsWidthAndAtLeastThirtyOneSteps) {
  Fighter* f = &g_fighters[3];
  ASSERT_TRUE(speech_say_text(3, "short", 255));
  EXPECT_EQ(shown_for(f), 31);  // max(32, 20) - 1
  ASSERT_TRUE(speech_say_text(3, "long", 255));
  EXPECT_EQ(shown_for(f), 149);  // max(32, 150) - 1
}

TEST_F(SpeechTest, TheSameLineSaidTwiceShowsTwice) {
  Fighter* f = &g_fighters[3];
  speech_say_text(3, "short", 255);
  EXPECT_EQ(shown_for(f), 31);
  speech_say_text(3, "short", 255);
  EXPECT_EQ(shown_for(f), 31);
  // Written without clearing the previous line, it would not restart.
  std::strcpy(f->speech, "short");
  EXPECT_EQ(shown_for(f), 0);
}

TEST_F(SpeechTest, TheStepMeasuresTheLineInTheDataSetsFont) {
  TempRoots roots;
  recording_fonts_start(roots);
  TempRoots::put(roots.data, "Graphics/VLMR_FONT.ttf",
                 TempRoots::slurp("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
  gfx_create_fonts();
  scenario_build();  // the program's hooks: the font's width
  const char* line = "welcome to the dojo disciple! impress me enough, and you can meet vori didu!";
  const int32_t width = hud_speech_width(line);
  ASSERT_GT(width, 200);
  speech_say_text(0, line, 255);
  scenario_step(0, 0, false);
  EXPECT_EQ(g_fighters[0].speech_timer, width / 2 - 1);
  EXPECT_STREQ(g_fighters[0].speech_prev, line);
  recording_fonts_stop();
}

// The label curves as the fighter update moves them: advanced, then placed.
void step_labels(int32_t steps) {
  for (int32_t i = 0; i < steps; ++i) {
    for (int32_t s : {0, 1}) {
      Fighter* f = &g_fighters[s];
      util_curve_advance(&f->label_curve, 0.02f);
      util_curve_advance(&f->bubble_curve, 0.02f);
      speech_place_label(f);
    }
  }
}

TEST_F(SpeechTest, TheHigherSlotsBubbleSettlesFiftyAwayOnTheSideItLeansTo) {
  for (float lean : {2.0f, -2.0f}) {
    SetUp();
    for (int32_t s : {0, 1}) {
      Fighter& f = g_fighters[s];
      f.body_type = BODY_HUMANOID;
      f.slot = s;
      f.head_ent = 0;  // no head: the label rises from the body's screen y
      std::strcpy(f.speech, "side by side");
      std::strcpy(f.speech_prev, f.speech);
      f.speech_timer = 0;
    }
    g_fighters[0].sound_x = 400.0f;
    g_fighters[0].sound_y = 300.0f;
    g_fighters[1].sound_x = 430.0f;  // the two bubbles overlap: 30 < 50 + 50
    g_fighters[1].sound_y = 300.0f + lean;
    step_labels(1);  // no bubble yet: the labels snap to their heads
    for (int32_t s : {0, 1}) g_fighters[s].speech_timer = 5000;
    step_labels(400);
    const float y0 = util_curve_value(&g_fighters[0].bubble_curve);
    const float y1 = util_curve_value(&g_fighters[1].bubble_curve);
    EXPECT_NEAR(y0, 172.0f, 0.5f) << "slot 0 keeps its place";
    EXPECT_NEAR(y1, lean > 0 ? 222.0f : 122.0f, 0.5f) << "lean " << lean;
    EXPECT_NEAR(util_curve_value(&g_fighters[1].label_curve), 430.0f, 0.5f);
  }
  // Apart by more than their half widths, neither moves.
  g_fighters[1].sound_x = 700.0f;
  step_labels(400);
  EXPECT_NEAR(util_curve_value(&g_fighters[1].bubble_curve), 170.0f, 0.5f);
}

// ---------------------------------------------------------------- the chat line

void type(const char* text) {
  for (const char* p = text; *p; ++p) {
    input_on_char(static_cast<uint8_t>(*p));
    speech_handle_chat_keys();
  }
}
void type_byte(int32_t c) {
  input_on_char(c);
  speech_handle_chat_keys();
}

TEST_F(SpeechTest, TheLineRefusesALeadingBlankAndItsSixtyThirdCharacter) {
  g_game_state = STATE_PLAYING;
  type(" ");
  EXPECT_STREQ(g_movie_line_edit, "");
  type("a b");
  EXPECT_STREQ(g_movie_line_edit, "a b");
  type(std::string(70, 'x').c_str());
  EXPECT_EQ(std::strlen(g_movie_line_edit), 62u);
  type_byte(8);
  EXPECT_EQ(std::strlen(g_movie_line_edit), 61u);
  type_byte(27);
  EXPECT_STREQ(g_movie_line_edit, "");
  type_byte(8);  // on an empty line
  EXPECT_STREQ(g_movie_line_edit, "");
  // Bytes as unsigned values: the fonts' bytes go in, the others not.
  for (int32_t c : {9, 1, 127, 0x81, 0x8d, -23, 300}) type_byte(c);
  EXPECT_STREQ(g_movie_line_edit, "");
  type_byte(0xe9);
  EXPECT_EQ(static_cast<uint8_t>(g_movie_line_edit[0]), 0xe9);
  // Outside play and the dojo the keys do nothing.
  g_game_state = STATE_MAIN_MENU;
  type("z");
  EXPECT_EQ(std::strlen(g_movie_line_edit), 1u);
}

TEST_F(SpeechTest, EnterSaysTheLineAsTheLocalFighter) {
  g_game_state = STATE_PLAYING;
  g_local_fighter = 2;
  type("hello there");
  g_last_key = VK_RETURN;
  type_byte(13);
  EXPECT_STREQ(g_fighters[2].speech, "hello there");
  EXPECT_EQ(g_fighters[2].speech_prev[0], 0);
  EXPECT_STREQ(g_movie_line_edit, "");
  EXPECT_EQ(g_last_key, 0);
}

TEST_F(SpeechTest, ALocalDojoTypesEnterAndTheFKeyPicksTheSpeaker) {
  g_game_state = STATE_DOJO;
  g_mode_dojo = 1;
  for (int32_t s : {2, 3}) {
    g_fighters[s].body_type = BODY_HUMANOID;
    g_fighters[s].health = s == 2 ? 1.0f : 0.0f;
  }
  type("hi");
  type_byte(13);
  EXPECT_STREQ(g_movie_line_edit, "hi\r");
  g_last_key = VK_F1 + 3;  // fighter 3 is down
  speech_handle_chat_keys();
  EXPECT_STREQ(g_fighters[3].speech, "");
  EXPECT_STREQ(g_movie_line_edit, "hi\r");
  g_last_key = VK_F1 + 2;
  speech_handle_chat_keys();
  EXPECT_STREQ(g_fighters[2].speech, "hi\r");
  EXPECT_STREQ(g_movie_line_edit, "");
  EXPECT_EQ(g_last_key, 0);
}

std::vector<uint8_t> g_sent;
void record_chat(const uint8_t* payload, size_t bytes) { g_sent.assign(payload, payload + bytes); }

TEST_F(SpeechTest, ANetworkGamesTauntGoesToTheHostOnEnter) {
  g_game_state = STATE_PLAYING;
  g_net_game = 1;
  g_sent.clear();
  g_speech_chat_sender = record_chat;
  type("abc");
  g_key_presses[VK_F1 + 4] = 1;
  type_byte(13);
  const std::string payload(g_sent.begin(), g_sent.end());
  EXPECT_EQ(payload, std::string("take that!\0", 11));
  EXPECT_EQ(g_key_presses[VK_F1 + 4], 0);
  EXPECT_STREQ(g_fighters[0].speech, "") << "the line waits for the host's relay";
  EXPECT_STREQ(g_movie_line_edit, "");
  // Several F-keys in one step: the last in key order wins.
  g_key_presses[VK_F1 + 9] = 1;
  g_key_presses[VK_F1] = 2;
  speech_handle_chat_keys();
  EXPECT_STREQ(g_movie_line_edit, "hahahahaha");
  g_net_game = 0;
}

TEST_F(SpeechTest, RecordingInTheMovieMakerSaysAnEmptyLineAsDots) {
  g_game_state = STATE_PLAYING;
  g_party_game = PARTY_MOVIE_MAKER;
  g_movie_mode = MOVIE_RECORD;
  g_local_fighter = 0;
  type_byte(13);
  EXPECT_STREQ(g_fighters[0].speech, "...");
  EXPECT_STREQ(g_movie.script_text[0], "...");
  EXPECT_EQ(g_movie_line_cursor, 1);
}

// ---------------------------------------------------------------- bounded copies

TEST_F(SpeechTest, ARecordedLineWithoutATerminatorIsSaidAsItsFirstSixtyThreeBytes) {
  g_movie_mode = MOVIE_PLAY;
  std::memset(g_movie.script_text[0], 'q', sizeof g_movie.script_text[0]);
  g_movie.script_frame[0] = g_movie_frame;
  g_movie.script_speaker[0] = 1;
  g_movie_line_cursor = 0;
  std::memset(g_fighters[1].speech_prev, 'p', 10);
  speech_play_recorded_line();
  EXPECT_EQ(std::string(g_fighters[1].speech), std::string(63, 'q'));
  EXPECT_EQ(g_fighters[1].speech_prev[0], 0);
  EXPECT_EQ(g_movie_line_cursor, 1);
}

TEST_F(SpeechTest, TheRelayedLineIsCutAt255AndOnlySeatsZeroToSevenSpeak) {
  const std::string text(400, 'r');
  EXPECT_TRUE(speech_set_line(7, text.c_str(), text.size()));
  EXPECT_EQ(std::string(g_fighters[7].speech), std::string(255, 'r'));
  EXPECT_TRUE(speech_set_line(0, "hi\0there", 8));
  EXPECT_STREQ(g_fighters[0].speech, "hi");
  EXPECT_TRUE(speech_set_line(1, "abcdef", 3));  // no terminator within its length
  EXPECT_STREQ(g_fighters[1].speech, "abc");
  for (int32_t seat : {-1, 8, 16, 255}) EXPECT_FALSE(speech_set_line(seat, "x", 1)) << seat;
  EXPECT_FALSE(speech_set_line(2, nullptr, 5));
  for (int32_t s = 8; s < FIGHTER_COUNT; ++s) EXPECT_STREQ(g_fighters[s].speech, "") << s;
}

}  // namespace
