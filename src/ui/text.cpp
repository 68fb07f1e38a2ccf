// Text tables. Not built yet: every key stands for itself.
#include "ui/text.h"

int text_load(const char*) { return 0; }
void text_clear() {}
const char* text_lookup(const char* key) { return key; }
