// The HUD through the recording back end: every texture slot names itself, the sprite-set rows
// the HUD reads hold slots of their own, the world is empty, and each recorded quad reads back
// as the sprite that made it (centre, size, angle, colour, texture, blend and sampler state).
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/loading.h"
#include "app/save.h"
#include "modes/hud.h"
#include "modes/speech.h"
#include "net/net.h"
#include "render/assets.h"
#include "render/device.h"
#include "render/display.h"
#include "render/font.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "support/program_reset.h"
#include "support/recording_fonts.h"
#include "ui/panel.h"
#include "ui/text.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/party.h"
#include "world/spawners.h"
#include "world/stage.h"
#include "world/story.h"

// The slots the fixture puts into the sprite-set rows the HUD reads.
constexpr uint32_t TEX_BAR_FRAME = 600;  // set 20, frames 0-2: 600-602
constexpr uint32_t TEX_BAR = 610;        // set 37
constexpr uint32_t TEX_HAND = 620;       // set 21, frames 0-1: 620-621
constexpr uint32_t TEX_BUBBLE = 630;     // set 25
constexpr uint32_t TEX_POINTER_LINE = 640;  // set 26
constexpr uint32_t TEX_GLOW = 650;       // set 19
constexpr uint32_t TEX_FACE = 700;       // set 44, entry c: 700 + c

struct HudSprite {
  float x, y, w, h, angle;
  int32_t red, green, blue, alpha;
  uint32_t texture;
  int32_t blend;
  bool no_mip, wrap, mirrored;
  float lod_bias;
  float u0, v0, u1, v1;  // the top-left and bottom-right vertices' coordinates
};

inline HudSprite hud_sprite_at(int32_t i) {
  const GfxRecordedQuad& r = g_gfx_record[i];
  const QuadVertex* v = r.vertices;
  HudSprite s = {};
  s.x = (v[0].x + v[3].x) / 2.0f + 400.0f;
  s.y = (v[0].y + v[3].y) / 2.0f + 300.0f;
  s.w = std::hypot(v[1].x - v[0].x, v[1].y - v[0].y);
  s.h = std::hypot(v[2].x - v[0].x, v[2].y - v[0].y);
  s.angle = std::atan2(v[1].y - v[0].y, v[1].x - v[0].x);
  const uint32_t c = v[0].diffuse;
  s.alpha = static_cast<int32_t>(c >> 24);
  s.red = static_cast<int32_t>((c >> 16) & 255u);
  s.green = static_cast<int32_t>((c >> 8) & 255u);
  s.blue = static_cast<int32_t>(c & 255u);
  s.texture = r.texture;
  s.blend = r.state.blend;
  s.no_mip = r.state.sampler.mip_filter == GFX_FILTER_NONE;
  s.wrap = r.state.sampler.wrap != 0;
  s.lod_bias = r.state.sampler.lod_bias;
  s.mirrored = v[0].u > v[1].u;
  s.u0 = v[0].u;
  s.v0 = v[0].v;
  s.u1 = v[3].u;
  s.v1 = v[3].v;
  return s;
}

inline uint32_t hud_argb(int32_t r, int32_t g, int32_t b, int32_t a) {
  return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}

class HudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_reset_all_state();
    std::memcpy(saved_sets_, g_sprite_sets, sizeof saved_sets_);
    for (int32_t f = 0; f < 3; ++f) g_sprite_sets[20][f] = static_cast<int32_t>(TEX_BAR_FRAME) + f;
    g_sprite_sets[37][0] = static_cast<int32_t>(TEX_BAR);
    g_sprite_sets[21][0] = static_cast<int32_t>(TEX_HAND);
    g_sprite_sets[21][1] = static_cast<int32_t>(TEX_HAND) + 1;
    g_sprite_sets[25][0] = static_cast<int32_t>(TEX_BUBBLE);
    g_sprite_sets[26][0] = static_cast<int32_t>(TEX_POINTER_LINE);
    g_sprite_sets[19][0] = static_cast<int32_t>(TEX_GLOW);
    for (int32_t c = 0; c < 16; ++c) g_sprite_sets[44][c] = static_cast<int32_t>(TEX_FACE) + c;
    for (int32_t s = 0; s < TEXTURE_SLOT_COUNT; ++s) g_textures[s].name = static_cast<uint32_t>(s);
    reset_hud_world();
    recording_fonts_start(roots_);
  }
  void TearDown() override {
    recording_fonts_stop();
    for (GfxTexture& t : g_textures) t = GfxTexture{};
    std::memcpy(g_sprite_sets, saved_sets_, sizeof saved_sets_);
    program_reset_all_state();
  }
  static void reset_hud_world() {
    std::memset(g_fighters, 0, sizeof g_fighters);
    for (Fighter& f : g_fighters) {
      f.selected_limb = LIMB_NONE;
      f.controller = -1;
      f.head_ent = f.hand_ent = -1;
    }
    for (int32_t s = 0; s < 200; ++s) {
      g_entities[s] = Entity{};
      g_entities[s].slot = s;
    }
    // The scene the HUD tests draw on: every bar shown, a playing frame drawn whole, no light.
    g_hud_show_health = g_hud_show_mushrooms = g_hud_show_butterflies = 1;
    g_render_fraction = 1.0f;
    g_game_state = STATE_PLAYING;
    g_party_game = PARTY_MOVIE_MAKER;
    g_sun_entity = 0;
    g_screen_shape = 1.0f;
    g_light_level[0] = g_light_level[1] = 0.0f;
    save_reset_options();
  }
  static void clear() {
    gfx_record_clear();
    gfx_text_record_clear();
  }
  // A humanoid in slot k at screen x, its head entity (slot 100 + k) at screen y, seat k's
  // pointer colour in entity slot k.
  static Fighter& humanoid(int32_t k, float x, float head_y, int32_t r = 255, int32_t g = 128, int32_t b = 64) {
    Fighter& f = g_fighters[k];
    f.body_type = BODY_HUMANOID;
    f.slot = k;
    f.health = 1.0f;
    f.sound_x = x;
    f.character = k;
    f.team = 1;
    f.head_ent = 100 + k;
    Entity& head = g_entities[100 + k];
    head.type = ENT_LIMB;
    head.proj_x = x;
    head.proj_y = head_y;
    Entity& seat = g_entities[k];
    seat.red = {static_cast<float>(r), static_cast<float>(r)};
    seat.green = {static_cast<float>(g), static_cast<float>(g)};
    seat.blue = {static_cast<float>(b), static_cast<float>(b)};
    return f;
  }
  static int32_t width_of(const char* text) {
    int32_t w = 0, h = 0;
    gfx_measure_text(g_font_small, text, &w, &h);
    return w;
  }
  // The recorded texts equal to `text`, in drawing order.
  static std::vector<GfxTextRecord> texts(const char* text) {
    std::vector<GfxTextRecord> out;
    for (int32_t i = 0; i < g_gfx_text_record_count && i < GFX_TEXT_RECORD_MAX; ++i) {
      if (std::string(g_gfx_text_record[i].text) == text) out.push_back(g_gfx_text_record[i]);
    }
    return out;
  }
  // The first recorded sprite with this texture, -1 for none.
  static int32_t find(uint32_t texture, int32_t from = 0) {
    for (int32_t i = from; i < g_gfx_record_count && i < GFX_RECORD_MAX; ++i) {
      if (g_gfx_record[i].texture == texture) return i;
    }
    return -1;
  }
  void fonts() {
    gfx_create_fonts();
    ASSERT_NE(g_font_small, nullptr);
  }

  TempRoots roots_;
  int32_t saved_sets_[SPRITE_SET_COUNT][SPRITE_SET_LENGTH] = {};
};
