// The in-game frame: the fixed-step update of STATE_PLAYING, the counts and the session start.
//
// Paused and running are the two states of play. Pausing needs more than 40 steps since the
// last change, so a held Escape toggles at most every 41 steps; a showing cinema always ends a
// pause. In a network game only the host sends pause changes, and they come back to every
// machine inside the lockstep like any other input.
#include "world/game.h"

#include <cstring>
#include <initializer_list>
#include <utility>

#include "sim/cursor.h"
#include "sim/devices.h"
#include "sim/fighter.h"
#include "sim/fighter_control.h"
#include "sim/voice.h"
#include "util/util_math.h"
#include "world/athletics.h"
#include "world/camera.h"
#include "world/chuchu.h"
#include "world/entity.h"
#include "world/entity_types.h"
#include "world/film_timeline.h"
#include "world/game_state.h"
#include "world/help_topic.h"
#include "world/motion.h"
#include "world/movie.h"
#include "world/ninja.h"
#include "world/party.h"
#include "world/session.h"
#include "world/settings.h"
#include "world/soccer.h"
#include "world/story.h"
#include "world/view.h"

// Drives one fixed step of play, branching on g_paused. A running step updates the mode first,
// then the letterbox, day and camera, then fighters and entities, and reads the pause key last. A
// paused step leaves out the mode and the fighter updates and moves just the pointer entities,
// enough to work the menu. Both branches share the pulse phases, voice loops, speed recovery and
// g_pause_ticks, which spaces out pause changes. The session start builds the menus whose hovered
// item the paused step reads, and the surrounding program is reached through hooks that may be
// null.
uint8_t g_mode_dojo = 0;
uint8_t g_mode_athletics = 0;
uint8_t g_mode_chuchu = 0;
uint8_t g_mode_soccer = 0;
uint8_t g_mode_ninja = 0;
int32_t g_fade_alpha = 0;
int32_t g_mode_fade_phase = 0;
uint8_t g_mode_init_pending = 0;
int32_t g_local_players = 0;
int32_t g_round_intro_timer = 0;
int32_t g_location = 0;
char g_player_names[8][32] = {};
int32_t g_player_character = 0;
float g_light_level[2] = {};
float g_dark_level[2] = {};
float g_day_phase = 0.0f;
int32_t g_letterbox_height = 0;
int32_t g_letterbox_target = 0;
uint8_t g_world_frozen = 0;
uint8_t g_paused = 0;
int32_t g_pause_ticks = 0;
int32_t g_mushroom_count = 0;
int32_t g_butterfly_count = 0;
int32_t g_pot_count = 0;
int32_t g_wasp_nest_count = 0;
int32_t g_nest_limb_count = 0;
int32_t g_dragon_count = 0;
int32_t g_boulder_count = 0;
int32_t g_star_count = 0;
int32_t g_weapon_pickup_count = 0;
int32_t g_rock_count = 0;
int32_t g_egg_nest_slot = 0;
int32_t g_followed_entity = 0;
float g_status_bar_levels[16] = {};
GameMenu g_pause_menu = {};
GameMenu g_dojo_pause_menu = {};
void (*g_game_send_pause)(uint8_t paused) = nullptr;
void (*g_game_handle_menu_options)() = nullptr;
void (*g_game_update_pause_menu)() = nullptr;
namespace {

constexpr int32_t PAUSE_GAP = 40;  // steps since the last change before Escape acts again

// Reports the request and leaves g_paused alone, so the host does not change state ahead of the
// other machines.
void send_pause(uint8_t paused) {
  if (g_game_send_pause) g_game_send_pause(paused);
}

bool dojo_movie_maker() { return g_mode_dojo && g_party_game == 0; }

// Escape as the pause reads it: held down, its press count taken.
bool escape_down() {
  // The press count is cleared even if the caller then refuses the pause, so the press is not left
  // over for a later step.
  g_key_presses[VK_ESCAPE] = 0;
  return g_key_down[VK_ESCAPE] != 0;
}

void run_mode_update() {
  if (g_mode_athletics) {
    athletics_update();
  } else if (g_mode_dojo) {
    party_update();
  } else if (g_mode_chuchu) {
    chuchu_update();
  } else if (g_mode_soccer) {
    soccer_update();
  } else if (g_mode_ninja) {
    ninja_update();
  } else {
    story_update();
  }
}


// Slow motion wears off at 0.01 a step: from 0.5 to a setting of 1.0 takes about 50 steps. A speed
// above the setting is cut to it at once.
void recover_speed() {
  g_game_speed = g_game_speed + 0.01f;
  if (g_game_speed > g_options.game_speed) g_game_speed = g_options.game_speed;
}

void step_day() {
  // The slower the game, the faster the day: at speed 1 d is 0.0001, at speed 0.5 it is 17 times
  // that, 0.0017.
  const float d = ((1.0f - g_game_speed) * 32.0f + 1.0f) * 0.0001f;
  g_day_phase = g_day_phase + d;
  // The first half of the cycle takes d twice. At speed 1 it lasts about 2500 steps against 5000
  // for the second half.
  if (g_day_phase < 0.5f) g_day_phase = g_day_phase + d;
  if (g_day_phase > 1.0f) g_day_phase = g_day_phase - 1.0f;
  game_step_light();
}


// The pause request of a running game (and of a paused one after the resume checks).
void request_pause(bool skip_request) {
  // Read before skip_request is tested, so the press is used up even on the step that resumes.
  const bool esc = escape_down();
  if (!skip_request) {
    if (g_net_game) {
      if (g_session_running && g_turn_step == 0 && esc && g_pause_ticks > PAUSE_GAP && g_cinema_fade == 0 &&
          g_fade_alpha == 0 && g_local_seat == 0) {
        send_pause(1);
      }
    } else if (!dojo_movie_maker() && esc && g_pause_ticks > PAUSE_GAP && g_cinema_fade == 0 &&
               util_lerp(&g_cam_zoom) > -0.7f && g_fade_alpha == 0) {
      // Reached only with the zoom above -0.7; a session starts it at -1, so play cannot be paused
      // until the zoom has risen. Zeroing the ticks makes a held Escape wait out the gap before it
      // can resume.
      g_pause_ticks = 0;
      g_paused = 1;
    }
  }
  if (g_cinema_fade > 0) g_paused = 0;
}

void update_running() {
  if (!g_net_game) cursor_update_double_click();
  run_mode_update();
  game_step_letterbox();
  // Relies on the butterfly count of the last entity pass, since this step's pass comes further
  // down.
  game_pick_followed_butterfly();
  fighter_find_ball();
  // Goes before step_day, which derives the day's pace from the speed.
  recover_speed();
  step_day();
  cam_update();
  // While the world is frozen or the film is fully opaque, the per-type counts keep their last
  // values, because the entity passes are what recompute them.
  if (!g_world_frozen && g_cinema_fade != 255) game_update_fighters_and_entities();
  game_step_pulse_phases();
  voice_update_loops();
  g_pause_ticks += 1;
  request_pause(false);
}

// Runs the passes by hand for one slot, so a pointer still moves while ent_run_passes, and the
// clearing and counting that go with it, are left out.
void pointer_passes(int32_t slot) {
  Entity& e = g_entities[slot];
  ent_update(e);
  ent_move(e);
  ent_collide(e);
}

void update_paused() {
  if (!g_net_game) cursor_update_double_click();
  // Score curves run on through a pause at 0.02 a step, although the fighters themselves are not
  // updated.
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    if (g_fighters[s].body_type != BODY_NONE) util_curve_advance(&g_fighters[s].score_curve, 0.02f);
  }
  game_step_pulse_phases();
  voice_update_loops();
  g_pause_ticks += 1;
  recover_speed();
  if (!g_net_game) {
    const Fighter& f = g_fighters[0];
    util_curve_start(&g_camera.zoom, 0.5f, 0.0f, 0.5f);
    util_curve_start(&g_camera.x, static_cast<float>(f.body_x), 0.0f, 0.5f);
    util_curve_start(&g_camera.y, f.particles[POINT_HEAD].y, 0.0f, 0.5f);
    // Cleared before cam_update so that it runs with tracking off, and again afterwards so that
    // the step ends with it off whatever the call leaves.
    g_cam_tracking = 0;
    cam_update();
    g_cam_tracking = 0;
    g_cam_yaw.cur = 0.0f;
    g_cam_pitch.cur = 0.0f;
  }
  // Has to come before the click test below, which reads the hovered item this sets.
  if (g_game_update_pause_menu) g_game_update_pause_menu();
  if (g_mode_dojo) {
    for (int32_t seat = 0; seat < INPUT_SEATS; ++seat) {
      // A seat's pointer lives in the entity slot of the same number; a seat whose slot holds
      // another type is passed over.
      if (g_entities[seat].type != ENT_POINTER) continue;
      cursor_update_player(seat, g_player_inputs);
      pointer_passes(seat);
    }
  } else {
    cursor_update(0, g_player_inputs);
    pointer_passes(0);
  }
  if (g_game_handle_menu_options) g_game_handle_menu_options();
  // The menu depends on the kind of game: a network game tests item 4 of g_dojo_pause_menu, any
  // other game item 1 of g_pause_menu, even in the dojo.
  if (party_is_continue_click()) {
    if (g_net_game) {
      // Every machine sees the click; only the host speaks for it.
      if (g_dojo_pause_menu.hovered == DOJO_PAUSE_ITEM_RESUME && g_local_seat == 0) send_pause(0);
    } else if (g_pause_menu.hovered == PAUSE_ITEM_RESUME) {
      g_paused = 0;
    }
  }
  bool resumed = false;
  if (g_key_down[VK_ESCAPE] && g_pause_ticks > PAUSE_GAP) {
    if (!g_net_game) {
      g_paused = 0;
      g_pause_ticks = 0;
      resumed = true;
    } else if (g_local_seat == 0) {
      send_pause(0);
      resumed = true;
    }
  }
  // Keeps the Escape that just ended the pause from asking for a new one. In a network game the
  // ticks are not zeroed above, so the gap alone would not prevent it.
  request_pause(resumed);
}

