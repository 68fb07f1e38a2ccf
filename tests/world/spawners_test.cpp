// The spawners' draws and rules: each spawner's draws in their order (checked against the same
// stream drawn here), what the pot and mushroom settings of a dojo game change, and that the
// view stream is never touched.
#include <vector>

#include "entity_fixture.h"
#include "sim/ai_fixture.h"
#include "world/game.h"
#include "world/settings.h"
#include "world/spawners.h"

namespace {

// The base set-up runs first, so the seed and the dojo flag written here are what a test body
// starts from. Since the view seed is compared in the tear-down, each test in the suite also fails
// if its spawner draws from that stream.
class Spawners : public InStepEntityTest<777> {
 protected:
  void SetUp() override {
    InStepEntityTest<777>::SetUp();
    g_view_seed = 31337;
    g_mode_dojo = 0;
  }
  void TearDown() override {
    EXPECT_EQ(g_view_seed, 31337u) << "the drawing stream is never touched";
    g_mode_dojo = 0;
    InStepEntityTest<777>::TearDown();
  }
  // The draws the stream makes from `stream` on, one at a time.
  static int32_t next(uint32_t* stream) { return util_rng_next(stream); }
};

// The total comes from 4 rows of 3 row draws plus 12 clouds of 6 draws, which is 4 * 75 = 300, and
// 5 more for the space layers.
TEST_F(Spawners, TheBackdropDrawsItsThreeHundredAndFiveInOrder) {
  g_level_width = 4900;
  const int32_t w = 4900;
  uint32_t stream = g_sim_seed;
  struct Cloud {
    int32_t size;
    float depth, y, x, spin;
  };
  std::vector<Cloud> want;
  for (int32_t row = 0; row < 4; ++row) {
    // bx is reduced as it is drawn, while cy and cz stay raw until the cloud formulas reduce them.
    // All twelve clouds of a row share the three values, so a row forms one cluster.
    const int32_t bx = next(&stream) % w;
    const int32_t cy = next(&stream);
    const int32_t cz = next(&stream);
    for (int32_t i = 0; i < 12; ++i) {
      Cloud c;
      // Each statement makes a single draw because C++ leaves the order of operand evaluation
      // open; two draws in one expression could swap and break the replay.
      c.size = next(&stream) % 1024 + 512;
      // The row gives a base of 2 to 17 and the cloud adds up to 3.4. With cz = 20 and a draw of
      // 37 the depth is 4 + 2 + 0.2 = 6.2.
      c.depth = static_cast<float>(next(&stream) % 35) * 0.1f + static_cast<float>(cz % 16 + 2);
      c.y = static_cast<float>(next(&stream) % 300 + cy % 2000 - 5000);
      // With bx = 1000 and w = 4900 the row starts at 4000 - 9800 = -5800, and its clouds spread
      // over the next 2000 units.
      c.x = static_cast<float>(next(&stream) % 2000 + 4 * bx - 2 * w);
      c.spin = static_cast<float>(next(&stream) % 20 - 10) * 0.0005f;
      next(&stream);  // the set-up's discarded draw
      want.push_back(c);
    }
  }
  for (int32_t i = 0; i < 5; ++i) next(&stream);  // the space layers' spins
  const uint32_t start = g_sim_seed;
  ent_spawn_outdoor_backdrop();
  EXPECT_EQ(g_sim_seed, stream);
  EXPECT_EQ(draws_between(start, g_sim_seed), 305);

  const std::vector<const Entity*> clouds = of_type(ENT_CLOUD);
  ASSERT_EQ(clouds.size(), 48u);
  // Clouds are matched to the expected list by index, so this also relies on of_type returning
  // them in the order they were spawned.
  for (size_t i = 0; i < clouds.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ent_int(clouds[i]->p0), want[i].size);
    EXPECT_EQ(clouds[i]->depth.cur, want[i].depth);
    EXPECT_EQ(clouds[i]->y.cur, want[i].y);
    EXPECT_EQ(clouds[i]->x.cur, want[i].x);
    EXPECT_EQ(ent_float(clouds[i]->p2), want[i].spin);
  }
  // An x of 2450 is half the level width of 4900. The evening sky's depth is only about 0.0001
  // above 20, but floats near 20 are spaced about 0.000002 apart, so exact comparison still tells
  // the two skies apart.
  struct Placed {
    int32_t type;
    float x, y, depth;
  } placed[] = {
      {ENT_SKY_2, 2450.0f, -3950.0f, 20.0000992f},  {ENT_SKY_1, 2450.0f, -3950.0f, 20.0f},
      {ENT_BACKDROP_AERIAL, 2450.0f, 2950.0f, 19.0f}, {ENT_BACKDROP_MATTE_3, 2450.0f, 450.0f, 7.0f},
      {ENT_MOON, 1000.0f, 500.0f, 19.5f},           {ENT_SUN, 1000.0f, 500.0f, 19.5f},
      {ENT_SPACE_BACKDROP, 2450.0f, -19000.0f, 20.0f},  // its set-up moves it over the middle
  };
  for (const Placed& p : placed) {
    SCOPED_TRACE(p.type);
    const std::vector<const Entity*> got = of_type(p.type);
    // This has to be an ASSERT: the lines below index got[0], which must not be reached with an
    // empty list.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->x.cur, p.x);
    EXPECT_EQ(got[0]->y.cur, p.y);
    EXPECT_EQ(got[0]->depth.cur, p.depth);
  }
  EXPECT_GT(of_type(ENT_SKY_2)[0]->depth.cur, 20.0f) << "the evening sky sorts behind the day sky";
  // The two globals are indexes into g_entities, so they are checked by looking up the slot they
  // name.
  EXPECT_EQ(g_entities[g_moon_entity].type, ENT_MOON);
  EXPECT_EQ(g_entities[g_sun_entity].type, ENT_SUN);
  const std::vector<const Entity*> layers = of_type(ENT_SPACE_LAYER);
  ASSERT_EQ(layers.size(), 5u);
  const float depths[5] = {10.0f, 5.0f, 0.0f, -5.0f, -10.0f};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(layers[i]->depth.cur, depths[i]);
    EXPECT_EQ(layers[i]->x.cur, 2450.0f);
    EXPECT_EQ(layers[i]->y.cur, -16000.0f);
    EXPECT_EQ(ent_int(layers[i]->p0), 8192);
    EXPECT_EQ(ent_int(layers[i]->p1), 1);
  }
}

