// Secrets: where the story's stars are placed for each state and record, what a collected star
// unlocks and says, the saved unlock, and a star touched through the real step.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/save.h"
#include "audio/sound.h"
#include "modes/secrets.h"
#include "scenario.h"
#include "support/sample_probe.h"
#include "support/temp_roots.h"
#include "ui/panel.h"
#include "world/entity.h"
#include "world/scenery.h"
#include "world/story.h"

namespace {

struct Star {
  int32_t kind;
  float x, y;
  bool operator==(const Star& o) const { return kind == o.kind && x == o.x && y == o.y; }
};

// Lists the stars in the order of the entity table. The vectors are compared in order, so an
// expected list must name its stars in that order too.
std::vector<Star> stars() {
  std::vector<Star> out;
  for (const Entity& e : g_entities) {
    if (e.type == ENT_SECRET_STAR) out.push_back({ent_int(e.p0), e.x.cur, e.y.cur});
  }
  return out;
}

class SecretsTest : public testing::Test {
 protected:
  void SetUp() override {
    scenario_reset_globals();
    ent_remove_all();
    save_reset_secrets();
    // The x of 3000 that several states expect is half of this width.
    g_level_width = 6000;
  }
  // The record is global, so what a test unlocked would otherwise carry over into the tests that
  // run after it.
  void TearDown() override { save_reset_secrets(); }

