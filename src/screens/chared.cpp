// The character editor. Not built yet: the seams its screen fills.
#include "screens/chared.h"

void chared_update() {}
void chared_draw() {}
