// The dojo list. The browser thread adds and prunes entries while this view reads them, so every
// access to the list, the view or the selection holds g_server_list_lock. Dojo names and host
// texts are a stranger's: they are drawn only as %s arguments, bounded to their fields.
#include "net/server_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "net/dojo.h"
#include "net/master.h"
#include "net/protocol.h"
#include "platform/input.h"
#include "platform/socket.h"
#include "render/font.h"
#include "sim/devices.h"
#include "ui/panel.h"
#include "ui/text.h"
#include "util/util_math.h"
#include "world/entity.h"

// Keeps a sorted window onto the dojos the browser has found, and turns pointer input into
// sorting, scrolling, selecting and joining. The sort copies the addresses of matching entries
// from g_server_list into g_server_view; drawing looks each address up again and notes what it
// showed in g_visible_rows; the click handler reads that note to learn which dojo was hit.
// Addresses are kept instead of pointers because an entry can vanish between frames. The lock has
// to be recursive, since the click handler re-sorts while holding it.
const float g_list_column_edges[LIST_COLUMNS + 1] = {64.0f, 540.0f, 650.0f, 640.0f, 710.0f, 780.0f};
std::vector<uint32_t> g_server_view;
uint32_t g_selected_server = 0;
// An index into g_server_view, unlike g_hover_row, which counts from the top of the window. The
// sort works it out again from g_selected_server.
int32_t g_selected_row = -1;
int32_t g_first_row = 0;
int32_t g_sort_column = 0;
uint8_t g_sort_reversed = 0;
int32_t g_hover_row = -1;
// Filled by the last draw, so a click lands on the dojo the player saw even when the view has been
// re-sorted since.
uint32_t g_visible_rows[LIST_ROWS] = {};
int32_t g_list_held_frames = 0;
uint8_t g_list_left_was_down = 0;  // the left button at the last frame

