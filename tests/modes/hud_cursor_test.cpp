// The players' cursors on the HUD layer, through the recording back end: the shadow, the cursor
// in its pointer's colour and picture, the attack pips, the scale by the camera zoom, the dimming
// while a limb is held, and which pointers show in which games.
#include <gtest/gtest.h>

#include <cstring>

#include "app/app.h"
#include "app/loading.h"
#include "modes/hud.h"
#include "net/net.h"
#include "render/assets.h"
#include "render/device.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/geometry.h"
#include "world/movie.h"
#include "world/party.h"

namespace {

struct Drawn {
  float x, y, w, h;
  int32_t red, green, blue, alpha;
  uint32_t texture;  // the slot: every slot is named by its own number here
  float u0, v0, u1, v1;
};

class HudCursors : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memcpy(saved_sets_, g_sprite_sets, sizeof saved_sets_);
    g_gfx_recording = 1;
    gfx_record_clear();
    g_sprite_transform = {1.0f, 1.0f, 0, 0};
    g_render_fraction = 1.0f;
    for (int32_t s = 0; s < TEXTURE_SLOT_COUNT; ++s) g_textures[s].name = static_cast<uint32_t>(s);
    g_game_state = STATE_PLAYING;
    g_mode_dojo = 0;
    g_net_game = 0;
    g_paused = 0;
    g_world_frozen = 0;
    g_cinema_fade = 0;
    g_party_game = PARTY_MOVIE_MAKER;
    g_movie_mode = MOVIE_OFF;
    g_local_seat = 0;
    g_cam_zoom = {1.0f, 1.0f};
    std::memset(g_fighters, 0, sizeof g_fighters);
    for (Fighter& f : g_fighters) f.selected_limb = LIMB_NONE;
    for (int32_t s = 0; s < 8; ++s) {
      g_entities[s] = Entity{};
      g_entities[s].slot = s;
    }
    pointer(0, 300.0f, 200.0f, 64, 64, 255);
  }
  void TearDown() override {
    g_gfx_recording = 0;
    gfx_record_clear();
    for (GfxTexture& t : g_textures) t = GfxTexture{};
    std::memcpy(g_sprite_sets, saved_sets_, sizeof saved_sets_);
    for (int32_t s = 0; s < 8; ++s) g_entities[s] = Entity{};
    std::memset(g_fighters, 0, sizeof g_fighters);
    g_game_state = STATE_PLAYING;
    g_mode_dojo = 0;
    g_net_game = 0;
    g_paused = 0;
    g_cinema_fade = 0;
    g_movie_mode = MOVIE_OFF;
  }
  // A pointer entity in slot s at screen (x, y), as its update leaves it: character 1's picture,
  // the first charge rectangle.
  static Entity& pointer(int32_t s, float x, float y, int32_t r, int32_t g, int32_t b) {
    Entity& e = g_entities[s];
    e.type = ENT_POINTER;
    e.slot = s;
    e.screen_x = {x, x};
    e.screen_y = {y, y};
    e.depth = {1.0f, 1.0f};
    e.red = {static_cast<float>(r), static_cast<float>(r)};
    e.green = {static_cast<float>(g), static_cast<float>(g)};
    e.blue = {static_cast<float>(b), static_cast<float>(b)};
    e.frame = 1.0f;
    e.tex_u0 = 0.0f;
    e.tex_v0 = 0.75f;
    e.tex_u1 = 0.125f;
    e.tex_v1 = 0.875f;
    return e;
  }
  static Drawn drawn(int32_t i) {
    const GfxRecordedQuad& r = g_gfx_record[i];
    const QuadVertex* v = r.vertices;
    Drawn d = {};
    d.x = (v[0].x + v[3].x) / 2.0f + 400.0f;
    d.y = (v[0].y + v[3].y) / 2.0f + 300.0f;
    d.w = v[1].x - v[0].x;
    d.h = v[2].y - v[0].y;
    const uint32_t c = v[0].diffuse;
    d.alpha = static_cast<int32_t>(c >> 24);
    d.red = static_cast<int32_t>((c >> 16) & 255u);
    d.green = static_cast<int32_t>((c >> 8) & 255u);
    d.blue = static_cast<int32_t>(c & 255u);
    d.texture = r.texture;
    d.u0 = v[0].u;
    d.v0 = v[0].v;
    d.u1 = v[3].u;
    d.v1 = v[3].v;
    return d;
  }
  static void draw() {
    gfx_record_clear();
    hud_draw_cursors();
  }

  int32_t saved_sets_[SPRITE_SET_COUNT][SPRITE_SET_LENGTH] = {};
};

