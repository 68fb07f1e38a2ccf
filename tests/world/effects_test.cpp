// The effect types: one row per type, its set-up then one update; the score pop-up;
// effects that spawn their own trail in a full pool.
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "entity_fixture.h"
#include "modes/game_draw.h"
#include "world/effects.h"
#include "world/pulses.h"

namespace {

using Effects = EntityTest;

constexpr float PI = 3.1415927f;

uint32_t wi(int32_t v) { return ent_word_i(v); }
uint32_t wf(float v) { return ent_word_f(v); }

// Like a plain spawn but open to p4 as well; p5 and p6 are 0 and p7 is 1.3. The final -1 leaves
// the slot to the pool, and after a reset those slots start at 8.
int32_t spawn_fx(int32_t type, float x, float y, float depth, uint32_t p0 = 0, uint32_t p1 = 0, uint32_t p2 = 0,
                 uint32_t p3 = 0, uint32_t p4 = 0) {
  return ent_spawn(type, x, y, depth, p0, p1, p2, p3, p4, 0, 0, wf(1.3f), -1);
}

int32_t count_type(int32_t type) {
  int32_t n = 0;
  for (const Entity& e : g_entities) n += e.type == type ? 1 : 0;
  return n;
}

// A fixed seed makes each set-up draw the same values on every run, so a range check that holds
// once keeps holding.
class EffectsInStep : public Effects {
 protected:
  void SetUp() override {
    Effects::SetUp();
    g_in_sim_step = 1;  // rand is the simulation stream
    g_sim_seed = 777;
  }
  void TearDown() override {
    // The flag is global, so it has to be cleared or later tests would also draw from the
    // simulation stream.
    g_in_sim_step = 0;
    Effects::TearDown();
  }
};

// ---------------------------------------------------------------- the table

struct Row {
  const char* what;
  int32_t type;
  std::function<int32_t()> make;             // the set-up: returns the slot
  std::function<void(Entity&)> before;       // what the row sets before its update
  // Having both states lets a check work out the expected value from what the set-up drew at
  // random, such as flip_x or alpha.
  std::function<void(const Entity&, const Entity&)> check;  // after one update (entity, its set-up)
};

TEST_F(EffectsInStep, EachTypeOneSetUpAndOneUpdate) {
  const Row rows[] = {
      {"dust puff sinks by -p4", ENT_DUST_PUFF,
       [] { return spawn_fx(ENT_DUST_PUFF, 100, 200, 1.0f, wi(128), wi(87), wf(100.0f), wf(14.7f), wf(-4.0f)); },
       nullptr,
       [](const Entity& e, const Entity& s) {
         EXPECT_EQ(s.width.cur, 64.0f);
         EXPECT_EQ(s.sprite_set, 34);
         EXPECT_EQ(s.alpha.cur, 128.0f);
         // Colours given as floats lose their fraction: 14.7 becomes 14.
         EXPECT_EQ(s.blue.cur, 14.0f);
         EXPECT_EQ(s.no_ground, 1);
         // The update subtracts p4 from y, so -4 moves the puff from 200 down to 204.
         EXPECT_EQ(e.y.cur, 204.0f);
         EXPECT_FLOAT_EQ(e.scale.cur, 1.2f);
         EXPECT_EQ(e.alpha.cur, 126.0f);
         // flip_x is drawn in the set-up and decides the sense of both the turn and the depth
         // step, so the expected sign is read from the copy.
         EXPECT_FLOAT_EQ(e.angle.cur, s.flip_x ? 0.01f : -0.01f);
         EXPECT_FLOAT_EQ(e.depth.cur, s.flip_x ? 0.999f : 1.001f);
       }},
      {"blood on the ground", ENT_BLOOD,
       [] { return spawn_fx(ENT_BLOOD, 0, 0, 1.0f, wi(255), wi(64), wf(64.9f), wf(1.0f), wf(10.0f)); },
       [](Entity& e) { e.ground_steps = 1; },
       [](const Entity& e, const Entity& s) {
         EXPECT_GE(s.width.cur, 8.0f);
         EXPECT_LT(s.width.cur, 24.0f);
         EXPECT_EQ(s.blue.cur, 64.0f);
         EXPECT_EQ(s.gravity.length, 0.9f);
         EXPECT_EQ(s.gravity.angle, PI);
         EXPECT_GE(s.velocity.length, 10.0f);
         EXPECT_LT(s.velocity.length, 12.0f);
         // The ground step set before the update costs 16 on top of the usual 1: 128 - 17 = 111.
         EXPECT_EQ(e.alpha.cur, 128.0f - 16.0f - 1.0f);
         EXPECT_EQ(e.angle.cur, e.velocity.angle);
         // The length is taken from the speed after the update, so fast drops are drawn as streaks
         // and slow ones shrink towards 4.
         EXPECT_EQ(e.height.cur, e.velocity.length * 3.0f + 4.0f);
       }},
      {"flame with scatter 1 sits on its spawn point", ENT_FLAME,
       [] { return spawn_fx(ENT_FLAME, 100, 200, 1.0f, wi(40), wi(1)); },
       nullptr,
       [](const Entity& e, const Entity& s) {
         // Any draw modulo 1 is 0, so a scatter of 1 gives no offset and the exact position can be
         // checked.
         EXPECT_EQ(s.x.cur, 100.0f);
         EXPECT_EQ(s.y.cur, 200.0f);
         EXPECT_GE(s.height.cur, 40.0f);
         // The size is p0 plus a drawn part smaller than p0: at least 40 and below 80.
         EXPECT_LT(s.height.cur, 80.0f);
         EXPECT_EQ(s.width.cur, s.height.cur);
         EXPECT_EQ(s.width.prev, s.width.cur);
         EXPECT_GE(s.impulse.length, 4.0f);
         EXPECT_LE(s.impulse.length, 12.0f);
         EXPECT_EQ(s.impulse.length, std::floor(s.impulse.length));
         EXPECT_EQ(s.blend, 1);
         EXPECT_EQ(s.no_ground, 1);
         EXPECT_EQ(e.green.cur, 247.0f);
         EXPECT_EQ(e.blue.cur, 112.0f);
         EXPECT_EQ(e.alpha.cur, 126.0f);
         EXPECT_FLOAT_EQ(e.scale.cur, 0.98f);
       }},
      {"hand lightning turns blue", ENT_HAND_LIGHTNING,
       [] { return spawn_fx(ENT_HAND_LIGHTNING, 0, 0, 1.0f, wi(20), wi(8)); },
       nullptr,
       [](const Entity& e, const Entity& s) {
         EXPECT_EQ(s.sprite_set, 128);
         EXPECT_EQ(s.no_ground, 0);
         // Red loses 16 and green 8 in one update, so what remains leans towards blue.
         EXPECT_EQ(e.red.cur, 239.0f);
         EXPECT_EQ(e.green.cur, 247.0f);
         EXPECT_EQ(e.alpha.cur, 124.0f);
         EXPECT_FLOAT_EQ(e.scale.cur, 1.1f);
       }},
      {"twinkle", ENT_TWINKLE, [] { return spawn_fx(ENT_TWINKLE, 0, 0, 1.0f); }, nullptr,
       [](const Entity& e, const Entity& s) {
         EXPECT_EQ(s.alpha.cur, 22.0f);
         EXPECT_EQ(s.unlit, 1);
         EXPECT_FLOAT_EQ(e.scale.cur, 0.4f);
         EXPECT_FLOAT_EQ(e.depth.cur, 1.01f);
         EXPECT_EQ(e.alpha.cur, 21.0f);
       }},
      {"smack", ENT_SMACK, [] { return spawn_fx(ENT_SMACK, 0, 0, 1.0f, wi(200), wi(10), wf(0.5f)); }, nullptr,
       [](const Entity& e, const Entity& s) {
         EXPECT_EQ(s.sprite_set, 56);
         EXPECT_FLOAT_EQ(e.scale.cur, 0.6f);
         EXPECT_EQ(e.alpha.cur, 190.0f);
       }},
      {"impact spark", ENT_IMPACT_SPARK, [] { return spawn_fx(ENT_IMPACT_SPARK, 0, 0, 1.0f); }, nullptr,
       [](const Entity& e, const Entity& s) {
         EXPECT_EQ(s.sprite_set, 15);
         EXPECT_EQ(e.alpha.cur, 237.0f);
         // The turn per update is read from p2 of the copy; one update brings the angle to exactly
         // that value.
         EXPECT_FLOAT_EQ(e.angle.cur, ent_float(s.p2));
       }},
      {"flare", ENT_FLARE, [] { return spawn_fx(ENT_FLARE, 0, 0, 1.0f, wi(40)); }, nullptr,
       [](const Entity& e, const Entity& s) {
         EXPECT_GE(s.width.cur, 40.0f);
         EXPECT_LT(s.width.cur, 60.0f);
         EXPECT_EQ(s.alpha.cur, 27.0f);
         EXPECT_EQ(e.alpha.cur, 25.0f);
       }},
      {"smoke", ENT_SMOKE, [] { return spawn_fx(ENT_SMOKE, 0, 0, 1.0f); }, nullptr,
       [](const Entity& e, const Entity& s) {
         EXPECT_GE(s.alpha.cur, 200.0f);
         EXPECT_LT(s.alpha.cur, 255.0f);
         EXPECT_EQ(s.angle.cur, s.velocity.angle);
         // The colour is taken from the alpha before this update's fade of 20, so it matches the
         // copy's alpha and not the current one.
         EXPECT_EQ(e.green.cur, s.alpha.cur);
         // Blue is half of the alpha as whole numbers: an alpha of 201 gives 100.
         EXPECT_EQ(e.blue.cur, static_cast<float>(static_cast<int32_t>(s.alpha.cur) / 2));
         EXPECT_FLOAT_EQ(e.angle.cur, s.angle.cur + (s.flip_x ? 0.1f : -0.01f));
         EXPECT_EQ(e.alpha.cur, s.alpha.cur - 20.0f);
       }},
      {"lightning flash", ENT_LIGHTNING_FLASH, [] { return spawn_fx(ENT_LIGHTNING_FLASH, 0, 0, 1.0f); }, nullptr,
       [](const Entity& e, const Entity& s) {
         EXPECT_EQ(s.width.cur, 256.0f);
         EXPECT_EQ(e.red.cur, s.alpha.cur);
         EXPECT_EQ(e.green.cur, s.alpha.cur);
         EXPECT_FLOAT_EQ(e.scale.cur, 0.9f);
         EXPECT_EQ(e.alpha.cur, s.alpha.cur - 8.0f);
       }},
      {"pot shard", ENT_POT_SHARD, [] { return spawn_fx(ENT_POT_SHARD, 0, 0, 1.0f); }, nullptr,
       [](const Entity& e, const Entity& s) {
         EXPECT_GE(s.x.cur, -128.0f);
         EXPECT_LT(s.x.cur, 128.0f);
         EXPECT_GE(s.width.cur, 32.0f);
         EXPECT_LT(s.width.cur, 64.0f);
         EXPECT_EQ(s.sprite_set, 13);
         EXPECT_EQ(s.max_speed, 32.0f);
         EXPECT_EQ(e.alpha.cur, 254.0f);
         // The depth step is whatever the set-up left in p3, so it is taken from the copy.
         EXPECT_FLOAT_EQ(e.depth.cur, 1.0f + ent_float(s.p3));
       }},
      {"rock shard", ENT_ROCK_SHARD, [] { return spawn_fx(ENT_ROCK_SHARD, 0, 0, 1.0f); }, nullptr,
       [](const Entity& e, const Entity& s) {
         EXPECT_GE(s.width.cur, 32.0f);
         EXPECT_LT(s.width.cur, 80.0f);
         EXPECT_EQ(s.sprite_set, 125);
         EXPECT_EQ(e.alpha.cur, 254.0f);
       }},
      {"bomb shard leaves a trail", ENT_BOMB_SHARD, [] { return spawn_fx(ENT_BOMB_SHARD, 0, 0, 1.0f); }, nullptr,
       [](const Entity& e, const Entity& s) {
         EXPECT_GE(s.x.cur, -32.0f);
         EXPECT_LT(s.x.cur, 32.0f);
         EXPECT_GE(s.width.cur, 16.0f);
         EXPECT_LT(s.width.cur, 32.0f);
         EXPECT_EQ(s.red.cur, 10.0f);
         EXPECT_EQ(e.alpha.cur, 254.0f);
         // The world is reset before each row, so the single trail can only come from this update.
         EXPECT_EQ(count_type(ENT_TRAIL), 1);
       }},
      {"fuse spark of a short fuse", ENT_FUSE_SPARK, [] { return spawn_fx(ENT_FUSE_SPARK, 0, 0, 1.0f, wi(100)); },
       nullptr,
       [](const Entity& e, const Entity& s) {
         EXPECT_GE(s.width.cur, 96.0f);
         EXPECT_LE(s.width.cur, 127.0f);
         EXPECT_EQ(s.angle.cur, s.velocity.angle);
         EXPECT_EQ(e.green.cur, 205.0f);
         EXPECT_EQ(e.alpha.cur, 247.0f);
         EXPECT_FLOAT_EQ(e.scale.cur, 0.97f);
       }},
      {"fuse spark of a long fuse", ENT_FUSE_SPARK, [] { return spawn_fx(ENT_FUSE_SPARK, 0, 0, 1.0f, wi(300)); },
       nullptr,
       [](const Entity&, const Entity& s) {
         // A fuse of 300 gives a spark half the size of the one for 100: 48 to 63 instead of 96 to
         // 127.
         EXPECT_GE(s.width.cur, 48.0f);
         EXPECT_LE(s.width.cur, 63.0f);
       }},
      {"star", ENT_STAR, [] { return spawn_fx(ENT_STAR, 0, 0, 1.0f); }, nullptr,
       [](const Entity& e, const Entity&) {
         EXPECT_FLOAT_EQ(e.scale.cur, 0.99f);
         EXPECT_FLOAT_EQ(e.depth.cur, 1.025f);
         EXPECT_EQ(e.alpha.cur, 127.0f);
       }},
      {"rising star", ENT_RISING_STAR, [] { return spawn_fx(ENT_RISING_STAR, 10, 0, 1.0f); },
       [](Entity&) { g_pulse_sines[4] = 0.5f; },
       [](const Entity& e, const Entity&) {
         EXPECT_EQ(e.x.cur, 12.0f);
         // The row sets pulse sine 4 to 0.5 before the update, and the impulse takes that very
         // value.
         EXPECT_EQ(e.impulse.length, 0.5f);
         EXPECT_FLOAT_EQ(e.scale.cur, 0.15f);
         EXPECT_EQ(e.alpha.cur, 251.0f);
       }},
      {"afterimage fades by (int) p2", ENT_AFTERIMAGE,
       [] {
         const int32_t src = spawn_fx(ENT_TWINKLE, 50, 60, 2.0f);
         // p0 names the entity to copy, p1 is the starting alpha and p2 the fade, cut to a whole
         // number: 1.5 takes off 1, and 100 becomes 99.
         return spawn_fx(ENT_AFTERIMAGE, 0, 0, 1.0f, wi(src), wi(100), wf(1.5f), wf(0.25f));
       },
       nullptr,
       [](const Entity& e, const Entity& s) {
         EXPECT_EQ(s.x.cur, 50.0f);
         EXPECT_EQ(s.sprite_set, 42);
         EXPECT_FLOAT_EQ(s.depth.cur, 2.01f);
         EXPECT_EQ(s.blend, 1);
         EXPECT_EQ(e.alpha.cur, 99.0f);
         EXPECT_FLOAT_EQ(e.scale.cur, 0.35f);
       }},
      {"trail fades by (int) p2 and copies the colour", ENT_TRAIL,
       [] {
         const int32_t src = spawn_fx(ENT_POT_SHARD, 0, 0, 1.0f);
         // Colour and blend are changed after the source's own set-up, so a trail that kept
         // default values could not pass for a copy.
         g_entities[src].red.cur = 7.0f;
         g_entities[src].blend = 0;
         return spawn_fx(ENT_TRAIL, 0, 0, 1.0f, wi(src), wi(100), wf(1.5f));
       },
       nullptr,
       [](const Entity& e, const Entity& s) {
         EXPECT_EQ(s.red.cur, 7.0f);
         EXPECT_EQ(s.blend, 0);
         EXPECT_EQ(e.alpha.cur, 99.0f);
       }},
      {"puke leaves a trail", ENT_PUKE, [] { return spawn_fx(ENT_PUKE, 0, 0, 1.0f, 0, 0, wf(1.0f), wf(5.0f)); },
       nullptr,
       [](const Entity& e, const Entity& s) {
         EXPECT_FLOAT_EQ(s.angle.cur, 1.0f - PI / 2.0f);
         EXPECT_EQ(s.impulse.length, 5.0f);
         EXPECT_EQ(s.impulse.angle, 1.0f);
         EXPECT_EQ(e.alpha.cur, 199.0f);
         EXPECT_EQ(count_type(ENT_TRAIL), 1);
       }},
      {"pose drop", ENT_POSE_DROP, [] { return spawn_fx(ENT_POSE_DROP, 0, 0, 1.0f, 0, 0, wf(1.0f), wf(5.0f)); },
       nullptr,
       [](const Entity& e, const Entity& s) {
         EXPECT_EQ(s.sprite_set, 85);
         EXPECT_EQ(e.width.cur, 16.0f);
         // The height follows the current speed, so it is worked out from the updated entity and
         // not from the copy.
         EXPECT_EQ(e.height.cur, e.velocity.length * 4.0f + 16.0f);
         EXPECT_EQ(e.alpha.cur, 199.0f);
       }},
      {"spirit shows the pained face", ENT_SPIRIT, [] { return spawn_fx(ENT_SPIRIT, 0, 0, 1.0f, wi(3)); }, nullptr,
       [](const Entity& e, const Entity& s) {
         // The texture is cut into quarters each way: u from 0.25 and v from 0.5 is column 1, row
         // 2, counted from 0.
         EXPECT_EQ(s.tex_u0, 0.25f);
         EXPECT_EQ(s.tex_v0, 0.5f);
         EXPECT_EQ(s.tex_u1, 0.5f);
         EXPECT_EQ(s.tex_v1, 0.75f);
         EXPECT_EQ(s.frame, 3.0f);
         EXPECT_EQ(s.sprite_set, 44);
         EXPECT_GE(s.velocity.length, 4.0f);
         EXPECT_EQ(e.alpha.cur, 249.0f);
         EXPECT_EQ(e.angle.cur, e.velocity.angle);
       }},
      {"type 10 sits on its entity", 10,
       [] {
         const int32_t src = spawn_fx(ENT_TWINKLE, 50, 60, 2.0f);
         // p2 and p3 are offsets from the entity named in p0: 50 + 5 and 60 - 5 both give 55. p4
         // is the angle.
         return spawn_fx(10, 0, 0, 1.0f, wi(src), 0, wf(5.0f), wf(-5.0f), wf(0.5f));
       },
       nullptr,
       [](const Entity& e, const Entity& s) {
         EXPECT_EQ(s.x.cur, 55.0f);
         EXPECT_EQ(s.y.cur, 55.0f);
         EXPECT_EQ(s.angle.cur, 0.5f);
         EXPECT_EQ(e.type, 10);
       }},
      {"type 45 takes its fighter's pointer colour", 45,
       [] {
         // The colour is found in two steps: fighter 0 has controller 1, and the pointer of seat 1
         // lives in entity slot 1. The fighter's own slot number would lead to the wrong entity.
         g_fighters[0].controller = 1;
         EXPECT_EQ(spawn(ENT_POINTER, 0, 0, 1.0f, wi(1), 0, 1), 1);
         // Previous and current red differ, so the check can tell that both were carried over and
         // not one of them twice.
         g_entities[1].red = {30.0f, 40.0f};
         return spawn_fx(45, 0, 0, 1.0f, wi(0));
       },
       nullptr,
       [](const Entity& e, const Entity& s) {
         EXPECT_EQ(s.alpha.cur, 128.0f);
         EXPECT_EQ(s.sprite_set, 19);
         EXPECT_EQ(s.blend, 0);
         EXPECT_EQ(e.red.prev, 30.0f);
         EXPECT_EQ(e.red.cur, 40.0f);
       }},
      {"type 83", 83, [] { return spawn_fx(83, 0, 0, 1.0f, wi(2)); }, nullptr,
       [](const Entity& e, const Entity& s) {
         EXPECT_EQ(s.width.cur, 32.0f);
         EXPECT_EQ(s.tex_u1, 0.25f);
         EXPECT_EQ(e.type, 83);
       }},
      {"type 4 keeps the common values", 4, [] { return spawn_fx(4, 0, 0, 1.0f); }, nullptr,
       [](const Entity& e, const Entity& s) {
         EXPECT_EQ(s.width.cur, 256.0f);
         EXPECT_EQ(e.type, 4);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    reset_world();
    // Set again after the reset, together with the seed, so each row starts from the same state
    // whatever the rows before it drew.
    g_in_sim_step = 1;
    g_sim_seed = 777;
    const int32_t s = row.make();
    ASSERT_GE(s, 0);
    ASSERT_EQ(g_entities[s].type, row.type);
    // The update changes the slot in place, so the set-up's values must be copied first. What
    // before sets is not in the copy.
    auto setup = std::make_unique<Entity>(g_entities[s]);
    // Calling an empty std::function throws, hence the test for rows that need no preparation.
    if (row.before) row.before(g_entities[s]);
    ent_update(g_entities[s]);
    // Must come before the checks: a removed entity would give them values that mean nothing. The
    // failure ends the whole test, not just this row.
    ASSERT_EQ(g_entities[s].type, row.type) << "removed at its first update";
    row.check(g_entities[s], *setup);
  }
}

TEST_F(EffectsInStep, TheStarBurstEmitsFourStarsAStepForP0Steps) {
  const int32_t s = spawn_fx(ENT_STAR_BURST, 100, 650, 1.0f, wi(3), wi(128));
  for (int32_t step = 1; step <= 3; ++step) {
    ent_update(g_entities[s]);
    // The stars themselves are not updated, so none is gone and the count is the sum of all steps
    // so far.
    EXPECT_EQ(count_type(ENT_STAR), 4 * step);
    // The third step is the last that p0 allows and frees the emitter, so its position is only
    // looked at before that.
    if (step < 3) {
      EXPECT_EQ(g_entities[s].y.cur, FLOOR_Y - 100.0f);
    }
  }
  EXPECT_EQ(g_entities[s].type, ENT_NONE);
  for (const Entity& e : g_entities) {
    if (e.type != ENT_STAR) continue;
    // p1 is the full width of the spread: 128 around x = 100 gives 36 up to, but not including,
    // 164.
    EXPECT_GE(e.x.cur, 36.0f);
    EXPECT_LT(e.x.cur, 164.0f);
    EXPECT_EQ(e.depth.cur, 0.8f);
  }
}

TEST_F(EffectsInStep, SmokeLeavesABlackPuffThatRises) {
  const int32_t s = spawn_fx(ENT_SMOKE, 100, 200, 1.0f);
  // Smoke loses 20 alpha per update, so 10 runs out in the next one, and that is when the puff
  // appears.
  g_entities[s].alpha.cur = 10.0f;
  // The free head is the slot the next spawn will get. It has to be read before the update,
  // because the spawn and the removal both change it.
  const int32_t at = g_entity_free_head;
  ent_update(g_entities[s]);
  EXPECT_EQ(g_entities[s].type, ENT_NONE);
  ASSERT_EQ(g_entities[at].type, ENT_DUST_PUFF);
  const Entity& puff = g_entities[at];
  EXPECT_EQ(puff.alpha.cur, 96.0f);
  EXPECT_EQ(puff.red.cur, 0.0f);
  EXPECT_EQ(puff.green.cur, 0.0f);
  EXPECT_EQ(ent_float(puff.p4), 8.0f);
  const float y = puff.y.cur;
  // The puff has a positive p4 of 8, which is subtracted from y and so lifts it.
  ent_update(g_entities[at]);
  EXPECT_EQ(g_entities[at].y.cur, y - 8.0f);
}

TEST_F(EffectsInStep, SmokeTurnsTenTimesFasterWithFlipX) {
  for (uint8_t flip : {0, 1}) {
    const int32_t s = spawn_fx(ENT_SMOKE, 0, 0, 1.0f);
    // The table's row sees only the flip its seed happens to draw; here both are forced: 1 + 0.1
    // with it and 1 - 0.01 without.
    g_entities[s].flip_x = flip;
    g_entities[s].angle.cur = 1.0f;
    ent_update(g_entities[s]);
    EXPECT_FLOAT_EQ(g_entities[s].angle.cur, flip ? 1.1f : 0.99f);
  }
}

TEST_F(EffectsInStep, ZeroSizeOrScatterDrawsAsUsualWithARemainderOf0) {
  for (int32_t type : {ENT_FLAME, ENT_HAND_LIGHTNING, ENT_FLARE}) {
    SCOPED_TRACE(type);
    g_sim_seed = 99;
    const int32_t a = spawn_fx(type, 10, 20, 1.0f, wi(16), wi(8));
    const uint32_t after_usual = g_sim_seed;
    // Same seed as for the usual spawn, so equal seeds afterwards mean an equal number of draws.
    g_sim_seed = 99;
    const int32_t b = spawn_fx(type, 10, 20, 1.0f, wi(0), wi(0));
    // A size of 0 must not skip its draw, or everything drawn later in the step would change with
    // it.
    EXPECT_EQ(g_sim_seed, after_usual) << "the same number of draws";
    EXPECT_EQ(g_entities[b].width.cur, 0.0f);
    EXPECT_EQ(g_entities[b].x.cur, 10.0f);
    ent_remove(g_entities[a]);
    ent_remove(g_entities[b]);
  }
}

TEST_F(EffectsInStep, EffectsFadeAndRemoveThemselves) {
  // Every effect that fades is gone within 300 updates.
  const int32_t types[] = {ENT_DUST_PUFF, ENT_BLOOD, ENT_FLAME, ENT_TWINKLE, ENT_IMPACT_SPARK, ENT_FLARE,
                           ENT_SMOKE, ENT_LIGHTNING_FLASH, ENT_HAND_LIGHTNING, ENT_POT_SHARD, ENT_ROCK_SHARD,
                           ENT_BOMB_SHARD, ENT_FUSE_SPARK, ENT_STAR, ENT_RISING_STAR, ENT_PUKE, ENT_POSE_DROP,
                           ENT_SPIRIT};
  for (int32_t type : types) {
    SCOPED_TRACE(type);
    reset_world();
    g_in_sim_step = 1;
    const int32_t s = spawn_fx(type, 0, 0, 1.0f, wi(128), wi(4), wf(1.0f), wf(1.0f));
    ASSERT_GE(s, 0);
    // Runs whole passes, so movement and ground contact take part. The type is checked each time
    // because the freed slot may be given to something else.
    for (int32_t k = 0; k < 300 && g_entities[s].type == type; ++k) ent_run_passes();
    EXPECT_NE(g_entities[s].type, type);
  }
}

TEST_F(EffectsInStep, StaleSourceWordsKeepTheCommonValues) {
  // 5000 is no slot of the pool, so nothing is copied: the size stays 256 and the position its
  // own. The fade still works, 100 - 10 = 90.
  const int32_t a = spawn_fx(ENT_AFTERIMAGE, 5, 6, 1.0f, wi(5000), wi(100), wf(10.0f));
  EXPECT_EQ(g_entities[a].width.cur, 256.0f);
  EXPECT_EQ(g_entities[a].x.cur, 5.0f);
  ent_update(g_entities[a]);
  EXPECT_EQ(g_entities[a].alpha.cur, 90.0f);
  // -7 names no fighter, so there is no pointer to take a colour from and the text stays white.
  const int32_t p = spawn_fx(ENT_SCORE_POPUP, 0, 0, 1.0f, wi(-7), wi(10), wf(1.0f), wf(0.01f));
  ent_update(g_entities[p]);
  EXPECT_EQ(g_entities[p].red.cur, 255.0f);
  const int32_t t = spawn_fx(45, 0, 0, 1.0f, wi(99));
  ent_update(g_entities[t]);
  EXPECT_EQ(g_entities[t].type, 45);
  EXPECT_EQ(g_entities[t].green.cur, 255.0f);
}

// ---------------------------------------------------------------- score pop-up

class Popup : public Effects {
 protected:
  void SetUp() override {
    Effects::SetUp();
    Fighter& f = g_fighters[2];
    f.body_type = BODY_HUMANOID;
    f.controller = 3;
    // The pop-up reaches its colour through fighter 2, controller 3 and the pointer in slot 3, so
    // the pointer has to land in exactly the slot of its seat.
    ASSERT_EQ(spawn(ENT_POINTER, 0, 0, 1.0f, 0, 0, 3), 3);
    Entity& p = g_entities[3];
    // All six values differ, so a mix-up of channels or of previous and current would show.
    p.red = {11.0f, 12.0f};
    p.green = {21.0f, 22.0f};
    p.blue = {31.0f, 32.0f};
  }
};

TEST_F(Popup, LivesOneHundredUpdatesAndGoesAtTheHundredAndFirst) {
  // p0 is the fighter, p1 the number to show, p2 the life left and p3 what each update takes from
  // it.
  const int32_t s = spawn_fx(ENT_SCORE_POPUP, 100, 50, 1.0f, wi(2), wi(250), wf(1.0f), wf(0.01f), wf(1.0f));
  EXPECT_EQ(g_entities[s].impulse.length, 4.0f);
  EXPECT_EQ(g_entities[s].impulse.angle, 0.0f);
  EXPECT_EQ(g_entities[s].sprite_set, 24);
  for (int32_t k = 1; k <= 100; ++k) {
    ent_update(g_entities[s]);
    ASSERT_EQ(g_entities[s].type, ENT_SCORE_POPUP) << "update " << k;
  }
  // The rounding remainder is what keeps it alive at update 100, already fully transparent; the
  // next subtraction goes below 0 and removes it.
  EXPECT_GT(ent_float(g_entities[s].p2), 0.0f);
  EXPECT_LT(ent_float(g_entities[s].p2), 1e-6f);  // f32: 100 subtractions of 0.01 leave 6.7e-7
  EXPECT_EQ(g_entities[s].alpha.cur, 0.0f);
  EXPECT_EQ(g_entities[s].red.prev, 11.0f);
  EXPECT_EQ(g_entities[s].red.cur, 12.0f);
  EXPECT_EQ(g_entities[s].green.cur, 22.0f);
  EXPECT_EQ(g_entities[s].blue.prev, 31.0f);
  ent_update(g_entities[s]);
  EXPECT_EQ(g_entities[s].type, ENT_NONE);
}

TEST_F(Popup, TheSceneDrawsItsNumberAtItsProjectedPoint) {
  const int32_t s = spawn_fx(ENT_SCORE_POPUP, 100, 50, 1.0f, wi(2), wi(250), wf(1.0f), wf(0.01f), wf(1.0f));
  // The update has to come first: it fills in the pointer's colour that the text is then drawn
  // with.
  ent_update(g_entities[s]);
  // At 1 the drawing uses the current values and not a blend with the previous ones, so red must
  // be 12 and not something between 11 and 12.
  g_render_fraction = 1.0f;
  const Entity& e = g_entities[s];
  SceneText texts[2];
  ASSERT_TRUE(game_score_popup_texts(e, texts));
  EXPECT_STREQ(texts[1].text, "250");
  EXPECT_EQ(texts[1].x, util_float_to_int(e.proj_x));
  EXPECT_EQ(texts[1].y, util_float_to_int(e.proj_y));
  EXPECT_EQ(texts[1].red, 12);
}

// ---------------------------------------------------------------- full pool

void fill_with_scenery() {
  while (g_entity_free_head >= 0) ASSERT_GE(spawn(ENT_SCENERY), 8);
}

TEST_F(EffectsInStep, InAFullPoolPukeAndBombShardsTrailWithoutLosingTheirSlot) {
  for (int32_t type : {ENT_PUKE, ENT_BOMB_SHARD}) {
    SCOPED_TRACE(type);
    reset_world();
    g_in_sim_step = 1;
    // Slots 8-11: four of the type; the rest of the pool is scenery, which is never recycled.
    for (int32_t k = 0; k < 4; ++k) ASSERT_EQ(spawn_fx(type, 0, -500, 1.0f), 8 + k);
    fill_with_scenery();
    for (int32_t step = 0; step < 3; ++step) {
      for (int32_t s = 8; s < 12; ++s) {
        // A trail of an earlier slot may have recycled this one, and then there is nothing of this
        // type left to update.
        if (g_entities[s].type != type) continue;
        // Tells the spawn which slot is in use right now and must not be recycled. It is set by
        // hand because ent_update is called directly, and put back to -1 afterwards.
        g_ent_updating = s;
        ent_update(g_entities[s]);
        g_ent_updating = -1;
        // Its own trail took another recyclable slot, never its own.
        EXPECT_EQ(g_entities[s].type, type) << "slot " << s;
      }
    }
    // The trails recycled the other effects of slots 8-11.
    int32_t trails = 0;
    for (int32_t s = 8; s < 12; ++s) trails += g_entities[s].type == ENT_TRAIL ? 1 : 0;
    EXPECT_GE(trails, 1);
  }
}

TEST_F(Effects, NothingRecyclableMeansNoSpawnAndNoChange) {
  fill_with_scenery();
  // The scenery takes the slots from 8 up and the pointers the eight below, so no slot is free and
  // none holds an effect that could give way.
  for (int32_t s = 0; s < 8; ++s) ASSERT_EQ(spawn(ENT_POINTER, 0, 0, 1.0f, 0, 0, s), s);
  auto before = std::make_unique<Entity[]>(MAX_ENTITIES);
  // A raw byte copy of the whole pool, compared the same way below, so a change to any field of
  // any entity is noticed.
  std::memcpy(before.get(), g_entities, sizeof g_entities);
  const int32_t head = g_entity_free_head;
  const uint32_t seed = g_sim_seed;
  EXPECT_EQ(ent_spawn_effect(ENT_TRAIL, 0, 0, 1.0f), -1);
  EXPECT_EQ(ent_spawn_effect(ENT_POT_SHARD, 0, 0, 1.0f), -1);
  EXPECT_EQ(std::memcmp(before.get(), g_entities, sizeof g_entities), 0);
  EXPECT_EQ(g_entity_free_head, head);
  // An unchanged seed shows that the refused spawn stopped before the set-up, where a shard would
  // have drawn its place and size.
  EXPECT_EQ(g_sim_seed, seed);
}

}  // namespace
