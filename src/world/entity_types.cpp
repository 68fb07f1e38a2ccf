// The common set-up and per-step preamble of every entity, and the types every fighter
// carries: the seat's pointer, the limb sprites and their shadows, the particle sprite, the
// strike line, the grab line and the objective hand.
//
// Other entities and fighters are read by slot, and every slot, particle index and seat that
// comes out of a parameter word is range-checked first: the words are raw 32-bit values.
// Inside a fixed step the interpolated values equal the current ones, so the behaviours read
// and write the current halves directly.
#include "world/entity_types.h"

#include <cmath>

#include "sim/cursor.h"
#include "sim/fighter.h"
#include "util/util_math.h"
#include "world/backdrops.h"
#include "world/camera.h"
#include "world/creatures.h"
#include "world/effects.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/geometry.h"
#include "world/projectiles.h"
#include "world/props.h"
#include "world/session.h"
#include "world/settings.h"
#include "world/strike.h"

namespace {

constexpr int32_t BLEND_ALPHA = 0;
constexpr int32_t BLEND_ADD = 1;
// Passed as p7 of both the trail and the afterimage that update_limb spawns.
constexpr float DEFAULT_P7 = 1.3f;

// Two opposite corners as fractions of the texture, so 0.25 is a quarter of its width or height.
struct Rect {
  float u0, v0, u1, v1;
};

// Pointer colours by team 0-7.
constexpr float TEAM_COLOURS[8][3] = {{255, 255, 255}, {64, 64, 255}, {255, 64, 64},
                                      {64, 255, 64},   {255, 64, 255}, {255, 246, 0},
                                      {255, 96, 0},    {0, 255, 186}};

// A humanoid's limb rectangles for sprite sets 44-53: quarter cells of the skin texture.
constexpr Rect LIMB_RECTS[10] = {
    {0, 0, 0.25f, 0.25f},       {0.25f, 0.75f, 0.5f, 1},   {0.5f, 0, 0.75f, 0.25f},
    {0.5f, 0.25f, 0.75f, 0.5f}, {0.75f, 0, 1, 0.25f},      {0.75f, 0.25f, 1, 0.5f},
    {0.75f, 0.5f, 1, 0.75f},    {0.5f, 0.5f, 0.75f, 0.75f}, {0.5f, 0.75f, 0.75f, 1},
    {0.75f, 0.75f, 1, 1}};
// The sprite set minus 44 is the row of LIMB_RECTS: set 47 takes row 3, the cell from (0.5, 0.25)
// to (0.75, 0.5).
constexpr int32_t FIRST_LIMB_SET = 44;

// Faces of the head sprite.
constexpr Rect FACE_NEUTRAL = {0, 0, 0.25f, 0.25f};
constexpr Rect FACE_EYES_CLOSED = {0.25f, 0, 0.5f, 0.25f};
constexpr Rect FACE_LOOK_RIGHT = {0.25f, 0.25f, 0.5f, 0.5f};
constexpr Rect FACE_LOOK_LEFT = {0, 0.25f, 0.25f, 0.5f};
constexpr Rect FACE_MOUTH_OPEN = {0, 0.5f, 0.25f, 0.75f};
constexpr Rect FACE_PAINED = {0.25f, 0.5f, 0.5f, 0.75f};

// Pointer textures by chi level.
constexpr Rect POINTER_RECTS[4] = {{0, 0.75f, 0.125f, 0.875f},
                                   {0.125f, 0.75f, 0.25f, 0.875f},
                                   {0, 0.875f, 0.125f, 1},
                                   {0.125f, 0.875f, 0.25f, 1}};

// Upper limits of the pointer's direction sectors 0-7, clockwise from straight up.
constexpr float SECTOR_LIMITS[8] = {0.3926991f, 1.1780972f, 1.9634955f, 2.7488937f,
                                    3.5342917f, 4.31969f,   5.105088f,  5.8904862f};

void set_rect(Entity& e, const Rect& r) {
  e.tex_u0 = r.u0;
  e.tex_v0 = r.v0;
  e.tex_u1 = r.u1;
  e.tex_v1 = r.v1;
}

// Writing both halves leaves nothing to interpolate, so the new value shows at once instead of
// sliding in from the old one.
void set_both(InterpPair& p, float v) { p.prev = p.cur = v; }

// The pointer of the fighter's controller: the ENT_POINTER in the entity slot it names.
const Entity* pointer_of(const Fighter& f) {
  const Entity* p = ent_at(f.controller);
  return (p && p->type == ENT_POINTER) ? p : nullptr;
}

float chi_of(const Entity* pointer) { return pointer ? ent_float(pointer->p4) : 0.0f; }

void copy_colour(Entity& e, const Entity& from) {
  e.red = from.red;
  e.green = from.green;
  e.blue = from.blue;
}

// Zero counts as positive, so a value at rest is pushed upwards; -0.5 pushed by 0.007 becomes
// -0.507.
float away_from_zero(float v, float by) { return v >= 0.0f ? v + by : v - by; }

// Sector 0 straddles the point where the angle wraps, so it is tested first, from both sides. The
// negated comparison also sends a NaN there. An angle of 1.5 lies between limits 1 (1.178) and 2
// (1.963) and gives sector 2, to the right.
int32_t sector_of(float angle) {
  if (!(angle >= SECTOR_LIMITS[0]) || angle >= SECTOR_LIMITS[7]) return 0;
  for (int32_t k = 1; k < 8; ++k) {
    if (angle < SECTOR_LIMITS[k]) return k;
  }
  return 0;
}

// A line from the controller's cursor to a particle: centred between them, pointing from the
// particle to the cursor. False when there is no cursor or no such particle.
bool place_line(Entity& e, const Fighter& f, int32_t particle) {
  const PlayerInput* in = cursor_input_at(f.controller);
  // Nothing is written on failure, so the line stays where it was last placed. update_highlight
  // then hides it; update_attack_line ignores the result.
  if (!in || !fighter_particle_valid(f, particle)) return false;
  const BodyParticle& p = f.particles[particle];
  e.x.cur = (in->x_copy + p.x) * 0.5f;
  e.y.cur = (in->y_copy + p.y) * 0.5f;
  e.angle.cur = world_angle_to(in->x_copy, in->y_copy, p.x, p.y) + UTIL_PI;
  e.height.cur = world_distance(in->x_copy, in->y_copy, p.x, p.y);
  return true;
}

// ---------------------------------------------------------------- set-up

void init_pointer(Entity& e) {
  e.width.cur = e.height.cur = 16.0f;
  e.sprite_set = 0;
  e.frame = 0.0f;
  e.alpha.cur = 64.0f;
  e.blend = BLEND_ADD;
  e.unlit = 1;
  // The seat arrives in p0 but lives in p1 from here on, because p0 becomes the direction sector.
  // The copy has to come before p0 is cleared below.
  e.p1 = e.p0;
  if (const PlayerInput* in = cursor_input_at(ent_int(e.p1))) {
    e.x.cur = in->x_copy;
    e.y.cur = in->y_copy;
  }
  // From now on p0 is the direction sector, p2 the distance moved, p3 the direction, p4 the chi
  // and p5 the signed spin.
  e.p0 = e.p2 = e.p3 = e.p4 = e.p5 = 0;
  e.aux_f = 0.0f;
  set_rect(e, POINTER_RECTS[0]);
}

void init_limb(Entity& e) {
  e.width.cur = 32.0f;
  e.height.cur = 64.0f;
  e.reflect = 0;
  // A limb's p2 and p6 hold whole numbers stored as floats, while p0 and p1 are plain integers.
  // Reading either kind the other way gives a meaningless set, fighter or particle.
  e.sprite_set = util_float_to_int(ent_float(e.p2));
  const Fighter* f = fighter_at(util_float_to_int(ent_float(e.p6)));
  const int32_t a = ent_int(e.p0);
  const int32_t b = ent_int(e.p1);
  if (f && a >= 0 && a < BODY_PARTICLES && b >= 0 && b < BODY_PARTICLES) {
    e.x.cur = (f->particles[a].x + f->particles[b].x) * 0.5f;
    e.y.cur = (f->particles[a].y + f->particles[b].y) * 0.5f;
  }
  e.user_b = 0.0f;
  e.radius = 0;
  e.mass = 100.0f;
  e.no_ground = 1;
  // ent_depth_blur adds this after its first clamp and then clamps again at -2, so a blur of up to
  // 4 still ends at -2 and limbs stay sharp well away from the fighters' plane.
  e.user_a = -6.0f;
  if (f && f->body_type == BODY_HUMANOID) {
    e.wrap = 1;
    const int32_t row = e.sprite_set - FIRST_LIMB_SET;
    if (row >= 0 && row < 10) set_rect(e, LIMB_RECTS[row]);
  }
}

void init_shadow(Entity& e) {
  e.width.cur = 256.0f;
  e.height.cur = 32.0f;
  e.alpha.cur = 0.0f;
  e.max_speed = 8.0f;
  e.sprite_set = 36;
  // Copies both halves of the pair, so the shadow does not slide in from another x in its first
  // step.
  if (const Entity* parent = ent_at(ent_int(e.p0))) e.x = parent->x;
  e.y.cur = FLOOR_Y;
  e.no_ground = 1;
}

void init_limb_shadow(Entity& e) {
  e.width.cur = 16.0f;
  e.height.cur = 64.0f;
  e.alpha.cur = 0.0f;
  e.sprite_set = 36;
  e.no_ground = 1;
}

void init_attack_line(Entity& e) {
  e.alpha.cur = 0.0f;
  e.width.cur = 32.0f;
  e.height.cur = 64.0f;
  // Smaller depths draw later, so the line appears over its fighter.
  if (const Fighter* f = fighter_at(ent_int(e.p0))) e.depth.cur = f->depth - 0.01f;
  e.wrap = 1;
  e.unlit = 1;
  e.no_ground = 1;
}

void init_highlight(Entity& e) {
  e.alpha.cur = 0.0f;
  e.width.cur = 8.0f;
  e.height.cur = 64.0f;
  // The same p0 serves as an entity slot here and as a fighter slot in update_highlight: a seat's
  // pointer sits in the entity slot with the seat's number. The tiny offset puts the line just
  // behind that pointer.
  if (const Entity* seat = ent_at(ent_int(e.p0))) e.depth.cur = util_lerp(&seat->depth) + 0.00001f;
  e.unlit = 1;
  e.no_ground = 1;
}

void init_objective_hand(Entity& e) {
  e.max_speed = 0.0f;
  e.width.cur = e.height.cur = 128.0f;
  e.sprite_set = 21;
  e.alpha.cur = 256.0f;
  e.blend = BLEND_ALPHA;
  e.unlit = 1;
  e.no_ground = 1;
}

// ---------------------------------------------------------------- behaviour

void update_pointer(Entity& e) {
  // In a network game the cursor is sampled only on the first step of a turn. Movement, direction
  // and spin input are therefore measured once per turn, while rotation, pips and decay below run
  // on each step.
  const bool turn_step = !g_net_game || g_turn_step == 0;
  const int32_t seat = ent_int(e.p1);
  const PlayerInput* in = cursor_input_at(seat);
  const Fighter* f = fighter_live_at(seat);
  const bool humanoid = f && f->body_type == BODY_HUMANOID;
  float p4 = ent_float(e.p4);
  float p5 = ent_float(e.p5);

  // p4 is still the chi left by the previous step; it is recomputed at the end. A chi of 0.6 gives
  // level 2, the third rectangle.
  int32_t level = 3;
  if (p4 < 0.25f) {
    level = 0;
  } else if (p4 < 0.5f) {
    level = 1;
  } else if (p4 < 0.75f) {
    level = 2;
  }
  set_rect(e, POINTER_RECTS[level]);

  e.p6 = ent_word_f(static_cast<float>(seat) * 3.0f + 1.0f);
  e.sprite_set = 0;
  int32_t frame = humanoid ? f->character : g_player_character;
  if (frame > 15 || frame < 0) frame = 0;
  e.frame = static_cast<float>(frame);

  if (turn_step) {
    // Keeps the old sector before p0 is overwritten below; the spin is judged by comparing the
    // two.
    e.aux_i = ent_int(e.p0);
    if (in) {
      e.x.cur = in->x_copy;
      e.y.cur = in->y_copy;
    }
    e.scale.cur = p4 * 8.0f + 1.5f;
  }
  if (humanoid) e.team = f->team;
  if (e.team >= 0 && e.team < 8) {
    e.red.cur = TEAM_COLOURS[e.team][0];
    e.green.cur = TEAM_COLOURS[e.team][1];
    e.blue.cur = TEAM_COLOURS[e.team][2];
  }
  e.alpha.cur = 64.0f;

  if (turn_step) {
    // The previous half was stored when the turn opened, so this is the cursor's movement over a
    // whole turn, not over one step.
    const float dx = e.x.cur - e.x.prev;
    const float dy = e.y.cur - e.y.prev;
    // Passing dx before dy measures the angle from the vertical, and subtracting from pi turns it
    // into 0 to 2 pi clockwise from straight up, the form SECTOR_LIMITS expects. Moving right
    // gives pi/2, moving left 3 pi/2.
    const float direction = UTIL_PI - util_atan2f(dx, dy);
    e.p2 = ent_word_f(std::sqrt(dx * dx + dy * dy));
    e.p3 = ent_word_f(direction);
    e.p0 = ent_word_i(sector_of(direction));
  }

  // The spin applied is the one from the previous step, at two thirds of a radian per step for a
  // p5 of 1.
  e.angle.cur = e.angle.cur + p5 * 0.6666667f;

  if (turn_step) {
    // One turn step stands for as many steps as a network turn runs.
    const float g = g_net_game ? static_cast<float>(g_options.mouse_update_speed) : 1.0f;
    const int32_t prev = e.aux_i;
    const int32_t now = ent_int(e.p0);
    // One sector clockwise adds spin and one sector back takes it away, so circling the cursor
    // steadily winds p5 up. Other changes of sector, including the crossing between 7 and 0, only
    // push the spin slightly further the way it already turns.
    if (prev == now - 1) {
      p5 = p5 + 0.08f * g;
    } else if (prev == now + 1) {
      p5 = p5 - 0.08f * g;
    } else if (prev != now) {
      p5 = away_from_zero(p5, 0.007f * g);
    }
    if (f && f->flying) p5 = away_from_zero(p5, 0.08f * g);
  }

  // Pips only accumulate here and never drain. A steady chi of 0.5 adds 0.0125 per step, which is
  // 80 steps for one pip and 640 for the full eight.
  if (p4 > 0.2f) {
    float pips = e.aux_f + p4 * 0.025f;
    if (pips < 0.0f) pips = 0.0f;
    if (pips > 8.0f) pips = 8.0f;
    e.aux_f = pips;
  }
  if (p5 < -1.0f) p5 = -1.0f;
  if (p5 > 1.0f) p5 = 1.0f;
  // The decay comes after the clamp, so the spin stored never exceeds 0.998. Left alone it halves
  // in roughly 350 steps.
  p5 = p5 * 0.998f;
  p4 = std::fabs(p5);
  // The floor applies to the chi alone; the spin itself may fall all the way to zero.
  if (p4 < 0.001f) p4 = 0.001f;
  e.p4 = ent_word_f(p4);
  e.p5 = ent_word_f(p5);

  // Overrides the 64 set above when the seat has no living humanoid; in the dojo health does not
  // count. At 1 the pointer is all but invisible, yet it is not zeroed by the test in
  // ent_update_common.
  if (!(humanoid && (f->health > 0.0f || g_mode_dojo))) e.alpha.cur = 1.0f;
}

// The head sprite's face. Its draws come from the view stream so that faces never move the
// simulation's random sequence.
void update_face(Entity& e, const Fighter& f) {
  // user_b counts down the steps the chosen face is held. New faces are drawn only once it runs
  // out, and the later rolls below overwrite the earlier ones.
  float timer = e.user_b - 1.0f;
  if (timer <= 0.0f) {
    timer = 0.0f;
    set_rect(e, FACE_NEUTRAL);
    // One chance in a hundred per step of a blink lasting 8 steps.
    if (util_view_random() % 100 == 99) {
      set_rect(e, FACE_EYES_CLOSED);
      timer = 8.0f;
    }
    if (util_view_random() % 1000 >= 996) {
      set_rect(e, util_view_random() % 100 < 51 ? FACE_LOOK_RIGHT : FACE_LOOK_LEFT);
      timer = static_cast<float>(32 + util_view_random() % 64);
    }
    // About one step in five while a strike limb is set, the head turns towards the pointer for 32
    // to 63 steps. When both stand at the same x the face chosen so far stays.
    if (util_view_random() % 1000 >= 801 && f.strike_limb != LIMB_NONE) {
      const Entity* pointer = pointer_of(f);
      const float head_x = f.particles[POINT_HEAD].x;
      if (pointer && pointer->x.cur > head_x) {
        set_rect(e, FACE_LOOK_RIGHT);
        timer = static_cast<float>(32 + util_view_random() % 32);
      } else if (pointer && pointer->x.cur < head_x) {
        set_rect(e, FACE_LOOK_LEFT);
        timer = static_cast<float>(32 + util_view_random() % 32);
      }
    }
    if (f.speech_timer >= 1 && util_view_random() % 10 >= 4) {
      set_rect(e, FACE_MOUTH_OPEN);
      timer = static_cast<float>(4 + util_view_random() % 8);
    }
  }
  // These states are applied on each step whatever the timer says, and the last match wins: pained
  // beats closed eyes, which beat the open mouth. They leave the timer alone, so once a state ends
  // its face remains until the timer runs out.
  if (f.striking || f.stun_ticks > 0) set_rect(e, FACE_MOUTH_OPEN);
  if (f.meditating || f.posing) set_rect(e, FACE_EYES_CLOSED);
  if (f.bleed_ticks >= 1 || f.puking) set_rect(e, FACE_PAINED);
  if (f.mouth_timer >= 1 && util_view_random() % 10 >= 6) {
    set_rect(e, FACE_MOUTH_OPEN);
    timer = 4.0f;
  }
  e.user_b = timer;
}

bool is_foot_stick(int32_t a, int32_t b) {
  return (a == 16 && b == 17) || (a == 17 && b == 16) || (a == 13 && b == 14) || (a == 14 && b == 13);
}

// Rebuilds the sprite from its two body particles on each step, so changes made to its position,
// size or tint elsewhere do not last. With a bad fighter or particle index it returns early and
// the sprite stays as it was.
void update_limb(Entity& e) {
  const int32_t fighter_slot = util_float_to_int(ent_float(e.p6));
  const Fighter* f = fighter_at(fighter_slot);
  const int32_t a = ent_int(e.p0);
  const int32_t b = ent_int(e.p1);
  if (!f || a < 0 || a >= BODY_PARTICLES || b < 0 || b >= BODY_PARTICLES) return;
  const BodyParticle& pa = f->particles[a];
  const BodyParticle& pb = f->particles[b];

  e.team = f->team;
  const float shade = static_cast<float>(util_float_to_int(255.0f - 255.0f * f->smoke));  // burnt limbs darken
  e.red.cur = e.green.cur = e.blue.cur = shade;
  const int32_t size = util_float_to_int(ent_float(e.p3));
  // Replaces the radius of 0 from the set-up, so the limb takes part in collisions from its first
  // update on.
  e.radius = size / 2;
  e.width.cur = static_cast<float>(size);
  e.flip_x = ent_float(e.p4) != 0.0f ? 1 : 0;
  e.flip_y = ent_float(e.p5) != 0.0f ? 1 : 0;
  e.x.cur = (pa.x + pb.x) * 0.5f;
  e.y.cur = (pa.y + pb.y) * 0.5f;
  e.angle.cur = world_angle_to(pb.x, pb.y, pa.x, pa.y) + UTIL_PI;
  // p7 stretches the sprite beyond the joints: with a p7 of 1.5, particles 40 apart give a height
  // of 60.
  e.height.cur = world_distance(pa.x, pa.y, pb.x, pb.y) * ent_float(e.p7);

  const bool humanoid = f->body_type == BODY_HUMANOID;
  if (humanoid && a == POINT_HEAD && b == POINT_NECK) {
    update_face(e, *f);
  } else {
    // Other limbs get their sprite set back from p2 on each step; for the head, update_face
    // changes only the texture rectangle.
    e.sprite_set = util_float_to_int(ent_float(e.p2));
  }
  // Overrides the flip taken from p4, so the foot is mirrored according to which of its ends lies
  // further left.
  if (is_foot_stick(a, b)) e.flip_x = pa.x < pb.x ? 1 : 0;

  const uint32_t own = ent_word_i(e.slot);
  if (f->flying) {
    // One trail per step of flight, slightly nearer than the limb. Spawning into a full pool may
    // recycle a slot, but never the one being updated, so e stays valid afterwards.
    ent_spawn(ENT_TRAIL, e.x.cur, e.y.cur, e.depth.cur - 0.01f, own, ent_word_i(128),
              ent_word_f(8.0f), 0, 0, 0, 0, ent_word_f(DEFAULT_P7), -1);
  }
  if (!humanoid) return;
  const Entity* pointer = pointer_of(*f);
  const float chi = chi_of(pointer);
  if (pointer && chi > 0.1f && f->health > 0.0f && (fighter_slot == g_local_fighter || g_mode_dojo)) {
    const int32_t s = ent_spawn(ENT_AFTERIMAGE, e.x.cur, e.y.cur, e.depth.cur, own,
                                ent_word_i(util_float_to_int(chi * 192.0f)), ent_word_f(32.0f),
                                ent_word_f(0.2f), 0, 0, 0, ent_word_f(DEFAULT_P7), -1);
    // The spawn returns -1 when nothing was created, and that must not be used as an index.
    if (s >= 0) copy_colour(g_entities[s], *pointer);
  }
}

// A shadow under `parent`: wider and fainter the higher the parent stands above the ground.
void shadow_follow(Entity& e, const Entity& parent, float h, float spread, float depth_step,
                   float y_offset, float strength) {
  // The cap keeps l at 1 or below, where the shadow has its full spread and no alpha left. For a
  // parent 100 wide at h 1275 with spread 4 and strength 200, l is 0.5, which gives a width of
  // 300, a height of 75 and an alpha of 100.
  if (h > 2550.0f) h = 2550.0f;
  e.x = parent.x;
  const float l = h / 2550.0f;
  e.width.cur = parent.width.cur * (1.0f + spread * l);
  e.height.cur = e.width.cur * 0.25f;
  // A positive step makes the shadow deeper than its parent, so it draws first and lies behind.
  e.depth.cur = parent.depth.cur + depth_step;
  e.y.cur = e.ground_y + y_offset;
  float alpha = static_cast<float>(util_float_to_int(strength - strength * l));
  if (alpha < 0.0f) alpha = 0.0f;
  e.alpha.cur = alpha;
}

void update_shadow(Entity& e) {
  const Entity* parent = ent_at(ent_int(e.p0));
  if (!parent) return;
  // The height is taken above the parent's ground, but the shadow is laid on its own ground_y,
  // which ent_update_common refreshed just before.
  shadow_follow(e, *parent, parent->ground_y - parent->y.cur, 4.0f, 0.01f, 0.0f, 200.0f);
}

void update_limb_shadow(Entity& e) {
  const Entity* parent = ent_at(ent_int(e.p0));
  if (!parent) return;
  // Unlike update_shadow, this measures the parent's height above the shadow's own ground.
  shadow_follow(e, *parent, e.ground_y - parent->y.cur, 6.0f, 0.001f, 10.0f, 96.0f);
}

void update_particle_sprite(Entity& e) {
  const Fighter* f = fighter_at(ent_int(e.p0));
  const int32_t i = ent_int(e.p1);
  if (!f || i < 0 || i >= BODY_PARTICLES) return;
  const BodyParticle& p = f->particles[i];
  e.frame = 0.0f;
  e.sprite_set = 35;
  // The size follows the particle's radius without interpolation; the next line copies both halves
  // to the height.
  set_both(e.width, static_cast<float>(p.radius));
  e.height = e.width;
  e.x.cur = p.x;
  e.y.cur = p.y;
}

void update_attack_line(Entity& e) {
  const Fighter* f = fighter_at(ent_int(e.p0));
  if (!f) return;
  if (f->body_type == BODY_NONE) {
    ent_remove(e);
    // The removal has cleared the record, so nothing may be written to it after this point.
    return;
  }
  const int32_t limb = f->strike_limb;
  e.p1 = ent_word_i(limb);
  float alpha = e.alpha.cur;
  // The line fades by 16 per step, about 16 steps from full to none. While the head is the strike
  // limb and a cannon is attached, the alpha holds its value.
  if (limb == LIMB_NONE) {
    alpha -= 16.0f;
  } else if (!(f->cannon_ent >= 1 && limb == POINT_HEAD)) {
    alpha += 16.0f;
  }
  if (alpha < 0.0f) alpha = 0.0f;
  if (alpha > 255.0f) alpha = 255.0f;
  if (f->health <= 0.0f) alpha = 0.0f;
  e.alpha.cur = alpha;
  // p1 follows the strike limb even when there is none, but p2 keeps the last real one, so the
  // line still has a particle to end at while it fades out.
  if (limb != LIMB_NONE) e.p2 = ent_word_f(static_cast<float>(limb));

  const Entity* pointer = pointer_of(*f);
  const float chi = chi_of(pointer);
  if (pointer) copy_colour(e, *pointer);
  e.sprite_set = 31;
  e.frame = 0.0f;
  // The line stays 3 wide until it is half faded in, 8 steps from nothing, and then widens with
  // chi: 0.25 gives 32.
  e.width.cur = (alpha < 128.0f || chi < 0.0001f) ? 3.0f : chi * 128.0f;
  place_line(e, *f, util_float_to_int(ent_float(e.p2)));

  // The texture scrolls along the line, faster with more chi.
  float v1 = e.tex_v1 + chi * 0.1f;
  if (v1 > 1.0f) v1 -= 1.0f;
  e.tex_v1 = v1;
  e.tex_v0 = v1 - e.height.cur / ((chi + 0.1f) * 256.0f);
}

void update_highlight(Entity& e) {
  const int32_t fighter_slot = ent_int(e.p0);
  const Fighter* f = fighter_at(fighter_slot);
  if (!f) return;
  if (f->body_type == BODY_NONE) {
    ent_remove(e);
    return;
  }
  e.sprite_set = 37;
  e.frame = 0.0f;
  e.width.cur = 4.0f;
  int32_t limb = f->selected_limb;
  float alpha = 255.0f;
  // A selected limb shows at full strength; otherwise the hovered one shows faintly.
  if (limb == LIMB_NONE) {
    alpha = 96.0f;
    limb = f->hover_limb;
  }
  e.p1 = ent_word_i(limb);
  // Outside the dojo only fighter slot 0 gets a visible line.
  if ((fighter_slot != 0 && !g_mode_dojo) || f->health <= 0.0f) alpha = 0.0f;
  if (const Entity* pointer = pointer_of(*f)) {
    e.red.cur = pointer->red.cur;
    e.green.cur = pointer->green.cur;
    e.blue.cur = pointer->blue.cur;
  }
  // Neither held nor hovered (LIMB_NONE), or no such particle: the line is hidden.
  if (!place_line(e, *f, limb)) alpha = 0.0f;
  e.alpha.cur = alpha;
}

void update_objective_hand(Entity& e) {
  const Fighter* f = fighter_at(ent_int(e.p0));
  if (!f) return;
  if (const Entity* seat = ent_at(ent_int(e.p0))) {
    e.red.cur = seat->red.cur;
    e.green.cur = seat->green.cur;
    e.blue.cur = seat->blue.cur;
  }
  const float x = static_cast<float>(f->body_x);
  e.x.cur = x;
  // Without a head entity the hand keeps its last height.
  if (const Entity* head = ent_at(f->head_ent)) e.y.cur = head->y.cur - 100.0f;
  const float target = ent_float(e.p2);
  e.flip_x = x > target ? 1 : 0;  // points left
  e.frame = 0.0f;
  float rate = 0.06f;
  // Within p4 of the target x in p2 the hand changes frame, blinks faster and drains health from 1
  // to 0 in about 50 steps. Outside that range health recovers at half the speed.
  if (std::fabs(x - target) < ent_float(e.p4)) {
    e.frame = 1.0f;  // the okay hand
    rate = 0.1f;
    e.health = e.health - 0.02f;
    if (e.health < 0.0f) e.health = 0.0f;
  } else {
    e.health = e.health + 0.01f;
    if (e.health > 1.0f) e.health = 1.0f;
  }
  e.p5 = ent_word_f(rate);
  // p6 is the blink phase. At a rate of 0.06 it reaches 0.96 after 16 steps and restarts on the
  // 17th, and p7 is 128 for the 8 steps above 0.5.
  float blink = ent_float(e.p6) + rate;
  if (blink > 1.0f) blink = 0.0f;
  e.p7 = ent_word_f(blink <= 0.5f ? 0.0f : 128.0f);
  // With p1 at 0 the phase restarts on each step and never gets past one rate, so p7 remains 0.
  if (ent_int(e.p1) == 0) blink = 0.0f;
  e.p6 = ent_word_f(blink);
  // The entity's own alpha is held at 0; the blinking strength is carried in p7 instead.
  e.alpha.cur = 0.0f;
}

using TypeInit = void (*)(Entity&);

// The set-up of each type that has one: types outside 1-84, type 26 and the families not
// built yet have none. The effects', props', setting's, projectiles' and creatures' set-ups
// are effects.cpp's, props.cpp's, backdrops.cpp's, projectiles.cpp's and creatures.cpp's.
TypeInit type_init(int32_t type) {
  switch (type) {
    case ENT_POINTER: return init_pointer;
    case ENT_SHADOW: return init_shadow;
    case ENT_LIMB: return init_limb;
    case ENT_LIMB_SHADOW: return init_limb_shadow;
    case ENT_ATTACK_LINE: return init_attack_line;
    case ENT_OBJECTIVE_HAND: return init_objective_hand;
    case ENT_LIMB_HIGHLIGHT: return init_highlight;
    case ENT_CHI_STRIKE: return ent_init_chi_strike;
    case ENT_WEAPON_STRIKE: return ent_init_weapon_strike;
    // The modules are asked in turn and the first set-up found wins. A null from the last one
    // means the type gets only the defaults of ent_init_type.
    default: {
      if (const TypeInit effect = ent_effect_init(type)) return effect;
      if (const TypeInit prop = ent_prop_init(type)) return prop;
      if (const TypeInit backdrop = ent_backdrop_init(type)) return backdrop;
      if (const TypeInit projectile = ent_projectile_init(type)) return projectile;
      return ent_creature_init(type);
    }
  }
}

}  // namespace

