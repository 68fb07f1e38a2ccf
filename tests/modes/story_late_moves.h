// Moves for the story's later scenes, on top of the flying scenes' moves: butterflies caught
// by flinging the body at the flashing one, the butterfly pose put together hand by hand and
// foot, and lightning called down on a foe's head by a strike released there. All of it goes
// in as mouse motion and buttons; each move reads the bodies' real positions every step.
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>

#include "sim/character.h"
#include "sim/items.h"
#include "story_flight_moves.h"

class StoryLatePlay : public StoryFlightThrough {
 protected:
  static bool playing(int32_t state) { return g_story_state == state && g_game_state == STATE_PLAYING; }

  // Flings at the flashing butterfly until `count` are held or the scene has ended: the chi
  // wound up, the right wrist taken, and the held wrist led onto the butterfly wherever it
  // flies while the lift lasts (kept over the level, not past its ends); then the body is
  // let down.
  void fling_for_butterflies(int32_t count, int32_t state, int32_t rounds) {
    const float w = static_cast<float>(g_level_width);
    for (int32_t k = 0; k < rounds && playing(state) && me().butterflies < count; ++k) {
      if (!followed_butterfly()) return;
      circle_until([] { return chi() >= 0.95f; }, 600);
      for (int32_t i = 0; i < 30; ++i) {
        p.drag_toward(me().particles[POINT_RIGHT_WRIST].x, me().particles[POINT_RIGHT_WRIST].y, 100.0f, false);
      }
      for (int32_t i = 0; i < 40 && me().butterflies < count; ++i) {
        const Entity* b = followed_butterfly();
        if (!b) break;
        p.drag_toward(std::clamp(b->x.cur, 200.0f, w - 200.0f), b->y.cur, 80.0f, true);
      }
      p.step(0, 0, false);
      p.idle_until([] { return me().standing != 0; }, 200);
    }
  }

  // The cursor onto `limb` and the left button pressed there, which takes it.
  void take_limb(int32_t limb) {
    for (int32_t i = 0; i < 30 && me().selected_limb != limb; ++i) {
      const BodyParticle& l = me().particles[limb];
      const bool on = std::fabs(g_player_inputs[0].x - l.x) < 8.0f && std::fabs(g_player_inputs[0].y - l.y) < 8.0f;
      p.drag_toward(l.x, l.y, 100.0f, on);
    }
  }

  // A wrist held at the chest + (dx, dy) until still, and let go there: it keeps the spot.
  void set_wrist(int32_t wrist, float dx, float dy) {
    take_limb(wrist);
    for (int32_t i = 0; i < 40; ++i) {
      const BodyParticle& chest = me().particles[POINT_CHEST];
      p.drag_toward(chest.x + dx, chest.y + dy, 30.0f, true);
    }
    p.step(0, 0, false);
  }

  // The x a pose is best taken at: away from fighter `foe`, who would strike the body while it
  // stands posing, and clear of the level's ends, where a wall would stop a hand or the foot.
  static float spot_away_from(int32_t foe) {
    const int32_t w = g_level_width;
    return g_fighters[foe].body_x < w / 2 ? static_cast<float>(w - 700) : 700.0f;
  }

  // The butterfly pose, as the hands and feet are put, at x `spot` (walked to by a pulled
  // hand): both wrists raised beside the chest, the left foot led out from the right until a
  // power has come; tried again while the body stands on its feet.
  void take_power(int32_t state, float spot) {
    const Pose& pose = g_poses[0];
    for (int32_t k = 0; k < 10 && me().power == POWER_NONE && playing(state); ++k) {
      p.idle_until([] { return me().planted_feet != 0; }, 200);
      pull_toward([spot] { return spot; }, [spot] { return std::fabs(static_cast<float>(me().body_x) - spot) < 200.0f; },
                  800);
      set_wrist(POINT_LEFT_WRIST, static_cast<float>(pose.left_wrist_x), static_cast<float>(pose.left_wrist_y));
      set_wrist(POINT_RIGHT_WRIST, static_cast<float>(pose.right_wrist_x), static_cast<float>(pose.right_wrist_y));
      take_limb(POINT_LEFT_ANKLE);
      for (int32_t i = 0; i < 60 && me().power == POWER_NONE; ++i) {
        const BodyParticle& ra = me().particles[POINT_RIGHT_ANKLE];
        p.drag_toward(ra.x + static_cast<float>(pose.left_ankle_x), ra.y + static_cast<float>(pose.left_ankle_y), 30.0f,
                      true);
      }
      p.step(0, 0, false);
    }
  }

