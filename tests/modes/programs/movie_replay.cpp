// A movie recorded in one process and played in another, through the program's fixed step.
//
//   movie_replay record DIR              eight seats on scripted physical mice RECORD a local
//                                        dojo movie until it is full (1,250 steps), writing the
//                                        state hash of every step to DIR/hashes, then SAVE.
//   movie_replay play DIR [SPEED LOC]    a fresh process with the same mice: LOAD, PLAY, and
//                                        every step's hash must equal the recording's; the movie
//                                        HUD is drawn (recording back end) after every step.
//                                        SPEED and LOC are this player's game speed and dojo
//                                        location, which the playback must not follow.
//
// The hash is the compact snapshot's without the dojo page panels and the active menu (items
// 62-63), which hold where the RECORD and PLAY clicks landed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/sim_link.h"
#include "modes/game.h"
#include "modes/movie.h"
#include "modes/movie_file.h"
#include "modes/party.h"
#include "modes/party_draw.h"
#include "platform/content.h"
#include "platform/file.h"
#include "platform/input.h"
#include "platform/rawmouse.h"
#include "render/device.h"
#include "render/font.h"
#include "render/video_options.h"
#include "support/program_reset.h"
#include "util/util.h"
#include "world/settings.h"
#include "world/snapshot.h"

namespace {

constexpr int32_t SEATS = 8;
constexpr int32_t STEPS = 1250;  // 10,000 frames of eight seats
constexpr int32_t DEVICE_BASE = 60;
// The compact block ends with items 62 and 63 (10 panels of 2,784 bytes, the active menu) and
// then 33 bytes of counts.
constexpr int32_t PAGES_BYTES = 10 * 2784 + 4;
constexpr int32_t TAIL_BYTES = 33;

int32_t eight_mice(RawMouseDevice* out, int32_t capacity) {
  for (int32_t i = 0; i < SEATS && i < capacity; ++i) {
    out[i] = {};
    out[i].device = DEVICE_BASE + i;
    std::snprintf(out[i].name, sizeof out[i].name, "test mouse %d", i);
  }
  return SEATS;
}
bool register_ok() { return true; }

// What mouse j does in step s: a wandering motion, a left drag now and then, a right flick.
void feed_mice(int32_t s) {
  for (int32_t j = 0; j < SEATS; ++j) {
    RawMousePacket p = {};
    p.device = DEVICE_BASE + j;
    p.x = (s * 7 + j * 13) % 41 - 20;
    p.y = (s * 5 + j * 3) % 37 - 18;
    const int32_t l = (s + j * 11) % 70;
    const int32_t r = (s + j * 17) % 110;
    if (l == 0) p.button_flags |= RAWMOUSE_LEFT_DOWN;
    if (l == 30) p.button_flags |= RAWMOUSE_LEFT_UP;
    if (r == 0) p.button_flags |= RAWMOUSE_RIGHT_DOWN;
    if (r == 6) p.button_flags |= RAWMOUSE_RIGHT_UP;
    rawmouse_on_input(&p);
  }
}

uint32_t step_hash() {
  static uint8_t block[SNAPSHOT_BYTES];
  int32_t length = 0;
  world_serialize(block, &length, false, true);
  const int32_t pages = length - TAIL_BYTES - PAGES_BYTES;
  const uint32_t h = util_hash(block, static_cast<uint32_t>(pages), 0);
  return util_hash(block + length - TAIL_BYTES, TAIL_BYTES, h);
}

bool set_up(const std::string& dir) {
  program_reset_all_state();
  app_install_sim_hooks();
  const std::string data = dir + "/data";
  const std::string user = dir + "/user";
  std::error_code ec;
  std::filesystem::create_directories(data + "/Graphics", ec);
  std::filesystem::create_directories(user, ec);
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", data + "/Graphics/VLMR_FONT.ttf",
                             std::filesystem::copy_options::overwrite_existing, ec);
  ContentError err = {};
  content_startup(&err);
  if (!content_mount(data.c_str(), user.c_str(), &err)) {
    std::fprintf(stderr, "cannot mount %s\n", dir.c_str());
    return false;
  }
  file_make_dir("movies");
  g_rawmouse_list_devices = eight_mice;
  g_rawmouse_register_input = register_ok;
  if (!rawmouse_init(0, 0, 1)) return false;
  g_system_mouse_only = 0;
  g_mouse_captured = 1;
  g_window_active = 1;
  // The local dojo as its pages leave it: eight joined mice, the movie maker chosen.
  g_game_state = STATE_DOJO;
  g_mode_dojo = 1;
  g_party_game = PARTY_MOVIE_MAKER;
  g_local_players = SEATS;
  for (int32_t j = 0; j < SEATS; ++j) {
    g_seat_characters[j] = (j * 5) % 16;
    g_seat_teams[j] = j % 4;
    g_player_inputs[j].raw_mouse = static_cast<uint8_t>(j);
  }
  g_location = 3;
  std::snprintf(g_movie_file_name, sizeof g_movie_file_name, "%s", "replay");
  return true;
}

