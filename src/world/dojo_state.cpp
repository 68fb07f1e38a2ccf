// The dojo's lockstep state.
#include "world/dojo_state.h"

// Gives the dojo's page state its start values; the two functions below assign the same values
// again, so a changed initialiser needs the matching change in its reset.
int32_t g_dojo_page = 0;
int32_t g_dojo_return_page = DOJO_PAGE_DEATH_MATCH;
int32_t g_dojo_help_ticker = 1000;
int32_t g_dojo_seat_mice[DOJO_SEAT_ORDER] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
int32_t g_front_end_step = 0;

void dojo_state_reset_pages() {
  g_dojo_page = DOJO_PAGE_CHOOSE_GAME;
  g_dojo_return_page = DOJO_PAGE_DEATH_MATCH;
  g_dojo_help_ticker = 1000;
  for (int32_t s = 0; s < DOJO_SEAT_ORDER; ++s) g_dojo_seat_mice[s] = s;
}

void dojo_state_reset_state() {
  dojo_state_reset_pages();
  g_front_end_step = 0;
}
