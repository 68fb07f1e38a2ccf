// The movie maker's pages of the dojo: the movie maker menu (page 1), the script page (10) and
// the three file pages over the list widget (load 11, save 12, import a soundtrack 13).
//
// The pages only pick and type: every file and every movie operation is modes/movie_file's,
// which refuses a name that is not a plain base name before it makes a path and posts every
// failure on the message log. A page that fails stays open with the typed name, so the player
// can mend it; a page that succeeds returns to the movie maker.
#include <cstdio>
#include <cstring>

#include "modes/movie_file.h"
#include "modes/speech.h"
#include "net/dojo_pages.h"
#include "platform/file.h"
#include "screens/list.h"
#include "sim/devices.h"
#include "ui/panel.h"
#include "world/dojo_state.h"
#include "world/game.h"
#include "world/movie.h"
#include "world/party.h"

namespace {

enum MovieItem : int32_t {
  ITEM_TITLE = 0,
  ITEM_LOCATION,
  ITEM_MUSHROOMS,
  ITEM_POTS,
  ITEM_IMPORT,
  ITEM_RECORD,
  ITEM_LOAD,
  ITEM_PLAY,
  ITEM_EDIT,
  ITEM_SAVE,
  ITEM_BACK,
  ITEM_COUNT,
};

// The OKAY / CANCEL menu of the file pages: its middle row is a gap.
constexpr int32_t OK_ITEM = 0;
constexpr int32_t CANCEL_ITEM = 2;
constexpr int32_t DONE_ITEM = 0;

constexpr const char* MOVIE_FOLDER = "Movies";
constexpr const char* MOVIE_PATTERN = "*.VLMR_MOVIE";
constexpr const char* SOUND_FOLDER = "movies\\movie_Sound";
constexpr const char* SOUND_PATTERNS[] = {"*.mp3", "*.ogg", "*.wav"};
constexpr const char* DEFAULT_FILE_NAME = "name";

MenuPanel g_movie_menu(SLIDE_PLAIN, nullptr);
MenuPanel g_script_done_menu(SLIDE_PLAIN, nullptr);

// The location item's text for g_location; on this page map 7 is the player's own.
const char* location_text(int32_t location) {
  static const char* const kTexts[] = {
      "LOCATION : DOJO GARDEN", "LOCATION : BRIDGE", "LOCATION : PLAINS",      "LOCATION : FOREST PATH",
      "LOCATION : DEATH VALLEY", "LOCATION : BIG MOUNTAIN", "LOCATION : TEMPLE", "LOCATION : USER DEFINED",
  };
  if (location >= 0 && location < 8) return kTexts[location];
  return "LOCATION : RANDOM";
}

void set_item_text(MenuPanel* menu, int32_t item, const char* text) {
  std::snprintf(menu->item_text[item], MENU_KEY_SIZE, "%s", text);
}

// PLAY and SAVE want a movie longer than 100 frames, EDIT SCRIPT a first line with text.
void refresh_movie_menu() {
  MenuPanel& m = g_movie_menu;
  set_item_text(&m, ITEM_LOCATION, location_text(g_location));
  const uint8_t short_movie = g_movie.length < MOVIE_MIN_PLAY_LENGTH ? 1 : 0;
  m.locked[ITEM_PLAY] = short_movie;
  m.locked[ITEM_SAVE] = short_movie;
  m.locked[ITEM_EDIT] = g_movie.script_text[0][0] == 0 ? 1 : 0;
}

// The script lines as the list's rows, the line being rewritten showing what is typed. Row r is
// line r, up to the last line said.
void fill_script_rows() {
  int32_t count = 0;
  for (int32_t i = 0; i < MOVIE_SCRIPT_LINES; ++i) {
    if (g_movie.script_frame[i] >= 0 && g_movie.script_frame[i] <= MOVIE_LAST_FRAME) count = i + 1;
  }
  for (int32_t i = 0; i < count; ++i) {
    const bool editing = g_movie_line_editing && i == g_list_selected;
    const char* text = editing ? g_movie_line_edit : g_movie.script_text[i];
    // "/ " and the line, cut to the row (the editor keeps lines to 62 characters).
    char* row = g_list_rows[i];
    size_t n = strnlen(text, MOVIE_LINE_BYTES - 1);
    if (n > LIST_ROW_BYTES - 3) n = LIST_ROW_BYTES - 3;
    row[0] = '/';
    row[1] = ' ';
    std::memcpy(row + 2, text, n);
    row[2 + n] = '\0';
  }
  g_list_count = count;
}

void open_script_page() {
  g_list_top = 0;
  g_list_selected = LIST_NONE;
  g_list_hold = 0;
  // The editor shares the chat line: what was typed for the chat must not land in a line.
  g_movie_line_edit[0] = 0;
  g_movie_line_editing = 0;
  file_clear_names();
  fill_script_rows();
  dojo_set_page(DOJO_PAGE_SCRIPT);
}

// The file pages list only what the folder holds: the list never changes the current folder.
void open_file_page(int32_t page) {
  const char* title = page == DOJO_PAGE_LOAD ? "LOAD MOVIE FILE" : page == DOJO_PAGE_SAVE ? "SAVE MOVIE FILE" : "IMPORT SOUND FILE";
  ui_setup_text_entry(&g_shared_entry, 250, 500, 5, 0, title, DEFAULT_FILE_NAME);
  g_list_top = 0;
  g_list_selected = LIST_NONE;
  g_list_hold = 0;
  file_clear_names();
  if (page == DOJO_PAGE_IMPORT) {
    for (const char* pattern : SOUND_PATTERNS) {
      g_list_count += file_list_dir(SOUND_FOLDER, pattern, g_list_rows, LIST_MAX_ROWS, g_list_count);
    }
  } else {
    g_list_count = file_list_dir(MOVIE_FOLDER, MOVIE_PATTERN, g_list_rows, LIST_MAX_ROWS, 0);
  }
  dojo_set_page(page);
}

void update_movie_page() {
  g_party_game = PARTY_MOVIE_MAKER;
  refresh_movie_menu();
  g_movie_menu.update();
  if (!dojo_continue_click()) return;
  const int32_t item = g_movie_menu.hovered;
  if (item <= ITEM_TITLE || item >= ITEM_COUNT || g_movie_menu.locked[item]) return;
  switch (item) {
    case ITEM_LOCATION: dojo_open_settings_page(DOJO_PAGE_LOCATION, DOJO_PAGE_MOVIE_MAKER); break;
    case ITEM_MUSHROOMS: dojo_open_settings_page(DOJO_PAGE_MUSHROOMS, DOJO_PAGE_MOVIE_MAKER); break;
    case ITEM_POTS: dojo_open_settings_page(DOJO_PAGE_POTS, DOJO_PAGE_MOVIE_MAKER); break;
    case ITEM_IMPORT: open_file_page(DOJO_PAGE_IMPORT); break;
    case ITEM_RECORD: movie_start_recording(); break;
    case ITEM_LOAD: open_file_page(DOJO_PAGE_LOAD); break;
    case ITEM_PLAY: movie_start_playback(); break;
    case ITEM_EDIT: open_script_page(); break;
    case ITEM_SAVE: open_file_page(DOJO_PAGE_SAVE); break;
    case ITEM_BACK: dojo_set_page(DOJO_PAGE_CHOOSE_GAME); break;
    default: break;
  }
}

void update_script_page() {
  menu_scroll_list();
  g_script_done_menu.update();
  // While a line is rewritten the selection is the line the editor writes to; the row under the
  // pointer then only matters to a click.
  const int32_t editing_line = g_list_selected;
  menu_pick_list_row();
  const int32_t under = g_list_selected;
  if (g_movie_line_editing) g_list_selected = editing_line;
  if (dojo_continue_click()) {
    if (g_script_done_menu.hovered == DONE_ITEM) {
      g_movie_line_edit[0] = 0;
      g_movie_line_editing = 0;
      g_list_selected = LIST_NONE;
      dojo_set_page(DOJO_PAGE_MOVIE_MAKER);
      return;
    }
    if (under >= 0 && under < g_list_count) movie_begin_line_edit(under);
  }
  movie_edit_script_line();
  fill_script_rows();
}

// Loads, saves or imports what the entry names; true when it worked.
bool act_on_file(int32_t page) {
  char name[ENTRY_TEXT_MAX + 1];
  std::snprintf(name, sizeof name, "%.*s", ENTRY_TEXT_MAX, g_shared_entry.text);
  if (page == DOJO_PAGE_IMPORT) return movie_import_soundtrack(name);
  std::snprintf(g_movie_file_name, sizeof g_movie_file_name, "%s", name);
  return page == DOJO_PAGE_LOAD ? movie_load(nullptr) : movie_save();
}

void update_file_page(int32_t page) {
  menu_scroll_list();
  g_ok_cancel_menu.update();
  bool confirmed = false;
  if (dojo_continue_click()) {
    if (g_ok_cancel_menu.hovered == OK_ITEM) confirmed = true;
    if (g_ok_cancel_menu.hovered == CANCEL_ITEM) {
      dojo_set_page(DOJO_PAGE_MOVIE_MAKER);
      return;
    }
  }
  g_shared_entry.update();
  // Return finishes the entry; it acts once the key is up, so the key does not reach the next page.
  if (confirmed || (g_shared_entry.finished && !g_key_down[VK_RETURN])) {
    g_shared_entry.finished = 0;
    if (act_on_file(page)) {
      dojo_set_page(DOJO_PAGE_MOVIE_MAKER);
      return;
    }
  }
  menu_pick_list_row();
}

}  // namespace

