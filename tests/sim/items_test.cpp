// Held items, eating and powers: grabbing within reach (rocks, shuriken, fruit, grown mushrooms,
// bombs), carrying and throwing with the cursor's swing, eating with the neck (points for a
// thrown-in mushroom, fruit's health, the held entity let go), puking past 500 mushroom power,
// catching the followed butterfly and the glow of an active power.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ai_fixture.h"
#include "sim/fighter.h"
#include "sim/fighter_control.h"
#include "sim/items.h"
#include "support/sim_reset.h"
#include "util/util_math.h"
#include "world/entity.h"
#include "world/events.h"
#include "world/game.h"
#include "world/motion.h"
#include "world/sound.h"
#include "world/spawners.h"

namespace {

// The same number serves as the fighter's slot and as the slot of its cursor entity, which is why
// set_swing writes to g_entities[ME].
constexpr int32_t ME = 8;
// Item sounds are expected two channels above this one, on 5, so a sound played on the voice
// channel itself would not be counted.
constexpr int32_t VOICE = 3;

uint32_t wf(float v) { return ent_word_f(v); }

// Scans the whole pool, so effects are found wherever the free list has put them.
int32_t count_type(int32_t type) {
  int32_t n = 0;
  for (const Entity& e : g_entities) n += e.type == type ? 1 : 0;
  return n;
}

// Counts matching play events since the last sim_events_clear; channel and sample must both agree.
int32_t sounds(int32_t channel, int32_t sample) {
  int32_t n = 0;
  for (int32_t i = 0; i < g_sim_events.count; ++i) {
    const SimEvent& ev = g_sim_events.events[i];
    n += (ev.type == SIM_EVENT_SOUND_PLAY && ev.channel == channel && ev.value == sample) ? 1 : 0;
  }
  return n;
}

class Items : public ::testing::Test {
 protected:
  // Table tests call this again for every case, so it has to rebuild the whole world and not rely
  // on a fresh start.
  void SetUp() override {
    sim_reset_all_state();
    ai_clear_world(4321);
    g_in_sim_step = 1;
    // The cursor has to land in entity slot ME; the assertion stops the setup if the pool gives it
    // another one.
    ASSERT_EQ(ai_spawn_pointer(ME), ME);
    ASSERT_EQ(fighter_spawn(BODY_HUMANOID, 1000, 670, ME, 1.0f), ME);
    // Points into the global table, so it stays valid when SetUp runs again in the middle of a
    // test.
    f = &g_fighters[ME];
    f->team = 1;
    f->voice_channel = VOICE;
    f->selected_limb = POINT_RIGHT_WRIST;
    // Drops whatever the spawning recorded, so that the sound counts cover the test's own actions.
    sim_events_clear();
  }
  void TearDown() override {
    g_in_sim_step = 0;
    sim_reset_all_state();
  }
  // Looks up the particle at each call, so it follows a wrist that a test has moved.
  const BodyParticle& wrist() const { return f->particles[POINT_RIGHT_WRIST]; }
  const BodyParticle& neck() const { return f->particles[POINT_NECK]; }

