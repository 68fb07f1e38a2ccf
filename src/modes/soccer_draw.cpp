// Soccer's HUD. Every heading is boxed in the large font: a black copy at alpha 128 4 right and
// down under the text, centred on x 400 by half its measured width.
#include "modes/soccer_draw.h"

#include <cstdio>

#include "modes/hud.h"
#include "render/font.h"
#include "ui/msglog.h"
#include "ui/text.h"
#include "world/game.h"
#include "world/scenery.h"
#include "world/soccer.h"
#include "world/stage.h"

namespace {

// Draws the score on every unpaused call, then the heading that g_soccer_phase selects, then the
// status bars. Kick-off, free kick and goal headings also need g_soccer_timer above 0, while fouls
// and wins show for as long as their phase lasts. Text goes through boxed, which fixes the shadow
// offset at 4.
constexpr uint32_t WHITE = 0xFFFFFFFFu;

void boxed(GfxFont* font, int32_t y, uint32_t colour, const char* text, uint32_t shadow = 0x80000000u) {
  hud_draw_boxed(font, y, colour, text, 4, shadow);
}

// Takes a lookup key, not finished text; formatted lines go to boxed directly.
void heading(int32_t y, uint32_t colour, const char* key) { boxed(g_font_large, y, colour, text_lookup(key)); }

}  // namespace

void soccer_draw_hud() {
  if (g_paused) return;
  char line[64];
  std::snprintf(line, sizeof line, text_lookup_format("%d vs %d"), g_soccer_score1, g_soccer_score2);
  // Must be drawn before the switch, because the kick-off heading reuses the same buffer.
  boxed(g_font_large, 70, WHITE, line, 0x81000000u);
  const bool running = g_soccer_timer > 0;
  const int32_t penalty_x = SOCCER_PENALTY_DISTANCE;
  switch (g_soccer_phase) {
    case SOCCER_PLAY:
      if (running) {
        std::snprintf(line, sizeof line, text_lookup_format("MATCH %d - PLAY!"), g_stage_number);
        boxed(g_font_large, 270, WHITE, line);
      }
      break;
    case SOCCER_TEAM1_FREE_KICK:
      if (running) {
        // A penalty is told only by the spot's exact x. Team 1 attacks toward the level width, so
        // its spot is measured back from there; team 2's is the distance itself.
        const bool penalty = g_free_kick_x == g_level_width - penalty_x;
        heading(270, g_team_colours[0], penalty ? "TEAM 1 - PENALTY!" : "TEAM 1 - FREE KICK!");
      }
      break;
    case SOCCER_TEAM2_FREE_KICK:
      if (running) heading(270, g_team_colours[1], g_free_kick_x == penalty_x ? "TEAM 2 - PENALTY!" : "TEAM 2 - FREE KICK!");
      break;
    case SOCCER_TEAM1_SCORED:
      if (running) heading(270, WHITE, "TEAM 1 SCORES !!!");
      break;
    case SOCCER_TEAM2_SCORED:
      if (running) heading(270, WHITE, "TEAM 2 SCORES !!!");
      break;
    case SOCCER_TEAM1_WINS:
    case SOCCER_TEAM2_WINS: {
      const bool one = g_soccer_phase == SOCCER_TEAM1_WINS;
      heading(240, g_team_colours[one ? 0 : 1], one ? "TEAM 1 WINS THE MATCH !!!" : "TEAM 2 WINS THE MATCH !!!");
      // Left out in the dojo, where the party HUD adds its own prompts at 300 and 330.
      if (!g_mode_dojo) boxed(g_font_small, 280, WHITE, text_lookup("left click to continue"));
      break;
    }
    case SOCCER_TEAM1_FOULED:
      heading(270, WHITE, "TEAM 1 FOULED!");
      break;
    case SOCCER_TEAM2_FOULED:
      heading(270, WHITE, "TEAM 2 FOULED!");
      break;
    default:
      break;
  }
  // The cases break rather than return, so the bars follow in every phase.
  hud_draw_status_bars(98);
}
