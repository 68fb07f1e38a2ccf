// The drawing of one entity: its colour by the light and its depth, the local cursor's lead in a
// network game, and its reflection, submitted through the world-sprite call.
#include "render/entity_draw.h"

#include <algorithm>

#include "render/assets.h"
#include "render/world_sprite.h"
#include "sim/cursor.h"
#include "util/util_math.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/entity_types.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/motion.h"
#include "world/movie.h"
#include "world/party.h"
#include "world/session.h"

namespace {

constexpr int32_t BLEND_ADD_COLOUR = 4;

// Packs the two stored light levels into a pair so that light is interpolated by the same call as
// the entity's own fields.
float lerp_light() {
  const InterpPair light = {g_light_level[0], g_light_level[1]};
  return util_lerp(&light);
}

// Pausing the movie makes this false, so ent_draw shows the cursor types again while it is paused.
bool dojo_movie_playing() {
  return g_mode_dojo && g_party_game == 0 && g_movie_mode == MOVIE_PLAY && !g_paused &&
         g_game_state == STATE_PLAYING;
}

bool is_cursor_type(int32_t type) {
  return type == ENT_POINTER || type == ENT_ATTACK_LINE || type == ENT_LIMB_HIGHLIGHT;
}

}  // namespace

void ent_draw(const Entity& e) {
  if (!ent_type_built(e.type)) return;
  const float depth = util_lerp(&e.depth);
  // Tested before any colour work; a negative sum is dropped too, not just one near zero.
  if (depth + util_lerp(&g_cam_zoom) < 0.001f) return;
  const int32_t a = util_lerp_int(&e.alpha);
  if (a <= 0) return;

  const float light = lerp_light();
  // The floors differ, so low light leaves a red cast: at light 0.5 red is scaled by 0.9, green
  // and blue by 0.6. From 0.9 up the three are equal.
  float k_r = std::max(light, 0.9f);
  float k_g = std::max(light, 0.6f);
  float k_b = k_g;
  // Brightness falls with depth until 2.6, where v reaches its cap of 8. At depth 1.8 and light
  // 0.3, v is 4 and bright is 0.5 + 0.4 = 0.9. Depths under 1 make v negative and brighten
  // instead, which the clamp below limits.
  float v = (depth - 1.0f) * 5.0f;
  if (v > 8.0f) v = 8.0f;
  float bright = (1.0f - v * 0.125f) + (light + 0.1f);
  if (e.type == ENT_CLOUD) bright += 0.1f;
  bright = std::clamp(bright, 0.0f, 1.0f);
  // Must follow the clamp and the floors, since it overrides both: the entity's colours then go
  // out unscaled at every depth.
  if (e.unlit == 1 || e.blend == BLEND_ADD_COLOUR) bright = k_r = k_g = k_b = 1.0f;

  if (is_cursor_type(e.type) && dojo_movie_playing()) return;

  // The reflection reads these own values, so the lead applied below moves only the upright
  // sprite.
  const float own_x = util_lerp(&e.x);
  const float own_y = util_lerp(&e.y);
  const float own_angle = world_lerp_angle_pair(&e.angle);
  const float own_length = util_lerp(&e.height);
  float x = own_x;
  float y = own_y;
  float angle = own_angle;
  float length = own_length;

  // The local player's own cursor runs ahead of the confirmed turns.
  if (g_net_game) {
    if (e.type == ENT_POINTER && e.slot == g_local_seat) {
      cursor_update_net_local();
      x = g_net_input.x;
      y = g_net_input.y;
    } else if ((e.type == ENT_LIMB_HIGHLIGHT || e.type == ENT_ATTACK_LINE) &&
               ent_int(e.p0) == g_local_seat) {
      cursor_update_net_local();
      // The end of the line away from the cursor stays fixed while the sprite is stretched to the
      // cursor. It needs the old x, y, angle and length, so it comes before they are overwritten.
      // With centre (100, 100), angle 0 and length 40 the end is (100, 120); a cursor at (100, 60)
      // gives centre (100, 90) and length 60.
      const float ax = x - util_sinf(angle) * length / 2.0f;
      const float ay = y + util_cosf(angle) * length / 2.0f;
      const float cx = g_net_input.x;
      const float cy = g_net_input.y;
      x = (ax + cx) / 2.0f;
      y = (ay + cy) / 2.0f;
      angle = world_angle_to(cx, cy, ax, ay) + UTIL_PI;
      length = world_distance(cx, cy, ax, ay);
    }
  }

  // A frame or row outside the sprite sets names no texture: the entity is not drawn.
  if (!(e.frame >= 0.0f && e.frame < 32.0f) || e.sprite_set < 0 || e.sprite_set >= SPRITE_SET_COUNT) return;
  // The negated range test above also rejects a NaN frame, which would pass a plain "below 0 or at
  // least 32" check.
  const int32_t frame = util_float_to_int(e.frame);
  const int32_t texture = g_sprite_sets[e.sprite_set][frame] + e.frame_offset;

  const float red = util_lerp(&e.red);
  const float green = util_lerp(&e.green);
  const float blue = util_lerp(&e.blue);
  const float width = util_lerp(&e.width);
  const float scale = util_lerp(&e.scale);
  const bool flip_x = e.flip_x != 0;
  const bool flip_y = e.flip_y != 0;

  if (e.reflect) {
    // A quarter of red and green but half of blue tints the reflection: 200, 200, 200 becomes 50,
    // 50, 100 before lighting.
    const float r4 = static_cast<float>(util_float_to_int(red) / 4);
    const float g4 = static_cast<float>(util_float_to_int(green) / 4);
    const float b2 = static_cast<float>(util_float_to_int(blue) / 2);
    // Mirrored about y = 850, so 800 lands at 900; the angle's sign and the vertical flip turn
    // over with it. Submitted ahead of the upright sprite.
    gfx_submit_world_sprite(own_x, 1700.0f - own_y, depth, width, own_length, scale, -own_angle,
                            util_float_to_int(r4 * bright * k_r), util_float_to_int(g4 * bright * k_g),
                            util_float_to_int(b2 * bright * k_b), a, texture, flip_x, !flip_y, e.tex_u0,
                            e.tex_v0, e.tex_u1, e.tex_v1, e.no_mip != 0, e.wrap != 0, 2.0f,
                            e.blend, e.flat != 0);
  }
  gfx_submit_world_sprite(x, y, depth, width, length, scale, angle, util_float_to_int(red * bright * k_r),
                          util_float_to_int(green * bright * k_g), util_float_to_int(blue * bright * k_b), a, texture,
                          flip_x, flip_y, e.tex_u0, e.tex_v0, e.tex_u1, e.tex_v1, e.no_mip != 0,
                          e.wrap != 0, e.mip_bias, e.blend, e.flat != 0);
}

void ent_draw_all() {
  ent_sort_draw_order();
  for (int32_t i = 0; i < MAX_ENTITIES; ++i) {
    const int32_t s = g_entity_draw_order[i];
    // The slot number is checked before it indexes the pool.
    if (ent_slot_valid(s) && g_entities[s].type != ENT_NONE) ent_draw(g_entities[s]);
  }
}
