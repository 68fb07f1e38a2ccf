// A movie recorded in one process and played in another, through the program's fixed step.
//
//   movie_round_trip record DIR            eight seats on scripted physical mice RECORD a
//                                          local dojo movie until it is full (1,250 steps),
//                                          writing every step's state hash to DIR/hashes, then
//                                          SAVE.
//   movie_round_trip play DIR [SPEED LOC]  a fresh process with the same mice: LOAD, PLAY, and
//                                          every step's hash must equal the recording's; the
//                                          movie HUD is drawn (recording back end) after every
//                                          step. SPEED and LOC are this player's game speed and
//                                          dojo location, which the playback must not follow.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "modes/party_draw.h"
#include "movie_seats.h"
#include "render/device.h"
#include "render/font.h"
#include "render/video_options.h"
#include "world/settings.h"

namespace {

int record(const std::string& dir) {
  if (!movie_seats_set_up(dir)) return 1;
  movie_start_recording();
  std::ofstream out(dir + "/hashes");
  for (int32_t s = 0; s < MOVIE_SEATS_STEPS; ++s) {
    movie_seats_feed(s);
    app_step();
    out << std::hex << movie_seats_hash() << "\n";
  }
  if (g_movie.length != MOVIE_LAST_FRAME) {
    std::fprintf(stderr, "the recording holds %d frames\n", g_movie.length);
    return 1;
  }
  if (!movie_save()) return 1;
  std::printf("recorded %d steps, %d frames\n", MOVIE_SEATS_STEPS, g_movie.length);
  return out.good() ? 0 : 1;
}

int play(const std::string& dir, float speed, int32_t location) {
  if (!movie_seats_set_up(dir)) return 1;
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
  if (expected.size() != MOVIE_SEATS_STEPS) {
    std::fprintf(stderr, "%zu recorded hashes\n", expected.size());
    return 1;
  }
  if (!movie_load(nullptr) || !movie_start_playback()) return 1;
  int32_t ends = 0;
  for (int32_t s = 0; s < MOVIE_SEATS_STEPS; ++s) {
    movie_seats_feed(s);  // the same mice move; playback must not follow them
    app_step();
    const uint32_t h = movie_seats_hash();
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
  std::printf("played %d steps, every hash equal\n", MOVIE_SEATS_STEPS);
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
  std::fprintf(stderr, "usage: movie_round_trip record DIR | play DIR [SPEED LOCATION]\n");
  return 2;
}
