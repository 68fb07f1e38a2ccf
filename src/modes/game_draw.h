// The in-game scene's drawing, which every screen with the world behind it uses: the entities
// in depth order with the score pop-ups, the cinema film, the HUD and the mode's overlay.
#pragma once
#include <cstdint>

struct Entity;
struct SpriteQuad;

void game_draw_scene();

// One text the scene draws (the score pop-ups): position, colour, alpha, the text.
struct SceneText {
  int32_t x, y;
  int32_t red, green, blue, alpha;
  char text[32];
};
// The shadow and the text of a score pop-up; false for any other entity.
bool game_score_popup_texts(const Entity& e, SceneText out[2]);
// Where the scene's texts go: the small font by default; tests install a recorder.
extern void (*g_scene_text_sink)(const SceneText& text);
// The cinema film's quad for a film of the given size (texture slot 512), by the film frame,
// the state, the letterbox, the screen shape and the light.
SpriteQuad game_film_quad(int32_t film_width, int32_t film_height);
