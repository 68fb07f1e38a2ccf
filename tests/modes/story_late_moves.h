// Moves for the story's later scenes, on top of the play-through fixture: butterflies caught
// by flinging the body at the flashing one, the butterfly pose put together hand by hand and
// foot, and lightning called down on a foe's head by a strike released there. All of it goes
// in as mouse motion and buttons; each move reads the bodies' real positions every step.
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>

#include "sim/character.h"
#include "sim/items.h"
#include "world/scenery.h"
#include "story_play_fixture.h"

class StoryLatePlay : public StoryPlayThrough {
 protected:
  static bool playing(int32_t state) { return g_story_state == state && g_game_state == STATE_PLAYING; }

  // The flashing butterfly, the only one a hand can take; null when none flies.
  static const Entity* followed_butterfly() {
    if (g_followed_entity <= 0 || g_followed_entity >= MAX_ENTITIES) return nullptr;
    const Entity& b = g_entities[g_followed_entity];
    return b.type == ENT_BUTTERFLY ? &b : nullptr;
  }

  // Flings at the flashing butterfly until `count` are held or the scene has ended: the chi
  // wound up, the right wrist taken, and the held wrist led onto the butterfly wherever it
  // flies while the lift lasts (kept over the level, not past its ends); then the body is
  // let down.
  void catch_butterflies(int32_t count, int32_t state, int32_t rounds) {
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

  // Lightning on the nearest standing foe among `slots` until the scene has left `state`:
  // six butterflies caught and the pose taken (away from that foe) whenever the power is
  // spent, then bolts while it lasts.
  void lightning_fight(std::initializer_list<int32_t> slots, int32_t state, int32_t rounds) {
    for (int32_t k = 0; k < rounds && playing(state); ++k) {
      const int32_t foe = nearest_standing(slots);
      if (foe < 0) {
        p.idle(1);
      } else if (me().power == POWER_NONE) {
        catch_butterflies(6, state, 40);
        if (playing(state)) take_power(state, spot_away_from(foe));
      } else {
        bolt_at(foe);
      }
    }
  }
};
