// The scripted ninja game through the whole program's fixed step (no window: the step alone).
#include "app/app.h"
#include "ninja_steps.h"

int main() { return ninja_program_main(app_step); }
