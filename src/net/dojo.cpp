// The dojo screen (STATE_DOJO): the lobby where every seat's fighter stands, picks a character
// by a click on its head and a team by where it stands, and the chain of pages through which
// seat 0 chooses and sets up the party game. The movie maker's pages and the kick, ban and
// unban pages have modules of their own (net/dojo_pages.h).
//
// Everything here runs in the fixed step, and in a network game inside the lockstep turn: a page
// acts only on seat 0's fresh click on the first step of a turn, so every machine turns the same
// page at the same turn, and no guest can change pages, settings, kicks or the world. The state
// the pages keep is the simulation's (world/dojo_state and the party settings), so the snapshot
// carries it to a joiner; the page panels reach the snapshot through the hooks installed here.
#include "net/dojo.h"
#include "net/dojo_pages.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/save.h"
#include "audio/sound.h"
#include "modes/game_draw.h"
#include "modes/hud.h"
#include "modes/speech.h"
#include "net/join.h"
#include "net/server_list.h"
#include "platform/rawmouse.h"
#include "render/font.h"
#include "render/sprite.h"
#include "screens/options.h"
#include "sim/character.h"
#include "sim/cursor.h"
#include "sim/devices.h"
#include "sim/fighter.h"
#include "sim/hooks.h"
#include "sim/voice.h"
#include "ui/panel.h"
#include "ui/panel_image.h"
#include "ui/text.h"
#include "world/athletics.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/film_timeline.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/party.h"
#include "world/scenery.h"
#include "world/session.h"
#include "world/settings.h"
#include "world/snapshot.h"
#include "world/soccer.h"

// Builds the lobby once and then runs and draws one page of it at a time. dojo_build_pages empties
// the world, spawns the seats and fills the panels; dojo_update then refreshes the seats, steps
// the world and hands control to the handler of g_dojo_page, while dojo_draw shows the same page.
// A build function sets its sliders from the settings, and the matching update function writes the
// sliders back to the settings each step. Page changes go through dojo_set_page, and the snapshot
// functions near the end copy the panels in a fixed order.
MenuPanel g_dojo_title(SLIDE_PLAIN, nullptr);
MenuPanel g_dojo_choose_menu(SLIDE_PLAIN, nullptr);     // page 0
MenuPanel g_dojo_location_menu(SLIDE_PLAIN, nullptr);   // page 2
MenuPanel g_dojo_mushroom_menu(SLIDE_PLAIN, nullptr);   // page 3
MenuPanel g_dojo_pot_menu(SLIDE_PLAIN, nullptr);        // page 4
MenuPanel g_dojo_death_menu(SLIDE_PLAIN, nullptr);      // page 6
MenuPanel g_dojo_soccer_menu(SLIDE_PLAIN, nullptr);     // page 7
MenuPanel g_dojo_athletics_menu(SLIDE_PLAIN, nullptr);  // page 8

