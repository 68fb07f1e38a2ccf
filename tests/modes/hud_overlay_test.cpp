// The HUD's full-screen layers and its per-step state: the damage flash (who raises it, its
// decay, its sprite), the white fade, the letterbox bars, the pulse phases, the sun glow and the
// film grain or its tint; and a drawn frame leaving the simulation's random stream alone.
#include "hud_fixture.h"

#include "modes/game_draw.h"
#include "util/util_math.h"
#include "world/ninja.h"

namespace {

using HudOverlay = HudTest;

void expect_full_screen(const HudSprite& s, uint32_t texture, int32_t r, int32_t g, int32_t b, int32_t a,
                        int32_t blend) {
  EXPECT_FLOAT_EQ(s.x, 400.0f);
  EXPECT_FLOAT_EQ(s.y, 300.0f);
  EXPECT_FLOAT_EQ(s.w, 800.0f);
  EXPECT_FLOAT_EQ(s.h, 600.0f);
  EXPECT_EQ(s.texture, texture);
  EXPECT_EQ(s.red, r);
  EXPECT_EQ(s.green, g);
  EXPECT_EQ(s.blue, b);
  EXPECT_EQ(s.alpha, a);
  EXPECT_EQ(s.blend, blend);
}

TEST_F(HudOverlay, OnlyTheFighterPlayedHereRaisesTheDamageFlash) {
  struct Case {
    uint8_t net, dojo;
    int32_t local_fighter, local_seat, hurt;
    bool flashes;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, true},   // the local player
      {0, 0, 0, 0, 3, false},  // somebody else
      {0, 0, 2, 0, 2, true},   // the player steers another slot
      {0, 1, 0, 0, 0, false},  // a local party game: the screen is shared
      {1, 1, 0, 3, 3, true},   // a network game: this machine's seat
      {1, 1, 3, 3, 0, false},
  };
  for (const Case& c : cases) {
    g_net_game = c.net;
    g_mode_dojo = c.dojo;
    g_local_fighter = c.local_fighter;
    g_local_seat = c.local_seat;
    g_damage_flash = 0.0f;
    hud_add_damage_flash(c.hurt, 0.3f);
    EXPECT_EQ(g_damage_flash, c.flashes ? 0.3f : 0.0f) << "hurt " << c.hurt << " net " << int(c.net);
  }
}

TEST_F(HudOverlay, TwoHardHitsInAStepShowAFullFlashThatThenFades) {
  hud_add_damage_flash(0, 0.8f);
  hud_add_damage_flash(0, 0.8f);
  EXPECT_FLOAT_EQ(g_damage_flash, 1.6f) << "no limit while the step adds";
  hud_fade_damage_flash();
  EXPECT_EQ(g_damage_flash, 1.0f);
  clear();
  hud_draw_damage_flash();
  ASSERT_EQ(g_gfx_record_count, 1);
  expect_full_screen(hud_sprite_at(0), 523, 255, 0, 0, 255, BLEND_ADD);

  for (int32_t i = 0; i < 50; ++i) hud_fade_damage_flash();
  clear();
  hud_draw_damage_flash();
  ASSERT_EQ(g_gfx_record_count, 1);
  EXPECT_EQ(hud_sprite_at(0).alpha, 127) << "0.5 after fifty steps";
  for (int32_t i = 0; i < 60; ++i) hud_fade_damage_flash();
  EXPECT_EQ(g_damage_flash, 0.0f);
  clear();
  hud_draw_damage_flash();
  EXPECT_EQ(g_gfx_record_count, 0);
}

TEST_F(HudOverlay, TheFadeIsAWhiteAddAndAnOverRangeValueIsLeftToTheStep) {
  struct Case {
    int32_t fade, drawn;  // drawn -1: nothing
  };
  for (const Case c : {Case{0, -1}, Case{-5, -1}, Case{1, 1}, Case{128, 128}, Case{255, 255}, Case{256, 255},
                       Case{900, 255}}) {
    g_fade_alpha = c.fade;
    clear();
    hud_draw_fade();
    if (c.drawn < 0) {
      EXPECT_EQ(g_gfx_record_count, 0) << c.fade;
    } else {
      ASSERT_EQ(g_gfx_record_count, 1) << c.fade;
      expect_full_screen(hud_sprite_at(0), 523, 255, 255, 255, c.drawn, BLEND_ADD);
    }
    // The modes step the fade by 8 from wherever it stands: a draw that wrote 255 back would make
    // the next step differ between machines.
    EXPECT_EQ(g_fade_alpha, c.fade);
  }
}

