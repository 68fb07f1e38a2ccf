// The story's presentation: the intro and title-card panels the story asks for, and the story
// HUD (bonus line, card hint, objective line, status bars) drawn over the in-game scene.
#pragma once
#include <cstdint>

class MenuPanel;

extern MenuPanel g_story_intro_menu;  // the "BASIC TRAINING" card
extern MenuPanel g_scene_title_menu;  // the scene's title card

// One text line of the story HUD: centred on x at the top y, with a black shadow `shadow`
// pixels right and down.
struct StoryHudText {
  int32_t large;   // 1: the large font, else the small one
  int32_t x, y;
  int32_t shadow;
  char text[160];
};
constexpr int32_t STORY_HUD_TEXTS = 4;

// The lines the HUD shows now; now_ms is the program's clock (the bonus line blinks on it).
int32_t story_hud_texts(int32_t now_ms, StoryHudText out[STORY_HUD_TEXTS]);
// The story's part of the in-game HUD; the scene drawing calls it in story mode.
void story_draw_hud();

// The program's side of the story's hooks: the card of an entered state, a panel shown.
void story_entered(int32_t state);
void story_show_panel(int32_t panel);
// Installs them (and the clip loader, the chat keys, the unlocks, the secrets and the credits)
// into g_story_hooks.
void story_install_hooks();
