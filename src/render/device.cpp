// The OpenGL device. It copies the fixed-function behaviour the game was drawn for: textured,
// coloured quads, texture x colour, a blend mode per quad, one sampler whose state lasts until
// changed, no depth buffer, and a back buffer of its own that present stretches onto whatever
// size the window has. Every call runs on the main thread; without a device (headless tests)
// drawing calls do nothing.
//
// Quads are queued, not drawn one by one: a software rasteriser spends far more on a draw call
// and a buffer write than on the few pixels of a sprite. Consecutive quads with the same key
// (texture, blend, sampler, viewport) share one upload and one draw, and each quad's two
// triangles are the ones its strip would make, in the same order, so the pixels do not change.
// GL holds the key of the queued quads; a flush draws them and puts back the device's own state.
#include "render/device.h"

#include <epoxy/gl.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "render/image.h"

QuadVertex g_quad[4] = {};
GfxRenderState g_gfx_state = {};
uint8_t g_gfx_recording = 0;
int32_t g_gfx_record_count = 0;
GfxRecordedQuad g_gfx_record[GFX_RECORD_MAX] = {};

namespace {

const char* const kFragmentShader = R"(#version 330 core
in vec4 v_colour;
in vec2 v_uv;
uniform sampler2D u_texture;
uniform float u_flat;
out vec4 o_colour;
void main() {
  vec4 t = texture(u_texture, v_uv);
  o_colour = vec4(mix(t.rgb, vec3(1.0), u_flat), t.a) * v_colour;
}
)";

struct Device {
  bool ready;
  GLuint program;
  GLint proj_location;
  GLint flat_location;
  GLuint vertex_array;
  GLuint quad_buffer;   // the batch's vertices, replaced by every draw
  GLuint index_buffer;  // two triangles per quad in strip order, for a whole batch
  GLuint sampler;       // holds g_gfx_state.sampler
  GLuint exact_sampler; // nearest, clamped: one texel per pixel
  GLuint white;         // 1 x 1 opaque white: what "no texture" samples
  GLuint target_fbo;   // the back buffer the frame is drawn into
  GLuint target_rb;
  GLuint resolve_fbo;  // single-sample copy of a multisampled target
  GLuint resolve_rb;
  int32_t width;
  int32_t height;
  int32_t samples;
  uint32_t bound;      // GFX_TEXTURE_NONE while the white texture is bound
  int32_t viewport[4]; // GL viewport of the device's own state
  int32_t draws;
  bool texture_storage; // glTexStorage2D is there (GL 4.2 or ARB_texture_storage)
};

// The queued quads and the key GL is set to (valid: GL is known to hold it).
struct Batch {
  QuadVertex vertices[GFX_BATCH_QUADS * 4];
  int32_t quads;
  GfxDrawKey key;
  bool valid;
  GfxSamplerState sampler;  // the parameters the device's sampler object holds
  bool sampler_set;
};

Device g_dev = {};
Batch g_batch = {};
// Set while a device that takes DXT textures exists; loaders on other threads read it.
std::atomic<bool> g_block_textures{false};
uint32_t g_record_bound = GFX_TEXTURE_NONE;

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_colour;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_projection;
out vec4 v_colour;
out vec2 v_uv;
void main() {
  gl_Position = u_projection * vec4(a_position, 1.0);
  v_colour = a_colour;
  v_uv = a_uv;
}
)";

GLuint compile(GLenum type, const char* source, const char* what) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    std::fprintf(stderr, "%s shader does not compile: %s\n", what, log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

bool make_program() {
  g_dev.program = gfx_make_program(kVertexShader, kFragmentShader, "sprite");
  if (!g_dev.program) return false;
  g_dev.proj_location = glGetUniformLocation(g_dev.program, "u_projection");
  g_dev.flat_location = glGetUniformLocation(g_dev.program, "u_flat");
  glUseProgram(g_dev.program);
  glUniform1i(glGetUniformLocation(g_dev.program, "u_texture"), 0);
  return true;
}

void release_target() {
  if (g_dev.target_fbo) glDeleteFramebuffers(1, &g_dev.target_fbo);
  if (g_dev.target_rb) glDeleteRenderbuffers(1, &g_dev.target_rb);
  if (g_dev.resolve_fbo) glDeleteFramebuffers(1, &g_dev.resolve_fbo);
  if (g_dev.resolve_rb) glDeleteRenderbuffers(1, &g_dev.resolve_rb);
  g_dev.target_fbo = g_dev.target_rb = g_dev.resolve_fbo = g_dev.resolve_rb = 0;
}

bool make_framebuffer(GLuint* fbo, GLuint* rb, int32_t samples) {
  glGenRenderbuffers(1, rb);
  glBindRenderbuffer(GL_RENDERBUFFER, *rb);
  if (samples > 1) {
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, g_dev.width, g_dev.height);
  } else {
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, g_dev.width, g_dev.height);
  }
  glGenFramebuffers(1, fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, *rb);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

