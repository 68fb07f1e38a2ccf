// The credits: the parade's layout, clock and hold, its strips, pictures and silhouette; the
// screen's overlay, flash, slides and music cues; the text's columns; and the ending's
// countdown, clicks and way out to the score screen.
#include "hud_fixture.h"

#include <set>

#include "audio/mixer.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "modes/credits.h"
#include "modes/credits_parade.h"
#include "modes/game_over.h"
#include "sim/devices.h"
#include "world/game_state.h"
#include "world/sound.h"

namespace {

using CreditParade = HudTest;

TEST_F(CreditParade, LayoutGroupsHoldAndEnd) {
  credits_build_parade(true);
  EXPECT_EQ(g_parade_count, 53);
  EXPECT_FLOAT_EQ(g_parade_hold_time, 8.1f);
  EXPECT_NEAR(g_parade_end_time, 20.04f, 1e-4f);
  EXPECT_FLOAT_EQ(g_parade_clock, 0.5f);
  EXPECT_FLOAT_EQ(g_credits_text_y, 600.0f);
  std::set<int32_t> starts;
  for (int32_t i = 0; i < g_parade_count; ++i) starts.insert(static_cast<int32_t>(g_parade_sprites[i].start_time));
  EXPECT_EQ(starts, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
  // Group 1 stacks from 240 with 6 pixels of overlap.
  EXPECT_FLOAT_EQ(g_parade_sprites[0].top_y, 240.0f);
  EXPECT_FLOAT_EQ(g_parade_sprites[1].top_y, 266.0f);
  EXPECT_FLOAT_EQ(g_parade_sprites[2].top_y, 324.0f);
}

TEST_F(CreditParade, StripsComeFromTheirCellsOfTheSheet) {
  const struct {
    int32_t kind;
    float left, right, top, bottom;
    bool from_left;
  } cases[] = {
      {0, 0, 443, 3.5f, 46.166668f, false},
      {105, 777, 1024, 320, 384, false},
      {210, 235, 544, 992, 1024, true},
      {309, 0, 0, 0, 0, true},
      {310, 0, 0, 0, 0, true},
  };
  for (const auto& c : cases) {
    CreditSprite s;
    g_parade_pictures = 1;
    credits_init_sprite(&s, c.kind, 0.0f);
    EXPECT_NEAR(s.left * 1024.0f, c.left, 1e-3f) << c.kind;
    EXPECT_NEAR(s.right * 1024.0f, c.right, 1e-3f) << c.kind;
    EXPECT_NEAR(s.top * 1024.0f, c.top, 1e-3f) << c.kind;
    EXPECT_NEAR(s.bottom * 1024.0f, c.bottom, 1e-3f) << c.kind;
    EXPECT_NEAR(s.strip_width, c.right - c.left, 1e-3f) << c.kind;
    EXPECT_EQ(s.from_left != 0, c.from_left) << c.kind;
    EXPECT_FLOAT_EQ(s.rest_x, c.from_left ? 600.0f : 700.0f) << c.kind;
  }
}

TEST_F(CreditParade, WithoutPicturesOnlyTheLogoShowsAndStripsStopFurtherIn) {
  credits_build_parade(false);
  int32_t pictured = 0;
  for (int32_t i = 0; i < g_parade_count; ++i) {
    const CreditSprite& s = g_parade_sprites[i];
    if (s.picture != CREDIT_NO_PICTURE) {
      ++pictured;
      EXPECT_EQ(s.picture, CREDIT_LOGO_SLOT);
      continue;
    }
    EXPECT_TRUE(s.rest_x == 550.0f || s.rest_x == 450.0f) << i << " " << s.rest_x;
  }
  EXPECT_EQ(pictured, 1);
}

TEST_F(CreditParade, TheHoldStopsTheClockBeforeGroupEightAndTheTextStandsStill) {
  snd_init(44100, 42);
  credits_build_parade(false);
  for (int32_t step = 0; step < 3000; ++step) credits_step_sprites(true);
  EXPECT_GT(g_parade_clock, 8.1f);
  EXPECT_LT(g_parade_clock, 8.1f + 0.005f);
  for (int32_t i = 0; i < g_parade_count; ++i) {
    const CreditSprite& s = g_parade_sprites[i];
    if (s.start_time > 8.5f) {
      EXPECT_EQ(s.phase, CREDIT_PHASE_WAITING) << i;
    }
  }
  EXPECT_FLOAT_EQ(g_credits_text_y, 600.0f);
  snd_shutdown();
}

TEST_F(CreditParade, TheSwordSoundsOnceAndSwipesOnlyFromTheRight) {
  snd_init(44100, 42);
  snd_put_sample(53, mixer_sample_create(441000, 1, 44100, false));
  snd_put_sample(90, mixer_sample_create(441000, 1, 44100, false));
  credits_build_parade(true);
  int32_t sword = 0;
  bool was = false;
  for (int32_t step = 0; step < 600; ++step) {
    credits_step_sprites(false);
    const bool now = snd_is_playing(CH_EFFECT_2);
    if (now && !was) ++sword;
    was = now;
  }
  EXPECT_EQ(sword, 1);
  // Kind 201 (from the left) sets off first at 1.0, then 100 from the right at 1.02.
  credits_build_parade(true);
  snd_stop_sound(CH_UI);
  while (g_parade_sprites[1].phase == CREDIT_PHASE_WAITING) {
    credits_step_sprites(false);
    if (g_parade_sprites[0].phase == CREDIT_PHASE_IN && g_parade_sprites[1].phase == CREDIT_PHASE_WAITING) {
      EXPECT_FALSE(snd_is_playing(CH_UI));
    }
  }
  EXPECT_TRUE(snd_is_playing(CH_UI));
  snd_shutdown();
}

TEST_F(CreditParade, PicturePopAndRestingStrip) {
  float scale = 0.0f;
  int32_t alpha = 0;
  credits_picture_look(1.0f, true, &scale, &alpha);
  EXPECT_NEAR(scale, 2.727f, 1e-3f);
  EXPECT_EQ(alpha, 255);
  credits_picture_look(0.5f, false, &scale, &alpha);
  EXPECT_NEAR(scale, 3.0f / 1.6f, 1e-4f);
  EXPECT_EQ(alpha, 128);

  // A resting strip: one copy, its shadow at alpha 127, the strip opaque.
  fonts();
  g_parade_count = 1;
  g_parade_pictures = 0;
  credits_init_sprite(&g_parade_sprites[0], 105, 0.0f);
  g_parade_sprites[0].phase = CREDIT_PHASE_DRIFT;
  clear();
  credits_draw_sprites();
  ASSERT_EQ(g_gfx_record_count, 2);
  EXPECT_EQ(hud_sprite_at(0).alpha, 127);
  EXPECT_EQ(hud_sprite_at(0).red, 0);
  EXPECT_EQ(hud_sprite_at(1).alpha, 255);
  EXPECT_EQ(hud_sprite_at(1).texture, static_cast<uint32_t>(CREDIT_SHEET_SLOT));
  // With a picture: a black copy, a white silhouette drawn flat, then the picture, and the
  // flat colour source is back to the texture's afterwards.
  g_parade_pictures = 1;
  credits_init_sprite(&g_parade_sprites[0], 105, 0.0f);
  g_parade_sprites[0].phase = CREDIT_PHASE_DRIFT;
  clear();
  credits_draw_sprites();
  ASSERT_EQ(g_gfx_record_count, 5);
  EXPECT_EQ(g_gfx_record[1].state.colour_source, GFX_COLOUR_TEXTURE);
  EXPECT_EQ(g_gfx_record[2].state.colour_source, GFX_COLOUR_FLAT);
  EXPECT_EQ(g_gfx_record[3].state.colour_source, GFX_COLOUR_TEXTURE);
  EXPECT_NEAR(hud_sprite_at(2).x, hud_sprite_at(3).x + 10.0f, 0.01f);
  EXPECT_EQ(g_gfx_state.colour_source, GFX_COLOUR_TEXTURE);
}

// ---------------------------------------------------------------- the credits screen

class CreditsScreen : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    snd_init(44100, 42);
    std::filesystem::create_directories(roots_.user + "/Data");
  }
  void TearDown() override {
    snd_shutdown();
    HudTest::TearDown();
  }
};

