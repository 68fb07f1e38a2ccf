// The main menu: twelve buttons under the logo, over the live world with the looping backdrop
// film, the mixer bars and the version line. Entering it clears what any game or network dojo
// left behind; a chosen item enters its screen and sets the state.
//
// The buttons only answer once the logo has landed (scale exactly 1.0, 56 steps after entry),
// and only to a fresh click, so a button still held from the screen before never chooses.
#include "screens/menu.h"

#include <cstdio>

#include "app/app.h"
#include "app/loading.h"
#include "app/save.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "modes/cinema.h"
#include "modes/credits.h"
#include "modes/game_draw.h"
#include "modes/hud.h"
#include "net/dojo.h"
#include "net/net.h"
#include "platform/browser.h"
#include "platform/config.h"
#include "platform/window.h"
#include "render/assets.h"
#include "render/display.h"
#include "render/font.h"
#include "render/sprite.h"
#include "screens/chared.h"
#include "screens/editor.h"
#include "screens/hiscore.h"
#include "screens/language.h"
#include "screens/options.h"
#include "screens/scene_select.h"
#include "screens/single.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "ui/panel.h"
#include "ui/text.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/entity_types.h"
#include "world/film_timeline.h"
#include "world/game.h"
#include "world/motion.h"
#include "world/stage.h"
#include "world/story.h"

MenuPanel g_main_menu(SLIDE_PLAIN, nullptr);
float g_logo_scale = 1.0f;
int32_t g_logo_alpha = 255;

const char* const MENU_WEBSITE_URL = "https://www.velmora.example/";
const char* const MENU_WEBSITE_KEY = "website";

