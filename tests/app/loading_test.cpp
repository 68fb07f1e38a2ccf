// The loading sequence on a hand-moved clock: its ticks one at a time, the loop's endings, the
// quads of a loading frame through the recording back end, and the loading thread over a
// fixture data folder.
#include <gtest/gtest.h>

#include "render/assets.h"
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/loading.h"
#include "app/save.h"
#include "app/states.h"
#include "audio/audio_fixture.h"
#include "platform/film.h"
#include "platform/input.h"
#include "render/device.h"
#include "render/texture.h"
#include "support/temp_roots.h"
#include "support/test_film.h"
#include "ui/text.h"
#include "world/game.h"
#include "world/party.h"

namespace {

// Drives the loading sequence with a fake clock, recorded quads for drawing and fake_sleep for the
// loop's waits. Inside app_loading_loop time moves only when the loop sleeps, and each sleep then
// runs the test's on_sleep, where a test presses keys, sets the done flag or samples the film
// frame. The sequence lives in globals, so reset_sequence sets their start values and TearDown
// hands back the hooks. The last test instead runs app_load_thread on a real thread over temporary
// files.
class LoadingTest : public ::testing::Test {
 protected:
  static inline int32_t s_now = 0;
  static inline std::function<void()>* s_on_sleep = nullptr;
  static inline int32_t s_frames = 0;
  static int32_t clock() { return s_now; }
  // The clock moves before the callback runs, so a callback that compares s_now with its last
  // value gets the length of the sleep just made. An empty on_sleep is skipped, since calling an
  // empty std::function throws.
  static void fake_sleep(int32_t ms) {
    s_now += ms;
    if (s_on_sleep && *s_on_sleep) (*s_on_sleep)();
  }
  // Counts the loop's draws but still makes the real one, because app_draw_loading also runs the
  // ticks that have come due.
  static void counting_draw() {
    ++s_frames;
    app_draw_loading();
  }

  std::function<void()> on_sleep;
  StateOps saved_loading_ops = {};

