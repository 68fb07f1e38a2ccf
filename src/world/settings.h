// The settings the simulation runs by: the options record (saved as "Data\\Options.dat" by
// app/save, which reads and writes the file and brings read values into range) and the pot and
// mushroom settings (not saved), with their defaults.
#pragma once
#include <cstdint>

// "Data\\Options.dat", 24 bytes.
struct Options {
  int32_t camera_mode;  // 0 automatic, 1 manual zoom
  int32_t music_on;
  int32_t film_grain;
  float mouse_sensitivity;     // 0.2-8.0
  float game_speed;            // 0.25-1.0
  int32_t mouse_update_speed;  // fixed steps per network turn, 1-7
};
static_assert(sizeof(Options) == 24, "Options is a 24-byte record");

// What falls from pots and grows as mushrooms; 32 bytes, not saved.
struct PotMushroomSettings {
  int32_t pot_frequency;
  uint8_t pot_contents[9];  // the first is fruit
  uint8_t spare[3];
  int32_t mushroom_growth;
  int32_t mushroom_amount;
  int32_t mushroom_potency;
  int32_t mushroom_size;
};
static_assert(sizeof(PotMushroomSettings) == 32, "PotMushroomSettings is eight words");

extern Options g_options;
extern PotMushroomSettings g_pot_mushroom_settings;

// The defaults: automatic camera, music on, no film grain, sensitivity 1, speed 1, 2 steps a turn.
void save_reset_options();
// Growth, amount, potency and size 1.
void save_reset_mushroom_settings();
// Frequency 1, fruit only.
void save_reset_pot_settings();

// Every global of this module back to its start value (a fresh program's); tests call it.
void settings_reset_state();
