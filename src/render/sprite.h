// The sprite renderer: screen sprites in the 800 x 600 virtual screen and world quads seen
// through the camera, both one textured, coloured quad per call through one quad builder, plus
// the picking helpers that project and unproject world points.
#pragma once
#include <cstdint>

enum BlendMode : int32_t {
  BLEND_ALPHA = 0,       // source alpha, inverse source alpha
  BLEND_ADD = 1,         // source alpha, one
  BLEND_MULTIPLY = 2,    // destination colour, zero
  BLEND_MULTIPLY2X = 3,  // destination colour, source colour
  BLEND_ADD_COLOUR = 4,  // source colour, one
};  // any other value blends as BLEND_ALPHA

// One screen sprite, passed by value. 21 fields of 32 bits: 84 bytes.
struct SpriteQuad {
  float x;       // centre in virtual-screen pixels (0 left, 800 right)
  float y;       // (0 top, 600 bottom)
  float width;   // before scaling
  float height;
  float scale;
  float angle;   // radians about the centre, positive clockwise on screen
  int32_t red;   // 0-255 each, not clamped
  int32_t green;
  int32_t blue;
  int32_t alpha;
  uint32_t texture;  // device texture; GFX_TEXTURE_NONE keeps whatever is bound
  int32_t mirror_u;  // swap left and right texture coordinates
  int32_t mirror_v;  // swap top and bottom
  float u_left;
  float v_top;
  float u_right;
  float v_bottom;
  int32_t no_mip;    // no mip filtering (magnification and minification left as they are)
  int32_t wrap;      // repeat instead of clamping
  float mip_bias_plus_one;  // bias used = this - 1, clamped to -1 .. 4.5
  int32_t blend;     // BlendMode
};
static_assert(sizeof(SpriteQuad) == 84, "SpriteQuad is 21 fields of 32 bits");

// Applied to every screen sprite: p becomes p x scale + offset. The frame drawer resets it.
struct SpriteTransform {
  float scale_x;
  float scale_y;
  int32_t offset_x;
  int32_t offset_y;
};
extern SpriteTransform g_sprite_transform;

// The screen sprites' transform back to none (scale 1, no offset).
void sprite_reset_state();

struct GfxVec3 {
  float x, y, z;
};

// A plain white sprite of the given size at (x, y): scale 1, uv 0..1, alpha blend, no texture.
SpriteQuad gfx_sprite(float x, float y, float width, float height);

// (alpha << 24) | (red << 16) | (green << 8) | blue, unclamped.
uint32_t gfx_pack_colour(int32_t red, int32_t green, int32_t blue, int32_t alpha);

// Sets the per-quad states (blend, address, bias, filters) and fills g_quad's corners and uv
// around (cx, cy).
void gfx_build_quad(float scale, int32_t blend, bool wrap, float mip_bias, bool no_mip, float u_left,
                    float v_top, float u_right, float v_bottom, float angle, float width, float height,
                    bool mirror_u, bool mirror_v, float cx, float cy);

void gfx_draw_sprite(SpriteQuad q);
// The SpriteQuad fields with a texture slot in place of the texture.
void gfx_draw_lit_sprite(int32_t slot, SpriteQuad q);

// Returns whether the quad was submitted (false: wholly off one edge of the screen).
bool gfx_draw_world_quad(float x, float y, float depth, float width, float height, float scale, float angle,
                         int32_t red, int32_t green, int32_t blue, int32_t alpha, uint32_t texture,
                         bool mirror_u, bool mirror_v, float u_left, float v_top, float u_right,
                         float v_bottom, bool no_mip, bool wrap, float mip_bias, int32_t blend,
                         bool lying_flat);
bool gfx_draw_world_sprite(float x, float y, float depth, float width, float height, float scale, float angle,
                           int32_t red, int32_t green, int32_t blue, int32_t alpha, int32_t slot,
                           bool mirror_u, bool mirror_v, float u_left, float v_top, float u_right,
                           float v_bottom, bool no_mip, bool wrap, float mip_bias, int32_t blend,
                           bool lying_flat);

// While on, sprites and world quads are drawn in their own colour with only the texture's alpha
// (silhouettes and outlines); the frame's default states turn it off.
void gfx_set_flat_colour(bool on);

// Binds a slot's texture on unit 0; slots outside 0-999 and empty slots bind none (white).
void gfx_bind_texture_slot(int32_t slot);
void gfx_unbind_textures();

// The camera-relative world point under virtual-screen (sx, sy) at view depth d; false when
// d x 0.001 <= 0.
bool gfx_unproject(float sx, float sy, float d, GfxVec3* out);
// A world quad's four corners in view space and, when screen is given, on the virtual screen
// ((x / w + 400, y / w + 300) where w > 0; the transformed (x, y, w) elsewhere).
bool gfx_project_quad(float x, float y, float depth, float width, float height, float scale, float angle,
                      bool lying_flat, GfxVec3 corners[4], GfxVec3* screen);