  void SetUp() override {
    s_now = 0;
    s_frames = 0;
    s_on_sleep = &on_sleep;
    app_set_clock(clock);
    g_loading_sleep = fake_sleep;
    saved_loading_ops = g_state_ops[STATE_LOADING];
    g_state_ops[STATE_LOADING].draw = counting_draw;
    g_gfx_recording = 1;
    gfx_record_clear();
    input_reset();
    audio_reset();
    film_close_all();
    film_create_texture();
    reset_sequence();
  }
  // Every value of the sequence as start-up leaves it before the loop.
  void reset_sequence() {
    s_now = 0;
    s_frames = 0;
    on_sleep = nullptr;
    input_reset();
    gfx_record_clear();
    g_game_state = STATE_LOADING;
    g_window_active = 1;
    g_quit_requested = 0;
    g_loading_done.store(0);
    g_load_progress.store(0.0f);
    g_film_frame = 600;
    g_loading_fade = 1.0f;
    g_logo_phase = -0.91f;
    g_logo_level = 0;
    g_cinema_fade = 0;
    g_film_speed = 1;
    g_now_ms = g_sim_clock_ms = g_film_clock_ms = 0;
  }
  void TearDown() override {
    film_close_all();
    g_state_ops[STATE_LOADING] = saved_loading_ops;
    g_loading_sleep = nullptr;
    // on_sleep is a member and goes with the fixture, so the static pointer must not outlive it.
    s_on_sleep = nullptr;
    g_gfx_recording = 0;
    app_set_clock(nullptr);
    audio_reset();
  }
};

// ---------------------------------------------------------------- ticks

TEST_F(LoadingTest, TheTicksRunTheLogoTheFilmFadeAndTheWhiteFadeInOrder) {
  put_ramp(SAMPLE_LOADING, 1000, 44100, false);
  put_ramp(SAMPLE_RECORD_NOISE, 1000, 44100, true);
  snd_play_sample(0, SAMPLE_RECORD_NOISE);
  g_film_frame = 0;  // held at 600 while the logo grows

  int32_t positive_tick = -1, full_tick = -1;
  // The two turning points follow from 0.011 a tick: -0.91 + 83 * 0.011 = 0.003 is the first
  // positive phase, and -0.91 + 174 * 0.011 = 1.004 the first past 1, where it is held at 1.
  for (int32_t tick = 1; tick <= 174; ++tick) {
    const float phase_before = g_logo_phase;
    const int32_t level_before = g_logo_level;
    app_loading_tick();
    ASSERT_EQ(g_film_frame, 600) << tick;
    // The film's fade waits for the full logo and takes its first step of 8 on the very tick that
    // brings the phase to 1.
    ASSERT_EQ(g_cinema_fade, tick < 174 ? 0 : 8) << tick;
    if (phase_before <= 0.0f && g_logo_phase > 0.0f) positive_tick = tick;
    if (g_logo_phase >= 1.0f && full_tick < 0) full_tick = tick;
    // The level grows by 3 once the phase is positive, up to 255.
    const int32_t level = level_before + 3 > 255 ? 255 : level_before + 3;
    ASSERT_EQ(g_logo_level, g_logo_phase > 0.0f ? level : 0) << tick;
    ASSERT_EQ(snd_channel_sample(0), tick < 83 ? SAMPLE_RECORD_NOISE : SAMPLE_LOADING) << tick;
  }
  EXPECT_EQ(positive_tick, 83);
  EXPECT_EQ(full_tick, 174);
  EXPECT_EQ(g_logo_phase, 1.0f);
  EXPECT_EQ(g_logo_level, 255);  // 92 ticks of 3, limited
  EXPECT_EQ(g_film_clock_ms, 174 * 40);

  // The film fades in by 8 a tick; above 128 the logo zooms away and fades out.
  for (int32_t tick = 175; tick <= 200; ++tick) {
    // Tick 174 left the fade at 8, so tick 189 brings it to 8 + 15 * 8 = 128 and the logo still
    // stands; tick 190 gives 136 and the zoom starts. By tick 200 the logo's level is 255 - 11 * 3
    // = 222.
    const int32_t fade_before = g_cinema_fade;
    const float phase_before = g_logo_phase;
    const int32_t level_before = g_logo_level;
    app_loading_tick();
    const int32_t fade = fade_before + 8 > 255 ? 255 : fade_before + 8;
    ASSERT_EQ(g_cinema_fade, fade) << tick;
    if (fade > 128) {
      ASSERT_EQ(g_logo_phase, phase_before + 0.2f) << tick;
      ASSERT_EQ(g_logo_level, level_before - 3 < 0 ? 0 : level_before - 3) << tick;
    } else {
      ASSERT_EQ(g_logo_phase, 1.0f) << tick;
    }
  }
  // The film runs from 600: each tick is one film frame; the white fade starts after 1020.
  int32_t c_at_1050 = -1;
  while (g_film_frame < 1050) {
    app_loading_tick();
    if (g_film_frame <= 1020) {
      ASSERT_EQ(app_loading_white_level(), 0) << g_film_frame;
    }
    if (g_film_frame == 1021) {
      EXPECT_GT(app_loading_white_level(), 0);
    }
    if (g_film_frame == 1050) c_at_1050 = app_loading_white_level();
  }
  EXPECT_EQ(c_at_1050, 255);
  EXPECT_LE(g_logo_phase, 32.0f);
  EXPECT_EQ(g_logo_level, 0);
  for (int i = 0; i < 10; ++i) app_loading_tick();
  EXPECT_EQ(g_loading_fade, 16.0f);
  EXPECT_EQ(app_loading_white_level(), 255);
}

TEST_F(LoadingTest, AClockFarBehindJumpsWithoutATick) {
  g_film_clock_ms = 1000;
  g_now_ms = 21001;
  app_draw_loading();
  EXPECT_EQ(g_film_clock_ms, 21001);
  EXPECT_EQ(g_logo_phase, -0.91f);
  g_now_ms = 21001 + 120;
  app_draw_loading();  // three ticks due
  EXPECT_EQ(g_film_clock_ms, 21001 + 120);
  EXPECT_FLOAT_EQ(g_logo_phase, -0.91f + 3 * 0.011f);
}

// ---------------------------------------------------------------- the loop

TEST_F(LoadingTest, WithLoadingDoneTheLoopEndsExactlyAtFrame1050) {
  g_loading_done.store(1);
  int32_t max_frame_seen = 0;
  on_sleep = [&] { max_frame_seen = std::max(max_frame_seen, g_film_frame); };
  ASSERT_TRUE(app_loading_loop());
  EXPECT_EQ(g_film_frame, 1050);
  EXPECT_EQ(max_frame_seen, 1050);
  EXPECT_GT(s_frames, 0);
}

// A Space pressed while loading must be used up and not kept: were it still waiting when the done
// flag comes ten sleeps later, the loop would end there and not at 1050.
TEST_F(LoadingTest, SpaceWhileLoadingIsConsumedAndSpaceAfterwardsEndsAtOnce) {
  int32_t sleeps = 0;
  int32_t ended_at = -1;
  on_sleep = [&] {
    ++sleeps;
    if (sleeps == 50) {
      input_on_key_down(VK_SPACE);  // still loading: consumed
      input_on_key_up(VK_SPACE);
    }
    if (sleeps == 60) g_loading_done.store(1);
  };
  ASSERT_TRUE(app_loading_loop());
  ended_at = g_film_frame;
  EXPECT_EQ(ended_at, 1050) << "the early Space must not end the loop";
  EXPECT_EQ(g_key_presses[VK_SPACE], 0);

  // Now with loading done: Space ends it at once, mid-film.
  reset_sequence();
  g_loading_done.store(1);
  sleeps = 0;
  int32_t frame_at_press = -1;
  on_sleep = [&] {
    ++sleeps;
    if (sleeps == 300) {
      input_on_key_down(VK_SPACE);
      input_on_key_up(VK_SPACE);
      frame_at_press = g_film_frame;
    }
  };
  ASSERT_TRUE(app_loading_loop());
  EXPECT_EQ(sleeps, 300);
  EXPECT_EQ(g_film_frame, frame_at_press);
  EXPECT_LT(g_film_frame, 1050);
}

// Sleep lengths are read off the clock: a step of exactly 200 ms is a long one, worth five film
// frames. None may come while the film is before 1030 with no white over it; at frame 1025 one is
// allowed, as the white has begun.
TEST_F(LoadingTest, WhileLoadingTheMainThreadSleepsToHelpOnlyNearTheEnd) {
  int32_t long_sleeps_before_1030 = 0, long_sleeps = 0;
  int32_t last_now = 0;
  on_sleep = [&] {
    if (s_now - last_now == 200) {
      ++long_sleeps;
      if (g_film_frame < 1030 && app_loading_white_level() == 0) ++long_sleeps_before_1030;
    }
    last_now = s_now;
    if (g_film_frame >= 1040) g_loading_done.store(1);
  };
  ASSERT_TRUE(app_loading_loop());
  EXPECT_EQ(long_sleeps_before_1030, 0);
  EXPECT_GT(long_sleeps, 0);
  EXPECT_EQ(g_film_frame, 1050);
}

TEST_F(LoadingTest, InTheBackgroundNothingIsDrawnAndTheFilmStandsStill) {
  // Past the logo, with the film running.
  for (int i = 0; i < 200; ++i) app_loading_tick();
  // The direct ticks left the film clock at 200 * 40 = 8000 ms; the other two clocks join it
  // there, or the loop would start with them 8000 ms apart.
  g_film_clock_ms = g_now_ms = s_now = 200 * 40;
  const int32_t frame = g_film_frame;
  g_window_active = 0;
  int32_t sleeps = 0;
  on_sleep = [&] {
    ++sleeps;
    if (sleeps == 100) {
      // Loading went on meanwhile; the frame has not moved and nothing was drawn.
      EXPECT_EQ(g_film_frame, frame);
      EXPECT_EQ(s_frames, 0);
      // The done flag alone does not end the loop in the background: ten more sleeps follow with
      // the frame unmoved.
      g_loading_done.store(1);
    }
    if (sleeps == 110) {
      EXPECT_EQ(g_film_frame, frame);
      g_window_active = 1;
    }
    if (sleeps == 111) {
      // Back in front: the sequence resumes where it stood instead of catching up.
      EXPECT_LE(g_film_frame, frame + 1);
    }
  };
  ASSERT_TRUE(app_loading_loop());
  EXPECT_EQ(g_film_frame, 1050);
  EXPECT_GT(s_frames, 0);
}

// The keys go down inside the twentieth sleep, and the count staying at 20 shows that the loop
// quits before it sleeps again.
TEST_F(LoadingTest, ShiftEscapeOrAClosedWindowEndsTheLoopAsAQuit) {
  int32_t sleeps = 0;
  on_sleep = [&] {
    if (++sleeps == 20) {
      input_on_key_down(VK_SHIFT);
      input_on_key_down(VK_ESCAPE);
    }
  };
  EXPECT_FALSE(app_loading_loop());
  EXPECT_EQ(g_quit_requested, 1);
  EXPECT_EQ(sleeps, 20);

  // Needed between the runs: it clears g_quit_requested and the Shift and Escape keys, which were
  // never let up.
  reset_sequence();
  on_sleep = [&] { g_quit_requested = 1; };  // what a close of the window leaves
  EXPECT_FALSE(app_loading_loop());
}

// ---------------------------------------------------------------- the frame's quads

// The recorded quad's corners on the virtual screen and its texture rectangle.
struct Quad {
  float left, top, right, bottom;
  float u_right, v_bottom;
  uint32_t colour;
  uint32_t texture;
};
// Recorded positions have the screen's centre as origin; adding 400 and 300 moves the origin to
// the top left of the 800 by 600 screen, so x -400 becomes 0. Vertex 0 is the top left corner,
// vertex 3 the bottom right. The index is not checked and must be a recorded one.
Quad quad(int32_t i) {
  const GfxRecordedQuad& r = g_gfx_record[i];
  return {r.vertices[0].x + 400.0f, r.vertices[0].y + 300.0f, r.vertices[3].x + 400.0f, r.vertices[3].y + 300.0f,
          r.vertices[3].u, r.vertices[3].v, r.vertices[0].diffuse, r.texture};
}

// The quad is found by its texture name, 77. Its texture coordinates are the film's size over 512
// by 256: the small film ends at 0.625 and 0.78125, while the big one exceeds both and stops at 1.
TEST_F(LoadingTest, TheFilmQuadShowsOnlyTheFilmsCornerOfTheTexture) {
  TempRoots roots;
  std::filesystem::create_directories(roots.data + "/Graphics");
  ASSERT_TRUE(test_film::write((roots.data + "/Graphics/big.bik").c_str(), 640, 480, 4));
  ASSERT_TRUE(test_film::write((roots.data + "/Graphics/small.bik").c_str(), 320, 200, 4));
  g_textures[FILM_TEXTURE_SLOT].name = 77;  // a stand-in device texture, to see it bound
  struct Case {
    const char* name;
    float u, v;
  } cases[] = {{"Graphics\\big.bik", 1.0f, 1.0f}, {"Graphics\\small.bik", 320.0f / 512.0f, 200.0f / 256.0f}};
  for (const Case& c : cases) {
    Film film = {};
    film_open(&film, c.name, true);
    ASSERT_GT(film.frame_count, 0);
    g_active_film = &film;
    g_cinema_fade = 200;
    g_logo_phase = 1.0f;
    g_loading_fade = 1.5f;
    g_now_ms = g_film_clock_ms;  // no tick
    gfx_record_clear();
    app_draw_loading();
    int32_t found = -1;
    // The second bound keeps the index inside the record even if the count is higher.
    for (int32_t i = 0; i < g_gfx_record_count && i < GFX_RECORD_MAX; ++i) {
      if (g_gfx_record[i].texture == 77) found = i;
    }
    ASSERT_GE(found, 0) << c.name;
    const Quad q = quad(found);
    EXPECT_FLOAT_EQ(q.u_right, c.u) << c.name;
    EXPECT_FLOAT_EQ(q.v_bottom, c.v) << c.name;
    EXPECT_FLOAT_EQ(q.right - q.left, 800.0f * 1.5f);  // at the film's scale
    EXPECT_EQ(q.colour >> 24, 200u);
    film_close(&film);
  }
  g_active_film = nullptr;
  g_textures[FILM_TEXTURE_SLOT] = GfxTexture{};
}

TEST_F(LoadingTest, TheProgressBarStopsAtFullWidthAndGoesOnceLoadingIsDone) {
  g_cinema_fade = 255;
  g_logo_phase = 2.0f;
  g_now_ms = g_film_clock_ms;
  struct Case {
    float progress;
    float white_width;
  } cases[] = {{0.5f, 400.0f}, {0.0f, 0.0f}, {300.0f / 295.0f, 800.0f}, {-1.0f, 0.0f}};
  for (const Case& c : cases) {
    g_load_progress.store(c.progress);
    gfx_record_clear();
    app_draw_loading();
    ASSERT_GE(g_gfx_record_count, 2);
    const Quad black = quad(g_gfx_record_count - 2);
    const Quad white = quad(g_gfx_record_count - 1);
    EXPECT_FLOAT_EQ(white.right - white.left, c.white_width) << c.progress;
    EXPECT_FLOAT_EQ(black.right - black.left, c.white_width + 2.0f) << c.progress;
    EXPECT_FLOAT_EQ(white.bottom - white.top, 10.0f);
    EXPECT_FLOAT_EQ(black.bottom - black.top, 12.0f);
    EXPECT_FLOAT_EQ((white.top + white.bottom) / 2, 590.0f);
    EXPECT_EQ(white.colour, 0xFFFFFFFFu);
    EXPECT_EQ(black.colour, 0xFF000000u);
  }
  g_loading_done.store(1);
  gfx_record_clear();
  app_draw_loading();
  for (int32_t i = 0; i < g_gfx_record_count; ++i) {
    const Quad q = quad(i);
    EXPECT_FALSE(q.bottom - q.top == 10.0f || q.bottom - q.top == 12.0f) << "a bar after loading";
  }
}

// ---------------------------------------------------------------- the loading thread

void write_wav(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  SF_INFO info = {};
  info.samplerate = 22050;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(sf, nullptr);
  std::vector<int16_t> data(500, 1000);
  sf_writef_short(sf, data.data(), 500);
  sf_close(sf);
}

TEST_F(LoadingTest, TheLoadingThreadFillsTheTablesAndReportsDoneLast) {
  TempRoots roots;
  write_wav(roots.data + "/sounds/MUSIC_LOOP_1.wav");
  TempRoots::put(roots.data, "Help_Text.txt", "3/how to walk\n4/how to punch\n");
  std::filesystem::create_directories(roots.user + "/Data");
  save_reset_roster();
  std::snprintf(g_character_roster.names[ROSTER_USER_FIRST], 32, "%s", "RIKU");
  ASSERT_TRUE(save_write_characters());
  // With the name saved and the memory wiped, RIKU can only come back from the file.
  std::memset(&g_character_roster, 0, sizeof g_character_roster);
  std::memset(g_help_lines, 0, sizeof g_help_lines);
  for (int32_t i = 0; i < PARTY_SEATS; ++i) {
    g_seat_teams[i] = 5;
    g_seat_characters[i] = 9;
  }
  g_player_character = 7;
  g_rounds_to_win = 0;
  g_ai_count = 4;

  std::thread loader(app_load_thread);
  // Everything must already be in place the moment the flag shows.
  while (!g_loading_done.load()) std::this_thread::yield();
  // Every sample-table entry and every texture of the plan counts, loaded or not.
  EXPECT_NEAR(g_load_progress.load(), static_cast<float>(71 + TEXTURE_PLAN_COUNT) / 295.0f, 1e-4f);
  // Read before the join, so the loader must have written these before it set the flag. EXPECT
  // lets the test reach the join; leaving with the thread still joinable would call
  // std::terminate.
  for (int32_t i = 0; i < PARTY_SEATS; ++i) {
    EXPECT_EQ(g_seat_teams[i], -1);
    EXPECT_EQ(g_seat_characters[i], 0);
  }
  loader.join();
  EXPECT_TRUE(snd_sample_loaded(1));
  EXPECT_FALSE(snd_sample_loaded(2));
  EXPECT_STREQ(g_character_roster.names[ROSTER_USER_FIRST], "RIKU");
  EXPECT_EQ(g_help_lines[0].topic, 3);
  EXPECT_STREQ(g_help_lines[1].text, "how to punch");
  EXPECT_EQ(g_player_character, 1);
  EXPECT_EQ(g_rounds_to_win, 3);
  EXPECT_EQ(g_ai_count, 0);
  EXPECT_EQ(g_soccer_ai_team1, 0);
  EXPECT_EQ(g_soccer_ai_team2, 0);
}

}  // namespace
