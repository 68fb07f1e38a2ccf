// Speech bubbles, the chat line and taunts. Not built yet: the per-fighter updates the fighter
// update calls.
#pragma once

struct Fighter;

void speech_update_bubble(Fighter* f);
void speech_place_label(Fighter* f);
// The chat and taunt keys of the local player (every phase of a game).
void speech_handle_chat_keys();
