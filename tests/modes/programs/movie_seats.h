// The eight-seat movie maker of the replay test and benchmark: a local dojo of eight seats on
// scripted physical mice (the raw-mouse core's test device list and packets), its content
// folders under one directory, and the state hash that recording and playback compare.
#pragma once
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/sim_link.h"
#include "modes/movie_file.h"
#include "platform/content.h"
#include "platform/file.h"
#include "platform/input.h"
#include "platform/rawmouse.h"
#include "support/program_reset.h"
#include "util/util.h"
#include "world/game.h"
#include "world/movie.h"
#include "world/party.h"
#include "world/snapshot.h"

constexpr int32_t MOVIE_SEAT_COUNT = 8;
constexpr int32_t MOVIE_SEATS_STEPS = 1250;  // 10,000 frames of eight seats
constexpr int32_t MOVIE_SEATS_DEVICE = 60;
// The compact block ends with items 62 and 63 (10 panels of 2,784 bytes, the active menu) and
// then 33 bytes of counts.
constexpr int32_t MOVIE_SEATS_PAGES_BYTES = 10 * 2784 + 4;
constexpr int32_t MOVIE_SEATS_TAIL_BYTES = 33;

inline int32_t movie_seats_list(RawMouseDevice* out, int32_t capacity) {
  for (int32_t i = 0; i < MOVIE_SEAT_COUNT && i < capacity; ++i) {
    out[i] = {};
    out[i].device = MOVIE_SEATS_DEVICE + i;
    std::snprintf(out[i].name, sizeof out[i].name, "test mouse %d", i);
  }
  return MOVIE_SEAT_COUNT;
}
inline bool movie_seats_register() { return true; }

// What mouse j does in step s: a wandering motion, a left drag now and then, a right flick.
inline void movie_seats_feed(int32_t s) {
  for (int32_t j = 0; j < MOVIE_SEAT_COUNT; ++j) {
    RawMousePacket p = {};
    p.device = MOVIE_SEATS_DEVICE + j;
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

inline uint32_t movie_seats_hash() {
  static uint8_t block[SNAPSHOT_BYTES];
  int32_t length = 0;
  world_serialize(block, &length, false, true);
  const int32_t pages = length - MOVIE_SEATS_TAIL_BYTES - MOVIE_SEATS_PAGES_BYTES;
  const uint32_t h = util_hash(block, static_cast<uint32_t>(pages), 0);
  return util_hash(block + length - MOVIE_SEATS_TAIL_BYTES, MOVIE_SEATS_TAIL_BYTES, h);
}

inline bool movie_seats_set_up(const std::string& dir) {
  program_reset_all_state();
  app_install_sim_hooks();
  const std::string data = dir + "/data";
  const std::string user = dir + "/user";
  std::error_code ec;
  std::filesystem::create_directories(data + "/Graphics", ec);
  std::filesystem::create_directories(user, ec);
  // The players run side by side on one folder, and the font is mapped while a game runs:
  // rewriting it in place under another process's mapping would kill that process (SIGBUS). A
  // copy of this process's own renamed over the old one leaves the mapped file whole.
  const std::string font = data + "/Graphics/VLMR_FONT.ttf";
  const std::string part = font + "." + std::to_string(getpid());
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", part,
                             std::filesystem::copy_options::overwrite_existing, ec);
  std::filesystem::rename(part, font, ec);
  ContentError err = {};
  content_startup(&err);
  if (!content_mount(data.c_str(), user.c_str(), &err)) {
    std::fprintf(stderr, "cannot mount %s\n", dir.c_str());
    return false;
  }
  file_make_dir("movies");
  g_rawmouse_list_devices = movie_seats_list;
  g_rawmouse_register_input = movie_seats_register;
  if (!rawmouse_init(0, 0, 1)) return false;
  g_system_mouse_only = 0;
  g_mouse_captured = 1;
  g_window_active = 1;
  // The local dojo as its pages leave it: eight joined mice, the movie maker chosen.
  g_game_state = STATE_DOJO;
  g_mode_dojo = 1;
  g_party_game = PARTY_MOVIE_MAKER;
  g_local_players = MOVIE_SEAT_COUNT;
  for (int32_t j = 0; j < MOVIE_SEAT_COUNT; ++j) {
    g_seat_characters[j] = (j * 5) % 16;
    g_seat_teams[j] = j % 4;
    g_player_inputs[j].raw_mouse = static_cast<uint8_t>(j);
  }
  g_location = 3;
  std::snprintf(g_movie_file_name, sizeof g_movie_file_name, "%s", "replay");
  return true;
}

