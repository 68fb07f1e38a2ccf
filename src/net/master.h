// LAN discovery and the master-server client, run by the browser thread.
#pragma once

void master_start_browser_thread();
void master_stop_browser_thread();
