// The striking limb, the throw of the chi strike and its powers, the chi strike's hits, blocks
// and misses, the weapon strike, bleeding and the death sequence, on the scenario's fighter
// (seat 0, team 1) and a second humanoid of team 0 in slot 8.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "app/sim_link.h"
#include "modes/hud.h"
#include "modes/scenario.h"
#include "sim/combat.h"
#include "sim/items.h"
#include "sim/weapon.h"
#include "support/sample_probe.h"
#include "util/util_math.h"
#include "world/entity_types.h"
#include "world/events.h"
#include "world/geometry.h"
#include "world/snapshot.h"
#include "world/soccer.h"
#include "world/strike.h"

namespace {

// The slots come out in ascending order, which the blood test relies on when it matches drops to
// random draws.
std::vector<int32_t> slots_of(int32_t type) {
  std::vector<int32_t> out;
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
    if (g_entities[s].type == type) out.push_back(s);
  }
  return out;
}

// The tests call single game functions by hand and read what they changed. Many loop over a table
// and call SetUp again for each row, so a row starts from a rebuilt scenario and leaves nothing
// behind for the next. A test that changes a global which SetUp does not restore has to put it
// back itself.
class CombatTest : public ::testing::Test {
 public:
  Fighter* f = nullptr;
  Fighter* v = nullptr;
  void SetUp() override {
    scenario_build();
    probe_samples_load();
    sim_events_reset_state();
    // The code under test runs as if inside a simulation step. Sounds raised there wait in the
    // event list, so the tests call app_drain_sim_events before they ask a channel what it plays.
    g_in_sim_step = 1;
    f = &g_fighters[0];
    v = &g_fighters[fighter_spawn(BODY_HUMANOID, 1400, 670, -1, 1.0f)];
    v->team = 0;
    // A combo of 1 makes the first hit score its plain force. The voice channel is fixed so the
    // tests know where the fighter's own sounds go: channel 3 + 2.
    f->combo = 1;
    f->voice_channel = 3;
  }
  void TearDown() override {
    g_in_sim_step = 0;
    // The dojo test changes the game state, so it is put back here along with the step flag.
    g_game_state = STATE_PLAYING;
    probe_samples_clear();
    scenario_build();
  }
  Entity& pointer() { return g_entities[0]; }
  // The position is written both to the pointer entity and to the input record, since game code
  // reads either one. The lightning test sets the two apart to tell which is used where.
  void cursor(float x, float y) {
    pointer().x = {x, x};
    pointer().y = {y, y};
    g_player_inputs[0].x_copy = x;
    g_player_inputs[0].y_copy = y;
  }
  void place(Fighter* g, int32_t i, float x, float y) {
    BodyParticle& p = g->particles[i];
    // Previous and current are set alike, so a placed particle carries no speed into the test.
    p.x = p.prev_x = x;
    p.y = p.prev_y = y;
  }
  // Everything a strike needs: the right wrist armed at (1000, 400) and the button released
  // this step, a full attack line, chi 1, eight pips.
  void ready(int32_t limb = POINT_RIGHT_WRIST) {
    place(f, limb, 1000.0f, 400.0f);
    f->strike_limb = limb;
    g_player_inputs[0].right = 0;
    g_player_inputs[0].prev_right = 1;
    // Both the current and the previous alpha are set, so a value blended between the two is full
    // as well.
    g_entities[f->attack_line_ent].alpha = {255.0f, 255.0f};
    // On the pointer entity p4 holds the chi and aux_f the pips; a throw takes one pip and brings
    // p5 from 0.5 to 0.25.
    pointer().p4 = ent_word_f(1.0f);
    pointer().p5 = ent_word_f(0.5f);
    pointer().aux_f = 8.0f;
  }
  // A chi strike of fighter 0's `limb` that touched particle t of the victim this step.
  int32_t touching_strike(int32_t limb, int32_t t, float force) {
    // A strike's p0 is the fighter, p1 the limb, p2 the direction, p3 the force and p4 the value
    // that runs down as it fades.
    const int32_t s = ent_spawn(ENT_CHI_STRIKE, 0, 0, 0.9f, ent_word_i(0), ent_word_i(limb), ent_word_f(UTIL_PI / 2.0f),
                                ent_word_f(force), ent_word_f(200.0f), 0, 0, ent_word_f(1.3f), -1);
    BodyParticle& p = f->particles[limb];
    // The contact is written by hand in the form body_find_contacts leaves it, so the next update
    // of the strike finds a touch without any body step.
    p.hit_state = 2;
    p.hit_by_fighter = v->slot;
    p.hit_by_particle = t;
    f->striking = 1;
    return s;
  }
};

// ---------------------------------------------------------------- the throw

TEST_F(CombatTest, StrikeSpeedFromTheLimbsDistance) {
  struct Case {
    float distance;
    bool thrown;
    float speed;
  };
  // The speed is the distance over 8, and below 128 no strike is thrown: 128 / 8 = 16, while 2000
  // / 8 = 250 is held to 128.
  for (const Case& c : {Case{127.0f, false, 0.0f}, Case{128.0f, true, 16.0f}, Case{2000.0f, true, 128.0f}}) {
    SetUp();
    ready();
    cursor(1000.0f, 400.0f - c.distance);
    fighter_strike(f);
    const std::vector<int32_t> strikes = slots_of(ENT_CHI_STRIKE);
    ASSERT_EQ(strikes.size(), c.thrown ? 1u : 0u) << c.distance;
    if (!c.thrown) {
      // A refused throw must not cost a pip.
      EXPECT_EQ(pointer().aux_f, 8.0f);
      EXPECT_EQ(f->striking, 0);
      continue;
    }
    const Entity& e = g_entities[strikes[0]];
    EXPECT_EQ(ent_int(e.p0), 0);
    EXPECT_EQ(ent_int(e.p1), POINT_RIGHT_WRIST);
    // The cursor is straight above the limb, so the arc tangent is 0 and the direction is pi.
    EXPECT_EQ(ent_float(e.p2), UTIL_PI - util_atan2f(0.0f, c.distance));
    EXPECT_EQ(ent_float(e.p3), c.speed);
    EXPECT_EQ(ent_float(e.p4), 200.0f);
    EXPECT_EQ(ent_float(e.p7), 1.3f);
    EXPECT_EQ(e.x.cur, 1000.0f);
    EXPECT_EQ(e.y.cur, 400.0f);
    EXPECT_EQ(e.depth.cur, 0.999f);  // the strike's own set-up puts it just before the fighters
    EXPECT_EQ(e.team, 1);
    EXPECT_EQ(e.radius, 64);
    EXPECT_EQ(ent_float(pointer().p5), 0.25f);
    EXPECT_EQ(pointer().aux_f, 7.0f);
    EXPECT_EQ(f->striking, 1);
    app_drain_sim_events();
    EXPECT_EQ(snd_channel_sample(f->voice_channel + 2), SAMPLE_STRIKE_SWING);
  }
}