namespace {

constexpr SampleId SAMPLE_SWORD_DRAW = 53;  // "sounds\\Sword_Draw.wav"
constexpr int32_t LOGO_SLOT = 576;
constexpr float LOGO_START_SCALE = 15.0f;
constexpr float LOGO_SCALE_STEP = 0.25f;
constexpr int32_t LOGO_ALPHA_STEP = 2;
constexpr int32_t CINEMA_FADE_MENU = 128;  // the backdrop film fades up to half
constexpr const char* VERSION_FORMAT = "Gold build (Oct  5 2005) Full Version %0.3f";
constexpr double VERSION_NUMBER = 2.0;

const MenuItemSpec MAIN_ITEMS[MAIN_ITEM_COUNT] = {
    {MENU_ITEM_BUTTON, "TRAINING/STORY"},   {MENU_ITEM_BUTTON, "SINGLE PLAYER GAMES"},
    {MENU_ITEM_BUTTON, "MULTI PLAYER GAMES"}, {MENU_ITEM_BUTTON, "CREATE CHARACTER"},
    {MENU_ITEM_BUTTON, "WORLD EDITOR"},     {MENU_ITEM_BUTTON, "CUT SCENE PLAYER"},
    {MENU_ITEM_BUTTON, "CREDITS"},          {MENU_ITEM_BUTTON, "OPTIONS"},
    {MENU_ITEM_BUTTON, "HIGH SCORES"},      {MENU_ITEM_BUTTON, "SELECT LANGUAGE"},
    {MENU_ITEM_BUTTON, "VELMORA WEBSITE"},  {MENU_ITEM_BUTTON, "EXIT"},
};

bool single_player_unlocked() {
  const uint8_t* u = g_secrets.unlocked;
  return u[SECRET_NINJA] || u[SECRET_SOCCER] || u[SECRET_CHUCHU] || u[SECRET_ATHLETICS];
}

bool cutscene_player_unlocked() { return g_secrets.unlocked[SECRET_CUTSCENE_PLAYER] != 0; }

bool world_editor_unlocked() { return g_secrets.unlocked[SECRET_WORLD_EDITOR] != 0; }

// A locked item keeps its row; its text becomes the translated lock text.
void lock_item(MenuPanel* menu, int32_t item, const char* lock_key) {
  std::snprintf(menu->item_text[item], MENU_KEY_SIZE, "%s", text_lookup(lock_key));
  menu->locked[item] = 1;
}

void setup_panel() {
  ui_setup_menu(&g_main_menu, 400, 400, 4, 6, MAIN_ITEM_COUNT, MAIN_ITEMS);
  g_main_menu.item_flash[MAIN_ITEM_STORY] = g_secrets.furthest_scene < 1 ? 1 : 0;
  g_main_menu.draw_frame = 0;
  if (!single_player_unlocked()) lock_item(&g_main_menu, MAIN_ITEM_SINGLE_PLAYER, "secret feature");
  if (!world_editor_unlocked()) lock_item(&g_main_menu, MAIN_ITEM_WORLD_EDITOR, "coming soon - world editor");
  if (!cutscene_player_unlocked()) lock_item(&g_main_menu, MAIN_ITEM_CUTSCENE_PLAYER, "secret feature");
  lock_item(&g_main_menu, MAIN_ITEM_LANGUAGE, "coming soon - language selection");
}

// Item 10: the product web site, from the settings file when it names one.
void open_website() {
  char address[BROWSER_URL_MAX + 2];
  const char* url = MENU_WEBSITE_URL;
  if (config_get(MENU_WEBSITE_KEY, address, sizeof address)) url = address;
  // Only a page that will open hides the game; browser_open_url says why another will not.
  if (browser_url_is_plain(url)) window_minimise();
  browser_open_url(url);
}

void choose_item(int32_t item) {
  switch (item) {
    case MAIN_ITEM_STORY:
      menu_enter_scene_select();
      g_game_state = STATE_SCENE_SELECT;
      break;
    case MAIN_ITEM_SINGLE_PLAYER:
      // The unlock is checked again: the lock was set when the menu was entered.
      if (!single_player_unlocked()) return;
      menu_enter_single_player();
      g_game_state = STATE_SINGLE_PLAYER_MENU;
      break;
    case MAIN_ITEM_MULTIPLAYER:
      dojo_enter_multiplayer_menu();
      g_game_state = STATE_MULTIPLAYER_MENU;
      break;
    case MAIN_ITEM_CREATE_CHARACTER:
      g_chared_return = 0;
      chared_enter();
      g_game_state = STATE_CHARACTER_EDITOR;
      break;
    case MAIN_ITEM_CUTSCENE_PLAYER:
      if (!cutscene_player_unlocked()) return;
      cinema_enter_player();
      g_game_state = STATE_CUTSCENE_PLAYER;
      break;
    case MAIN_ITEM_CREDITS:
      credits_start(false);
      g_game_state = STATE_CREDITS;
      break;
    case MAIN_ITEM_OPTIONS:
      menu_enter_options();
      g_game_state = STATE_OPTIONS;
      break;
    case MAIN_ITEM_HIGH_SCORES:
      g_hiscore_back_state = STATE_MAIN_MENU;
      g_hiscore_state = 0;
      g_hiscore_table = 0;
      hiscore_enter();
      g_game_state = STATE_HIGH_SCORES;
      break;
    case MAIN_ITEM_LANGUAGE:
      if (g_main_menu.locked[MAIN_ITEM_LANGUAGE]) return;
      menu_enter_language();
      g_game_state = STATE_LANGUAGE;
      break;
    case MAIN_ITEM_WEBSITE:
      open_website();
      break;
    case MAIN_ITEM_EXIT:
      g_quit_requested = 1;
      break;
    case MAIN_ITEM_WORLD_EDITOR:
      if (!world_editor_unlocked()) return;
      editor_enter();
      g_game_state = STATE_WORLD_EDITOR;
      break;
    default:
      break;
  }
}

// The mixer bars, one per mixer track found: each pass over every bar before the next pass.
void draw_music_bars() {
  const int32_t bars = snd_music_bar_count(g_secrets.tracks_found);
  const int32_t textures[2] = {g_sprite_sets[SPRITE_SET_PLAIN_BAR][0], g_sprite_sets[SPRITE_SET_STAR][0]};
  for (int32_t pass = 0; pass < SND_BAR_PASSES; ++pass) {
    for (int32_t bar = 0; bar < bars; ++bar) {
      SndBarQuad quads[SND_BAR_PASSES];
      snd_music_bar_quads(bar, util_curve_value(&g_music_layers[bar]), bar == g_music_bar_selected, quads);
      const SndBarQuad& b = quads[pass];
      SpriteQuad q = gfx_sprite(b.x, b.y, b.width, b.height);
      q.red = q.green = q.blue = b.grey;
      q.alpha = b.alpha;
      gfx_draw_lit_sprite(textures[b.texture == BAR_TEX_KNOB ? 1 : 0], q);
    }
  }
}

}  // namespace

void menu_spawn_pointer() {
  ent_spawn(ENT_POINTER, 800.0f, 400.0f, 0.99f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), 0);
}

void menu_clear_fighters() {
  // The two spare records past the live slots are left as they are.
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) g_fighters[s].body_type = BODY_NONE;
}

