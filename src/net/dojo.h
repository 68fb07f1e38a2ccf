// The dojo front end, the dojo screen and the multiplayer menu.
#pragma once
#include "net/net.h"

// The dojo's eight players, indexed by seat; a seat is occupied when its record's seat is 0-7.
extern SessionPlayer g_session_players[8];

void dojo_update_front_end();
void dojo_draw_front_end();
void dojo_update();
void dojo_draw();
// Enters the multiplayer menu (the caller sets the state). Not built yet.
void dojo_enter_multiplayer_menu();
void dojo_update_multiplayer_menu();
void dojo_draw_multiplayer_menu();
