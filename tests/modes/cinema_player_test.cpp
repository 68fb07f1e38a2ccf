// The cut-scene player: the timeline's length and marks, seeking, play, pause and fast, the clip
// it loads on entry, the end of the film, leaving and coming back, and the script's reload when
// the file is saved.
#include "hud_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "audio/mixer.h"
#include "audio/sound.h"
#include "modes/cinema.h"
#include "modes/subtitles.h"
#include "platform/film.h"
#include "sim/devices.h"
#include "world/film_timeline.h"
#include "world/snapshot.h"
#include "app/app.h"
#include "world/game_state.h"
#include "world/sound.h"

namespace {

class CinemaPlayer : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    snd_init(44100, 42);
    snd_put_sample(38, mixer_sample_create(4410, 1, 44100, false));
    cinema_set_synchronous_loads(true);
    std::filesystem::create_directories(roots_.user + "/Data");  // the menu saves the secrets on entry
    saved_lores_ = g_lores_film;
    saved_full_ = g_full_film;
    g_lores_film = g_full_film = nullptr;
  }
  void TearDown() override {
    g_lores_film = saved_lores_;
    g_full_film = saved_full_;
    cinema_reset_player();
    std::memset(g_subtitles, 0, sizeof g_subtitles);
    snd_shutdown();
    HudTest::TearDown();
  }
  static void enter() {
    cinema_enter_player();
    g_game_state = STATE_CUTSCENE_PLAYER;
  }
  void write_script(const std::string& text, long seconds) {
    TempRoots::put(roots_.user, "script.txt", text);
    const std::string path = roots_.user + "/script.txt";
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  Film* saved_lores_ = nullptr;
  Film* saved_full_ = nullptr;
};

TEST_F(CinemaPlayer, TheTimelineNeverHasZeroFrames) {
  EXPECT_EQ(cinema_timeline_frames(), 26295);
  Film empty = {};
  g_lores_film = &empty;
  EXPECT_EQ(cinema_timeline_frames(), 26295);  // an empty film is no film
  Film lores = {};
  lores.frame_count = 12440;
  g_lores_film = &lores;
  EXPECT_EQ(cinema_timeline_frames(), 26296);
  Film full = {};
  full.frame_count = 30000;
  g_full_film = &full;
  EXPECT_EQ(cinema_timeline_frames(), 30000);
}

TEST_F(CinemaPlayer, ThePointerSeeksAlongTheBar) {
  const struct {
    float x;
    int32_t frame;
  } cases[] = {{775.0f, 26296}, {0.0f, 0}, {-40.0f, 0}, {387.5f, 13148}, {NAN, 0}, {1e30f, INT32_MAX}};
  for (const auto& c : cases) EXPECT_EQ(cinema_seek_frame(c.x, 26296), c.frame) << c.x;
}

TEST_F(CinemaPlayer, MarksAndStarSitAtTheirFramesOnTheBar) {
  Film lores = {};
  lores.frame_count = 12440;
  g_lores_film = &lores;
  g_player_frame = 13148;
  clear();
  cinema_draw_player();
  // Find row 16's bright mark (192 grey) and the star.
  bool mark = false, star = false;
  for (int32_t i = 0; i < g_gfx_record_count; ++i) {
    const HudSprite s = hud_sprite_at(i);
    if (s.red == 192 && std::fabs(s.x - 672.0f) < 0.01f && std::fabs(s.h - 25.0f) < 0.01f) mark = true;
    if (s.texture == 593u && std::fabs(s.x - 387.0f) < 0.01f && std::fabs(s.y - 10.0f) < 0.01f) star = true;
  }
  EXPECT_TRUE(mark);
  EXPECT_TRUE(star);
}

