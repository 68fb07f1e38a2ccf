// The body solver: position-Verlet integration, then 30 passes of sticks, angle joints and
// the level bounds and floor. Loops run in index order and every expression is f32 as
// written; lockstep games compare the resulting bits.
//
// Sticks switch off once the error sum drops below BODY_SETTLED_ERROR from pass 5 on: a
// settled body then costs only joints and bounds, which keeps 16 fighters cheap.
#include "sim/body.h"

#include <cmath>

#include "sim/fighter.h"
#include "util/util_math.h"
#include "world/entity.h"
#include "world/geometry.h"
#include "world/scenery.h"

namespace {

int32_t clamp_count(int32_t count, int32_t max) {
  if (count < 0) return 0;
  return count > max ? max : count;
}

bool is_floor_candidate(const Fighter* f, int32_t i) {
  if (i == POINT_LEFT_ANKLE || i == POINT_RIGHT_ANKLE) return true;
  if (i == POINT_PELVIS && f->body_type == BODY_HUMANOID) return false;
  return i == f->selected_limb;
}

void solve_stick(Fighter* f, const BodyStick& s, float* error) {
  BodyParticle& a = f->particles[s.a];
  BodyParticle& b = f->particles[s.b];
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float d2 = dx * dx + dy * dy;
  if (!(d2 > s.rest_sq || s.always)) return;  // a slack rope
  const float dist = std::sqrt(d2);
  const float c = dist * (a.mass + b.mass);
  if (!(c > 0.0f)) return;  // coincident ends or massless: nothing to divide by
  const float e = dist - s.rest;
  *error += std::fabs(e);
  const float k = e / c;
  // Each end takes the other end's share of the mass: the heavier one moves less.
  a.x = a.x + k * dx * b.mass;
  a.y = a.y + k * dy * b.mass;
  b.x = b.x - k * dx * a.mass;
  b.y = b.y - k * dy * a.mass;
}

void solve_joint(Fighter* f, const AngleJoint& j) {
  const BodyParticle& a = f->particles[j.a];
  const BodyParticle& b = f->particles[j.b];
  BodyParticle& c = f->particles[j.c];
  const float bend = body_wrap_angle(util_atan2f(c.y - b.y, c.x - b.x) -
                                     util_atan2f(b.y - a.y, b.x - a.x));
  const float phi = body_wrap_angle(bend - j.rest_angle) * j.stiffness;
  float sn, cs;
  util_sincosf(phi, &sn, &cs);
  const float dx = c.x - b.x;
  const float dy = c.y - b.y;
  // A rotation of c about b by -phi; only c moves.
  c.x = b.x + dx * cs + dy * sn;
  c.y = b.y + dy * cs - dx * sn;
}

// The level's side bounds, read once per relaxation.
struct SideBounds {
  float left, right;        // beyond these a particle is put back
  float left_at, right_at;  // where it is put
};

SideBounds side_bounds() {
  const float width = static_cast<float>(g_level_width);
  return {-400.0f, width + 400.0f, -399.0f, width + 399.0f};
}

// no_floor: the body's flag, read once per relaxation (nothing in it changes the flag).
void keep_in_bounds(bool no_floor, const SideBounds& b, BodyParticle* p) {
  if (p->pinned) {
    p->x = p->prev_x;
    p->y = p->prev_y;
    return;
  }
  if (p->x < b.left || p->x > b.right) {
    // Previous x stays, so the next integration carries the particle back inward.
    p->x = p->x < b.left ? b.left_at : b.right_at;
    p->prev_y = p->y + (p->prev_y - p->y) * 0.99f;
  }
  if (no_floor) return;
  if (p->y < WORLD_TOP_Y || p->y > p->floor_y) {
    p->y = p->y < WORLD_TOP_Y ? WORLD_TOP_Y : p->floor_y;
    p->prev_x = p->x + (p->prev_x - p->x) * 0.1f;  // ground friction
  }
}

bool lists_contact(const Fighter* f, int32_t particle, int32_t other_slot, int32_t other_particle) {
  for (int32_t e = 0; e < BODY_CONTACTS; ++e) {
    if (f->contact_particle[particle][e] == other_particle &&
        f->contact_fighter[particle][e] == other_slot) {
      return true;
    }
  }
  return false;
}

// A body's side of the contact sweep: the box around its contact particles (radius > 0) and
// their largest radius, and those particles in index order, all of them and the armed or hit
// ones. A particle with a NaN coordinate touches nothing, so it is left out of the box.
struct ContactSide {
  float min_x, min_y, max_x, max_y;
  int32_t max_radius;
  int32_t any_count, live_count;
  int32_t any[BODY_PARTICLES];   // radius > 0
  int32_t live[BODY_PARTICLES];  // radius > 0 and hit_state != 0
};

void contact_side(const Fighter& f, int32_t n, ContactSide* c) {
  c->min_x = c->min_y = INFINITY;
  c->max_x = c->max_y = -INFINITY;
  c->max_radius = 0;
  c->any_count = c->live_count = 0;
  for (int32_t i = 0; i < n; ++i) {
    const BodyParticle& p = f.particles[i];
    if (p.radius <= 0) continue;
    c->any[c->any_count++] = i;
    if (p.hit_state != 0) c->live[c->live_count++] = i;
    if (std::isnan(p.x) || std::isnan(p.y)) continue;
    if (p.x < c->min_x) c->min_x = p.x;
    if (p.x > c->max_x) c->max_x = p.x;
    if (p.y < c->min_y) c->min_y = p.y;
    if (p.y > c->max_y) c->max_y = p.y;
    if (p.radius > c->max_radius) c->max_radius = p.radius;
  }
}

// True when the span [lo_a, hi_a] lies at least `reach` from [lo_b, hi_b]. It then holds for
// any a in the first and b in the second that the rounded a - b is at least the rounded gap in
// size (rounding keeps order), so (a - b)^2 rounds to at least reach^2 rounded and the strict
// touch test of the pair fails: a box test that removes only pairs that could never touch.
bool apart(float lo_a, float hi_a, float lo_b, float hi_b, double reach) {
  const float gap_ab = lo_a - hi_b;
  const float gap_ba = lo_b - hi_a;
  return static_cast<double>(gap_ab) >= reach || static_cast<double>(gap_ba) >= reach;
}

}  // namespace

