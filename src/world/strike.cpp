// The chi strike and the weapon strike.
//
// Both ride on a body particle of their fighter and read the contacts the body physics left on
// it in the same step (fighters update before the entity pass): hit_state 2 with hit_by_fighter
// and hit_by_particle naming what was touched. Every slot and particle index read from a
// parameter word or a contact is range-checked first.
#include "world/strike.h"

#include "sim/combat.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "sim/weapon.h"
#include "util/util_math.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/events.h"
#include "world/game.h"
#include "world/geometry.h"
#include "world/help_topic.h"
#include "world/soccer.h"
#include "world/sound.h"

namespace {

constexpr int32_t BLEND_ADD = 1;
constexpr float DEFAULT_P7 = 1.3f;
constexpr float THREE_HALF_PI = 4.712389f;
// Counted in weapon updates. weapon_hit stores it in p2 and ent_update_weapon_strike takes 1 off
// per update, so the 32nd update after a hit is the first that can land another.
constexpr int32_t HIT_COOLDOWN = 32;
constexpr int32_t SAMPLE_BREAK_VASE = 33;
constexpr int32_t SAMPLE_SLASH_IMPACT = 36;
constexpr int32_t SAMPLE_SWORD_SLASH = 37;
constexpr int32_t SAMPLE_SWORDS_CLANK = 47;
constexpr int32_t SAMPLE_WEAPON_CLANK = 48;
constexpr int32_t SAMPLE_CHAIN_CLANK = 49;
constexpr int32_t SAMPLE_DRAGON_HATCH = 93;

// Null when the controller is no valid slot or the entity there is not a pointer. Callers use the
// result only for its colour and must accept null.
const Entity* pointer_of(const Fighter& f) {
  if (!ent_slot_valid(f.controller)) return nullptr;
  const Entity& p = g_entities[f.controller];
  return p.type == ENT_POINTER ? &p : nullptr;
}

// A push of size s along direction d.
void push(BodyParticle& p, float d, float s) {
  // Forces add to what is already on the particle. Angle 0 pushes towards larger y, and a quarter
  // turn pushes towards smaller x.
  p.force_x = p.force_x - util_sinf(d) * s;
  p.force_y = p.force_y + util_cosf(d) * s;
}

void play_at(int32_t channel, int32_t sample, const Entity& e) {
  snd_raise_positional(channel, sample, e.proj_x, e.proj_y);
}

int32_t spawn_effect(int32_t type, float x, float y, float depth, uint32_t p0 = 0, uint32_t p1 = 0,
                     uint32_t p2 = 0, uint32_t p3 = 0, uint32_t p4 = 0) {
  return ent_spawn(type, x, y, depth, p0, p1, p2, p3, p4, 0, 0, ent_word_f(DEFAULT_P7), -1);
}

void spawn_smack(float x, float y, float depth, int32_t fade, float growth, const Entity* colour) {
  const int32_t s = spawn_effect(ENT_SMACK, x, y, depth, ent_word_i(255), ent_word_i(fade), ent_word_f(growth));
  // A failed spawn gives a negative slot, which must not index g_entities. Without a colour the
  // smack keeps the one it was spawned with.
  if (s < 0 || !colour) return;
  g_entities[s].red = colour->red;
  g_entities[s].green = colour->green;
  g_entities[s].blue = colour->blue;
}

void spawn_dust(float x, float y, float depth, int32_t alpha, int32_t r, float g, float b) {
  spawn_effect(ENT_DUST_PUFF, x, y, depth, ent_word_i(alpha), ent_word_i(r), ent_word_f(g), ent_word_f(b));
}

void spawn_popup(const Entity& e, int32_t striker, int32_t points, int32_t combo) {
  spawn_effect(ENT_SCORE_POPUP, e.x.cur, e.y.cur, 1.0f, ent_word_i(striker), ent_word_i(points), ent_word_f(1.0f),
               ent_word_f(0.01f), ent_word_f(static_cast<float>(combo)));
}

// Score, pop-up and combo of a landed hit.
void score_hit(const Entity& e, Fighter& striker, float points) {
  // The score and the pop-up use the combo as it stood before this hit: with a combo of 3 and 10
  // points, 30 is scored, the pop-up gets 10 and 3, and the combo then becomes 4.
  fighter_add_score(&striker, static_cast<float>(striker.combo) * points, 1.0f);
  spawn_popup(e, striker.slot, util_float_to_int(points), striker.combo);
  striker.combo_ticks = 32;
  striker.combo += 1;
}

void camera_to(const Entity& e) {
  util_curve_start(&g_camera.x, e.x.cur, 0.0f, 0.3f);
  util_curve_start(&g_camera.y, e.y.cur, 0.0f, 0.3f);
  g_cam_tracking = 0;
}

// Measured from the present position to the previous one, so it looks back along the movement.
float angle_to_prev(const BodyParticle& p) { return world_angle_to(p.x, p.y, p.prev_x, p.prev_y); }

float speed_of(const BodyParticle& p) { return world_distance(p.x, p.y, p.prev_x, p.prev_y); }

// ---------------------------------------------------------------- chi strike

// The dragon that hatches from a full wasps' nest, at the nest's head sprite.
void hatch_dragon(const Entity& e, Fighter& nest) {
  // Without a valid head sprite there is no place to hatch at: nothing is spawned and the nest is
  // not reset.
  if (!ent_slot_valid(nest.head_ent)) return;
  const Entity& head = g_entities[nest.head_ent];
  const float x = head.x.cur;
  const float y = head.y.cur;
  const float depth = head.depth.cur;
  const int32_t dragon = spawn_effect(ENT_DRAGON_HEAD, x, y, depth + 0.01f);
  if (dragon >= 0) spawn_effect(ENT_SHADOW, x, y, depth + 0.01f, ent_word_i(dragon));
  const int32_t body = spawn_effect(ENT_DRAGON_BODY, x, y, depth + 0.01f, 0, ent_word_i(dragon));
  spawn_effect(ENT_DRAGON_WING, x, y, depth + 0.01f, 0, ent_word_i(body), ent_word_f(0.0f));
  spawn_effect(ENT_DRAGON_WING, x, y, depth + 0.01f, 0, ent_word_i(body), ent_word_f(1.0f));
  spawn_dust(x, y, depth, 128, 255, 255.0f, 255.0f);
  play_at(CH_EFFECT_2, SAMPLE_BREAK_VASE, e);
  sim_event_sound(CH_EFFECT_3, SAMPLE_DRAGON_HATCH);
  for (int32_t k = 0; k < 64; ++k) spawn_effect(ENT_POT_SHARD, x, y, depth);
  // Last, because the position above comes from the nest's own head sprite.
  fighter_reset(&nest);
}

// The hit on a humanoid; false when it was blocked.
bool hit_humanoid(Entity& e, Fighter& striker, Fighter& v, int32_t t, int32_t limb, float d, float force,
                  const Entity* colour) {
  BodyParticle& pt = v.particles[t];
  striker.stun_ticks = 16;
  // A strike on an unlisted point, such as a wrist, is a block: the striker is stunned for 24
  // instead of 16 and the point is still pushed, but no health, score or combo changes.
  if (!ent_is_hittable_particle(t)) {
    striker.stun_ticks = 24;
    v.blocked = 1;
    spawn_smack(pt.x, pt.y, v.depth - 0.001f, 8, 0.1f, pointer_of(v));
    push(pt, d, 2.0f * force);
    play_at(CH_UI, SAMPLE_BLOCK, e);
    return false;
  }
  // Blows by hand do half damage. With a force of 100 and a damage factor of 1, a wrist takes 0.1
  // of health and another limb 0.2.
  const float k = (limb == POINT_LEFT_WRIST || limb == POINT_RIGHT_WRIST) ? 0.5f : 1.0f;
  v.health = v.health - k * v.damage_factor * force * 0.002f;
  v.bleed_ticks = 16;
  v.bleed_particle = t;
  v.hurt = v.hurt + 0.3f;
  sim_event_damage_flash(v.slot, 0.3f);
  score_hit(e, striker, force);
  // Once the zoom's target is down to 0.5 or less, further hits leave it alone, so a run of hits
  // cannot keep lowering it.
  if (g_help_topic == 0 && util_curve_target(&g_camera.zoom) > 0.5f) {
    util_curve_start(&g_camera.zoom, util_lerp(&g_cam_zoom) - 0.5f, 0.0f, 0.2f);
    if (striker.slot == g_local_fighter && !g_mode_dojo) camera_to(e);
  }
  spawn_smack(e.x.cur, e.y.cur, e.depth.cur, 16, 2.0f, colour);
  spawn_smack(e.x.cur, e.y.cur, e.depth.cur, 8, 0.2f, colour);
  push(pt, d, 2.0f * force);
  g_crowd_excitement = g_crowd_excitement + 0.15f;
  soccer_note_strike(striker.team, striker.body_x);
  return true;
}

// Ends the strike whatever was touched. Even when the contact names no valid fighter or particle,
// the limb's contact and the striker's striking flag are cleared and the entity is removed.
void resolve_chi_hit(Entity& e, Fighter& striker, BodyParticle& limb_p, int32_t limb, const Entity* colour) {
  Fighter* v = fighter_at(limb_p.hit_by_fighter);
  const int32_t t = limb_p.hit_by_particle;
  const float d = ent_float(e.p2);
  const float force = ent_float(e.p3);
  if (v && fighter_particle_valid(*v, t)) {
    v->last_attacker = striker.slot;
    BodyParticle& pt = v->particles[t];
    bool blocked = false;
    switch (v->body_type) {
      case BODY_SOCCER_BALL:
      case BODY_RUGBY_BALL:
      case BODY_WASPS_NEST:
        striker.stun_ticks = 8;
        spawn_smack(e.x.cur, e.y.cur, e.depth.cur, 16, 2.0f, colour);
        // y grows downwards, so this lifts a point resting on the floor by 8 before it is pushed.
        if (pt.y >= pt.floor_y) pt.y = pt.y - 8.0f;
        push(pt, d, 2.0f * force);
        if (v->body_type != BODY_WASPS_NEST) {
          g_crowd_excitement = g_crowd_excitement + 0.15f;
        } else if (v->nest_meter >= 1.0f) {
          // The nest is pushed like a ball on each hit; it hatches only when struck with its meter
          // at 1 or more.
          hatch_dragon(e, *v);
        }
        break;
      case BODY_HUMANOID:
        blocked = !hit_humanoid(e, striker, *v, t, limb, d, force, colour);
        break;
      default:
        break;
    }
    // A blocked hit has already played its own sound. The punch bag passes through the switch
    // untouched and gets its reaction here, with half the force where the others get double.
    if (!blocked) {
      play_at(CH_UI, (t == POINT_BELLY || t == POINT_PELVIS) ? SAMPLE_CRUNCH_IMPACT : SAMPLE_BODY_IMPACT, e);
      if (v->body_type == BODY_PUNCH_BAG) {
        striker.stun_ticks = 8;
        spawn_smack(e.x.cur, e.y.cur, e.depth.cur, 16, 2.0f, colour);
        push(v->particles[t], d, force / 2.0f);
        spawn_dust(e.x.cur, e.y.cur, e.depth.cur, 128, 141, 132.0f, 104.0f);
      }
    }
  }
  e.alpha.cur = 0.0f;
  limb_p.hit_state = 0;
  striker.striking = 0;
  ent_remove(e);
}

// ---------------------------------------------------------------- weapon strike

bool holds(const Fighter& a, const Fighter& b, int32_t weapon) { return a.weapon == weapon || b.weapon == weapon; }

// Needs p1 already checked by the caller. s is the tip's scaled speed, and damage, points and push
// all grow with it.
void weapon_hit(Entity& e, Fighter& striker, float s) {
  const int32_t wp = ent_int(e.p1);
  BodyParticle& tip = striker.particles[wp];
  Fighter* v = fighter_at(tip.hit_by_fighter);
  const int32_t t = tip.hit_by_particle;
  // Set before the contact is checked, so a contact with no valid target and a parry use up the
  // cooldown too.
  e.p2 = ent_word_f(static_cast<float>(HIT_COOLDOWN));
  if (!v || !fighter_particle_valid(*v, t)) return;
  // The strike's angle already holds three quarters of a turn on top of angle_to_prev. This
  // quarter completes the turn, so the push uses the tip's plain angle_to_prev direction.
  const float push_dir = e.angle.cur + UTIL_PI / 2.0f;
  const bool sword = striker.weapon == WEAPON_SHORT_SWORD;
  const bool humanoid = v->body_type == BODY_HUMANOID;
  // Only these points parry. Unlike the chi strike, a weapon does not ask
  // ent_is_hittable_particle, so the remaining points of a humanoid take the full hit.
  if (humanoid && (t == POINT_LEFT_WRIST || t == POINT_RIGHT_WRIST || t >= POINT_SPARE_18)) {
    // A parry: neither is hurt and the weapon keeps its wear.
    striker.stun_ticks = 10;
    v->stun_ticks = 10;
    // The sword is tested first, so a sword against a chain sounds like swords and throws the
    // spark, whichever side holds it.
    if (holds(striker, *v, WEAPON_SHORT_SWORD)) {
      play_at(CH_UI, SAMPLE_SWORDS_CLANK, e);
      spawn_effect(ENT_FUSE_SPARK, v->particles[t].x, v->particles[t].y, 1.0f, ent_word_i(0));
    } else if (holds(striker, *v, WEAPON_BALL_AND_CHAIN) || holds(striker, *v, WEAPON_BENDY_POLE)) {
      play_at(CH_UI, SAMPLE_CHAIN_CLANK, e);
    } else {
      play_at(CH_UI, SAMPLE_WEAPON_CLANK, e);
    }
    return;
  }
  // Each hit that is not parried costs a quarter. The result may fall below zero here; the next
  // update raises it back to 0.
  e.p3 = ent_word_f(ent_float(e.p3) - 0.25f);
  float size = s * 250.0f;
  if (humanoid) {
    // At s 0.8, a short sword (0.3) against a damage factor of 1 takes 0.24 of health.
    v->health = v->health - s * ent_weapon_damage_factor(striker.weapon) * v->damage_factor;
    v->bleed_ticks = 16;
    v->bleed_particle = t;
    v->hurt = v->hurt + 0.3f;
    v->last_attacker = striker.slot;
    sim_event_damage_flash(v->slot, 0.4f);
    // A humanoid is pushed twice as hard as other bodies: at s 0.8, 400 against 200.
    size = s * 500.0f;
  }
  striker.stun_ticks = 16;
  score_hit(e, striker, s * 100.0f);
  util_curve_start(&g_camera.zoom, util_lerp(&g_cam_zoom) - 0.3f, 0.0f, 0.3f);
  if (striker.slot == g_local_fighter) camera_to(e);
  spawn_smack(e.x.cur, e.y.cur, e.depth.cur, 16, 2.0f, pointer_of(striker));
  push(v->particles[t], push_dir, size);
  play_at(CH_UI, sword ? SAMPLE_SLASH_IMPACT : SAMPLE_CRUNCH_IMPACT, e);
}

// Pots and boulders the moving tip passes break without any contact.
void break_things(Entity& e, Fighter& striker, BodyParticle& tip, float s) {
  const bool sword = striker.weapon == WEAPON_SHORT_SWORD;
  for (int32_t k = 0; k < MAX_ENTITIES; ++k) {
    Entity& o = g_entities[k];
    if (o.type != ENT_POT && o.type != ENT_BOULDER) continue;
    const float dist = world_distance(e.x.cur, e.y.cur, o.x.cur, o.y.cur);
    // The alpha was set from the speed earlier in the same update, as s times 128 up to 128, so 65
    // asks for an s of roughly 0.51.
    if (o.type == ENT_POT && dist < 128.0f && e.alpha.cur >= 65.0f) {
      o.health = 0.0f;
      // Dropping the forces gathered on the tip checks the swing at the pot. The alpha is left
      // alone, so one pass can break several pots.
      tip.force_x = tip.force_y = 0.0f;
      striker.stun_ticks = 8;
      play_at(CH_UI, sword ? SAMPLE_SWORD_SLASH : SAMPLE_BODY_IMPACT, e);
    } else if (o.type == ENT_BOULDER && dist < 256.0f && e.alpha.cur >= 65.0f) {
      spawn_dust(e.x.cur, e.y.cur, e.depth.cur, 200, 128, 128.0f, 128.0f);
      o.health = o.health - s * ent_weapon_damage_factor(striker.weapon);
      // With the alpha at 0 both distance tests fail for the slots still to come, so one boulder
      // ends the pass, for pots as well.
      e.alpha.cur = 0.0f;
      tip.hit_state = 0;
      for (int32_t n = 0; n < 16; ++n) spawn_effect(ENT_ROCK_SHARD, e.x.cur, e.y.cur, e.depth.cur);
      striker.stun_ticks = 8;
      play_at(CH_UI, SAMPLE_BODY_IMPACT, e);
    }
  }
}

}  // namespace

