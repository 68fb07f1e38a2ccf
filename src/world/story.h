// Story mode: the campaign's state machine (scenes, their title cards and the cinemas between
// them), the tables of scenes and cinemas, the time bonus, failure and restart, and the basic
// training's scenes. What the story wants shown, heard or loaded it asks of the program through
// g_story_hooks; the story HUD and its panels are drawn by modes/story_draw.
#pragma once
#include <cstdint>

enum StoryState : int32_t {
  STORY_START = 0,
  STORY_INTRO = 1,
  STORY_SCENE_1 = 2,
  STORY_CINEMA_1 = 3,
  STORY_SCENE_3 = 4,
  STORY_CINEMA_2 = 5,
  STORY_SCENE_2 = 6,
  STORY_CINEMA_TRAINING_FAILED = 7,
  STORY_CINEMA_3 = 8,
  STORY_SCENE_4 = 9,
  STORY_CINEMA_4 = 10,
  STORY_SCENE_5 = 11,
  STORY_CINEMA_5 = 12,
  STORY_SCENE_6 = 13,
  STORY_CINEMA_6 = 14,
  STORY_SCENE_7 = 15,
  STORY_CINEMA_7 = 16,
  STORY_SCENE_8 = 17,
  STORY_CINEMA_8 = 18,
  STORY_SCENE_9 = 19,
  STORY_CINEMA_9 = 20,
  STORY_SCENE_10 = 21,
  STORY_CINEMA_10 = 22,
  STORY_SCENE_11 = 23,
  STORY_CINEMA_11 = 24,
  STORY_SCENE_12 = 25,
  STORY_CINEMA_12 = 26,
  STORY_SCENE_13 = 27,
  STORY_CINEMA_13 = 28,
  STORY_SCENE_14 = 29,
  STORY_CINEMA_14 = 30,
  STORY_SCENE_15 = 31,
  STORY_CINEMA_15 = 32,
  STORY_SCENE_16 = 33,
  STORY_FINALE = 34,
};
constexpr int32_t STORY_STATE_COUNT = 35;
// A value of no state: its step only keeps seat 0's cursor moving. Worlds built without a
// story (test sandboxes) run in it.
constexpr int32_t STORY_NO_STATE = STORY_STATE_COUNT;

// The cast's fixed slots: the player is fighter 0, the Master 8, Fat Zevi 9.
constexpr int32_t STORY_PLAYER = 0;
constexpr int32_t STORY_MASTER = 8;
constexpr int32_t STORY_ZEVI = 9;
constexpr int32_t STORY_CHARACTER_TROLL = 7;  // scene 5's troll
constexpr int32_t STORY_TITLE_LINES = 8;      // the heading and up to seven label lines
constexpr int32_t STORY_BONUS_SHOW_STEPS = 100;
constexpr int32_t STORY_SKIP_SUBTITLES = 100000;  // a subtitle offset no film frame reaches
constexpr int32_t STORY_FINALE_END_FRAME = 26295;

extern int32_t g_story_state;
extern uint8_t g_story_enter_pending;  // the state's entry action is still to run
extern int32_t g_story_step;           // the scene's step (punch bag, then pots, ...)
extern int32_t g_story_substep;        // scene 1's lesson
extern int32_t g_tutorial_line;        // index of the next hint line of the current group
extern int32_t g_story_counter;        // the scene's own counter (punch-bag hits, steps in a pose)
extern int32_t g_goal_ticks;           // steps a lesson's goal has held
extern int32_t g_master_anger;         // 4 and over: the Master and Fat Zevi fight the player
extern int32_t g_story_dragons;        // dragons the story keeps in the world, 0 none
extern uint8_t g_story_card_up;        // a title card is showing
extern uint8_t g_story_card_ready;     // the card may be dismissed (set by game_end_step)
extern int32_t g_secret_dialog_ticks;  // steps left to show the secret dialog
extern int32_t g_cinema_volume;        // channel 32's level, moved with the film's fade
extern int32_t g_bonus_shown;          // the last awarded time bonus, shown by the story HUD
extern int32_t g_bonus_shown_ticks;    // steps left to show it
extern int32_t g_scene_title_ticks;    // steps the scene's title card still shows; 0 none
// The film frame the subtitles count from; STORY_SKIP_SUBTITLES hides them. Only the subtitle
// drawing reads it, so it stays out of the world snapshot.
extern int32_t g_subtitle_frame_offset;

