// The dojo list of the multiplayer front end: the sorted view of the browser's server list,
// its clickable column headings, the 15-row window with its scroll arrows, row selection and
// the double-click that joins. Everything here is guarded by g_server_list_lock (net/master).
#pragma once
#include <cstdint>
#include <vector>

#include "net/join.h"

constexpr int32_t LIST_ROWS = 15;
constexpr int32_t LIST_COLUMNS = 5;  // 0 name, 1 players, 2 maximum players, 3 password, 4 ping
extern const float g_list_column_edges[LIST_COLUMNS + 1];  // column i spans edge i to edge i + 1

extern std::vector<uint32_t> g_server_view;  // addresses of the entries of version 2000, in order
extern uint32_t g_selected_server;           // 0 none
extern int32_t g_selected_row;               // -1 none
extern int32_t g_first_row;
extern int32_t g_sort_column;
extern uint8_t g_sort_reversed;
extern int32_t g_hover_row;                  // window row under the pointer, -1 none
extern uint32_t g_visible_rows[LIST_ROWS];   // addresses shown, 0 for an empty row
extern int32_t g_list_held_frames;           // frames the left button has been held

// The view, the selection and the window back to empty (a list reset).
void dojo_reset_server_view();
// Rebuilds and sorts the view; the selection follows its address.
void dojo_sort_server_list();
// The view's order: a before b.
bool dojo_compare_servers(uint32_t a, uint32_t b);
// The listed dojo with that dotted address into *out; false when none.
bool dojo_find_server(const char* dotted, ServerInfo* out);
// The column under pointer x, -1 for none and over the arrow strip.
int32_t dojo_list_column_at(float x);

// The pointer as the list reads it: position on the 800 x 600 screen and the left button.
struct ListPointer {
  float x;
  float y;
  uint8_t left;       // held now
  uint8_t released;   // went up this frame
};
// Once a frame: the scroll arrows.
void dojo_scroll_list(const ListPointer& p);
// Once a frame: heading and row clicks. settled: the address entry has slid in.
void dojo_handle_list_click(const ListPointer& p, bool settled);
// The seat-0 pointer (entity slot 0) and the mouse's left button, for the front end.
ListPointer dojo_list_pointer();

// Row and ping colours (0xAARRGGBB).
uint32_t dojo_row_colour(bool selected, bool local, bool full, bool hovered);
uint32_t dojo_ping_colour(int32_t ping);
void dojo_draw_server_list(const ListPointer& p);

// ---- what the list asks of the front end (its address entry and info box)
void dojo_set_address_entry(const char* text);
void dojo_start_info_box();
void dojo_finish_address_entry();
