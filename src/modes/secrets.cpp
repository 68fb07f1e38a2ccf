// Secrets. Not built yet: a seam that changes nothing.
#include "modes/secrets.h"

void secret_collect(int32_t) {}
void secret_place_pickups() {}
