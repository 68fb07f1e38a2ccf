// The game over and failed dialogs. Behind them the world runs on in slow motion: the entities
// move, the fighters stand where the game left them (their score curves too), and the camera
// closes in on the player before it flies away.
#include "modes/game_over.h"

#include <cstdio>

#include "app/app.h"
#include "app/loading.h"
#include "app/sim_link.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "modes/game_draw.h"
#include "modes/hud.h"
#include "platform/input.h"
#include "screens/hiscore.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "ui/panel.h"
#include "ui/text.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/entity_types.h"
#include "world/game.h"
#include "world/motion.h"
#include "world/scenery.h"
#include "world/story.h"

MenuPanel g_game_over_menu;
MenuPanel g_failed_menu;
int32_t g_score_screen_ticks = 0;

void game_over_reset_state() {
  g_score_screen_ticks = 0;
  for (MenuPanel* p : {&g_game_over_menu, &g_failed_menu}) {
    util_curve_snap(&p->slide, 1.0f);
    p->shown = 0;
  }
}

namespace {

constexpr int32_t ITEM_SCORE_LINE = 2;
constexpr int32_t ITEM_RATING = 4;
constexpr float GAME_OVER_MIN_SPEED = 0.3f;
constexpr float FAILED_MIN_SPEED = 0.1f;

struct Rung {
  int32_t above;  // the score must exceed this
  const char* phrase;
};

// From the bottom up; the first rung takes every score of 1000 or less.
constexpr Rung RATINGS[] = {
    {INT32_MIN, "PATHETIC FLAPPING"},
    {1000, "QUITE LAUGHABLE"},
    {2000, "LESS SKILL THAN A STONE"},
    {3000, "SLIGHTLY MORE SKILL THAN A STONE"},
    {4000, "NEED MORE PRACTICE"},
    {5000, "NOT BAD FOR A BEGINNER"},
    {6000, "HAS MUCH ROOM FOR IMPROVEMENT"},
    {7000, "NEARLY AVERAGE"},
    {8000, "AVERAGE"},
    {9000, "ALMOST GOOD"},
    {10000, "QUITE GOOD"},
    {11000, "GOOD"},
    {12000, "VERY GOOD"},
    {13000, "IMPRESSIVE"},
    {20000, "VERY IMPRESSIVE"},
    {30000, "FANTASTIC"},
    {40000, "VERY FANTASTIC"},
    {60000, "AMAZING"},
    {80000, "SUPER AMAZING"},
    {100000, "MASTER"},
};

// The sound of a finished game: the fighters and the cinema fall silent under the game-over mix.
void quiet_the_game() {
  snd_stop_fighter_channels();
  snd_set_volume(CH_CINEMA, 0);
  snd_apply_mix(MIX_GAME_OVER);
}

// The slow-motion world shared by both dialogs; the game speed settles at min_speed.
void step_slow_world(float min_speed) {
  g_fade_alpha -= 2;
  if (g_fade_alpha < 0) g_fade_alpha = 0;
  g_game_speed -= 0.0001f;
  if (g_game_speed < min_speed) g_game_speed = min_speed;
  g_cinema_fade -= 4;
  if (g_cinema_fade < 0) g_cinema_fade = 0;
  cursor_update(0, g_player_inputs);
  ent_run_passes_one_at_a_time();
  // The dialog's hover click shares CH_UI with the impacts of the world running on: the impacts
  // of this pass are heard first, so the click the menu update plays after them wins the channel.
  app_drain_sim_events();
}

bool seat0_clicked() {
  const PlayerInput& in = g_player_inputs[0];
  return in.left && !in.prev_left;
}

// The camera curves toward (x, y, zoom), each over its own time, ending at rest.
void aim_camera(float x, float x_time, float y, float y_time, float zoom, float zoom_time) {
  util_curve_start(&g_camera.zoom, zoom, 0.0f, zoom_time);
  util_curve_start(&g_camera.x, x, 0.0f, x_time);
  util_curve_start(&g_camera.y, y, 0.0f, y_time);
  g_cam_tracking = 0;
  cam_update();
}

float player_x() { return static_cast<float>(g_fighters[0].body_x); }
float player_head_y() { return g_fighters[0].particles[POINT_HEAD].y; }

}  // namespace

