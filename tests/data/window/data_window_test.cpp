// The generated data folder through the game itself, in a window of SDL's off-screen driver:
// the start-up loading (the loading screen's textures, films and sounds, then the loading thread
// with its texture uploads flushed to the device) complains about nothing, and a frame of the
// game shows what a player should see: two fighters told apart by their skins' colours, a menu
// frame of stone and the cursor (kept as artifacts/data_window.png); the props of the world, a
// broken pot's shards, a flock, a grown mushroom and a score pop-up with its number (kept as
// artifacts/props_window.png); a sword, a dog on its leash and a fireball bursting between them
// (kept as artifacts/weapons_window.png); a humanoid glowing with the flame power, the dragon
// that follows it and a wave of flyers above (kept as artifacts/creatures_window.png); the
// ninja game's help scroll in its picture; and its first stage's level under the sky (kept as
// artifacts/level_frame.png).
//
// Built twice: as test_data_window on SDL's off-screen driver, and as test_world_window in a
// real window of a private X server (tests/data/window/xvfb_test.sh), which alone runs the
// weapons and creatures frames.
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/loading.h"
#include "audio/sound.h"
#include "modes/game_draw.h"
#include "modes/ninja_fixture.h"
#include "modes/scenario.h"
#include "platform/file.h"
#include "platform/film.h"
#include "platform/window.h"
#include "render/assets.h"
#include "render/device.h"
#include "render/font.h"
#include "render/gfx.h"
#include "render/image.h"
#include "render/texture.h"
#include "render/world_sprite.h"
#include "sim/fighter.h"
#include "sim/items.h"
#include "sim/weapon.h"
#include "support/temp_roots.h"
#include "ui/msglog.h"
#include "ui/panel.h"
#include "ui/text.h"
#include "world/chuchu.h"
#include "world/entity.h"
#include "world/entity_types.h"
#include "world/game.h"
#include "world/geometry.h"
#include "world/ninja.h"
#include "world/scenery.h"
#include "world/spawners.h"

namespace {

constexpr int32_t W = 800, H = 600;
#ifdef VELMORA_WINDOW_X11
constexpr bool UNDER_X = true;
constexpr const char* VIDEO_DRIVER = "x11";
#else
constexpr bool UNDER_X = false;
constexpr const char* VIDEO_DRIVER = "offscreen";
#endif
constexpr const char* SKIN_FOLDER = "Graphics\\Character_Graphics\\Character_Skins\\";

// Standard error of this process, sent into a file while it is held.
class StderrCapture {
 public:
  bool begin() {
    std::fflush(stderr);
    char name[] = "/tmp/velmora-stderr-XXXXXX";
    fd_ = mkstemp(name);
    if (fd_ < 0) return false;
    path_ = name;
    saved_ = dup(2);
    return saved_ >= 0 && dup2(fd_, 2) >= 0;
  }
  std::string end() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
    if (fd_ >= 0) close(fd_);
    std::string text = TempRoots::slurp(path_);
    std::remove(path_.c_str());
    return text;
  }

 private:
  int fd_ = -1;
  int saved_ = -1;
  std::string path_;
};

// A picture of the data folder decoded as a file, apart from the texture loader.
GfxImage decode_file(const char* game_path) {
  GfxImage image = {};
  uint8_t* bytes = nullptr;
  int32_t size = 0;
  if (file_read_all(gfx_find_texture_file(game_path), &bytes, &size)) {
    gfx_decode_image(bytes, static_cast<size_t>(size), &image);
  }
  free(bytes);
  return image;
}

struct Rgb {
  double r, g, b;
};

// Mean colour of the picture's pixels in [x0, x1) x [y0, y1).
Rgb image_mean(const GfxImage& im, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  Rgb sum = {0, 0, 0};
  int32_t n = 0;
  for (int32_t y = y0; y < y1 && y < im.height; ++y) {
    for (int32_t x = x0; x < x1 && x < im.width; ++x) {
      const uint8_t* p = im.bgra + (static_cast<size_t>(y) * im.width + x) * 4;
      sum = {sum.r + p[2], sum.g + p[1], sum.b + p[0]};
      ++n;
    }
  }
  if (n == 0) return {-1000, -1000, -1000};
  return {sum.r / n, sum.g / n, sum.b / n};
}

// The mean colour of a skin's chest cell, quarter (2, 0), inside a margin of an eighth of it.
Rgb skin_chest_colour(const char* skin_name) {
  const std::string path = std::string(SKIN_FOLDER) + "VLMR_SKIN_" + skin_name + ".tga";
  GfxImage im = decode_file(path.c_str());
  const int32_t c = im.width / 4;
  const Rgb mean = image_mean(im, 2 * c + c / 8, c / 8, 3 * c - c / 8, c - c / 8);
  gfx_image_free(&im);
  return mean;
}

