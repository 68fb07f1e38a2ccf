// Scene 1 of the training in a real window, through the program's own fixed step and frame, with
// the Master saying a line and the player typing one. It reports on standard output:
//
//   ready                    the card is gone and the camera has arrived: type now
//   shot BX BY W H HY LW LH  the world stands still from here on: the Master's bubble text spans
//                            BX..BX+W, BY..BY+H (its label placed by hud_bubble_x), his head's
//                            screen y is HY, and the typed chat line is LW x LH
//
// After "shot" it only draws frames, so the screenshot shows exactly what it reported, until the
// window is closed or its deadline of passes runs out (exit 1).
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "modes/hud.h"
#include "modes/speech.h"
#include "render/assets.h"
#include "render/font.h"
#include "sim/fighter.h"
#include "window_panels.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/film_timeline.h"
#include "world/speech_bubble.h"
#include "world/story.h"

namespace {

constexpr int32_t W = 800, H = 600;
constexpr int32_t DEADLINE_PASSES = 30000;
constexpr const char* MASTER_LINE = "WELCOME TO THE DOJO";
constexpr const char* TYPED_LINE = "hello master";

// The bubble and its pointer line, as the loading sequence would have loaded them.
void load_bubble_textures() {
  for (int32_t set : {25, 26}) {
    const TexturePlanEntry* e = plan_entry(g_sprite_sets[set][0]);
    if (e) gfx_load_texture(e->file, e->slot, e->full != 0, e->wrap != 0);
  }
  gfx_flush_texture_uploads();
}

bool settled(const MotionCurve& c, float target) { return std::fabs(util_curve_value(&c) - target) < 0.5f; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: story_chat_window DATA_FOLDER USER_FOLDER\n");
    return 2;
  }
  if (!window_program_start("Velmora chat", argv[1], argv[2], W, H)) return 1;
  load_bubble_textures();
  game_start_session();
  g_story_state = STORY_SCENE_1;
  g_game_state = STATE_PLAYING;

  enum { CARD, TALKING, STILL } phase = CARD;
  int32_t talking = 0;
  for (int32_t pass = 0; pass < DEADLINE_PASSES; ++pass) {
    if (app_pump_messages()) return 0;
    Fighter& m = g_fighters[STORY_MASTER];
    if (phase != STILL) app_step();
    if (phase == CARD && g_scene_title_ticks > 0 && g_cinema_fade == 0 && g_cam_tracking) {
      g_scene_title_ticks = 0;  // as a click dismisses it
      speech_say_text(STORY_MASTER, MASTER_LINE, 255);
      phase = TALKING;
      std::printf("ready\n");
      std::fflush(stdout);
    }
    if (phase == TALKING) {
      // He keeps his line while the test types; nothing else is said over it.
      if (std::strcmp(m.speech, MASTER_LINE) != 0) speech_say_text(STORY_MASTER, MASTER_LINE, 255);
      if (m.speech_timer < 100) m.speech_timer = 100;
      const Entity* head = ent_at(m.head_ent);
      const float head_y = head ? head->proj_y : m.sound_y;
      const bool placed = settled(m.label_curve, std::trunc(m.sound_x)) &&
                          settled(m.bubble_curve, std::trunc(head_y - SPEECH_LABEL_RISE));
      talking = placed && std::strcmp(g_movie_line_edit, TYPED_LINE) == 0 ? talking + 1 : 0;
      if (talking > 50) {
        phase = STILL;
        int32_t w = 0, h = 0, lw = 0, lh = 0;
        gfx_measure_text(g_font_small, MASTER_LINE, &w, &h);
        gfx_measure_text(g_font_small, g_movie_line_edit, &lw, &lh);
        const int32_t bx = hud_bubble_x(util_float_to_int(util_curve_value(&m.label_curve)), w);
        const int32_t by = util_float_to_int(util_curve_value(&m.bubble_curve));
        std::printf("shot %d %d %d %d %d %d %d\n", bx - w / 2, by, w, h, util_float_to_int(head_y), lw, lh);
        std::fflush(stdout);
      }
    }
    app_render_frame();
    if (g_game_state != STATE_PLAYING) {
      std::printf("left the game (state %d)\n", g_game_state);
      return 1;
    }
    app_sleep_ms(5);
  }
  std::printf("deadline\n");
  return 1;
}
