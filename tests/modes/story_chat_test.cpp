// The Master's chat: one table of lines over story_master_chat, the reply step, the draws, the
// word search and a keyword the language file words as empty.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/save.h"
#include "scenario.h"
#include "sim/character.h"
#include "ui/text.h"
#include "world/snapshot.h"
#include "world/speech_bubble.h"
#include "world/story.h"
#include "world/story_chat.h"

namespace {

// Drives story_master_chat by hand: a line and a timer are written into the player's fighter, one
// call is made, and whatever the Master's speech then holds is the reply. Anger, teams, seeds,
// secrets and language lines are all globals, so a test must set the ones it depends on before it
// asks. The closing test leaves the direct calls and runs the whole step instead, saving the world
// just before a reply and checking that the restored world replays it hash for hash.
class StoryChatTest : public testing::Test {
 protected:
  void SetUp() override {
    scenario_reset_globals();  // the program's hooks in: the unlock and the language file
    text_clear();
    save_reset_secrets();
    player().particles[POINT_HEAD].y = 500.0f;  // on the ground
    for (int32_t s : {STORY_MASTER, STORY_ZEVI}) {
      g_fighters[s].team = 1;
      g_fighters[s].speech_timer = 9;  // talking: the remarks hold back
    }
  }
  void TearDown() override {
    text_clear();
    save_reset_secrets();
  }
  static Fighter& player() { return g_fighters[STORY_PLAYER]; }
  static Fighter& master() { return g_fighters[STORY_MASTER]; }

