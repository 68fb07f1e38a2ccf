// Story mode: the state machine, the scene and cinema tables, and the basic training.
//
// Every state has an entry action and a step. A transition only writes the next state and
// raises g_story_enter_pending, so the entry runs once, at the head of the next step, whatever
// the step was doing when it moved on. Scenes share one prologue (the previous cinema fades
// out, the next clip is fetched, the title card is dismissed) and one failure test at the end.
#include "world/story.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "sim/ai.h"
#include "sim/combat.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "sim/fighter_control.h"
#include "sim/items.h"
#include "sim/voice.h"
#include "sim/weapon.h"
#include "util/util.h"
#include "world/camera.h"
#include "world/chuchu.h"
#include "world/entity.h"
#include "world/entity_types.h"
#include "world/events.h"
#include "world/film_timeline.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/hud_flags.h"
#include "world/party.h"
#include "world/scenery.h"
#include "world/sound.h"
#include "world/spawners.h"
#include "world/stage.h"
#include "world/story_chat.h"

int32_t g_story_state = 0;
uint8_t g_story_enter_pending = 0;
// The phase inside a state, counted from 0. Scenes 2 to 5 switch on it, the intro uses it to note
// that its clip has started, and story_objective reads it to pick the goal text. Scene 1 counts
// its lessons in g_story_substep instead.
int32_t g_story_step = 0;
int32_t g_story_substep = 0;
// Index of the next hint line, shared by all the hint groups. Moving from one group to another
// keeps the index, so code that wants a group heard from its first line sets this to 0 beforehand.
int32_t g_tutorial_line = 0;
// One counter with a different meaning per scene: steps with high chi in lesson 0, hits on the
// punchbag in scene 2, blocks and blows and then steps with the nunchukus in scene 3, steps since
// the last rising star in scene 5. Each phase that uses it has to start it from 0.
int32_t g_story_counter = 0;
// Length of the current unbroken run of steps on which a lesson's goal held; held_long_enough owns
// the counting, and the lessons set it back to 0 when they move on.
int32_t g_goal_ticks = 0;
// At ANGRY or more, scene 1 and scene 3 skip their lesson code and scene 2 stops its hints and hit
// counting. Here it rises when the player hits Fat Zevi too early in the sparring, and the intro's
// entry sets it back to 0.
int32_t g_master_anger = 0;
// How many dragons story_update keeps in the world: whenever this is above 0 and no dragon is
// counted, spawn_dragons builds them again. It survives changes of scene, so a dragon earned in
// scene 10 comes back in the worlds built after it.
int32_t g_story_dragons = 0;
// Raised by open_scene and lowered by prologue_fade when it asks for the scene's clip. While it is
// up clip_ready is false, so a goal met early cannot end the scene.
uint8_t g_story_card_up = 0;
// A gate that prologue_fade waits on and then clears, so one raise pays for one clip fetch and not
// for a fetch on each later step.
uint8_t g_story_card_ready = 0;
int32_t g_secret_dialog_ticks = 0;
// Runs from 0 to 255 beside g_cinema_fade. It is this value, not the fade, that decides when a
// fade-out counts as finished.
int32_t g_cinema_volume = 0;
int32_t g_bonus_shown = 0;
int32_t g_bonus_shown_ticks = 0;
int32_t g_scene_title_ticks = 0;
int32_t g_subtitle_frame_offset = 0;
// Each hook may be null, and the calls in this code test it first. With no hooks set the states
// still advance: no clip is ever pending, nothing plays and no panel is shown.
StoryHooks g_story_hooks = {};

