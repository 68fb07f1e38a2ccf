// Opening a web page in the user's browser: xdg-open is started directly, without a shell, with
// the address as its one argument, and only for a plain http or https address.
#pragma once

// Whether url is a plain web address: "http://" or "https://", a host, then only the printable
// characters an address may hold (no spaces, quotes, angle brackets or control bytes), at most
// BROWSER_URL_MAX characters.
constexpr int BROWSER_URL_MAX = 512;
bool browser_url_is_plain(const char* url);

// Starts xdg-open on url and returns at once; the child is reaped in the background. False (with a
// line on standard error) when it could not be started.
bool browser_spawn_xdg_open(const char* url);

// The launcher browser_open_url uses; tests put a recorder here.
extern bool (*g_browser_launcher)(const char* url);

// Checks url, then hands it to the launcher. False, with a line on standard error naming the
// address, when it is not plain or the launcher failed.
bool browser_open_url(const char* url);