  // An object at (x, y), at rest in both halves of its interpolation; a mushroom fully grown.
  int32_t object(int32_t type, float x, float y) {
    const int32_t s = ent_spawn(type, x, y, 1.0f, 0, 0, 0, 0, 0, 0, 0, wf(1.3f), -1);
    EXPECT_GE(s, 0);
    Entity& e = g_entities[s];
    e.x.prev = e.x.cur = x;
    e.y.prev = e.y.cur = y;
    if (type == ENT_MUSHROOM) e.scale.prev = e.scale.cur = g_mushroom_size;
    // Objects are searched for through the grid, so a newly placed one has to be entered before a
    // grab or a bite can find it.
    ent_rebuild_grid();
    return s;
  }
  // Held up in the air near the mouth: well above its resting line.
  int32_t snack(int32_t type, float dx = 10.0f, float dy = 10.0f) {
    const int32_t s = object(type, neck().x + dx, neck().y + dy);
    g_entities[s].ground_y = neck().y + 400.0f;
    return s;
  }
  // The cursor keeps its swing in parameter words as float bits: speed in p2, direction in p3 and
  // spin in p5.
  void set_swing(float speed, float direction, float spin) {
    Entity& p = g_entities[ME];
    p.p2 = wf(speed);
    p.p3 = wf(direction);
    p.p5 = wf(spin);
  }
  // Reads the curve's target, which holds the full score at once, while the current value may
  // still be moving towards it.
  float score() const { return util_curve_target(&f->score_curve); }
  Fighter* f = nullptr;
};

// ---------------------------------------------------------------- grabbing

TEST_F(Items, GrabbedStrictlyWithin40OfTheSelectedWristOnEitherAxis) {
  struct Case {
    int32_t type;
    float dx, dy;
    bool taken;
  };
  // The reach is a square, not a circle: the shuriken at (-39.9, 39.9) is about 56 away and is
  // still taken, while 40.0 on a single axis is refused.
  const Case cases[] = {
      {ENT_ROCK, 39.9f, 0, true},      {ENT_ROCK, 40.0f, 0, false},      {ENT_ROCK, 0, -39.9f, true},
      {ENT_ROCK, 0, 40.0f, false},     {ENT_SHURIKEN, -39.9f, 39.9f, true}, {ENT_SHURIKEN, -40.0f, 0, false},
      {ENT_FRUIT, 0, 39.9f, true},     {ENT_FRUIT, 0, -40.0f, false},    {ENT_MUSHROOM, 39.9f, 0, true},
      {ENT_MUSHROOM, 0, 40.0f, false}, {ENT_BOMB, 39.9f, 0, false},  // bombs have their own grab
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " at " << c.dx << ", " << c.dy);
    SetUp();
    const int32_t s = object(c.type, wrist().x + c.dx, wrist().y + c.dy);
    // A leftover spin, so that the check below can see a grab clearing it from a weapon.
    g_entities[s].p3 = wf(3.0f);
    fighter_grab_object(f);
    // 0 stands for an empty hand.
    EXPECT_EQ(f->held_ent, c.taken ? s : 0);
    if (!c.taken) continue;
    const Entity& e = g_entities[s];
    EXPECT_FLOAT_EQ(e.depth.cur, f->depth - 0.01f);
    const bool weapon = c.type == ENT_ROCK || c.type == ENT_SHURIKEN;
    // Rocks and shurikens take the holder's slot in p0 and lose their spin.
    if (weapon) {
      EXPECT_EQ(ent_int(e.p0), ME);
      EXPECT_EQ(e.p3, 0u);
    }
    const bool mushroom = c.type == ENT_MUSHROOM;
    EXPECT_EQ(count_type(ENT_TWINKLE), mushroom ? 1 : 0);
    EXPECT_EQ(sounds(VOICE + 2, 38), mushroom ? 1 : 0);
  }
}

TEST_F(Items, OnlyAFullyGrownMushroomIsTaken) {
  const int32_t s = object(ENT_MUSHROOM, wrist().x, wrist().y);
  Entity& m = g_entities[s];
  m.scale.prev = m.scale.cur = 0.999f * g_mushroom_size;
  fighter_grab_object(f);
  EXPECT_EQ(f->held_ent, 0);
  // With a larger grown size, a mushroom at scale 1.0 must be refused, although a fixed limit of
  // 1.0 would let it through.
  g_mushroom_size = 1.5f;  // a dojo option: grown means this size, not 1.0
  m.scale.prev = m.scale.cur = 1.0f;
  fighter_grab_object(f);
  EXPECT_EQ(f->held_ent, 0);
  m.scale.prev = m.scale.cur = 1.5f;
  fighter_grab_object(f);
  EXPECT_EQ(f->held_ent, s);
}

TEST_F(Items, TheFirstHitInGridOrderEndsTheSearchAndAHandHoldsOneThing) {
  // Both objects are within reach, so the order of the search alone decides which one is taken.
  const int32_t rock = object(ENT_ROCK, wrist().x + 5, wrist().y);
  const int32_t fruit = object(ENT_FRUIT, wrist().x - 5, wrist().y);
  // A chain runs from its highest slot down.
  const int32_t first = rock > fruit ? rock : fruit;
  fighter_grab_object(f);
  EXPECT_EQ(f->held_ent, first);
  fighter_grab_object(f);
  EXPECT_EQ(f->held_ent, first) << "nothing is taken while something is held";

  // No wrist selected: nothing.
  SetUp();
  object(ENT_ROCK, wrist().x, wrist().y);
  f->selected_limb = POINT_HEAD;
  fighter_grab_object(f);
  EXPECT_EQ(f->held_ent, 0);
}

