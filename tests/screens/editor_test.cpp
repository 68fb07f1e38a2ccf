// The world editor: its undo stacks, selection and transforms on the record, picking against a
// picture's alpha, and its keys, wheel and palette through the real app_step.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/app.h"
#include "app/save.h"
#include "modes/scenario.h"
#include "platform/input.h"
#include "render/assets.h"
#include "render/device.h"
#include "render/image.h"
#include "render/texture.h"
#include "screens/editor.h"
#include "screens/menu.h"
#include "support/program_reset.h"
#include "world/camera.h"
#include "world/geometry.h"

namespace {

// Fixture for the editor tests. Each test starts from a full program reset with the pointer and
// camera on the same world point and a fresh editor record in ed. The game state is set last, so
// that scenario_step then drives the editor. Tests either call the editor_ functions on ed
// directly or feed keys, motion and clicks through step().
class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_reset_all_state();
    app_install_sim_hooks();
    menu_spawn_pointer();
    PlayerInput& in = g_player_inputs[0];
    in.x = in.x_copy = 1000.0f;
    in.y = in.y_copy = 400.0f;
    cam_snap(1000.0f, 400.0f, 1.0f);
    g_cam_depth = 1.0f;
    editor_enter();
    // A fatal failure here ends SetUp, and gtest then skips the test body, so no test dereferences
    // a null ed.
    ASSERT_NE(g_world_editor, nullptr);
    ed = g_world_editor;
    g_game_state = STATE_WORLD_EDITOR;
  }
  void TearDown() override { program_reset_all_state(); }

  // Looks the slot up through ed->page on each call, so it follows the page being edited. Writes
  // through the reference go straight into the record and push no undo.
  EditorObject& obj(int32_t i) { return ed->pages[ed->page].objects[i]; }
  // An object of kind 1 at (x, y, depth).
  void put(int32_t i, float x, float y, float depth) {
    // Everything not set below is zero: the object is unselected, unmirrored and adds nothing to
    // its kind's base size. Whatever the slot held is overwritten.
    EditorObject o = {};
    o.x = x;
    o.y = y;
    o.depth = depth;
    o.kind = 1;
    o.alpha = 255;
    obj(i) = o;
  }
  // Writes the flags straight into the slots after clearing the old selection. It does not itself
  // recompute selected_count or the pivot.
  void select_only(std::initializer_list<int32_t> slots) {
    editor_select_none(ed);
    for (int32_t s : slots) obj(s).selected = 1;
  }
  // Copies the whole page as raw bytes, header and selected flags included, so comparing two
  // copies also catches a change in selection.
  std::vector<uint8_t> page_bytes() {
    const auto* p = reinterpret_cast<const uint8_t*>(&ed->pages[ed->page]);
    return std::vector<uint8_t>(p, p + sizeof(EditorPage));
  }
  static void step() { scenario_step(0, 0, false); }
  // The key down for `steps` steps (its auto-repeat counting a press in each), then up.
  static void hold_key(int32_t vk, int32_t steps) {
    for (int32_t i = 0; i < steps; ++i) {
      input_on_key_down(vk);
      step();
    }
    input_on_key_up(vk);
    // This step lets the editor see the key up, so that a following hold of the same key counts as
    // a new press.
    step();
  }

  WorldEditor* ed = nullptr;
};

// ---------------------------------------------------------------- the record and the way in

TEST_F(EditorTest, TheRecordIsMadeOnceWithThePaletteFromTheSceneryKinds) {
  EXPECT_EQ(ed->undo_depth, 16);
  EXPECT_EQ(ed->mode, EDITOR_CREATE);
  EXPECT_EQ(ed->hovered, -1);
  for (int32_t k = 0; k < EDITOR_KINDS; ++k) {
    EXPECT_EQ(ed->kinds[k].base_width, g_scenery_kinds[k].width) << k;
    EXPECT_EQ(ed->kinds[k].sprite_set, g_scenery_kinds[k].sprite_set) << k;
    EXPECT_EQ(ed->kinds[k].u1, 1.0f) << k;
  }
  put(0, 1.0f, 2.0f, 1.0f);
  editor_enter();
  EXPECT_EQ(g_world_editor, ed);  // entering again keeps the pages
  EXPECT_EQ(obj(0).kind, 1);
}

