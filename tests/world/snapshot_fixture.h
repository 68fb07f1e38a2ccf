// A populated world for snapshot tests: two humanoids, a punch bag and seat 0's pointer on an
// entity pool with its free list, and every item the block carries set to a value of its own.
// Block offsets below are the wire format, written out independently of the codec.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "sim/ai.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "sim/fighter_control.h"
#include "world/ambience.h"
#include "world/athletics.h"
#include "world/bans.h"
#include "world/camera.h"
#include "world/chuchu.h"
#include "world/entity_fixture.h"
#include "world/film_timeline.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/help_topic.h"
#include "world/hud_flags.h"
#include "world/list_rows.h"
#include "world/party.h"
#include "world/pulses.h"
#include "world/session.h"
#include "world/settings.h"
#include "world/snapshot.h"
#include "world/soccer.h"
#include "world/spawners.h"
#include "world/story.h"

// Where things sit in a full block.
constexpr int32_t FULL_ENTITIES_AT = 24 + 12 + 64 + 260 + 8000;
// The five leading parts take 24 + 12 + 64 + 260 + 8000 = 8360 bytes and 2000 entity images of 404
// bytes take 808000, so the fighters open at 816360.
constexpr int32_t FULL_FIGHTERS_AT = FULL_ENTITIES_AT + 2000 * 404;
// Eighteen fighter images of 7912 bytes are 142416 bytes, which puts the common part at 958776.
// The compact form has shorter records and no leading parts, so these three offsets hold for full
// blocks alone.
constexpr int32_t FULL_COMMON_AT = FULL_FIGHTERS_AT + 18 * 7912;
// Offsets inside the common part.
constexpr int32_t COMMON_AI_AT = 1557;
// Counted from the start of the common part. Sixteen AI records of 216 bytes from 1557 end at
// 5013, where the tests find the game speed; this word follows later, at 5085.
constexpr int32_t COMMON_GAME_STATE_AT = 5085;
constexpr int32_t COMMON_LEVEL_WIDTH_AT = 5155;
constexpr int32_t COMMON_FREE_HEAD_AT = 5159;
constexpr int32_t COMMON_FIRST_GRID_AT = 5326;
constexpr int32_t COMMON_OPTIONS_AT = 5413;
constexpr int32_t COMMON_SESSION_AT = 6417;
// Lies inside item 57: 7633 + 245 = 7878, between the rock's word at 241 and the reveal word at
// 249.
constexpr int32_t COMMON_CAM_MIN_ZOOM_AT = 7633 + 245;
// Eight session players of 152 bytes from 6417 end at 6417 + 1216 = 7633, so this item starts
// right behind them.
constexpr int32_t COMMON_ATHLETICS_AT = 7633;  // item 57
constexpr int32_t COMMON_TURN_STEP_AT = 35111;
// 65 x 65 heads of 4 bytes are 16900 bytes, with 8 more bytes before the turn step: 35111 - 8 -
// 16900 = 18203.
constexpr int32_t COMMON_GRID_AT = COMMON_TURN_STEP_AT - 8 - 16900;  // the 65 x 65 chain heads
// 64 entries of 160 bytes are 10240 bytes, giving 7963. Counting forward agrees: the last
// athletics array starts at 7633 + 298 and takes 32 bytes.
constexpr int32_t COMMON_BANS_AT = COMMON_GRID_AT - 64 * 160;         // item 58
constexpr int32_t COMMON_SOCCER_PHASE_AT = 5538;                     // item 44, word 8
constexpr int32_t COMMON_MUSHROOM_AT = COMMON_SOCCER_PHASE_AT + 32;   // item 46: potency, size
constexpr int32_t COMMON_ROUND_WINNER_AT = COMMON_SESSION_AT - 43;   // item 50, word 6
constexpr int32_t COMMON_SESSION_RETURN_AT = COMMON_SESSION_AT - 14;  // item 53
constexpr int32_t COMMON_NET_STATE_AT = COMMON_SESSION_AT - 9;       // item 54, byte 1
// The winner is word 6, so the item opens 6 * 4 = 24 bytes earlier, at 6374 - 24 = 6350.
constexpr int32_t COMMON_ROUNDS_AT = COMMON_ROUND_WINNER_AT - 24;    // item 50, word 0
constexpr int32_t COMMON_DEAD_HEAT_AT = COMMON_ROUND_WINNER_AT + 4;  // item 51
// Walks back from 6350 over 4 bytes, the 512 bytes of item 48 and the last 16 words of item 47,
// which gives 5770.
constexpr int32_t COMMON_GAMES_WON_AT = COMMON_ROUNDS_AT - 4 - 512 - 64;  // item 47, words 48-55
// 48 words before the games won: 5770 - 192 = 5578, exactly where the 8 bytes of item 46 from 5570
// end.
constexpr int32_t COMMON_SEAT_CHARACTERS_AT = COMMON_GAMES_WON_AT - 3 * 64;  // item 47, words 0-15
// The block closes with the active menu (4 bytes), the crowd and the forced camera (9), the
// falling-objects game's dragons and nests (8), then the egg nest's slot and five per-type
// counts (24), then the story's items, and last the head-cannon drop flag (1) and the scenery
// map number (4).
constexpr int32_t TAIL_STORY_FROM_END = SNAP_STORY_BYTES + SNAP_TAIL_BYTES;
// Measured from the end of the block: 4 + 9 + 8 + 24 = 45 bytes, plus the story and the closing
// flag and map number. A new tail item must be added to each of these sums that it lies behind.
constexpr int32_t TAIL_ACTIVE_MENU_FROM_END = 4 + 9 + 8 + 24 + SNAP_STORY_BYTES + SNAP_TAIL_BYTES;
constexpr int32_t TAIL_COUNTS_FROM_END = 24 + SNAP_STORY_BYTES + SNAP_TAIL_BYTES;

