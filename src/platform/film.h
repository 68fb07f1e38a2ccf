// The films on the one cinema timeline: the intro film from frame 0, the low-rate film for the
// rest at half rate, and the full film, fetched in the background, that replaces both once
// open. Each 40-ms film tick decodes the timeline's frame into the 512 x 256 film texture
// (texture slot 512). Films, the texture and g_active_film belong to the main thread.
#pragma once
#include <atomic>
#include <cstdint>

struct VideoFile;

// One open film file. frame_count 0 and video none: the film is not open.
struct Film {
  int32_t width;        // frame size in pixels
  int32_t height;
  int32_t frame_count;  // 0 when not open
  int32_t fps;          // frame rate num / den in integers; 25 when the film states none
  int32_t frame_shown;  // the frame last decoded, -1 for none
  float length;         // seconds: frame_count / fps
  VideoFile* video;     // the decoder; none when not open
  uint8_t* pixels;      // width x height BGRA pixels, owned by the film; none when not open
};

constexpr int32_t FILM_TEXTURE_SLOT = 512;
constexpr int32_t FILM_TEXTURE_WIDTH = 512;
constexpr int32_t FILM_TEXTURE_HEIGHT = 256;
constexpr int32_t FILM_TEXTURE_PITCH = FILM_TEXTURE_WIDTH * 4;
constexpr int32_t FILM_LORES_OFFSET = 1416;  // timeline frame of the low-rate film's frame 0 (x 2)
constexpr int32_t FILM_DEFAULT_FPS = 25;

extern const char* const FILM_INTRO_NAME;  // "Graphics\\Film_intro.bik"
extern const char* const FILM_LORES_NAME;  // "Graphics\\Film_10kbps.bik"
extern const char* const FILM_FULL_NAME;   // "Graphics\\Film_Full.bik"

// Each may be none; created with new and owned here.
extern Film* g_intro_film;
extern Film* g_lores_film;
extern Film* g_full_film;
extern Film* g_active_film;  // the film chosen by the last film_step; none before

// The film texture's CPU image, BGRA rows FILM_TEXTURE_PITCH apart; opaque black until a frame
// is shown. film_step uploads it into slot 512 after each decoded frame.
extern uint8_t g_film_image[FILM_TEXTURE_HEIGHT * FILM_TEXTURE_PITCH];

// 0 not fetched, 1 the full film's local copy is made, 2 the full film has been opened (or tried).
extern std::atomic<int32_t> g_film_fetch_state;

// Clears the film (callers close first); opens name when it is not empty and, with
// local_copy, the content system can make its local copy. Returns film.
Film* film_open(Film* film, const char* name, bool local_copy);
// Closes the decoder and frees the buffer; both become none.
void film_close(Film* film);
// Decodes frame n (taken mod frame_count, negatives as 0) and copies its top-left
// min (width, 512) x min (height, 256) pixels with alpha 255 into dest, rows pitch bytes apart.
// The frame already shown decodes nothing.
// Returns whether dest received a new frame.
bool film_show_frame(Film* film, int32_t n, uint8_t* dest, int32_t pitch);

// Which film the timeline shows at a frame, and which of its own frames: the full film when it
// is open with frames; else the intro while the frame is below its count; else the low-rate
// film at (frame - 1416) / 2. The film may be none.
struct FilmChoice {
  Film* film;
  int32_t frame;
};
FilmChoice film_choose(Film* intro, Film* lores, Film* full, int32_t timeline_frame);

// One 40-ms film tick: advances the timeline (film_timeline_tick) and shows its frame.
void film_step();
// Start-up: the film texture, the film logo (slot 402) and the intro and low-rate films.
void film_open_films();
// Whether the full film can be shown; starts its fetch once and opens it once fetched.
bool film_poll_full();
// The fetch thread's body: makes the full film's local copy.
void film_fetch_full();
// Shutdown: closes and frees the three films, clears g_active_film, joins the fetch thread.
void film_close_all();

// Makes the film texture (CPU image and, with a device, slot 512), opaque black. Called by
// film_open_films; tests without a device call it to get the CPU image.
void film_create_texture();
bool film_texture_exists();

// Tests: while set, starting the fetch thread fails as if the system refused a thread.
extern uint8_t g_film_refuse_thread;

// The cinema film being shown and its frame size; false while none is.
bool film_active_size(int32_t* width, int32_t* height);
