// What the dojo's page modules share. The dojo screen (net/dojo.cpp) owns the page number, the
// help ticker, the lobby and the game pages; the movie maker and its file pages live in
// net/dojo_movie_pages.cpp, the kick, ban and unban pages in net/dojo_bans.cpp. Every page runs
// inside the fixed step and acts only on a continue click, so every machine of a dojo turns the
// same page at the same turn.
#pragma once
#include <cstdint>

#include "ui/panel.h"

// Turns to a page and restarts the help ticker at its start.
void dojo_set_page(int32_t page);
// The location, mushroom and pot pages (2-4) return to the page that opened them (1 or 6).
void dojo_open_settings_page(int32_t page, int32_t return_page);
// A continue click of the page's driver: seat 0's fresh click, in a network game only on the
// first step of a turn.
bool dojo_continue_click();

// ---- the movie maker (page 1) and its script and file pages (10-13)
void dojo_build_movie_pages();
void dojo_update_movie_page(int32_t page);
void dojo_draw_movie_page(int32_t page);

// ---- the kick and ban pages (15, 16) and the unban page (17)
extern MenuPanel g_dojo_kick_menu;  // the one list menu of the kick and ban pages
void dojo_update_kick_list();
void dojo_draw_kick_list();
void dojo_update_unban_list();
void dojo_draw_unban_list();
