// The character editor. Not built yet beyond the skin binding the mod-skin loader uses: the
// seams its screen fills.
#include "screens/chared.h"

#include "render/assets.h"

int32_t g_chared_return = 0;

void chared_enter() {}
void chared_update() {}
void chared_draw() {}

void chared_bind_custom_skin(int32_t character) {
  if (character < 8 || character > 15) return;
  // The mod-skin slots 42-49 belong to characters 8-15.
  const int32_t slot = character + 34;
  for (int32_t p = 0; p < SPRITE_SET_BODY_PARTS; ++p) g_sprite_sets[SPRITE_SET_FIRST_BODY_PART + p][character] = slot;
  g_sprite_sets[0][character] = slot;
}
