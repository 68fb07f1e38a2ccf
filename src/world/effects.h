// The effect types: dust, blood, flames and sparks, smoke, shards, stars, the copies
// of another entity's look (afterimage, trail), the score pop-up, the spirit and the unnamed
// types 4, 10, 45 and 83. Each grows, spins, drifts or falls and removes itself when it has
// faded or landed. ent_init_type and ent_update reach them through the two look-ups below.
#pragma once
#include <cstdint>

struct Entity;
struct Fighter;

using EntTypeHook = void (*)(Entity&);

// The set-up and the per-step behaviour of an effect type; null for a type that is not an
// effect (type 4 has a set-up that does nothing and no behaviour).
EntTypeHook ent_effect_init(int32_t type);
EntTypeHook ent_effect_update(int32_t type);

// Spawns an effect with p5, p6 0, p7 1.3 and any free slot; returns its slot or -1.
int32_t ent_spawn_effect(int32_t type, float x, float y, float depth, uint32_t p0 = 0, uint32_t p1 = 0,
                         uint32_t p2 = 0, uint32_t p3 = 0, uint32_t p4 = 0);
// `n` effects of one type at one point (p-words 0). A spawn a full pool refuses changes nothing,
// so every later one in the same update would be refused as well: it stops asking (each refusal
// is a scan of the whole pool).
void ent_spawn_effects(int32_t n, int32_t type, float x, float y, float depth);
// An ENT_AFTERIMAGE of `source` (start alpha, fade per step, growth per step) at `depth`.
int32_t ent_spawn_afterimage(const Entity& source, float depth, int32_t alpha, float fade, float growth);
// An ENT_DUST_PUFF: start alpha, colour and rise per step.
int32_t ent_spawn_dust(float x, float y, float depth, int32_t alpha, int32_t red, float green, float blue,
                       float rise = 0.0f);
// The remainder of a draw by a size or scatter parameter: 0 when the parameter is 0 or less
// (the draw is made all the same, so the stream advances alike).
inline int32_t ent_draw_rem(int32_t draw, int32_t by) { return by > 0 ? draw % by : 0; }
// The pointer of the fighter's controller (the ENT_POINTER in the entity slot it names); null
// when that slot holds none.
const Entity* ent_pointer_of(const Fighter& f);
// A random angle: rand % 6283 x 0.001.
float ent_random_angle();
// Gravity: length 0.9 pointing down.
void ent_set_gravity(Entity& e);