bool make_target(int32_t samples) {
  release_target();
  g_dev.samples = samples > 1 ? samples : 0;
  if (g_dev.samples && !make_framebuffer(&g_dev.resolve_fbo, &g_dev.resolve_rb, 0)) {
    std::fprintf(stderr, "cannot make the resolve target of %d x %d\n", g_dev.width, g_dev.height);
    return false;
  }
  if (!make_framebuffer(&g_dev.target_fbo, &g_dev.target_rb, g_dev.samples)) {
    std::fprintf(stderr, "cannot make the drawing target of %d x %d with %d samples\n", g_dev.width,
                 g_dev.height, g_dev.samples);
    return false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, g_dev.target_fbo);
  g_dev.viewport[0] = g_dev.viewport[1] = 0;
  g_dev.viewport[2] = g_dev.width;
  g_dev.viewport[3] = g_dev.height;
  glViewport(0, 0, g_dev.width, g_dev.height);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  g_batch.valid = false;
  return true;
}

// The single-sample framebuffer that holds the finished frame.
GLuint resolved_frame() {
  if (!g_dev.samples) return g_dev.target_fbo;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, g_dev.target_fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g_dev.resolve_fbo);
  glBlitFramebuffer(0, 0, g_dev.width, g_dev.height, 0, 0, g_dev.width, g_dev.height, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  return g_dev.resolve_fbo;
}

void bind_name(uint32_t texture) {
  glBindTexture(GL_TEXTURE_2D, texture != GFX_TEXTURE_NONE ? texture : g_dev.white);
}

void set_sampler(const GfxSamplerState& s) {
  if (g_batch.sampler_set && std::memcmp(&g_batch.sampler, &s, sizeof s) == 0) return;
  const GLint address = s.wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glSamplerParameteri(g_dev.sampler, GL_TEXTURE_WRAP_S, address);
  glSamplerParameteri(g_dev.sampler, GL_TEXTURE_WRAP_T, address);
  glSamplerParameteri(g_dev.sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(gfx_min_filter_gl(&s)));
  glSamplerParameteri(g_dev.sampler, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(gfx_mag_filter_gl(&s)));
  glSamplerParameterf(g_dev.sampler, GL_TEXTURE_LOD_BIAS, s.lod_bias);
  g_batch.sampler = s;
  g_batch.sampler_set = true;
}

// Puts the whole key into GL, whatever GL held before.
void apply_key(const GfxDrawKey& key) {
  glUseProgram(g_dev.program);
  glBindVertexArray(g_dev.vertex_array);
  glBindBuffer(GL_ARRAY_BUFFER, g_dev.quad_buffer);
  uint32_t src = 0, dst = 0;
  gfx_blend_factors(key.blend, &src, &dst);
  glBlendFunc(src, dst);
  glActiveTexture(GL_TEXTURE0);
  bind_name(key.texture);
  if (key.exact) {
    glBindSampler(0, g_dev.exact_sampler);
  } else {
    glBindSampler(0, g_dev.sampler);
    set_sampler(key.sampler);
  }
  glViewport(key.viewport[0], key.viewport[1], key.viewport[2], key.viewport[3]);
  glUniform1f(g_dev.flat_location, key.colour_source == GFX_COLOUR_FLAT ? 1.0f : 0.0f);
  g_batch.key = key;
  g_batch.valid = true;
}

// The allocator's two bounds, set when the device starts, before any picture is loaded.
// - Large blocks (decoded pictures, mip chains, sound files) come from the system and go back
//   when freed. Left to itself the allocator raises this bound to the largest block freed so far,
//   and then serves the next pictures from the loading workers' arenas, which keep the pages
//   after loading: tens of MiB resident for nothing.
// - A software rasteriser allocates each frame's bins on the heap and frees them when the frame
//   is drawn. With the default trim threshold the heap gives those pages back and faults them in
//   again every frame, which costs the main thread a quarter of its time at 2000 sprites. Keeping
//   up to 16 MiB of free heap ends that.
void tune_allocator() {
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 16 << 20);
}

