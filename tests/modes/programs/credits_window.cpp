// The credits in a real window, through the program's own fixed step and frame. It reports on
// standard output:
//
//   shot parade   the parade's clock has reached 1.6: group 1's strips rest on screen
//   shot text     (with "text" as a third argument) the credits text has scrolled up to the cast
//
// After "shot" it only draws frames, so the screenshot shows what it reported, until the window
// is closed or its deadline of passes runs out (exit 1).
#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "modes/credits.h"
#include "modes/credits_parade.h"
#include "render/assets.h"
#include "ui/text.h"
#include "world/game_state.h"
#include "window_panels.h"

namespace {

constexpr int32_t W = 800, H = 600;
constexpr int32_t DEADLINE_PASSES = 60000;

// The lettering sheet, the logo and the slides, as the loading sequence would have loaded them.
void load_credits_textures() {
  for (int32_t slot = 370; slot <= 383; ++slot) {
    const TexturePlanEntry* e = plan_entry(slot);
    if (e) gfx_load_texture(e->file, e->slot, e->full != 0, e->wrap != 0);
  }
  for (int32_t slot : {CREDIT_SHEET_SLOT, CREDIT_LOGO_SLOT}) {
    const TexturePlanEntry* e = plan_entry(slot);
    if (e) gfx_load_texture(e->file, e->slot, e->full != 0, e->wrap != 0);
  }
  gfx_flush_texture_uploads();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: credits_window DATA_FOLDER USER_FOLDER [text]\n");
    return 2;
  }
  if (!window_program_start("Velmora credits", argv[1], argv[2], W, H)) return 1;
  load_credits_textures();
  text_load("gametext_english.txt");  // the names, as the loading sequence reads them
  credits_start(false);
  g_game_state = STATE_CREDITS;
  const bool text = argc == 4 && std::strcmp(argv[3], "text") == 0;
  bool still = false;
  for (int32_t pass = 0; pass < DEADLINE_PASSES; ++pass) {
    if (app_pump_messages()) return 0;
    if (!still) app_step();
    if (!still && (text ? g_credits_text_y <= 200.0f : g_parade_clock >= 1.6f)) {
      still = true;
      std::printf(text ? "shot text\n" : "shot parade\n");
      std::fflush(stdout);
    }
    // The text scrolls after some 6000 steps: on the way there only every 50th step is drawn.
    if (!still && text && pass % 50 != 0) continue;
    app_render_frame();
    if (g_game_state != STATE_CREDITS) {
      std::printf("left the credits (state %d)\n", g_game_state);
      return 1;
    }
    app_sleep_ms(5);
  }
  std::printf("deadline\n");
  return 1;
}
