// Text tables and help texts. The table is built at start-up and replaced by the language
// screen, on the main thread; the help records are filled once by the loading thread before
// anything draws them.
#include "ui/text.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/file.h"
#include "render/font.h"
#include "world/camera.h"

TextEntry* g_text_buckets[TEXT_BUCKETS] = {};
HelpLine g_help_lines[HELP_LINE_COUNT] = {};

namespace {

char g_newline_buffer[TEXT_LINE_MAX];

unsigned char upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

bool same_key(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  while (*x && upper(*x) == upper(*y)) {
    ++x;
    ++y;
  }
  return upper(*x) == upper(*y);
}

// Reads one line of at most size - 1 bytes into buffer. A longer line is dropped up to its
// newline, with a line on standard error, rather than read as several entries. false at the
// end of the file or on a failed read.
bool read_line(FileHandle h, char* buffer, int32_t size, const char* file_name) {
  for (;;) {
    const char* end = file_gets(buffer, size, h);
    if (!end) return false;
    const int32_t len = static_cast<int32_t>(end - buffer);
    if (len < size - 1 || buffer[len - 1] == '\n') return true;
    // The buffer is full and holds no newline: the line may go on.
    char rest[TEXT_LINE_MAX];
    const int32_t rest_size = size < TEXT_LINE_MAX ? size : TEXT_LINE_MAX;
    const char* rest_end = file_gets(rest, rest_size, h);
    if (!rest_end || (rest_end - rest == 1 && rest[0] == '\n')) return true;
    std::fprintf(stderr, "%s: a line longer than %d characters is skipped (\"%.40s...\")\n", file_name, size - 1,
                 buffer);
    while (rest_end && rest_end[-1] != '\n') rest_end = file_gets(rest, rest_size, h);
    if (!rest_end) return false;
  }
}

// The printf conversions of a format, one letter each (with length modifiers and '*' for
// arguments taken by width or precision), kinds that read the same argument folded together.
// false for a conversion that cannot be read, writes through a pointer (%n) or picks its
// argument by number.
bool format_conversions(const char* format, char* out, size_t out_size) {
  size_t n = 0;
  auto add = [&](char c) {
    if (n + 1 >= out_size) return false;
    out[n++] = c;
    return true;
  };
  const char* p = format;
  while (*p) {
    if (*p++ != '%') continue;
    if (*p == '%') {
      ++p;
      continue;
    }
    while (*p && std::strchr("-+ #0'", *p)) ++p;
    if (*p == '*') {
      if (!add('*')) return false;
      ++p;
    }
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '$') return false;
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        if (!add('*')) return false;
        ++p;
      }
      while (*p >= '0' && *p <= '9') ++p;
    }
    while (*p && std::strchr("hlLqjzt", *p)) {
      if (!add(*p)) return false;
      ++p;
    }
    char kind = 0;
    switch (*p) {
      case 'd': case 'i': kind = 'd'; break;
      case 'o': case 'u': case 'x': case 'X': kind = 'u'; break;
      case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': kind = 'f'; break;
      case 'c': case 's': case 'p': kind = *p; break;
      default: return false;
    }
    ++p;
    if (!add(kind) || !add('|')) return false;
  }
  out[n] = '\0';
  return true;
}

int32_t leading_number(const char* text) {
  errno = 0;
  const long value = std::strtol(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// The help overlay is in the small font (none: measures 0 x 0 and draws nothing).
void measure_small(const char* text, int32_t* width, int32_t* height) {
  gfx_measure_text(g_font_small, text, width, height);
}
void draw_small(float x, float y, uint32_t colour, const char* text) {
  gfx_draw_text(g_font_small, x, y, colour, text);
}

}  // namespace

int32_t text_hash(const char* text) {
  if (!text) return 0;
  uint32_t h = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    h = h * 5u + upper(*p);
    if (h == 0) h = 1;
  }
  return static_cast<int32_t>(h);
}

void text_add_line(const char* line) {
  if (!line) return;
  size_t len = std::strlen(line);
  if (len > 0 && line[len - 1] == '\n') --len;
  char* copy = static_cast<char*>(std::malloc(len + 1));
  TextEntry* entry = static_cast<TextEntry*>(std::malloc(sizeof(TextEntry)));
  if (!copy || !entry) {
    std::free(copy);
    std::free(entry);
    std::fprintf(stderr, "out of memory for the text table\n");
    return;
  }
  std::memcpy(copy, line, len);
  copy[len] = '\0';
  char* value = copy + len;
  if (char* eq = std::strchr(copy, '=')) {
    *eq = '\0';
    value = eq + 1;
  }
  char* w = value;
  for (const char* r = value; *r;) {
    if (r[0] == '\\' && r[1] == 'n') {
      *w++ = '\n';
      r += 2;
    } else {
      *w++ = *r++;
    }
  }
  *w = '\0';
  const int32_t hash = text_hash(copy);
  TextEntry** bucket = &g_text_buckets[static_cast<uint32_t>(hash) & (TEXT_BUCKETS - 1)];
  for (const TextEntry* e = *bucket; e; e = e->next) {
    if (e->hash == hash && same_key(e->key, copy)) {
      std::fprintf(stderr, "%s is duplicated in the text file you muppet!!!!!!!!!!!!!!!!\n", copy);
      break;
    }
  }
  // Pushed at the head either way, so the later line of a duplicated key is the one found.
  *entry = TextEntry{copy, value, hash, 0, *bucket};
  *bucket = entry;
}