TEST_F(Spawners, ButterfliesAndStarsDrawTheirPlacesInOrder) {
  g_level_width = 3600;
  uint32_t stream = g_sim_seed;
  struct Place {
    float x, y, depth;
  };
  std::vector<Place> want;
  for (int32_t i = 0; i < 3; ++i) {
    Place p;
    // The ranges are 0.9 to 0.99 for depth, -130 down to -529 for y, and 1600 to 1999 for x, which
    // is centred on half the level width.
    p.depth = static_cast<float>(next(&stream) % 10) * 0.01f + 0.9f;
    p.y = static_cast<float>(-(next(&stream) % 400) - 130);
    p.x = static_cast<float>(next(&stream) % 400 + 1800 - 200);
    // These four draws come between one butterfly's place and the next one's. Leaving them out
    // would shift every later expected value.
    for (int32_t k = 0; k < 4; ++k) next(&stream);  // the butterfly's set-up
    want.push_back(p);
  }
  ent_spawn_butterflies(3);
  EXPECT_EQ(g_sim_seed, stream);
  const std::vector<const Entity*> flies = of_type(ENT_BUTTERFLY);
  ASSERT_EQ(flies.size(), 3u);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(flies[i]->x.cur, want[i].x);
    EXPECT_EQ(flies[i]->y.cur, want[i].y);
    EXPECT_EQ(flies[i]->depth.cur, want[i].depth);
  }

  // The stars go on from where the butterflies left the stream, with no new seed, so a draw
  // miscounted above makes this half fail as well.
  std::vector<Place> stars;
  for (int32_t i = 0; i < 2; ++i) {
    Place p;
    p.y = -1000.0f + static_cast<float>(next(&stream) % 200);
    p.x = static_cast<float>(next(&stream) % 1000) + 700.0f - 500.0f;
    p.depth = 1.0f;
    for (int32_t k = 0; k < 3; ++k) next(&stream);  // the star's set-up
    stars.push_back(p);
  }
  ent_spawn_star_pair(700.0f, -1000.0f);
  EXPECT_EQ(g_sim_seed, stream);
  const std::vector<const Entity*> got = of_type(ENT_STAR);
  ASSERT_EQ(got.size(), 2u);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(got[i]->x.cur, stars[i].x);
    EXPECT_EQ(got[i]->y.cur, stars[i].y);
    EXPECT_EQ(got[i]->depth.cur, 1.0f);
  }
}

