// The ending and credits screen.
#pragma once

// Enters the screen: the ending with its film when ending is set, else the credits alone (the caller
// sets the state). Not built yet.
void credits_start(bool ending);

void credits_update();
void credits_draw();
