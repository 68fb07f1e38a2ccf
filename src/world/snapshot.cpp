// The world snapshot. One walk over the item list serves both directions and both forms: a
// Cursor moves through the block, and each item is bound to a value of either the live globals
// (GlobalsView: references) or the staging copy (SnapshotState: values), which share their
// member names through SNAPSHOT_GLOBALS. Writing walks the globals; reading walks the staging
// copy, which the checks then examine before it is copied over the globals.
//
// Record images keep fixed offsets of their own, written here once as numbers: the in-memory
// records may change their layout, the images never do. New fields take spare bytes.
//
// Items whose state does not exist in the game yet are reserved spans of their stated size:
// zeros written, skipped on read.
#include "world/snapshot.h"

#include "world/motion.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <vector>

#include "sim/ai.h"
#include "sim/character.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "sim/fighter_control.h"
#include "sim/hooks.h"
#include "util/util.h"
#include "world/ambience.h"
#include "world/athletics.h"
#include "world/bans.h"
#include "world/camera.h"
#include "world/chuchu.h"
#include "world/dojo_state.h"
#include "world/entity.h"
#include "world/film_timeline.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/help_topic.h"
#include "world/hud_flags.h"
#include "world/list_rows.h"
#include "world/movie.h"
#include "world/party.h"
#include "world/pulses.h"
#include "world/scenery.h"
#include "world/session.h"
#include "world/settings.h"
#include "world/soccer.h"
#include "world/spawners.h"
#include "world/stage.h"
#include "world/story.h"

static_assert(std::endian::native == std::endian::little,
              "the snapshot copies values in host order; the block is little-endian");

namespace {

using EntityTable = Entity[MAX_ENTITIES];
using FighterTable = Fighter[FIGHTER_COUNT];
using InputTable = PlayerInput[INPUT_CONTROLLERS];
using AiTable = AiController[AI_CONTROLLERS];
using DrawOrder = int32_t[MAX_ENTITIES];
using PlatformTable = int32_t[PLATFORM_WORDS];
using SessionTable = SessionPlayer[8];
using Floats16 = float[16];
using SeatNames = char[8][32];
using Floats8 = float[8];
using Floats2 = float[2];
using Ints16 = int32_t[16];
using Ints8 = int32_t[8];
using KillTally = int32_t[PARTY_TALLY_SLOTS][PARTY_TALLY_SLOTS];
using GridTable = int32_t[ENTITY_GRID_CELLS];
using BanTable = BanEntry[BAN_LIST_SIZE];
using KickSeats = int32_t[KICK_LIST_ROWS];

// Every global the block carries: type, member name, the global.
#define SNAPSHOT_GLOBALS(X)                                  \
  X(InterpPair, cam_x, g_cam_x)                              \
  X(InterpPair, cam_y, g_cam_y)                              \
  X(InterpPair, cam_zoom, g_cam_zoom)                        \
  X(float, render_fraction, g_render_fraction)               \
  X(int32_t, cinema_fade, g_cinema_fade)                     \
  X(float, ambience_sign, g_ambience_sign)                   \
  X(Floats16, status_bars, g_status_bar_levels)              \
  X(Camera, camera, g_camera)                                \
  X(DrawOrder, draw_order, g_entity_draw_order)              \
  X(EntityTable, entities, g_entities)                       \
  X(FighterTable, fighters, g_fighters)                      \
  X(int32_t, limb_click_block, g_limb_click_block)           \
  X(int32_t, local_players, g_local_players)                 \
  X(InputTable, inputs, g_player_inputs)                     \
  X(uint32_t, sim_seed, g_sim_seed)                          \
  X(uint8_t, in_sim_step, g_in_sim_step)                     \
  X(int32_t, click_timer, g_click_timer)                     \
  X(AiTable, ai, g_ai_controllers)                           \
  X(float, game_speed, g_game_speed)                         \
  X(Ints16, cam_follow, g_cam_follow)                        \
  X(int32_t, game_state, g_game_state)                       \
  X(uint8_t, double_click, g_double_click)                   \
  X(int32_t, mushroom_count, g_mushroom_count)               \
  X(int32_t, butterfly_count, g_butterfly_count)             \
  X(int32_t, pot_count, g_pot_count)                         \
  X(int32_t, boulder_count, g_boulder_count)                 \
  X(int32_t, rock_count, g_rock_count)                       \
  X(int32_t, fade_alpha, g_fade_alpha)                       \
  X(uint8_t, world_frozen, g_world_frozen)                   \
  X(Floats2, light_level, g_light_level)                     \
  X(Floats2, dark_level, g_dark_level)                       \
  X(float, day_phase, g_day_phase)                           \
  X(int32_t, level_width, g_level_width)                     \
  X(int32_t, free_head, g_entity_free_head)                  \
  X(PlatformTable, platforms, g_platforms)                   \
  X(int32_t, ambience_day, g_ambience_day_level)             \
  X(int32_t, ambience_night, g_ambience_night_level)         \
  X(int32_t, local_fighter, g_local_fighter)                 \
  X(int32_t, help_topic, g_help_topic)                       \
  X(uint8_t, cam_tracking, g_cam_tracking)                   \
  X(uint8_t, mode_ninja, g_mode_ninja)                       \
  X(uint8_t, mode_dojo, g_mode_dojo)                         \
  X(uint8_t, mode_init_pending, g_mode_init_pending)         \
  X(uint8_t, mode_soccer, g_mode_soccer)                     \
  X(uint8_t, mode_chuchu, g_mode_chuchu)                     \
  X(uint8_t, mode_athletics, g_mode_athletics)               \
  X(int32_t, mode_fade_phase, g_mode_fade_phase)             \
  X(int32_t, first_grid, g_first_grid_entity)                \
  X(Floats8, pulse_phases, g_pulse_phases)                   \
  X(Floats8, pulse_sines, g_pulse_sines)                     \
  X(uint8_t, hud_show_health, g_hud_show_health)             \
  X(uint8_t, hud_show_mushrooms, g_hud_show_mushrooms)       \
  X(uint8_t, hud_show_butterflies, g_hud_show_butterflies)   \
  X(int32_t, sun_entity, g_sun_entity)                       \
  X(int32_t, moon_entity, g_moon_entity)                     \
  X(int32_t, scene_title_ticks, g_scene_title_ticks)         \
  X(Options, options, g_options)                             \
  X(PotMushroomSettings, pot_mushroom, g_pot_mushroom_settings) \
  X(int32_t, followed_entity, g_followed_entity)             \
  X(uint8_t, paused, g_paused)                               \
  X(int32_t, pause_ticks, g_pause_ticks)                     \
  X(int32_t, ball_slot, g_ball_slot)                         \
  X(float, ball_gravity, g_ball_gravity)                     \
  X(int32_t, location, g_location)                           \
  X(int32_t, mushroom_potency, g_mushroom_potency)           \
  X(float, mushroom_size, g_mushroom_size)                   \
  X(Ints16, seat_teams, g_seat_teams)                        \
  X(Ints16, seat_characters, g_seat_characters)              \
  X(Ints8, games_won, g_games_won)                           \
  X(MovieMode, movie_mode, g_movie_mode)                     \
  X(int32_t, movie_frame, g_movie_frame)                     \
  X(int32_t, movie_line_cursor, g_movie_line_cursor)         \
  X(KillTally, kill_tally, g_kill_tally)                     \
  X(int32_t, rounds_to_win, g_rounds_to_win)                 \
  X(int32_t, ai_count, g_ai_count)                           \
  X(int32_t, ai_skill, g_ai_skill)                           \
  X(int32_t, round_end_timer, g_round_end_timer)             \
  X(int32_t, match_end_timer, g_match_end_timer)             \
  X(int32_t, round_winner, g_round_winner)                   \
  X(uint8_t, dead_heat, g_dead_heat)                         \
  X(int32_t, soccer_ai_team1, g_soccer_ai_team1)             \
  X(int32_t, soccer_ai_team2, g_soccer_ai_team2)             \
  X(int32_t, ball_kind, g_ball_kind)                         \
  X(int32_t, pitch_size, g_pitch_size)                       \
  X(int32_t, soccer_score1, g_soccer_score1)                 \
  X(int32_t, soccer_score2, g_soccer_score2)                 \
  X(int32_t, soccer_timer, g_soccer_timer)                   \
  X(int32_t, goals_to_win, g_goals_to_win)                   \
  X(int32_t, soccer_foul1, g_soccer_foul1)                   \
  X(int32_t, soccer_foul2, g_soccer_foul2)                   \
  X(int32_t, free_kick_x, g_free_kick_x)                     \
  X(int32_t, free_kick_y, g_free_kick_y)                     \
  X(int32_t, party_game, g_party_game)                       \
  X(int32_t, round_intro_timer, g_round_intro_timer)         \
  X(SessionTable, session_players, g_session_players)        \
  X(BanTable, ban_list, g_ban_list)                          \
  X(float, cam_min_zoom, g_cam_min_zoom)                     \
  X(int32_t, athletics_event, g_athletics_event)             \
  X(int32_t, athletics_phase, g_athletics_phase)             \
  X(int32_t, athletics_timer, g_athletics_timer)             \
  X(int32_t, athletics_competitors, g_athletics_competitors) \
  X(int32_t, athletics_current, g_athletics_current)         \
  X(Ints8, athletics_finished, g_athletics_finished)         \
  X(Floats8, athletics_clock, g_athletics_clock)             \
  X(Floats8, athletics_measure, g_athletics_measure)         \
  X(Ints8, athletics_result, g_athletics_result)             \
  X(Ints8, athletics_points, g_athletics_points)             \
  X(Ints8, athletics_fouls, g_athletics_fouls)               \
  X(int32_t, athletics_best, g_athletics_best)               \
  X(int32_t, athletics_fouler, g_athletics_fouler)           \
  X(float, athletics_bonus, g_athletics_bonus)               \
  X(int32_t, athletics_rounds, g_athletics_rounds)           \
  X(int32_t, athletics_rounds_done, g_athletics_rounds_done) \
  X(int32_t, athletics_track, g_athletics_track)             \
  X(int32_t, athletics_start_x, g_athletics_start_x)         \
  X(int32_t, athletics_rock, g_athletics_rock)               \
  X(Ints8, athletics_ranking, g_athletics_ranking)           \
  X(int32_t, athletics_reveal, g_athletics_reveal)           \
  X(int32_t, athletics_reveal_timer, g_athletics_reveal_timer) \
  X(Ints8, athletics_hiscore_rank, g_athletics_hiscore_rank) \
  X(uint8_t, athletics_waiting, g_athletics_waiting)         \
  X(int32_t, turn_step, g_turn_step)                         \
  X(int32_t, opponent_count, g_opponent_count)               \
  X(int32_t, stage_number, g_stage_number)                   \
  X(int32_t, stage_intro_timer, g_stage_intro_timer)         \
  X(int32_t, stage_clear_timer, g_stage_clear_timer)         \
  X(int32_t, time_bonus, g_time_bonus)                       \
  X(int32_t, bonus_awarded, g_bonus_awarded)                 \
  X(int32_t, stage_spare, g_stage_spare)                     \
  X(float, crowd_excitement, g_crowd_excitement)             \
  X(int32_t, crowd_focus_x, g_crowd_focus_x)                 \
  X(uint8_t, cam_force_auto, g_cam_force_auto)               \
  X(int32_t, stage_dragons, g_stage_dragons)                 \
  X(int32_t, nest_bodies, g_nest_bodies)                     \
  X(int32_t, soccer_phase, g_soccer_phase)                   \
  X(int32_t, session_return_state, g_session_return_state)   \
  X(SeatNames, seat_names, g_seat_names)                     \
  X(KickSeats, kick_list_seats, g_kick_list_seats)           \
  X(int32_t, list_top, g_list_top)                           \
  X(int32_t, list_selected, g_list_selected)                 \
  X(int32_t, list_hold, g_list_hold)                         \
  X(uint8_t, last_leaver, g_last_leaver)                     \
  X(int32_t, turn_number, g_turn_number)                     \
  X(int32_t, session_word, g_session_word)                   \
  X(int32_t, egg_nest_slot, g_egg_nest_slot)                 \
  X(int32_t, wasp_nest_count, g_wasp_nest_count)             \
  X(int32_t, nest_limb_count, g_nest_limb_count)             \
  X(int32_t, dragon_count, g_dragon_count)                   \
  X(int32_t, star_count, g_star_count)                       \
  X(int32_t, weapon_pickup_count, g_weapon_pickup_count)     \
  X(int32_t, bonus_shown_ticks, g_bonus_shown_ticks)         \
  X(int32_t, bonus_shown, g_bonus_shown)                     \
  X(int32_t, story_state, g_story_state)                     \
  X(uint8_t, story_enter_pending, g_story_enter_pending)     \
  X(int32_t, story_step, g_story_step)                       \
  X(int32_t, story_substep, g_story_substep)                 \
  X(int32_t, tutorial_line, g_tutorial_line)                 \
  X(int32_t, story_counter, g_story_counter)                 \
  X(int32_t, goal_ticks, g_goal_ticks)                       \
  X(int32_t, master_anger, g_master_anger)                   \
  X(int32_t, story_dragons, g_story_dragons)                 \
  X(uint8_t, story_card_up, g_story_card_up)                 \
  X(uint8_t, story_card_ready, g_story_card_ready)           \
  X(int32_t, secret_dialog_ticks, g_secret_dialog_ticks)     \
  X(int32_t, cinema_volume, g_cinema_volume)                 \
  X(int32_t, film_frame, g_film_frame)                       \
  X(uint8_t, head_cannon_drops, g_head_cannon_drops)         \
  X(int32_t, scenery_map_number, g_scenery_map_number)       \
  X(GridTable, entity_grid, g_entity_grid)                   \
  X(int32_t, dojo_page, g_dojo_page)                         \
  X(int32_t, dojo_return_page, g_dojo_return_page)           \
  X(int32_t, dojo_help_ticker, g_dojo_help_ticker)           \
  X(Ints16, dojo_seat_mice, g_dojo_seat_mice)

// The staging copy a restore decodes into. 1.2 MB: one static record, never on a stack.
struct SnapshotState {
#define X(T, name, global) T name;
  SNAPSHOT_GLOBALS(X)
#undef X
  // Item 52's session flags as a block holds them: checked, never taken (see walk_common).
  int32_t net_game_word = 0;
  int32_t session_running_word = 0;
  // Items 62 and 63 as a block holds them: the widget kit checks and reads the images after
  // the rest has passed its checks (see take_panels).
  uint8_t panel_images[SNAP_PANELS][SNAP_PANEL_FULL_BYTES] = {};
  int32_t active_panel = -1;
};

// The live globals under the same names.
struct GlobalsView {
#define X(T, name, global) T& name = global;
  SNAPSHOT_GLOBALS(X)
#undef X
  int32_t net_game_word = g_net_game;
  int32_t session_running_word = g_session_running;
};

void state_capture(SnapshotState& s) {
#define X(T, name, global) std::memcpy(&s.name, &global, sizeof(T));
  SNAPSHOT_GLOBALS(X)
#undef X
}

void state_apply(const SnapshotState& s) {
#define X(T, name, global) std::memcpy(&global, &s.name, sizeof(T));
  SNAPSHOT_GLOBALS(X)
#undef X
}

SnapshotState g_staging;
std::mutex g_staging_lock;  // restores may come from the main and the dojo server thread

Options g_kept_options = {};
uint8_t g_settings_kept = 0;
// This machine's own ban list, set aside with its Options: during a game the host's list is
// the lockstep state.
BanTable g_kept_bans = {};
uint8_t g_bans_kept = 0;

// ---------------------------------------------------------------- record images

// One field between a record and its image at a fixed offset. Only pad-free values pass
// through put: scalars, arrays of scalars and the one-word StatWord. The direction is part of
// the type, so each codec compiles to plain copies for each direction, and codecs take the
// ImageIO by value: a copy no image store can alias stays in registers.
enum class ImageMode { write, read, marks };

template <ImageMode M>
struct ImageIO {
  uint8_t* image;    // marks: a count per image byte, for the layout tests
  int32_t from = 0;  // a write: `image` holds the image from this byte on, the rest is dropped

