// Secrets: where the story's stars wait and what each unlocks.
//
// The Secrets record is the saved file's, clamped on read (tracks 0-10, furthest 0-11), so the
// placement's exact-count conditions and the scene select can rely on it. It is not world state:
// a star's presence follows the record at the moment its state is entered.
#include "modes/secrets.h"

#include "app/save.h"
#include "ui/panel.h"
#include "world/entity.h"
#include "world/scenery.h"
#include "world/story.h"

MenuPanel g_secret_menu;

namespace {

constexpr int32_t NO_FLAG = -1;
constexpr int32_t FURTHEST_NONE = -1;
constexpr float HALF_WIDTH = 1.0e9f;  // a placement x that stands for half the level width
constexpr float STAR_DEPTH = 1.0f;
constexpr float STAR_P7 = 1.3f;
constexpr const char* HEADING = "YOU UNLOCKED A SECRET!!!";

// One row of the placement table: a star of `kind` while its condition holds (for a mixer
// track, exactly `tracks` found; for the rest, its flag clear).
struct Placement {
  int32_t state;
  int32_t furthest;
  int32_t kind;  // -1: no star
  int32_t tracks;
  float x, y;
};

constexpr Placement PLACEMENTS[] = {
    {2, FURTHEST_NONE, SECRET_KIND_MIXER_TRACK, 0, 0.0f, -2000.0f},
    {2, FURTHEST_NONE, SECRET_KIND_MOVIE_MAKER, 0, 1000.0f, -12000.0f},
    {4, FURTHEST_NONE, SECRET_KIND_MIXER_TRACK, 1, 1000.0f, -3500.0f},
    {6, FURTHEST_NONE, SECRET_KIND_MIXER_TRACK, 2, 3000.0f, -5800.0f},
    {9, 1, SECRET_KIND_NINJA_ONSLAUGHT, 0, HALF_WIDTH, -13500.0f},
    {11, 2, SECRET_KIND_MIXER_TRACK, 3, HALF_WIDTH, -14000.0f},
    {15, 3, SECRET_KIND_SOCCER, 0, -353.0f, -5648.0f},
    {17, 4, SECRET_KIND_MIXER_TRACK, 4, 1696.0f, -7488.0f},
    {19, 5, SECRET_KIND_ATHLETICS, 0, -304.0f, -10256.0f},
    {21, 6, SECRET_KIND_MIXER_TRACK, 5, HALF_WIDTH, -14000.0f},
    {23, 7, SECRET_KIND_MIXER_TRACK, 6, HALF_WIDTH, -14000.0f},
    {25, FURTHEST_NONE, SECRET_KIND_MIXER_TRACK, 7, HALF_WIDTH, -14000.0f},
    {27, 8, SECRET_KIND_MIXER_TRACK, 8, HALF_WIDTH, -14000.0f},
    {29, 9, SECRET_KIND_MIXER_TRACK, 9, HALF_WIDTH, -14000.0f},
    {31, 10, -1, 0, 0.0f, 0.0f},
    {33, FURTHEST_NONE, SECRET_KIND_CUT_SCENE_PLAYER, 0, HALF_WIDTH, -14000.0f},
};

// The unlock flag of a kind; NO_FLAG for the mixer track and every kind without one.
int32_t flag_of(int32_t kind) {
  switch (kind) {
    case SECRET_KIND_NINJA_ONSLAUGHT: return SECRET_NINJA;
    case SECRET_KIND_SOCCER: return SECRET_SOCCER;
    case SECRET_KIND_CHU_CHU_WING_POO: return SECRET_CHUCHU;
    case SECRET_KIND_WORLD_EDITOR: return SECRET_WORLD_EDITOR;
    case SECRET_KIND_MEDITATION_ZONE: return SECRET_MEDITATION;
    case SECRET_KIND_ATHLETICS: return SECRET_ATHLETICS;
    case SECRET_KIND_CUT_SCENE_PLAYER: return SECRET_CUTSCENE_PLAYER;
    case SECRET_KIND_MOVIE_MAKER: return SECRET_MOVIE_MAKER;
    default: return NO_FLAG;
  }
}

bool still_hidden(const Placement& p, const Secrets& s) {
  if (p.kind == SECRET_KIND_MIXER_TRACK) return s.tracks_found == p.tracks;
  const int32_t flag = flag_of(p.kind);
  return flag != NO_FLAG && s.unlocked[flag] == 0;
}

// The dialog with the heading, a blank line and the four lines given (a null line shows blank).
void set_up_dialog(const char* const lines[SECRET_DIALOG_LINES]) {
  MenuItemSpec items[2 + SECRET_DIALOG_LINES] = {{MENU_ITEM_HEADING, HEADING}, {MENU_ITEM_LABEL, " "}};
  for (int32_t i = 0; i < SECRET_DIALOG_LINES; ++i) items[2 + i] = {MENU_ITEM_LABEL, lines[i] ? lines[i] : " "};
  ui_setup_menu(&g_secret_menu, 400, 250, 5, 3, 2 + SECRET_DIALOG_LINES, items);
  g_secret_menu.draw_frame = 0;
}

constexpr const char* SUB_GAME_LINES[3] = {"IN THE SUB GAMES MENU THERE WILL", "BE A NEW GAME TO PLAY", "WELL DONE!"};

}  // namespace