TEST_F(CombatTest, EachPreconditionWithholdsTheStrike) {
  struct Case {
    const char* what;
    // Spoils one condition after ready has met them all, so the refusal can only come from that
    // one. The lambdas capture nothing, which lets them convert to plain function pointers; the
    // fixture is passed in instead.
    void (*spoil)(CombatTest&, Fighter*);
  };
  const Case cases[] = {
      {"button still down", [](CombatTest&, Fighter*) { g_player_inputs[0].right = 1; }},
      {"limb already armed", [](CombatTest&, Fighter* f) { f->particles[POINT_RIGHT_WRIST].hit_state = 1; }},
      {"attack line at exactly 200",
       [](CombatTest&, Fighter* f) { g_entities[f->attack_line_ent].alpha = {200.0f, 200.0f}; }},
      {"chi 0.0001", [](CombatTest& t, Fighter*) { t.pointer().p4 = ent_word_f(0.0001f); }},
      {"half a pip", [](CombatTest& t, Fighter*) { t.pointer().aux_f = 0.5f; }},
      {"an elbow", [](CombatTest& t, Fighter* f) {
         // The elbow is placed where the wrist would be, so only the kind of limb is wrong.
         t.place(f, POINT_RIGHT_ELBOW, 1000.0f, 400.0f);
         f->strike_limb = POINT_RIGHT_ELBOW;
       }},
      {"bleeding", [](CombatTest&, Fighter* f) { f->bleed_ticks = 1; }},
      {"stunned", [](CombatTest&, Fighter* f) { f->stun_ticks = 1; }},
  };
  for (const Case& c : cases) {
    SetUp();
    ready();
    cursor(1000.0f, 0.0f);
    c.spoil(*this, f);
    fighter_strike(f);
    EXPECT_TRUE(slots_of(ENT_CHI_STRIKE).empty()) << c.what;
    // The half-pip row changes aux_f itself and is expected to keep 0.5; the others keep the 8
    // from ready. The row is recognised by its position in the table, so a row added before it
    // means changing the index 4.
    EXPECT_EQ(pointer().aux_f, c.spoil == cases[4].spoil ? 0.5f : 8.0f) << c.what;
    EXPECT_EQ(f->striking, 0) << c.what;
  }
}

TEST_F(CombatTest, FlameAddsAFireballAndSpendsACharge) {
  ready();
  cursor(1000.0f, 0.0f);  // 400 away: speed 50
  f->power = POWER_FLAME;
  f->charges = 1;
  fighter_strike(f);
  const std::vector<int32_t> balls = slots_of(ENT_FIREBALL);
  ASSERT_EQ(balls.size(), 1u);
  const Entity& b = g_entities[balls[0]];
  // The fireball leaves at a third of the strike's speed: 400 / 8 = 50, and 50 / 3.
  EXPECT_EQ(ent_float(b.p3), 50.0f / 3.0f);
  EXPECT_EQ(ent_float(b.p4), 200.0f);
  EXPECT_EQ(ent_float(b.p5), 1.0f);
  EXPECT_EQ(ent_float(b.p6), 0.0f);
  EXPECT_EQ(f->charges, 0);
  // Spending the last charge takes the power away as well. In the lightning test one charge is
  // left of two and the power stays.
  EXPECT_EQ(f->power, POWER_NONE);
  app_drain_sim_events();
  EXPECT_EQ(snd_channel_sample(CH_EFFECT_1), SAMPLE_FIREBALL);
  // An ankle strike throws no fireball.
  SetUp();
  ready(POINT_LEFT_ANKLE);
  cursor(1000.0f, 0.0f);
  f->power = POWER_FLAME;
  f->charges = 2;
  fighter_strike(f);
  EXPECT_EQ(slots_of(ENT_CHI_STRIKE).size(), 1u);
  EXPECT_TRUE(slots_of(ENT_FIREBALL).empty());
  // The power stays untouched when the striking limb is an ankle, so the charges are not spent.
  EXPECT_EQ(f->charges, 2);
}

TEST_F(CombatTest, LightningBoltFromTheRightHandAndAnExplosionAtTheCursor) {
  ready(POINT_LEFT_WRIST);
  cursor(1000.7f, 0.0f);
  g_player_inputs[0].x_copy = 1234.0f;  // the explosion takes the record's copy
  g_player_inputs[0].y_copy = -50.0f;
  f->power = POWER_LIGHTNING;
  f->charges = 2;
  fighter_strike(f);
  const std::vector<int32_t> bolts = slots_of(ENT_LIGHTNING_BOLT);
  const std::vector<int32_t> blasts = slots_of(ENT_EXPLOSION);
  ASSERT_EQ(bolts.size(), 1u);
  ASSERT_EQ(blasts.size(), 1u);
  // The bolt hangs on limb entity 12 although the left wrist is striking.
  EXPECT_EQ(ent_int(g_entities[bolts[0]].p0), f->limb_ents[12]);
  // The bolt's end comes from the pointer entity and is cut to a whole number, 1000.7 to 1000,
  // while the explosion below uses the 1234 and -50 of the input record.
  EXPECT_EQ(ent_int(g_entities[bolts[0]].p1), 1000);
  EXPECT_EQ(ent_float(g_entities[bolts[0]].p2), 0.0f);
  const Entity& x = g_entities[blasts[0]];
  EXPECT_EQ(x.x.cur, 1234.0f);
  EXPECT_EQ(x.y.cur, -50.0f);
  EXPECT_EQ(ent_int(x.p0), 1);
  EXPECT_EQ(ent_int(x.p1), 1);
  EXPECT_EQ(ent_float(x.p2), 0.0f);
  EXPECT_EQ(f->charges, 1);
  EXPECT_EQ(f->power, POWER_LIGHTNING);
  app_drain_sim_events();
  EXPECT_EQ(snd_channel_sample(CH_EFFECT_1), SAMPLE_LIGHTNING);
}

