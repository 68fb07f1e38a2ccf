// Movie files and the soundtrack: the dojo pages' LOAD, SAVE and IMPORT SOUNDTRACK on the
// movie block, the pure reader of a movie file's bytes, and the script page's line editor.
// Files are "Movies\\<name>.VLMR_MOVIE" in the user folder: a u32 length N, then N bytes of the
// block's run-length encoding. Failures are posted on the message log; nothing half-read or
// half-written is ever kept.
#pragma once
#include <cstdint>

#include "world/movie.h"

// The dojo's file-name entry: at most 32 characters, a plain base name.
extern char g_movie_file_name[MOVIE_NAME_MAX + 1];
extern uint8_t g_movie_line_editing;  // a script line is being rewritten on the script page

// A movie file's bytes into `out`: null when they hold one whole movie whose fields pass the
// checks (terminators forced, an unsafe soundtrack name made "NONE"); else the reason, and
// `out` may hold anything.
const char* movie_read_file_bytes(const uint8_t* file, int32_t size, Movie* out);
// The same after the 4-byte length: `n` as the file gave it, `available` of its data bytes.
const char* movie_read_encoded(uint32_t n, const uint8_t* data, int32_t available, Movie* out);

// Writes the file g_movie_file_name names, after copying that name into the block. False, with a
// message, when the name is unsafe or any write or the close fails; the old file then stays.
bool movie_save();
// Reads a movie file (the path given, or the one g_movie_file_name names) and opens its
// soundtrack. False, with a message naming the file and the reason, when it is refused: the
// block and the soundtrack are then as they were.
bool movie_load(const char* path);
// Opens the block's soundtrack as the looping stream; see the .cpp for the rules.
void movie_open_soundtrack();
// The import page: the sound file's base name becomes the soundtrack. False, with a message,
// for an unsafe name; a name whose file is missing while a stream plays keeps the old one.
bool movie_import_soundtrack(const char* base_name);

// The script page's click on a line: lines with a frame 0-9999 are edited (the buffer starts
// empty). False for a line outside 0-99 or without a frame.
bool movie_begin_line_edit(int32_t line);
// One step of the script-line editor: one typed character, if one waits.
void movie_edit_script_line();

// Every global of this module back to its start value (a fresh program's); the open stream is
// closed. Tests call it.
void movie_file_reset_state();