void body_update_floors(Fighter* f) {
  const int32_t n = clamp_count(f->particle_count, BODY_PARTICLES);
  f->floor_platform = -1;
  if (n == 0) return;
  BodyParticle* p = f->particles;
  int32_t lowest = 0;
  for (int32_t i = 1; i < n; ++i) {
    if (p[i].prev_y > p[lowest].prev_y && is_floor_candidate(f, i)) lowest = i;
  }
  f->lowest_particle = lowest;
  f->lowest_y = p[lowest].prev_y;
  // Nothing here moves a platform: the lines are read once for the whole body.
  GroundLines lines;
  world_gather_ground_lines(&lines);
  BodyParticle& low = p[lowest];
  low.floor_y = world_ground_height_on(lines, low.prev_x, low.prev_y, low.y - low.prev_y,
                                       WORLD_TOP_Y, -1, &f->floor_platform);
  // The rest stand on what the lowest particle stands on, or on surfaces below it.
  for (int32_t i = 0; i < n; ++i) {
    if (i == lowest) continue;
    p[i].floor_y = world_ground_height_on(lines, p[i].prev_x, p[i].prev_y, p[i].y - p[i].prev_y,
                                          f->lowest_y, f->floor_platform, nullptr);
  }
}

void body_apply_gravity(Fighter* f) {
  if (f->body_type == BODY_HUMANOID) {
    BodyParticle& spare = f->particles[POINT_SPARE_5];
    spare.x = spare.y = spare.prev_x = spare.prev_y = 0.0f;
    spare.force_x = spare.force_y = 0.0f;
  }
  const int32_t n = clamp_count(f->particle_count, BODY_PARTICLES);
  for (int32_t i = 0; i < n; ++i) {
    BodyParticle& p = f->particles[i];
    if (f->no_floor && (p.y < WORLD_TOP_Y || p.y > p.floor_y)) {
      // Balls and nests are put at rest where they crossed: on their floor, or at the top of
      // the world (not down on the ground) when they rose above it.
      const float rest_y = p.y < WORLD_TOP_Y ? WORLD_TOP_Y : p.floor_y;
      p.y = rest_y;
      p.prev_x = p.x;
      p.prev_y = rest_y;
      p.force_x = p.force_y = 0.0f;
    } else {
      p.force_y = p.force_y + p.gravity;
    }
  }
}

