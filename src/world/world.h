// The world's return to its empty start: every entity and fighter record constructed again, the
// counters, the day, the camera's motion and the platforms cleared, the simulation seed 1234.
// The settings, the mode flags, the game state and the dojo's tables stay as they are.
#pragma once

void world_reset();
