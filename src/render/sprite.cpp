// Screen sprites and world quads. Both fill the same four vertices through gfx_build_quad and
// hand them to the device; the per-quad states they set stay in place for later draws, which
// some callers rely on (a sprite with no texture draws with whatever is bound).
#include "render/sprite.h"

#include "render/device.h"
#include "render/display.h"
#include "render/texture.h"
#include "util/matrix.h"
#include "util/util.h"
#include "util/util_math.h"
#include "world/camera.h"
#include "world/view.h"

// Turns sprite and world-quad descriptions into the positions, texture coordinates and colour of
// the shared g_quad, then submits it. Screen sprites take their corners from gfx_build_quad, pass
// through g_sprite_transform and are recentred on the middle of the screen. World quads use the
// same builder for states and texture coordinates, then overwrite its positions with corners sent
// through world_corners and world_to_clip. The slot variants bind first and pass GFX_TEXTURE_NONE
// so that the inner draw keeps that binding. gfx_project_quad shares the two world steps with
// drawing, and gfx_unproject runs the second one backwards, so a change to the projection has to
// be made in both directions.
SpriteTransform g_sprite_transform = {1.0f, 1.0f, 0, 0};

void sprite_reset_state() { g_sprite_transform = {1.0f, 1.0f, 0, 0}; }

namespace {

// A point through g_view_matrix (row vector on the left), with the homogeneous divide.
GfxVec3 view_transform(float x, float y, float z) {
  const float* m = g_view_matrix;
  const float tx = x * m[0] + y * m[4] + z * m[8] + m[12];
  const float ty = x * m[1] + y * m[5] + z * m[9] + m[13];
  const float tz = x * m[2] + y * m[6] + z * m[10] + m[14];
  const float tw = x * m[3] + y * m[7] + z * m[11] + m[15];
  // A w of 1 needs no divide, and a w of 0 would divide by zero, so both return the undivided
  // point.
  if (tw == 1.0f || tw == 0.0f) return {tx, ty, tz};
  return {tx / tw, ty / tw, tz / tw};
}

// World step 4: rotate, widen for the screen shape, and turn view z into the divisor w.
GfxVec3 world_to_clip(float x, float y, float z) {
  GfxVec3 p = view_transform(x, y, z);
  // A shape of 1.25 turns (100, 100) into (80, 125). gfx_unproject applies the opposite factors.
  if (g_screen_shape != 1.0f) {
    p.x = p.x / g_screen_shape;
    p.y = p.y * g_screen_shape;
  }
  const float w = util_lerp(&g_cam_zoom) + g_depth_scale_inv * p.z + g_cam_depth;
  return {p.x, p.y, w};
}

float clamp_bias(float b) {
  if (!(b >= -1.0f)) return -1.0f;  // NaN too
  if (b > 4.5f) return 4.5f;
  return b;
}

// Corners of a width x height quad scaled and turned about (cx, cy), in strip order.
void build_corners(float scale, float angle, float width, float height, float cx, float cy, GfxVec3 out[4]) {
  const float hx = width * scale / 2.0f;
  const float hy = height * scale / 2.0f;
  float a = angle;
  // At most one turn is added or removed: 7.0 becomes about 0.717 and -0.5 about 5.783, while 20.0
  // still leaves about 13.717.
  if (a > UTIL_TWO_PI) {
    a = a - UTIL_TWO_PI;
  } else if (a < 0.0f) {
    a = a + UTIL_TWO_PI;
  }
  const float c = util_cosf(a);
  const float s = util_sinf(a);
  // Top left, top right, bottom left, bottom right, the order gfx_build_quad also uses for its
  // texture coordinates. With y pointing down, a quarter turn takes the corner (-10, -5) of a 20 x
  // 10 quad to (5, -10), which is clockwise on screen.
  const float dx[4] = {-hx, hx, -hx, hx};
  const float dy[4] = {-hy, -hy, hy, hy};
  for (int i = 0; i < 4; ++i) {
    out[i].x = cx + dx[i] * c - dy[i] * s;
    out[i].y = cy + dx[i] * s + dy[i] * c;
    out[i].z = 0.0f;
  }
}

// World step 1 and 3: the camera-relative corners, laid flat when asked.
void world_corners(float x, float y, float depth, float width, float height, float scale, float angle,
                   bool lying_flat, GfxVec3 out[4]) {
  const float X = x - util_lerp(&g_cam_x);
  const float Y = y - util_lerp(&g_cam_y);
  const float Z = (depth - g_cam_depth) * g_depth_scale;
  // A flat quad is built and turned in the x-z plane: Z stands in for the centre's y here, and the
  // loop moves the result to its real axis.
  build_corners(scale, angle, width, height, X, lying_flat ? Z : Y, out);
  for (int i = 0; i < 4; ++i) {
    if (lying_flat) {
      // z has to take the built y before the next line replaces it with the one height all four
      // corners share.
      out[i].z = out[i].y;
      out[i].y = Y;
    } else {
      out[i].z = Z;
    }
  }
}

void fill_colour(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
  const uint32_t c = gfx_pack_colour(red, green, blue, alpha);
  for (QuadVertex& v : g_quad) v.diffuse = c;
}

}  // namespace

