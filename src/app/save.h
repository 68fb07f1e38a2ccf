// Saved settings and their defaults: options, secrets, characters, high scores.
#pragma once
#include <cstdint>

// "Data\\Options.dat", 24 bytes.
struct Options {
  int32_t camera_mode;  // 0 automatic, 1 manual zoom
  int32_t music_on;
  int32_t film_grain;
  float mouse_sensitivity;
  float game_speed;
  int32_t mouse_update_speed;  // fixed steps per network turn
};
static_assert(sizeof(Options) == 24, "Options is a 24-byte record");

extern Options g_options;

void save_reset_options();
void save_read_options();
bool save_write_options();
void save_reset_secrets();
void save_read_secrets();
bool save_write_secrets();
void save_reset_high_scores();
void save_read_high_scores();
bool save_write_high_scores();
void save_reset_mushroom_settings();
void save_reset_pot_settings();
