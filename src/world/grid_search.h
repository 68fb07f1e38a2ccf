// The first entity near a point that a rule matches, in the grid's own order: the 3 x 3 cells
// around the point, columns outer and rows inner, each chain from its highest slot down. Rules
// that take "the first object found" walk it so that every machine takes the same one.
#pragma once
#include <cstdint>

#include "world/entity.h"
#include "world/motion.h"

constexpr int32_t GRID_CHAIN_LIMIT = 2000;  // a chain looped by a reset is cut here

// Walks the chain of one grid cell; `match` returns true to stop at a slot. -1 when none does.
template <typename Match>
int32_t ent_grid_walk_cell(int32_t column, int32_t row, Match match) {
  int32_t slot = ent_grid_cell_head(column, row);
  for (int32_t links = 0; slot >= 0 && links < GRID_CHAIN_LIMIT; ++links) {
    if (!ent_slot_valid(slot)) return -1;
    if (match(g_entities[slot])) return slot;
    slot = g_entities[slot].grid_link;
  }
  return -1;
}

// The 3 x 3 cells around (x, y); the first slot that matches, -1 when none does.
template <typename Match>
int32_t ent_grid_search(int32_t x, int32_t y, Match match) {
  const int32_t c = ent_grid_cell_x(x);
  const int32_t r = ent_grid_cell_y(y);
  for (int32_t i = c - 1; i <= c + 1; ++i) {
    for (int32_t j = r - 1; j <= r + 1; ++j) {
      const int32_t slot = ent_grid_walk_cell(i, j, match);
      if (slot >= 0) return slot;
    }
  }
  return -1;
}
