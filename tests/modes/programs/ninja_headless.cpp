// The scripted ninja game on the simulation alone: this program links the simulation and util
// libraries and nothing else, so no screen, sound, menu or network code can take part.
#include "ninja_steps.h"
#include "world/step.h"

int main() { return ninja_program_main(world_step_headless); }
