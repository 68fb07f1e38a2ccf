// The ending and the credits, one game state for both: the story's ending (a congratulations
// dialog over a sky of butterflies, one following the mouse) and the credits (the parade, a white
// flash, a slideshow and the scrolling text whose music lines steer the ten layers). Which of the
// two runs is decided every step by whether any butterfly lives.
#include "modes/credits.h"

#include <cstring>

#include "audio/music.h"
#include "audio/sound.h"
#include "modes/credits_parade.h"
#include "modes/game_draw.h"
#include "modes/game_over.h"
#include "modes/hud.h"
#include "render/font.h"
#include "render/sprite.h"
#include "screens/menu.h"
#include "sim/cursor.h"
#include "sim/devices.h"
#include "sim/fighter.h"
#include "ui/panel.h"
#include "ui/text.h"
#include "util/util.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/film_timeline.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/scenery.h"
#include "world/sound.h"
#include "world/story.h"

// Sets up, steps and draws both screens from one count of live butterflies: credits_start fills
// it, credits_update branches on it and counts again after the entities have run, and credits_draw
// reads the fresh count. The ending side works the camera, the menu and the volumes. The credits
// side leans on the parade's state: credits_step_sprites moves g_credits_text_y and darkens
// g_credits_fade, credits_step_music reads the new text position, and credits_draw_text walks the
// same rows to draw them. credits_start has to run before the first step.
int32_t g_ending_countdown = 0;
MenuPanel g_ending_menu;
int32_t g_slideshow_state = 0;
int32_t g_slide_index = 0;
float g_slide_clock = 0.0f;
// Drift summed since the current slide came up; credits_draw_slide adds it to the slide's centre,
// so it goes back to 0 at each change of slide.
int32_t g_slide_pan_x = 0;
int32_t g_slide_pan_y = 0;

// Size comes before centre in each row. A slide lasts about 250 steps, so the first one, centred
// at (450, 250) with steps of -2 and 1, ends some 500 pixels further left and 250 further down.
const CreditSlide g_slides[CREDIT_SLIDES] = {
    {370, 300, 450, 250, -2, 1}, {400, 300, 400, 250, 0, 2},  {400, 330, 400, 320, 0, -2},
    {400, 400, 500, 250, -2, 1}, {400, 460, 450, 200, 0, 3},  {256, 270, 400, 300, 0, 1},
    {256, 350, 400, 300, 0, 2},  {512, 256, 400, 280, 0, 1},  {256, 256, 400, 300, 0, 0},
    {256, 320, 400, 300, 0, 0},  {512, 256, 400, 300, 0, 0},  {512, 256, 400, 300, 0, 0},
    {360, 256, 400, 300, 0, 0},  {400, 300, 200, 300, 2, -1},
};