TEST_F(CreditsScreen, OverlayFlashAndFirstSprite) {
  g_butterfly_count = 3;  // left by an earlier ending
  g_followed_entity = 77;
  credits_start(false);
  EXPECT_EQ(g_butterfly_count, 0);
  EXPECT_EQ(g_followed_entity, 0);
  g_game_state = STATE_CREDITS;
  int32_t first_off = -1, reached = -1, flash = -1;
  for (int32_t step = 1; step <= 500; ++step) {
    credits_update();
    if (reached < 0 && g_credits_fade >= 255) reached = step;
    if (flash < 0 && g_slideshow_state == 1) {
      flash = step;
      EXPECT_EQ(g_credits_fade, -251);  // -255, then 4 in the same step
    }
    if (first_off < 0 && g_parade_sprites[0].phase == CREDIT_PHASE_IN) first_off = step;
  }
  EXPECT_EQ(reached, 128);
  EXPECT_EQ(flash, 150);
  EXPECT_EQ(g_slideshow_state, 2);
  // 1.8333 parade seconds: 458 whole steps go by, and the next one sets the strip off.
  EXPECT_EQ(first_off, 459);
  EXPECT_EQ(g_butterfly_count, 0);
}

TEST_F(CreditsScreen, SlidesFadeInAndOut) {
  const struct {
    float t;
    int32_t alpha;
  } cases[] = {{0.5f, 127}, {0.25f, 63}, {1.0f, 0}, {0.0f, 0}, {0.75f, 63}};
  for (const auto& c : cases) EXPECT_EQ(credits_slide_alpha(c.t), c.alpha) << c.t;
  // 250 steps a slide, growing from twice to five times its size.
  credits_start(false);
  for (int32_t i = 0; i < 251; ++i) credits_update();
  EXPECT_EQ(g_slide_index, 1);
  g_slide_clock = 1.0f;
  clear();
  credits_draw_slide();
  ASSERT_EQ(g_gfx_record_count, 1);
  EXPECT_NEAR(hud_sprite_at(0).w, 400.0f * 5.0f, 0.1f);
  EXPECT_EQ(hud_sprite_at(0).blend, BLEND_ADD);
}

