// Speech bubbles. The bubble timer, the label placement and the chat keys are not built yet:
// seams that change nothing. Saying a line is.
//
// A fighter says a line by taking the text into its speech and clearing the first byte of its
// previous speech, so that the bubble starts again even for a repeated line.
#include "modes/speech.h"

#include <cstdio>
#include <cstring>

#include "modes/movie.h"
#include "world/session.h"
#include "sim/fighter.h"

char g_movie_line_edit[SPEECH_LINE_BYTES] = {};

namespace {

void say(int32_t k, const char* line) {
  if (k < 0 || k >= FIGHTER_COUNT) return;
  Fighter& f = g_fighters[k];
  // Both callers pass terminated lines of at most 63 characters.
  std::snprintf(f.speech, sizeof f.speech, "%s", line);
  f.speech_prev[0] = 0;
}

}  // namespace

void speech_update_bubble(Fighter*) {}
void speech_place_label(Fighter*) {}
void speech_handle_chat_keys() {}

void speech_say_line(int32_t k) {
  g_movie_line_edit[SPEECH_LINE_BYTES - 1] = 0;
  const bool recording = movie_recording_lines();
  if (recording && g_movie_line_edit[0] == 0) std::strcpy(g_movie_line_edit, "...");
  // A network game's lines go to the host as chat messages, which are not built yet; the line
  // reaches the fighters only when the host relays it.
  if (!g_net_game) say(k, g_movie_line_edit);
  if (recording) movie_store_line(g_movie_line_edit, k);
  g_movie_line_edit[0] = 0;
}

void speech_play_recorded_line() {
  int32_t speaker = 0;
  if (const char* line = movie_take_due_line(&speaker)) say(speaker, line);
}
void story_master_chat() {}
