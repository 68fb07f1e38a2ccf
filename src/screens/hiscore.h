// The high-score screen: one of the ten tables at a time over the slowly running world, slid
// between with two arrows or by itself, and the insertion of a finished game's score with the
// player's name typed in. The tables themselves are the saved g_hiscores (app/save.h).
#pragma once
#include <cstdint>

#include "util/util.h"
#include "world/stage.h"  // g_hiscore_table, g_hiscore_back_state

class MenuPanel;
class TextEntryPanel;

enum HiScoreTableId : int32_t {
  HISCORE_TRAINING = 0,
  HISCORE_NINJA_ONSLAUGHT = 1,
  HISCORE_SOCCER = 2,
  HISCORE_CHUCHU = 3,
  HISCORE_SPRINT = 4,
  HISCORE_LONG_JUMP = 5,
  HISCORE_HIGH_JUMP = 6,
  HISCORE_THROWING = 7,
  HISCORE_KICKING = 8,
  HISCORE_ATHLETICS = 9,
};

// g_hiscore_state.
constexpr int32_t HISCORE_VIEWING = 0;
constexpr int32_t HISCORE_PENDING = 1;            // a score is pending, its name typed on this screen
constexpr int32_t HISCORE_PENDING_ATHLETICS = 2;  // a score is pending, its name typed on the athletics screen
constexpr int32_t HISCORE_ENTERED = 4;            // the name has been entered

constexpr int32_t HISCORE_NO_ENTRY = 255;  // g_hiscore_entry_table / _row: nothing inserted yet
constexpr int32_t HISCORE_ITEM_BACK = 11;  // "BACK TO MAIN MENU" of the table panel
constexpr int32_t HISCORE_NAME_MAX = 22;   // the entry's max_length: 20 characters can be typed

extern int32_t g_hiscore_target;      // the table selected; the slide runs until g_hiscore_table equals it
extern MotionCurve g_hiscore_slide;   // the shown table's horizontal offset in pixels, 0 centred
extern int32_t g_hiscore_state;       // HISCORE_VIEWING .. HISCORE_ENTERED
extern int32_t g_hiscore_entry_table;  // where the last score went; HISCORE_NO_ENTRY for none
extern int32_t g_hiscore_entry_row;
extern float g_hiscore_auto_timer;    // steps since the last table change
extern int32_t g_hiscore_arrow_hold;  // steps the left button has been held
extern MenuPanel g_hiscore_title_menu;
extern MenuPanel g_hiscore_table_menu;
extern TextEntryPanel g_hiscore_name_entry;

// Builds the screen and inserts a pending score. Callers set g_hiscore_table,
// g_hiscore_back_state and g_hiscore_state first.
// The screen's own state as a fresh program starts it: viewing, no entry, its panels off on
// their entering side.
void hiscore_reset_state();
// The score inserted is the finished game's (game_over_score), its name typed.
void hiscore_enter();
// The same with the entry's own score and, when name is not null, its name at once: a dojo's
// athletics row is named after its competitor and nobody is asked.
void hiscore_enter_entry(int32_t score, const char* name);
// One step of the athletics name entry (state HISCORE_PENDING_ATHLETICS): true once the name is in.
bool hiscore_step_athletics_entry();
void hiscore_update();
void hiscore_draw();
void hiscore_draw_arrows();
void hiscore_update_arrows();
void hiscore_select_previous_table();
void hiscore_select_next_table();

// The table's title (a text key); "" for an id outside 0-9.
const char* hiscore_table_title(int32_t table);
// Whether the table's game is unlocked (the training table always is).
bool hiscore_table_available(int32_t table);
// A stored value as the table shows it (seconds of the sprint, metres of the distances).
void hiscore_format_value(int32_t table, int32_t value, char* out, int32_t size);
// Inserts score into the table below every row it does not beat; returns the row, or -1 when it
// beats none (nothing changes then).
int32_t hiscore_insert(int32_t table, int32_t score);
