// Panels as objects of one global list: construction, slide styles and offsets, the slide in
// and out with its sound, linked chains, the leftover pass and the knob countdown.
#include <optional>

#include "ui/panel_fixture.h"

namespace {

bool in_list(const Panel* p) {
  for (const Panel* q = g_panels; q; q = q->next) {
    if (q == p) return true;
  }
  return false;
}

TEST_F(PanelTest, ConstructionLinksNewestFirstAndDestructionUnlinks) {
  // The shared panels were built before main.
  EXPECT_TRUE(in_list(&g_shared_entry));
  EXPECT_TRUE(in_list(&g_ok_cancel_menu));
  EXPECT_EQ(g_shared_entry.leave_y, 600.0f);
  EXPECT_EQ(g_shared_entry.clickable, 1);
  EXPECT_EQ(g_ok_cancel_menu.clickable, 0);

  Panel* const head = g_panels;
  std::optional<MenuPanel> a(std::in_place, SLIDE_RIGHT_TO_LEFT, nullptr);
  std::optional<TextEntryPanel> b(std::in_place, SLIDE_PLAIN, &*a);
  EXPECT_EQ(g_panels, &*b);
  EXPECT_EQ(b->next, &*a);
  EXPECT_EQ(a->next, head);
  EXPECT_EQ(b->linked, &*a);

  // Construction values: at rest off screen on the entering side, framed, centred, 1 x 1.
  EXPECT_EQ(util_curve_value(&a->slide), 1.0f);
  EXPECT_EQ(util_curve_target(&a->slide), 1.0f);
  EXPECT_EQ(a->draw_frame, 1);
  EXPECT_EQ(a->centre_x, 400);
  EXPECT_EQ(a->centre_y, 300);
  EXPECT_EQ(a->width, 1);
  EXPECT_EQ(a->height, 1);
  EXPECT_EQ(a->item_count, 0);
  EXPECT_EQ(a->hovered, MENU_NO_ITEM);
  EXPECT_EQ(b->max_length, 32);
  EXPECT_EQ(b->cursor_shown, 1);
  EXPECT_EQ(b->clickable, 1);
  EXPECT_STREQ(b->text, "");

  a.reset();  // from the middle of the list
  EXPECT_EQ(g_panels, &*b);
  EXPECT_EQ(b->next, head);
  EXPECT_FALSE(in_list(&*a));
  b.reset();
  EXPECT_EQ(g_panels, head);
}

TEST_F(PanelTest, DestroyedMenuIsNoLongerActive) {
  std::optional<MenuPanel> m(std::in_place);
  settle(*m);
  step([&] { m->update(); });
  ASSERT_EQ(g_active_menu, &*m);
  m.reset();
  EXPECT_EQ(g_active_menu, nullptr);
}

TEST_F(PanelTest, SlideStyles) {
  struct Case {
    int32_t style;
    float ex, ey, lx, ly;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 600},     {1, 800, 0, -800, 0},  {2, -800, 0, 800, 0}, {3, 0, -600, 0, 600},
      {4, 0, 600, 0, -600},  {5, 0, -500, 0, -500}, {6, 0, 500, 0, 500},  {7, 800, 0, 800, 0},
      {8, -800, 0, -800, 0}, {9, 0, 0, 0, 600},     {-1, 0, 0, 0, 600},
  };
  for (const Case& c : cases) {
    Panel p(static_cast<PanelSlideStyle>(c.style));
    EXPECT_EQ(p.enter_x, c.ex) << c.style;
    EXPECT_EQ(p.enter_y, c.ey) << c.style;
    EXPECT_EQ(p.leave_x, c.lx) << c.style;
    EXPECT_EQ(p.leave_y, c.ly) << c.style;
    Panel q;
    ui_set_slide_style(&q, static_cast<PanelSlideStyle>(c.style));
    EXPECT_EQ(q.enter_x, c.ex) << c.style;
    EXPECT_EQ(q.leave_y, c.ly) << c.style;
  }
}

TEST_F(PanelTest, SetSlideTakesTheEnteringOffsetForALeavingOffsetOfZero) {
  Panel p;
  ui_set_panel_slide(&p, 120, -40, 0, 0);
  EXPECT_EQ(p.leave_x, 120.0f);
  EXPECT_EQ(p.leave_y, -40.0f);
  ui_set_panel_slide(&p, 120, -40, 0, 7);
  EXPECT_EQ(p.leave_x, 0.0f);
  EXPECT_EQ(p.leave_y, 7.0f);
  // The plain style enters without moving: its (0, 0) stays, and it leaves downwards.
  ui_set_slide_style(&p, SLIDE_PLAIN);
  EXPECT_EQ(p.enter_x, 0.0f);
  EXPECT_EQ(p.enter_y, 0.0f);
  EXPECT_EQ(p.leave_y, 600.0f);
}

