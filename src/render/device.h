// The drawing device over OpenGL 3.3 core: the off-screen target the frame is drawn into and
// its stretch onto the window, the quad batcher with its one shader, buffer and samplers,
// textures, and the device's render-state record (blend and sampler state that persists from
// draw to draw). A recording back end lets tests see submitted quads and states without a context.
#pragma once
#include <cstdint>

// One vertex of a quad: position (x, y, z = w for world quads, 1 for sprites), colour, uv. 24 bytes.
struct QuadVertex {
  float x, y, z;
  uint32_t diffuse;  // ARGB: in memory B, G, R, A
  float u, v;
};
static_assert(sizeof(QuadVertex) == 24, "QuadVertex is 24 bytes");

// The four vertices of the quad being drawn: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
extern QuadVertex g_quad[4];

enum GfxFilter : uint8_t {
  GFX_FILTER_NONE = 0,
  GFX_FILTER_POINT = 1,
  GFX_FILTER_LINEAR = 2,
};

// Sampler state of texture unit 0: it belongs to the device and carries over between draws.
struct GfxSamplerState {
  uint8_t wrap;        // 1 repeat, 0 clamp to edge
  uint8_t min_filter;  // GfxFilter
  uint8_t mag_filter;
  uint8_t mip_filter;  // GFX_FILTER_NONE: no mip filtering
  float lod_bias;      // -1 .. 4.5
};

// Where a quad's colour comes from; its alpha is always the texture's times the quad's.
enum GfxColourSource : int32_t {
  GFX_COLOUR_TEXTURE = 0,  // texture colour x quad colour (modulate)
  GFX_COLOUR_FLAT = 1,     // the quad's colour alone: a flat silhouette of the texture's shape
};

struct GfxRenderState {
  int32_t blend;  // BlendMode
  GfxSamplerState sampler;
  int32_t colour_source;  // GfxColourSource; back to GFX_COLOUR_TEXTURE at every frame start
};

// Sets the colour source of the quads drawn from now on (GfxColourSource; anything else draws
// as GFX_COLOUR_TEXTURE).
void gfx_set_colour_source(int32_t source);

extern GfxRenderState g_gfx_state;

constexpr uint32_t GFX_TEXTURE_NONE = 0;

// The GL source and destination factors of a BlendMode; unknown modes blend as BLEND_ALPHA.
void gfx_blend_factors(int32_t blend, uint32_t* src, uint32_t* dst);
// The GL filters of a sampler state.
uint32_t gfx_min_filter_gl(const GfxSamplerState* s);
uint32_t gfx_mag_filter_gl(const GfxSamplerState* s);

// The column-major projection of the virtual screen: x / w x 0.0025, -y / (300 w); clips w
// below 0.001 and above 200.
void gfx_projection_matrix(float m[16]);

// ---------------------------------------------------------------- recording back end

constexpr int32_t GFX_RECORD_MAX = 64;

struct GfxRecordedQuad {
  QuadVertex vertices[4];
  GfxRenderState state;
  uint32_t texture;  // bound on unit 0 when drawn (GFX_TEXTURE_NONE: the white texture)
};

// While set, quads are recorded here and no GL call is made (tests without a context).
extern uint8_t g_gfx_recording;
extern int32_t g_gfx_record_count;  // quads submitted since the last clear (may pass GFX_RECORD_MAX)
extern GfxRecordedQuad g_gfx_record[GFX_RECORD_MAX];
void gfx_record_clear();

// ---------------------------------------------------------------- device

// Creates the shader, quad buffer, sampler, white texture and the target of width x height
// (multisampled when samples > 1). Needs a current GL 3.3 context. False with the reason on
// standard error.
bool gfx_device_create(int32_t width, int32_t height, int32_t samples);
void gfx_device_destroy();
bool gfx_device_ready();
// Re-makes the target for another sample count (a window-mode switch); keeps the rest.
bool gfx_device_set_samples(int32_t samples);
int32_t gfx_target_width();
int32_t gfx_target_height();
int32_t gfx_target_samples();

// Binds the target for drawing, sets the whole-target viewport, clears it to opaque black and
// puts the colour source back to the texture's.
void gfx_device_begin_target();
// The viewport in target pixels, y counted from the top.
void gfx_device_viewport(int32_t x, int32_t y, int32_t width, int32_t height);
// Stretches the finished frame onto the window's drawable of the given size.
void gfx_device_blit_to_window(int32_t drawable_width, int32_t drawable_height);
// The frame's pixels as 24-bit blue, green, red, bottom row first (3 x width x height bytes).
bool gfx_device_read_target_bgr(uint8_t* out, int32_t size);

