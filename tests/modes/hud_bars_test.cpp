// The status bars: one column per humanoid, its level brightening on screen, dimming to 16 off
// it and dark once dead; the pieces of a column (chi, the three bars, the face, the objective
// hand, the soccer marker) where and how they are drawn; the arrow toward a fighter off screen;
// and the flashing butterfly bar.
#include "hud_fixture.h"

namespace {

// Lays fighters out by hand, draws the status bars into the record of quads, and reads the quads
// back by index or by texture. Expected heights on screen are offsets from this base line. The
// brightness levels belong to columns, not to fighters, and carry over from one draw to the next,
// so each call of draw stands for one frame of fading and a longer fade is a loop of calls.
constexpr int32_t BASE = 150;

class HudBars : public HudTest {
 protected:
  // Emptying the record first makes index 0 the first quad of this draw; the levels are left as
  // the last draw set them.
  static void draw() {
    clear();
    hud_draw_status_bars(BASE);
  }
  // The chi bars: TEX_BAR sprites 12 high, in column order.
  static std::vector<HudSprite> chi_bars() {
    std::vector<HudSprite> out;
    // The count is held against the record's size as well, so that a count beyond it cannot lead
    // to reading a quad that was never stored.
    for (int32_t i = 0; i < g_gfx_record_count && i < GFX_RECORD_MAX; ++i) {
      const HudSprite s = hud_sprite_at(i);
      // The value bars use the same texture but are 3 high, so the height tells the chi bars
      // apart.
      if (s.texture == TEX_BAR && std::fabs(s.h - 12.0f) < 1e-3f) out.push_back(s);
    }
    return out;
  }
  // The chi charge is read from p4 of a pointer entity, as a fraction: 0.25 draws a bar 0.25 * 62
  // wide.
  static Entity& pointer(int32_t slot, float chi) {
    Entity& e = g_entities[slot];
    e.type = ENT_POINTER;
    e.p4 = ent_word_f(chi);
    return e;
  }
};

TEST_F(HudBars, ThreeHumanoidsTakeThreeColumnsAndTheirOwnLevels) {
  humanoid(0, 100.0f, 300.0f);
  humanoid(4, 300.0f, 300.0f);
  humanoid(9, -200.0f, 300.0f);  // off screen
  g_fighters[2].body_type = BODY_PUNCH_BAG;  // no column
  g_status_bar_levels[1] = 100.0f;
  g_status_bar_levels[2] = 50.0f;
  g_status_bar_levels[3] = 77.0f;
  draw();
  const std::vector<HudSprite> chi = chi_bars();
  ASSERT_EQ(chi.size(), 3u);
  // Columns go by order among the humanoids, so fighters 0, 4 and 9 take the first three. The
  // spacing is 800 / (3 + 1) = 200, and each column starts 12 to the left of its multiple.
  const float xs[3] = {188.0f, 388.0f, 588.0f};
  for (int32_t c = 0; c < 3; ++c) {
    EXPECT_FLOAT_EQ(chi[c].x, xs[c]) << c;
    EXPECT_FLOAT_EQ(chi[c].y, BASE - 65.0f);
  }
  // One draw adds 4 to a level on screen and takes 2 from one off screen.
  EXPECT_EQ(g_status_bar_levels[0], 4.0f);
  EXPECT_EQ(g_status_bar_levels[1], 104.0f);
  EXPECT_EQ(g_status_bar_levels[2], 48.0f) << "the column of fighter 9, off screen";
  EXPECT_EQ(g_status_bar_levels[3], 77.0f) << "no fourth column";
  EXPECT_EQ(chi[1].alpha, 52) << "chi shows at half the level";
}

TEST_F(HudBars, PastEightHumanoidsTheColumnsKeepTheirWidthAndRunOffTheEdge) {
  for (int32_t k = 0; k < 10; ++k) humanoid(k, 400.0f, 300.0f);
  // A full column is nine quads, so ten would need 90. With the three bars hidden a column is down
  // to chi, face and shadow, 30 in all.
  g_hud_show_health = g_hud_show_mushrooms = g_hud_show_butterflies = 0;  // the record holds 64 quads
  draw();
  const std::vector<HudSprite> chi = chi_bars();
  ASSERT_EQ(chi.size(), 10u);
  // The spacing stays at that of eight columns, 800 / 9 cut to 88. The tenth therefore starts at
  // 868, beyond the screen's right edge at 800.
  for (int32_t c = 0; c < 10; ++c) EXPECT_FLOAT_EQ(chi[c].x, static_cast<float>(88 - 12 + c * 88)) << c;
  EXPECT_EQ(g_status_bar_levels[9], 4.0f);
}

TEST_F(HudBars, ALevelFadesTo16OffScreenAndGoesDarkOnDeath) {
  Fighter& f = humanoid(0, 400.0f, 300.0f);
  g_status_bar_levels[0] = 200.0f;
  f.sound_x = 900.0f;
  // 91 draws at 2 each take 200 down to 18; the next reaches the floor of 16.
  for (int32_t i = 0; i < 91; ++i) draw();
  EXPECT_EQ(g_status_bar_levels[0], 18.0f);
  draw();
  EXPECT_EQ(g_status_bar_levels[0], 16.0f);
  draw();
  EXPECT_EQ(g_status_bar_levels[0], 16.0f) << "no lower while alive";
  EXPECT_EQ(hud_sprite_at(find(TEX_BAR_FRAME)).alpha, 16);

  f.sound_x = 400.0f;
  g_entities[f.head_ent].proj_y = 600.0f;  // the head on the bottom edge counts as off screen
  draw();
  EXPECT_EQ(g_status_bar_levels[0], 16.0f);
  g_entities[f.head_ent].proj_y = 599.0f;
  // Going up by 4 from 16, the level passes 255 on the 60th draw; the other ten show that it stays
  // there.
  for (int32_t i = 0; i < 70; ++i) draw();
  EXPECT_EQ(g_status_bar_levels[0], 255.0f);

  f.health = 0.0f;
  draw();
  // Death skips the fade: one draw takes the level from 255 to 0.
  EXPECT_EQ(g_status_bar_levels[0], 0.0f);
  EXPECT_EQ(hud_sprite_at(find(TEX_BAR_FRAME)).alpha, 0);
  // The dead fighter's face greys out.
  const int32_t shadow = find(TEX_FACE);
  ASSERT_GE(shadow, 0);
  // The shadow is recorded just before the face, hence the index plus one. Both are at about a
  // quarter of the 127 and 255 they have in life.
  EXPECT_EQ(hud_sprite_at(shadow).alpha, 32);
  EXPECT_EQ(hud_sprite_at(shadow + 1).alpha, 64);
}

TEST_F(HudBars, TheColumnsPiecesInOrder) {
  Fighter& f = humanoid(0, 400.0f, 300.0f, 200, 100, 50);
  f.health = 0.5f;
  // Half a bar, so a full one stands for 500; butterflies fill theirs at 6.
  f.mushroom = 250;
  f.butterflies = 2;
  f.character = 3;
  f.controller = 0;
  pointer(0, 0.25f);
  // The draw raises this to 104 before using it, which gives the frames and bars 104 and the chi
  // half of that, 52.
  g_status_bar_levels[0] = 100.0f;
  draw();
  ASSERT_EQ(g_gfx_record_count, 9);
  struct Piece {
    uint32_t texture;
    float x, y, w, h;
    int32_t alpha;
    int32_t blend;
    bool no_mip;
  };
  const float t = 388.0f;
  const Piece pieces[9] = {
      {TEX_BAR, t, BASE - 65, 0.25f * 62, 12, 52, BLEND_ADD, false},            // chi
      {TEX_BAR_FRAME, t, BASE - 50, 64, 16, 104, BLEND_ALPHA, true},           // health
      {TEX_BAR, t, BASE - 47, 0.5f * 62, 3, 104, BLEND_ALPHA, false},
      {TEX_BAR_FRAME + 1, t, BASE - 39, 64, 16, 104, BLEND_ALPHA, true},       // mushrooms
      {TEX_BAR, t, BASE - 36, 0.5f * 62, 3, 104, BLEND_ALPHA, false},
      {TEX_BAR_FRAME + 2, t, BASE - 28, 64, 16, 104, BLEND_ALPHA, true},       // butterflies
      {TEX_BAR, t, BASE - 25, 2.0f / 6.0f * 62, 3, 104, BLEND_ALPHA, false},
      {TEX_FACE + 3, t + 1, BASE - 74, 40, 40, 127, BLEND_ALPHA, false},        // the face's shadow
      {TEX_FACE + 3, t, BASE - 76, 40, 40, 255, BLEND_ALPHA, false},
  };
  for (int32_t i = 0; i < 9; ++i) {
    const Piece& p = pieces[i];
    const HudSprite s = hud_sprite_at(i);
    EXPECT_EQ(s.texture, p.texture) << i;
    EXPECT_FLOAT_EQ(s.x, p.x) << i;
    EXPECT_FLOAT_EQ(s.y, p.y) << i;
    EXPECT_NEAR(s.w, p.w, 1e-3f) << i;
    EXPECT_NEAR(s.h, p.h, 1e-3f) << i;
    EXPECT_EQ(s.alpha, p.alpha) << i;
    EXPECT_EQ(s.blend, p.blend) << i;
    EXPECT_EQ(s.no_mip, p.no_mip) << i;
    EXPECT_FLOAT_EQ(s.lod_bias, -1.0f) << i;
    // The first seven pieces take the fighter's colour. The face and its shadow do not: they are
    // plain white and black.
    if (i < 7) {
      EXPECT_EQ(s.red, 200) << i;
      EXPECT_EQ(s.green, 100) << i;
      EXPECT_EQ(s.blue, 50) << i;
    }
  }
  const HudSprite shadow = hud_sprite_at(7), face = hud_sprite_at(8);
  EXPECT_EQ(shadow.red + shadow.green + shadow.blue, 0);
  EXPECT_EQ(face.red + face.green + face.blue, 3 * 255);
  EXPECT_FLOAT_EQ(face.u1, 0.25f);
  EXPECT_FLOAT_EQ(face.v1, 0.25f);

  // Each flag hides its own frame and bar; full bars stop at 62.
  f.health = 3.0f;
  g_hud_show_mushrooms = 0;
  g_hud_show_butterflies = 0;
  draw();
  // What is left is chi, the health frame with its bar, and the face with its shadow.
  ASSERT_EQ(g_gfx_record_count, 5);
  EXPECT_EQ(hud_sprite_at(1).texture, TEX_BAR_FRAME);
  EXPECT_NEAR(hud_sprite_at(2).w, 62.0f, 1e-3f);
  EXPECT_EQ(hud_sprite_at(3).texture, TEX_FACE + 3);
}

TEST_F(HudBars, AnArrowOnTheEdgePointsAtAFighterOffScreen) {
  struct Case {
    float x, head_y;
    bool drawn;
    float ax, ay, size, angle;
    int32_t alpha;
  };
  // Offsets run from the middle of the screen, and the arrow sits 13 inside its edge, so at most
  // 387 across or 287 up or down. Size is 65 over the distance in units of 300, a divisor that
  // stops at 3: 800 away gives 24.4, and 1000 or 1200 gives 21.7. Alpha follows 255 * 600 /
  // distance: 191, 153 and 127. Angles are negative upward because y grows downward.
  const Case cases[] = {
      {1200.0f, 300.0f, true, 787.0f, 300.0f, 13.0f * 5.0f / (800.0f / 300.0f), 0.0f, 191},  // right
      {400.0f, -900.0f, true, 400.0f, 13.0f, 13.0f * 5.0f / 3.0f, -1.5707964f, 127},       // far above
      // Onto the left edge at (-387, -290.25), then onto the top one at (-382.67, -287).
      {-400.0f, -300.0f, true, 400.0f - 387.0f * 287.0f / 290.25f, 13.0f, 13.0f * 5.0f / 3.0f, -2.4980915f, 153},
      {700.0f, 500.0f, false, 0, 0, 0, 0, 0},  // on screen
  };
  for (const Case& c : cases) {
    reset_hud_world();
    humanoid(0, c.x, c.head_y);
    draw();
    const int32_t i = find(590);
    if (!c.drawn) {
      EXPECT_EQ(i, -1) << c.x;
      continue;
    }
    ASSERT_GE(i, 0) << c.x;
    const HudSprite s = hud_sprite_at(i);
    EXPECT_NEAR(s.x, c.ax, 0.05f) << c.x;
    EXPECT_NEAR(s.y, c.ay, 0.05f) << c.x;
    EXPECT_NEAR(s.w, c.size, 1e-3f) << c.x;
    EXPECT_NEAR(s.h, c.size, 1e-3f) << c.x;
    EXPECT_NEAR(s.angle, c.angle, 1e-4f) << c.x;
    EXPECT_EQ(s.alpha, c.alpha) << c.x;
    EXPECT_EQ(s.red, 255);
  }
  reset_hud_world();
  humanoid(0, 1200.0f, 300.0f).health = 0.0f;
  draw();
  EXPECT_EQ(find(590), -1) << "no arrow toward the dead";
}

TEST_F(HudBars, ThreeButterfliesFlashRedAndSixFlashYellowAndBlue) {
  Fighter& f = humanoid(0, 400.0f, 300.0f, 10, 20, 30);
  // The counts sit on both sides of the changes at 3 and 6, and 9 lies beyond a full bar.
  for (const int32_t n : {2, 3, 5, 6, 9}) {
    f.butterflies = n;
    bool varied = false;
    int32_t first_green = -1;
    for (int32_t frame = 0; frame < 20; ++frame) {
      draw();
      const int32_t i = find(TEX_BAR_FRAME + 2);
      ASSERT_GE(i, 0);
      const HudSprite frame_piece = hud_sprite_at(i), bar = hud_sprite_at(i + 1);
      // Frame and bar must match within a draw, so one colour is picked for both rather than one
      // each.
      EXPECT_EQ(bar.red, frame_piece.red);
      EXPECT_EQ(bar.green, frame_piece.green);
      EXPECT_EQ(bar.blue, frame_piece.blue);
      if (n < 3) {
        EXPECT_EQ(frame_piece.red, 10);
        EXPECT_EQ(frame_piece.green, 20);
        EXPECT_EQ(frame_piece.blue, 30);
      } else if (n <= 5) {
        EXPECT_EQ(frame_piece.red, 255) << n;
        EXPECT_LT(frame_piece.green, 128);
        EXPECT_LT(frame_piece.blue, 128);
      } else {
        EXPECT_LT(frame_piece.red, 255) << n;
        EXPECT_LT(frame_piece.green, 255);
        EXPECT_EQ(frame_piece.blue, 255);
      }
      // Green is compared because it changes in both flashing ranges, while red is fixed in one
      // and blue in both.
      if (first_green < 0) first_green = frame_piece.green;
      varied = varied || frame_piece.green != first_green;
    }
    EXPECT_EQ(varied, n >= 3) << n << " butterflies: a new colour every frame";
  }
}

TEST_F(HudBars, TheObjectiveHandShowsOnlyWhileTheStoryPointsWithIt) {
  Fighter& f = humanoid(0, 300.0f, 300.0f, 40, 50, 60);
  f.hand_ent = 120;
  Entity& hand = g_entities[120];
  hand.type = ENT_OBJECTIVE_HAND;
  hand.p1 = ent_word_i(1);
  // Used twice: it moves the hand 0.5 * 200 = 100 down from BASE - 96, to 154, and it sets the
  // scale to 1.0.
  hand.health = 0.5f;
  hand.frame = 1.0f;
  hand.p7 = ent_word_f(128.0f);
  hand.flip_x = 1;
  draw();
  ASSERT_EQ(hud_sprite_at(0).texture, TEX_HAND + 1) << "drawn first, the okay hand";
  const HudSprite s = hud_sprite_at(0);
  EXPECT_FLOAT_EQ(s.x, 300.0f);
  EXPECT_FLOAT_EQ(s.y, 0.5f * 200.0f + (BASE - 96));
  EXPECT_NEAR(s.w, 48.0f, 1e-3f) << "scale health + 0.5";
  EXPECT_EQ(s.red, 40);
  EXPECT_EQ(s.alpha, 128);
  EXPECT_TRUE(s.mirrored);
  EXPECT_TRUE(s.no_mip);

  // Each entry breaks one condition for showing the hand, and the saved copy is put back
  // afterwards, so a failure points to a single cause. The plus signs turn the lambdas into
  // function pointers, because a braced list in a range-for needs one common type.
  for (auto off : {+[](Entity& e) { e.p1 = 0; }, +[](Entity& e) { e.health = 0.0f; },
                   +[](Entity& e) { e.type = ENT_SMOKE; }, +[](Entity& e) { e.frame = 40.0f; }}) {
    Entity saved = hand;
    off(hand);
    draw();
    EXPECT_EQ(find(TEX_HAND), -1);
    EXPECT_EQ(find(TEX_HAND + 1), -1);
    hand = saved;
  }
}

TEST_F(HudBars, SoccerMarksTheTeamsAndACinemaHidesEverything) {
  humanoid(0, 300.0f, 300.0f).team = 1;
  humanoid(1, 500.0f, 300.0f).team = 2;
  g_status_bar_levels[0] = g_status_bar_levels[1] = 100.0f;
  g_mode_dojo = 1;
  g_party_game = PARTY_SOCCER;
  draw();
  const int32_t a = find(TEX_HAND);
  ASSERT_GE(a, 0);
  // The search resumes after the first marker; from the start it would find the same quad again.
  const int32_t b = find(TEX_HAND, a + 1);
  ASSERT_GE(b, 0);
  const HudSprite one = hud_sprite_at(a), two = hud_sprite_at(b);
  EXPECT_FLOAT_EQ(one.x, 254.0f) << "o = 266";
  EXPECT_FLOAT_EQ(one.y, BASE - 10.0f);
  EXPECT_NEAR(one.w, 40.0f, 1e-3f);
  EXPECT_EQ(one.alpha, 52);
  EXPECT_TRUE(one.mirrored) << "team 1 faces the other way";
  EXPECT_FALSE(two.mirrored);
  g_party_game = 1;  // death match: no markers
  draw();
  EXPECT_EQ(find(TEX_HAND), -1);

  // The lowest fade above 0 is enough to hide the bars.
  g_cinema_fade = 1;
  draw();
  EXPECT_EQ(g_gfx_record_count, 0);
  g_cinema_fade = 0;
  // A zeroed fighter does not count as a humanoid, which leaves the draw with no columns at all.
  std::memset(g_fighters, 0, sizeof g_fighters);
  draw();
  EXPECT_EQ(g_gfx_record_count, 0) << "no humanoid, no bars";
}

}  // namespace
