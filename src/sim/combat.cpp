// Combat on the fighter's side: the striking limb, the throw of the chi strike, bleeding, the
// death sequence and the score curve.
//
// Random draws are behaviour: one per blood drop, and none at all in the dojo state's death
// sequence, so that the lockstep sequence stays the same on every machine.
#include "sim/combat.h"

#include <cmath>
#include <initializer_list>

#include "sim/cursor.h"
#include "sim/fighter.h"
#include "sim/fighter_control.h"
#include "sim/items.h"
#include "util/util_math.h"
#include "world/entity.h"
#include "world/events.h"
#include "world/game_state.h"
#include "world/session.h"
#include "world/sound.h"
#include "world/speech_bubble.h"

namespace {

constexpr float DEFAULT_P7 = 1.3f;
constexpr float STRIKE_DEPTH = 0.9f;
// Strike speed is the distance from limb to cursor divided by 8, so 16 means at least 128 units of
// pull, and the cap of 128 is reached at 1024 units.
constexpr float MIN_STRIKE_SPEED = 16.0f;
constexpr float MAX_STRIKE_SPEED = 128.0f;
constexpr float FULL_ATTACK_LINE = 200.0f;
// Counted in calls of fighter_select_strike_limb after the release: the release sets 0 and the
// next call counts 1, so a press seen by the seventh call re-arms and one seen by the eighth
// chooses anew.
constexpr int32_t REARM_STEPS = 8;
constexpr int32_t RIGHT_HAND_SPRITE = 12;  // limb_ents entry of the right hand
// Bleeding uses the five speeds, the death sequence the first three. An added entry means another
// random draw per bleeding step, which shifts the lockstep sequence.
constexpr float BLOOD_SPEEDS[5] = {16.0f, 24.0f, 10.0f, 10.0f, 10.0f};

bool cannon_mounted(const Fighter* f) { return f->cannon_ent >= 1; }

float dist2(const BodyParticle& p, float x, float y) {
  const float dx = p.x - x;
  const float dy = p.y - y;
  return dx * dx + dy * dy;
}

// The fighter's own sound on its spare channel.
void play_voice(const Fighter* f, int32_t sample, float x, float y) {
  snd_raise_positional(f->voice_channel + 2, sample, x, y);
}

void play_power(const Fighter* f, int32_t sample) {
  snd_raise_positional(CH_EFFECT_1, sample, f->sound_x, f->sound_y);
}

// Clearing the power with the last charge lets throw_powers test the two together. With 1 charge
// left, a throw leaves 0 charges and POWER_NONE.
void spend_charge(Fighter* f) {
  f->charges -= 1;
  if (f->charges <= 0) {
    f->charges = 0;
    f->power = POWER_NONE;
  }
}

// One blood drop at a truncated position, with a fresh draw for its direction.
void spawn_blood(float x, float y, float speed) {
  // The remainder 0-399 becomes a direction in steps of 0.01: a draw ending in 250 gives 2.5.
  const float direction = static_cast<float>(util_random() % 400) * 0.01f;
  ent_spawn(ENT_BLOOD, static_cast<float>(util_float_to_int(x)), static_cast<float>(util_float_to_int(y)), 1.0f,
            ent_word_i(255), ent_word_i(64), ent_word_f(64.0f), ent_word_f(direction), ent_word_f(speed), 0, 0,
            ent_word_f(DEFAULT_P7), -1);
}

// Adds the held power to a chi strike, for a wrist with a charge left only. A flame throw leaves
// the power at POWER_FLAME or POWER_NONE, so the lightning branch cannot follow it in the same
// call.
void throw_powers(Fighter* f, const BodyParticle& p, const FighterControl& c, float angle, float speed, float chi) {
  if (!fighter_is_wrist(f->strike_limb) || f->charges <= 0) return;
  if (f->power == POWER_FLAME) {
    ent_spawn(ENT_FIREBALL, p.x, p.y, STRIKE_DEPTH, 0, 0, ent_word_f(angle), ent_word_f(speed / 3.0f),
              ent_word_f(chi * 200.0f), ent_word_f(static_cast<float>(f->team)),
              ent_word_f(static_cast<float>(f->slot)), ent_word_f(DEFAULT_P7), -1);
    play_power(f, SAMPLE_FIREBALL);
    spend_charge(f);
  }
  if (f->power == POWER_LIGHTNING && f->charges > 0) {
    // The bolt always leaves from the right hand's sprite, whichever wrist strikes.
    ent_spawn(ENT_LIGHTNING_BOLT, p.x, p.y, STRIKE_DEPTH, ent_word_i(f->limb_ents[RIGHT_HAND_SPRITE]),
              ent_word_i(util_float_to_int(c.x)), ent_word_f(c.y), 0, 0, 0, 0, ent_word_f(DEFAULT_P7), -1);
    const PlayerInput* in = cursor_input_at(f->controller);
    const float ex = in ? in->x_copy : c.x;
    const float ey = in ? in->y_copy : c.y;
    // The bolt starts at the striking limb, but the explosion is placed at the cursor itself.
    ent_spawn(ENT_EXPLOSION, ex, ey, 1.0f, ent_word_i(1), ent_word_i(f->team),
              ent_word_f(static_cast<float>(f->slot)), 0, 0, 0, 0, ent_word_f(DEFAULT_P7), -1);
    play_power(f, SAMPLE_LIGHTNING);
    spend_charge(f);
  }
}

}  // namespace

