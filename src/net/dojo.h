// The dojo front end, the dojo screen and the multiplayer menu.
#pragma once

void dojo_update_front_end();
void dojo_draw_front_end();
void dojo_update();
void dojo_draw();
void dojo_update_multiplayer_menu();
void dojo_draw_multiplayer_menu();
