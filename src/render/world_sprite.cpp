// The world-sprite sink: see world_sprite.h.
#include "render/world_sprite.h"

// Passes sprite requests on to whichever function is installed in this pointer, so callers need
// not know what draws them; while it is null, gfx_submit_world_sprite returns false.
WorldSpriteSink g_world_sprite_sink = nullptr;

bool gfx_submit_world_sprite(float x, float y, float depth, float width, float height,
                             float scale, float angle, int32_t red, int32_t green, int32_t blue,
                             int32_t alpha, int32_t slot, bool mirror_u, bool mirror_v,
                             float u_left, float v_top, float u_right, float v_bottom,
                             bool no_mip, bool wrap, float mip_bias, int32_t blend,
                             bool lying_flat) {
  if (!g_world_sprite_sink) return false;
  // The sink's own result is returned. Neighbouring arguments share types, so a swapped pair would
  // still compile.
  return g_world_sprite_sink(x, y, depth, width, height, scale, angle, red, green, blue, alpha,
                             slot, mirror_u, mirror_v, u_left, v_top, u_right, v_bottom, no_mip,
                             wrap, mip_bias, blend, lying_flat);
}