double distance(Rgb a, Rgb b) {
  return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

// The read-back frame: blue, green, red, bottom row first.
struct Frame {
  std::vector<uint8_t> bgr = std::vector<uint8_t>(static_cast<size_t>(W) * H * 3);
  const uint8_t* at(int32_t x, int32_t y) const { return &bgr[(static_cast<size_t>(H - 1 - y) * W + x) * 3]; }
  // Mean colour of the (2r + 1)-pixel square around (x, y), screen rows counted from the top.
  Rgb mean(int32_t x, int32_t y, int32_t r) const {
    Rgb sum = {0, 0, 0};
    int32_t n = 0;
    for (int32_t yy = y - r; yy <= y + r; ++yy) {
      for (int32_t xx = x - r; xx <= x + r; ++xx) {
        if (xx < 0 || yy < 0 || xx >= W || yy >= H) continue;
        const uint8_t* p = at(xx, yy);
        sum = {sum.r + p[2], sum.g + p[1], sum.b + p[0]};
        ++n;
      }
    }
    return {sum.r / n, sum.g / n, sum.b / n};
  }
  // The largest red + green + blue within r of (x, y).
  int32_t brightest(int32_t x, int32_t y, int32_t r) const {
    int32_t best = 0;
    for (int32_t yy = y - r; yy <= y + r; ++yy) {
      for (int32_t xx = x - r; xx <= x + r; ++xx) {
        if (xx < 0 || yy < 0 || xx >= W || yy >= H) continue;
        const uint8_t* p = at(xx, yy);
        best = std::max(best, p[0] + p[1] + p[2]);
      }
    }
    return best;
  }
  bool write_png(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
      png_destroy_write_struct(&png, &info);
      std::fclose(f);
      return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, W, H, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(W) * 3);
    for (int32_t y = 0; y < H; ++y) {
      for (int32_t x = 0; x < W; ++x) {
        const uint8_t* p = at(x, y);
        row[x * 3] = p[2];
        row[x * 3 + 1] = p[1];
        row[x * 3 + 2] = p[0];
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
  }
};

std::string rgb_text(Rgb c) {
  char s[64];
  std::snprintf(s, sizeof s, "(%.0f, %.0f, %.0f)", c.r, c.g, c.b);
  return s;
}

// One game start-up against the data folder, shared by the tests: the window and device, the
// fonts, the start-up data and the loading thread, with standard error captured throughout.
class DataWindow : public ::testing::Test {
 protected:
  static inline TempRoots* s_roots = nullptr;
  static inline std::string s_stderr;
  static inline bool s_started = false;

  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", VIDEO_DRIVER, 1);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_LoadLibrary(nullptr);  // keeps the driver's own allocations reachable
    s_roots = new TempRoots();
    setenv("XDG_DATA_HOME", s_roots->user.c_str(), 1);
    ContentError err = {};
    if (!content_mount(VELMORA_DATA_DIR, (s_roots->user + "/velmora").c_str(), &err)) {
      std::fprintf(stderr, "cannot mount the data folder: %s\n", err.description);
      return;
    }
    if (!window_open_game("data window test", 0, W, H, 0, false) || !gfx_device_create(W, H, 0)) return;
    StderrCapture capture;
    if (!capture.begin()) return;
    // The start-up order of the program, from the language file to the joined loading thread.
    for (const char* folder : {"data", "mod_skins", "tcache", "movies", "movies\\movie_sound", "screenshots"}) {
      file_make_dir(folder);
    }
    text_load("gametext_english.txt");
    gfx_init_renderer();
    {
      std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
      gfx_create_fonts();
    }
    app_load_start_data();
    g_loading_done.store(0);
    std::thread loader(app_load_thread);
    // The loader waits while too much is queued: the main thread uploads as the loading loop does.
    while (!g_loading_done.load()) {
      {
        std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
        gfx_flush_texture_uploads();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    loader.join();
    gfx_flush_texture_uploads();
    s_stderr = capture.end();
    if (!s_stderr.empty()) std::fprintf(stderr, "start-up printed:\n%s", s_stderr.c_str());
    s_started = true;
  }
  static void TearDownTestSuite() {
    film_close_all();
    snd_shutdown();
    text_clear();
    gfx_release_fonts();
    gfx_clear_texture_slots();
    for (GfxTexture& t : g_textures) t = GfxTexture{};
    gfx_release_device();
    window_close();
    delete s_roots;
    s_roots = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(s_started) << "the start-up did not run"; }
};

}  // namespace

TEST_F(DataWindow, StartUpLoadsEverythingWithoutAComplaint) {
  // What the loaders print when a file is missing its mark: a texture that would not load or was
  // too big, a sound that would not decode, a text line dropped or doubled.
  for (const char* complaint : {"failed to load", "a side: not loaded", "sound: cannot decode", "sound: refusing",
                                "sound: no frames", "is duplicated", "is skipped"}) {
    EXPECT_EQ(s_stderr.find(complaint), std::string::npos) << complaint << " in:\n" << s_stderr;
  }
  EXPECT_EQ(gfx_queued_upload_bytes(), 0);
  // Every planned texture and every start-up texture reached the device.
  for (int32_t i = 0; i < TEXTURE_PLAN_COUNT; ++i) {
    const int32_t slot = TEXTURE_PLAN[i].slot;
    EXPECT_NE(g_textures[slot].name, GFX_TEXTURE_NONE) << "slot " << slot << " " << TEXTURE_PLAN[i].file;
  }
  for (int32_t slot : {513, 514, 515, 516, 517, 523, 990}) EXPECT_NE(g_textures[slot].name, GFX_TEXTURE_NONE) << slot;
  // Posts from the loading thread wait for the next drawn frame: draw one, then the log is still empty.
  EXPECT_EQ(g_log_count, 0) << g_log_lines[0].text;
  gfx_begin_frame();
  gfx_reset_view();
  msglog_draw();
  gfx_end_frame();
  EXPECT_EQ(g_log_count, 0) << g_log_lines[0].text;
}

TEST_F(DataWindow, TwoFightersTheirSkinColoursAMenuFrameAndTheCursorShow) {
  // Ha Ji Mi (character 1) for seat 0, Vori Didu (character 3) beside him, in full daylight,
  // where a body at the fighters' depth is drawn in its skin's own colours.
  scenario_build();
  Fighter& blue = g_fighters[0];
  fighter_set_character(&blue, 1);
  const int32_t other = fighter_spawn(BODY_HUMANOID, 1300, 670, 1, 1.0f);
  ASSERT_GE(other, 0);
  Fighter& red = g_fighters[other];
  red.team = 2;
  fighter_set_character(&red, 3);
  g_player_inputs[0].x = g_player_inputs[0].x_copy = 1500.0f;  // the cursor clear of both bodies
  g_player_inputs[0].y = g_player_inputs[0].y_copy = 250.0f;
  g_day_phase = 0.75f;
  for (int i = 0; i < 100; ++i) scenario_step(0, 0, false);
  ASSERT_GT(g_light_level[1], 0.99f);

  // A menu as a screen shows one: updated until it has slid in.
  MenuPanel menu(SLIDE_RIGHT_TO_LEFT);
  ui_setup_menu(&menu, 170, 120, 2, 1, {{MENU_ITEM_HEADING, "OPTIONS"}});
  for (int i = 0; i < 40; ++i) {
    menu.update();
    ui_animate_panels();
  }
  ASSERT_TRUE(ui_is_panel_settled(&menu));

  g_render_fraction = 1.0f;
  Frame frame;
  gfx_begin_frame();
  gfx_reset_view();
  game_draw_scene();
  menu.draw();
  ui_draw_leftover_panels();
  msglog_draw();
  ASSERT_TRUE(gfx_device_read_target_bgr(frame.bgr.data(), static_cast<int32_t>(frame.bgr.size())));
  gfx_end_frame();
  gfx_present();
  // CI keeps this picture: a person can see what the checks below describe.
  std::filesystem::create_directories(VELMORA_ARTIFACT_DIR);
  EXPECT_TRUE(frame.write_png(std::string(VELMORA_ARTIFACT_DIR) + "/data_window.png"));

  // Each chest, at the centre of its sprite (midway between the chest and belly particles).
  const Rgb skin_blue = skin_chest_colour("ha_ji_mi");
  const Rgb skin_red = skin_chest_colour("vori_didu");
  ASSERT_GT(distance(skin_blue, skin_red), 60.0) << "the two skins' chests are too alike to tell apart";
  // The film-grain filter is off by default, so the scene carries its warm tint: (132, 77, 6)
  // added by its own colour, c x c / 255 more in each channel.
  const auto tinted = [](Rgb c) {
    return Rgb{std::min(c.r + 132.0 * 132.0 / 255.0, 255.0), std::min(c.g + 77.0 * 77.0 / 255.0, 255.0),
               std::min(c.b + 6.0 * 6.0 / 255.0, 255.0)};
  };
  const Rgb want_blue = tinted(skin_blue);
  const Rgb want_red = tinted(skin_red);
  struct Body {
    const Fighter* f;
    Rgb want, other;
  };
  for (const Body& b : {Body{&blue, want_blue, want_red}, Body{&red, want_red, want_blue}}) {
    const BodyParticle& c = b.f->particles[POINT_CHEST];
    const BodyParticle& d = b.f->particles[POINT_BELLY];
    float sx = 0.0f, sy = 0.0f;
    ASSERT_GT(world_project((c.x + d.x) / 2.0f, (c.y + d.y) / 2.0f, b.f->depth, &sx, &sy), 0.0f);
    ASSERT_TRUE(sx > 10.0f && sx < W - 10.0f && sy > 10.0f && sy < H - 10.0f) << sx << ", " << sy;
    const Rgb seen = frame.mean(static_cast<int32_t>(sx), static_cast<int32_t>(sy), 2);
    const std::string where = "character " + std::to_string(b.f->character) + " at (" + std::to_string(sx) + ", " +
                              std::to_string(sy) + "): seen " + rgb_text(seen) + ", skin " + rgb_text(b.want);
    EXPECT_LT(distance(seen, b.want), 30.0) << where;
    EXPECT_LT(distance(seen, b.want) * 3.0, distance(seen, b.other)) << where;
  }

  // The frame: stone, drawn in grey 102, wherever no text lies over it. Centre (170, 120), 2 x 1
  // tiles: the stone spans x 42-298 and y 24-216 (the right and bottom tiles' outer halves are
  // shadow); the heading sits at y 66-100. Points in the corner, side, middle and bottom tiles.
  GfxImage stone = decode_file("Graphics\\pointers\\Frame_MM.tga");
  ASSERT_GT(stone.width, 0);
  const Rgb s = image_mean(stone, 0, 0, stone.width, stone.height);
  gfx_image_free(&stone);
  const Rgb want_stone = {s.r * 102 / 255, s.g * 102 / 255, s.b * 102 / 255};
  const int32_t stone_points[][2] = {{60, 44}, {270, 44}, {74, 120}, {138, 130}, {266, 120},
                                     {74, 190}, {170, 190}, {266, 190}};
  for (const auto& p : stone_points) {
    const Rgb seen = frame.mean(p[0], p[1], 3);
    EXPECT_LT(distance(seen, want_stone), 16.0) << "frame at (" << p[0] << ", " << p[1] << "): seen "
                                                << rgb_text(seen) << ", stone " << rgb_text(want_stone);
  }

  // The cursor: seat 0's pointer where entity 0 was projected, brighter than what is around it
  // and in the colour of team 1, blue.
  const Entity& pointer = g_entities[0];
  ASSERT_EQ(pointer.type, ENT_POINTER);
  const int32_t cx = static_cast<int32_t>(util_lerp(&pointer.screen_x));
  const int32_t cy = static_cast<int32_t>(util_lerp(&pointer.screen_y));
  ASSERT_TRUE(cx > 40 && cx < W - 40 && cy > 40 && cy < H - 40) << cx << ", " << cy;
  const int32_t at_cursor = frame.brightest(cx, cy, 12);
  const int32_t beside = std::max(frame.brightest(cx - 40, cy, 6), frame.brightest(cx + 40, cy, 6));
  EXPECT_GT(at_cursor, beside + 90) << "cursor at (" << cx << ", " << cy << ")";
  const Rgb centre = frame.mean(cx, cy, 1);
  EXPECT_GT(centre.b, std::max(centre.r, centre.g) + 60.0) << "cursor at (" << cx << ", " << cy << "): " << rgb_text(centre);
}

namespace {

// The whole scene drawn into `frame`.
void draw_scene_into(Frame* frame) {
  g_render_fraction = 1.0f;
  gfx_begin_frame();
  gfx_reset_view();
  game_draw_scene();
  ASSERT_TRUE(gfx_device_read_target_bgr(frame->bgr.data(), static_cast<int32_t>(frame->bgr.size())));
  gfx_end_frame();
  gfx_present();
}

// Every live entity's projected point, as the preamble writes it, without moving anything.
void project_all() {
  for (Entity& e : g_entities) {
    if (e.type == ENT_NONE) continue;
    world_project(e.x.cur, e.y.cur, e.depth.cur, &e.proj_x, &e.proj_y);
    e.screen_x = {e.proj_x, e.proj_x};
    e.screen_y = {e.proj_y, e.proj_y};
  }
}

// Projected points of the live entities of `type`.
std::vector<std::pair<int32_t, int32_t>> points_of(int32_t type) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const Entity& e : g_entities) {
    if (e.type != type) continue;
    float sx = 0.0f, sy = 0.0f;
    world_project(e.x.cur, e.y.cur, e.depth.cur, &sx, &sy);
    if (sx > 8.0f && sx < W - 8.0f && sy > 8.0f && sy < H - 8.0f) {
      out.emplace_back(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
    }
  }
  return out;
}

// Entities of `type` taken out of the pool for one frame (their slots read as free), then put back.
struct Hidden {
  int32_t type;
  std::vector<int32_t> slots;
  explicit Hidden(int32_t t) : type(t) {
    for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
      if (g_entities[s].type == t) {
        slots.push_back(s);
        g_entities[s].type = ENT_NONE;
      }
    }
  }
  ~Hidden() {
    for (int32_t s : slots) g_entities[s].type = type;
  }
};

struct SpriteSeen {
  float x, y;
};
inline std::vector<SpriteSeen> g_scroll_sprites;
inline WorldSpriteSink g_real_sink = nullptr;

bool note_scroll_picture(float x, float y, float depth, float width, float height, float scale, float angle,
                         int32_t red, int32_t green, int32_t blue, int32_t alpha, int32_t slot, bool mirror_u,
                         bool mirror_v, float u0, float v0, float u1, float v1, bool no_mip, bool wrap, float mip_bias,
                         int32_t blend, bool flat) {
  if (slot == 530) g_scroll_sprites.push_back({x, y});
  return g_real_sink(x, y, depth, width, height, scale, angle, red, green, blue, alpha, slot, mirror_u, mirror_v, u0,
                     v0, u1, v1, no_mip, wrap, mip_bias, blend, flat);
}

}  // namespace