TEST_F(Spawners, ABoulderFallsOnlyWhileNoneIsThere) {
  g_level_width = 3800;
  g_boulder_count = 1;
  uint32_t seed = g_sim_seed;
  ent_spawn_boulder_maybe();
  EXPECT_EQ(g_sim_seed, seed) << "no draw while a boulder is in the world";
  g_boulder_count = 0;
  // 997 and 998 lie on either side of the threshold. 1997 shows that the raw draw is reduced
  // modulo 1000 first: it becomes 997 and nothing falls.
  for (const int32_t chance : {997, 998, 999, 1997}) {
    SCOPED_TRACE(chance);
    ent_remove_all();
    g_boulder_count = 0;  // the last one's set-up counted it
    ai_seed_next(chance);
    uint32_t stream = g_sim_seed;
    next(&stream);
    const bool falls = chance % 1000 >= 998;
    // The place is drawn only when a boulder falls, so a miss must leave the stream exactly one
    // draw further on.
    const int32_t x = falls ? next(&stream) % 3800 : 0;
    ent_spawn_boulder_maybe();
    EXPECT_EQ(g_sim_seed, stream);
    const std::vector<const Entity*> got = of_type(ENT_BOULDER);
    ASSERT_EQ(got.size(), falls ? 1u : 0u);
    if (!falls) continue;
    EXPECT_EQ(got[0]->x.cur, static_cast<float>(x));
    EXPECT_EQ(got[0]->y.cur, -8000.0f);
    EXPECT_EQ(got[0]->depth.cur, 0.8f);
  }
}

