// The world snapshot and reset. Not built yet: the reset's seam, which the loading thread calls.
#pragma once

// Resets the whole world with the simulation seed 1234.
void world_reset();
