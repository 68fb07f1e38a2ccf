// The presentation side of the modes' rules: the events they raise (sounds, fighter loops, mix
// presets, the game-over dialog) turned into their calls in the order raised, and the hooks of
// the program's reactions inside the step (pause message, pause menu options, chat keys).
#pragma once

struct SimEvent;

// Makes the call of one event of the modes' types; false for any other type.
bool app_apply_mode_event(const SimEvent& e);
// Applies every raised event of the modes' types in order, then forgets the list. app_step runs
// it right after the update, before the panels animate, as the calls ran inside the step.
void app_drain_mode_events();
