#include "mkdata.h"
void sounds_add_jobs() {}