bool fighter_is_striking_limb(int32_t limb) {
  return limb == POINT_HEAD || limb == POINT_LEFT_WRIST || limb == POINT_RIGHT_WRIST ||
         limb == POINT_LEFT_ANKLE || limb == POINT_RIGHT_ANKLE;
}

// Adds to the curve's target, not its present value, so points still being counted up aren't lost:
// showing 40 on the way to 100, another 50 heads for 150.
void fighter_add_score(Fighter* f, float points, float duration) {
  if (!f) return;
  util_curve_start(&f->score_curve, util_curve_target(&f->score_curve) + points, 0.0f, duration);
}

// Picks a limb once per press and holds it until the button is up. The release clears strike_limb,
// which fighter_strike still needs, so in a step the strike has to come before this call.
void fighter_select_strike_limb(Fighter* f) {
  const PlayerInput* in = cursor_input_at(f->controller);
  const bool right = in && in->right;
  const bool prev_right = in && in->prev_right;
  const FighterControl c = fighter_read_control(f);

  f->strike_clicks += 1;
  // Falls back to 100 rather than 0, because a small count would look like a quick second press
  // and re-arm the old limb.
  if (f->strike_clicks > STRIKE_CLICKS_WRAP) f->strike_clicks = 100;
  if (!right) f->strike_limb = LIMB_NONE;
  if (prev_right && !right) f->strike_clicks = 0;
  // A cursor over 1000 units from the head holds the count at 0, so a press out there takes the
  // last limb again, if there is one and no cannon is mounted.
  if (dist2(f->particles[POINT_HEAD], c.x, c.y) > 1000.0f * 1000.0f) f->strike_clicks = 0;
  if (!right) return;

  // Pressing again soon after a release re-arms the same limb.
  if (f->strike_clicks < REARM_STEPS && f->last_strike_limb != LIMB_NONE && !cannon_mounted(f)) {
    f->strike_limb = f->last_strike_limb;
  }
  if (f->strike_limb != LIMB_NONE) return;
  const float pelvis_d2 = dist2(f->particles[POINT_PELVIS], c.x, c.y);
  int32_t limb = POINT_HEAD;
  if (pelvis_d2 > 500.0f * 500.0f && cannon_mounted(f)) {
    limb = POINT_HEAD;
  } else if (pelvis_d2 > LIMB_NEAR_RANGE * LIMB_NEAR_RANGE) {
    limb = fighter_pick_limb_by_angle(f);
  } else {
    // Squared distances are enough for finding the nearest. The strict comparison lets the earlier
    // point win a tie, the head first.
    float best = dist2(f->particles[POINT_HEAD], c.x, c.y);
    for (int32_t i : {POINT_LEFT_WRIST, POINT_RIGHT_WRIST, POINT_LEFT_ANKLE, POINT_RIGHT_ANKLE}) {
      const float d = dist2(f->particles[i], c.x, c.y);
      if (d < best) {
        best = d;
        limb = i;
      }
    }
  }
  f->strike_limb = f->last_strike_limb = limb;
  f->strike_clicks = 0;
}

