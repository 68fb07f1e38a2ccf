// The cinema subtitles. "script.txt" is a file players edit while the cut-scene player runs, so
// every field of it is bounded: numbers are held inside their ranges before any sum, the slot
// index is checked before a store, the text is copied with its bound, and a line that cannot be
// used leaves every slot as it was, with a note on standard error and in the message log.
#include "modes/subtitles.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "modes/cinema.h"
#include "platform/content.h"
#include "platform/file.h"
#include "render/font.h"
#include "render/sprite.h"
#include "ui/msglog.h"
#include "ui/text.h"
#include "world/film_timeline.h"
#include "world/story.h"

// Turns script text into a fixed table of timed lines and draws the ones whose time covers the
// current film frame. cinema_load_subtitles hands the file's bytes to cinema_parse_script, which
// clears the table and fills it from the front; cinema_draw_subtitles then scans the whole table.
// An unused slot stays zeroed, and its duration of 0 keeps it from being active. The code, colour
// and portrait tables share one speaker index, set while parsing and used while drawing.
SubtitleLine g_subtitles[SUBTITLE_SLOTS];

// The lookup starts at 1 and keeps the last match, so a field beginning with XXX ends as speaker
// 15, not 0.
const char* const g_speaker_codes[SUBTITLE_SPEAKERS] = {"XXX", "ZEM", "HAJ", "ZAZ", "MNG", "NJA", "ROT", "TRL",
                                                        "FAT", "XXX", "XXX", "XXX", "XXX", "XXX", "XXX", "XXX"};
const uint8_t g_speaker_colours[SUBTITLE_SPEAKERS][3] = {
    {255, 255, 255}, {144, 144, 255}, {80, 80, 176},   {149, 119, 112}, {235, 20, 9},     {147, 138, 136},
    {130, 114, 30},  {184, 123, 96},  {48, 48, 144},   {255, 255, 255}, {255, 255, 255}, {255, 255, 255},
    {255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}};
// Speaker 15 has a face although its code is the filler one; speakers 0 and 9-14 have none.
const int32_t g_speaker_portraits[SUBTITLE_SPEAKERS] = {
    SUBTITLE_NO_PORTRAIT, 26, 27, 30, 29, 31, 32, 33, 28, SUBTITLE_NO_PORTRAIT, SUBTITLE_NO_PORTRAIT,
    SUBTITLE_NO_PORTRAIT, SUBTITLE_NO_PORTRAIT, SUBTITLE_NO_PORTRAIT, SUBTITLE_NO_PORTRAIT, 200};

namespace {

// A decimal number read like atoi (blanks, a sign, digits; anything else ends it), held to
// lo..hi. strtol saturates on overflow, so no arithmetic here can overflow.
int32_t read_number(const char* s, int32_t lo, int32_t hi) {
  // The limits are tested on the long, before the cast, so 5000000000 with hi 1000000 gives
  // 1000000 and does not wrap. A field without digits reads as 0 and is then clamped.
  const long v = std::strtol(s, nullptr, 10);
  if (v < lo) return lo;
  if (v > hi) return hi;
  return static_cast<int32_t>(v);
}

void report_to_stderr(int32_t line, const char* why) {
  std::fprintf(stderr, "%s line %d skipped: %s\n", SUBTITLE_SCRIPT, line, why);
}

}  // namespace

// The comparison stops at the field's terminator, so a field shorter than three characters matches
// no code.
int32_t cinema_speaker_of(const char* field) {
  int32_t speaker = 0;
  if (!field) return 0;
  for (int32_t s = 1; s < SUBTITLE_SPEAKERS; ++s) {
    if (strncasecmp(field, g_speaker_codes[s], 3) == 0) speaker = s;
  }
  return speaker;
}

// The table is emptied before data is checked, so null data still leaves no old subtitles behind.
// Traced: "*120/50/ZEM/Hello" gives start 120, duration 100, speaker 1, the text "Hello" and
// resume 120.
ScriptResult cinema_parse_script(const char* data, size_t size, SubtitleLine* slots, ScriptSkipReport report) {
  ScriptResult result = {};
  if (!slots) return result;
  std::memset(slots, 0, sizeof(SubtitleLine) * SUBTITLE_SLOTS);
  if (!data) return result;
  const auto skip = [&](int32_t number, const char* why) {
    if (result.skipped == 0) result.first_skipped = number;
    ++result.skipped;
    if (report) report(number, why);
  };
  size_t at = 0;
  int32_t number = 0;
  while (at < size) {
    ++number;
    const char* begin = data + at;
    const void* nl = std::memchr(begin, '\n', size - at);
    // Without a final newline the last line runs to the end of the data. The position moves on
    // before any check, so each continue below goes to the next line and the loop ends.
    const size_t raw = nl ? static_cast<size_t>(static_cast<const char*>(nl) - begin) : size - at;
    at += raw + (nl ? 1 : 0);
    // This bound keeps the copy and its terminator inside line. A trailing CR is still counted
    // here.
    if (raw > static_cast<size_t>(SUBTITLE_LINE_MAX)) {
      skip(number, "longer than 1023 characters");
      continue;
    }
    char line[SUBTITLE_LINE_MAX + 1];
    std::memcpy(line, begin, raw);
    // A NUL inside the line cuts it short, because the length is taken again with strlen.
    line[raw] = 0;
    // Every trailing separator goes: a script saved with CRLF ends keeps no CR in its text.
    size_t len = std::strlen(line);
    while (len > 0 && (line[len - 1] == '\r' || line[len - 1] == '\n')) line[--len] = 0;
    // A blank line has already advanced the number, so reported numbers still match an editor's.
    if (len == 0) continue;

    const char* p = line;
    const bool marked = *p == '*';
    if (marked) ++p;
    const char* first = std::strchr(p, '/');
    const char* second = first ? std::strchr(first + 1, '/') : nullptr;
    if (!second) {
      skip(number, "it needs start/duration/speaker/text");
      continue;
    }
    // Checked before the mark is used, so a marked line past the last slot does not move resume.
    if (result.filled >= SUBTITLE_SLOTS) {
      skip(number, "all 1000 subtitle slots are taken");
      continue;
    }
    SubtitleLine& slot = slots[result.filled++];
    // The fields are not split: the number reader stops by itself at the next slash.
    slot.start = read_number(p, 0, SUBTITLE_START_MAX);
    slot.duration = read_number(first + 1, 0, SUBTITLE_DURATION_MAX) * 2;
    const char* field = second + 1;
    slot.speaker = cinema_speaker_of(field);
    const char* third = std::strchr(field, '/');
    // Without a third slash the speaker's code stays at the front of the shown text.
    const char* text = third ? third + 1 : field;
    std::snprintf(slot.text, sizeof slot.text, "%.255s", text);
    if (marked) result.resume = slot.start;
  }
  return result;
}

