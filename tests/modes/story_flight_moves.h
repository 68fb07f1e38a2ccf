// The moves of the story's flying scenes, on the play-through fixture: mushrooms picked and
// brought to the mouth by a closed-loop cursor, flights asked of seat 0's computer opponent,
// butterflies caught by a wrist flown onto them, power strikes at a point, leaps on chi, and
// kicks armed beneath a hovering foe.
#pragma once
#include <algorithm>
#include <functional>

#include "sim/items.h"
#include "story_play_fixture.h"

class StoryFlightThrough : public StoryPlayThrough {
 protected:
  // The grown mushroom on the ground nearest the body, or null.
  static const Entity* nearest_mushroom() {
    const Entity* best = nullptr;
    float best_d = 1e12f;
    for (const Entity& e : g_entities) {
      if (e.type != ENT_MUSHROOM || util_lerp(&e.scale) != g_mushroom_size || e.y.cur < 600.0f) continue;
      const float d = std::fabs(e.x.cur - static_cast<float>(me().body_x));
      if (d < best_d) {
        best_d = d;
        best = &e;
      }
    }
    return best;
  }

  // The wrist nearest (x, y).
  static int32_t wrist_toward(float x, float y) {
    const BodyParticle& l = me().particles[POINT_LEFT_WRIST];
    const BodyParticle& r = me().particles[POINT_RIGHT_WRIST];
    const float dl = (l.x - x) * (l.x - x) + (l.y - y) * (l.y - y);
    const float dr = (r.x - x) * (r.x - x) + (r.y - y) * (r.y - y);
    return dl < dr ? POINT_LEFT_WRIST : POINT_RIGHT_WRIST;
  }

  // One step toward holding `limb`: the cursor let go and brought onto it, then pressed there.
  // True once the limb is held.
  bool take_hold(int32_t limb) {
    if (me().selected_limb == limb && g_player_inputs[0].left) return true;
    const BodyParticle& w = me().particles[limb];
    const PlayerInput& in = g_player_inputs[0];
    const bool on = std::fabs(in.x - w.x) < 8.0f && std::fabs(in.y - w.y) < 8.0f;
    const bool wrong = in.left && me().selected_limb != limb;
    p.drag_toward(w.x, w.y, 100.0f, on && !wrong);
    return false;
  }

  // A grown mushroom walked up to, picked with the nearer wrist and carried to the mouth; true
  // when one was eaten.
  bool eat_mushroom() {
    const Entity* m = nearest_mushroom();
    if (!m) {
      p.idle(20);
      return false;
    }
    const int32_t slot = static_cast<int32_t>(m - g_entities);
    const float mx = m->x.cur;
    const int32_t side = me().body_x < util_float_to_int(mx) ? -120 : 120;
    if (std::abs(me().body_x - (util_float_to_int(mx) + side)) > 150) {
      walk_near([&] { return util_float_to_int(mx) + side; }, 100, 1500);
    }
    const int32_t eaten = me().mushrooms_eaten;
    const int32_t wrist = wrist_toward(mx, m->y.cur);
    p.until([&] { return me().mushrooms_eaten > eaten || (me().held_ent == 0 && g_entities[slot].type != ENT_MUSHROOM); }, 600, [&] {
      if (!take_hold(wrist)) return;
      const Entity* held = ent_at(me().held_ent);
      if (me().held_ent == 0 || !held || held->type != ENT_MUSHROOM) {
        p.drag_toward(g_entities[slot].x.cur, g_entities[slot].y.cur, 30.0f, true);
      } else {
        const BodyParticle& neck = me().particles[POINT_NECK];
        p.drag_toward(neck.x, neck.y, 30.0f, true);
      }
    });
    p.step(0, 0, false);
    return me().mushrooms_eaten > eaten;
  }