namespace {

constexpr int32_t MENU_X = 400;
constexpr int32_t MENU_Y = 250;
constexpr float LOBBY_FLOOR_Y = 670.0f;
// Measured from the head point to the pointer; update_seat compares squares, so no root is taken.
constexpr float HEAD_CLICK_RANGE = 100.0f;
constexpr int32_t CHANNEL_MOVIE_SOUNDTRACK = 39;
constexpr int32_t LOCATION_RANDOM = 9;  // a map drawn at the round's start

// ---- the page menus' items
constexpr int32_t CHOOSE_MOVIE = 1, CHOOSE_DEATH = 2, CHOOSE_SOCCER = 3, CHOOSE_ATHLETICS = 4, CHOOSE_CLOSE = 5;
// The item constants are positions in the item list of the matching build function, where 0 is the
// heading. Adding or moving an item means changing both together.
constexpr int32_t LOCATION_FIRST = 1, LOCATION_BACK = 10;
constexpr int32_t MUSHROOM_GROWTH = 1, MUSHROOM_AMOUNT = 2, MUSHROOM_POTENCY = 3, MUSHROOM_SIZE = 4,
                  MUSHROOM_BACK = 5;
// Item 2 is the label between the slider and the contents, hence the gap. The nine contents take
// items 3 to 11, so the back button is 12.
constexpr int32_t POT_FREQUENCY = 1, POT_FIRST_CONTENT = 3, POT_CONTENTS = 9, POT_BACK = 12;
constexpr int32_t DEATH_LOCATION = 1, DEATH_MUSHROOMS = 2, DEATH_POTS = 3, DEATH_ROUNDS = 4, DEATH_AI = 5,
                  DEATH_SKILL = 6, DEATH_START = 7, DEATH_BACK = 8;
constexpr int32_t SOCCER_TEAM1 = 1, SOCCER_TEAM2 = 2, SOCCER_SKILL = 3, SOCCER_BALL = 4, SOCCER_GRAVITY = 5,
                  SOCCER_GOALS = 6, SOCCER_PITCH = 7, SOCCER_START = 8, SOCCER_BACK = 9;
constexpr int32_t ATHLETICS_ROUNDS = 1, ATHLETICS_BEGIN = 2, ATHLETICS_BACK = 3;

// The locations of the location page in item order: maps 0-7, then random (9).
constexpr int32_t kLocations[9] = {0, 1, 2, 3, 4, 5, 6, 7, LOCATION_RANDOM};
// The three location tables follow the order of kLocations. Capitals mark the chosen location and
// lower case the others, so the list needs no separate marker.
constexpr const char* kLocationChosen[9] = {"DOJO GARDEN",  "BRIDGE",       "PLAINS", "FOREST PATH", "DEATH VALLEY",
                                            "BIG MOUNTAIN", "TEMPLE",       "TWIN CLIFFS", "RANDOM"};
constexpr const char* kLocationOther[9] = {"dojo garden",  "bridge", "plains",      "forest path", "death valley",
                                           "big mountain", "temple", "twin cliffs", "random"};
constexpr const char* kLocationItem[9] = {
    "LOCATION : DOJO GARDEN", "LOCATION : BRIDGE", "LOCATION : PLAINS", "LOCATION : FOREST PATH",
    "LOCATION : DEATH VALLEY", "LOCATION : BIG MOUNTAIN", "LOCATION : TEMPLE", "LOCATION : TWIN CLIFFS",
    "LOCATION : RANDOM"};
constexpr const char* kGrowth[3] = {"NEVER GROW", "GROW RARELY", "GROW VERY OFTEN"};
constexpr const char* kAmount[2] = {"SMALL PICKINGS", "PLENTY FOR EVERYONE"};
constexpr const char* kPotency[3] = {"LOW POTENCY", "MEDUIM POTENCY", "VERY POTENT"};
constexpr const char* kSize[3] = {"SMALL IN SIZE", "MEDIUM SIZED", "HUGE"};
constexpr const char* kPotFrequency[3] = {"NEVER FALL", "FALL RARELY", "FALL VERY OFTEN"};
// The index is also the index into pot_contents, so these two tables and that array must keep one
// order.
constexpr const char* kPotOn[POT_CONTENTS] = {"FRUIT",    "BENDY POLE",     "NUNCHUKAS", "BALL AND CHAIN", "SHURIKEN",
                                              "HEAD CANNON", "DOG ON A LEASH", "BOMB",   "SHORT SWORD"};
constexpr const char* kPotOff[POT_CONTENTS] = {"fruit",    "bendy pole",     "nunchukus", "ball and chain", "shuriken",
                                               "head cannon", "dog on a leash", "bomb",   "short sword"};
// The skill runs from 1 to 6, so a reader subtracts 1 before indexing.
constexpr const char* kSkill[6] = {"AI SKILL LEVEL : WEAK",      "AI SKILL LEVEL : AVERAGE", "AI SKILL LEVEL : GOOD",
                                   "AI SKILL LEVEL : ADVANCED",  "AI SKILL LEVEL : VERY HARD",
                                   "AI SKILL LEVEL : INSANE"};
constexpr const char* kPitch[3] = {"PITCH SIZE : SMALL", "PITCH SIZE : MEDIUM", "PITCH SIZE : LARGE"};

// The help lines of topics 0-7; topic 0's last two show only in a local dojo.
constexpr int32_t HELP_LINES = 3;
// Indexed by the topic that dojo_help_topic_of returns. A null entry is a line the ticker leaves
// out.
constexpr const char* kHelp[8][HELP_LINES] = {
    {"CHOOSE TEAM BY STANDING ON COLOURS AT BOTTOM OF SCREEN", "LEFT OR RIGHT CLICK ON HEAD TO CHANGE CHARACTER",
     "WINDOWS XP USERS CAN USE MULTIPLE MICE - CLICK TO JOIN IN!"},
    {"TO TALK WHEN RECORDING, TYPE MESSAGE, PRESS F1-F8 TO ASSIGN",
     "PRESS F1-F8 WITHOUT A MESSAGE TO INSERT AN EDITING POINT", "TO EDIT SCRIPT, SELECT LINE AND ENTER NEW TEXT"},
    {"CHOOSE TEAM BY STANDING ON COLOURS AT BOTTOM OF SCREEN",
     "ATTACKING OTHER TEAM WHEN YOU ARE AHEAD OF THE BALL IS A FOUL",
     "GOALS CAN BE SCORED AT ANY HEIGHT - EVEN IN OUTER SPACE!"},
    {"SELECT FILE FROM LIST, USE HANDS TO SCROLL LIST", "SELECT FILE AND PRESS RETURN OR CLICK ON DONE TO IMPORT",
     "CLICK CANCEL TO QUIT WITHOUT IMPORTING"},
    {"ENTER FILE NAME WITH KEYBOARD AND PRESS  RETURN TO SAVE NEW MOVIE",
     "SELECT FILE FROM LIST AND PRESS RETURN TO SAVE OVER OLD MOVIE", "CLICK CANCEL TO ABORT SAVING"},
    {"CLICK ON THE PLAYER YOU WANT TO BAN", nullptr, nullptr},
    {"CLICK ON THE PLAYER YOU WANT TO KICK - THEY WILL ALSO BE BANNED FROM THIS DOJO FOR 5 MINUTES", nullptr,
     nullptr},
    {"CLICK ON THE PLAYER YOU WANT TO UN-BAN", nullptr, nullptr},
};

int32_t clamp_int(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The integer part of slider x span + base, within lo..hi (NaN gives lo).
int32_t slider_int(float slider, float span, float base, int32_t lo, int32_t hi) {
  // Both limits are tested before the cast, because converting a float outside the integer's range
  // is undefined. With span 16 and base 1, slider 0.5 gives 9, and slider 1.0 gives 17, which is
  // held to hi.
  const float v = slider * span + base;
  if (!(v >= static_cast<float>(lo))) return lo;
  if (v >= static_cast<float>(hi)) return hi;
  return static_cast<int32_t>(v);
}

// Overwrites the text in place, so a page can refresh its wording each step without setting the
// menu up again and losing its slider values. Longer text is cut to the item's size.
void set_text(MenuPanel* menu, int32_t item, const char* text) {
  std::snprintf(menu->item_text[item], MENU_KEY_SIZE, "%s", text);
}

// The format must take exactly one int; the callers pass literals.
void set_textf(MenuPanel* menu, int32_t item, const char* format, int32_t value) {
  std::snprintf(menu->item_text[item], MENU_KEY_SIZE, format, value);
}

// The item of a menu that a continue click picked, else -1.
int32_t clicked_item(const MenuPanel& m) {
  // The range is checked before hovered is used as an index. A locked item never counts as
  // clicked.
  if (m.hovered < 0 || m.hovered >= m.item_count || m.locked[m.hovered]) return -1;
  return dojo_continue_click() ? m.hovered : -1;
}

// Needed because a location's number is not its place in the list: random is 9 but stands at index
// 8. An unknown number falls back to index 0, the dojo garden.
int32_t location_index(int32_t location) {
  for (int32_t i = 0; i < 9; ++i) {
    if (kLocations[i] == location) return i;
  }
  return 0;
}

bool unlocked(int32_t flag) { return g_secrets.unlocked[flag] != 0; }

// ---- the lobby

// The seats of this dojo: every occupied seat of a network game; one per mouse in a local dojo
// (one with the system mouse alone), at most eight.
bool seat_in_dojo(int32_t s) {
  // The range check comes first because s indexes the session's players below. In a network game a
  // seat of -1 marks a free place.
  if (s < 0 || s >= DOJO_MAX_SEATS) return false;
  if (g_net_game) return g_session_players[s].seat != -1;
  const int32_t mice = g_system_mouse_only ? 1 : g_raw_mouse_count;
  return s < mice;
}

// Gives each occupied seat a pointer and a fighter, and restores the team and character kept from
// earlier, so rebuilding the dojo does not lose a player's choices.
void spawn_seats() {
  for (int32_t s = 0; s < DOJO_MAX_SEATS; ++s) {
    if (!seat_in_dojo(s)) continue;
    ent_spawn(ENT_POINTER, 800.0f, 400.0f, 0.99f, ent_word_i(s), 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), s);
    PlayerInput& in = g_player_inputs[s];
    const int32_t mouse = g_net_game ? s : g_dojo_seat_mice[s];
    // Held below RAW_MOUSE_NONE, so the byte stored here cannot equal the value for no mouse.
    in.raw_mouse = static_cast<uint8_t>(clamp_int(mouse, 0, RAW_MOUSE_NONE - 1));
    // Seats start 256 apart along the floor, so seat 3 begins at x 768.
    const int32_t slot = fighter_spawn(BODY_HUMANOID, 256 * s, static_cast<int32_t>(LOBBY_FLOOR_Y), s, 1.0f);
    Fighter* f = fighter_live_at(slot);
    if (!f) continue;
    f->team = g_seat_teams[s];
    // Health stays 0 until update_seat runs for the seat and sets it to 1, which dojo_update does
    // only for live seats.
    f->health = 0.0f;
    f->round_wins = 0;
    // A network game takes the character from the session's record of the player, a local one from
    // what update_seat last stored.
    const int32_t character = g_net_game ? g_session_players[s].character : g_seat_characters[s];
    fighter_set_character(f, clamp_int(character, 0, CHARACTER_ROWS - 1));
  }
}

// The camera's move toward the lobby's framing, started once per change of target so that it
// arrives. The camera never tracks fighters here: the menus stand still on the screen under
// the pointers.
void frame_lobby() {
  // dojo_update clears this again after cam_update, so tracking is off whenever the step ends.
  g_cam_tracking = 0;
  const auto toward = [](MotionCurve* c, float target) {
    if (util_curve_target(c) != target) util_curve_move_to(c, target, 0.2f);
  };
  toward(&g_camera.zoom, 2.0f);
  toward(&g_camera.x, 800.0f);
  toward(&g_camera.y, -200.0f);
}

// A local dojo's mice join with a button press, each as the next free seat.
void join_local_mice() {
  // Seats of a network game come from the session, so local buttons must not add any.
  if (g_net_game) return;
  if (g_system_mouse_only) {
    // A fresh press: the button still down from the menu click that opened the dojo is none.
    const PlayerInput& in = g_player_inputs[0];
    // With the system mouse alone only a change from up to down counts, and it can seat one player
    // at most.
    const bool pressed = (in.left && !in.prev_left) || (in.right && !in.prev_right);
    if (g_local_players == 0 && pressed) g_local_players = 1;
    return;
  }
  for (int32_t m = 0; m < g_raw_mouse_count; ++m) {
    if (rawmouse_is_joined(m)) continue;
    // A held button is enough here, because the joined flag set below stops the same mouse from
    // taking a second seat.
    if (!rawmouse_button(m, 0) && !rawmouse_button(m, 1)) continue;
    // Seats fill in the order of the presses, not of the mice: if mouse 3 presses first it gets
    // seat 0. The seat is the current count, so the count must go up after each join.
    const int32_t seat = dojo_next_local_seat(g_local_players);
    if (seat < 0) return;  // every seat is taken: the mouse stays a spectator
    rawmouse_set_joined(m, 1);
    // Kept apart from the input record so that spawn_seats can give the seat the same mouse when
    // the dojo is built again.
    g_dojo_seat_mice[seat] = m;
    g_player_inputs[seat].raw_mouse = static_cast<uint8_t>(m < RAW_MOUSE_NONE ? m : RAW_MOUSE_NONE - 1);
    g_local_players += 1;
  }
}

void update_seat(int32_t s) {
  // The pointer is refreshed before it is compared with the head, so the click and the position
  // belong to the same step.
  cursor_update_player(s, g_player_inputs);
  // Seat s is looked up as fighter slot s; draw_games_won relies on the same match between seat
  // and slot.
  Fighter* f = fighter_live_at(s);
  if (!f || f->body_type != BODY_HUMANOID) return;
  const PlayerInput& in = g_player_inputs[s];
  // Head clicks are handled here in a local dojo only; in a network game the fighter's character
  // is just read and stored below.
  if (!g_net_game) {
    const float dx = in.x - f->particles[POINT_HEAD].x;
    const float dy = in.y - f->particles[POINT_HEAD].y;
    const bool near_head = dx * dx + dy * dy < HEAD_CLICK_RANGE * HEAD_CLICK_RANGE;
    // Only a fresh press steps the character, so holding a button does not race through the list.
    // Left goes back and right goes forward; when both are pressed at once, left wins.
    const int32_t step = in.left && !in.prev_left ? -1 : (in.right && !in.prev_right ? 1 : 0);
    if (near_head && step != 0) {
      // Adding CHARACTER_ROWS keeps the remainder from going negative: one step back from 0 gives
      // the last row, one step on from the last gives 0.
      fighter_set_character(f, (f->character + step + CHARACTER_ROWS) % CHARACTER_ROWS);
      voice_start_loops();
    }
  }
  g_seat_characters[s] = clamp_int(f->character, 0, CHARACTER_ROWS - 1);
  f->health = 1.0f;
  // The party game is noted later in the step, so after a page change the teams follow the new
  // split a step or more later.
  f->team = dojo_team_at(f->sound_x, g_party_game == PARTY_SOCCER);
  g_seat_teams[s] = f->team;
}

// ---- the pages

void build_choose_page() {
  // Items are first named for a local dojo with everything unlocked and then renamed where that
  // does not hold. Renaming does not block an item; update_choose_page makes its own tests.
  ui_setup_menu(&g_dojo_choose_menu, MENU_X, MENU_Y, 6, 3,
                {{MENU_ITEM_HEADING, "CHOOSE GAME"},
                 {MENU_ITEM_BUTTON, "MOVIE MAKER"},
                 {MENU_ITEM_BUTTON, "DEATH MATCH"},
                 {MENU_ITEM_BUTTON, "SHAOLIN SOCCER"},
                 {MENU_ITEM_BUTTON, "SHAOLIN ATHLETICS"},
                 {MENU_ITEM_BUTTON, "CLOSE DOJO SESSION"}});
  MenuPanel& m = g_dojo_choose_menu;
  // A network game uses the movie maker's place for its options, so CHOOSE_MOVIE means two things,
  // and the update function branches on g_net_game in the same way.
  if (g_net_game) {
    set_text(&m, CHOOSE_MOVIE, "NETWORK OPTIONS");
    set_text(&m, CHOOSE_ATHLETICS, "coming soon - athletics!");
  } else {
    // The secrets are read when the page is built, so a later unlock changes the wording only
    // after the next build.
    if (!unlocked(SECRET_MOVIE_MAKER)) set_text(&m, CHOOSE_MOVIE, "secret game");
    if (!unlocked(SECRET_SOCCER)) set_text(&m, CHOOSE_SOCCER, "secret game");
    if (!unlocked(SECRET_ATHLETICS)) set_text(&m, CHOOSE_ATHLETICS, "secret game");
  }
}

void update_choose_page() {
  g_dojo_choose_menu.update();
  switch (clicked_item(g_dojo_choose_menu)) {
    case CHOOSE_MOVIE:
      if (g_net_game) {
        // The options menu is set up again before its page opens, so the visit starts from a new
        // menu and not from what an earlier one left.
        game_setup_dojo_network_menu();
        dojo_set_page(DOJO_PAGE_NETWORK);
      } else if (unlocked(SECRET_MOVIE_MAKER)) {
        dojo_set_page(DOJO_PAGE_MOVIE_MAKER);
      }
      break;
    case CHOOSE_DEATH:
      dojo_set_page(DOJO_PAGE_DEATH_MATCH);
      break;
    case CHOOSE_SOCCER:
      // Soccer needs its unlock only in a local dojo; a network game offers it to everyone.
      if (g_net_game || unlocked(SECRET_SOCCER)) dojo_set_page(DOJO_PAGE_SOCCER);
      break;
    case CHOOSE_ATHLETICS:
      // Athletics is refused in a network game even when it is unlocked.
      if (!g_net_game && unlocked(SECRET_ATHLETICS)) dojo_set_page(DOJO_PAGE_ATHLETICS);
      break;
    case CHOOSE_CLOSE:
      // The hot keys show the question and leave on a second Escape.
      g_quit_confirm_ticks = QUIT_CONFIRM_STEPS;
      break;
    default:
      break;
  }
}

// Lists the locations in lower case; the first update then puts the chosen one in capitals.
void build_location_page() {
  MenuItemSpec items[LOCATION_BACK + 1] = {{MENU_ITEM_HEADING, "CHOOSE LOCATION"}};
  for (int32_t i = 0; i < 9; ++i) items[LOCATION_FIRST + i] = {MENU_ITEM_BUTTON, kLocationOther[i]};
  items[LOCATION_BACK] = {MENU_ITEM_BUTTON, "BACK"};
  ui_setup_menu(&g_dojo_location_menu, MENU_X, MENU_Y, 5, 5, LOCATION_BACK + 1, items);
}

void update_location_page() {
  MenuPanel& m = g_dojo_location_menu;
  m.update();
  const int32_t item = clicked_item(m);
  // The click stores the location's number, not the item's: item 1 stores 0 and item 9 stores
  // LOCATION_RANDOM.
  if (item >= LOCATION_FIRST && item < LOCATION_FIRST + 9) g_location = kLocations[item - LOCATION_FIRST];
  if (item == LOCATION_BACK) dojo_set_page(g_dojo_return_page);
  // Worked out after the click, so the new choice is in capitals in the same step.
  const int32_t chosen = location_index(g_location);
  for (int32_t i = 0; i < 9; ++i) set_text(&m, LOCATION_FIRST + i, i == chosen ? kLocationChosen[i] : kLocationOther[i]);
}

// A slider of whole steps 0..steps, rounded to the nearest, and where it stands for a value.
int32_t rounded_step(float slider, int32_t steps) {
  // With 2 steps the borders lie at 0.25 and 0.75: slider 0.2 gives 0.9 and so 0, slider 0.3 gives
  // 1.1 and so 1. The ends get half the width of the middle.
  const float v = std::floor(slider * static_cast<float>(steps) + 0.5f);
  // The negated test also catches NaN, which would otherwise reach the cast.
  if (!(v >= 0.0f)) return 0;
  return v > static_cast<float>(steps) ? steps : static_cast<int32_t>(v);
}
// The inverse of rounded_step: 1 of 2 gives 0.5, which reads back as 1. The pages depend on this,
// since they write the slider back each step and a mismatch would change a setting merely by
// opening its page.
float step_slider(int32_t value, int32_t steps) {
  return static_cast<float>(clamp_int(value, 0, steps)) / static_cast<float>(steps);
}

void build_mushroom_page() {
  ui_setup_menu(&g_dojo_mushroom_menu, MENU_X, MENU_Y, 5, 3,
                {{MENU_ITEM_HEADING, "MUSHROOM OPTIONS"},
                 {MENU_ITEM_BUTTON, ""},
                 {MENU_ITEM_BUTTON, ""},
                 {MENU_ITEM_BUTTON, ""},
                 {MENU_ITEM_BUTTON, ""},
                 {MENU_ITEM_BUTTON, "BACK"}});
  MenuPanel& m = g_dojo_mushroom_menu;
  const PotMushroomSettings& p = g_pot_mushroom_settings;
  for (int32_t i = MUSHROOM_GROWTH; i <= MUSHROOM_SIZE; ++i) m.slider[i] = 1;
  // The sliders must be placed before the first update, which copies them into the settings. The
  // step counts here have to match those in update_mushroom_page.
  m.slider_value[MUSHROOM_GROWTH] = step_slider(p.mushroom_growth, 2);
  m.slider_value[MUSHROOM_AMOUNT] = step_slider(p.mushroom_amount, 1);
  m.slider_value[MUSHROOM_POTENCY] = step_slider(p.mushroom_potency, 2);
  m.slider_value[MUSHROOM_SIZE] = step_slider(p.mushroom_size, 2);
}

void update_mushroom_page() {
  MenuPanel& m = g_dojo_mushroom_menu;
  m.update();
  PotMushroomSettings& p = g_pot_mushroom_settings;
  // Rounding also bounds the index for the text tables below: 0 to 2 for three wordings, 0 to 1
  // for the amount.
  p.mushroom_growth = rounded_step(m.slider_value[MUSHROOM_GROWTH], 2);
  p.mushroom_amount = rounded_step(m.slider_value[MUSHROOM_AMOUNT], 1);
  p.mushroom_potency = rounded_step(m.slider_value[MUSHROOM_POTENCY], 2);
  p.mushroom_size = rounded_step(m.slider_value[MUSHROOM_SIZE], 2);
  set_text(&m, MUSHROOM_GROWTH, kGrowth[p.mushroom_growth]);
  set_text(&m, MUSHROOM_AMOUNT, kAmount[p.mushroom_amount]);
  set_text(&m, MUSHROOM_POTENCY, kPotency[p.mushroom_potency]);
  set_text(&m, MUSHROOM_SIZE, kSize[p.mushroom_size]);
  if (clicked_item(m) == MUSHROOM_BACK) dojo_set_page(g_dojo_return_page);
}

void build_pot_page() {
  MenuItemSpec items[POT_BACK + 1] = {{MENU_ITEM_HEADING, "POT OPTIONS"},
                                      {MENU_ITEM_BUTTON, ""},
                                      {MENU_ITEM_LABEL, "AND CAN CONTAIN"}};
  // The contents start out in lower case, as if off; the first update corrects them from the
  // flags.
  for (int32_t i = 0; i < POT_CONTENTS; ++i) items[POT_FIRST_CONTENT + i] = {MENU_ITEM_BUTTON, kPotOff[i]};
  items[POT_BACK] = {MENU_ITEM_BUTTON, "BACK"};
  ui_setup_menu(&g_dojo_pot_menu, MENU_X, MENU_Y, 5, 6, POT_BACK + 1, items);
  g_dojo_pot_menu.slider[POT_FREQUENCY] = 1;
  g_dojo_pot_menu.slider_value[POT_FREQUENCY] = step_slider(g_pot_mushroom_settings.pot_frequency, 2);
}

void update_pot_page() {
  MenuPanel& m = g_dojo_pot_menu;
  m.update();
  PotMushroomSettings& p = g_pot_mushroom_settings;
  p.pot_frequency = rounded_step(m.slider_value[POT_FREQUENCY], 2);
  // Picked once and used twice: to flip a content before the texts are set, and to leave the page
  // after them.
  const int32_t item = clicked_item(m);
  if (item >= POT_FIRST_CONTENT && item < POT_FIRST_CONTENT + POT_CONTENTS) {
    uint8_t& flag = p.pot_contents[item - POT_FIRST_CONTENT];
    // Any nonzero flag counts as on and becomes 0; 0 becomes 1.
    flag = flag ? 0 : 1;
  }
  set_text(&m, POT_FREQUENCY, kPotFrequency[p.pot_frequency]);
  for (int32_t i = 0; i < POT_CONTENTS; ++i) {
    set_text(&m, POT_FIRST_CONTENT + i, p.pot_contents[i] ? kPotOn[i] : kPotOff[i]);
  }
  if (item == POT_BACK) dojo_set_page(g_dojo_return_page);
}

void build_death_page() {
  ui_setup_menu(&g_dojo_death_menu, MENU_X, MENU_Y, 6, 4,
                {{MENU_ITEM_HEADING, "DEATH MATCH"},
                 {MENU_ITEM_BUTTON, ""},
                 {MENU_ITEM_BUTTON, "MUSHROOM OPTIONS"},
                 {MENU_ITEM_BUTTON, "POT OPTIONS"},
                 {MENU_ITEM_BUTTON, "ROUNDS TO WIN:"},
                 {MENU_ITEM_BUTTON, "AI PLAYERS:"},
                 {MENU_ITEM_BUTTON, "AI SKILL LEVEL:"},
                 {MENU_ITEM_BUTTON, "KICK BUTT!"},
                 {MENU_ITEM_BUTTON, "BACK"}});
  MenuPanel& m = g_dojo_death_menu;
  m.slider[DEATH_ROUNDS] = m.slider[DEATH_AI] = m.slider[DEATH_SKILL] = 1;
  // Each preset gets the same span and base that the matching formula uses to read the slider
  // back, 16 and 1 for rounds; changing one side alone would shift the setting when the page
  // opens.
  m.slider_value[DEATH_ROUNDS] = game_slider_preset(g_rounds_to_win, 16.0f, 1.0f);
  m.slider_value[DEATH_AI] = game_slider_preset(g_ai_count, 7.0f, 0.0f);
  m.slider_value[DEATH_SKILL] = game_slider_preset(g_ai_skill, 6.0f, 1.0f);
  m.item_flash[DEATH_START] = 1;
}

void update_death_page() {
  MenuPanel& m = g_dojo_death_menu;
  m.update();
  // The sliders are read before the click is handled, so a game started in this step uses the
  // values on the screen.
  g_rounds_to_win = dojo_rounds_at(m.slider_value[DEATH_ROUNDS]);
  // The limit depends on the players present, so the AI count drops by itself when a join leaves
  // less room.
  g_ai_count = dojo_ai_players_at(m.slider_value[DEATH_AI], party_local_players());
  g_ai_skill = dojo_skill_at(m.slider_value[DEATH_SKILL]);
  set_text(&m, DEATH_LOCATION, kLocationItem[location_index(g_location)]);
  set_textf(&m, DEATH_ROUNDS, "ROUNDS TO WIN:%d", g_rounds_to_win);
  set_textf(&m, DEATH_AI, "AI PLAYERS:%d", g_ai_count);
  switch (clicked_item(m)) {
    // The return page is passed along because the settings page itself does not know who opened
    // it.
    case DEATH_LOCATION: dojo_open_settings_page(DOJO_PAGE_LOCATION, DOJO_PAGE_DEATH_MATCH); break;
    case DEATH_MUSHROOMS: dojo_open_settings_page(DOJO_PAGE_MUSHROOMS, DOJO_PAGE_DEATH_MATCH); break;
    case DEATH_POTS: dojo_open_settings_page(DOJO_PAGE_POTS, DOJO_PAGE_DEATH_MATCH); break;
    case DEATH_START: party_start_game(); break;
    case DEATH_BACK: dojo_set_page(DOJO_PAGE_CHOOSE_GAME); break;
    default: break;
  }
}

void build_soccer_page() {
  ui_setup_menu(&g_dojo_soccer_menu, MENU_X, MENU_Y, 6, 4,
                {{MENU_ITEM_HEADING, "SHAOLIN SOCCER"},
                 {MENU_ITEM_BUTTON, "TEAM 1 AI PLAYERS :"},
                 {MENU_ITEM_BUTTON, "TEAM 2 AI PLAYERS :"},
                 {MENU_ITEM_BUTTON, "AI SKILL LEVEL :"},
                 {MENU_ITEM_BUTTON, "BALL TYPE :"},
                 {MENU_ITEM_BUTTON, "BALL GRAVITY :"},
                 {MENU_ITEM_BUTTON, "GOALS NEEDED TO WIN :"},
                 {MENU_ITEM_BUTTON, "PITCH SIZE"},
                 {MENU_ITEM_BUTTON, "PLAY BALL!"},
                 {MENU_ITEM_BUTTON, "BACK"}});
  MenuPanel& m = g_dojo_soccer_menu;
  // The ball type is missing from this list: it is switched by a click and has no slider.
  for (int32_t i : {SOCCER_TEAM1, SOCCER_TEAM2, SOCCER_SKILL, SOCCER_GRAVITY, SOCCER_GOALS, SOCCER_PITCH}) m.slider[i] = 1;
  m.slider_value[SOCCER_TEAM1] = game_slider_preset(g_soccer_ai_team1, 7.0f, 0.0f);
  m.slider_value[SOCCER_TEAM2] = game_slider_preset(g_soccer_ai_team2, 7.0f, 0.0f);
  m.slider_value[SOCCER_SKILL] = game_slider_preset(g_ai_skill, 6.0f, 1.0f);
  // Undoes dojo_ball_gravity_at: gravity 0.6 gives 0.5. The nested test below holds the result to
  // 0..1 and sends NaN to 0.
  const float gravity = (g_ball_gravity - 0.2f) / 0.8f;
  m.slider_value[SOCCER_GRAVITY] = gravity >= 0.0f ? (gravity < 1.0f ? gravity : 1.0f) : 0.0f;
  m.slider_value[SOCCER_GOALS] = game_slider_preset(g_goals_to_win, 99.0f, 1.0f);
  m.slider_value[SOCCER_PITCH] = game_slider_preset(g_pitch_size, 3.0f, 0.0f);
  m.item_flash[SOCCER_START] = 1;
}

void update_soccer_page() {
  MenuPanel& m = g_dojo_soccer_menu;
  m.update();
  const int32_t players = party_local_players();
  // Team 1 is worked out first with nothing set aside for the other side, and team 2 then gets
  // what is left. Raising team 1 can therefore push team 2 down, but not the other way round.
  g_soccer_ai_team1 = dojo_soccer_ai_at(m.slider_value[SOCCER_TEAM1], 0, players);
  g_soccer_ai_team2 = dojo_soccer_ai_at(m.slider_value[SOCCER_TEAM2], g_soccer_ai_team1, players);
  g_ai_skill = dojo_skill_at(m.slider_value[SOCCER_SKILL]);
  g_ball_gravity = dojo_ball_gravity_at(m.slider_value[SOCCER_GRAVITY]);
  g_goals_to_win = dojo_goals_at(m.slider_value[SOCCER_GOALS]);
  g_pitch_size = dojo_pitch_at(m.slider_value[SOCCER_PITCH]);
  const int32_t item = clicked_item(m);
  // A switch between two kinds: anything that is not the rugby ball becomes the rugby ball. It
  // runs before the texts are set, so the label follows at once.
  if (item == SOCCER_BALL) g_ball_kind = g_ball_kind == BODY_RUGBY_BALL ? BODY_SOCCER_BALL : BODY_RUGBY_BALL;
  set_textf(&m, SOCCER_TEAM1, "TEAM 1 AI PLAYERS : %d", g_soccer_ai_team1);
  set_textf(&m, SOCCER_TEAM2, "TEAM 2 AI PLAYERS : %d", g_soccer_ai_team2);
  set_text(&m, SOCCER_SKILL, kSkill[clamp_int(g_ai_skill, 1, 6) - 1]);
  set_text(&m, SOCCER_BALL, g_ball_kind == BODY_RUGBY_BALL ? "BALL TYPE : RUGBY BALL" : "BALL TYPE : SOCCER BALL");
  set_text(&m, SOCCER_GRAVITY, dojo_ball_gravity_text(g_ball_gravity));
  set_textf(&m, SOCCER_GOALS, "GOALS NEEDED TO WIN : %d", g_goals_to_win);
  // The clamp keeps the index inside the table even if the setting holds something else.
  set_text(&m, SOCCER_PITCH, kPitch[clamp_int(g_pitch_size, 0, 2)]);
  if (item == SOCCER_START) {
    // The rules are cleared before the game starts, not after, so nothing of an earlier match is
    // carried into it.
    soccer_clear_rules();
    party_start_game();
  } else if (item == SOCCER_BACK) {
    dojo_set_page(DOJO_PAGE_CHOOSE_GAME);
  }
}

void build_athletics_page() {
  ui_setup_menu(&g_dojo_athletics_menu, MENU_X, MENU_Y, 5, 2,
                {{MENU_ITEM_HEADING, "SHAOLIN ATHLETICS"},
                 {MENU_ITEM_BUTTON, "ROUNDS :"},
                 {MENU_ITEM_BUTTON, "BEGIN GAMES"},
                 {MENU_ITEM_BUTTON, "BACK"}});
  // Only the rounds item has a slider; like the death match it uses span 16 and base 1, to match
  // dojo_rounds_at.
  g_dojo_athletics_menu.slider[ATHLETICS_ROUNDS] = 1;
  g_dojo_athletics_menu.slider_value[ATHLETICS_ROUNDS] = game_slider_preset(g_athletics_rounds, 16.0f, 1.0f);
  g_dojo_athletics_menu.item_flash[ATHLETICS_BEGIN] = 1;
}

void update_athletics_page() {
  MenuPanel& m = g_dojo_athletics_menu;
  m.update();
  g_athletics_rounds = dojo_rounds_at(m.slider_value[ATHLETICS_ROUNDS]);
  set_textf(&m, ATHLETICS_ROUNDS, "ROUNDS : %d", g_athletics_rounds);
  switch (clicked_item(m)) {
    case ATHLETICS_BEGIN:
      athletics_start_dojo_games();  // no points, no fouls
      // Set after the call above, so the count of local players is the one that stands.
      g_athletics_competitors = party_local_players();
      // The game does not start in this step: on the next one run_page finds the start page and
      // calls party_start_game.
      dojo_set_page(DOJO_PAGE_START);
      break;
    case ATHLETICS_BACK: dojo_set_page(DOJO_PAGE_CHOOSE_GAME); break;
    default: break;
  }
}

// This page has no panel of its own: it runs the pause menu's update and options here, and
// draw_page draws the pause menu.
void update_network_page() {
  menu_update_pause_menu();
  menu_handle_options();
}

// The game each open page stands for.
void note_party_game() {
  // Pages without a case leave the game as it was. The location page thus keeps the game it was
  // opened from, and going back from soccer to the choose page keeps two teams until another
  // game's page opens.
  switch (g_dojo_page) {
    case DOJO_PAGE_MOVIE_MAKER: g_party_game = PARTY_MOVIE_MAKER; break;
    case DOJO_PAGE_DEATH_MATCH: g_party_game = PARTY_DEATH_MATCH; break;
    case DOJO_PAGE_SOCCER: g_party_game = PARTY_SOCCER; break;
    case DOJO_PAGE_ATHLETICS: g_party_game = PARTY_ATHLETICS; break;
    default: break;
  }
}

void run_page() {
  switch (g_dojo_page) {
    case DOJO_PAGE_CHOOSE_GAME: update_choose_page(); break;
    case DOJO_PAGE_MOVIE_MAKER:
    case DOJO_PAGE_SCRIPT:
    case DOJO_PAGE_LOAD:
    case DOJO_PAGE_SAVE:
    // The five movie pages share one handler, which gets the page number to tell them apart.
    case DOJO_PAGE_IMPORT: dojo_update_movie_page(g_dojo_page); break;
    case DOJO_PAGE_LOCATION: update_location_page(); break;
    case DOJO_PAGE_MUSHROOMS: update_mushroom_page(); break;
    case DOJO_PAGE_POTS: update_pot_page(); break;
    case DOJO_PAGE_DEATH_MATCH: update_death_page(); break;
    case DOJO_PAGE_SOCCER: update_soccer_page(); break;
    case DOJO_PAGE_ATHLETICS: update_athletics_page(); break;
    // Reached from the athletics page. draw_page has no case for this page, so no menu shows while
    // it is open.
    case DOJO_PAGE_START: party_start_game(); break;
    case DOJO_PAGE_NETWORK: update_network_page(); break;
    case DOJO_PAGE_KICK:
    case DOJO_PAGE_BAN: dojo_update_kick_list(); break;
    case DOJO_PAGE_UNBAN: dojo_update_unban_list(); break;
    // dojo_set_page accepts any number inside the range, so one without a handler ends up here and
    // returns to the first page.
    default: dojo_set_page(DOJO_PAGE_CHOOSE_GAME); break;  // page 5 has no menu
  }
}

// Must keep the same grouping as run_page, or a page would take clicks on a menu that is not on
// the screen.
void draw_page() {
  switch (g_dojo_page) {
    case DOJO_PAGE_CHOOSE_GAME: g_dojo_choose_menu.draw(); break;
    case DOJO_PAGE_MOVIE_MAKER:
    case DOJO_PAGE_SCRIPT:
    case DOJO_PAGE_LOAD:
    case DOJO_PAGE_SAVE:
    case DOJO_PAGE_IMPORT: dojo_draw_movie_page(g_dojo_page); break;
    case DOJO_PAGE_LOCATION: g_dojo_location_menu.draw(); break;
    case DOJO_PAGE_MUSHROOMS: g_dojo_mushroom_menu.draw(); break;
    case DOJO_PAGE_POTS: g_dojo_pot_menu.draw(); break;
    case DOJO_PAGE_DEATH_MATCH: g_dojo_death_menu.draw(); break;
    case DOJO_PAGE_SOCCER: g_dojo_soccer_menu.draw(); break;
    case DOJO_PAGE_ATHLETICS: g_dojo_athletics_menu.draw(); break;
    case DOJO_PAGE_NETWORK: menu_draw_pause_menu(); break;
    case DOJO_PAGE_KICK:
    case DOJO_PAGE_BAN: dojo_draw_kick_list(); break;
    case DOJO_PAGE_UNBAN: dojo_draw_unban_list(); break;
    default: break;
  }
}

// Each seat's matches won, under its fighter in its team's colour.
void draw_games_won() {
  for (int32_t s = 0; s < DOJO_MAX_SEATS; ++s) {
    const Fighter* f = fighter_live_at(s);
    // The null test has to come first. Seats without a win show nothing, so a new dojo has no row
    // of zeros.
    if (!f || f->body_type != BODY_HUMANOID || g_games_won[s] <= 0 || !party_seat_live(s)) continue;
    char text[16];
    std::snprintf(text, sizeof text, "%d", g_games_won[s]);
    gfx_draw_text_centred(g_font_small, f->sound_x, f->sound_y + 30.0f, dojo_team_colour(f->team), text, true);
  }
}

// ---- the snapshot's page panels: choose game, network options, athletics, death match,
// soccer, location, mushrooms, pots, network options again, the kick list.
static_assert(PANEL_IMAGE_BYTES == SNAP_PANEL_BYTES && PANEL_IMAGE_FULL_BYTES == SNAP_PANEL_FULL_BYTES,
              "the snapshot and the widget kit agree on a panel's image");

// The index is a panel's place in the snapshot, so this order must be the same on the machine that
// writes and the one that reads. The network options panel holds two places, 1 and 8.
MenuPanel* snapshot_panel(int32_t i) {
  MenuPanel* const panels[SNAP_PANELS] = {&g_dojo_choose_menu, &g_net_pause_panel,   &g_dojo_athletics_menu,
                                          &g_dojo_death_menu,  &g_dojo_soccer_menu,  &g_dojo_location_menu,
                                          &g_dojo_mushroom_menu, &g_dojo_pot_menu,   &g_net_pause_panel,
                                          &g_dojo_kick_menu};
  return i >= 0 && i < SNAP_PANELS ? panels[i] : nullptr;
}

// The page panels hold lockstep state only while the lobby shows them, or a network game's
// pause shows its options or its kick list; elsewhere they are whatever an earlier visit left
// (and a program without menus has none), so the block carries zero images and no active menu,
// and a restore leaves the panels alone. Two machines, or the program and the simulation alone,
// then agree outside the dojo whatever their menus did before.
bool panels_live() { return g_game_state == STATE_DOJO || (g_net_game && g_paused); }

// Both branches fill the whole image, so its bytes never depend on what the buffer held before.
void write_panel(int32_t i, uint8_t* image, bool full) {
  MenuPanel* p = snapshot_panel(i);
  if (p && panels_live()) {
    ui_write_panel_image(*p, image, full);
  } else {
    // The size follows the same flag as the panel's own image, so a block has one length whether
    // the panels are live or not.
    std::memset(image, 0, full ? SNAP_PANEL_FULL_BYTES : SNAP_PANEL_BYTES);
  }
}

void read_panel(int32_t i, const uint8_t* image, bool full) {
  // Uses the same test as writing, so the game state and the pause flag must already be the
  // restored ones when this runs.
  if (panels_live()) ui_read_panel_image(image, full, snapshot_panel(i));
}

// Gives the active menu as a panel number, because a pointer would mean nothing on another
// machine; -1 stands for none or for a menu outside the list.
int32_t active_panel() {
  if (!g_active_menu || !panels_live()) return -1;
  // This panel is in the list twice. Without the line the loop below would stop at place 1, so the
  // answer is fixed at 8.
  if (g_active_menu == &g_net_pause_panel) return 8;
  for (int32_t i = 0; i < SNAP_PANELS; ++i) {
    if (snapshot_panel(i) == g_active_menu) return i;
  }
  return -1;
}

// The reverse of active_panel: -1 finds no panel and so clears the active menu, which restores the
// state of having none.
void set_active_panel(int32_t i) {
  if (!panels_live()) return;
  MenuPanel* p = snapshot_panel(i);
  if (p) {
    g_active_menu = p;
  } else {
    ui_forget_active_menu();
  }
}

}  // namespace

