// The story's play-through fixture: a fresh program at the scene select with every scene
// reached, the entry clicked, the card dismissed, and the scripted moves the played scenes are
// made of (chi circles, flings, strikes, walks, fights, pots). Each test program that plays the
// story through includes it; the player itself is story_play.h's.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/save.h"
#include "modes/credits.h"
#include "modes/game_over.h"
#include "screens/hiscore.h"
#include "screens/menu.h"
#include "screens/options.h"
#include "sim/fighter.h"
#include "sim/weapon.h"
#include "story_play.h"
#include "support/pointer_look.h"
#include "support/temp_roots.h"
#include "ui/panel.h"
#include "world/entity_types.h"
#include "world/story.h"

constexpr int32_t SCENE_CY = 360, SCENE_HEIGHT = 6;
constexpr int32_t ITEM_BASIC_TRAINING = 0;
// Small circles of the cursor power the chi.
constexpr int32_t CIRCLE[8][2] = {{36, 0}, {24, 24}, {0, 36}, {-24, 24}, {-36, 0}, {-24, -24}, {0, -36}, {24, -24}};

inline float chi() { return ent_float(g_entities[0].p4); }
inline const Fighter& me() { return g_fighters[STORY_PLAYER]; }

struct Outcome {
  std::vector<uint32_t> hashes;
  int32_t steps = 0;
};

class StoryPlayThrough : public testing::Test {
 protected:
  TempRoots roots;  // a user folder of its own: the high-score table is written there
  StoryPlayer p;

  void SetUp() override { p.start(); }
  void TearDown() override { g_gfx_recording = 0; }

  // `play` run twice from a fresh program: the two runs must take the same steps with the same
  // hash at every one.
  void play_twice(const std::function<void()>& play) {
    Outcome runs[2];
    for (Outcome& run : runs) {
      play();
      if (testing::Test::HasFatalFailure()) return;
      run = {p.hashes, p.steps};
    }
    EXPECT_EQ(runs[0].steps, runs[1].steps);
    EXPECT_EQ(runs[0].hashes, runs[1].hashes);
  }

  // The butterfly that can be caught (the flashing one), or null.
  static const Entity* followed_butterfly() {
    const Entity* e = ent_at(g_followed_entity);
    return e && g_followed_entity > 0 && e->type == ENT_BUTTERFLY ? e : nullptr;
  }

  // The scene select's item clicked once its panel has settled; true once the story runs.
  bool choose_scene(int32_t item) {
    p.idle(25);
    p.point_at(400.0f, StoryPlayer::row_y(SCENE_CY, SCENE_HEIGHT, item));
    if (g_scene_menu.hovered != item) return false;
    p.click();
    return p.idle_until([] { return g_game_state == STATE_PLAYING && g_story_enter_pending == 0; }, 200);
  }

  // A fresh program where every scene has been reached, its scene select's item chosen.
  bool open_entry(int32_t item) {
    p.start();
    g_secrets.furthest_scene = 11;
    menu_enter_scene_select();
    return choose_scene(item);
  }

  // Clicks through a cinema (or the intro) until `state` has been entered.
  bool skip_to(int32_t state) {
    return p.until([&] { return g_story_state == state && g_story_enter_pending == 0; }, 600, [&] { p.click(); });
  }

  // Clicks every other step once the card may go, until it has gone.
  bool dismiss_card() {
    int32_t i = 0;
    return p.until([] { return g_scene_title_ticks == 0; }, 1000, [&] {
      const bool may = g_cinema_fade == 0 && g_cam_tracking;
      p.step(0, 0, may && (i++ % 2 == 0));
    });
  }

  bool circle_until(const std::function<bool()>& done, int32_t bound) {
    int32_t i = 0;
    return p.until(done, bound, [&] {
      const int32_t* d = CIRCLE[i++ % 8];
      p.step(d[0], d[1], false);
    });
  }

  // One fling: the chi wound up, the cursor onto the right wrist, the wrist held and pulled
  // toward (x, y) while the lift lasts, then let go and the body left to fly and land.
  void fling(float x, float y) {
    circle_until([] { return chi() >= 0.95f; }, 600);
    for (int32_t i = 0; i < 30; ++i) {
      p.drag_toward(me().particles[POINT_RIGHT_WRIST].x, me().particles[POINT_RIGHT_WRIST].y, 100.0f, false);
    }
    for (int32_t i = 0; i < 40; ++i) p.drag_toward(x, y, 80.0f, true);
    p.idle(150);
  }

