// The simulation's side of one fixed step: what drawing interpolates from is kept before a
// state's update, the entities' previous state is settled after it. The program's step and a
// headless run (a replay, a host, a test) share these, so both reach the same bits.
#pragma once

// Keeps the previous values drawing blends from (the entities', and at the first step of a turn
// the camera's and the light's), then steps the ambience on them.
void world_step_begin();
// Settles the entities' previous state after the update.
void world_step_end();
// One whole step of play without the screen, the sound or the menus: the step's frame around
// the in-game update, the floating-point state every step starts from, and the raised events
// discarded. Other game states have no simulation to run: they only lose their key presses.
void world_step_headless();
