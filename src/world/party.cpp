// Dojo party games: the start, the round build, the step, the death match's rounds and match,
// dojo soccer's match end and the kill tally.
//
// Every machine of a network game runs this in lockstep on the same inputs: random numbers come
// from util_random alone, and the continue click is seat 0's input, which every machine holds.
// The counts that drive seat loops (players, computer opponents) may come from a host's snapshot
// or a movie file, so every loop reads them through party_local_players and party_ai_count.
#include "world/party.h"

#include <cstdio>
#include <cstring>

#include "sim/cursor.h"
#include "sim/devices.h"
#include "sim/fighter.h"
#include "sim/voice.h"
#include "util/util.h"
#include "world/athletics.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/events.h"
#include "world/film_timeline.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/movie.h"
#include "world/scenery.h"
#include "world/session.h"
#include "world/soccer.h"
#include "world/sound.h"
#include "world/spawners.h"
#include "world/stage.h"

// Runs the dojo's party games from the first start to the last round. party_start_game picks the
// computer opponents' characters and teams and raises the pending flag; party_update then builds
// the round and, each step, moves the cursors, runs the rules of the current game and updates the
// tally. A seat counts as live while a pointer entity sits in the slot of its number, so pointers
// must exist before fighters, camera or rules look at the seats. Ends of rounds and matches raise
// the pending flag again, and the next update rebuilds the world.
float g_ball_gravity = 0.8f;
int32_t g_ball_slot = 0;
int32_t g_party_game = 0;
int32_t g_rounds_to_win = 3;
// Read it through party_ai_count, which fits it to the seats left over. Soccer overwrites it with
// the sum of its two team counts; the movie maker and athletics set it to 0.
int32_t g_ai_count = 0;
int32_t g_ai_skill = 3;
int32_t g_soccer_ai_team1 = 0;
int32_t g_soccer_ai_team2 = 0;
int32_t g_seat_characters[PARTY_SEATS] = {};
// -1 means no team yet. The entries are written out because 0 is a real team; a seat added beyond
// them would start at 0.
int32_t g_seat_teams[PARTY_SEATS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
// 0 while the round is open; from 1 up the round is decided and the value counts the steps since.
int32_t g_round_end_timer = 0;
int32_t g_match_end_timer = 0;
// A seat number, -1 before a round is decided. When several seats of the winning side pass, the
// last one in seat order is kept.
int32_t g_round_winner = -1;
uint8_t g_dead_heat = 0;
// Has entries for player seats alone, so code that walks the computer seats too must check the
// seat before counting a win.
int32_t g_games_won[PARTY_PLAYER_SEATS] = {};
// The first index is the attacker's slot, the second the slot of the fighter who fell.
int32_t g_kill_tally[PARTY_TALLY_SLOTS][PARTY_TALLY_SLOTS] = {};
// At rest, hidden: what util_curve_snap to SCOREBOARD_HIDDEN leaves.
MotionCurve g_scoreboard_slide = {SCOREBOARD_HIDDEN, SCOREBOARD_HIDDEN, 0, 0, 0, 0, 0, SCOREBOARD_HIDDEN, 0, 0, 0, 0, 0, {}};
// These five hooks may be null, and each caller tests for that: without this one, a local game
// leaves the player names as they were.
const char* (*g_party_character_name)(int32_t character) = nullptr;
void (*g_party_handle_chat_keys)() = nullptr;
void (*g_party_play_recorded_line)() = nullptr;
bool (*g_party_key_went_down)(int32_t key) = nullptr;
void (*g_party_open_dojo_pages)() = nullptr;

namespace {

constexpr int32_t VK_F10 = VK_F1 + 9;
constexpr int32_t ROUND_INTRO_STEPS = 200;
constexpr int32_t ROUND_END_STEPS = 300;  // a decided round is rebuilt after this many steps
constexpr int32_t MATCH_END_SHOWN = 200;  // a won match waits this long for the click
constexpr int32_t MATCH_END_AUTO = 500;   // and restarts by itself after this long
// One above MATCH_END_SHOWN: the held counter keeps passing the click test and never comes back to
// 1, where the win is counted.
constexpr int32_t SOCCER_MATCH_END_HELD = 201;
constexpr int32_t SOCCER_LINE_GAP = 200;
constexpr int32_t TOY_TEAM = 16;  // no seat's team: nobody's friend
// Matches no seat's team, so the first fighter looked at always counts as a change of team.
constexpr int32_t NO_TEAM = 255;
constexpr int32_t FLOOR_Y = 670;
constexpr int32_t MIX_MOVIE = 24;
constexpr int32_t MIX_SOCCER = 21;

int32_t clamp_count(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// One past the last seat of this game: seats 0 .. 7 + the computer opponents.
int32_t seat_end() { return PARTY_FIRST_AI_SEAT + party_ai_count(); }

// Null for an empty slot and for a ball or other toy, so callers need one test before reading team
// or health.
const Fighter* seat_humanoid(int32_t seat) {
  const Fighter* f = fighter_live_at(seat);
  return f && f->body_type == BODY_HUMANOID ? f : nullptr;
}

void copy_player_names() {
  for (int32_t seat = 0; seat < PARTY_PLAYER_SEATS; ++seat) {
    if (!party_seat_live(seat)) continue;
    // Network names come from the session's player table; at one machine a player is named after
    // the chosen character.
    if (g_net_game) {
      party_copy_name(g_player_names[seat], g_session_players[seat].name);
    } else if (g_party_character_name) {
      party_copy_name(g_player_names[seat], g_party_character_name(g_fighters[seat].character));
    }
  }
}

// Whether a seat below `before` already holds `value` in `table`: the live player seats and
// every computer seat before it.
bool earlier_seat_holds(const int32_t table[PARTY_SEATS], int32_t before, int32_t value) {
  for (int32_t j = 0; j < before && j < PARTY_SEATS; ++j) {
    // The pointer test applies to player seats alone. Computer seats are being filled while their
    // pointers do not exist yet, so every one below the limit counts as taken.
    if (j < PARTY_PLAYER_SEATS && !party_seat_live(j)) continue;
    if (table[j] == value) return true;
  }
  return false;
}

// Gives each computer seat the lowest character no earlier seat holds. With live players on
// characters 0 and 2, the first opponent gets 1 and the second gets 3, since the first one's
// choice is already in the table. The search stops at the last character, which may then be
// shared. Outside soccer, teams are picked the same way.
void choose_ai_seats() {
  const int32_t count = party_ai_count();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t seat = PARTY_FIRST_AI_SEAT + i;
    int32_t character = 0;
    while (character < CHARACTER_ROWS - 1 && earlier_seat_holds(g_seat_characters, seat, character)) ++character;
    g_seat_characters[seat] = character;
    if (g_party_game == PARTY_SOCCER) {
      // The first g_soccer_ai_team1 opponents join team 0 and the rest team 1: counts of 2 and 1
      // give 0, 0, 1.
      g_seat_teams[seat] = i < g_soccer_ai_team1 ? 0 : 1;
    } else {
      int32_t team = 0;
      while (team < PARTY_SEATS - 1 && earlier_seat_holds(g_seat_teams, seat, team)) ++team;
      g_seat_teams[seat] = team;
    }
  }
}

void spawn_pointers() {
  const int32_t players = party_local_players();
  for (int32_t m = 0; m < seat_end(); ++m) {
    const bool player = m < PARTY_PLAYER_SEATS;
    if (player) {
      // A network game may have gaps between its players, so it asks the session table; a local
      // game fills its seats from 0 without gaps.
      if (g_net_game ? g_session_players[m].seat == -1 : m >= players) continue;
    }
    const int32_t got = ent_spawn(ENT_POINTER, 800.0f, 400.0f, 0.99f, ent_word_i(m), 0, 0, 0, 0, 0, 0,
                                  ent_word_f(1.3f), player ? m : -1);
    // A computer opponent's fighter finds its cursor by the slot its controller names.
    if (got != m) std::fprintf(stderr, "party: the pointer of seat %d landed in slot %d\n", m, got);
    PlayerInput& in = g_player_inputs[m];
    // The previous states are cleared along with the buttons, so a press held over from the last
    // round leaves no edge in the new one.
    in.left = in.right = in.prev_left = in.prev_right = 0;
    in.x = in.x_copy = 400.0f;
    in.y = in.y_copy = 560.0f;
  }
}

void load_map() {
  if (g_party_game == PARTY_SOCCER) {
    world_spawn_scenery_map(255);
  } else if (g_party_game == PARTY_MOVIE_MAKER && g_movie_mode == MOVIE_PLAY) {
    // Playback uses the scenery stored in the movie, whatever location is selected now.
    world_spawn_scenery_map(g_movie.location);
  } else {
    world_spawn_scenery_map(g_location);
  }
}

// A higher skill lowers the thresholds and the aim time. At skill 3 the factor is 0.5, so stats[2]
// is 0.30, stats[3] is 545 and stats[4] lies between 891 and 990; in soccer stats[4] is 915 and
// stats[5] is 520.
void set_ai_stats(Fighter& f, bool soccer) {
  const float m = party_skill_factor();
  f.stats[2].f = 0.55f - 0.5f * m;
  f.stats[3].i = util_float_to_int(995.0f - 900.0f * m);
  // Drawn in soccer too, where the value goes unused. Moving or skipping the draw would shift all
  // later random numbers, and machines in lockstep must agree on those.
  const int32_t leap_draw = util_random() % 100;
  if (!soccer) f.stats[4].i = util_float_to_int(995.0f - 10.0f * m - static_cast<float>(leap_draw));
  f.stats[0].i = 256 - util_random() % 100;
  f.stats[1].f = static_cast<float>(4 - util_random() % 3);
  f.stats[6].i = 998 - util_random() % 10;
  if (soccer) {
    f.stats[4].i = util_float_to_int(965.0f - 100.0f * m);
    f.stats[5].i = util_float_to_int(970.0f - 900.0f * m);
  }
}

// Steps 8 to 12 of the round build: the fighters of every live seat, in seat order.
void spawn_fighters() {
  const bool soccer = g_party_game == PARTY_SOCCER;
  // Soccer lines the teams up outward from two start points, team 0 to the left and team 1 to the
  // right. In a level 6000 wide team 0 stands at 2000, 1800, 1600 and team 1 at 4000, 4200, 4400.
  const int32_t half = g_level_width / 2;
  int32_t line0 = half - 1000;
  int32_t line1 = half + 1000;
  // At a free kick the kicking side's line starts at the kick spot and the other side's 2000 away
  // from it.
  if (g_soccer_phase == SOCCER_TEAM2_FREE_KICK) {
    line0 = g_free_kick_x - 2000;
    line1 = g_free_kick_x;
  } else if (g_soccer_phase == SOCCER_TEAM1_FREE_KICK) {
    line0 = g_free_kick_x;
    line1 = g_free_kick_x + 2000;
  }
  // Dividing by one more than the number of pointers keeps everyone off the edges: three pointers
  // in a level 6000 wide give 1500, 3000 and 4500. The pointers must already be spawned.
  const int32_t spacing = g_level_width / (ent_count_pointers() + 1);

  int32_t order[PARTY_SEATS] = {};
  int32_t n = 0;
  for (int32_t j = 0; j < seat_end(); ++j) n += party_seat_live(j) ? 1 : 0;
  for (int32_t k = 0; k < n; ++k) order[k] = k;
  // Shuffles the places so seats do not always start in the same order. n - k is at least 1, so
  // the remainder is defined. Soccer takes the same draws although it replaces the positions.
  for (int32_t k = 0; k < n; ++k) {
    const int32_t other = k + util_random() % (n - k);
    const int32_t t = order[k];
    order[k] = order[other];
    order[other] = t;
  }

  int32_t placed = 0;
  for (int32_t j = 0; j < seat_end(); ++j) {
    if (!party_seat_live(j)) continue;
    const float depth = 0.9f + 0.025f * static_cast<float>(placed);
    int32_t x = spacing * (order[placed] + 1);
    const int32_t team = g_seat_teams[j];
    if (soccer) {
      // A reference, so each fighter placed moves the start point for the next one of that team.
      int32_t& line = team == 0 ? line0 : line1;
      x = line;
      line += team == 0 ? -SOCCER_LINE_GAP : SOCCER_LINE_GAP;
    }
    // Counted before the spawn is checked: a failed spawn leaves a gap and the others keep their
    // own place and depth.
    placed += 1;
    const int32_t slot = fighter_spawn(BODY_HUMANOID, x, FLOOR_Y, j, depth);
    // Everything else finds a seat's fighter by the seat number, so a fighter in another slot is
    // left without character, team and stats.
    if (slot != j) {
      // Never with valid settings; a message box here would stall every machine of the lockstep.
      std::fprintf(stderr, "party: the fighter of seat %d landed in slot %d\n", j, slot);
      continue;
    }
    Fighter& f = g_fighters[slot];
    f.mushroom = 0;
    f.butterflies = 0;
    f.held_ent = 0;
    f.health = 1.0f;
    // The character may come from a movie or a host's snapshot, so it is brought into range before
    // it selects a table row.
    fighter_set_character(&f, clamp_count(g_seat_characters[j], 0, CHARACTER_ROWS - 1));
    f.team = team;
    if (j >= PARTY_FIRST_AI_SEAT) set_ai_stats(f, soccer);
  }
}

void spawn_toy(int32_t type, int32_t x, int32_t y, float depth) {
  Fighter* f = fighter_live_at(fighter_spawn(type, x, y, -1, depth));
  if (!f) return;
  f->team = TOY_TEAM;
  f->health = 1.0f;
}

// The match ball's fighter slot, -1 when none was spawned.
int32_t spawn_toys() {
  g_local_fighter = 0;
  const int32_t half = g_level_width / 2;
  int32_t ball = -1;
  // Soccer gets a ball even with the ball toy off, unless the rugby toy is on to take its place.
  if (g_toys[0] || (g_party_game == PARTY_SOCCER && !g_toys[1])) {
    // In open play the ball drops from high above the middle. During a free kick the stored kick
    // spot is left alone, and the ball appears there.
    if (g_soccer_phase == SOCCER_PLAY) {
      g_free_kick_x = half;
      g_free_kick_y = -3330;
    }
    const int32_t slot = fighter_spawn(g_ball_kind, g_free_kick_x, g_free_kick_y, -1, 0.8f);
    if (Fighter* f = fighter_live_at(slot)) {
      f->team = TOY_TEAM;
      f->health = 1.0f;
      ball = slot;
    }
  }
  if (g_toys[1]) spawn_toy(BODY_RUGBY_BALL, half, -1500, 1.0f);
  if (g_toys[2]) spawn_toy(BODY_PUNCH_BAG, half, 170, 1.0f);
  return ball;
}

// Soccer starts on the ball and follows its fall: y heads for 1500 below the start while the zoom
// goes from -0.6 to 2.0. The other games descend over the middle of the level from -1330 to 470.
// Larger y is lower.
void place_camera(int32_t ball) {
  const float half = static_cast<float>(g_level_width / 2);
  if (g_party_game == PARTY_SOCCER) {
    g_crowd_excitement = 0.0f;
    g_crowd_focus_x = g_level_width / 2;
    party_spawn_crowd(32);
    // Without a ball (the rugby toy replaces it) the camera keeps its place.
    const Fighter* b = fighter_live_at(ball);
    const Entity* head = b ? ent_at(b->head_ent) : nullptr;
    if (!head) return;
    const float x = head->x.cur;
    const float y = head->y.cur;
    util_curve_snap(&g_camera.x, x);
    util_curve_snap(&g_camera.y, y);
    util_curve_snap(&g_camera.zoom, -0.6f);
    util_curve_move_to(&g_camera.x, x, 1.5f);
    util_curve_move_to(&g_camera.y, y + 1500.0f, 1.5f);
    util_curve_move_to(&g_camera.zoom, 2.0f, 1.5f);
    return;
  }
  util_curve_snap(&g_camera.x, half);
  util_curve_snap(&g_camera.y, -1330.0f);
  util_curve_snap(&g_camera.zoom, -1.0f);
  util_curve_move_to(&g_camera.zoom, 4.0f, 3.0f);
  util_curve_move_to(&g_camera.x, half, 3.0f);
  util_curve_move_to(&g_camera.y, 470.0f, 3.0f);
}

void follow_live_seats() {
  int32_t follow[CAM_FOLLOW_SLOTS] = {};
  int32_t n = 0;
  // Stops at the list's capacity, so with more live seats than entries the highest seats are left
  // out.
  for (int32_t j = 0; j < seat_end() && n < CAM_FOLLOW_SLOTS; ++j) {
    if (party_seat_live(j)) follow[n++] = j;
  }
  cam_set_follow_list(follow);
  g_cam_tracking = 0;
}

// Puts each cursor 500 above its own fighter, replacing the common start point from
// spawn_pointers. The fighters must already stand, which is why the round build ends with this.
void aim_cursors_at_fighters() {
  for (int32_t j = 0; j < seat_end(); ++j) {
    if (!party_seat_live(j)) continue;
    const Fighter& f = g_fighters[j];
    PlayerInput& in = g_player_inputs[j];
    in.x = in.x_copy = f.spawn_x;
    in.y = in.y_copy = f.spawn_y - 500.0f;
  }
}

bool shared_screen() { return party_local_players() > 1 && !g_net_game; }

// ---------------------------------------------------------------- the step

void update_player_cursors() {
  for (int32_t j = 0; j < PARTY_PLAYER_SEATS; ++j) {
    if (!party_seat_live(j)) continue;
    // The movie maker records or plays back the seat's track, counting a frame per seat.
    if (g_party_game == PARTY_MOVIE_MAKER) {
      movie_update_seat(j);
    } else {
      cursor_update_player(j, g_player_inputs);
    }
  }
}

void update_soccer_match_end() {
  if (g_paused) return;
  // Nothing below runs until a side reaches the goal limit; from then on the stars over the ball
  // are spawned again in each step.
  if (g_soccer_score1 < g_goals_to_win && g_soccer_score2 < g_goals_to_win) return;
  const Fighter* b = fighter_at(g_ball_slot);
  if (b && (b->body_type == BODY_SOCCER_BALL || b->body_type == BODY_RUGBY_BALL)) {
    if (const Entity* head = ent_at(b->head_ent)) ent_spawn_star_pair(head->x.cur, head->y.cur - 1000.0f);
  }
  g_match_end_timer += 1;
  if (g_match_end_timer > MATCH_END_SHOWN) g_match_end_timer = SOCCER_MATCH_END_HELD;
  // The counter passes 1 once per match, so each player seat on the winning side gains a single
  // win.
  if (g_match_end_timer == 1) {
    const int32_t winners = g_soccer_score1 > g_soccer_score2 ? 0 : 1;
    for (int32_t j = 0; j < PARTY_PLAYER_SEATS; ++j) {
      const Fighter* f = seat_humanoid(j);
      if (party_seat_live(j) && f && f->team == winners) g_games_won[j] += 1;
    }
  }
  // Clicks in the first 200 steps are ignored, so a click still meant for play does not skip the
  // result.
  if (g_match_end_timer > MATCH_END_SHOWN && party_is_continue_click()) {
    g_mode_init_pending = 1;
    g_stage_number = 1;
    // The scores must go back to zero here, or the next step would find the match already decided
    // again.
    g_soccer_score1 = g_soccer_score2 = 0;
    g_soccer_phase = SOCCER_PLAY;
    g_soccer_timer = 300;
  }
}

// How often a humanoid's team differs from the one before it in slot order: above 1, at least
// two teams are present.
int32_t count_team_changes() {
  // Fallen fighters count too, so the result stays above 1 after a knockout. Teams 0, 0, 1 give 2
  // and teams 0, 1, 0 give 3: it tells one team from several but is no count of teams.
  int32_t changes = 0;
  int32_t previous = NO_TEAM;
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    const Fighter& f = g_fighters[s];
    if (f.body_type != BODY_HUMANOID) continue;
    if (f.team != previous) changes += 1;
    previous = f.team;
  }
  return changes;
}

void each_live_team_seat(int32_t team, void (*fn)(int32_t seat)) {
  for (int32_t j = 0; j < seat_end(); ++j) {
    const Fighter* f = seat_humanoid(j);
    if (party_seat_live(j) && f && f->team == team) fn(j);
  }
}

void spawn_stars_over(int32_t seat) {
  const Fighter* f = fighter_live_at(seat);
  const Entity* head = f ? ent_at(f->head_ent) : nullptr;
  if (head) ent_spawn_star_pair(head->x.cur, head->y.cur - 1000.0f);
}

// Clears the round wins of the live seats and leaves g_games_won, which runs on over the matches.
void start_next_match() {
  g_mode_init_pending = 1;
  g_stage_number = 1;
  for (int32_t j = 0; j < seat_end(); ++j) {
    if (party_seat_live(j)) g_fighters[j].round_wins = 0;
  }
}

void show_scoreboard() {
  if (util_curve_target(&g_scoreboard_slide) != SCOREBOARD_SHOWN) {
    util_curve_move_to(&g_scoreboard_slide, SCOREBOARD_SHOWN, 0.2f);
  }
}

// Handles one step of three states: an open round, a decided round shown for a while, and a won
// match waiting for a click. The timers tell them apart. A round win is awarded in the step of the
// decision; the next step finds the full count and turns the round into a match end.
void update_death_match(int32_t team_changes) {
  const int32_t rounds = clamp_count(g_rounds_to_win, 1, PARTY_MAX_ROUNDS);
  // Two players at one screen keep the shared camera; a decided round frames its winners.
  g_cam_force_auto = (shared_screen() || g_round_end_timer > 0) ? 1 : 0;
  // The decided winner's slot no longer holds a humanoid, so the decision is dropped and the round
  // is open again.
  if (g_round_end_timer > 0 && !seat_humanoid(g_round_winner)) {
    g_round_end_timer = 0;
    sim_event_message(SIM_MESSAGE_WINNER_RAN, 10);
  }
  ent_spawn_boulder_maybe();
  // With one team or none there is nobody to beat, so no round can end.
  if (team_changes <= 1) return;

  int32_t w = NO_TEAM;
  const bool decided = g_round_end_timer > 0;
  if (!decided) {
    g_dead_heat = 0;
    int32_t living_teams = 0;
    int32_t previous = NO_TEAM;
    bool anyone = false;
    for (int32_t k = 0; k < seat_end(); ++k) {
      if (!party_seat_live(k) || g_fighters[k].health <= 0.0f) continue;
      anyone = true;
      // Counts changes between living seats in seat order. Teams 0, 1, 0 give 3, but the test
      // below needs only to know whether there are at least two.
      if (g_fighters[k].team != previous) living_teams += 1;
      // If the round ends here, the living share one team, and w holds it. After a decision w
      // stays NO_TEAM.
      previous = w = g_fighters[k].team;
    }
    if (!anyone) g_dead_heat = 1;
    if (living_teams >= 2 && !g_dead_heat) return;
  }
  // A decided result cannot turn: a dying winner is held at 0.1 health and humanoids of the other
  // teams are kept at zero.
  if (decided && !g_dead_heat) {
    if (Fighter* winner = fighter_live_at(g_round_winner)) {
      if (winner->health <= 0.0f) winner->health = 0.1f;
      for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
        Fighter& f = g_fighters[s];
        if (f.body_type == BODY_HUMANOID && f.team != winner->team) f.health = 0.0f;
      }
    }
  }

  // The winner pass: every seat still standing (or on the last team standing, or anyone in a
  // dead heat). The counters move once per step however many seats pass.
  bool match_won = false;
  bool round_won = false;
  for (int32_t k = 0; k < seat_end(); ++k) {
    Fighter* f = fighter_live_at(k);
    if (!f || f->body_type != BODY_HUMANOID) continue;
    // Fallen team-mates pass too in the step of the decision, through w.
    if (!(f->health > 0.0f || f->team == w || g_dead_heat)) continue;
    show_scoreboard();
    g_round_winner = k;
    g_cam_min_zoom = 0.2f;
    // Compares wins from earlier steps. With three rounds to win, a seat going from 2 to 3 is
    // awarded below, and this test passes in the next step.
    if (f->round_wins >= rounds && !g_dead_heat) {
      match_won = true;
      // Stops the round counter, so the rebuild after a round cannot cut the match end short;
      // g_match_end_timer takes over.
      g_round_end_timer = 0;
      for (int32_t j = 0; j < seat_end(); ++j) {
        // Lifts the whole team to the full count, so team-mates who had fewer wins show the same
        // result.
        if (party_seat_live(j) && g_fighters[j].team == f->team) g_fighters[j].round_wins = rounds;
      }
      spawn_stars_over(k);
    } else {
      round_won = true;
    }
  }
  if (match_won) {
    g_match_end_timer += 1;
    // From step 201 a click starts the next match; at step 501 it starts without one.
    if (g_match_end_timer > MATCH_END_SHOWN && (party_is_continue_click() || g_match_end_timer > MATCH_END_AUTO)) {
      start_next_match();
    }
    // Leaves before the round counter moves, even if some team-mate passed as a mere round winner.
    return;
  }
  if (!round_won) return;
  g_round_end_timer += 1;
  // The round is awarded once, in the step it is decided: each live seat of the winner's team
  // gains one round, however many of them stand.
  if (g_round_end_timer == 1 && !g_dead_heat) {
    each_live_team_seat(g_fighters[g_round_winner].team, [](int32_t seat) {
      Fighter& f = g_fighters[seat];
      f.round_wins += 1;
      // Equality, not at least, so a match is added once, in the step the seat reaches the limit.
      if (f.round_wins == clamp_count(g_rounds_to_win, 1, PARTY_MAX_ROUNDS) && seat < PARTY_PLAYER_SEATS) {
        g_games_won[seat] += 1;
      }
    });
  }
  if (g_round_end_timer > ROUND_END_STEPS) {
    g_mode_init_pending = 1;
    // A dead heat is replayed under the same stage number, and nobody was given a round for it.
    if (!g_dead_heat) g_stage_number += 1;
  }
}

}  // namespace

