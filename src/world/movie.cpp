// The movie block, its codec and the recorder and player.
//
// Playback replays the recording because every source of difference is fixed from the block:
// the map, characters, teams and seat count; both random streams seeded from the creation
// tick; the pot and mushroom settings; the game speed; the same inputs in the same frames. The
// frame counter advances once per live seat per step, in seat order, in both directions: movie
// files depend on that count.
//
// A block can come from a shared file: every field that indexes a table or bounds a loop is
// checked by movie_check_fields before a loaded block is accepted, and the readers here still
// range-check what they index with.
#include "world/movie.h"

#include <cstdio>
#include <cstring>

#include "util/util.h"
#include "world/game.h"
#include "world/party.h"
#include "world/settings.h"
#include "world/world.h"

Movie g_movie = {};
MovieMode g_movie_mode = MOVIE_OFF;
int32_t g_movie_frame = 0;
int32_t g_movie_line_cursor = 0;
uint32_t (*g_movie_clock)() = nullptr;
const char* (*g_movie_text)(const char* key) = nullptr;

namespace {

// Before main, as every other input record: the tracks' mouse index is "none".
[[maybe_unused]] const bool g_tracks_ready = (cursor_init_tracks(g_movie.tracks), true);

constexpr int32_t RUN_MAX = 32768;
constexpr char SPEED_TAG[4] = {'G', 'S', 'P', 'D'};

// What a playback set aside, to give back when the movie maker is left.
uint8_t g_kept = 0;
int32_t g_kept_location = 0;
float g_kept_speed = 1.0f;

// A fresh world in which every player seat keeps its physical mouse: the seats' mice were
// joined on the dojo pages, and the recorded inputs carry the index the recording had.
void reset_world_keeping_mice() {
  uint8_t mice[MOVIE_SEATS];
  for (int32_t j = 0; j < MOVIE_SEATS; ++j) mice[j] = g_player_inputs[j].raw_mouse;
  world_reset();
  for (int32_t j = 0; j < MOVIE_SEATS; ++j) g_player_inputs[j].raw_mouse = mice[j];
}

void seed_streams() { g_sim_seed = g_view_seed = movie_seed(g_movie.created_tick); }

void settings_to_block(const PotMushroomSettings& s, uint32_t out[8]) {
  uint32_t words[8];
  std::memcpy(words, &s, sizeof words);
  for (int32_t i = 0; i < 4; ++i) {
    out[i] = words[4 + i];
    out[4 + i] = words[i];
  }
}

void settings_from_block(const uint32_t in[8], PotMushroomSettings* s) {
  uint32_t words[8];
  for (int32_t i = 0; i < 4; ++i) {
    words[4 + i] = in[i];
    words[i] = in[4 + i];
  }
  std::memcpy(s, words, sizeof words);
}

void write_speed_tag(float speed) {
  std::memcpy(g_movie.name + MOVIE_SPEED_TAG_AT, SPEED_TAG, 4);
  std::memcpy(g_movie.name + MOVIE_SPEED_TAG_AT + 4, &speed, 4);
}

}  // namespace

// ---------------------------------------------------------------- the codec

int32_t movie_write_run(uint8_t value, int32_t count, uint8_t escape, uint8_t* out, int32_t pos) {
  if (count > 3) {
    const int32_t c = count - 1;
    out[pos++] = escape;
    if (c < 128) {
      out[pos++] = static_cast<uint8_t>(c);
    } else {
      out[pos++] = static_cast<uint8_t>((c >> 8) | 0x80);
      out[pos++] = static_cast<uint8_t>(c & 0xFF);
    }
    out[pos++] = value;
  } else if (value != escape) {
    for (int32_t i = 0; i < count; ++i) out[pos++] = value;
  } else {
    out[pos++] = escape;
    out[pos++] = static_cast<uint8_t>(count - 1);
  }
  return pos;
}

int32_t movie_compress(const uint8_t* in, uint8_t* out, int32_t length) {
  if (!in || !out || length <= 0) return 0;
  // The rarest value escapes, the lowest among equals: one that is absent whenever there is one.
  int32_t counts[256] = {};
  for (int32_t i = 0; i < length; ++i) counts[in[i]] += 1;
  int32_t escape = 0;
  for (int32_t v = 1; v < 256; ++v) {
    if (counts[v] < counts[escape]) escape = v;
  }
  const uint8_t esc = static_cast<uint8_t>(escape);
  int32_t pos = 0;
  out[pos++] = esc;
  int32_t i = 0;
  while (i < length) {
    const uint8_t v = in[i];
    int32_t run = 1;
    while (i + run < length && run < RUN_MAX && in[i + run] == v) ++run;
    pos = movie_write_run(v, run, esc, out, pos);
    i += run;
  }
  return pos;
}

