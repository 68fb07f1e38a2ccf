// The world editor. Keys come in two sorts: commands and toggles (the Ctrl keys, Delete, F1-F4,
// O, P, I, U) act once per press, so that a held key neither flips a toggle every step nor
// pastes fifty times a second; adjustments (C/D, [ ], the arrows, Page Up/Down, End/Home) act
// in every step the key is down. Rates are per fixed step.
//
// Undo keeps whole copies of a page. A run of like edits on one selection (holding an arrow
// key) merges into the step before it, so it undoes as one; every edit, merged or not, cuts
// the redo future, so a later redo never pastes an old state over a new edit.
#include "screens/editor.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "app/app.h"
#include "audio/sound.h"
#include "modes/game_draw.h"
#include "modes/hud.h"
#include "platform/input.h"
#include "render/assets.h"
#include "render/device.h"
#include "render/font.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "screens/menu.h"
#include "sim/cursor.h"
#include "util/util_math.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/entity_types.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/geometry.h"

// Lets a user build scenery pages by stamping, selecting and transforming textured quads, all held
// in the single heap record this pointer owns. Each step editor_run handles the keys first, then
// picks against the pointer to find the hovered object, the highlights and the selection's screen
// box, and finally lets the mouse buttons act on those results, so picking has to come before the
// buttons. Page changes go through functions that store an undo copy before they write. Drawing
// reads the same record, sorts the page's objects together with the brush by depth, and puts the
// palette and mode name on top. An object of kind 0 is a free slot, and slot numbers stay fixed
// while other objects are deleted.
WorldEditor* g_world_editor = nullptr;