void body_step_particle(BodyParticle* p) {
  if (p->pinned) {
    p->prev_x = p->x;
    p->prev_y = p->y;
    p->force_x = p->force_y = 0.0f;
    return;
  }
  const float d = p->damping;
  p->step_x = p->x - p->prev_x;
  p->step_y = p->y - p->prev_y;
  const float nx = (1.0f + d) * p->x - d * p->prev_x + p->force_x;
  const float ny = (1.0f + d) * p->y - d * p->prev_y + p->force_y;
  p->prev_x = p->x;
  p->prev_y = p->y;
  p->force_x = p->force_y = 0.0f;
  p->x = nx;
  p->y = ny;
}

void body_find_contacts(Fighter* f) {
  const int32_t n = clamp_count(f->particle_count, BODY_PARTICLES);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t e = 0; e < BODY_CONTACTS; ++e) {
      f->contact_particle[j][e] = -1;
      f->contact_fighter[j][e] = -1;
    }
  }
  const int32_t own = f->slot;
  if (f->health <= 0.0f) return;
  // Boxes only skip pairs whose touch test would fail; no position moves during the sweep, so
  // every pair that can touch is still tried in the same order. A pair of two inert particles
  // is never recorded, and hit states only go from 1 to 2 here, so an inert own particle need
  // only be tried against the other side's armed or hit particles.
  ContactSide mine, theirs;
  contact_side(*f, n, &mine);
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    Fighter& o = g_fighters[s];
    // A slot freed by writing BODY_NONE keeps its radii and positions: it must not touch.
    if (s == own || o.body_type == BODY_NONE) continue;
    if (o.team == f->team || o.health <= 0.0f) continue;
    contact_side(o, clamp_count(o.particle_count, BODY_PARTICLES), &theirs);
    const double box_reach = static_cast<double>(mine.max_radius) + theirs.max_radius;
    if (apart(mine.min_x, mine.max_x, theirs.min_x, theirs.max_x, box_reach) ||
        apart(mine.min_y, mine.max_y, theirs.min_y, theirs.max_y, box_reach)) {
      continue;
    }
    for (int32_t jj = 0; jj < mine.any_count; ++jj) {
      const int32_t j = mine.any[jj];
      BodyParticle& pj = f->particles[j];
      const double reach_j = static_cast<double>(pj.radius) + theirs.max_radius;
      if (apart(pj.x, pj.x, theirs.min_x, theirs.max_x, reach_j) ||
          apart(pj.y, pj.y, theirs.min_y, theirs.max_y, reach_j)) {
        continue;
      }
      const bool inert = pj.hit_state == 0;
      const int32_t* ks = inert ? theirs.live : theirs.any;
      const int32_t count = inert ? theirs.live_count : theirs.any_count;
      for (int32_t kk = 0; kk < count; ++kk) {
        const int32_t k = ks[kk];
        BodyParticle& pk = o.particles[k];
        const int64_t reach = static_cast<int64_t>(pj.radius) + pk.radius;
        const float dx = pj.x - pk.x;
        const float dy = pj.y - pk.y;
        if (!(static_cast<float>(reach * reach) > dx * dx + dy * dy)) continue;
        if (lists_contact(&o, k, own, j)) continue;  // the other side already has the pair
        for (int32_t e = 0; e < BODY_CONTACTS; ++e) {
          if (f->contact_particle[j][e] == -1) {
            f->contact_particle[j][e] = k;
            f->contact_fighter[j][e] = s;
            break;
          }
        }
        if (pj.hit_state == 1) {
          pj.hit_state = 2;
          pj.hit_by_fighter = s;
          pj.hit_by_particle = k;
        }
        if (pk.hit_state == 1) {
          pk.hit_state = 2;
          pk.hit_by_fighter = own;
          pk.hit_by_particle = j;
        }
      }
    }
  }
}

