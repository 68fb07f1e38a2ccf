// The world snapshot and reset. Not built yet.
#include "world/snapshot.h"

void world_reset() {}