// Slot 20, for instance, is at 8360 + 20 * 404 = 16440. The slot is not checked.
inline int32_t full_entity_at(int32_t slot) { return FULL_ENTITIES_AT + slot * 404; }
inline int32_t full_fighter_at(int32_t slot) { return FULL_FIGHTERS_AT + slot * 7912; }

// Writes into a buffer of the largest size, then cuts it to the reported length, so that comparing
// two blocks compares their lengths as well as their bytes.
inline std::vector<uint8_t> write_block(bool compact) {
  std::vector<uint8_t> buf(SNAPSHOT_BYTES, 0);
  int32_t length = 0;
  world_serialize(buf.data(), &length, false, compact);
  buf.resize(static_cast<size_t>(length));
  return buf;
}

// Takes a copy, so the caller's block stays as it was. The length passed on is the one before the
// resize: a block cut by one byte is still reported as short, while the reader has a full-size
// buffer behind it.
inline bool restore_block(std::vector<uint8_t> block, bool compact) {
  const int32_t n = static_cast<int32_t>(block.size());
  block.resize(SNAPSHOT_BYTES, 0);
  int32_t length = n;
  return world_serialize(block.data(), &length, true, compact);
}

inline uint32_t state_hash() {
  std::vector<uint8_t> buf(SNAPSHOT_BYTES, 0);
  return world_state_hash(buf.data());
}