void dojo_build_movie_pages() {
  static const MenuItemSpec kMovieItems[ITEM_COUNT] = {
      {MENU_ITEM_HEADING, "MOVIE MAKER"},  {MENU_ITEM_BUTTON, "LOCATION : RANDOM"},
      {MENU_ITEM_BUTTON, "MUSHROOM OPTIONS"}, {MENU_ITEM_BUTTON, "POT OPTIONS"},
      {MENU_ITEM_BUTTON, "IMPORT SOUNDTRACK"}, {MENU_ITEM_BUTTON, "RECORD"},
      {MENU_ITEM_BUTTON, "LOAD"},          {MENU_ITEM_BUTTON, "PLAY"},
      {MENU_ITEM_BUTTON, "EDIT SCRIPT"},   {MENU_ITEM_BUTTON, "SAVE"},
      {MENU_ITEM_BUTTON, "BACK"},
  };
  ui_setup_menu(&g_movie_menu, 400, 300, 4, 5, ITEM_COUNT, kMovieItems);
  refresh_movie_menu();
  ui_setup_text_entry(&g_shared_entry, 550, 250, 5, 0, "ENTER NAME", "guest");
  ui_setup_menu(&g_ok_cancel_menu, 670, 500, 1, 1,
                {{MENU_ITEM_BUTTON, "OKAY"}, {MENU_ITEM_BUTTON, ""}, {MENU_ITEM_BUTTON, "CANCEL"}});
  ui_setup_menu(&g_script_done_menu, 670, 500, 1, 0, {{MENU_ITEM_BUTTON, "DONE"}});
}

void dojo_update_movie_page(int32_t page) {
  switch (page) {
    case DOJO_PAGE_MOVIE_MAKER: update_movie_page(); break;
    case DOJO_PAGE_SCRIPT: update_script_page(); break;
    case DOJO_PAGE_LOAD:
    case DOJO_PAGE_SAVE:
    case DOJO_PAGE_IMPORT: update_file_page(page); break;
    default: break;
  }
}

void dojo_draw_movie_page(int32_t page) {
  switch (page) {
    case DOJO_PAGE_MOVIE_MAKER: g_movie_menu.draw(); break;
    case DOJO_PAGE_SCRIPT:
      menu_draw_list_rows(1);
      menu_draw_list_arrows();
      g_script_done_menu.draw();
      break;
    case DOJO_PAGE_LOAD:
    case DOJO_PAGE_SAVE:
    case DOJO_PAGE_IMPORT:
      menu_draw_list_rows(1);
      g_shared_entry.draw();
      menu_draw_list_arrows();
      g_ok_cancel_menu.draw();
      break;
    default: break;
  }
}