// Draws the queued quads with the key GL holds.
void draw_batch() {
  if (g_batch.quads == 0) return;
  // A fresh store each time: rewriting the one the last draw still reads would wait for it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g_batch.quads) * 4 * sizeof(QuadVertex), g_batch.vertices,
               GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, g_batch.quads * 6, GL_UNSIGNED_SHORT, nullptr);
  g_batch.quads = 0;
  g_dev.draws += 1;
}

// Texture work binds the texture it works on: afterwards GL gets the key's texture back.
void rebind_key_texture() {
  if (g_batch.valid) bind_name(g_batch.key.texture);
}

// Queued quads that sample a texture about to change or go are drawn first.
void draw_batch_using(uint32_t texture) {
  if (g_batch.quads > 0 && g_batch.key.texture == texture) draw_batch();
}

}  // namespace

// ---------------------------------------------------------------- pure tables

void gfx_blend_factors(int32_t blend, uint32_t* src, uint32_t* dst) {
  switch (blend) {
    case 1: *src = GL_SRC_ALPHA; *dst = GL_ONE; break;                    // BLEND_ADD
    case 2: *src = GL_DST_COLOR; *dst = GL_ZERO; break;                   // BLEND_MULTIPLY
    case 3: *src = GL_DST_COLOR; *dst = GL_SRC_COLOR; break;              // BLEND_MULTIPLY2X
    case 4: *src = GL_SRC_COLOR; *dst = GL_ONE; break;                    // BLEND_ADD_COLOUR
    default: *src = GL_SRC_ALPHA; *dst = GL_ONE_MINUS_SRC_ALPHA; break;   // BLEND_ALPHA
  }
}

uint32_t gfx_min_filter_gl(const GfxSamplerState* s) {
  const bool point = s->min_filter == GFX_FILTER_POINT;
  switch (s->mip_filter) {
    case GFX_FILTER_POINT: return point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
    case GFX_FILTER_LINEAR: return point ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
    default: return point ? GL_NEAREST : GL_LINEAR;
  }
}

uint32_t gfx_mag_filter_gl(const GfxSamplerState* s) {
  return s->mag_filter == GFX_FILTER_POINT ? GL_NEAREST : GL_LINEAR;
}

void gfx_projection_matrix(float m[16]) {
  const float n = 0.001f, f = 200.0f;
  for (int i = 0; i < 16; ++i) m[i] = 0.0f;
  m[0] = 0.0025f;
  m[5] = -1.0f / 300.0f;
  m[10] = (f + n) / (f - n);
  m[11] = 1.0f;
  m[14] = -2.0f * f * n / (f - n);
  m[15] = 0.0f;
}

void gfx_record_clear() {
  g_gfx_record_count = 0;
  std::memset(g_gfx_record, 0, sizeof g_gfx_record);
}

// ---------------------------------------------------------------- lifetime

uint32_t gfx_make_program(const char* vertex_source, const char* fragment_source, const char* what) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex_source, what);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source, what);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::fprintf(stderr, "%s shader does not link\n", what);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

