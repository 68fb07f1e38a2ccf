// The troll scenes' moves, on top of the story's play-through fixture: a walk kept up until the
// body stands where it should, the ball and chain whirled by its wrist, rocks picked up and
// thrown, butterflies hunted and powers struck with, each closed on the body's real positions.
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>

#include "sim/items.h"
#include "story_play_fixture.h"

class StoryTrollPlay : public StoryFightThrough {
 protected:
  static const BodyParticle& part(int32_t i) { return me().particles[i]; }
  static bool cursor_on(const BodyParticle& b, float r = 8.0f) {
    return std::fabs(g_player_inputs[0].x - b.x) < r && std::fabs(g_player_inputs[0].y - b.y) < r;
  }

  // The computer opponent's walk asked again after every stride until the body is within
  // `near` of x; true when it got there.
  bool walk_to(float x, int32_t near, int32_t bound) {
    const bool there = p.until([&] { return std::fabs(static_cast<float>(me().body_x) - x) < near; }, bound,
                               [&] { p.as_opponent(AI_WALK_TO, util_float_to_int(x)); });
    rest_opponent();
    p.step(0, 0, false);
    return there;
  }

  // The cursor brought onto `limb` and the left button pressed there, so the body holds it.
  bool take_limb(int32_t limb) {
    for (int32_t i = 0; i < 40 && me().selected_limb != limb; ++i) {
      p.drag_toward(part(limb).x, part(limb).y, 100.0f, cursor_on(part(limb)));
    }
    return me().selected_limb == limb;
  }

  // The wrist that holds the weapon: the one nearer the weapon's first point.
  static int32_t weapon_wrist() {
    const BodyParticle& w = part(19);  // the first particle past the body's own
    const auto d = [&](int32_t i) { return std::hypot(w.x - part(i).x, w.y - part(i).y); };
    return d(POINT_LEFT_WRIST) < d(POINT_RIGHT_WRIST) ? POINT_LEFT_WRIST : POINT_RIGHT_WRIST;
  }

  // The ball and chain whirled: its wrist held and led round a wide circle about the chest,
  // `steps` steps or until `done`.
  void whirl(const std::function<bool()>& done, int32_t steps) {
    if (!take_limb(weapon_wrist())) return;
    int32_t i = 0;
    p.until(done, steps, [&] {
      const float a = static_cast<float>(i++) * 0.35f;
      p.drag_toward(part(POINT_CHEST).x + 300.0f * std::cos(a), part(POINT_CHEST).y - 100.0f + 300.0f * std::sin(a),
                    200.0f, true);
    });
    p.step(0, 0, false);
  }
};

// Rocks and the rock throw.
class StoryRockPlay : public StoryTrollPlay {
 protected:
  static const Entity* held_rock() {
    const Entity* e = me().held_ent != 0 ? &g_entities[me().held_ent] : nullptr;
    return e && e->type == ENT_ROCK ? e : nullptr;
  }
  // The resting rock nearest x, or null.
  static const Entity* rock_near(float x) {
    const Entity* best = nullptr;
    for (const Entity& e : g_entities) {
      if (e.type != ENT_ROCK || e.ground_steps < 1) continue;
      if (!best || std::fabs(e.x.cur - x) < std::fabs(best->x.cur - x)) best = &e;
    }
    return best;
  }

  // The rock nearest x walked to and picked up by the wrist on the side of x; true when held.
  bool pick_rock(float x) {
    const Entity* r = rock_near(x);
    if (!r) return false;
    const float rx = r->x.cur;
    const float side = x < rx ? 1.0f : -1.0f;  // stand past the rock, away from x
    // The walk ends with the head within 200 of its aim, which a leaning body may keep short
    // of it; the held wrist's pull does the rest.
    walk_to(rx + side * 120.0f, 250, 2000);
    if (std::fabs(static_cast<float>(me().body_x) - rx) > 600.0f) return false;
    // A hand that holds something else (a mushroom) lets it go first.
    p.idle_until([] { return me().held_ent == 0; }, 5);
    const int32_t wrist = side > 0 ? POINT_LEFT_WRIST : POINT_RIGHT_WRIST;
    if (!take_limb(wrist)) return false;
    p.until([] { return held_rock() != nullptr; }, 300, [&] {
      if (me().held_ent != 0) {
        // Something else came to hand on the way (a mushroom): let go, take the wrist again.
        p.step(0, 0, false);
        take_limb(wrist);
      } else {
        p.drag_toward(r->x.cur, r->y.cur, 40.0f, true);
      }
    });
    return held_rock() != nullptr;
  }

