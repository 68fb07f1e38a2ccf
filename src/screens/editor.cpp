// The world editor. Not built yet: the seams its screen fills.
#include "screens/editor.h"

void editor_update() {}
void editor_draw() {}