namespace {

// Sixteen stored pages give fifteen undo steps, because the last place is kept for the live page
// that the first undo saves for redo.
constexpr int32_t EDITOR_UNDO_DEPTH = 16;
constexpr float PALETTE_WIDTH = 150.0f;
constexpr float PALETTE_CELL = 37.5f;
constexpr int32_t PICK_ALPHA = 65;         // texels below this let the pointer through
constexpr int32_t MARKER_ALPHA = 32;       // the marker plane shows the brush's depth, not a wall
constexpr int32_t CH_AMBIENT = 32;         // the ambient loop, silent while editing
// Picking skips an object when camera zoom plus its depth is at or below this, which keeps quads
// at or behind the eye from catching the pointer.
constexpr float NEAR_LIMIT = 0.1f;
constexpr const char* const MODE_NAMES[4] = {"Create mode", "Select mode", "Brush Edit", "Platform edit"};

EditorPage& page_of(WorldEditor* ed) { return ed->pages[ed->page]; }

// The mask keeps the index within 0-255 whatever key code is passed.
bool held(int32_t vk) { return g_key_down[vk & 0xff] != 0; }
// Pressed since the last step while it was up: a key's auto-repeat counts no new press.
bool pressed(int32_t vk) { return g_key_presses[vk & 0xff] > 0 && !g_key_was_down[vk & 0xff]; }

EditorObject fresh_brush() {
  EditorObject b = {};
  b.kind = 1;
  b.depth = 1.0f;
  b.red = b.green = b.blue = b.alpha = 255;
  return b;
}

// Runs when no record exists yet. Base sizes and sprite sets are copied out of the scenery table,
// so later lookups go through the record, and each kind starts with the whole picture as its
// texture rectangle. A hovered value of -1 means no object, since 0 is a valid index.
void make_record() {
  WorldEditor* ed = new WorldEditor{};
  ed->undo_depth = EDITOR_UNDO_DEPTH;
  for (int32_t k = 0; k < EDITOR_KINDS; ++k) {
    const SceneryKind& s = g_scenery_kinds[k];
    ed->kinds[k] = EditorKind{s.width, s.height, s.sprite_set, 0.0f, 0.0f, 1.0f, 1.0f};
  }
  ed->hovered = -1;
  ed->brush = fresh_brush();
  ed->mode = EDITOR_CREATE;
  g_world_editor = ed;
}

// The size and texture of an object: base + additions from its kind, or for a negative kind
// the additions alone on texture slot -kind.
struct ObjectLook {
  float width, height;
  int32_t slot;  // -1 none
  float u0, v0, u1, v1;
};

// Drawing, picking and box measuring share this result, so what is clicked matches what is shown.
// With a base width of 100 and an addition of 8 the quad is 108 wide; kind -40 with the same
// addition is 8 wide on slot 40. A slot the texture layer does not accept becomes -1, which draws
// untextured and cannot be clicked.
ObjectLook look_of(const EditorObject* o, const EditorKind* kinds) {
  ObjectLook l = {o->width_add, o->height_add, -1, 0.0f, 0.0f, 1.0f, 1.0f};
  if (o->kind < 0) {
    l.slot = -o->kind;
  } else if (o->kind > 0 && o->kind < EDITOR_KINDS) {
    const EditorKind& k = kinds[o->kind];
    l.width = static_cast<float>(k.base_width) + o->width_add;
    l.height = static_cast<float>(k.base_height) + o->height_add;
    if (k.sprite_set >= 1 && k.sprite_set < SPRITE_SET_COUNT) l.slot = g_sprite_sets[k.sprite_set][0];
    l.u0 = k.u0;
    l.v0 = k.v0;
    l.u1 = k.u1;
    l.v1 = k.v1;
  }
  if (!gfx_texture_slot_valid(l.slot)) l.slot = -1;
  return l;
}

// The alpha of the slot's picture at (u, v), from the copy of its top level the texture layer
// keeps; -1 when the slot holds no picture, 255 when the copy is missing.
int32_t texel_alpha(int32_t slot, float u, float v) {
  if (!gfx_slot_has_texture(slot)) return -1;
  // Held until the return, because the pixel pointer belongs to the shared texture table and must
  // stay put while it is read.
  std::lock_guard<std::recursive_mutex> lock(g_texture_lock);
  const GfxImage& img = g_texture_images[slot].image;
  if (!img.bgra || img.width <= 0 || img.height <= 0) return 255;
  if (!img.has_alpha) return 255;
  // A coordinate of 1.0 would land one past the end: in a picture 64 wide it gives 64, which the
  // lines below pull back to 63. The finite check comes first because converting NaN to an integer
  // is undefined.
  int32_t x = std::isfinite(u) ? static_cast<int32_t>(std::fmin(std::fmax(u, 0.0f), 1.0f) * img.width) : 0;
  int32_t y = std::isfinite(v) ? static_cast<int32_t>(std::fmin(std::fmax(v, 0.0f), 1.0f) * img.height) : 0;
  if (x >= img.width) x = img.width - 1;
  if (y >= img.height) y = img.height - 1;
  return img.bgra[(static_cast<size_t>(y) * img.width + x) * 4 + 3];
}

float pointer_x() { return g_entities[0].screen_x.cur; }
float pointer_y() { return g_entities[0].screen_y.cur; }

// Widens a left, top, right, bottom box to take in another. The box has to start inverted (1e10
// for the minimums, -1e10 for the maximums) so that the first call sets all four sides.
void grow(float b[4], float l, float t, float r, float bo) {
  if (l < b[0]) b[0] = l;
  if (t < b[1]) b[1] = t;
  if (r > b[2]) b[2] = r;
  if (bo > b[3]) b[3] = bo;
}

// Screen bounds of the projected quad. False when a corner is not in front of the eye, and the box
// is then only partly filled and must not be used. The negated test also refuses NaN.
bool screen_box(const WorldEditor* ed, const EditorObject* o, float box[4]) {
  const ObjectLook l = look_of(o, ed->kinds);
  GfxVec3 corners[4], screen[4];
  gfx_project_quad(o->x, o->y, o->depth, l.width, l.height, 1.0f, o->angle, o->lying_flat != 0, corners, screen);
  box[0] = box[1] = 1e10f;
  box[2] = box[3] = -1e10f;
  for (const GfxVec3& s : screen) {
    if (!(s.z > 0.0f)) return false;
    grow(box, s.x, s.y, s.x, s.y);
  }
  return true;
}

void place_pointer(float x, float y, float depth) {
  Entity& p = g_entities[0];
  p.x.cur = x;
  p.y.cur = y;
  p.depth.cur = depth;
}

// ---- the steps of editor_run

void run_commands(WorldEditor* ed) {
  // Undo and redo come before the selection is measured below, because they replace the whole
  // page, selection flags included, and leave the stored count and pivot untouched.
  if (pressed('Z')) editor_undo(ed);
  if (pressed('Y')) editor_redo(ed);
  if (pressed('A')) editor_select_all(ed);
  if (pressed('D')) editor_select_none(ed);
  if (pressed('I')) editor_invert_selection(ed);
  // Copy and cut need a selection; the box on the screen may be empty (all of it off screen).
  editor_measure_selection(ed);
  if (pressed('C') && ed->selected_count > 0) editor_copy(ed);
  if ((pressed('X') || pressed(VK_DELETE)) && ed->selected_count > 0) {
    // The copy has to precede the delete, which clears the selection flags the copy reads.
    editor_copy(ed);
    editor_delete_selection(ed);
  }
  if (pressed('V')) {
    const float x = util_lerp(&g_entities[0].x), y = util_lerp(&g_entities[0].y);
    editor_paste(ed, x, y, ed->copy_pivot[2]);
  }
  ed->depth_fade = 0;
}

// Keys without Ctrl. Depth, angle, mirror, flat and blend keys change the brush in every mode,
// size keys change it in create mode, and the selection follows in select mode through the
// transform functions, which record the undo step themselves.
void run_brush_keys(WorldEditor* ed) {
  EditorObject& b = ed->brush;
  const bool sel = ed->mode == EDITOR_SELECT;
  const bool create = ed->mode == EDITOR_CREATE;
  if (sel && pressed(VK_DELETE)) editor_delete_selection(ed);
  if (held('C')) {
    b.depth -= 0.05f;
    if (sel) editor_move_selection(ed, 0.0f, 0.0f, -0.05f);
  }
  if (held('D')) {
    b.depth += 0.05f;
    if (sel) editor_move_selection(ed, 0.0f, 0.0f, 0.05f);
  }
  if (held(VK_OEM_4)) {
    b.angle -= 0.06f;
    if (sel) editor_rotate_selection(ed, -0.06f, true);
  }
  if (held(VK_OEM_6)) {
    b.angle += 0.06f;
    if (sel) editor_rotate_selection(ed, 0.06f, true);
  }
  if (pressed('O')) {
    b.mirror_x = b.mirror_x ? 0 : 1;
    if (sel) editor_flip_selection(ed, true, false, true);
  }
  if (pressed('P')) {
    b.mirror_y = b.mirror_y ? 0 : 1;
    if (sel) editor_flip_selection(ed, false, true, true);
  }
  if (pressed('I')) b.lying_flat = b.lying_flat ? 0 : 1;
  if (pressed('U')) b.blend = (b.blend + 1) % 5;
  struct Held {
    int32_t vk;
    float width, height, dx, dy;
  };
  const Held arrows[4] = {{VK_LEFT, -8.0f, 0.0f, -5.0f, 0.0f},
                          {VK_RIGHT, 8.0f, 0.0f, 5.0f, 0.0f},
                          {VK_UP, 0.0f, -8.0f, 0.0f, -5.0f},
                          {VK_DOWN, 0.0f, 8.0f, 0.0f, 5.0f}};
  for (const Held& a : arrows) {
    if (!held(a.vk)) continue;
    if (create) {
      b.width_add += a.width;
      b.height_add += a.height;
    }
    if (sel) editor_move_selection(ed, a.dx, a.dy, 0.0f);
  }
  for (const float f : {0.99f, 1.01f}) {
    if (!held(f < 1.0f ? VK_PRIOR : VK_NEXT)) continue;
    if (create && b.kind > 0 && b.kind < EDITOR_KINDS) {
      const EditorKind& k = ed->kinds[b.kind];
      // The factor applies to the whole size, and the base is taken off again because only the
      // addition is stored. With base 100 and addition 20, Page Up gives 0.99 * 120 - 100 = 18.8.
      b.width_add = f * (static_cast<float>(k.base_width) + b.width_add) - static_cast<float>(k.base_width);
      b.height_add = f * (static_cast<float>(k.base_height) + b.height_add) - static_cast<float>(k.base_height);
    } else if (create) {
      b.width_add *= f;
      b.height_add *= f;
    }
    if (sel) editor_scale_selection(ed, f, true);
  }
  ed->depth_fade = held('Z') ? 1 : 0;
}

// Rebuilds the hovered index, the highlights and the selection's screen box from nothing each
// step. Among the objects that count, the one with the smallest depth wins, and on equal depth the
// lower index stays because the comparison is strict.
void run_picking(WorldEditor* ed) {
  EditorPage& pg = page_of(ed);
  float* b = ed->bounds;
  b[0] = b[1] = 1e10f;
  b[2] = b[3] = -1e10f;
  ed->hovered = -1;
  const bool alt = held(VK_MENU);
  const bool picks = ed->mode == EDITOR_SELECT || (ed->mode == EDITOR_CREATE && alt);
  const float zoom = util_lerp(&g_cam_zoom);
  const float px = pointer_x(), py = pointer_y();
  float band_l = std::fmin(ed->band[0], ed->band[2]), band_r = std::fmax(ed->band[0], ed->band[2]);
  float band_t = std::fmin(ed->band[1], ed->band[3]), band_b = std::fmax(ed->band[1], ed->band[3]);
  float best_depth = 0.0f;
  for (int32_t i = 0; i < EDITOR_OBJECTS; ++i) {
    EditorObject& o = pg.objects[i];
    if (o.kind == 0) continue;
    // Cleared before the mode check, so a highlight does not linger after switching to a mode that
    // does not pick.
    o.highlighted = 0;
    if (!picks) continue;
    // The same falloff that drawing uses to fade by depth. An object is passed over once it is
    // more than 0.075 away from the brush depth, since 1 - 4 * 0.075 = 0.7, so strongly faded
    // objects do not catch the pointer.
    if (ed->depth_fade && 1.0f - 4.0f * std::fabs(ed->brush.depth - o.depth) < 0.7f) continue;
    if (zoom + o.depth <= NEAR_LIMIT) continue;
    bool counted = false;
    if (ed->drag != 0) {
      float box[4];
      if (screen_box(ed, &o, box)) {
        // The selection's box keeps showing while it is moved.
        if (o.selected) grow(b, box[0], box[1], box[2], box[3]);
        // The rubber band takes an object when its whole box lies inside; touching the band is not
        // enough.
        counted = box[0] >= band_l && box[2] <= band_r && box[1] >= band_t && box[3] <= band_b;
      }
    } else {
      counted = editor_hit_test_object(ed, &o, px, py, b, false);
    }
    if (!counted) continue;
    if (ed->hovered < 0 || o.depth < best_depth) {
      ed->hovered = i;
      best_depth = o.depth;
    }
    if (ed->drag == 1 && ed->mode == EDITOR_SELECT) o.highlighted = 1;
  }
  if (ed->hovered >= 0) pg.objects[ed->hovered].highlighted = 1;
  // The starting value still in place means no selected object was measured. Zeros make left equal
  // right, which the drawing code reads as no box to show.
  if (b[0] == 1e10f) b[0] = b[1] = b[2] = b[3] = 0.0f;
}

void run_view(WorldEditor* ed) {
  const float px = pointer_x(), py = pointer_y();
  const bool t = held('T');
  // Holding T turns the view with the pointer: x from 0 to 800 maps to a yaw of -0.5 to 0.5, and y
  // from 0 to 600 to the same range of pitch. Each step closes a tenth of the remaining gap, so
  // releasing the key eases the view back to straight.
  const float yaw_target = t ? (px - 400.0f) * 0.00125f : 0.0f;
  const float pitch_target = t ? (py - 300.0f) / 600.0f : 0.0f;
  g_cam_yaw.cur = g_cam_yaw.cur + 0.1f * (yaw_target - util_lerp(&g_cam_yaw));
  g_cam_pitch.cur = g_cam_pitch.cur + 0.1f * (pitch_target - util_lerp(&g_cam_pitch));
  if (t || ed->mode == EDITOR_BRUSH_EDIT) return;
  float dx = 0.0f, dy = 0.0f;
  // The left edge scrolls only while the palette is fully closed, because the open palette covers
  // that strip and reaching for a cell would move the camera.
  if (px < 30.0f && util_curve_value(&ed->palette_slide) <= 0.0f) dx = -16.0f;
  if (px > 770.0f) dx = 16.0f;
  if (py < 30.0f) dy = -16.0f;
  if (py > 570.0f) dy = 16.0f;
  if (dx == 0.0f && dy == 0.0f) return;
  g_cam_x.cur += dx;
  g_cam_y.cur += dy;
  PlayerInput& in = g_player_inputs[0];
  // The pointer's world position moves by the same amount as the camera, so it keeps its place on
  // the screen. The copies must follow too, because the next step takes the brush position from
  // them.
  in.x += dx;
  in.y += dy;
  in.x_copy = in.x;
  in.y_copy = in.y;
}

void run_wheel(WorldEditor* ed) {
  if (g_mouse_wheel == 0) return;
  // One notch is 120 units. The division drops a smaller remainder, which is lost when the counter
  // is cleared.
  const int32_t n = g_mouse_wheel / 120;
  g_mouse_wheel = 0;
  EditorObject& b = ed->brush;
  if (util_curve_value(&ed->palette_slide) >= 1.0f) {
    // Any count of notches lands on a palette row.
    b.kind = ((b.kind - n) % EDITOR_KINDS + EDITOR_KINDS) % EDITOR_KINDS;
    b.angle = b.width_add = b.height_add = 0.0f;
  } else if (ed->mode == EDITOR_SELECT && !ed->depth_fade && ed->drag != 2) {
    g_cam_zoom.cur -= 0.2f * static_cast<float>(n);
  } else if (ed->mode == EDITOR_SELECT) {
    editor_move_selection(ed, 0.0f, 0.0f, 0.05f * static_cast<float>(n));
    b.depth += 0.05f * static_cast<float>(n);
  } else {
    b.depth += 0.05f * static_cast<float>(n);
  }
}

// Puts a copy of the brush into the lowest free slot and leaves it selected. The first stamp after
// a select all, an invert, a paste or a mode change drops the old selection; later stamps add to
// it, so a run of stamps ends up selected as a group.
void stamp(WorldEditor* ed) {
  EditorPage& pg = page_of(ed);
  int32_t slot = -1;
  for (int32_t i = 0; i < EDITOR_OBJECTS && slot < 0; ++i) {
    if (pg.objects[i].kind == 0) slot = i;
  }
  if (slot < 0 || ed->brush.kind == 0) return;  // a full page takes nothing
  // Taken after the checks, so a refused stamp leaves no empty undo step, and before the
  // deselection, so undo brings the old selection back. The selection is ignored for merging
  // because each stamp alters it; otherwise a run could not merge.
  editor_push_undo(ed, EDITOR_UNDO_STAMP, true, true);
  if (ed->deselect_pending) {
    editor_select_none(ed);
    ed->deselect_pending = 0;
  }
  pg.objects[slot] = ed->brush;
  pg.objects[slot].selected = 1;
  pg.objects[slot].highlighted = 0;
}

void run_buttons(WorldEditor* ed) {
  const PlayerInput& in = g_player_inputs[0];
  const float px = pointer_x(), py = pointer_y();
  const bool alt = held(VK_MENU), shift = held(VK_SHIFT);
  EditorPage& pg = page_of(ed);
  const float slide = util_curve_value(&ed->palette_slide);
  if (in.left && !in.prev_left) {
    // The palette gets the press while it covers the pointer, even when only partly slid in, so a
    // click there does not stamp or select in the scene behind it.
    if (slide > 0.0f && px < PALETTE_WIDTH * slide) {
      ed->brush.kind = editor_palette_cell(px, py, slide);
      ed->brush.angle = ed->brush.width_add = ed->brush.height_add = 0.0f;
    } else {
      const Entity& p = g_entities[0];
      ed->drag_last[0] = util_lerp(&p.x);
      ed->drag_last[1] = util_lerp(&p.y);
      ed->drag_last[2] = util_lerp(&p.depth);
      ed->press_point[0] = px;
      ed->press_point[1] = py;
      ed->drag = 0;
      ed->press_time = app_time_ms();
      if (ed->mode == EDITOR_SELECT) {
        ed->band[0] = ed->band[2] = px;
        ed->band[1] = ed->band[3] = py;
        if (alt && ed->hovered >= 0) {
          // Alt-click takes the object as the new brush with its size, depth and colours, and goes
          // to create mode. The flags are cleared because they describe the object on the page,
          // not the brush.
          ed->brush = pg.objects[ed->hovered];
          ed->brush.selected = ed->brush.highlighted = 0;
          ed->mode = EDITOR_CREATE;
        }
      } else if (ed->mode == EDITOR_CREATE) {
        if (alt && ed->hovered >= 0) {
          ed->brush = pg.objects[ed->hovered];
          ed->brush.selected = ed->brush.highlighted = 0;
        } else if (!alt) {
          stamp(ed);
        }
      }
    }
  } else if (in.left && in.prev_left) {
    // A press becomes a drag after more than 100 ms or more than 5 pixels of movement on either
    // axis. Until then drag stays 0, and a release counts as a plain click.
    if (ed->drag == 0 && (app_time_ms() - ed->press_time > 100 || std::fabs(px - ed->press_point[0]) > 5.0f ||
                          std::fabs(py - ed->press_point[1]) > 5.0f)) {
      const bool inside = ed->press_point[0] >= ed->bounds[0] && ed->press_point[0] <= ed->bounds[2] &&
                          ed->press_point[1] >= ed->bounds[1] && ed->press_point[1] <= ed->bounds[3];
      // 2 moves the selection and 1 draws a rubber band. A press inside the selection's box moves
      // it, unless Shift or Alt asks for a change of the selection instead.
      ed->drag = inside && !shift && !alt ? 2 : 1;
    }
    if (ed->drag == 1) {
      ed->band[2] = px;
      ed->band[3] = py;
    } else if (ed->drag == 2) {
      const Entity& p = g_entities[0];
      const float now[3] = {util_lerp(&p.x), util_lerp(&p.y), util_lerp(&p.depth)};
      // Only the movement since the last step is applied, and drag_last then advances; measuring
      // from the press point would add the whole distance again in every step.
      editor_move_selection(ed, now[0] - ed->drag_last[0], now[1] - ed->drag_last[1], now[2] - ed->drag_last[2]);
      std::memcpy(ed->drag_last, now, sizeof now);
    }
  } else if (!in.left && in.prev_left) {
    if (ed->mode == EDITOR_SELECT && (ed->drag == 0 || ed->drag == 1)) {
      // A plain release replaces the selection, Shift adds to it and Alt removes from it. The
      // highlights read below were set by this step's picking, either for the one hovered object
      // or for those inside the band. A finished move skips this block and keeps its selection.
      if (!alt && !shift) editor_select_none(ed);
      for (EditorObject& o : pg.objects) {
        if (o.kind != 0 && o.highlighted) o.selected = alt ? 0 : 1;
      }
      if (!ed->depth_fade && editor_measure_selection(ed) > 0) {
        ed->brush.depth = ed->pivot[2];
        float wx = 0.0f, wy = 0.0f;
        // The brush has just taken the selection's mean depth. The same screen point lies at
        // another world position on that depth, so the pointer is converted and written back to
        // the input; without this the cursor would jump on the screen.
        world_unproject(px, py, ed->brush.depth, &wx, &wy);
        ed->brush.x = wx;
        ed->brush.y = wy;
        PlayerInput& cursor = g_player_inputs[0];
        cursor.x = cursor.x_copy = wx;
        cursor.y = cursor.y_copy = wy;
        place_pointer(wx, wy, ed->brush.depth);
      }
    }
    ed->drag = 0;
  }
}

}  // namespace

