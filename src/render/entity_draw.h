// The entities' drawing: one entity as a world sprite (render/world_sprite.h), and the scene's
// entity layer in the depth order the entity pool keeps.
#pragma once

struct Entity;

// Draws one entity through the world-sprite call; nothing for a type with no set-up yet.
void ent_draw(const Entity& e);
// The scene's entity layer: the sort, then ent_draw of every live slot in that order.
void ent_draw_all();