// ---- the page formulas

int32_t dojo_rounds_at(float slider) { return slider_int(slider, 16.0f, 1.0f, 1, PARTY_MAX_ROUNDS); }

// The result never exceeds the seats left over by the players: with two seats free, a slider at
// 1.0 gives 2, not 7. When the players fill the seats the answer is 0.
int32_t dojo_ai_players_at(float slider, int32_t players) {
  const int32_t room = PARTY_PLAYER_SEATS - clamp_int(players, 0, PARTY_PLAYER_SEATS);
  return slider_int(slider, 7.0f, 0.0f, 0, room);
}

// Slider 0.5 gives 4. The top of the slider gives 7, which is held to 6, so the last level is
// reached a little before the end.
int32_t dojo_skill_at(float slider) { return slider_int(slider, 6.0f, 1.0f, 1, 6); }

int32_t dojo_soccer_ai_at(float slider, int32_t other_team, int32_t players) {
  // Can go below zero when the players and the other team together ask for more than the seats.
  const int32_t room = PARTY_PLAYER_SEATS - clamp_int(players, 0, PARTY_PLAYER_SEATS) - clamp_int(other_team, 0, 7);
  // The room is held at 0 or more before it serves as the upper limit; with a negative limit
  // slider_int would return that negative number.
  return slider_int(slider, 7.0f, 0.0f, 0, clamp_int(room, 0, 7));
}