TEST_F(PanelTest, OffsetFollowsTheSlidePosition) {
  Panel p(SLIDE_RIGHT_TO_LEFT);
  struct Case {
    float v, x, y;
  };
  for (const Case& c : {Case{0.5f, 400, 0}, Case{-0.5f, -400, 0}, Case{1.0f, 800, 0}, Case{-1.0f, -800, 0},
                        Case{0.0f, 0, 0}}) {
    util_curve_snap(&p.slide, c.v);
    float x = 1, y = 1;
    ui_get_panel_offset(&p, &x, &y);
    EXPECT_EQ(x, c.x) << c.v;
    EXPECT_EQ(y, c.y) << c.v;
    EXPECT_EQ(ui_is_panel_settled(&p), c.v == 0.0f);
  }
}

TEST_F(PanelTest, UpdatedEveryStepSettlesAtExactlyZeroAfter23Steps) {
  Panel p(SLIDE_TOP_TO_BOTTOM);
  float last = 1.0f;
  for (int32_t i = 1; i <= 22; ++i) {
    step([&] { p.update(); });
    const float v = util_curve_value(&p.slide);
    EXPECT_GT(v, 0.0f) << i;
    EXPECT_LT(v, last) << i;
    last = v;
  }
  step([&] { p.update(); });
  EXPECT_EQ(util_curve_value(&p.slide), 0.0f);
  for (int32_t i = 0; i < 10; ++i) step([&] { p.update(); });
  EXPECT_EQ(util_curve_value(&p.slide), 0.0f);
}

// Updated in one step only: in for part of a step, then out over 0.75 s, snapped back to the
// entering side in the 38th step without update; the leftover pass draws it on the way.
TEST_F(PanelTest, UpdatedOnceSlidesInThenOutAndIsDrawnByTheLeftoverPass) {
  gfx_record_clear();
  g_gfx_recording = 1;
  Panel p(SLIDE_RIGHT_TO_LEFT);
  EXPECT_EQ(step([&] { p.update(); }), SWIPE);
  EXPECT_EQ(util_curve_target(&p.slide), 0.0f);
  EXPECT_GT(util_curve_value(&p.slide), 0.0f);
  EXPECT_LT(util_curve_value(&p.slide), 1.0f);

  int32_t drawn_frames = 0;
  for (int32_t k = 1; k <= 38; ++k) {
    const SampleId sound = step();
    EXPECT_EQ(sound, k == 1 ? SWIPE : SAMPLE_NONE) << k;
    const float v = util_curve_value(&p.slide);
    if (k < 38) {
      EXPECT_EQ(util_curve_target(&p.slide), -1.0f) << k;
      EXPECT_LT(v, 1.0f) << k;
      EXPECT_GT(v, -1.0f) << k;
    } else {
      EXPECT_EQ(v, 1.0f);
      EXPECT_EQ(util_curve_target(&p.slide), 1.0f);
    }
    gfx_record_clear();
    ui_draw_leftover_panels();
    const bool expect_drawn = std::fabs(v) < 0.95f && v != 0.0f;
    EXPECT_EQ(g_gfx_record_count > 0, expect_drawn) << k << " at " << v;
    drawn_frames += g_gfx_record_count > 0;
    EXPECT_EQ(p.drawn, 0);
  }
  // Not at the very start of the slide nor at its end.
  EXPECT_GT(drawn_frames, 20);
  EXPECT_LT(drawn_frames, 38);
  g_gfx_recording = 0;
}

TEST_F(PanelTest, PlainPanelEntersSilentlyAndLeavesWithTheSound) {
  gfx_record_clear();
  g_gfx_recording = 1;
  Panel p(SLIDE_PLAIN);
  for (int32_t i = 0; i < 23; ++i) {
    EXPECT_EQ(step([&] { p.update(); }), SAMPLE_NONE) << i;
    // Entering, its offset is (0, 0): nothing for the leftover pass to show.
    ui_draw_leftover_panels();
    EXPECT_EQ(g_gfx_record_count, 0) << i;
  }
  EXPECT_EQ(step(), SWIPE);
  ui_draw_leftover_panels();
  EXPECT_GT(g_gfx_record_count, 0);
  // A panel the screen drew itself is not drawn again.
  gfx_record_clear();
  p.draw();
  const int32_t own = g_gfx_record_count;
  ui_draw_leftover_panels();
  EXPECT_EQ(g_gfx_record_count, own);
  g_gfx_recording = 0;
}

