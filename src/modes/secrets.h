// Secrets: the unlocks and their dialog. Not built yet: the collection the star pickup calls.
#pragma once
#include <cstdint>

// Applies the unlock of a secret kind and shows its dialog.
void secret_collect(int32_t kind);
// The secret pickups of the story state just entered. Not built yet.
void secret_place_pickups();