bool gfx_device_create(int32_t width, int32_t height, int32_t samples) {
  if (g_dev.ready) gfx_device_destroy();
  tune_allocator();
  if (width <= 0 || height <= 0) {
    std::fprintf(stderr, "no drawing target of %d x %d\n", width, height);
    return false;
  }
  g_dev.width = width;
  g_dev.height = height;
  if (!make_program()) return false;

  glGenVertexArrays(1, &g_dev.vertex_array);
  glBindVertexArray(g_dev.vertex_array);
  glGenBuffers(1, &g_dev.quad_buffer);
  glBindBuffer(GL_ARRAY_BUFFER, g_dev.quad_buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof g_batch.vertices, nullptr, GL_STREAM_DRAW);
  // Triangles (0, 1, 2) and (2, 1, 3) of every quad: what a 4-vertex strip draws.
  static_assert(GFX_BATCH_QUADS * 4 <= 65536, "batch indices fit 16 bits");
  uint16_t indices[GFX_BATCH_QUADS * 6];
  for (int32_t q = 0; q < GFX_BATCH_QUADS; ++q) {
    const uint16_t b = static_cast<uint16_t>(q * 4);
    const uint16_t quad[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                              static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 3)};
    std::memcpy(&indices[q * 6], quad, sizeof quad);
  }
  glGenBuffers(1, &g_dev.index_buffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g_dev.index_buffer);  // kept by the vertex array
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex), reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(16));

  glGenSamplers(1, &g_dev.sampler);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, g_dev.sampler);
  glGenSamplers(1, &g_dev.exact_sampler);
  glSamplerParameteri(g_dev.exact_sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(g_dev.exact_sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(g_dev.exact_sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(g_dev.exact_sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  g_dev.texture_storage = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
  // Compressed levels are only ever sent whole into storage made for the chain at once.
  g_block_textures = g_dev.texture_storage && epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
  glGenTextures(1, &g_dev.white);
  glBindTexture(GL_TEXTURE_2D, g_dev.white);
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  g_dev.bound = GFX_TEXTURE_NONE;

  GLfloat max_bias = 0.0f;
  glGetFloatv(GL_MAX_TEXTURE_LOD_BIAS, &max_bias);
  if (max_bias < 4.5f) std::fprintf(stderr, "the driver limits the mip bias to %.1f\n", max_bias);

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);

  if (!make_target(samples)) {
    gfx_device_destroy();
    return false;
  }
  g_dev.ready = true;
  gfx_set_default_states();
  return true;
}

void gfx_device_destroy() {
  if (g_dev.program) {
    release_target();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteProgram(g_dev.program);
    glDeleteBuffers(1, &g_dev.quad_buffer);
    glDeleteBuffers(1, &g_dev.index_buffer);
    glDeleteVertexArrays(1, &g_dev.vertex_array);
    glDeleteSamplers(1, &g_dev.sampler);
    glDeleteSamplers(1, &g_dev.exact_sampler);
    glDeleteTextures(1, &g_dev.white);
  }
  // Quads queued for a device that is gone are dropped with it.
  g_dev = Device{};
  g_block_textures = false;
  g_batch.quads = 0;
  g_batch.valid = false;
  g_batch.sampler_set = false;
}

bool gfx_device_ready() { return g_dev.ready; }

bool gfx_device_set_samples(int32_t samples) {
  if (!g_dev.ready) return false;
  gfx_device_flush();
  if ((samples > 1 ? samples : 0) == g_dev.samples) return true;
  if (make_target(samples)) return true;
  // Fall back to one sample rather than drawing into nothing.
  return make_target(0);
}

int32_t gfx_target_width() { return g_dev.width; }
int32_t gfx_target_height() { return g_dev.height; }
int32_t gfx_target_samples() { return g_dev.samples; }

// ---------------------------------------------------------------- frames

void gfx_device_begin_target() {
  g_gfx_state.colour_source = GFX_COLOUR_TEXTURE;
  if (!g_dev.ready) return;
  draw_batch();
  glBindFramebuffer(GL_FRAMEBUFFER, g_dev.target_fbo);
  g_dev.viewport[0] = g_dev.viewport[1] = 0;
  g_dev.viewport[2] = g_dev.width;
  g_dev.viewport[3] = g_dev.height;
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  gfx_device_flush();
}

void gfx_device_viewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!g_dev.ready) return;
  draw_batch();
  g_dev.viewport[0] = x;
  g_dev.viewport[1] = g_dev.height - y - height;
  g_dev.viewport[2] = width;
  g_dev.viewport[3] = height;
  gfx_device_flush();
}

void gfx_device_blit_to_window(int32_t drawable_width, int32_t drawable_height) {
  if (!g_dev.ready) return;
  gfx_device_flush();
  const GLuint frame = resolved_frame();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, g_dev.width, g_dev.height, 0, 0, drawable_width, drawable_height, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, g_dev.target_fbo);
}

bool gfx_device_read_target_bgr(uint8_t* out, int32_t size) {
  if (!g_dev.ready) return false;
  if (static_cast<int64_t>(size) < 3LL * g_dev.width * g_dev.height) return false;
  gfx_device_flush();
  const GLuint frame = resolved_frame();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, g_dev.width, g_dev.height, GL_BGR, GL_UNSIGNED_BYTE, out);
  glBindFramebuffer(GL_FRAMEBUFFER, g_dev.target_fbo);
  return glGetError() == GL_NO_ERROR;
}