namespace {

constexpr int32_t MIX_CINEMA = 23;         // the sound layer's cinema preset
constexpr int32_t SAMPLE_TIME_BONUS = 55;
constexpr int32_t INTRO_FIRST_FRAME = 600;
constexpr int32_t INTRO_LAST_FRAME = 964;
// The score has to be above this; exactly 10000 still leads to the failed cinema (see
// story_next_state).
constexpr int32_t TRAINING_PASS_SCORE = 10000;
constexpr int32_t ANGRY = 4;               // g_master_anger from which the lessons pause
constexpr int32_t SCENE_1_MAP = 0;

// Columns: state, heading, title ticks, time bonus, fade step, clip number, next state, restart
// state. Scenes 6, 12 and 16 build no world of their own, so their restart is the scene before,
// which does. The next column feeds story_next_state, while most steps name their cinema
// themselves: rerouting a scene means changing both places.
constexpr StorySceneRow SCENES[] = {
    {STORY_SCENE_1, "SCENE 1 - LEARNING TO MOVE", 800, 0, 4, 2, STORY_CINEMA_1, STORY_START},
    {STORY_SCENE_2, "SCENE 2 - HITTING SKILLS", 800, 2000, 8, 2, STORY_CINEMA_2, STORY_START},
    {STORY_SCENE_3, "SCENE 3 - SELF DEFENCE", 800, 0, 8, 3, STORY_CINEMA_3, STORY_START},
    {STORY_SCENE_4, "SCENE 4 - MUSHROOM MUNCHING", 800, 4000, 3, 4, STORY_CINEMA_4, STORY_SCENE_4},
    {STORY_SCENE_5, "SCENE 5 - NUNCHUKUS!", 800, 4000, 16, 5, STORY_CINEMA_5, STORY_SCENE_5},
    {STORY_SCENE_6, "SCENE 6 - FIGHT THE BRIDGE TROLL", 300, 10000, 8, 6, STORY_CINEMA_6, STORY_SCENE_5},
    {STORY_SCENE_7, "SCENE 7 - FILTHY NINJA ATTACK", 300, 10000, 4, 7, STORY_CINEMA_7, STORY_SCENE_7},
    {STORY_SCENE_8, "SCENE 8 - RO TAN VAD", 300, 10000, 3, 8, STORY_CINEMA_8, STORY_SCENE_8},
    {STORY_SCENE_9, "SCENE 9 - MEDITATION", 500, 10000, 4, 9, STORY_CINEMA_9, STORY_SCENE_9},
    {STORY_SCENE_10, "SCENE 10 - BUTTERFLY POWERS", 500, 20000, 4, 10, STORY_CINEMA_10, STORY_SCENE_10},
    {STORY_SCENE_11, "SCENE 11 - SMOKE NINJAS", 300, 10000, 4, 11, STORY_CINEMA_11, STORY_SCENE_11},
    {STORY_SCENE_12, "SCENE 12 - SECOND HELPINGS!", 300, 10000, 8, 12, STORY_CINEMA_12, STORY_SCENE_11},
    {STORY_SCENE_13, "SCENE 13 - DIRTY TROLL REVENGE", 300, 10000, 8, 13, STORY_CINEMA_13, STORY_SCENE_13},
    {STORY_SCENE_14, "SCENE 14 - NINJAS FROM HELL", 300, 10000, 8, 14, STORY_CINEMA_14, STORY_SCENE_14},
    {STORY_SCENE_15, "SCENE 15 - ALONE AT LAST!", 300, 10000, 8, 15, STORY_CINEMA_15, STORY_SCENE_15},
    {STORY_SCENE_16, "SCENE 16 - FINISH HIM!", 300, 10000, 8, 16, STORY_FINALE, STORY_SCENE_15},
};

// Columns: state, first and last film frame, zoom and its seconds, view, fighter, dx, dy, view
// seconds, sound mix, next state. A mix of -1 leaves the sound alone at the entry. VIEW_NONE rows
// move no camera and start their clip at once. The finale's last frame of -1 is never compared,
// because step_cinema returns for that state before the test.
constexpr StoryCinemaRow CINEMAS[] = {
    {STORY_CINEMA_1, 1278, 1400, -0.7f, 0.5f, VIEW_HEAD, STORY_MASTER, 0.0f, 0.0f, 0.5f, 2, STORY_SCENE_2},
    {STORY_CINEMA_2, 1278, 1400, -0.7f, 1.0f, VIEW_HEAD, STORY_MASTER, -50.0f, 20.0f, 0.5f, 2, STORY_SCENE_3},
    {STORY_CINEMA_TRAINING_FAILED, 966, 1400, -0.7f, 1.0f, VIEW_HEAD, STORY_MASTER, -50.0f, 20.0f, 0.5f, 4,
     STORY_START},
    {STORY_CINEMA_3, 966, 2276, -0.35f, 1.0f, VIEW_HEAD, STORY_MASTER, 0.0f, 0.0f, 0.5f, 4, STORY_SCENE_4},
    {STORY_CINEMA_4, 2322, 3621, -0.5f, 1.0f, VIEW_LEVEL_MIDDLE, 0, 0.0f, 0.0f, 1.0f, MIX_CINEMA, STORY_SCENE_5},
    {STORY_CINEMA_5, 3628, 4085, -0.3f, 0.5f, VIEW_HEAD, 10, 0.0f, -100.0f, 0.5f, 7, STORY_SCENE_6},
    {STORY_CINEMA_6, 4075, 6195, -0.3f, 0.5f, VIEW_HEAD_X_Y470, 10, 0.0f, 0.0f, 0.5f, -1, STORY_SCENE_7},
    {STORY_CINEMA_7, 6202, 9651, -0.1f, 0.5f, VIEW_HEAD_X_Y470, 8, 0.0f, 0.0f, 0.5f, -1, STORY_SCENE_8},
    {STORY_CINEMA_8, 9691, 11805, 0.1f, 0.5f, VIEW_HEAD_X_Y470, 9, 0.0f, 0.0f, 0.5f, -1, STORY_SCENE_9},
    {STORY_CINEMA_9, 11805, 12641, -0.7f, 3.0f, VIEW_HEAD, STORY_PLAYER, 0.0f, 0.0f, 1.0f, -1, STORY_SCENE_10},
    {STORY_CINEMA_10, 12641, 15705, -0.7f, 3.0f, VIEW_HEAD, STORY_PLAYER, 0.0f, 0.0f, 1.0f, -1, STORY_SCENE_11},
    {STORY_CINEMA_11, 15714, 16138, 0.0f, 0.0f, VIEW_NONE, 0, 0.0f, 0.0f, 0.0f, -1, STORY_SCENE_12},
    {STORY_CINEMA_12, 16139, 18121, 0.0f, 0.0f, VIEW_NONE, 0, 0.0f, 0.0f, 0.0f, -1, STORY_SCENE_13},
    {STORY_CINEMA_13, 18120, 18511, 0.0f, 0.0f, VIEW_NONE, 0, 0.0f, 0.0f, 0.0f, -1, STORY_SCENE_14},
    {STORY_CINEMA_14, 18521, 21800, 0.0f, 0.0f, VIEW_NONE, 0, 0.0f, 0.0f, 0.0f, -1, STORY_SCENE_15},
    {STORY_CINEMA_15, 21774, 22807, 0.0f, 0.0f, VIEW_NONE, 0, 0.0f, 0.0f, 0.0f, -1, STORY_SCENE_16},
    {STORY_FINALE, 22807, -1, 0.0f, 0.0f, VIEW_NONE, 0, 0.0f, 0.0f, 0.0f, -1, STORY_FINALE},
};

// The title cards' label lines of the training scenes (the heading comes from the table).
constexpr const char* CARD_SCENE_1[] = {" ", "PAY CLOSE ATTENTION TO THE MASTER", "YOU GET BONUS POINTS FOR",
                                        "BEING FASTER!", " "};
// story_title_lines holds the length of each of these card arrays as a hand-written number. A line
// added to or taken from a card needs that number changed with it.
constexpr const char* CARD_SCENE_2[] = {" ", "TIME TO HAVE A BASH", "ON THE PUNCHBAG!", " ", " ", " "};
constexpr const char* CARD_SCENE_3[] = {" ", "LET'S LEARN HOW TO", "DEFEND AGAINST ENEMYS!", " ", " "};
constexpr const char* CARD_SCENE_4[] = {" ", "USE MUSHROOM POWER TO FLY", "TO THE STARS!", " ", " "};
constexpr const char* CARD_SCENE_5[] = {" ", "TIME TO SWING THOSE", "STICKS!", " ", " "};
constexpr const char* CARD_SCENE_6[] = {" ", "TEACH THAT SMELLY THING", "A LESSON!"};
constexpr const char* CARD_SCENE_7[] = {" ", "BEAT THEM UP GOOD AND PROPER,", "REMEMBER TO LOOK FOR SECRETS!"};
constexpr const char* CARD_SCENE_8[] = {" ", "FIND THAT SMOKEY FREAK!"};
constexpr const char* CARD_SCENE_10[] = {" ", "BURN THOSE PESKY", "WASPS NESTS", "WHICHEVER WAY YOU CAN!"};
constexpr const char* CARD_SCENE_11[] = {" ", "MANS BEST FRIEND..."};
constexpr const char* CARD_SCENE_12[] = {" ", "DO THEM PROPER THIS TIME"};
constexpr const char* CARD_SCENE_13[] = {" ", "AVENGE THE DEATH OF FAT ZEVI!"};
constexpr const char* CARD_SCENE_14[] = {" ", "DESTROY NINJAS FIRST", "TO GET TO ZAZ BUL ZUZ"};
constexpr const char* CARD_SCENE_15[] = {" ", "TEACH ZAZ BUL ZUZ A LESSON"};
constexpr const char* CARD_SCENE_16[] = {" ", "WATCH OUT FOR LIGHTNING!"};
constexpr const char* CARD_SCENE_9[] = {" ", "FEET TOGETHER, SIT DOWN AND POWER YOUR CHI", "TO RESTORE YOUR HEALTH"};

// ---------------------------------------------------------------- small helpers

Fighter& fighter(int32_t slot) { return g_fighters[slot]; }
Fighter& player() { return g_fighters[STORY_PLAYER]; }
Fighter& master() { return g_fighters[STORY_MASTER]; }
Fighter& zevi() { return g_fighters[STORY_ZEVI]; }

// A fighter says a line: the text, and a cleared previous text so the bubble restarts.
void say(Fighter& f, const char* text) {
  // A text longer than the speech buffer is cut to fit and still ends in a null character.
  std::snprintf(f.speech, sizeof f.speech, "%s", text);
  f.speech_prev[0] = 0;
}

// Without the hook nothing counts as pending, so goals that wait for a clip are not held up for
// ever.
bool clip_pending() { return g_story_hooks.clip_pending && g_story_hooks.clip_pending(); }
void play_clip() {
  if (g_story_hooks.play_clip) g_story_hooks.play_clip();
}
void load_clip(int32_t clip) {
  char name[64];
  // Clip 4 becomes Sounds\Movie_Clip_4.ogg. The name lives in a local buffer, so it is valid only
  // for the length of the hook's call.
  std::snprintf(name, sizeof name, "Sounds\\Movie_Clip_%d.ogg", clip);
  if (g_story_hooks.load_clip) g_story_hooks.load_clip(name);
}
void show_panel(int32_t panel) {
  if (g_story_hooks.show_panel) g_story_hooks.show_panel(panel);
}
void master_chat() { story_master_chat(); }
void apply_mix(int32_t preset) { sim_event_push(SIM_EVENT_SOUND_MIX, 0, preset, 0.0f, 0.0f); }

// The state changes at once although the old scene's step runs on to its end, so code after this
// call already reads the new value in g_story_state. A failure test later in the same step can
// still replace it.
void go_to(int32_t state) {
  g_story_state = state;
  g_story_enter_pending = 1;
}

// The failed screen, recording the scene's entry point for a restart.
void fail(int32_t restart) {
  // Called before the state is overwritten, so g_story_state still names the scene that was lost
  // while the hook runs.
  if (g_story_hooks.build_failed) g_story_hooks.build_failed();
  // Unlike go_to this does not raise g_story_enter_pending; it records where to begin again and
  // hands the game over to the failed screen.
  g_story_state = restart;
  g_game_state = STATE_FAILED;
}

// Relies on spawn_pointer placing the player's pointer in entity slot 0. The callers still check
// the type, since the slot can hold something else or nothing between worlds.
Entity* pointer_of_player() { return ent_at(0); }
float player_chi() {
  const Entity* p = pointer_of_player();
  // The pointer keeps the chi in p4 as the bits of a float, hence ent_float. With no pointer the
  // chi reads as 0, which the lessons treat as low.
  return p && p->type == ENT_POINTER ? ent_float(p->p4) : 0.0f;
}
void zero_player_pips() {
  Entity* p = pointer_of_player();
  if (p && p->type == ENT_POINTER) p->aux_f = 0.0f;
}
void zero_player_chi() {
  Entity* p = pointer_of_player();
  if (p && p->type == ENT_POINTER) p->p4 = ent_word_f(0.0f);
}

// The objective hand over the player: target x, y and the tolerance of its okay sign.
void aim_hand(float x, float y, float tolerance) {
  Entity* h = ent_at(player().hand_ent);
  // The hand belongs to the player's fighter and may be gone or replaced after a change of world;
  // the type test keeps the three writes below from landing in some other entity's fields.
  if (!h || h->type != ENT_OBJECTIVE_HAND) return;
  h->p2 = ent_word_f(x);
  h->p3 = ent_word_f(y);
  h->p4 = ent_word_f(tolerance);
}
void show_hand() {
  Entity* h = ent_at(player().hand_ent);
  if (h && h->type == ENT_OBJECTIVE_HAND) h->p1 = ent_word_i(1);
}
bool hand_okay() {
  const Entity* h = ent_at(player().hand_ent);
  // The hand's animation frame doubles as its answer: frame 1 is the okay sign. The lessons read
  // the result here and do not measure the distance themselves.
  return h && h->type == ENT_OBJECTIVE_HAND && h->frame == 1.0f;
}

float head_y(const Fighter& f) { return f.particles[POINT_HEAD].y; }
// The drawn head sprite's position, the body's head particle while there is none.
void head_sprite(const Fighter& f, float* x, float* y) {
  *x = f.particles[POINT_HEAD].x;
  *y = f.particles[POINT_HEAD].y;
  // Entity slot 0 is the player's pointer, so for a fighter's entity fields an index of 0 stands
  // for none. Without the test above 0, a missing head would yield the mouse pointer's position.
  if (const Entity* h = ent_at(f.head_ent); h && f.head_ent > 0) {
    *x = h->x.cur;
    *y = h->y.cur;
  }
}

// Leaves a request for the controller and returns; the walking is done elsewhere. The lessons
// repeat it on each step, which lets the target follow a fighter that moves.
void walk_to(int32_t slot, int32_t x) {
  AiController& ai = g_ai_controllers[slot];
  ai.requested_action = AI_WALK_TO;
  ai.target_x = x;
}
void request(int32_t slot, AiAction action) { g_ai_controllers[slot].requested_action = action; }

int32_t level_w() { return g_level_width; }

// A hint is due on a step whose draw beats the scene's threshold.
bool hint_roll(int32_t threshold) { return util_random() % 1000 > threshold; }

// Says the line at g_tutorial_line of a group of `count` lines and moves on; an index past the
// end first restarts at `restart`.
void say_hint(Fighter& who, const char* const* lines, int32_t count, int32_t restart) {
  if (count <= 0) return;
  // With 5 lines and a restart of 2 the spoken order is 0, 1, 2, 3, 4, 2, 3, 4: the opening lines
  // are heard once and the rest repeat. The bound also covers an index left over from a longer
  // group.
  if (g_tutorial_line < 0 || g_tutorial_line >= count) g_tutorial_line = restart;
  say(who, lines[g_tutorial_line]);
  g_tutorial_line += 1;
}

// The draw is taken modulo 5, so the array must hold exactly five usable lines.
void praise(Fighter& who, const char* const lines[5]) { say(who, lines[util_random() % 5]); }

void spawn_pot(float x, float y, int32_t content) {
  const int32_t pot = ent_spawn(ENT_POT, x, y, 0.9f, ent_word_i(content), 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
  // A failed spawn returns a negative index. Stopping here avoids a shadow tied to a pot that does
  // not exist, since the shadow carries the pot's index in its first word.
  if (pot < 0) return;
  ent_spawn(ENT_SHADOW, x, y, 0.9f, ent_word_i(pot), 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
}

void spawn_scroll(int32_t topic, float x, float y) {
  ent_spawn(ENT_HELP_SCROLL, x, y, 1.5f, ent_word_i(topic), 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
}

// Recounts the per-type counts from the pool, so a scene's first step sees the world it built.
void recount() {
  // The counts are added to, entity by entity, so they have to be emptied first. Code that spawns
  // something in the middle of a scene calls this as well, so that a test for a count of 0 does
  // not act on the old number and spawn a second one.
  game_clear_counts();
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
    if (g_entities[s].type != ENT_NONE) game_count_entity(g_entities[s]);
  }
}

// The common set-up of a cast member; the player's defaults are the scene's to change.
int32_t spawn_cast(int32_t x, int32_t controller, float size, const char* name, int32_t character, int32_t team) {
  const int32_t slot = fighter_spawn(BODY_HUMANOID, x, 670, controller, size);
  // Covers both a failed spawn and a slot beyond the table; the callers get the one value
  // FIGHTER_NO_SLOT for either.
  if (slot < 0 || slot >= FIGHTER_SLOTS) return FIGHTER_NO_SLOT;
  Fighter& f = g_fighters[slot];
  std::snprintf(f.display_name, sizeof f.display_name, "%s", name);
  f.mushroom = 0;
  f.butterflies = 0;
  f.health = 1.0f;
  f.held_ent = 0;
  f.team = team;
  // This gives the fighter the character's own values, so overrides from a cast row or a scene's
  // entry have to be written after spawn_cast has returned.
  fighter_set_character(&f, character);
  return slot;
}

void spawn_pointer(int32_t controller, int32_t slot) {
  // The last argument picks the entity slot: 0 for the player, which pointer_of_player counts on,
  // and -1 for the other controllers.
  ent_spawn(ENT_POINTER, 800.0f, 400.0f, 1.0f, ent_word_i(controller), 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), slot);
}

// Regeneration for everybody but the player, whose health stays as it was.
void regenerate_others() {
  // party_regenerate_health works on the player too, so the health is saved and put back around
  // it; in the lessons the player does not heal by waiting.
  const float kept = player().health;
  party_regenerate_health();
  player().health = kept;
}

// ---------------------------------------------------------------- cards and bonus

// The scene entry's shared opening: bonus, title ticks and card.
void open_scene(int32_t state) {
  const StorySceneRow* row = story_scene_row(state);
  if (!row) return;
  g_time_bonus = row->time_bonus;
  // The card stays for this many steps unless it is clicked away, and story_update keeps the time
  // bonus from running down meanwhile.
  g_scene_title_ticks = row->title_ticks;
  g_story_card_up = 1;
}

// Step 1 of every scene's prologue: the previous cinema fades out; once it has gone and the
// card is ready, this scene's closing clip is fetched. Every scene clears g_world_frozen here:
// a camera cinema froze the world, and a scene that keeps the world would stay frozen.
void prologue_fade(const StorySceneRow& row) {
  // The fade stands first in the condition so that it advances on each step, even with the card
  // not ready. A volume of 255 with a fade step of 4 needs 64 steps to reach 0, with a step of 16
  // it needs 16. Clearing g_story_card_ready below keeps the clip from being fetched again on the
  // next step.
  if (story_fade_cinema(0, row.fade_step) && g_story_card_ready) {
    load_clip(row.clip);
    g_story_card_ready = 0;
    g_story_card_up = 0;
    g_world_frozen = 0;
  }
}

// Step 2: the title card goes on a click once the camera has arrived and the overlay is gone.
bool prologue_dismiss() {
  const PlayerInput& in = g_player_inputs[0];
  // A card that runs out by itself makes this return false as well, so what a scene does on
  // dismissal, such as a greeting or emptying the chi, happens only for a click.
  if (g_cinema_fade == 0 && g_cam_tracking && in.left && g_scene_title_ticks > 0) {
    g_scene_title_ticks = 0;
    return true;
  }
  return false;
}

void update_cursors(std::initializer_list<int32_t> controllers) {
  g_local_fighter = 0;
  for (int32_t c : controllers) cursor_update(c, g_player_inputs);
}

// A goal may end a scene only when its closing clip is in hand: fetched (card down) and loaded.
bool clip_ready() { return !g_story_card_up && !clip_pending(); }

// Zero is reached by a click in prologue_dismiss or by the countdown in story_update; both count
// as gone.
bool card_gone() { return g_scene_title_ticks == 0; }

// ---------------------------------------------------------------- scene 1

void enter_scene_1() {
  g_hud_show_health = g_hud_show_mushrooms = g_hud_show_butterflies = 0;
  g_story_counter = 0;
  g_tutorial_line = 0;
  open_scene(STORY_SCENE_1);
  g_subtitle_frame_offset = 0;
  ent_spawn_mushrooms_maybe();
  ent_remove_all();
  fighter_reset_all();
  g_time_bonus = 0;

  spawn_pointer(STORY_PLAYER, 0);
  spawn_pointer(STORY_MASTER, -1);
  spawn_pointer(STORY_ZEVI, -1);
  world_spawn_scenery_map(SCENE_1_MAP);
  ent_spawn_outdoor_backdrop();

  const int32_t w = level_w();
  const int32_t p = spawn_cast(w / 2 - 200, STORY_PLAYER, 1.0f, "RA RO RA", 1, 1);
  // Training is judged on the score gathered over scenes 1 to 3, so it has to begin at 0 here.
  // Scenes 2 and 3 do not touch it in their entries.
  util_curve_snap(&g_fighters[p].score_curve, 0.0f);
  g_local_fighter = 0;
  spawn_cast(w / 2, STORY_MASTER, 1.1f, "MASTER ZEM YOSU", 0, 1);
  const int32_t z = spawn_cast(w / 2 + 200, STORY_ZEVI, 1.05f, "FAT ZEVI", 2, 1);
  g_fighters[z].stats[STAT_AIM_TIME].f = 1.0f;
  g_fighters[z].stats[STAT_ACTION_THRESHOLD].i = 996;
  // Hung after the three fighters are spawned, because a chain is a body of its own and takes a
  // fighter slot.
  body_attach_chain(STORY_MASTER, 0);
  g_story_substep = 0;
  g_goal_ticks = 0;

  spawn_scroll(1, -250.0f, -10.0f);
  spawn_scroll(2, static_cast<float>(w / 2 + 500), 606.0f);
  spawn_scroll(3, static_cast<float>(w - 300), 414.0f);
  spawn_scroll(13, -300.0f, -880.0f);
  // Four mushrooms high above the ground, at x from 2000 to 2099 and at depths between 1.01 and
  // 1.1, so that they do not fall in one line.
  for (int32_t i = 0; i < 4; ++i) {
    const float x = static_cast<float>(2000 + util_random() % 100);
    const float depth = 1.1f - 0.01f * static_cast<float>(util_random() % 10);
    ent_spawn(ENT_MUSHROOM, x, -5456.0f, depth, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
  }

  float hx = 0.0f, hy = 0.0f;
  head_sprite(master(), &hx, &hy);
  // The camera is set on the Master's head first and then given the same x and y as its goal with
  // a wider zoom, so the shot pulls back without drifting sideways.
  util_curve_snap(&g_camera.zoom, -0.35f);
  util_curve_snap(&g_camera.x, hx);
  util_curve_snap(&g_camera.y, hy);
  util_curve_move_to(&g_camera.zoom, 1.0f, 4.0f);
  util_curve_move_to(&g_camera.x, hx, 4.0f);
  util_curve_move_to(&g_camera.y, hy, 4.0f);
  g_manual_zoom_level = 1.0f;
  // Off until step_scene_1 sees the camera settled. The title card cannot be clicked away during
  // that time, because prologue_dismiss asks for tracking.
  g_cam_tracking = 0;
  int32_t follow[CAM_FOLLOW_SLOTS];
  for (int32_t& s : follow) s = -1;
  follow[0] = STORY_PLAYER;
  follow[1] = STORY_MASTER;
  follow[2] = STORY_ZEVI;
  cam_set_follow_list(follow);
  g_world_frozen = 0;
  apply_mix(1);
}

bool holds_no_limb(const Fighter& f) { return f.selected_limb == LIMB_NONE && f.strike_limb == LIMB_NONE; }

// Fat Zevi's call in lessons 1 and 2: its own draw, under the Master's silence.
void zevi_calls(const char* text) {
  if (hint_roll(995) && master().speech_timer == 0 && g_master_anger < ANGRY && card_gone()) say(zevi(), text);
}

// A goal that must hold for more than 30 steps.
bool held_long_enough(bool holds) {
  // One step without the goal puts the count back to 0; the result turns true on the 31st good
  // step in a row. A lesson that moves on must clear g_goal_ticks, or the next lesson would pass
  // on its first good step with the count already at 32.
  g_goal_ticks = holds ? g_goal_ticks + 1 : 0;
  return g_goal_ticks > 30;
}

void lesson_0(bool hint) {
  if (!card_gone()) return;
  Fighter& m = master();
  if (hint) {
    if (holds_no_limb(player())) {
      const bool low = player_chi() < 0.8f;
      const char* lines[] = {"welcome to the dojo disciple!",
                             "impress me enough, and you can meet vori didu!",
                             "ok. let's see how good you are!",
                             "let's learn to power up your chi first",
                             low ? "make small circles with the mouse cursor" : "good! make that cursor spin!",
                             low ? "spinning the mouse cursor powers your chi!"
                                 : "notice your body glow when you power your chi!",
                             low ? "come on, move the mouse cursor in circles!" : "that's great! keep going!",
                             "you can spin in both directions"};
      const int32_t at = g_tutorial_line >= 8 || g_tutorial_line < 0 ? 4 : g_tutorial_line;
      g_tutorial_line = at;
      say_hint(m, lines, 8, 4);
      if (at == 3) g_story_counter = 0;
    } else {
      say(m, "leave the mouse buttons alone for now!");
    }
  }
  // Adds up the steps with chi at 0.8 or more without asking for them in a row: a dip only pauses
  // the count. The lesson ends on the 501st such step.
  if (player_chi() >= 0.8f) g_story_counter += 1;
  if (g_story_counter > 500) {
    say(m, "very good! Keeping your chi up is essential!");
    show_hand();
    // Prepares the goal of lesson 1, near the right end of the level. Each lesson aims the hand
    // for the one after it, so reordering lessons means moving these calls too.
    aim_hand(static_cast<float>(level_w() - 100), 620.0f, 500.0f);
    g_story_substep = 1;
    g_tutorial_line = 0;
    g_time_bonus = 2000;
  }
}

void lesson_1(bool hint) {
  Fighter& m = master();
  const Fighter& p = player();
  // Repeated on each step: the Master trails 300 to the left of the player while Fat Zevi waits at
  // the right end as the place to walk to.
  walk_to(STORY_MASTER, p.body_x - 300);
  walk_to(STORY_ZEVI, level_w());
  zevi().stats[STAT_AIM_TIME].f = 1.5f;
  zevi_calls("over here!");
  if (hint) {
    const int32_t limb = p.selected_limb;
    // The hint depends on the limb in hand. Since the groups share g_tutorial_line and differ in
    // length, switching limbs may enter the next group in its middle or wrap it to the start.
    if (limb == LIMB_NONE) {
      const char* lines[] = {"time to move those limbs!", "the thin line shows the nearest limb",
                             "select a limb by holding down left mouse button", "walk over to fat zevi",
                             "select a foot and make a step!"};
      say_hint(m, lines, 5, 0);
    } else if (limb == POINT_LEFT_ANKLE || limb == POINT_RIGHT_ANKLE) {
      const char* lines[] = {"move limb to make a step!", "place feet firmly on ground!", "you can make big strides!",
                             "walk over to fat zevi!"};
      say_hint(m, lines, 4, 0);
    } else if (fighter_is_wrist(limb)) {
      const char* lines[] = {"leave the hands alone for now - grab a foot!", "grab a foot and make a step!"};
      say_hint(m, lines, 2, 0);
    } else if (limb == POINT_HEAD) {
      const char* lines[] = {"leave the head alone for now - grab a foot!", "are you dancing?"};
      say_hint(m, lines, 2, 0);
    } else if (limb == POINT_PELVIS) {
      const char* lines[] = {"leave the groin alone for now - grab a foot!", "stop messing around, grab a foot!"};
      say_hint(m, lines, 2, 0);
    }
  }
  // Heights grow downwards, so a head at more than 170 is close to the ground. Flying through the
  // target does not pass; the player has to stand there for more than 30 steps.
  if (held_long_enough(hand_okay() && head_y(p) > 170.0f)) {
    story_award_time_bonus();
    aim_hand(-40.0f, 620.0f, 500.0f);
    say(m, "ah! very good!");
    g_story_substep = 2;
    g_goal_ticks = 0;
    g_tutorial_line = 0;
    g_time_bonus = 2000;
  }
}

void lesson_2(bool hint) {
  Fighter& m = master();
  const Fighter& p = player();
  walk_to(STORY_MASTER, p.body_x + 300);
  walk_to(STORY_ZEVI, -300);
  zevi().stats[STAT_AIM_TIME].f = 0.3f;
  zevi_calls("Follow me!");
  if (hint) {
    if (!fighter_is_wrist(p.selected_limb)) {
      const char* lines[] = {"let's try an easier way of walking", "you can double left click on these signs for hints!",
                             "select a hand, and pull yourself along", "walk over to fat zevi by pulling a hand",
                             "grab a hand and get moving!"};
      say_hint(m, lines, 5, 2);
    } else {
      const char* lines[] = {"that's it - pull the hand towards fat zevi!", "pulling lower to ground will walk faster!"};
      say_hint(m, lines, 2, 0);
    }
  }
  // The limit is looser than in lesson 1: the head may be as high as -830 and the goal still
  // holds.
  if (held_long_enough(hand_okay() && head_y(p) > -830.0f)) {
    story_award_time_bonus();
    aim_hand(static_cast<float>(m.body_x), 620.0f, 400.0f);
    say(m, "Now, back to me.");
    g_story_substep = 3;
    g_goal_ticks = 0;
    g_time_bonus = 2000;
  }
}

void lesson_3() {
  Fighter& m = master();
  const Fighter& p = player();
  walk_to(STORY_MASTER, level_w() / 2);
  walk_to(STORY_ZEVI, m.body_x + 500);
  // The Master is walking to the middle, so the hand's x is moved along with him on each step. Its
  // height and tolerance stay as lesson 2 left them.
  if (Entity* h = ent_at(p.hand_ent); h && h->type == ENT_OBJECTIVE_HAND) h->p2 = ent_word_f(static_cast<float>(m.body_x));
  // Positive when Fat Zevi stands to the Master's right. He is sent to 500 beyond him, and
  // anything between 200 and 800 is accepted, so the lesson waits for both helpers to arrive and
  // not only for the player.
  const int32_t gap = zevi().body_x - m.body_x;
  if (held_long_enough(hand_okay() && head_y(p) > 170.0f && gap > 200 && gap < 800 && !clip_pending())) {
    story_award_time_bonus();
    say(m, "very good! , now let's do some jumping!");
    g_story_substep = 4;
    g_goal_ticks = 0;
    m.speech_prev[0] = 0;
    g_tutorial_line = 0;
    const float w2 = static_cast<float>(level_w() / 2);
    // Three stars at -450, two at -1050 and one at -1650 form a pyramid around the middle of the
    // level, so each row asks for a higher jump.
    const float stars[6][2] = {{w2 - 1000.0f, -450.0f}, {w2, -450.0f},           {w2 + 1000.0f, -450.0f},
                               {w2 - 500.0f, -1050.0f}, {w2 + 500.0f, -1050.0f}, {w2, -1650.0f}};
    for (const auto& s : stars) {
      ent_spawn(ENT_SECRET_STAR, s[0], s[1], 1.0f, ent_word_i(255), ent_word_i(1000), 0, 0, 0, 0, 0, ent_word_f(1.3f),
                -1);
    }
    // Puts the new stars into g_star_count at once. With the old count of 0, lesson_4 would take
    // its goal as already met.
    recount();
    aim_hand(w2, 570.0f, 1500.0f);
    g_time_bonus = 3000;
  }
}

void lesson_4(bool hint) {
  Fighter& m = master();
  const Fighter& p = player();
  // Tested before the hints and on every step, so the last star ends the lesson even on a step
  // with no hint due. Leaving the scene waits for substep 5, after the Master has finished
  // speaking.
  if (g_star_count <= 0) {
    story_award_time_bonus();
    say(m, "amazing stuff! you're doing great!");
    g_story_substep = 5;
    g_tutorial_line = 0;
    return;
  }
  if (!hint) return;
  // Below 170 the player is near the ground and gets instructions; higher up, the else branch
  // cheers the flight instead.
  if (head_y(p) > 170.0f) {
    if (holds_no_limb(p)) {
      const char* lines[] = {g_star_count == 1 ? "come on! one star left!" : "let's jump up and get those stars",
                             "select and hold any limb", "grab a limb, and hold it!"};
      say_hint(m, lines, 3, 0);
    } else {
      const bool low = player_chi() < 0.8f;
      const char* lines[] = {low ? "make small circles with the mouse cursor" : "good! now drag your charcter in the air!",
                             low ? "circle the mouse to power up your chi!" : "great - drag your character towards a star!",
                             low ? "come on, power up your chi!" : "hold down left button and drag into the air!"};
      say_hint(m, lines, 3, 0);
    }
  } else {
    const char* lines[] = {"good air!", "that's the ticket!", "great fling! you're doing great!"};
    say_hint(m, lines, 3, 0);
  }
}

void step_scene_1(const StorySceneRow& row) {
  prologue_fade(row);
  // Steps with high chi gathered behind the title card do not count towards lesson 0.
  if (prologue_dismiss()) g_story_counter = 0;
  update_cursors({STORY_PLAYER, STORY_MASTER, STORY_ZEVI});
  apply_mix(1);
  // Emptying the pips on each step keeps the player from building up attacks while the lessons
  // run. Once the Master is angry they are left alone.
  if (g_master_anger < ANGRY) zero_player_pips();
  regenerate_others();
  master_chat();
  if (cam_is_settled()) g_cam_tracking = 1;
  ent_spawn_drips();
  // With the Master angry no lesson runs, so no goal can be met; the prologue, the cursors, the
  // chat and the failure tests go on as before.
  if (g_master_anger >= ANGRY) {
    ent_spawn_mushrooms_maybe();
  } else {
    const bool hint = hint_roll(985) && master().speech_timer == 0 && card_gone();
    switch (g_story_substep) {
      case 0: lesson_0(hint); break;
      case 1: lesson_1(hint); break;
      case 2: lesson_2(hint); break;
      case 3: lesson_3(); break;
      case 4: lesson_4(hint); break;
      case 5:
        // Waits for the end of the Master's praise as well as for the clip, so the line is not cut
        // off by the cinema.
        if (g_star_count <= 0 && master().speech_timer == 0 && clip_ready()) go_to(STORY_CINEMA_1);
        break;
      default: break;
    }
  }
  if (player().health <= 0.0f) {
    fail(STORY_START);
  } else if (master().health <= 0.0f && zevi().health <= 0.0f) {
    fail(STORY_SCENE_5);
  }
}

// ---------------------------------------------------------------- scene 2

constexpr int32_t PUNCH_BAG_HITS = 16;
// Looks from slot 10 upwards and returns the first punchbag body, or -1 when there is none; the
// caller then skips the hit test.
int32_t punch_bag_slot() {
  for (int32_t s = 10; s < FIGHTER_SLOTS; ++s) {
    if (g_fighters[s].body_type == BODY_PUNCH_BAG) return s;
  }
  return -1;
}

// No world is built here: scene 1's fighters, scenery and stars' leftovers carry over, and the
// entry only resets the counters and adds what this scene needs. That is why a failure goes back
// to STORY_START.
void enter_scene_2() {
  g_hud_show_health = g_hud_show_mushrooms = g_hud_show_butterflies = 0;
  g_story_counter = 0;
  g_tutorial_line = 0;
  master().speech_timer = 0;
  zero_player_pips();
  open_scene(STORY_SCENE_2);
  g_story_step = 0;
  // Run before the scrolls below are spawned, so this extra update reaches those left from scene 1
  // and not the new ones.
  story_step_signs();
  const int32_t w = level_w();
  spawn_scroll(6, static_cast<float>(w / 2 + 600), 606.0f);
  spawn_scroll(7, static_cast<float>(w / 2 - 250), 606.0f);
  spawn_scroll(13, -250.0f, -10.0f);
  spawn_scroll(32, -300.0f, -910.0f);
  // Controller -1 means that nobody steers the bag. It goes on team 2, against the player's team
  // 1, once the slot has been checked.
  const int32_t bag = fighter_spawn(BODY_PUNCH_BAG, w / 2 + 400, 150, -1, 1.2f);
  if (bag >= 0 && bag < FIGHTER_SLOTS) g_fighters[bag].team = 2;
  aim_hand(static_cast<float>(w / 2 + 400), 620.0f, 800.0f);
  apply_mix(3);
  ent_spawn_butterflies(1);
  g_time_bonus = 2000;
  master().stats[STAT_AIM_TIME].f = 0.1f;
  zevi().stats[STAT_AIM_TIME].f = 0.2f;
}

void scene_2_punch_bag(bool hint) {
  Fighter& m = master();
  const Fighter& p = player();
  // The Master stays on the far side of the bag's starting place as seen from the player, who is
  // to his left or right by 500.
  walk_to(STORY_MASTER, p.body_x < level_w() / 2 + 400 ? p.body_x + 500 : p.body_x - 500);
  // Taken before this step's hit is added. The hints change after 3 and after 10 hits, and within
  // each range they depend on whether an attacking limb is already chosen.
  const int32_t c = g_story_counter;
  const bool striking = p.strike_limb != LIMB_NONE;
  const bool strong = player_chi() >= 0.5f;
  if (hint) {
    if (c < 3 && !striking) {
      const char* lines[] = {"power up chi to create attack pips around your cursor",
                             "draw small circles with mouse to create attack pips",
                             "hold down right mouse button to select attack limb"};
      say_hint(m, lines, 3, 0);
    } else if (c < 3) {
      const char* lines[] = {strong ? "aim at the punchbag" : "power up your chi more!",
                             strong ? "release right mouse button to attack!" : "more chi power equals more atack power!"};
      say_hint(m, lines, 2, 0);
    } else if (c < 10 && !striking) {
      const char* lines[] = {"your chi level sets the attack energy level", "hit the punchbag!"};
      say_hint(m, lines, 2, 0);
    } else if (c < 10) {
      const char* lines[] = {"the arrows show which limb will attack", "to cancel attack, release over attacking limb"};
      say_hint(m, lines, 2, 0);
    } else if (!striking) {
      const char* lines[] = {"with more attack pips, you can do rapid attacks", "teach the punchbag a lesson!"};
      say_hint(m, lines, 2, 0);
    } else {
      const char* lines[] = {"aim past the punchbag for more powerful hits", "let loose on that bitch of a bag!"};
      say_hint(m, lines, 2, 0);
    }
  }
  // last_attacker is set by this step's fighter update: a contact held over several steps
  // counts once per step.
  const int32_t bag = punch_bag_slot();
  if (bag >= 0 && g_fighters[bag].last_attacker == STORY_PLAYER && g_master_anger < ANGRY) {
    g_story_counter += 1;
    if (m.speech_timer < 10) {
      static constexpr const char* PRAISE[5] = {"jolly good hit!", "nice one!", "yeah baby!", "great!", "oh yes!"};
      praise(m, PRAISE);
    }
  }
  // The count rises by at most one a step, so testing for equality cannot jump over 16. It is
  // emptied in the same breath, leaving the shared counter at 0 for later use.
  if (g_story_counter == PUNCH_BAG_HITS) {
    say(m, "you have the hang of that now!");
    g_story_counter = 0;
    g_story_step = 1;
    story_award_time_bonus();
    g_time_bonus = 2000;
  }
}

void scene_2_pots(bool hint) {
  Fighter& m = master();
  const Fighter& p = player();
  const int32_t w = level_w();
  // Read once at the top, so pots spawned further down in this call do not alter the tests of the
  // same step.
  const int32_t pots = g_pot_count;
  switch (g_story_step) {
    case 1:
      // The eight pots step left and upwards by 100 each: the first at the level's width and -800,
      // the last 700 further left at -1500. They land one after another and not in a heap.
      for (int32_t i = 0; i < 8; ++i) spawn_pot(static_cast<float>(w - 100 * i), static_cast<float>(-800 - 100 * i), 0);
      aim_hand(static_cast<float>(w), 620.0f, 800.0f);
      g_story_step = 2;
      break;
    case 2:
      walk_to(STORY_MASTER, w - 100);
      if (hint) {
        if (pots >= 5) {
          say(m, hand_okay() ? "smash all the pots quickly!" : "come over here!");
        } else if (pots >= 1) {
          say(m, "build up pips and do rapid attacks!");
        }
      }
      // An empty count moves the scene on in each phase, and the same block then spawns the next
      // batch and aims the hand at it.
      if (pots == 0) {
        say(m, "fantastic!");
        g_game_play_sample(CH_EFFECT_1, SAMPLE_WELL_DONE);
        for (int32_t i = 0; i < 4; ++i) spawn_pot(static_cast<float>(-100 + 100 * i), -1500.0f, 0);
        aim_hand(0.0f, 620.0f, 800.0f);
        g_story_step = 3;
        g_tutorial_line = 0;
        story_award_time_bonus();
        g_time_bonus = 2000;
      }
      break;
    case 3:
      walk_to(STORY_MASTER, 200);
      if (hint) {
        if (hand_okay() && head_y(p) > -800.0f) {
          // The cursor's height stands in for the player's intent: high chi with the cursor above
          // -600 earns encouragement, anything less the advice to power up.
          const bool up = player_chi() >= 0.8f && g_player_inputs[0].y <= -600.0f;
          const char* lines[] = {pots > 1 ? "you'll have to jump up to get those pots" : "you'll have to jump up to get that pot",
                                 up ? "come on! throw yourself up there!" : "come on , power up that chi!",
                                 "double click on flashing signs for hints!"};
          say_hint(m, lines, 3, 1);
        } else if (hand_okay()) {
          say(m, pots > 1 ? "very good! - now smash those pots" : "smash that pot");
        } else {
          if (m.body_x < 1000) say(m, "come over here!");
          g_tutorial_line = 0;
        }
      }
      if (pots == 0) {
        say(m, "you're getting good at this!");
        g_game_play_sample(CH_EFFECT_1, SAMPLE_WELL_DONE);
        spawn_pot(static_cast<float>(w / 2 - 900), -1000.0f, 1);
        spawn_pot(static_cast<float>(w / 2 - 600), -1000.0f, 1);
        aim_hand(static_cast<float>(w / 2 - 750), 620.0f, 800.0f);
        g_story_step = 4;
        story_award_time_bonus();
        g_time_bonus = 2000;
      }
      break;
    case 4:
      if (hint) {
        if (pots == 2) {
          g_tutorial_line = 0;
          say(m, "smash these last two pots");
        } else if (pots == 1) {
          const char* lines[] = {"pots often contain handy items!", "smash that last pot!"};
          say_hint(m, lines, 2, 0);
        }
      }
      // This last phase also waits for the clip. With the pots gone and the clip still loading,
      // the phase simply repeats.
      if (pots == 0 && clip_ready()) {
        g_game_play_sample(CH_EFFECT_1, SAMPLE_WELL_DONE);
        go_to(STORY_CINEMA_2);
        story_award_time_bonus();
      }
      break;
    default:
      break;
  }
}

void step_scene_2(const StorySceneRow& row) {
  prologue_fade(row);
  if (prologue_dismiss()) {
    say(master(), "okay, let's learn to attack!");
    // Chi and pips are emptied on the click so that the lesson on building them up begins from
    // nothing.
    zero_player_chi();
    zero_player_pips();
  }
  update_cursors({STORY_PLAYER, STORY_MASTER, STORY_ZEVI});
  apply_mix(3);
  regenerate_others();
  master_chat();
  if (cam_is_settled()) g_cam_tracking = 1;
  ent_spawn_drips();
  const bool hint = hint_roll(990) && master().speech_timer < 10 && card_gone() && g_master_anger < ANGRY;
  if (g_story_step == 0) {
    scene_2_punch_bag(hint);
  } else {
    // An angry Master turns the hints off through the flag, but the pots are still counted and
    // this part of the scene can be finished.
    scene_2_pots(hint);
  }
  if (player().health <= 0.0f) fail(STORY_START);
}

// ---------------------------------------------------------------- scene 3

void enter_scene_3() {
  g_hud_show_health = g_hud_show_mushrooms = g_hud_show_butterflies = 0;
  master().speech_timer = 0;
  open_scene(STORY_SCENE_3);
  g_story_step = 0;
  g_time_bonus = 0;
  story_step_signs();
  master().stats[STAT_AIM_TIME].f = 0.5f;
  zevi().stats[STAT_AIM_TIME].f = 0.8f;
  apply_mix(1);
  // The hold counters are cleared for all three, so no grip begun in scene 2 runs on into this
  // one. The fighters themselves are the ones from scene 1.
  for (int32_t s : {STORY_PLAYER, STORY_MASTER, STORY_ZEVI}) {
    g_fighters[s].hold_ticks_left = 0;
    g_fighters[s].hold_ticks_right = 0;
  }
}

// Both turn on the player; the lessons pause until the Master is calmed.
void turn_enemies() {
  master().team = 2;
  zevi().team = 2;
  master().stats[STAT_ACTION_THRESHOLD].i = 800;
  zevi().stats[STAT_ACTION_THRESHOLD].i = 800;
}

void scene_3_sparring() {
  Fighter& m = master();
  Fighter& z = zevi();
  const Fighter& p = player();
  const int32_t w = level_w();
  aim_hand(static_cast<float>(z.body_x), head_y(z), 700.0f);
  walk_to(STORY_MASTER, p.body_x - 400);
  m.stats[STAT_AIM_TIME].f = 0.2f;
  // While he is fit and more than 800 from the right end, Fat Zevi is on his way back to his
  // corner. Close to it, bleeding or at half health, he joins the opposing team and spars.
  if (z.body_x < w - 800 && z.bleed_ticks <= 0 && z.health > 0.5f) {
    walk_to(STORY_ZEVI, w - 100);
    z.stats[STAT_AIM_TIME].f = 0.2f;
    z.stats[STAT_ACTION_THRESHOLD].i = 992;
  } else {
    z.team = p.team + 1;
    z.stats[STAT_AIM_TIME].f = 0.5f;
    z.stats[STAT_ACTION_THRESHOLD].i = 985;
  }
  // Blocks stop adding to the counter at 16. They cannot end the sparring alone, since the test
  // for the end sits in the branch for the player's own hits.
  if (p.blocked && g_story_counter < 16) {
    if (m.speech_timer < 20) {
      static constexpr const char* BLOCKS[5] = {"nice block!", "ha! good defence!", "yeah! that's the way!", "great!",
                                                "great guarding!"};
      praise(m, BLOCKS);
    }
    g_story_counter += 1;
    if (g_story_counter == 8) say(m, "great! now try hitting him back!");
  }
  const bool hint = hint_roll(995) && m.speech_timer == 0;
  if (hint && g_story_counter < 8) {
    const char* lines[] = {"notice your health bar at the top of the screen!", "use your hands to block attacks!",
                           "move hand nearer to attacking limb for more success!"};
    say_hint(m, lines, 3, 0);
  } else if (hint && g_story_counter >= 9) {
    const char* lines[] = {"come on! attack fat zevi!", "show me your attacking skills!"};
    say_hint(m, lines, 2, 0);
  }
  if (z.last_attacker == STORY_PLAYER) {
    if (m.speech_timer < 20) {
      // From a count of 8 attacks are welcome. Before that the same hit is scolded and raises the
      // anger; both happen only when the Master's last line has nearly run out, so a quick series
      // of blows costs one point and not one per step.
      if (g_story_counter > 7) {
        static constexpr const char* GOOD[5] = {"yes! that's the way!", "good attack!", "great, get in there!",
                                                "good technique!", "brilliant!"};
        praise(m, GOOD);
      } else {
        static constexpr const char* BAD[5] = {"oi! don't attack him, just block!", "that wasn't called for!",
                                               "stop that! just try blocking first!",
                                               "don't hit him yet! you're being bad!",
                                               "stop that! you're making me angry!"};
        praise(m, BAD);
        g_master_anger += 1;
        // More than 3 is the same border as ANGRY: from the next step on step_scene_3 skips the
        // lesson switch.
        if (g_master_anger > 3) turn_enemies();
      }
    }
    g_story_counter += 1;
    // Ends at the 16th exchange or later. If blocks alone have brought the count to 16, the next
    // hit makes it 17 and passes.
    if (g_story_counter > 15 && g_master_anger < ANGRY) {
      say(m, "fantastic sparring!");
      g_story_step = 3;
      z.team = p.team;
      // Both the request and the running action are set to idle, and he returns to the player's
      // team, so he does not finish an attack after the sparring is over.
      g_ai_controllers[STORY_ZEVI].requested_action = AI_IDLE;
      g_ai_controllers[STORY_ZEVI].action = AI_IDLE;
      g_tutorial_line = 0;
    }
  }
}

void scene_3_reward(bool hint) {
  Fighter& m = master();
  const Fighter& p = player();
  // A new pot comes only with no pot, no weapon on the ground and none in hand. If the nunchukus
  // are lost, the reward can therefore be earned again and the scene cannot get stuck.
  if (g_pot_count == 0 && g_weapon_pickup_count == 0 && p.weapon != WEAPON_BALL_AND_CHAIN) {
    spawn_pot(static_cast<float>(p.body_x), -1000.0f, 3);
    recount();
  }
  if (hint) {
    if (g_pot_count > 0) {
      const char* lines[] = {"smash the pot for your reward!", "there is a nice reward in the pot!"};
      say_hint(m, lines, 2, 0);
    } else if (g_weapon_pickup_count == 1) {
      const char* lines[] = {"pick up the nunchukus with your hand!", "those flashing nunchukus are for you!"};
      say_hint(m, lines, 2, 0);
    } else if (p.weapon == WEAPON_BALL_AND_CHAIN) {
      const char* lines[] = {"have a play with the nunchukus!", "try swinging them around!"};
      say_hint(m, lines, 2, 0);
    }
  }
  if (p.weapon == WEAPON_BALL_AND_CHAIN) {
    g_story_counter += 1;
    // Kept at full health while it is held, so that it cannot break during the 1001 steps of
    // practice that the next test counts.
    if (Entity* wpn = ent_at(p.weapon_ent); wpn && p.weapon_ent > 0) wpn->health = 1.0f;
    if (g_story_counter > 1000) {
      say(m, "ahhh, i think i hear vori didu!");
      g_story_step = 6;
    }
  }
}

void step_scene_3(const StorySceneRow& row) {
  prologue_fade(row);
  if (prologue_dismiss()) say(master(), "let's learn some basic defence!");
  update_cursors({STORY_PLAYER, STORY_MASTER, STORY_ZEVI});
  regenerate_others();
  master_chat();
  if (cam_is_settled()) g_cam_tracking = 1;
  ent_spawn_drips();
  Fighter& m = master();
  Fighter& z = zevi();
  const Fighter& p = player();
  const int32_t w = level_w();
  if (g_master_anger < ANGRY) {
    switch (g_story_step) {
      case 0:
        // Leaves the switch, not the function: the failure test at the end still runs while the
        // card is up.
        if (!card_gone()) break;
        walk_to(STORY_MASTER, w / 2 - 500);
        walk_to(STORY_ZEVI, w);
        z.stats[STAT_AIM_TIME].f = 0.5f;
        aim_hand(static_cast<float>(z.body_x - 300), head_y(z), 700.0f);
        if (hint_roll(993) && m.speech_timer == 0) {
          const char* lines[] = {"go and face fat zevi!", "stand next to fat zevi"};
          say_hint(m, lines, 2, 0);
        }
        // Needs all three in place: the player at the hand, the Master left of the middle and Fat
        // Zevi within 300 of the right end.
        if (hand_okay() && m.body_x < w / 2 && z.body_x > w - 300) {
          say(m, "good! now put your guard up");
          g_story_step = 1;
          g_tutorial_line = 0;
        }
        break;
      case 1:
        aim_hand(static_cast<float>(z.body_x), head_y(z), 700.0f);
        request(STORY_MASTER, AI_TAKE_POSE_5);
        request(STORY_ZEVI, AI_TAKE_POSE_4);
        // The Master asks to be copied only once he holds the pose himself; his own check looks at
        // the same pose number as the player's below.
        if (hint_roll(995) && m.speech_timer == 0 && fighter_check_pose(&m, 5, 16, 0)) {
          if (hand_okay()) {
            const char* lines[] = {"put your guard up like me", "put your guard up against fat zevi"};
            say_hint(m, lines, 2, 0);
          } else {
            const char* lines[] = {"stand next to fat zevi!", "hurry up! stand next to fat zevi!"};
            say_hint(m, lines, 2, 0);
          }
        }
        if (fighter_check_pose(&p, 5, 96, 0) && hand_okay()) {
          g_story_step = 2;
          walk_to(STORY_ZEVI, w - 100);
          say(m, "good! now try blocking fat zevi attacks");
          // The sparring counts its exchanges from 0, and the health bar hidden by the entry is
          // shown from here on because blows now matter.
          g_story_counter = 0;
          g_hud_show_health = 1;
        }
        break;
      case 2:
        scene_3_sparring();
        break;
      case 3:
        aim_hand(static_cast<float>(w / 2), head_y(m), 700.0f);
        walk_to(STORY_MASTER, w / 2);
        walk_to(STORY_ZEVI, w / 2 + 500);
        z.stats[STAT_AIM_TIME].f = 0.5f;
        if (hint_roll(992) && m.speech_timer == 0) {
          const char* lines[] = {"enough fighting! - stand next to me", "i have to teach you a special pose!",
                                 "you will need this later on...", "", "", ""};
          if (g_tutorial_line >= 6) g_tutorial_line = 3;
          if (g_tutorial_line < 3) {
            say_hint(m, lines, 6, 3);
          } else {
            g_tutorial_line += 1;  // the silent lines
          }
        }
        if (g_tutorial_line > 3) {
          if (!hand_okay()) {
            say(m, "hurry up! - stand next to me");
            g_tutorial_line = 1;
          } else {
            m.stats[STAT_AIM_TIME].f = 2.0f;
            z.stats[STAT_AIM_TIME].f = 2.0f;
            say(m, "good!  now pay attention!");
            g_story_step = 4;
            g_tutorial_line = 0;
          }
        }
        break;
      case 4:
        aim_hand(static_cast<float>(m.body_x), head_y(m), 700.0f);
        request(STORY_MASTER, AI_BUTTERFLY_POSE);
        request(STORY_ZEVI, AI_BUTTERFLY_POSE);
        if (hint_roll(992) && m.speech_timer == 0 && fighter_check_pose(&m, 0, 16, 0)) {
          const char* lines[] = {"copy me - feet wide apart", "the butterfly pose! - remember this!",
                                 "put your arms up in the air like this"};
          say_hint(m, lines, 3, 1);
        }
        // The index is 0 until the Master has spoken his first line in the pose, so a player who
        // happens to stand right beforehand does not skip the demonstration.
        if (g_tutorial_line > 0 && fighter_check_pose(&p, 0, 64, 0) && hand_okay()) {
          story_award_time_bonus();
          say(m, "perfect! well done! - time for a reward!");
          g_story_step = 5;
          g_story_counter = 0;
        }
        break;
      case 5:
        scene_3_reward(hint_roll(990) && m.speech_timer == 0);
        break;
      case 6:
        if (clip_ready() && m.speech_timer == 0) {
          for (int32_t s : {STORY_MASTER, STORY_ZEVI}) {
            // Both helpers drop the butterfly pose before the cinema, which would otherwise find
            // them with the old request still standing.
            g_ai_controllers[s].action = AI_IDLE;
            g_ai_controllers[s].requested_action = AI_IDLE;
          }
          // The one scene whose follower depends on the result: story_next_state compares the
          // score and picks the cinema.
          go_to(story_next_state(STORY_SCENE_3));
        }
        break;
      default:
        break;
    }
  }
  if (player().health <= 0.0f) fail(STORY_START);
}

// ---------------------------------------------------------------- shared by scenes 4 on

// A cast member of a scene's table. Fields at their "unset" value (-1, or a negative real)
// keep the character's own.
struct CastRow {
  int32_t slot;  // also the controller
  int32_t x;
  float size;
  const char* name;
  int32_t character, team;
  float aim_time;             // stats word 2
  int32_t action_threshold;   // stats word 3
  int32_t leap_threshold;     // stats word 4
  float damage_factor;
  int32_t weapon;             // WEAPON_NONE: unarmed
  float health;
  int32_t chain;              // body_attach_chain kind, -1 none
  int32_t stride = -1;        // stats word 0
  int32_t butterflies = 0;
};
constexpr float UNSET = -1.0f;
constexpr int32_t NO_CHAIN = -1;
constexpr int32_t CHAIN_SHORT = 0;
constexpr int32_t CHAIN_LONG = 3;

// A group of hint lines: said in order from g_tutorial_line; past the end, on from `restart`.
// A null line is a silent one: its turn passes without a word.
struct HintGroup {
  const char* const* lines;
  int32_t count;
  int32_t restart;
};

// The count comes from the array's type, so it cannot fall out of step with the lines. The group
// keeps only a pointer, so the array has to outlive it, as the constants here do.
template <int32_t N>
constexpr HintGroup group(const char* const (&lines)[N], int32_t restart = 0) {
  return {lines, N, restart};
}

void say_group(Fighter& who, const HintGroup& g) {
  if (g.count <= 0) return;
  if (g_tutorial_line < 0 || g_tutorial_line >= g.count) g_tutorial_line = g.restart;
  if (const char* line = g.lines[g_tutorial_line]) say(who, line);
  g_tutorial_line += 1;
}

// A new world for a scene: the pool emptied, pointers for the listed controllers (the player's
// own hand on seat 0), the scenery map with the outdoor backdrop, then the cast in slot order.
void build_world(int32_t map, std::initializer_list<int32_t> pointers) {
  // The pool and the fighters are emptied before anything is placed. Entity indices remembered
  // from the previous world mean nothing afterwards.
  ent_remove_all();
  fighter_reset_all();
  for (int32_t c : pointers) spawn_pointer(c, c == STORY_PLAYER ? 0 : -1);
  world_spawn_scenery_map(map);
  ent_spawn_outdoor_backdrop();
}

void spawn_cast_row(const CastRow& r) {
  const int32_t slot = spawn_cast(r.x, r.slot, r.size, r.name, r.character, r.team);
  if (slot == FIGHTER_NO_SLOT) return;
  Fighter& f = g_fighters[slot];
  // The comparisons with 0 are what makes -1 and UNSET keep the character's value, which
  // spawn_cast has already loaded. A row can therefore not ask for a negative value.
  if (r.stride >= 0) f.stats[STAT_STRIDE].i = r.stride;
  if (r.aim_time >= 0.0f) f.stats[STAT_AIM_TIME].f = r.aim_time;
  if (r.action_threshold >= 0) f.stats[STAT_ACTION_THRESHOLD].i = r.action_threshold;
  if (r.leap_threshold >= 0) f.stats[STAT_LEAP_THRESHOLD].i = r.leap_threshold;
  if (r.damage_factor >= 0.0f) f.damage_factor = r.damage_factor;
  if (r.weapon != WEAPON_NONE) fighter_equip_weapon(&f, r.weapon);
  // Replaces the full health that spawn_cast gave, which is how the troll of scene 5 starts
  // knocked out.
  f.health = r.health;
  f.butterflies = r.butterflies;
}

// A chain is a body of its own in the first free slot: the chains hang once the cast stands,
// so that every member keeps the slot of its table row.
template <size_t N>
void spawn_cast_table(const CastRow (&rows)[N]) {
  for (const CastRow& r : rows) spawn_cast_row(r);
  for (const CastRow& r : rows) {
    // Tests the slot again because a fighter that failed to spawn leaves no body for the chain to
    // hang on.
    if (r.chain != NO_CHAIN && g_fighters[r.slot].body_type != BODY_NONE) body_attach_chain(r.slot, r.chain);
  }
  g_local_fighter = 0;
}

void follow(std::initializer_list<int32_t> slots) {
  int32_t list[CAM_FOLLOW_SLOTS];
  for (int32_t& s : list) s = -1;
  int32_t n = 0;
  for (int32_t s : slots) {
    // Slots beyond the camera's capacity are dropped silently, and places not used keep -1.
    if (n < CAM_FOLLOW_SLOTS) list[n++] = s;
  }
  cam_set_follow_list(list);
}

// The scene's opening shot: the camera snapped to (zoom, x, y), then moved to (zoom_to, x_to,
// y_to); the automatic camera takes over once it has arrived.
struct Shot {
  float zoom, x, y;
  float zoom_to, zoom_seconds;
  float x_to, y_to, view_seconds;
  float manual_zoom;
};
void open_shot(const Shot& s) {
  // Each curve is snapped before it gets its goal; the move then starts from the shot's own values
  // and not from wherever the last scene left the camera.
  util_curve_snap(&g_camera.zoom, s.zoom);
  util_curve_snap(&g_camera.x, s.x);
  util_curve_snap(&g_camera.y, s.y);
  util_curve_move_to(&g_camera.zoom, s.zoom_to, s.zoom_seconds);
  util_curve_move_to(&g_camera.x, s.x_to, s.view_seconds);
  util_curve_move_to(&g_camera.y, s.y_to, s.view_seconds);
  g_manual_zoom_level = s.manual_zoom;
  // scene_head turns tracking back on when the camera has settled. Until then the title card does
  // not react to a click.
  g_cam_tracking = 0;
}

// The shared head of a scene's step: the prologue, and the camera handed back once settled.
// True on the step the title card is dismissed.
bool scene_head(const StorySceneRow& row) {
  prologue_fade(row);
  // The click is tested before tracking is restored, so the card can go from the step after the
  // camera arrives at the earliest.
  const bool dismissed = prologue_dismiss();
  if (cam_is_settled()) g_cam_tracking = 1;
  return dismissed;
}

bool is_down(const Fighter& f) { return f.health <= 0.0f; }
// Smaller values are higher: a head at -1200 is above -1000, one at -800 is not.
bool above(const Fighter& f, float y) { return head_y(f) < y; }

// A floor that keeps a fighter on its feet until the goal: health below `floor` is set to it.
void floor_health(Fighter& f, float floor) {
  if (f.health < floor) f.health = floor;
}
// The weapon it holds never breaks.
void hold_weapon(const Fighter& f) {
  if (Entity* w = ent_at(f.weapon_ent); w && f.weapon_ent > 0) w->health = 1.0f;
}
bool holds_rock(const Fighter& f) {
  const Entity* e = ent_at(f.held_ent);
  return e && f.held_ent > 0 && e->type == ENT_ROCK;
}

void spawn_at(int32_t type, float x, float y, float depth, uint32_t p0 = 0, uint32_t p1 = 0) {
  // Fills in what most scene objects share: no further parameters, the same seventh word and any
  // free slot. Types that need more words call ent_spawn themselves.
  ent_spawn(type, x, y, depth, p0, p1, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
}

// ---------------------------------------------------------------- scene 4

constexpr int32_t SCENE_4_MAP = 1;
constexpr int32_t SCENE_4_STARS = 8;
constexpr int32_t SCENE_4_BUTTERFLIES = 16;
constexpr CastRow SCENE_4_CAST[] = {
    {STORY_PLAYER, 800, 1.0f, "VORI DIDU", 3, 1, UNSET, -1, -1, UNSET, WEAPON_NONE, 1.0f, CHAIN_LONG},
};

constexpr const char* S4_M0[] = {"oh, how i want to fly to the stars!", "let's eat some special mushrooms!",
                                 "move my hand to a mushroom, then to my mouth!", "put some mushrooms into my mouth!",
                                 "come on! let's munch some mushrooms!"};
constexpr const char* S4_M1[] = {"yummy mushrooms! more more!", "notice the mushroom bar at the top of the screen!"};
constexpr const char* S4_M300[] = {"that's enough mushrooms!", "i'm feeling full now!", "try dragging me into the sky!",
                                   "take me to the stars!"};
constexpr const char* S4_M450[] = {"don't eat too many mushrroms!", "too many mushrroms make me sick!"};
// By mushroom power: the group of the first row whose upper bound is above it.
struct MushroomHints {
  int32_t below;
  HintGroup group;
};
// Searched in order, so the bounds must rise. No mushrooms gives the first group, 120 the second,
// 300 the third because the bound is exclusive, and 500 the fourth. From 600 on no row fits and
// nothing is said.
constexpr MushroomHints SCENE_4_MUSHROOM_HINTS[] = {
    {1, group(S4_M0, 2)}, {300, group(S4_M1)}, {450, group(S4_M300)}, {600, group(S4_M450)}};

constexpr const char* S4_FEW[] = {"let's catch some butterflies!", "only a flashing butterfly can be caught",
                                  "to catch a butterfly, move hand over it",
                                  "notice the butterfly bar at the top of the screen",
                                  "we need at least 3 buterflies!", "use mushroom power to find some buttflies!"};
constexpr const char* S4_ENOUGH_AIR[] = {"we have enough butterflies!", "notice the butterfly bar flashing at the top!",
                                         "let's land and summon a magic power!", "stand back on the ground!"};
constexpr const char* S4_ENOUGH_GROUND[] = {"we have enough butterflies!",
                                            "notice the butterfly bar flashing at the top!",
                                            "remember the butterfy pose?",
                                            "do the butterfly pose to summon magic power!"};
// The three null entries take up turns without a word, so after the advice there is a longer pause
// before it comes round again.
constexpr const char* S4_FLAME[] = {"let's fry that wasps nest", "attack with hand to use flame magic!",
                                    "aim with the mouse cursor!", nullptr, nullptr, nullptr};
constexpr const char* S4_LIGHTNING[] = {"let's zap that wasps nest!", "attack with hand to use lightning magic!",
                                        "aim with the mouse cursor!", nullptr, nullptr, nullptr};
constexpr int32_t SCENE_4_BUTTERFLIES_NEEDED = 3;
constexpr float SCENE_4_GROUND_Y = 70.0f;  // a head above this is off the ground

void enter_scene_4() {
  g_head_cannon_drops = 0;
  // The health bar stays as story_enter_state set it. The mushroom bar returns with the first
  // mushroom eaten and the butterfly bar once the stars are collected.
  g_hud_show_mushrooms = g_hud_show_butterflies = 0;
  g_story_step = 0;
  g_tutorial_line = 0;
  open_scene(STORY_SCENE_4);
  build_world(SCENE_4_MAP, {STORY_PLAYER});
  spawn_cast_table(SCENE_4_CAST);
  follow({STORY_PLAYER});
  story_step_signs();
  const int32_t w = level_w();
  spawn_scroll(8, static_cast<float>(w / 2 - 400), 606.0f);
  spawn_scroll(9, static_cast<float>(w / 2 + 400), 606.0f);
  spawn_scroll(18, 400.0f, 606.0f);
  spawn_scroll(17, static_cast<float>(w + 300), 606.0f);
  float hx = 0.0f, hy = 0.0f;
  head_sprite(player(), &hx, &hy);
  open_shot({-0.15f, hx - 400.0f, hy, 1.0f, 3.0f, hx, hy, 4.0f, 1.0f});
  // Overrides the 0.5 that story_enter_state sets before each entry; step_scene_4 then rewrites it
  // on each step according to the player's height.
  g_cam_min_zoom = 2.0f;
  apply_mix(5);
  g_time_bonus = 4000;
  for (int32_t i = 0; i < SCENE_4_STARS; ++i) {
    // The x lies within 500 of the middle, and each star hangs 1200 above the one before, from
    // -500 to -8900, so the climb needs ever more mushroom power.
    const float x = static_cast<float>(w / 2 - 500 + util_random() % 1000);
    spawn_at(ENT_SECRET_STAR, x, static_cast<float>(-500 - 1200 * i), 1.0f, ent_word_i(255), ent_word_i(1000));
  }
  // The second word is the interval between waves and has to be stored as a float, as the note at
  // NestRow explains.
  spawn_at(ENT_WASP_NEST, static_cast<float>(w + 100), -586.0f, 1.0f, ent_word_i(1), ent_word_f(1000.0f));
  g_world_frozen = 0;
}

void scene_4_stars(Fighter& p, bool hint) {
  if (p.mushroom > 0) g_hud_show_mushrooms = 1;
  if (hint) {
    for (const MushroomHints& h : SCENE_4_MUSHROOM_HINTS) {
      if (p.mushroom < h.below) {
        say_group(p, h.group);
        break;
      }
    }
  }
  // story_enter_state recounts after the entry, so the eight stars are already in the count when
  // this is first tested.
  if (g_star_count == 0) {
    story_award_time_bonus();
    g_story_step = 1;
    g_tutorial_line = 0;
    // The butterflies appear only now, so the power cannot be summoned from them before the stars
    // are done.
    ent_spawn_butterflies(SCENE_4_BUTTERFLIES);
    say(p, "fantastic!");
    g_hud_show_butterflies = 1;
    g_time_bonus = 3000;
  }
}

void scene_4_butterflies(Fighter& p, bool hint) {
  if (hint) {
    if (p.butterflies < SCENE_4_BUTTERFLIES_NEEDED) {
      say_group(p, group(S4_FEW));
    } else {
      // The advice with enough butterflies depends on height: in the air the player is told to
      // land, since the pose belongs on the ground.
      say_group(p, above(p, SCENE_4_GROUND_Y) ? group(S4_ENOUGH_AIR) : group(S4_ENOUGH_GROUND));
    }
  }
  if (p.power == POWER_FLAME) {
    story_award_time_bonus();
    say(p, "aha! flame fists!");
    g_story_step = 2;
    g_tutorial_line = 0;
  } else if (p.power == POWER_LIGHTNING) {
    // Lightning is the harder summons: its bonus counts, without the fanfare.
    fighter_add_score(&p, static_cast<float>(g_time_bonus), 2.0f);
    say(p, "aha! lightning fists!");
    g_story_step = 2;
    g_tutorial_line = 0;
    g_time_bonus = 0;
  }
}

void scene_4_nest(Fighter& p, bool hint) {
  if (hint) say_group(p, p.power == POWER_LIGHTNING ? group(S4_LIGHTNING) : group(S4_FLAME));
  // The power spent ends the scene whether or not the nest still stands.
  if (p.power == POWER_NONE && clip_ready()) {
    fighter_add_score(&p, static_cast<float>(g_time_bonus), 2.0f);
    g_time_bonus = 0;
    go_to(STORY_CINEMA_4);
  }
}

// The automatic camera's lowest zoom: close in while the head is high in the sky.
void min_zoom_by_height(float high, float low) { g_cam_min_zoom = above(player(), -1000.0f) ? high : low; }

void step_scene_4(const StorySceneRow& row) {
  scene_head(row);
  update_cursors({STORY_PLAYER});
  ent_spawn_mushrooms_maybe();
  min_zoom_by_height(4.0f, 2.0f);
  Fighter& p = player();
  // The card matters only in the first phase; the later ones cannot begin before play is under
  // way.
  const bool hint = hint_roll(990) && p.speech_timer == 0 && (g_story_step != 0 || card_gone());
  switch (g_story_step) {
    case 0: scene_4_stars(p, hint); break;
    case 1: scene_4_butterflies(p, hint); break;
    case 2: scene_4_nest(p, hint); break;
    default: break;
  }
  if (is_down(p)) fail(row.restart);
}

// ---------------------------------------------------------------- scene 5

constexpr int32_t SCENE_5_MAP = 1;
constexpr int32_t STORY_TROLL = 10;
constexpr int32_t RISING_STAR_EVERY = 16;  // steps between the knocked-out troll's stars
// The last row has health 0 and the rest are set to full. The troll's team, 2, makes him an
// opponent once scene 6 wakes him.
constexpr CastRow SCENE_5_CAST[] = {
    {STORY_PLAYER, 2800, 1.0f, "RA RO RA", 1, 1, UNSET, -1, -1, 0.2f, WEAPON_BALL_AND_CHAIN, 1.0f, NO_CHAIN},
    {STORY_MASTER, 2600, 1.1f, "MASTER ZEM YOSU", 0, 1, UNSET, -1, 999, 0.1f, WEAPON_NONE, 1.0f, CHAIN_SHORT},
    {STORY_ZEVI, 3000, 1.05f, "FAT ZEVI", 2, 1, UNSET, -1, 999, 0.1f, WEAPON_NONE, 1.0f, NO_CHAIN},
    // Knocked out from the start: only a thrown rock wakes him (the scene's goal).
    {STORY_TROLL, 400, 0.95f, "VODKA TROLL", STORY_CHARACTER_TROLL, 2, 0.2f, 990, 996, 0.3f, WEAPON_NONE, 0.0f,
     NO_CHAIN},
};
constexpr const char* S5_TWO[] = {"swing your nunchukus around to smash those big rocks.",
                                  "come on, grab the hand and swing those nunchukus!",
                                  "swing those nunchukus and smash the big rocks!"};
constexpr const char* S5_ONE[] = {"smash the other big rock", "come on, smash the big rock with your nunchukus",
                                  "swing those nunchukus and smash the big rock!"};

void enter_scene_5() {
  g_story_counter = 0;
  open_scene(STORY_SCENE_5);
  build_world(SCENE_5_MAP, {STORY_PLAYER, STORY_MASTER, STORY_ZEVI, STORY_TROLL});
  spawn_cast_table(SCENE_5_CAST);
  follow({STORY_PLAYER, STORY_MASTER, STORY_ZEVI});
  spawn_scroll(19, static_cast<float>(level_w() / 2 + 500), 606.0f);
  float hx = 0.0f, hy = 0.0f;
  head_sprite(player(), &hx, &hy);
  open_shot({-0.2f, hx, hy, 1.5f, 3.0f, hx, hy, 3.0f, 1.5f});
  g_story_step = 0;
  // The two boulders start at -9000 and -13000, so the second comes down well after the first.
  spawn_at(ENT_BOULDER, 2000.0f, -9000.0f, 0.9f);
  spawn_at(ENT_BOULDER, 3500.0f, -13000.0f, 0.9f);
  apply_mix(6);
  g_time_bonus = 4000;
  g_world_frozen = 0;
}

void scene_5_boulders(Fighter& m) {
  if (!card_gone()) return;
  if (hint_roll(990) && m.speech_timer == 0) {
    // Both groups have three lines and share the index, so breaking one boulder goes on with the
    // next line and does not start over.
    if (g_boulder_count == 2) say_group(m, group(S5_TWO));
    if (g_boulder_count == 1) say_group(m, group(S5_ONE));
  }
  if (g_boulder_count == 0) {
    story_award_time_bonus();
    say(m, "Very good!");
    g_story_step = 1;
    g_tutorial_line = 0;
    cam_follow_living_fighters();  // in this scene it keeps the knocked-out troll
  }
}

void scene_5_rock(Fighter& m) {
  const bool may = m.speech_timer == 0 && card_gone();
  if (may && hint_roll(996)) say(m, "try and hit the troll with a rock.");
  // Keeps one rock available: as soon as the count is 0 another falls in the middle of the level.
  // The recount that follows stops a second one on the next step.
  if (g_rock_count == 0) {
    spawn_at(ENT_ROCK, static_cast<float>(level_w() / 2), 0.0f, 0.95f);
    recount();
  }
  // A separate draw, made after the one above. If both succeed on the same step, this later line
  // replaces the earlier one.
  if (may && hint_roll(996)) {
    say(m, holds_rock(player()) ? "to let go of rock, let go of left mouse button."
                                : "pick a rock up by holding the left mouse button.");
  }
}

void step_scene_5(const StorySceneRow& row) {
  Fighter& m = master();
  if (scene_head(row)) {
    say(m, "I think that smelly animal is out for the count...");
    // A timer above 0 holds back the hints further down, which ask for exactly 0, so they do not
    // overwrite this line on the same step.
    m.speech_timer = 2;
    g_tutorial_line = 0;
  }
  if (g_story_step == 0) {
    scene_5_boulders(m);
  } else if (g_boulder_count == 0) {
    scene_5_rock(m);
  }
  if (m.hit_by_throw) say(m, "ouch!");
  if (zevi().hit_by_throw) say(zevi(), "that really hurts, be more careful!");
  update_cursors({STORY_PLAYER, STORY_MASTER, STORY_ZEVI, STORY_TROLL});
  // The allies neither grab nor strike here: the boulders are the player's to break.
  for (int32_t c : {STORY_MASTER, STORY_ZEVI}) {
    // Placed after update_cursors, so nothing the cursors may write into the allies' buttons
    // survives the step.
    g_player_inputs[c].left = 0;
    g_player_inputs[c].right = 0;
  }
  ent_spawn_mushrooms_maybe();
  const Fighter& troll = fighter(STORY_TROLL);
  // The three conditions have to meet on one step. A throw that lands while a boulder still stands
  // or the clip is loading does not end the scene, and the player has to hit again.
  if (troll.hit_by_throw && g_boulder_count == 0 && clip_ready()) {
    go_to(STORY_CINEMA_5);
  } else {
    g_story_counter += 1;
    // The counter is raised first and compared with more than 16, so a star rises on every 17th
    // step.
    if (g_story_counter > RISING_STAR_EVERY) {
      g_story_counter = 0;
      spawn_at(ENT_RISING_STAR, static_cast<float>(troll.body_x), 654.0f, 1.0f);
    }
  }
  // The player's fall alone loses the scene, while the Master and Fat Zevi must both be down.
  if (is_down(player()) || (is_down(m) && is_down(zevi()))) fail(row.restart);
}

// ---------------------------------------------------------------- scene 6

constexpr const char* S6_LOW_CHI[] = {"power up your chi!"};
constexpr const char* S6_FIGHT[] = {"go on, kick his head in!", "try using mushroom power", "hit that smelly thing!"};
constexpr const char* S6_PRAISE[5] = {"yes! hit him!", "good attack!", "great, get in there!", "good technique!",
                                      "let him have it!"};
constexpr float SCENE_6_TROLL_FLOOR = 0.1f;
constexpr float SCENE_6_TROLL_GOAL = 0.15f;

void enter_scene_6() {
  open_scene(STORY_SCENE_6);
  // Scene 5's world and cast stay. The player loses the nunchukus, and the knocked-out troll gets
  // full health and takes up a set of his own.
  fighter_equip_weapon(&player(), WEAPON_NONE);
  Fighter& troll = fighter(STORY_TROLL);
  troll.health = 1.0f;
  fighter_equip_weapon(&troll, WEAPON_BALL_AND_CHAIN);
  follow({STORY_PLAYER, STORY_MASTER, STORY_ZEVI, STORY_TROLL});
  float hx = 0.0f, hy = 0.0f;
  head_sprite(troll, &hx, &hy);
  open_shot({-0.1f, hx + 100.0f, hy - 200.0f, 1.0f, 3.0f, hx + 100.0f, hy - 200.0f, 1.0f, 1.0f});
}

// The allies keep behind the player, on the side away from the troll.
void scene_6_allies() {
  const Fighter& p = player();
  const bool troll_left = fighter(STORY_TROLL).body_x < p.body_x;
  const struct {
    int32_t slot, gap;
  } allies[] = {{STORY_MASTER, 500}, {STORY_ZEVI, 700}};
  for (const auto& a : allies) {
    const int32_t x = fighter(a.slot).body_x;
    // With the troll on the left and the player at 2000, a Master at 2300 is inside the 400 margin
    // and is sent to 2500, Fat Zevi to 2700. An ally already further back than the margin is left
    // alone.
    if (troll_left && x < p.body_x + 400) walk_to(a.slot, p.body_x + a.gap);
    if (!troll_left && x > p.body_x - 400) walk_to(a.slot, p.body_x - a.gap);
  }
}

void step_scene_6(const StorySceneRow& row) {
  scene_head(row);
  update_cursors({STORY_PLAYER, STORY_MASTER, STORY_ZEVI, STORY_TROLL});
  ent_spawn_mushrooms_maybe();
  Fighter& m = master();
  Fighter& troll = fighter(STORY_TROLL);
  hold_weapon(troll);
  scene_6_allies();
  if (hint_roll(990) && m.speech_timer == 0) {
    say_group(m, player_chi() < 0.3f ? group(S6_LOW_CHI) : group(S6_FIGHT));
  }
  if (troll.last_attacker == STORY_PLAYER && m.speech_timer < 20) praise(m, S6_PRAISE);
  // The floor of 0.1 lies below the goal of 0.15. A beaten troll stays on his feet and the goal
  // stays met while the clip is still loading.
  floor_health(troll, SCENE_6_TROLL_FLOOR);
  if (troll.health < SCENE_6_TROLL_GOAL && clip_ready()) {
    story_award_time_bonus();
    go_to(STORY_CINEMA_6);
  }
  if (is_down(player()) || is_down(m)) fail(row.restart);
}

// ---------------------------------------------------------------- scene 7

constexpr int32_t SCENE_7_MAP = 2;
constexpr int32_t STORY_NINJA_A = 9;
constexpr int32_t STORY_NINJA_B = 10;
constexpr CastRow SCENE_7_CAST[] = {
    {STORY_PLAYER, 2100, 1.0f, "RA RO RA", 1, 1, UNSET, -1, -1, 0.2f, WEAPON_NONE, 1.0f, NO_CHAIN},
    {STORY_MASTER, 2000, 1.05f, "MASTER ZEM YOSU", 0, 1, UNSET, 960, 990, 0.1f, WEAPON_NONE, 1.0f, CHAIN_SHORT},
    {STORY_NINJA_A, 1000, 1.1f, "FILTHY_NINJA", 5, 2, 0.2f, 975, 800, 0.3f, WEAPON_NONE, 1.0f, NO_CHAIN},
    {STORY_NINJA_B, 1200, 1.15f, "FILTHY_NINJA", 5, 2, 0.2f, 980, 995, 0.3f, WEAPON_NONE, 1.0f, NO_CHAIN},
};
constexpr const char* S7_POT[] = {"smash that pot!", "that pot might have a weapon in it!", "see the pot in the tree!"};
constexpr const char* S7_ARMED[] = {"hit the ninjas with your weapon", "weapons break after a few hits!",
                                    "go on - really smack those ninjas!"};
constexpr float NINJA_FLOOR = 0.1f;
constexpr float NINJA_GOAL = 0.15f;
constexpr int32_t POT_NUNCHUKA = 2;

void enter_scene_7() {
  open_scene(STORY_SCENE_7);
  build_world(SCENE_7_MAP, {STORY_PLAYER, STORY_MASTER, STORY_NINJA_A, STORY_NINJA_B});
  spawn_cast_table(SCENE_7_CAST);
  follow({STORY_PLAYER, STORY_MASTER, STORY_NINJA_A, STORY_NINJA_B});
  const float w2 = static_cast<float>(level_w() / 2);
  spawn_scroll(20, w2 - 500.0f, 606.0f);
  spawn_scroll(21, w2 + 500.0f, 606.0f);
  spawn_scroll(32, w2, -3264.0f);
  open_shot({0.0f, w2, 470.0f, 1.0f, 2.0f, w2 + 100.0f, 470.0f, 2.0f, 2.0f});
  apply_mix(8);
  g_world_frozen = 0;
}

void step_scene_7(const StorySceneRow& row) {
  scene_head(row);
  update_cursors({STORY_PLAYER, STORY_MASTER, STORY_NINJA_A, STORY_NINJA_B});
  ent_spawn_mushrooms_maybe();
  ent_spawn_boulder_maybe();
  Fighter& m = master();
  const Fighter& p = player();
  const int32_t w = level_w();
  const bool unarmed = p.weapon == WEAPON_NONE;
  // The draw stands last, so a random number is used only when no pot exists and the player is
  // unarmed. It succeeds for 5 values in 1000.
  if (g_pot_count == 0 && unarmed && util_random() % 1000 > 994) {
    ent_spawn(ENT_POT, static_cast<float>(w - 200), -1000.0f, 1.0f, ent_word_i(POT_NUNCHUKA), 0, 0, 0, 0, 0, 0,
              ent_word_f(1.3f), -1);
    recount();
  }
  if (hint_roll(990) && m.speech_timer == 0) {
    if (g_pot_count > 0 && unarmed) say_group(m, group(S7_POT));
    if (!unarmed) say_group(m, group(S7_ARMED));
  }
  // The Master moves only when the player is more than 500 away, and then to within 400. The
  // difference keeps him from stepping back and forth at the border.
  if (p.body_x < m.body_x - 500) walk_to(STORY_MASTER, p.body_x + 400);
  if (p.body_x > m.body_x + 500) walk_to(STORY_MASTER, p.body_x - 400);
  bool beaten = false;
  for (int32_t s : {STORY_NINJA_A, STORY_NINJA_B}) {
    Fighter& n = fighter(s);
    // As with the troll, the floor is lower than the goal, so a beaten ninja neither falls nor
    // recovers the scene's goal while the clip loads.
    if (n.health <= NINJA_FLOOR) n.health = NINJA_FLOOR;
    // Collected with an or: one ninja brought to 0.15 is enough to win, the other may still be
    // fresh.
    beaten |= n.health <= NINJA_GOAL;
  }
  if (beaten && clip_ready()) {
    story_award_time_bonus();
    go_to(STORY_CINEMA_7);
  }
  if (is_down(p)) fail(row.restart);
}

// ---------------------------------------------------------------- scene 8

constexpr int32_t SCENE_8_MAP = 2;
constexpr int32_t STORY_RO_TAN_VAD = 11;
constexpr CastRow SCENE_8_CAST[] = {
    {STORY_PLAYER, 2900, 1.0f, "RA RO RA", 1, 1, UNSET, -1, -1, 0.1f, WEAPON_NONE, 1.0f, NO_CHAIN},
    {STORY_MASTER, 2800, 1.05f, "MASTER ZEM YOSU", 0, 1, UNSET, 985, 980, 0.2f, WEAPON_SHORT_SWORD, 1.0f, NO_CHAIN,
     200},
    {STORY_NINJA_A, 500, 1.1f, "NINJA", 5, 2, 0.3f, 990, 500, 0.3f, WEAPON_SHORT_SWORD, 1.0f, NO_CHAIN},
    {STORY_NINJA_B, 700, 1.15f, "NINJA", 5, 2, 0.2f, 990, 990, 0.3f, WEAPON_SHORT_SWORD, 1.0f, NO_CHAIN},
    {STORY_RO_TAN_VAD, 600, 1.2f, "RO TAN VAD", 6, 2, 0.15f, 980, 999, 0.3f, WEAPON_NONE, 1.0f, NO_CHAIN},
};
constexpr const char* S8_CHASE[] = {"go and get ro tun vad!", "i'll take care of these ninjas",
                                    "get ro tun vad - these ninjas are invincible!"};
constexpr const char* S8_BACK[] = {"quick! down here!", "these ninjas are getting harder!", "help me!"};

// Ro Tan Vad's flight: the target of the last row whose heights and health hold. The last row
// also ends his refills.
struct FlightRule {
  float x_from_middle;  // the target x: level width / 2 + this, or the fixed x below
  float fixed_x;        // used when x_from_middle is 0
  float y;
  float player_above, player_below;  // the player's head between these heights (y up is negative)
  float own_below;                   // his own head below this height
  float health_below;
  int32_t butterflies;               // given on reaching this rule, -1 none
};
constexpr float ANY_HEIGHT = 1.0e9f;
// From low to high: he hovers near the right end while the player is down, moves over the middle
// when the player climbs past -830, and flees to the left at -4830 once the player is past -3330
// and his health is under a half.
constexpr FlightRule SCENE_8_FLIGHT[] = {
    {0.0f, -300.0f, -530.0f, ANY_HEIGHT, -830.0f, -330.0f, 2.0f, -1},
    {-600.0f, 0.0f, -3830.0f, -830.0f, -ANY_HEIGHT, -3130.0f, 2.0f, -1},
    {0.0f, 200.0f, -4830.0f, -3330.0f, -ANY_HEIGHT, -4130.0f, 0.5f, 3},
};

void scene_8_flight(Fighter& ro) {
  // He is refilled while he has two butterflies or fewer. The last rule gives him three, so from
  // then on he lives on the mushroom power that is left and finally has to come down.
  if (ro.butterflies <= 2) ro.mushroom = 500;
  if (ro.mushroom <= 0) return;
  const float ph = head_y(player());
  const float own = head_y(ro);
  const int32_t w = level_w();
  // There is no break, so a later row overwrites an earlier one. With the player at -3500, himself
  // at -3000 and health 0.4, rows two and three both hold and he flies to x 200 at -4830. If no
  // row holds, his previous target stands.
  for (const FlightRule& r : SCENE_8_FLIGHT) {
    // "below y" means a larger y: the player's head lies under player_below and over player_above.
    const bool player_ok = ph > r.player_below && ph < r.player_above;
    if (!player_ok || !(own > r.own_below) || !(ro.health < r.health_below)) continue;
    AiController& ai = g_ai_controllers[STORY_RO_TAN_VAD];
    ai.requested_action = AI_FLY_TO;
    // A negative fixed x counts from the level's right end.
    ai.target_x = r.x_from_middle != 0.0f ? w / 2 + static_cast<int32_t>(r.x_from_middle)
                  : r.fixed_x < 0.0f      ? w + static_cast<int32_t>(r.fixed_x)
                                          : static_cast<int32_t>(r.fixed_x);
    ai.target_y = static_cast<int32_t>(r.y);
    if (r.butterflies >= 0) ro.butterflies = r.butterflies;
  }
}

void enter_scene_8() {
  open_scene(STORY_SCENE_8);
  build_world(SCENE_8_MAP, {STORY_PLAYER, STORY_MASTER, STORY_NINJA_A, STORY_NINJA_B, STORY_RO_TAN_VAD});
  spawn_cast_table(SCENE_8_CAST);
  follow({STORY_PLAYER, STORY_MASTER, STORY_NINJA_A, STORY_NINJA_B, STORY_RO_TAN_VAD});
  float hx = 0.0f, hy = 0.0f;
  head_sprite(fighter(STORY_RO_TAN_VAD), &hx, &hy);
  open_shot({-0.4f, hx, 470.0f, 1.5f, 2.0f, hx, 470.0f, 2.0f, 1.5f});
  apply_mix(9);
  g_world_frozen = 0;
}

void step_scene_8(const StorySceneRow& row) {
  scene_head(row);
  Fighter& m = master();
  Fighter& ro = fighter(STORY_RO_TAN_VAD);
  const Fighter& p = player();
  if (hint_roll(990) && m.speech_timer == 0) {
    // He asks for the chase while the player is near the ground, and calls the player back down
    // once Ro Tan Vad is beaten.
    if (!is_down(ro) && !above(p, -330.0f)) say_group(m, group(S8_CHASE));
    if (is_down(ro) && above(p, -330.0f)) say_group(m, group(S8_BACK));
  }
  if (card_gone()) scene_8_flight(ro);
  update_cursors({STORY_PLAYER, STORY_MASTER, STORY_NINJA_A, STORY_NINJA_B, STORY_RO_TAN_VAD});
  // The Master and the ninjas hold their ground: the chase is the player's alone.
  for (int32_t s : {STORY_MASTER, STORY_NINJA_A, STORY_NINJA_B}) {
    // Restored on each step together with their weapons, so none of the three can be put out of
    // the fight for good.
    fighter(s).health = 1.0f;
    hold_weapon(fighter(s));
  }
  const int32_t w = level_w();
  // About 4 steps in 1000 bring a pot, up to four at a time. They start between -7000 and -4001,
  // where the chase takes place; draws below 51 of 100 give content 9, the others 8.
  if (util_random() % 1000 > 995 && g_pot_count < 4) {
    const float x = static_cast<float>(util_random() % w);
    const float y = static_cast<float>(-7000 + util_random() % 3000);
    spawn_pot(x, y, util_random() % 100 < 51 ? 9 : 8);
    recount();
  }
  if (is_down(ro)) {
    story_award_time_bonus();  // once: it empties the bonus
    // The player must also be back near the ground. Until then this block repeats, with the bonus
    // already paid out.
    if (clip_ready() && !above(p, -30.0f)) go_to(STORY_CINEMA_8);
  }
  if (is_down(p)) fail(row.restart);
}

// ---------------------------------------------------------------- scene 9

constexpr int32_t SCENE_9_MAP = 2;
// The Master's health of 0 leaves him lying beside the player; here only the player's own health
// decides the scene.
constexpr CastRow SCENE_9_CAST[] = {
    {STORY_PLAYER, 2900, 1.0f, "RA RO RA", 1, 1, UNSET, -1, -1, UNSET, WEAPON_NONE, 1.0f, NO_CHAIN},
    {STORY_MASTER, 2800, 1.05f, "MASTER ZEM YOSU", 0, 1, UNSET, -1, -1, UNSET, WEAPON_NONE, 0.0f, NO_CHAIN},
};

void enter_scene_9() {
  g_cam_min_zoom = 1.0f;
  build_world(SCENE_9_MAP, {STORY_PLAYER});
  spawn_cast_table(SCENE_9_CAST);
  open_scene(STORY_SCENE_9);
  player().health = 0.1f;  // after the card: the scene is the healing
  follow({STORY_PLAYER});
  const float w2 = static_cast<float>(level_w() / 2);
  spawn_scroll(22, w2 - 500.0f, 606.0f);
  spawn_scroll(23, w2 + 500.0f, 606.0f);
  float hx = 0.0f, hy = 0.0f;
  head_sprite(player(), &hx, &hy);
  open_shot({-0.7f, hx, hy, 0.5f, 4.0f, hx, hy, 4.0f, 0.5f});
  apply_mix(10);
  g_world_frozen = 0;
}

void step_scene_9(const StorySceneRow& row) {
  scene_head(row);
  update_cursors({STORY_PLAYER});
  if (player().health >= 1.0f && clip_ready()) {
    story_award_time_bonus();
    go_to(STORY_CINEMA_9);
  }
  if (is_down(player())) fail(row.restart);
  // Set after the goal tests and for the next look at the camera: wide while the head is above
  // -1000, close otherwise.
  min_zoom_by_height(4.0f, 1.0f);
}

// ---------------------------------------------------------------- scene 10

constexpr int32_t SCENE_10_MAP = 3;
constexpr int32_t SCENE_10_BUTTERFLIES = 40;
constexpr int32_t SECRET_STAR_FALLING_OBJECTS = 3;
constexpr CastRow SCENE_10_CAST[] = {
    {STORY_PLAYER, 2600, 1.0f, "RA RO RA", 1, 1, UNSET, -1, -1, UNSET, WEAPON_NONE, 1.0f, NO_CHAIN},
};
// A hanging nest: its wave variant, and the steps between its waves, which the nest reads as
// a float word (an integer word would read as almost 0: a wave every step).
struct NestRow {
  float x, y, depth;
  int32_t variant;
  float interval;
};
constexpr NestRow SCENE_10_NESTS[] = {{3984.0f, -586.0f, 1.2f, 0, 800.0f}, {6944.0f, -420.0f, 0.95f, 1, 1000.0f}};
struct ScrollRow {
  int32_t topic;
  float x_from_middle;  // x = level width / 2 + this, unless fixed
  bool fixed;
  float x, y;
};
constexpr ScrollRow SCENE_10_SCROLLS[] = {{24, -600.0f, false, 0.0f, 606.0f}, {25, 0.0f, false, 0.0f, 606.0f},
                                          {26, 600.0f, false, 0.0f, 606.0f},  {27, 0.0f, true, 300.0f, 606.0f},
                                          {33, 0.0f, true, 7260.0f, -8790.0f}};
constexpr float SCENE_10_EGG_X = 6960.0f;

void enter_scene_10() {
  g_head_cannon_drops = 1;
  open_scene(STORY_SCENE_10);
  g_cam_min_zoom = 2.5f;
  build_world(SCENE_10_MAP, {STORY_PLAYER});
  spawn_cast_table(SCENE_10_CAST);
  ent_spawn_butterflies(SCENE_10_BUTTERFLIES);
  for (const NestRow& n : SCENE_10_NESTS) spawn_at(ENT_WASP_NEST, n.x, n.y, n.depth, ent_word_i(n.variant), ent_word_f(n.interval));
  follow({STORY_PLAYER});
  const float w2 = static_cast<float>(level_w() / 2);
  // A fixed row uses its own x, the others are measured from the middle, so these move with the
  // width of the level.
  for (const ScrollRow& r : SCENE_10_SCROLLS) spawn_scroll(r.topic, r.fixed ? r.x : w2 + r.x_from_middle, r.y);
  const int32_t body = fighter_spawn(BODY_WASPS_NEST, 100, 370, -1, 1.0f);
  if (body >= 0 && body < FIGHTER_SLOTS) {
    g_fighters[body].team = 3;
    g_fighters[body].health = 1.0f;
  }
  const int32_t egg = ent_spawn(ENT_EGG_NEST, SCENE_10_EGG_X, -8160.0f, 0.99f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
  // The remembered slot is replaced only when the nest was really spawned, so a negative index
  // never gets in.
  if (egg >= 0) g_egg_nest_slot = egg;
  float hx = 0.0f, hy = 0.0f;
  head_sprite(player(), &hx, &hy);
  open_shot({-0.7f, hx, hy, 1.0f, 4.0f, hx, hy, 4.0f, 1.0f});
  apply_mix(11);
  g_world_frozen = 0;
}

void step_scene_10(const StorySceneRow& row) {
  scene_head(row);
  update_cursors({STORY_PLAYER});
  ent_spawn_mushrooms_maybe();
  // The entry's recount has counted the nest body's sprites: a count of 0 is the body destroyed.
  if (g_nest_limb_count == 0 && g_story_dragons == 0) {
    g_story_dragons = 1;
    // Without the hook the answer is no, and the star is left out. It appears only while that
    // extra is still locked.
    const bool locked = g_story_hooks.falling_objects_locked && g_story_hooks.falling_objects_locked();
    if (locked) {
      spawn_at(ENT_SECRET_STAR, SCENE_10_EGG_X, -8560.0f, 1.0f, ent_word_i(SECRET_STAR_FALLING_OBJECTS),
               ent_word_i(2000));
    }
  }
  if (g_wasp_nest_count == 0 && clip_ready()) {
    story_award_time_bonus();
    go_to(STORY_CINEMA_10);
  }
  if (is_down(player())) fail(row.restart);
  const Fighter& p = player();
  // High up the limit is 5.0. Near the ground it is 2.0, or 3.5 while the fighter has a cannon, an
  // index below 1 meaning none.
  g_cam_min_zoom = above(p, -1000.0f) ? 5.0f : (p.cannon_ent < 1 ? 2.0f : 3.5f);
}

// ---------------------------------------------------------------- scenes 11 to 16

constexpr int32_t MAP_FOREST = 4;
constexpr int32_t MAP_DUEL = 7;
constexpr int32_t STORY_ZAZ_GUARDED = 10;  // scene 14's Zaz Bul Zuz behind his ninjas
constexpr int32_t STORY_ZAZ = 8;           // scenes 15 and 16
constexpr int32_t POT_DOG = 7;
constexpr int32_t POT_SHORT_SWORD = 9;
constexpr int32_t SKY_POTS = 4;

constexpr CastRow SCENE_11_CAST[] = {
    {STORY_PLAYER, 2000, 1.0f, "RA RO RA", 1, 1, UNSET, -1, -1, 0.2f, WEAPON_NONE, 1.0f, NO_CHAIN},
    {8, 1800, 1.05f, "FILTHY_NINJA", 5, 2, 0.15f, 985, 700, 0.3f, WEAPON_SHORT_SWORD, 1.0f, NO_CHAIN},
    {9, 2200, 1.1f, "FILTHY_NINJA", 5, 2, 0.2f, 990, 990, 0.3f, WEAPON_SHORT_SWORD, 1.0f, NO_CHAIN},
};
constexpr CastRow SCENE_13_CAST[] = {
    {STORY_PLAYER, 2100, 1.0f, "RA RO RA", 1, 1, UNSET, -1, -1, 0.2f, WEAPON_NONE, 1.0f, NO_CHAIN},
    {8, 2000, 1.05f, "TROLL", STORY_CHARACTER_TROLL, 2, 0.15f, 975, 950, 0.1f, WEAPON_NONE, 1.0f, NO_CHAIN},
};
// The guarded Zaz Bul Zuz needs stride -1 spelled out, since the butterflies come after it in the
// row.
constexpr CastRow SCENE_14_CAST[] = {
    {STORY_PLAYER, 2100, 1.0f, "RA RO RA", 1, 1, UNSET, -1, -1, 0.2f, WEAPON_NONE, 1.0f, NO_CHAIN},
    {8, 1000, 1.05f, "NINJA", 5, 2, 0.15f, 975, 920, 0.3f, WEAPON_SHORT_SWORD, 1.0f, NO_CHAIN},
    {9, 1000, 1.1f, "NINJA", 5, 2, 0.15f, 975, 950, 0.3f, WEAPON_SHORT_SWORD, 1.0f, NO_CHAIN},
    {STORY_ZAZ_GUARDED, 1200, 0.8f, "ZAZ BUL ZUZ", 4, 2, 0.3f, 975, 995, 0.1f, WEAPON_NONE, 1.0f, NO_CHAIN, -1, 3},
};
constexpr CastRow SCENE_15_CAST[] = {
    {STORY_PLAYER, 2100, 1.0f, "RA RO RA", 1, 1, UNSET, -1, -1, UNSET, WEAPON_NONE, 1.0f, NO_CHAIN},
    {STORY_ZAZ, 1000, 1.1f, "ZAZ BUL ZUZ", 4, 2, 0.2f, 970, 970, 0.2f, WEAPON_SHORT_SWORD, 1.0f, NO_CHAIN, -1, 3},
};
constexpr const char* S15_TAUNTS[] = {"vori didu is mine!", "how dare you try and take me on!",
                                      "i'll crush you like a worm!", "you are making me mad!",
                                      "you're no match for me!"};
constexpr const char* S16_TAUNTS[] = {"you'll never rescue vori didu!", "give up you weakling!",
                                      "think you're good eh!", "you're no match for me!", "i'm going to smack you!"};

// A new world for a fight in the forest or the duel's clearing; the camera stays put.
void enter_fight(int32_t state, int32_t map, std::initializer_list<int32_t> slots) {
  open_scene(state);
  util_curve_snap(&g_camera.zoom, 1.0f);
  // Tracking is on from the first step because there is no opening shot, so the title card can be
  // clicked as soon as the cinema overlay has gone.
  g_cam_tracking = 1;
  build_world(map, slots);
}

// A pot high in the sky, on a draw above the threshold while fewer than SKY_POTS exist; its
// content is first_kind plus a draw below kinds.
void sky_pot(int32_t threshold, int32_t first_kind, int32_t kinds) {
  // The draw comes first and is used up on each step, even with the sky already full of pots.
  if (!(util_random() % 1000 > threshold && g_pot_count < SKY_POTS)) return;
  const float x = static_cast<float>(util_random() % level_w());
  const float y = static_cast<float>(-12000 + util_random() % 1000);
  // With kinds 1 no second number is drawn. The call with first_kind 1 and kinds 9 gives contents
  // 1 to 9, the one with 1 and 2 gives 1 or 2.
  const int32_t kind = first_kind + (kinds > 1 ? util_random() % kinds : 0);
  spawn_pot(x, y, kind);
  recount();
}

bool both_down(int32_t a, int32_t b) { return is_down(fighter(a)) && is_down(fighter(b)); }

void win_scene(int32_t next) {
  // Paid before the change of state; the bonus belongs to the scene that is being left.
  story_award_time_bonus();
  go_to(next);
}

void enter_scene_11() {
  open_scene(STORY_SCENE_11);
  build_world(MAP_FOREST, {STORY_PLAYER, 8, 9});
  spawn_cast_table(SCENE_11_CAST);
  ent_spawn_butterflies(30);
  follow({STORY_PLAYER, 8, 9});
  float hx = 0.0f, hy = 0.0f;
  head_sprite(player(), &hx, &hy);
  open_shot({-0.7f, hx, hy, 0.5f, 2.0f, hx, hy, 2.0f, 0.5f});
  apply_mix(12);
  g_world_frozen = 0;
}

void step_scene_11(const StorySceneRow& row) {
  scene_head(row);
  update_cursors({STORY_PLAYER, 8, 9});
  // The single pot comes back after it is broken, on about 4 steps in 1000, and its place is fixed
  // near the right end.
  if (g_pot_count == 0 && util_random() % 1000 > 995) {
    spawn_pot(static_cast<float>(level_w() - 500), -2500.0f, POT_DOG);
    recount();
  }
  ent_spawn_mushrooms_maybe();
  if (both_down(8, 9) && clip_ready()) win_scene(STORY_CINEMA_11);
  if (is_down(player())) fail(row.restart);
}

void enter_scene_12() {
  open_scene(STORY_SCENE_12);
  // The second round is fought in scene 11's world with the same two ninjas stood up again.
  // Nothing is rebuilt, which is why a failure here restarts scene 11.
  fighter(8).health = 1.0f;
  fighter(9).health = 1.0f;
  apply_mix(13);
}

void step_scene_12(const StorySceneRow& row) {
  scene_head(row);
  update_cursors({STORY_PLAYER, 8, 9});
  sky_pot(995, POT_SHORT_SWORD, 1);
  ent_spawn_mushrooms_maybe();
  ent_spawn_boulder_maybe();
  if (both_down(8, 9) && clip_ready()) win_scene(STORY_CINEMA_12);
  if (is_down(player())) fail(row.restart);
}

void enter_scene_13() {
  enter_fight(STORY_SCENE_13, MAP_FOREST, {STORY_PLAYER, 8});
  spawn_cast_table(SCENE_13_CAST);
  ent_spawn_butterflies(30);
  follow({STORY_PLAYER, 8});
  apply_mix(14);
  const int32_t w = level_w();
  // The rocks are spread over the last 800 of the level and from the ground at 670 up to -7329, so
  // they rain down over a while.
  for (int32_t i = 0; i < 32; ++i) {
    const float x = static_cast<float>(w - util_random() % 800);
    const float y = static_cast<float>(670 - util_random() % 8000);
    spawn_at(ENT_ROCK, x, y, 0.9f);
  }
  g_world_frozen = 0;
}

void step_scene_13(const StorySceneRow& row) {
  scene_head(row);
  update_cursors({STORY_PLAYER, 8});
  ent_spawn_mushrooms_maybe();
  ent_spawn_boulder_maybe();
  sky_pot(995, 1, 2);
  if (is_down(fighter(8)) && clip_ready()) win_scene(STORY_CINEMA_13);
  if (is_down(player())) fail(row.restart);
}

void enter_scene_14() {
  enter_fight(STORY_SCENE_14, MAP_FOREST, {STORY_PLAYER, 8, 9, STORY_ZAZ_GUARDED});
  spawn_cast_table(SCENE_14_CAST);
  ent_spawn_butterflies(30);
  follow({STORY_PLAYER, 8, 9, STORY_ZAZ_GUARDED, 11});
  apply_mix(15);
  g_world_frozen = 0;
}

// Zaz Bul Zuz above the fight, out of reach: the last rule whose heights hold gives his target.
void scene_14_zaz(Fighter& zaz) {
  // Butterflies, mushroom power and health are refilled on each step, so he can neither run out of
  // flight nor be beaten here. The scene is won by the two ninjas alone.
  if (zaz.butterflies < 3) zaz.butterflies = 3;
  zaz.mushroom = 500;
  zaz.health = 1.0f;
  const float ph = head_y(player());
  const float own = head_y(zaz);
  const int32_t w = level_w();
  AiController& ai = g_ai_controllers[STORY_ZAZ_GUARDED];
  ai.requested_action = AI_FLY_TO;
  // The rules are tried in turn and a later one wins. With the player at -4000 and Zaz Bul Zuz at
  // -3000 both the second and the third hold, and he dives to 170 in the middle. When none holds
  // he keeps his last target.
  if (ph > -130.0f && own > -130.0f) {
    ai.target_x = w - 300;
    ai.target_y = -530;
  }
  if (ph < -830.0f && own > -3830.0f) {
    ai.target_x = w / 2 + 1000;
    ai.target_y = -4330;
  }
  if (ph < -3830.0f && own < -330.0f) {
    ai.target_x = w / 2;
    ai.target_y = 170;
  }
}

void step_scene_14(const StorySceneRow& row) {
  scene_head(row);
  update_cursors({STORY_PLAYER, 8, 9, STORY_ZAZ_GUARDED});
  // He stays where he was placed until the card is gone, and he is not refilled before that
  // either.
  if (card_gone()) scene_14_zaz(fighter(STORY_ZAZ_GUARDED));
  sky_pot(997, 1, 9);
  ent_spawn_mushrooms_maybe();
  if (both_down(8, 9) && clip_ready()) win_scene(STORY_CINEMA_14);
  if (is_down(player())) fail(row.restart);
}

void enter_scene_15() {
  enter_fight(STORY_SCENE_15, MAP_DUEL, {STORY_PLAYER, STORY_ZAZ});
  spawn_cast_table(SCENE_15_CAST);
  ent_spawn_butterflies(40);
  follow({STORY_PLAYER, STORY_ZAZ});
  apply_mix(16);
  g_world_frozen = 0;
}

void taunt(Fighter& zaz, const HintGroup& g) {
  if (hint_roll(995) && zaz.speech_timer == 0 && card_gone()) say_group(zaz, g);
}

void step_scene_15(const StorySceneRow& row) {
  scene_head(row);
  update_cursors({STORY_PLAYER, STORY_ZAZ});
  Fighter& zaz = fighter(STORY_ZAZ);
  taunt(zaz, group(S15_TAUNTS));
  if (zaz.butterflies < 3) zaz.butterflies = 3;
  // Held at 0.4 with the goal under 0.5: he cannot be knocked out in this scene, and the goal
  // stays met until the clip is ready.
  floor_health(zaz, 0.4f);
  if (zaz.health < 0.5f && clip_ready()) win_scene(STORY_CINEMA_15);
  ent_spawn_mushrooms_maybe();
  if (is_down(player())) fail(row.restart);
}

void enter_scene_16() {
  open_scene(STORY_SCENE_16);
  // The same fighter goes on from scene 15. He loses the sword, gets other fighting values and
  // climbs back to 0.7 health; this time no floor holds him, so he can be beaten.
  Fighter& zaz = fighter(STORY_ZAZ);
  fighter_equip_weapon(&zaz, WEAPON_NONE);
  zaz.stats[STAT_AIM_TIME].f = 0.1f;
  zaz.stats[STAT_ACTION_THRESHOLD].i = 965;
  zaz.stats[STAT_LEAP_THRESHOLD].i = 970;
  zaz.damage_factor = 0.2f;
  zaz.butterflies = 6;
  zaz.health = 0.7f;
  apply_mix(17);
}

void step_scene_16(const StorySceneRow& row) {
  scene_head(row);
  update_cursors({STORY_PLAYER, STORY_ZAZ});
  Fighter& zaz = fighter(STORY_ZAZ);
  taunt(zaz, group(S16_TAUNTS));
  // He keeps regaining his lightning.
  if (zaz.butterflies < 6 && util_random() % 100 > 96) zaz.butterflies = 6;
  if (is_down(zaz) && clip_ready()) win_scene(STORY_FINALE);
  sky_pot(996, 1, 9);
  ent_spawn_mushrooms_maybe();
  ent_spawn_boulder_maybe();
  if (is_down(player())) fail(row.restart);
}

// ---------------------------------------------------------------- cinemas

void cinema_view(const StoryCinemaRow& c) {
  float x = 0.0f, y = 0.0f;
  const Fighter& f = fighter(c.fighter);
  switch (c.view) {
    case VIEW_HEAD:
      head_sprite(f, &x, &y);
      x += c.dx;
      y += c.dy;
      break;
    case VIEW_HEAD_X_Y470:
      head_sprite(f, &x, &y);
      y = 470.0f;
      break;
    case VIEW_LEVEL_MIDDLE:
      x = static_cast<float>(level_w() / 2);
      y = 470.0f;
      break;
    default:
      // Views without a camera place leave the curves and the tracking as they are.
      return;
  }
  util_curve_move_to(&g_camera.zoom, c.zoom, c.zoom_seconds);
  util_curve_move_to(&g_camera.x, x, c.view_seconds);
  util_curve_move_to(&g_camera.y, y, c.view_seconds);
  // step_cinema waits for tracking to come back before it freezes the world and starts the clip,
  // so the fight stays visible during the camera's move.
  g_cam_tracking = 0;
}

void enter_cinema(const StoryCinemaRow& c) {
  g_subtitle_frame_offset = c.state == STORY_CINEMA_TRAINING_FAILED ? STORY_SKIP_SUBTITLES : 0;
  // Each cinema is a stretch of one long film, so its row sets the frame to begin at. The end is
  // found by comparing the same counter with the last frame.
  g_film_frame = c.first_frame;
  // Without a camera move there is nothing to wait for and the clip starts here. The other cinemas
  // start theirs in step_cinema once the camera has arrived.
  if (c.view == VIEW_NONE) {
    play_clip();
  } else {
    cinema_view(c);
  }
  if (c.mix >= 0) apply_mix(c.mix);
}

// Used while the camera tracks, whereas mixes_every_step also applies during its move. Cinemas 1,
// 2, 5 and the failed training are in neither list and keep the mix of their row.
bool mixes_on_start(int32_t s) {
  return s == STORY_CINEMA_4 || s == STORY_CINEMA_6 || s == STORY_CINEMA_7 || s == STORY_CINEMA_8 ||
         s == STORY_CINEMA_9 || s == STORY_CINEMA_10;
}
bool mixes_every_step(int32_t s) {
  return s == STORY_CINEMA_3 || s == STORY_CINEMA_7 || s == STORY_CINEMA_8 || s == STORY_CINEMA_9 ||
         s == STORY_CINEMA_10;
}

void leave_cinema(const StoryCinemaRow& c) {
  if (c.state == STORY_CINEMA_TRAINING_FAILED) {
    // The training's failed cinema ends in the failed screen and not in its row's next state.
    fail(STORY_START);
  } else {
    go_to(c.next);
  }
}

void step_cinema(const StoryCinemaRow& c) {
  if (c.view == VIEW_NONE) {
    story_fade_cinema(1, 8);
    apply_mix(MIX_CINEMA);
  } else {
    if (g_cam_tracking) {
      // The frozen flag doubles as the mark that the clip has started. It must be 0 when the
      // cinema begins, and prologue_fade sees to that in each scene.
      if (!g_world_frozen) play_clip();
      g_world_frozen = 1;
      // In steps of 8 the picture needs 32 steps from nothing to 255, and a click counts only from
      // then on.
      story_fade_cinema(1, 8);
      if (mixes_on_start(c.state)) apply_mix(MIX_CINEMA);
    }
    if (mixes_every_step(c.state)) apply_mix(MIX_CINEMA);
  }
  update_cursors({STORY_PLAYER});
  const bool click = cursor_fresh_left_click(0) && g_cinema_fade == 255;
  if (c.state == STORY_FINALE) {
    // The finale has its own end frame and leaves for the credits. Returning below keeps it away
    // from the comparison with the row's last frame, which is -1.
    if (click || g_film_frame >= STORY_FINALE_END_FRAME) {
      if (g_story_hooks.credits_start) g_story_hooks.credits_start(true);
      g_game_state = STATE_CREDITS;
    }
    return;
  }
  // Skipping sets the film to its last frame, so a click and a clip played to its end leave
  // through the same test on the next line.
  if (click) g_film_frame = c.last_frame;
  if (g_film_frame >= c.last_frame) leave_cinema(c);
}

// ---------------------------------------------------------------- start and intro

void enter_start() {
  g_subtitle_frame_offset = 0;
  g_cam_tracking = 0;
  g_cinema_volume = 255;
  ent_remove_all();
  fighter_reset_all();
  g_fade_alpha = 0;
  apply_mix(0);
  g_world_frozen = 0;
  // A session left through the failed screen or the pause menu may have left dragons and a
  // half-shown stage clear of the ninja game behind; the training starts without either.
  g_story_dragons = 0;
  g_stage_clear_timer = 0;
  g_bonus_awarded = 0;
}

void enter_intro() {
  g_subtitle_frame_offset = 0;
  g_story_step = 0;  // the intro's clip is not started yet
  g_master_anger = 0;
  if (g_story_hooks.load_clip) g_story_hooks.load_clip("Sounds\\Movie_Clip_1.ogg");
  g_cinema_volume = 255;
  // Fully opaque at once, with no fade-in: the intro follows the black of the start state.
  g_cinema_fade = 255;
  g_film_frame = INTRO_FIRST_FRAME;
  g_game_play_sample(CH_EFFECT_1, SAMPLE_WELL_DONE);
}

void step_intro() {
  // Comes on top of the 4 that story_update takes off on the same step. Together that is 6 a step,
  // so the black of 255 is gone after 43 steps.
  g_fade_alpha -= 2;
  if (g_fade_alpha < 0) g_fade_alpha = 0;
  // The clip starts once it is loaded: started at the entry, it would be the clip before.
  if (g_story_step == 0 && !clip_pending()) {
    play_clip();
    g_story_step = 1;
  }
  show_panel(STORY_PANEL_INTRO);
  update_cursors({STORY_PLAYER});
  // A click moves the film to the end, and the line below leaves for scene 1 on the same step.
  if (cursor_fresh_left_click(0)) g_film_frame = INTRO_LAST_FRAME;
  if (g_film_frame >= INTRO_LAST_FRAME) go_to(STORY_SCENE_1);
}

void spawn_dragons() {
  const Fighter& p = player();
  for (int32_t i = 0; i < g_story_dragons; ++i) {
    const uint32_t p7 = ent_word_f(1.3f);
    const float x = static_cast<float>(p.body_x);
    const int32_t head = ent_spawn(ENT_DRAGON_HEAD, x, 570.0f, 0.9f, 0, 0, 0, 0, 0, 0, 0, p7, -1);
    // The parts hang on each other by index: the shadow and the body on the head, the two wings on
    // the body. If a parent cannot be spawned, its parts are skipped too.
    if (head < 0) continue;
    ent_spawn(ENT_SHADOW, x, 570.0f, 0.9f, ent_word_i(head), 0, 0, 0, 0, 0, 0, p7, -1);
    const int32_t body = ent_spawn(ENT_DRAGON_BODY, x, 570.0f, 0.9f, 0, ent_word_i(head), 0, 0, 0, 0, 0, p7, -1);
    if (body < 0) continue;
    ent_spawn(ENT_DRAGON_WING, x, 570.0f, 0.9f, 0, ent_word_i(body), 0, 0, 0, 0, 0, p7, -1);
    // The second wing differs from the first only in its third word, 1 instead of 0.
    ent_spawn(ENT_DRAGON_WING, x, 570.0f, 0.9f, 0, ent_word_i(body), ent_word_f(1.0f), 0, 0, 0, 0, p7, -1);
  }
}

void run_state_step() {
  const int32_t s = g_story_state;
  if (s == STORY_START) {
    // The start state lasts a single step: it blackens the screen, begins to fade out the old
    // cinema and moves on to the intro.
    g_fade_alpha = 255;
    story_fade_cinema(0, 1);
    film_loop_backdrop();
    go_to(STORY_INTRO);
    return;
  }
  if (s == STORY_INTRO) {
    step_intro();
    return;
  }
  if (const StoryCinemaRow* c = story_cinema_row(s)) {
    step_cinema(*c);
    return;
  }
  const StorySceneRow* row = story_scene_row(s);
  if (!row) {
    // No state of the story (a world built without it): nothing moves on, and the local
    // player's cursor still follows the mouse.
    update_cursors({STORY_PLAYER});
    return;
  }
  switch (s) {
    case STORY_SCENE_1: step_scene_1(*row); break;
    case STORY_SCENE_2: step_scene_2(*row); break;
    case STORY_SCENE_3: step_scene_3(*row); break;
    case STORY_SCENE_4: step_scene_4(*row); break;
    case STORY_SCENE_5: step_scene_5(*row); break;
    case STORY_SCENE_6: step_scene_6(*row); break;
    case STORY_SCENE_7: step_scene_7(*row); break;
    case STORY_SCENE_8: step_scene_8(*row); break;
    case STORY_SCENE_9: step_scene_9(*row); break;
    case STORY_SCENE_10: step_scene_10(*row); break;
    case STORY_SCENE_11: step_scene_11(*row); break;
    case STORY_SCENE_12: step_scene_12(*row); break;
    case STORY_SCENE_13: step_scene_13(*row); break;
    case STORY_SCENE_14: step_scene_14(*row); break;
    case STORY_SCENE_15: step_scene_15(*row); break;
    case STORY_SCENE_16: step_scene_16(*row); break;
    default:
      // A scene row without a step of its own: only its prologue and failure test run.
      prologue_fade(*row);
      prologue_dismiss();
      update_cursors({STORY_PLAYER});
      // Without a player body the health of an empty slot could read as 0, so such a world is not
      // treated as lost.
      if (player().health <= 0.0f && player().body_type != BODY_NONE) fail(row->restart);
      break;
  }
}

}  // namespace

// ---------------------------------------------------------------- tables

const StorySceneRow* story_scene_row(int32_t state) {
  // The pointer returned leads into the constant table and stays valid. Null means that the state
  // is no scene, which run_state_step and open_scene both rely on.
  for (const StorySceneRow& r : SCENES) {
    if (r.state == state) return &r;
  }
  return nullptr;
}

const StoryCinemaRow* story_cinema_row(int32_t state) {
  // A state found here is run as a cinema before the scene table is even asked, so one state must
  // not stand in both tables.
  for (const StoryCinemaRow& r : CINEMAS) {
    if (r.state == state) return &r;
  }
  return nullptr;
}

int32_t story_next_state(int32_t state) {
  if (state == STORY_SCENE_3) {
    // The target of the score curve is used and not its running value, so points just awarded
    // count in full while the display is still climbing. A score of 10000 fails, 10001 passes.
    const float target = util_curve_target(&g_fighters[STORY_PLAYER].score_curve);
    return target > static_cast<float>(TRAINING_PASS_SCORE) ? STORY_CINEMA_3 : STORY_CINEMA_TRAINING_FAILED;
  }
  const StorySceneRow* row = story_scene_row(state);
  // A state that is not a scene is its own successor, so the caller stays where it is.
  return row ? row->next : state;
}

const char* const STORY_INTRO_CARD[STORY_INTRO_LINES] = {
    "BASIC TRAINING", " ", " ", "JOIN FAT ZEVI AND THE MASTER", "IN THE TRANQUIL GARDEN OF TAO", " ",
    "SCORE OVER 10,000 POINTS TO MEET VORI DIDU!", " ", "click left mouse button to skip cinema scenes"};

int32_t story_title_lines(int32_t state, const char* lines[STORY_TITLE_LINES]) {
  const StorySceneRow* row = story_scene_row(state);
  if (!row) return 0;
  const char* const* labels = nullptr;
  int32_t n = 0;
  switch (state) {
    case STORY_SCENE_1: labels = CARD_SCENE_1; n = 5; break;
    case STORY_SCENE_2: labels = CARD_SCENE_2; n = 6; break;
    case STORY_SCENE_3: labels = CARD_SCENE_3; n = 5; break;
    case STORY_SCENE_4: labels = CARD_SCENE_4; n = 5; break;
    case STORY_SCENE_5: labels = CARD_SCENE_5; n = 5; break;
    case STORY_SCENE_6: labels = CARD_SCENE_6; n = 3; break;
    case STORY_SCENE_7: labels = CARD_SCENE_7; n = 3; break;
    case STORY_SCENE_8: labels = CARD_SCENE_8; n = 2; break;
    case STORY_SCENE_9: labels = CARD_SCENE_9; n = 3; break;
    case STORY_SCENE_10: labels = CARD_SCENE_10; n = 4; break;
    case STORY_SCENE_11: labels = CARD_SCENE_11; n = 2; break;
    case STORY_SCENE_12: labels = CARD_SCENE_12; n = 2; break;
    case STORY_SCENE_13: labels = CARD_SCENE_13; n = 2; break;
    case STORY_SCENE_14: labels = CARD_SCENE_14; n = 3; break;
    case STORY_SCENE_15: labels = CARD_SCENE_15; n = 2; break;
    case STORY_SCENE_16: labels = CARD_SCENE_16; n = 2; break;
    default: break;
  }
  lines[0] = row->heading;
  for (int32_t i = 0; i < n && i + 1 < STORY_TITLE_LINES; ++i) lines[i + 1] = labels[i];
  return n + 1;
}

StoryObjective story_objective() {
  // An empty key with -1 means that there is nothing to show. The states and phases not named
  // below keep it, such as scene 5 until the boulders are gone.
  StoryObjective o = {"", -1};
  switch (g_story_state) {
    case STORY_SCENE_2:
      if (g_story_step == 0) {
        // After five hits this reads 11. The %d is left in the key, with the number beside it.
        o = {"HIT THE PUNCH BAG %d TIMES", PUNCH_BAG_HITS - g_story_counter};
      } else {
        o = {"SMASH %d POTS!", g_pot_count};
      }
      break;
    case STORY_SCENE_4:
      if (g_story_step == 1) {
        o.key = "COLLECT BUTTERLFIES AND SUMMON POWER!";
      } else if (g_star_count > 0) {
        o = {"COLLECT %d BONUS STARS!", g_star_count};
      }
      break;
    case STORY_SCENE_5: if (g_story_step == 1) o.key = "HIT THE TROLL WITH A ROCK!"; break;
    case STORY_SCENE_6: o.key = "DEFEAT THE DIRTY TROLL!"; break;
    case STORY_SCENE_7: o.key = "DEFEAT THE FILTHY NINJAS!"; break;
    case STORY_SCENE_8: if (g_fighters[11].health > 0.0f) o.key = "DEFEAT RO TUN VAD!"; break;
    case STORY_SCENE_9: o.key = "RESTORE YOUR HEALTH T0 FULL"; break;
    case STORY_SCENE_10: o.key = "DESTROY THE WASPS NESTS!"; break;
    case STORY_SCENE_11: o.key = "DEFEAT THE NINJAS!"; break;
    case STORY_SCENE_12: o.key = "DEFEAT THE NINJAS AGAIN!"; break;
    case STORY_SCENE_13: o.key = "DEFEAT THE DIRTY TROLL!"; break;
    case STORY_SCENE_14: o.key = "DEFEAT THE NINJA'S FIRST!"; break;
    case STORY_SCENE_15: o.key = "DEFEAT ZAZ BUL ZUZ!"; break;
    case STORY_SCENE_16: o.key = "COME ON - FINISH HIM!!!"; break;
    default: break;
  }
  return o;
}

// ---------------------------------------------------------------- operations

void story_award_time_bonus() {
  fighter_add_score(&g_fighters[STORY_PLAYER], static_cast<float>(g_time_bonus), 2.0f);
  // An empty bonus makes no sound and leaves the last display untouched. Since the bonus is
  // emptied at the end, a goal that stays met may call this on each step and is paid once.
  if (g_time_bonus > 0) {
    g_game_play_sample(CH_EFFECT_1, SAMPLE_TIME_BONUS);
    g_bonus_shown = g_time_bonus;
    g_bonus_shown_ticks = STORY_BONUS_SHOW_STEPS;
  }
  g_time_bonus = 0;
}

bool story_fade_cinema(int32_t direction, int32_t step) {
  // Sent before the change, so the sound layer hears the volume of the call before; the final
  // value goes out with the next call, which the scenes make on each step.
  sim_event_sound_volume(CH_CINEMA, g_cinema_volume);
  if (direction == 1) {
    g_cinema_fade = g_cinema_fade + step > 255 ? 255 : g_cinema_fade + step;
    g_cinema_volume = g_cinema_volume + step > 255 ? 255 : g_cinema_volume + step;
    // Fading in never reports an end. Callers that need to know compare g_cinema_fade with 255.
    return false;
  }
  g_cinema_fade = g_cinema_fade - step < 0 ? 0 : g_cinema_fade - step;
  g_cinema_volume = g_cinema_volume - step < 0 ? 0 : g_cinema_volume - step;
  // Judged by the volume. The two values can differ, for example when the intro sets one of them
  // on its own, and a new clip may be fetched only once the old one is silent.
  return g_cinema_volume == 0;
}

void story_step_signs() {
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
    if (g_entities[s].type == ENT_HELP_SCROLL) ent_update(g_entities[s]);
  }
}

void story_enter_state() {
  g_hiscore_back_state = STATE_SCENE_SELECT;
  sim_event_push(SIM_EVENT_FIGHTER_LOOPS_STOP, 0, 0, 0.0f, 0.0f);
  // Defaults for each state, set before the entry runs so that the entry can change them. Moving
  // them below the dispatch would undo what the scenes choose; the same goes for the camera's
  // lowest zoom.
  g_hud_show_health = g_hud_show_mushrooms = g_hud_show_butterflies = 1;
  g_hiscore_table = 0;
  g_paused = 0;
  g_cam_min_zoom = 0.5f;
  const int32_t s = g_story_state;
  if (s == STORY_START) {
    enter_start();
  } else if (s == STORY_INTRO) {
    enter_intro();
  } else if (const StoryCinemaRow* c = story_cinema_row(s)) {
    enter_cinema(*c);
  } else if (s == STORY_SCENE_1) {
    enter_scene_1();
  } else if (s == STORY_SCENE_2) {
    enter_scene_2();
  } else if (s == STORY_SCENE_3) {
    enter_scene_3();
  } else if (s == STORY_SCENE_4) {
    enter_scene_4();
  } else if (s == STORY_SCENE_5) {
    enter_scene_5();
  } else if (s == STORY_SCENE_6) {
    enter_scene_6();
  } else if (s == STORY_SCENE_7) {
    enter_scene_7();
  } else if (s == STORY_SCENE_8) {
    enter_scene_8();
  } else if (s == STORY_SCENE_9) {
    enter_scene_9();
  } else if (s == STORY_SCENE_10) {
    enter_scene_10();
  } else if (s == STORY_SCENE_11) {
    enter_scene_11();
  } else if (s == STORY_SCENE_12) {
    enter_scene_12();
  } else if (s == STORY_SCENE_13) {
    enter_scene_13();
  } else if (s == STORY_SCENE_14) {
    enter_scene_14();
  } else if (s == STORY_SCENE_15) {
    enter_scene_15();
  } else if (s == STORY_SCENE_16) {
    enter_scene_16();
  } else if (story_scene_row(s)) {
    open_scene(s);  // a row without an entry of its own
  }
  if (g_story_hooks.entered) g_story_hooks.entered(s);
  voice_start_loops();
  if (g_story_hooks.place_secrets) g_story_hooks.place_secrets();
  // Last, after the hook has placed its secrets, so that they are counted too. Goals such as no
  // stars or no nests left would otherwise be judged by the old world's numbers and could be met
  // on the first step.
  recount();
}

void story_update() {
  if (g_story_enter_pending) {
    story_enter_state();
    // Lowered after the entry has returned, so a go_to made inside an entry would have its request
    // wiped. Entries must not change the state themselves.
    g_story_enter_pending = 0;
  }
  // Runs on the entry's own step as well: a card of 800 is 799 when it is first shown and stays up
  // for 799 steps if nobody clicks.
  g_scene_title_ticks -= 1;
  if (g_scene_title_ticks > 0) {
    show_panel(STORY_PANEL_TITLE);
  } else {
    g_scene_title_ticks = 0;
  }
  if (g_secret_dialog_ticks > 0) show_panel(STORY_PANEL_SECRET);
  // The bonus loses one point a step once the card is gone, so a bonus of 2000 is used up after
  // 2000 steps.
  if (g_scene_title_ticks == 0) g_time_bonus -= 1;
  if (g_time_bonus < 0) g_time_bonus = 0;
  g_bonus_shown_ticks = g_bonus_shown_ticks - 1 < 0 ? 0 : g_bonus_shown_ticks - 1;
  g_secret_dialog_ticks = g_secret_dialog_ticks - 1 < 0 ? 0 : g_secret_dialog_ticks - 1;
  if (g_story_dragons > 0 && g_dragon_count == 0) spawn_dragons();
  // The start state keeps the screen black itself, so the fade is held back until the intro.
  if (g_story_state != STORY_START) {
    g_fade_alpha -= 4;
    if (g_fade_alpha < 0) g_fade_alpha = 0;
  }
  if (g_story_hooks.chat_keys) g_story_hooks.chat_keys();
  run_state_step();
}

// Puts the progress back to the beginning but leaves the title ticks, the subtitle offset and the
// hooks; story_reset_state adds those.
void story_clear_state() {
  g_story_state = 0;
  g_story_enter_pending = 0;
  g_story_step = g_story_substep = g_tutorial_line = g_story_counter = g_goal_ticks = 0;
  g_master_anger = 0;
  g_story_dragons = 0;
  g_story_card_up = g_story_card_ready = 0;
  g_secret_dialog_ticks = 0;
  g_cinema_volume = 0;
  g_bonus_shown = 0;
  g_bonus_shown_ticks = 0;
  g_film_frame = 0;
}

void story_reset_state() {
  story_clear_state();
  g_scene_title_ticks = 0;
  g_subtitle_frame_offset = 0;
  // Drops the installed callbacks as well, so they have to be set again before clips and panels
  // work after a full reset.
  g_story_hooks = StoryHooks{};
  story_chat_reset_state();
}