void menu_leave_play() {
  menu_clear_fighters();
  g_cam_zoom = {0.65f, 0.65f};
}

void menu_loop_backdrop_film() {
  film_loop_backdrop();
}

void menu_enter_main() {
  dojo_restore_player_settings();  // network play ran on the default options
  g_local_seat = 0;
  g_screen_shape = g_screen_shape_saved;  // network play ran at 1.0
  g_net_mouse_sensitivity = g_options.mouse_sensitivity;
  g_manual_zoom_net = g_options.camera_mode ? 1 : 0;
  g_quit_confirm_ticks = 0;

  save_read_characters();
  net_end_session();
  save_write_secrets();

  g_world_frozen = 0;
  g_paused = 0;
  g_time_bonus = 0;
  g_scene_title_ticks = 0;
  g_fade_alpha = 255;
  g_cam_force_auto = 0;
  g_cam_min_zoom = 0.5f;
  g_net_game = 0;
  g_session_lost = 0;
  g_session_return_state = STATE_MAIN_MENU;
  g_lan_mode = 0;
  g_hud_show_health = g_hud_show_mushrooms = g_hud_show_butterflies = 1;
  g_turn_step = 0;
  g_session_running = 0;

  ent_remove_all();
  menu_clear_fighters();
  ent_spawn(ENT_POINTER, 800.0f, 400.0f, 0.99f, 0, 0, 0, 0, 0, 0, 0, 0, 0);

  snd_set_volume(CH_CROWD, 0);
  util_curve_snap(&g_camera.zoom, 0.65f);
  util_curve_start(&g_camera.zoom, 0.65f, 0.0f, 1.0f);
  g_cinema_fade = 0;

  setup_panel();

  g_logo_scale = LOGO_START_SCALE;
  g_logo_alpha = 0;
  g_local_fighter = 0;
  // g_mode_ninja is left for the next start to clear: every starter sets the flags it needs.
  g_mode_dojo = g_mode_soccer = g_mode_chuchu = g_mode_athletics = 0;
  snd_play_sample(CH_EFFECT_2, SAMPLE_SWORD_DRAW);
}

void menu_update_main() {
  snd_stop_fighter_channels();
  snd_set_volume(CH_CINEMA, 0);

  g_game_speed += 0.01f;
  if (g_game_speed > 1.0f) g_game_speed = 1.0f;
  g_net_game = 0;
  g_turn_step = 0;
  g_session_running = 0;

  g_fade_alpha -= 2;
  if (g_fade_alpha < 0) g_fade_alpha = 0;
  if (g_cinema_fade < CINEMA_FADE_MENU) g_cinema_fade += 2;

  cursor_update(0, g_player_inputs);
  const PlayerInput& in = g_player_inputs[0];
  ent_spawn(ENT_TWINKLE, in.x_copy, in.y_copy, 1.0f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
  ent_run_passes_one_at_a_time();

  menu_loop_backdrop_film();

  g_logo_scale -= LOGO_SCALE_STEP;
  if (g_logo_scale < 1.0f) g_logo_scale = 1.0f;
  g_logo_alpha += LOGO_ALPHA_STEP;
  if (g_logo_alpha > 255) g_logo_alpha = 255;

  snd_update_music_bars();
  g_cam_tracking = 0;
  cam_update();

  if (g_logo_scale == 1.0f) {
    g_main_menu.update();
    const int32_t item = g_main_menu.hovered;
    if (cursor_fresh_left_click(0) && item >= 0 && item < g_main_menu.item_count) choose_item(item);
  }

  // The menus show the world at zoom 1 whatever the curve says.
  g_cam_zoom.cur = 1.0f;
}

void menu_draw_main() {
  game_draw_scene();
  if (g_logo_scale == 1.0f) g_main_menu.draw();
  hud_draw_film_grain(1);
  draw_music_bars();

  SpriteQuad logo = gfx_sprite(400.0f, 130.0f, 600.0f, 250.0f);
  logo.scale = g_logo_scale;
  logo.alpha = g_logo_alpha;
  logo.blend = BLEND_ALPHA;
  logo.no_mip = 0;
  gfx_draw_lit_sprite(LOGO_SLOT, logo);

  char version[64];
  std::snprintf(version, sizeof version, VERSION_FORMAT, VERSION_NUMBER);
  gfx_draw_text(g_font_small, 6.0f, 2.0f, gfx_pack_colour(255, 255, 255, 128), version);

  hud_draw_cursors();
  hud_draw_fade();
}
