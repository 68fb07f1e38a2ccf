// The kick, ban and unban pages of the dojo (pages 15-17; their seams are net/dojo_pages.h and
// net/dojo.h). Here only what tests need besides them.
#pragma once
#include <cstdint>

// Test hook: this machine stays in the game when its own seat is kicked or banned, as a client
// that ignores the kick would; the host's server closes its connection anyway. 0 in play.
extern uint8_t g_dojo_ignore_own_kick;

// The notice posted when the picked seat has no user identifier to ban it by.
constexpr const char* DOJO_CANNOT_KICK_TEXT = "This player can't be kicked yet.";
constexpr const char* DOJO_KICKED_TEXT = "You were kicked from the dojo. You'll be able to rejoin in about 3 mins";
constexpr const char* DOJO_BANNED_TEXT = "You were banned from the dojo. You won't be able to rejoin that game.";

// Every global of the pages back to its start value; tests call it.
void dojo_bans_reset_state();
