// Cinema clips, subtitles and the cut-scene player.
#pragma once

// Enters the cut-scene player (the caller sets the state). Not built yet.
void cinema_enter_player();
void cinema_update_player();
void cinema_draw_player();
// The overlay shown while a cinema clip is being fetched.
void cinema_draw_download_overlay();
// The active subtitle lines.
void cinema_draw_subtitles();
// Reads the cinema subtitles (loading thread).
void cinema_load_subtitles();

// The story's cinema clips. Not built yet: nothing is loaded, nothing is ever pending.
// Fetches a clip file (the loader's thread, or the caller's in the synchronous mode).
void story_load_clip(const char* file);
// A clip is still being fetched.
bool story_clip_pending();
// The fetched clip on the cinema channel.
void story_play_clip();
