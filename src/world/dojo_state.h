// The dojo's lockstep state: the page every machine of a dojo shows, the page the settings pages
// go back to, the help ticker's place, which physical mouse drives each seat of a local dojo,
// and the front end's step. The dojo screen (net/dojo) writes them inside the fixed step; they
// live on the simulation's floor so that the world snapshot carries them to a joiner and into
// the state checksum.
#pragma once
#include <cstdint>

// The dojo's current page, 0-17.
extern int32_t g_dojo_page;
constexpr int32_t DOJO_PAGE_CHOOSE_GAME = 0;
constexpr int32_t DOJO_PAGE_MOVIE_MAKER = 1;
constexpr int32_t DOJO_PAGE_LOCATION = 2;
constexpr int32_t DOJO_PAGE_MUSHROOMS = 3;
constexpr int32_t DOJO_PAGE_POTS = 4;
constexpr int32_t DOJO_PAGE_DEATH_MATCH = 6;
constexpr int32_t DOJO_PAGE_SOCCER = 7;
constexpr int32_t DOJO_PAGE_ATHLETICS = 8;
constexpr int32_t DOJO_PAGE_START = 9;
constexpr int32_t DOJO_PAGE_SCRIPT = 10;
constexpr int32_t DOJO_PAGE_LOAD = 11;
constexpr int32_t DOJO_PAGE_SAVE = 12;
constexpr int32_t DOJO_PAGE_IMPORT = 13;
constexpr int32_t DOJO_PAGE_NETWORK = 14;
constexpr int32_t DOJO_PAGE_KICK = 15;
constexpr int32_t DOJO_PAGE_BAN = 16;
constexpr int32_t DOJO_PAGE_UNBAN = 17;
constexpr int32_t DOJO_PAGES = 18;

// The page the location, mushroom and pot pages return to (the movie maker's or the death
// match's).
extern int32_t g_dojo_return_page;
// The help ticker's x on the screen: 1000 at each change of page, 3 px left a step.
extern int32_t g_dojo_help_ticker;
constexpr int32_t DOJO_SEAT_ORDER = 16;
// For seat s of a local dojo, the raw mouse that drives it (0-7 until mice join in another order).
extern int32_t g_dojo_seat_mice[DOJO_SEAT_ORDER];

// The front end's step (0-6; 4 the dojo list, 5 joined, 6 the password prompt). The front end
// writes it; the browser thread reads the copy master_publish_state makes.
extern int32_t g_front_end_step;

// A fresh dojo's page state: page 0, back to it from the settings pages, the ticker at its start
// and the seats in mouse order 0-7 (entering a dojo, a re-sync).
void dojo_state_reset_pages();

// Every global of this module back to its start value (a fresh program's); tests call it.
void dojo_state_reset_state();
