// The world editor (STATE_WORLD_EDITOR): pages of up to 2000 textured quads laid out in depth in
// front of the live scene, with a brush that stamps new objects, a palette of 64 kinds, selection
// by click and rubber band, group moves, flips, rotations and scaling about the selection's
// centre, a clipboard and per-page undo. Pages live in memory only: nothing is read or written.
//
// The record is made once, on the first entry, with every page, undo stack and the clipboard in
// it, so nothing is allocated while the editor runs.
#pragma once
#include <cstdint>

#include "util/util.h"

constexpr int32_t EDITOR_PAGES = 8;
constexpr int32_t EDITOR_OBJECTS = 2000;
constexpr int32_t EDITOR_KINDS = 64;
constexpr int32_t EDITOR_UNDO_MAX = 16;  // snapshots per page
constexpr int32_t EDITOR_MARKER_KIND = -998;

enum EditorMode : int32_t {
  EDITOR_CREATE = 0,         // "Create mode"
  EDITOR_SELECT = 1,         // "Select mode"
  EDITOR_BRUSH_EDIT = 2,     // "Brush Edit"
  EDITOR_PLATFORM_EDIT = 3,  // "Platform edit"
};

// The operation kind of an undo snapshot.
enum EditorSnapshotKind : int32_t {
  EDITOR_UNDO_TRANSFORM = 1,  // flip, rotate, scale, move
  EDITOR_UNDO_DELETE_PASTE = 2,
  EDITOR_UNDO_STAMP = 3,
};

// One quad of a page; also the brush and a clipboard entry. 44 bytes.
struct EditorObject {
  float x, y;      // world position of the centre
  float depth;     // as an entity's depth (1.0 = the fighters' plane)
  float width_add, height_add;  // added to the kind's base size; for a negative kind the size
  uint8_t mirror_x, mirror_y;
  uint8_t lying_flat;
  uint8_t pad0;
  int32_t blend;   // 0-4
  float angle;     // radians
  uint8_t red, green, blue, alpha;
  int32_t kind;    // 0 empty; 1-63 a palette row; below 0 texture slot -kind, whole texture
  uint8_t selected;
  uint8_t highlighted;  // under the pointer or inside the rubber band in this step
  uint8_t pad1[2];
};
static_assert(sizeof(EditorObject) == 44, "EditorObject is 44 bytes");

struct EditorPage {
  int32_t snapshot_kind;  // EditorSnapshotKind of an undo snapshot
  EditorObject objects[EDITOR_OBJECTS];
};

// A palette row.
struct EditorKind {
  int32_t base_width, base_height;
  int32_t sprite_set;  // the picture is the first texture of this row of g_sprite_sets
  float u0, v0, u1, v1;
};

struct WorldEditor {
  int32_t undo_depth;  // snapshots each page's stack holds, 2..EDITOR_UNDO_MAX
  EditorPage pages[EDITOR_PAGES];
  EditorKind kinds[EDITOR_KINDS];
  EditorPage undo[EDITOR_PAGES][EDITOR_UNDO_MAX];
  int32_t redo_limit[EDITOR_PAGES];
  int32_t undo_count[EDITOR_PAGES];
  int32_t hovered;  // the nearest object under the pointer in this step; -1 none
  int32_t page;     // 0-7
  MotionCurve palette_slide;  // 0 hidden .. 1 shown
  EditorObject brush;
  EditorObject clipboard[EDITOR_OBJECTS];  // positions relative to copy_pivot
  int32_t clipboard_count;
  int32_t mode;  // EditorMode
  uint8_t deselect_pending;  // the next stamp clears the selection first
  float pivot[3];       // mean x, y and depth of the selection
  float copy_pivot[3];
  int32_t selected_count;
  float bounds[4];      // left, top, right, bottom of the selection on the screen
  float band[4];        // the rubber band's start and end (screen)
  float press_point[2]; // screen
  float drag_last[3];   // world x, y and depth of the pointer at the last drag step
  int32_t press_time;   // milliseconds
  int32_t drag;         // 0 none yet, 1 rubber band, 2 moving the selection
  uint8_t depth_fade;
  int32_t draw_order[EDITOR_OBJECTS + 2];  // the frame's draw list: slots, then the marker and brush
  EditorObject draw_extra[2];
};

// Made on the first entry; null before.
extern WorldEditor* g_world_editor;

// Makes the record when there is none; the caller then sets g_game_state.
void editor_enter();
void editor_update();
void editor_draw();

// ---- the record's operations (all on the current page)
void editor_push_undo(WorldEditor* ed, int32_t kind, bool merge, bool ignore_selection);
void editor_undo(WorldEditor* ed);
void editor_redo(WorldEditor* ed);
// The selection's size and pivot into the record; returns the count.
int32_t editor_measure_selection(WorldEditor* ed);
// util_hash over the 4 little-endian bytes of each selected index in turn, from 0.
uint32_t editor_hash_selection(const EditorPage* page);
void editor_select_all(WorldEditor* ed);
void editor_select_none(WorldEditor* ed);
void editor_invert_selection(WorldEditor* ed);
void editor_delete_selection(WorldEditor* ed);
void editor_flip_selection(WorldEditor* ed, bool flip_x, bool flip_y, bool move_positions);
void editor_scale_selection(WorldEditor* ed, float factor, bool move_positions);
void editor_rotate_selection(WorldEditor* ed, float angle, bool move_positions);
void editor_move_selection(WorldEditor* ed, float dx, float dy, float ddepth);
void editor_copy(WorldEditor* ed);
void editor_paste(WorldEditor* ed, float x, float y, float depth);
// One step of the editor's keys, pointer and view.
void editor_run(WorldEditor* ed);

// ---- picking and drawing
// Whether the pointer is on the object's picture; grows bounds (left, top, right, bottom) by
// its screen box when it is selected or want_inside is set.
bool editor_hit_test_object(const WorldEditor* ed, const EditorObject* o, float px, float py, float bounds[4],
                            bool want_inside);
// The ray (origin, direction) against the plane of three points: the hit's fractions along
// p0->p1 and p0->p2; false when the ray runs parallel to the plane.
bool editor_intersect_ray_plane(const float origin[3], const float dir[3], const float p0[3], const float p1[3],
                                const float p2[3], float* fu, float* fv);
// Draw order: larger depth first, equal depths by slot order (a, b are indices into objects).
int32_t editor_compare_depth(const EditorObject* objects, int32_t a, int32_t b);
// The palette cell (0-63) under the screen point of a palette slid to `slide`.
int32_t editor_palette_cell(float x, float y, float slide);
void editor_render(WorldEditor* ed);
void editor_draw_object(const EditorObject* o, const EditorKind* kinds, float focus_depth, bool fade,
                        int32_t outline);
void editor_draw_rect(float x1, float y1, float x2, float y2, int32_t red, int32_t green, int32_t blue,
                      int32_t alpha);
void editor_draw_frame(float x1, float y1, float x2, float y2, int32_t red, int32_t green, int32_t blue,
                       int32_t alpha);

// Frees the record; tests call it.
void editor_reset_state();
