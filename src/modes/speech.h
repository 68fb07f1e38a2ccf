// The chat line and the taunts: the line a player types (shared with the movie's script-line
// editor), its keys, and saying it as a fighter, in a network game through the host. The
// bubbles' rules are world/speech_bubble's; the HUD draws the line and the bubbles.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t SPEECH_LINE_BYTES = 64;
constexpr int32_t SPEECH_LINE_MAX = 62;  // characters the chat line takes
constexpr int32_t SPEECH_TAUNTS = 10;    // F1-F10 in a network game
// The chat line being typed (at most 62 characters); the movie's script-line editor shares it.
extern char g_movie_line_edit[SPEECH_LINE_BYTES];
// The ready-made line of F1 + i in a network game.
extern const char* const SPEECH_TAUNT_LINES[SPEECH_TAUNTS];
// Where a network game's said line goes: the payload of MSG_CHAT (the line and its NUL, `bytes`
// long). The client's chat sender in play; tests put a recorder in its place.
extern void (*g_speech_chat_sender)(const uint8_t* payload, size_t bytes);

// The chat and taunt keys of the local player; does nothing outside STATE_PLAYING and STATE_DOJO.
void speech_handle_chat_keys();
// Whether a typed byte may go on the chat line: a byte the fonts draw, or CR in a local dojo game
// (where Enter does not send). A blank never starts a line.
bool speech_line_accepts(int32_t c, int32_t length, bool local_dojo);
// Fighter slot k says the chat line, which is then cleared. While the movie maker records, an
// empty line is said as "..." and the line is stored in the script.
void speech_say_line(int32_t k);