// ---------------------------------------------------------------- undo

void editor_push_undo(WorldEditor* ed, int32_t kind, bool merge, bool ignore_selection) {
  // Must be called before the page is changed, since it stores the page as it is now. undo_count
  // is the place the next copy goes to, and redo_limit is how far redo may climb; setting both to
  // the same value discards the redo steps.
  const int32_t p = ed->page;
  int32_t n = ed->undo_count[p];
  EditorPage& cur = ed->pages[p];
  if (n > 0 && merge && ed->undo[p][n - 1].snapshot_kind == kind &&
      (ignore_selection || editor_hash_selection(&ed->undo[p][n - 1]) == editor_hash_selection(&cur))) {
    app_debug_print("undo merge!\n");
    ed->redo_limit[p] = n;
    return;
  }
  // The stack keeps one place free above its top for the page an undo stores.
  if (n >= ed->undo_depth - 1 && n > 0) {
    // With sixteen places and n at 15, the oldest copy is dropped, the other fourteen move down,
    // and the new one goes to index 14. The regions overlap, which is why this is memmove and not
    // memcpy.
    std::memmove(&ed->undo[p][0], &ed->undo[p][1], sizeof(EditorPage) * static_cast<size_t>(n - 1));
    n -= 1;
  }
  ed->undo[p][n] = cur;
  ed->undo[p][n].snapshot_kind = kind;
  n += 1;
  ed->undo_count[p] = n;
  ed->redo_limit[p] = n;
}

