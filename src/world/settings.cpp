// The settings the simulation runs by, and their defaults.
#include "world/settings.h"

#include <cstring>

// Positional, in the order of the fields of Options; save_reset_options repeats the list, so
// change both together.
Options g_options = {0, 1, 0, 1.0f, 1.0f, 2};
PotMushroomSettings g_pot_mushroom_settings = {};

void save_reset_options() { g_options = Options{0, 1, 0, 1.0f, 1.0f, 2}; }

void save_reset_mushroom_settings() {
  g_pot_mushroom_settings.mushroom_growth = 1;
  g_pot_mushroom_settings.mushroom_amount = 1;
  g_pot_mushroom_settings.mushroom_potency = 1;
  g_pot_mushroom_settings.mushroom_size = 1;
}

// The mushroom words share this record, so only the pot fields are written.
void save_reset_pot_settings() {
  g_pot_mushroom_settings.pot_frequency = 1;
  std::memset(g_pot_mushroom_settings.pot_contents, 0, sizeof g_pot_mushroom_settings.pot_contents);
  std::memset(g_pot_mushroom_settings.spare, 0, sizeof g_pot_mushroom_settings.spare);
  g_pot_mushroom_settings.pot_contents[0] = 1;
}

void settings_reset_state() {
  save_reset_options();
  // All zeros, the start value, not the ones that the two resets above write.
  g_pot_mushroom_settings = PotMushroomSettings{};
}