// ---------------------------------------------------------------- the striking limb

class LimbChoice : public CombatTest {
 protected:
  // Head (1000, 300), pelvis (1000, 500), wrists (900 | 1100, 400), ankles (900 | 1100, 670).
  void SetUp() override {
    CombatTest::SetUp();
    place(f, POINT_HEAD, 1000, 300);
    place(f, POINT_PELVIS, 1000, 500);
    place(f, POINT_LEFT_WRIST, 900, 400);
    place(f, POINT_RIGHT_WRIST, 1100, 400);
    place(f, POINT_LEFT_ANKLE, 900, 670);
    place(f, POINT_RIGHT_ANKLE, 1100, 670);
    // Down in this step and the last one: the button is held, neither just pressed nor just
    // released.
    g_player_inputs[0].right = 1;
    g_player_inputs[0].prev_right = 1;
    f->strike_limb = LIMB_NONE;
    f->last_strike_limb = LIMB_NONE;
    // Well past the 8 within which a new press takes the last limb again, so the distance and
    // angle rules decide unless a test lowers it.
    f->strike_clicks = 50;
    f->cannon_ent = 0;
  }
  // Moves the cursor and runs one choice. A limb already chosen is kept while the button is held,
  // so tests set strike_limb back to LIMB_NONE before asking for a new choice.
  int32_t choose(float x, float y) {
    cursor(x, y);
    fighter_select_strike_limb(f);
    return f->strike_limb;
  }
};

TEST_F(LimbChoice, NearestWithTheHeadFirst) {
  EXPECT_EQ(choose(1090, 410), POINT_RIGHT_WRIST);
  EXPECT_EQ(f->last_strike_limb, POINT_RIGHT_WRIST);
  EXPECT_EQ(f->strike_clicks, 0);
  f->strike_limb = LIMB_NONE;
  f->strike_clicks = 50;
  // Equally near the head and the left wrist: the head, tested first, keeps it.
  EXPECT_EQ(choose(950, 350), POINT_HEAD);
  f->strike_limb = LIMB_NONE;
  f->strike_clicks = 50;
  EXPECT_EQ(choose(1100, 650), POINT_RIGHT_ANKLE);
}

TEST_F(LimbChoice, FarCursorsGoByAngleOrToTheCannon) {
  // 450 from the pelvis straight up: the angle rule, which picks the head there.
  const int32_t by_angle = choose(1000, 50);
  f->strike_limb = LIMB_NONE;
  cursor(1000, 50);
  EXPECT_EQ(by_angle, fighter_pick_limb_by_angle(f));
  // 450 away, 115 degrees clockwise from up: the angle rule's wrist, though the ankle is nearer.
  f->strike_limb = LIMB_NONE;
  f->strike_clicks = 50;
  // The cursor is 408 right of the pelvis and 190 below it, which is 450 away. The ankle at (1100,
  // 670) is about 309 from the cursor and the wrist about 423, so the nearest-limb rule would give
  // the ankle.
  EXPECT_EQ(choose(1408, 690), POINT_RIGHT_WRIST);
  EXPECT_EQ(f->strike_clicks, 0);
  // With a head cannon, beyond 500 the head is chosen whatever the angle.
  f->strike_limb = LIMB_NONE;
  f->cannon_ent = 5;
  // 602 from the pelvis and 750 from the head, so beyond 500 measured from either.
  EXPECT_EQ(choose(1450, 900), POINT_HEAD);
  EXPECT_EQ(f->last_strike_limb, POINT_HEAD);
  EXPECT_EQ(f->strike_clicks, 0);
}

TEST_F(LimbChoice, QuickPressReArmsTheSameLimbUnlessACannon) {
  f->last_strike_limb = POINT_LEFT_ANKLE;
  f->strike_clicks = 6;  // becomes 7 < 8
  // The cursor is 10 from the head, so the ankle can only come from the quick-press rule. The
  // counter is raised before it is compared: 6 becomes 7 and passes, 7 becomes 8 and does not.
  EXPECT_EQ(choose(1000, 310), POINT_LEFT_ANKLE);
  f->strike_limb = LIMB_NONE;
  f->strike_clicks = 7;  // becomes 8: too late
  EXPECT_EQ(choose(1000, 310), POINT_HEAD);
  f->strike_limb = LIMB_NONE;
  f->last_strike_limb = POINT_LEFT_ANKLE;
  f->strike_clicks = 2;
  f->cannon_ent = 5;
  // A count of 2 would be quick enough, but wearing a cannon switches the rule off and the head is
  // chosen by distance.
  EXPECT_EQ(choose(1000, 310), POINT_HEAD);
}

TEST_F(LimbChoice, ClicksWrapAndReleaseClears) {
  f->strike_limb = POINT_HEAD;  // held
  f->strike_clicks = STRIKE_CLICKS_WRAP;
  EXPECT_EQ(choose(1000, 310), POINT_HEAD);
  // The counter falls back to 100 and not to 0; a count below 8 would make a press after a very
  // long wait look like a quick one.
  EXPECT_EQ(f->strike_clicks, 100);
  g_player_inputs[0].right = 0;  // released this step
  // A release drops the limb and restarts the count, so the next quick press is measured from
  // here.
  EXPECT_EQ(choose(1000, 310), LIMB_NONE);
  EXPECT_EQ(f->strike_clicks, 0);
  g_player_inputs[0].prev_right = 0;
  f->strike_clicks = 40;
  choose(1000, 310);
  // With the button up in both steps the counter just runs on by one for each call.
  EXPECT_EQ(f->strike_clicks, 41);
  choose(1000, 1400);  // more than 1000 from the head
  EXPECT_EQ(f->strike_clicks, 0);
}

// ---------------------------------------------------------------- the chi strike

