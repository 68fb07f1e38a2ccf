// Movie files, the soundtrack and the script-line editor.
//
// Movie files are shared between players, so a file is outside input: it is decoded into a
// scratch block and copied over g_movie only when it made exactly one whole block whose fields
// pass their checks. A typed file name and an imported soundtrack name become paths, so both
// must be plain base names before any path is made. No allocation: one static encode buffer
// and one static scratch block serve every load and save.
#include "modes/movie_file.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "audio/sound.h"
#include "platform/file.h"
#include "platform/input.h"
#include "screens/list.h"
#include "modes/speech.h"
#include "ui/msglog.h"
#include "ui/text.h"

char g_movie_file_name[MOVIE_NAME_MAX + 1] = {};
uint8_t g_movie_line_editing = 0;

namespace {

constexpr int32_t MESSAGE_STEPS = 250;
constexpr int32_t PATH_BYTES = 260;
constexpr char NO_SOUNDTRACK[] = "NONE";

uint8_t g_encoded[MOVIE_ENCODE_BYTES];
Movie g_scratch;

void post(const char* what, const char* name, const char* reason) {
  char line[256];
  if (name[0]) {
    std::snprintf(line, sizeof line, "%s %s: %s", text_lookup(what), name, text_lookup(reason));
  } else {
    std::snprintf(line, sizeof line, "%s: %s", text_lookup(what), text_lookup(reason));
  }
  msglog_post(line, MESSAGE_STEPS, 0);
  std::fprintf(stderr, "movie: %s\n", line);
}

// The typed file name, when it is terminated within its 32 characters and a plain base name.
const char* typed_name() {
  if (!std::memchr(g_movie_file_name, 0, sizeof g_movie_file_name)) return nullptr;
  return file_is_safe_name(g_movie_file_name) ? g_movie_file_name : nullptr;
}

bool movie_path(const char* name, char out[PATH_BYTES]) {
  const int n = std::snprintf(out, PATH_BYTES, "Movies\\%s.VLMR_MOVIE", name);
  return n > 0 && n < PATH_BYTES;
}

bool soundtrack_name_safe(const char* name) {
  return std::memchr(name, 0, MOVIE_SOUNDTRACK_BYTES) && file_is_safe_name(name);
}

void set_soundtrack(Movie* m, const char* name) {
  std::memset(m->soundtrack, 0, sizeof m->soundtrack);
  std::snprintf(m->soundtrack, sizeof m->soundtrack, "%s", name);
}

void put_u32(uint8_t* p, uint32_t v) {
  for (int32_t i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t get_u32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Whether the soundtrack's file exists now, by the lookup the opening uses.
const char* find_soundtrack(const char* name) {
  if (!soundtrack_name_safe(name) || std::strcmp(name, NO_SOUNDTRACK) == 0) return nullptr;
  char path[PATH_BYTES];
  const int n = std::snprintf(path, sizeof path, "movies\\movie_Sound\\%s.ogg", name);
  if (n <= 0 || n >= PATH_BYTES) return nullptr;
  return snd_find_sound_file(path);
}

}  // namespace

// ---------------------------------------------------------------- reading

const char* movie_read_encoded(uint32_t n, const uint8_t* data, int32_t available, Movie* out) {
  if (!out) return "no block";
  if (n > static_cast<uint32_t>(MOVIE_ENCODE_BYTES)) return "its data length is too large";
  if (n == 0) return "it holds no movie data";
  if (!data || available < 0 || static_cast<uint32_t>(available) < n) return "the file is cut short";
  const int64_t made = movie_decompress(data, reinterpret_cast<uint8_t*>(out), static_cast<int32_t>(n), MOVIE_BYTES);
  if (made != MOVIE_BYTES) return "its data do not make a whole movie";
  if (const char* bad = movie_check_fields(*out)) return bad;
  movie_force_terminators(out);
  // The name is pasted into a path: anything but a plain base name means no soundtrack.
  if (!soundtrack_name_safe(out->soundtrack)) set_soundtrack(out, NO_SOUNDTRACK);
  return nullptr;
}

const char* movie_read_file_bytes(const uint8_t* file, int32_t size, Movie* out) {
  if (!file || size < 4) return "the file is cut short";
  return movie_read_encoded(get_u32(file), file + 4, size - 4, out);
}

bool movie_load(const char* path) {
  char built[PATH_BYTES];
  const char* shown = path;
  if (!path) {
    const char* name = typed_name();
    if (!name) {
      post("CANNOT LOAD MOVIE", "", "the name must be a plain file name");
      return false;
    }
    if (!movie_path(name, built)) {
      post("CANNOT LOAD MOVIE", name, "the name is too long");
      return false;
    }
    path = built;
    shown = name;
  }
  FileHandle f = file_open(path, "rb");
  if (!f) {
    post("CANNOT LOAD MOVIE", shown, "the file cannot be opened");
    return false;
  }
  uint8_t head[4];
  const char* reason = nullptr;
  if (file_read(head, 1, 4, f) != 4) {
    reason = "the file is cut short";
  } else {
    const uint32_t n = get_u32(head);
    int32_t got = 0;
    if (n > 0 && n <= static_cast<uint32_t>(MOVIE_ENCODE_BYTES)) {
      got = static_cast<int32_t>(file_read(g_encoded, 1, n, f));
    }
    reason = movie_read_encoded(n, g_encoded, got, &g_scratch);
  }
  file_close(f);
  if (reason) {
    post("CANNOT LOAD MOVIE", shown, reason);
    return false;
  }
  std::memcpy(&g_movie, &g_scratch, sizeof g_movie);
  if (std::strcmp(g_movie.soundtrack, NO_SOUNDTRACK) != 0) movie_open_soundtrack();
  return true;
}

// ---------------------------------------------------------------- writing

bool movie_save() {
  const char* name = typed_name();
  char path[PATH_BYTES];
  if (!name) {
    post("CANNOT SAVE MOVIE", "", "the name must be a plain file name");
    return false;
  }
  if (!movie_path(name, path)) {
    post("CANNOT SAVE MOVIE", name, "the name is too long");
    return false;
  }
  std::memset(g_movie.name, 0, MOVIE_NAME_MAX + 1);
  std::memcpy(g_movie.name, name, std::strlen(name));
  const int32_t n = movie_compress(reinterpret_cast<const uint8_t*>(&g_movie), g_encoded, MOVIE_BYTES);
  // The file layer writes a temporary file and renames it over the old one at a good close.
  FileHandle f = file_open(path, "wb");
  if (!f) {
    post("CANNOT SAVE MOVIE", name, "the file cannot be created");
    return false;
  }
  uint8_t head[4];
  put_u32(head, static_cast<uint32_t>(n));
  bool ok = file_write(head, 1, 4, f) == 4;
  ok = ok && file_write(g_encoded, 1, static_cast<size_t>(n), f) == static_cast<size_t>(n);
  if (!ok) {
    // The close still runs; it keeps the old file, the write having failed.
    file_close(f);
    post("CANNOT SAVE MOVIE", name, "writing failed; the old file is kept");
    return false;
  }
  if (!file_close(f)) {
    post("CANNOT SAVE MOVIE", name, "writing failed; the old file is kept");
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- the soundtrack

void movie_open_soundtrack() {
  // A file that exists replaces the open stream; a missing one leaves whatever plays.
  if (const char* file = find_soundtrack(g_movie.soundtrack)) {
    if (g_soundtrack_stream) snd_stream_close(g_soundtrack_stream);
    g_soundtrack_stream = snd_stream_open(file, true);
  }
  if (!g_soundtrack_stream) set_soundtrack(&g_movie, NO_SOUNDTRACK);
}

bool movie_import_soundtrack(const char* base_name) {
  if (!base_name || !soundtrack_name_safe(base_name)) {
    post("CANNOT IMPORT SOUNDTRACK", "", "the name must be a plain file name");
    return false;
  }
  if (!find_soundtrack(base_name)) {
    post("CANNOT IMPORT SOUNDTRACK", base_name, "the file cannot be found");
    // A stream that plays on keeps its name.
    if (!g_soundtrack_stream) set_soundtrack(&g_movie, NO_SOUNDTRACK);
    return false;
  }
  set_soundtrack(&g_movie, base_name);
  movie_open_soundtrack();
  return g_soundtrack_stream != nullptr;
}

// ---------------------------------------------------------------- the script-line editor

bool movie_begin_line_edit(int32_t line) {
  if (line < 0 || line >= MOVIE_SCRIPT_LINES) return false;
  const int32_t frame = g_movie.script_frame[line];
  // A line said in the recording's first step has frame 0: it is a line like any other.
  if (frame < 0 || frame > MOVIE_LAST_FRAME) return false;
  g_list_selected = line;
  g_movie_line_edit[0] = 0;
  g_movie_line_editing = 1;
  return true;
}

void movie_edit_script_line() {
  if (!input_has_char()) return;
  const int32_t c = input_read_char();
  char* line = g_movie_line_edit;
  line[SPEECH_LINE_BYTES - 1] = 0;
  const size_t n = std::strlen(line);
  if (c == 8) {
    if (n > 0) line[n - 1] = 0;
  } else if (c == 13 && g_list_selected >= 0 && g_list_selected < MOVIE_SCRIPT_LINES) {
    char* text = g_movie.script_text[g_list_selected];
    std::memset(text, 0, MOVIE_LINE_BYTES);
    std::memcpy(text, line, n < MOVIE_LINE_BYTES ? n : MOVIE_LINE_BYTES - 1);
    line[0] = 0;
    g_movie_line_editing = 0;
  } else if (c == 27) {
    line[0] = 0;
  } else if (n < MOVIE_LINE_MAX && c > 0 && c < 256 && (std::isgraph(c) || std::isspace(c))) {
    line[n] = static_cast<char>(c);
    line[n + 1] = 0;
  }
}

void movie_file_reset_state() {
  std::memset(g_movie_file_name, 0, sizeof g_movie_file_name);
  g_movie_line_editing = 0;
  if (g_soundtrack_stream) snd_stream_close(g_soundtrack_stream);
  g_soundtrack_stream = nullptr;
}
