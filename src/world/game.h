// The in-game frame: the fixed-step update of STATE_PLAYING (the mode, the day, the camera, the
// fighters, the entity passes and counts, pausing), the session start, and the state the modes
// share. The scene's drawing is in game_draw.h.
#pragma once
#include <cstdint>

#include "world/pulses.h"

struct Entity;

// Mode flags: the first one set picks the mode update; none runs the story.
extern uint8_t g_mode_dojo;      // a dojo party game is running
extern uint8_t g_mode_athletics;
extern uint8_t g_mode_chuchu;    // the falling-objects game
extern uint8_t g_mode_soccer;
extern uint8_t g_mode_ninja;
extern int32_t g_fade_alpha;     // the modes' fade, 0 clear
extern int32_t g_mode_fade_phase;
extern uint8_t g_mode_init_pending;

extern int32_t g_local_players;  // human seats of a dojo party game
extern int32_t g_round_intro_timer;  // death match: steps of the round introduction still to run
extern int32_t g_location;
extern char g_player_names[8][32];
extern int32_t g_player_character;  // the character of single-player games and the dojo

// Light and dark levels, previous and current: light 0..1 by day, dark -1..0 by night.
extern float g_light_level[2];
extern float g_dark_level[2];
extern float g_day_phase;        // 0..1; the first half of the cycle runs twice as fast

extern int32_t g_letterbox_height;  // the cinema bars, pixels
extern int32_t g_letterbox_target;  // follows the film's fade, set by game_end_step
extern uint8_t g_world_frozen;      // fighters and entities stand still (the story sets it)
extern uint8_t g_paused;
extern int32_t g_pause_ticks;       // steps since the last pause change

// Per-type counts, recomputed by every unfrozen step.
extern int32_t g_mushroom_count;
extern int32_t g_butterfly_count;
extern int32_t g_pot_count;
extern int32_t g_wasp_nest_count;
extern int32_t g_nest_limb_count;   // limb sprites of wasps'-nest bodies
extern int32_t g_dragon_count;
extern int32_t g_boulder_count;
extern int32_t g_star_count;        // secret stars not yet taken (p0 255)
extern int32_t g_weapon_pickup_count;
extern int32_t g_rock_count;
// The highest slot holding an ENT_EGG_NEST; kept when none is left, so readers check the type.
extern int32_t g_egg_nest_slot;
extern int32_t g_followed_entity;   // the butterfly endings and the camera follow

extern float g_status_bar_levels[16];

constexpr int32_t GAME_MENU_ITEMS = 18;
enum GameMenuItemKind : int32_t { GAME_ITEM_LABEL = 0, GAME_ITEM_BUTTON = 1, GAME_ITEM_HEADING = 2 };

// The item list a pause menu is set up from: the texts (text keys), kinds, flashing items and
// sliders the widget kit's menu panel shows, centred on the virtual screen, sized in tiles.
struct GameMenu {
  int32_t centre_x, centre_y;
  int32_t width, height;
  int32_t item_count;
  int32_t hovered;  // item under the mouse, 255 none
  const char* item_text[GAME_MENU_ITEMS];
  int32_t item_kind[GAME_MENU_ITEMS];
  uint8_t item_flash[GAME_MENU_ITEMS];
  uint8_t slider[GAME_MENU_ITEMS];
  float slider_value[GAME_MENU_ITEMS];
};
constexpr int32_t PAUSE_ITEM_RESUME = 1;       // "RESUME GAME" of g_pause_menu
constexpr int32_t DOJO_PAUSE_ITEM_RESUME = 4;  // "RESUME GAME" of g_dojo_pause_menu
extern GameMenu g_pause_menu;
extern GameMenu g_dojo_pause_menu;
// g_dojo_pause_menu as the dojo's network options page: the same handler and sliders, with
// "ATTEMPT RE-SYNC" and "BACK" in place of resuming and quitting.
void game_setup_dojo_network_menu();
// Where a slider stands for a setting read back as (int)(slider x span + base): the middle of
// the value's span, within 0..1, so that building a menu again never changes the setting.
float game_slider_preset(int32_t value, float span, float base);
// The mouse update speed's slider (steps per turn, read back as slider x 6 + 1): (steps - 0.5)
// / 6, at most 1.
float game_update_speed_slider(int32_t steps);
// One step of every fighter and then every entity's passes.
void game_update_fighters_and_entities();

void game_update_frame();

// The closing rules of every fixed step, in every state: the film's fade back within 0-255, the
// letterbox target from the fade while playing, and a title card made dismissable once the fade
// is out. They live in the step, not in the drawing, so that a frame drawn twice or not at all
// between two steps leaves the simulation as it was.
void game_end_step();

// The letterbox's move toward its target, run by every step while playing, frozen or not.
void game_step_letterbox();
// Resets the per-game values and builds both pause menus; every game start calls it.
void game_start_session();
// Clears every fighter's score curve and kept round wins; once at start-up.
void game_reset_scores();
// Keeps g_followed_entity on a butterfly.
void game_pick_followed_butterfly();
// The in-game per-type counting, run on every live entity after its motion.
void game_count_entity(const Entity& e);
// Sets every per-type count to 0 (ent_run_passes, before its motion pass counts them).
void game_clear_counts();
// Each pulse phase += 0.05 (wrapping at 2 pi) and its sine refreshed; the in-game and menu steps.
void game_step_pulse_phases();
// The light and dark levels of the day phase, as the in-game step sets them.
void game_step_light();

// The program's reactions inside the step, installed at start-up and null in a headless run:
// the host's pause message of a network game and the pause menu's option handling.
extern void (*g_game_send_pause)(uint8_t paused);
extern void (*g_game_handle_menu_options)();
// The update of the pause menu the paused step shows (the widget kit's): it sets the menu's
// hovered item and slider values from the pointer.
extern void (*g_game_update_pause_menu)();

// Every global of this module back to its start value (a fresh program's); tests call it.
void game_reset_state();