TEST_F(EditorTest, EscapeReturnsToTheMainMenu) {
  input_on_key_down(VK_ESCAPE);
  step();
  input_on_key_up(VK_ESCAPE);
  EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
}

// ---------------------------------------------------------------- undo

TEST_F(EditorTest, ArrowMovesOfOneSelectionUndoAsOneStep) {
  ed->mode = EDITOR_SELECT;
  put(0, 900.0f, 300.0f, 1.0f);
  put(1, 1100.0f, 300.0f, 1.0f);
  select_only({0});
  const std::vector<uint8_t> before = page_bytes();
  // Ten held steps move the object 50 units, 5 a step. The selection stays the same throughout, so
  // they share one undo entry; selecting slot 1 afterwards makes the next move start a second.
  hold_key(VK_LEFT, 10);
  EXPECT_FLOAT_EQ(obj(0).x, 900.0f - 50.0f);
  EXPECT_EQ(ed->undo_count[0], 1);
  select_only({1});
  hold_key(VK_LEFT, 1);
  EXPECT_EQ(ed->undo_count[0], 2);
  editor_undo(ed);
  editor_undo(ed);
  const std::vector<uint8_t> after = page_bytes();
  EXPECT_EQ(obj(0).x, 900.0f);
  // The first undo entry was taken while slot 0 was selected, as it was for the before copy, so
  // the selected flags match as well as the positions.
  EXPECT_EQ(std::memcmp(before.data() + 4, after.data() + 4, before.size() - 4), 0);  // past the header
}

TEST_F(EditorTest, FiveStampsInARowUndoAsOne) {
  ed->mode = EDITOR_CREATE;
  for (int32_t i = 0; i < 5; ++i) {
    // Motion and press come in one step and the release in the next, so each round is a separate
    // click at a new place.
    scenario_step(10, 0, true);
    scenario_step(0, 0, false);
  }
  int32_t stamped = 0;
  for (const EditorObject& o : ed->pages[0].objects) stamped += o.kind != 0;
  EXPECT_EQ(stamped, 5);
  EXPECT_EQ(ed->undo_count[0], 1);
  editor_undo(ed);
  stamped = 0;
  for (const EditorObject& o : ed->pages[0].objects) stamped += o.kind != 0;
  EXPECT_EQ(stamped, 0);
}

TEST_F(EditorTest, UndoThenRedoRestoresThePageAndAMergedEditDropsTheFuture) {
  put(0, 0.0f, 0.0f, 1.0f);
  put(1, 50.0f, 0.0f, 1.0f);
  select_only({0});
  editor_move_selection(ed, 10.0f, 0.0f, 0.0f);
  select_only({1});
  editor_move_selection(ed, 0.0f, 7.0f, 0.0f);
  const std::vector<uint8_t> latest = page_bytes();
  editor_undo(ed);
  EXPECT_EQ(obj(1).y, 0.0f);
  editor_redo(ed);
  EXPECT_EQ(page_bytes(), latest);
  editor_redo(ed);  // nothing beyond the limit
  EXPECT_EQ(page_bytes(), latest);

  // The page is back to slot 0 at x 10 and slot 1 at y 0, with the second move waiting to be
  // redone.
  editor_undo(ed);
  select_only({0});  // the selection of the snapshot now on top: this edit merges
  editor_move_selection(ed, 3.0f, 0.0f, 0.0f);
  const std::vector<uint8_t> merged = page_bytes();
  // A merged edit adds no undo entry of its own, yet it must still discard the redo. Otherwise
  // this call would bring back slot 1 at y 7 and lose slot 0's move to x 13.
  editor_redo(ed);
  EXPECT_EQ(page_bytes(), merged);
}