TEST_F(DataWindow, ShardsAFlockAMushroomAndAScorePopUpShow) {
  scenario_build();
  g_day_phase = 0.75f;
  for (int i = 0; i < 100; ++i) scenario_step(0, 0, false);
  // A still camera at zoom 1 over the fighter: a world point at depth 1 is a screen pixel.
  g_cam_tracking = 0;
  cam_snap(1000.0f, 400.0f, 1.0f);
  g_player_inputs[0].x = g_player_inputs[0].x_copy = 1350.0f;  // the cursor out of the way
  g_player_inputs[0].y = g_player_inputs[0].y_copy = 150.0f;

  g_in_sim_step = 1;
  const int32_t pot = ent_spawn(ENT_POT, 720.0f, 420.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
  ASSERT_GE(pot, 0);
  g_entities[pot].health = 0.0f;
  ent_update(g_entities[pot]);
  ASSERT_EQ(g_entities[pot].type, ENT_NONE);
  for (int32_t k = 0; k < 5; ++k) {
    ent_spawn(ENT_BUTTERFLY, 880.0f + 45.0f * static_cast<float>(k), 200.0f + 20.0f * static_cast<float>(k % 2), 1.0f,
              0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
  }
  const int32_t mushroom =
      ent_spawn(ENT_MUSHROOM, 1250.0f, 600.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
  for (int32_t k = 0; k < 200; ++k) ent_update(g_entities[mushroom]);
  ASSERT_EQ(g_entities[mushroom].scale.cur, g_mushroom_size);
  const int32_t popup = ent_spawn(ENT_SCORE_POPUP, 1100.0f, 250.0f, 1.0f, ent_word_i(0), ent_word_i(250),
                                  ent_word_f(1.0f), ent_word_f(0.01f), ent_word_f(1.0f), 0, 0, ent_word_f(1.3f), -1);
  ASSERT_GE(popup, 0);
  g_in_sim_step = 0;
  // Every entity's preamble (its projected point) and the pop-up's colour and alpha, without
  // moving anything.
  project_all();
  ent_update(g_entities[popup]);
  ASSERT_EQ(g_entities[popup].type, ENT_SCORE_POPUP);
  ASSERT_EQ(util_lerp(&g_cam_zoom), 1.0f);

  Frame frame;
  draw_scene_into(&frame);
  std::filesystem::create_directories(VELMORA_ARTIFACT_DIR);
  EXPECT_TRUE(frame.write_png(std::string(VELMORA_ARTIFACT_DIR) + "/props_window.png"));

  struct Group {
    const char* what;
    int32_t type;
    double share;  // of its members whose point must change
  };
  for (const Group& g : {Group{"pot shards", ENT_POT_SHARD, 0.5}, Group{"butterflies", ENT_BUTTERFLY, 1.0},
                         Group{"mushroom", ENT_MUSHROOM, 1.0}}) {
    const std::vector<std::pair<int32_t, int32_t>> points = points_of(g.type);
    ASSERT_FALSE(points.empty()) << g.what;
    Frame without;
    {
      Hidden hidden(g.type);
      draw_scene_into(&without);
    }
    int32_t changed = 0;
    for (const auto& p : points) {
      changed += frame.brightest(p.first, p.second, 8) != without.brightest(p.first, p.second, 8) ? 1 : 0;
    }
    EXPECT_GE(changed, static_cast<int32_t>(g.share * static_cast<double>(points.size()))) << g.what << ": "
                                                                                          << changed << " of "
                                                                                          << points.size();
  }
  // The pop-up draws nothing itself; its number, drawn by the scene, starts at its point.
  const Entity& e = g_entities[popup];
  const int32_t tx = util_float_to_int(e.proj_x);
  const int32_t ty = util_float_to_int(e.proj_y);
  Frame without;
  {
    Hidden hidden(ENT_SCORE_POPUP);
    draw_scene_into(&without);
  }
  EXPECT_NE(frame.brightest(tx, ty, 8), without.brightest(tx, ty, 8)) << "pop-up at (" << tx << ", " << ty << ")";
  int32_t lit = 0;  // pixels of its number: the three digits span some 20 pixels to the right
  for (int32_t x = tx; x < tx + 24 && x < W; ++x) {
    for (int32_t y = ty; y < ty + 14 && y < H; ++y) {
      const uint8_t* a = frame.at(x, y);
      const uint8_t* b = without.at(x, y);
      lit += (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) ? 1 : 0;
    }
  }
  EXPECT_GT(lit, 20) << "the number 250 at (" << tx << ", " << ty << ")";
}

namespace {

// Slots taken out of the pool for one frame (they read as free), then put back.
struct HiddenSlots {
  std::vector<std::pair<int32_t, int32_t>> kept;  // slot, type
  explicit HiddenSlots(const std::vector<int32_t>& slots) {
    for (int32_t s : slots) {
      kept.emplace_back(s, g_entities[s].type);
      g_entities[s].type = ENT_NONE;
    }
  }
  ~HiddenSlots() {
    for (const auto& k : kept) g_entities[k.first].type = k.second;
  }
};

// The projected point of particle `i` of fighter `slot`.
std::pair<int32_t, int32_t> particle_point(int32_t slot, int32_t i) {
  const BodyParticle& p = g_fighters[slot].particles[i];
  float sx = 0.0f, sy = 0.0f;
  world_project(p.x, p.y, g_fighters[slot].depth, &sx, &sy);
  return {static_cast<int32_t>(sx), static_cast<int32_t>(sy)};
}

// Pixels of the 13 x 13 square around (x, y) that two frames show differently.
int32_t differing_pixels(const Frame& a, const Frame& b, int32_t x, int32_t y) {
  int32_t differ = 0;
  for (int32_t yy = y - 6; yy <= y + 6; ++yy) {
    for (int32_t xx = x - 6; xx <= x + 6; ++xx) {
      const uint8_t* p = a.at(xx, yy);
      const uint8_t* q = b.at(xx, yy);
      differ += (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) ? 1 : 0;
    }
  }
  return differ;
}

}  // namespace

TEST_F(DataWindow, ASwordADogAndAFireballBurstingBetweenThemShow) {
  if (!UNDER_X) GTEST_SKIP() << "drawn in a real window by test_world_window";
  scenario_build();
  g_day_phase = 0.75f;
  const int32_t walker = fighter_spawn(BODY_HUMANOID, 1300, 670, -1, 1.0f);
  ASSERT_GE(walker, 8);
  g_fighters[walker].team = 1;  // the player's team: the blast spares nobody's pose but its own
  for (int i = 0; i < 60; ++i) scenario_step(0, 0, false);
  g_fighters[0].selected_limb = POINT_RIGHT_WRIST;
  g_in_sim_step = 1;
  fighter_equip_weapon(&g_fighters[0], WEAPON_SHORT_SWORD);
  fighter_equip_weapon(&g_fighters[walker], WEAPON_DOG_ON_A_LEASH);
  g_in_sim_step = 0;
  for (int i = 0; i < 150; ++i) scenario_step(0, 0, false);  // the dog lands and settles
  ASSERT_EQ(g_fighters[0].weapon, WEAPON_SHORT_SWORD);
  ASSERT_EQ(g_fighters[walker].weapon, WEAPON_DOG_ON_A_LEASH);
  g_cam_tracking = 0;
  cam_snap(1150.0f, 400.0f, 1.0f);
  g_player_inputs[0].x = g_player_inputs[0].x_copy = 1500.0f;  // the cursor out of the way
  g_player_inputs[0].y = g_player_inputs[0].y_copy = 100.0f;

  // A fireball of team 7 lands between them and bursts; the blast runs three updates.
  const float bx = (g_fighters[0].particles[19].x + g_fighters[walker].particles[27].x) * 0.5f;
  g_in_sim_step = 1;
  const int32_t ball = ent_spawn(ENT_FIREBALL, bx, 500.0f, 1.0f, 0, 0, ent_word_f(0.0f), ent_word_f(1.0f), 0,
                                 ent_word_f(7.0f), ent_word_f(-1.0f), ent_word_f(1.3f), -1);
  ASSERT_GE(ball, 0);
  g_entities[ball].ground_steps = 1;
  g_entities[ball].velocity = world_polar_make(0.0f, 4.0f);
  ent_update(g_entities[ball]);
  ASSERT_EQ(g_entities[ball].type, ENT_NONE);
  int32_t blast = -1;
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) blast = g_entities[s].type == ENT_EXPLOSION ? s : blast;
  ASSERT_GE(blast, 0);
  for (int32_t k = 0; k < 3; ++k) ent_update(g_entities[blast]);
  g_in_sim_step = 0;
  project_all();

  Frame frame;
  draw_scene_into(&frame);
  std::filesystem::create_directories(VELMORA_ARTIFACT_DIR);
  EXPECT_TRUE(frame.write_png(std::string(VELMORA_ARTIFACT_DIR) + "/weapons_window.png"));

  // The same frame unarmed and without the blast: the weapons' sprites with their shadows, the
  // explosion and what it and the fireball spawned.
  std::vector<int32_t> extra;
  std::vector<uint8_t> weapon_sprite(MAX_ENTITIES, 0);
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
    const Entity& e = g_entities[s];
    const int32_t owner = util_float_to_int(ent_float(e.p6));
    const bool weapon = e.type == ENT_LIMB && (owner == 0 || owner == walker) &&
                        (ent_int(e.p0) > 18 || ent_int(e.p1) > 18 || (ent_int(e.p0) == 8 && ent_int(e.p1) == 11));
    if (weapon) weapon_sprite[s] = 1;
    const bool blast_part = e.type == ENT_EXPLOSION || e.type == ENT_SMOKE || e.type == ENT_FLARE ||
                            e.type == ENT_FLAME || e.type == ENT_TRAIL || e.type == ENT_WEAPON_STRIKE;
    if (weapon || blast_part) extra.push_back(s);
  }
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
    const Entity& e = g_entities[s];
    if (e.type == ENT_LIMB_SHADOW && ent_slot_valid(ent_int(e.p0)) && weapon_sprite[ent_int(e.p0)]) extra.push_back(s);
  }
  Frame without;
  {
    HiddenSlots hidden(extra);
    draw_scene_into(&without);
  }
  struct Spot {
    const char* what;
    std::pair<int32_t, int32_t> at;
  };
  const Entity& b = g_entities[blast];
  const Spot spots[] = {{"sword tip", particle_point(0, 19)},
                        {"dog's body", particle_point(walker, 27)},
                        {"explosion", {static_cast<int32_t>(b.proj_x), static_cast<int32_t>(b.proj_y)}}};
  for (const Spot& s : spots) {
    const int32_t x = s.at.first, y = s.at.second;
    ASSERT_TRUE(x > 8 && x < W - 8 && y > 8 && y < H - 8) << s.what << " at (" << x << ", " << y << ")";
    EXPECT_GT(differing_pixels(frame, without, x, y), 10) << s.what << " at (" << x << ", " << y << ")";
  }
  const Rgb with_blast = frame.mean(spots[2].at.first, spots[2].at.second, 12);
  const Rgb no_blast = without.mean(spots[2].at.first, spots[2].at.second, 12);
  EXPECT_GT(with_blast.r + with_blast.g + with_blast.b, no_blast.r + no_blast.g + no_blast.b + 60.0)
      << rgb_text(with_blast) << " against " << rgb_text(no_blast);
}

