// The cinema subtitles: the slots read from "script.txt", the speakers' codes, colours and
// faces, the parser (a pure function over the file's bytes, so a fuzzer can drive it) and the
// drawing of the lines active at the film frame.
#pragma once
#include <cstddef>
#include <cstdint>

// One subtitle. 268 bytes.
struct SubtitleLine {
  char text[256];    // terminated, at most 255 characters
  int32_t duration;  // film frames: twice the script's value
  int32_t start;     // film frame
  int32_t speaker;   // 0 none, 1-15 an index into the speaker tables
};
static_assert(sizeof(SubtitleLine) == 268, "SubtitleLine is 268 bytes");

constexpr int32_t SUBTITLE_SLOTS = 1000;
constexpr int32_t SUBTITLE_SPEAKERS = 16;
constexpr int32_t SUBTITLE_LINE_MAX = 1023;      // a longer script line is skipped whole
constexpr int32_t SUBTITLE_START_MAX = 1000000;  // film frames; larger starts are held here
constexpr int32_t SUBTITLE_DURATION_MAX = 100000;  // script units, before the doubling
constexpr int32_t SUBTITLE_NO_PORTRAIT = -1;
constexpr const char* SUBTITLE_SCRIPT = "script.txt";

extern SubtitleLine g_subtitles[SUBTITLE_SLOTS];
extern const char* const g_speaker_codes[SUBTITLE_SPEAKERS];
extern const uint8_t g_speaker_colours[SUBTITLE_SPEAKERS][3];
extern const int32_t g_speaker_portraits[SUBTITLE_SPEAKERS];  // texture slot or SUBTITLE_NO_PORTRAIT

// What one parse found.
struct ScriptResult {
  int32_t resume;         // the start of the last line marked '*', 0 when none
  int32_t filled;         // slots filled
  int32_t skipped;        // lines that could not be used (blank lines are not counted)
  int32_t first_skipped;  // the first of them, numbered from 1; 0 when none
};

// Called for each skipped line with its number (from 1) and why.
using ScriptSkipReport = void (*)(int32_t line, const char* why);

// Empties all slots, then fills them in file order from size bytes of script text (no
// terminator needed). A line is "[*]start/duration/speaker/text"; without the third '/' the
// text is all after the second. Lines with fewer than two '/' or over SUBTITLE_LINE_MAX
// characters take no slot and change none; lines past the last slot are ignored.
ScriptResult cinema_parse_script(const char* data, size_t size, SubtitleLine* slots, ScriptSkipReport report);

// The modification time of a content file in nanoseconds (the user folder first, then the
// data folder, names matched without regard to case); 0 when it cannot be found or read.
uint64_t cinema_get_file_time(const char* path);

// The speaker whose code the first three characters of field match, ignoring case; the last
// that matches wins. 0 for none.
int32_t cinema_speaker_of(const char* field);
