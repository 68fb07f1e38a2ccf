// Speech bubbles. Not built yet: seams that change nothing.
#include "modes/speech.h"

char g_movie_line_edit[SPEECH_LINE_BYTES] = {};

void speech_update_bubble(Fighter*) {}
void speech_place_label(Fighter*) {}
void speech_handle_chat_keys() {}
void story_master_chat() {}
