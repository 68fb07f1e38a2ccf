// The settings file reader. Only the user folder is read: a velmora.cfg shipped with the data
// would otherwise give every installation the same account name.
#include "platform/config.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/content.h"

namespace {

constexpr size_t CONFIG_MAX_BYTES = 65536;  // a settings file is a handful of lines

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

bool config_find(const char* text, const char* key, char* out, int32_t out_size) {
  if (!text || !key || !key[0] || !out || out_size <= 0) return false;
  bool found = false;
  const size_t key_len = std::strlen(key);
  const char* line = text;
  while (*line) {
    const char* end = std::strchr(line, '\n');
    if (!end) end = line + std::strlen(line);
    const char* p = line;
    while (p < end && is_space(*p)) ++p;
    const char* eq = static_cast<const char*>(std::memchr(p, '=', static_cast<size_t>(end - p)));
    if (p < end && *p != '#' && eq) {
      const char* key_end = eq;
      while (key_end > p && is_space(key_end[-1])) --key_end;
      if (static_cast<size_t>(key_end - p) == key_len && std::strncmp(p, key, key_len) == 0) {
        const char* v = eq + 1;
        const char* v_end = end;
        while (v < v_end && is_space(*v)) ++v;
        while (v_end > v && is_space(v_end[-1])) --v_end;
        size_t n = static_cast<size_t>(v_end - v);
        if (n > static_cast<size_t>(out_size - 1)) n = static_cast<size_t>(out_size - 1);
        std::memcpy(out, v, n);
        out[n] = '\0';
        found = true;
      }
    }
    line = *end ? end + 1 : end;
  }
  return found;
}

bool config_get(const char* key, char* out, int32_t out_size) {
  char path[4096];
  ContentError err = {};
  if (!content_resolve_read(CONFIG_FILE_NAME, true, path, sizeof path, &err)) return false;
  FILE* fp = std::fopen(path, "rb");
  if (!fp) return false;
  std::string text(CONFIG_MAX_BYTES, '\0');
  const size_t n = std::fread(text.data(), 1, CONFIG_MAX_BYTES, fp);
  std::fclose(fp);
  text.resize(n);
  // A zero byte would end the text early; the lines after it are dropped with it.
  return config_find(text.c_str(), key, out, out_size);
}
