// The executable: everything lives in the game library.
#include "app/app.h"

int main() { return app_main(); }