// Scales the speed of the blow into damage, for fighters and boulders alike. A weapon without a
// case of its own, the ball and chain included, gets 0.2.
float ent_weapon_damage_factor(int32_t weapon) {
  switch (weapon) {
    case WEAPON_BENDY_POLE: return 0.6f;
    case WEAPON_SHORT_SWORD: return 0.3f;
    case WEAPON_DOG_ON_A_LEASH: return 0.1f;
    default: return 0.2f;
  }
}

// Decides between a hit and a block for the chi strike on a humanoid: whatever is not listed
// blocks.
bool ent_is_hittable_particle(int32_t particle) {
  switch (particle) {
    case POINT_HEAD: case POINT_NECK: case POINT_CHEST: case POINT_BELLY: case POINT_PELVIS:
    case POINT_LEFT_KNEE: case POINT_RIGHT_KNEE: case POINT_LEFT_ANKLE: case POINT_RIGHT_ANKLE:
      return true;
    default:
      return false;
  }
}

void ent_init_chi_strike(Entity& e) {
  e.width.cur = 32.0f;
  e.height.cur = 128.0f;
  e.depth.cur = 0.999f;
  if (const Fighter* f = fighter_at(ent_int(e.p0))) e.team = f->team;
  e.sprite_set = 32;
  e.alpha.cur = 160.0f;
  e.unlit = 1;
  e.blend = BLEND_ADD;
  e.radius = 64;
  e.mass = 10.0f;
  e.no_ground = 1;
}

