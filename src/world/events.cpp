// The simulation's outbox.
#include "world/events.h"

// A bounded buffer: pushes append in order until a clear rewinds the count, and pushes beyond
// capacity are just counted.
SimEventList g_sim_events = {};

void sim_event_push(uint16_t type, int32_t channel, int32_t value, float x, float y) {
  SimEventList& l = g_sim_events;
  if (l.count < 0 || l.count >= SIM_EVENT_CAPACITY) {
    l.overflow += 1;
    return;
  }
  SimEvent& e = l.events[l.count++];
  e.type = type;
  e.channel = static_cast<int16_t>(channel);
  e.value = value;
  e.x = x;
  e.y = y;
}

const char* sim_message_text(int32_t message) {
  static const char* const kTexts[SIM_MESSAGE_COUNT] = {"WINNER DID A RUNNER!"};
  return message >= 0 && message < SIM_MESSAGE_COUNT ? kTexts[message] : nullptr;
}

// Just the count is rewound; old records stay in the array until new pushes overwrite them.
void sim_events_clear() { g_sim_events.count = 0; }

void sim_events_reset_state() { g_sim_events = SimEventList{}; }
