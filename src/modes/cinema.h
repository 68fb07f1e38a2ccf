// Cinema clips and the clip loader, subtitles and the cut-scene player. The film has no sound of
// its own: sixteen clip files, one per stretch, are loaded into sample 0 (SAMPLE_LOADING) off the
// main thread and played on channel 32 in step with the film frame. The subtitles are in
// subtitles.h, the player in cinema_player.cpp.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

struct ContentError;
struct ContentProgress;

// ---------------------------------------------------------------- the clip table

// One row: the film frames first <= f < end sound with `file`. A row without a file ends the table.
struct CinemaClip {
  const char* file;  // a content path, matched without regard to case
  int32_t first;
  int32_t end;
};
constexpr int32_t CINEMA_CLIP_ROWS = 17;
constexpr int32_t CINEMA_CLIP_NONE = -1;  // no row
constexpr int32_t CINEMA_CLIP_FRAMES_PER_FILM_FRAME = 1764;  // 44,100 Hz over 25 film frames a second
extern const CinemaClip g_cinema_clips[CINEMA_CLIP_ROWS + 1];

// The sample position of film frame `frame` in the clip of `row`: (frame - first) x 1764, held to
// 0 before the row's first frame and to the largest position past its end; 0 for a row outside
// the table.
int32_t cinema_clip_position(int32_t row, int32_t frame);
// The row that plays at `frame`: the current row while frame lies in it, else the first row that
// holds it, else (a gap) the current row.
int32_t cinema_choose_clip(int32_t current, int32_t frame);
// The content system's resource-list name of a clip: the part after the last backslash (or
// slash) with everything from its last '.' replaced by ".lst". False (out empty) when the name
// is empty or the list name does not fit.
bool cinema_clip_list_name(const char* file, char* out, size_t out_size);

// ---------------------------------------------------------------- the loader

constexpr int32_t CINEMA_CLIP_SAMPLE_NONE = -1;
constexpr int32_t CINEMA_PENDING_SLEEP_MS = 150;
constexpr int32_t CINEMA_DOWNLOAD_SLEEP_MS = 50;

// The name handed to the loader thread (always a static table's), or null. Set by the main
// thread once the last load has cleared it; cleared by the loader (release) after the sample
// number is stored, so a reader that sees null (acquire) sees the clip.
extern std::atomic<const char*> g_clip_pending;
// The sound layer's sample number of the last loaded clip (0), or CINEMA_CLIP_SAMPLE_NONE.
extern std::atomic<int32_t> g_clip_sample;
// The download notice, while the content system fetches a clip (main thread only).
extern uint8_t g_clip_downloading;
extern int32_t g_clip_download_percent;

// What the loader asks of the content system and the main loop; the content system's calls and
// app_render_frame in play, doubles in tests.
struct ClipLoaderServices {
  bool (*is_available)(const char* path, ContentError* err);
  int32_t (*wait_for_resources)(const char* list_name, ContentError* err);
  bool (*process_call)(int32_t call, ContentProgress* progress, ContentError* err);
  void (*render_frame)();
};
extern ClipLoaderServices g_clip_services;

// Main thread: waits for an earlier load to finish (150-ms sleeps) and joins its thread, waits
// for the file's download when it is not there yet (a frame every 50 ms with the notice), then
// starts the loader thread on the name and returns. The name must outlive the load.
void story_load_clip(const char* file);
// The loader thread's body: frees the last clip, loads the pending name into sample 0, clears
// the pending name. Runs on the caller in the synchronous mode.
void story_load_clip_thread();
// Synchronous loads run the body on the caller (headless story runs stay reproducible).
void cinema_set_synchronous_loads(bool synchronous);
// Joins the loader thread, if one ran; before the sound layer shuts down.
void cinema_join_loader();
// A clip is still being fetched.
bool story_clip_pending();
// The fetched clip from its start on channel 32; nothing while one is pending or none loaded.
void story_play_clip();
// The loader's state as a fresh program starts it (the thread joined first).
void cinema_reset_state();

// The notice drawn over the frame while a clip is being fetched.
void cinema_draw_download_overlay();

// ---------------------------------------------------------------- the cut-scene player (cinema_player.cpp)

constexpr int32_t CINEMA_FILM_END = 26295;  // the film frame at which the story film has ended

extern int32_t g_player_frame;       // the position on the timeline, kept between visits
extern uint8_t g_player_playing;     // the film runs; kept between visits
extern int32_t g_player_clip;        // the clip row loaded for the player, or CINEMA_CLIP_NONE
extern uint8_t g_player_film_ended;  // the position has reached CINEMA_FILM_END
extern uint64_t g_script_time;       // "script.txt"'s time when it was last read

// The timeline's length in film frames: the full film's, else the low-rate film's x 2 plus its
// offset, else CINEMA_FILM_END; never 0.
int32_t cinema_timeline_frames();
// The frame under a pointer x on the timeline (775 pixels to the whole film); 0 left of it.
int32_t cinema_seek_frame(float pointer_x, int32_t frames);
// Enters the cut-scene player (the caller sets the state).
void cinema_enter_player();
// One fixed step of the player: the parade, the pointer, seeking, the clip, play and pause,
// the script's reload, leaving.
void cinema_update_player();
void cinema_draw_player();
// The player's state as a fresh program starts it.
void cinema_reset_player();
// The lines active at the film frame, while the film shows (subtitles.cpp).
void cinema_draw_subtitles();
// Reloads every subtitle slot from "script.txt" (the loading thread, the player's entry and each
// change of the file); the start of the last line marked '*', or 0.
int32_t cinema_load_subtitles();