// Wipes the whole menu first, so callers must set flashes, sliders and a different centre after
// this call. Items beyond GAME_MENU_ITEMS are dropped. The text pointers are stored, not copied,
// so the strings must outlive the menu; the callers here pass literals.
void setup_menu(GameMenu* m, int32_t width, int32_t height, std::initializer_list<std::pair<int32_t, const char*>> items) {
  *m = GameMenu{};
  m->centre_x = 400;
  m->centre_y = 300;
  m->width = width;
  m->height = height;
  m->hovered = 255;
  int32_t i = 0;
  for (const auto& item : items) {
    if (i >= GAME_MENU_ITEMS) break;
    m->item_kind[i] = item.first;
    m->item_text[i] = item.second;
    m->slider_value[i] = 0.5f;
    ++i;
  }
  m->item_count = i;
}

}  // namespace

void game_update_frame() {
  // Tested once a step, so a pause or resume made inside either branch changes the path taken from
  // the next step on.
  if (g_paused) {
    update_paused();
  } else {
    update_running();
  }
}

void game_step_letterbox() {
  // Two pixels a step; a step that carries the height past the target makes the new height the
  // target, so the bars stay on even heights.
  if (g_letterbox_height < g_letterbox_target) {
    g_letterbox_height += 2;
    // With height 38 and target 39, the step gives height 40 and raises the target to 40.
    if (g_letterbox_height > g_letterbox_target) g_letterbox_target = g_letterbox_height;
  } else if (g_letterbox_height > g_letterbox_target) {
    g_letterbox_height -= 2;
    if (g_letterbox_height < g_letterbox_target) g_letterbox_target = g_letterbox_height;
  }
}