TEST_F(DataWindow, TheNinjaGamesFirstStageShowsTheHelpScroll) {
  ninja_fresh_world();
  ninja_start_game();
  ninja_run_to_build();
  for (int32_t k = 0; k < 60; ++k) ninja_step();
  const Entity* scroll = nullptr;
  for (const Entity& e : g_entities) {
    if (e.type == ENT_HELP_SCROLL) scroll = &e;
  }
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->x.cur, 300.0f);
  EXPECT_EQ(scroll->y.cur, 606.0f);
  ASSERT_EQ(g_sprite_sets[scroll->sprite_set][util_float_to_int(scroll->frame)], 530);
  ASSERT_NE(g_textures[530].name, GFX_TEXTURE_NONE);
  g_scroll_sprites.clear();
  g_real_sink = g_world_sprite_sink;
  g_world_sprite_sink = note_scroll_picture;
  Frame frame;
  draw_scene_into(&frame);
  g_world_sprite_sink = g_real_sink;
  ASSERT_FALSE(g_scroll_sprites.empty()) << "the scroll's picture, slot 530, was not drawn";
  EXPECT_EQ(g_scroll_sprites[0].x, 300.0f);
  EXPECT_EQ(g_scroll_sprites[0].y, 606.0f);
}

TEST_F(DataWindow, AFlameGlowADragonAndAWaveOfFlyersShow) {
  if (!UNDER_X) GTEST_SKIP() << "drawn in a real window by test_world_window";
  scenario_build();
  ent_index_motion_scripts();
  g_day_phase = 0.75f;
  for (int i = 0; i < 60; ++i) scenario_step(0, 0, false);
  Fighter& f = g_fighters[0];
  g_in_sim_step = 1;
  fighter_start_butterfly_power(&f, POWER_FLAME);
  g_in_sim_step = 0;
  ASSERT_EQ(f.power, POWER_FLAME);
  // A dragon beside it, and above it the swarm's lowest row: flyers 300 apart, one every 4 steps.
  const float fx = static_cast<float>(f.body_x);
  const uint32_t p7 = ent_word_f(1.3f);
  const int32_t head = ent_spawn(ENT_DRAGON_HEAD, fx + 250.0f, 350.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, p7, -1);
  ASSERT_GE(head, 0);
  ent_spawn(ENT_SHADOW, fx + 250.0f, 350.0f, 1.0f, ent_word_i(head), 0, 0, 0, 0, 0, 0, p7, -1);
  const int32_t body = ent_spawn(ENT_DRAGON_BODY, fx + 250.0f, 350.0f, 1.0f, 0, ent_word_i(head), 0, 0, 0, 0, 0, p7, -1);
  ent_spawn(ENT_DRAGON_WING, fx + 250.0f, 350.0f, 1.0f, 0, ent_word_i(body), 0, 0, 0, 0, 0, p7, -1);
  ent_spawn(ENT_DRAGON_WING, fx + 250.0f, 350.0f, 1.0f, 0, ent_word_i(body), ent_word_f(1.0f), 0, 0, 0, 0, p7, -1);
  chuchu_spawn_falling_object(4, util_float_to_int(fx) - 300, 200);
  for (int i = 0; i < 40; ++i) {
    scenario_step(0, 0, false);
    // The flyers hold their places (a hit's pause) while they fade in, so that they stay in view.
    for (Entity& e : g_entities) {
      if (e.type == ENT_FLYER) e.user_b = 100.0f;
    }
  }
  ASSERT_EQ(ent_int(g_entities[head].p0), 0) << "the dragon follows fighter 0";
  g_cam_tracking = 0;
  cam_snap(fx, 300.0f, 1.0f);
  g_player_inputs[0].x = g_player_inputs[0].x_copy = fx + 600.0f;  // the cursor out of the way
  g_player_inputs[0].y = g_player_inputs[0].y_copy = 600.0f;
  project_all();
  // Faded in and well inside the view.
  std::vector<int32_t> flyers;
  for (const Entity& e : g_entities) {
    const bool seen = e.proj_x > 40.0f && e.proj_x < W - 40.0f && e.proj_y > 40.0f && e.proj_y < H - 40.0f;
    if (e.type == ENT_FLYER && e.alpha.cur >= 128.0f && seen) flyers.push_back(e.slot);
  }
  ASSERT_GE(flyers.size(), 2u);

  Frame frame;
  draw_scene_into(&frame);
  std::filesystem::create_directories(VELMORA_ARTIFACT_DIR);
  EXPECT_TRUE(frame.write_png(std::string(VELMORA_ARTIFACT_DIR) + "/creatures_window.png"));

  // The same frame without the glow, the dragon and the flyers (with their shadows).
  std::vector<int32_t> extra;
  for (const Entity& e : g_entities) {
    const int32_t t = e.type;
    const Entity* parent = t == ENT_SHADOW ? ent_at(ent_int(e.p0)) : nullptr;
    const bool creature_shadow = parent && (parent->type == ENT_FLYER || parent->type == ENT_DRAGON_HEAD);
    if (t == ENT_FLAME || t == ENT_FLARE || t == ENT_FLYER || t == ENT_FLYER_WAVE || t == ENT_DRAGON_HEAD ||
        t == ENT_DRAGON_BODY || t == ENT_DRAGON_WING || t == ENT_DRAGON_FIRE || creature_shadow) {
      extra.push_back(e.slot);
    }
  }
  Frame without;
  {
    HiddenSlots hidden(extra);
    draw_scene_into(&without);
  }
  struct Spot {
    std::string what;
    std::pair<int32_t, int32_t> at;
  };
  std::vector<Spot> spots = {{"left wrist", particle_point(0, POINT_LEFT_WRIST)},
                             {"right wrist", particle_point(0, POINT_RIGHT_WRIST)}};
  const Entity& d = g_entities[head];
  spots.push_back({"dragon's head", {static_cast<int32_t>(d.proj_x), static_cast<int32_t>(d.proj_y)}});
  for (int32_t k = 0; k < 2; ++k) {
    const Entity& e = g_entities[flyers[static_cast<size_t>(k)]];
    spots.push_back({"flyer " + std::to_string(k), {static_cast<int32_t>(e.proj_x), static_cast<int32_t>(e.proj_y)}});
  }
  for (const Spot& s : spots) {
    const int32_t x = s.at.first, y = s.at.second;
    ASSERT_TRUE(x > 8 && x < W - 8 && y > 8 && y < H - 8) << s.what << " at (" << x << ", " << y << ")";
    EXPECT_GT(differing_pixels(frame, without, x, y), 10) << s.what << " at (" << x << ", " << y << ")";
  }
}

