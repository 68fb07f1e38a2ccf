// The falling-objects game's HUD: headings boxed in the large font, white. The record line is
// the score line's (hud_draw_score), drawn once.
#include "modes/chuchu_draw.h"

#include <cstdio>

#include "modes/hud.h"
#include "render/font.h"
#include "ui/text.h"
#include "world/game.h"
#include "world/stage.h"

void chuchu_draw_hud() {
  if (g_paused) return;
  char line[64];
  if (g_stage_intro_timer > 0 && g_mode_fade_phase == 1) {
    std::snprintf(line, sizeof line, text_lookup_format("STAGE %d - GET READY!"), g_stage_number);
    hud_draw_boxed(g_font_large, 270, 0xFFFFFFFFu, line);
  }
  if (g_stage_clear_timer > 50) {
    std::snprintf(line, sizeof line, text_lookup_format("STAGE %d COMPLETE - WELL DONE!"), g_stage_number);
    hud_draw_boxed(g_font_large, 245, 0xFFFFFFFFu, line);
  }
  if (g_stage_clear_timer >= 101) {
    if (g_bonus_awarded > 0) {
      std::snprintf(line, sizeof line, text_lookup_format("BONUS %d"), g_bonus_awarded);
    } else {
      std::snprintf(line, sizeof line, "%s", text_lookup("NO BONUS"));
    }
    hud_draw_boxed(g_font_large, 285, 0xFFFFFFFFu, line);
  }
  hud_draw_status_bars(150);
}
