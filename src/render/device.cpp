// The OpenGL device. It copies the fixed-function behaviour the game was drawn for: one
// textured, coloured quad per draw, texture x colour, a blend mode per quad, one sampler whose
// state lasts until changed, no depth buffer, and a back buffer of its own that present
// stretches onto whatever size the window has. Every call runs on the main thread; without a
// device (headless tests) drawing calls do nothing.
#include "render/device.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>

QuadVertex g_quad[4] = {};
GfxRenderState g_gfx_state = {};
uint8_t g_gfx_recording = 0;
int32_t g_gfx_record_count = 0;
GfxRecordedQuad g_gfx_record[GFX_RECORD_MAX] = {};

const char* const GFX_MODULATE_FRAGMENT_SHADER = R"(#version 330 core
in vec4 v_colour;
in vec2 v_uv;
uniform sampler2D u_texture;
out vec4 o_colour;
void main() { o_colour = texture(u_texture, v_uv) * v_colour; }
)";

namespace {

struct Device {
  bool ready;
  GLuint program;
  GLint proj_location;
  GLuint vertex_array;
  GLuint quad_buffer;  // 96 bytes, refilled by every draw
  GLuint sampler;
  GLuint white;        // 1 x 1 opaque white: what "no texture" samples
  GLuint target_fbo;   // the back buffer the frame is drawn into
  GLuint target_rb;
  GLuint resolve_fbo;  // single-sample copy of a multisampled target
  GLuint resolve_rb;
  int32_t width;
  int32_t height;
  int32_t samples;
  uint32_t bound;      // GFX_TEXTURE_NONE while the white texture is bound
};

Device g_dev = {};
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
  g_dev.program = gfx_make_program(kVertexShader, GFX_MODULATE_FRAGMENT_SHADER, "sprite");
  if (!g_dev.program) return false;
  g_dev.proj_location = glGetUniformLocation(g_dev.program, "u_projection");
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
  glViewport(0, 0, g_dev.width, g_dev.height);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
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

void apply_state() {
  uint32_t src = 0, dst = 0;
  gfx_blend_factors(g_gfx_state.blend, &src, &dst);
  glBlendFunc(src, dst);
  const GfxSamplerState& s = g_gfx_state.sampler;
  const GLint address = s.wrap ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glSamplerParameteri(g_dev.sampler, GL_TEXTURE_WRAP_S, address);
  glSamplerParameteri(g_dev.sampler, GL_TEXTURE_WRAP_T, address);
  glSamplerParameteri(g_dev.sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(gfx_min_filter_gl(&s)));
  glSamplerParameteri(g_dev.sampler, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(gfx_mag_filter_gl(&s)));
  glSamplerParameterf(g_dev.sampler, GL_TEXTURE_LOD_BIAS, s.lod_bias);
}

void bind_name(uint32_t texture) {
  glBindTexture(GL_TEXTURE_2D, texture != GFX_TEXTURE_NONE ? texture : g_dev.white);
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
  glBufferData(GL_ARRAY_BUFFER, sizeof g_quad, nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex), reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(16));

  glGenSamplers(1, &g_dev.sampler);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, g_dev.sampler);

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
    glDeleteVertexArrays(1, &g_dev.vertex_array);
    glDeleteSamplers(1, &g_dev.sampler);
    glDeleteTextures(1, &g_dev.white);
  }
  g_dev = Device{};
}

bool gfx_device_ready() { return g_dev.ready; }

bool gfx_device_set_samples(int32_t samples) {
  if (!g_dev.ready) return false;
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
  if (!g_dev.ready) return;
  glBindFramebuffer(GL_FRAMEBUFFER, g_dev.target_fbo);
  glViewport(0, 0, g_dev.width, g_dev.height);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

void gfx_device_viewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!g_dev.ready) return;
  glViewport(x, g_dev.height - y - height, width, height);
}

void gfx_device_blit_to_window(int32_t drawable_width, int32_t drawable_height) {
  if (!g_dev.ready) return;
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
  if (g_gfx_recording || !g_dev.ready) return;
  glUseProgram(g_dev.program);
  float m[16];
  gfx_projection_matrix(m);
  glUniformMatrix4fv(g_dev.proj_location, 1, GL_FALSE, m);
  glEnable(GL_BLEND);
  apply_state();
}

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
  apply_state();
  glUseProgram(g_dev.program);
  glBindVertexArray(g_dev.vertex_array);
  glBindBuffer(GL_ARRAY_BUFFER, g_dev.quad_buffer);
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof g_quad, g_quad);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// ---------------------------------------------------------------- textures

void gfx_bind_texture(uint32_t texture) {
  if (g_gfx_recording) {
    g_record_bound = texture;
    return;
  }
  if (!g_dev.ready) return;
  g_dev.bound = texture;
  bind_name(texture);
}

uint32_t gfx_bound_texture() { return g_gfx_recording ? g_record_bound : g_dev.bound; }

uint32_t gfx_create_texture(int32_t width, int32_t height, int32_t levels, bool has_alpha) {
  if (!g_dev.ready || width <= 0 || height <= 0 || levels <= 0) return GFX_TEXTURE_NONE;
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  for (int32_t level = 0; level < levels; ++level) {
    const int32_t w = (width >> level) > 0 ? (width >> level) : 1;
    const int32_t h = (height >> level) > 0 ? (height >> level) : 1;
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  }
  // Without this a texture with fewer levels than a full chain is incomplete and samples black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  if (!has_alpha) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
  bind_name(g_dev.bound);
  return t;
}

void gfx_upload_texture_level(uint32_t texture, int32_t level, int32_t width, int32_t height,
                              const uint8_t* bgra) {
  if (!g_dev.ready || texture == GFX_TEXTURE_NONE || !bgra || width <= 0 || height <= 0) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgra);
  bind_name(g_dev.bound);
}

void gfx_delete_texture(uint32_t texture) {
  if (!g_dev.ready || texture == GFX_TEXTURE_NONE) return;
  GLuint t = texture;
  glDeleteTextures(1, &t);
  // GL would rebind name 0, which samples black: the white texture stands for "none".
  if (g_dev.bound == texture) gfx_bind_texture(GFX_TEXTURE_NONE);
}

// ---------------------------------------------------------------- other GL users

void gfx_device_save_bindings(GfxDeviceBindings* b) {
  *b = GfxDeviceBindings{};
  if (!g_dev.ready) return;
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
}