SpriteQuad gfx_sprite(float x, float y, float width, float height) {
  SpriteQuad q = {};
  q.x = x;
  q.y = y;
  q.width = width;
  q.height = height;
  q.scale = 1.0f;
  q.red = q.green = q.blue = q.alpha = 255;
  q.texture = GFX_TEXTURE_NONE;
  q.u_right = 1.0f;
  q.v_bottom = 1.0f;
  // Stored one higher than the bias, so 1 means no bias; a field left at zero would ask for -1.
  q.mip_bias_plus_one = 1.0f;
  q.blend = BLEND_ALPHA;
  return q;
}

uint32_t gfx_pack_colour(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
  // Channels are not masked, so a value outside 0-255 spills into its neighbours: green 256 sets
  // the lowest bit of red. In range, (255, 128, 0, 255) gives 0xFFFF8000.
  return (static_cast<uint32_t>(alpha) << 24) | (static_cast<uint32_t>(red) << 16) |
         (static_cast<uint32_t>(green) << 8) | static_cast<uint32_t>(blue);
}

void gfx_build_quad(float scale, int32_t blend, bool wrap, float mip_bias, bool no_mip, float u_left,
                    float v_top, float u_right, float v_bottom, float angle, float width, float height,
                    bool mirror_u, bool mirror_v, float cx, float cy) {
  g_gfx_state.blend = blend;
  GfxSamplerState& s = g_gfx_state.sampler;
  s.wrap = wrap ? 1 : 0;
  s.lod_bias = clamp_bias(mip_bias);
  if (no_mip) {
    s.mip_filter = GFX_FILTER_NONE;
  } else {
    s.mip_filter = GFX_FILTER_LINEAR;
    s.mag_filter = GFX_FILTER_LINEAR;
    s.min_filter = GFX_FILTER_LINEAR;
  }

  // Mirroring swaps texture coordinates and leaves the corners alone, so the strip keeps its
  // vertex order.
  float left = u_left, right = u_right, top = v_top, bottom = v_bottom;
  if (mirror_u) {
    left = u_right;
    right = u_left;
  }
  if (mirror_v) {
    top = v_bottom;
    bottom = v_top;
  }
  const float us[4] = {left, right, left, right};
  const float vs[4] = {top, top, bottom, bottom};
  GfxVec3 corners[4];
  build_corners(scale, angle, width, height, cx, cy, corners);
  for (int i = 0; i < 4; ++i) {
    g_quad[i].x = corners[i].x;
    g_quad[i].y = corners[i].y;
    g_quad[i].z = 0.0f;
    g_quad[i].u = us[i];
    g_quad[i].v = vs[i];
  }
}

