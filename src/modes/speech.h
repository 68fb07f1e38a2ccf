// Speech bubbles, the chat line and taunts. The bubble updates and the chat keys are not built
// yet; saying a line and the movie's recorded lines are.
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
// Fighter slot k says the chat line, which is then cleared. While the movie maker records, an
// empty line is said as "..." and the line is stored in the script.
void speech_say_line(int32_t k);
// Movie playback: the script line due at this frame, said by its speaker; one a step at most.
void speech_play_recorded_line();
// The Master's answers to the chat line in the training scenes (his anger). Not built yet.
void story_master_chat();
