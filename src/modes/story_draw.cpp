// The story's presentation. The rules (world/story) decide what shows; this module owns the
// panels and turns the story's state into lines of text each frame.
#include "modes/story_draw.h"

#include <cstdio>

#include "app/app.h"
#include "app/save.h"
#include "modes/cinema.h"
#include "modes/credits.h"
#include "modes/game_over.h"
#include "modes/hud.h"
#include "modes/secrets.h"
#include "modes/speech.h"
#include "render/font.h"
#include "screens/hiscore.h"
#include "ui/panel.h"
#include "ui/text.h"
#include "world/camera.h"
#include "world/film_timeline.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/stage.h"
#include "world/story.h"

MenuPanel g_story_intro_menu;
MenuPanel g_scene_title_menu;

namespace {

constexpr uint32_t WHITE = 0xffffffffu;
constexpr uint32_t HALF_BLACK = 0x80000000u;

void put(StoryHudText out[], int32_t* n, int32_t large, int32_t y, int32_t shadow, const char* text) {
  if (*n >= STORY_HUD_TEXTS) return;
  StoryHudText& t = out[(*n)++];
  t.large = large;
  t.x = 400;
  t.y = y;
  t.shadow = shadow;
  std::snprintf(t.text, sizeof t.text, "%s", text);
}

void draw_line(const StoryHudText& t) {
  GfxFont* font = t.large ? g_font_large : g_font_small;
  int32_t w = 0, h = 0;
  gfx_measure_text(font, t.text, &w, &h);
  const float x = static_cast<float>(t.x - w / 2);
  const float y = static_cast<float>(t.y);
  gfx_draw_text(font, x + static_cast<float>(t.shadow), y + static_cast<float>(t.shadow), HALF_BLACK, t.text);
  gfx_draw_text(font, x, y, WHITE, t.text);
}

// The high-score screen a story game ends on opens with the name entry.
constexpr int32_t HISCORE_NAME_ENTRY = 1;

}  // namespace

int32_t story_hud_texts(int32_t now_ms, StoryHudText out[STORY_HUD_TEXTS]) {
  int32_t n = 0;
  char line[160];
  if (g_bonus_shown_ticks > 0 && now_ms % 150 < 75) {
    // Drawn as formatted: the number is the text, nothing of it is translated.
    std::snprintf(line, sizeof line, "TIME BONUS = %d", g_bonus_shown);
    put(out, &n, 0, 500, 1, line);
  }
  if (g_paused) return n;
  if (g_scene_title_ticks > 0 && g_cinema_fade == 0 && g_cam_tracking) {
    put(out, &n, 0, 560, 1, text_lookup("left click to continue"));
  }
  if (g_scene_title_ticks == 0) {
    const StoryObjective o = story_objective();
    if (o.value >= 0) {
      std::snprintf(line, sizeof line, text_lookup_format(o.key), o.value);
    } else {
      std::snprintf(line, sizeof line, "%s", text_lookup(o.key));
    }
    put(out, &n, 0, 560, 1, line);
  }
  if (g_stage_clear_timer > 100) {
    if (g_bonus_awarded > 0) {
      std::snprintf(line, sizeof line, "TIME BONUS %d ", g_bonus_awarded);
    } else {
      std::snprintf(line, sizeof line, "NO BONUS");
    }
    put(out, &n, 1, 285, 4, line);
  }
  return n;
}

void story_draw_hud() {
  if (g_story_state == STORY_INTRO) g_story_intro_menu.draw();
  StoryHudText texts[STORY_HUD_TEXTS];
  const int32_t n = story_hud_texts(app_time_ms(), texts);
  int32_t i = 0;
  // The bonus line comes first and shows even while paused.
  if (i < n && texts[i].y == 500) draw_line(texts[i++]);
  if (g_paused) return;
  // A card clicked away still stands in place until the next step starts its slide out; drawn
  // only while it has ticks, it would vanish for a frame and then reappear sliding. (A card never
  // set up has no items and rests at the panel's zero slide: it is not in place.)
  const bool card_in_place = g_scene_title_menu.item_count > 0 && ui_is_panel_settled(&g_scene_title_menu);
  if (g_scene_title_ticks > 0 || card_in_place) g_scene_title_menu.draw();
  if (g_secret_dialog_ticks > 0) g_secret_menu.draw();
  hud_draw_status_bars(150);
  for (; i < n; ++i) draw_line(texts[i]);
  hud_draw_status_bars(150);
}

void story_entered(int32_t state) {
  g_hiscore_state = HISCORE_NAME_ENTRY;
  if (state == STORY_INTRO) {
    MenuItemSpec items[STORY_INTRO_LINES];
    for (int32_t i = 0; i < STORY_INTRO_LINES; ++i) {
      items[i] = {i == 0 ? MENU_ITEM_HEADING : MENU_ITEM_LABEL, STORY_INTRO_CARD[i]};
    }
    ui_setup_menu(&g_story_intro_menu, 400, 260, 9, 3, STORY_INTRO_LINES, items);
    g_story_intro_menu.draw_frame = 0;
    return;
  }
  const char* lines[STORY_TITLE_LINES] = {};
  const int32_t count = story_title_lines(state, lines);
  if (count <= 0 || !g_story_card_up) return;
  MenuItemSpec items[STORY_TITLE_LINES];
  for (int32_t i = 0; i < count; ++i) items[i] = {i == 0 ? MENU_ITEM_HEADING : MENU_ITEM_LABEL, lines[i]};
  ui_setup_menu(&g_scene_title_menu, 400, 250, 5, 3, count, items);
  g_scene_title_menu.draw_frame = 0;
}

void story_show_panel(int32_t panel) {
  if (panel == STORY_PANEL_INTRO) g_story_intro_menu.update();
  if (panel == STORY_PANEL_TITLE) g_scene_title_menu.update();
  if (panel == STORY_PANEL_SECRET) g_secret_menu.update();
}

void story_install_hooks() {
  g_story_hooks.entered = story_entered;
  g_story_hooks.show_panel = story_show_panel;
  g_story_hooks.load_clip = story_load_clip;
  g_story_hooks.clip_pending = story_clip_pending;
  g_story_hooks.play_clip = story_play_clip;
  g_story_hooks.unlock_all = save_unlock_all;
  g_story_hooks.place_secrets = secret_place_pickups;
  g_story_hooks.chat_keys = speech_handle_chat_keys;
  g_story_hooks.build_failed = game_build_failed;
  g_story_hooks.credits_start = credits_start;
  g_story_hooks.falling_objects_locked = [] { return g_secrets.unlocked[SECRET_CHUCHU] == 0; };
}