void party_reset_settings() {
  g_player_character = 1;
  g_rounds_to_win = 3;
  g_ai_count = 0;
  g_ai_skill = 3;
  g_soccer_ai_team1 = 0;
  g_soccer_ai_team2 = 0;
}

void party_reset_seats() {
  for (int32_t i = 0; i < PARTY_SEATS; ++i) {
    g_seat_teams[i] = -1;
    g_seat_characters[i] = 0;
  }
}

int32_t party_local_players() { return clamp_count(g_local_players, 0, PARTY_PLAYER_SEATS); }

// Players and opponents share eight places: with three local players at most five opponents
// remain. This bound also keeps seat_end within the seat tables.
int32_t party_ai_count() { return clamp_count(g_ai_count, 0, PARTY_PLAYER_SEATS - party_local_players()); }

// Runs from 1/6 to 1; a skill outside 1 to 6 is brought to the nearer end first.
float party_skill_factor() { return static_cast<float>(clamp_count(g_ai_skill, 1, 6)) / 6.0f; }

// Clears the whole buffer, then copies at most one byte less than its size, so the name always
// ends in a zero and no old characters stay behind it. A null source gives an empty name. The
// source must not lie inside dst, which is wiped first.
void party_copy_name(char dst[PARTY_NAME_BYTES], const char* src) {
  std::memset(dst, 0, PARTY_NAME_BYTES);
  if (!src) return;
  const void* end = std::memchr(src, 0, PARTY_NAME_BYTES - 1);
  const size_t n = end ? static_cast<size_t>(static_cast<const char*>(end) - src) : PARTY_NAME_BYTES - 1;
  std::memcpy(dst, src, n);
}