void gfx_set_default_states() {
  g_gfx_state.blend = 0;
  g_gfx_state.sampler.wrap = 0;
  g_gfx_state.sampler.min_filter = GFX_FILTER_LINEAR;
  g_gfx_state.sampler.mag_filter = GFX_FILTER_LINEAR;
  g_gfx_state.sampler.mip_filter = GFX_FILTER_LINEAR;
  g_gfx_state.sampler.lod_bias = 0.0f;
  g_gfx_state.colour_source = GFX_COLOUR_TEXTURE;
  if (g_gfx_recording || !g_dev.ready) return;
  draw_batch();
  glUseProgram(g_dev.program);
  float m[16];
  gfx_projection_matrix(m);
  glUniformMatrix4fv(g_dev.proj_location, 1, GL_FALSE, m);
  glEnable(GL_BLEND);
  gfx_device_flush();
}

void gfx_device_current_key(GfxDrawKey* key) {
  *key = GfxDrawKey{};
  key->texture = g_dev.bound;
  key->blend = g_gfx_state.blend;
  key->sampler = g_gfx_state.sampler;
  std::memcpy(key->viewport, g_dev.viewport, sizeof key->viewport);
  key->colour_source = g_gfx_state.colour_source == GFX_COLOUR_FLAT ? GFX_COLOUR_FLAT : GFX_COLOUR_TEXTURE;
}

void gfx_set_colour_source(int32_t source) { g_gfx_state.colour_source = source; }

void gfx_device_queue_quad(const QuadVertex vertices[4], const GfxDrawKey* key) {
  if (!g_dev.ready) return;
  if (!g_batch.valid || std::memcmp(key, &g_batch.key, sizeof *key) != 0) {
    draw_batch();
    apply_key(*key);
  } else if (g_batch.quads == GFX_BATCH_QUADS) {
    draw_batch();
  }
  std::memcpy(&g_batch.vertices[g_batch.quads * 4], vertices, 4 * sizeof(QuadVertex));
  g_batch.quads += 1;
}

void gfx_device_flush() {
  if (!g_dev.ready || g_gfx_recording) return;
  draw_batch();
  GfxDrawKey key;
  gfx_device_current_key(&key);
  apply_key(key);
}

int32_t gfx_device_draw_count() { return g_dev.draws; }

void gfx_submit_quad() {
  if (g_gfx_recording) {
    if (g_gfx_record_count < GFX_RECORD_MAX) {
      GfxRecordedQuad& r = g_gfx_record[g_gfx_record_count];
      std::memcpy(r.vertices, g_quad, sizeof g_quad);
      r.state = g_gfx_state;
      r.texture = g_record_bound;
    }
    g_gfx_record_count += 1;
    return;
  }
  if (!g_dev.ready) return;
  GfxDrawKey key;
  gfx_device_current_key(&key);
  gfx_device_queue_quad(g_quad, &key);
}

// ---------------------------------------------------------------- textures

void gfx_bind_texture(uint32_t texture) {
  if (g_gfx_recording) {
    g_record_bound = texture;
    return;
  }
  if (!g_dev.ready) return;
  g_dev.bound = texture;  // reaches GL with the next quad's key
}

uint32_t gfx_bound_texture() { return g_gfx_recording ? g_record_bound : g_dev.bound; }

bool gfx_block_textures_supported() { return g_block_textures.load(); }

namespace {

// The GL internal format of a block format; 0 for none. DXT1 is read with its one-bit alpha, as
// the decoder reads it.
GLenum block_format_gl(int32_t format) {
  switch (format) {
    case PIXELS_DXT1: return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case PIXELS_DXT3: return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    case PIXELS_DXT5: return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    default: return 0;
  }
}

}  // namespace

uint32_t gfx_create_texture(int32_t width, int32_t height, int32_t levels, bool has_alpha) {
  return gfx_create_texture_format(width, height, levels, PIXELS_BGRA8, has_alpha);
}

uint32_t gfx_create_texture_format(int32_t width, int32_t height, int32_t levels, int32_t format, bool has_alpha) {
  if (!g_dev.ready || width <= 0 || height <= 0 || levels <= 0) return GFX_TEXTURE_NONE;
  const GLenum blocks = block_format_gl(format);
  if (format != PIXELS_BGRA8 && (!blocks || !g_block_textures)) return GFX_TEXTURE_NONE;
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  if (blocks) {
    glTexStorage2D(GL_TEXTURE_2D, levels, blocks, width, height);
  } else if (g_dev.texture_storage) {
    // One allocation of the whole chain. Level by level, the driver may first guess a chain
    // and then build the final one beside it, holding the texture twice until the first draw.
    glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, width, height);
  } else {
    for (int32_t level = 0; level < levels; ++level) {
      const int32_t w = (width >> level) > 0 ? (width >> level) : 1;
      const int32_t h = (height >> level) > 0 ? (height >> level) : 1;
      glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    }
  }
  // Without this a texture with fewer levels than a full chain is incomplete and samples black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  if (!has_alpha) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
  rebind_key_texture();
  return t;
}