float dojo_ball_gravity_at(float slider) {
  // Written so that NaN fails the first test and becomes 0, the lightest ball.
  const float s = slider >= 0.0f ? (slider < 1.0f ? slider : 1.0f) : 0.0f;
  // The gravity runs from 0.2 to 1.0 and never reaches 0; slider 0.5 gives 0.6.
  return s * 0.8f + 0.2f;
}

const char* dojo_ball_gravity_text(float gravity) {
  // In slider terms heavy begins above 0.625 and medium above 0.125, so the default wording for
  // 0.5 is medium.
  if (gravity > 0.7f) return "BALL GRAVITY : HEAVY";
  if (gravity > 0.3f) return "BALL GRAVITY : MEDIUM";
  return "BALL GRAVITY : LIGHT";
}

// Slider 0.5 gives 50.5, cut to 50; the ends give 1 and 100.
int32_t dojo_goals_at(float slider) { return slider_int(slider, 99.0f, 1.0f, 1, 100); }

// Cuts the slider into equal thirds; the very end would give 3 and is held to 2.
int32_t dojo_pitch_at(float slider) { return slider_int(slider, 3.0f, 0.0f, 0, 2); }

// ---- the rules of the lobby

int32_t dojo_team_at(float sound_x, bool soccer) {
  // The 800 wide floor is cut into two slices of 400 for soccer or eight of 100 otherwise. At x
  // 450 a fighter is in team 1 for soccer and in team 4 otherwise.
  const int32_t teams = soccer ? 2 : 8;
  // 100 is the width of the narrowest slice, so the shortcut is right for both splits.
  if (!(sound_x >= 100.0f)) return 0;  // NaN stands with the left edge
  const float slice = 800.0f / static_cast<float>(teams);
  const float t = sound_x / slice;
  // Holds a fighter beyond the right edge in the last team, and does so before the cast.
  if (t >= static_cast<float>(teams - 1)) return teams - 1;
  return static_cast<int32_t>(t);
}

