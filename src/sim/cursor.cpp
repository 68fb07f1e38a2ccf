// Per-seat input records and the cursor update.
//
// Everything runs on the main thread inside the fixed step, except cursor_update_net_local,
// which the cursor drawing also calls between steps. Values from a movie file or a peer are
// checked by cursor_input_valid before they reach a seat: they feed limb pulls, particle
// positions and float-to-int conversions.
#include "sim/cursor.h"

#include <cmath>

#include "sim/ai.h"
#include "sim/devices.h"
#include "sim/hooks.h"
#include "util/util.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/movie.h"
#include "world/session.h"
#include "world/settings.h"
#include "world/view.h"

namespace {

constexpr int32_t NO_SEAT = 255;  // g_local_seat of a machine that only watches
constexpr PlayerInput kNoInput = {0.0f, 0.0f, 0.0f, 0.0f, RAW_MOUSE_NONE, 0, 0, 0, 0, {0, 0, 0}};

float mouse_sensitivity() { return g_net_game ? g_net_mouse_sensitivity : g_options.mouse_sensitivity; }

void set_copies(PlayerInput* in) {
  in->x_copy = in->x;
  in->y_copy = in->y;
}

bool coordinate_valid(float v) { return std::isfinite(v) && v >= -CURSOR_LIMIT && v <= CURSOR_LIMIT; }

}  // namespace

PlayerInput g_player_inputs[INPUT_CONTROLLERS] = {kNoInput, kNoInput, kNoInput, kNoInput, kNoInput, kNoInput,
                                                  kNoInput, kNoInput, kNoInput, kNoInput, kNoInput, kNoInput,
                                                  kNoInput, kNoInput, kNoInput, kNoInput};
PlayerInput g_net_input = kNoInput;
int32_t g_local_fighter = 0;
int32_t g_click_timer = 0;
uint8_t g_double_click = 0;

void cursor_clamp_visible(float* x, float* y) {
  // V: camera zoom plus the first player's pointer depth. With V negative (the character
  // editor's zoom) the bounds cross; applying them in this order still gives one fixed answer.
  const float v = util_lerp(&g_cam_zoom) + ent_lerp_depth(0);
  const float a = g_screen_shape;
  const float cx = util_lerp(&g_cam_x);
  const float cy = util_lerp(&g_cam_y);
  const float half_w = 399.0f * a * v;
  const float half_h = 299.0f * v / a;
  if (*x < cx - half_w) *x = cx - half_w;
  if (*x > cx + half_w) *x = cx + half_w;
  if (*y < cy - half_h) *y = cy - half_h;
  if (*y > cy + half_h) *y = cy + half_h;
}

bool cursor_input_valid(const PlayerInput& input) {
  return coordinate_valid(input.x) && coordinate_valid(input.y) && coordinate_valid(input.x_copy) &&
         coordinate_valid(input.y_copy);
}

PlayerInput cursor_read_ai(const PlayerInput& record, int32_t controller) {
  PlayerInput out = record;
  if (controller < 0 || controller >= AI_CONTROLLERS) return out;
  AiController& ai = g_ai_controllers[controller];
  ai.controller = controller;
  ai_think(ai);
  out.x = util_curve_value(&ai.aim_curve_x);
  out.y = util_curve_value(&ai.aim_curve_y);
  out.left = ai.left_button;
  out.right = ai.right_button;
  return out;
}

void cursor_update(int32_t controller, PlayerInput* table) {
  if (!table || controller < 0 || controller >= INPUT_CONTROLLERS) return;
  PlayerInput* in = &table[controller];
  if (g_session_running) {
    // The network turns write the player seats; opponents still think on every machine.
    if (controller < INPUT_SEATS) return;
    *in = cursor_read_ai(*in, controller);
    set_copies(in);
    return;
  }
  in->prev_left = in->left;
  in->prev_right = in->right;
  if (controller == g_local_fighter) {
    in->left = g_mouse_left != 0 ? 1 : 0;
    in->right = g_mouse_right != 0 ? 1 : 0;
    const float s = mouse_sensitivity();
    in->x += static_cast<float>(g_mouse_dx) * s;
    in->y += static_cast<float>(g_mouse_dy) * s;
    g_mouse_dx = 0;
    g_mouse_dy = 0;
    cursor_clamp_visible(&in->x, &in->y);
  } else {
    *in = cursor_read_ai(*in, controller);
  }
  set_copies(in);
}