TEST_F(HudCursors, ShadowThenCursorInThePointersColourAndPictureThenThePips) {
  g_entities[0].aux_f = 3.7f;
  draw();
  ASSERT_EQ(g_gfx_record_count, 3);
  const Drawn shadow = drawn(0), cursor = drawn(1), pips = drawn(2);
  const uint32_t skin = static_cast<uint32_t>(g_sprite_sets[0][1]);
  EXPECT_FLOAT_EQ(shadow.x, 302.0f);
  EXPECT_FLOAT_EQ(shadow.y, 202.0f);
  EXPECT_FLOAT_EQ(shadow.w, 32.0f);
  EXPECT_FLOAT_EQ(shadow.h, 32.0f);
  EXPECT_EQ(shadow.red + shadow.green + shadow.blue, 0);
  EXPECT_EQ(shadow.alpha, 128);
  EXPECT_EQ(shadow.texture, skin);

  EXPECT_FLOAT_EQ(cursor.x, 300.0f);
  EXPECT_FLOAT_EQ(cursor.y, 200.0f);
  EXPECT_FLOAT_EQ(cursor.w, 32.0f);
  EXPECT_EQ(cursor.red, 64);
  EXPECT_EQ(cursor.green, 64);
  EXPECT_EQ(cursor.blue, 255);
  EXPECT_EQ(cursor.alpha, 255);
  EXPECT_EQ(cursor.texture, skin);
  EXPECT_FLOAT_EQ(cursor.u0, 0.0f);
  EXPECT_FLOAT_EQ(cursor.v0, 0.75f);
  EXPECT_FLOAT_EQ(cursor.u1, 0.125f);
  EXPECT_FLOAT_EQ(cursor.v1, 0.875f);

  // Three pips: the trigram of entry 18 of set 0, 48 px, full texture, at alpha 200.
  EXPECT_FLOAT_EQ(pips.x, 300.0f);
  EXPECT_FLOAT_EQ(pips.w, 48.0f);
  EXPECT_EQ(pips.texture, static_cast<uint32_t>(g_sprite_sets[0][18]));
  EXPECT_EQ(pips.blue, 255);
  EXPECT_EQ(pips.alpha, 200);
  EXPECT_FLOAT_EQ(pips.u1, 1.0f);

  g_entities[0].aux_f = 0.9f;  // below one pip: no trigram
  draw();
  EXPECT_EQ(g_gfx_record_count, 2);
}

TEST_F(HudCursors, ScaleFollowsTheZoomAndTheCharacterEditorHalvesIt) {
  struct Case {
    float zoom;
    int32_t state;
    float size;
  };
  const Case cases[] = {{1.0f, STATE_PLAYING, 32.0f},        {2.5f, STATE_PLAYING, 16.0f},
                        {0.3f, STATE_PLAYING, 48.0f},        {0.6f, STATE_MAIN_MENU, 32.0f},
                        {0.3f, STATE_CHARACTER_EDITOR, 16.0f}};
  for (const Case& c : cases) {
    g_cam_zoom = {c.zoom, c.zoom};
    g_game_state = c.state;
    draw();
    ASSERT_EQ(g_gfx_record_count, 2) << c.zoom;
    EXPECT_FLOAT_EQ(drawn(1).w, c.size) << c.zoom << " state " << c.state;
  }
}

TEST_F(HudCursors, AHeldLimbDimsTheCursorOnlyWhenFighterZeroIsAHumanoid) {
  g_fighters[0].selected_limb = 3;
  draw();
  EXPECT_EQ(drawn(1).alpha, 255) << "fighter 0 has no body";
  g_fighters[0].body_type = BODY_HUMANOID;
  draw();
  EXPECT_EQ(drawn(0).alpha, 32);
  EXPECT_EQ(drawn(1).alpha, 63);
}

TEST_F(HudCursors, CinemasAndDojoMovieReplaysHideTheCursors) {
  g_cinema_fade = 15;
  draw();
  EXPECT_EQ(g_gfx_record_count, 2);
  g_cinema_fade = 16;
  draw();
  EXPECT_EQ(g_gfx_record_count, 0);
  g_game_state = STATE_MAIN_MENU;  // a menu over a cinema still shows its cursor
  draw();
  EXPECT_EQ(g_gfx_record_count, 2);

  g_game_state = STATE_PLAYING;
  g_cinema_fade = 0;
  g_mode_dojo = 1;
  g_movie_mode = MOVIE_PLAY;
  draw();
  EXPECT_EQ(g_gfx_record_count, 0);
  g_paused = 1;  // paused, the players point at the menu
  draw();
  EXPECT_EQ(g_gfx_record_count, 2);
}

TEST_F(HudCursors, DojoGamesShowEverySeatsPointerAndANetworkGameOnlyItsOwn) {
  g_mode_dojo = 1;
  pointer(3, 500.0f, 100.0f, 255, 64, 64);
  g_entities[5].type = ENT_LIMB;  // not a pointer: not drawn
  draw();
  ASSERT_EQ(g_gfx_record_count, 4);
  EXPECT_FLOAT_EQ(drawn(1).x, 300.0f);
  EXPECT_FLOAT_EQ(drawn(3).x, 500.0f);
  EXPECT_EQ(drawn(3).red, 255);

  // A network game: only this machine's seat, shown where its own mouse has put the cursor.
  g_net_game = 1;
  g_local_seat = 3;
  draw();
  ASSERT_EQ(g_gfx_record_count, 2);
  EXPECT_EQ(drawn(1).red, 255) << "only seat 3's own cursor";
  float sx = 0.0f, sy = 0.0f;
  world_project(g_net_input.x, g_net_input.y, 1.0f, &sx, &sy);
  EXPECT_FLOAT_EQ(drawn(1).x, sx);
  EXPECT_FLOAT_EQ(drawn(1).y, sy);
  EXPECT_FLOAT_EQ(g_entities[3].screen_x.prev, sx);
  g_paused = 1;
  draw();
  EXPECT_EQ(g_gfx_record_count, 4) << "paused, every seat points at the menu";
}

}  // namespace