void game_end_step() {
  // Clamped first, because the letterbox formula and the title-card test below depend on a fade
  // within 0-255.
  if (g_cinema_fade < 0) g_cinema_fade = 0;
  if (g_cinema_fade > 255) g_cinema_fade = 255;
  if (g_game_state == STATE_PLAYING) {
    const bool windowed = g_cinema_fade > 0 && g_film_frame > FILM_LAST_FULL_FRAME - 1;
    // Multiplied before dividing, as integer division would otherwise give 0 for any fade below
    // 255. A fade of 255 gives 100 pixels, 128 gives 50. Outside play the target is left as it
    // was.
    g_letterbox_target = windowed ? g_cinema_fade * 100 / 255 : 0;
  }
  if (g_story_card_up && g_cinema_fade == 0) g_story_card_ready = 1;
}

void game_clear_counts() {
  g_mushroom_count = g_butterfly_count = g_pot_count = g_wasp_nest_count = g_nest_limb_count = 0;
  g_dragon_count = g_boulder_count = g_star_count = g_weapon_pickup_count = g_rock_count = 0;
}

void game_count_entity(const Entity& e) {
  switch (e.type) {
    case ENT_MUSHROOM: g_mushroom_count += 1; break;
    case ENT_BUTTERFLY: g_butterfly_count += 1; break;
    case ENT_POT: g_pot_count += 1; break;
    case ENT_WASP_NEST: g_wasp_nest_count += 1; break;
    case ENT_DRAGON_HEAD: g_dragon_count += 1; break;
    case ENT_BOULDER: g_boulder_count += 1; break;
    case ENT_WEAPON_PICKUP: g_weapon_pickup_count += 1; break;
    case ENT_ROCK: g_rock_count += 1; break;
    case ENT_SECRET_STAR:
      if (ent_int(e.p0) == 255) g_star_count += 1;
      break;
    // Overwritten by each scenery entity counted, so the last one visited stays;
    // game_pick_followed_butterfly starts its search there.
    case ENT_SCENERY: g_first_grid_entity = e.slot; break;
    case ENT_EGG_NEST: g_egg_nest_slot = e.slot; break;
    case ENT_LIMB: {
      const int32_t owner = util_float_to_int(ent_float(e.p6));
      // The owner is stored as a float in p6, so it is converted and range-checked before it
      // indexes g_fighters.
      if (owner >= 0 && owner < FIGHTER_COUNT && g_fighters[owner].body_type == BODY_WASPS_NEST) {
        g_nest_limb_count += 1;
      }
      break;
    }
    default:
      break;
  }
}