// Outside a dojo the frequency is ignored and a pot needs a chance above 995. In a dojo, 0 turns
// pots off, 1 keeps that threshold, and the 2 and 7 cases both fall from 951 up. Four pots block a
// new one whatever the chance.
TEST_F(Spawners, ThePotChanceFollowsTheDojosFrequency) {
  struct Case {
    const char* what;
    uint8_t dojo;
    int32_t frequency, pots, chance;
    bool falls;
  } cases[] = {
      {"outside a dojo, 995", 0, 0, 0, 995, false},    {"outside a dojo, 996", 0, 0, 0, 996, true},
      {"frequency 0: never", 1, 0, 0, 999, false},     {"frequency 1, 995", 1, 1, 0, 995, false},
      {"frequency 1, 996", 1, 1, 0, 996, true},        {"frequency 2, 950", 1, 2, 0, 950, false},
      {"frequency 2, 951", 1, 2, 0, 951, true},        {"frequency 7, 951", 1, 7, 0, 951, true},
      {"frequency -1 keeps 995", 1, -1, 0, 951, false}, {"four pots already", 0, 0, 4, 999, false},
      {"three pots", 0, 0, 3, 999, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ent_remove_all();
    g_mode_dojo = c.dojo;
    g_pot_mushroom_settings = PotMushroomSettings{};
    g_pot_mushroom_settings.pot_frequency = c.frequency;
    // With no flag set, a dojo pot skips the draw of its kind, and the count of five draws below
    // would be one too high.
    for (uint8_t& flag : g_pot_mushroom_settings.pot_contents) flag = 1;
    g_pot_count = c.pots;
    ai_seed_next(c.chance);
    const uint32_t before = g_sim_seed;
    ent_spawn_pot_maybe();
    EXPECT_EQ(of_type(ENT_POT).size(), c.falls ? 1u : 0u);
    // The chance is drawn even with four pots; a pot draws its kind, height, place and its
    // set-up's angle.
    EXPECT_EQ(draws_between(before, g_sim_seed), c.falls ? 5 : 1);
  }
  // The count is a global, so it is cleared here rather than left at the last case's value for
  // later tests.
  g_pot_count = 0;
}

// Flag i allows kind i + 1, and only when the byte is exactly 1. The second case therefore yields
// 2, 5 and 9, while the bytes 2 and 255 count as off.
TEST_F(Spawners, APotHoldsAKindItsFlagByteAllows) {
  g_level_width = 3200;
  struct Case {
    const char* what;
    uint8_t dojo;
    uint8_t flags[9];
    std::vector<int32_t> allowed;
  } cases[] = {
      {"outside a dojo: all nine", 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"a dojo: the flags that are 1", 1, {0, 1, 2, 0, 1, 0, 0, 255, 1}, {2, 5, 9}},
      {"a dojo with every flag 0: empty", 1, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t pick = 0; pick < 20; ++pick) {
      ent_remove_all();
      g_mode_dojo = c.dojo;
      g_pot_mushroom_settings = PotMushroomSettings{};
      g_pot_mushroom_settings.pot_frequency = 1;
      std::memcpy(g_pot_mushroom_settings.pot_contents, c.flags, 9);
      g_pot_count = 0;
      // Each pick keeps the chance at 999 modulo 1000, so a pot falls every time, but the raw
      // value differs (pick 3 gives 3999) and so do the draws that follow.
      ai_seed_next(999 + 1000 * pick);
      uint32_t stream = g_sim_seed;
      next(&stream);  // the chance
      int32_t kind = 0;
      // The draw indexes the list of allowed kinds and is not repeated until one fits. With {2, 5,
      // 9} a draw of 7 gives index 1, kind 5. An empty list takes no draw and leaves kind 0.
      if (!c.allowed.empty()) kind = c.allowed[static_cast<size_t>(next(&stream)) % c.allowed.size()];
      const int32_t y = next(&stream) % 10000 - 11000;
      const int32_t x = next(&stream) % 3200;
      ent_spawn_pot_maybe();
      const std::vector<const Entity*> pots = of_type(ENT_POT);
      ASSERT_EQ(pots.size(), 1u);
      EXPECT_EQ(ent_int(pots[0]->p0), kind);
      EXPECT_EQ(pots[0]->y.cur, static_cast<float>(y));
      EXPECT_EQ(pots[0]->x.cur, static_cast<float>(x));
      EXPECT_EQ(pots[0]->depth.cur, 0.9f);
    }
  }
}

// The first case sets potency and size to 2 to show they are ignored outside a dojo. The last
// shows that negative potency and size fall back to 30 and 1.0, the values used outside one.
TEST_F(Spawners, TheMushroomSettingsGiveCapChanceBatchPotencyAndSize) {
  struct Case {
    const char* what;
    uint8_t dojo;
    int32_t growth, amount, potency_setting, size_setting;
    int32_t cap, threshold, batch, potency;
    float size;
  } cases[] = {
      {"outside a dojo", 0, 0, 0, 2, 2, 32, 990, 8, 30, 1.0f},
      {"growth 0, amount 0", 1, 0, 0, 0, 0, 0, 1000, 3, 30, 0.5f},
      {"growth 1, amount -1", 1, 1, -1, 1, 1, 4, 998, 8, 60, 1.5f},
      {"growth 2, amount 1", 1, 2, 1, 2, 2, 32, 990, 10, 120, 3.0f},
      {"growth -4, amount 9, negatives", 1, -4, 9, -1, -1, 32, 990, 10, 30, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_mode_dojo = c.dojo;
    g_pot_mushroom_settings = PotMushroomSettings{};
    g_pot_mushroom_settings.mushroom_growth = c.growth;
    g_pot_mushroom_settings.mushroom_amount = c.amount;
    g_pot_mushroom_settings.mushroom_potency = c.potency_setting;
    g_pot_mushroom_settings.mushroom_size = c.size_setting;

    // At the cap: no draw, but the potency and size are written all the same.
    g_mushroom_potency = -7;
    // No case expects -7, so a match below proves that the spawner wrote the value in this very
    // call.
    g_mushroom_size = -7.0f;
    g_mushroom_count = c.cap;
    uint32_t before = g_sim_seed;
    ent_spawn_mushrooms_maybe();
    EXPECT_EQ(g_sim_seed, before);
    EXPECT_EQ(g_mushroom_potency, c.potency);
    EXPECT_EQ(g_mushroom_size, c.size);
    // A cap of 0 has no count below it, so the spawning half of the test cannot apply.
    if (c.cap == 0) continue;

    // Below it, the chance at the threshold and one above.
    g_mushroom_count = c.cap - 1;
    ent_remove_all();
    // The threshold itself must fail and the next value must pass: for 990, a draw of 990 grows
    // nothing and 991 grows a patch.
    ai_seed_next(c.threshold);
    before = g_sim_seed;
    ent_spawn_mushrooms_maybe();
    EXPECT_EQ(draws_between(before, g_sim_seed), 1);
    EXPECT_EQ(of_type(ENT_MUSHROOM).size(), 0u);
    ai_seed_next(c.threshold + 1);
    uint32_t stream = g_sim_seed;
    next(&stream);
    const int32_t d = next(&stream) % g_level_width;
    ent_spawn_mushrooms_maybe();
    const std::vector<const Entity*> patch = of_type(ENT_MUSHROOM);
    // The cap decides whether a batch may start, not how large it gets. With a cap of 4 and a
    // count of 3, all 8 mushrooms still appear.
    ASSERT_EQ(patch.size(), static_cast<size_t>(c.batch));
    // The draws for each mushroom are not replayed, so only their ranges around the patch's start
    // d are checked.
    for (const Entity* m : patch) {
      EXPECT_GE(m->x.cur, static_cast<float>(d));
      EXPECT_LE(m->x.cur, static_cast<float>(d + 139));
      EXPECT_EQ(m->y.cur, 654.0f);
      EXPECT_GT(m->depth.cur, 0.8f);
      EXPECT_LE(m->depth.cur, 1.0f);
    }
  }
  g_mushroom_count = 0;
}

TEST_F(Spawners, EachDripDrawsItsChanceThenItsOwnThree) {
  // Both drips fall (chances 7 and 9): chance, speed, height, place, then the second's.
  ASSERT_TRUE(ai_seed_draws(5, [](int32_t i, int32_t raw) { return i == 0 ? raw % 10 == 7 : i != 4 || raw % 10 == 9; }));
  // The seed was searched so that draw 0 ends in 7 and draw 4 in 9. Draws 1 to 3 belong to the
  // first drip and 5 to 7 to the second.
  uint32_t stream = g_sim_seed;
  next(&stream);
  // The operators run left to right in integers, so the speed is a whole number from 2 to 5: a
  // draw of 757 gives 357 / 100 + 2 = 5.
  const float speed = static_cast<float>(next(&stream) % 400 / 100 + 2);
  const float y = static_cast<float>(next(&stream) % 64 + 120);
  const float x = static_cast<float>(next(&stream) % 32 + 4300);
  next(&stream);
  const float speed_2 = static_cast<float>(next(&stream) % 400 / 100 + 2);
  const float y_2 = static_cast<float>(next(&stream) % 64 - 700);
  const float x_2 = static_cast<float>(next(&stream) % 32 + 4800);
  ent_spawn_drips();
  EXPECT_EQ(g_sim_seed, stream);
  const std::vector<const Entity*> drops = of_type(ENT_WATER_DROP);
  ASSERT_EQ(drops.size(), 2u);
  struct Want {
    float x, y, depth, speed, splash;
  } want[2] = {{x, y, 2.4f, speed, 798.0f}, {x_2, y_2, 2.8f, speed_2, 80.0f}};
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(drops[i]->x.cur, want[i].x);
    EXPECT_EQ(drops[i]->y.cur, want[i].y);
    EXPECT_EQ(drops[i]->depth.cur, want[i].depth);
    EXPECT_EQ(ent_float(drops[i]->p3), want[i].speed);
    EXPECT_GE(want[i].speed, 2.0f);
    EXPECT_LE(want[i].speed, 5.0f);
    EXPECT_EQ(ent_float(drops[i]->p4), 32.0f);
    EXPECT_EQ(ent_float(drops[i]->p5), want[i].splash);
    EXPECT_EQ(ent_float(drops[i]->p2), -UTIL_PI / 2.0f);
  }
  // Chances of 6 and 0: two draws, nothing falls.
  ent_remove_all();
  ASSERT_TRUE(ai_seed_draws(2, [](int32_t i, int32_t raw) { return raw % 10 == (i == 0 ? 6 : 0); }));
  // When the first drip misses, its three value draws are skipped, so the second chance is draw 1
  // here instead of draw 4.
  const uint32_t before = g_sim_seed;
  ent_spawn_drips();
  EXPECT_EQ(draws_between(before, g_sim_seed), 2);
  EXPECT_EQ(of_type(ENT_WATER_DROP).size(), 0u);
}

}  // namespace