// Installs blend, sampler and projection defaults (alpha blend, linear filters, clamp, bias 0).
void gfx_set_default_states();
// Draws g_quad with g_gfx_state and the bound texture.
void gfx_submit_quad();

// ---------------------------------------------------------------- the batcher

// Everything a quad is drawn with besides its vertices. Quads in a row with equal keys go out
// in one buffer upload and one draw; a quad with another key draws the ones before it first.
// Zero-initialise before filling: keys are compared byte for byte. 40 bytes.
struct GfxDrawKey {
  uint32_t texture;        // GFX_TEXTURE_NONE: the white texture
  int32_t blend;           // BlendMode
  GfxSamplerState sampler; // ignored (left zero) when exact
  int32_t exact;           // 1: the fixed nearest, clamped sampler that maps texels to pixels
  int32_t viewport[4];     // GL viewport: x, y from the bottom, width, height
  int32_t colour_source;   // GfxColourSource
};
static_assert(sizeof(GfxDrawKey) == 40, "GfxDrawKey is 40 bytes");

constexpr int32_t GFX_BATCH_QUADS = 256;  // quads per upload and draw

// Queues one quad (vertices in the sprite order: top-left, top-right, bottom-left,
// bottom-right) under its key.
void gfx_device_queue_quad(const QuadVertex vertices[4], const GfxDrawKey* key);
// The key of a quad drawn now with the device's own state (g_gfx_state, the bound texture and
// the viewport).
void gfx_device_current_key(GfxDrawKey* key);
// Draws what is queued and leaves GL in the device's own state. Everything that reads or
// changes GL outside the batcher calls it first; the frame's end and present do.
void gfx_device_flush();
// Draw calls made since the device was created (what the batching saves, for tests).
int32_t gfx_device_draw_count();

// ---------------------------------------------------------------- textures

// Binds a texture on unit 0; GFX_TEXTURE_NONE binds the 1 x 1 white texture.
void gfx_bind_texture(uint32_t texture);
uint32_t gfx_bound_texture();  // GFX_TEXTURE_NONE while the white texture is bound
// An RGBA8 texture with `levels` levels (max level = levels - 1); without alpha its alpha reads 1.
uint32_t gfx_create_texture(int32_t width, int32_t height, int32_t levels, bool has_alpha);
// Uploads one level from 8-bit B, G, R, A rows, first row (v = 0, the top) first.
void gfx_upload_texture_level(uint32_t texture, int32_t level, int32_t width, int32_t height,
                              const uint8_t* bgra);
// Whether the device keeps DXT1, DXT3 and DXT5 textures as they are (any thread; false without
// a device): the loader then hands it a compressed file's blocks instead of decoded pixels.
bool gfx_block_textures_supported();
// A texture of `levels` levels in a GfxPixelFormat (gfx_create_texture for PIXELS_BGRA8);
// GFX_TEXTURE_NONE when the device does not take the format.
uint32_t gfx_create_texture_format(int32_t width, int32_t height, int32_t levels, int32_t format, bool has_alpha);
// Uploads one whole level of a block format from its blocks (gfx_level_bytes of them).
void gfx_upload_texture_blocks(uint32_t texture, int32_t level, int32_t width, int32_t height, int32_t format,
                               const uint8_t* blocks);
// Deletes a texture; deleting the bound one binds the white texture.
void gfx_delete_texture(uint32_t texture);
// A one-level coverage texture of side x side (one byte a texel, all zero) that samples as white
// with alpha = coverage, so the quad's colour tints it: the glyph atlas.
uint32_t gfx_create_coverage_texture(int32_t side);
// Copies a width x height box of coverage bytes (rows `pitch` bytes apart) into it at (x, y).
void gfx_upload_coverage_box(uint32_t texture, int32_t x, int32_t y, int32_t width, int32_t height, int32_t pitch,
                             const uint8_t* bytes);
// The largest texture side the driver takes (0 without a device).
int32_t gfx_max_texture_size();

// ---------------------------------------------------------------- other GL users

// A linked program from GLSL 3.30 sources; 0 with the reason on standard error (what names it).
uint32_t gfx_make_program(const char* vertex_source, const char* fragment_source, const char* what);

// What a GL user outside the batcher saves and restores around its own drawing, since later
// quads rely on state carried over. Saving flushes the batch first.
struct GfxDeviceBindings {
  uint32_t program;
  uint32_t vertex_array;
  uint32_t array_buffer;
  uint32_t texture_unit0;  // GL name bound on unit 0
  uint32_t sampler_unit0;
  uint32_t blend_src_rgb, blend_dst_rgb, blend_src_alpha, blend_dst_alpha;
  int32_t viewport[4];
};
void gfx_device_save_bindings(GfxDeviceBindings* b);
void gfx_device_restore_bindings(const GfxDeviceBindings* b);