  // A strike: the chi wound up, the cursor onto `limb`, the right button held there to choose
  // it, the held cursor carried past (x, y), and let go.
  void strike_at(float x, float y, int32_t limb) {
    circle_until([] { return chi() >= 0.8f; }, 400);
    for (int32_t i = 0; i < 12; ++i) p.drag_toward(me().particles[limb].x, me().particles[limb].y, 100.0f, false);
    for (int32_t i = 0; i < 8; ++i) p.drag_toward(me().particles[limb].x, me().particles[limb].y, 100.0f, false, true);
    const float past = x + (x - static_cast<float>(me().body_x)) * 0.5f;
    for (int32_t i = 0; i < 20; ++i) p.drag_toward(past, y, 60.0f, false, true);
    p.idle(15);
  }

  // An opponent at seat 0 walks until the body is within `near` of x, or its walk has ended
  // (it stops with the head within 200 of the target).
  void walk_near(const std::function<int32_t()>& x, int32_t near, int32_t bound) {
    int32_t i = 0;
    p.until([&] {
      return std::abs(me().body_x - x()) < near || (i > 0 && g_ai_controllers[0].action == AI_IDLE);
    }, bound, [&] {
      p.as_opponent(AI_WALK_TO, x());
      i += 1;
    });
    rest_opponent();
  }
  // Meditation until `done`, at most `rounds` sittings: the pelvis pulled down onto the left
  // foot, the right foot dragged beside it, then small circles of the cursor for the chi the
  // meditation needs.
  void meditate(const std::function<bool()>& done, int32_t rounds) {
    for (int32_t k = 0; k < rounds && !done(); ++k) {
      const BodyParticle& pelvis = me().particles[POINT_PELVIS];
      const BodyParticle& left = me().particles[POINT_LEFT_ANKLE];
      const BodyParticle& right = me().particles[POINT_RIGHT_ANKLE];
      for (int32_t i = 0; i < 15; ++i) p.drag_toward(pelvis.x, pelvis.y, 100.0f, false);
      for (int32_t i = 0; i < 40; ++i) p.drag_toward(left.x, left.y + 40.0f, 20.0f, true);
      for (int32_t i = 0; i < 15; ++i) p.drag_toward(right.x, right.y, 100.0f, false);
      for (int32_t i = 0; i < 40; ++i) p.drag_toward(left.x, left.y, 20.0f, true);
      for (int32_t i = 0; i < 150 && !done(); ++i) {
        const int32_t* d = CIRCLE[i % 8];
        p.step(d[0] / 3, d[1] / 3, false);
      }
    }
  }

  // The body brought within 100 of x: the opponent's walk ends a stride at a time and within
  // 200 of its aim, so a pulled hand brings the body the rest of the way (a pot on a platform
  // above needs it).
  void walk_to(float x) {
    const auto near = [x] { return std::fabs(static_cast<float>(me().body_x) - x) < 100.0f; };
    for (int32_t t = 0; t < 12 && std::fabs(static_cast<float>(me().body_x) - x) > 250.0f; ++t) {
      walk_near([x] { return util_float_to_int(x); }, 100, 1500);
    }
    if (!near()) pull_toward([x] { return x; }, near, 400);
  }
  static void rest_opponent() {
    g_ai_controllers[0].requested_action = AI_IDLE;
    g_ai_controllers[0].action = AI_IDLE;
  }

  // Strikes at the head of the nearest standing foe among `slots`, walking up to him first,
  // until `done` or the player has fallen.
  void fight(std::initializer_list<int32_t> slots, const std::function<bool()>& done, int32_t rounds) {
    for (int32_t k = 0; k < rounds && !done() && g_game_state == STATE_PLAYING; ++k) {
      const Fighter* foe = nullptr;
      for (int32_t s : slots) {
        const Fighter& f = g_fighters[s];
        if (f.health <= 0.0f) continue;
        if (!foe || std::abs(f.body_x - me().body_x) < std::abs(foe->body_x - me().body_x)) foe = &f;
      }
      if (!foe) return;
      const int32_t side = foe->body_x > me().body_x ? -250 : 250;
      if (std::abs(foe->body_x + side - me().body_x) > 300) walk_near([&] { return foe->body_x + side; }, 250, 600);
      strike_at(foe->particles[POINT_HEAD].x, foe->particles[POINT_HEAD].y, k % 2 ? POINT_RIGHT_WRIST : POINT_RIGHT_ANKLE);
    }
  }

