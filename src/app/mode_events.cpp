// The modes' events as calls into the sound output and the game-over dialog.
#include "app/mode_events.h"

#include "audio/music.h"
#include "audio/sound.h"
#include "modes/game.h"
#include "modes/game_over.h"
#include "modes/ninja.h"
#include "modes/speech.h"
#include "net/net.h"
#include "screens/menu.h"
#include "world/events.h"

namespace {

// The program's reactions the modes' steps call, in place before main: the step then behaves
// the same in the program and in every test that links the program.
void install_mode_hooks() {
  g_game_send_pause = net_send_pause;
  g_game_handle_menu_options = menu_handle_options;
  g_ninja_handle_chat_keys = speech_handle_chat_keys;
}

[[maybe_unused]] const bool g_mode_hooks_installed = (install_mode_hooks(), true);

}  // namespace

bool app_apply_mode_event(const SimEvent& e) {
  switch (e.type) {
    case SIM_EVENT_SOUND_PLAY: snd_play_sample(e.channel, e.value); return true;
    case SIM_EVENT_SOUND_VOLUME: snd_set_volume(e.channel, e.value); return true;
    case SIM_EVENT_SOUND_MIX: snd_apply_mix(e.value); return true;
    case SIM_EVENT_FIGHTER_LOOPS_START: snd_start_fighter_loops(static_cast<uint32_t>(e.value)); return true;
    case SIM_EVENT_FIGHTER_LOOPS_UPDATE: snd_update_fighter_loops(); return true;
    case SIM_EVENT_FIGHTER_LOOPS_STOP: snd_stop_fighter_channels(); return true;
    case SIM_EVENT_GAME_OVER: game_build_game_over(); return true;
    default: return false;
  }
}

void app_drain_mode_events() {
  const int32_t n = g_sim_events.count < SIM_EVENT_CAPACITY ? g_sim_events.count : SIM_EVENT_CAPACITY;
  for (int32_t i = 0; i < n; ++i) app_apply_mode_event(g_sim_events.events[i]);
  sim_events_clear();
}
