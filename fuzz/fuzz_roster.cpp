// Fuzz target: the character roster file (shared between players, reloaded at every start).
// Any image goes through the roster check, then through what the character editor makes of
// each user character: the slider presets of its sets and the name drawn under its preview.
// Nothing may be read or written outside the record, and what the check hands on must hold:
// names end within their 32 bytes, voices lie in 0-15, texture slots in 0-999 and skin names
// are plain file names.
#include "fuzz_targets.h"

#include <cstdlib>
#include <cstring>

#include "app/save.h"
#include "platform/file.h"
#include "render/assets.h"
#include "screens/chared.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

bool ends_within(const char (&field)[32]) { return std::memchr(field, '\0', sizeof field) != nullptr; }

CharacterRoster default_roster() {
  gfx_fill_asset_tables();
  save_reset_roster();
  return g_character_roster;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const CharacterRoster in_use = default_roster();
  if (size > sizeof(CharacterRoster)) return 0;
  CharacterRoster r = in_use;  // a short file keeps the defaults behind its bytes
  if (size) std::memcpy(&r, data, size);
  save_check_roster(&r, &in_use);

  for (int32_t c = 0; c < ROSTER_CHARACTERS; ++c) {
    require(ends_within(r.names[c]));
    require(r.voices[c] >= 0 && r.voices[c] < ROSTER_VOICES);
    require(r.own_slots[c] >= 0 && r.own_slots[c] <= ROSTER_MAX_SLOT);
  }
  for (int32_t p = 0; p < ROSTER_BODY_PARTS; ++p) {
    for (int32_t w = 0; w < 32; ++w) require(r.body_parts[p][w] >= 0 && r.body_parts[p][w] <= ROSTER_MAX_SLOT);
    for (int32_t w = 0; w < ROSTER_USER_FIRST; ++w) require(r.body_parts[p][w] == in_use.body_parts[p][w]);
  }
  for (int32_t u = 0; u < ROSTER_USER_COUNT; ++u) {
    require(ends_within(r.skin_names[u]));
    require(file_is_safe_name(r.skin_names[u]));
  }

  g_character_roster = r;
  for (int32_t c = ROSTER_USER_FIRST; c < ROSTER_CHARACTERS; ++c) {
    for (int32_t p = 0; p < ROSTER_BODY_PARTS; ++p) {
      const int32_t slot = chared_slider_slot(chared_slider_preset(r.body_parts[p][c], c));
      require(slot >= 26 && slot <= 41);
    }
    const int32_t slot = chared_slider_slot(chared_slider_preset(r.own_slots[c], c));
    require(slot >= 26 && slot <= 41);
    const int32_t voice = chared_slider_voice(chared_voice_preset(r.voices[c]));
    require(voice == r.voices[c]);
    char name[32];
    require(chared_name_text(c, name));
    require(std::strlen(name) < sizeof name);
  }
  return 0;
}

// The default roster, and one whose every field is out of range: names without an end, a path
// for a skin name, voices and slots past their ranges.
std::vector<std::string> fuzz_seeds() {
  const CharacterRoster good = default_roster();
  CharacterRoster bad = good;
  std::memset(bad.names, 'A', sizeof bad.names);
  std::snprintf(bad.skin_names[0], sizeof bad.skin_names[0], "%s", "..\\..\\secret");
  std::memset(bad.skin_names[1], 'B', sizeof bad.skin_names[1]);
  for (int32_t c = 0; c < ROSTER_CHARACTERS; ++c) {
    bad.voices[c] = c % 2 ? -1 : 16;
    bad.own_slots[c] = c % 2 ? -5 : 1000;
  }
  for (auto& row : bad.body_parts) {
    for (int32_t& w : row) w = 0x7fffffff;
  }
  return {std::string(reinterpret_cast<const char*>(&good), sizeof good),
          std::string(reinterpret_cast<const char*>(&bad), sizeof bad)};
}