// Fills the record with defaults and runs the type's own set-up last, so that it can override
// them. The defaults write only the current halves of the pairs; the previous ones are brought
// level by ent_snap_prev_state. The free list and grid links are not touched.
void ent_init_type(int32_t slot, int32_t type, float x, float y, float depth, uint32_t p0,
                   uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4, uint32_t p5, uint32_t p6,
                   uint32_t p7) {
  if (!ent_slot_valid(slot)) return;
  Entity& e = g_entities[slot];
  e.type = type;
  e.impulse.length = e.impulse.angle = 0.0f;
  e.sprite_set = 0;
  e.x.cur = x;
  e.y.cur = y;
  e.depth.cur = depth;
  e.p0 = p0;
  e.p1 = p1;
  e.p2 = p2;
  e.p3 = p3;
  e.p4 = p4;
  e.p5 = p5;
  e.p6 = p6;
  e.p7 = p7;
  e.slot = slot;
  e.shadow = -1;
  // Gives the parent its link back to the shadow, through which ent_remove takes the shadow away
  // with it. The parent slot is a raw word, so it is range-checked, and a shadow never links to
  // itself.
  if (type == ENT_SHADOW && ent_slot_valid(ent_int(p0)) && ent_int(p0) != slot) {
    g_entities[ent_int(p0)].shadow = slot;
  }
  e.contact_count = 0;
  e.team = 256;
  e.angle.cur = 0.0f;
  e.health = 1.0f;
  e.max_speed = 20.0f;
  e.alpha.cur = 255.0f;
  e.red.cur = e.green.cur = e.blue.cur = 255.0f;
  e.scale.cur = 1.0f;
  e.width.cur = e.height.cur = 256.0f;
  e.bounce = 0.8f;
  e.velocity.length = e.velocity.angle = 0.0f;
  e.gravity.length = e.gravity.angle = 0.0f;
  e.flip_x = e.flip_y = 0;
  e.radius = 0;
  e.mass = 1.0f;
  e.frame_offset = 0;
  e.ground_y = FLOOR_Y;
  e.ground_x = -10000000.0f;  // forces the first update to compute the ground
  e.reflect = 0;
  e.blend = BLEND_ALPHA;
  e.unlit = 0;
  e.frame = 0.0f;
  set_rect(e, Rect{0.0f, 0.0f, 1.0f, 1.0f});
  e.no_mip = e.wrap = 0;
  e.mip_bias = 0.0f;
  e.aux_f = 0.0f;
  e.flat = e.flat_spare = 0;
  e.user_b = 0.0f;
  e.ground_steps = 0;
  e.no_ground = 0;
  e.aux_i = 0;
  e.user_a = 0.0f;
  e.owner = -1;

  if (const TypeInit init = type_init(type)) init(e);
}

