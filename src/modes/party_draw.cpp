#include "modes/party_draw.h"

void party_draw_hud() {}
void party_draw_scoreboard() {}
