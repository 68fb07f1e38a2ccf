// The program's side of the simulation's boundary: it plays out the events a step raised (sound,
// damage flash, speech, secrets, the game-over dialog) and installs the hooks through which the
// simulation reads the physical mice, sends this machine's cursor and asks the menus.
#pragma once

// Carries out every raised event in the order raised, then empties the list. Once per fixed
// step, after the state's update, so each effect lands in the step that raised it.
void app_drain_sim_events();
// Points the simulation's hooks at the raw mice, the network and the active menu.
void app_install_sim_hooks();