// Slowing down takes effect at once, while speeding up goes by 0.01 a step: from 0.5 to 1.0 takes
// about 50 steps. The last step is cut so that the speed does not pass the target.
float dojo_next_game_speed(float current, float target) {
  if (current > target) return target;
  const float next = current + 0.01f;
  return next > target ? target : next;
}

// Moves the text 3 to the left a step. From -3000 the next value would be -3003, so it starts
// again at 3000.
int32_t dojo_next_help_ticker(int32_t x) {
  const int32_t next = x - 3;
  return next < -3000 ? 3000 : next;
}

// The red, green and blue bytes lie below the top byte, and dojo_draw_team_bar unpacks them in
// that order. A team outside the table gets the first colour, white.
uint32_t dojo_team_colour(int32_t team) {
  static const uint32_t kColours[DOJO_MAX_SEATS] = {
      0xFFFFFFFF, 0xFFFF4040, 0xFF40FF40, 0xFF4040FF, 0xFFFFFF40, 0xFF00FFF6, 0xFF00FF60, 0xFFBA00FF,
  };
  return team >= 0 && team < DOJO_MAX_SEATS ? kColours[team] : kColours[0];
}

// Joined players hold the seats from 0 up without gaps, so their count is the next free seat; at
// the full count there is none and the answer is -1.
int32_t dojo_next_local_seat(int32_t local_players) {
  return local_players >= 0 && local_players < DOJO_MAX_SEATS ? local_players : -1;
}