TEST_F(CinemaPlayer, EnterSpaceAndTheEndOfTheFilm) {
  enter();
  // At frame 0 while paused, Enter's toggle is undone: a film at its start plays by itself.
  g_key_presses[VK_RETURN] = 1;
  cinema_update_player();
  EXPECT_EQ(g_player_playing, 1);
  cinema_update_player();
  EXPECT_EQ(g_film_speed, 1);
  // Away from the start Enter pauses, and the film and channel 32 stand still.
  g_player_frame = g_film_frame = 700;
  g_key_presses[VK_RETURN] = 1;
  cinema_update_player();
  EXPECT_EQ(g_player_playing, 0);
  cinema_update_player();
  EXPECT_EQ(g_film_speed, 0);
  EXPECT_EQ(g_film_frame, 700);
  // Space runs four times as fast while held, paused or not, and the clip with it.
  snd_put_sample(SAMPLE_LOADING, mixer_sample_create(200000, 1, 44100, false));
  g_clip_sample.store(SAMPLE_LOADING);
  g_key_down[VK_SPACE] = 1;
  cinema_update_player();
  EXPECT_EQ(g_film_speed, 4);
  EXPECT_EQ(snd_get_frequency(CH_CINEMA), 176400);
  EXPECT_EQ(g_player_playing, 0);
  EXPECT_TRUE(snd_is_playing(CH_CINEMA));
  g_key_down[VK_SPACE] = 0;
  cinema_update_player();
  EXPECT_EQ(g_film_speed, 0);
  EXPECT_EQ(snd_get_frequency(CH_CINEMA), 0);

  EXPECT_EQ(g_player_film_ended, 0);
  g_player_frame = g_film_frame = 26295;
  cinema_update_player();
  EXPECT_EQ(g_player_film_ended, 1);
}

TEST_F(CinemaPlayer, EscapeLeavesAndComingBackKeepsThePlaceButNotTheClip) {
  enter();
  g_player_frame = g_film_frame = 5000;
  g_player_playing = 0;
  g_key_presses[VK_RETURN] = 0;
  cinema_update_player();
  EXPECT_EQ(g_player_clip, 6);  // 4075 <= 5000 < 6195
  g_key_down[VK_ESCAPE] = 1;
  cinema_update_player();
  EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
  g_key_down[VK_ESCAPE] = 0;
  // A story session left another clip loaded: entry forgets it.
  g_player_clip = 2;
  enter();
  EXPECT_EQ(g_player_clip, CINEMA_CLIP_NONE);
  EXPECT_EQ(g_player_frame, 5000);
  cinema_update_player();
  EXPECT_EQ(g_player_clip, 6);
  EXPECT_EQ(g_film_frame, 5000);
}

TEST_F(CinemaPlayer, SavingTheScriptBeepsReloadsAndResumesBeforeTheMark) {
  write_script("10/10/ZEM/first\n", 1000);
  enter();
  EXPECT_STREQ(g_subtitles[0].text, "first");
  g_player_frame = g_film_frame = 9000;
  g_key_presses[VK_RETURN] = 0;
  g_player_playing = 0;
  cinema_update_player();
  EXPECT_EQ(g_player_frame, 9000);  // an unchanged file is not read again

  const struct {
    const char* script;
    int32_t frame;
  } cases[] = {{"10/10/ZEM/a\n*1320/45/MNG/where am i?\n", 1270}, {"*30/10/ZEM/early\n", 0}};
  long t = 1001;
  for (const auto& c : cases) {
    g_player_playing = 0;
    g_player_frame = g_film_frame = 9000;
    write_script(c.script, t++);
    snd_stop_sound(CH_UI);
    cinema_update_player();
    EXPECT_TRUE(snd_is_playing(CH_UI)) << c.script;
    EXPECT_EQ(snd_get_volume(CH_UI), 64);
    EXPECT_EQ(g_player_frame, c.frame) << c.script;
    EXPECT_EQ(g_film_frame, c.frame) << c.script;
    EXPECT_EQ(g_player_playing, 1);
  }
  // A removed file changes nothing: the lines stay and the film goes on where it is.
  std::filesystem::remove(roots_.user + "/script.txt");
  g_player_frame = g_film_frame = 4000;
  cinema_update_player();
  EXPECT_EQ(g_player_frame, 4000);
  EXPECT_STREQ(g_subtitles[0].text, "early");
}

}  // namespace