  // Butterflies caught until the body holds `n`: a wrist held and flown onto the flashing one
  // on mushroom power, which is eaten again on the ground whenever it runs out.
  bool catch_butterflies(int32_t n, int32_t bound) {
    int32_t wrist = POINT_RIGHT_WRIST;
    return p.until([&] { return me().butterflies >= n; }, bound, [&] {
      const Entity* b = followed_butterfly();
      if (!b) {
        p.step(0, 0, false);
        return;
      }
      if (me().mushroom <= 0) {
        // Let go, land, and eat.
        if (me().planted_feet == 0) {
          p.step(0, 0, false);
        } else {
          eat_mushroom();
        }
        return;
      }
      const float bx = b->x.cur, by = b->y.cur;
      if (!(fighter_is_wrist(me().selected_limb) && g_player_inputs[0].left)) wrist = wrist_toward(bx, by);
      if (!take_hold(wrist)) return;
      p.drag_toward(bx, by, 60.0f, true);
    });
  }

  // Let go and fall until both feet stand on the ground.
  bool land(int32_t bound) {
    return p.until([] { return me().planted_feet == 2 && me().standing; }, bound, [&] { p.step(0, 0, false); });
  }

  // The body let down onto the ground inside the level (a chase may leave it past a level end,
  // where the pose cannot be put together) and the butterfly pose taken by seat 0's opponent;
  // true once a power has come.
  bool pose_for_power() {
    if (!land(2000)) return false;
    const int32_t inside = std::clamp(me().body_x, 600, g_level_width - 600);
    const auto in = [inside] { return std::abs(me().body_x - inside) < 200; };
    if (!in()) pull_toward([inside] { return static_cast<float>(inside); }, in, 3000);
    const bool powered = p.until([] { return me().power != POWER_NONE; }, 3000, [&] { p.as_opponent(AI_BUTTERFLY_POSE); });
    rest_opponent();
    return powered;
  }

  // Stars flown to one after another, nearest first, by seat 0's opponent asked to fly to each
  // as it sways; true once none is left.
  bool fly_to_stars(int32_t bound) {
    float x = 0.0f, y = 0.0f;
    for (int32_t k = 0; k < bound && nearest_star(&x, &y); ++k) {
      const int32_t n = g_star_count;
      p.until([&] { return g_star_count < n; }, 20,
              [&] { p.as_opponent(AI_FLY_TO, util_float_to_int(x), util_float_to_int(y)); });
    }
    rest_opponent();
    return !nearest_star(&x, &y);
  }

  // Strikes with the right wrist at (x, y) until the butterfly power is spent.
  bool spend_power_at(float x, float y, int32_t rounds) {
    for (int32_t k = 0; k < rounds && me().power != POWER_NONE; ++k) strike_at(x, y, POINT_RIGHT_WRIST);
    return me().power == POWER_NONE;
  }

  // Scene 4 from its scene-select entry to its cinema: mushrooms eaten, the eight stars flown
  // to, three butterflies caught in the air, the butterfly pose on the ground for flame fists,
  // and their four fireballs thrown at the nest.
  void play_scene_4() {
    ASSERT_TRUE(open_entry(1));
    ASSERT_EQ(g_story_state, STORY_SCENE_4);
    ASSERT_TRUE(dismiss_card());
    for (int32_t k = 0; k < 40 && me().mushroom < 420; ++k) eat_mushroom();
    ASSERT_GE(me().mushroom, 420);
    EXPECT_EQ(g_hud_show_mushrooms, 1);
    ASSERT_TRUE(fly_to_stars(80)) << "stars left " << g_star_count;
    ASSERT_TRUE(p.idle_until([] { return g_story_step == 1; }, 2));
    EXPECT_EQ(g_butterfly_count, 16);
    EXPECT_EQ(g_hud_show_butterflies, 1);
    ASSERT_TRUE(catch_butterflies(3, 6000)) << "butterflies " << me().butterflies;
    ASSERT_TRUE(pose_for_power());
    ASSERT_EQ(me().power, POWER_FLAME);
    ASSERT_TRUE(p.idle_until([] { return g_story_step == 2; }, 2));
    // The charges go whether or not the nest burns: the spent power ends the scene.
    ASSERT_TRUE(spend_power_at(static_cast<float>(g_level_width + 100), -586.0f, 12));
    ASSERT_TRUE(p.idle_until([] { return g_story_state != STORY_SCENE_4; }, 500));
    ASSERT_EQ(g_story_state, STORY_CINEMA_4);
  }