// The results index kHelp and must stay within its eight topics. The death match, the settings
// pages and the choose page share topic 0.
int32_t dojo_help_topic_of(int32_t page) {
  switch (page) {
    case DOJO_PAGE_MOVIE_MAKER:
    case DOJO_PAGE_SCRIPT: return 1;
    case DOJO_PAGE_SOCCER: return 2;
    case DOJO_PAGE_LOAD:
    case DOJO_PAGE_IMPORT: return 3;
    case DOJO_PAGE_SAVE: return 4;
    case DOJO_PAGE_BAN: return 5;
    case DOJO_PAGE_KICK: return 6;
    case DOJO_PAGE_UNBAN: return 7;
    default: return 0;
  }
}

// ---- the screen

void dojo_build_pages() {
  g_mode_dojo = 1;
  g_party_game = PARTY_DEATH_MATCH;
  g_dojo_help_ticker = DOJO_HELP_TICKER_START;
  // The old entities and fighters must go before spawn_seats runs, or it would add the seats'
  // fighters to a world still in use.
  ent_remove_all();
  fighter_reset_all();
  party_clear_kill_tally();
  g_paused = 0;
  snd_stop_fighter_channels();
  g_level_width = 1600;
  snd_stop_sound(CHANNEL_MOVIE_SOUNDTRACK);
  // There may be no soundtrack stream, so the pointer is tested first.
  if (g_soundtrack_stream) snd_stream_stop(g_soundtrack_stream);
  spawn_seats();
  cam_set_follow_list(nullptr);
  frame_lobby();
  voice_start_loops();

  ui_setup_menu(&g_dojo_title, 400, 40, 6, 0, {{MENU_ITEM_HEADING, "MULTI PLAYER DOJO"}});
  g_dojo_title.draw_frame = 0;
  // The pages are all built here because dojo_set_page changes only the number. It also places
  // their sliders from the current settings before any update can write them back.
  build_choose_page();
  build_location_page();
  build_mushroom_page();
  build_pot_page();
  build_death_page();
  build_soccer_page();
  build_athletics_page();
  if (g_net_game) game_setup_dojo_network_menu();
  dojo_build_movie_pages();
}

