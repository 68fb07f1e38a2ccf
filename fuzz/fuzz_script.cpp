// Fuzz target: the cinema script parser over outside bytes, as the loader hands it a whole
// "script.txt". Whatever the bytes, at most 1000 slots fill, every text ends within its 256
// bytes, every number stays inside its range, and the slots past the filled ones stay empty.
#include "fuzz_targets.h"

#include <cstdlib>
#include <cstring>

#include "modes/subtitles.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

SubtitleLine g_fuzz_slots[SUBTITLE_SLOTS];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ScriptResult r = cinema_parse_script(reinterpret_cast<const char*>(data), size, g_fuzz_slots, nullptr);
  require(r.filled >= 0 && r.filled <= SUBTITLE_SLOTS);
  require(r.skipped >= 0 && (r.skipped == 0) == (r.first_skipped == 0));
  require(r.resume >= 0 && r.resume <= SUBTITLE_START_MAX);
  for (int32_t i = 0; i < SUBTITLE_SLOTS; ++i) {
    const SubtitleLine& s = g_fuzz_slots[i];
    require(std::memchr(s.text, 0, sizeof s.text) != nullptr);
    require(s.start >= 0 && s.start <= SUBTITLE_START_MAX);
    require(s.duration >= 0 && s.duration <= SUBTITLE_DURATION_MAX * 2 && s.duration % 2 == 0);
    require(s.speaker >= 0 && s.speaker < SUBTITLE_SPEAKERS);
    if (i >= r.filled) require(s.start == 0 && s.duration == 0 && s.speaker == 0 && s.text[0] == 0);
  }
  return 0;
}

// The parser test's table of lines, each alone, and a script holding them all.
std::vector<std::string> fuzz_seeds() {
  const char* const lines[] = {"*1320/45/MNG/where am i?",
                               "100/10/FAT/hi",
                               "500/10",
                               "5/1/HAJ no third separator",
                               "5/1/xxx/who",
                               "5/1/QQQ/nobody",
                               "*10/1/ZEM/a\n*20/1/ZEM/b\n30/1/ZEM/c",
                               "1/1/ZEM/crlf\r\n",
                               "99999999999/9999999999/ZEM/huge",
                               "-99999999999999999999999/1/ZEM/tiny"};
  std::vector<std::string> out;
  std::string all;
  for (const char* l : lines) {
    out.emplace_back(l);
    all += std::string(l) + "\n";
  }
  out.push_back(all);
  out.push_back("1/1/ZEM/" + std::string(300, 't'));
  out.push_back("1/1/ZEM/" + std::string(1100, 'x') + "\n7/1/HAJ/after");
  std::string many;
  for (int32_t i = 0; i < SUBTITLE_SLOTS + 1; ++i) many += std::to_string(i) + "/1/ZEM/l\n";
  out.push_back(many);
  return out;
}