  // A leap on chi: the chi wound up, the right wrist held and pulled toward (x, y) while the
  // lift lasts, then let go and the body left to fly and land. True when `seen` held on any
  // step of it.
  bool leap_watching(const std::function<float()>& x, const std::function<float()>& y,
                     const std::function<bool()>& seen) {
    bool saw = false;
    circle_until([] { return chi() >= 0.95f; }, 600);
    for (int32_t i = 0; i < 30; ++i) {
      p.drag_toward(me().particles[POINT_RIGHT_WRIST].x, me().particles[POINT_RIGHT_WRIST].y, 100.0f, false);
    }
    for (int32_t i = 0; i < 40; ++i) {
      p.drag_toward(x(), y(), 80.0f, true);
      saw = saw || seen();
    }
    for (int32_t i = 0; i < 150; ++i) {
      p.step(0, 0, false);
      saw = saw || seen();
    }
    return saw;
  }

  // The distance from `limb` to the foe's nearest hittable particle, and that particle.
  static float gap_to(const Fighter& foe, int32_t limb, const BodyParticle** at) {
    const BodyParticle& l = me().particles[limb];
    float best = 1e12f;
    for (int32_t q : {POINT_HEAD, POINT_CHEST, POINT_PELVIS, POINT_LEFT_KNEE, POINT_RIGHT_KNEE, POINT_LEFT_ANKLE,
                      POINT_RIGHT_ANKLE}) {
      const BodyParticle& t = foe.particles[q];
      const float d = (t.x - l.x) * (t.x - l.x) + (t.y - l.y) * (t.y - l.y);
      if (d < best) {
        best = d;
        *at = &t;
      }
    }
    return std::sqrt(best);
  }

  // A strike armed before the foe comes: the chi wound up, `limb` chosen with the right button
  // and held there while the cursor circles about it to keep the chi up; once the foe's
  // nearest hittable particle is within `reach` of it, the cursor is thrown far past that
  // particle and the button let go. False when the foe never came near within `wait` steps.
  bool armed_strike(const Fighter& foe, int32_t limb, float reach, int32_t wait) {
    circle_until([] { return chi() >= 0.9f; }, 400);
    for (int32_t i = 0; i < 8; ++i) p.drag_toward(me().particles[limb].x, me().particles[limb].y, 100.0f, false);
    for (int32_t i = 0; i < 14; ++i) p.drag_toward(me().particles[limb].x, me().particles[limb].y, 100.0f, false, true);
    const BodyParticle* t = nullptr;
    int32_t i = 0;
    const bool near = p.until([&] { return gap_to(foe, limb, &t) < reach; }, wait, [&] {
      const int32_t* d = CIRCLE[i++ % 8];
      p.step(d[0], d[1], false, true);
    });
    if (near) {
      for (int32_t k = 0; k < 3; ++k) {
        gap_to(foe, limb, &t);
        const BodyParticle& l = me().particles[limb];
        const float dx = t->x - l.x, dy = t->y - l.y;
        const float n = std::sqrt(dx * dx + dy * dy) + 1.0f;
        p.drag_toward(t->x + dx / n * 600.0f, t->y + dy / n * 600.0f, 400.0f, false, true);
      }
    }
    p.step(0, 0, false);
    p.idle(25);
    return near;
  }

  // The ankle on the foe's side.
  static int32_t ankle_toward(const Fighter& foe) {
    const bool right_leads = me().particles[POINT_RIGHT_ANKLE].x > me().particles[POINT_LEFT_ANKLE].x;
    return (foe.body_x > me().body_x) == right_leads ? POINT_RIGHT_ANKLE : POINT_LEFT_ANKLE;
  }

  // Kicks armed under a foe who hovers about x, each let fly when he dips within reach, until
  // `done` or the player has fallen.
  void kick_down(const Fighter& foe, const std::function<int32_t()>& x, const std::function<bool()>& done,
                 int32_t rounds) {
    for (int32_t k = 0; k < rounds && !done() && g_game_state == STATE_PLAYING; ++k) {
      if (std::abs(me().body_x - x()) > 250) walk_near(x, 200, 800);
      armed_strike(foe, ankle_toward(foe), 350.0f, 600);
    }
  }
};