  // The player's line on the step its timer shows 2; the Master's answer.
  static std::string answer(const char* line, int32_t timer = 2) {
    // Bounded by the speech buffer, so a long line is cut short, and passed through "%s" so a
    // percent sign in it stays plain text.
    std::snprintf(player().speech, sizeof player().speech, "%s", line);
    player().speech_timer = timer;
    // Cleared first, so an empty result means this call gave no reply, not that an older one was
    // read back.
    master().speech[0] = 0;
    story_master_chat();
    return master().speech;
  }
};

TEST_F(StoryChatTest, TheRulesAnswerInTableOrderAndMoveTheAnger) {
  // Anger before the line, the line, the expected reply, then anger and team after it. The same
  // insult appears at anger 3, where it reaches 4 and turns both fighters to team 2, and at 0,
  // where it only warns and leaves 1.
  const struct {
    int32_t anger;
    const char* line;
    const char* reply;
    int32_t anger_after;
    int32_t team_after;
  } cases[] = {
      {0, "sorry i'm stuck", "double click on the flashing signs for help", 0, 1},  // rule 5 overwrites rule 4
      {0, "sorry", "ok. pay attention.", 0, 1},
      {3, "i love you, you prat", "you are making me me really mad. Come here!", 4, 2},  // rule 12 blocked
      {0, "i love you, you prat", "keep away from my orafaces.", 1, 1},
      {5, "sorry", "too late. I'll teach you a proper lesson", 4, 1},
      {4, "SORRY!", "okay, i forgive you. now stop mucking around.", 3, 1},
      {0, "where is vori didu?", "She will be here soon", 0, 1},
      {4, "where is vori didu?", "", 4, 1},
      {0, "who did it?", "ZORBLEMACK did it!", 0, 1},
      {0, "that is rubbish", "dont be so negative!", 0, 1},
      {0, "hello", "plenty of time for chit chat later on.", 0, 1},
      {4, "how are you", "I'm very angry with you.", 4, 1},
      {0, "how are you", "I'm feeling fine thank you, now pay attention to your training.", 0, 1},
      {0, "the sound mixer", "I have heard talk of this mixer.", 0, 1},
      {0, "zzz", "", 0, 1},
  };
  for (const auto& c : cases) {
    // The framework runs SetUp once per test, not per row; without this call the team 2 left by
    // the third row would carry into the rows after it.
    SetUp();
    g_master_anger = c.anger;
    EXPECT_EQ(answer(c.line), c.reply) << c.line << " at anger " << c.anger;
    EXPECT_EQ(g_master_anger, c.anger_after) << c.line;
    if (c.team_after == 2) {
      for (int32_t s : {STORY_MASTER, STORY_ZEVI}) {
        EXPECT_EQ(g_fighters[s].team, 2);
        EXPECT_FLOAT_EQ(g_fighters[s].stats[STAT_AIM_TIME].f, 0.2f);
        EXPECT_EQ(g_fighters[s].stats[STAT_ACTION_THRESHOLD].i, 900);
      }
    }
  }
  // The anger 5 case forgives only on the second apology.
  SetUp();
  g_master_anger = 5;
  // Setting the anger alone turns nobody, so both are made hostile by hand. The first apology
  // takes 5 to 4 and leaves team 2; the second takes 4 to 3 and brings both back to team 1.
  master().team = g_fighters[STORY_ZEVI].team = 2;
  EXPECT_EQ(answer("sorry"), "too late. I'll teach you a proper lesson");
  EXPECT_EQ(master().team, 2);
  EXPECT_EQ(answer("sorry"), "okay, i forgive you. now stop mucking around.");
  EXPECT_EQ(g_master_anger, 3);
  EXPECT_EQ(master().team, 1);
  EXPECT_EQ(g_fighters[STORY_ZEVI].team, 1);
}

TEST_F(StoryChatTest, TheHiddenPhraseUnlocksEverythingOnlyWhileCalm) {
  // 4 is the lowest anger that refuses the phrase and 3 the highest that accepts it. The phrase
  // sits mid-line in mixed case, so the match is neither anchored nor case-sensitive.
  g_master_anger = 4;
  EXPECT_EQ(answer("well WE FOUND Green Tea today"), "");
  EXPECT_EQ(g_secrets.tracks_found, 0);
  EXPECT_EQ(g_secrets.furthest_scene, 0);
  g_master_anger = 3;
  EXPECT_EQ(answer("well WE FOUND Green Tea today"), "hmmmm, in that case, let's unlock everything then!");
  EXPECT_EQ(g_secrets.tracks_found, 10);
  for (uint8_t flag : g_secrets.unlocked) EXPECT_EQ(flag, 1);
  EXPECT_EQ(g_secrets.furthest_scene, 11);
}

TEST_F(StoryChatTest, RepliesComeOnlyOnTheStepThePlayersTimerIsTwo) {
  // 1 and 3 are the neighbours of 2, which shows the test is for equality and not for a threshold:
  // a line counting down is answered once.
  for (int32_t timer : {0, 1, 3, 31}) EXPECT_EQ(answer("hello", timer), "") << timer;
  EXPECT_EQ(answer("hello", 2), "plenty of time for chit chat later on.");
}

TEST_F(StoryChatTest, EveryStepMakesFiveDrawsOfTheSimulationsStream) {
  // Set for the reference draws below as well, so that util_random advances g_sim_seed there just
  // as it does inside the chat.
  g_in_sim_step = 1;  // as in the step
  g_sim_seed = 77;
  g_view_seed = 99;
  // At timer 5 no reply is due, yet the five draws must still be made; a count that varied with
  // the talk would shift every later draw of the simulation.
  answer("hello", 5);
  const uint32_t after_chat = g_sim_seed;
  g_sim_seed = 77;
  for (int32_t i = 0; i < 5; ++i) util_random();
  EXPECT_EQ(after_chat, g_sim_seed);
  EXPECT_EQ(g_view_seed, 99u) << "the chat draws nothing from the view stream";
  // TearDown does not touch this flag, so it is put back here.
  g_in_sim_step = 0;
}

TEST_F(StoryChatTest, ARemarkNeedsItsDrawAndItsCondition) {
  // Fat Zevi praises a jump on a draw of 999 while the Master is silent.
  player().particles[POINT_HEAD].y = 0.0f;
  master().speech_timer = 0;
  int32_t steps = 0;
  // answer() empties only the Master's speech, so Zevi's remark survives to end the loop. The cap
  // keeps a remark that never comes from hanging the test; the check below then fails on the empty
  // string.
  for (; steps < 100000 && std::strcmp(g_fighters[STORY_ZEVI].speech, "") == 0; ++steps) answer("zzz", 5);
  EXPECT_STREQ(g_fighters[STORY_ZEVI].speech, "your jumping skills are very impressive!");
  // The condition holds from the first call, so needing more than one shows that the draw matters
  // too.
  EXPECT_GT(steps, 1);
}

TEST_F(StoryChatTest, TheWordSearchIgnoresCaseAndWordBoundaries) {
  // The result is a zero-based offset: "hit" starts at 1 in "white", and the "i" of "a lie" is at
  // 3.
  EXPECT_EQ(story_find_word("white", "hit"), 1);
  EXPECT_EQ(story_find_word("Who Did It?", "who did it?"), 0);
  EXPECT_EQ(story_find_word("a lie", "i"), 3);
  EXPECT_EQ(story_find_word("hi", "hit"), STORY_WORD_NONE);
  EXPECT_EQ(story_find_word("", "hit"), STORY_WORD_NONE);
  EXPECT_EQ(story_find_word(nullptr, "hit"), STORY_WORD_NONE);
  // Unlike strstr, which finds an empty string at the start of any text, an empty word is never
  // found.
  EXPECT_EQ(story_find_word("white", ""), STORY_WORD_NONE);
  EXPECT_EQ(story_find_word("white", nullptr), STORY_WORD_NONE);
}

TEST_F(StoryChatTest, AKeywordTheLanguageFileWordsAsEmptyMatchesNothingAndIsReportedOnce) {
  text_add_line("sorry=");
  text_add_line("howdy=salut");
  // The capture spans both calls, since the second is the one that could repeat the report.
  testing::internal::CaptureStderr();
  // Without the mend every line would hold the empty wording and be answered as an apology.
  EXPECT_EQ(answer("zzz"), "");
  EXPECT_EQ(answer("zzz"), "");
  const std::string said = testing::internal::GetCapturedStderr();
  // Checked before the count, because find and rfind also agree, both on npos, when the word is
  // absent.
  EXPECT_NE(said.find("\"sorry\""), std::string::npos) << said;
  EXPECT_EQ(said.find("\"sorry\""), said.rfind("\"sorry\"")) << "reported once: " << said;
  // The keyword as written still counts, and a worded keyword matches in its wording.
  EXPECT_EQ(answer("so sorry"), "ok. pay attention.");
  EXPECT_EQ(answer("SALUT"), "plenty of time for chit chat later on.");
}

}  // namespace