// The entity in the slot of the seat's number must be a pointer. After ent_remove_all no seat is
// live until spawn_pointers has run.
bool party_seat_live(int32_t seat) {
  const Entity* e = ent_at(seat);
  return seat < PARTY_SEATS && e && e->type == ENT_POINTER;
}

void party_start_game() {
  game_start_session();
  g_game_state = STATE_PLAYING;
  g_mode_init_pending = 1;
  g_mode_fade_phase = 1;
  g_mode_ninja = 0;
  g_stage_number = 1;
  g_fade_alpha = 255;
  copy_player_names();
  // All machines start both random streams from the same fixed number, which lockstep depends on.
  if (g_net_game) g_sim_seed = g_view_seed = 1234;
  if (!g_net_game && g_mode_dojo) {
    session_reset_players();
    for (int32_t i = 0; i < party_local_players(); ++i) g_session_players[i].seat = i;
  }
  if (g_party_game == PARTY_ATHLETICS) athletics_start_dojo_games();
  if (g_party_game != PARTY_DEATH_MATCH && g_party_game != PARTY_SOCCER) return;
  // The sum must be set before choose_ai_seats, which reads the count through party_ai_count.
  if (g_party_game == PARTY_SOCCER) g_ai_count = g_soccer_ai_team1 + g_soccer_ai_team2;
  choose_ai_seats();
}