// Judged by the set-up alone: a type that has only an update answers false.
bool ent_type_built(int32_t type) { return type_init(type) != nullptr; }

// Turns the distance from the fighters' plane into a mip bias. Beyond 0.2 from the plane the blur
// grows by 1.1 per unit of depth behind and by 5 in front, divided down as the camera zooms in. At
// zoom 0.8, depth 2 gives (1 - 0.2) * 1.1 = 0.88, and depth 0.5 gives 0.3 * 5 = 1.5.
float ent_depth_blur(const Entity& e) {
  const float zoom = util_lerp(&g_cam_zoom);
  float z = (zoom - 0.8f) * 0.6f;
  if (z < 0.0f) z = 0.0f;
  float a = util_lerp(&e.depth) - 1.0f;
  float p = 0.0f;
  if (a > 0.2f) {
    a = a - 0.2f;
  } else if (a < -0.2f) {
    a = a + 0.2f;
  } else {
    p = std::fabs(a) * 5.0f;
  }
  a = a < 0.0f ? a * 5.0f : a * 1.1f;
  float bias = std::fabs(a) / (z + 1.0f) - p;
  if (zoom > 1.0f) bias = bias - (zoom - 1.0f) * 0.4f;
  // Clamped before user_a is added as well as at the end, so a positive user_a always counts from
  // -2 or above.
  if (bias < -2.0f) bias = -2.0f;
  bias = bias + e.user_a;
  if (e.type == ENT_SUN) bias = bias - 2.0f;
  // The sky layers get a fixed bias; their depth, the zoom and user_a have no effect.
  if (e.type == ENT_SKY_1 || e.type == ENT_SKY_2 || e.type == ENT_SPACE_BACKDROP) bias = -1.0f;
  if (bias < -2.0f) bias = -2.0f;
  return bias;
}

