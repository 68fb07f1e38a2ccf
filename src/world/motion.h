// Entity motion, the spatial grid and collisions: the 65 x 65 grid of cell chains rebuilt every
// step, the collision pass with its type-pair reactions and elastic bounces, and the motion step
// (impulse, gravity, air damping, speed cap, landing). Every order, comparison and random draw
// here is behaviour: all machines of a network game must reach the same bits.
#pragma once
#include <cstdint>

struct Entity;

constexpr int32_t ENTITY_GRID_SIZE = 65;
constexpr int32_t ENTITY_GRID_CELLS = ENTITY_GRID_SIZE * ENTITY_GRID_SIZE;
constexpr int32_t GRID_ROW_HEIGHT = 276;  // rows cover y -17000 to 670

// Cell (column, row) at index column x 65 + row; -1 an empty cell. Chains run through grid_link.
extern int32_t g_entity_grid[ENTITY_GRID_CELLS];

// The column of x: x from -1000 to the level width + 1000 in 64 columns, clamped to 0-64.
int32_t ent_grid_cell_x(int32_t x);
// The row of y: y from -17000 to 670 in rows of 276 (0-64).
int32_t ent_grid_cell_y(int32_t y);
// The first slot of a cell's chain; -1 when either index lies outside 0-64 or the cell is empty.
int32_t ent_grid_cell_head(int32_t column, int32_t row);

// Every head -1 and every slot from g_first_grid_entity up pushed on the chain of its cell, so
// that each chain runs from its highest slot down.
void ent_rebuild_grid();
// Every head -1 (the pool is being emptied).
void ent_grid_clear();
// The collision pass for one entity.
void ent_collide(Entity& e);
// The collision pass over the busy set in slot order (ent_collide for each), right after
// ent_rebuild_grid: it steps past the entities of radius 0 by the rebuild's shortcuts until the
// first change to any entity's radius or link, with the same pairs in the same order.
void ent_collide_all();
// A change to an entity's radius or grid link outside the rebuild (a spawn, a removal, a
// reaction): the collision pass walks the links from here on.
void ent_grid_touched();
// The motion step for one entity.
void ent_move(Entity& e);
// Takes the entity's slot out of its cell's chain (part of the removal); a slot the chain does
// not list is left alone.
void ent_grid_unlink(Entity& e);
// The elastic bounce of q off o, dx, dy from o to q, d their distance: velocities change only
// while the two approach; keep_other leaves o's velocity alone. Adds o to q's contacts.
void ent_bounce(Entity& q, Entity& o, float dx, float dy, float d, bool keep_other);

// Every global of this module back to its start value (a fresh program's); tests call it.
void motion_reset_state();