void gfx_draw_sprite(SpriteQuad q) {
  gfx_build_quad(q.scale, q.blend, q.wrap != 0, q.mip_bias_plus_one - 1.0f, q.no_mip != 0, q.u_left, q.v_top,
                 q.u_right, q.v_bottom, q.angle, q.width, q.height, q.mirror_u != 0, q.mirror_v != 0, q.x, q.y);
  const SpriteTransform& t = g_sprite_transform;
  for (QuadVertex& v : g_quad) {
    // Scaling is about the virtual screen's top left corner and comes before the offset: at scale
    // 2, a centre at x 100 moves to 200 and the sprite doubles in size. The final subtraction puts
    // (400, 300) at the origin, where world quads are centred too.
    v.x = v.x * t.scale_x + static_cast<float>(t.offset_x) - 400.0f;
    v.y = v.y * t.scale_y + static_cast<float>(t.offset_y) - 300.0f;
    // World quads carry their divisor w in z; 1 gives a screen sprite no perspective.
    v.z = 1.0f;
  }
  fill_colour(q.red, q.green, q.blue, q.alpha);
  if (q.texture != GFX_TEXTURE_NONE) gfx_bind_texture(q.texture);
  gfx_submit_quad();
}

void gfx_set_flat_colour(bool on) { g_gfx_state.flat_colour = on ? 1 : 0; }

void gfx_draw_lit_sprite(int32_t slot, SpriteQuad q) {
  gfx_bind_texture_slot(slot);
  q.texture = GFX_TEXTURE_NONE;
  gfx_draw_sprite(q);
  // Without this, a later sprite with no texture of its own would draw with this slot's picture.
  gfx_unbind_textures();
}

bool gfx_draw_world_quad(float x, float y, float depth, float width, float height, float scale, float angle,
                         int32_t red, int32_t green, int32_t blue, int32_t alpha, uint32_t texture,
                         bool mirror_u, bool mirror_v, float u_left, float v_top, float u_right,
                         float v_bottom, bool no_mip, bool wrap, float mip_bias, int32_t blend,
                         bool lying_flat) {
  GfxVec3 corners[4];
  world_corners(x, y, depth, width, height, scale, angle, lying_flat, corners);
  // The builder sets the states and the texture coordinates; the corners come from above.
  gfx_build_quad(scale, blend, wrap, mip_bias, no_mip, u_left, v_top, u_right, v_bottom, angle, width, height,
                 mirror_u, mirror_v, 0.0f, 0.0f);
  // Has to follow gfx_build_quad, which may just have chosen linear. The point filter stays set
  // until a quad built without no_mip puts linear back.
  if (width == 8192.0f) g_gfx_state.sampler.mag_filter = GFX_FILTER_POINT;

  int32_t score_x = 0, score_y = 0;
  bool behind = false;
  for (int i = 0; i < 4; ++i) {
    const GfxVec3 p = world_to_clip(corners[i].x, corners[i].y, corners[i].z);
    g_quad[i].x = p.x;
    g_quad[i].y = p.y;
    g_quad[i].z = p.z;
    // Dividing by a w of zero or less would give a meaningless screen position, so this corner is
    // not scored and the quad cannot be skipped.
    if (p.z <= 0.0f) {
      behind = true;
      continue;
    }
    const float sx = p.x / p.z;
    const float sy = p.y / p.z;
    // Each corner votes per axis, and only four equal votes reach 4 or -4. A quad wider than the
    // screen scores -2 + 2 = 0 and is drawn.
    if (sx < -400.0f) score_x -= 1;
    if (sx > 400.0f) score_x += 1;
    if (sy < -300.0f) score_y -= 1;
    if (sy > 300.0f) score_y += 1;
  }
  // Wholly beyond one edge: skipped. A corner behind the eye is left to the clipper.
  if (!behind && (score_x == -4 || score_x == 4 || score_y == -4 || score_y == 4)) return false;

  fill_colour(red, green, blue, alpha);
  if (texture != GFX_TEXTURE_NONE) gfx_bind_texture(texture);
  gfx_submit_quad();
  return true;
}