void gfx_upload_texture_level(uint32_t texture, int32_t level, int32_t width, int32_t height,
                              const uint8_t* bgra) {
  if (!g_dev.ready || texture == GFX_TEXTURE_NONE || !bgra || width <= 0 || height <= 0) return;
  draw_batch_using(texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
  rebind_key_texture();
}

void gfx_upload_texture_blocks(uint32_t texture, int32_t level, int32_t width, int32_t height, int32_t format,
                               const uint8_t* blocks) {
  const GLenum gl_format = block_format_gl(format);
  if (!g_dev.ready || texture == GFX_TEXTURE_NONE || !blocks || !gl_format || width <= 0 || height <= 0) return;
  draw_batch_using(texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glCompressedTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, width, height, gl_format,
                            static_cast<GLsizei>(gfx_level_bytes(format, width, height)), blocks);
  rebind_key_texture();
}

void gfx_delete_texture(uint32_t texture) {
  if (!g_dev.ready || texture == GFX_TEXTURE_NONE) return;
  draw_batch_using(texture);
  GLuint t = texture;
  glDeleteTextures(1, &t);
  // GL would rebind name 0, which samples black: the white texture stands for "none".
  if (g_dev.bound == texture) gfx_bind_texture(GFX_TEXTURE_NONE);
  if (g_batch.valid && g_batch.key.texture == texture) g_batch.valid = false;
}

uint32_t gfx_create_coverage_texture(int32_t side) {
  if (!g_dev.ready || side <= 0) return GFX_TEXTURE_NONE;
  const std::vector<uint8_t> zeros(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side, side, 0, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // One level: under a mip filter an incomplete chain samples black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  rebind_key_texture();
  return t;
}

void gfx_upload_coverage_box(uint32_t texture, int32_t x, int32_t y, int32_t width, int32_t height, int32_t pitch,
                             const uint8_t* bytes) {
  if (!g_dev.ready || texture == GFX_TEXTURE_NONE || !bytes || width <= 0 || height <= 0 || pitch < width) return;
  // Queued quads read other boxes of the atlas, never this one, so they need not be drawn
  // first; emptying the atlas is the caller's flush.
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // coverage rows are not 4-byte aligned
  glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RED, GL_UNSIGNED_BYTE, bytes);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  rebind_key_texture();
}

int32_t gfx_max_texture_size() {
  if (!g_dev.ready) return 0;
  GLint max_size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
  return max_size;
}

// ---------------------------------------------------------------- other GL users

void gfx_device_save_bindings(GfxDeviceBindings* b) {
  *b = GfxDeviceBindings{};
  if (!g_dev.ready) return;
  gfx_device_flush();
  GLint v = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &v); b->program = static_cast<uint32_t>(v);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &v); b->vertex_array = static_cast<uint32_t>(v);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &v); b->array_buffer = static_cast<uint32_t>(v);
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &v); b->texture_unit0 = static_cast<uint32_t>(v);
  glGetIntegerv(GL_SAMPLER_BINDING, &v); b->sampler_unit0 = static_cast<uint32_t>(v);
  glGetIntegerv(GL_BLEND_SRC_RGB, &v); b->blend_src_rgb = static_cast<uint32_t>(v);
  glGetIntegerv(GL_BLEND_DST_RGB, &v); b->blend_dst_rgb = static_cast<uint32_t>(v);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &v); b->blend_src_alpha = static_cast<uint32_t>(v);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &v); b->blend_dst_alpha = static_cast<uint32_t>(v);
  glGetIntegerv(GL_VIEWPORT, b->viewport);
}

void gfx_device_restore_bindings(const GfxDeviceBindings* b) {
  if (!g_dev.ready) return;
  glUseProgram(b->program);
  glBindVertexArray(b->vertex_array);
  glBindBuffer(GL_ARRAY_BUFFER, b->array_buffer);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, b->texture_unit0);
  glBindSampler(0, b->sampler_unit0);
  glBlendFuncSeparate(b->blend_src_rgb, b->blend_dst_rgb, b->blend_src_alpha, b->blend_dst_alpha);
  glViewport(b->viewport[0], b->viewport[1], b->viewport[2], b->viewport[3]);
  g_batch.valid = false;  // GL holds what was saved, not necessarily the batch's key
}