TEST_F(EditorTest, ASmallStackDropsTheOldestAndNeverWritesBelowIt) {
  ed->undo_depth = 2;
  put(0, 0.0f, 0.0f, 1.0f);
  for (int32_t i = 0; i < 4; ++i) {
    select_only({0});
    // Each push saves x before the increment, so the entries hold 0, 1, 2 and 3 while the page
    // ends at 4. Only the newest fits. Had the pushes merged, the undo below would give 0 instead
    // of 3.
    editor_push_undo(ed, EDITOR_UNDO_DELETE_PASTE, false, false);
    obj(0).x += 1.0f;
  }
  EXPECT_EQ(ed->undo_count[0], 1);
  editor_undo(ed);
  EXPECT_EQ(obj(0).x, 3.0f);
  // The stack is empty by now, so this undo must leave the page alone.
  editor_undo(ed);
  EXPECT_EQ(obj(0).x, 3.0f);
}

TEST_F(EditorTest, TheSelectionHashChainsTheIndices) {
  obj(3).selected = 1;
  obj(700).selected = 1;
  const uint8_t three[4] = {3, 0, 0, 0};
  // Each index is hashed as four bytes, low byte first: 700 becomes 188, 2, 0, 0. The hash of slot
  // 3 seeds the hash of slot 700, and with nothing selected the starting 0 comes back. Neither
  // slot is given a kind, so the selected flag alone counts.
  const uint8_t seven_hundred[4] = {700 & 255, 700 >> 8, 0, 0};
  EXPECT_EQ(editor_hash_selection(&ed->pages[0]), util_hash(seven_hundred, 4, util_hash(three, 4, 0)));
  obj(3).selected = obj(700).selected = 0;
  EXPECT_EQ(editor_hash_selection(&ed->pages[0]), 0u);
}

// ---------------------------------------------------------------- selection and transforms

TEST_F(EditorTest, CopyAndPasteKeepTheOffsetsFromThePivot) {
  put(0, 50.0f, -10.0f, 1.0f);
  put(1, 100.0f, 0.0f, 1.5f);
  put(2, 150.0f, 10.0f, 0.5f);
  editor_select_all(ed);
  EXPECT_EQ(ed->selected_count, 3);
  EXPECT_FLOAT_EQ(ed->pivot[0], 100.0f);
  EXPECT_FLOAT_EQ(ed->pivot[1], 0.0f);
  EXPECT_FLOAT_EQ(ed->pivot[2], 1.0f);
  editor_copy(ed);
  // The pivot moves from x 100 to 500, so every copy shifts by 400. Passing the copied pivot's own
  // depth keeps the depths unchanged.
  editor_paste(ed, 500.0f, 0.0f, ed->copy_pivot[2]);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(obj(i).selected, 0) << i;
    // The copies fill the next free slots in the order of their originals: 0, 1, 2 go to 3, 4, 5.
    const EditorObject& p = obj(3 + i);
    EXPECT_EQ(p.selected, 1) << i;
    EXPECT_FLOAT_EQ(p.x, obj(i).x + 400.0f) << i;
    EXPECT_FLOAT_EQ(p.y, obj(i).y) << i;
    EXPECT_FLOAT_EQ(p.depth, obj(i).depth) << i;
  }
  EXPECT_EQ(ed->selected_count, 3);
  EXPECT_EQ(ed->deselect_pending, 1);
}

