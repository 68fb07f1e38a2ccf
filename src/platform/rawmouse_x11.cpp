// The X11 back end of the per-mouse input: XInput 2 raw events, read on a connection of our own.
//
// SDL merges every pointer into one and consumes the events of its own connection, so neither
// serves here. Our connection selects raw motion and raw buttons on the root window for all
// devices; raw events reach the root whatever window has the focus or a grab. Each event comes
// twice, from the slave and from its master with the slave as source: only the slave's copy
// (device id = source id) is applied.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/rawmouse.h"

// Last: Xlib's macros (None, Bool, Status, True) would clash with names above.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {

// What the back end keeps per X device id (ids are bytes).
struct XDevice {
  bool listed;
  bool absolute[2];  // axis 0 (x) and 1 (y) report positions, not motion
  bool scroll[2];    // the axis is a scroll valuator: it moves nothing
  bool has_last[2];
  double last[2];    // last position of an absolute axis
  double carry[2];   // fraction of motion not yet handed on
};

constexpr int32_t X_DEVICE_IDS = 256;

Display* g_display = nullptr;
int g_xi_opcode = 0;
XDevice g_devices[X_DEVICE_IDS];

void note_axes(XDevice* d, const XIDeviceInfo& info) {
  for (int c = 0; c < info.num_classes; c++) {
    const XIAnyClassInfo* any = info.classes[c];
    if (any->type == XIValuatorClass) {
      const XIValuatorClassInfo* v = reinterpret_cast<const XIValuatorClassInfo*>(any);
      if (v->number >= 0 && v->number < 2) d->absolute[v->number] = v->mode == XIModeAbsolute;
    } else if (any->type == XIScrollClass) {
      const XIScrollClassInfo* s = reinterpret_cast<const XIScrollClassInfo*>(any);
      if (s->number >= 0 && s->number < 2) d->scroll[s->number] = true;
    }
  }
}

// Every slave pointer, in ascending device id.
int32_t list_devices(RawMouseDevice* out, int32_t capacity) {
  if (!g_display) return -1;
  int n = 0;
  XIDeviceInfo* info = XIQueryDevice(g_display, XIAllDevices, &n);
  if (!info) return -1;
  std::memset(g_devices, 0, sizeof g_devices);
  std::sort(info, info + n, [](const XIDeviceInfo& a, const XIDeviceInfo& b) { return a.deviceid < b.deviceid; });
  int32_t count = 0;
  for (int i = 0; i < n && count < capacity; i++) {
    if (info[i].use != XISlavePointer) continue;
    if (info[i].deviceid < 0 || info[i].deviceid >= X_DEVICE_IDS) continue;
    XDevice* d = &g_devices[info[i].deviceid];
    d->listed = true;
    note_axes(d, info[i]);
    out[count].device = info[i].deviceid;
    std::snprintf(out[count].name, sizeof out[count].name, "%s", info[i].name ? info[i].name : "");
    count++;
  }
  XIFreeDeviceInfo(info);
  return count;
}

bool register_input() {
  if (!g_display) return false;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawMotion);
  XISetMask(bits, XI_RawButtonPress);
  XISetMask(bits, XI_RawButtonRelease);
  XIEventMask mask;
  mask.deviceid = XIAllDevices;
  mask.mask_len = sizeof bits;
  mask.mask = bits;
  if (XISelectEvents(g_display, DefaultRootWindow(g_display), &mask, 1) != Success) return false;
  XSync(g_display, False);
  return true;
}

void on_motion(int32_t id, XDevice* d, const XIRawEvent* raw) {
  // raw_values holds only the axes whose mask bit is set, in axis order.
  int32_t motion[2] = {0, 0};
  int value = 0;
  const int axes = std::min(raw->valuators.mask_len * 8, 2);
  for (int axis = 0; axis < axes; axis++) {
    if (!XIMaskIsSet(raw->valuators.mask, axis)) continue;
    const double v = raw->raw_values[value++];
    if (d->scroll[axis]) continue;
    double delta = v;
    if (d->absolute[axis]) {
      // Tablets and virtual-machine pointers report positions: hand on the change.
      delta = d->has_last[axis] ? v - d->last[axis] : 0.0;
      d->last[axis] = v;
      d->has_last[axis] = true;
    }
    motion[axis] = rawmouse_take_whole(&d->carry[axis], delta);
  }
  if (motion[0] == 0 && motion[1] == 0) return;
  RawMousePacket p = {};
  p.device = id;
  p.x = motion[0];
  p.y = motion[1];
  rawmouse_on_input(&p);
}

void on_button(int32_t id, const XIRawEvent* raw, bool press) {
  RawMousePacket p = {};
  p.device = id;
  if (!rawmouse_x_button_flags(raw->detail, press, &p.button_flags, &p.wheel_delta)) return;
  rawmouse_on_input(&p);
}

void on_raw_event(int evtype, const XIRawEvent* raw) {
  if (raw->deviceid != raw->sourceid) return;  // the master's copy of a slave's event
  if (raw->deviceid < 0 || raw->deviceid >= X_DEVICE_IDS) return;
  XDevice* d = &g_devices[raw->deviceid];
  if (!d->listed) return;
  switch (evtype) {
    case XI_RawMotion: on_motion(raw->deviceid, d, raw); break;
    case XI_RawButtonPress: on_button(raw->deviceid, raw, true); break;
    case XI_RawButtonRelease: on_button(raw->deviceid, raw, false); break;
    default: break;
  }
}

}  // namespace

bool rawmouse_load_api() {
  if (g_display) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return false;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  int event = 0;
  int error = 0;
  int major = 2;
  int minor = 2;
  if (!XQueryExtension(display, "XInputExtension", &g_xi_opcode, &event, &error) ||
      XIQueryVersion(display, &major, &minor) != Success || major < 2) {
    XCloseDisplay(display);
    return false;
  }
  g_display = display;
  g_rawmouse_list_devices = list_devices;
  g_rawmouse_register_input = register_input;
  return true;
}

void rawmouse_unload_api() {
  if (g_rawmouse_list_devices == list_devices) g_rawmouse_list_devices = nullptr;
  if (g_rawmouse_register_input == register_input) g_rawmouse_register_input = nullptr;
  if (!g_display) return;
  XCloseDisplay(g_display);
  g_display = nullptr;
  std::memset(g_devices, 0, sizeof g_devices);
}

void rawmouse_poll() {
  if (!g_display) return;
  // Only what is queued now: a stream of motion cannot hold the main loop here.
  for (int pending = XPending(g_display); pending > 0; pending--) {
    XEvent ev;
    XNextEvent(g_display, &ev);
    XGenericEventCookie* cookie = &ev.xcookie;
    if (cookie->type != GenericEvent || cookie->extension != g_xi_opcode) continue;
    if (!XGetEventData(g_display, cookie)) continue;
    // The window in the background gets no mouse input, as with the system mouse.
    if (g_window_active) on_raw_event(cookie->evtype, static_cast<const XIRawEvent*>(cookie->data));
    XFreeEventData(g_display, cookie);
  }
}