TEST_F(CombatTest, ChiStrikeDamage) {
  struct Case {
    const char* what;
    int32_t limb, t;
    float force, damage_factor, lost;
  };
  // The damage is the force over 1000, doubled for an ankle, times the victim's damage factor: 64
  // with an ankle gives 0.128, and 100 with an ankle at factor 0.2 gives 0.2 * 0.2 = 0.04.
  const Case cases[] = {
      {"ankle on the head", POINT_LEFT_ANKLE, POINT_HEAD, 64.0f, 1.0f, 0.128f},
      {"wrist", POINT_RIGHT_WRIST, POINT_CHEST, 64.0f, 1.0f, 0.064f},
      {"wrist, 100", POINT_LEFT_WRIST, POINT_NECK, 100.0f, 1.0f, 0.1f},
      {"ankle, 100", POINT_RIGHT_ANKLE, POINT_LEFT_KNEE, 100.0f, 1.0f, 0.2f},
      {"ankle, factor 0.2", POINT_RIGHT_ANKLE, POINT_RIGHT_ANKLE, 100.0f, 0.2f, 0.04f},
  };
  for (const Case& c : cases) {
    SetUp();
    v->damage_factor = c.damage_factor;
    // Taken before the hit, so the check below measures only what this hit adds. The curve's
    // target is read because the score shown may still be on its way there.
    const float score = util_curve_target(&f->score_curve);
    const int32_t s = touching_strike(c.limb, c.t, c.force);
    ent_update(g_entities[s]);
    EXPECT_NEAR(1.0f - v->health, c.lost, 1e-6f) << c.what;
    EXPECT_EQ(v->bleed_ticks, 16) << c.what;
    EXPECT_EQ(v->bleed_particle, c.t) << c.what;
    EXPECT_NEAR(v->hurt, 0.3f, 1e-6f) << c.what;
    EXPECT_EQ(v->last_attacker, 0) << c.what;
    EXPECT_EQ(f->stun_ticks, 16) << c.what;
    // The gain is the force times the combo, which SetUp left at 1; the hit then raises the combo
    // to 2.
    EXPECT_EQ(util_curve_target(&f->score_curve), score + c.force) << c.what;
    EXPECT_EQ(f->combo, 2) << c.what;
    EXPECT_EQ(f->combo_ticks, 32) << c.what;
    EXPECT_EQ(f->striking, 0) << c.what;
    EXPECT_EQ(f->particles[c.limb].hit_state, 0) << c.what;
    // A strike that lands is over in the same update: its entity is freed, and the limb is
    // disarmed so it cannot hit a second time.
    EXPECT_EQ(g_entities[s].type, ENT_NONE) << c.what;
    const std::vector<int32_t> popups = slots_of(ENT_SCORE_POPUP);
    ASSERT_EQ(popups.size(), 1u) << c.what;
    EXPECT_EQ(ent_int(g_entities[popups[0]].p1), static_cast<int32_t>(c.force)) << c.what;
    app_drain_sim_events();
    EXPECT_EQ(snd_channel_sample(CH_UI), SAMPLE_BODY_IMPACT) << c.what;
  }
}

TEST_F(CombatTest, SecondHitWithinTheComboScoresDouble) {
  ent_update(g_entities[touching_strike(POINT_RIGHT_WRIST, POINT_BELLY, 40.0f)]);
  app_drain_sim_events();
  // A force of 40 gives the crunch sound, where the 64 and 100 of the damage table give the body
  // impact.
  EXPECT_EQ(snd_channel_sample(CH_UI), SAMPLE_CRUNCH_IMPACT);
  const float after_one = util_curve_target(&f->score_curve);
  EXPECT_EQ(after_one, 40.0f);
  // The attacker is stunned for 16 ticks by its own hit; clearing them keeps that from having a
  // say in the second one.
  f->stun_ticks = 0;
  ent_update(g_entities[touching_strike(POINT_RIGHT_WRIST, POINT_BELLY, 40.0f)]);
  // The first hit raised the combo to 2, so 40 counts as 80 and the total becomes 120.
  EXPECT_EQ(util_curve_target(&f->score_curve), after_one + 80.0f);
  EXPECT_EQ(f->combo, 3);
  const std::vector<int32_t> popups = slots_of(ENT_SCORE_POPUP);
  ASSERT_EQ(popups.size(), 2u);
  // The popup's p4 is the combo it was scored with. Adding the two, 1 + 2, avoids relying on which
  // popup took which slot.
  EXPECT_EQ(ent_float(g_entities[popups.back()].p4) + ent_float(g_entities[popups.front()].p4), 3.0f);
}