  template <class T>
  void put(int32_t off, T& v) {
    using E = std::remove_all_extents_t<T>;
    static_assert(std::is_scalar_v<E> || std::is_same_v<E, StatWord>, "fields pass one value at a time");
    constexpr int32_t size = static_cast<int32_t>(sizeof(T));
    if constexpr (M == ImageMode::marks) {
      for (int32_t i = 0; i < size; ++i) image[off + i] += 1;
    } else if constexpr (M == ImageMode::read) {
      std::memcpy(&v, image + off, sizeof(T));
    } else if (off >= from) {
      std::memcpy(image + (off - from), &v, sizeof(T));
    } else if (off + size > from) {  // a field across `from`: its tail
      const int32_t cut = from - off;
      std::memcpy(image, reinterpret_cast<const uint8_t*>(&v) + cut, static_cast<size_t>(size - cut));
    }
  }
};
using ImageWriter = ImageIO<ImageMode::write>;
using ImageReader = ImageIO<ImageMode::read>;
using ImageMarks = ImageIO<ImageMode::marks>;

// A codec (a function template over the ImageIO) as one object that takes any direction.
#define IMAGE_CODEC(name) [](auto& io, auto& record) { name(io, record); }

template <class IO>
void image_pair(IO io, int32_t off, InterpPair& p) {
  io.put(off, p.prev);
  io.put(off + 4, p.cur);
}

template <class IO>
void image_polar(IO io, int32_t off, PolarVec& v) {
  io.put(off, v.length);
  io.put(off + 4, v.angle);
  io.put(off + 8, v.dx);
  io.put(off + 12, v.dy);
}

// 52 bytes: twelve floats, the angular flag, three spare bytes.
template <class IO>
void image_curve(IO io, int32_t off, MotionCurve& c) {
  io.put(off, c.value);
  io.put(off + 4, c.target);
  io.put(off + 8, c.target_rate);
  io.put(off + 12, c.rate);
  io.put(off + 16, c.spare);
  io.put(off + 20, c.elapsed);
  io.put(off + 24, c.duration);
  io.put(off + 28, c.start_value);
  io.put(off + 32, c.start_rate);
  io.put(off + 36, c.c1);
  io.put(off + 40, c.c2);
  io.put(off + 44, c.c3);
  io.put(off + 48, c.angular);
}

// 72 bytes.
template <class IO>
void image_particle(IO io, int32_t off, BodyParticle& p) {
  io.put(off, p.owner);
  io.put(off + 4, p.pinned);
  io.put(off + 8, p.damping);
  io.put(off + 12, p.x);
  io.put(off + 16, p.y);
  io.put(off + 20, p.prev_x);
  io.put(off + 24, p.prev_y);
  io.put(off + 28, p.step_x);
  io.put(off + 32, p.step_y);
  io.put(off + 36, p.force_x);
  io.put(off + 40, p.force_y);
  io.put(off + 44, p.mass);
  io.put(off + 48, p.gravity);
  io.put(off + 52, p.radius);
  io.put(off + 56, p.hit_state);
  io.put(off + 60, p.hit_by_fighter);
  io.put(off + 64, p.hit_by_particle);
  io.put(off + 68, p.floor_y);
}

// 24 bytes.
template <class IO>
void image_stick(IO io, int32_t off, BodyStick& k) {
  io.put(off, k.a);
  io.put(off + 4, k.b);
  io.put(off + 8, k.rest);
  io.put(off + 12, k.rest_sq);
  io.put(off + 16, k.always);
  io.put(off + 20, k.enable);
}

// 20 bytes.
template <class IO>
void image_joint(IO io, int32_t off, AngleJoint& j) {
  io.put(off, j.a);
  io.put(off + 4, j.b);
  io.put(off + 8, j.c);
  io.put(off + 12, j.rest_angle);
  io.put(off + 16, j.stiffness);
}

// 404 bytes; 51 of them spare.
template <class IO>
void image_entity(IO io, Entity& e) {
  image_pair(io, 0, e.screen_x);
  image_pair(io, 8, e.screen_y);
  io.put(16, e.proj_x);
  io.put(20, e.proj_y);
  io.put(24, e.mip_bias);
  io.put(28, e.user_a);
  io.put(32, e.user_b);
  io.put(36, e.tex_u0);
  io.put(40, e.tex_v0);
  io.put(44, e.tex_u1);
  io.put(48, e.tex_v1);
  io.put(52, e.owner);
  io.put(56, e.free_link);
  image_pair(io, 60, e.x);
  image_pair(io, 68, e.y);
  image_pair(io, 76, e.depth);
  image_pair(io, 84, e.angle);
  image_pair(io, 92, e.width);
  image_pair(io, 100, e.height);
  image_pair(io, 108, e.scale);
  image_pair(io, 116, e.alpha);
  io.put(124, e.snap_type);
  io.put(128, e.snap_pending);
  image_pair(io, 132, e.red);
  image_pair(io, 140, e.green);
  image_pair(io, 148, e.blue);
  io.put(156, e.type);
  io.put(160, e.health);
  io.put(172, e.team);
  io.put(176, e.ground_y);
  io.put(180, e.ground_x);
  image_polar(io, 184, e.impulse);
  image_polar(io, 200, e.velocity);
  image_polar(io, 232, e.gravity);
  io.put(248, e.max_speed);
  io.put(252, e.bounce);
  io.put(256, e.radius);
  io.put(260, e.mass);
  io.put(264, e.contacts);
  io.put(296, e.contact_count);
  io.put(300, e.no_ground);
  io.put(304, e.grid_link);
  io.put(308, e.flat);
  io.put(312, e.sprite_set);
  io.put(316, e.frame);
  io.put(320, e.frame_offset);
  io.put(324, e.ground_steps);
  io.put(328, e.flip_x);
  io.put(329, e.flip_y);
  io.put(330, e.reflect);
  io.put(332, e.blend);
  io.put(336, e.unlit);
  io.put(337, e.no_mip);
  io.put(338, e.wrap);
  io.put(340, e.p0);
  io.put(344, e.p1);
  io.put(348, e.p2);
  io.put(352, e.p3);
  io.put(356, e.p4);
  io.put(360, e.p5);
  io.put(364, e.p6);
  io.put(368, e.p7);
  io.put(372, e.slot);
  io.put(376, e.shadow);
  io.put(380, e.aux_f);
  io.put(384, e.aux_i);
}

// 7912 bytes: the record's fields in order, bytes 7677-7911 spare.
template <class IO>
void image_fighter(IO io, Fighter& f) {
  io.put(0, f.speech);
  io.put(256, f.speech_prev);
  io.put(512, f.speech_timer);
  image_curve(io, 516, f.label_curve);
  image_curve(io, 568, f.bubble_curve);
  io.put(620, f.sound_state);
  io.put(624, f.sound_x);
  io.put(628, f.sound_y);
  io.put(632, f.character);
  io.put(636, f.voice_channel);
  io.put(640, f.body_x);
  io.put(644, f.no_floor);
  io.put(648, f.stun_ticks);
  io.put(652, f.flying);
  io.put(653, f.striking);
  io.put(654, f.meditating);
  io.put(655, f.posing);
  io.put(656, f.puking);
  io.put(660, f.damage_factor);
  io.put(664, f.round_wins);
  io.put(668, f.floor_platform);
  io.put(672, f.lowest_particle);
  io.put(676, f.lowest_y);
  io.put(680, f.hurt);
  io.put(684, f.mouth_timer);
  io.put(688, f.floor_pelvis);
  io.put(692, f.floor_left);
  io.put(696, f.floor_right);
  io.put(700, f.body_type);
  io.put(704, f.display_name);
  image_curve(io, 720, f.score_curve);
  io.put(772, f.smoke);
  io.put(776, f.slot);
  for (int32_t i = 0; i < BODY_PARTICLES; ++i) image_particle(io, 780 + i * 72, f.particles[i]);
  io.put(3084, f.contact_particle);
  io.put(4108, f.contact_fighter);
  for (int32_t i = 0; i < BODY_STICKS; ++i) image_stick(io, 5132 + i * 24, f.sticks[i]);
  for (int32_t i = 0; i < BODY_JOINTS; ++i) image_joint(io, 6332 + i * 20, f.joints[i]);
  io.put(7332, f.particle_count);
  io.put(7336, f.stick_count);
  io.put(7340, f.spawn_x);
  io.put(7344, f.spawn_y);
  io.put(7348, f.depth);
  io.put(7352, f.standing);
  io.put(7356, f.last_strike_limb);
  io.put(7360, f.last_limb);
  io.put(7364, f.strike_clicks);
  io.put(7368, f.selected_limb);
  io.put(7372, f.strike_limb);
  io.put(7376, f.attack_line_ent);
  io.put(7380, f.highlight_ent);
  io.put(7384, f.hover_limb);
  io.put(7388, f.hand_ent);
  io.put(7392, f.bleed_ticks);
  io.put(7396, f.bleed_particle);
  io.put(7400, f.puke_ticks);
  io.put(7404, f.nest_meter);
  io.put(7408, f.hold_ticks_left);
  io.put(7412, f.hold_ticks_right);
  io.put(7416, f.hold_left_x);
  io.put(7420, f.hold_left_y);
  io.put(7424, f.hold_right_x);
  io.put(7428, f.hold_right_y);
  io.put(7432, f.limb_ents);
  io.put(7496, f.stats);
  io.put(7524, f.controller);
  io.put(7528, f.head_ent);
  io.put(7532, f.team);
  io.put(7536, f.weapon);
  io.put(7540, f.weapon_ent);
  io.put(7544, f.cannon_ent);
  io.put(7548, f.helmet_ent);
  io.put(7552, f.dog_body_ent);
  io.put(7556, f.dog_head_ent);
  io.put(7560, f.dog_tail_shadow_ent);
  io.put(7564, f.dog_leg_ents);
  io.put(7572, f.dog_mode);
  io.put(7576, f.dog_gait_ticks);
  io.put(7580, f.dog_target);
  io.put(7584, f.dog_bite_target);
  io.put(7588, f.dog_bite_particle);
  io.put(7592, f.dog_bite_ticks);
  io.put(7596, f.dog_bite_cooldown);
  io.put(7600, f.linked);
  io.put(7604, f.link_fighter);
  io.put(7608, f.link_particle);
  io.put(7612, f.link_own_particle);
  io.put(7616, f.health);
  io.put(7620, f.death_ticks);
  io.put(7624, f.mushroom);
  io.put(7628, f.mushrooms_eaten);
  io.put(7632, f.lift_energy);
  io.put(7636, f.butterflies);
  io.put(7640, f.held_ent);
  io.put(7644, f.planted_feet);
  io.put(7648, f.power);
  io.put(7652, f.charges);
  io.put(7656, f.pot_bonus);
  io.put(7660, f.combo_ticks);
  io.put(7664, f.combo);
  io.put(7668, f.last_attacker);
  io.put(7672, f.blocked);
  io.put(7676, f.hit_by_throw);
}

// 216 bytes: bytes 200-215 spare.
template <class IO>
void image_ai(IO io, AiController& ai) {
  io.put(0, ai.controller);
  io.put(4, ai.action);
  io.put(8, ai.stage);
  io.put(12, ai.requested_action);
  io.put(16, ai.aim_x);
  io.put(20, ai.aim_y);
  image_curve(io, 24, ai.aim_curve_x);
  image_curve(io, 76, ai.aim_curve_y);
  io.put(128, ai.item_ent);
  io.put(132, ai.item_type);
  io.put(136, ai.pot_ent);
  io.put(140, ai.aim_arrived);
  io.put(141, ai.aim_near);
  io.put(142, ai.left_button);
  io.put(143, ai.right_button);
  io.put(144, ai.left_ticks);
  io.put(148, ai.action_ticks);
  io.put(152, ai.enemy);
  io.put(156, ai.target_particle);
  io.put(160, ai.enemy_dist);
  io.put(164, ai.throw_started);
  io.put(165, ai.leap_ready);
  io.put(166, ai.lob_placed);
  io.put(168, ai.attack_limb);
  io.put(172, ai.wait_ticks);
  io.put(176, ai.target_x);
  io.put(180, ai.target_y);
  io.put(184, ai.aim_time);
  io.put(188, ai.ball);
  io.put(192, ai.ball_dist);
  io.put(196, ai.team_zero);
}

// 24 bytes: four floats, five bytes, three spare.
template <class IO>
void image_input(IO io, PlayerInput& in) {
  io.put(0, in.x);
  io.put(4, in.y);
  io.put(8, in.x_copy);
  io.put(12, in.y_copy);
  io.put(16, in.raw_mouse);
  io.put(17, in.left);
  io.put(18, in.right);
  io.put(19, in.prev_left);
  io.put(20, in.prev_right);
}

// 152 bytes, the protocol's own record.
template <class IO>
void image_session(IO io, SessionPlayer& p) {
  io.put(0, p.name);
  io.put(32, p.seat);
  io.put(36, p.character);
  io.put(40, p.skin_hash_low);
  io.put(44, p.skin_hash_high);
  io.put(48, p.appearance);
  io.put(88, p.address);
  io.put(92, p.spare);
  io.put(96, p.user_id);
  io.put(112, p.account_name);
  io.put(144, p.order);
  io.put(148, p.own_texture);
}

// 160 bytes.
template <class IO>
void image_ban(IO io, BanEntry& e) {
  io.put(0, e.expiry);
  io.put(8, e.user_id);
  io.put(24, e.name);
  io.put(88, e.note);
  io.put(152, e.address);
}

// ---------------------------------------------------------------- the block

constexpr int32_t MAX_IMAGE_BYTES = SNAP_FIGHTER_BYTES;

// Moves through the block one item after another.
struct Cursor {
  uint8_t* buf;
  int32_t pos;
  bool read;
  bool compact;
  // The state checksum's hash, or null. With it, each record's bytes are hashed right after
  // they are written and the next record is written over them: the block stays in the first
  // cache level instead of going out to memory and back (see flush).
  UtilHashStream* hash = nullptr;
  bool records_hashed = false;  // compact form: the entities and fighters were hashed already

