// Saved settings. Records are read over their defaults, so a missing or short file keeps the
// defaults behind the bytes it has. Roster files are shared between players, so everything a
// roster gives is checked before it becomes a texture slot, a voice or a file name.
#include "app/save.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/file.h"
#include "render/assets.h"

Secrets g_secrets = {};
CharacterRoster g_character_roster = {};
HiScoreTable g_hiscores[HISCORE_TABLES] = {};
char g_hiscore_name[32] = "guest";

const char* const SAVE_OPTIONS_FILE = "Data\\Options.dat";
const char* const SAVE_SECRETS_FILE = "Data\\Secrets.dat";
const char* const SAVE_CHARACTERS_FILE = "Data\\User_Characters.dat";
const char* const SAVE_HISCORES_FILE = "Data\\Hi_Scores.dat";

namespace {

constexpr const char* ROSTER_NAMES[ROSTER_CHARACTERS] = {
    "MASTER ZEM YOSU", "HA JI MI", "FAT ZEVI", "VORI DIDU", "ZAZ BUL ZUZ", "MON KEE", "RO TAN VAD", "DIRTY TROLL",
    "USER 1",          "USER 2",   "USER 3",   "USER 4",    "USER 5",      "USER 6",  "USER 7",     "USER 8"};
constexpr const char* HISCORE_NAMES[HISCORE_ROWS] = {"MASTER ZEM YOSU", "HA JI MI", "FAT ZEVI",    "VORI DIDU",
                                                     "ZAZ BUL ZUZ",     "MON KEE",  "RO TAN VAD",  "DIRTY TROLL",
                                                     "NINJA",           "STUDENT"};
constexpr const char* NO_SKIN_FILE = "No file!";
constexpr size_t MAX_RECORD = sizeof(HiScoreTable) * HISCORE_TABLES;

// Reads up to size bytes of the file over the record; false when the file cannot be opened.
bool read_record(const char* path, void* record, size_t size) {
  const FileHandle h = file_open(file_map_path(path), "rb");
  if (!h) return false;
  uint8_t bytes[MAX_RECORD];
  const size_t n = file_read(bytes, 1, size < MAX_RECORD ? size : MAX_RECORD, h);
  file_close(h);
  std::memcpy(record, bytes, n);
  return true;
}

bool write_record(const char* path, const void* record, size_t size) {
  const char* mapped = file_map_path(path);
  const FileHandle h = file_open(mapped, "wb");
  if (!h) {
    std::fprintf(stderr, "cannot save %s: %s\n", mapped, file_error()->description);
    return false;
  }
  const bool written = file_write(record, size, 1, h) == 1;
  return file_close(h) && written;
}

void set_name(char (&field)[32], const char* text) {
  std::memset(field, 0, sizeof field);
  std::snprintf(field, sizeof field, "%s", text);
}

bool is_slot(int32_t v) { return v >= 0 && v <= ROSTER_MAX_SLOT; }

}  // namespace

// ---------------------------------------------------------------- options

void save_check_options(Options* o) {
  // A game speed over 20 makes the local step 0 ms, and an update speed of 0 runs no steps:
  // either would stop the game, so values past the options sliders go back to their defaults.
  if (!std::isfinite(o->mouse_sensitivity) || o->mouse_sensitivity < 0.2f || o->mouse_sensitivity > 8.0f) {
    o->mouse_sensitivity = 1.0f;
  }
  if (!std::isfinite(o->game_speed) || o->game_speed < 0.25f || o->game_speed > 1.0f) o->game_speed = 1.0f;
  if (o->mouse_update_speed < 1 || o->mouse_update_speed > 7) o->mouse_update_speed = 2;
}

void save_read_options() {
  if (read_record(SAVE_OPTIONS_FILE, &g_options, sizeof g_options)) save_check_options(&g_options);
}

bool save_write_options() { return write_record(SAVE_OPTIONS_FILE, &g_options, sizeof g_options); }

// ---------------------------------------------------------------- secrets

void save_check_secrets(Secrets* s) {
  // Scene select indexes its rows by the furthest scene.
  if (s->tracks_found < 0) s->tracks_found = 0;
  if (s->tracks_found > SECRET_MAX_TRACKS) s->tracks_found = SECRET_MAX_TRACKS;
  if (s->furthest_scene < 0 || s->furthest_scene > SECRET_ALL_SCENES) s->furthest_scene = 0;
}

void save_reset_secrets() { g_secrets = Secrets{}; }

void save_unlock_all() {
  g_secrets.tracks_found = SECRET_MAX_TRACKS;
  for (uint8_t& flag : g_secrets.unlocked) flag = 1;
  g_secrets.furthest_scene = SECRET_ALL_SCENES;
}

void save_read_secrets() {
  if (read_record(SAVE_SECRETS_FILE, &g_secrets, sizeof g_secrets)) save_check_secrets(&g_secrets);
}

bool save_write_secrets() { return write_record(SAVE_SECRETS_FILE, &g_secrets, sizeof g_secrets); }

// ---------------------------------------------------------------- characters

