// Entity motion, the spatial grid and collisions. Not built yet: empty passes.
#include "world/motion.h"

void ent_rebuild_grid() {}
void ent_collide(Entity&) {}
void ent_move(Entity&) {}
void ent_grid_unlink(Entity&) {}
