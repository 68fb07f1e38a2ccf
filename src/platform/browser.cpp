// The web-page opener. posix_spawnp runs xdg-open itself: no shell ever sees the address, so a
// character in it can never become a command. The plain-address check is still applied first,
// since xdg-open hands the argument on to whatever program the desktop picks.
#include "platform/browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

extern char** environ;

namespace {

bool starts_with(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

// The characters RFC 3986 lets an address hold, '%' for escapes included.
bool address_char(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return c != '\0' && std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr;
}

// The address as it may be printed: bytes outside printable ASCII become '?', so that a settings
// line cannot send control sequences to the terminal.
void printable_copy(const char* url, char* out, size_t size) {
  size_t n = 0;
  for (const char* p = url; *p && n + 1 < size; ++p) out[n++] = (*p >= 32 && *p < 127) ? *p : '?';
  out[n] = '\0';
}

}  // namespace

bool browser_url_is_plain(const char* url) {
  if (!url) return false;
  const char* rest = nullptr;
  if (starts_with(url, "http://")) {
    rest = url + 7;
  } else if (starts_with(url, "https://")) {
    rest = url + 8;
  } else {
    return false;
  }
  // A host must follow the scheme.
  if (*rest == '\0' || *rest == '/' || *rest == '?' || *rest == '#') return false;
  const size_t length = std::strlen(url);
  if (length > static_cast<size_t>(BROWSER_URL_MAX)) return false;
  for (const char* p = url; *p; ++p) {
    if (!address_char(*p)) return false;
  }
  return true;
}

bool browser_spawn_xdg_open(const char* url) {
  char program[] = "xdg-open";
  char address[BROWSER_URL_MAX + 1];
  std::snprintf(address, sizeof address, "%s", url ? url : "");
  char* argv[] = {program, address, nullptr};
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
  if (err != 0) {
    std::fprintf(stderr, "cannot start xdg-open: %s\n", std::strerror(err));
    return false;
  }
  // xdg-open may wait for the browser; its exit is collected off the main thread.
  try {
    std::thread([pid] {
      int status = 0;
      waitpid(pid, &status, 0);
    }).detach();
  } catch (const std::system_error&) {
    // Without a thread the child stays a zombie until the game ends; the page still opens.
  }
  return true;
}

bool (*g_browser_launcher)(const char* url) = browser_spawn_xdg_open;

bool browser_open_url(const char* url) {
  if (!browser_url_is_plain(url)) {
    char shown[BROWSER_URL_MAX + 1];
    printable_copy(url ? url : "", shown, sizeof shown);
    std::fprintf(stderr, "not opening \"%s\": only a plain http or https address is opened\n", shown);
    return false;
  }
  if (!g_browser_launcher || !g_browser_launcher(url)) {
    std::fprintf(stderr, "could not open %s\n", url);
    return false;
  }
  return true;
}