TEST_F(EditorTest, ScalingMultipliesTheWholeSize) {
  put(0, 0.0f, 0.0f, 1.0f);
  obj(0).width_add = 20.0f;
  obj(0).height_add = -4.0f;
  EditorObject flat = {};
  // A negative kind has no base size, so its size is width_add by height_add alone.
  flat.kind = -600;
  flat.depth = 1.0f;
  flat.width_add = 100.0f;
  flat.height_add = 50.0f;
  obj(1) = flat;
  editor_select_all(ed);
  const std::vector<uint8_t> before = page_bytes();
  // This factor would shrink the flat object from 100 to 0.1 wide. The call is refused as a whole:
  // no object changes and no undo entry is pushed.
  editor_scale_selection(ed, 0.001f, true);
  EXPECT_EQ(page_bytes(), before);
  EXPECT_EQ(ed->undo_count[0], 0);

  const float bw = static_cast<float>(ed->kinds[1].base_width), bh = static_cast<float>(ed->kinds[1].base_height);
  editor_scale_selection(ed, 0.99f, false);
  // The size is base plus addition, and the factor applies to the sum. The new addition is
  // therefore 0.99 * (base + 20) - base, not 0.99 * 20.
  EXPECT_FLOAT_EQ(bw + obj(0).width_add, 0.99f * (bw + 20.0f));
  EXPECT_FLOAT_EQ(bh + obj(0).height_add, 0.99f * (bh - 4.0f));
  EXPECT_FLOAT_EQ(obj(1).width_add, 99.0f);
  EXPECT_FLOAT_EQ(obj(1).height_add, 49.5f);
}

TEST_F(EditorTest, SelectAllAndInvertCountOnlyObjects) {
  put(10, 10.0f, 0.0f, 1.0f);
  put(20, 30.0f, 0.0f, 3.0f);
  editor_select_all(ed);
  EXPECT_EQ(ed->selected_count, 2);
  EXPECT_FLOAT_EQ(ed->pivot[0], 20.0f);
  EXPECT_FLOAT_EQ(ed->pivot[2], 2.0f);
  obj(20).selected = 0;
  // Slot 10 goes off and slot 20 comes on. Slots of kind 0 must be passed over, or the count would
  // take in the page's empty slots too.
  editor_invert_selection(ed);
  EXPECT_EQ(ed->selected_count, 1);
  EXPECT_EQ(obj(20).selected, 1);
  EXPECT_EQ(obj(0).selected, 0);  // an empty slot
  editor_move_selection(ed, 5.0f, 0.0f, 0.0f);
  EXPECT_EQ(obj(0).x, 0.0f);
  EXPECT_EQ(obj(20).x, 35.0f);
}

TEST_F(EditorTest, DeleteEmptiesTheSelectedSlotsAsOneUndoStep) {
  put(0, 0.0f, 0.0f, 1.0f);
  put(1, 5.0f, 0.0f, 1.0f);
  select_only({1});
  editor_delete_selection(ed);
  // Kind 0 is what marks a slot as empty, so deleting leaves the other objects in their own slots.
  EXPECT_EQ(obj(1).kind, 0);
  EXPECT_EQ(obj(0).kind, 1);
  EXPECT_EQ(ed->selected_count, 0);
  editor_undo(ed);
  EXPECT_EQ(obj(1).kind, 1);
}

// ---------------------------------------------------------------- picking

