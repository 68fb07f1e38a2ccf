// Saved settings. Only the option defaults are in place; the files are not read or written yet.
#include "app/save.h"

Options g_options = {0, 1, 0, 1.0f, 1.0f, 2};

void save_reset_options() { g_options = Options{0, 1, 0, 1.0f, 1.0f, 2}; }
void save_read_options() {}
bool save_write_options() { return false; }
void save_reset_secrets() {}
void save_read_secrets() {}
bool save_write_secrets() { return false; }
void save_reset_high_scores() {}
void save_read_high_scores() {}
bool save_write_high_scores() { return false; }
void save_reset_mushroom_settings() {}
void save_reset_pot_settings() {}
