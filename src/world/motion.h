// Entity motion, the spatial grid and collisions. Not built yet: the passes' seams in their
// final places, so the entity passes already run in their final order.
#pragma once
#include <cstdint>

struct Entity;

constexpr int32_t ENTITY_GRID_SIZE = 65;

// The spatial grid's cells: column of a world x, row of a world y (0-64 each), and the first
// slot of a cell's chain (chained through grid_link), -1 when empty or out of range.
int32_t ent_grid_cell_x(int32_t x);
int32_t ent_grid_cell_y(int32_t y);
int32_t ent_grid_cell_head(int32_t column, int32_t row);

void ent_rebuild_grid();
void ent_collide(Entity& e);
void ent_move(Entity& e);
// Takes the entity's slot out of its grid cell's chain (part of the removal).
void ent_grid_unlink(Entity& e);
