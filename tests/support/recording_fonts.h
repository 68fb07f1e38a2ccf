// The three fonts for tests without a screen: a free face stands in for the game font in the
// test's data folder, and texts go to the recording back end at an 800 x 600 target.
#pragma once
#include "render/device.h"
#include "render/font.h"
#include "render/video_options.h"
#include "support/temp_roots.h"

inline void recording_fonts_start(const TempRoots& roots) {
  TempRoots::put(roots.data, "Graphics/VLMR_FONT.ttf",
                 TempRoots::slurp("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
  g_display_settings.width = 800;
  g_display_settings.height = 600;
  g_gfx_recording = 1;
  gfx_record_clear();
  gfx_text_record_clear();
}

inline void recording_fonts_stop() {
  gfx_release_fonts();
  g_gfx_recording = 0;
  g_display_settings = display_default_settings();
}
