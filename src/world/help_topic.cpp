// The help card the world shows.
#include "world/help_topic.h"

int32_t g_help_topic = 0;

void help_topic_reset_state() {
  g_help_topic = 0;
}