// Runs through its conditions before changing anything, so a refused strike costs neither chi nor
// a charge. The limb was chosen while the button was down; the throw waits until it is up.
void fighter_strike(Fighter* f) {
  const int32_t limb = f->strike_limb;
  if (limb == LIMB_NONE || !fighter_particle_valid(*f, limb)) return;
  const FighterControl c = fighter_read_control(f);
  BodyParticle& p = f->particles[limb];
  const float dx = p.x - c.x;
  const float dy = p.y - c.y;
  float speed = std::sqrt(dx * dx + dy * dy) / 8.0f;
  const float angle = UTIL_PI - util_atan2f(dx, dy);
  // Written so that a broken (NaN) body throws nothing.
  if (!(speed >= MIN_STRIKE_SPEED)) return;
  if (speed > MAX_STRIKE_SPEED) speed = MAX_STRIKE_SPEED;

  const PlayerInput* in = cursor_input_at(f->controller);
  if (!in || in->right) return;
  if (p.hit_state != 0) return;
  // The type is checked as well as the slot, since alpha only means the attack line's strength if
  // that entity really is one.
  if (!ent_slot_valid(f->attack_line_ent) || g_entities[f->attack_line_ent].type != ENT_ATTACK_LINE ||
      !(util_lerp(&g_entities[f->attack_line_ent].alpha) > FULL_ATTACK_LINE)) {
    return;
  }
  if (c.pointer < 0) return;
  Entity& pointer = g_entities[c.pointer];
  // A strike costs 1 from aux_f, so a full unit must be there: 2.5 goes down to 1.5, while 0.9
  // refuses. The negated tests also refuse NaN.
  if (!(c.chi > 0.0001f) || !(pointer.aux_f >= 1.0f)) return;
  if (!fighter_is_striking_limb(limb) || f->bleed_ticks != 0 || f->stun_ticks != 0) return;

  ent_spawn(ENT_CHI_STRIKE, p.x, p.y, STRIKE_DEPTH, ent_word_i(f->slot), ent_word_i(limb), ent_word_f(angle),
            ent_word_f(speed), ent_word_f(c.chi * 200.0f), 0, 0, ent_word_f(DEFAULT_P7), -1);
  // Halves the pointer's own value only; throw_powers below gets c.chi, read before this, so a
  // fireball carries the same chi as the strike.
  pointer.p5 = ent_word_f(ent_float(pointer.p5) * 0.5f);
  play_voice(f, SAMPLE_STRIKE_SWING, f->sound_x, f->sound_y);
  pointer.aux_f = pointer.aux_f - 1.0f;
  f->striking = 1;
  throw_powers(f, p, c, angle, speed, c.chi);
}

void fighter_bleed(Fighter* f) {
  if (!(f->bleed_ticks > 0 || f->health <= 0.0f)) return;
  // An invalid bleed_particle falls back to the head, which keeps the array index in range.
  const int32_t i = fighter_particle_valid(*f, f->bleed_particle) ? f->bleed_particle : POINT_HEAD;
  const BodyParticle& p = f->particles[i];
  for (float speed : BLOOD_SPEEDS) spawn_blood(p.x, p.y, speed);
  f->bleed_ticks -= 1;
  f->standing = 0;
  f->particles[POINT_LEFT_ANKLE].pinned = 0;
  f->particles[POINT_RIGHT_ANKLE].pinned = 0;
}

void fighter_update_death(Fighter* f) {
  f->death_ticks += 1;
  // Wrapping to 500 keeps the count clear of 1 and of 1-99, so a long-dead body doesn't repeat its
  // cry, blood and spirits.
  if (f->death_ticks > 1000) f->death_ticks = 500;
  if (g_game_state != STATE_DOJO) {
    if (f->death_ticks == 1) {
      float x = f->sound_x;
      float y = f->sound_y;
      if (ent_slot_valid(f->head_ent)) {
        x = util_lerp(&g_entities[f->head_ent].screen_x);
        y = util_lerp(&g_entities[f->head_ent].screen_y);
      }
      play_voice(f, SAMPLE_DEATH, x, y);
    }
    // Three drops on each of 99 steps make 297 draws per death; spirits appear on the first 31
    // steps and draw nothing here.
    if (f->death_ticks >= 1 && f->death_ticks <= 99) {
      const BodyParticle& head = f->particles[POINT_HEAD];
      for (int32_t k = 0; k < 3; ++k) spawn_blood(head.x, head.y, BLOOD_SPEEDS[k]);
      if (f->death_ticks < 32) {
        ent_spawn(ENT_SPIRIT, static_cast<float>(util_float_to_int(head.x)),
                  static_cast<float>(util_float_to_int(head.y)), 1.0f, ent_word_i(f->character), 0, 0, 0, 0, 0,
                  0, ent_word_f(DEFAULT_P7), -1);
      }
    }
  }
  // The count is capped at the array's size before the loop. The ankles are released separately,
  // so they come free even when the count doesn't reach them.
  const int32_t n = f->particle_count < BODY_PARTICLES ? f->particle_count : BODY_PARTICLES;
  for (int32_t i = 0; i < n; ++i) f->particles[i].pinned = 0;
  f->particles[POINT_LEFT_ANKLE].pinned = 0;
  f->particles[POINT_RIGHT_ANKLE].pinned = 0;
  f->stun_ticks = 0;
  if (g_net_game) {
    speech_update_bubble(f);
    speech_place_label(f);
  }
}