TEST_F(Items, ABombIsGrabbedOnlyWhileNothingIsHeld) {
  const int32_t bomb = object(ENT_BOMB, wrist().x + 39.9f, wrist().y);
  // The rock is far away and put into the hand directly; what matters is that held_ent is not
  // zero.
  f->held_ent = object(ENT_ROCK, 5000.0f, 300.0f);
  fighter_grab_bomb(f);
  EXPECT_NE(f->held_ent, bomb);
  f->held_ent = 0;
  f->selected_limb = POINT_LEFT_ANKLE;
  fighter_grab_bomb(f);
  EXPECT_EQ(f->held_ent, 0) << "an ankle holds nothing";
  f->selected_limb = POINT_RIGHT_WRIST;
  fighter_grab_bomb(f);
  EXPECT_EQ(f->held_ent, bomb);
  // At exactly 40 the bomb is out of reach, the same strict limit as for other objects.
  g_entities[bomb].x.prev = g_entities[bomb].x.cur = wrist().x + 40.0f;
  f->held_ent = 0;
  fighter_grab_bomb(f);
  EXPECT_EQ(f->held_ent, 0);
}

// ---------------------------------------------------------------- carrying and throwing

TEST_F(Items, AHeldObjectSitsOnTheWristAndIsDroppedFromTheHandWhenGone) {
  const int32_t s = object(ENT_ROCK, wrist().x + 20, wrist().y);
  fighter_grab_object(f);
  ASSERT_EQ(f->held_ent, s);
  Entity& e = g_entities[s];
  // Spin and owner are spoiled after the grab, so carrying has to set them again and cannot rely
  // on what the grab did.
  e.p3 = wf(1.0f);
  e.owner = -1;
  // The rock was taken 20 to one side and the wrist then moves 100; the object must land exactly
  // on the wrist instead of keeping its offset.
  f->particles[POINT_RIGHT_WRIST].x += 100.0f;
  fighter_carry_object(f);
  EXPECT_EQ(e.x.cur, wrist().x);
  EXPECT_EQ(e.y.cur, wrist().y);
  EXPECT_EQ(e.p3, 0u);
  EXPECT_EQ(e.owner, ME);
  // held_ent still names the slot after the removal, so carrying has to notice that the object is
  // gone and empty the hand.
  ent_remove(e);
  fighter_carry_object(f);
  EXPECT_EQ(f->held_ent, 0);
}

TEST_F(Items, ReleasedObjectsLeaveWithTheCursorsSwing) {
  struct Case {
    int32_t type;
    float speed;
    bool spin, unowned, whoosh;
  };
  // The whoosh belongs to the shuriken and needs a speed above 16: 16.5 sounds and 16.0 does not,
  // while a rock is silent even at 20. Spin passes to rocks, shurikens and mushrooms, but p0 is
  // reset for the two weapons alone.
  const Case cases[] = {
      {ENT_ROCK, 20.0f, true, true, false},     {ENT_SHURIKEN, 16.5f, true, true, true},
      {ENT_SHURIKEN, 16.0f, true, true, false}, {ENT_MUSHROOM, 20.0f, true, false, false},
      {ENT_FRUIT, 20.0f, false, false, false},  {ENT_BOMB, 20.0f, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " at " << c.speed);
    SetUp();
    const int32_t s = object(c.type, wrist().x, wrist().y);
    Entity& e = g_entities[s];
    e.velocity = PolarVec{50.0f, 2.0f, 1.0f, 1.0f};  // forgotten on release
    // The holder and a spin of 9 are planted here so that an untouched word can be told from one
    // that was rewritten.
    e.p0 = ent_word_i(ME);
    e.p3 = wf(9.0f);
    f->held_ent = s;
    set_swing(c.speed, 1.0f, -0.7f);
    // Having no limb selected is what releases the object at the next carry.
    f->selected_limb = LIMB_NONE;
    fighter_carry_object(f);
    EXPECT_EQ(f->held_ent, 0);
    EXPECT_EQ(e.gravity.length, 1.0f);
    // Angles run from straight up, with dx = sin and dy = -cos, so pi points down the screen.
    EXPECT_EQ(e.gravity.angle, UTIL_PI);
    EXPECT_EQ(e.velocity.length, c.speed);
    EXPECT_EQ(e.velocity.angle, 1.0f);
    // At speed 20 and angle 1.0 this gives dx of about 16.8 and dy of about -10.8, so the throw
    // goes right and up.
    EXPECT_FLOAT_EQ(e.velocity.dx, c.speed * std::sin(1.0f));
    EXPECT_FLOAT_EQ(e.velocity.dy, -c.speed * std::cos(1.0f));
    EXPECT_EQ(ent_float(e.p3), c.spin ? -0.7f : 9.0f);
    // 255 marks a weapon without an owner; the other kinds keep the word they had.
    EXPECT_EQ(ent_int(e.p0), c.unowned ? 255 : ME);
    EXPECT_EQ(sounds(VOICE + 2, 94), c.whoosh ? 1 : 0);
  }
}