namespace {

TEST_F(CinemaPlayer, HoldingTheButtonOverTheBarSeeksAndHoldsTheFilmStill) {
  enter();
  g_player_playing = 1;
  g_player_frame = g_film_frame = 3000;
  // The system mouse carries the pointer up onto the bar and holds the button there.
  g_system_mouse_only = 1;
  g_mouse_captured = 1;
  g_window_active = 1;
  for (int32_t i = 0; i < 40; ++i) {
    g_mouse_dx = -20;
    g_mouse_dy = -40;
    cinema_update_player();
  }
  ASSERT_LE(g_entities[0].proj_y, 25.0f);
  g_mouse_left = 1;
  cinema_update_player();
  const int32_t expected = cinema_seek_frame(g_entities[0].proj_x, cinema_timeline_frames());
  EXPECT_EQ(g_player_frame, expected);
  EXPECT_EQ(g_film_frame, expected);
  EXPECT_NE(expected, 3000);
  EXPECT_EQ(g_film_speed, 0);
  EXPECT_EQ(g_player_playing, 1);  // the play flag is the user's; the seek leaves it
  g_mouse_left = 0;
  cinema_update_player();
  cinema_update_player();
  EXPECT_EQ(g_film_speed, 1);
}

}  // namespace

namespace {

// The whole film through the program's own step, with the film clock's 40-ms ticks every second
// 20-ms step: fast forward from frame 0 to the end, a jump into row 2 and on into row 3 on the
// way, and the state hash of every step.
class CinemaPlayerRun : public CinemaPlayer {
 protected:
  static std::vector<uint32_t> play_the_film(std::vector<int32_t>* rows);
};

std::vector<uint32_t> CinemaPlayerRun::play_the_film(std::vector<int32_t>* rows) {
  std::vector<uint32_t> hashes;
  std::vector<uint8_t> scratch(1 << 24);
  program_reset_all_state();  // each run from a fresh program's state
  reset_hud_world();
  cinema_set_synchronous_loads(true);
  g_sim_seed = 99;
  g_view_seed = 99;
  g_player_frame = g_film_frame = 0;
  g_player_playing = 0;
  cinema_enter_player();
  g_game_state = STATE_CUTSCENE_PLAYER;
  g_key_down[VK_SPACE] = 1;
  for (int32_t step = 0; step < 20000 && !g_player_film_ended; ++step) {
    if (step == 100) g_player_frame = g_film_frame = 1300;  // row 2: 1278-1400
    app_step();
    if (step % 2 == 1) film_timeline_tick();
    if (rows->empty() || rows->back() != g_player_clip) rows->push_back(g_player_clip);
    hashes.push_back(world_state_hash(scratch.data()));
  }
  g_key_down[VK_SPACE] = 0;
  return hashes;
}

TEST_F(CinemaPlayerRun, TheWholeFilmPlaysThroughTheStepAlikeTwice) {
  std::vector<int32_t> rows_a, rows_b;
  const std::vector<uint32_t> a = play_the_film(&rows_a);
  EXPECT_EQ(g_player_film_ended, 1);
  EXPECT_GE(g_film_frame, CINEMA_FILM_END);
  EXPECT_EQ(g_game_state, STATE_CUTSCENE_PLAYER);
  // Row 0 at the start, row 2 after the jump, row 3 past its end, and on through the table.
  ASSERT_GE(rows_a.size(), 4u);
  EXPECT_EQ(rows_a[0], 0);
  EXPECT_EQ(rows_a[1], 2);
  EXPECT_EQ(rows_a[2], 3);
  EXPECT_EQ(rows_a.back(), 16);
  const std::vector<uint32_t> b = play_the_film(&rows_b);
  EXPECT_EQ(rows_a, rows_b);
  EXPECT_EQ(a, b);
}

}  // namespace