// The fixed layout of the credits text. Lines "creditsN" are the content (names, thanks,
// notices), worded by the language file; the marks in front ('<' a role on the left, '>' a name
// on the right, '!' a music cue) belong to the layout and are read before the lookup.
const char* const g_credits_text[CREDIT_TEXT_LINES] = {
    "!0000000308", "", "", "",  // 0-3
    "", "", "", "",  // 4-7
    "CAST", "______________", "", "<HA JI MI",  // 8-11
    ">credits1", "<THE MASTER", ">credits2", "<ZAZ BUL ZUZ",  // 12-15
    ">credits3", "<VORI DIDU", ">credits4", "<RO TAN VAD",  // 16-19
    ">credits5", "", "<FAT ZEVI", ">credits6",  // 20-23
    "<THE BRIDGE TROLL", ">credits7", "<THE NINJAS", ">credits8",  // 24-27
    ">credits9", ">credits10", "", "<VOICE ARTISTS",  // 28-31
    ">credits11", ">credits12", ">credits13", "",  // 32-35
    "FILM CREW", "______________", "", "<EDITING",  // 36-39
    ">credits14", "<CINEMATOGRAPHY", ">credits15", ">credits16",  // 40-43
    "<CAMERA", ">credits17", ">credits18", "<SOUND EDITING",  // 44-47
    ">credits19", "<ON-SET MASSEUSE", ">credits20", ">credits21",  // 48-51
    "", "<STUNTS", ">credits22", "",  // 52-55
    "", "!7000077000", "GAME CREW", "______________",  // 56-59
    "", "<GAME DESIGN", ">credits23", "<ART",  // 60-63
    ">credits24", "<CODE", ">credits25", "",  // 64-67
    "<GRAPHICS & PHYSICS CODE", ">credits26", "<NETWORK CODE", ">credits27",  // 68-71
    "<", ">credits28", "<MULTIMICE CODE", ">credits29",  // 72-75
    "<SOUND DRIVERS", ">credits30", "<STEAM SUPPORT", ">credits31",  // 76-79
    ">credits32", ">credits33", "", "<ADDITIONAL SKINS",  // 80-83
    ">credits34", ">credits35", "", "BETA CREW",  // 84-87
    "______________", "", "<credits36", ">credits37",  // 88-91
    "<credits38", ">credits39", "<credits40", ">credits41",  // 92-95
    "<credits42", ">credits43", "<credits44", ">credits45",  // 96-99
    "<credits46", ">credits47", "<credits48", ">credits49",  // 100-103
    "<credits50", ">credits51", "<credits52", ">credits53",  // 104-107
    "<credits54", ">credits55", "<credits56", ">credits57",  // 108-111
    "", "!7070000070", "MUSIC", "______________",  // 112-115
    "", "credits58", "credits59", "<GUITAR & BASS",  // 116-119
    ">credits60", "<KEYBOARD, GUITAR & BASS", ">credits61", "<CELLO",  // 120-123
    ">credits62", "", "", "",  // 124-127
    "", "!7077000070", "credits63", "credits64",  // 128-131
    "", "credits65", "", "",  // 132-135
    "credits66", "", "", "SPECIAL THANKS TO",  // 136-139
    "credits67", "credits68", "credits69", "credits70",  // 140-143
    "credits71", "credits72", "credits73", "credits74",  // 144-147
    "credits75", "credits76", "credits77", "",  // 148-151
    "______________", "", "", "credits78",  // 152-155
    "", "______________", "", "",  // 156-159
};

