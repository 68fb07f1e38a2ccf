// The movie block and the movie maker's recorder and player: the one Movie record the
// recordings fill and playback reads, its run-length codec and field checks, the RECORD and
// PLAY starts, the per-seat track copy and the script lines. Files are the program's
// (modes/movie_file.h); the block is recorded input and no part of the world snapshot.
#pragma once
#include <cstddef>
#include <cstdint>

#include "sim/cursor.h"

enum MovieMode : int32_t {
  MOVIE_OFF = 0,  // until the first recording or playback
  MOVIE_RECORD = 1,
  MOVIE_PLAY = 2,
};

constexpr int32_t MOVIE_LAST_FRAME = 9999;  // the frame counter stays here once reached
constexpr int32_t MOVIE_SEATS = INPUT_SEATS;
constexpr int32_t MOVIE_SCRIPT_LINES = 100;
constexpr int32_t MOVIE_LINE_BYTES = 64;
constexpr int32_t MOVIE_LINE_MAX = 62;        // what the chat line and the editor keep a line to
constexpr int32_t MOVIE_NO_LINE = 10005;      // script_frame of an unused line
constexpr int32_t MOVIE_NAME_BYTES = 40064;
constexpr int32_t MOVIE_NAME_MAX = 32;        // characters of the name ever stored
constexpr int32_t MOVIE_SOUNDTRACK_BYTES = 64;
constexpr int32_t MOVIE_MIN_PLAY_LENGTH = 101;  // PLAY and SAVE want more frames than this less one
constexpr int32_t MOVIE_LOCATIONS = 10;       // scenery maps 0-9
constexpr int32_t MOVIE_CHARACTERS = 16;
constexpr int32_t MOVIE_TEAMS = 8;
// The name area's last 8 bytes: "GSPD" and the f32 game speed of the recording.
constexpr int32_t MOVIE_SPEED_TAG_AT = MOVIE_NAME_BYTES - 8;

// The whole recording. 1,967,440 bytes, little-endian, written to a file as it lies in memory.
struct Movie {
  PlayerInput tracks[MOVIE_TRACK_RECORDS];  // seat t, frame f at t x 10,000 + f
  int32_t location;                         // scenery map of the recording, 0-9
  int32_t characters[MOVIE_SEATS];          // 0-15
  int32_t teams[MOVIE_SEATS];               // 0-7 below player_count, -1..7 above
  uint32_t created_tick;                    // millisecond clock at the reset: the seed's source
  int32_t player_count;                     // 1-8
  char script_text[MOVIE_SCRIPT_LINES][MOVIE_LINE_BYTES];  // zero-terminated
  int32_t script_frame[MOVIE_SCRIPT_LINES];                // MOVIE_NO_LINE for none
  int32_t script_speaker[MOVIE_SCRIPT_LINES];              // fighter slot 0-7
  int32_t length;                           // frames recorded, 0-9999
  char name[MOVIE_NAME_BYTES];              // zero-terminated at the start; the speed tag at the end
  uint32_t settings[8];                     // PotMushroomSettings words 4-7 (mushrooms), then 0-3
  char soundtrack[MOVIE_SOUNDTRACK_BYTES];  // base name of the soundtrack file, or "NONE"
};
constexpr int32_t MOVIE_BYTES = 1967440;
static_assert(sizeof(Movie) == MOVIE_BYTES, "Movie is a 1,967,440-byte block");
static_assert(offsetof(Movie, location) == 1920000 && offsetof(Movie, characters) == 1920004 &&
                  offsetof(Movie, teams) == 1920036 && offsetof(Movie, created_tick) == 1920068 &&
                  offsetof(Movie, player_count) == 1920072 && offsetof(Movie, script_text) == 1920076 &&
                  offsetof(Movie, script_frame) == 1926476 && offsetof(Movie, script_speaker) == 1926876 &&
                  offsetof(Movie, length) == 1927276 && offsetof(Movie, name) == 1927280 &&
                  offsetof(Movie, settings) == 1967344 && offsetof(Movie, soundtrack) == 1967376,
              "the movie file's layout");
// What the encoder may write for any input up to twice the block (1 + N + N / 256 fits).
constexpr int32_t MOVIE_ENCODE_BYTES = 2 * MOVIE_BYTES;

extern Movie g_movie;
extern MovieMode g_movie_mode;
extern int32_t g_movie_frame;        // 0..MOVIE_LAST_FRAME; advances once per live seat per step
extern int32_t g_movie_line_cursor;  // 0..100: the next script line to record or to play

// What the movie maker asks of the program, installed at start-up and null headless: the
// millisecond clock (the creation tick; 0 without it) and the text table (the key itself).
extern uint32_t (*g_movie_clock)();
extern const char* (*g_movie_text)(const char* key);

// ---- the codec
// The run-length encoding of `length` bytes; returns the bytes written to `out`, which holds
// at least 1 + length + length / 256 (0 for an empty input).
int32_t movie_compress(const uint8_t* in, uint8_t* out, int32_t length);
// One run of `count` (1..32768) bytes of `value` at out[pos]; returns the position after it.
int32_t movie_write_run(uint8_t value, int32_t count, uint8_t escape, uint8_t* out, int32_t pos);
// Decodes `length` bytes into out[0 .. capacity); returns the bytes the data decode to, counted
// on past the capacity (nothing is written there). A sequence cut off by the end ends it; an
// empty input decodes to nothing.
int64_t movie_decompress(const uint8_t* in, uint8_t* out, int32_t length, int32_t capacity);

// ---- the block
// Null when every field that indexes a table or bounds a loop lies in range; else the reason.
const char* movie_check_fields(const Movie& m);
// Every text ends inside its bound: script lines at 63 characters, the name at 32, the
// soundtrack at 63.
void movie_force_terminators(Movie* m);
// Clears the block for a new recording: the length and frame, the cursors and buttons of every
// track record (their copies, mouse index and previous buttons stay), the script, the name, the
// creation tick and the pot and mushroom settings. Location, characters, teams, player count
// and soundtrack stay.
void movie_reset();
// The recording's game speed when the block carries one in 0.25..1.0; else false.
bool movie_recorded_speed(const Movie& m, float* speed);
// The seed both random streams start from: the creation tick's low 15 bits, 0 becoming 1.
uint32_t movie_seed(uint32_t created_tick);

// ---- RECORD and PLAY
// RECORD: a fresh world (the seats keep their mice), a reset block, the seeds, then the game.
void movie_start_recording();
// PLAY: false (nothing changes) while the block holds fewer than 101 frames. Otherwise the
// world, the seeds, the settings, location and speed of the recording, then the game.
bool movie_start_playback();
// Leaving the movie maker (F10, the quit path): the dojo's location and this machine's game
// speed come back when a playback set them aside.
void movie_leave();
// Round build: while recording the seats' characters, teams, count and the location are stored;
// during playback they come back from the block.
void movie_store_or_restore_round();
// The track copy of one live player seat, then the frame counter; once per seat per step.
void movie_update_seat(int32_t seat);
// Whether the movie maker records lines now (the movie maker's game, MOVIE_RECORD).
bool movie_recording_lines();
// Stores a said line as the next script line (while the cursor is below 100).
void movie_store_line(const char* line, int32_t speaker);
// The line due at this frame (and its speaker), advancing the cursor; null when none is due.
const char* movie_take_due_line(int32_t* speaker);
// The movie maker's "THE END": playback has reached the recorded length.
bool movie_at_end();

// Every global of this module back to its start value (a fresh program's); tests call it.
void movie_reset_state();
