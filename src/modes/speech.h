// Speech bubbles, the chat line and taunts. Not built yet: the per-fighter updates the fighter
// update calls.
#pragma once
#include <cstdint>

struct Fighter;

constexpr int32_t SPEECH_LINE_BYTES = 64;
// The chat line being typed (at most 62 characters); the movie's script-line editor shares it.
extern char g_movie_line_edit[SPEECH_LINE_BYTES];

void speech_update_bubble(Fighter* f);
void speech_place_label(Fighter* f);
// The chat and taunt keys of the local player (every phase of a game).
void speech_handle_chat_keys();
// The Master's answers to the chat line in the training scenes (his anger). Not built yet.
void story_master_chat();