namespace {

constexpr int32_t SLOT_FLAT = 523;
// First of 14 texture slots in a row: slide 13 is drawn from slot 383.
constexpr int32_t SLIDE_SLOT = 370;
constexpr SampleId SAMPLE_SWORD = 53;
constexpr SampleId SAMPLE_WELL = 31;
constexpr int32_t BUTTERFLIES = 512;

// Every step the music line is in its band, all layers go toward 0 and then the digit layers
// toward their levels: the digit layers end at their levels, the others at 0.
void music_cue(const char* digits) {
  // Has to come before the loop; after it, the digit layers would be sent back toward 0.
  snd_set_all_layers(0, 10.0f);
  // Stops at the first character that is not a digit, the closing zero byte included, so a short
  // cue leaves the later layers heading for 0. In "0000000308" the 3 gives 3 * 255 / 9 = 85 and
  // the 8 gives 226, rounded down.
  for (int32_t i = 0; i < SND_MUSIC_LAYERS && digits[i] >= '0' && digits[i] <= '9'; ++i) {
    util_curve_start(&g_music_layers[i], static_cast<float>((digits[i] - '0') * 255 / 9), 0.0f, 10.0f);
  }
}

// The line's text after its marks, and which column it goes in.
const char* read_marks(const char* line, bool* left, bool* right) {
  *left = *right = false;
  // Callers read the first character without a test of their own, so null becomes an empty line.
  if (!line) return "";
  if (*line == '<') {
    *left = true;
    ++line;
  }
  if (*line == '>') {
    *right = true;
    ++line;
  }
  return line;
}

void full_screen_quad(int32_t shade, int32_t alpha) {
  SpriteQuad q = gfx_sprite(400.0f, 300.0f, 800.0f, 600.0f);
  q.red = q.green = q.blue = shade;
  // The opening fade climbs to 298 before it flips to the flash, so its last steps are held at
  // fully opaque.
  q.alpha = alpha > 255 ? 255 : alpha;
  gfx_draw_lit_sprite(SLOT_FLAT, q);
}

// Takes the middle from g_level_width, so credits_start calls it after setting the width: 3200
// gives 1600.
void put_camera_at_rest() {
  util_curve_snap(&g_camera.zoom, 1.0f);
  util_curve_start(&g_camera.zoom, 1.0f, 0.0f, 0.2f);
  g_cam_zoom.cur = 1.0f;
  g_cam_y.cur = 300.0f;
  g_cam_x.cur = static_cast<float>(g_level_width / 2);
}

void step_credits() {
  // From 0, steps of 2 reach 300 on the 150th step. The overlay is black above 0 and white below,
  // so the jump to -255 turns the screen from black to white at once.
  if (g_slideshow_state == 0) {
    g_credits_fade += 2;
    if (g_credits_fade >= 300) {
      g_credits_fade = -255;
      g_slideshow_state = 1;
      snd_start_music();
      snd_reset_music_layers();
      snd_play_sample(CH_EFFECT_2, SAMPLE_SWORD);
    }
  }
  // Not an else: the step that starts the flash also runs this and leaves -251. Steps of 4 pass 0
  // on the 64th, and the clamp takes the overlay away.
  if (g_slideshow_state == 1) {
    g_credits_fade += 4;
    if (g_credits_fade > 0) {
      g_credits_fade = 0;
      g_slideshow_state = 2;
    }
  }
  snd_set_volume(CH_CROWD, 0);
  // Moves the text, so it comes before the cues are read from the text's position.
  credits_step_sprites(false);
  // The cues are read in the step, not the drawing, so the layers move the same at any frame rate.
  credits_step_music();
  // Runs during the opening fade too, when no slide is drawn, so the first slide is already about
  // 0.6 through when the flash begins.
  g_slide_clock += 0.004f;
  // A slide's alpha is 0 at both ends of the clock, which hides the jump to the next picture and
  // back to no drift.
  if (g_slide_clock > 1.0f) {
    g_slide_index = (g_slide_index + 1) % CREDIT_SLIDES;
    g_slide_clock = 0.0f;
    g_slide_pan_x = g_slide_pan_y = 0;
  }
  g_slide_pan_x += g_slides[g_slide_index].x_step;
  g_slide_pan_y += g_slides[g_slide_index].y_step;
}

void step_ending() {
  ui_update_menu(&g_ending_menu);
  util_curve_start(&g_camera.zoom, 0.5f, 0.0f, 0.5f);
  // The pick as the last step left it. game_pick_followed_butterfly may change it further down, so
  // the index is read and range-checked again there.
  const int32_t followed = g_followed_entity;
  if (followed >= 0 && followed < MAX_ENTITIES) {
    util_curve_start(&g_camera.x, util_lerp(&g_entities[followed].x), 0.0f, 0.5f);
    util_curve_start(&g_camera.y, util_lerp(&g_entities[followed].y), 0.0f, 0.5f);
  }
  g_cam_tracking = 0;
  cam_update();
  // Steps of one from either side settle on 32 and stay there.
  if (g_cinema_fade < 32) g_cinema_fade += 1;
  if (g_cinema_fade > 32) g_cinema_fade -= 1;
  game_pick_followed_butterfly();
  if (g_ending_countdown > 0) g_ending_countdown -= 1;
  const int32_t f = g_followed_entity;
  if (f >= 0 && f < MAX_ENTITIES) {
    // Takes entity 0 to be the pointer, which credits_start spawns first, right after
    // ent_remove_all. Copying it every step keeps the butterfly on the mouse whatever the entity
    // passes did to its position.
    g_entities[f].x = g_entities[0].x;
    g_entities[f].y = g_entities[0].y;
    g_entities[f].depth.cur = 4.0f;
  }
  // The crowd rises as the countdown falls: 1 on the first step, 255 when clicks begin to count.
  snd_set_volume(CH_CROWD, 255 - g_ending_countdown);
  snd_set_volume(CH_CINEMA, g_cinema_volume);
  g_cinema_volume -= 2;
  if (g_cinema_volume < 0) g_cinema_volume = 0;
}

}  // namespace

