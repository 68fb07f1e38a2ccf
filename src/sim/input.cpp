// Per-seat input records. The cursor update comes with player input.
#include "sim/input.h"

namespace {
constexpr PlayerInput kNoInput = {0.0f, 0.0f, 0.0f, 0.0f, RAW_MOUSE_NONE, 0, 0, 0, 0, {0, 0, 0}};
}

PlayerInput g_player_inputs[16] = {kNoInput, kNoInput, kNoInput, kNoInput, kNoInput, kNoInput,
                                   kNoInput, kNoInput, kNoInput, kNoInput, kNoInput, kNoInput,
                                   kNoInput, kNoInput, kNoInput, kNoInput};