bool gfx_draw_world_sprite(float x, float y, float depth, float width, float height, float scale, float angle,
                           int32_t red, int32_t green, int32_t blue, int32_t alpha, int32_t slot,
                           bool mirror_u, bool mirror_v, float u_left, float v_top, float u_right,
                           float v_bottom, bool no_mip, bool wrap, float mip_bias, int32_t blend,
                           bool lying_flat) {
  gfx_bind_texture_slot(slot);
  const bool drawn = gfx_draw_world_quad(x, y, depth, width, height, scale, angle, red, green, blue, alpha,
                                         GFX_TEXTURE_NONE, mirror_u, mirror_v, u_left, v_top, u_right, v_bottom,
                                         no_mip, wrap, mip_bias, blend, lying_flat);
  // Runs for a skipped quad too, so the binding afterwards does not depend on visibility.
  gfx_unbind_textures();
  return drawn;
}

void gfx_bind_texture_slot(int32_t slot) {
  // Slot numbers come from sprite-set rows that a shared file rewrites: check both ends.
  if (slot < 0 || slot >= TEXTURE_SLOT_COUNT) {
    gfx_unbind_textures();
    return;
  }
  gfx_bind_texture(g_textures[slot].name);
}

void gfx_unbind_textures() { gfx_bind_texture(GFX_TEXTURE_NONE); }

bool gfx_unproject(float sx, float sy, float d, GfxVec3* out) {
  // d is in thousandths of w: with d = 2000, w is 2 and a point 100 pixels right of the centre
  // becomes 200 before the shape is undone. The negated test below also turns away NaN.
  const float w = d * 0.001f;
  if (!(w > 0.0f)) return false;
  // View z from w (w = zoom + z / 1000 + depth), before the rotation is undone.
  float px = (sx - 400.0f) * w;
  float py = (sy - 300.0f) * w;
  const float pz = (w - (util_lerp(&g_cam_zoom) + g_cam_depth)) * g_depth_scale;
  if (g_screen_shape != 1.0f) {
    px = px * g_screen_shape;
    py = py / g_screen_shape;
  }
  float inv[16];
  // A view matrix with no inverse fails here, before *out is written.
  if (!util_matrix_inverse(inv, g_view_matrix)) return false;
  const float* m = inv;
  float tx = px * m[0] + py * m[4] + pz * m[8] + m[12];
  float ty = px * m[1] + py * m[5] + pz * m[9] + m[13];
  float tz = px * m[2] + py * m[6] + pz * m[10] + m[14];
  const float tw = px * m[3] + py * m[7] + pz * m[11] + m[15];
  // The same divide as view_transform. The result stays relative to the camera, as world_corners
  // builds it, so g_cam_x and g_cam_y still have to be added for a world position.
  if (tw != 1.0f && tw != 0.0f) {
    tx = tx / tw;
    ty = ty / tw;
    tz = tz / tw;
  }
  *out = {tx, ty, tz};
  return true;
}

bool gfx_project_quad(float x, float y, float depth, float width, float height, float scale, float angle,
                      bool lying_flat, GfxVec3 corners[4], GfxVec3* screen) {
  world_corners(x, y, depth, width, height, scale, angle, lying_flat, corners);
  if (!screen) return true;
  for (int i = 0; i < 4; ++i) {
    GfxVec3 p = world_to_clip(corners[i].x, corners[i].y, corners[i].z);
    // z keeps w in either case, so a caller can tell from its sign whether x and y are screen
    // pixels. For example, x 50 at w 0.5 lands on 500.
    if (p.z > 0.0f) {
      p.x = p.x / p.z + 400.0f;
      p.y = p.y / p.z + 300.0f;
    }
    screen[i] = p;
  }
  return true;
}
