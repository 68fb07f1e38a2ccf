// Entity motion, the spatial grid and collisions. Not built yet: empty passes.
#include "world/motion.h"

int32_t ent_grid_cell_x(int32_t) { return 0; }
int32_t ent_grid_cell_y(int32_t) { return 0; }
int32_t ent_grid_cell_head(int32_t, int32_t) { return -1; }
void ent_rebuild_grid() {}
void ent_collide(Entity&) {}
void ent_move(Entity&) {}
void ent_grid_unlink(Entity&) {}