// The first undo after an edit also stores the live page above the stack, as redo needs it. With
// one edit, undo[0] holds the page before it; undo writes the edited page to undo[1], restores
// undo[0] and sets the count to 0, and redo then restores undo[1].
void editor_undo(WorldEditor* ed) {
  const int32_t p = ed->page;
  int32_t n = ed->undo_count[p];
  if (n <= 0) return;
  if (n == ed->redo_limit[p]) ed->undo[p][n] = ed->pages[p];
  n -= 1;
  ed->pages[p] = ed->undo[p][n];
  ed->undo_count[p] = n;
}

// Climbs one place and restores the copy found there. The copy at redo_limit is the live page that
// the first undo stored, so the last redo returns to the state before any undoing.
void editor_redo(WorldEditor* ed) {
  const int32_t p = ed->page;
  int32_t n = ed->undo_count[p];
  if (n >= ed->redo_limit[p]) return;
  n += 1;
  ed->pages[p] = ed->undo[p][n];
  ed->undo_count[p] = n;
}

// ---------------------------------------------------------------- selection

uint32_t editor_hash_selection(const EditorPage* page) {
  // Chains the indices of the selected objects in ascending order, so equal selections give equal
  // values. It covers which slots are selected and not their contents, which lets a moved object
  // still match its earlier copy. An empty selection gives 0.
  uint32_t h = 0;
  for (uint32_t i = 0; i < EDITOR_OBJECTS; ++i) {
    if (!page->objects[i].selected) continue;
    const uint8_t bytes[4] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i >> 16),
                              static_cast<uint8_t>(i >> 24)};
    h = util_hash(bytes, 4, h);
  }
  return h;
}

