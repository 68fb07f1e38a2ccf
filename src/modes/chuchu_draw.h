// The falling-objects game's HUD: the stage headings and the bonus over the status bars.
// Drawing only: it reads the stage counters between steps and writes nothing the step reads.
#pragma once

void chuchu_draw_hud();