  // The stars an entry of the state places with the record as it stands.
  std::vector<Star> place(int32_t state) {
    // Clears the pool so that stars from an earlier call are not counted again.
    ent_remove_all();
    g_story_state = state;
    // Any value but 0 would do: it lets the check below prove that placing the pickups clears the
    // count.
    g_secret_dialog_ticks = 77;
    secret_place_pickups();
    EXPECT_EQ(g_secret_dialog_ticks, 0) << "state " << state;
    return stars();
  }
  // Returns a copy as a std::string, so EXPECT_EQ compares characters rather than addresses, and a
  // saved line keeps its text when the menu is rewritten.
  static std::string line(int32_t i) { return g_secret_menu.item_text[i]; }
};

// The record is changed step by step and not reset between the groups, so each group builds on the
// one before. Lists with commas need the extra parentheses, or the macro would split them into
// several arguments.
TEST_F(SecretsTest, EachStatePlacesTheStarsItsRecordStillHides) {
  using V = std::vector<Star>;
  // A fresh record.
  EXPECT_EQ(place(2), (V{{SECRET_KIND_MIXER_TRACK, 0, -2000}, {SECRET_KIND_MOVIE_MAKER, 1000, -12000}}));
  EXPECT_EQ(place(6), V{}) << "scene 2 needs two tracks found";
  EXPECT_EQ(place(4), V{}) << "scene 3 needs one";
  EXPECT_EQ(place(9), (V{{SECRET_KIND_NINJA_ONSLAUGHT, 3000, -13500}}));
  for (int32_t s : {0, 1, 3, 13, 31, 34, 35}) EXPECT_EQ(place(s), V{}) << s;

  // With one track found, state 4 begins to offer its track and state 2 stops offering its own,
  // while the movie maker, still locked, stays in state 2.
  g_secrets.tracks_found = 1;
  EXPECT_EQ(place(4), (V{{SECRET_KIND_MIXER_TRACK, 1000, -3500}}));
  EXPECT_EQ(place(2), (V{{SECRET_KIND_MOVIE_MAKER, 1000, -12000}}));

  // A track star shows only at its own point in the count: at three, state 4 has nothing left and
  // state 11 offers the next.
  g_secrets.tracks_found = 3;
  EXPECT_EQ(place(4), V{});
  EXPECT_EQ(place(11), (V{{SECRET_KIND_MIXER_TRACK, 3000, -14000}}));

  g_secrets.unlocked[SECRET_CUTSCENE_PLAYER] = 0;
  EXPECT_EQ(place(33), (V{{SECRET_KIND_CUT_SCENE_PLAYER, 3000, -14000}}));
  EXPECT_EQ(place(15), (V{{SECRET_KIND_SOCCER, -353, -5648}}));
  g_secrets.unlocked[SECRET_SOCCER] = 1;
  EXPECT_EQ(place(15), V{});

  // With the whole record unlocked, no state of the story may place a star.
  save_unlock_all();
  for (int32_t s = 0; s < STORY_STATE_COUNT; ++s) EXPECT_EQ(place(s), V{}) << s;
}

TEST_F(SecretsTest, EntriesRaiseTheFurthestSceneButNeverLowerIt) {
  // State 9 raises 0 to 1 but leaves 5 alone; state 31 raises 0 to 10 but leaves 11 alone. States
  // 13 and 25 leave a fresh record at 0.
  const struct {
    int32_t before, state, after;
  } cases[] = {{0, 13, 0}, {0, 25, 0}, {0, 31, 10}, {0, 9, 1}, {5, 9, 5}, {0, 29, 9}, {11, 31, 11}, {3, 2, 3}};
  for (const auto& c : cases) {
    g_secrets.furthest_scene = c.before;
    // Called for its effect on the record; the stars it returns do not matter here.
    place(c.state);
    EXPECT_EQ(g_secrets.furthest_scene, c.after) << "state " << c.state << " from " << c.before;
  }
}

TEST_F(SecretsTest, AMixerTrackSaysWhichOneItWasAndTheCountStopsAtTen) {
  // The first line follows the count after collecting: 1 is the first track, 2 to 9 are further
  // ones and 10 is the last. A star taken at 10 leaves the count there and repeats the last
  // message.
  const struct {
    int32_t before;
    const char* first;
    const char* last;
  } cases[] = {{0, "YOU FOUND A MIXER TRACK ;", "NINE MORE TRACKS TO FIND!"},
               {1, "YOU FOUND ANOTHER MIXER TRACK ;", "STILL MORE TO FIND!"},
               {8, "YOU FOUND ANOTHER MIXER TRACK ;", "STILL MORE TO FIND!"},
               {9, "YOU FOUND THE LAST MIXER TRACK ;", "WELL DONE - HAPPY MIXING!"},
               {10, "YOU FOUND THE LAST MIXER TRACK ;", "WELL DONE - HAPPY MIXING!"}};
  for (const auto& c : cases) {
    g_secrets.tracks_found = c.before;
    // Zeroed for each case, so the 500 checked below comes from this star and not from the one
    // before.
    g_secret_dialog_ticks = 0;
    secret_collect(SECRET_KIND_MIXER_TRACK);
    EXPECT_EQ(g_secrets.tracks_found, c.before < 10 ? c.before + 1 : 10);
    EXPECT_EQ(g_secret_dialog_ticks, 500);
    EXPECT_EQ(g_secret_menu.item_count, 6);
    EXPECT_EQ(line(0), "YOU UNLOCKED A SECRET!!!");
    EXPECT_EQ(g_secret_menu.item_kind[0], MENU_ITEM_HEADING);
    EXPECT_EQ(line(1), " ");
    EXPECT_EQ(line(2), c.first);
    EXPECT_EQ(line(3), "ON THE FRONT END MENU THERE WILL");
    EXPECT_EQ(line(5), c.last);
    EXPECT_EQ(g_secret_menu.draw_frame, 0);
  }
}

TEST_F(SecretsTest, EachUnlockingKindSetsItsFlagAndTheBonusStarsNothing) {
  const struct {
    int32_t kind, flag;
    const char* first;
  } cases[] = {{SECRET_KIND_NINJA_ONSLAUGHT, SECRET_NINJA, "YOU FOUND THE NINJA ONSLAUGHT SUB GAME"},
               {SECRET_KIND_SOCCER, SECRET_SOCCER, "YOU FOUND THE SHOALIN SOCCER SUB GAME"},
               {SECRET_KIND_CHU_CHU_WING_POO, SECRET_CHUCHU, "YOU FOUND CHU CHU WING POO SUB GAME"},
               {SECRET_KIND_ATHLETICS, SECRET_ATHLETICS, "YOU FOUND THE SHAOLIN ATHLETICS GAMES"},
               {SECRET_KIND_CUT_SCENE_PLAYER, SECRET_CUTSCENE_PLAYER, "YOU FOUND THE CUT SCENE PLAYER"},
               {SECRET_KIND_MOVIE_MAKER, SECRET_MOVIE_MAKER, "YOU FOUND THE MOVIE MAKER"}};
  for (const auto& c : cases) {
    // Starts each kind from an empty record, so the flag checked can only have been set by this
    // star.
    save_reset_secrets();
    secret_collect(c.kind);
    EXPECT_EQ(g_secrets.unlocked[c.flag], 1) << c.first;
    EXPECT_EQ(line(2), c.first);
    EXPECT_EQ(g_secrets.tracks_found, 0);
  }
  // Checked once, after the loop, so it covers the text left by the last case, the movie maker.
  EXPECT_EQ(line(5), "WELL DONE!");
  // Kinds that unlock nothing, with values such as -1 among them: the dialog must not start, its
  // text must stay and the record must remain empty.
  for (int32_t kind : {7, 255, 4, 5, -1, 10}) {
    save_reset_secrets();
    g_secret_dialog_ticks = 0;
    const std::string shown = line(2);
    secret_collect(kind);
    EXPECT_EQ(g_secret_dialog_ticks, 0) << kind;
    EXPECT_EQ(line(2), shown) << kind;
    const Secrets none = {};
    // Comparing all the bytes also catches a write to a field that no check here names.
    EXPECT_EQ(std::memcmp(&g_secrets, &none, sizeof none), 0) << kind;
  }
}

TEST_F(SecretsTest, ASecondStarReplacesTheTextsAndRestartsTheSteps) {
  secret_collect(SECRET_KIND_SOCCER);
  // Stands for a dialog already partly run down: the second star must set the count back to 500,
  // not add to the 120 left.
  g_secret_dialog_ticks = 120;
  secret_collect(SECRET_KIND_ATHLETICS);
  EXPECT_EQ(g_secret_dialog_ticks, 500);
  EXPECT_EQ(line(2), "YOU FOUND THE SHAOLIN ATHLETICS GAMES");
}

TEST_F(SecretsTest, TheMovieMakerIsSavedInByteElevenOfTheRecord) {
  TempRoots roots;
  std::filesystem::create_directories(roots.user + "/data");  // the program makes it at start-up
  secret_collect(SECRET_KIND_MOVIE_MAKER);
  ASSERT_TRUE(save_write_secrets());
  char path[4096];
  ContentError err = {};
  ASSERT_TRUE(content_resolve_read(SAVE_SECRETS_FILE, true, path, sizeof path, &err)) << err.description;
  const std::string bytes = TempRoots::slurp(path);
  ASSERT_EQ(bytes.size(), 16u);
  // SetUp emptied the record, so the movie maker's flag is the one byte that may differ from 0; a
  // flag written at another place fails on two bytes.
  for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], i == 11 ? 1 : 0) << "byte " << i;
}

