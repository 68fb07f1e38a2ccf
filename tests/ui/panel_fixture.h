// Headless panels: a scripted pointer (entity 0's screen position, seat 0's left button), a clean
// mixer with the two menu samples in memory, and the step loop of the game (the screen's updates,
// then ui_animate_panels). Drawing tests add the recording back end with real fonts.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "audio/audio_fixture.h"
#include "platform/input.h"
#include "render/assets.h"
#include "render/device.h"
#include "render/font.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "sim/cursor.h"
#include "support/recording_fonts.h"
#include "ui/panel.h"
#include "ui/text.h"
#include "world/entity.h"

constexpr SampleId SWIPE = 90;
constexpr SampleId CLICK = 38;

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio_reset();
    put_ramp(SWIPE, 50000, 44100, false);
    put_ramp(CLICK, 50000, 44100, false);
    g_player_inputs[0] = PlayerInput{};
    point(-100.0f, -100.0f);
    for (float& s : g_pulse_sines) s = 0.0f;
    input_clear_chars();
    g_active_menu = nullptr;
  }
  void TearDown() override {
    audio_reset();
    g_player_inputs[0] = PlayerInput{};
    g_entities[0].screen_x = {0.0f, 0.0f};
    g_entities[0].screen_y = {0.0f, 0.0f};
    input_clear_chars();
  }

  static void point(float x, float y) {
    g_entities[0].screen_x = {x, x};
    g_entities[0].screen_y = {y, y};
  }
  static void hold(bool down) { g_player_inputs[0].left = down ? 1 : 0; }

  // One fixed step: the screen's updates, then the per-step slide. Returns the sample started on
  // the menu channel during the step, SAMPLE_NONE for none.
  static SampleId step(const std::function<void()>& screen = [] {}) {
    snd_stop_sound(CH_UI);
    screen();
    ui_animate_panels();
    return snd_channel_sample(CH_UI);
  }
  // Steps with the panel updated until it has settled (23 steps).
  static void settle(Panel& p) {
    for (int32_t i = 0; i < 23; ++i) step([&] { p.update(); });
    ASSERT_TRUE(ui_is_panel_settled(&p));
  }
  static void type(const char* text) {
    for (const char* c = text; *c; ++c) input_on_char(static_cast<uint8_t>(*c));
  }
};

// One recorded sprite, read back from its quad.
struct DrawnSprite {
  float x, y, w, h;
  int32_t red, green, blue, alpha;
  uint32_t texture;  // the slot, since the tests give each slot its own number as its name
  bool no_mip;
};

// The recording back end with the real fonts; every slot the kit draws names itself.
class PanelDrawTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    recording_fonts_start(roots_);
    gfx_create_fonts();
    ASSERT_NE(g_font_small, nullptr);
    ASSERT_NE(g_font_large, nullptr);
    std::memcpy(saved_sets_, g_sprite_sets, sizeof saved_sets_);
    g_sprite_sets[SPRITE_SET_STAR][0] = 593;
    g_sprite_sets[SPRITE_SET_PLAIN_BAR][0] = 523;
    for (int32_t s : {523, 566, 567, 568, 569, 570, 571, 572, 573, 574, 591, 593}) {
      g_textures[s].name = static_cast<uint32_t>(s);
    }
    g_sprite_transform = {1.0f, 1.0f, 0, 0};
    clear();
  }
  void TearDown() override {
    recording_fonts_stop();
    for (GfxTexture& t : g_textures) t = GfxTexture{};
    std::memcpy(g_sprite_sets, saved_sets_, sizeof saved_sets_);
    text_clear();
    PanelTest::TearDown();
  }
  static void clear() {
    gfx_record_clear();
    gfx_text_record_clear();
  }
  static DrawnSprite sprite(int32_t i) {
    const GfxRecordedQuad& r = g_gfx_record[i];
    const QuadVertex* v = r.vertices;
    DrawnSprite s = {};
    s.x = (v[0].x + v[3].x) / 2.0f + 400.0f;
    s.y = (v[0].y + v[3].y) / 2.0f + 300.0f;
    s.w = v[1].x - v[0].x;
    s.h = v[2].y - v[0].y;
    const uint32_t c = v[0].diffuse;
    s.alpha = static_cast<int32_t>(c >> 24);
    s.red = static_cast<int32_t>((c >> 16) & 255u);
    s.green = static_cast<int32_t>((c >> 8) & 255u);
    s.blue = static_cast<int32_t>(c & 255u);
    s.texture = r.texture;
    s.no_mip = r.state.sampler.mip_filter == GFX_FILTER_NONE;
    return s;
  }
  static int32_t width_of(GfxFont* font, const char* text) {
    int32_t w = 0, h = 0;
    gfx_measure_text(font, text, &w, &h);
    return w;
  }
  static int32_t count_texture(uint32_t texture) {
    int32_t n = 0;
    for (int32_t i = 0; i < g_gfx_record_count && i < GFX_RECORD_MAX; ++i) n += g_gfx_record[i].texture == texture;
    return n;
  }

  TempRoots roots_;
  int32_t saved_sets_[SPRITE_SET_COUNT][SPRITE_SET_LENGTH] = {};
};

inline uint32_t argb(int32_t r, int32_t g, int32_t b, int32_t a) {
  return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}