void save_reset_roster() {
  CharacterRoster& r = g_character_roster;
  for (int32_t p = 0; p < ROSTER_BODY_PARTS; ++p) {
    std::memcpy(r.body_parts[p], g_sprite_sets[SPRITE_SET_FIRST_BODY_PART + p], sizeof r.body_parts[p]);
  }
  std::memcpy(r.own_slots, g_sprite_sets[0], sizeof r.own_slots);
  for (int32_t c = 0; c < ROSTER_CHARACTERS; ++c) {
    set_name(r.names[c], ROSTER_NAMES[c]);
    r.voices[c] = c;
  }
  for (int32_t u = 0; u < ROSTER_USER_COUNT; ++u) {
    r.custom_skin[u] = 0;
    set_name(r.skin_names[u], NO_SKIN_FILE);
  }
}

void save_check_roster(CharacterRoster* r, const CharacterRoster* in_use) {
  for (int32_t c = 0; c < ROSTER_CHARACTERS; ++c) {
    r->names[c][31] = '\0';
    if (r->voices[c] < 0 || r->voices[c] >= ROSTER_VOICES) r->voices[c] = c;
  }
  for (int32_t u = 0; u < ROSTER_USER_COUNT; ++u) {
    r->skin_names[u][31] = '\0';
    // The skin name becomes a path under "mod_skins".
    if (!file_is_safe_name(r->skin_names[u])) set_name(r->skin_names[u], NO_SKIN_FILE);
  }
  // Words 0-7 of the body-part rows are the built-in characters' and never come from a file;
  // a word that is no texture slot keeps the slot in use.
  for (int32_t p = 0; p < ROSTER_BODY_PARTS; ++p) {
    for (int32_t w = 0; w < 32; ++w) {
      if (w < ROSTER_USER_FIRST || !is_slot(r->body_parts[p][w])) r->body_parts[p][w] = in_use->body_parts[p][w];
    }
  }
  for (int32_t c = 0; c < ROSTER_CHARACTERS; ++c) {
    if (!is_slot(r->own_slots[c])) r->own_slots[c] = in_use->own_slots[c];
  }
}

void save_read_characters() {
  CharacterRoster in_use = g_character_roster;
  for (int32_t p = 0; p < ROSTER_BODY_PARTS; ++p) {
    std::memcpy(in_use.body_parts[p], g_sprite_sets[SPRITE_SET_FIRST_BODY_PART + p], sizeof in_use.body_parts[p]);
  }
  std::memcpy(in_use.own_slots, g_sprite_sets[0], sizeof in_use.own_slots);
  CharacterRoster r = g_character_roster;
  if (!read_record(SAVE_CHARACTERS_FILE, &r, sizeof r)) return;
  save_check_roster(&r, &in_use);
  for (int32_t p = 0; p < ROSTER_BODY_PARTS; ++p) {
    std::memcpy(g_sprite_sets[SPRITE_SET_FIRST_BODY_PART + p], r.body_parts[p], sizeof r.body_parts[p]);
  }
  std::memcpy(g_sprite_sets[0], r.own_slots, sizeof r.own_slots);
  g_character_roster = r;
}

bool save_write_characters() {
  CharacterRoster& r = g_character_roster;
  for (int32_t p = 0; p < ROSTER_BODY_PARTS; ++p) {
    for (int32_t w = ROSTER_USER_FIRST; w < 32; ++w) r.body_parts[p][w] = g_sprite_sets[SPRITE_SET_FIRST_BODY_PART + p][w];
  }
  std::memcpy(r.own_slots, g_sprite_sets[0], sizeof r.own_slots);
  return write_record(SAVE_CHARACTERS_FILE, &r, sizeof r);
}

// ---------------------------------------------------------------- high scores

void save_reset_high_scores() {
  set_name(g_hiscore_name, "guest");
  for (HiScoreTable& table : g_hiscores) {
    for (int32_t r = 0; r < HISCORE_ROWS; ++r) {
      set_name(table.rows[r].name, HISCORE_NAMES[r]);
      table.rows[r].value = 100000 - 10000 * r;
    }
  }
  struct Scale {
    int32_t first;
    int32_t step;
  };
  // The athletics events keep their own units.
  const Scale athletics[6] = {{9740, 10}, {36000, 300}, {17000, 300}, {22000, 150}, {11000, 300}, {81000, 1000}};
  for (int32_t t = 4; t < HISCORE_TABLES; ++t) {
    for (int32_t r = 0; r < HISCORE_ROWS; ++r) g_hiscores[t].rows[r].value = athletics[t - 4].first - athletics[t - 4].step * r;
  }
}

void save_read_high_scores() {
  HiScoreTable tables[HISCORE_TABLES];
  std::memcpy(tables, g_hiscores, sizeof tables);
  if (!read_record(SAVE_HISCORES_FILE, tables, sizeof tables)) return;
  for (HiScoreTable& table : tables) {
    for (HiScoreEntry& row : table.rows) row.name[31] = '\0';
  }
  std::memcpy(g_hiscores, tables, sizeof tables);
}

bool save_write_high_scores() { return write_record(SAVE_HISCORES_FILE, g_hiscores, sizeof g_hiscores); }
