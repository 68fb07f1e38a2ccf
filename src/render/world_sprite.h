// The world-sprite call of entity drawing: one textured, coloured quad at a world position and
// depth, addressed by texture slot. Entity drawing calls gfx_submit_world_sprite, which hands
// every value unchanged to a replaceable sink: the sprite renderer installs its world-sprite
// routine there (same argument list), tests install a recorder, and with no sink nothing is drawn.
#pragma once
#include <cstdint>

using WorldSpriteSink = bool (*)(float x, float y, float depth, float width, float height,
                                 float scale, float angle, int32_t red, int32_t green,
                                 int32_t blue, int32_t alpha, int32_t slot, bool mirror_u,
                                 bool mirror_v, float u_left, float v_top, float u_right,
                                 float v_bottom, bool no_mip, bool wrap, float mip_bias,
                                 int32_t blend, bool lying_flat);

extern WorldSpriteSink g_world_sprite_sink;  // null until the renderer installs its routine

// Forwards to the sink; false when there is none or the sink did not draw.
bool gfx_submit_world_sprite(float x, float y, float depth, float width, float height,
                             float scale, float angle, int32_t red, int32_t green, int32_t blue,
                             int32_t alpha, int32_t slot, bool mirror_u, bool mirror_v,
                             float u_left, float v_top, float u_right, float v_bottom,
                             bool no_mip, bool wrap, float mip_bias, int32_t blend,
                             bool lying_flat);