  // The pot nearest the player's body x, or null.
  static const Entity* nearest_pot() {
    const Entity* best = nullptr;
    float best_d = 1e12f;
    for (const Entity& e : g_entities) {
      if (e.type != ENT_POT) continue;
      const float d = std::fabs(e.x.cur - static_cast<float>(me().body_x));
      if (d < best_d) {
        best_d = d;
        best = &e;
      }
    }
    return best;
  }

  // True once the entity rests on its ground (a platform's or the floor).
  static bool landed(const Entity& e) { return e.y.cur + static_cast<float>(e.radius) >= e.ground_y - 4.0f; }

  // Pots, once landed on the floor or a platform, walked to and struck with the foot on their
  // side until `done`.
  void smash_pots(const std::function<bool()>& done, int32_t rounds) {
    for (int32_t k = 0; k < rounds && !done(); ++k) {
      const Entity* pot = nearest_pot();
      if (!pot || !landed(*pot)) {
        p.idle(50);  // none yet, or still falling
        continue;
      }
      const float px = pot->x.cur, py = pot->y.cur;
      const int32_t side = me().body_x < px ? -150 : 150;
      walk_to(px + static_cast<float>(side));
      strike_at(px, py - 40.0f, px > static_cast<float>(me().body_x) ? POINT_RIGHT_ANKLE : POINT_LEFT_ANKLE);
    }
  }

  // Walks by pulling a hand along low ahead of the body toward the objective hand's target.
  void pull_by_hand(const std::function<bool()>& done, int32_t bound) {
    const Entity& hand = g_entities[me().hand_ent];
    pull_toward([&] { return ent_float(hand.p2); }, done, bound);
  }

  // Walks by pulling a hand along low ahead of the body toward x until `done`: the cursor is
  // brought onto the wrist, the button pressed there, and the held wrist led 700 ahead.
  void pull_toward(const std::function<float()>& target, const std::function<bool()>& done, int32_t bound) {
    p.until(done, bound, [&] {
      const float tx = target();
      const float dir = tx < static_cast<float>(me().body_x) ? -1.0f : 1.0f;
      const int32_t wrist = dir < 0 ? POINT_LEFT_WRIST : POINT_RIGHT_WRIST;
      if (me().selected_limb != wrist) {
        const BodyParticle& w = me().particles[wrist];
        const bool on = std::fabs(g_player_inputs[0].x - w.x) < 8.0f && std::fabs(g_player_inputs[0].y - w.y) < 8.0f;
        p.drag_toward(w.x, w.y, 100.0f, on);
        return;
      }
      float x = static_cast<float>(me().body_x) + dir * 700.0f;
      if (std::fabs(x - tx) < 200.0f) x = tx;
      p.drag_toward(x, 560.0f, 40.0f, true);
    });
    p.step(0, 0, false);
  }

  // The star nearest the player's pelvis; false when none is left.
  static bool nearest_star(float* x, float* y) {
    float best = 1e12f;
    for (const Entity& e : g_entities) {
      if (e.type != ENT_SECRET_STAR || ent_int(e.p0) != 255) continue;
      const float dx = e.x.cur - me().particles[POINT_PELVIS].x, dy = e.y.cur - me().particles[POINT_PELVIS].y;
      if (dx * dx + dy * dy < best) {
        best = dx * dx + dy * dy;
        *x = e.x.cur;
        *y = e.y.cur;
      }
    }
    return best < 1e12f;
  }

  // Scene 1 played: chi, the three walks by a pulled hand, flings to the six stars.
  void play_scene_1() {
    ASSERT_TRUE(dismiss_card()) << "the card was never dismissed";
    ASSERT_TRUE(circle_until([] { return g_story_substep == 1; }, 3000)) << "the chi lesson never ended";
    for (int32_t lesson = 1; lesson <= 3; ++lesson) {
      pull_by_hand([&] { return g_story_substep != lesson; }, 8000);
      ASSERT_EQ(g_story_substep, lesson + 1) << "lesson " << lesson << " never ended";
    }
    g_ai_controllers[0].requested_action = AI_IDLE;
    ASSERT_EQ(g_star_count, 6);
    float x = 0.0f, y = 0.0f;
    for (int32_t k = 0; k < 20 && nearest_star(&x, &y); ++k) fling(x, y - 400.0f);
    ASSERT_EQ(g_star_count, 0) << "stars left after the flings";
    ASSERT_EQ(g_story_substep, 5);
    ASSERT_TRUE(p.idle_until([] { return g_story_state == STORY_CINEMA_1; }, 2000)) << "cinema 1 never began";
  }

