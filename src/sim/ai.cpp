// Computer opponents. The decisions are not built yet: an opponent keeps its cursor and buttons.
#include "sim/ai.h"

AiController g_ai_controllers[AI_CONTROLLERS] = {};

void ai_think(AiController&) {}
