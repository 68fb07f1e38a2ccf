// The menu panel's byte image. Offsets are fixed here once, as numbers: the class may change its
// layout, the image never does. New fields take spare bytes (the image ends in 92 of them).
#include "ui/panel_image.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "ui/panel.h"

namespace {

enum class Dir { write, read };

// One field at a fixed offset, either way.
template <Dir D>
struct Io {
  uint8_t* image;
  template <class T>
  void put(int32_t off, T& v) const {
    static_assert(std::is_trivially_copyable_v<T>, "plain values only");
    if constexpr (D == Dir::write) {
      std::memcpy(image + off, &v, sizeof(T));
    } else {
      std::memcpy(&v, image + off, sizeof(T));
    }
  }
};

// The fields of a panel the image holds, under the panel's own names, for the checks to decode
// into: a MenuPanel would link itself into the panel list.
struct ImageFields {
  MotionCurve slide;
  uint8_t shown, shown_by_link;
  float enter_x, enter_y, leave_x, leave_y;
  int32_t centre_x, centre_y, width, height;
  uint8_t draw_frame, clickable;
  int32_t flash;
  uint8_t over_knob;
  uint8_t item_flash[MENU_MAX_ITEMS];
  int32_t flash_counter, item_count, hovered, last_hovered;
  char item_text[MENU_MAX_ITEMS][MENU_KEY_SIZE];
  MenuItemKind item_kind[MENU_MAX_ITEMS];
  float hover_level[MENU_MAX_ITEMS];
  uint8_t locked[MENU_MAX_ITEMS];
  uint8_t slider[MENU_MAX_ITEMS];
  float slider_value[MENU_MAX_ITEMS];
};

// The image from the slide curve on, over a MenuPanel or its ImageFields. The writer's const
// cast never stores.
template <Dir D, class P>
void walk(Io<D> io, P& m) {
  io.put(0, m.slide);  // a 52-byte record, its three pad bytes zero
  io.put(52, m.shown);
  io.put(53, m.shown_by_link);
  io.put(56, m.enter_x);
  io.put(60, m.enter_y);
  io.put(64, m.leave_x);
  io.put(68, m.leave_y);
  io.put(72, m.centre_x);
  io.put(76, m.centre_y);
  io.put(80, m.width);
  io.put(84, m.height);
  io.put(88, m.draw_frame);
  io.put(89, m.clickable);
  io.put(92, m.flash);
  io.put(96, m.over_knob);
  io.put(100, m.item_flash);
  io.put(120, m.flash_counter);
  io.put(124, m.item_count);
  io.put(128, m.hovered);
  io.put(132, m.last_hovered);
  io.put(136, m.item_text);
  io.put(2440, m.item_kind);
  io.put(2512, m.hover_level);
  io.put(2584, m.locked);
  io.put(2602, m.slider);
  io.put(2620, m.slider_value);  // to 2692; the rest is spare
}

bool refuse(const char* field) {
  std::fprintf(stderr, "panel image refused: bad %s\n", field);
  return false;
}

bool finite(const float* v, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (!std::isfinite(v[i])) return false;
  }
  return true;
}

bool row_or_none(int32_t row, int32_t count) { return row == MENU_NO_ITEM || (row >= 0 && row <= count); }

}  // namespace

void ui_write_panel_image(const MenuPanel& panel, uint8_t* image, bool full) {
  const int32_t head = full ? PANEL_IMAGE_FULL_BYTES - PANEL_IMAGE_BYTES : 0;
  std::memset(image, 0, static_cast<size_t>(head + PANEL_IMAGE_BYTES));
  if (full) image[0] = panel.drawn;
  walk(Io<Dir::write>{image + head}, const_cast<MenuPanel&>(panel));
  std::memset(image + head + 49, 0, 3);  // the slide curve's pad
}

bool ui_check_panel_image(const uint8_t* image, bool full) {
  const int32_t head = full ? PANEL_IMAGE_FULL_BYTES - PANEL_IMAGE_BYTES : 0;
  ImageFields m = {};
  walk(Io<Dir::read>{const_cast<uint8_t*>(image + head)}, m);
  const MotionCurve& c = m.slide;
  const float curve[] = {c.value, c.target, c.target_rate, c.rate, c.spare, c.elapsed,
                         c.duration, c.start_value, c.start_rate, c.c1, c.c2, c.c3};
  if (!finite(curve, 12)) return refuse("slide curve");
  const float offsets[] = {m.enter_x, m.enter_y, m.leave_x, m.leave_y};
  if (!finite(offsets, 4)) return refuse("slide offsets");
  if (m.width < 0 || m.width > 64 || m.height < 0 || m.height > 64) return refuse("size");
  if (m.item_count < 0 || m.item_count > MENU_MAX_ITEMS) return refuse("item count");
  if (!row_or_none(m.hovered, m.item_count)) return refuse("hovered item");
  if (!row_or_none(m.last_hovered, m.item_count)) return refuse("last hovered item");
  for (int32_t i = 0; i < MENU_MAX_ITEMS; ++i) {
    if (!std::memchr(m.item_text[i], 0, MENU_KEY_SIZE)) return refuse("item text");
    if (m.item_kind[i] < MENU_ITEM_LABEL || m.item_kind[i] > MENU_ITEM_HEADING) return refuse("item kind");
  }
  if (!finite(m.hover_level, MENU_MAX_ITEMS) || !finite(m.slider_value, MENU_MAX_ITEMS)) return refuse("levels");
  return true;
}

void ui_read_panel_image(const uint8_t* image, bool full, MenuPanel* panel) {
  if (!panel) return;
  const int32_t head = full ? PANEL_IMAGE_FULL_BYTES - PANEL_IMAGE_BYTES : 0;
  if (full) panel->drawn = image[0];
  walk(Io<Dir::read>{const_cast<uint8_t*>(image + head)}, *panel);
}