void party_start_round() {
  sim_event_push(SIM_EVENT_MUSIC_LAYERS, 0, 0, 8.0f, 0.0f);
  // Comes first because playback brings back the location, player count, characters and teams that
  // the steps below read.
  if (g_party_game == PARTY_MOVIE_MAKER) movie_store_or_restore_round();
  voice_stop_channels();
  g_paused = 0;
  g_cinema_fade = 0;
  ent_remove_all();
  fighter_reset_all();
  g_cam_force_auto = shared_screen() ? 1 : 0;
  g_cam_min_zoom = 1.0f;
  const bool athletics = g_party_game == PARTY_ATHLETICS;
  if (g_party_game == PARTY_MOVIE_MAKER) {
    g_cam_min_zoom = 1.5f;
    // Set before the pointers, which are spawned for each seat up to the computer count.
    g_ai_count = 0;
    sim_event_push(SIM_EVENT_SOUND_MIX, 0, MIX_MOVIE, 0.0f, 0.0f);
  }
  if (athletics) {
    g_ai_count = 0;
    athletics_init();
  } else {
    // The order matters: fighters are spawned only for seats with pointers, the camera needs the
    // ball's slot, and the follow list needs the live seats.
    spawn_pointers();
    load_map();
    spawn_fighters();
    const int32_t ball = spawn_toys();
    voice_start_loops();
    ent_spawn_outdoor_backdrop();
    if (g_party_game != PARTY_MOVIE_MAKER) ent_spawn_butterflies(16);
    place_camera(ball);
    follow_live_seats();
    if (g_party_game == PARTY_DEATH_MATCH) {
      g_round_intro_timer = ROUND_INTRO_STEPS;
      g_round_end_timer = 0;
      g_round_winner = -1;
      g_dead_heat = 0;
      g_match_end_timer = 0;
    } else if (g_party_game == PARTY_SOCCER) {
      g_soccer_foul1 = g_soccer_foul2 = 0;
      sim_event_push(SIM_EVENT_SOUND_MIX, 0, MIX_SOCCER, 0.0f, 0.0f);
      g_match_end_timer = 0;
    }
    g_game_play_sample(CH_EFFECT_1, SAMPLE_WELL_DONE);
  }
  aim_cursors_at_fighters();
}