  // The held rock thrown: lifted off the ground in front of the body, on the side it is thrown
  // to (a swing from behind would carry it through the thrower's own head), the chi wound up by
  // small circles of the holding hand (a spinning rock keeps its speed longer), then the cursor
  // swung along the angle `up` from the level (toward side `dir`) at `speed` a step, the button
  // let go in the last step of the swing: the rock leaves with that step's motion.
  void throw_rock(float dir, float up, float speed) {
    const auto lift = [&](int32_t n) {
      for (int32_t i = 0; i < n && held_rock(); ++i) {
        p.drag_toward(part(POINT_NECK).x + dir * 150.0f, part(POINT_NECK).y + 40.0f, 40.0f, true);
      }
    };
    lift(25);
    int32_t k = 0;
    p.until([] { return chi() >= 0.95f || !held_rock(); }, 600, [&] {
      const int32_t* d = CIRCLE[k++ % 8];
      p.step(d[0], d[1], true);
    });
    lift(10);
    const int32_t dx = static_cast<int32_t>(std::lround(dir * speed * std::cos(up)));
    const int32_t dy = static_cast<int32_t>(std::lround(-speed * std::sin(up)));
    for (int32_t i = 0; i < 4 && held_rock(); ++i) p.step(dx, dy, i < 3);
  }

  // Rocks thrown at the body `slot` until `done`: each at a fixed speed (fast enough to hurt
  // where it lands), from afar at the angle that carries it the distance under the fall rate
  // learnt from the throws before, from close by straight at him; each landing corrects that
  // rate, and the next rock is the one lying nearest him.
  void stone(int32_t slot, const std::function<bool()>& done, int32_t rounds) {
    constexpr float SPEED = 60.0f;
    float fall = 0.9f;  // range = speed^2 sin(2 angle) / fall, learnt
    const Fighter& f = g_fighters[slot];
    for (int32_t k = 0; k < rounds && !done() && g_game_state == STATE_PLAYING; ++k) {
      const BodyParticle& chest = f.particles[POINT_CHEST];
      if (!pick_rock(chest.x)) {
        p.idle(50);
        continue;
      }
      const int32_t rock = me().held_ent;
      const float dir = chest.x < part(POINT_NECK).x ? -1.0f : 1.0f;
      const float want = std::fabs(part(POINT_NECK).x - chest.x) + 1.0f;
      const float sin2 = std::min(1.0f, want * fall / (SPEED * SPEED));
      // The flat of the two angles that carry that far: a steep lob is drawn up against the
      // screen's top edge, which stops the cursor's swing. Close by, the rock goes straight at
      // him.
      float up = 0.5f * std::asin(sin2);
      if (up < 0.15f) {
        up = std::atan2(part(POINT_NECK).y + 40.0f - chest.y, want);
      }
      throw_rock(dir, up, SPEED);
      const float from = g_entities[rock].x.cur, from_y = g_entities[rock].y.cur;
      bool rising = true;  // until it has left the ground it was thrown from
      const auto settled = [&] {
        const Entity& e = g_entities[rock];
        return done() || e.type != ENT_ROCK || (!rising && e.ground_steps > 0);
      };
      p.until(settled, 400, [&] {
        p.step(0, 0, false);
        if (g_entities[rock].y.cur < from_y - 30.0f) rising = false;
      });
      const float got = std::fabs(g_entities[rock].x.cur - from);
      if (!done() && g_entities[rock].type == ENT_ROCK && got > 0.3f * want && got < 3.0f * want) {
        fall = std::clamp(fall * got / want, 0.5f, 2.0f);
      }
      p.idle_until(done, 60);
    }
  }

  // The boulder nearest the body, or null.
  static const Entity* nearest_boulder() {
    const Entity* best = nullptr;
    for (const Entity& e : g_entities) {
      if (e.type != ENT_BOULDER) continue;
      if (!best || std::fabs(e.x.cur - me().body_x) < std::fabs(best->x.cur - me().body_x)) best = &e;
    }
    return best;
  }

  // Scene 5: the two boulders, once landed, walked up to and smashed by the whirled ball and
  // chain; then rocks thrown at the knocked-out troll, each from the rock nearest him, until
  // one strikes him and cinema 5 begins.
  void play_scene_5() {
    ASSERT_TRUE(dismiss_card());
    ASSERT_TRUE(p.idle_until([] {
      int32_t landed = 0;
      for (const Entity& e : g_entities) landed += e.type == ENT_BOULDER && e.ground_steps > 0;
      return landed == 2;
    }, 1000)) << "the boulders never landed";
    for (int32_t k = 0; k < 20 && g_boulder_count > 0; ++k) {
      const float bx = nearest_boulder()->x.cur;
      walk_to(bx + (static_cast<float>(me().body_x) < bx ? -260.0f : 260.0f), 60, 2000);
      const int32_t before = g_boulder_count;
      whirl([&] { return g_boulder_count != before; }, 300);
    }
    ASSERT_EQ(g_boulder_count, 0);
    ASSERT_EQ(g_story_step, 1) << "the boulders are gone but the rock lesson never began";
    stone(STORY_TROLL_SLOT, [] { return g_story_state != STORY_SCENE_5; }, 20);
    ASSERT_EQ(g_story_state, STORY_CINEMA_5) << "no rock struck the troll";
  }

  static constexpr int32_t STORY_TROLL_SLOT = 10;  // scenes 5 and 6

