// The character editor (STATE_CHARACTER_EDITOR): the player picks one of the eight user
// characters (8-15), renames it, composes its look part by part from the sixteen skins or a
// picture of "mod_skins", chooses its voice and saves the roster. The preview fighter in slot 0
// draws from the same sprite-set entries the editor writes, so it wears every change at once.
#pragma once
#include <cstdint>

#include "ui/panel.h"

// The editor's step.
enum CharedStep : int32_t {
  CHARED_SELECT = 0,    // "SELECT CHARACTER": the character menu and the pointing hand
  CHARED_EDIT = 1,      // the edit menu with the sliders
  CHARED_SAVE_ASK = 2,  // "SAVE?"
  CHARED_NAME = 3,      // the name entry
  CHARED_IMPORT = 4,    // the file list of "mod_skins" and the file-name entry
};

// Items of the character and edit menus.
constexpr int32_t CHARED_ITEM_EDIT = 8;
constexpr int32_t CHARED_ITEM_SAVE = 9;
constexpr int32_t CHARED_ITEM_LEAVE = 10;
constexpr int32_t CHARED_EDIT_NAME = 0;
constexpr int32_t CHARED_EDIT_SKIN_MODE = 1;
constexpr int32_t CHARED_EDIT_IMPORT = 2;
constexpr int32_t CHARED_EDIT_FIRST_PART = 3;  // HEAD; items 3-10 are body parts, 11 the voice
constexpr int32_t CHARED_EDIT_VOICE = 11;
constexpr int32_t CHARED_EDIT_DONE = 12;
constexpr int32_t CHARED_FIRST_PART_SLOT = 26;  // the sixteen skins are slots 26-41
constexpr int32_t CHARED_NAME_MAX_LENGTH = 16;   // entries stop typing at 14 characters

extern int32_t g_chared_state;  // CharedStep
// Where leaving the editor goes: 0 the main menu, 2 on into the dojo front end. Written by the caller
// before chared_enter.
extern int32_t g_chared_return;
extern uint8_t g_chared_unsaved;            // a change has not been saved
extern uint8_t g_chared_leave_after_save;   // the save question came from the leave item

extern MenuPanel g_chared_title_menu;
extern MenuPanel g_chared_character_menu;
extern MenuPanel g_chared_edit_menu;
extern MenuPanel g_chared_save_menu;

// Builds the screen; the caller then sets g_game_state.
void chared_enter();
// Once per fixed step while the editor is the state.
void chared_update();
void chared_draw();
// Points a user character's (8-15) ten body-part entries and own texture at its mod-skin slot.
void chared_bind_custom_skin(int32_t character);

// The texture slot (26-41) of a body-part slider value, and the value that gives `slot` back.
// A character's mod-skin slot (c + 34) presets as its own default skin (c + 26).
int32_t chared_slider_slot(float v);
float chared_slider_preset(int32_t slot, int32_t character);
// The voice (0-15) of the voice slider's value, and the value that gives `voice` back.
int32_t chared_slider_voice(float v);
float chared_voice_preset(int32_t voice);
// The preview's name under the fighter: the name of character c measured in the large font,
// centred on x; false for a character outside the roster. The text is bounded and terminated.
bool chared_name_text(int32_t character, char out[32]);

// Every global of this module back to its start value; tests call it.
void chared_reset_state();
