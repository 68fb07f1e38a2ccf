// The Master's chat: a keyword test on the text of the player's bubble, no parsing.
//
// The rules run in table order on the same line, and every rule that matches acts: a later answer
// overwrites an earlier one in the Master's bubble while the effects on anger, teams and unlocks
// all happen, and each rule sees the anger the rules before it left. The keywords and answers are
// program texts (the language file may word them); the hidden phrase is held here only, never in
// the data set, where anyone could read it.
#include "world/story_chat.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "sim/character.h"
#include "sim/fighter.h"
#include "sim/hooks.h"
#include "util/util.h"
#include "world/speech_bubble.h"
#include "world/story.h"

const char* const STORY_CULPRIT = "ZORBLEMACK";

namespace {

constexpr int32_t REPLY_STEP = 2;          // the player's timer on the step the rules look
constexpr int32_t REMARK_ODDS = 1000;      // a remark is said on a draw of 999 of 1000
constexpr float HIGH_HEAD_Y = 70.0f;       // the player's head above this has jumped
constexpr float ANGRY_AIM_TIME = 0.2f;     // stats word 2 of both once the Master is mad
constexpr int32_t ANGRY_THRESHOLD = 900;   // stats word 3 likewise
constexpr int32_t REPORTED_MAX = 128;  // more than the table's keywords

// Keywords already reported as worded empty: a diagnostic that nothing the step computes reads,
// so it stays out of the world snapshot.
const char* g_reported[REPORTED_MAX] = {};
int32_t g_reported_count = 0;

Fighter& player() { return g_fighters[STORY_PLAYER]; }
Fighter& master() { return g_fighters[STORY_MASTER]; }
Fighter& zevi() { return g_fighters[STORY_ZEVI]; }

void say(int32_t slot, const char* text) { speech_say_text(slot, text, sizeof g_fighters[0].speech - 1); }

// ---------------------------------------------------------------- the rule table

using Words = const char* const*;  // a keyword list, ended by a null

constexpr const char* ASKS[] = {"where", "tell", "want", "ask", "who", nullptr};
constexpr const char* VORI[] = {"vori didu", "mingmong", nullptr};
constexpr const char* HIDDEN[] = {"we found green tea", nullptr};
constexpr const char* SELF[] = {"i", "me", "my", nullptr};
constexpr const char* BOASTS[] = {"master", "better", "faster", "king", "stronger", "smash", "thump",
                                  "hit",    "slap",   "kick",   "stronger", "whip", "best", nullptr};
constexpr const char* APOLOGIES[] = {"sorry", "apolog", "whoops", "regret", "accident", nullptr};
constexpr const char* STUCK[] = {"what", "stuck", "help", "how", "can't", "clue", nullptr};
constexpr const char* WHO_WHAT[] = {"who", "what", nullptr};
constexpr const char* YOU_NAME[] = {"you", "name", nullptr};
constexpr const char* PRAISE[] = {"impress", "cool", "amaz", "best", "good", nullptr};
constexpr const char* GREETINGS[] = {"hello", "howdy", "bonjour", "good day", nullptr};
constexpr const char* HOW_ARE_YOU[] = {"how are you", "you okay", "you angry", "you still", "you feeling well",
                                       nullptr};
constexpr const char* MIXER[] = {"mixer", "sound mixer", "dj", nullptr};
constexpr const char* INSULTS[] = {"fucking slag", "cunt",   "wanker", "prick",  "fucker",   "pooh face",
                                   "piss",         "fuck",   "tosser", "fucking", "screw",   "bugger",
                                   "pratt",        "prat",   "twat",   "prick",  "shit head", nullptr};
constexpr const char* ADVANCES[] = {"love", "fancy", "shag",    "make love",    "have sex", "screw",
                                    "bum",  "bugger", "intercourse", "wank", nullptr};
constexpr const char* YOU[] = {"you", nullptr};
constexpr const char* THINGS[] = {"i", "me", "you", "that", "this", "everything", nullptr};
constexpr const char* GLOOM[] = {"shit", "rubbish", "crap",    "doomed",   "trash",
                                 "naff", "fucked",  "buggered", "pathetic", "weak", nullptr};
constexpr const char* WHO_DID_IT[] = {"who did it?", nullptr};

enum Mood : int32_t { ANY = 0, CALM = 1, ANGRY = 2 };
enum Effect : int32_t { NO_EFFECT = 0, UNLOCK_ALL = 1, FORGIVE = 2, OFFENDED = 3, NAME_CULPRIT = 4 };

// One row: the line must hold a keyword of every list given.
struct ChatRule {
  Words lists[3];
  int32_t mood;
  const char* reply;
  int32_t effect;
};

constexpr ChatRule RULES[] = {
    {{ASKS, VORI, nullptr}, CALM, "She will be here soon", NO_EFFECT},
    {{HIDDEN, nullptr, nullptr}, CALM, "hmmmm, in that case, let's unlock everything then!", UNLOCK_ALL},
    {{SELF, BOASTS, nullptr}, CALM, "really! do not be so sure about that.", NO_EFFECT},
    {{APOLOGIES, nullptr, nullptr}, CALM, "ok. pay attention.", NO_EFFECT},
    {{APOLOGIES, nullptr, nullptr}, ANGRY, "too late. I'll teach you a proper lesson", FORGIVE},
    {{STUCK, nullptr, nullptr}, ANY, "double click on the flashing signs for help", NO_EFFECT},
    {{WHO_WHAT, YOU_NAME, nullptr}, CALM, "i am the master.", NO_EFFECT},
    {{PRAISE, nullptr, nullptr}, ANY, "yes. very good.", NO_EFFECT},
    {{GREETINGS, nullptr, nullptr}, ANY, "plenty of time for chit chat later on.", NO_EFFECT},
    {{HOW_ARE_YOU, nullptr, nullptr}, ANGRY, "I'm very angry with you.", NO_EFFECT},
    {{HOW_ARE_YOU, nullptr, nullptr}, CALM, "I'm feeling fine thank you, now pay attention to your training.",
     NO_EFFECT},
    {{MIXER, nullptr, nullptr}, ANGRY, "you'll never get the mixer - it is mine!", NO_EFFECT},
    {{MIXER, nullptr, nullptr}, CALM, "I have heard talk of this mixer.", NO_EFFECT},
    {{INSULTS, nullptr, nullptr}, ANY, "how dare you speak like that", OFFENDED},
    {{SELF, ADVANCES, YOU}, CALM, "keep away from my orafaces.", NO_EFFECT},
    {{THINGS, GLOOM, nullptr}, CALM, "dont be so negative!", NO_EFFECT},
    {{WHO_DID_IT, nullptr, nullptr}, ANY, nullptr, NAME_CULPRIT},
};

const char* const REBUKE = "how dare you speak like that";

// A keyword the language file words as empty would match every line: it matches nothing, and
// the first time it is used it is named once on standard error.
void report_empty(const char* keyword) {
  for (int32_t i = 0; i < g_reported_count; ++i) {
    if (g_reported[i] == keyword || std::strcmp(g_reported[i], keyword) == 0) return;
  }
  if (g_reported_count >= REPORTED_MAX) return;  // a file that empties them all has been named enough
  g_reported[g_reported_count++] = keyword;
  std::fprintf(stderr, "chat: the language file words the keyword \"%s\" as empty; it matches nothing\n", keyword);
}

bool heard_any(const Fighter& f, Words list) {
  for (int32_t i = 0; list[i]; ++i) {
    if (story_heard_word(f, list[i]) != STORY_WORD_NONE) return true;
  }
  return false;
}

bool mood_holds(int32_t mood) {
  if (mood == CALM) return g_master_anger < STORY_ANGRY;
  if (mood == ANGRY) return g_master_anger >= STORY_ANGRY;
  return true;
}

void set_teams(int32_t team) {
  master().team = team;
  zevi().team = team;
}

void act(const ChatRule& r) {
  if (r.reply) say(STORY_MASTER, r.reply);
  switch (r.effect) {
    case UNLOCK_ALL:
      if (g_story_hooks.unlock_all) g_story_hooks.unlock_all();
      break;
    case FORGIVE:
      g_master_anger -= 1;
      if (g_master_anger < STORY_ANGRY) {
        say(STORY_MASTER, "okay, i forgive you. now stop mucking around.");
        set_teams(1);
      }
      break;
    case OFFENDED:
      g_master_anger += 1;
      if (g_master_anger >= STORY_ANGRY) {
        say(STORY_MASTER, "you are making me me really mad. Come here!");
        set_teams(2);
        for (Fighter* f : {&master(), &zevi()}) {
          f->stats[STAT_AIM_TIME].f = ANGRY_AIM_TIME;
          f->stats[STAT_ACTION_THRESHOLD].i = ANGRY_THRESHOLD;
        }
      }
      break;
    case NAME_CULPRIT: {
      char line[64];
      std::snprintf(line, sizeof line, "%s did it!", STORY_CULPRIT);
      say(STORY_MASTER, line);
      break;
    }
    default:
      break;
  }
}

// Case is folded for ASCII letters only, as the text table folds it.
char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A remark on its own draw: said when the draw is 999 and the condition holds.
void remark(bool condition, int32_t speaker, const char* text) {
  const int32_t draw = util_random();
  if (draw % REMARK_ODDS == REMARK_ODDS - 1 && condition) say(speaker, text);
}

}  // namespace

