// Fuzz target: the Master's chat over outside text. The input is a language file, fed line by
// line to the text table, then a NUL, then the line the player types, bounded to the speech
// field (no NUL: all of it is the line). The chat rules run on it at anger 0, 3 and 5. Whatever
// the bytes, every speech stays terminated, the anger moves by one at most and the two teams
// stay the chat's own.
#include "fuzz_targets.h"

#include <cstdlib>
#include <cstring>

#include "app/save.h"
#include "sim/fighter.h"
#include "sim/hooks.h"
#include "ui/text.h"
#include "world/story.h"
#include "world/story_chat.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

const char* wording(const char* text) { return text_lookup(text); }

bool terminated(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

// Each line of the language part, as the file reader hands it over: bounded and terminated,
// comments and lines without '=' left out.
void load_language(const uint8_t* data, size_t size) {
  text_clear();
  size_t at = 0;
  while (at < size) {
    size_t end = at;
    while (end < size && data[end] != '\n') ++end;
    char line[TEXT_LINE_MAX];
    const size_t n = end - at < sizeof line - 1 ? end - at : sizeof line - 1;
    std::memcpy(line, data + at, n);
    line[n] = 0;
    if (n > 0 && line[n - 1] == '\r') line[n - 1] = 0;
    if (line[0] != '#' && std::strchr(line, '=')) text_add_line(line);
    at = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_sim_hooks.text_lookup = wording;
  g_story_hooks.unlock_all = save_unlock_all;
  const uint8_t* nul = size > 0 ? static_cast<const uint8_t*>(std::memchr(data, 0, size)) : nullptr;
  const size_t language = nul ? static_cast<size_t>(nul - data) : 0;
  const uint8_t* line = nul ? nul + 1 : data;
  const size_t line_size = size - (nul ? language + 1 : 0);
  load_language(data, language);

  for (int32_t anger : {0, 3, 5}) {
    for (int32_t s : {STORY_PLAYER, STORY_MASTER, STORY_ZEVI}) {
      Fighter& f = g_fighters[s];
      std::memset(f.speech, 0, sizeof f.speech);
      std::memset(f.speech_prev, 0, sizeof f.speech_prev);
      f.speech_timer = 2;
      f.team = 1;
    }
    Fighter& p = g_fighters[STORY_PLAYER];
    const size_t n = line_size < sizeof p.speech - 1 ? line_size : sizeof p.speech - 1;
    if (n > 0) std::memcpy(p.speech, line, n);
    save_reset_secrets();
    g_master_anger = anger;
    story_master_chat();
    for (int32_t s : {STORY_PLAYER, STORY_MASTER, STORY_ZEVI}) {
      require(terminated(g_fighters[s].speech, sizeof g_fighters[s].speech));
    }
    require(g_master_anger >= anger - 1 && g_master_anger <= anger + 1);
    for (int32_t s : {STORY_MASTER, STORY_ZEVI}) require(g_fighters[s].team == 1 || g_fighters[s].team == 2);
  }
  text_clear();
  save_reset_secrets();
  return 0;
}

// Acceptance 4's table of the chat: each line after an empty language part, and one language
// file that words a keyword as empty and another one plainly.
std::vector<std::string> fuzz_seeds() {
  const char* const lines[] = {"sorry i'm stuck",   "i love you, you prat", "sorry",
                               "SORRY!",            "where is vori didu?",  "who did it?",
                               "that is rubbish",   "hello",                "how are you",
                               "the sound mixer",   "well WE FOUND Green Tea today", "zzz"};
  std::vector<std::string> out;
  for (const char* l : lines) out.push_back(std::string(1, '\0') + l);
  out.push_back(std::string("# a comment\nsorry=\nhowdy=salut\r\n") + std::string(1, '\0') + "salut, so sorry");
  out.push_back(std::string("hello=") + std::string(300, 'h') + "\n" + std::string(1, '\0') + std::string(300, 'x'));
  return out;
}