  // The bytes written since the last flush go into the hash, and writing starts again at the
  // buffer's start.
  void flush() {
    if (!hash) return;
    util_hash_add(hash, buf, static_cast<uint32_t>(pos));
    pos = 0;
  }

  template <class T>
  void put(T& v) {
    using E = std::remove_all_extents_t<T>;
    static_assert(std::is_scalar_v<E>, "items pass one value or one array of values at a time");
    if (read) {
      std::memcpy(&v, buf + pos, sizeof(T));
    } else {
      std::memcpy(buf + pos, &v, sizeof(T));
    }
    pos += static_cast<int32_t>(sizeof(T));
  }

  // A reserved span: zeros written, skipped on read.
  void zeros(int32_t n) {
    if (!read) std::memset(buf + pos, 0, static_cast<size_t>(n));
    pos += n;
  }

  // An item whose owner does not exist yet: its reset value written, skipped on read.
  template <class T>
  void constant(T v) {
    if (!read) std::memcpy(buf + pos, &v, sizeof(T));
    pos += static_cast<int32_t>(sizeof(T));
  }

  void pair(InterpPair& p) {
    put(p.prev);
    put(p.cur);
  }

  // A record through its image, from byte `from` of it to the end. A read of part of an image
  // keeps the bytes before `from` as the record holds them.
  template <class R, class Codec>
  void record(R& r, int32_t size, int32_t from, Codec codec) {
    const int32_t n = size - from;
    if (!read) {
      // Straight into the block: the spare bytes zeroed first, then every field from `from` on.
      std::memset(buf + pos, 0, static_cast<size_t>(n));
      ImageWriter out = {buf + pos, from};
      codec(out, r);
      pos += n;
      flush();
      return;
    }
    uint8_t img[MAX_IMAGE_BYTES];
    if (from > 0) {
      std::memset(img, 0, static_cast<size_t>(size));
      ImageWriter out = {img};
      codec(out, r);
    }
    std::memcpy(img + from, buf + pos, static_cast<size_t>(n));
    ImageReader in = {img};
    codec(in, r);
    pos += n;
  }