void party_update() {
  if (g_mode_init_pending) {
    party_start_round();
    // Cleared after the build, so a request made later in this step, such as a round end, stays up
    // for the next update.
    g_mode_init_pending = 0;
  }
  // Takes 2 off a step; from 255 it reaches 1 after 127 steps and 0 on the next.
  g_fade_alpha = g_fade_alpha > 2 ? g_fade_alpha - 2 : 0;
  if (cam_is_settled()) g_cam_tracking = 1;
  cam_follow_living_fighters();
  // While a movie plays, its stored lines take the place of the chat keys.
  if (g_party_game == PARTY_MOVIE_MAKER && g_movie_mode == MOVIE_PLAY) {
    if (g_party_play_recorded_line) g_party_play_recorded_line();
  } else if (g_party_handle_chat_keys) {
    g_party_handle_chat_keys();
  }
  update_player_cursors();
  // Athletics changes the buttons after the cursors have taken in the seat's input for this step.
  if (g_party_game == PARTY_ATHLETICS) {
    for (int32_t j = 0; j < PARTY_PLAYER_SEATS; ++j) {
      if (party_seat_live(j)) athletics_hold_buttons(&g_player_inputs[j]);
    }
  }
  const bool death_match = g_party_game == PARTY_DEATH_MATCH;
  // Computer opponents hold still for the 200 steps of a death match intro. The timer is lowered
  // further down, after this test.
  if (!(death_match && g_round_intro_timer > 0)) {
    for (int32_t i = 0; i < party_ai_count(); ++i) cursor_update(PARTY_FIRST_AI_SEAT + i, g_player_inputs);
  }
  voice_update_loops();
  if (g_party_game != PARTY_ATHLETICS) {
    ent_spawn_mushrooms_maybe();
    ent_spawn_pot_maybe();
  }
  if (g_location == 0) ent_spawn_drips();
  if (g_party_game == PARTY_MOVIE_MAKER) {
    party_regenerate_health();
    ent_spawn_boulder_maybe();
    // Nothing happens unless both the key test and the page opener are installed. movie_leave runs
    // first, so a playback's location and speed are put back before the pages open.
    if (g_party_key_went_down && g_party_key_went_down(VK_F10) && g_party_open_dojo_pages) {
      movie_leave();
      g_party_open_dojo_pages();
    }
  } else if (g_party_game == PARTY_ATHLETICS) {
    athletics_update_event();
  } else if (g_party_game == PARTY_SOCCER) {
    soccer_update_rules();
    party_regenerate_health();
    update_soccer_match_end();
  }
  if (g_round_intro_timer > 0) g_round_intro_timer -= 1;
  party_update_kill_tally();
  const int32_t team_changes = count_team_changes();
  if (death_match) update_death_match(team_changes);
}