// Refreshes the selected count and the pivot, which is the mean position: objects at x 100 and 300
// give 200. Flip, scale, rotate and copy read the pivot, so this has to run before them. With
// nothing selected the pivot becomes zero, which avoids a division by zero.
int32_t editor_measure_selection(WorldEditor* ed) {
  double sum[3] = {};
  int32_t n = 0;
  for (const EditorObject& o : page_of(ed).objects) {
    if (o.kind == 0 || !o.selected) continue;
    sum[0] += o.x;
    sum[1] += o.y;
    sum[2] += o.depth;
    ++n;
  }
  ed->selected_count = n;
  for (int32_t a = 0; a < 3; ++a) ed->pivot[a] = n > 0 ? static_cast<float>(sum[a] / n) : 0.0f;
  return n;
}

// Free slots get their flag cleared rather than set, so empty entries do not join the selection
// hash.
void editor_select_all(WorldEditor* ed) {
  for (EditorObject& o : page_of(ed).objects) o.selected = o.kind != 0 ? 1 : 0;
  ed->deselect_pending = 1;
  editor_measure_selection(ed);
}

void editor_select_none(WorldEditor* ed) {
  for (EditorObject& o : page_of(ed).objects) o.selected = 0;
  editor_measure_selection(ed);
}

void editor_invert_selection(WorldEditor* ed) {
  for (EditorObject& o : page_of(ed).objects) o.selected = o.kind != 0 && !o.selected ? 1 : 0;
  ed->deselect_pending = 1;
  editor_measure_selection(ed);
}

// Frees the slots by setting their kind to 0; the remaining objects keep their indices. An empty
// selection returns before the undo copy, so it adds no step, and two deletes stay separate steps
// because merging is off.
void editor_delete_selection(WorldEditor* ed) {
  if (editor_measure_selection(ed) == 0) return;
  editor_push_undo(ed, EDITOR_UNDO_DELETE_PASTE, false, false);
  for (EditorObject& o : page_of(ed).objects) {
    if (!o.selected) continue;
    o.kind = 0;
    o.selected = 0;
  }
  ed->selected_count = 0;
  for (float& b : ed->bounds) b = 0.0f;
}

namespace {

// The transforms' common opening: nothing without a selection, else the undo step (merged with
// a like step on the same selection).
bool begin_transform(WorldEditor* ed) {
  if (editor_measure_selection(ed) == 0) return false;
  // Move, flip, scale and rotate share one undo kind, so a move followed by a rotation of the same
  // selection is undone as a single step.
  editor_push_undo(ed, EDITOR_UNDO_TRANSFORM, true, false);
  return true;
}

}  // namespace

// Reflects positions about the pivot: with the pivot at 200, an object at 100 goes to 300. Each
// object's own mirror flag toggles as well, so its picture turns with the group; angles are left
// alone.
void editor_flip_selection(WorldEditor* ed, bool flip_x, bool flip_y, bool move_positions) {
  if (!begin_transform(ed)) return;
  for (EditorObject& o : page_of(ed).objects) {
    if (o.kind == 0 || !o.selected) continue;
    if (move_positions && flip_x) o.x = ed->pivot[0] - (o.x - ed->pivot[0]);
    if (move_positions && flip_y) o.y = ed->pivot[1] - (o.y - ed->pivot[1]);
    if (flip_x) o.mirror_x = o.mirror_x ? 0 : 1;
    if (flip_y) o.mirror_y = o.mirror_y ? 0 : 1;
  }
}

// Scales positions about the pivot and sizes as a whole. A factor at or below 0.001, or NaN, is
// refused before the undo copy, because it would collapse the selection to a point that no later
// scaling could open again. Depth does not change.
void editor_scale_selection(WorldEditor* ed, float f, bool move_positions) {
  if (!(f > 0.001f)) return;
  if (!begin_transform(ed)) return;
  for (EditorObject& o : page_of(ed).objects) {
    if (o.kind == 0 || !o.selected) continue;
    if (move_positions) {
      o.x = ed->pivot[0] + (o.x - ed->pivot[0]) * f;
      o.y = ed->pivot[1] + (o.y - ed->pivot[1]) * f;
    }
    if (o.kind > 0 && o.kind < EDITOR_KINDS) {
      const float bw = static_cast<float>(ed->kinds[o.kind].base_width);
      const float bh = static_cast<float>(ed->kinds[o.kind].base_height);
      o.width_add = f * (bw + o.width_add) - bw;
      o.height_add = f * (bh + o.height_add) - bh;
    } else {
      // An untextured kind's additions are its whole size.
      o.width_add *= f;
      o.height_add *= f;
    }
  }
}

// Turns positions about the pivot and adds the same angle to each object, so the group keeps its
// shape. A quarter turn takes an offset of (10, 0) to about (0, 10). The mean does not shift under
// this, so repeated small steps keep turning about the same point.
void editor_rotate_selection(WorldEditor* ed, float a, bool move_positions) {
  if (!begin_transform(ed)) return;
  const float c = util_cosf(a), s = util_sinf(a);
  const float px = ed->pivot[0], py = ed->pivot[1];
  for (EditorObject& o : page_of(ed).objects) {
    if (o.kind == 0 || !o.selected) continue;
    if (move_positions) {
      const float x = o.x - px, y = o.y - py;
      o.x = c * x - s * y + px;
      o.y = s * x + c * y + py;
    }
    o.angle += a;
  }
}

void editor_move_selection(WorldEditor* ed, float dx, float dy, float dd) {
  if (!begin_transform(ed)) return;
  for (EditorObject& o : page_of(ed).objects) {
    if (o.kind == 0 || !o.selected) continue;
    o.x += dx;
    o.y += dy;
    o.depth += dd;
  }
}

