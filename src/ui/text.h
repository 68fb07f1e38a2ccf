// The interface text of one language file, looked up by the English text the code writes, and
// the numbered help topics of "Help_Text.txt" that the help scrolls show. Text bytes are
// Windows-1252 as read; case is folded for ASCII letters only.
#pragma once
#include <cstdint>

#include "world/help_topic.h"

constexpr int32_t TEXT_BUCKETS = 4096;
constexpr int32_t TEXT_LINE_MAX = 4096;  // bytes a language line may take, terminator included
constexpr int32_t HELP_LINE_COUNT = 200;
constexpr int32_t HELP_FILE_LINE_MAX = 1024;

// One language entry; key and value point into one copy of its line, which the entry owns.
struct TextEntry {
  char* key;
  char* value;
  int32_t hash;
  int32_t uses;
  TextEntry* next;  // in the bucket; may be null
};

struct HelpLine {
  char text[256];
  int32_t topic;  // 0: unused record
};

extern TextEntry* g_text_buckets[TEXT_BUCKETS];  // bucket = hash & 0xfff
extern HelpLine g_help_lines[HELP_LINE_COUNT];

// h = h x 5 + each ASCII-upper-cased byte, wrapping at 32 bits; a non-empty text never gives 0.
int32_t text_hash(const char* text);
// Adds one "KEY=VALUE" line (backslash-n in the value is a line break); a key given again is
// reported on standard error and the later value wins.
void text_add_line(const char* line);
// The language file's wording of the English text, or the text itself (the caller's pointer).
// with_newline: the wording plus "\n" in a buffer that the next such call reuses.
const char* text_lookup(const char* text, bool with_newline = false);
// For texts used as printf formats: the wording only when its conversions are the key's, in
// order; else the key.
const char* text_lookup_format(const char* format);
void text_clear();
// Replaces the table with the file's lines; 1 when the file opened, 0 when not (every lookup
// then gives its English text).
int32_t text_load(const char* path);

// Reads "Help_Text.txt": lines of a topic number, '/', and one line of that topic's text.
void text_load_help();

// One text of the help overlay, drawn in order.
struct HelpDraw {
  float x;
  float y;
  uint32_t colour;
  const char* text;
};
using TextMeasureFn = void (*)(const char* text, int32_t* width, int32_t* height);
using TextDrawFn = void (*)(float x, float y, uint32_t colour, const char* text);
// Lays out the topic's lines (three draws each) for the camera zoom; nothing for topic <= 0
// or a zoom not below -1. Returns the draws written (at most max).
int32_t text_layout_help(int32_t topic, float zoom, TextMeasureFn measure, HelpDraw* out, int32_t max);
// Draws g_help_topic at the interpolated camera zoom through the given font operations.
void text_draw_help_with(TextMeasureFn measure, TextDrawFn draw);
// The scene's help overlay, in the small font.
void text_draw_help();