void party_update_kill_tally() {
  // Advances 0.02 s per step, so the 0.2 s slide takes ten steps.
  util_curve_advance(&g_scoreboard_slide, 0.02f);
  g_key_presses[VK_TAB] = 0;
  const float target = g_key_down[VK_TAB] ? SCOREBOARD_SHOWN : SCOREBOARD_HIDDEN;
  // Started once per change: a start every step would keep the slide 0.2 s from arriving.
  if (util_curve_target(&g_scoreboard_slide) != target) util_curve_start(&g_scoreboard_slide, target, 0.0f, 0.2f);
  for (int32_t v = 0; v < FIGHTER_SLOTS; ++v) {
    const Fighter& f = g_fighters[v];
    if (f.body_type != BODY_HUMANOID || f.health > 0.0f) continue;
    // last_attacker comes from the hit rules and a restored snapshot: a slot of the tally or
    // nobody.
    const int32_t a = f.last_attacker;
    if (a < 0 || a >= PARTY_TALLY_SLOTS) continue;
    g_kill_tally[a][v] += 1;
  }
}

void party_clear_kill_tally() { std::memset(g_kill_tally, 0, sizeof g_kill_tally); }

bool party_is_continue_click() {
  // Seat 0 is the host's input in a network game: every machine sees the click in one step.
  if (g_net_game && g_turn_step != 0) return false;
  return cursor_fresh_left_click(0);
}

