// The video options and the dialog's rules. Nothing here touches a screen: the dialog window
// feeds these functions its control events, and tests do the same.
#include "render/video_options.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

// Keeps the saved display settings and runs the dialog's logic on plain records.
// gfx_video_dialog_open fills the controls from the settings, and each event then changes the
// settings and refills the lists that depend on the change. The refills chain from adapters to
// modes to multisample counts, because the later lists depend on the chosen adapter. List entries
// carry item data that leads back to the probed displays, so positions in a list are never stored
// as settings. The settings are copied to and from their file image byte for byte, which is why
// the byte order is checked here.
static_assert(std::endian::native == std::endian::little, "the settings image is little-endian");

DisplaySettings g_display_settings = display_default_settings();

DisplaySettings display_default_settings() {
  // Zeroing the whole record also clears the unused and reserved bytes, which go into the saved
  // image.
  DisplaySettings s = {};
  s.fullscreen = 1;
  s.hires_textures = 1;
  s.pixel_shaders = 0;
  s.adapter = 0;
  s.width = 800;
  s.height = 600;
  s.refresh_rate = 60;
  s.format = DISPLAY_FORMAT_X8R8G8B8;
  s.multisample = 0;
  s.screen_shape = SCREEN_SHAPE_AUTO;
  return s;
}

void display_settings_overlay(DisplaySettings* s, const uint8_t* bytes, size_t n) {
  // Bytes past the record are ignored. An 8-byte image replaces the three flags, the unused byte
  // and the adapter, and leaves the width and all that follows as they were. Values are not
  // checked here.
  if (n > sizeof *s) n = sizeof *s;
  if (n > 0) std::memcpy(s, bytes, n);
}

void display_settings_to_bytes(const DisplaySettings* s, uint8_t out[DISPLAY_SETTINGS_SIZE]) {
  std::memcpy(out, s, DISPLAY_SETTINGS_SIZE);
}

void display_apply_video_memory(DisplaySettings* s, int32_t mib) {
  // A silent driver is not a small card: only a reported size can turn the detail down.
  if (mib >= 0 && mib <= 48) s->hires_textures = 0;
}

float display_screen_shape_factor(int32_t width, int32_t height, int32_t screen_shape) {
  switch (screen_shape) {
    case SCREEN_SHAPE_AUTO: {
      if (width <= 0 || height <= 0) return 1.0f;
      // The square root of the proportions relative to 4:3. 800 x 600 gives 1.0, 1280 x 800 gives
      // sqrt(1.2), about 1.095, and 1920 x 1080 gives sqrt(4 / 3), the upper limit. Narrower
      // screens are held at 1.0 and wider ones at the limit.
      const float f = std::sqrt(static_cast<float>(width) / static_cast<float>(height) * 0.75f);
      if (!(f >= 1.0f)) return 1.0f;  // NaN too
      if (f > SCREEN_SHAPE_WIDE) return SCREEN_SHAPE_WIDE;
      return f;
    }
    case SCREEN_SHAPE_16_9:
      return SCREEN_SHAPE_WIDE;
    // Covers SCREEN_SHAPE_4_3 and any unknown value read from a file.
    default:
      return 1.0f;
  }
}

bool display_find_mode(const DisplayCaps* caps, int32_t adapter, int32_t item_data, DisplayModeInfo* out) {
  if (adapter < 0 || adapter >= caps->adapter_count || adapter >= DISPLAY_MAX_ADAPTERS) return false;
  const DisplayAdapterInfo& a = caps->adapters[adapter];
  // Undoes the packing of gfx_list_modes: 790 is format 22 with index 3, since 22 + 256 x 3 = 790.
  const int32_t format = item_data & 0xff;
  const int32_t index = item_data >> 8;
  int32_t seen = 0;
  for (int32_t i = 0; i < a.mode_count && i < DISPLAY_MAX_MODES; ++i) {
    // Modes of other formats do not advance the count, so the index is a position within one
    // format and not in the modes array.
    if (a.modes[i].format != format) continue;
    if (seen == index) {
      *out = a.modes[i];
      return true;
    }
    ++seen;
  }
  return false;
}