int32_t secret_stars_of_state(int32_t state, const Secrets& secrets, int32_t level_width,
                              SecretStar stars[SECRET_STARS_PER_STATE], int32_t* furthest) {
  int32_t n = 0;
  *furthest = FURTHEST_NONE;
  for (const Placement& p : PLACEMENTS) {
    if (p.state != state) continue;
    if (p.furthest != FURTHEST_NONE && secrets.furthest_scene < p.furthest) *furthest = p.furthest;
    if (p.kind < 0 || !still_hidden(p, secrets) || n >= SECRET_STARS_PER_STATE) continue;
    const float x = p.x == HALF_WIDTH ? static_cast<float>(level_width / 2) : p.x;
    stars[n++] = {p.kind, x, p.y};
  }
  return n;
}

bool secret_dialog_lines(int32_t kind, int32_t tracks_before, const char* lines[SECRET_DIALOG_LINES]) {
  const char* first = nullptr;
  switch (kind) {
    case SECRET_KIND_MIXER_TRACK:
      lines[1] = "ON THE FRONT END MENU THERE WILL";
      if (tracks_before <= 0) {
        lines[0] = "YOU FOUND A MIXER TRACK ;";
        lines[2] = "BE REVEALED THE DRUM TRACK VOLUME";
        lines[3] = "NINE MORE TRACKS TO FIND!";
      } else if (tracks_before < SECRET_MAX_TRACKS - 1) {
        lines[0] = "YOU FOUND ANOTHER MIXER TRACK ;";
        lines[2] = "BE REVEALED ANOTHER TRACK VOLUME";
        lines[3] = "STILL MORE TO FIND!";
      } else {
        lines[0] = "YOU FOUND THE LAST MIXER TRACK ;";
        lines[2] = "BE REVEALED THE LAST TRACK VOLUME";
        lines[3] = "WELL DONE - HAPPY MIXING!";
      }
      return true;
    case SECRET_KIND_NINJA_ONSLAUGHT: first = "YOU FOUND THE NINJA ONSLAUGHT SUB GAME"; break;
    case SECRET_KIND_SOCCER: first = "YOU FOUND THE SHOALIN SOCCER SUB GAME"; break;
    case SECRET_KIND_CHU_CHU_WING_POO: first = "YOU FOUND CHU CHU WING POO SUB GAME"; break;
    case SECRET_KIND_ATHLETICS: first = "YOU FOUND THE SHAOLIN ATHLETICS GAMES"; break;
    case SECRET_KIND_CUT_SCENE_PLAYER:
      lines[0] = "YOU FOUND THE CUT SCENE PLAYER";
      lines[1] = "IN THE MAIN MENU THERE WILL BE THE";
      lines[2] = "OPTION TO WATCH ALL THE CUT SCENES!";
      lines[3] = "WELL DONE!";
      return true;
    case SECRET_KIND_MOVIE_MAKER:
      lines[0] = "YOU FOUND THE MOVIE MAKER";
      lines[1] = "IN THE MULTI PLAYER MENU THERE WILL BE THE";
      lines[2] = "OPTION TO RECORD YOUR SKILLS!";
      lines[3] = "WELL DONE!";
      return true;
    default:
      // 7, the bonus stars and anything else: no unlock, no dialog. The world editor and the
      // meditation zone are never placed; only the hidden phrase opens them.
      return false;
  }
  lines[0] = first;
  for (int32_t i = 0; i < 3; ++i) lines[1 + i] = SUB_GAME_LINES[i];
  return true;
}

void secret_place_pickups() {
  g_secret_dialog_ticks = 0;
  const char* blank[SECRET_DIALOG_LINES] = {};
  set_up_dialog(blank);
  SecretStar stars[SECRET_STARS_PER_STATE];
  int32_t furthest = FURTHEST_NONE;
  const int32_t n = secret_stars_of_state(g_story_state, g_secrets, g_level_width, stars, &furthest);
  if (furthest != FURTHEST_NONE) g_secrets.furthest_scene = furthest;
  for (int32_t i = 0; i < n; ++i) {
    ent_spawn(ENT_SECRET_STAR, stars[i].x, stars[i].y, STAR_DEPTH, ent_word_i(stars[i].kind), 0, 0, 0, 0, 0, 0,
              ent_word_f(STAR_P7), -1);
  }
}

void secret_collect(int32_t kind) {
  const char* lines[SECRET_DIALOG_LINES] = {};
  const int32_t found = g_secrets.tracks_found;
  const int32_t tracks = found < 0 ? 0 : (found > SECRET_MAX_TRACKS ? SECRET_MAX_TRACKS : found);
  if (!secret_dialog_lines(kind, tracks, lines)) return;
  if (kind == SECRET_KIND_MIXER_TRACK) {
    g_secrets.tracks_found = tracks + 1 > SECRET_MAX_TRACKS ? SECRET_MAX_TRACKS : tracks + 1;
  } else if (const int32_t flag = flag_of(kind); flag != NO_FLAG) {
    g_secrets.unlocked[flag] = 1;
  }
  set_up_dialog(lines);
  g_secret_dialog_ticks = SECRET_DIALOG_STEPS;
}