  // A strike with a power: the chi wound up, the right button pressed with the cursor on the
  // wrist nearer the target (a power leaves from a wrist), the held cursor carried onto the
  // target point and let go there once the attack line is full. Lightning bursts where the
  // cursor is let go; a fireball flies from the wrist toward it.
  void power_strike_at(const std::function<float()>& x, const std::function<float()>& y,
                       const std::function<bool()>& done) {
    circle_until([&] { return chi() >= 0.8f || done(); }, 400);
    const int32_t wrist = std::fabs(part(POINT_LEFT_WRIST).x - x()) < std::fabs(part(POINT_RIGHT_WRIST).x - x())
                              ? POINT_LEFT_WRIST
                              : POINT_RIGHT_WRIST;
    for (int32_t i = 0; i < 12; ++i) p.drag_toward(part(wrist).x, part(wrist).y, 100.0f, false);
    for (int32_t i = 0; i < 8; ++i) p.drag_toward(part(wrist).x, part(wrist).y, 100.0f, false, true);
    const auto line_full = [] {
      const Entity* line = ent_at(me().attack_line_ent);
      return line && util_lerp(&line->alpha) > 200.0f;
    };
    const auto on_target = [&] {
      return std::fabs(g_player_inputs[0].x - x()) < 12.0f && std::fabs(g_player_inputs[0].y - y()) < 12.0f;
    };
    p.until([&] { return (on_target() && line_full()) || done(); }, 60,
            [&] { p.drag_toward(x(), y(), 60.0f, false, true); });
    p.drag_toward(x(), y(), 60.0f, false, false);
    p.idle_until(done, 15);
  }

  // The butterfly hunt, one move at a time: while the flashing butterfly is beyond a fling's
  // lift (about 1000 above the hand) the player waits, for a fling at one out of reach misses
  // again and again while the troll strikes. Otherwise the opponent walks under it; a low one
  // has the hand led over it, slowly near one that has landed (a fast cursor close by startles
  // it); a higher one is flown at, the chi wound up and the held wrist pulled after it while
  // the lift lasts.
  void hunt_butterfly() {
    const Entity* b = followed_butterfly();
    if (!b || b->y.cur < -500.0f) {
      p.step(0, 0, false);
      return;
    }
    const auto bx = [&] { return b->x.cur; };
    const auto by = [&] { return b->y.cur; };
    if (std::fabs(bx() - static_cast<float>(me().body_x)) > 300.0f) {
      p.as_opponent(AI_WALK_TO, util_float_to_int(bx()));
      return;
    }
    const bool left = std::fabs(part(POINT_LEFT_WRIST).x - bx()) < std::fabs(part(POINT_RIGHT_WRIST).x - bx());
    const int32_t wrist = left ? POINT_LEFT_WRIST : POINT_RIGHT_WRIST;
    const int32_t caught = me().butterflies;
    if (by() > 300.0f) {
      if (!take_limb(wrist)) return;
      p.until([&] { return me().butterflies != caught || followed_butterfly() != b || b->y.cur < 250.0f; }, 150, [&] {
        const float d = std::hypot(g_player_inputs[0].x - bx(), g_player_inputs[0].y - by());
        p.drag_toward(bx(), by(), b->max_speed == 0.0f && d < 130.0f ? 2.0f : 40.0f, true);
      });
      p.step(0, 0, false);
      return;
    }
    circle_until([] { return chi() >= 0.95f; }, 600);
    if (!take_limb(wrist)) return;
    p.until([&] { return me().butterflies != caught || followed_butterfly() != b; }, 50,
            [&] { p.drag_toward(bx(), by(), 80.0f, true); });
    p.step(0, 0, false);
    p.idle_until([] { return me().standing != 0; }, 200);
  }

  // Powers turned on the foe in `slot` until `done`: while the player has none, butterflies are
  // hunted and, once three are held, the computer opponent is asked for the butterfly pose;
  // with a power, the player walks within reach of the foe and strikes with the cursor on his
  // head. A fire or lightning blast hurts whatever a body's own resistance, so a foe who shrugs
  // off blows still falls to a few of them.
  bool fight_with_powers(int32_t slot, const std::function<bool()>& done, int32_t bound) {
    const Fighter& foe = g_fighters[slot];
    const int32_t end = p.steps + bound;
    while (p.steps < end && !done() && g_game_state == STATE_PLAYING) {
      if (me().power == POWER_NONE) {
        p.until([&] { return done() || me().power != POWER_NONE || g_game_state != STATE_PLAYING; }, 200, [&] {
          if (me().butterflies >= 3) {
            p.as_opponent(AI_BUTTERFLY_POSE);
          } else {
            hunt_butterfly();
          }
        });
        rest_opponent();
        continue;
      }
      if (std::abs(foe.body_x - me().body_x) > 450) {
        // Out of reach: walked toward, and looked at again (he may have leapt away meanwhile).
        // A fireball still in flight may end the scene: the walk's presses would then skip
        // the cinema.
        const int32_t x = foe.body_x + (foe.body_x > me().body_x ? -300 : 300);
        p.until([&] { return done() || std::abs(me().body_x - x) < 150; }, 400, [&] { p.as_opponent(AI_WALK_TO, x); });
        rest_opponent();
        continue;
      }
      power_strike_at([&] { return foe.particles[POINT_HEAD].x; }, [&] { return foe.particles[POINT_HEAD].y; }, done);
    }
    return done();
  }
};
