// The interface text table of one language file, looked up by the English text.
#pragma once

int text_load(const char* path);
void text_clear();
// The translation of an English key, or the key itself when it has none.
const char* text_lookup(const char* key);