// Clears the matches won of all the seats, so draw_games_won shows nothing until someone wins
// again.
void dojo_reset_joined_seats() {
  for (int32_t& w : g_games_won) w = 0;
}

// The dojo's own description (its name, password and counts) is cleared here too once the
// browser's records exist.
void dojo_reset_players() {
  session_reset_players();
  join_reset_session_info();
}

void dojo_update() {
  g_game_speed = dojo_next_game_speed(g_game_speed, g_options.game_speed);
  // The test relies on the script, load, save and import pages having neighbouring numbers. On
  // them the typed keys are kept from the chat line.
  const bool file_page = g_dojo_page >= DOJO_PAGE_SCRIPT && g_dojo_page <= DOJO_PAGE_IMPORT;
  if (!file_page) speech_handle_chat_keys();
  g_dojo_help_ticker = dojo_next_help_ticker(g_dojo_help_ticker);
  // Eases the fade down to 64 by a tenth of what remains. The 9 rounds the division up: from 164
  // it falls by 10, and from 65 it still falls by 1 and so arrives.
  if (g_cinema_fade > 64) g_cinema_fade -= (g_cinema_fade - 64 + 9) / 10;
  for (int32_t s = 0; s < DOJO_MAX_SEATS; ++s) {
    if (party_seat_live(s)) update_seat(s);
  }
  // After the refresh, so that a press is this step's (the click on "LOCAL MACHINE" that
  // opened the dojo is none).
  join_local_mice();
  // Runs after the seats are refreshed, so the fighters move with this step's input.
  game_update_fighters_and_entities();
  frame_lobby();
  cam_update();
  g_cam_tracking = 0;
  snd_update_fighter_loops();
  g_dojo_title.update();
  // Noted before the page runs, so a page that starts a game does so with its own game already
  // set.
  note_party_game();
  run_page();
}