  // A strike with the powered right wrist released at the point `at` gives: the chi wound up,
  // the right button pressed on the wrist to choose it, the held cursor carried onto the point
  // as it moves, and let go there, where lightning strikes.
  void bolt_at(const std::function<void(float*, float*)>& at) {
    circle_until([] { return chi() >= 0.8f; }, 400);
    const BodyParticle& wrist = me().particles[POINT_RIGHT_WRIST];
    for (int32_t i = 0; i < 12; ++i) p.drag_toward(wrist.x, wrist.y, 100.0f, false);
    for (int32_t i = 0; i < 8; ++i) p.drag_toward(wrist.x, wrist.y, 100.0f, false, true);
    for (int32_t i = 0; i < 30; ++i) {
      float x = 0.0f, y = 0.0f;
      at(&x, &y);
      p.drag_toward(x, y, 60.0f, false, true);
      const float dx = g_player_inputs[0].x - x, dy = g_player_inputs[0].y - y;
      if (i > 8 && dx * dx + dy * dy < 900.0f) break;
    }
    p.step(0, 0, false);
    p.idle(10);
  }
  // The same on the head of fighter `slot`.
  void bolt_at(int32_t slot) {
    const Fighter& foe = g_fighters[slot];
    bolt_at([&foe](float* x, float* y) {
      *x = foe.particles[POINT_HEAD].x;
      *y = foe.particles[POINT_HEAD].y;
    });
  }

  // The standing fighter among `slots` nearest the player's body; -1 when all are down.
  static int32_t nearest_standing(std::initializer_list<int32_t> slots) {
    int32_t best = -1;
    for (int32_t s : slots) {
      const Fighter& f = g_fighters[s];
      if (f.health <= 0.0f) continue;
      if (best < 0 || std::abs(f.body_x - me().body_x) < std::abs(g_fighters[best].body_x - me().body_x)) best = s;
    }
    return best;
  }

  // The hanging nest still standing nearest the level's left end, or null.
  static const Entity* first_nest() {
    const Entity* best = nullptr;
    for (const Entity& e : g_entities) {
      if (e.type == ENT_WASP_NEST && e.health > 0.0f && (!best || e.x.cur < best->x.cur)) best = &e;
    }
    return best;
  }

  // The hanging nests burnt out one at a time, nearest the left end first, until the scene has
  // left `state`: mushrooms eaten, three butterflies caught in the air on their power, the body
  // taken back out of the wasps' reach to meditate and take the pose for flame, and the
  // fireballs lobbed from 1500 short of the nest. A nest's burn never dies down, so once it
  // burns at `enough` the body sits at the level's left end, far from its wasps, and meditates
  // until it has burnt out; only then is the next one lit, so one nest's wasps fly at a time.
  void burn_nests(int32_t state, int32_t rounds, float enough) {
    for (int32_t k = 0; k < rounds && playing(state); ++k) {
      const Entity* nest = first_nest();
      if (!nest) {
        p.idle(1);
        continue;
      }
      if (ent_float(nest->p3) >= enough) {
        const Entity& burning = *nest;
        const auto out = [&burning, state] {
          return burning.type != ENT_WASP_NEST || burning.health <= 0.0f || !playing(state);
        };
        walk_to(400.0f);
        if (land(2000)) meditate(out, 40);
        continue;
      }
      if (me().health < 0.9f && land(2000)) meditate([state] { return me().health >= 0.98f || !playing(state); }, 40);
      for (int32_t i = 0; i < 40 && me().mushroom < 420 && playing(state); ++i) eat_mushroom();
      const int32_t want = me().butterflies + 3;
      bool caught = false;
      for (int32_t i = 0; i < 40 && !caught && me().health >= 0.4f && playing(state); ++i) {
        caught = catch_butterflies(want, 100);
      }
      if (!caught) continue;
      // The butterflies fly about the nests: the body goes back out of its wasps' reach and
      // meditates back up before the pose, which takes a while on the ground.
      if (const Entity* target = first_nest()) walk_to(std::max(400.0f, target->x.cur - 3000.0f));
      if (me().health < 0.9f && land(2000)) meditate([state] { return me().health >= 0.98f || !playing(state); }, 40);
      if (!pose_for_power()) continue;
      if (!(nest = first_nest())) continue;
      const float nx = nest->x.cur, ny = nest->y.cur;
      // Thrown standing: a stride's lift with mushroom power left would carry the body up
      // under the nest.
      walk_to(nx - 1500.0f);
      land(2000);
      spend_power_at(nx, ny - 500.0f, 12);
    }
  }

  // Lightning on the nearest standing foe among `slots` until the scene has left `state`:
  // six butterflies caught and the pose taken (away from that foe) whenever the power is
  // spent, then bolts while it lasts.
  void lightning_fight(std::initializer_list<int32_t> slots, int32_t state, int32_t rounds) {
    for (int32_t k = 0; k < rounds && playing(state); ++k) {
      const int32_t foe = nearest_standing(slots);
      if (foe < 0) {
        p.idle(1);
      } else if (me().power == POWER_NONE) {
        fling_for_butterflies(6, state, 40);
        if (playing(state)) take_power(state, spot_away_from(foe));
      } else {
        bolt_at(foe);
      }
    }
  }
};