int64_t movie_decompress(const uint8_t* in, uint8_t* out, int32_t length, int32_t capacity) {
  // An empty input has no escape byte to read.
  if (!in || length <= 0) return 0;
  if (!out) capacity = 0;
  const uint8_t esc = in[0];
  int64_t produced = 0;
  auto emit = [&](uint8_t v, int64_t n) {
    for (int64_t k = 0; k < n; ++k, ++produced) {
      if (produced < capacity) out[produced] = v;
    }
  };
  int32_t i = 1;
  while (i < length) {
    const uint8_t b = in[i++];
    if (b != esc) {
      emit(b, 1);
      continue;
    }
    if (i >= length) break;
    const uint8_t a = in[i++];
    if (a <= 2) {
      emit(esc, a + 1);
      continue;
    }
    int32_t count = a;
    if (a & 0x80) {
      if (i >= length) break;
      count = ((a & 0x7F) << 8) | in[i++];
    }
    if (i >= length) break;
    emit(in[i++], static_cast<int64_t>(count) + 1);
  }
  return produced;
}

// ---------------------------------------------------------------- the block

const char* movie_check_fields(const Movie& m) {
  if (!util_in_range(m.player_count, 1, MOVIE_SEATS)) return "the player count is not 1-8";
  for (int32_t j = 0; j < MOVIE_SEATS; ++j) {
    const int32_t lowest = j < m.player_count ? 0 : -1;
    if (!util_in_range(m.teams[j], lowest, MOVIE_TEAMS - 1)) return "a seat's team is out of range";
    if (!util_in_range(m.characters[j], 0, MOVIE_CHARACTERS - 1)) return "a seat's character is not 0-15";
  }
  if (!util_in_range(m.length, 0, MOVIE_LAST_FRAME)) return "the length is not 0-9999";
  if (!util_in_range(m.location, 0, MOVIE_LOCATIONS - 1)) return "the location is not 0-9";
  return nullptr;
}

void movie_force_terminators(Movie* m) {
  if (!m) return;
  for (char* line : m->script_text) line[MOVIE_LINE_BYTES - 1] = 0;
  m->name[MOVIE_NAME_MAX] = 0;
  m->soundtrack[MOVIE_SOUNDTRACK_BYTES - 1] = 0;
}

void movie_reset() {
  g_movie.length = 0;
  g_movie_frame = 0;
  for (PlayerInput& in : g_movie.tracks) {
    in.x = in.y = 0.0f;
    in.left = in.right = 0;
  }
  for (int32_t i = 0; i < MOVIE_SCRIPT_LINES; ++i) {
    g_movie.script_text[i][0] = 0;
    g_movie.script_frame[i] = MOVIE_NO_LINE;
    g_movie.script_speaker[i] = 0;
  }
  static const char kNoName[] = "THE MOVIE WITH NO NAME";
  const char* name = g_movie_text ? g_movie_text(kNoName) : kNoName;
  std::memset(g_movie.name, 0, sizeof g_movie.name);
  std::snprintf(g_movie.name, MOVIE_NAME_MAX + 1, "%s", name ? name : "");
  g_movie.created_tick = g_movie_clock ? g_movie_clock() : 0;
  settings_to_block(g_pot_mushroom_settings, g_movie.settings);
}

bool movie_recorded_speed(const Movie& m, float* speed) {
  if (std::memcmp(m.name + MOVIE_SPEED_TAG_AT, SPEED_TAG, 4) != 0) return false;
  float s = 0.0f;
  std::memcpy(&s, m.name + MOVIE_SPEED_TAG_AT + 4, 4);
  if (!(s >= 0.25f && s <= 1.0f)) return false;  // NaN fails too
  if (speed) *speed = s;
  return true;
}

uint32_t movie_seed(uint32_t created_tick) {
  const uint32_t seed = created_tick & 0x7FFFu;
  return seed != 0 ? seed : 1;
}

// ---------------------------------------------------------------- RECORD and PLAY

void movie_start_recording() {
  reset_world_keeping_mice();
  movie_reset();
  seed_streams();
  write_speed_tag(g_options.game_speed);
  g_movie_mode = MOVIE_RECORD;
  g_movie_frame = 0;
  g_movie_line_cursor = 0;
  party_start_game();
}

