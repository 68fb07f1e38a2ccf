// The RawMouse table and its packet rules, independent of the platform that delivers them.
//
// The table is built once at start-up and never rebuilt (hot-plugged mice are not seen until the
// next run). With the aggregate included, record 0 takes every device's packets and the
// individual records start at 1.
#include "platform/rawmouse.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

int32_t g_raw_mouse_count = 1;
RawMouse* g_raw_mice = nullptr;
int32_t (*g_rawmouse_list_devices)(RawMouseDevice* out, int32_t capacity) = nullptr;
bool (*g_rawmouse_register_input)() = nullptr;

namespace {

// Device ids of X input devices are bytes, so a list of 256 always holds every device.
constexpr int32_t DEVICE_LIST_CAPACITY = 256;
constexpr char RDP_PREFIX[] = "\\??\\Root#RDP_MOU#0000#";
constexpr size_t RDP_PREFIX_LEN = sizeof(RDP_PREFIX) - 1;  // 22

RawMouseDevice g_device_list[DEVICE_LIST_CAPACITY];
int32_t g_table_size = 0;  // records allocated; the count may be smaller
bool g_initialised = false;
bool g_include_aggregate = false;
bool g_include_individual = true;

RawMouse* record(int32_t mouse) {
  if (!g_raw_mice || mouse < 0 || mouse >= g_raw_mouse_count || mouse >= g_table_size) return nullptr;
  return &g_raw_mice[mouse];
}

int32_t take(int32_t* motion) {
  const int32_t v = *motion;
  *motion = 0;
  return v;
}

void free_table() {
  delete[] g_raw_mice;
  g_raw_mice = nullptr;
  g_table_size = 0;
}

// Whether init keeps this device: remote-desktop mice only when asked for.
bool keeps(const RawMouseDevice& d, bool include_rdp) {
  return !rawmouse_is_rdp(d.name) || include_rdp;
}

void apply(RawMouse* m, const RawMousePacket* p, bool aggregate) {
  if (m->is_absolute) {
    m->x = p->x;
    m->y = p->y;
  } else {
    m->x = rawmouse_add_saturated(m->x, p->x);
    m->y = rawmouse_add_saturated(m->y, p->y);
  }
  const uint16_t b = p->button_flags;
  if (b & RAWMOUSE_LEFT_DOWN) m->buttons[0] = 1;
  if (b & RAWMOUSE_LEFT_UP) m->buttons[0] = 0;
  if (b & RAWMOUSE_RIGHT_DOWN) m->buttons[1] = 1;
  if (b & RAWMOUSE_RIGHT_UP) m->buttons[1] = 0;
  if (b & RAWMOUSE_MIDDLE_DOWN) m->buttons[2] = 1;
  if (b & RAWMOUSE_MIDDLE_UP) m->buttons[2] = 0;
  if (p->flags & RAWMOUSE_ABSOLUTE) m->is_absolute = 1;
  // The aggregate stands for every mouse, so one flagged packet marks it for good.
  if (aggregate) {
    if (p->flags & RAWMOUSE_VIRTUAL_DESKTOP) m->is_virtual_desktop = 1;
  } else {
    m->is_virtual_desktop = (p->flags & RAWMOUSE_VIRTUAL_DESKTOP) ? 1 : 0;
  }
  if (b & RAWMOUSE_WHEEL) {
    if (p->wheel_delta > 0) m->wheel = rawmouse_add_saturated(m->wheel, 1);
    if (p->wheel_delta < 0) m->wheel = rawmouse_add_saturated(m->wheel, -1);
  }
}

}  // namespace

bool rawmouse_init(int32_t include_aggregate, int32_t include_rdp, int32_t include_individual) {
  if (g_initialised) {
    std::fputs("WARNING: rawmouse init called after initialization already completed.\n", stderr);
    return false;
  }
  free_table();
  g_raw_mouse_count = 0;
  int32_t excluded = 0;
  const int32_t listed = g_rawmouse_list_devices ? g_rawmouse_list_devices(g_device_list, DEVICE_LIST_CAPACITY) : -1;
  if (listed < 0) {
    std::fputs("ERROR: Unable to get raw input device list.\n", stderr);
    return false;
  }
  const int32_t devices = listed < DEVICE_LIST_CAPACITY ? listed : DEVICE_LIST_CAPACITY;
  const int32_t first = include_aggregate ? 1 : 0;

  // First pass: count what is kept, up to the table's limit; further devices are ignored.
  int32_t count = first;
  for (int32_t i = 0; i < devices && count < RAWMOUSE_MAX; i++) {
    g_device_list[i].name[RAWMOUSE_NAME_MAX - 1] = '\0';
    if (!keeps(g_device_list[i], include_rdp != 0)) continue;
    count++;
    if (!include_individual && !rawmouse_is_rdp(g_device_list[i].name)) excluded++;
  }

  g_raw_mice = new (std::nothrow) RawMouse[count > 0 ? count : 1]();
  if (!g_raw_mice) {
    std::fputs("ERROR: Unable to allocate memory for raw input mice.\n", stderr);
    return false;
  }
  g_table_size = count;

  // Second pass: one record per kept device, in list order after the aggregate.
  int32_t k = first;
  for (int32_t i = 0; i < devices && k < count; i++) {
    if (!keeps(g_device_list[i], include_rdp != 0)) continue;
    g_raw_mice[k].device = g_device_list[i].device;
    k++;
  }
  for (int32_t r = 0; r < count; r++) {
    for (int32_t b = 0; b < 3; b++) {
      g_raw_mice[r].buttons[b] = 0;
      std::snprintf(g_raw_mice[r].button_names[b], sizeof g_raw_mice[r].button_names[b], "Button %i", static_cast<int>(b));
    }
  }
  g_include_aggregate = include_aggregate != 0;
  g_include_individual = include_individual != 0;
  g_raw_mouse_count = count - excluded;

  if (!g_rawmouse_register_input || !g_rawmouse_register_input()) {
    std::fputs("ERROR: Unable to register raw input (2).\n", stderr);
    free_table();
    g_raw_mouse_count = 0;
    return false;
  }
  g_initialised = true;
  return true;
}