  // The punch bag walked to and struck until it has taken its sixteen hits.
  void play_punch_bag() {
    ASSERT_TRUE(dismiss_card());
    int32_t bag = -1;
    for (int32_t s = 10; s < FIGHTER_SLOTS; ++s) {
      if (g_fighters[s].body_type == BODY_PUNCH_BAG) bag = s;
    }
    ASSERT_GE(bag, 0);
    const Fighter& b = g_fighters[bag];
    for (int32_t k = 0; k < 80 && g_story_step == 0; ++k) {
      const auto near_bag = [&] { return std::abs(me().body_x - (b.body_x - 250)) < 150; };
      if (!near_bag()) pull_toward([&] { return static_cast<float>(b.body_x - 250); }, near_bag, 800);
      const BodyParticle& t = b.particles[k % 2 ? POINT_CHEST : POINT_PELVIS];
      strike_at(t.x, t.y, k % 2 ? POINT_RIGHT_WRIST : POINT_RIGHT_ANKLE);
    }
    ASSERT_NE(g_story_step, 0) << "hits " << g_story_counter;
  }

  // Scene 2 after the punch bag: the three waves of pots smashed, then cinema 2.
  void play_pots() {
    smash_pots([] { return g_story_state != STORY_SCENE_2; }, 60);
    ASSERT_EQ(g_story_state, STORY_CINEMA_2) << "pots left " << g_pot_count << " at step " << g_story_step;
  }

  // Scene 3: face Fat Zevi, take the guard, block eight attacks and land eight hits, stand by
  // the Master, copy the butterfly pose, smash the reward pot, take and swing the ball and chain.
  void play_scene_3() {
    ASSERT_TRUE(dismiss_card());
    const Fighter& z = g_fighters[STORY_ZEVI];
    ASSERT_TRUE(p.until([] { return g_story_step != 0; }, 5000, [&] { p.as_opponent(AI_WALK_TO, z.body_x - 300); }));
    // The guard counts only within reach of him.
    ASSERT_TRUE(p.until([] { return g_story_step != 1; }, 6000, [&] { guard_near(z); })) << "no guard";
    rest_opponent();
    // Blocks: the guard kept up within his reach while he attacks.
    ASSERT_TRUE(p.until([] { return g_story_step != 2 || g_story_counter >= 8; }, 8000, [&] { guard_near(z);
 }))
        << "blocks " << g_story_counter;
    for (int32_t k = 0; k < 60 && g_story_step == 2 && g_game_state == STATE_PLAYING; ++k) {
      if (std::abs(z.body_x - me().body_x) > 400) walk_near([&] { return z.body_x - 250; }, 350, 600);
      strike_at(z.particles[POINT_HEAD].x, z.particles[POINT_HEAD].y, k % 2 ? POINT_RIGHT_WRIST : POINT_RIGHT_ANKLE);
    }
    ASSERT_EQ(g_story_step, 3) << "hits " << g_story_counter << ", anger " << g_master_anger;
    ASSERT_TRUE(p.until([] { return g_story_step != 3; }, 5000, [&] { p.as_opponent(AI_WALK_TO, g_level_width / 2); }));
    ASSERT_TRUE(p.until([] { return g_story_step != 4; }, 5000, [&] {
      const int32_t mx = g_fighters[STORY_MASTER].body_x;
      if (std::abs(me().body_x - mx) > 500) {
        p.as_opponent(AI_WALK_TO, mx);
      } else {
        p.as_opponent(AI_BUTTERFLY_POSE);
      }
    })) << "no butterfly pose";
    rest_opponent();
    // The reward pot falls by the player (onto a platform when he stands under one); its ball
    // and chain is picked up by the opponent's own choice of a weapon in reach.
    for (int32_t k = 0; k < 30 && me().weapon != WEAPON_BALL_AND_CHAIN; ++k) {
      if (nearest_pot()) {
        smash_pots([] { return g_pot_count == 0; }, 1);
      } else if (g_weapon_pickup_count > 0) {
        p.until([] { return me().weapon == WEAPON_BALL_AND_CHAIN || g_weapon_pickup_count == 0; }, 600,
                [&] { p.as_opponent(AI_IDLE); });
      } else {
        p.idle(30);
      }
    }
    rest_opponent();
    ASSERT_EQ(me().weapon, WEAPON_BALL_AND_CHAIN);
    ASSERT_TRUE(p.idle_until([] { return g_story_state != STORY_SCENE_3; }, 3000)) << "the reward was never held long";
  }