// Every item that exists gets a value derived from k; k = 1 and k = 2 differ everywhere.
inline void set_items(int32_t k) {
  // Values must stay within what a restore accepts, since the tests write these items and read
  // them back. That is why many of them are reduced by a modulo or picked from two constants.
  const float f = static_cast<float>(k);
  g_cam_x = {10.0f * f, 11.0f * f};
  g_cam_y = {12.0f * f, 13.0f * f};
  g_cam_zoom = {0.5f * f, 0.25f * f};
  g_render_fraction = 0.125f * f;
  g_cinema_fade = 3 * k;
  g_ambience_sign = -0.5f * f;
  for (int32_t i = 0; i < 16; ++i) g_status_bar_levels[i] = f * static_cast<float>(i + 1);
  util_curve_snap(&g_camera.x, 100.0f * f);
  util_curve_start(&g_camera.y, 200.0f * f, 1.0f, 0.5f);
  util_curve_snap(&g_camera.zoom, 0.3f * f);
  util_curve_snap(&g_camera.yaw, 0.01f * f);
  util_curve_start(&g_camera.pitch, 0.02f * f, 0.0f, 0.25f);
  // Swapping keeps the order a permutation, which a restore demands. It also makes this step
  // depend on history: a second call with the same k swaps the two entries back.
  std::swap(g_entity_draw_order[k], g_entity_draw_order[k + 10]);
  g_limb_click_block = 4 * k;
  g_local_players = k;
  for (int32_t i = 0; i < INPUT_CONTROLLERS; ++i) {
    PlayerInput& in = g_player_inputs[i];
    in.x = in.x_copy = f * 30.0f + static_cast<float>(i);
    in.y = in.y_copy = f * 40.0f - static_cast<float>(i);
    in.raw_mouse = static_cast<uint8_t>(k + i);
    in.left = static_cast<uint8_t>(k & 1);
    in.prev_right = static_cast<uint8_t>((k + 1) & 1);
  }
  g_sim_seed = 777u * static_cast<uint32_t>(k);
  g_in_sim_step = static_cast<uint8_t>(k & 1);
  g_click_timer = 5 * k;
  for (int32_t i = 0; i < AI_CONTROLLERS; ++i) {
    AiController& ai = g_ai_controllers[i];
    ai.controller = i;
    ai.action = k == 1 ? AI_ATTACK : AI_LEAP;
    // The modulo keeps the enemy a valid fighter slot; with k = 1 controller 15 gets (15 + 1) % 16
    // = 0, where 16 would be refused.
    ai.enemy = (i + k) % FIGHTER_SLOTS;
    ai.aim_x = f * 9.0f;
    util_curve_start(&ai.aim_curve_x, f * 90.0f, 0.0f, 0.3f);
    ai.item_ent = 100 + k;
    ai.team_zero = static_cast<uint8_t>(k & 1);
    ai.ball_dist = f * 1.5f;
  }
  g_game_speed = 0.5f * f;
  for (int32_t i = 0; i < CAM_FOLLOW_SLOTS; ++i) g_cam_follow[i] = (i + k) % FIGHTER_SLOTS;
  g_game_state = k == 1 ? STATE_PLAYING : STATE_DOJO;
  g_double_click = static_cast<uint8_t>(k & 1);
  g_mushroom_count = k;
  g_butterfly_count = k + 1;
  g_pot_count = k + 2;
  g_boulder_count = k + 3;
  g_rock_count = k + 4;
  g_fade_alpha = 10 * k;
  g_world_frozen = static_cast<uint8_t>(k & 1);
  g_light_level[0] = 0.1f * f;
  g_light_level[1] = 0.2f * f;
  g_dark_level[0] = -0.1f * f;
  g_dark_level[1] = -0.2f * f;
  g_day_phase = 0.3f * f;
  g_level_width = 3200 * k;
  // Each word stays within 0 to 49, well below the 2000 entity slots, because a restore refuses
  // platform words that are no slot.
  for (int32_t i = 0; i < PLATFORM_WORDS; ++i) g_platforms[i] = (i * k) % 50;
  g_ambience_day_level = 20 * k;
  g_ambience_night_level = 30 * k;
  g_local_fighter = k;
  g_help_topic = 2 * k;
  g_cam_tracking = static_cast<uint8_t>(k & 1);
  g_mode_ninja = g_mode_soccer = g_mode_athletics = static_cast<uint8_t>(k & 1);
  g_mode_dojo = g_mode_chuchu = g_mode_init_pending = static_cast<uint8_t>((k + 1) & 1);
  g_mode_fade_phase = 7 * k;
  g_first_grid_entity = 9 * k;
  for (int32_t i = 0; i < 8; ++i) g_pulse_phases[i] = f * 0.05f * static_cast<float>(i);
  for (int32_t i = 0; i < 8; ++i) g_pulse_sines[i] = f * 0.1f - static_cast<float>(i) * 0.01f;
  g_hud_show_health = static_cast<uint8_t>(k & 1);
  g_hud_show_mushrooms = static_cast<uint8_t>((k + 1) & 1);
  g_hud_show_butterflies = static_cast<uint8_t>(k & 1);
  g_sun_entity = 20 + k;
  g_moon_entity = 30 + k;
  g_scene_title_ticks = 300 * k;
  g_options.game_speed = k == 1 ? 0.75f : 0.5f;
  g_options.mouse_update_speed = 2 + k;
  g_pot_mushroom_settings.pot_frequency = 11 * k;
  g_pot_mushroom_settings.pot_contents[3] = static_cast<uint8_t>(k);
  g_pot_mushroom_settings.mushroom_size = 13 * k;
  g_followed_entity = 15 * k;
  g_paused = static_cast<uint8_t>(k & 1);
  g_pause_ticks = 17 * k;
  g_ball_slot = k;
  g_ball_gravity = 0.2f * f;
  g_location = 3 * k;
  g_mushroom_potency = 30 + k;
  // Gives 1.0 for k = 1 and 1.25 for k = 2; a size of zero would be refused.
  g_mushroom_size = 0.75f + 0.25f * f;
  for (int32_t i = 0; i < 16; ++i) g_seat_teams[i] = (i + k) % 8;
  g_party_game = k;
  g_round_intro_timer = 19 * k;
  for (int32_t a = 0; a < PARTY_TALLY_SLOTS; ++a) {
    for (int32_t v = 0; v < PARTY_TALLY_SLOTS; ++v) g_kill_tally[a][v] = (a * PARTY_TALLY_SLOTS + v + k) % 5;
  }
  for (int32_t i = 0; i < 16; ++i) g_seat_characters[i] = (i + 2 * k) % 16;
  for (int32_t i = 0; i < 8; ++i) g_games_won[i] = i * k;
  g_rounds_to_win = 1 + k;
  g_ai_count = k;
  g_ai_skill = k + 1;
  g_round_end_timer = 21 * k;
  g_match_end_timer = 23 * k;
  g_round_winner = k + 3;
  g_dead_heat = static_cast<uint8_t>(k & 1);
  g_soccer_ai_team1 = k;
  g_soccer_ai_team2 = k + 1;
  g_ball_kind = k == 1 ? BODY_SOCCER_BALL : BODY_RUGBY_BALL;
  g_soccer_score1 = 2 * k;
  g_soccer_score2 = 3 * k;
  g_soccer_timer = 25 * k;
  g_goals_to_win = 4 + k;
  g_soccer_foul1 = k & 1;
  g_soccer_foul2 = (k + 1) & 1;
  g_free_kick_x = 1000 * k;
  g_free_kick_y = -500 * k;
  for (int32_t i = 0; i < 8; ++i) {
    SessionPlayer& p = g_session_players[i];
    std::snprintf(p.name, sizeof p.name, "player %d-%d", i, k);
    p.seat = (i + k) % 8;
    p.address = 0x7f000001u + static_cast<uint32_t>(k);
    p.user_id[5] = static_cast<uint8_t>(k);
  }
  g_cam_min_zoom = 0.6f * f;
  g_athletics_event = k % 6;
  g_athletics_phase = k % 6;
  g_athletics_timer = 7 * k;
  g_athletics_competitors = k % 9;
  g_athletics_current = k % 8;
  for (int32_t i = 0; i < 8; ++i) {
    g_athletics_finished[i] = (k + i) & 1;
    g_athletics_clock[i] = 0.5f * f + static_cast<float>(i);
    g_athletics_measure[i] = 0.25f * f + static_cast<float>(i);
    g_athletics_result[i] = 100 * k + i;
    g_athletics_points[i] = 1000 * k + i;
    g_athletics_fouls[i] = (k + i) % 4;
    g_athletics_ranking[i] = (k + i) % 8;
    g_athletics_hiscore_rank[i] = (k + i) % 17;
  }
  g_athletics_best = k % 8;
  g_athletics_fouler = 255;
  g_athletics_bonus = 1.5f * f;
  g_athletics_rounds = 1 + k % 16;
  g_athletics_rounds_done = k;
  g_athletics_track = k % 6;
  g_athletics_start_x = 50 * k;
  g_athletics_rock = 100 + k;
  g_athletics_reveal = k % 9;
  g_athletics_reveal_timer = 3 * k;
  g_athletics_waiting = static_cast<uint8_t>(k & 1);
  g_turn_step = k;
  g_soccer_phase = k == 1 ? SOCCER_TEAM1_FOULED : SOCCER_TEAM2_FREE_KICK;
  // A return state of STATE_PLAYING is refused, so both choices are other states.
  g_session_return_state = k == 1 ? STATE_DOJO_BROWSER : STATE_MAIN_MENU;
  g_turn_number = 100 * k;
  g_last_leaver = static_cast<uint8_t>(k);
  std::snprintf(g_seat_names[2], sizeof g_seat_names[2], "seat name %d", k);
  // Entry k itself is filled, so after calls with 1 and 2 both entries are set. Clearing it first
  // leaves no bytes of a longer earlier name behind the terminator.
  BanEntry& ban = g_ban_list[k];
  ban = {};
  ban.expiry = k == 1 ? -1 : 4000 + k;
  ban.user_id[15] = static_cast<uint8_t>(k);
  std::snprintf(ban.name, sizeof ban.name, "banned %d", k);
  std::snprintf(ban.note, sizeof ban.note, "note %d", k);
  ban.address = 0x0a000000u + static_cast<uint32_t>(k);
  g_kick_list_seats[0] = k;
  g_list_top = 3 * k;
  g_list_selected = 10 + k;
  g_list_hold = k;
  g_egg_nest_slot = 30 * k;
  g_wasp_nest_count = k;
  g_nest_limb_count = 8 * k;
  g_dragon_count = k + 1;
  g_star_count = 6 * k;
  g_weapon_pickup_count = k + 2;
  g_head_cannon_drops = static_cast<uint8_t>(k % 2);
  g_scenery_map_number = 250 + k;
}