// One playable scene. Title ticks and time bonus are set at entry; the prologue fades the
// previous cinema out by fade_step and fetches the clip of the cinema that follows.
struct StorySceneRow {
  int32_t state;
  const char* heading;   // text key of the title card's heading
  int32_t title_ticks;
  int32_t time_bonus;
  int32_t fade_step;
  int32_t clip;          // "Sounds\\Movie_Clip_%d.ogg"
  int32_t next;          // scene 3: above 10,000 points; see story_next_state
  int32_t restart;       // the state written on failure
};

enum StoryView : int32_t {
  VIEW_NONE = 0,          // an immediate cinema: no camera move
  VIEW_HEAD = 1,          // the fighter's head (x + dx, y + dy)
  VIEW_HEAD_X_Y470 = 2,   // the fighter's head x, y 470
  VIEW_LEVEL_MIDDLE = 3,  // level width / 2, y 470
};

// One cinema: the stretch of the story film it plays and the camera move of its entry.
struct StoryCinemaRow {
  int32_t state;
  int32_t first_frame, last_frame;  // last_frame -1: the finale, which ends on its own rule
  float zoom;
  float zoom_seconds;
  int32_t view;      // StoryView
  int32_t fighter;   // whose head the view takes
  float dx, dy;
  float view_seconds;
  int32_t mix;       // mix preset at entry, -1 none
  int32_t next;
};

// The row of a scene or cinema state; null for any other state.
const StorySceneRow* story_scene_row(int32_t state);
const StoryCinemaRow* story_cinema_row(int32_t state);
// The state a won scene leads to (scene 3 reads the player's score target).
int32_t story_next_state(int32_t state);
// The title card of a state: up to STORY_TITLE_LINES text keys, heading first; the count.
int32_t story_title_lines(int32_t state, const char* lines[STORY_TITLE_LINES]);
// The intro card's nine lines, heading first.
constexpr int32_t STORY_INTRO_LINES = 9;
extern const char* const STORY_INTRO_CARD[STORY_INTRO_LINES];
// The objective line of the HUD for the current state: a text key, and the number its one %d
// takes (value -1: the key has none). Every state without an objective has the empty key.
struct StoryObjective {
  const char* key;
  int32_t value;
};
StoryObjective story_objective();

// The program's services the story calls inside the step; null means there is none (a headless
// run without the program): no card, no clip (never pending), no chat keys, no secrets.
enum StoryPanel : int32_t { STORY_PANEL_INTRO = 0, STORY_PANEL_TITLE = 1, STORY_PANEL_SECRET = 2 };
struct StoryHooks {
  // The state's entry ran: the program sets up its card (intro or title) and the high-score
  // screen's entry for the game's end.
  void (*entered)(int32_t state);
  void (*show_panel)(int32_t panel);     // the panel is updated (wanted shown) this step
  void (*load_clip)(const char* file);   // fetch a cinema clip
  bool (*clip_pending)();                // a clip is still being fetched
  void (*play_clip)();                   // the fetched clip on channel 32
  void (*unlock_all)();                  // the Master's hidden phrase: every secret unlocked
  void (*place_secrets)();               // the secret pickups of the entered state
  void (*chat_keys)();                   // the local player's chat and taunt keys
  void (*build_failed)();                // the failed screen's dialog
  void (*credits_start)(bool ending);
  bool (*falling_objects_locked)();      // the falling-objects game is not yet unlocked
};
extern StoryHooks g_story_hooks;

// One fixed step of story mode: the entry action when one is pending, the shared head, then
// the state's step.
void story_update();
// The entry action of the current state (story_update runs it).
void story_enter_state();
// Adds what is left of g_time_bonus to the player's score and, when above 0, plays and shows it.
void story_award_time_bonus();
// Moves the film's fade and channel 32 together: direction 1 in, any other out. True when a
// fade-out has brought the volume to 0.
bool story_fade_cinema(int32_t direction, int32_t step);
// Every ENT_HELP_SCROLL's step once more (scene entries call it after spawning scrolls).
void story_step_signs();

// The story's part of a world reset: every item it keeps in the world snapshot (the film
// frame among them) back to 0; the program's hooks stay.
void story_clear_state();
// Every global of this module back to its start value (a fresh program's); tests call it.
void story_reset_state();