  void curve(MotionCurve& c) {
    record(c, 52, 0, [](auto& io, MotionCurve& m) { image_curve(io, 0, m); });
  }
};

// Items 62 and 63: the dojo page panels and the active menu's place among them. The panels
// stand on the widget kit's floor: the program's hooks write them straight into the block, and
// a read keeps the images for take_panels.
template <class S>
void walk_panels(Cursor& c, S& s) {
  const int32_t bytes = c.compact ? SNAP_PANEL_BYTES : SNAP_PANEL_FULL_BYTES;
  if constexpr (std::is_same_v<S, SnapshotState>) {
    if (c.read) {
      for (auto& image : s.panel_images) {
        std::memcpy(image, c.buf + c.pos, static_cast<size_t>(bytes));
        c.pos += bytes;
      }
      c.put(s.active_panel);
      return;
    }
  }
  for (int32_t i = 0; i < SNAP_PANELS; ++i) {
    sim_hook_panel_write(i, c.buf + c.pos, bytes, !c.compact);
    c.pos += bytes;
  }
  c.constant(sim_hook_active_panel());
}

template <class S>
void walk_common(Cursor& c, S& s) {
  c.put(s.kill_tally);  // 1
  c.put(s.limb_click_block);
  c.put(s.local_players);
  for (PlayerInput& in : s.inputs) c.record(in, 24, 0, IMAGE_CODEC(image_input));
  c.put(s.sim_seed);
  c.put(s.in_sim_step);
  c.put(s.click_timer);
  for (AiController& ai : s.ai) c.record(ai, SNAP_AI_BYTES, 0, IMAGE_CODEC(image_ai));
  c.put(s.game_speed);
  c.put(s.cam_follow);
  c.zeros(4);  // 11 spare
  c.put(s.game_state);
  c.put(s.double_click);
  c.put(s.mushroom_count);
  c.put(s.butterfly_count);
  c.put(s.pot_count);
  c.put(s.boulder_count);
  c.put(s.rock_count);
  c.put(s.fade_alpha);
  c.zeros(12);  // 16 spare
  c.put(s.world_frozen);
  c.put(s.light_level);
  c.put(s.dark_level);
  c.put(s.day_phase);
  c.put(s.sun_entity);  // 21
  c.put(s.moon_entity);
  c.put(s.level_width);
  c.put(s.free_head);
  c.put(s.platforms);
  c.put(s.ambience_day);
  c.put(s.ambience_night);
  c.put(s.local_fighter);
  c.put(s.help_topic);
  c.put(s.cam_tracking);
  c.put(s.mode_ninja);
  c.put(s.mode_dojo);
  c.put(s.mode_init_pending);
  c.put(s.mode_soccer);
  c.put(s.mode_chuchu);
  c.put(s.mode_athletics);
  c.put(s.mode_fade_phase);
  c.put(s.first_grid);
  c.put(s.scene_title_ticks);  // 31
  // 32: where this machine's own front end stands (a host at its open menu, a guest joined):
  // written in the full form, never taken, and left out of the compact form.
  if (c.compact) {
    c.zeros(4);
  } else {
    c.constant(g_front_end_step);
  }
  c.put(s.pulse_phases);
  c.put(s.pulse_sines);  // 33
  c.put(s.hud_show_health);  // 34
  c.put(s.hud_show_mushrooms);
  c.put(s.hud_show_butterflies);
  c.put(s.bonus_shown_ticks);  // 35
  c.put(s.bonus_shown);
  // 36: the personal options are this machine's own; the compact form leaves them out so that
  // two machines differing only in them agree.
  if (c.compact) {
    c.zeros(16);
  } else {
    c.put(s.options.camera_mode);
    c.put(s.options.music_on);
    c.put(s.options.film_grain);
    c.put(s.options.mouse_sensitivity);
  }
  c.put(s.options.game_speed);
  c.put(s.options.mouse_update_speed);
  c.put(s.pot_mushroom.mushroom_growth);  // 37: words 4-7
  c.put(s.pot_mushroom.mushroom_amount);
  c.put(s.pot_mushroom.mushroom_potency);
  c.put(s.pot_mushroom.mushroom_size);
  c.put(s.pot_mushroom.pot_frequency);  // 38: words 0-3
  c.put(s.pot_mushroom.pot_contents);
  c.put(s.pot_mushroom.spare);
  c.put(s.followed_entity);
  c.put(s.paused);
  c.put(s.pause_ticks);
  c.put(s.opponent_count);  // 42 the stage globals
  c.put(s.stage_number);
  c.put(s.stage_intro_timer);
  c.put(s.stage_clear_timer);
  c.put(s.time_bonus);
  c.put(s.bonus_awarded);
  c.put(s.stage_spare);  // 43
  c.put(s.ball_slot);  // 44
  c.zeros(4);           // the soccer team size
  c.put(s.ball_kind);
  c.put(s.ball_gravity);
  c.put(s.pitch_size);
  c.put(s.soccer_score1);
  c.put(s.soccer_score2);
  c.put(s.soccer_timer);
  c.put(s.soccer_phase);
  c.put(s.goals_to_win);
  c.put(s.soccer_foul1);
  c.put(s.soccer_foul2);
  c.put(s.free_kick_x);
  c.put(s.free_kick_y);
  c.put(s.dojo_page);  // 45
  c.put(s.location);
  c.put(s.mushroom_potency);  // 46
  c.put(s.mushroom_size);
  c.put(s.seat_characters);  // 47
  c.put(s.seat_teams);
  c.put(s.dojo_seat_mice);  // the seat order
  c.put(s.games_won);
  // The movie maker's counters, in the full form only: the movie maker is local play, and a
  // movie played earlier must not move a later network game's checksum.
  if (c.compact) {
    c.zeros(12);
  } else {
    c.put(s.movie_mode);
    c.put(s.movie_frame);
    c.put(s.movie_line_cursor);
  }
  c.zeros(20);  // spare
  c.put(s.seat_names);  // 48
  // In the spare bytes: who each row of the kick list names, and where the list widget stands
  // (the unban page picks from it in lockstep).
  c.put(s.kick_list_seats);
  c.put(s.list_top);
  c.put(s.list_selected);
  c.put(s.list_hold);
  c.zeros(256 - 4 * KICK_LIST_ROWS - 12);
  c.put(s.party_game);
  c.put(s.rounds_to_win);  // 50
  c.put(s.ai_count);
  c.put(s.ai_skill);
  c.put(s.round_intro_timer);
  c.put(s.round_end_timer);
  c.put(s.match_end_timer);
  c.put(s.round_winner);
  c.put(s.dead_heat);  // 51
  c.put(s.soccer_ai_team1);  // 52
  c.put(s.soccer_ai_team2);
  // The dojo session words: whether this machine plays a network game and its lockstep runs,
  // hashed so that a machine whose flags differ shows it, but this machine's own, never taken
  // (a restored prediction would otherwise undo a kick). Then the dojo pages' return page and
  // help ticker.
  c.put(s.net_game_word);
  c.put(s.session_running_word);
  c.put(s.dojo_return_page);
  c.put(s.dojo_help_ticker);
  c.put(s.session_return_state);  // 53
  c.constant(g_session_lost);  // 54: this machine's own, so written and never taken
  c.put(s.last_leaver);
  c.put(s.turn_number);  // 55
  c.put(s.session_word);
  for (SessionPlayer& p : s.session_players) c.record(p, 152, 0, IMAGE_CODEC(image_session));
  // 57: the athletics state in 28 parts, the camera's lowest zoom the 21st. Parts 24, 25 and 27
  // are unused and stay zero.
  c.put(s.athletics_event);        // 1
  c.put(s.athletics_clock);        // 2
  c.put(s.athletics_phase);        // 3
  c.put(s.athletics_timer);        // 4
  c.put(s.athletics_competitors);  // 5
  c.put(s.athletics_measure);      // 6
  c.put(s.athletics_current);      // 7
  c.put(s.athletics_best);         // 8
  c.put(s.athletics_result);       // 9
  c.put(s.athletics_fouler);       // 10
  c.put(s.athletics_bonus);        // 11
  c.put(s.athletics_rounds);       // 12
  c.put(s.athletics_rounds_done);  // 13
  c.put(s.athletics_points);       // 14
  c.put(s.athletics_fouls);        // 15
  c.put(s.athletics_finished);     // 16
  c.put(s.athletics_waiting);      // 17
  c.put(s.athletics_track);        // 18
  c.put(s.athletics_start_x);      // 19
  c.put(s.athletics_rock);         // 20
  c.put(s.cam_min_zoom);           // 21
  c.put(s.athletics_reveal);       // 22
  c.put(s.athletics_reveal_timer); // 23
  c.zeros(8);                      // 24, 25
  c.put(s.athletics_ranking);      // 26
  c.zeros(1);                      // 27
  c.put(s.athletics_hiscore_rank); // 28
  for (BanEntry& e : s.ban_list) c.record(e, 160, 0, IMAGE_CODEC(image_ban));  // 58
  c.put(s.entity_grid);  // 59
  c.zeros(8);      // 60 spare
  c.put(s.turn_step);
  walk_panels(c, s);  // 62, 63
  // After the list: the crowd and the forced automatic camera, which the spectators' draws
  // and the framing depend on; then what the next step reads of this one's entity counting
  // (the wasps' nests look for the egg nest, the modes read the counts before counting again).
  c.put(s.crowd_excitement);
  c.put(s.crowd_focus_x);
  c.put(s.cam_force_auto);
  c.put(s.stage_dragons);  // the falling-objects game's next build
  c.put(s.nest_bodies);
  c.put(s.egg_nest_slot);
  c.put(s.wasp_nest_count);
  c.put(s.nest_limb_count);
  c.put(s.dragon_count);
  c.put(s.star_count);
  c.put(s.weapon_pickup_count);
  // Then the story. A machine's story past and the menu's film are its own: the compact form
  // writes zeros in their place (as for the personal options), so they never move a dojo's
  // checksum, and a compact restore leaves them as they are.
  if (c.compact) {
    c.zeros(SNAP_STORY_BYTES);
  } else {
    c.put(s.story_state);
    c.put(s.story_enter_pending);
    c.put(s.story_step);
    c.put(s.story_substep);
    c.put(s.tutorial_line);
    c.put(s.story_counter);
    c.put(s.goal_ticks);
    c.put(s.master_anger);
    c.put(s.story_dragons);
    c.put(s.story_card_up);
    c.put(s.story_card_ready);
    c.put(s.secret_dialog_ticks);
    c.put(s.cinema_volume);
    c.put(s.film_frame);
  }
  c.put(s.head_cannon_drops);  // whether a flyer shot down may drop a head cannon
  c.put(s.scenery_map_number);  // the map last asked for
}

template <class S>
void walk(Cursor& c, S& s) {
  if (c.compact) {
    // The state checksum may have hashed the records straight from their tables (see
    // hash_records_direct).
    for (int32_t i = 0; i < MAX_ENTITIES && !c.records_hashed; ++i) {
      c.record(s.entities[i], SNAP_ENTITY_BYTES, SNAP_ENTITY_COMPACT_FROM, IMAGE_CODEC(image_entity));
    }
    for (int32_t f = 0; f < FIGHTER_SLOTS && !c.records_hashed; ++f) {
      c.record(s.fighters[f], SNAP_FIGHTER_BYTES, SNAP_FIGHTER_COMPACT_FROM, IMAGE_CODEC(image_fighter));
    }
  } else {
    c.pair(s.cam_x);
    c.pair(s.cam_y);
    c.pair(s.cam_zoom);
    c.put(s.render_fraction);
    c.put(s.cinema_fade);
    c.put(s.ambience_sign);
    c.put(s.status_bars);
    c.curve(s.camera.x);
    c.curve(s.camera.y);
    c.curve(s.camera.zoom);
    c.curve(s.camera.yaw);
    c.curve(s.camera.pitch);
    c.put(s.draw_order);
    for (Entity& e : s.entities) c.record(e, SNAP_ENTITY_BYTES, 0, IMAGE_CODEC(image_entity));
    for (Fighter& f : s.fighters) c.record(f, SNAP_FIGHTER_BYTES, 0, IMAGE_CODEC(image_fighter));
  }
  walk_common(c, s);
}

// ---------------------------------------------------------------- checks of a received block

bool refuse(const char* item, int32_t index, const char* field) {
  if (index >= 0) {
    std::fprintf(stderr, "snapshot refused: %s %d: bad %s\n", item, index, field);
  } else {
    std::fprintf(stderr, "snapshot refused: %s: bad %s\n", item, field);
  }
  return false;
}

bool finite_pair(const InterpPair& p) { return std::isfinite(p.prev) && std::isfinite(p.cur); }

bool terminated(const char* text, size_t size) { return std::memchr(text, 0, size) != nullptr; }

// The p-words the built types read as slots or particle indices (their readers range-check
// them as well).
bool check_entity_words(const Entity& e, int32_t i) {
  const int32_t p0 = ent_int(e.p0);
  const int32_t p1 = ent_int(e.p1);
  switch (e.type) {
    case ENT_SHADOW:
    case ENT_LIMB_SHADOW:
      if (!ent_slot_or_none(p0)) return refuse("entity", i, "p0 (parent slot)");
      return true;
    case ENT_LIMB: {
      if (!util_in_range(p0, 0, BODY_PARTICLES - 1) || !util_in_range(p1, 0, BODY_PARTICLES - 1)) {
        return refuse("entity", i, "p0/p1 (particles)");
      }
      const float owner = ent_float(e.p6);
      if (!(owner >= -1.0f && owner < static_cast<float>(FIGHTER_COUNT))) return refuse("entity", i, "p6 (fighter)");
      return true;
    }
    case ENT_PARTICLE_SPRITE:
      if (!util_in_range(p0, -1, FIGHTER_COUNT - 1)) return refuse("entity", i, "p0 (fighter)");
      if (!util_in_range(p1, -1, BODY_PARTICLES - 1)) return refuse("entity", i, "p1 (particle)");
      return true;
    case ENT_ATTACK_LINE:
    case ENT_LIMB_HIGHLIGHT:
    case ENT_OBJECTIVE_HAND:
      if (!util_in_range(p0, -1, FIGHTER_COUNT - 1)) return refuse("entity", i, "p0 (fighter)");
      return true;
    case ENT_AFTERIMAGE:
    case ENT_TRAIL:
      if (!ent_slot_or_none(p0)) return refuse("entity", i, "p0 (source slot)");
      return true;
    case ENT_SCORE_POPUP:
    case 45:
      if (!util_in_range(p0, 0, FIGHTER_COUNT - 1)) return refuse("entity", i, "p0 (fighter)");
      return true;
    case 10:
    case ENT_HELMET:
      if (!ent_slot_or_none(p0)) return refuse("entity", i, "p0 (slot)");
      return true;
    case ENT_HEAD_CANNON:
      if (!util_in_range(p0, 0, FIGHTER_SLOTS - 1)) return refuse("entity", i, "p0 (fighter)");
      if (!util_in_range(p1, 0, BODY_PARTICLES - 1)) return refuse("entity", i, "p1 (particle)");
      return true;
    case ENT_ROCK:
    case ENT_SHURIKEN:
      if (!util_in_range(p0, 0, FIGHTER_SLOTS - 1) && p0 != 255) return refuse("entity", i, "p0 (holder)");
      return true;
    case ENT_LIGHTNING_BOLT:
      if (!ent_slot_or_none(p0)) return refuse("entity", i, "p0 (source slot)");
      return true;
    case ENT_SHOT:
      if (!util_in_range(p1, 0, FIGHTER_COUNT - 1) && p1 != 255) return refuse("entity", i, "p1 (owner)");
      return true;
    case ENT_FLYER:
      if (!util_in_range(p0, 0, MOTION_SCRIPT_STARTS - 1)) return refuse("entity", i, "p0 (script)");
      if (!util_in_range(p1, 0, MOTION_SCRIPT_WORDS - 1)) return refuse("entity", i, "p1 (instruction)");
      return true;
    case ENT_FLYER_WAVE:
      if (!util_in_range(p0, 0, MOTION_SCRIPT_STARTS - 1)) return refuse("entity", i, "p0 (script)");
      return true;
    case ENT_DRAGON_HEAD:
      if (!util_in_range(p0, 0, 15) && p0 != 255) return refuse("entity", i, "p0 (owner)");
      return true;
    case ENT_DRAGON_BODY:
    case ENT_DRAGON_WING:
      if (!ent_slot_or_none(p1)) return refuse("entity", i, "p1 (slot followed)");
      return true;
    case ENT_SCENERY:  // its update reads the kind's row every step
      if (!util_in_range(p0, 0, SCENERY_KIND_COUNT - 1)) return refuse("entity", i, "p0 (scenery kind)");
      return true;
    default:
      return true;
  }
}

bool check_entity(const Entity& e, int32_t i) {
  if (!util_in_range(e.type, ENT_NONE, ENT_TYPE_LAST)) return refuse("entity", i, "type");
  if (!util_in_range(e.free_link, ENT_LINK_IN_USE, MAX_ENTITIES - 1)) return refuse("entity", i, "free_link");
  if (!ent_slot_or_none(e.grid_link)) return refuse("entity", i, "grid_link");
  if (!ent_slot_or_none(e.shadow)) return refuse("entity", i, "shadow");
  if (!util_in_range(e.contact_count, 0, ENT_CONTACTS)) return refuse("entity", i, "contact_count");
  for (int32_t c : e.contacts) {
    if (!ent_slot_or_none(c)) return refuse("entity", i, "contacts");
  }
  if (!util_in_range(e.owner, -1, FIGHTER_COUNT - 1)) return refuse("entity", i, "owner");
  if (e.type != ENT_NONE ? e.slot != i : !util_in_range(e.slot, 0, MAX_ENTITIES - 1)) {
    return refuse("entity", i, "slot");
  }
  if (!util_in_range(e.sprite_set, 0, SPRITE_SET_COUNT - 1)) return refuse("entity", i, "sprite_set");
  if (!std::isfinite(e.frame)) return refuse("entity", i, "frame");
  if (!finite_pair(e.x) || !finite_pair(e.y)) return refuse("entity", i, "x/y");
  return check_entity_words(e, i);
}

// Every slot on the list is a free slot of 8-1999, met once; the list ends in -1.
bool check_free_list(const SnapshotState& s) {
  if (!ent_slot_or_none(s.free_head)) return refuse("g_entity_free_head", -1, "slot");
  uint8_t seen[MAX_ENTITIES] = {};
  for (int32_t at = s.free_head; at != -1; at = s.entities[at].free_link) {
    if (!util_in_range(at, ENT_FIXED_SLOTS, MAX_ENTITIES - 1)) return refuse("free list", at, "link");
    if (seen[at]) return refuse("free list", at, "cycle");
    if (s.entities[at].type != ENT_NONE) return refuse("free list", at, "live slot");
    seen[at] = 1;
  }
  return true;
}

bool check_draw_order(const SnapshotState& s) {
  uint8_t seen[MAX_ENTITIES] = {};
  for (int32_t i = 0; i < MAX_ENTITIES; ++i) {
    const int32_t slot = s.draw_order[i];
    if (!util_in_range(slot, 0, MAX_ENTITIES - 1) || seen[slot]) return refuse("g_entity_draw_order", i, "slot");
    seen[slot] = 1;
  }
  return true;
}

bool check_fighter(const Fighter& f, int32_t i) {
  if (!terminated(f.speech, sizeof f.speech)) return refuse("fighter", i, "speech (unterminated)");
  if (!terminated(f.speech_prev, sizeof f.speech_prev)) return refuse("fighter", i, "speech_prev (unterminated)");
  if (!terminated(f.display_name, sizeof f.display_name)) return refuse("fighter", i, "display_name (unterminated)");
  if (f.speech_timer < 0) return refuse("fighter", i, "speech_timer (negative)");
  if (f.hit_by_throw > 1) return refuse("fighter", i, "hit_by_throw (flag)");
  for (const BodyParticle& p : f.particles) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.prev_x) || !std::isfinite(p.prev_y)) {
      return refuse("fighter", i, "particle position");
    }
  }
  Fighter copy = f;  // the record check forces terminators; the block itself must carry them
  if (!fighter_check_record(&copy)) return refuse("fighter", i, "record (a count, index or slot)");
  return true;
}