TEST_F(SecretsTest, AStarTouchedByThePlayersLimbInTheRealStepUnlocksAndShows) {
  scenario_build();
  probe_samples_load();
  // Comes after scenario_build, which resets the simulation's globals.
  g_local_fighter = 0;
  const Fighter& f = g_fighters[0];
  const Entity& chest = g_entities[f.limb_ents[2]];
  // Spawned exactly where the limb's entity is now, so the two overlap without the fighter having
  // to move.
  const int32_t star = ent_spawn(ENT_SECRET_STAR, chest.x.cur, chest.y.cur, 1.0f, ent_word_i(SECRET_KIND_MIXER_TRACK),
                                 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
  ASSERT_GE(star, 0);
  int32_t steps = 0;
  // Stops at the step that counts the track, so the checks below see the state just as that step
  // left it. The limit of 10 ends the loop if the star is never touched.
  while (g_secrets.tracks_found == 0 && steps < 10) {
    scenario_step(0, 0, false);
    ++steps;
  }
  EXPECT_EQ(g_secrets.tracks_found, 1);
  EXPECT_EQ(g_secret_dialog_ticks, 500);
  EXPECT_EQ(line(2), "YOU FOUND A MIXER TRACK ;");
  EXPECT_EQ(snd_channel_sample(CH_EFFECT_1), SAMPLE_WELL_DONE);
  EXPECT_TRUE(stars().empty()) << "the star is taken";
  // Taking the star must leave at least one burst in the pool; the exact number is left open.
  int32_t bursts = 0;
  for (const Entity& e : g_entities) bursts += e.type == ENT_STAR_BURST ? 1 : 0;
  EXPECT_GE(bursts, 1);
  probe_samples_clear();
}

}  // namespace
