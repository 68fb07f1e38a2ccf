// The fighters' voice and wind loops on the simulation side. A step computes every level here,
// where the voice level it carries on (sound_state) and the channel bases (voice_channel) are
// part of the snapshot; the sound output only applies the levels when it drains the events.
#include "sim/voice.h"

#include <cmath>

#include "sim/fighter.h"
#include "util/util.h"
#include "world/entity.h"
#include "world/events.h"
#include "world/game_state.h"

// Turns the motion of each humanoid's body and pointer into volumes and frequencies for two loops,
// voice and wind. Channel bases are planned first, and each update copies them into the table
// below. An update gathers one fighter's reads into a record, runs a rule that touches no globals,
// and writes the new voice level back for the next step. The events carry no levels: only this
// table holds them, and each update overwrites it.
VoiceLoopLevels g_voice_loop_levels[VOICE_SLOTS] = {};

static_assert(VOICE_SLOTS == FIGHTER_SLOTS, "one loop entry per fighter slot");

namespace {

// Maps 0-100 to 0-1 and holds anything outside at the nearer end, so 50 gives 0.5 and 250 gives 1.
float clamp_unit_percent(float v) {
  if (!(v > 0.0f)) return 0.0f;  // NaN too
  if (v > 100.0f) v = 100.0f;
  return v * 0.01f;
}

float particle_speed(const BodyParticle& p) {
  const float dx = p.x - p.prev_x;
  const float dy = p.y - p.prev_y;
  return std::sqrt(dx * dx + dy * dy);
}

// The range test comes before the cast, since a limb of -1 or 256 would otherwise wrap into a byte
// that looks valid.
uint8_t limb_byte(int32_t limb) { return limb >= 0 && limb < LIMB_NONE ? static_cast<uint8_t>(limb) : LIMB_NONE; }

}  // namespace

void voice_loop_rule(const VoiceLoopInput* in, VoiceLoopOutput* out) {
  *out = VoiceLoopOutput{};
  const float p = clamp_unit_percent(in->pointer_p2);
  // Halved, so the head's share peaks at a speed of 200, not 100.
  const float m = clamp_unit_percent(in->head_speed * 0.5f);
  const bool holding = in->selected_limb != 255;
  int32_t limb = holding ? in->selected_limb : in->last_limb;
  // After release the last limb still drives the wind, except limb 13, and limb 16 while it is
  // pinned.
  if (!holding && (limb == 13 || (limb == 16 && in->particle16_pinned))) limb = -1;
  // No limb yet (255) or one the body does not have: no limb speed.
  const int32_t count = in->particle_count < 32 ? in->particle_count : 32;
  const float l = limb >= 0 && limb < count ? clamp_unit_percent(in->particle_speed[limb]) : 0.0f;

  // A ramp, not a switch: from 0 a held limb needs 32 steps to reach 255, and letting go takes as
  // long to fade.
  int32_t level = in->voice_level + (holding ? 8 : -8);
  out->voice_level = util_clamp_byte(level);

  // Level 128 with pointer speed 50 gives 128 * 0.5 * 2 = 128. A still pointer mutes the voice at
  // any level, unless a bubble is showing.
  out->voice_volume = in->bubble_showing ? 255 : util_float_to_int(static_cast<float>(out->voice_level) * p * 2.0f);
  out->voice_frequency = util_float_to_int((p * 20000.0f + 44000.0f) * in->game_speed);
  out->wind_volume = util_float_to_int(l * 128.0f + m * 128.0f);
  out->wind_frequency = util_float_to_int((m * 50000.0f + 44000.0f) * in->game_speed);
  out->silent = (!(in->health > 0.0f) || in->paused || in->frozen) ? 1 : 0;
}

int32_t voice_plan_bases(const uint8_t humanoid[VOICE_SLOTS], int32_t base_out[VOICE_SLOTS]) {
  int32_t c = 0;
  int32_t planned = 0;
  for (int32_t slot = 0; slot < VOICE_SLOTS; ++slot) {
    // Humanoids in slots 0, 2 and 5 get bases 0, 3 and 6; other slots use up no channels.
    base_out[slot] = -1;
    // Eight fighters fill channels 0-23; a ninth would play on the music channels.
    if (!humanoid[slot] || c > VOICE_LAST_BASE) continue;
    base_out[slot] = c;
    c += VOICE_CHANNELS_PER_FIGHTER;
    planned += 1;
  }
  return planned;
}

void voice_start_loops() {
  uint8_t humanoid[VOICE_SLOTS];
  int32_t base[VOICE_SLOTS];
  uint32_t mask = 0;
  for (int32_t slot = 0; slot < VOICE_SLOTS; ++slot) {
    humanoid[slot] = g_fighters[slot].body_type == BODY_HUMANOID ? 1 : 0;
    // The mask also includes humanoids that get no base.
    if (humanoid[slot]) mask |= 1u << slot;
  }
  voice_plan_bases(humanoid, base);
  for (int32_t slot = 0; slot < VOICE_SLOTS; ++slot) {
    if (humanoid[slot]) g_fighters[slot].voice_channel = base[slot] >= 0 ? base[slot] : VOICE_NO_BASE;
  }
  sim_event_push(SIM_EVENT_FIGHTER_LOOPS_START, 0, static_cast<int32_t>(mask), 0.0f, 0.0f);
}

void voice_update_loops() {
  for (int32_t slot = 0; slot < VOICE_SLOTS; ++slot) {
    Fighter& f = g_fighters[slot];
    VoiceLoopLevels& levels = g_voice_loop_levels[slot];
    // Cleared before the type test, so a slot that lost its humanoid doesn't keep last step's live
    // flag.
    levels = VoiceLoopLevels{};
    if (f.body_type != BODY_HUMANOID) continue;
    VoiceLoopInput in = {};
    in.pointer_p2 = ent_pointer_speed(slot);
    in.head_speed = particle_speed(f.particles[POINT_HEAD]);
    in.particle_count = f.particle_count < BODY_PARTICLES ? f.particle_count : BODY_PARTICLES;
    for (int32_t i = 0; i < in.particle_count; ++i) in.particle_speed[i] = particle_speed(f.particles[i]);
    in.selected_limb = limb_byte(f.selected_limb);
    in.last_limb = limb_byte(f.last_limb);
    in.particle16_pinned = f.particles[16].pinned;
    in.bubble_showing = f.speech_timer > 0 ? 1 : 0;
    in.health = f.health;
    in.game_speed = g_game_speed;
    in.voice_level = f.sound_state;
    voice_loop_rule(&in, &levels.out);
    f.sound_state = levels.out.voice_level;
    levels.live = 1;
    levels.base = f.voice_channel;
    levels.x = f.sound_x;
    levels.y = f.sound_y;
  }
  sim_event_push(SIM_EVENT_FIGHTER_LOOPS_UPDATE, 0, 0, 0.0f, 0.0f);
}

void voice_stop_channels() { sim_event_push(SIM_EVENT_FIGHTER_LOOPS_STOP, 0, 0, 0.0f, 0.0f); }

// Clears the table only; sound_state and voice_channel belong to the fighters and stay as they
// are.
void voice_reset_state() {
  for (VoiceLoopLevels& v : g_voice_loop_levels) v = VoiceLoopLevels{};
}