namespace {

void list_clear(DialogList* l) {
  l->count = 0;
  l->selected = -1;
}

void list_add(DialogList* l, const char* text, int32_t data) {
  // A full list drops further entries without a sign. Texts are cut to fit DIALOG_TEXT_SIZE with
  // their terminator.
  if (l->count >= DIALOG_LIST_MAX) return;
  std::snprintf(l->text[l->count], DIALOG_TEXT_SIZE, "%s", text);
  l->data[l->count] = data;
  l->count += 1;
}

int32_t list_find_data(const DialogList* l, int32_t data) {
  for (int32_t i = 0; i < l->count; ++i) {
    if (l->data[i] == data) return i;
  }
  return -1;
}

// The selected entry, else the first; -1 for an empty list.
int32_t list_select(DialogList* l, int32_t wanted) {
  // A wanted entry of -1, meaning not found, falls back to the first. Only the list changes; the
  // settings keep their old value until an event stores the new one.
  l->selected = wanted >= 0 ? wanted : (l->count > 0 ? 0 : -1);
  return l->selected;
}

bool list_selected_data(const DialogList* l, int32_t* data) {
  if (l->selected < 0 || l->selected >= l->count) return false;
  *data = l->data[l->selected];
  return true;
}

void store_mode(DisplaySettings* s, const DisplayModeInfo& m) {
  s->width = m.width;
  s->height = m.height;
  s->refresh_rate = m.refresh_rate;
  s->format = m.format;
}

}  // namespace

void gfx_list_adapters(VideoDialog* d, const DisplayCaps* caps, DisplaySettings* s) {
  int32_t n = caps->adapter_count;
  if (n > DISPLAY_MAX_ADAPTERS) n = DISPLAY_MAX_ADAPTERS;
  // The upper limit comes first and zero second, so with no displays the adapter goes to -1 and
  // then to 0 instead of staying negative.
  if (s->adapter > n - 1) s->adapter = n - 1;
  if (s->adapter < 0) s->adapter = 0;
  list_clear(&d->adapters);
  for (int32_t i = 0; i < n; ++i) {
    if (caps->adapters[i].name[0] == '\0') continue;
    // The data is the display index, which differs from the list position once a nameless display
    // has been skipped.
    list_add(&d->adapters, caps->adapters[i].name, i);
  }
  list_select(&d->adapters, list_find_data(&d->adapters, s->adapter));
  gfx_list_modes(d, caps, s);
}

void gfx_list_modes(VideoDialog* d, const DisplayCaps* caps, DisplaySettings* s) {
  list_clear(&d->modes);
  int32_t match = -1;
  if (s->adapter >= 0 && s->adapter < caps->adapter_count && s->adapter < DISPLAY_MAX_ADAPTERS) {
    const DisplayAdapterInfo& a = caps->adapters[s->adapter];
    static const int32_t kFormats[2] = {DISPLAY_FORMAT_X8R8G8B8, DISPLAY_FORMAT_A8R8G8B8};
    static const char* const kLabels[2] = {"24 bit", "24 bit + alpha"};
    // All modes without alpha are listed before those with alpha, each group in the display's own
    // order.
    for (int32_t f = 0; f < 2; ++f) {
      int32_t index = 0;
      for (int32_t i = 0; i < a.mode_count && i < DISPLAY_MAX_MODES; ++i) {
        const DisplayModeInfo& m = a.modes[i];
        if (m.format != kFormats[f]) continue;
        // Counted before the size filter, because display_find_mode counts the small modes too.
        // With 640 x 480 and then 800 x 600 in format 22, the second is listed first but carries
        // 22 + 256 x 1 = 278.
        const int32_t mode_index = index++;
        if (m.width < 600 || m.height < 600) continue;
        char text[DIALOG_TEXT_SIZE];
        std::snprintf(text, sizeof text, "%d x %d, %dHz (%s)", m.width, m.height, m.refresh_rate, kLabels[f]);
        list_add(&d->modes, text, kFormats[f] + 256 * mode_index);
        // The format is not compared: the first entry with the same size and rate is selected, and
        // its format is written back to the settings.
        if (match < 0 && m.width == s->width && m.height == s->height && m.refresh_rate == s->refresh_rate) {
          // The entry just added is the last one. This holds because an adapter has at most 128
          // modes and the list has room for 160, so list_add does not drop any here.
          match = d->modes.count - 1;
          s->format = kFormats[f];
        }
      }
    }
  }
  list_select(&d->modes, match);
  gfx_list_multisample(d, caps, s);
}

void gfx_list_multisample(VideoDialog* d, const DisplayCaps* caps, DisplaySettings* s) {
  list_clear(&d->multisample);
  uint32_t mask = 0;
  if (s->adapter >= 0 && s->adapter < caps->adapter_count && s->adapter < DISPLAY_MAX_ADAPTERS) {
    mask = caps->adapters[s->adapter].multisample_mask;
  }
  // The bit number is the sample count: a mask of 277 lists "none", 2, 4 and 8 samples.
  for (int32_t type = 0; type <= 16; ++type) {
    if (type == 1) continue;  // "non-maskable" is never offered
    if (!(mask & (1u << type))) continue;
    char text[DIALOG_TEXT_SIZE];
    if (type == 0) {
      std::snprintf(text, sizeof text, "none");
    } else {
      std::snprintf(text, sizeof text, "%d samples", type);
    }
    list_add(&d->multisample, text, type);
  }
  list_select(&d->multisample, list_find_data(&d->multisample, s->multisample));
}