const char* text_lookup(const char* text, bool with_newline) {
  if (!text) return text;
  const char* found = text;
  const int32_t hash = text_hash(text);
  for (TextEntry* e = g_text_buckets[static_cast<uint32_t>(hash) & (TEXT_BUCKETS - 1)]; e; e = e->next) {
    if (e->hash == hash && same_key(e->key, text)) {
      ++e->uses;
      found = e->value;
      break;
    }
  }
  if (!with_newline) return found;
  size_t len = std::strlen(found);
  if (len > TEXT_LINE_MAX - 2) len = TEXT_LINE_MAX - 2;
  std::memcpy(g_newline_buffer, found, len);
  g_newline_buffer[len] = '\n';
  g_newline_buffer[len + 1] = '\0';
  return g_newline_buffer;
}

const char* text_lookup_format(const char* format) {
  const char* value = text_lookup(format);
  if (value == format) return format;
  char mine[128];
  char theirs[128];
  if (!format_conversions(format, mine, sizeof mine) || !format_conversions(value, theirs, sizeof theirs) ||
      std::strcmp(mine, theirs) != 0) {
    return format;
  }
  return value;
}

void text_clear() {
  for (TextEntry*& head : g_text_buckets) {
    while (head) {
      TextEntry* next = head->next;
      std::free(head->key);
      std::free(head);
      head = next;
    }
  }
}

int32_t text_load(const char* path) {
  text_clear();
  const FileHandle h = file_open(path, "r");
  if (!h) return 0;
  char line[TEXT_LINE_MAX];
  while (read_line(h, line, sizeof line, path)) {
    if (line[0] == '#' || !std::strchr(line, '=')) continue;
    text_add_line(line);
  }
  file_close(h);
  return 1;
}

void text_load_help() {
  std::memset(g_help_lines, 0, sizeof g_help_lines);
  const char* path = file_map_path("Help_Text.txt");
  const FileHandle h = file_open(path, "r");
  if (!h) return;
  char line[HELP_FILE_LINE_MAX];
  int32_t count = 0;
  while (count < HELP_LINE_COUNT && read_line(h, line, sizeof line, path)) {
    const size_t len = std::strlen(line);
    if (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r')) line[len - 1] = '\0';
    const char* slash = std::strchr(line, '/');
    if (!slash) continue;
    HelpLine& record = g_help_lines[count++];
    std::snprintf(record.text, sizeof record.text, "%.255s", slash + 1);
    record.topic = leading_number(line);
  }
  file_close(h);
}

int32_t text_layout_help(int32_t topic, float zoom, TextMeasureFn measure, HelpDraw* out, int32_t max) {
  if (topic <= 0 || !(zoom < -1.0f) || !out) return 0;
  int32_t lines = 0;
  for (const HelpLine& record : g_help_lines) lines += record.topic == topic ? 1 : 0;
  int32_t y = 290 - 10 * (lines + 1);
  int32_t k = 0;
  for (const HelpLine& record : g_help_lines) {
    if (record.topic != topic) continue;
    int32_t w = 0;
    int32_t h = 0;
    if (measure) measure(record.text, &w, &h);
    const int32_t half = w / 2;
    const HelpDraw draws[3] = {
        {static_cast<float>(401 - half), static_cast<float>(y + 1), 0x30c8c8c8u, record.text},
        {static_cast<float>(399 - half), static_cast<float>(y - 1), 0x80000000u, record.text},
        {static_cast<float>(400 - half), static_cast<float>(y), 0x80000000u, record.text},
    };
    for (const HelpDraw& d : draws) {
      if (k < max) out[k++] = d;
    }
    y += 20;
  }
  return k;
}

void text_draw_help_with(TextMeasureFn measure, TextDrawFn draw) {
  static HelpDraw draws[HELP_LINE_COUNT * 3];
  const int32_t n = text_layout_help(g_help_topic, util_lerp(&g_cam_zoom), measure, draws, HELP_LINE_COUNT * 3);
  for (int32_t i = 0; i < n; ++i) draw(draws[i].x, draws[i].y, draws[i].colour, draws[i].text);
}

void text_draw_help() { text_draw_help_with(measure_small, draw_small); }