namespace {

constexpr float kArrowLeft = 384.0f, kArrowRight = 416.0f;
// The up arrow lies inside the heading band (y 45 to 100), which is why dojo_list_column_at
// answers -1 over the arrow strip: a click there must not sort the list.
constexpr float kUpTop = 54.0f, kUpBottom = 86.0f, kDownTop = 406.0f, kDownBottom = 438.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kHeadingRed = 0xFFC04040u;
constexpr uint32_t kLocalBlue = 0xFF8484FFu;
constexpr uint32_t kOtherRed = 0xFFFF8484u;

// The caller holds g_server_list_lock and drops the pointer before releasing it, because pruning
// destroys entries.
const ServerEntry* find_entry(uint32_t ip) {
  auto it = g_server_list.find(ip);
  return it == g_server_list.end() ? nullptr : &it->second;
}

// An entry that fails this shows "?" for its players and its password.
bool has_info(const ServerInfo& i) { return i.max_players >= 1 && i.name[0] != '\0'; }

// "name (host)", each bounded to its field.
void name_and_host(const ServerInfo& i, char* out, size_t size) {
  std::snprintf(out, size, "%.31s (%.31s)", i.name, i.host);
}

// The characters of "%s (%s)" of a dojo's name and host, each bounded to 31, then 0s.
struct TextWalk {
  const ServerInfo& info;
  int32_t part = 0;  // 0 name, 1 " (", 2 host, 3 ")", 4 the end
  size_t at = 0;
  explicit TextWalk(const ServerInfo& i) : info(i) {}
  uint8_t next() {
    for (;;) {
      const char* text = part == 0 ? info.name : part == 1 ? " (" : part == 2 ? info.host : part == 3 ? ")" : "";
      const size_t limit = part == 0 || part == 2 ? 31 : 2;
      // The limit is tested before the byte is read, so a field filled to its end without a
      // terminator is not overrun.
      if (part < 4 && at < limit && text[at]) return static_cast<uint8_t>(text[at++]);
      if (part == 4) return 0;
      part += 1;
      at = 0;
    }
  }
};

// -1, 0 or 1 by the sort column alone, ascending.
int32_t compare_column(const ServerInfo& a, const ServerInfo& b, int32_t column) {
  switch (column) {
    case 0: {
      // "name (host)" byte by byte, walked in place: building both texts at every comparison
      // made the sort ten times slower.
      TextWalk x(a), y(b);
      // Both walks advance in step and stop at the first difference. "Ab (x)" comes before "Abc
      // (x)", because the space after "Ab" is a lower byte than 'c'.
      for (;;) {
        const uint8_t cx = x.next(), cy = y.next();
        if (cx != cy) return cx < cy ? -1 : 1;
        if (cx == 0) return 0;
      }
    }
    case 1: return a.players < b.players ? -1 : (a.players > b.players ? 1 : 0);
    case 2: return a.max_players < b.max_players ? -1 : (a.max_players > b.max_players ? 1 : 0);
    case 3: {
      // Open dojos count as 0 and locked ones as 1, so ascending order lists the open ones first.
      const int32_t x = a.password[0] != 0, y = b.password[0] != 0;
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    default: return a.ping < b.ping ? -1 : (a.ping > b.ping ? 1 : 0);
  }
}

bool in_box(const ListPointer& p, float top, float bottom) {
  return p.x >= kArrowLeft && p.x <= kArrowRight && p.y >= top && p.y <= bottom;
}

void draw_shadowed(float x, float y, uint32_t colour, const char* text) {
  gfx_draw_text(g_font_small, x + 2.0f, y + 2.0f, 0x80000000u, text);
  gfx_draw_text(g_font_small, x, y, colour, text);
}

}  // namespace

// The sort column and its direction are left alone, so the player's choice outlives a list reset.
void dojo_reset_server_view() {
  std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
  g_server_view.clear();
  g_selected_server = 0;
  g_selected_row = -1;
  g_first_row = 0;
  g_hover_row = -1;
  std::memset(g_visible_rows, 0, sizeof g_visible_rows);
}

namespace {

// The order of two listed dojos whose local-network test is already known.
bool listed_before(const ServerEntry& x, bool lx, const ServerEntry& y, bool ly) {
  if (lx != ly) return lx;
  if (x.info.version != y.info.version) return x.info.version < y.info.version;
  const bool kx = x.info.ping != -1, ky = y.info.ping != -1;
  if (kx != ky) return kx;
  const int32_t c = compare_column(x.info, y.info, g_sort_column);
  // Reversing affects this last key only, so local and answered dojos stay on top either way.
  // Equal values give false in both directions, as std::stable_sort requires of its comparison.
  return g_sort_reversed ? c > 0 : c < 0;
}

}  // namespace

// Takes no lock itself: the caller must hold g_server_list_lock while both entries are looked up
// and compared.
bool dojo_compare_servers(uint32_t a, uint32_t b) {
  const ServerEntry* x = find_entry(a);
  const ServerEntry* y = find_entry(b);
  if (!x || !y) return x && !y;  // a missing address sorts last
  return listed_before(*x, sock_is_local_address(a), *y, sock_is_local_address(b));
}

void dojo_sort_server_list() {
  std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
  // The order of dojo_compare_servers, with each dojo's local-network test made once rather
  // than at every comparison (the list is re-sorted at every entry a master batch adds).
  struct Row {
    uint32_t ip;
    bool local;
    // Points into the map; valid because the lock is held for the whole sort and the map is not
    // changed here.
    const ServerEntry* e;
  };
  std::vector<Row> listed;
  listed.reserve(g_server_list.size());
  for (const auto& [ip, e] : g_server_list) {
    if (e.info.version == static_cast<int32_t>(NET_VERSION)) listed.push_back({ip, sock_is_local_address(ip), &e});
  }
  // Stable: dojos equal in every key keep the map's address order.
  std::stable_sort(listed.begin(), listed.end(),
                   [](const Row& a, const Row& b) { return listed_before(*a.e, a.local, *b.e, b.local); });
  g_server_view.clear();
  for (const Row& r : listed) g_server_view.push_back(r.ip);
  // When the selected address is no longer listed, the row stays -1 but g_selected_server is kept,
  // so the dojo is selected again if it comes back.
  g_selected_row = -1;
  for (size_t i = 0; i < g_server_view.size(); ++i) {
    if (g_selected_server != 0 && g_server_view[i] == g_selected_server) g_selected_row = static_cast<int32_t>(i);
  }
  // Moves the window just far enough to show the selection. With row 20 selected and the window at
  // 0, the last visible row is 14, so the window moves to 20 - 14 = 6.
  if (g_selected_row >= 0) {
    if (g_selected_row < g_first_row) g_first_row = g_selected_row;
    if (g_selected_row > g_first_row + LIST_ROWS - 1) g_first_row = g_selected_row - (LIST_ROWS - 1);
  }
  const int32_t rows = static_cast<int32_t>(g_server_view.size());
  g_first_row = std::min(g_first_row, rows - (LIST_ROWS - 1));
  g_first_row = std::max(g_first_row, 0);
}

// out may be null when only the presence of the address matters. The comparison is bounded by the
// size of the address field.
bool dojo_find_server(const char* dotted, ServerInfo* out) {
  if (!dotted) return false;
  std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
  for (const auto& [ip, e] : g_server_list) {
    if (std::strncmp(e.address, dotted, sizeof e.address) == 0) {
      if (out) *out = e.info;
      return true;
    }
  }
  return false;
}

int32_t dojo_list_column_at(float x) {
  if (x >= kArrowLeft && x <= kArrowRight) return -1;
  // Columns 1 and 3 overlap at 640-650: the first match wins.
  for (int32_t c = 0; c < LIST_COLUMNS; ++c) {
    if (x >= g_list_column_edges[c] && x < g_list_column_edges[c + 1]) return c;
  }
  return -1;
}

void dojo_scroll_list(const ListPointer& p) {
  bool step = p.released != 0;
  if (p.left) {
    g_list_held_frames += 1;
    // Held: a step after 25 frames, then every third.
    if (g_list_held_frames > 25) {
      // Starting again from 23 makes the count 24, 25, 26 over the next three frames, which passes
      // 25 again on the third. The count runs wherever the pointer is; the arrow boxes are tested
      // later.
      g_list_held_frames = 23;
      step = true;
    }
  } else {
    g_list_held_frames = 0;
  }
  if (!step) return;
  std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
  const int32_t rows = static_cast<int32_t>(g_server_view.size());
  if (in_box(p, kUpTop, kUpBottom) && g_first_row > 0) g_first_row -= 1;
  // With 20 dojos the window stops at first row 5, showing rows 5 to 19.
  if (in_box(p, kDownTop, kDownBottom) && g_first_row < rows - LIST_ROWS) g_first_row += 1;
}

void dojo_handle_list_click(const ListPointer& p, bool settled) {
  int32_t c = dojo_list_column_at(p.x);
  if (c == 1) c = 2;  // "PLAYERS" sorts by the maximum
  if (c < 0) return;
  const bool double_click = g_double_clicks >= 1;
  // A single click counts only once the address entry has settled; a double click counts
  // regardless.
  const bool click = (p.released && settled) || double_click;
  if (p.y > 45.0f && p.y <= 100.0f && click) {
    std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
    if (c == g_sort_column) {
      g_sort_reversed = g_sort_reversed ? 0 : 1;
    } else {
      g_sort_column = c;
      g_sort_reversed = 0;
    }
    dojo_sort_server_list();
  }
  // The double click is used up here, so the next frame does not act on it again.
  g_double_clicks = 0;
  std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
  if (!(p.y > 100.0f && p.y < 400.0f)) {
    g_hover_row = -1;
    return;
  }
  // Rows are 20 units high, hence the factor 0.05: y 250 gives 7.5, which is row 7. The clamp
  // guards against rounding at the bottom edge.
  g_hover_row = std::clamp(static_cast<int32_t>((p.y - 100.0f) * 0.05f), 0, LIST_ROWS - 1);
  const uint32_t ip = g_visible_rows[g_hover_row];
  // The dojo may have been pruned since it was drawn; the click then does nothing.
  const ServerEntry* e = ip ? find_entry(ip) : nullptr;
  if (!click || !e) return;
  g_session_info = e->info;
  dojo_start_info_box();
  char host[32];
  std::snprintf(host, sizeof host, "%.31s", e->info.host);
  dojo_set_address_entry(host);
  g_selected_server = ip;
  g_selected_row = g_hover_row + g_first_row;
  // Comes last, because joining relies on the session info and the address entry set just above.
  if (double_click) dojo_finish_address_entry();
}

ListPointer dojo_list_pointer() {
  const Entity& pointer = g_entities[0];
  ListPointer p;
  p.x = pointer.x.cur;
  p.y = pointer.y.cur;
  p.left = g_mouse_left ? 1 : 0;
  // A release is the change from down at the last call to up at this one. Call this once a frame:
  // a second call would overwrite the remembered state and lose the release.
  p.released = g_list_left_was_down && !p.left ? 1 : 0;
  g_list_left_was_down = p.left;
  return p;
}

// Selection and hover win over fullness, so such a row is white even when the dojo is full. A full
// dojo elsewhere goes from FF8484 to 7F4242, a full local one from 8484FF to 42427F.
uint32_t dojo_row_colour(bool selected, bool local, bool full, bool hovered) {
  if (selected || hovered) return kWhite;
  uint32_t c = local ? kLocalBlue : kOtherRed;
  if (full) {
    // Half as bright: each colour channel halved, the alpha kept.
    c = (c & 0xFF000000u) | (((c >> 16 & 0xFF) / 2) << 16) | (((c >> 8 & 0xFF) / 2) << 8) | ((c & 0xFF) / 2);
  }
  return c;
}

uint32_t dojo_ping_colour(int32_t ping) {
  const double pi = 3.14159265358979323846;
  // Maps 0 to 250 ms onto half a turn of the cosine. Ping 0 gives red 32 and green 232, 125 gives
  // about 132 for both, and 250 or more, or an unknown negative ping, gives red 232 and green 32.
  const double a = ping < 0 || ping >= 250 ? pi : pi * static_cast<double>(ping) * 0.004;
  const int32_t red = static_cast<int32_t>(100.0 * util_cos(a + pi) + 132.0);
  const int32_t green = static_cast<int32_t>(100.0 * util_cos(a) + 132.0);
  return 0xFF000000u | static_cast<uint32_t>(std::clamp(red, 0, 255)) << 16 |
         static_cast<uint32_t>(std::clamp(green, 0, 255)) << 8 | 64u;
}

void dojo_draw_server_list(const ListPointer& p) {
  ui_draw_panel_frame(400, 250, 10, 4, 0);
  const bool over_headings = p.y >= 45.0f && p.y <= 100.0f;
  const int32_t under = over_headings ? dojo_list_column_at(p.x) : -1;
  struct Heading {
    const char* text;
    int32_t column;
    float y;
  } headings[] = {{"DOJO NAME", 0, 45.0f}, {"PLAYERS", 1, 55.0f}, {"PWD?", 3, 55.0f}, {"PING", 4, 55.0f}};
  for (const Heading& h : headings) {
    // "PLAYERS" answers to columns 1 and 2.
    const bool lit = h.column == g_sort_column || h.column == under ||
                     (h.column == 1 && (g_sort_column == 2 || under == 2));
    draw_shadowed(g_list_column_edges[h.column], h.y, lit ? kWhite : kHeadingRed, text_lookup(h.text));
  }
  std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
  for (int32_t i = 0; i < LIST_ROWS; ++i) {
    // Cleared before the checks below, so a row that is skipped cannot be clicked as the dojo it
    // showed earlier.
    g_visible_rows[i] = 0;
    const int32_t row = g_first_row + i;
    if (row < 0 || row >= static_cast<int32_t>(g_server_view.size())) continue;
    const uint32_t ip = g_server_view[static_cast<size_t>(row)];
    const ServerEntry* e = find_entry(ip);
    if (!e) continue;
    g_visible_rows[i] = ip;
    const ServerInfo& info = e->info;
    const float y = 100.0f + 20.0f * static_cast<float>(i);
    const bool selected = ip == g_selected_server;
    const bool hovered = i == g_hover_row;
    // The maximum must be above 0, or an entry that has not answered yet, at 0 of 0, would look
    // full.
    const bool full = info.max_players > 0 && info.players >= info.max_players;
    const uint32_t colour = dojo_row_colour(selected, sock_is_local_address(ip), full, hovered);
    char text[80];
    name_and_host(info, text, sizeof text);
    if (selected) {
      // Eight black copies, each 2 units off, form an outline; they go first so that the coloured
      // text lies on top.
      const float dx[8] = {-2, 0, 2, -2, 2, -2, 0, 2}, dy[8] = {-2, -2, -2, 0, 0, 2, 2, 2};
      for (int32_t k = 0; k < 8; ++k) gfx_draw_text(g_font_small, g_list_column_edges[0] + dx[k], y + dy[k], 0xFF000000u, text);
    }
    gfx_draw_text(g_font_small, g_list_column_edges[0], y, colour, text);
    const bool info_known = has_info(info);
    if (info_known) {
      std::snprintf(text, sizeof text, "%d/%d", info.players, info.max_players);
    } else {
      std::snprintf(text, sizeof text, "?");
    }
    gfx_draw_text(g_font_small, g_list_column_edges[1], y, colour, text);
    const char* pwd = info_known ? text_lookup(info.password[0] ? "Yes" : "No") : "?";
    gfx_draw_text(g_font_small, g_list_column_edges[3], y, colour, pwd);
    if (info.ping >= 0) {
      std::snprintf(text, sizeof text, "%dms", info.ping);
    } else {
      std::snprintf(text, sizeof text, "---");
    }
    gfx_draw_text(g_font_small, g_list_column_edges[4], y, hovered ? colour : dojo_ping_colour(info.ping), text);
  }
}