// In a soccer match a hit that lands, far on the wrong side of the ball, is its team's foul; a
// blocked one and any hit outside soccer are not.
TEST_F(CombatTest, AHitFarOnTheWrongSideOfTheBallIsASoccerFoul) {
  struct Case {
    int32_t team, t;
    float ball_x;
    bool soccer;
    int32_t foul1, foul2;
  };
  // The attacker stands at 1000. For team 0 a ball 900 to the left is a foul and one 700 to the
  // left is not; for team 1 the ball must lie to the right. The fifth row touches a wrist and is
  // blocked, the last is not a soccer match.
  const Case cases[] = {
      {0, POINT_CHEST, 100.0f, true, 1, 0},        {0, POINT_CHEST, 300.0f, true, 0, 0},
      {1, POINT_HEAD, 1900.0f, true, 0, 1},        {1, POINT_HEAD, 100.0f, true, 0, 0},
      {0, POINT_LEFT_WRIST, 100.0f, true, 0, 0},  {0, POINT_CHEST, 100.0f, false, 0, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    Fighter* ball = fighter_at(fighter_spawn(BODY_SOCCER_BALL, 500, 300, -1, 1.0f));
    ASSERT_NE(ball, nullptr);
    g_ball_slot = ball->slot;
    Entity* head = ent_at(ball->head_ent);
    ASSERT_NE(head, nullptr);
    // The ball's place is read from its head entity, so that is what gets moved; the body's
    // particles stay where they were spawned.
    head->x.cur = head->x.prev = c.ball_x;
    g_mode_soccer = c.soccer ? 1 : 0;
    g_soccer_foul1 = g_soccer_foul2 = 0;
    f->team = c.team;
    f->body_x = 1000;
    ent_update(g_entities[touching_strike(POINT_RIGHT_ANKLE, c.t, 64.0f)]);
    EXPECT_EQ(g_soccer_foul1, c.foul1) << c.team << " " << c.t << " " << c.ball_x;
    EXPECT_EQ(g_soccer_foul2, c.foul2) << c.team << " " << c.t << " " << c.ball_x;
    // Cleared for each row and not left to SetUp, so the later tests do not run as a soccer match.
    g_mode_soccer = 0;
  }
  g_soccer_foul1 = g_soccer_foul2 = 0;
}

TEST_F(CombatTest, ForearmsHandsAndFeetBlock) {
  // Ten points block, among them the two spare ones. The feet are here, but the ankles are not: an
  // ankle that is touched takes damage, as in the last row of the damage table.
  for (int32_t t : {POINT_SPARE_5, POINT_LEFT_ELBOW, POINT_LEFT_WRIST, POINT_LEFT_HAND, POINT_RIGHT_ELBOW,
                    POINT_RIGHT_WRIST, POINT_RIGHT_HAND, POINT_LEFT_FOOT, POINT_RIGHT_FOOT, POINT_SPARE_18}) {
    SetUp();
    const int32_t s = touching_strike(POINT_RIGHT_ANKLE, t, 100.0f);
    ent_update(g_entities[s]);
    EXPECT_EQ(v->health, 1.0f) << t;
    // A blocked attacker is stunned for 24 ticks, longer than the 16 of a hit that lands and the 8
    // of a miss.
    EXPECT_EQ(f->stun_ticks, 24) << t;
    EXPECT_EQ(v->blocked, 1) << t;
    EXPECT_EQ(v->bleed_ticks, 0) << t;
    EXPECT_EQ(util_curve_target(&f->score_curve), 0.0f) << t;
    app_drain_sim_events();
    EXPECT_EQ(snd_channel_sample(CH_UI), SAMPLE_BLOCK) << t;
    EXPECT_EQ(g_entities[s].type, ENT_NONE) << t;
    EXPECT_EQ(f->striking, 0) << t;
    // The block pushes the touched particle along the strike (d = pi / 2: to the right).
    EXPECT_LT(v->particles[t].force_x, -199.0f) << t;
  }
}

TEST_F(CombatTest, AMissFadesOutByItsUpdateCount) {
  struct Case {
    float p4;
    int32_t updates;
  };
  // Each update takes 8 from p4 and the strike ends once it is below zero. 200 reaches exactly 0
  // after 25 updates and needs one more; 7.9 ends at once; 100.5 is at 4.5 after twelve and ends
  // on the thirteenth.
  for (const Case& c : {Case{200.0f, 26}, Case{7.9f, 1}, Case{100.5f, 13}}) {
    SetUp();
    f->striking = 1;
    const int32_t s = ent_spawn(ENT_CHI_STRIKE, 0, 0, 0.9f, ent_word_i(0), ent_word_i(POINT_HEAD), 0,
                                ent_word_f(16.0f), ent_word_f(c.p4), 0, 0, ent_word_f(1.3f), -1);
    // The starting alpha is 160 whatever p4 is; from the first update on it follows p4.
    EXPECT_EQ(g_entities[s].alpha.cur, 160.0f);
    int32_t n = 0;
    // The limit on n lets the test fail on its count, where a strike that failed to end would
    // otherwise hang it.
    while (g_entities[s].type == ENT_CHI_STRIKE && n < 100) {
      ent_update(g_entities[s]);
      ++n;
      if (n == 1 && c.p4 == 100.5f) {
        // 100.5 - 8 = 92.5, cut to a whole number.
        EXPECT_EQ(g_entities[s].alpha.cur, 92.0f);
      }
    }
    EXPECT_EQ(n, c.updates) << c.p4;
    EXPECT_EQ(f->particles[POINT_HEAD].hit_state, 0);
    EXPECT_EQ(f->striking, 0);
    EXPECT_EQ(f->stun_ticks, 8);
  }
}

TEST_F(CombatTest, DriveIsAQuarterInTheAir) {
  for (int32_t planted : {1, 0}) {
    SetUp();
    f->planted_feet = planted;
    const int32_t s = ent_spawn(ENT_CHI_STRIKE, 0, 0, 0.9f, ent_word_i(0), ent_word_i(POINT_LEFT_WRIST),
                                ent_word_f(UTIL_PI / 2.0f), ent_word_f(64.0f), ent_word_f(200.0f), 0, 0,
                                ent_word_f(1.3f), -1);
    f->particles[POINT_LEFT_WRIST].force_x = 0.0f;
    ent_update(g_entities[s]);
    // With a foot planted the limb is driven by the full force of 64, in the air by 64 / 4 = 16.
    // The direction pi / 2 makes the sine 1, so the drive is all along x.
    EXPECT_EQ(f->particles[POINT_LEFT_WRIST].force_x, -util_sinf(UTIL_PI / 2.0f) * (planted ? 64.0f : 16.0f));
    // The update also arms the limb, which is what allows a later contact search to turn it into a
    // hit.
    EXPECT_EQ(f->particles[POINT_LEFT_WRIST].hit_state, 1);
  }
}

// ---------------------------------------------------------------- the weapon strike

class WeaponStrike : public CombatTest {
 protected:
  int32_t w = -1;
  void SetUp() override {
    CombatTest::SetUp();
    f->weapon = WEAPON_BENDY_POLE;
    w = ent_spawn(ENT_WEAPON_STRIKE, 0, 0, 1.0f, ent_word_i(0), ent_word_i(POINT_SPARE_18), ent_word_f(0.0f),
                  ent_word_f(1.0f), 0, 0, 0, ent_word_f(1.3f), -1);
  }
  // The tip moved `moved` units this step and touched particle t of the victim.
  void swing(float moved, int32_t t = -1) {
    // The speed s used by the tests is the tip's movement in one step over 200, so 100 is 0.5 and
    // 200 is 1. Without a t the contact fields stay as the last update left them.
    BodyParticle& tip = f->particles[POINT_SPARE_18];
    tip.prev_x = 1000.0f;
    tip.prev_y = 300.0f;
    tip.x = 1000.0f + moved;
    tip.y = 300.0f;
    if (t >= 0) {
      tip.hit_state = 2;
      tip.hit_by_fighter = v->slot;
      tip.hit_by_particle = t;
    }
    ent_update(g_entities[w]);
  }
  float durability() { return ent_float(g_entities[w].p3); }
};

TEST_F(WeaponStrike, ArmedOnlyAboveHalfSpeed) {
  swing(100.0f);  // s = 0.5
  // Exactly half speed is not enough to arm the tip; 101 / 200 = 0.505 is.
  EXPECT_EQ(f->particles[POINT_SPARE_18].hit_state, 0);
  swing(101.0f);
  EXPECT_EQ(f->particles[POINT_SPARE_18].hit_state, 1);
  swing(50.0f);  // s = 0.25: disarmed and unseen
  EXPECT_EQ(f->particles[POINT_SPARE_18].hit_state, 0);
  EXPECT_EQ(g_entities[w].alpha.cur, 0.0f);
}

TEST_F(WeaponStrike, HitsOncePerCooldownAndWears) {
  // A swing at 0.6 is armed but does no damage, even with the contact in place. The damage table
  // below hits at 0.8, so the speed needed to hurt lies above the one needed to arm.
  swing(120.0f, POINT_CHEST);  // s = 0.6: not fast enough
  EXPECT_EQ(v->health, 1.0f);
  swing(200.0f, POINT_CHEST);  // s = 1
  // The bendy pole takes 0.6 at full speed from a health of 1.
  EXPECT_NEAR(v->health, 0.4f, 1e-6f);
  EXPECT_EQ(durability(), 0.75f);
  EXPECT_EQ(ent_float(g_entities[w].p2), 32.0f);
  EXPECT_EQ(v->bleed_ticks, 16);
  EXPECT_EQ(v->last_attacker, 0);
  EXPECT_EQ(f->stun_ticks, 16);
  EXPECT_EQ(util_curve_target(&f->score_curve), 100.0f);
  app_drain_sim_events();
  EXPECT_EQ(snd_channel_sample(CH_UI), SAMPLE_CRUNCH_IMPACT);
  // The cooldown starts at 32 and falls by one for each update, so these swings bring it to 1 with
  // the contact renewed every time. The next one reaches 0 and hits again: 0.4 - 0.6 = -0.2, and a
  // second quarter of the durability goes.
  for (int32_t k = 0; k < 31; ++k) swing(200.0f, POINT_CHEST);  // cooling down
  EXPECT_NEAR(v->health, 0.4f, 1e-6f);
  swing(200.0f, POINT_CHEST);
  EXPECT_NEAR(v->health, -0.2f, 1e-6f);
  EXPECT_EQ(durability(), 0.5f);
}

TEST_F(WeaponStrike, DamageByWeapon) {
  struct Case {
    int32_t weapon;
    float factor;
  };
  for (const Case& c : {Case{WEAPON_BENDY_POLE, 0.6f}, Case{WEAPON_SHORT_SWORD, 0.3f},
                        Case{WEAPON_DOG_ON_A_LEASH, 0.1f}, Case{WEAPON_NUNCHUKA, 0.2f},
                        Case{WEAPON_BALL_AND_CHAIN, 0.2f}}) {
    SetUp();
    f->weapon = c.weapon;
    v->damage_factor = 0.5f;
    swing(160.0f, POINT_PELVIS);  // s = 0.8
    // The loss is speed times weapon factor times damage factor; the pole at 0.8 gives 0.8 * 0.6 *
    // 0.5 = 0.24.
    EXPECT_NEAR(1.0f - v->health, 0.8f * c.factor * 0.5f, 1e-6f) << c.weapon;
  }
}

TEST_F(WeaponStrike, ParriesStunBothAndCostNothing) {
  struct Case {
    int32_t own, theirs, t, sample;
    bool spark;
  };
  // A short sword on either side gives sample 47 and a spark. Otherwise a bendy pole or a ball and
  // chain gives 49, and what is left gives 48. In the second and fourth rows the touched particle
  // belongs to the victim's weapon, not to an arm.
  const Case cases[] = {
      {WEAPON_SHORT_SWORD, WEAPON_SHORT_SWORD, POINT_LEFT_WRIST, 47, true},
      {WEAPON_NUNCHUKA, WEAPON_SHORT_SWORD, POINT_SPARE_18, 47, true},
      {WEAPON_BALL_AND_CHAIN, WEAPON_NONE, POINT_RIGHT_WRIST, 49, false},
      {WEAPON_NUNCHUKA, WEAPON_BENDY_POLE, 20, 49, false},
      {WEAPON_NUNCHUKA, WEAPON_NONE, POINT_LEFT_WRIST, 48, false},
  };
  for (const Case& c : cases) {
    SetUp();
    f->weapon = c.own;
    v->weapon = c.theirs;
    // Particle 20 lies beyond a bare humanoid's own points, so the body is made long enough for it
    // to count.
    v->particle_count = 24;
    swing(200.0f, c.t);
    EXPECT_EQ(v->health, 1.0f) << c.t;
    // A parry wears nothing off the weapon; the price is 10 ticks of stun for both sides.
    EXPECT_EQ(durability(), 1.0f) << c.t;
    EXPECT_EQ(f->stun_ticks, 10) << c.t;
    EXPECT_EQ(v->stun_ticks, 10) << c.t;
    app_drain_sim_events();
    EXPECT_EQ(snd_channel_sample(CH_UI), c.sample) << c.t;
    EXPECT_EQ(slots_of(ENT_FUSE_SPARK).size(), c.spark ? 1u : 0u) << c.t;
  }
}

TEST_F(WeaponStrike, PassingTipBreaksPotsWithoutContact) {
  // No contact is set in this test: the pots break by their distance from the strike. This one is
  // 20 across and 100 down from (1120, 300), 102 in all; the far one is 130 away and survives.
  const int32_t near = ent_spawn(ENT_POT, 1100.0f, 400.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
  const int32_t far = ent_spawn(ENT_POT, 1250.0f, 300.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), -1);
  swing(120.0f);  // alpha 76, the strike at (1120, 300): the near pot lies 102 away
  EXPECT_EQ(g_entities[near].health, 0.0f);
  EXPECT_EQ(g_entities[far].health, 1.0f);
  EXPECT_EQ(f->stun_ticks, 8);
  // Below alpha 65 nothing breaks.
  g_entities[near].health = 1.0f;
  // The alpha is 128 times the speed, cut to a whole number: 120 / 200 gives 76 and 100 / 200
  // gives 64, just too faint. The pot's health was put back to 1 so that a second break would
  // show.
  swing(100.0f);  // alpha 64
  EXPECT_EQ(g_entities[near].health, 1.0f);
}

// ---------------------------------------------------------------- bleeding and death

// The next n draws of the simulation stream from its present seed.
std::vector<int32_t> next_draws(int32_t n) {
  // The draws are made from a copy of the seed, so looking ahead does not move the simulation's
  // own stream.
  uint32_t seed = g_sim_seed;
  std::vector<int32_t> out;
  for (int32_t k = 0; k < n; ++k) out.push_back(util_rng_next(&seed));
  return out;
}

TEST_F(CombatTest, BleedingSpillsFiveDropsAndTheFighterFalls) {
  f->bleed_ticks = 3;
  f->bleed_particle = POINT_CHEST;
  place(f, POINT_CHEST, 100.7f, -50.6f);
  f->standing = 1;
  f->particles[POINT_LEFT_ANKLE].pinned = f->particles[POINT_RIGHT_ANKLE].pinned = 1;
  // Each drop: one draw for its direction, then its set-up's three (width, angle, speed).
  const std::vector<int32_t> draws = next_draws(20);
  uint32_t seed_after = g_sim_seed;
  for (int32_t k = 0; k < 20; ++k) util_rng_next(&seed_after);
  fighter_bleed(f);
  const std::vector<int32_t> drops = slots_of(ENT_BLOOD);
  ASSERT_EQ(drops.size(), 5u);
  const float speeds[5] = {16, 24, 10, 10, 10};
  for (int32_t k = 0; k < 5; ++k) {
    // Spawned into a last-in, first-out list: the first drop took the first free slot.
    const Entity& e = g_entities[drops[k]];
    // The chest at (100.7, -50.6) is cut toward zero, so y becomes -50 and not -51.
    EXPECT_EQ(e.x.cur, 100.0f);
    EXPECT_EQ(e.y.cur, -50.0f);
    EXPECT_EQ(ent_int(e.p0), 255);
    EXPECT_EQ(ent_int(e.p1), 64);
    EXPECT_EQ(ent_float(e.p2), 64.0f);
    // The direction comes out between 0 and 3.99 in steps of 0.01, and the width below between 8
    // and 23.
    EXPECT_EQ(ent_float(e.p3), static_cast<float>(draws[4 * k] % 400) * 0.01f);
    EXPECT_EQ(e.width.cur, static_cast<float>(8 + draws[4 * k + 1] % 16));
    EXPECT_EQ(ent_float(e.p4), speeds[k]);
  }
  // The seed shows the number of draws exactly. One draw more or less would shift every later
  // random choice in the simulation, even if the drops looked right.
  EXPECT_EQ(g_sim_seed, seed_after);  // one draw per drop and its set-up's, no more
  EXPECT_EQ(f->bleed_ticks, 2);
  // Bleeding also knocks the fighter off its feet: it no longer stands, and both ankles are
  // released so the body can fall.
  EXPECT_EQ(f->standing, 0);
  EXPECT_EQ(f->particles[POINT_LEFT_ANKLE].pinned, 0);
  EXPECT_EQ(f->particles[POINT_RIGHT_ANKLE].pinned, 0);
  // Neither bleeding nor dead: nothing at all.
  f->bleed_ticks = 0;
  const uint32_t before = g_sim_seed;
  fighter_bleed(f);
  EXPECT_EQ(g_sim_seed, before);
  EXPECT_EQ(slots_of(ENT_BLOOD).size(), 5u);
}

TEST_F(CombatTest, DeathSequence) {
  f->health = 0.0f;
  f->character = 3;
  f->stun_ticks = 5;
  f->particles[POINT_PELVIS].pinned = 1;
  const uint32_t seed = g_sim_seed;
  fighter_update_death(f);
  // The first tick of death does the most: the sound, three drops of blood and the one spirit,
  // which carries the fighter's character in p0. The stun ends and the pelvis is released, so the
  // body drops.
  EXPECT_EQ(f->death_ticks, 1);
  app_drain_sim_events();
  EXPECT_EQ(snd_channel_sample(f->voice_channel + 2), SAMPLE_DEATH);
  EXPECT_EQ(slots_of(ENT_BLOOD).size(), 3u);
  ASSERT_EQ(slots_of(ENT_SPIRIT).size(), 1u);
  EXPECT_EQ(ent_int(g_entities[slots_of(ENT_SPIRIT)[0]].p0), 3);
  EXPECT_NE(g_sim_seed, seed);
  EXPECT_EQ(f->stun_ticks, 0);
  EXPECT_EQ(f->particles[POINT_PELVIS].pinned, 0);

  // The counter is raised before it is looked at, so this call runs as tick 41.
  f->death_ticks = 40;  // blood without a spirit
  fighter_update_death(f);
  EXPECT_EQ(slots_of(ENT_BLOOD).size(), 6u);
  EXPECT_EQ(slots_of(ENT_SPIRIT).size(), 1u);
  f->death_ticks = 99;  // becomes 100: nothing more
  fighter_update_death(f);
  EXPECT_EQ(slots_of(ENT_BLOOD).size(), 6u);
  f->death_ticks = 1000;
  fighter_update_death(f);
  // The counter is set back to 500 and stays far beyond the ticks that bring blood or a spirit, so
  // a body lying for long does not begin its death again.
  EXPECT_EQ(f->death_ticks, 500);
}

TEST_F(CombatTest, NoDeathSoundBloodOrDrawsInTheDojo) {
  g_game_state = STATE_DOJO;
  f->health = 0.0f;
  const uint32_t seed = g_sim_seed;
  for (int32_t k = 0; k < 50; ++k) fighter_update_death(f);
  // The counter still runs in the dojo; only what can be seen or heard is left out. An unchanged
  // seed after fifty calls shows that no drop was even prepared.
  EXPECT_EQ(f->death_ticks, 50);
  EXPECT_EQ(g_sim_seed, seed);
  EXPECT_TRUE(slots_of(ENT_BLOOD).empty());
  EXPECT_TRUE(slots_of(ENT_SPIRIT).empty());
  app_drain_sim_events();
  EXPECT_EQ(snd_channel_sample(f->voice_channel + 2), SAMPLE_NONE);
}

// ---------------------------------------------------------------- what a hit raises

struct Raised {
  uint16_t type;
  int32_t channel, value;
  float x;
};

std::vector<Raised> raised() {
  std::vector<Raised> out;
  for (int32_t i = 0; i < g_sim_events.count; ++i) {
    const SimEvent& e = g_sim_events.events[i];
    out.push_back({e.type, e.channel, e.value, e.x});
  }
  return out;
}

// One in-game step of the victim and a chi strike on its chest, as the game orders it: the
// fighters first, then the entity pass. The strike, at the world's origin, sounds off screen.
// With `sound_at`, where on screen the strike is as it lands.
void step_with_chi_hit(CombatTest& t, float* sound_at = nullptr) {
  fighter_update(t.v);
  Entity& e = g_entities[t.touching_strike(POINT_RIGHT_WRIST, POINT_CHEST, 64.0f)];
  // Worked out before the update, because the strike that lands is freed by it and its position
  // could not be relied on afterwards.
  if (sound_at) world_project(util_lerp(&e.x), util_lerp(&e.y), util_lerp(&e.depth), &sound_at[0], &sound_at[1]);
  ent_update(e);
}

TEST_F(CombatTest, AChiHitRaisesItsFlashAndSoundInOrder) {
  g_local_fighter = v->slot;  // the victim is played here: its flash shows
  const float zoom = util_lerp(&g_cam_zoom);
  float at[2] = {};
  step_with_chi_hit(*this, at);
  int32_t volume = 0, pan = 0;
  // The expected volume and pan come from the game's own rule, fed with the strike's place on
  // screen and the zoom as they are at the hit.
  snd_positional_rule(255, at[0], at[1], zoom, &volume, &pan);
  // At full volume the comparison below could not tell a sound placed by the rule from one played
  // as it is.
  ASSERT_LT(volume, 255);  // the zoom and the distance off screen both count
  const std::vector<Raised> got = raised();
  const Raised want[] = {
      {SIM_EVENT_DAMAGE_FLASH, 0, v->slot, 0.3f},
      {SIM_EVENT_SOUND_PLAY, CH_UI, SAMPLE_BODY_IMPACT, 0.0f},
      {SIM_EVENT_SOUND_VOLUME, CH_UI, volume, 0.0f},
      {SIM_EVENT_SOUND_PAN, CH_UI, pan, 0.0f},
  };
  // Four records and no more: the flash, then the sound as a play, a volume and a pan, with the
  // play ahead of the other two.
  ASSERT_EQ(got.size(), std::size(want));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].type, want[i].type) << i;
    EXPECT_EQ(got[i].channel, want[i].channel) << i;
    EXPECT_EQ(got[i].value, want[i].value) << i;
    EXPECT_EQ(got[i].x, want[i].x) << i;
  }

  // A camera that moves later in the step does not move the sound: its pair was fixed when raised.
  g_cam_zoom = {zoom + 3.0f, zoom + 3.0f};
  // Set to zero first, so the 0.3 seen after the drain can only come from the recorded event.
  g_damage_flash = 0.0f;
  app_drain_sim_events();
  EXPECT_EQ(g_sim_events.count, 0);
  EXPECT_EQ(g_damage_flash, 0.3f);
  EXPECT_EQ(snd_channel_sample(CH_UI), SAMPLE_BODY_IMPACT);
  EXPECT_EQ(snd_get_volume(CH_UI), volume);
  EXPECT_EQ(snd_get_pan(CH_UI), pan);
  g_damage_flash = 0.0f;
}