// Stage 1 of the ninja game shows its level: map 2's scenery objects where its records put
// them, under a sky (not one flat colour) with the day's light; kept as
// artifacts/level_frame.png.
TEST_F(DataWindow, TheNinjaGamesFirstStageShowsItsLevelUnderASky) {
  ninja_fresh_world();
  world_load_scenery_maps(file_read_all);  // as the start-up did: the fresh world emptied them
  ninja_start_game();
  ninja_run_to_build();
  for (int32_t k = 0; k < 60; ++k) ninja_step();
  ASSERT_EQ(g_scenery_map_number, 2);
  // Every scenery record of map 2 stands in the world as its object.
  int32_t records = 0;
  for (const SceneryMapRecord& r : g_scenery_maps[2]) {
    if (r.kind < 3 || r.kind == SCENERY_KIND_LEVEL_WIDTH) continue;
    ++records;
    bool found = false;
    for (const Entity& e : g_entities) {
      found = found || (e.type == ENT_SCENERY && ent_int(e.p0) == r.kind && e.x.cur == static_cast<float>(r.x) &&
                        e.y.cur == static_cast<float>(r.y) && e.depth.cur == r.depth);
    }
    EXPECT_TRUE(found) << "kind " << r.kind << " at " << r.x << ", " << r.y;
  }
  ASSERT_GT(records, 5);

  project_all();
  Frame level;
  draw_scene_into(&level);
  std::filesystem::create_directories(VELMORA_ARTIFACT_DIR);
  EXPECT_TRUE(level.write_png(std::string(VELMORA_ARTIFACT_DIR) + "/level_frame.png"));

  // The same frame with one kind of entity hidden.
  auto without = [](int32_t type) {
    const Hidden hidden(type);
    Frame f;
    draw_scene_into(&f);
    return f;
  };

  // The upper third is a sky: its colours change across it, and they are the skies' own.
  double lo = 1e9, hi = -1e9;
  for (int32_t y = 5; y < 200; y += 15) {
    for (int32_t x = 5; x < W; x += 60) {
      const Rgb c = level.mean(x, y, 2);
      lo = std::min(lo, c.r + c.g + c.b);
      hi = std::max(hi, c.r + c.g + c.b);
    }
  }
  EXPECT_GT(hi - lo, 12.0) << "one flat colour: " << lo << " to " << hi;
  Frame no_sky;
  {
    const Hidden day(ENT_SKY_1), evening(ENT_SKY_2);
    draw_scene_into(&no_sky);
  }
  const Rgb with_sky = level.mean(400, 100, 90);
  const Rgb bare = no_sky.mean(400, 100, 90);
  EXPECT_GT(std::fabs((with_sky.r + with_sky.g + with_sky.b) - (bare.r + bare.g + bare.b)), 20.0)
      << rgb_text(with_sky) << " against " << rgb_text(bare);

  // Map 2's scenery shows at the projected points of its objects.
  const std::vector<std::pair<int32_t, int32_t>> points = points_of(ENT_SCENERY);
  const Frame no_scenery = without(ENT_SCENERY);
  int32_t in_view = 0, shown = 0;
  for (const auto& [x, y] : points) {
    if (x < 20 || x > W - 20 || y < 20 || y > H - 20) continue;
    ++in_view;
    const Rgb a = level.mean(x, y, 3);
    const Rgb b = no_scenery.mean(x, y, 3);
    if (std::fabs((a.r + a.g + a.b) - (b.r + b.g + b.b)) > 30.0) ++shown;
  }
  ASSERT_GT(in_view, 0) << "no scenery object in view";
  EXPECT_GE(shown * 2, in_view) << shown << " of " << in_view << " objects in view show";
}