// ---------------------------------------------------------------- eating

TEST_F(Items, AGrownLiftedMushroomAtTheMouthIsEatenAndAThrownOneScores) {
  // Just inside the mouth's reach of 50 on both axes at once, so the reach is again a square.
  const int32_t s = snack(ENT_MUSHROOM, 49.9f, -49.9f);
  // A mushroom that still spins and is not in the hand counts as thrown. The negative value shows
  // that the direction of the spin makes no difference.
  g_entities[s].p3 = wf(-2.0f);  // spin, either way round
  g_entities[s].p1 = ent_word_i(30);
  const float before = score();
  fighter_eat(f);
  EXPECT_NE(g_entities[s].type, ENT_MUSHROOM) << "removed";
  EXPECT_EQ(f->mushroom, 30);
  EXPECT_EQ(f->mushrooms_eaten, 1);
  EXPECT_EQ(f->mouth_timer, 32);
  EXPECT_EQ(sounds(VOICE + 2, 29), 1);
  EXPECT_EQ(count_type(ENT_TWINKLE), 1);
  EXPECT_FLOAT_EQ(score() - before, 40.0f);
  // There must be exactly one popup, naming the fighter and the same 40 points that the score
  // gained.
  int32_t popups = 0;
  for (const Entity& e : g_entities) {
    if (e.type != ENT_SCORE_POPUP) continue;
    ++popups;
    EXPECT_EQ(ent_int(e.p0), ME);
    EXPECT_EQ(ent_int(e.p1), 40);
  }
  EXPECT_EQ(popups, 1);
}

TEST_F(Items, EatingTheHeldMushroomScoresNothingAndEmptiesTheHand) {
  const int32_t s = snack(ENT_MUSHROOM);
  g_entities[s].p1 = ent_word_i(30);
  // Held and without spin, so the power is the same 30 but no points are given.
  f->held_ent = s;
  const float before = score();
  fighter_eat(f);
  EXPECT_EQ(f->mushroom, 30);
  EXPECT_EQ(score(), before);
  EXPECT_EQ(count_type(ENT_SCORE_POPUP), 0);
  EXPECT_EQ(f->held_ent, 0);
  // The slot the mushroom left is the next one spawned: the hand must not carry that.
  const int32_t next = ent_spawn(ENT_TWINKLE, 0.0f, 0.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, wf(1.3f), -1);
  // The pool gives the freed slot out again at once, which is why a stale held_ent would grab the
  // newcomer and pull it to the wrist.
  EXPECT_EQ(next, s);
  fighter_carry_object(f);
  EXPECT_EQ(g_entities[next].x.cur, 0.0f);
}