class EditorPickTest : public EditorTest {
 protected:
  // An object shows this slot's picture through kind -SLOT. SLOT + 1 is left without a picture for
  // the test that needs one missing.
  static constexpr int32_t SLOT = 600;
  void SetUp() override {
    EditorTest::SetUp();
    // 4 x 4: the left half clear (alpha 40), the right half solid.
    GfxImage img = {};
    ASSERT_TRUE(gfx_image_alloc(&img, 4, 4, true));
    for (int32_t y = 0; y < 4; ++y) {
      for (int32_t x = 0; x < 4; ++x) {
        // Four bytes a pixel and four pixels a row, with alpha in the last byte. The two alphas,
        // 40 and 255, lie on either side of the picking limit of 65.
        uint8_t* p = img.bgra + (y * 4 + x) * 4;
        p[0] = p[1] = p[2] = 200;
        p[3] = x < 2 ? 40 : 255;
      }
    }
    ASSERT_TRUE(gfx_set_slot_image(SLOT, &img, false, false));
    EditorObject o = {};
    o.x = 1000.0f;
    o.y = 400.0f;
    o.depth = 1.0f;
    // With no base size the quad is 200 by 100 around (1000, 400), so it spans x 900 to 1100.
    // World x 950 falls a quarter of the way across, in the clear half, and 1050 three quarters,
    // in the solid half.
    o.width_add = 200.0f;
    o.height_add = 100.0f;
    o.kind = -SLOT;
    o.alpha = 255;
    obj(0) = o;
  }
  void TearDown() override {
    gfx_clear_slot(SLOT);
    gfx_clear_slot(SLOT + 1);
    EditorTest::TearDown();
  }
  bool hit_at(float wx, float wy) {
    float sx = 0.0f, sy = 0.0f;
    // Projects at depth 1, the object's own depth, so the screen point lies over the intended spot
    // of the quad.
    world_project(wx, wy, 1.0f, &sx, &sy);
    // The bounds start inside out, minimum above maximum, so that the first point taken in
    // replaces them.
    float bounds[4] = {1e10f, 1e10f, -1e10f, -1e10f};
    return editor_hit_test_object(ed, &obj(0), sx, sy, bounds, false);
  }
};

TEST_F(EditorPickTest, OnlyTexelsOfAlpha65OrMoreArePicked) {
  EXPECT_TRUE(hit_at(1050.0f, 400.0f));   // the solid half
  EXPECT_FALSE(hit_at(950.0f, 400.0f));   // the clear half
  EXPECT_FALSE(hit_at(1150.0f, 400.0f));  // beside the quad
  // Mirroring swaps the halves: x 950 now reads the picture at three quarters, which is solid.
  obj(0).mirror_x = 1;
  EXPECT_TRUE(hit_at(950.0f, 400.0f));
}

TEST_F(EditorPickTest, AKindWithoutAPictureNeverHits) {
  obj(0).kind = -(SLOT + 1);
  EXPECT_FALSE(hit_at(1050.0f, 400.0f));
}

TEST_F(EditorPickTest, TheRayMeetsAPlaneOnlyWhenNotParallel) {
  const float o[3] = {0.0f, 0.0f, -10.0f}, d[3] = {0.0f, 0.0f, 1.0f};
  const float p0[3] = {-1.0f, -1.0f, 0.0f}, p1[3] = {1.0f, -1.0f, 0.0f}, p2[3] = {-1.0f, 1.0f, 0.0f};
  float u = 0.0f, v = 0.0f;
  // The ray meets the plane z = 0 at the origin. From p0 that is half of the edge to p1 and half
  // of the edge to p2, hence u and v of 0.5.
  ASSERT_TRUE(editor_intersect_ray_plane(o, d, p0, p1, p2, &u, &v));
  EXPECT_FLOAT_EQ(u, 0.5f);
  EXPECT_FLOAT_EQ(v, 0.5f);
  const float along[3] = {1.0f, 0.0f, 0.0f};
  EXPECT_FALSE(editor_intersect_ray_plane(o, along, p0, p1, p2, &u, &v));
}

TEST_F(EditorPickTest, AHighlightedObjectIsOutlinedInFlatRed) {
  g_gfx_recording = 1;
  gfx_record_clear();
  obj(0).highlighted = 1;
  editor_draw_object(&obj(0), ed->kinds, 1.0f, false, 0);
  g_gfx_recording = 0;
  // Eight outline draws come first and the picture itself last, on top. This is an ASSERT because
  // the loop below indexes the records.
  ASSERT_EQ(g_gfx_record_count, 9);
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(g_gfx_record[i].state.colour_source, GFX_COLOUR_FLAT) << i;
    EXPECT_EQ(g_gfx_record[i].vertices[0].diffuse, 0xFFFF0000u) << i;
  }
  EXPECT_EQ(g_gfx_record[8].state.colour_source, GFX_COLOUR_TEXTURE);
  EXPECT_EQ(g_gfx_record[8].vertices[0].diffuse >> 24, 255u);
}

