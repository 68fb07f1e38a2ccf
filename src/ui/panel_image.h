// A menu panel as a fixed little-endian byte image: what the world snapshot carries of the
// dojo's page panels, so that a joiner sees the pages as the host does and the state checksum
// covers what the host's clicks move. The image runs from the panel's slide curve to its end
// (PANEL_IMAGE_BYTES); the full form starts with the drawn-this-frame flag, one word earlier.
// The panel's operations, list link and linked panel are never part of it.
#pragma once
#include <cstdint>

class MenuPanel;

constexpr int32_t PANEL_IMAGE_BYTES = 2784;
constexpr int32_t PANEL_IMAGE_FULL_BYTES = 2788;

// Writes the panel's image: PANEL_IMAGE_FULL_BYTES with full, else PANEL_IMAGE_BYTES.
// Spare bytes are zero.
void ui_write_panel_image(const MenuPanel& panel, uint8_t* image, bool full);
// Whether an image from outside makes a panel the widget kit can show: counts and hovered rows
// in range, every text terminated, kinds known, every number finite. Names what is wrong on
// standard error.
bool ui_check_panel_image(const uint8_t* image, bool full);
// Reads a checked image into the panel; without full the drawn flag stays as it is.
void ui_read_panel_image(const uint8_t* image, bool full, MenuPanel* panel);