int record(const std::string& dir) {
  if (!set_up(dir)) return 1;
  movie_start_recording();
  std::ofstream out(dir + "/hashes");
  for (int32_t s = 0; s < STEPS; ++s) {
    feed_mice(s);
    app_step();
    out << std::hex << step_hash() << "\n";
  }
  if (g_movie.length != MOVIE_LAST_FRAME) {
    std::fprintf(stderr, "the recording holds %d frames\n", g_movie.length);
    return 1;
  }
  if (!movie_save()) return 1;
  std::printf("recorded %d steps, %d frames\n", STEPS, g_movie.length);
  return out.good() ? 0 : 1;
}

int play(const std::string& dir, float speed, int32_t location) {
  if (!set_up(dir)) return 1;
  g_options.game_speed = speed;
  g_location = location;
  g_display_settings.width = 800;
  g_display_settings.height = 600;
  g_gfx_recording = 1;
  gfx_create_fonts();
  std::ifstream in(dir + "/hashes");
  std::vector<uint32_t> expected;
  std::string line;
  while (std::getline(in, line)) expected.push_back(static_cast<uint32_t>(std::strtoul(line.c_str(), nullptr, 16)));
  if (expected.size() != STEPS) {
    std::fprintf(stderr, "%zu recorded hashes\n", expected.size());
    return 1;
  }
  if (!movie_load(nullptr) || !movie_start_playback()) return 1;
  int32_t ends = 0;
  for (int32_t s = 0; s < STEPS; ++s) {
    feed_mice(s);  // the same mice move; playback must not follow them
    app_step();
    const uint32_t h = step_hash();
    gfx_record_clear();
    gfx_text_record_clear();
    party_draw_hud();
    for (int32_t t = 0; t < g_gfx_text_record_count && t < GFX_TEXT_RECORD_MAX; ++t) {
      if (std::strcmp(g_gfx_text_record[t].text, "THE END") == 0) ends += 1;
    }
    if (h != expected[static_cast<size_t>(s)]) {
      std::fprintf(stderr, "step %d: hash %08x, the recording had %08x\n", s, h, expected[static_cast<size_t>(s)]);
      return 1;
    }
  }
  if (ends == 0) {
    std::fprintf(stderr, "THE END was never drawn\n");
    return 1;
  }
  std::printf("played %d steps, every hash equal\n", STEPS);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "record") == 0) return record(argv[2]);
  if (argc >= 3 && std::strcmp(argv[1], "play") == 0) {
    const float speed = argc >= 5 ? std::strtof(argv[3], nullptr) : 1.0f;
    const int32_t location = argc >= 5 ? std::atoi(argv[4]) : 3;
    return play(argv[2], speed, location);
  }
  std::fprintf(stderr, "usage: movie_replay record DIR | play DIR [SPEED LOCATION]\n");
  return 2;
}
