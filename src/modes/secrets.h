// Secrets: the stars the story hides in its worlds and what touching one unlocks (a mixer track,
// a sub game, the cut-scene player, the movie maker) in the saved Secrets record, with the dialog
// that says so. The dialog's steps (g_secret_dialog_ticks) are the story's; its panel is here.
#pragma once
#include <cstdint>

class MenuPanel;
struct Secrets;

// A star's p0.
enum SecretKind : int32_t {
  SECRET_KIND_MIXER_TRACK = 0,
  SECRET_KIND_NINJA_ONSLAUGHT = 1,
  SECRET_KIND_SOCCER = 2,
  SECRET_KIND_CHU_CHU_WING_POO = 3,  // the falling-objects game
  SECRET_KIND_WORLD_EDITOR = 4,
  SECRET_KIND_MEDITATION_ZONE = 5,
  SECRET_KIND_ATHLETICS = 6,
  // 7 is unused and has no flag; 255 marks the bonus stars, which are no secrets.
  SECRET_KIND_CUT_SCENE_PLAYER = 8,
  SECRET_KIND_MOVIE_MAKER = 9,
};

constexpr int32_t SECRET_DIALOG_STEPS = 500;
constexpr int32_t SECRET_DIALOG_LINES = 4;  // under the heading and its blank line
constexpr int32_t SECRET_STARS_PER_STATE = 2;

extern MenuPanel g_secret_menu;  // centred at (400, 250), 5 x 3 tiles, no frame

// One star to place.
struct SecretStar {
  int32_t kind;
  float x, y;
};

// What entering a story state does with the record: the stars still to be found (their count)
// and the furthest scene reached it raises to (-1: left as it is). Reads the record only.
int32_t secret_stars_of_state(int32_t state, const Secrets& secrets, int32_t level_width,
                              SecretStar stars[SECRET_STARS_PER_STATE], int32_t* furthest);
// The dialog's four lines for a kind collected with `tracks_before` mixer tracks found; false for
// a kind that unlocks nothing (7, the bonus stars' 255, any other outside the table).
bool secret_dialog_lines(int32_t kind, int32_t tracks_before, const char* lines[SECRET_DIALOG_LINES]);

// At the end of every story entry: the dialog hidden and set up afresh, the furthest scene
// raised and the state's stars spawned.
void secret_place_pickups();
// A star of the kind was touched by the local player: the unlock, and the dialog for 500 steps.
void secret_collect(int32_t kind);