// The simulation's state after the step: everything the full snapshot holds.
uint32_t world_hash() {
  std::vector<uint8_t> bytes(SNAPSHOT_BYTES);
  int32_t n = 0;
  EXPECT_TRUE(world_serialize(bytes.data(), &n, false, false));
  // Only the n bytes actually written are hashed; the buffer has the size of the largest snapshot.
  return util_hash(bytes.data(), static_cast<uint32_t>(n), 0);
}

TEST_F(CombatTest, AFullEventListDropsOnlyThePresentation) {
  const auto run = [this](int32_t already_raised) {
    // Both runs start from the same rebuilt scenario, so their hashes differ only if the state of
    // the event list reached the simulation.
    SetUp();
    g_crowd_excitement = 0.0f;  // the hit adds to it, and the scenario leaves it as it was
    // The filler goes to another channel than the hit's sound, with values that tell which record
    // was the last one kept.
    for (int32_t i = 0; i < already_raised; ++i) sim_event_sound(CH_EFFECT_2, i % 100);
    step_with_chi_hit(*this);
    return world_hash();
  };
  const uint32_t with_room = run(0);
  EXPECT_EQ(g_sim_events.overflow, 0);
  EXPECT_EQ(g_sim_events.count, 4);

  // One place is left. The flash is raised first and takes it, and the play, volume and pan of the
  // sound find the list full.
  const uint32_t full = run(SIM_EVENT_CAPACITY - 1);
  // Equal hashes show that the hit did the same to the world whether or not its events could be
  // stored.
  EXPECT_EQ(full, with_room);
  EXPECT_EQ(g_sim_events.count, SIM_EVENT_CAPACITY);
  EXPECT_EQ(g_sim_events.overflow, 3);  // the sound's three records
  // The first records stay as raised: the filler, then the victim's flash.
  EXPECT_EQ(g_sim_events.events[SIM_EVENT_CAPACITY - 2].type, SIM_EVENT_SOUND_PLAY);
  EXPECT_EQ(g_sim_events.events[SIM_EVENT_CAPACITY - 2].value, (SIM_EVENT_CAPACITY - 2) % 100);
  EXPECT_EQ(g_sim_events.events[SIM_EVENT_CAPACITY - 1].type, SIM_EVENT_DAMAGE_FLASH);
  // The drain plays what was kept and leaves the overflow count for whoever watches it.
  app_drain_sim_events();
  EXPECT_EQ(g_sim_events.count, 0);
  EXPECT_EQ(g_sim_events.overflow, 3);
  // Each filler sound replaces the one before on this channel, so the last one kept is what it
  // plays after the drain.
  EXPECT_EQ(snd_channel_sample(CH_EFFECT_2), (SIM_EVENT_CAPACITY - 2) % 100);
  EXPECT_NE(snd_channel_sample(CH_UI), SAMPLE_BODY_IMPACT);
}

}  // namespace