int32_t game_over_score() { return util_float_to_int(util_curve_target(&g_fighters[0].score_curve)); }

const char* game_over_rating(int32_t score) {
  const char* phrase = RATINGS[0].phrase;
  for (const Rung& r : RATINGS) {
    if (score > r.above) phrase = r.phrase;
  }
  return phrase;
}

void game_build_game_over() {
  ui_setup_menu(&g_game_over_menu, 400, 300, 5, 3,
                {{MENU_ITEM_HEADING, "GAME OVER!"},
                 {MENU_ITEM_BUTTON, ""},
                 {MENU_ITEM_LABEL, "YOU SCORED"},
                 {MENU_ITEM_LABEL, "YOUR RANK IS"},
                 {MENU_ITEM_HEADING, ""},
                 {MENU_ITEM_HEADING, ""},
                 {MENU_ITEM_BUTTON, "LEFT CLICK TO CONTINUE"}});
  g_game_over_menu.draw_frame = 0;
  quiet_the_game();
  g_score_screen_ticks = 0;
  g_story_dragons = 0;  // no more dragons behind the dialog
}

void game_build_failed() {
  ui_setup_menu(&g_failed_menu, 400, 300, 5, 3,
                {{MENU_ITEM_HEADING, "OH NO!"}, {MENU_ITEM_BUTTON, ""}, {MENU_ITEM_LABEL, "YOU FAILED..."}});
  g_failed_menu.draw_frame = 0;
  quiet_the_game();
  g_score_screen_ticks = 0;
}

void game_update_game_over() {
  step_slow_world(GAME_OVER_MIN_SPEED);

  if (util_lerp(&g_cam_zoom) > -0.45f) {
    aim_camera(player_x(), 2.0f, player_head_y() + 100.0f, 2.0f, -0.5f, 3.0f);
  } else {
    // The close-up has been reached: up and away over the level.
    aim_camera(static_cast<float>(g_level_width / 2), 20.0f, -16000.0f, 30.0f, -11.0f, 6.0f);
  }

  g_score_screen_ticks += 1;
  if (seat0_clicked() && g_score_screen_ticks > GAME_OVER_MIN_TICKS) {
    g_hiscore_state = HISCORE_PENDING;
    hiscore_enter();
    g_game_state = STATE_HIGH_SCORES;
  }

  ui_update_menu(&g_game_over_menu);
  // Both stay text keys: the menu translates them again as it draws them.
  const int32_t score = game_over_score();
  std::snprintf(g_game_over_menu.item_text[ITEM_SCORE_LINE], MENU_KEY_SIZE, text_lookup_format("YOU SCORED %d"),
                score);
  std::snprintf(g_game_over_menu.item_text[ITEM_RATING], MENU_KEY_SIZE, "%s", game_over_rating(score));
}

void game_update_failed() {
  step_slow_world(FAILED_MIN_SPEED);
  aim_camera(player_x(), 2.0f, player_head_y() + 100.0f, 2.0f, -0.3f, 5.0f);

  g_score_screen_ticks += 1;
  bool to_game_over = seat0_clicked() || g_score_screen_ticks > FAILED_MAX_TICKS;
  if (input_read_key(VK_ESCAPE) & 0x8000) to_game_over = true;
  if (to_game_over) {
    game_build_game_over();
    g_game_state = STATE_GAME_OVER;
  }

  ui_update_menu(&g_failed_menu);
}

void game_draw_game_over() {
  game_draw_scene();
  ui_draw_menu(&g_game_over_menu);
  hud_draw_film_grain(1);
  hud_draw_fade();
}

void game_draw_failed() {
  game_draw_scene();
  ui_draw_menu(&g_failed_menu);
  hud_draw_film_grain(1);
  hud_draw_fade();
}
