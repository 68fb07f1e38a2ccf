// The help card the world shows: its topic, 0 for none. While a topic shows, the camera stops
// reframing and levels its tilt, and hits do not punch the zoom in; the text module (ui/text)
// holds the help lines and draws the topic.
#pragma once
#include <cstdint>

extern int32_t g_help_topic;  // the topic to show, 0 none

// Every global of this module back to its start value (a fresh program's); tests call it.
void help_topic_reset_state();
