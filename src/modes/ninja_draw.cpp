// The ninja onslaught's HUD: the stage headings, boxed in the large font, over the status bars.
#include "modes/ninja_draw.h"

#include <cstdio>

#include "modes/hud.h"
#include "render/font.h"
#include "ui/text.h"
#include "world/game.h"
#include "world/stage.h"

namespace {

// Centres the line on x 400 by measuring it first: a text 101 wide gives half = 50 and starts at
// 350. The half-transparent black copy, 4 pixels right and down, must be drawn before the white
// one or it would cover it.
void draw_boxed(const NinjaHudLine& line) {
  int32_t w = 0, h = 0;
  gfx_measure_text(g_font_large, line.text, &w, &h);
  const int32_t half = w / 2;
  gfx_draw_text(g_font_large, static_cast<float>(404 - half), static_cast<float>(line.y + 4), 0x80000000u, line.text);
  gfx_draw_text(g_font_large, static_cast<float>(400 - half), static_cast<float>(line.y), 0xffffffffu, line.text);
}

}  // namespace

// Fills out from the front and returns the count; entries past it stay unwritten, so callers must
// stop there.
int32_t ninja_hud_lines(NinjaHudLine out[3]) {
  if (g_paused) return 0;
  int32_t n = 0;
  if (g_stage_intro_timer > 0 && g_mode_fade_phase == 1) {
    std::snprintf(out[n].text, sizeof out[n].text, text_lookup_format("STAGE %d - GET READY!"), g_stage_number);
    out[n++].y = 270;
  }
  if (g_stage_clear_timer > 0) {
    std::snprintf(out[n].text, sizeof out[n].text, text_lookup_format("STAGE %d COMPLETE - WELL DONE!"),
                  g_stage_number);
    out[n++].y = 245;
  }
  // At 101 or more this joins the heading above, at 285 under 245; from 100 down to 1 that heading
  // stands alone.
  if (g_stage_clear_timer >= 101) {
    if (g_bonus_awarded > 0) {
      std::snprintf(out[n].text, sizeof out[n].text, "TIME BONUS %d ", g_bonus_awarded);
    } else {
      std::snprintf(out[n].text, sizeof out[n].text, "%s", text_lookup("NO BONUS"));
    }
    out[n++].y = 285;
  }
  return n;
}

void ninja_draw_hud() {
  // Needed besides the check in ninja_hud_lines, which drops only the headings: the status bars
  // must vanish too.
  if (g_paused) return;
  NinjaHudLine lines[3];
  const int32_t n = ninja_hud_lines(lines);
  for (int32_t i = 0; i < n; ++i) draw_boxed(lines[i]);
  hud_draw_status_bars(150);
}