// Stores positions relative to the pivot, so a paste can place the group anywhere by adding its
// target point. The pivot is kept separately because Ctrl+V reuses its depth. With nothing
// selected the earlier clipboard stays.
void editor_copy(WorldEditor* ed) {
  if (editor_measure_selection(ed) == 0) return;
  ed->clipboard_count = 0;
  for (const EditorObject& o : page_of(ed).objects) {
    if (o.kind == 0 || !o.selected) continue;
    EditorObject c = o;
    c.x -= ed->pivot[0];
    c.y -= ed->pivot[1];
    c.depth -= ed->pivot[2];
    ed->clipboard[ed->clipboard_count++] = c;
  }
  std::memcpy(ed->copy_pivot, ed->pivot, sizeof ed->pivot);
}

void editor_paste(WorldEditor* ed, float x, float y, float depth) {
  if (ed->clipboard_count <= 0) return;
  editor_push_undo(ed, EDITOR_UNDO_DELETE_PASTE, false, false);
  // The old selection goes first; the pasted copies carry the selected flag they had when copied,
  // so afterwards the new objects are the selection.
  editor_select_none(ed);
  EditorPage& pg = page_of(ed);
  int32_t slot = 0;
  for (int32_t i = 0; i < ed->clipboard_count; ++i) {
    const EditorObject& c = ed->clipboard[i];
    if (c.kind == 0) continue;
    while (slot < EDITOR_OBJECTS && pg.objects[slot].kind != 0) ++slot;
    if (slot >= EDITOR_OBJECTS) break;  // a full page drops the rest
    EditorObject& o = pg.objects[slot];
    o = c;
    o.x = x + c.x;
    o.y = y + c.y;
    o.depth = depth + c.depth;
  }
  ed->deselect_pending = 1;
  editor_measure_selection(ed);
}

// ---------------------------------------------------------------- picking

