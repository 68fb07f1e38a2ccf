// The ending and credits screen, and the credit sprite parade the credits and the cut-scene
// player run.
#pragma once

// Enters the screen: the ending with its film when ending is set, else the credits alone (the caller
// sets the state). Not built yet.
void credits_start(bool ending);

void credits_update();
void credits_draw();

// The parade of lettered strips: laid out (pictures: the credits; without, the cut-scene
// player's, where only the logo shows one), stepped (hold: stop at the hold point) and drawn.
// Not built yet.
void credits_build_parade(bool pictures);
void credits_step_sprites(bool hold);
void credits_draw_sprites();
