// The menu-panel widget kit: framed boxes of 64-pixel tiles that slide onto the 800 x 600 screen
// while a screen updates them and slide away by themselves when it stops; menus of up to 18 text
// items and a one-line text entry built on them. It owns the global panel list g_panels.
//
// Use: a screen defines its panels as globals (they link themselves in before main), sets them up
// with ui_setup_menu / ui_setup_text_entry when it is entered, calls update() of the panels it wants
// shown once per fixed step and draw() once per frame. app_step runs ui_animate_panels after the
// state's update; the frame runs ui_draw_leftover_panels once after the screen has drawn, so that a
// panel the screen no longer draws is seen sliding out.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "util/util.h"
#include "world/game.h"  // g_pulse_sines, stepped with the game
#include "world/pulses.h"

// The entering and leaving offsets of a panel. Any value not listed acts as SLIDE_PLAIN.
enum PanelSlideStyle : int32_t {
  SLIDE_PLAIN = 0,             // enter (0, 0), leave (0, 600)
  SLIDE_RIGHT_TO_LEFT = 1,     // (800, 0), (-800, 0)
  SLIDE_LEFT_TO_RIGHT = 2,     // (-800, 0), (800, 0)
  SLIDE_TOP_TO_BOTTOM = 3,     // (0, -600), (0, 600)
  SLIDE_BOTTOM_TO_TOP = 4,     // (0, 600), (0, -600)
  SLIDE_TOP_TO_TOP = 5,        // (0, -500) both ways
  SLIDE_BOTTOM_TO_BOTTOM = 6,  // (0, 500) both ways
  SLIDE_RIGHT_TO_RIGHT = 7,    // (800, 0) both ways
  SLIDE_LEFT_TO_LEFT = 8,      // (-800, 0) both ways
};

enum MenuItemKind : int32_t {
  MENU_ITEM_LABEL = 0,    // small font, black outline, pulsing colour
  MENU_ITEM_BUTTON = 1,   // small font, drop shadow shifted by the hover level
  MENU_ITEM_HEADING = 2,  // large font, black outline, pulsing colour
};

constexpr int32_t PANEL_TILE = 64;             // pixels of one frame tile
constexpr int32_t MENU_MAX_ITEMS = 18;
constexpr int32_t MENU_KEY_SIZE = 128;         // 127 characters and the terminator
constexpr int32_t MENU_NO_ITEM = 255;          // hovered / last_hovered: none
constexpr int32_t ENTRY_TEXT_MAX = 32;         // characters of a typed line
constexpr int32_t ENTRY_TITLE_SIZE = 256;      // 255 characters and the terminator

// Texture slots of the frame tiles: top-left, top, top-right, left, middle, right, bottom-left,
// bottom, bottom-right; and the OK knob.
constexpr int32_t PANEL_FRAME_FIRST_SLOT = 566;
constexpr int32_t PANEL_KNOB_SLOT = 591;
constexpr int32_t SPRITE_SET_STAR = 22;        // flash stars, slider knob, text cursor
constexpr int32_t SPRITE_SET_PLAIN_BAR = 37;   // the slider bar

// Knob states for ui_draw_panel_frame.
constexpr int32_t PANEL_KNOB_NONE = 0;
constexpr int32_t PANEL_KNOB_SHOWN = 1;
constexpr int32_t PANEL_KNOB_BRIGHT = 2;

// A framed box. Fields are plain members in a fixed order, so the world snapshot can read and
// write each of them. Panels are never copied: the list holds their addresses.
class Panel {
 public:
  // Links the panel in at the front of g_panels. Safe before main: it touches nothing that needs
  // dynamic initialisation. linked may be null; links must not form a cycle.
  explicit Panel(PanelSlideStyle style = SLIDE_PLAIN, Panel* linked_panel = nullptr);
  ~Panel();  // unlinks it from g_panels
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  // The only two virtual operations, in this order.
  virtual void draw();
  virtual void update();

  Panel* next{};      // next panel of g_panels; null at the end
  Panel* linked{};    // drawn and shown together with this one; may be null
  uint8_t drawn{};      // set by draw; cleared every frame by the leftover pass
  MotionCurve slide{};  // +1 off screen on the entering side, 0 on screen, -1 off on the leaving side
  uint8_t shown{};      // set by update this step; cleared by the per-step slide
  uint8_t shown_by_link{};
  float enter_x{}, enter_y{};  // offset at slide position +1
  float leave_x{}, leave_y{};  // offset at slide position -1
  int32_t centre_x{}, centre_y{};  // on the virtual screen
  int32_t width{}, height{};       // inner size in tiles
  uint8_t draw_frame{};
  uint8_t clickable{};  // shows the corner OK knob while updated
  int32_t flash{};      // knob countdown: 5 at each update of a clickable panel, -1 per step
  uint8_t over_knob{};  // the mouse is on the knob (only computed while settled)
};

// A panel of up to 18 text items. Screens may set item_flash, locked, slider and slider_value
// and draw_frame after ui_setup_menu.
class MenuPanel : public Panel {
 public:
  explicit MenuPanel(PanelSlideStyle style = SLIDE_PLAIN, Panel* linked_panel = nullptr);
  ~MenuPanel();  // no longer the active menu
  void draw() override;    // ui_draw_menu
  void update() override;  // ui_update_menu

