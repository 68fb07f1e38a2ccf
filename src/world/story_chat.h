// The Master's chat in the training scenes: Fat Zevi's and the Master's random remarks, and the
// Master's keyword answers to the player's line, which move his anger (g_master_anger), turn him
// and Fat Zevi against the player and back, and hold the hidden phrase that unlocks everything.
#pragma once
#include <cstdint>

struct Fighter;

constexpr int32_t STORY_WORD_NONE = -1;  // no position: the word is not in the text
constexpr int32_t STORY_ANGRY = 4;       // g_master_anger from which the two fight the player
// The culprit named in the answer to "who did it?": a made-up word that names nobody.
extern const char* const STORY_CULPRIT;

// Once per step in story scenes 1-3 (also while the Master is angry): five remark draws, Fat
// Zevi's answer to the Master's rebuke, and on the step where the player's bubble timer is 2 the
// keyword rules on the player's line. Every draw is util_random's.
void story_master_chat();
// Where the fighter's speech holds the keyword: both looked up in the language file first; the
// keyword's wording is tried, then the keyword as written. STORY_WORD_NONE when neither is there.
int32_t story_heard_word(const Fighter& f, const char* keyword);
// The first position in text where word stands, ASCII letters compared without case; no notion of
// word boundaries. A missing or empty text, and a missing or empty word, give STORY_WORD_NONE.
int32_t story_find_word(const char* text, const char* word);

// Forgets which empty keywords were reported (the chat's only state of its own; tests call it).
void story_chat_reset_state();
