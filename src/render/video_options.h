// The video options: the 48-byte DisplaySettings record and its file image, the screen-shape
// factor, and the rules of the video-options dialog (its three lists and its events) as pure
// functions over a record of what the machine's displays offer. The dialog's window is elsewhere.
#pragma once
#include <cstddef>
#include <cstdint>

enum ScreenShape : int32_t {
  SCREEN_SHAPE_AUTO = 0,
  SCREEN_SHAPE_4_3 = 1,
  SCREEN_SHAPE_16_9 = 2,
};

// Display formats by their saved codes.
constexpr int32_t DISPLAY_FORMAT_X8R8G8B8 = 22;  // "24 bit"
constexpr int32_t DISPLAY_FORMAT_A8R8G8B8 = 21;  // "24 bit + alpha"

constexpr float SCREEN_SHAPE_WIDE = 1.1547005f;  // sqrt(4 / 3): a 16:9 screen

// The saved video options, "data/videooptions.dat": a little-endian image, no header. 48 bytes.
struct DisplaySettings {
  uint8_t fullscreen;      // 1 fullscreen, 0 windowed
  uint8_t hires_textures;  // 1 textures at full size, 0 at half size
  uint8_t pixel_shaders;   // stored and shown (hidden), read by nothing else
  uint8_t unused;
  int32_t adapter;       // display index
  int32_t width;         // mode width, also the back-buffer width in both window modes
  int32_t height;
  int32_t refresh_rate;  // Hz
  int32_t format;        // DISPLAY_FORMAT_*
  int32_t multisample;   // 0 or 2-16 samples (fullscreen only)
  int32_t screen_shape;  // ScreenShape
  uint8_t reserved[16];  // zero, never read
};
static_assert(sizeof(DisplaySettings) == 48, "DisplaySettings is a 48-byte file image");

constexpr int32_t DISPLAY_SETTINGS_SIZE = 48;

extern DisplaySettings g_display_settings;

// The start values: 800 x 600, 60 Hz, "24 bit", adapter 0, fullscreen and hi-res on.
DisplaySettings display_default_settings();
// Overlays the first n bytes (at most 48) of a saved image onto *s: a short file replaces only
// the bytes it holds.
void display_settings_overlay(DisplaySettings* s, const uint8_t* bytes, size_t n);
// The 48-byte image of *s.
void display_settings_to_bytes(const DisplaySettings* s, uint8_t out[DISPLAY_SETTINGS_SIZE]);
// The video-memory rule, applied before the file is read: a small card (48 MiB or less) starts
// with half-size textures. mib < 0 means no source answered, which keeps the default.
void display_apply_video_memory(DisplaySettings* s, int32_t mib);
// The screen-shape factor, 1.0 .. 1.1547005: from the mode's proportions for SCREEN_SHAPE_AUTO.
float display_screen_shape_factor(int32_t width, int32_t height, int32_t screen_shape);

// ---------------------------------------------------------------- what the displays offer

constexpr int32_t DISPLAY_MAX_ADAPTERS = 8;
constexpr int32_t DISPLAY_MAX_MODES = 128;

struct DisplayModeInfo {
  int32_t width;
  int32_t height;
  int32_t refresh_rate;
  int32_t format;  // DISPLAY_FORMAT_*; any other code is never listed
};

struct DisplayAdapterInfo {
  char name[64];        // empty: the identifier could not be read, the adapter is not listed
  int32_t mode_count;
  DisplayModeInfo modes[DISPLAY_MAX_MODES];  // in the display's own order
  uint32_t multisample_mask;  // bit n: n samples offered in fullscreen (bit 0: none)
};

struct DisplayCaps {
  int32_t adapter_count;
  DisplayAdapterInfo adapters[DISPLAY_MAX_ADAPTERS];
};

// The mode of a list entry's item data: format = low 8 bits, index = the rest, counted among the
// adapter's modes of that format. False when there is none.
bool display_find_mode(const DisplayCaps* caps, int32_t adapter, int32_t item_data, DisplayModeInfo* out);

// ---------------------------------------------------------------- the dialog's rules

constexpr int32_t DIALOG_LIST_MAX = 160;
constexpr int32_t DIALOG_TEXT_SIZE = 80;

// One drop-down list: entries with their item data, and the selected entry (-1 none).
struct DialogList {
  int32_t count;
  int32_t selected;
  int32_t data[DIALOG_LIST_MAX];
  char text[DIALOG_LIST_MAX][DIALOG_TEXT_SIZE];
};

// The dialog's controls.
struct VideoDialog {
  DialogList adapters;
  DialogList modes;
  DialogList multisample;
  uint8_t fullscreen_checked;
  uint8_t hires_checked;
  uint8_t pixel_shaders_checked;  // the hidden check box
  int32_t shape_radio;            // ScreenShape of the checked radio
};

enum VideoDialogEvent : int32_t {
  VIDEO_EVENT_TOGGLE_FULLSCREEN = 0,
  VIDEO_EVENT_TOGGLE_HIRES,
  VIDEO_EVENT_TOGGLE_PIXEL_SHADERS,
  VIDEO_EVENT_SHAPE,               // arg: ScreenShape
  VIDEO_EVENT_SELECT_ADAPTER,      // arg: entry index
  VIDEO_EVENT_SELECT_MODE,         // arg: entry index
  VIDEO_EVENT_SELECT_MULTISAMPLE,  // arg: entry index
  VIDEO_EVENT_OK,
  VIDEO_EVENT_CANCEL,
};

constexpr int32_t VIDEO_DIALOG_OPEN = 0;
constexpr int32_t VIDEO_DIALOG_OK = 1;
constexpr int32_t VIDEO_DIALOG_CANCEL = 2;

// Each refills its list from *s, then the lists after it (adapters, modes, multisample).
void gfx_list_adapters(VideoDialog* d, const DisplayCaps* caps, DisplaySettings* s);
void gfx_list_modes(VideoDialog* d, const DisplayCaps* caps, DisplaySettings* s);
void gfx_list_multisample(VideoDialog* d, const DisplayCaps* caps, DisplaySettings* s);
// Opening: the check boxes and the radio from *s, then every list.
void gfx_video_dialog_open(VideoDialog* d, const DisplayCaps* caps, DisplaySettings* s);
// One control event; returns VIDEO_DIALOG_OPEN, or how the dialog ended.
int32_t gfx_video_dialog_event(VideoDialog* d, const DisplayCaps* caps, DisplaySettings* s,
                               int32_t event, int32_t arg);
