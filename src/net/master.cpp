// The browser thread. Not built yet: no thread is started, so the challenge flag has no reader.
#include "net/master.h"

std::atomic<uint8_t> g_master_challenge_wanted{0};

void master_start_browser_thread() {}
void master_stop_browser_thread() {}
void master_request_challenge() { g_master_challenge_wanted.store(1); }
// Not built yet: the server list and the master server's leave notice.
void master_clear_server_list() {}
void master_send_leaving() {}
