// Entity motion, the spatial grid and collisions. Not built yet: the passes' seams in their
// final places, so the entity passes already run in their final order.
#pragma once

struct Entity;

void ent_rebuild_grid();
void ent_collide(Entity& e);
void ent_move(Entity& e);
// Takes the entity's slot out of its grid cell's chain (part of the removal).
void ent_grid_unlink(Entity& e);