// The scene: seat 0's pointer, a humanoid of seat 0, a humanoid of opponent 8 and a punch bag.
inline void build_scene() {
  // The reset comes first so that the spawns start from the same pool each time and give the same
  // slots.
  reset_world();
  // The last argument puts the pointer in slot 0, where the offset tests look for it; the other
  // spawns in this code mostly pass -1.
  ent_spawn(ENT_POINTER, 0.0f, 0.0f, 1.0f, ent_word_i(0), 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), 0);
  fighter_spawn(BODY_HUMANOID, 1000, 670, 0, 1.0f);
  fighter_spawn(BODY_HUMANOID, 1600, 670, 8, 1.0f);
  fighter_spawn(BODY_PUNCH_BAG, 1300, 400, -1, 1.0f);
  // Teams are set after the spawns, on fighter slots 0 and 8, the numbers passed as their
  // controllers.
  g_fighters[0].team = 1;
  g_fighters[8].team = 2;
}

// Puts back everything the snapshot tests change: the entity fixture's world, which resets every
// simulation module (the options, the settings a restore set aside, the modes, the session) and
// keeps only its camera at the origin and the playing state.
inline void reset_snapshot_globals() { reset_world(); }

// Resets on both sides of each test, because the world is global state that would otherwise carry
// over into whichever test runs next.
class SnapshotTest : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    reset_snapshot_globals();
  }
  // Runs in the reverse order of SetUp: the globals go back while the base fixture is still up.
  void TearDown() override {
    reset_snapshot_globals();
    EntityTest::TearDown();
  }
};