int32_t body_relax(Fighter* f) {
  const int32_t n = clamp_count(f->particle_count, BODY_PARTICLES);
  const int32_t sticks = clamp_count(f->stick_count, BODY_STICKS);
  const SideBounds bounds = side_bounds();
  // The passes move particles only: which sticks and joints take part, and the floor flag, stay
  // as they are for the whole relaxation and are read once.
  int32_t live_sticks[BODY_STICKS];
  int32_t stick_count = 0;
  for (int32_t s = 0; s < sticks; ++s) {
    if (f->sticks[s].enable != 0.0f) live_sticks[stick_count++] = s;
  }
  int32_t live_joints[BODY_SOLVED_JOINTS];
  int32_t joint_count = 0;
  for (int32_t j = 0; j < BODY_SOLVED_JOINTS; ++j) {
    if (f->joints[j].a != f->joints[j].b) live_joints[joint_count++] = j;
  }
  const bool no_floor = f->no_floor != 0;
  bool sticks_on = true;
  int32_t solved = 0;
  for (int32_t pass = 0; pass < BODY_PASSES; ++pass) {
    float error = 0.0f;
    if (sticks_on) {
      ++solved;
      for (int32_t k = 0; k < stick_count; ++k) solve_stick(f, f->sticks[live_sticks[k]], &error);
    }
    for (int32_t k = 0; k < joint_count; ++k) solve_joint(f, f->joints[live_joints[k]]);
    for (int32_t i = 0; i < n; ++i) keep_in_bounds(no_floor, bounds, &f->particles[i]);
    if (pass >= BODY_STICK_MIN_PASSES && error < BODY_SETTLED_ERROR) sticks_on = false;
  }
  return solved;
}

void body_simulate(Fighter* f) {
  body_apply_gravity(f);
  const int32_t n = clamp_count(f->particle_count, BODY_PARTICLES);
  for (int32_t i = 0; i < n; ++i) body_step_particle(&f->particles[i]);
  body_find_contacts(f);
  body_relax(f);
}

BodyStick body_make_stick(int32_t a, int32_t b, uint8_t always, float factor, int32_t slot) {
  const Fighter& f = g_fighters[slot];
  const float dx = f.particles[b].x - f.particles[a].x;
  const float dy = f.particles[b].y - f.particles[a].y;
  BodyStick s = {};
  s.a = a;
  s.b = b;
  s.rest = std::sqrt(dx * dx + dy * dy) * factor;
  s.rest_sq = s.rest * s.rest;
  s.always = always;
  s.enable = 1.0f;
  return s;
}

float body_probe_floor(const Fighter* f, int32_t particle) {
  const BodyParticle& p = f->particles[particle];
  return world_ground_height(p.prev_x, p.prev_y, 32.0f, WORLD_TOP_Y, -1, nullptr);
}

float body_floor_on_segment(const Fighter* f, float x) {
  if (f->floor_platform < 0 || f->floor_platform >= PLATFORM_ENTRIES) return FLOOR_Y;
  float x0, y0, x1, y1;
  if (!ent_platform_line(g_platforms[f->floor_platform], &x0, &y0, &x1, &y1)) return FLOOR_Y;
  if (x1 > x0) return y0 + (x - x0) / (x1 - x0) * (y1 - y0);
  return y0 > y1 ? y0 : y1;
}

float body_wrap_angle(float angle) {
  if (std::fabs(angle) > 3141.5928f) return 0.0f;
  while (angle < -UTIL_PI) angle += UTIL_TWO_PI;
  while (angle >= UTIL_PI) angle -= UTIL_TWO_PI;
  return angle;
}

float fighter_step_toward(float value, float target, float rate, float max_step) {
  float step = (target - value) / rate;
  if (step < -max_step) step = -max_step;
  if (step > max_step) step = max_step;
  return value + step;
}

float util_hypot(float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }
