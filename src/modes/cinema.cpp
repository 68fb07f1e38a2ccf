// Cinema clips and the cut-scene player. Not built yet: the seams their Parts fill.
#include "modes/cinema.h"

void cinema_enter_player() {}
void cinema_update_player() {}
void cinema_draw_player() {}
void cinema_draw_download_overlay() {}
void cinema_draw_subtitles() {}
void cinema_load_subtitles() {}
void story_load_clip(const char*) {}
bool story_clip_pending() { return false; }
void story_play_clip() {}
