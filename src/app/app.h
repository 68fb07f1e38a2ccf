// The program's spine: start-up, the main loop that turns wall-clock time into fixed 20-ms
// steps, the film clock, the interpolation factor, the per-state dispatch of updates and
// drawing, the global hot keys and the orderly shutdown.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

#include "sim/devices.h"
#include "world/film_timeline.h"
#include "world/game_state.h"
#include "world/view.h"

constexpr int32_t QUIT_CONFIRM_STEPS = 300;

// Clocks, in milliseconds since program start.
extern int32_t g_now_ms;
extern int32_t g_sim_clock_ms;
extern int32_t g_prev_sim_clock_ms;
extern int32_t g_film_clock_ms;

extern uint8_t g_quit_requested;
extern std::atomic<uint8_t> g_loading_done;  // written by the loading thread
extern int32_t g_quit_confirm_ticks;

// Re-entrant: a caller that holds one of these calls routines that take it themselves, which
// with a plain mutex would deadlock the thread on itself.
extern std::recursive_mutex g_game_lock;
extern std::recursive_mutex g_texture_lock;

int app_main();  // the process entry: content system, app_run, clean-up; returns the exit code
void app_run();
// Start-up before the loading thread: the saved settings, the loading screen's textures, the
// films, the sound output with the record crackle playing and the loading sound.
void app_load_start_data();
void app_step();

// The loop's own state (its clocks, the quit request and confirmation, the loading flag) as a
// fresh program starts it; the locks and the clock function are left as they are.
void app_reset_state();
void app_render_frame();
bool app_pump_messages();
// Shift+Escape sets g_quit_requested (the Escape press count is consumed either way).
void app_check_quit_keys();
bool app_main_loop_pass();  // one pass; false once the loop should end
// The network part of a pass, shared with the headless dojo peer: net_poll, then in a network
// game the network-turn pass under g_game_lock; true when this is a network game.
bool app_net_turns();
// The frame's prediction pass under g_game_lock: predicted turns and the drawing fraction.
void app_net_prediction();

int32_t app_time_ms();
// Replaces the millisecond clock (tests drive the loop with a clock of their own); null restores it.
void app_set_clock(int32_t (*clock)());
void app_sleep_ms(int32_t ms);
// The pause after a frame that began frame_start_us and ends now_us (steady microseconds), so
// that frames come no faster than the display refreshes (60 Hz when refresh_hz is 0 or out of
// range): where the swap waits for the retrace the frame has taken its period and nothing is
// left; where it does not (a virtual X server, some drivers) the loop would otherwise spin.
int64_t app_frame_pause_us(int64_t frame_start_us, int64_t now_us, int32_t refresh_hz);

void app_debug_print(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void app_fatal_error(const char* caption, const char* description);
struct ContentError;
// The game font could not be fetched: app_fatal_error with the record's description.
[[noreturn]] void app_fail_font_file(const ContentError* err);
void app_exit_cleanup();

void app_handle_hot_keys();

// Milliseconds one local step adds to the simulation clock at the given game speed.
int32_t app_step_length_ms(float game_speed);
// Splits the network interpolation position f into whole predicted turns and a drawing fraction.
void app_net_interpolation(float f, int32_t* turns, float* fraction);
// The drawing fraction of local play.
float app_local_fraction(int32_t now, int32_t prev_sim, int32_t sim);

// Tests watch the order of the fixed step's stages through this hook (null in play).
extern void (*g_app_step_probe)(const char* stage);

// The per-state operations of the fixed step and of the frame.
void app_dispatch_update(int32_t state);
void app_dispatch_draw(int32_t state);