void ent_update_common(Entity& e) {
  // A remainder below 1 is cut to exactly 0, so a fading entity ends fully transparent.
  if (util_float_to_int(e.alpha.cur) < 1) e.alpha.cur = 0.0f;
  e.mip_bias = ent_depth_blur(e);
  // The ground depends on x, so it is looked up again only when x differs from the one it was
  // computed for. Scenery is never looked up here.
  if (e.type != ENT_SCENERY && util_lerp(&e.x) != e.ground_x) ent_update_ground(e);
  // The projection runs before the behaviour, so a move made by the behaviour in this step reaches
  // the screen position at the next update.
  world_project(util_lerp(&e.x), util_lerp(&e.y), util_lerp(&e.depth), &e.proj_x, &e.proj_y);
  e.screen_x.cur = e.proj_x;
  e.screen_y.cur = e.proj_y;
}

// A hook for ENT_NONE in one of these modules would give free slots work of their own beyond
// ent_update_common, and the answer would be false.
bool ent_free_update_is_preamble() {
  return !ent_effect_update(ENT_NONE) && !ent_prop_update(ENT_NONE) && !ent_projectile_update(ENT_NONE);
}

// The preamble must come first, since behaviours such as the shadows' read the ground_y it
// refreshes. A behaviour may remove its own entity, so nothing here reads the record once it has
// run.
void ent_update(Entity& e) {
  ent_update_common(e);

  switch (e.type) {
    case ENT_POINTER:
      update_pointer(e);
      break;
    case ENT_SHADOW:
      update_shadow(e);
      break;
    case ENT_LIMB:
      update_limb(e);
      break;
    case ENT_LIMB_SHADOW:
      update_limb_shadow(e);
      break;
    case ENT_PARTICLE_SPRITE:
      update_particle_sprite(e);
      break;
    case ENT_ATTACK_LINE:
      update_attack_line(e);
      break;
    case ENT_OBJECTIVE_HAND:
      update_objective_hand(e);
      break;
    case ENT_LIMB_HIGHLIGHT:
      update_highlight(e);
      break;
    case ENT_CHI_STRIKE:
      ent_update_chi_strike(e);
      break;
    case ENT_WEAPON_STRIKE:
      ent_update_weapon_strike(e);
      break;
    default:
      // At most one hook runs, the first found. Backdrops are asked last here but before
      // projectiles in type_init, which matters only if two modules claim the same type.
      if (const EntTypeHook update = ent_effect_update(e.type)) {
        update(e);
      } else if (const EntTypeHook prop = ent_prop_update(e.type)) {
        prop(e);
      } else if (const EntTypeHook projectile = ent_projectile_update(e.type)) {
        projectile(e);
      } else if (const EntTypeHook creature = ent_creature_update(e.type)) {
        creature(e);
      } else if (const EntTypeHook backdrop = ent_backdrop_update(e.type)) {
        backdrop(e);
      }
      break;
  }
}