  uint8_t item_flash[MENU_MAX_ITEMS]{};  // two flashing stars beside the item
  int32_t flash_counter{};               // 0-100, +3 per update, past 100 back to 0
  int32_t item_count{};                  // 0-18
  int32_t hovered{};                     // the item under the mouse; MENU_NO_ITEM, or item_count for below the last
  int32_t last_hovered{};                // the hovered row of the previous change (drives the click sound)
  char item_text[MENU_MAX_ITEMS][MENU_KEY_SIZE]{};  // text keys, translated when drawn
  MenuItemKind item_kind[MENU_MAX_ITEMS]{};
  float hover_level[MENU_MAX_ITEMS]{};   // 0..1
  uint8_t locked[MENU_MAX_ITEMS]{};      // dark with a red hover tint; a locked slider cannot be dragged
  uint8_t slider[MENU_MAX_ITEMS]{};
  float slider_value[MENU_MAX_ITEMS]{};  // 0..1
};

// A title and one typed line. Clickable from construction: a click on the knob finishes it.
class TextEntryPanel : public Panel {
 public:
  explicit TextEntryPanel(PanelSlideStyle style = SLIDE_PLAIN, Panel* linked_panel = nullptr);
  void draw() override;    // ui_draw_text_entry
  void update() override;  // ui_update_text_entry

  char title[ENTRY_TITLE_SIZE]{};  // text key, translated when drawn
  char text[ENTRY_TEXT_MAX + 1]{};
  int32_t max_length{};       // typing stops at max_length - 2 characters; above 32 counts as 32
  uint8_t finished{};         // Enter or a click on the knob
  uint8_t replace_default{};  // the first key typed replaces the default text
  uint8_t cursor_shown{};
  uint8_t masked{};  // a secret: drawn as one '*' per typed character (the default shows as it is)
};

struct MenuItemSpec {
  MenuItemKind kind;
  const char* key;  // null counts as ""
};

extern Panel* g_panels;           // newest first; null when there is none
extern float g_panel_slide_time;  // seconds to slide out; sliding in takes 0.6 of it
extern MenuPanel* g_active_menu;  // the menu most recently updated while settled; may be null
// No menu is active until the next settled update (the world reset asks for it).
void ui_forget_active_menu();

// Shared by the character editor, the list widget and the dojo pages, which set them up.
extern TextEntryPanel g_shared_entry;
extern MenuPanel g_ok_cancel_menu;

// ---- set-up
// Empties the typed-character queue; stores centre, size and the first 18 items (keys cut at 127
// characters); buttons start at hover level 0, labels and headings at 1; nothing locked, no
// sliders, slider values 0.5, no flashes; draw_frame on.
void ui_setup_menu(MenuPanel* menu, int32_t cx, int32_t cy, int32_t width, int32_t height, int32_t count,
                   const MenuItemSpec* items);
void ui_setup_menu(MenuPanel* menu, int32_t cx, int32_t cy, int32_t width, int32_t height,
                   std::initializer_list<MenuItemSpec> items);
// Empties the typed-character queue; stores centre, size, the title key (255 characters at most)
// and the default text (32 at most); not finished, max_length 32, the default replaced by typing.
void ui_setup_text_entry(TextEntryPanel* entry, int32_t cx, int32_t cy, int32_t width, int32_t height,
                         const char* title, const char* text);
// A leaving offset of (0, 0) takes the entering offset.
void ui_set_panel_slide(Panel* panel, float enter_x, float enter_y, float leave_x, float leave_y);
void ui_set_slide_style(Panel* panel, PanelSlideStyle style);

// ---- state
void ui_get_panel_offset(const Panel* panel, float* x, float* y);
bool ui_is_panel_settled(const Panel* panel);  // slide position exactly 0
// Whether a panel is part-way out or in on a slide with an offset: a panel no longer shown is
// still drawn then, as a leftover, until it has slid away.
bool ui_is_panel_leftover(const Panel* panel);
// Flags the panel and every panel linked after it as shown and shown by link.
void ui_show_panel_chain(Panel* panel);

// ---- the frame and its knob
void ui_draw_panel_frame(int32_t cx, int32_t cy, int32_t width, int32_t height, int32_t knob);
bool ui_hit_panel_knob(int32_t cx, int32_t cy, int32_t width, int32_t height, float x, float y);
// A slider's value for pointer x on the bar of a menu centred at cx, width tiles wide: 0 at the
// bar's left end, 1 at its right end, clamped.
float ui_slider_value_at(int32_t cx, int32_t width, float x);

// ---- the operations behind draw and update
void ui_draw_panel(Panel* panel);
void ui_update_panel(Panel* panel);
void ui_draw_menu(MenuPanel* menu);
void ui_update_menu(MenuPanel* menu);
void ui_draw_text_entry(TextEntryPanel* entry);
// The line an entry shows: its text, or for a masked entry whose default is gone one '*' per
// character, so a typed secret never reaches the screen.
void ui_entry_shown_text(const TextEntryPanel& entry, char out[ENTRY_TEXT_MAX + 1]);
void ui_update_text_entry(TextEntryPanel* entry);

// ---- once per step and once per frame
void ui_animate_panel(Panel* panel);
void ui_animate_panels();
void ui_draw_leftover_panels();

// Whether the menu most recently updated while settled has its pointer on a row (hovered is not
// MENU_NO_ITEM); limb selection is blocked then.
bool ui_active_menu_hovered();

// ---- the mouse: seat 0's pointer as stepped (entity 0's current screen position and seat 0's
// left button), never the live system mouse, so that a menu answers alike on every machine.
float ui_mouse_x();
float ui_mouse_y();
bool ui_mouse_held();

// Whether a typed byte is one the fonts draw: 32-126 and 128-255 but the five unassigned bytes.
bool ui_char_printable(int32_t c);