bool ai_action_valid(int32_t a) {
  switch (a) {
    case AI_IDLE: case AI_CLOSE_IN: case AI_WALK_TO: case AI_ATTACK: case AI_FETCH_ITEM:
    case AI_BUTTERFLY_POSE: case AI_TAKE_POSE_4: case AI_TAKE_POSE_5: case AI_LEAP:
    case AI_EAT_HELD_ITEM: case AI_FLY_AT_ENEMY: case AI_KICK_POT: case AI_USE_HEAD_ITEM:
    case AI_SWING_WEAPON: case AI_CATCH_BUTTERFLY: case AI_RUN_PAST: case AI_THROW_OBJECT:
    case AI_FLY_TO:
      return true;
    default:
      return false;
  }
}

bool check_ai(const AiController& ai, int32_t i) {
  if (!util_in_range(ai.controller, 0, AI_CONTROLLERS - 1)) return refuse("AI", i, "controller");
  if (!ai_action_valid(ai.action)) return refuse("AI", i, "action");
  if (!ai_action_valid(ai.requested_action)) return refuse("AI", i, "requested_action");
  if (!util_in_range(ai.enemy, -1, FIGHTER_SLOTS - 1) && ai.enemy != SLOT_NONE) return refuse("AI", i, "enemy");
  if (!util_in_range(ai.ball, -1, FIGHTER_COUNT - 1)) return refuse("AI", i, "ball");
  if (!ent_slot_or_none(ai.item_ent)) return refuse("AI", i, "item_ent");
  if (!ent_slot_or_none(ai.pot_ent)) return refuse("AI", i, "pot_ent");
  if (!util_in_range(ai.target_particle, -1, BODY_PARTICLES - 1) && ai.target_particle != LIMB_NONE) {
    return refuse("AI", i, "target_particle");
  }
  if (!util_in_range(ai.attack_limb, -1, BODY_PARTICLES - 1) && ai.attack_limb != LIMB_NONE) {
    return refuse("AI", i, "attack_limb");
  }
  // The opponent's own check: its indices as it uses them, finite aims, curves and aim time.
  if (!ai_controller_valid(ai)) return refuse("AI", i, "indices or aims");
  return true;
}