TEST_F(HudOverlay, LetterboxBarsShrinkWithTheScreenShape) {
  for (const float shape : {1.0f, 1.1547005f}) {
    g_screen_shape = shape;
    const float h = 40.0f / (shape * shape);
    clear();
    hud_draw_letterbox(40);
    ASSERT_EQ(g_gfx_record_count, 2);
    const float ys[2] = {h / 2.0f, 600.0f - h / 2.0f};
    for (int32_t i = 0; i < 2; ++i) {
      const HudSprite s = hud_sprite_at(i);
      EXPECT_NEAR(s.y, ys[i], 1e-3f) << shape;
      EXPECT_NEAR(s.h, h, 1e-3f);
      EXPECT_FLOAT_EQ(s.w, 800.0f);
      EXPECT_EQ(s.red + s.green + s.blue, 0);
      EXPECT_EQ(s.alpha, 255);
      EXPECT_EQ(s.blend, BLEND_ALPHA);
      EXPECT_EQ(s.texture, 523u);
    }
  }
}

TEST_F(HudOverlay, PulsePhasesAdvanceWrapAndRefreshTheirSines) {
  for (int32_t i = 0; i < 8; ++i) g_pulse_phases[i] = static_cast<float>(i) * 0.4f;
  g_pulse_phases[7] = 6.25f;
  game_step_pulse_phases();
  for (int32_t i = 0; i < 7; ++i) {
    const float p = static_cast<float>(i) * 0.4f + 0.05f;
    EXPECT_EQ(g_pulse_phases[i], p) << i;
    EXPECT_EQ(g_pulse_sines[i], util_sinf(p)) << i;
  }
  EXPECT_EQ(g_pulse_phases[7], (6.25f + 0.05f) - UTIL_TWO_PI) << "past 2 pi it loses 2 pi";
  EXPECT_NEAR(g_pulse_sines[7], 0.0168f, 1e-3f);
  // A whole turn's worth of steps brings each phase back near its start.
  for (int32_t n = 1; n < 126; ++n) game_step_pulse_phases();
  EXPECT_NEAR(g_pulse_phases[2], 0.8f + 126 * 0.05f - UTIL_TWO_PI, 1e-3f);
}

TEST_F(HudOverlay, TheSunGlowFollowsTheSunAndTheLight) {
  g_light_level[0] = 0.2f;
  g_light_level[1] = 0.6f;
  g_render_fraction = 0.5f;
  clear();
  hud_draw_sun_glow();
  EXPECT_EQ(g_gfx_record_count, 0) << "no sun: entity 0 is the player's pointer";

  Entity& sun = g_entities[50];
  sun.type = ENT_SUN;
  sun.proj_x = 300.0f;
  sun.proj_y = 120.0f;
  g_sun_entity = 50;
  clear();
  hud_draw_sun_glow();
  ASSERT_EQ(g_gfx_record_count, 1);
  const HudSprite s = hud_sprite_at(0);
  EXPECT_EQ(s.texture, TEX_GLOW);
  EXPECT_FLOAT_EQ(s.x, 300.0f);
  EXPECT_FLOAT_EQ(s.y, 120.0f);
  EXPECT_NEAR(s.w, 512.0f, 1e-2f);
  EXPECT_NEAR(s.angle, 3.0f, 1e-4f);
  EXPECT_EQ(s.red + s.green + s.blue, 3 * 255);
  EXPECT_EQ(s.alpha, 102) << "light 0.4 halfway between the steps";

  sun.type = ENT_SMOKE;  // the slot went to something else
  clear();
  hud_draw_sun_glow();
  EXPECT_EQ(g_gfx_record_count, 0);
  g_sun_entity = 5000;
  hud_draw_sun_glow();
  EXPECT_EQ(g_gfx_record_count, 0);
}