uint64_t cinema_get_file_time(const char* path) {
  char local[4096];
  ContentError err = {};
  if (!path || !content_resolve_read(path, false, local, static_cast<int32_t>(sizeof local), &err)) return 0;
  struct stat st = {};
  if (stat(local, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000ull + static_cast<uint64_t>(st.st_mtim.tv_nsec);
}

// Returns the film frame of the last marked line, or 0 when there is none or the file cannot be
// read. The parser copies the text into the slots, so the bytes can be freed right after it.
int32_t cinema_load_subtitles() {
  uint8_t* bytes = nullptr;
  int32_t size = 0;
  if (!file_read_all(file_map_path(SUBTITLE_SCRIPT), &bytes, &size)) {
    std::memset(g_subtitles, 0, sizeof g_subtitles);
    return 0;
  }
  const ScriptResult r = cinema_parse_script(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size),
                                             g_subtitles, report_to_stderr);
  std::free(bytes);
  if (r.skipped > 0) {
    char note[128];
    std::snprintf(note, sizeof note, "%s: %d line%s skipped, the first at line %d", SUBTITLE_SCRIPT, r.skipped,
                  r.skipped == 1 ? "" : "s", r.first_skipped);
    msglog_post(note, 200, 0);
  }
  return r.resume;
}

void cinema_draw_subtitles() {
  if (g_cinema_fade < 1) return;
  // Summed in 64 bits so that a large frame and offset cannot overflow.
  const int64_t a = static_cast<int64_t>(g_film_frame) + g_subtitle_frame_offset;
  const auto active = [a](const SubtitleLine& s) {
    // Both ends are exclusive: start 100 with duration 50 shows on frames 101 to 149.
    return s.start < a && a < static_cast<int64_t>(s.start) + s.duration;
  };
  int32_t count = 0;
  for (const SubtitleLine& s : g_subtitles) count += active(s) ? 1 : 0;
  if (count == 0) return;
  // The active lines are counted first because the top depends on their number. One line sits at
  // 540; two start at 530; six give off 140, so y is 490, moved to 470, and the last line lands at
  // 570.
  const int32_t off = 20 + 20 * count;
  int32_t y = 560 - off / 2;
  // Several lines move up together so that the last stays on screen.
  if (off > 100) y += 120 - off;
  for (const SubtitleLine& s : g_subtitles) {
    if (!active(s)) continue;
    const int32_t speaker = s.speaker >= 0 && s.speaker < SUBTITLE_SPEAKERS ? s.speaker : 0;
    const char* text = text_lookup(s.text);
    int32_t w = 0, h = 0;
    gfx_measure_text(g_font_small, text, &w, &h);
    const uint8_t* c = g_speaker_colours[speaker];
    gfx_draw_text(g_font_small, static_cast<float>(405 - w / 2), static_cast<float>(y + 1),
                  gfx_pack_colour(0, 0, 0, 255), text);
    gfx_draw_text(g_font_small, static_cast<float>(404 - w / 2), static_cast<float>(y),
                  gfx_pack_colour(c[0], c[1], c[2], 255), text);
    const int32_t portrait = g_speaker_portraits[speaker];
    if (portrait != SUBTITLE_NO_PORTRAIT) {
      // The face is drawn twice from the top left quarter of its texture: black at half alpha as a
      // shadow, then in full one pixel up and left.
      SpriteQuad face = gfx_sprite(static_cast<float>(380 - w / 2 - 3), static_cast<float>(y + h / 2 + 1), 48.0f,
                                   48.0f);
      face.u_left = face.v_top = 0.0f;
      face.u_right = face.v_bottom = 0.25f;
      face.red = face.green = face.blue = 0;
      face.alpha = 128;
      gfx_draw_lit_sprite(portrait, face);
      face.x = static_cast<float>(380 - w / 2 - 4);
      face.y = static_cast<float>(y + h / 2);
      face.red = face.green = face.blue = 255;
      face.alpha = 255;
      gfx_draw_lit_sprite(portrait, face);
    }
    y += 20;
  }
}
