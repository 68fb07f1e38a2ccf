// Speech bubbles' rules: how long a fighter's line shows, where its label goes and how it keeps
// clear of the bubbles of lower slots, and the bounded ways a line reaches a fighter's speech
// (a line said, a chat text a peer relayed, a movie's script line). The HUD draws the bubbles.
#pragma once
#include <cstddef>
#include <cstdint>

struct Fighter;

constexpr int32_t SPEECH_MIN_STEPS = 32;       // a bubble shows for at least 31 steps
constexpr float SPEECH_LABEL_RISE = 128.0f;    // the label sits this far above the head
constexpr float SPEECH_LABEL_SECONDS = 0.5f;   // a label's move toward its place
constexpr int32_t SPEECH_BUBBLE_GAP = 50;      // the vertical room one bubble keeps from another
constexpr size_t SPEECH_RELAY_MAX = 255;       // characters of a relayed chat text that are shown
constexpr size_t SPEECH_RECORDED_MAX = 63;     // characters of a movie's script line
constexpr int32_t SPEECH_SEATS = 8;            // the seats a relayed line can name

// Once per step for each fighter, inside its update: a changed line restarts the timer at
// max(32, its width / 2), then the timer counts down to 0.
void speech_update_bubble(Fighter* f);
// Once per step for each fighter, inside its update: the label curves follow the head, and a
// showing bubble moves 50 px above or below any overlapping bubble of a lower slot.
void speech_place_label(Fighter* f);

// Fighter slot k says the text: at most `max_chars` characters of it (it may lack a terminator
// past them) go into its speech, and the cleared previous speech restarts the bubble even for a
// repeated line. False, and nothing said, for a slot outside the table or a null text.
bool speech_say_text(int32_t k, const char* text, size_t max_chars);
// A chat text a peer relayed for the fighter in seat `seat`: `length` bytes at most, cut at 255
// characters or its first NUL. False for a seat outside 0-7 or a null text.
bool speech_set_line(int32_t seat, const char* text, size_t length);
// Movie playback: the script line due at this frame, said by its speaker (its first 63 bytes);
// one a step at most.
void speech_play_recorded_line();