TEST_F(CreditsScreen, MusicLinesSteerTheLayersWhileInTheirBand) {
  const struct {
    int32_t line;
    int32_t levels[10];
  } cases[] = {
      {0, {0, 0, 0, 0, 0, 0, 0, 85, 0, 226}},
      {57, {198, 0, 0, 0, 0, 198, 198, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    for (MotionCurve& l : g_music_layers) util_curve_snap(&l, 50.0f);
    int32_t rows = 0;  // a role line shares its row with the name after it
    for (int32_t i = 0; i < c.line; ++i) rows += g_credits_text[i][0] == '<' ? 0 : 1;
    g_credits_text_y = 590.0f - 17.0f * static_cast<float>(rows);
    credits_step_music();
    for (int32_t i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(g_music_layers[i].target, c.levels[i]) << c.line << " " << i;
  }
  // Out of the band nothing moves; the band holds about 43 steps of scrolling.
  for (MotionCurve& l : g_music_layers) util_curve_snap(&l, 50.0f);
  g_credits_text_y = 600.0f;
  credits_step_music();
  EXPECT_FLOAT_EQ(g_music_layers[7].target, 50.0f);
  int32_t in_band = 0;
  for (float y = 610.0f; y > 570.0f; y -= 0.4f) in_band += (y >= 583.0f && y < 600.0f) ? 1 : 0;
  EXPECT_NEAR(in_band, 43, 1);
}

TEST_F(CreditsScreen, TextLinesAndColumns) {
  int32_t cues[4] = {}, n = 0;
  for (int32_t i = 0; i < CREDIT_TEXT_LINES; ++i) {
    if (std::strchr(g_credits_text[i], '!') == g_credits_text[i] && n < 4) cues[n++] = i;
  }
  EXPECT_EQ(n, 4);
  EXPECT_EQ(cues[0], 0);
  EXPECT_EQ(cues[1], 57);
  EXPECT_EQ(cues[2], 113);
  EXPECT_EQ(cues[3], 129);
  fonts();
  g_credits_text_y = 0.0f;
  clear();
  credits_draw_text();
  // Find "CAST", the first role and its name.
  int32_t cast = -1, role = -1;
  for (int32_t i = 0; i < g_gfx_text_record_count && i < GFX_TEXT_RECORD_MAX; ++i) {
    if (std::strcmp(g_gfx_text_record[i].text, "CAST") == 0) cast = i;
    if (std::strcmp(g_gfx_text_record[i].text, "HA JI MI") == 0) role = i;
  }
  ASSERT_GE(cast, 0);
  ASSERT_GE(role, 0);
  int32_t w = 0, h = 0;
  gfx_measure_text(g_font_narrow, "CAST", &w, &h);
  EXPECT_FLOAT_EQ(g_gfx_text_record[cast].x, static_cast<float>(400 - w / 2));
  EXPECT_FLOAT_EQ(g_gfx_text_record[cast].y, 8.0f * 17.0f);
  EXPECT_EQ(g_gfx_text_record[cast].font, g_font_narrow);
  EXPECT_EQ(g_gfx_text_record[cast].colour, hud_argb(255, 255, 255, 255));
  gfx_measure_text(g_font_narrow, "HA JI MI", &w, &h);
  EXPECT_FLOAT_EQ(g_gfx_text_record[role].x, static_cast<float>(390 - w));
  const GfxTextRecord& name = g_gfx_text_record[role + 1];
  EXPECT_FLOAT_EQ(name.x, 410.0f);
  EXPECT_FLOAT_EQ(name.y, g_gfx_text_record[role].y);  // the role does not move y on
  EXPECT_FLOAT_EQ(name.y, 11.0f * 17.0f);
}

TEST_F(CreditsScreen, TheEndingCountsDownThenAClickLeadsToTheScores) {
  g_butterfly_count = 7;  // stale counts from before must not steer the first step
  credits_start(true);
  g_game_state = STATE_CREDITS;
  EXPECT_EQ(g_butterfly_count, 512);
  ASSERT_GE(g_followed_entity, 0);
  EXPECT_EQ(g_entities[g_followed_entity].type, ENT_BUTTERFLY);
  g_cinema_volume = 255;
  snd_put_sample(79, mixer_sample_create(441000, 1, 44100, true));
  snd_play_sample(CH_CROWD, 79);
  credits_update();
  EXPECT_EQ(g_ending_countdown, 254);
  EXPECT_EQ(snd_get_volume(CH_CROWD), 1);
  EXPECT_EQ(g_cinema_volume, 253);
  EXPECT_EQ(g_slideshow_state, 0);  // the ending ran, not the credits
  // Clicks during the countdown do nothing.
  for (int32_t step = 0; step < 253; ++step) {
    g_player_inputs[0].prev_left = 0;
    g_player_inputs[0].left = 1;
    credits_update();
    ASSERT_EQ(g_game_state, STATE_CREDITS) << step;
  }
  EXPECT_EQ(g_ending_countdown, 1);
  credits_update();
  EXPECT_EQ(g_ending_countdown, 0);
  EXPECT_EQ(g_game_state, STATE_CREDITS);
  // A fresh click now builds the score screen.
  g_player_inputs[0].prev_left = 0;
  g_player_inputs[0].left = 1;
  g_mouse_left = 1;
  for (int32_t step = 0; step < 3 && g_game_state == STATE_CREDITS; ++step) {
    g_mouse_left = step == 1 ? 1 : 0;
    credits_update();
  }
  EXPECT_EQ(g_game_state, STATE_GAME_OVER);
  EXPECT_EQ(g_fade_alpha, 255);
}

TEST_F(CreditsScreen, EscapeLeavesAtOnce) {
  credits_start(true);
  g_game_state = STATE_CREDITS;
  g_key_down[VK_ESCAPE] = 1;
  credits_update();
  EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
  g_key_down[VK_ESCAPE] = 0;
}

}  // namespace

namespace {

// The credits from the main menu through the program's own step: the parade runs out, the text
// scrolls and the overlay darkens again once it has risen above 550, and Escape leaves.
TEST_F(CreditsScreen, TheCreditsRunPastTheTextsStartAndEscapeLeaves) {
  credits_start(false);
  g_game_state = STATE_CREDITS;
  int32_t steps = 0;
  while (g_credits_text_y >= 549.0f && steps < 8000) {
    app_step();
    ++steps;
  }
  // 20.04 + 0.8333 parade seconds of parade, then 0.4 pixels a step up to 549.
  EXPECT_NEAR(steps, 5218 + 128, 3);
  EXPECT_EQ(g_slideshow_state, 2);
  EXPECT_EQ(g_game_state, STATE_CREDITS);
  const int32_t fade = g_credits_fade;
  for (int32_t i = 0; i < 10; ++i) app_step();
  EXPECT_EQ(g_credits_fade, fade + 10);
  g_key_down[VK_ESCAPE] = 1;
  app_step();
  EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
  g_key_down[VK_ESCAPE] = 0;
}

}  // namespace