// Runs until contact or fade-out. p0 and p1 name the striker and limb, p2 and p3 the push's
// direction and force, and p4 the remaining alpha. From a p4 of 160, twenty updates reach 0 and
// the next one removes the strike.
void ent_update_chi_strike(Entity& e) {
  Fighter* striker = fighter_at(ent_int(e.p0));
  const int32_t limb = ent_int(e.p1);
  if (!striker || striker->body_type == BODY_NONE || !fighter_particle_valid(*striker, limb)) {
    ent_remove(e);
    return;
  }
  BodyParticle& p = striker->particles[limb];
  const Entity* colour = pointer_of(*striker);
  if (colour) {
    // Both prev and cur are written so that the colour does not blend from an older one.
    e.red.prev = e.red.cur = colour->red.cur;
    e.green.prev = e.green.cur = colour->green.cur;
    e.blue.prev = e.blue.cur = colour->blue.cur;
  }
  e.x.cur = p.x;
  e.y.cur = p.y;
  float alpha = static_cast<float>(util_float_to_int(ent_float(e.p4)));
  e.alpha.cur = alpha;
  e.team = striker->team;
  e.width.cur = speed_of(p) + 32.0f;
  e.angle.cur = angle_to_prev(p) + THREE_HALF_PI;
  spawn_effect(ENT_TRAIL, e.x.cur, e.y.cur, e.depth.cur, ent_word_i(e.slot), ent_word_i(util_float_to_int(alpha)),
               ent_word_f(2.0f));

  // Tested before the push, so an update that finds a contact resolves it and drives the limb no
  // further.
  if (p.hit_state == 2) {
    resolve_chi_hit(e, *striker, p, limb, colour);
    return;
  }
  const float force = ent_float(e.p3);
  // With no foot planted the limb gets only a quarter of the force.
  push(p, ent_float(e.p2), striker->planted_feet >= 1 ? force : force / 4.0f);
  p.hit_state = 1;
  alpha = alpha - 8.0f;
  if (alpha >= 0.0f) {
    e.alpha.cur = alpha;
    e.p4 = ent_word_f(alpha);
    return;
  }
  // A miss: the strike fades out and leaves the striker off balance for a moment.
  e.alpha.cur = 0.0f;
  p.hit_state = 0;
  striker->striking = 0;
  striker->stun_ticks = 8;
  ent_remove(e);
}