void gfx_video_dialog_open(VideoDialog* d, const DisplayCaps* caps, DisplaySettings* s) {
  d->fullscreen_checked = s->fullscreen ? 1 : 0;
  d->pixel_shaders_checked = s->pixel_shaders ? 1 : 0;
  d->hires_checked = s->hires_textures ? 1 : 0;
  // A saved shape outside the known values shows as Auto. The settings take that over when OK is
  // handled.
  d->shape_radio = (s->screen_shape == SCREEN_SHAPE_4_3 || s->screen_shape == SCREEN_SHAPE_16_9)
                       ? s->screen_shape
                       : SCREEN_SHAPE_AUTO;
  gfx_list_adapters(d, caps, s);
}

// Each change goes to both the controls and the settings at once. Selections outside their list
// and unknown events change nothing and keep the dialog open.
int32_t gfx_video_dialog_event(VideoDialog* d, const DisplayCaps* caps, DisplaySettings* s, int32_t event,
                               int32_t arg) {
  switch (event) {
    case VIDEO_EVENT_TOGGLE_FULLSCREEN:
      d->fullscreen_checked ^= 1;
      s->fullscreen = s->fullscreen ? 0 : 1;
      return VIDEO_DIALOG_OPEN;
    case VIDEO_EVENT_TOGGLE_HIRES:
      d->hires_checked ^= 1;
      s->hires_textures = s->hires_textures ? 0 : 1;
      return VIDEO_DIALOG_OPEN;
    case VIDEO_EVENT_TOGGLE_PIXEL_SHADERS:
      d->pixel_shaders_checked ^= 1;
      s->pixel_shaders = s->pixel_shaders ? 0 : 1;
      return VIDEO_DIALOG_OPEN;
    case VIDEO_EVENT_SHAPE:
      if (arg != SCREEN_SHAPE_4_3 && arg != SCREEN_SHAPE_16_9) arg = SCREEN_SHAPE_AUTO;
      d->shape_radio = arg;
      s->screen_shape = arg;
      return VIDEO_DIALOG_OPEN;
    case VIDEO_EVENT_SELECT_ADAPTER:
      if (arg < 0 || arg >= d->adapters.count) return VIDEO_DIALOG_OPEN;
      s->adapter = d->adapters.data[arg];
      // The modes and sample counts belong to the adapter, so choosing another one refills all
      // three lists.
      gfx_list_adapters(d, caps, s);
      return VIDEO_DIALOG_OPEN;
    case VIDEO_EVENT_SELECT_MODE: {
      if (arg < 0 || arg >= d->modes.count) return VIDEO_DIALOG_OPEN;
      DisplayModeInfo m;
      if (display_find_mode(caps, s->adapter, d->modes.data[arg], &m)) store_mode(s, m);
      gfx_list_modes(d, caps, s);
      return VIDEO_DIALOG_OPEN;
    }
    case VIDEO_EVENT_SELECT_MULTISAMPLE:
      if (arg < 0 || arg >= d->multisample.count) return VIDEO_DIALOG_OPEN;
      s->multisample = d->multisample.data[arg];
      gfx_list_multisample(d, caps, s);
      return VIDEO_DIALOG_OPEN;
    case VIDEO_EVENT_OK: {
      // Copies what the controls show into the settings. This matters when a saved mode or sample
      // count was not on offer: the list fell back to its first entry, and only here does that
      // entry reach the settings. An empty list leaves its setting alone.
      s->screen_shape = d->shape_radio;
      s->fullscreen = d->fullscreen_checked;
      s->hires_textures = d->hires_checked;
      s->pixel_shaders = d->pixel_shaders_checked;
      int32_t data = 0;
      // The adapter is stored before the mode, because display_find_mode looks the mode up under
      // s->adapter.
      if (list_selected_data(&d->adapters, &data)) s->adapter = data;
      if (list_selected_data(&d->modes, &data)) {
        DisplayModeInfo m;
        if (display_find_mode(caps, s->adapter, data, &m)) store_mode(s, m);
      }
      if (list_selected_data(&d->multisample, &data)) s->multisample = data;
      return VIDEO_DIALOG_OK;
    }
    // Only reports how the dialog ended; changes that earlier events made to *s stay in it.
    case VIDEO_EVENT_CANCEL:
      return VIDEO_DIALOG_CANCEL;
    default:
      return VIDEO_DIALOG_OPEN;
  }
}
