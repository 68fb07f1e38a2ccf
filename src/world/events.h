// The simulation's outbox: what a step wants seen or heard (a sound, a damage flash, a secret,
// the game-over dialog), kept as fixed-size records in the order raised. The
// presentation drains the list after each fixed step; a headless run clears it. Nothing the
// simulation reads back travels here, so an overflowing list only ever loses presentation.
#pragma once
#include <cstdint>

enum SimEventType : uint16_t {
  SIM_EVENT_NONE = 0,
  SIM_EVENT_SOUND_PLAY = 1,         // channel, value = sample
  // 2 is free: a positioned sound is raised as its play, volume and pan (snd_raise_positional),
  // worked out under the zoom of the moment it was raised.
  SIM_EVENT_SOUND_VOLUME = 3,       // channel, value = volume
  SIM_EVENT_SOUND_MIX = 4,          // value = mix preset
  SIM_EVENT_FIGHTER_LOOPS_START = 5,
  SIM_EVENT_FIGHTER_LOOPS_UPDATE = 6,
  SIM_EVENT_FIGHTER_LOOPS_STOP = 7,
  SIM_EVENT_DAMAGE_FLASH = 8,       // value = fighter slot, x = amount
  // 9 and 10 are free: the bubble timer and label are rule state the step keeps itself
  // (world/speech_bubble), asking the program only for a line's width.
  SIM_EVENT_SECRET = 11,            // value = secret kind
  SIM_EVENT_GAME_OVER = 12,         // the game-over dialog is to be built
  SIM_EVENT_SOUND_PAN = 13,         // channel, value = pan
  SIM_EVENT_WORLD_RESET = 14,       // the world started afresh: the HUD drops its damage flash
  SIM_EVENT_MESSAGE = 15,           // value = SimMessage, channel = steps shown
  SIM_EVENT_MUSIC_LAYERS = 16,      // value = level of every music layer, x = seconds to it
  SIM_EVENT_TYPE_COUNT
};

// The message-log lines the simulation posts, by number (an event carries no text).
enum SimMessage : int32_t {
  SIM_MESSAGE_WINNER_RAN = 0,  // the round's winner left during the round end
  SIM_MESSAGE_COUNT
};
// The line's text (a text-table key); null for a number outside the list.
const char* sim_message_text(int32_t message);

// One raised event. 16 bytes.
struct SimEvent {
  uint16_t type;     // SimEventType
  int16_t channel;   // sound channel; 0 where the type has none
  int32_t value;
  float x, y;
};
static_assert(sizeof(SimEvent) == 16, "SimEvent is a 16-byte record");

// Enough for the busiest step seen (a brawl of eight with strikes landing) several times over.
constexpr int32_t SIM_EVENT_CAPACITY = 512;

struct SimEventList {
  SimEvent events[SIM_EVENT_CAPACITY];
  int32_t count;
  int32_t overflow;  // events dropped since the last reset because the list was full
};

extern SimEventList g_sim_events;

// Appends one record; on a full list counts it in `overflow` and drops it.
void sim_event_push(uint16_t type, int32_t channel, int32_t value, float x, float y);
// Forgets the raised events (after a drain, or in a headless run); the overflow count stays.
void sim_events_clear();
// The start: no records, no overflow counted.
void sim_events_reset_state();

inline void sim_event_sound(int32_t channel, int32_t sample) {
  sim_event_push(SIM_EVENT_SOUND_PLAY, channel, sample, 0.0f, 0.0f);
}
inline void sim_event_damage_flash(int32_t fighter, float amount) {
  sim_event_push(SIM_EVENT_DAMAGE_FLASH, 0, fighter, amount, 0.0f);
}
inline void sim_event_sound_volume(int32_t channel, int32_t volume) {
  sim_event_push(SIM_EVENT_SOUND_VOLUME, channel, volume, 0.0f, 0.0f);
}
inline void sim_event_sound_pan(int32_t channel, int32_t pan) {
  sim_event_push(SIM_EVENT_SOUND_PAN, channel, pan, 0.0f, 0.0f);
}
inline void sim_event_message(int32_t message, int32_t steps) {
  sim_event_push(SIM_EVENT_MESSAGE, steps, message, 0.0f, 0.0f);
}
inline void sim_event_secret(int32_t kind) { sim_event_push(SIM_EVENT_SECRET, 0, kind, 0.0f, 0.0f); }
