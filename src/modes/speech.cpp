// The chat line: typed characters, the F-key taunts and the local dojo's choice of speaker.
//
// Typed bytes and the line are outside input. A byte is classified as an unsigned value (the
// fonts' own test, never isgraph on a char that may be negative), the line never grows past 62
// characters, and every copy out of it is bounded by its 64 bytes, terminator forced.
#include "modes/speech.h"

#include <cstring>

#include "net/net.h"
#include "platform/input.h"
#include "sim/cursor.h"
#include "sim/devices.h"
#include "sim/fighter.h"
#include "ui/panel.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/movie.h"
#include "world/session.h"
#include "world/speech_bubble.h"

char g_movie_line_edit[SPEECH_LINE_BYTES] = {};

const char* const SPEECH_TAUNT_LINES[SPEECH_TAUNTS] = {
    "hello!", "goodbye", "yes", "no", "take that!", "have some of this", "you are weak", "GRRRRRRRRRRR", "ouch",
    "hahahahaha"};

namespace {

constexpr int32_t CHAR_BACKSPACE = 8;
constexpr int32_t CHAR_TAB = 9;
constexpr int32_t CHAR_ENTER = 13;
constexpr int32_t CHAR_ESCAPE = 27;
constexpr int32_t LOCAL_SPEAKERS = 8;  // F1-F8 in a local dojo game

// The client's chat sender; the payload is the line and its terminator.
void send_to_host(const uint8_t* payload, size_t bytes) {
  if (bytes == 0 || payload[bytes - 1] != 0) return;
  net_send_chat(reinterpret_cast<const char*>(payload));
}

size_t line_length() {
  g_movie_line_edit[SPEECH_LINE_BYTES - 1] = 0;
  return std::strlen(g_movie_line_edit);
}

void clear_line() { g_movie_line_edit[0] = 0; }

bool local_dojo() { return g_mode_dojo && !g_net_game; }

void take_taunt_keys() {
  for (int32_t i = 0; i < SPEECH_TAUNTS; ++i) {
    int32_t& presses = g_key_presses[VK_F1 + i];
    if (presses <= 0) continue;
    presses = 0;
    std::memcpy(g_movie_line_edit, SPEECH_TAUNT_LINES[i], std::strlen(SPEECH_TAUNT_LINES[i]) + 1);
  }
}

void type_char(int32_t c) {
  const size_t n = line_length();
  switch (c) {
    case CHAR_BACKSPACE:
      if (n > 0) g_movie_line_edit[n - 1] = 0;
      g_last_key = 0;
      return;
    case CHAR_TAB:
      return;
    case CHAR_ESCAPE:
      clear_line();
      g_last_key = 0;
      return;
    case CHAR_ENTER:
      if (!local_dojo()) {
        speech_say_line(g_local_fighter);
        g_last_key = 0;
        clear_line();
        return;
      }
      break;  // a local dojo game types it like any other character
    default:
      break;
  }
  if (!speech_line_accepts(c, static_cast<int32_t>(n), local_dojo())) return;
  g_movie_line_edit[n] = static_cast<char>(static_cast<uint8_t>(c));
  g_movie_line_edit[n + 1] = 0;
}

}  // namespace

void (*g_speech_chat_sender)(const uint8_t* payload, size_t bytes) = send_to_host;

bool speech_line_accepts(int32_t c, int32_t length, bool dojo_local) {
  if (length < 0 || length >= SPEECH_LINE_MAX) return false;
  if (c == ' ' && length == 0) return false;
  if (c == CHAR_ENTER) return dojo_local;
  return ui_char_printable(c);
}

void speech_handle_chat_keys() {
  if (g_game_state != STATE_PLAYING && g_game_state != STATE_DOJO) return;
  if (g_net_game) take_taunt_keys();
  if (input_has_char()) {
    type_char(input_read_char());
  } else if (local_dojo()) {
    const int32_t k = g_last_key - VK_F1;
    if (k >= 0 && k < LOCAL_SPEAKERS) {
      const Fighter& f = g_fighters[k];
      if (f.body_type == BODY_HUMANOID && f.health > 0.0f) speech_say_line(k);
    }
  }
  g_last_key = 0;
}

void speech_say_line(int32_t k) {
  const size_t n = line_length();
  const bool recording = movie_recording_lines();
  if (recording && n == 0) std::memcpy(g_movie_line_edit, "...", 4);
  if (g_net_game) {
    // The line reaches the fighters when the host relays it back.
    if (g_speech_chat_sender) {
      g_speech_chat_sender(reinterpret_cast<const uint8_t*>(g_movie_line_edit), line_length() + 1);
    }
  } else {
    speech_say_text(k, g_movie_line_edit, SPEECH_LINE_BYTES - 1);
  }
  if (recording) movie_store_line(g_movie_line_edit, k);
  clear_line();
}
