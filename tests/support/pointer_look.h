// Seat 0's pointer as the HUD draws it now: the width of the cursor's quad, which follows its
// shadow, and its colour. A front-end screen entered straight from play should draw the same
// pointer as one entered from the main menu.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <ios>

#include "modes/hud.h"
#include "render/device.h"

struct PointerLook {
  float width = 0.0f;
  uint32_t colour = 0;
};

inline PointerLook pointer_look() {
  const uint8_t was_recording = g_gfx_recording;
  g_gfx_recording = 1;
  gfx_record_clear();
  hud_draw_cursors();
  g_gfx_recording = was_recording;
  if (g_gfx_record_count < 2) return {};
  const QuadVertex* v = g_gfx_record[1].vertices;
  return {v[1].x - v[0].x, v[0].diffuse};
}

inline void expect_pointer_look(const PointerLook& got, const PointerLook& want) {
  // The quad turns with the pointer's swing, which narrows it by a few per cent; the zoom of
  // play would draw it half as big again.
  EXPECT_GT(want.width, 0.0f) << "no pointer was drawn";
  EXPECT_NEAR(got.width, want.width, 0.1f * want.width) << "the screen kept the size of the pointer of play";
  EXPECT_EQ(got.colour, want.colour) << std::hex << "the screen kept the colour of the pointer of play";
}