bool movie_start_playback() {
  if (g_movie.length < MOVIE_MIN_PLAY_LENGTH) return false;
  reset_world_keeping_mice();
  seed_streams();
  settings_from_block(g_movie.settings, &g_pot_mushroom_settings);
  // The dojo's location and this machine's speed are set aside once, whatever plays after.
  if (!g_kept) {
    g_kept = 1;
    g_kept_location = g_location;
    g_kept_speed = g_options.game_speed;
  }
  // The drips and the map follow g_location; the clouds and the day follow the speed.
  if (util_in_range(g_movie.location, 0, MOVIE_LOCATIONS - 1)) g_location = g_movie.location;
  float speed = 0.0f;
  if (movie_recorded_speed(g_movie, &speed)) g_options.game_speed = speed;
  g_movie_mode = MOVIE_PLAY;
  g_movie_frame = 0;
  g_movie_line_cursor = 0;
  party_start_game();
  return true;
}

void movie_leave() {
  if (!g_kept) return;
  g_location = g_kept_location;
  g_options.game_speed = g_kept_speed;
  g_kept = 0;
}

void movie_store_or_restore_round() {
  if (g_movie_mode == MOVIE_RECORD) {
    for (int32_t j = 0; j < MOVIE_SEATS; ++j) {
      g_movie.characters[j] = g_seat_characters[j];
      g_movie.teams[j] = g_seat_teams[j];
    }
    g_movie.player_count = g_local_players;
    g_movie.location = g_location;
    return;
  }
  // A movie maker round outside RECORD and PLAY keeps the dojo's own seats: a block that was
  // never recorded holds no players.
  if (g_movie_mode != MOVIE_PLAY) return;
  for (int32_t j = 0; j < MOVIE_SEATS; ++j) {
    g_seat_characters[j] = g_movie.characters[j];
    g_seat_teams[j] = g_movie.teams[j];
  }
  g_local_players = g_movie.player_count;
  if (util_in_range(g_movie.location, 0, MOVIE_LOCATIONS - 1)) g_location = g_movie.location;
}

void movie_update_seat(int32_t seat) {
  cursor_update_movie_seat(seat, g_movie.tracks, &g_movie_frame, &g_movie.length);
}

bool movie_recording_lines() { return g_party_game == PARTY_MOVIE_MAKER && g_movie_mode == MOVIE_RECORD; }

void movie_store_line(const char* line, int32_t speaker) {
  if (!util_in_range(g_movie_line_cursor, 0, MOVIE_SCRIPT_LINES - 1)) return;
  const int32_t i = g_movie_line_cursor;
  std::memset(g_movie.script_text[i], 0, MOVIE_LINE_BYTES);
  std::snprintf(g_movie.script_text[i], MOVIE_LINE_BYTES, "%s", line ? line : "");
  g_movie.script_frame[i] = g_movie_frame;
  g_movie.script_speaker[i] = speaker;
  g_movie_line_cursor = i + 1;
}

const char* movie_take_due_line(int32_t* speaker) {
  // The script has 100 lines: the cursor stops there.
  if (!util_in_range(g_movie_line_cursor, 0, MOVIE_SCRIPT_LINES - 1)) return nullptr;
  const int32_t i = g_movie_line_cursor;
  if (g_movie.script_frame[i] != g_movie_frame) return nullptr;
  const int32_t who = g_movie.script_speaker[i];
  if (!util_in_range(who, 0, MOVIE_SEATS - 1)) return nullptr;
  g_movie_line_cursor = i + 1;
  if (speaker) *speaker = who;
  // A loaded block has its terminators forced; a recorded one was copied with a bound.
  g_movie.script_text[i][MOVIE_LINE_BYTES - 1] = 0;
  return g_movie.script_text[i];
}

bool movie_at_end() {
  // Frame and length both stop at 9999, so a full recording ends when the frame reaches it.
  return g_movie_mode == MOVIE_PLAY && g_movie_frame >= g_movie.length;
}

void movie_reset_state() {
  std::memset(&g_movie, 0, sizeof g_movie);
  cursor_init_tracks(g_movie.tracks);
  g_movie_mode = MOVIE_OFF;
  g_movie_frame = 0;
  g_movie_line_cursor = 0;
  g_movie_clock = nullptr;
  g_movie_text = nullptr;
  g_kept = 0;
  g_kept_location = 0;
  g_kept_speed = 1.0f;
}