TEST_F(PanelTest, UpdatingShowsTheLinkedChainAndDrawingDrawsTheLinkFirst) {
  Panel c(SLIDE_PLAIN);
  Panel b(SLIDE_PLAIN, &c);
  Panel a(SLIDE_PLAIN, &b);
  c.centre_x = 100;
  b.centre_x = 200;
  a.update();
  EXPECT_EQ(a.shown, 1);
  EXPECT_EQ(a.shown_by_link, 0);
  EXPECT_EQ(b.shown, 1);
  EXPECT_EQ(b.shown_by_link, 1);
  EXPECT_EQ(c.shown, 1);
  EXPECT_EQ(c.shown_by_link, 1);
  ui_animate_panels();
  for (const Panel* p : {&a, &b, &c}) {
    EXPECT_EQ(p->shown, 0);
    EXPECT_EQ(p->shown_by_link, 0);
    EXPECT_EQ(util_curve_target(&p->slide), 0.0f);  // all three slide in
  }

  for (int32_t i = 0; i < 22; ++i) step([&] { a.update(); });
  ASSERT_TRUE(ui_is_panel_settled(&c));
  gfx_record_clear();
  g_gfx_recording = 1;
  a.draw();
  // 9 tiles each, deepest link first: c's top-left tile, then b's, then a's.
  ASSERT_EQ(g_gfx_record_count, 27);
  const auto left_x = [](int32_t i) { return (g_gfx_record[i].vertices[0].x + g_gfx_record[i].vertices[1].x) / 2 + 400; };
  EXPECT_EQ(left_x(0), 100.0f - 64.0f);
  EXPECT_EQ(left_x(9), 200.0f - 64.0f);
  EXPECT_EQ(left_x(18), 400.0f - 64.0f);
  EXPECT_EQ(a.drawn + b.drawn + c.drawn, 3);
  ui_draw_leftover_panels();
  EXPECT_EQ(a.drawn + b.drawn + c.drawn, 0);
  g_gfx_recording = 0;
}

TEST_F(PanelTest, LeftoverPassClearsEveryDrawnFlagEvenOfALinkDrawnAfterItsTurn) {
  gfx_record_clear();
  g_gfx_recording = 1;
  Panel a(SLIDE_RIGHT_TO_LEFT);
  Panel b(SLIDE_RIGHT_TO_LEFT);  // newer: the pass meets it before a
  a.linked = &b;
  settle(a);
  for (int32_t i = 0; i < 10; ++i) step();  // both sliding out, neither drawn by a screen
  ui_draw_leftover_panels();
  EXPECT_EQ(a.drawn, 0);
  EXPECT_EQ(b.drawn, 0);
  g_gfx_recording = 0;
}

TEST_F(PanelTest, KnobHitBox) {
  struct Case {
    float x, y;
    bool hit;
  };
  for (const Case& c : {Case{460, 380, true}, Case{499.9f, 399.9f, true}, Case{500, 380, false},
                        Case{459.9f, 380, false}, Case{480, 360, true}, Case{480, 400, false}}) {
    EXPECT_EQ(ui_hit_panel_knob(400, 300, 1, 1, c.x, c.y), c.hit) << c.x << ", " << c.y;
  }
  EXPECT_TRUE(ui_hit_panel_knob(400, 300, 3, 0, 544, 348));  // kx = 400 + 96 + 48, ky = 300 + 48
}

TEST_F(PanelTest, KnobIsTrackedOnlyWhileSettled) {
  Panel p(SLIDE_RIGHT_TO_LEFT);
  p.clickable = 1;
  point(480, 380);
  for (int32_t i = 0; i < 23; ++i) {
    step([&] { p.update(); });
    EXPECT_EQ(p.over_knob, 0) << i;
  }
  step([&] { p.update(); });
  EXPECT_EQ(p.over_knob, 1);
  point(500, 380);
  step([&] { p.update(); });
  EXPECT_EQ(p.over_knob, 0);
}

TEST_F(PanelTest, KnobFlashCountsDownOncePerStep) {
  Panel p;
  p.clickable = 1;
  step([&] { p.update(); });
  EXPECT_EQ(p.flash, 4);  // the update's own step counts it already
  for (int32_t expect : {3, 2, 1, 0, 0}) {
    step();
    EXPECT_EQ(p.flash, expect);
  }
  Panel plain;
  plain.update();
  EXPECT_EQ(plain.flash, 0);
}

}  // namespace
