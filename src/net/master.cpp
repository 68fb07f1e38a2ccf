// The browser thread. Not built yet: no thread is started.
#include "net/master.h"

void master_start_browser_thread() {}
void master_stop_browser_thread() {}