  // One step of the guard (pose 5, asked again whenever it has ended) taken near Fat Zevi: he
  // strikes only within 500 and closes in only from beyond 600, so the player keeps within
  // his reach. The walk stops with the head within 200 of its target.
  void guard_near(const Fighter& z) {
    if (std::abs(me().body_x - (z.body_x - 150)) > 250) {
      p.as_opponent(AI_WALK_TO, z.body_x - 150);
    } else {
      p.as_opponent(AI_TAKE_POSE_5);
    }
  }

  // Insults typed into the chat, each after the Master has answered the last, until his anger
  // turns him and Fat Zevi on the player; then the player idles until beaten.
  void anger_and_lose() {
    for (int32_t i = 0; i < 8 && g_master_anger < 4; ++i) {
      const int32_t before = g_master_anger;
      p.type("you prat");
      ASSERT_TRUE(p.idle_until([&] { return g_master_anger > before; }, 200)) << "insult " << i << " unheard";
    }
    ASSERT_EQ(g_fighters[STORY_MASTER].team, 2);
    // The angry pair strike at will and hurt, but an idle player outlasts them (Fat Zevi's
    // attack waits on an aim it does not reach): after this span the player's health goes to 0
    // between two steps, as a last blow would leave it.
    if (!p.idle_until([] { return g_game_state == STATE_FAILED; }, 3000)) g_fighters[STORY_PLAYER].health = 0.0f;
    ASSERT_TRUE(p.idle_until([] { return g_game_state == STATE_FAILED; }, 2)) << "a fallen player did not fail";
  }

  // The menu pointer of the scene select as a fresh program enters it, from the main menu.
  PointerLook menu_look() {
    p.start();
    menu_enter_main();
    g_game_state = STATE_MAIN_MENU;
    p.idle(5);
    menu_enter_scene_select();
    g_game_state = STATE_SCENE_SELECT;
    p.idle(5);
    return pointer_look();
  }

  // The failed screen clicked away, the game over screen, the high-score table (a name typed
  // when the score earned a row) and its back button, which for the story leads to the scene
  // select.
  void leave_to_scene_select() {
    ASSERT_EQ(g_game_state, STATE_FAILED);
    p.idle(10);
    ASSERT_TRUE(p.until([] { return g_game_state == STATE_GAME_OVER; }, 100, [&] { p.click(); }));
    ASSERT_NO_FATAL_FAILURE(game_over_to_scene_select());
  }

  // From the game over screen: clicked on to the high-score table (a name typed when the score
  // earned a row), whose back button leads the story to the scene select.
  void game_over_to_scene_select() {
    ASSERT_EQ(g_game_state, STATE_GAME_OVER);
    ASSERT_TRUE(p.until([] { return g_game_state == STATE_HIGH_SCORES; }, 1000, [&] { p.click(); }));
    EXPECT_EQ(g_hiscore_table, HISCORE_TRAINING) << "the story's scores go to its own table";
    if (g_hiscore_state == HISCORE_PENDING) {
      // A score good enough for the table asks for a name first.
      for (const char* c = "ra ro ra\r"; *c; ++c) {
        input_on_char(static_cast<uint8_t>(*c));
        p.step(0, 0, false);
      }
      ASSERT_TRUE(p.idle_until([] { return g_hiscore_state == HISCORE_VIEWING; }, 50)) << "the name was not taken";
    }
    p.idle(60);
    p.point_at(400.0f, 500.0f);
    ASSERT_EQ(g_hiscore_table_menu.hovered, HISCORE_ITEM_BACK);
    p.click();
    ASSERT_EQ(g_game_state, STATE_SCENE_SELECT);
  }
};

// A fight a walk-up-and-strike player wins, from the scene select: the entry clicked, the card
// dismissed, the nearest standing foe struck at until the scene ends in its cinema, which is
// clicked through into the next scene. Two runs give the same hash at every step.
struct Fight {
  int32_t item, scene;
  std::initializer_list<int32_t> foes;
  int32_t cinema, next;
};

class StoryFightThrough : public StoryPlayThrough {
 protected:
  void win_twice(const Fight& f) {
    play_twice([&] {
      ASSERT_TRUE(open_entry(f.item));
      ASSERT_EQ(g_story_state, f.scene);
      ASSERT_TRUE(dismiss_card());
      fight(f.foes, [&] { return g_story_state != f.scene; }, 300);
      ASSERT_EQ(g_story_state, f.cinema) << "the player's health " << me().health;
      ASSERT_TRUE(skip_to(f.next));
    });
  }
};