void credits_start(bool ending) {
  if (!ending) {
    snd_set_all_layers(0, 3.0f);
    // Sets the parade clock to 0.5 itself, so the longer lead-in has to be written after this
    // call.
    credits_build_parade(true);
    g_parade_clock = -0.8333333f;  // the first strip sets off 458 steps from now
    g_credits_fade = 0;
  }
  g_slideshow_state = 0;
  g_ending_countdown = 0;
  g_level_width = 3200;
  ent_remove_all();
  g_slide_index = 0;
  g_slide_clock = 0.0f;
  g_slide_pan_x = g_slide_pan_y = 0;
  ent_spawn(ENT_POINTER, 800.0f, 400.0f, 0.99f, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  ui_setup_menu(&g_ending_menu, 400, 300, 9, 4,
                {{MENU_ITEM_LABEL, "CONGRATULATIONS!!!"},
                 {MENU_ITEM_LABEL, ""},
                 {MENU_ITEM_LABEL, "you rescued vori didu"},
                 {MENU_ITEM_LABEL, "well done!"},
                 {MENU_ITEM_LABEL, ""},
                 {MENU_ITEM_LABEL, "i hope you have enjoyed playing"},
                 {MENU_ITEM_LABEL, "may your chi grow strong!"}});
  g_ending_menu.draw_frame = 0;
  // The step decides between the two screens by the butterflies alive, so the count and the
  // followed entity are set here on both paths rather than left from an earlier session.
  g_butterfly_count = 0;
  g_followed_entity = 0;  // the world's default; the ending puts it on its first butterfly
  if (ending) {
    g_ending_countdown = 255;
    // Read before put_camera_at_rest moves the camera, so the butterflies start out from where the
    // camera was on entry.
    const float x = util_lerp(&g_cam_x);
    const float y = util_lerp(&g_cam_y);
    for (int32_t i = 0; i < BUTTERFLIES; ++i) {
      // Depths run from 0.1 to 2.59 in steps of 0.01; a remainder of 137 gives 1.47.
      const float depth = 0.1f + 0.01f * static_cast<float>(util_random() % 250);
      const int32_t slot = ent_spawn(ENT_BUTTERFLY, x, y, depth, 0, 0, 0, 0, 0, 0, 0, 0, -1);
      // A failed spawn stays out of the count, which decides the first step: with no butterfly at
      // all the credits branch would run.
      if (slot < 0) continue;
      // Tested before the count is raised, so the first butterfly that spawns is the one followed.
      if (g_butterfly_count == 0) g_followed_entity = slot;
      g_butterfly_count += 1;
    }
    snd_apply_mix(MIX_GAME_COMPLETE);
    // credits_update takes off 2 a step, so the ending fades in over 128 steps.
    g_fade_alpha = 255;
    snd_play_sample(CH_EFFECT_2, SAMPLE_WELL);
    g_fighters[0].body_x = g_level_width / 2;
    g_fighters[0].particles[POINT_HEAD].y = 400.0f;
  }
  put_camera_at_rest();
}

// Acts on the count left by the last step, or by credits_start on the first one. The recount
// follows the entity passes, so the click test and the next drawing go by the butterflies alive
// now.
void credits_update() {
  g_fade_alpha -= 2;
  if (g_fade_alpha < 0) g_fade_alpha = 0;
  if (g_butterfly_count < 1) {
    step_credits();
  } else {
    step_ending();
  }
  game_step_pulse_phases();
  cursor_update(0, g_player_inputs);
  ent_run_passes_one_at_a_time();
  g_butterfly_count = 0;
  for (const Entity& e : g_entities) g_butterfly_count += e.type == ENT_BUTTERFLY ? 1 : 0;
  menu_loop_backdrop_film();

  // Works on both screens, during the countdown too. The return keeps a click in the same step
  // from choosing another state.
  if (g_key_down[VK_ESCAPE]) {
    menu_enter_main();
    g_game_state = STATE_MAIN_MENU;
    return;
  }
  // credits_start leaves the countdown at 0 for the credits, so there a click counts from the
  // first step.
  if (g_ending_countdown == 0 && cursor_fresh_left_click(0)) {
    if (g_butterfly_count < 1) {
      menu_enter_main();
      g_game_state = STATE_MAIN_MENU;
    } else {
      game_build_game_over();
      g_game_state = STATE_GAME_OVER;
      g_fade_alpha = 255;
      snd_play_sample(CH_EFFECT_2, SAMPLE_WELL);
    }
  }
}

void credits_step_music() {
  float y = g_credits_text_y;
  for (int32_t i = 0; i < CREDIT_TEXT_LINES; ++i) {
    bool left = false, right = false;
    const char* line = read_marks(g_credits_text[i], &left, &right);
    // The band is as high as one row, so rows pass through it one at a time. A cue stays in it for
    // about 42 steps at 0.4 pixels a step and about 9 at 1.9 with space held, so neither speed
    // skips one.
    if (*line == '!' && y >= 583.0f && y < 600.0f) music_cue(line + 1);
    if (!left) y += 17.0f;
  }
}

int32_t credits_slide_alpha(float t) {
  return t > 0.5f ? util_float_to_int(255.0f - 255.0f * t) : util_float_to_int(255.0f * t);
}

void credits_draw_slide() {
  // The index picks both the table row and the texture slot, so it is checked before either is
  // used.
  if (g_slide_index < 0 || g_slide_index >= CREDIT_SLIDES) return;
  const CreditSlide& s = g_slides[g_slide_index];
  const float t = g_slide_clock;
  SpriteQuad q = gfx_sprite(static_cast<float>(s.x + g_slide_pan_x), static_cast<float>(s.y + g_slide_pan_y),
                            static_cast<float>(s.width), static_cast<float>(s.height));
  // Grows from twice to five times the table's size, 3.5 times at the middle.
  q.scale = 2.0f + 3.0f * t;
  q.alpha = credits_slide_alpha(t);
  q.blend = BLEND_ADD;
  gfx_draw_lit_sprite(SLIDE_SLOT + g_slide_index, q);
}

// Puts the overlay over what credits_draw has drawn so far and the text on top of that, so a fade
// of 255 blacks out slides and strips but leaves the text visible.
void credits_draw_text() {
  if (g_credits_fade > 0) full_screen_quad(0, g_credits_fade);
  if (g_credits_fade < 0) full_screen_quad(255, -g_credits_fade);
  float y = g_credits_text_y;
  const uint32_t white = gfx_pack_colour(255, 255, 255, 255);
  for (int32_t i = 0; i < CREDIT_TEXT_LINES; ++i) {
    bool left = false, right = false;
    const char* line = read_marks(g_credits_text[i], &left, &right);
    if (*line && *line != '!') {  // music lines are cues, not text
      const char* text = text_lookup(line);
      int32_t w = 0, h = 0;
      gfx_measure_text(g_font_narrow, text, &w, &h);
      const float x = left ? static_cast<float>(390 - w) : right ? 410.0f : static_cast<float>(400 - w / 2);
      gfx_draw_text(g_font_narrow, x, y, white, text);
    }
    // Empty lines and cues draw nothing but still take up a row.
    if (!left) y += 17.0f;
  }
}

void credits_draw() {
  game_draw_scene();
  if (g_butterfly_count >= 1) {
    ui_draw_menu(&g_ending_menu);
    // The same test lets a click through in credits_update, so the prompt appears just when
    // clicking works.
    if (g_ending_countdown == 0) {
      gfx_draw_text_centred(g_font_small, 400.0f, 528.0f, gfx_pack_colour(255, 255, 255, 255),
                            text_lookup("left click to continue"), true);
    }
  } else {
    // Held back until the white flash, which covers the slide's sudden appearance.
    if (g_slideshow_state != 0) credits_draw_slide();
    credits_draw_sprites();
    credits_draw_text();
  }
  hud_draw_film_grain(1);
  hud_draw_fade();
}

// Leaves the parade empty and the text position at 0, so credits_start(false) has to run before
// the credits are stepped again. The menu is not cleared, as credits_start sets it up on each
// entry.
void credits_reset_state() {
  credits_reset_parade();
  g_ending_countdown = 0;
  g_slideshow_state = 0;
  g_slide_index = 0;
  g_slide_clock = 0.0f;
  g_slide_pan_x = g_slide_pan_y = 0;
}