// The party game's counts drive its seat loops and the tally its drawing; they come from a host.
bool check_party(const SnapshotState& s) {
  for (int32_t a = 0; a < PARTY_TALLY_SLOTS; ++a) {
    for (int32_t v = 0; v < PARTY_TALLY_SLOTS; ++v) {
      if (s.kill_tally[a][v] < 0) return refuse("g_kill_tally", a * PARTY_TALLY_SLOTS + v, "count");
    }
  }
  if (!util_in_range(s.ai_count, 0, 8)) return refuse("g_ai_count", -1, "count");
  if (!util_in_range(s.ai_skill, 1, 6)) return refuse("g_ai_skill", -1, "skill");
  if (!util_in_range(s.rounds_to_win, 1, PARTY_MAX_ROUNDS)) return refuse("g_rounds_to_win", -1, "rounds");
  if (!util_in_range(s.round_winner, -1, 15)) return refuse("g_round_winner", -1, "seat");
  if (s.dead_heat > 1) return refuse("g_dead_heat", -1, "flag");
  if (!util_in_range(s.soccer_ai_team1, 0, 8) || !util_in_range(s.soccer_ai_team2, 0, 8)) {
    return refuse("the soccer opponents", -1, "count");
  }
  if (s.ball_kind != BODY_SOCCER_BALL && s.ball_kind != BODY_RUGBY_BALL) return refuse("g_ball_kind", -1, "body type");
  // The pitch's length and the match's words: a goal count of 0 would end every match at once.
  if (!util_in_range(s.pitch_size, 0, 2)) return refuse("g_pitch_size", -1, "size");
  if (!util_in_range(s.goals_to_win, 1, 100)) return refuse("g_goals_to_win", -1, "goals");
  if (s.soccer_foul1 < 0 || s.soccer_foul1 > 1 || s.soccer_foul2 < 0 || s.soccer_foul2 > 1) {
    return refuse("the soccer foul flags", -1, "flag");
  }
  // The falling-objects game spawns this many at its next build.
  if (!util_in_range(s.stage_dragons, 0, CHUCHU_MAX_DRAGONS)) return refuse("g_stage_dragons", -1, "count");
  if (!util_in_range(s.nest_bodies, 0, CHUCHU_MAX_NESTS)) return refuse("g_nest_bodies", -1, "count");
  if (s.head_cannon_drops > 1) return refuse("g_head_cannon_drops", -1, "flag");
  for (int32_t i = 0; i < 8; ++i) {
    if (s.games_won[i] < 0) return refuse("g_games_won", i, "count");
  }
  if (!util_in_range(s.movie_mode, MOVIE_OFF, MOVIE_PLAY)) return refuse("g_movie_mode", -1, "mode");
  if (!util_in_range(s.movie_frame, 0, MOVIE_LAST_FRAME)) return refuse("g_movie_frame", -1, "frame");
  if (!util_in_range(s.movie_line_cursor, 0, MOVIE_SCRIPT_LINES)) return refuse("g_movie_line_cursor", -1, "line");
  return true;
}

// The athletics numbers index arrays of eight and drive the event's loops; they come from a host.
bool check_athletics(const SnapshotState& s) {
  if (!util_in_range(s.athletics_event, EVENT_SPRINT, EVENT_RESULTS)) return refuse("g_athletics_event", -1, "event");
  const int32_t phase = s.athletics_phase;
  if (!util_in_range(phase, ATHLETICS_READY, ATHLETICS_HISCORE_SHOWN) && phase != ATHLETICS_COMPLETE) {
    return refuse("g_athletics_phase", -1, "phase");
  }
  if (!util_in_range(s.athletics_competitors, 0, ATHLETICS_MAX)) return refuse("g_athletics_competitors", -1, "count");
  if (!util_in_range(s.athletics_current, 0, ATHLETICS_MAX - 1)) return refuse("g_athletics_current", -1, "competitor");
  const int32_t who[] = {s.athletics_best, s.athletics_fouler};
  for (int32_t i = 0; i < 2; ++i) {
    if (!util_in_range(who[i], 0, ATHLETICS_MAX - 1) && who[i] != ATHLETICS_NONE) {
      return refuse("the athletics best and fouler", i, "competitor");
    }
  }
  if (!util_in_range(s.athletics_rounds, 1, ATHLETICS_MAX_ROUNDS)) return refuse("g_athletics_rounds", -1, "rounds");
  if (!std::isfinite(s.athletics_bonus)) return refuse("g_athletics_bonus", -1, "value");
  for (int32_t i = 0; i < ATHLETICS_MAX; ++i) {
    if (!util_in_range(s.athletics_fouls[i], 0, ATHLETICS_MAX_FOULS)) return refuse("g_athletics_fouls", i, "count");
    if (!util_in_range(s.athletics_ranking[i], 0, ATHLETICS_MAX - 1)) return refuse("g_athletics_ranking", i, "competitor");
    if (!util_in_range(s.athletics_hiscore_rank[i], 0, ATHLETICS_NO_RANK)) return refuse("g_athletics_hiscore_rank", i, "rank");
    if (!std::isfinite(s.athletics_clock[i])) return refuse("g_athletics_clock", i, "value");
    if (!std::isfinite(s.athletics_measure[i])) return refuse("g_athletics_measure", i, "value");
  }
  return true;
}