bool editor_intersect_ray_plane(const float o[3], const float d[3], const float p0[3], const float p1[3],
                                const float p2[3], float* fu, float* fv) {
  // Solves for the point where the ray meets the plane, as fractions along p0-p1 and p0-p2. For a
  // unit square in the z = 0 plane, a ray along z from (0.25, 0.5, -1) gives 0.25 and 0.5. The
  // fractions are not limited here; the caller checks the range.
  const float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
  const float e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
  const float q[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
  const float det = e1[0] * q[0] + e1[1] * q[1] + e1[2] * q[2];
  // A determinant near zero means the ray runs almost parallel to the plane or the quad has no
  // area, and dividing by it would give useless fractions. NaN fails the test too.
  if (!(std::fabs(det) >= 0.0001f)) return false;
  const float s[3] = {o[0] - p0[0], o[1] - p0[1], o[2] - p0[2]};
  const float r[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
  *fu = (s[0] * q[0] + s[1] * q[1] + s[2] * q[2]) / det;
  *fv = (d[0] * r[0] + d[1] * r[1] + d[2] * r[2]) / det;
  return true;
}

// Narrows down in stages: the projected box, then the exact place on the quad, then the alpha of
// the picture there, so clicks pass through transparent parts.
bool editor_hit_test_object(const WorldEditor* ed, const EditorObject* o, float px, float py, float bounds[4],
                            bool want_inside) {
  if (o->kind == 0 || o->depth + util_lerp(&g_cam_zoom) < 0.0f) return false;
  const ObjectLook l = look_of(o, ed->kinds);
  GfxVec3 corners[4], screen[4];
  gfx_project_quad(o->x, o->y, o->depth, l.width, l.height, 1.0f, o->angle, o->lying_flat != 0, corners, screen);
  float box[4] = {1e10f, 1e10f, -1e10f, -1e10f};
  for (const GfxVec3& s : screen) {
    if (!(s.z > 0.0f)) return false;  // a corner behind the eye
    grow(box, s.x, s.y, s.x, s.y);
  }
  // Done before the pointer test, so a selected object widens the selection's box even when the
  // pointer is elsewhere.
  if (o->selected || want_inside) grow(bounds, box[0], box[1], box[2], box[3]);
  if (!(px >= box[0] && px <= box[2] && py >= box[1] && py <= box[3])) return false;

  GfxVec3 a = {}, b = {};
  // Two points under the same pixel at depths 1 and 2 give the direction of the view ray in world
  // space.
  if (!gfx_unproject(px, py, 1.0f, &a) || !gfx_unproject(px, py, 2.0f, &b)) return false;
  float dir[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
  const float len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
  if (!(len > 0.0f)) return false;
  for (float& v : dir) v /= len;
  const float origin[3] = {a.x, a.y, a.z};
  const float c0[3] = {corners[0].x, corners[0].y, corners[0].z};
  const float c1[3] = {corners[1].x, corners[1].y, corners[1].z};
  const float c2[3] = {corners[2].x, corners[2].y, corners[2].z};
  float fu = 0.0f, fv = 0.0f;
  if (!editor_intersect_ray_plane(origin, dir, c0, c1, c2, &fu, &fv)) return false;
  if (!(fu >= 0.0f && fu <= 1.0f && fv >= 0.0f && fv <= 1.0f)) return false;
  // A mirrored object shows its picture reversed, so the fraction is reversed as well to read the
  // texel that is actually under the pointer.
  if (o->mirror_x) fu = 1.0f - fu;
  if (o->mirror_y) fv = 1.0f - fv;
  if (l.slot < 0) return false;  // no picture: nothing to click on
  const int32_t alpha = texel_alpha(l.slot, l.u0 + fu * (l.u1 - l.u0), l.v0 + fv * (l.v1 - l.v0));
  return alpha >= PICK_ALPHA;
}

// Puts greater depth first, that is far before near, and settles equal depths by index so that two
// different objects never compare as equal.
int32_t editor_compare_depth(const EditorObject* objects, int32_t a, int32_t b) {
  if (objects[a].depth > objects[b].depth) return -1;
  if (objects[a].depth < objects[b].depth) return 1;
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Inverse of the layout in draw_palette: four columns of 37.5 pixels, moved left while the palette
// slides. Fully open, (80, 40) is column 2, row 1, which is cell 6. Points outside are pulled to
// the nearest column and row, and the result stays a valid kind.
int32_t editor_palette_cell(float x, float y, float slide) {
  const float left = PALETTE_WIDTH * slide - PALETTE_WIDTH;
  const float fx = (x - left) / PALETTE_CELL, fy = y / PALETTE_CELL;
  int32_t col = std::isfinite(fx) ? static_cast<int32_t>(std::fmax(0.0f, std::fmin(fx, 3.0f))) : 0;
  int32_t row = std::isfinite(fy) ? static_cast<int32_t>(std::fmax(0.0f, std::fmin(fy, 15.0f))) : 0;
  const int32_t cell = col + 4 * row;
  return cell < 0 ? 0 : (cell > EDITOR_KINDS - 1 ? EDITOR_KINDS - 1 : cell);
}

// ---------------------------------------------------------------- the step

void editor_run(WorldEditor* ed) {
  if (held(VK_END)) g_cam_zoom.cur += 0.1f;
  if (held(VK_HOME)) g_cam_zoom.cur -= 0.1f;
  if (held(VK_CONTROL)) {
    run_commands(ed);
  } else {
    run_brush_keys(ed);
  }
  run_picking(ed);

  const PlayerInput& in = g_player_inputs[0];
  // The brush follows the pointer's world position, and the pointer entity in turn takes the
  // brush's depth, so depth changes made by key show on the cursor.
  ed->brush.x = in.x_copy;
  ed->brush.y = in.y_copy;
  place_pointer(ed->brush.x, ed->brush.y, ed->brush.depth);

  run_view(ed);
  run_wheel(ed);
  for (int32_t m = 0; m < 4; ++m) {
    if (!pressed(VK_F1 + m)) continue;
    // Only a real change of mode marks the old selection to be dropped by the next stamp; pressing
    // the key of the current mode leaves it alone.
    if (ed->mode != m) ed->deselect_pending = 1;
    ed->mode = m;
  }
  const float slide_target = held(VK_CONTROL) || ed->mode == EDITOR_BRUSH_EDIT ? 1.0f : 0.0f;
  // Started only when the target changes, because restarting the curve in each step would keep it
  // from running its course.
  if (util_curve_target(&ed->palette_slide) != slide_target) util_curve_move_to(&ed->palette_slide, slide_target, 0.5f);
  run_buttons(ed);
  util_curve_advance(&ed->palette_slide, 0.02f);
}

// An existing record is kept, so pages, undo steps and clipboard survive leaving the editor and
// coming back. Wheel movement gathered before is dropped, or it would change the brush in the
// first step.
void editor_enter() {
  if (!g_world_editor) make_record();
  g_mouse_wheel = 0;
  // Seat 0's pointer is the editor's cursor; the main menu left it in slot 0.
  if (g_entities[0].type != ENT_POINTER) menu_spawn_pointer();
}

// One fixed step. The pointer's input and entity are updated before editor_run, which reads the
// entity's screen position for picking. Escape returns to the main menu ahead of that and leaves
// the record in place.
void editor_update() {
  if (!g_world_editor) return;
  g_day_phase = 0.8f;
  snd_stop_fighter_channels();
  snd_set_volume(CH_AMBIENT, 0);
  game_step_light();
  g_key_presses[VK_ESCAPE] = 0;
  if (g_key_down[VK_ESCAPE]) {
    menu_enter_main();
    g_game_state = STATE_MAIN_MENU;
    return;
  }
  cursor_update(0, g_player_inputs);
  if (g_entities[0].type != ENT_NONE) ent_update(g_entities[0]);
  editor_run(g_world_editor);
}

// ---------------------------------------------------------------- drawing

void editor_draw_rect(float x1, float y1, float x2, float y2, int32_t red, int32_t green, int32_t blue,
                      int32_t alpha) {
  // Centre and absolute size make the order of the corners irrelevant, which the rubber band
  // relies on when it is dragged up or to the left. Slot -1 draws plain colour.
  SpriteQuad q = gfx_sprite((x1 + x2) / 2.0f, (y1 + y2) / 2.0f, std::fabs(x2 - x1), std::fabs(y2 - y1));
  q.red = red;
  q.green = green;
  q.blue = blue;
  q.alpha = alpha;
  gfx_draw_lit_sprite(-1, q);
}

// Four bars two pixels thick, lying inside the rectangle when the first corner is the top left.
// They overlap at the corners, so an alpha below 255 would show those spots more strongly.
void editor_draw_frame(float x1, float y1, float x2, float y2, int32_t red, int32_t green, int32_t blue,
                       int32_t alpha) {
  editor_draw_rect(x1, y1, x2, y1 + 2.0f, red, green, blue, alpha);
  editor_draw_rect(x1, y2 - 2.0f, x2, y2, red, green, blue, alpha);
  editor_draw_rect(x1, y1, x1 + 2.0f, y2, red, green, blue, alpha);
  editor_draw_rect(x2 - 2.0f, y1, x2, y2, red, green, blue, alpha);
}

void editor_draw_object(const EditorObject* o, const EditorKind* kinds, float focus_depth, bool fade,
                        int32_t outline) {
  if (o->kind == 0) return;
  const ObjectLook l = look_of(o, kinds);
  float a = static_cast<float>(o->alpha);
  // Full strength at the focus depth and nothing from 0.25 away: a distance of 0.1 leaves 1 - 0.4
  // = 0.6 of the alpha.
  if (fade) a *= std::fmax(0.0f, 1.0f - 4.0f * std::fabs(focus_depth - o->depth));
  const int32_t alpha = util_float_to_int(a);
  const int32_t slot = o->kind == EDITOR_MARKER_KIND ? -1 : l.slot;
  // An outline of 0 marks only highlighted objects, a negative value adds the selected ones in
  // white, and a positive value is a packed red-green-blue colour for whatever object is passed. A
  // highlight is red and takes precedence over the others.
  if ((outline != 0 && o->selected) || o->highlighted || outline > 0) {
    int32_t r = 255, g = 255, b = 255;
    if (o->highlighted) {
      g = b = 0;
    } else if (outline > 0) {
      r = (outline >> 16) & 255;
      g = (outline >> 8) & 255;
      b = outline & 255;
    }
    // Eight copies around it in one colour, shaped by the picture's alpha.
    gfx_set_colour_source(GFX_COLOUR_FLAT);
    for (int32_t dx = -5; dx <= 5; dx += 5) {
      for (int32_t dy = -5; dy <= 5; dy += 5) {
        if (dx == 0 && dy == 0) continue;
        gfx_draw_world_sprite(o->x + static_cast<float>(dx), o->y + static_cast<float>(dy), o->depth, l.width,
                              l.height, 1.0f, o->angle, r, g, b, 255, slot, o->mirror_x, o->mirror_y, l.u0, l.v0,
                              l.u1, l.v1, false, false, 0.0f, BLEND_ALPHA, o->lying_flat != 0);
      }
    }
    // Has to be set back before the object itself is drawn, or it and the sprites after it would
    // appear as flat colour.
    gfx_set_colour_source(GFX_COLOUR_TEXTURE);
  }
  gfx_draw_world_sprite(o->x, o->y, o->depth, l.width, l.height, 1.0f, o->angle, o->red, o->green, o->blue, alpha,
                        slot, o->mirror_x, o->mirror_y, l.u0, l.v0, l.u1, l.v1, false, false, 0.0f, o->blend,
                        o->lying_flat != 0);
}

namespace {

// Cell centres lie half a cell (18.75) in from the corner, so kind 5 sits at column 1, row 1,
// centred 56.25 right of the palette's left side and 56.25 down. The spacing must agree with
// editor_palette_cell, or clicks would choose a neighbouring kind.
void draw_palette(const WorldEditor* ed, float slide) {
  const float left = PALETTE_WIDTH * slide - PALETTE_WIDTH;
  editor_draw_rect(left, 0.0f, left + PALETTE_WIDTH, 600.0f, 60, 60, 60, 128);
  for (int32_t j = 0; j < EDITOR_KINDS; ++j) {
    const float cx = left + 18.75f + PALETTE_CELL * static_cast<float>(j % 4);
    const float cy = 18.75f + PALETTE_CELL * static_cast<float>(j / 4);
    if (j == ed->brush.kind) {
      editor_draw_rect(cx - 17.0f, cy - 17.0f, cx + 17.0f, cy + 17.0f, 255, 255, 255, 255);
      editor_draw_rect(cx - 16.0f, cy - 16.0f, cx + 16.0f, cy + 16.0f, 0, 0, 0, 128);
    }
    const EditorKind& k = ed->kinds[j];
    // A kind without a picture leaves its cell empty rather than a white square.
    if (k.sprite_set < 1 || k.sprite_set >= SPRITE_SET_COUNT || !gfx_slot_has_texture(g_sprite_sets[k.sprite_set][0])) {
      continue;
    }
    SpriteQuad q = gfx_sprite(cx, cy, 32.0f, 32.0f);
    q.u_left = k.u0;
    q.v_top = k.v0;
    q.u_right = k.u1;
    q.v_bottom = k.v1;
    gfx_draw_lit_sprite(g_sprite_sets[k.sprite_set][0], q);
  }
}

}  // namespace

void editor_render(WorldEditor* ed) {
  EditorPage& pg = page_of(ed);
  const float slide = util_curve_value(&ed->palette_slide);
  const float px = pointer_x(), py = pointer_y();
  const bool alt = held(VK_MENU);
  const bool over_scene = px >= PALETTE_WIDTH * slide;
  const bool moving = ed->drag == 2;
  const bool band = ed->mode == EDITOR_SELECT && ed->drag == 1;

  if (ed->mode != EDITOR_BRUSH_EDIT) {
    // The draw list: page objects by index, then the marker and the brush as two extra entries.
    int32_t* order = ed->draw_order;
    EditorObject* extra = ed->draw_extra;
    int32_t n = 0;
    auto object_at = [&](int32_t i) -> const EditorObject* { return i < EDITOR_OBJECTS ? &pg.objects[i] : &extra[i - EDITOR_OBJECTS]; };
    if (over_scene) {
      EditorObject marker = {};
      marker.x = ed->brush.x;
      marker.y = ed->brush.y;
      marker.depth = ed->brush.depth;
      marker.width_add = marker.height_add = 4000.0f;
      marker.kind = EDITOR_MARKER_KIND;
      marker.red = marker.green = marker.blue = 255;
      marker.alpha = MARKER_ALPHA;
      extra[0] = marker;
      order[n++] = EDITOR_OBJECTS;
      if (ed->mode == EDITOR_CREATE && !alt) {
        extra[1] = ed->brush;
        extra[1].selected = extra[1].highlighted = 0;
        order[n++] = EDITOR_OBJECTS + 1;
      }
    }
    for (int32_t i = 0; i < EDITOR_OBJECTS; ++i) {
      if (pg.objects[i].kind != 0) order[n++] = i;
    }
    // Insertion sort: stable, and the list is nearly sorted from one frame to the next.
    for (int32_t i = 1; i < n; ++i) {
      const int32_t v = order[i];
      int32_t j = i - 1;
      for (; j >= 0; --j) {
        const EditorObject* a = object_at(order[j]);
        const EditorObject* b = object_at(v);
        // Far objects come first so that near ones cover them. On equal depth the lower index is
        // drawn first, which puts the marker over page objects of the same depth and the brush
        // over the marker.
        const bool after = a->depth < b->depth || (a->depth == b->depth && order[j] > v);
        if (!after) break;
        order[j + 1] = order[j];
      }
      order[j + 1] = v;
    }

    const float* b = ed->bounds;
    // The translucent fill goes under the objects and the frame further down goes over them. Red
    // in place of white shows that the selection is being moved.
    if (b[0] < b[2] || b[1] < b[3]) editor_draw_rect(b[0], b[1], b[2], b[3], 255, moving ? 0 : 255, moving ? 0 : 255, 64);
    if (band) editor_draw_rect(ed->band[0], ed->band[1], ed->band[2], ed->band[3], 255, 0, 0, 64);
    const int32_t outline = ed->mode == EDITOR_CREATE ? 0 : -1;
    for (int32_t i = 0; i < n; ++i) {
      editor_draw_object(object_at(order[i]), ed->kinds, ed->brush.depth, ed->depth_fade != 0, outline);
    }
    const bool inside = px >= b[0] && px <= b[2] && py >= b[1] && py <= b[3];
    const bool red = moving || (ed->mode == EDITOR_SELECT && inside && ed->hovered < 0 && !band);
    if (b[0] < b[2] || b[1] < b[3]) editor_draw_frame(b[0], b[1], b[2], b[3], 255, red ? 0 : 255, red ? 0 : 255, 255);
    if (band) editor_draw_frame(ed->band[0], ed->band[1], ed->band[2], ed->band[3], 255, 0, 0, 255);
  }
  if (slide > 0.0f) draw_palette(ed, slide);
  // In create mode the brush preview stands in for the cursor over the scene. Holding Alt hides
  // the preview, so the cursor comes back for picking an object.
  if (!(ed->mode == EDITOR_CREATE && over_scene && !alt)) hud_draw_cursors();
  const int32_t mode = ed->mode >= 0 && ed->mode < 4 ? ed->mode : 0;
  gfx_draw_text(g_font_small, PALETTE_WIDTH * slide, 0.0f, gfx_pack_colour(255, 255, 255, 255), MODE_NAMES[mode]);
}

void editor_draw() {
  game_draw_scene();
  if (g_world_editor) editor_render(g_world_editor);
}

// Frees the record and clears the pointer, so the next editor_enter builds a new one and updates
// or draws in between skip the editor's work.
void editor_reset_state() {
  delete g_world_editor;
  g_world_editor = nullptr;
}