// ---------------------------------------------------------------- through the real step

namespace {

std::vector<uint8_t> full_block() {
  std::vector<uint8_t> b(SNAPSHOT_BYTES);
  int32_t n = 0;
  // EXPECT and not ASSERT, as a fatal assertion can only be used in a function returning void.
  EXPECT_TRUE(world_serialize(b.data(), &n, false, false));
  b.resize(static_cast<size_t>(n));
  return b;
}

// Steps until the Master answers; the step of the answer and the hash after every step.
int32_t steps_to_answer(std::vector<uint32_t>* hashes) {
  std::vector<uint8_t> scratch(SNAPSHOT_COMPACT_LENGTH);
  for (int32_t i = 0; i < 100; ++i) {
    // The motion depends on i alone, x from -2 to 2 and y from -1 to 1, so both runs are fed
    // identical input.
    scenario_step(i % 5 - 2, i % 3 - 1, false);
    // Hashed before the reply is looked for, so the answering step is included: an answer on step
    // i leaves i + 1 hashes.
    hashes->push_back(world_state_hash(scratch.data()));
    if (std::strcmp(g_fighters[STORY_MASTER].speech, "plenty of time for chit chat later on.") == 0) return i;
  }
  return -1;
}

TEST(StoryChatPlay, ARestoredSceneOneAnswersOnTheSameStep) {
  scenario_reset_globals();
  g_game_state = STATE_PLAYING;
  g_sim_seed = g_view_seed = 4321;
  g_story_state = STORY_SCENE_1;
  g_story_enter_pending = 1;
  for (int32_t i = 0; i < 5; ++i) scenario_step(0, 0, false);
  speech_say_text(STORY_PLAYER, "hello", 255);
  const Fighter& p = g_fighters[STORY_PLAYER];
  // Stops at 6, ahead of the reply at 2, so the answer still lies in the future of the saved
  // block.
  for (int32_t i = 0; i < 100 && !(p.speech_timer == 6 && p.speech_prev[0]); ++i) scenario_step(0, 0, false);
  ASSERT_EQ(p.speech_timer, 6);
  const std::vector<uint8_t> saved = full_block();
  std::vector<uint32_t> first, second;
  const int32_t answered = steps_to_answer(&first);
  ASSERT_GE(answered, 0) << "no answer";
  EXPECT_LE(answered, 5);
  // Different input pulls the live world away from the save, so anything the restore failed to
  // bring back would show in the hashes.
  for (int32_t i = 0; i < 20; ++i) scenario_step(7, 7, true);  // the world moves on
  std::vector<uint8_t> copy = saved;
  // The true length is taken before the buffer is grown back to full size; after the resize it
  // would be lost.
  int32_t n = static_cast<int32_t>(copy.size());
  copy.resize(SNAPSHOT_BYTES);
  ASSERT_TRUE(world_serialize(copy.data(), &n, true, false));
  EXPECT_EQ(steps_to_answer(&second), answered);
  EXPECT_EQ(second, first);
}

}  // namespace