// Living humanoids gain 0.001 a step. For every other slot, empty ones included, a number is
// drawn, and 19 of 1000 values add 0.2, which can bring a fallen fighter back. A change in which
// slots draw would shift the shared random stream. No upper limit is applied here.
void party_regenerate_health() {
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    Fighter& f = g_fighters[s];
    if (f.body_type == BODY_HUMANOID && f.health > 0.0f) {
      f.health = f.health + 0.001f;
    } else if (util_random() % 1000 > 980) {
      f.health = f.health + 0.2f;
    }
  }
}

void party_spawn_crowd(int32_t n) {
  // The spectator reads its row's line from p1 as an integer.
  static constexpr int32_t kRowY[4] = {270, 70, -130, -330};
  // Whole rows only: 32 gives eight to a row, and a remainder after dividing by four is dropped.
  const int32_t per_row = n / 4;
  for (int32_t r = 0; r < 4; ++r) {
    for (int32_t i = 0; i < per_row; ++i) {
      // Spreads the crowd from -3000 to 2999, with each row 0.5 deeper than the one before.
      const int32_t x = util_random() % 6000 - 3000;
      ent_spawn(ENT_SPECTATOR, 0.0f, 0.0f, 3.0f + 0.5f * static_cast<float>(r), ent_word_i(x), ent_word_i(kRowY[r]),
                0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
    }
  }
}

void party_reset_state() {
  g_ball_gravity = 0.8f;
  g_ball_slot = 0;
  g_party_game = 0;
  g_rounds_to_win = 3;
  g_ai_count = 0;
  g_ai_skill = 3;
  g_soccer_ai_team1 = 0;
  g_soccer_ai_team2 = 0;
  party_reset_seats();
  g_round_end_timer = 0;
  g_match_end_timer = 0;
  g_round_winner = -1;
  g_dead_heat = 0;
  std::memset(g_games_won, 0, sizeof g_games_won);
  party_clear_kill_tally();
  // Zeroed before the snap, so that no leftover of an earlier slide stays and the curve matches
  // its start value above.
  g_scoreboard_slide = MotionCurve{};
  util_curve_snap(&g_scoreboard_slide, SCOREBOARD_HIDDEN);
  g_party_character_name = nullptr;
  g_party_handle_chat_keys = nullptr;
  g_party_play_recorded_line = nullptr;
  g_party_key_went_down = nullptr;
  g_party_open_dojo_pages = nullptr;
}