// ---------------------------------------------------------------- keys, wheel and palette

TEST_F(EditorTest, TogglesAndCommandsActOncePerPressAdjustmentsWhileHeld) {
  // Six steps is an even number on purpose: a toggle that acted on every step would end back at 0.
  hold_key('O', 6);
  EXPECT_EQ(ed->brush.mirror_x, 1);
  hold_key('I', 6);
  EXPECT_EQ(ed->brush.lying_flat, 1);
  // The blend runs 1, 2, 3, 4, 0, 1. Acting on all 18 held steps would give 3 instead.
  for (int32_t i = 0; i < 6; ++i) hold_key('U', 3);
  EXPECT_EQ(ed->brush.blend, 1);  // six presses, mod 5
  // Adjustments do repeat while held: five steps of 0.06 here, and four of 0.05 for the depth
  // below.
  hold_key(VK_OEM_6, 5);
  EXPECT_NEAR(ed->brush.angle, 0.3f, 1e-5f);
  const float depth = ed->brush.depth;
  hold_key('D', 4);
  EXPECT_NEAR(ed->brush.depth, depth + 0.2f, 1e-5f);

  put(0, 0.0f, 0.0f, 1.0f);
  editor_select_all(ed);
  editor_copy(ed);
  input_on_key_down(VK_CONTROL);
  // Control stays down throughout, and eight held steps paste once: the original plus one copy
  // makes 2.
  hold_key('V', 8);
  input_on_key_up(VK_CONTROL);
  int32_t objects = 0;
  for (const EditorObject& o : ed->pages[0].objects) objects += o.kind != 0;
  EXPECT_EQ(objects, 2);

  hold_key(VK_F1 + 1, 4);  // F2: select mode
  EXPECT_EQ(ed->mode, EDITOR_SELECT);
}

TEST_F(EditorTest, TheWheelAndThePaletteStayOnTheSixtyFourKinds) {
  for (int32_t i = 0; i < 40; ++i) util_curve_advance(&ed->palette_slide, 0.02f);
  ed->mode = EDITOR_BRUSH_EDIT;  // the palette stays out
  for (int32_t i = 0; i < 30; ++i) step();
  ASSERT_EQ(util_curve_value(&ed->palette_slide), 1.0f);
  for (int32_t notches : {1, -1, 100, -130, 64}) {
    SCOPED_TRACE(notches);
    // One notch is 120 units. For 1 this gives 239 and for -1 it gives -239; both must truncate
    // toward zero to a single notch, and the remainder must not carry over to the next step.
    g_mouse_wheel = notches * 120 + 119 * (notches > 0 ? 1 : -1);  // a part notch is dropped
    const int32_t before = ed->brush.kind;
    step();
    EXPECT_GE(ed->brush.kind, 0);
    EXPECT_LT(ed->brush.kind, EDITOR_KINDS);
    // A positive notch lowers the kind, wrapping at both ends. In C++ the remainder keeps its
    // sign, so 64 is added and the remainder taken again: from kind 0, 100 notches give -36, then
    // 28.
    EXPECT_EQ(ed->brush.kind, ((before - notches) % 64 + 64) % 64);
    EXPECT_EQ(g_mouse_wheel, 0);
  }
  EXPECT_EQ(editor_palette_cell(10.0f, 10.0f, 1.0f), 0);
  EXPECT_EQ(editor_palette_cell(140.0f, 590.0f, 1.0f), 63);
  // Further down than the point above, the result still stays at 63, the last kind.
  EXPECT_EQ(editor_palette_cell(140.0f, 650.0f, 1.0f), 63);
  EXPECT_EQ(editor_palette_cell(60.0f, 40.0f, 1.0f), 5);
}

}  // namespace