void dojo_draw_help_ticker(int32_t topic) {
  if (topic < 0 || topic > 7) return;
  // The choice of mice does not apply to a network game, so topic 0 is cut to its first line
  // there.
  const int32_t lines = topic == 0 && g_net_game ? 1 : HELP_LINES;
  const uint32_t white = gfx_pack_colour(255, 255, 255, 255);
  const uint32_t shadow = gfx_pack_colour(0, 0, 0, 128);
  for (int32_t i = 0; i < lines; ++i) {
    if (!kHelp[topic][i]) continue;
    const char* text = text_lookup(kHelp[topic][i]);
    // The lines follow each other 1000 apart. With the ticker at -500 they stand at -500, 500 and
    // 1500, and the third is skipped as right of the screen.
    const float x = static_cast<float>(g_dojo_help_ticker + 1000 * i);
    if (x < -2000.0f || x > 800.0f) continue;
    gfx_draw_text(g_font_small, x + 2.0f, 12.0f, shadow, text);
    gfx_draw_text(g_font_small, x, 10.0f, white, text);
  }
}

void dojo_draw_team_bar(int32_t teams) {
  // Keeps the division below from a zero or negative count.
  if (teams < 1) return;
  SpriteQuad bar = gfx_sprite(400.0f, 596.0f, 800.0f, 10.0f);
  bar.red = bar.green = bar.blue = 0;
  bar.alpha = 160;
  gfx_draw_lit_sprite(g_sprite_sets[SPRITE_SET_PLAIN_BAR][0], bar);
  // The same width that dojo_team_at uses, so a fighter joins the team whose colour it stands
  // over. The two must change together.
  const float slice = 800.0f / static_cast<float>(teams);
  for (int32_t t = 0; t < teams; ++t) {
    const uint32_t c = dojo_team_colour(t);
    // Placed by its centre and 2 narrower than its slice, so the dark bar shows between teams:
    // with eight teams the first is centred on 50 and is 98 wide.
    SpriteQuad q = gfx_sprite(slice * (static_cast<float>(t) + 0.5f), 596.0f, slice - 2.0f, 8.0f);
    q.red = static_cast<int32_t>((c >> 16) & 255u);
    q.green = static_cast<int32_t>((c >> 8) & 255u);
    q.blue = static_cast<int32_t>(c & 255u);
    q.alpha = 255;
    gfx_draw_lit_sprite(-1, q);
  }
}

// Later calls cover earlier ones: the scene lies at the bottom, the menus above it, and the
// cursors come last so that nothing hides them.
void dojo_draw() {
  game_draw_scene();
  dojo_draw_team_bar(g_party_game == PARTY_SOCCER ? 2 : 8);
  hud_draw_name_tags();
  draw_games_won();
  g_dojo_title.draw();
  draw_page();
  dojo_draw_help_ticker(dojo_help_topic_of(g_dojo_page));
  hud_draw_film_grain(1);
  hud_draw_cursors();
}

void dojo_set_page(int32_t page) {
  // A number out of range opens the choose page, so g_dojo_page can be trusted to lie below
  // DOJO_PAGES after this call.
  g_dojo_page = page >= 0 && page < DOJO_PAGES ? page : DOJO_PAGE_CHOOSE_GAME;
  // A new page may have another help topic, so its text starts from the beginning and not in the
  // middle of a pass.
  g_dojo_help_ticker = DOJO_HELP_TICKER_START;
}

void dojo_open_settings_page(int32_t page, int32_t return_page) {
  // Only the movie maker and the death match can be returned to; any other caller is sent back to
  // the death match.
  g_dojo_return_page = return_page == DOJO_PAGE_MOVIE_MAKER ? DOJO_PAGE_MOVIE_MAKER : DOJO_PAGE_DEATH_MATCH;
  // A page that is not one of the three settings pages is not opened; the return page opens in its
  // place.
  dojo_set_page(page == DOJO_PAGE_LOCATION || page == DOJO_PAGE_MUSHROOMS || page == DOJO_PAGE_POTS ? page
                                                                                                   : g_dojo_return_page);
}

bool dojo_continue_click() { return party_is_continue_click(); }

// Has to run before a snapshot is to carry the panels. The functions installed here are local to
// this module, so the simulation reaches them only through these pointers.
void dojo_install_panel_hooks() {
  g_sim_hooks.panel_write = write_panel;
  g_sim_hooks.panel_check = ui_check_panel_image;
  g_sim_hooks.panel_read = read_panel;
  g_sim_hooks.active_panel = active_panel;
  g_sim_hooks.set_active_panel = set_active_panel;
}