void game_pick_followed_butterfly() {
  // Makes the slot a valid index before the next line reads the entity there.
  if (g_followed_entity < 0 || g_followed_entity >= MAX_ENTITIES) g_followed_entity = 0;
  if (g_entities[g_followed_entity].type == ENT_BUTTERFLY || g_butterfly_count <= 0) return;
  // Butterflies in slots below this one are not found. If the search finds none, g_followed_entity
  // keeps its old slot, which may hold something else.
  const int32_t from = g_first_grid_entity < 0 ? 0 : g_first_grid_entity;
  for (int32_t s = from; s < MAX_ENTITIES; ++s) {
    if (g_entities[s].type == ENT_BUTTERFLY) {
      g_followed_entity = s;
      return;
    }
  }
}

void game_start_session() {
  for (float& v : g_status_bar_levels) v = 0.0f;
  // Starts the eight pulses 0.4 apart, from 0 to 2.8, so that they do not beat together.
  for (int32_t i = 0; i < 8; ++i) g_pulse_phases[i] = static_cast<float>(i) * 0.4f;
  g_help_topic = 0;
  g_cam_zoom.cur = -1.0f;
  g_story_enter_pending = 1;
  g_mode_fade_phase = 0;
  g_mode_init_pending = 1;
  // Phase 0.5 is where the night half ends, so a session opens at the start of the day.
  g_day_phase = 0.5f;
  g_story_card_up = 0;
  g_story_dragons = 0;  // a session left early keeps none for the next
  g_head_cannon_drops = 0;  // only the falling-objects game's stages set it
  setup_menu(&g_pause_menu, 5, 4,
             {{GAME_ITEM_HEADING, "GAME PAUSED"}, {GAME_ITEM_BUTTON, "RESUME GAME"},
              {GAME_ITEM_BUTTON, "CAMERA MODE :"}, {GAME_ITEM_BUTTON, "MUSIC :"},
              {GAME_ITEM_BUTTON, "FILM GRAIN FILTER :"}, {GAME_ITEM_LABEL, "MOUSE SENSITIVITY :"},
              {GAME_ITEM_LABEL, "GAME SPEED :"}, {GAME_ITEM_BUTTON, "QUIT TO MAIN MENU"}});
  g_pause_menu.item_flash[PAUSE_ITEM_RESUME] = 1;
  // Maps sensitivity 0.2 to 4.0 onto 0 to 1, the factor being 1 / 3.8; a setting of 2.1 puts the
  // slider at 0.5.
  g_pause_menu.slider_value[5] = (g_options.mouse_sensitivity - 0.2f) * 0.2631579f;
  // Maps speed 0.25 to 1.0 onto 0 to 1, the factor being 1 / 0.75; a setting of 0.7 puts the
  // slider at 0.6.
  g_pause_menu.slider_value[6] = (g_options.game_speed - 0.25f) * 1.3333334f;
  setup_menu(&g_dojo_pause_menu, 6, 4,
             {{GAME_ITEM_HEADING, "GAME PAUSED"}, {GAME_ITEM_LABEL, ""}, {GAME_ITEM_LABEL, "GAME SPEED :"},
              {GAME_ITEM_LABEL, "MOUSE UPDATE SPEED:"}, {GAME_ITEM_BUTTON, "RESUME GAME"},
              {GAME_ITEM_BUTTON, "KICK PLAYER..."}, {GAME_ITEM_BUTTON, "BAN PLAYER..."},
              {GAME_ITEM_BUTTON, "UN-BAN PLAYER..."}, {GAME_ITEM_BUTTON, "QUIT THIS GAME"}});
  g_dojo_pause_menu.item_flash[DOJO_PAUSE_ITEM_RESUME] = 1;
  g_dojo_pause_menu.slider[2] = g_dojo_pause_menu.slider[3] = 1;
  g_dojo_pause_menu.slider_value[2] = (g_options.game_speed - 0.25f) * 1.3333334f;
  g_dojo_pause_menu.slider_value[3] = game_update_speed_slider(g_options.mouse_update_speed);
}

