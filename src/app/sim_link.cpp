// The drain of the simulation's events and the installation of its hooks.
#include "app/sim_link.h"

#include "app/app.h"
#include "app/save.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "modes/game_over.h"
#include "modes/hud.h"
#include "modes/secrets.h"
#include "modes/speech.h"
#include "modes/story_draw.h"
#include "net/dojo.h"
#include "net/net.h"
#include "platform/input.h"
#include "platform/rawmouse.h"
#include "screens/hiscore.h"
#include "screens/options.h"
#include "sim/fighter.h"
#include "sim/hooks.h"
#include "ui/msglog.h"
#include "ui/panel.h"
#include "ui/text.h"
#include "world/athletics.h"
#include "world/events.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/movie.h"
#include "world/ninja.h"
#include "world/party.h"
#include "world/speech_bubble.h"

namespace {

void carry_out(const SimEvent& e) {
  switch (e.type) {
    case SIM_EVENT_SOUND_PLAY:
      snd_play_sample(e.channel, e.value);
      break;
    case SIM_EVENT_SOUND_VOLUME:
      snd_set_volume(e.channel, e.value);
      break;
    case SIM_EVENT_SOUND_PAN:
      snd_set_pan(e.channel, e.value);
      break;
    case SIM_EVENT_SOUND_MIX:
      snd_apply_mix(e.value);
      break;
    case SIM_EVENT_FIGHTER_LOOPS_START:
      snd_start_fighter_loops(static_cast<uint32_t>(e.value));
      break;
    case SIM_EVENT_FIGHTER_LOOPS_UPDATE:
      snd_update_fighter_loops();
      break;
    case SIM_EVENT_FIGHTER_LOOPS_STOP:
      snd_stop_fighter_channels();
      break;
    case SIM_EVENT_DAMAGE_FLASH:
      hud_add_damage_flash(e.value, e.x);
      break;
    case SIM_EVENT_SECRET:
      secret_collect(e.value);
      break;
    case SIM_EVENT_GAME_OVER:
      game_build_game_over();
      break;
    case SIM_EVENT_WORLD_RESET:
      g_damage_flash = 0.0f;
      break;
    case SIM_EVENT_MESSAGE:
      if (const char* text = sim_message_text(e.value)) msglog_post(text_lookup(text), e.channel, 0);
      break;
    case SIM_EVENT_MUSIC_LAYERS:
      snd_set_all_layers(e.value, e.x);
      break;
    default:
      break;
  }
}

// The language file's wording, for the step's speech and chat.
const char* wording(const char* text) { return text_lookup(text); }

// The roster's name of a character; "" outside the roster.
const char* roster_name(int32_t character) {
  if (character < 0 || character >= ROSTER_CHARACTERS) return "";
  return g_character_roster.names[character];
}

// The movie's creation tick: the program's millisecond clock.
uint32_t movie_clock() { return static_cast<uint32_t>(app_time_ms()); }
const char* movie_text(const char* key) { return text_lookup(key); }

// An athletics score offered to the event's table for its name entry: the row, or -1.
int32_t offer_athletics_hiscore(int32_t score, const char* name) {
  g_hiscore_state = HISCORE_PENDING_ATHLETICS;
  hiscore_enter_entry(score, name);
  return g_hiscore_state == HISCORE_PENDING_ATHLETICS ? g_hiscore_entry_row : -1;
}

// Back from the movie maker to the dojo's pages.
void open_dojo_pages() {
  dojo_build_pages();
  g_game_state = STATE_DOJO;
}

}  // namespace

void app_drain_sim_events() {
  // The count is read on every pass: an event carried out may raise another after it.
  for (int32_t i = 0; i < g_sim_events.count && i < SIM_EVENT_CAPACITY; ++i) carry_out(g_sim_events.events[i]);
  sim_events_clear();
}

void app_install_sim_hooks() {
  g_sim_hooks.mouse_button = rawmouse_button;
  g_sim_hooks.mouse_take_dx = rawmouse_take_dx;
  g_sim_hooks.mouse_take_dy = rawmouse_take_dy;
  g_sim_hooks.send_input = net_send_input;
  g_sim_hooks.menu_hovered = ui_active_menu_hovered;
  g_sim_hooks.menu_forget = ui_forget_active_menu;
  g_sim_hooks.text_lookup = wording;
  g_sim_hooks.speech_width = hud_speech_width;
  g_game_send_pause = net_send_pause;
  g_game_handle_menu_options = menu_handle_options;
  g_game_update_pause_menu = menu_update_pause_menu;
  g_ninja_handle_chat_keys = speech_handle_chat_keys;
  g_party_handle_chat_keys = speech_handle_chat_keys;
  g_party_play_recorded_line = speech_play_recorded_line;
  g_movie_clock = movie_clock;
  g_movie_text = movie_text;
  g_party_character_name = roster_name;
  g_party_key_went_down = input_key_went_down;
  g_party_open_dojo_pages = open_dojo_pages;
  g_athletics_offer_hiscore = offer_athletics_hiscore;
  g_athletics_step_name_entry = hiscore_step_athletics_entry;
  story_install_hooks();
  dojo_install_panel_hooks();
}

namespace {
// In place before main: the step then behaves the same in the program and in every test that
// links the program.
[[maybe_unused]] const bool g_sim_hooks_installed = (app_install_sim_hooks(), true);
}  // namespace
