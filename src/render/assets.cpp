// The asset lists. The sets stay zero until the asset tables are filled in.
#include "render/assets.h"

int32_t g_sprite_sets[SPRITE_SET_COUNT][SPRITE_SET_LENGTH] = {};
