// The dojo party games' HUD: the death match's scoreboard of kills, round counters and round
// and match headings, the soccer match end lines, and the movie maker's recording strip, name
// and ending. Drawing only: it reads the world and
// writes nothing the step reads.
#pragma once
#include <cstdint>

// The HUD of the running party game (the in-game draw calls it while g_mode_dojo is set).
void party_draw_hud();
// The scoreboard that slides in while Tab is held: per seat a panel and its victims' portraits.
void party_draw_scoreboard();