TEST_F(HudOverlay, WithTheGrainOffEveryScreenButTheLoadingScreenShowsTheTint) {
  g_options.film_grain = 0;
  for (const int32_t state : {STATE_PLAYING, STATE_MAIN_MENU, STATE_HIGH_SCORES}) {
    g_game_state = state;
    clear();
    hud_draw_film_grain(0);
    ASSERT_EQ(g_gfx_record_count, 1) << state;
    expect_full_screen(hud_sprite_at(0), 523, 132, 77, 6, 96, BLEND_ADD_COLOUR);
  }
  g_game_state = STATE_LOADING;
  clear();
  hud_draw_film_grain(0);
  ASSERT_EQ(g_gfx_record_count, 1);
  EXPECT_GE(hud_sprite_at(0).texture, 513u);
  EXPECT_LE(hud_sprite_at(0).texture, 516u);
}

TEST_F(HudOverlay, TheGrainDriftsAcrossItsFourTextures) {
  g_options.film_grain = 1;
  bool seen[4] = {};
  float scroll = 0.0f;
  for (int32_t frame = 0; frame < 40; ++frame) {
    clear();
    hud_draw_film_grain(0);
    ASSERT_EQ(g_gfx_record_count, 1);
    const HudSprite s = hud_sprite_at(0);
    ASSERT_GE(s.texture, 513u);
    ASSERT_LE(s.texture, 516u);
    const int32_t c = static_cast<int32_t>(s.texture - 513);
    seen[c] = true;
    expect_full_screen(s, s.texture, 255, 255, 255, 96, BLEND_ADD_COLOUR);
    EXPECT_TRUE(s.wrap);
    // u from the texture's own curve, v the scroll; a whole texture either way.
    EXPECT_EQ(s.u0, util_curve_value(&g_grain_curves[c]));
    EXPECT_NEAR(s.u1 - s.u0, 1.0f, 1e-6f);
    scroll -= 0.1f;
    if (scroll < 0.0f) scroll += 1.0f;
    EXPECT_EQ(s.v0, scroll) << frame;
    EXPECT_NEAR(s.v1 - s.v0, 1.0f, 1e-6f);
  }
  for (int32_t c = 0; c < 4; ++c) EXPECT_TRUE(seen[c]) << c;
  // Each curve was started on the first frame toward a target in [0, 1) over 2-5 s.
  for (const MotionCurve& curve : g_grain_curves) {
    EXPECT_GE(curve.target, 0.0f);
    EXPECT_LT(curve.target, 1.0f);
    EXPECT_GE(curve.duration, 2.0f);
    EXPECT_LE(curve.duration, 5.0f);
    EXPECT_FLOAT_EQ(curve.elapsed, 39 * 0.02f);
  }
}

TEST_F(HudOverlay, MissingGrainTexturesDrawNothingRatherThanWhite) {
  g_options.film_grain = 1;
  for (int32_t s = 513; s <= 516; ++s) g_textures[s].name = GFX_TEXTURE_NONE;
  clear();
  hud_draw_film_grain(0);
  EXPECT_EQ(g_gfx_record_count, 0);
}

TEST_F(HudOverlay, ADrawnFrameLeavesTheSimulationStreamAlone) {
  // The frame's random draws (the grain and the butterfly bars' flashing) come from the view
  // stream even if a frame were drawn with the step's flag set.
  g_mode_ninja = 1;
  g_options.film_grain = 1;
  humanoid(0, 300.0f, 200.0f).butterflies = 4;
  humanoid(8, 500.0f, 200.0f).butterflies = 6;
  for (const uint8_t in_step : {0, 1}) {
    g_in_sim_step = in_step;
    g_sim_seed = 4321u;
    g_view_seed = 1234u;
    clear();
    game_draw_scene();
    EXPECT_EQ(g_sim_seed, 4321u) << "in step " << int(in_step);
    EXPECT_NE(g_view_seed, 1234u) << "the frame did draw random numbers";
  }
  g_in_sim_step = 0;
  g_mode_ninja = 0;
}

}  // namespace