void ent_init_weapon_strike(Entity& e) {
  e.width.cur = 192.0f;
  e.height.cur = 96.0f;
  e.sprite_set = 32;
  e.alpha.cur = 255.0f;
  e.radius = 32;
  e.mass = 10.0f;
  e.no_ground = 1;
}

// Unlike the chi strike this entity is not removed here: with an invalid fighter or particle the
// update just does nothing.
void ent_update_weapon_strike(Entity& e) {
  Fighter* f = fighter_at(ent_int(e.p0));
  const int32_t wp = ent_int(e.p1);
  if (!f || !fighter_particle_valid(*f, wp)) return;
  BodyParticle& tip = f->particles[wp];
  float cooldown = ent_float(e.p2) - 1.0f;
  // Written as a negated test so that a NaN also becomes 0, as it does for p3 below.
  if (!(cooldown >= 0.0f)) cooldown = 0.0f;
  e.p2 = ent_word_f(cooldown);
  e.team = f->team;
  if (!(ent_float(e.p3) >= 0.0f)) e.p3 = ent_word_f(0.0f);

  // A tip that moved 120 units gives 0.6. Above 0.3 the strike shows and trails, above 0.5 it sets
  // the contact state to 1, and above 0.6 it can hit.
  const float s = speed_of(tip) * 0.005f;
  if (s > 0.3f) {
    e.width.cur = static_cast<float>(32 + util_float_to_int(s * 300.0f));
    const int32_t alpha = util_float_to_int((s < 1.0f ? s : 1.0f) * 128.0f);
    e.alpha.cur = static_cast<float>(alpha);
    spawn_effect(ENT_TRAIL, e.x.cur, e.y.cur, e.depth.cur, ent_word_i(e.slot), ent_word_i(alpha / 2),
                 ent_word_f(1.0f));
  } else {
    // A slow tip drops its contact, and the zero alpha also keeps break_things from acting.
    e.alpha.cur = 0.0f;
    tip.hit_state = 0;
  }
  // Moved after the trail is spawned, so the trail starts where the strike stood before, while
  // hits and breakage below use the new place and angle.
  e.x.cur = tip.x;
  e.y.cur = tip.y;
  e.angle.cur = angle_to_prev(tip) + THREE_HALF_PI;

  // The exact comparison works because the cooldown falls in whole steps and is held at 0.
  if (tip.hit_state == 2 && ent_float(e.p2) == 0.0f && s > 0.6f) weapon_hit(e, *f, s);
  break_things(e, *f, tip, s);
  // Comes after the hit test, which needs the 2 left by the physics. A contact made during the
  // cooldown is overwritten here rather than saved for later.
  if (s > 0.5f) tip.hit_state = 1;
}