void cursor_update_player(int32_t seat, PlayerInput* table) {
  if (!table || seat < 0 || seat >= INPUT_SEATS) return;
  if (g_net_game) {
    if (seat == g_local_seat) cursor_update(seat, table);
    return;
  }
  if (g_system_mouse_only) {
    cursor_update(seat, table);
    return;
  }
  PlayerInput* in = &table[seat];
  if (in->raw_mouse == RAW_MOUSE_NONE) return;
  const int32_t m = in->raw_mouse;  // the accessors range-check it: it may come from a snapshot
  in->prev_left = in->left;
  in->prev_right = in->right;
  const bool live = g_mouse_captured && g_window_active;
  in->left = live && sim_hook_mouse_button(m, 0) ? 1 : 0;
  in->right = live && sim_hook_mouse_button(m, 1) ? 1 : 0;
  const float s = g_options.mouse_sensitivity;
  in->x += static_cast<float>(sim_hook_mouse_take_dx(m)) * s * 4.0f;
  in->y += static_cast<float>(sim_hook_mouse_take_dy(m)) * s * 4.0f;
  // During the death match's round introduction the cursors may roam off screen.
  if (g_round_intro_timer == 0) cursor_clamp_visible(&in->x, &in->y);
  set_copies(in);
}

void cursor_update_net_local() {
  const float s = mouse_sensitivity();
  g_net_input.x += static_cast<float>(g_mouse_dx) * s;
  g_net_input.y += static_cast<float>(g_mouse_dy) * s;
  g_mouse_dx = 0;
  g_mouse_dy = 0;
  g_net_input.left = g_mouse_left != 0 ? 1 : 0;
  g_net_input.right = g_mouse_right != 0 ? 1 : 0;
  cursor_clamp_visible(&g_net_input.x, &g_net_input.y);
}

void cursor_send_net_input() {
  cursor_update_net_local();
  if (g_local_seat == NO_SEAT) return;
  sim_hook_send_input(g_net_input.x, g_net_input.y, g_net_input.left, g_net_input.right);
}

void cursor_init_tracks(PlayerInput* tracks) {
  if (!tracks) return;
  for (int32_t i = 0; i < MOVIE_TRACK_RECORDS; i++) tracks[i] = kNoInput;
}

void cursor_update_movie_seat(int32_t seat, PlayerInput* tracks, int32_t* frame, int32_t* length) {
  if (!tracks || !frame || seat < 0 || seat >= INPUT_SEATS) return;
  int32_t f = *frame;
  if (f < 0) f = 0;
  if (f > MOVIE_LAST_FRAME) f = MOVIE_LAST_FRAME;
  PlayerInput* track = &tracks[seat * MOVIE_TRACK_FRAMES + f];
  switch (g_movie_mode) {
    case MOVIE_OFF:
      cursor_update_player(seat, g_player_inputs);
      break;
    case MOVIE_RECORD:
      cursor_update_player(seat, g_player_inputs);
      *track = g_player_inputs[seat];
      break;
    case MOVIE_PLAY: {
      // A damaged file must not put a NaN or a far-away cursor into the simulation.
      if (!cursor_input_valid(*track)) break;
      PlayerInput* in = &g_player_inputs[seat];
      const uint8_t own_mouse = in->raw_mouse;
      *in = *track;
      in->raw_mouse = own_mouse;
      // Every reader takes a button byte as 0 or 1.
      in->left = track->left != 0 ? 1 : 0;
      in->right = track->right != 0 ? 1 : 0;
      in->prev_left = track->prev_left != 0 ? 1 : 0;
      in->prev_right = track->prev_right != 0 ? 1 : 0;
      in->spare[0] = in->spare[1] = in->spare[2] = 0;
      break;
    }
  }
  *frame = f < MOVIE_LAST_FRAME ? f + 1 : MOVIE_LAST_FRAME;
  if (g_movie_mode == MOVIE_RECORD && length) *length = *frame;
}

void cursor_update_double_click() {
  g_double_click = 0;
  const PlayerInput& p0 = g_player_inputs[0];
  if (p0.left && !p0.prev_left) {
    if (g_click_timer > 16) {
      g_click_timer = 0;
    } else if (g_click_timer < 16) {
      g_double_click = 1;
    }
  }
  g_click_timer += 1;
  if (g_click_timer > 255) g_click_timer = 17;
  if (ent_pointer_speed(0) > 0.0f) {
    // Circling for chi is not clicking.
    g_click_timer = 17;
    g_double_click = 0;
  }
}

bool cursor_fresh_left_click(int32_t seat) {
  if (seat < 0 || seat >= INPUT_CONTROLLERS) return false;
  const PlayerInput& in = g_player_inputs[seat];
  return in.left == 1 && in.prev_left == 0;
}

void cursor_reset_state() {
  for (PlayerInput& in : g_player_inputs) in = kNoInput;
  g_net_input = kNoInput;
  g_local_fighter = 0;
  g_click_timer = 0;
  g_double_click = 0;
}