void rawmouse_start() {
  if (rawmouse_load_api() && rawmouse_init(0, 0, 1) && g_raw_mouse_count > 0) {
    g_system_mouse_only = 0;
    return;
  }
  // Without a usable mouse of its own every seat would be dead: fall back to the system mouse,
  // exactly as on a machine without per-device input.
  rawmouse_unload_api();
  free_table();
  g_system_mouse_only = 1;
  g_raw_mouse_count = 1;
}

void rawmouse_reset() {
  free_table();
  g_initialised = false;
  g_include_aggregate = false;
  g_include_individual = true;
  g_system_mouse_only = 1;
  g_raw_mouse_count = 1;
}

bool rawmouse_on_input(const RawMousePacket* packet) {
  if (!packet || !g_raw_mice) return false;
  bool taken = false;
  if (g_include_individual) {
    for (int32_t r = g_include_aggregate ? 1 : 0; r < g_table_size; r++) {
      if (g_raw_mice[r].device != packet->device) continue;
      apply(&g_raw_mice[r], packet, false);
      taken = true;
      break;
    }
  }
  if (g_include_aggregate && g_table_size > 0) {
    apply(&g_raw_mice[0], packet, true);
    taken = true;
  }
  return taken;
}

int32_t rawmouse_take_dx(int32_t mouse) {
  RawMouse* m = record(mouse);
  return m ? take(&m->x) : 0;
}

int32_t rawmouse_take_dy(int32_t mouse) {
  RawMouse* m = record(mouse);
  return m ? take(&m->y) : 0;
}

int32_t rawmouse_button(int32_t mouse, int32_t button) {
  RawMouse* m = record(mouse);
  if (!m || button < 0 || button >= 3) return 0;
  return m->buttons[button];
}

int32_t rawmouse_wheel(int32_t mouse) {
  RawMouse* m = record(mouse);
  return m ? m->wheel : 0;
}

int32_t rawmouse_is_joined(int32_t mouse) {
  RawMouse* m = record(mouse);
  return m ? m->joined : 0;
}

void rawmouse_set_joined(int32_t mouse, int32_t value) {
  RawMouse* m = record(mouse);
  if (m) m->joined = value;
}

const char* rawmouse_button_name(int32_t mouse, int32_t button) {
  RawMouse* m = record(mouse);
  if (!m || button < 0 || button >= 3) return "";
  return m->button_names[button];
}

bool rawmouse_is_rdp(const char* name) {
  if (!name) return false;
  return std::strlen(name) >= RDP_PREFIX_LEN && std::strncmp(name, RDP_PREFIX, RDP_PREFIX_LEN) == 0;
}

int32_t rawmouse_add_saturated(int32_t a, int32_t b) {
  const int64_t s = static_cast<int64_t>(a) + b;
  if (s > INT32_MAX) return INT32_MAX;
  if (s < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(s);
}

int32_t rawmouse_take_whole(double* carry, double value) {
  if (!std::isfinite(value) || !std::isfinite(*carry)) {
    *carry = 0.0;
    return 0;
  }
  double t = *carry + value;
  if (t >= 2147483647.0) {
    *carry = 0.0;
    return INT32_MAX;
  }
  if (t <= -2147483648.0) {
    *carry = 0.0;
    return INT32_MIN;
  }
  const double whole = std::trunc(t);
  *carry = t - whole;
  return static_cast<int32_t>(whole);
}

bool rawmouse_x_button_flags(int32_t x_button, bool press, uint16_t* button_flags, int16_t* wheel_delta) {
  *button_flags = 0;
  *wheel_delta = 0;
  switch (x_button) {
    case 1: *button_flags = press ? RAWMOUSE_LEFT_DOWN : RAWMOUSE_LEFT_UP; return true;
    case 3: *button_flags = press ? RAWMOUSE_RIGHT_DOWN : RAWMOUSE_RIGHT_UP; return true;
    case 2: *button_flags = press ? RAWMOUSE_MIDDLE_DOWN : RAWMOUSE_MIDDLE_UP; return true;
    case 4:
    case 5:
      // A wheel notch arrives as a press and a release; only the press turns it.
      if (!press) return false;
      *button_flags = RAWMOUSE_WHEEL;
      *wheel_delta = x_button == 4 ? 120 : -120;
      return true;
    default:
      return false;
  }
}