int32_t story_find_word(const char* text, const char* word) {
  if (!text || !word || !text[0] || !word[0]) return STORY_WORD_NONE;
  const size_t n = std::strlen(word);
  for (size_t at = 0; text[at]; ++at) {
    size_t i = 0;
    while (i < n && text[at + i] && fold(text[at + i]) == fold(word[i])) ++i;
    if (i == n) return static_cast<int32_t>(at);
    if (!text[at + i]) return STORY_WORD_NONE;  // the rest of the text is shorter than the word
  }
  return STORY_WORD_NONE;
}

int32_t story_heard_word(const Fighter& f, const char* keyword) {
  if (!keyword || !keyword[0]) return STORY_WORD_NONE;
  char speech[sizeof f.speech];
  std::memcpy(speech, f.speech, sizeof speech);
  speech[sizeof speech - 1] = 0;
  const char* heard = sim_hook_text_lookup(speech);
  const char* wording = sim_hook_text_lookup(keyword);
  if (wording && !wording[0]) report_empty(keyword);
  const int32_t at = story_find_word(heard, wording);
  return at != STORY_WORD_NONE ? at : story_find_word(heard, keyword);
}

void story_master_chat() {
  Fighter& m = master();
  Fighter& z = zevi();
  const bool angry = g_master_anger >= STORY_ANGRY;
  remark(m.speech_timer == 0 && player().particles[POINT_HEAD].y < HIGH_HEAD_Y, STORY_ZEVI,
         "your jumping skills are very impressive!");
  remark(m.speech_timer == 0 && angry, STORY_ZEVI, "you are a disgrace to this dojo.");
  remark(m.speech_timer == 0 && angry, STORY_ZEVI, "like to fight do we?");
  remark(z.speech_timer == 0 && angry, STORY_MASTER, "taste my monkey styles");
  remark(z.speech_timer == 0 && angry, STORY_MASTER, "think you are a bit tasty hey?");

  if (m.speech_timer == REPLY_STEP && story_heard_word(m, REBUKE) != STORY_WORD_NONE &&
      util_random() % REMARK_ODDS > 500) {
    say(STORY_ZEVI, "that language is not welcome in this dojo");
  }

  const Fighter& p = player();
  if (p.speech_timer != REPLY_STEP) return;
  for (const ChatRule& r : RULES) {
    if (!mood_holds(r.mood)) continue;
    bool all = true;
    for (Words list : r.lists) {
      if (list && !heard_any(p, list)) {
        all = false;
        break;
      }
    }
    if (all) act(r);
  }
}

void story_chat_reset_state() {
  for (const char*& k : g_reported) k = nullptr;
  g_reported_count = 0;
}
