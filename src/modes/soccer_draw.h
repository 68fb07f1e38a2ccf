// Soccer's HUD: the score, the match's kick-off, free kicks, goals, fouls and its end, over the
// status bars. Drawing only: it reads the match between steps and writes nothing the step reads.
#pragma once

// The in-game draw calls it in single-player soccer and the party HUD in dojo soccer.
void soccer_draw_hud();
