// Saved settings and their defaults: options, secrets, the character roster and the high-score
// tables, each a little-endian image of a fixed-size record. Each record gets its defaults, then
// its file; what a file cannot hold sensibly is brought back into range. Writes replace the file
// whole or leave the old one. The options record and its defaults are world/settings'.
#pragma once
#include <cstdint>

#include "world/settings.h"

constexpr int32_t SECRET_FLAG_COUNT = 8;
constexpr int32_t SECRET_MAX_TRACKS = 10;
constexpr int32_t SECRET_ALL_SCENES = 11;

// The unlock flags of Secrets, by index.
enum SecretFlag : int32_t {
  SECRET_NINJA = 0,
  SECRET_SOCCER = 1,
  SECRET_CHUCHU = 2,  // the falling-objects game
  SECRET_WORLD_EDITOR = 3,
  SECRET_MEDITATION = 4,
  SECRET_ATHLETICS = 5,
  SECRET_CUTSCENE_PLAYER = 6,
  SECRET_MOVIE_MAKER = 7,
};

// "Data\\Secrets.dat", 16 bytes.
struct Secrets {
  int32_t tracks_found;  // 0-10
  uint8_t unlocked[SECRET_FLAG_COUNT];  // by SecretFlag
  int32_t furthest_scene;  // 0-10; 11 = all
};
static_assert(sizeof(Secrets) == 16, "Secrets is a 16-byte record");

constexpr int32_t ROSTER_CHARACTERS = 16;
constexpr int32_t ROSTER_USER_FIRST = 8;  // characters 8-15 are the user's
constexpr int32_t ROSTER_USER_COUNT = 8;
constexpr int32_t ROSTER_BODY_PARTS = 10;
constexpr int32_t ROSTER_VOICES = 16;
constexpr int32_t ROSTER_MAX_SLOT = 999;  // texture slots are 0-999

// "Data\\User_Characters.dat", 2952 bytes.
struct CharacterRoster {
  int32_t body_parts[ROSTER_BODY_PARTS][32];  // sprite-set rows 44-53, entry = character
  uint8_t reserved[768];                      // kept as read
  char names[ROSTER_CHARACTERS][32];
  uint8_t custom_skin[ROSTER_USER_COUNT];     // characters 8-15
  char skin_names[ROSTER_USER_COUNT][32];     // file names in "mod_skins", characters 8-15
  int32_t voices[ROSTER_CHARACTERS];          // 0-15
  int32_t own_slots[ROSTER_CHARACTERS];       // sprite-set row 0, words 0-15
};
static_assert(sizeof(CharacterRoster) == 2952, "CharacterRoster is a 2952-byte record");

constexpr int32_t HISCORE_TABLES = 10;
constexpr int32_t HISCORE_ROWS = 10;

struct HiScoreEntry {
  char name[32];
  int32_t value;
};
static_assert(sizeof(HiScoreEntry) == 36, "HiScoreEntry is a 36-byte record");

// Ten rows, best first.
struct HiScoreTable {
  HiScoreEntry rows[HISCORE_ROWS];
};
static_assert(sizeof(HiScoreTable) == 360, "HiScoreTable is a 360-byte record");
static_assert(sizeof(HiScoreTable) * HISCORE_TABLES == 3600, "the high scores are 3600 bytes");

extern Secrets g_secrets;
extern CharacterRoster g_character_roster;
extern HiScoreTable g_hiscores[HISCORE_TABLES];
extern char g_hiscore_name[32];  // the name last entered for a high score

extern const char* const SAVE_OPTIONS_FILE;
extern const char* const SAVE_SECRETS_FILE;
extern const char* const SAVE_CHARACTERS_FILE;
extern const char* const SAVE_HISCORES_FILE;

// Each read keeps the defaults where the file is missing or short; each write returns whether
// the whole record reached the disk (a line on standard error when not).
void save_read_options();
bool save_write_options();
void save_reset_secrets();
void save_unlock_all();
void save_read_secrets();
bool save_write_secrets();
void save_reset_roster();
void save_read_characters();
bool save_write_characters();
void save_reset_high_scores();
void save_read_high_scores();
bool save_write_high_scores();

// Brings read values into range (the slider ranges of the options screen).
void save_check_options(Options* options);
void save_check_secrets(Secrets* secrets);
// A roster image from outside made safe to use: names and skin names end within their fields,
// skin names are plain file names, voices lie in 0-15 and texture slots in 0-999. Words 0-7
// of the body-part rows, and any word that is no texture slot, come from `in_use` (the roster
// the game holds now).
void save_check_roster(CharacterRoster* roster, const CharacterRoster* in_use);