bool check_common(const SnapshotState& s) {
  if (!util_in_range(s.game_state, 0, STATE_COUNT - 1)) return refuse("g_game_state", -1, "state");
  if (!util_in_range(s.level_width, 1, 1000000)) return refuse("g_level_width", -1, "width");
  if (!util_in_range(s.first_grid, 0, MAX_ENTITIES)) return refuse("g_first_grid_entity", -1, "slot");
  for (int32_t i = 0; i < ENTITY_GRID_CELLS; ++i) {
    if (!util_in_range(s.entity_grid[i], -1, MAX_ENTITIES - 1)) return refuse("g_entity_grid", i, "head");
  }
  for (int32_t i = 0; i < PLATFORM_WORDS; ++i) {
    if (!util_in_range(s.platforms[i], 0, MAX_ENTITIES - 1)) return refuse("g_platforms", i, "slot");
  }
  if (!util_in_range(s.local_fighter, 0, FIGHTER_SLOTS - 1)) return refuse("g_local_fighter", -1, "slot");
  if (!util_in_range(s.local_players, 0, INPUT_SEATS)) return refuse("g_local_players", -1, "count");
  for (int32_t i = 0; i < CAM_FOLLOW_SLOTS; ++i) {
    if (!util_in_range(s.cam_follow[i], -1, FIGHTER_SLOTS - 1)) return refuse("g_cam_follow", i, "slot");
  }
  for (int32_t i = 0; i < INPUT_CONTROLLERS; ++i) {
    if (!cursor_input_valid(s.inputs[i])) return refuse("g_player_inputs", i, "cursor");
  }
  // The local step lasts (int)(1000 / (speed x 50)) ms.
  if (!(s.game_speed >= 0.001f && s.game_speed <= 20.0f)) return refuse("g_game_speed", -1, "speed");
  if (!(s.options.game_speed >= 0.25f && s.options.game_speed <= 1.0f)) return refuse("g_options", -1, "game_speed");
  if (!util_in_range(s.options.mouse_update_speed, 1, 7)) return refuse("g_options", -1, "mouse_update_speed");
  if (!util_in_range(s.turn_step, 0, 7)) return refuse("g_turn_step", -1, "step");
  if (!util_in_range(s.followed_entity, -1, MAX_ENTITIES - 1)) return refuse("g_followed_entity", -1, "slot");
  if (!ent_slot_or_none(s.sun_entity)) return refuse("g_sun_entity", -1, "slot");
  if (!ent_slot_or_none(s.moon_entity)) return refuse("g_moon_entity", -1, "slot");
  for (int32_t i = 0; i < 8; ++i) {
    if (!std::isfinite(s.pulse_sines[i])) return refuse("g_pulse_sines", i, "value");
  }
  if (!util_in_range(s.ball_slot, -1, FIGHTER_COUNT - 1)) return refuse("g_ball_slot", -1, "slot");
  if (!util_in_range(s.party_game, 0, 3)) return refuse("g_party_game", -1, "game");
  const uint8_t flags[] = {s.mode_ninja, s.mode_dojo, s.mode_init_pending, s.mode_soccer, s.mode_chuchu,
                           s.mode_athletics, s.cam_force_auto};
  for (int32_t i = 0; i < 7; ++i) {
    if (flags[i] > 1) return refuse("the mode flags", i, "flag");
  }
  // The ninjas and soccer opponents index fighter slots 8 .. 7 + count.
  if (!util_in_range(s.opponent_count, 0, 7)) return refuse("g_opponent_count", -1, "count");
  if (!util_in_range(s.soccer_phase, SOCCER_PLAY, SOCCER_TEAM2_FREE_KICK)) return refuse("g_soccer_phase", -1, "phase");
  // A lost session returns to one of these two; any other state would strand the player.
  if (s.session_return_state != STATE_MAIN_MENU && s.session_return_state != STATE_DOJO_BROWSER) {
    return refuse("g_session_return_state", -1, "state");
  }
  if (s.turn_number < 0) return refuse("g_turn_number", -1, "turn");
  if (!util_in_range(s.net_game_word, 0, 1)) return refuse("g_net_game", -1, "flag");
  if (!util_in_range(s.session_running_word, 0, 1)) return refuse("g_session_running", -1, "flag");
  if (s.last_leaver > 7 && s.last_leaver != 255) return refuse("g_last_leaver", -1, "seat");
  // The dojo's page runs its table; the seat order names raw mice, which the accessors
  // range-check again.
  if (!util_in_range(s.dojo_page, 0, DOJO_PAGES - 1)) return refuse("g_dojo_page", -1, "page");
  if (s.dojo_return_page != DOJO_PAGE_MOVIE_MAKER && s.dojo_return_page != DOJO_PAGE_DEATH_MATCH) {
    return refuse("the dojo's return page", -1, "page");
  }
  if (!util_in_range(s.dojo_help_ticker, -3000, 3000)) return refuse("the dojo's help ticker", -1, "place");
  for (int32_t i = 0; i < DOJO_SEAT_ORDER; ++i) {
    if (!util_in_range(s.dojo_seat_mice[i], 0, RAW_MOUSE_NONE - 1)) return refuse("the seat order", i, "mouse");
  }
  if (!util_in_range(s.active_panel, -1, SNAP_PANELS - 1)) return refuse("the active menu", -1, "panel");
  for (int32_t i = 0; i < 8; ++i) {
    if (!terminated(s.seat_names[i], sizeof s.seat_names[i])) return refuse("g_seat_names", i, "name (unterminated)");
  }
  if (!util_in_range(s.egg_nest_slot, 0, MAX_ENTITIES - 1)) return refuse("g_egg_nest_slot", -1, "slot");
  if (s.head_cannon_drops > 1) return refuse("g_head_cannon_drops", -1, "flag");
  // The mushroom grows to this scale; a non-number or nothing would never hold it.
  if (!(std::isfinite(s.mushroom_size) && s.mushroom_size > 0.0f)) return refuse("g_mushroom_size", -1, "size");
  if (s.mushroom_potency < 0) return refuse("g_mushroom_potency", -1, "potency");
  const int32_t counts[] = {s.wasp_nest_count, s.nest_limb_count, s.dragon_count, s.star_count,
                            s.weapon_pickup_count};
  for (int32_t i = 0; i < 5; ++i) {
    if (!util_in_range(counts[i], 0, MAX_ENTITIES)) return refuse("the entity counts", i, "count");
  }
  // Strikes may lift it past 1 until the spectators next hold it; only a non-number is refused.
  if (!std::isfinite(s.crowd_excitement)) return refuse("g_crowd_excitement", -1, "level");
  for (int32_t i = 0; i < 16; ++i) {
    if (!util_in_range(s.seat_teams[i], -1, 15)) return refuse("g_seat_teams", i, "team");
    if (!util_in_range(s.seat_characters[i], 0, 15)) return refuse("g_seat_characters", i, "character");
  }
  if (!check_party(s) || !check_athletics(s)) return false;
  for (int32_t i = 0; i < BAN_LIST_SIZE; ++i) {
    const BanEntry& e = s.ban_list[i];
    if (!terminated(e.name, sizeof e.name) || !terminated(e.note, sizeof e.note)) {
      return refuse("g_ban_list", i, "name or note (unterminated)");
    }
  }
  for (int32_t i = 0; i < KICK_LIST_ROWS; ++i) {
    if (!util_in_range(s.kick_list_seats[i], -1, 7)) return refuse("g_kick_list_seats", i, "seat");
  }
  // The widget reads rows top .. top + 14 and the selected one; its hold counter only counts.
  if (!util_in_range(s.list_top, 0, LIST_MAX_ROWS - 15)) return refuse("g_list_top", -1, "row");
  if (!util_in_range(s.list_selected, 0, LIST_NONE)) return refuse("g_list_selected", -1, "row");
  if (s.list_hold < 0) return refuse("g_list_hold", -1, "count");
  for (int32_t i = 0; i < 8; ++i) {
    const SessionPlayer& p = s.session_players[i];
    if (!terminated(p.name, sizeof p.name) || !terminated(p.account_name, sizeof p.account_name)) {
      return refuse("g_session_players", i, "name (unterminated)");
    }
    if (!util_in_range(p.seat, -1, 7)) return refuse("g_session_players", i, "seat");
  }
  return true;
}

// The story's items index its tables and count its steps: each within what the story writes.
bool check_story(const SnapshotState& s) {
  // A state of the table, or the no-state value of a world built without the story.
  if (!util_in_range(s.story_state, 0, STORY_NO_STATE)) return refuse("g_story_state", -1, "state");
  if (s.story_enter_pending > 1) return refuse("g_story_enter_pending", -1, "flag");
  if (!util_in_range(s.story_step, 0, 6)) return refuse("g_story_step", -1, "step");
  if (!util_in_range(s.story_substep, 0, 5)) return refuse("g_story_substep", -1, "lesson");
  const int32_t counts[] = {s.tutorial_line, s.story_counter, s.goal_ticks, s.master_anger};
  for (int32_t i = 0; i < 4; ++i) {
    if (counts[i] < 0) return refuse("the story counters", i, "count");
  }
  if (!util_in_range(s.story_dragons, 0, 1)) return refuse("g_story_dragons", -1, "count");
  if (s.story_card_up > 1 || s.story_card_ready > 1) return refuse("the story card", -1, "flag");
  if (!util_in_range(s.bonus_shown_ticks, 0, STORY_BONUS_SHOW_STEPS)) return refuse("g_bonus_shown_ticks", -1, "ticks");
  if (!util_in_range(s.secret_dialog_ticks, 0, 500)) return refuse("g_secret_dialog_ticks", -1, "ticks");
  if (!util_in_range(s.cinema_volume, 0, 255)) return refuse("g_cinema_volume", -1, "volume");
  return true;
}

bool check_state(const SnapshotState& s) {
  for (int32_t i = 0; i < MAX_ENTITIES; ++i) {
    if (!check_entity(s.entities[i], i)) return false;
  }
  if (!check_free_list(s) || !check_draw_order(s)) return false;
  for (int32_t i = 0; i < FIGHTER_COUNT; ++i) {
    if (!check_fighter(s.fighters[i], i)) return false;
  }
  for (int32_t i = 0; i < AI_CONTROLLERS; ++i) {
    if (!check_ai(s.ai[i], i)) return false;
  }
  return check_common(s);
}

// ---------------------------------------------------------------- the state checksum

// The state checksum reads the compact images of the entities and fighters as 32-bit words
// straight from their tables instead of writing them out: the hash is one long chain of
// dependent mixes, and writing an image to hash it back cost a quarter more than the hash
// alone, while the table's loads run beside the chain for nothing. A table is found once by
// running the record's own codec over patterned records, then checked against the codec on a
// record of arbitrary bytes: a layout it cannot express (an image word taken from two places
// in the record) leaves it unusable, and the checksum writes every image as before.
template <class R, int32_t IMAGE, int32_t FROM, int32_t GROUP>
struct WordTable {
  static constexpr int32_t WORDS = (IMAGE - FROM) / 4;  // per record
  static_assert((IMAGE - FROM) % 4 == 0, "a compact image is whole words");
  bool usable = false;
  // Word w of a group of GROUP consecutive records: the 4 bytes at offsets[w] from the group's
  // first record, ANDed with masks[w] (zero for the image's spare bytes).
  uint32_t offsets[GROUP * WORDS] = {};
  uint32_t masks[GROUP * WORDS] = {};
};

