// The athletics HUD: each event's title, countdown words, times, distances, fouls and scores,
// the dojo's attempt notices, the high-score notice and the final results' ceremony. Drawing
// only: it reads the events' state between steps and writes nothing the step reads.
#pragma once
#include <cstdint>

// The HUD of the running event; the in-game draw calls it in single-player athletics and the
// party HUD in a dojo athletics game, after the columns.
void athletics_draw_hud();
// The party HUD's athletics columns: per live seat its portrait, points and time or distance.
void athletics_draw_columns();