TEST_F(Items, NothingIsEatenOutOfReachUngrownRestingOrWithTheHeadSelected) {
  struct Case {
    const char* what;
    float dx;
    float ground;      // ground_y below the neck
    float scale;       // factor on the grown size
    int32_t selected;
  };
  // Each row breaks one condition and leaves the others met. On the resting line, the neck's y
  // plus half the height of 80 equals ground_y, so the mushroom's lower edge just touches the
  // ground and it does not count as lifted.
  const Case cases[] = {
      {"50 away", 50.0f, 400.0f, 1.0f, POINT_RIGHT_WRIST},
      {"not grown", 0.0f, 400.0f, 0.999f, POINT_RIGHT_WRIST},
      {"on its resting line", 0.0f, 0.5f * 80.0f, 1.0f, POINT_RIGHT_WRIST},
      {"head selected", 0.0f, 400.0f, 1.0f, POINT_HEAD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const int32_t s = object(ENT_MUSHROOM, neck().x + c.dx, neck().y);
    Entity& m = g_entities[s];
    m.height.prev = m.height.cur = 80.0f;
    m.ground_y = neck().y + c.ground;
    m.scale.prev = m.scale.cur = c.scale * g_mushroom_size;
    f->selected_limb = c.selected;
    fighter_eat(f);
    EXPECT_EQ(m.type, ENT_MUSHROOM);
    EXPECT_EQ(f->mushroom, 0);
    EXPECT_EQ(f->mouth_timer, 0);
  }
  // Just above the line it goes down.
  SetUp();
  const int32_t s = object(ENT_MUSHROOM, neck().x, neck().y);
  g_entities[s].height.prev = g_entities[s].height.cur = 80.0f;
  // One hundredth more than half the height is enough to count as lifted.
  g_entities[s].ground_y = neck().y + 40.01f;
  fighter_eat(f);
  EXPECT_EQ(f->mushroom, 30);
}

TEST_F(Items, FruitHealsAndTheNextUpdateClampsTheHealth) {
  const int32_t s = snack(ENT_FRUIT);
  f->health = 0.9f;
  f->held_ent = s;
  fighter_eat(f);
  // The bite adds 0.3 without a limit, which leaves the health at 1.2 for now; the clamp to 1.0
  // belongs to fighter_update.
  EXPECT_EQ(f->health, 0.9f + 0.3f);
  EXPECT_EQ(f->mouth_timer, 32);
  EXPECT_EQ(f->mushroom, 0);
  EXPECT_EQ(f->held_ent, 0);
  EXPECT_EQ(sounds(VOICE + 2, 29), 1);
  EXPECT_NE(g_entities[s].type, ENT_FRUIT);
  fighter_update(f);
  EXPECT_EQ(f->health, 1.0f);
}

// ---------------------------------------------------------------- puking

TEST_F(Items, PowerPast500CapsStunsAndPukesEveryOtherStep) {
  // One mushroom adds 30, so 497 becomes 527 and passes the limit.
  f->mushroom = 497;
  snack(ENT_MUSHROOM);
  set_swing(8.0f, 0.5f, 0.25f);  // the pukes leave along the cursor's swing
  fighter_eat(f);
  EXPECT_EQ(f->mushroom, 527);
  fighter_update_puking(f);  // the same update caps it
  EXPECT_EQ(f->mushroom, 500);
  EXPECT_EQ(f->stun_ticks, 100);
  // The timer starts at 100 and the same call already counts it down once. 99 is odd, so this call
  // does not puke.
  EXPECT_EQ(f->puke_ticks, 99);
  EXPECT_EQ(f->puking, 0);
  EXPECT_EQ(sounds(VOICE + 2, 41), 1);
  std::vector<int32_t> puke_ticks;
  // 120 steps outlast the 99 ticks left, so puking that went on after the timer ran out would
  // show.
  for (int32_t step = 0; step < 120; ++step) {
    f->puking = 0;  // the fighter's update clears it every step
    fighter_update_puking(f);
    if (f->puking) puke_ticks.push_back(f->puke_ticks);
  }
  // Puking falls on the even ticks 98, 96 and so on down to 2, which makes 49. Each one costs 4
  // power: 500 - 49 * 4 = 304.
  ASSERT_EQ(puke_ticks.size(), 49u);
  for (size_t i = 0; i < puke_ticks.size(); ++i) EXPECT_EQ(puke_ticks[i], 98 - 2 * static_cast<int32_t>(i));
  EXPECT_EQ(f->mushroom, 304);
  EXPECT_EQ(f->puke_ticks, 0);
  EXPECT_EQ(count_type(ENT_PUKE), 49);
  for (const Entity& e : g_entities) {
    if (e.type != ENT_PUKE) continue;
    // p2 carries the swing's direction, and p3 holds 2.0 for a swing speed of 8.
    EXPECT_EQ(ent_float(e.p2), 0.5f);
    EXPECT_EQ(ent_float(e.p3), 2.0f);
    break;
  }
}

TEST_F(Items, PukingStopsWhenThePowerRunsOut) {
  // Eight units pay for two pukes, at ticks 10 and 8. Without the early stop there would be five,
  // down to tick 2.
  f->mushroom = 8;
  f->puke_ticks = 11;
  int32_t pukes = 0;
  for (int32_t step = 0; step < 12; ++step) {
    f->puking = 0;
    fighter_update_puking(f);
    pukes += f->puking;
  }
  EXPECT_EQ(pukes, 2);
  EXPECT_EQ(f->mushroom, 0);
  EXPECT_EQ(f->puke_ticks, 0);
}

// ---------------------------------------------------------------- butterflies and powers

TEST_F(Items, OnlyTheFollowedButterflyIsCaughtWithin80) {
  struct Case {
    const char* what;
    float dx;
    bool followed;
    int32_t selected;
    bool caught;
  };
  // The offset applies to both axes, so 79.9 is about 113 away in a straight line and is still
  // caught. With nothing followed, g_followed_entity is 0.
  const Case cases[] = {
      {"79.9 away", 79.9f, true, POINT_RIGHT_WRIST, true},
      {"80 away", 80.0f, true, POINT_RIGHT_WRIST, false},
      {"not followed", 0.0f, false, POINT_RIGHT_WRIST, false},
      {"no wrist", 0.0f, true, POINT_PELVIS, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const int32_t b = object(ENT_BUTTERFLY, wrist().x + c.dx, wrist().y - c.dx);
    g_followed_entity = c.followed ? b : 0;
    f->selected_limb = c.selected;
    const float before = score();
    fighter_catch_butterfly(f);
    EXPECT_EQ(f->butterflies, c.caught ? 1 : 0);
    EXPECT_EQ(g_entities[b].type == ENT_BUTTERFLY, !c.caught);
    EXPECT_FLOAT_EQ(score() - before, c.caught ? 50.0f : 0.0f);
    EXPECT_EQ(sounds(VOICE + 2, 39), c.caught ? 1 : 0);
  }
  // A followed slot that holds something else, or lies outside the pool, catches nothing.
  SetUp();
  g_followed_entity = object(ENT_ROCK, wrist().x, wrist().y);
  fighter_catch_butterfly(f);
  g_followed_entity = 2000;
  fighter_catch_butterfly(f);
  EXPECT_EQ(f->butterflies, 0);
}

TEST_F(Items, AnActivePowerIsNotRestarted) {
  fighter_start_butterfly_power(f, POWER_FLAME);
  EXPECT_EQ(f->power, POWER_FLAME);
  EXPECT_EQ(f->charges, 4);
  // Some charges are spent first, so a restart would show either as the new power or as a refill
  // to 4.
  f->charges = 2;
  fighter_start_butterfly_power(f, POWER_LIGHTNING);
  EXPECT_EQ(f->power, POWER_FLAME);
  EXPECT_EQ(f->charges, 2);
}

TEST_F(Items, APowerGlowsAtWrist7ThenWrist10) {
  struct Case {
    int32_t power;
    int32_t first;  // the glow before each flare
    int32_t size;
  };
  const Case cases[] = {{POWER_FLAME, ENT_FLAME, 64}, {POWER_LIGHTNING, ENT_HAND_LIGHTNING, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.power);
    SetUp();
    f->power = c.power;
    // The free list hands out slots in a fixed order: read the next four before spawning.
    int32_t next[4];
    // Follows the free links from the head to learn which slots the next four spawns will get.
    // This holds as long as nothing is spawned or removed before the effects.
    int32_t at = g_entity_free_head;
    for (int32_t& n : next) {
      n = at;
      at = g_entities[at].free_link;
    }
    fighter_emit_power_effects(f);
    // Each wrist gets its glow and then its flare, with the left wrist served first.
    const int32_t want_type[4] = {c.first, ENT_FLARE, c.first, ENT_FLARE};
    const int32_t want_point[4] = {POINT_LEFT_WRIST, POINT_LEFT_WRIST, POINT_RIGHT_WRIST, POINT_RIGHT_WRIST};
    for (int32_t i = 0; i < 4; ++i) {
      const Entity& e = g_entities[next[i]];
      EXPECT_EQ(e.type, want_type[i]) << i;
      // A glow scatters by up to half its p1 of 32; a flare sits on the wrist.
      EXPECT_NEAR(e.x.cur, f->particles[want_point[i]].x, i % 2 == 0 ? 16.0f : 0.0f) << i;
      EXPECT_FLOAT_EQ(e.depth.cur, f->depth - 0.01f) << i;
    }
    // The glow's size depends on the power, 64 for flame and 32 for lightning, while the flare is
    // 128 for both.
    EXPECT_EQ(ent_int(g_entities[next[0]].p0), c.size);
    EXPECT_EQ(ent_int(g_entities[next[1]].p0), 128);
  }
  SetUp();
  // Any spawn would move the free list's head, so an unchanged head shows that no entity of any
  // type was created.
  const int32_t free_head = g_entity_free_head;
  fighter_emit_power_effects(f);
  EXPECT_EQ(g_entity_free_head, free_head) << "no power, no glow";
}

}  // namespace