// The entity images go three at a time from the block's start: 264 words, 88 whole hash
// blocks, so no word of a group waits on a part-filled block.
using EntityWords = WordTable<Entity, SNAP_ENTITY_BYTES, SNAP_ENTITY_COMPACT_FROM, 3>;
using FighterWords = WordTable<Fighter, SNAP_FIGHTER_BYTES, SNAP_FIGHTER_COMPACT_FROM, 1>;

template <class Table, class R, int32_t IMAGE, int32_t FROM>
Table make_word_table(void (*write)(const R&, uint8_t*)) {
  Table t;
  constexpr int32_t group = static_cast<int32_t>(sizeof(t.offsets) / sizeof(t.offsets[0])) / Table::WORDS;
  const auto image_of = [&](const std::vector<uint8_t>& bytes) {
    R r;
    std::memcpy(static_cast<void*>(&r), bytes.data(), sizeof(R));
    std::vector<uint8_t> image(IMAGE);
    write(r, image.data());
    return image;
  };
  // Byte i of the record holds i's low byte, then its high byte with the top bit set: an image
  // byte copied from the record names its source, a spare one is zero in both.
  std::vector<uint8_t> low(sizeof(R));
  std::vector<uint8_t> high(sizeof(R));
  static_assert(sizeof(R) < 0x8000, "a record's offsets fit 15 bits");
  for (size_t i = 0; i < sizeof(R); ++i) {
    low[i] = static_cast<uint8_t>(i);
    high[i] = static_cast<uint8_t>(0x80u | (i >> 8));
  }
  const std::vector<uint8_t> image_low = image_of(low);
  const std::vector<uint8_t> image_high = image_of(high);
  for (int32_t w = 0; w < Table::WORDS; ++w) {
    int32_t base = -1;
    uint32_t mask = 0;
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t at = FROM + 4 * w + k;
      if (image_high[at] == 0) continue;  // spare
      const int32_t source = ((image_high[at] & 0x7f) << 8 | image_low[at]) - k;
      if (base >= 0 && source != base) return t;
      base = source;
      mask |= 0xffu << (8 * k);
    }
    if (base < 0) base = 0;
    if (base + 4 > static_cast<int32_t>(sizeof(R))) return t;
    for (int32_t g = 0; g < group; ++g) {
      t.offsets[g * Table::WORDS + w] = static_cast<uint32_t>(g * static_cast<int32_t>(sizeof(R)) + base);
      t.masks[g * Table::WORDS + w] = mask;
    }
  }
  std::vector<uint8_t> noise(sizeof(R));
  uint32_t seed = 0x2545f491u;
  for (uint8_t& b : noise) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  const std::vector<uint8_t> image = image_of(noise);
  for (int32_t w = 0; w < Table::WORDS; ++w) {
    for (uint32_t k = 0; k < 4; ++k) {
      const uint8_t got = static_cast<uint8_t>(noise[t.offsets[w] + k] & (t.masks[w] >> (8 * k)));
      if (got != image[static_cast<size_t>(FROM + 4 * w) + k]) return t;
    }
  }
  t.usable = true;
  return t;
}

const EntityWords g_entity_words = make_word_table<EntityWords, Entity, SNAP_ENTITY_BYTES, SNAP_ENTITY_COMPACT_FROM>(
    [](const Entity& e, uint8_t* image) { snapshot_write_entity(e, image); });
const FighterWords g_fighter_words =
    make_word_table<FighterWords, Fighter, SNAP_FIGHTER_BYTES, SNAP_FIGHTER_COMPACT_FROM>(
        [](const Fighter& f, uint8_t* image) { snapshot_write_fighter(f, image); });

// Hashes the compact images of every entity and fighter, in the block's order; false (nothing
// hashed) when a table is unusable.
bool hash_records_direct(UtilHashStream* h) {
  if (!g_entity_words.usable || !g_fighter_words.usable) return false;
  static_assert(std::is_trivially_copyable_v<Entity> && std::is_trivially_copyable_v<Fighter>,
                "the tables read the records' bytes");
  const uint8_t* entities = reinterpret_cast<const uint8_t*>(g_entities);
  int32_t slot = 0;
  for (; slot + 3 <= MAX_ENTITIES; slot += 3) {
    util_hash_add_words(h, entities + static_cast<size_t>(slot) * sizeof(Entity), g_entity_words.offsets,
                        g_entity_words.masks, 3 * EntityWords::WORDS);
  }
  for (; slot < MAX_ENTITIES; ++slot) {  // the group table begins with one record's words
    util_hash_add_words(h, entities + static_cast<size_t>(slot) * sizeof(Entity), g_entity_words.offsets,
                        g_entity_words.masks, EntityWords::WORDS);
  }
  const uint8_t* fighters = reinterpret_cast<const uint8_t*>(g_fighters);
  for (int32_t f = 0; f < FIGHTER_SLOTS; ++f) {
    util_hash_add_words(h, fighters + static_cast<size_t>(f) * sizeof(Fighter), g_fighter_words.offsets,
                        g_fighter_words.masks, FighterWords::WORDS);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- interface

bool world_serialize(uint8_t* buffer, int32_t* length, bool restore, bool compact) {
  if (!buffer || !length) return false;
  if (!restore) {
    Cursor c = {buffer, 0, false, compact};
    GlobalsView globals;
    walk(c, globals);
    *length = c.pos;
    return true;
  }
  const int32_t size = compact ? SNAPSHOT_COMPACT_LENGTH : SNAPSHOT_FULL_LENGTH;
  if (*length != size) {
    std::fprintf(stderr, "snapshot refused: a block of %d bytes; the %s form has %d\n", *length,
                 compact ? "compact" : "full", size);
    return false;
  }
  std::lock_guard<std::mutex> lock(g_staging_lock);
  state_capture(g_staging);
  Cursor c = {buffer, 0, true, compact};
  walk(c, g_staging);
  if (!check_state(g_staging)) return false;
  if (!compact && !check_story(g_staging)) return false;
  for (int32_t i = 0; i < SNAP_PANELS; ++i) {
    if (!sim_hook_panel_check(g_staging.panel_images[i], !compact)) return refuse("dojo page panel", i, "image");
  }
  // The host's game speed and update speed are lockstep state; the rest of the options stay
  // this machine's (they would be saved at exit, and a local change would read as a desync).
  if (g_net_game && !g_settings_kept) {
    g_kept_options = g_options;
    g_settings_kept = 1;
    std::memcpy(g_kept_bans, g_ban_list, sizeof g_kept_bans);
    g_bans_kept = 1;
  }
  g_staging.options.camera_mode = g_options.camera_mode;
  g_staging.options.music_on = g_options.music_on;
  g_staging.options.film_grain = g_options.film_grain;
  g_staging.options.mouse_sensitivity = g_options.mouse_sensitivity;
  state_apply(g_staging);
  for (int32_t i = 0; i < SNAP_PANELS; ++i) sim_hook_panel_read(i, g_staging.panel_images[i], !compact);
  sim_hook_set_active_panel(g_staging.active_panel);
  ent_pool_rescan();  // the pool's busy set follows the table just written
  *length = c.pos;
  return true;
}

uint32_t world_state_hash(uint8_t* scratch) {
  if (!scratch) return 0;
  UtilHashStream h;
  util_hash_begin(&h, 0);
  Cursor c = {scratch, 0, false, true, &h};
  c.records_hashed = hash_records_direct(&h);
  GlobalsView globals;
  walk(c, globals);
  c.flush();
  return util_hash_end(&h);
}

void world_put_back_local_settings() {
  if (g_bans_kept) std::memcpy(g_ban_list, g_kept_bans, sizeof g_ban_list);
  g_bans_kept = 0;
  if (!g_settings_kept) return;
  g_options = g_kept_options;
  g_settings_kept = 0;
}

void world_keep_game_bans() { g_bans_kept = 0; }

bool world_local_settings_kept() { return g_settings_kept != 0; }

namespace {

template <class R, class Codec>
void write_image(Codec codec, const R& r, uint8_t* image, int32_t size) {
  std::memset(image, 0, static_cast<size_t>(size));
  ImageWriter io = {image};
  codec(io, const_cast<R&>(r));  // a write only reads the record
}

template <class R, class Codec>
void read_image(Codec codec, const uint8_t* image, R* r) {
  ImageReader io = {const_cast<uint8_t*>(image)};  // a read only reads the image
  codec(io, *r);
}

}  // namespace

void snapshot_write_entity(const Entity& e, uint8_t image[SNAP_ENTITY_BYTES]) {
  write_image(IMAGE_CODEC(image_entity), e, image, SNAP_ENTITY_BYTES);
}
void snapshot_read_entity(const uint8_t image[SNAP_ENTITY_BYTES], Entity* e) {
  read_image(IMAGE_CODEC(image_entity), image, e);
}
void snapshot_write_fighter(const Fighter& f, uint8_t image[SNAP_FIGHTER_BYTES]) {
  write_image(IMAGE_CODEC(image_fighter), f, image, SNAP_FIGHTER_BYTES);
}
void snapshot_read_fighter(const uint8_t image[SNAP_FIGHTER_BYTES], Fighter* f) {
  read_image(IMAGE_CODEC(image_fighter), image, f);
}
void snapshot_write_ai(const AiController& ai, uint8_t image[SNAP_AI_BYTES]) {
  write_image(IMAGE_CODEC(image_ai), ai, image, SNAP_AI_BYTES);
}
void snapshot_read_ai(const uint8_t image[SNAP_AI_BYTES], AiController* ai) {
  read_image(IMAGE_CODEC(image_ai), image, ai);
}

void snapshot_image_layout(int32_t kind, uint8_t* marks) {
  ImageMarks io = {marks};
  switch (kind) {
    case SNAP_IMAGE_ENTITY: {
      Entity e = {};
      image_entity(io, e);
      break;
    }
    case SNAP_IMAGE_FIGHTER: {
      Fighter f = {};
      image_fighter(io, f);
      break;
    }
    case SNAP_IMAGE_AI: {
      AiController ai = {};
      image_ai(io, ai);
      break;
    }
    default:
      break;
  }
}

void snapshot_reset_state() {
  std::lock_guard<std::mutex> lock(g_staging_lock);
  g_staging = SnapshotState{};
  g_kept_options = Options{};
  g_settings_kept = 0;
  std::memset(g_kept_bans, 0, sizeof g_kept_bans);
  g_bans_kept = 0;
}