void game_update_fighters_and_entities() {
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    if (g_fighters[s].body_type != BODY_NONE) fighter_update(&g_fighters[s]);
  }
  ent_run_passes();  // clears the counts before its motion pass counts them
}

float game_slider_preset(int32_t value, float span, float base) {
  // The middle of the value's span: truncation reads it back as the value, and rounding cannot
  // drift it down a step each time the menu is built.
  const float v = (static_cast<float>(value) - base + 0.5f) / span;
  // The negated test sends a NaN to 0 as well, which a plain v < 0 would let through.
  if (!(v >= 0.0f)) return 0.0f;
  return v < 1.0f ? v : 1.0f;
}

float game_update_speed_slider(int32_t steps) { return game_slider_preset(steps, 6.0f, 1.0f); }

// Overwrites the menu game_start_session built, keeping the item order: the sliders stay at 2 and
// 3, while item 4, DOJO_PAUSE_ITEM_RESUME, now holds the re-sync button.
void game_setup_dojo_network_menu() {
  setup_menu(&g_dojo_pause_menu, 6, 4,
             {{GAME_ITEM_HEADING, "NETWORK OPTIONS"}, {GAME_ITEM_LABEL, ""}, {GAME_ITEM_LABEL, "GAME SPEED :"},
              {GAME_ITEM_LABEL, "MOUSE UPDATE SPEED:"}, {GAME_ITEM_BUTTON, "ATTEMPT RE-SYNC"},
              {GAME_ITEM_BUTTON, "KICK PLAYER..."}, {GAME_ITEM_BUTTON, "BAN PLAYER..."},
              {GAME_ITEM_BUTTON, "UN-BAN PLAYER..."}, {GAME_ITEM_BUTTON, "BACK"}});
  g_dojo_pause_menu.centre_y = 250;
  g_dojo_pause_menu.slider[2] = g_dojo_pause_menu.slider[3] = 1;
  g_dojo_pause_menu.slider_value[2] = (g_options.game_speed - 0.25f) * 1.3333334f;
  g_dojo_pause_menu.slider_value[3] = game_update_speed_slider(g_options.mouse_update_speed);
}

void game_step_light() {
  // The previous halves were copied by the step's opening; the dark keeps its own.
  const float level = -util_sinf(UTIL_TWO_PI * g_day_phase);
  g_light_level[1] = level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level);
  g_dark_level[1] = level > 0.0f ? 0.0f : (level < -1.0f ? -1.0f : level);
}

void game_step_pulse_phases() {
  for (int32_t i = 0; i < 8; ++i) {
    float p = g_pulse_phases[i] + 0.05f;
    // Subtracting a full turn instead of zeroing keeps the spacing between the pulses.
    if (p > UTIL_TWO_PI) p -= UTIL_TWO_PI;
    g_pulse_phases[i] = p;
    g_pulse_sines[i] = util_sinf(p);
  }
}

void game_reset_scores() {
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    MotionCurve& c = g_fighters[s].score_curve;
    // Carried across the wipe, since assigning an empty curve would lose it.
    const uint8_t angular = c.angular;
    c = MotionCurve{};
    c.angular = angular;
    g_fighters[s].round_wins = 0;
  }
}

void game_reset_state() {
  g_mode_dojo = g_mode_athletics = g_mode_chuchu = g_mode_soccer = g_mode_ninja = 0;
  g_fade_alpha = 0;
  g_mode_fade_phase = 0;
  g_mode_init_pending = 0;
  g_local_players = 0;
  g_round_intro_timer = 0;
  g_location = 0;
  std::memset(g_player_names, 0, sizeof g_player_names);
  g_player_character = 0;
  g_light_level[0] = g_light_level[1] = 0.0f;
  g_dark_level[0] = g_dark_level[1] = 0.0f;
  g_day_phase = 0.0f;
  g_letterbox_height = g_letterbox_target = 0;
  g_world_frozen = 0;
  g_paused = 0;
  g_pause_ticks = 0;
  game_clear_counts();
  g_egg_nest_slot = 0;
  g_followed_entity = 0;
  std::memset(g_status_bar_levels, 0, sizeof g_status_bar_levels);
  g_pause_menu = GameMenu{};
  g_dojo_pause_menu = GameMenu{};
  // The hooks are dropped too, so they must be installed again before a network pause request or
  // the pause menu has any effect.
  g_game_handle_menu_options = nullptr;
  g_game_update_pause_menu = nullptr;
  g_game_send_pause = nullptr;
}
