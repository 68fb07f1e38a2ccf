// The athletics HUD. Every text is centred on x 400 and boxed: a black copy at alpha 128 4 right
// and 4 down under the coloured one ("left click to continue" 2 and 2). In the dojo the
// competitor's colours are its seat's team colours, in single-player all white.
//
// Names come from peers and the roster: each is copied with a bound and drawn as text, never
// as a format.
#include "modes/athletics_draw.h"

#include <cstdio>

#include "modes/hud.h"
#include "render/font.h"
#include "render/sprite.h"
#include "screens/hiscore.h"
#include "sim/character.h"
#include "sim/fighter.h"
#include "ui/msglog.h"
#include "ui/panel.h"
#include "ui/text.h"
#include "world/athletics.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/party.h"
#include "world/session.h"

namespace {

// Draws the athletics state held in globals as text and portraits. athletics_draw_hud works out
// one set of colours per frame, lets the current event draw its own lines by phase and timer, then
// adds what the events share: attempt notices, scores and the high-score notice. The final results
// have their own path. athletics_draw_columns is a separate entry that gives each live seat a
// portrait, its points and its time or distance. Competitor numbers read from globals pass through
// athletics_index or a range test before they index an array.
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t SHADOW = 0x80000000u;  // black at alpha 128: the columns' copies
constexpr int32_t TITLE_Y = 70;
constexpr int32_t CENTRE_Y = 270;
constexpr int32_t MEASURE_Y = 90;
constexpr int32_t CONTINUE_Y = 370;

enum class Font { SMALL, LARGE };

GfxFont* font_of(Font f) { return f == Font::LARGE ? g_font_large : g_font_small; }

void boxed(Font f, int32_t y, uint32_t colour, const char* text, int32_t shadow_offset = 4) {
  hud_draw_boxed(font_of(f), y, colour, text, shadow_offset);
}

// The key is the English text itself; text_lookup turns it into what is shown.
void boxed_key(Font f, int32_t y, uint32_t colour, const char* key) { boxed(f, y, colour, text_lookup(key)); }

// A boxed text of one float, its format a text key.
void boxed_value(Font f, int32_t y, uint32_t colour, const char* key, float value) {
  char line[96];
  // The format comes from the lookup, so its length is not known here; snprintf cuts the line at
  // 95 characters instead of running past the buffer.
  std::snprintf(line, sizeof line, text_lookup_format(key), static_cast<double>(value));
  boxed(f, y, colour, line);
}

void boxed_int(Font f, int32_t y, uint32_t colour, const char* key, int32_t value) {
  char line[96];
  std::snprintf(line, sizeof line, text_lookup_format(key), value);
  boxed(f, y, colour, line);
}

void boxed_named(Font f, int32_t y, uint32_t colour, const char* key, const char* name) {
  char line[128];
  std::snprintf(line, sizeof line, text_lookup_format(key), name);
  boxed(f, y, colour, line);
}

void continue_line(uint32_t colour) {
  boxed(Font::SMALL, CONTINUE_Y, colour, text_lookup("left click to continue"), 2);
}

// An array cannot be returned by value but a struct holding one can, so each caller gets its own
// copy and no shared buffer is overwritten by the next name.
struct Name {
  char text[PARTY_NAME_BYTES];
};

Name name_of(int32_t competitor) {
  Name n;
  party_copy_name(n.text, g_player_names[athletics_index(competitor)]);
  return n;
}

// Outside the dojo the competitor number is ignored and entry 0 is used for everybody.
uint32_t colour_of(int32_t competitor) {
  if (!g_mode_dojo) return g_team_colours[0];
  return msglog_team_colour(g_seat_teams[athletics_index(competitor)]);
}

int32_t count() { return athletics_competitor_count(g_athletics_competitors); }
// The HUD's reads of g_athletics_current go through here, so the result can index the
// per-competitor arrays directly.
int32_t current() { return athletics_index(g_athletics_current); }

// C, B and F: the current competitor's colour, the best's (C while there is none) and the
// fouler's (white while there is none).
struct Colours {
  uint32_t c, b, f;
};

Colours colours() {
  Colours k;
  k.c = colour_of(current());
  const int32_t best = athletics_best_index();
  k.b = best >= 0 ? colour_of(best) : k.c;
  // Any number outside 0 to ATHLETICS_MAX - 1 counts as no fouler, and colour_of is then not
  // asked.
  const bool fouler = g_athletics_fouler >= 0 && g_athletics_fouler < ATHLETICS_MAX;
  k.f = fouler ? colour_of(g_athletics_fouler) : g_team_colours[0];
  return k;
}

// A character's portrait: the top-left cell of its first body-part texture.
void draw_portrait(int32_t character, float x, float y, float size, int32_t grey, int32_t alpha) {
  // A character number outside the sprite set falls back to character 0, so there is always a
  // texture to index.
  const int32_t c = character >= 0 && character < SPRITE_SET_LENGTH ? character : 0;
  SpriteQuad q = gfx_sprite(x, y, size, size);
  q.mip_bias_plus_one = 0.0f;
  q.u_right = 0.25f;
  q.v_bottom = 0.25f;
  // Grey 0 with alpha 128 gives the dark shadow copy, 255 with 255 the picture itself. Callers
  // draw the shadow first so that the picture lands on top.
  q.red = q.green = q.blue = grey;
  q.alpha = alpha;
  gfx_draw_lit_sprite(g_sprite_sets[SPRITE_SET_FIRST_BODY_PART][c], q);
}

// ---------------------------------------------------------------- the events

void draw_sprint(const Colours& k) {
  const int32_t t = g_athletics_timer;
  switch (g_athletics_phase) {
    case ATHLETICS_READY:
      // The two windows do not touch: this text shows for timer values 201 to 249 and the next for
      // 51 to 149, with nothing at centre in between.
      if (t > 200 && t < 250) boxed_key(Font::LARGE, CENTRE_Y, WHITE, "ON YOUR MARKS");
      if (t > 50 && t < 150) boxed_key(Font::LARGE, CENTRE_Y, WHITE, "GET SET");
      break;
    case ATHLETICS_RUNNING:
      // "GO!" and the running time share the phase: the time appears only once the timer has
      // reached 0.
      if (t > 0) {
        boxed_key(Font::LARGE, CENTRE_Y, WHITE, "GO!");
      } else {
        boxed_value(Font::LARGE, MEASURE_Y, WHITE, "TIME : %0.2f", g_athletics_clock[current()]);
      }
      break;
    case ATHLETICS_RESULT: {
      const int32_t best = athletics_best_index();
      if (t <= 0 || best < 0) break;  // nobody over the line: no winner
      char line[96];
      std::snprintf(line, sizeof line, text_lookup_format("RACE WINNER : %0.2f"),
                    static_cast<double>(g_athletics_clock[best]));
      boxed(Font::LARGE, CENTRE_Y, k.b, line);
      int32_t w = 0, h = 0;
      gfx_measure_text(g_font_large, line, &w, &h);
      const int32_t character = g_fighters[best].character;
      draw_portrait(character, static_cast<float>(384 - w / 2), 294.0f, 64.0f, 0, 128);
      draw_portrait(character, static_cast<float>(380 - w / 2), 290.0f, 64.0f, 255, 255);
      break;
    }
    case ATHLETICS_FOUL:
      if (t > 0) boxed_key(Font::LARGE, CENTRE_Y, k.f, "FALSE START!");
      break;
    default:
      break;
  }
}

void draw_long_jump(const Colours& k) {
  const float measure = g_athletics_measure[current()];
  // Exactly zero means no bonus. Any other value swaps the distance line for the bonus line, so
  // the two are never shown together.
  if (g_athletics_bonus == 0.0f) {
    boxed_value(Font::LARGE, MEASURE_Y, k.c, "DISTANCE : %0.2f m", measure);
  } else {
    boxed_value(Font::LARGE, 150, k.b, "HEIGHT BONUS!: %0.2f m", g_athletics_bonus);
  }
  if (g_athletics_phase == ATHLETICS_READY) boxed_key(Font::LARGE, CENTRE_Y, k.c, "JUMP!");
  if (g_athletics_phase == ATHLETICS_RESULT) boxed_value(Font::LARGE, CENTRE_Y, k.c, "TOTAL DISTANCE : %0.2f m", measure);
  if (g_athletics_phase == ATHLETICS_FOUL && g_athletics_timer > 0) boxed_key(Font::LARGE, CENTRE_Y, k.c, "FOUL JUMP!");
}

void draw_high_jump(const Colours& k) {
  if (g_athletics_phase == ATHLETICS_READY) boxed_key(Font::LARGE, CENTRE_Y, k.c, "JUMP!");
  if (g_athletics_phase == ATHLETICS_RUNNING) {
    boxed_value(Font::LARGE, MEASURE_Y, k.b, "HEIGHT : %0.2f m", g_athletics_bonus);
    // Clock 0 is read whoever is current, so all jumpers see the same time.
    boxed_value(Font::LARGE, 140, WHITE, "TIME : %0.2f", g_athletics_clock[0]);
  }
  const int32_t best = athletics_best_index();
  // With no best competitor there is no index to read a height from, and the line is left out.
  if (g_athletics_phase == ATHLETICS_RESULT && best >= 0) {
    boxed_value(Font::LARGE, CENTRE_Y, k.b, "JUMP HEIGHT : %0.2f m", g_athletics_measure[best]);
  }
}

void draw_throwing(const Colours& k) {
  const float measure = g_athletics_measure[current()];
  switch (g_athletics_phase) {
    case ATHLETICS_READY: boxed_key(Font::LARGE, CENTRE_Y, k.c, "THROW!"); break;
    case ATHLETICS_RUNNING: boxed_value(Font::LARGE, MEASURE_Y, k.c, "DISTANCE : %0.2f m", measure); break;
    case ATHLETICS_RESULT:
      boxed_value(Font::LARGE, 230, k.c, "THROW DISTANCE : %0.2f m",
                  measure - static_cast<float>(g_time_bonus) * 0.01f);
      boxed_value(Font::LARGE, CENTRE_Y, k.c, "PLUS TIME BONUS = %0.2f m", measure);
      break;
    case ATHLETICS_FOUL:
      if (g_athletics_timer > 0) boxed_key(Font::LARGE, CENTRE_Y, k.c, "FOUL THROW!");
      break;
    default: break;
  }
}

// There is no foul case here: that phase draws no text of its own for this event.
void draw_kicking(const Colours& k) {
  const float measure = g_athletics_measure[current()];
  switch (g_athletics_phase) {
    case ATHLETICS_READY: boxed_key(Font::LARGE, CENTRE_Y, k.c, "KICK!"); break;
    case ATHLETICS_RUNNING: boxed_value(Font::LARGE, MEASURE_Y, k.c, "DISTANCE : %0.2f m", measure); break;
    case ATHLETICS_RESULT: boxed_value(Font::LARGE, CENTRE_Y, k.c, "KICK DISTANCE : %0.2f m", measure); break;
    default: break;
  }
}

// A lone sprinter or jumper is shown in the turn-by-turn layout; the lists need at least two
// competitors.
bool everyone_at_once() {
  return (g_athletics_event == EVENT_SPRINT || g_athletics_event == EVENT_HIGH_JUMP) && count() >= 2;
}

// The dojo's notices before an attempt: every runner's or jumper's fouls, or the current
// competitor's name and chances.
void draw_attempt_notices(const Colours& k) {
  static constexpr const char* LIST_KEYS[4] = {"%s", "%s second attempt", "%s last chance!", "%s disqualified"};
  if (everyone_at_once()) {
    for (int32_t i = 0; i < count(); ++i) {
      const int32_t fouls = g_athletics_fouls[i];
      const Name n = name_of(i);
      const uint32_t colour = colour_of(i);
      const int32_t y = 120 + 20 * i;
      if (fouls <= 0) {
        boxed(Font::SMALL, y, colour, n.text);
      } else {
        // Fouls pick the wording: 1 is the second attempt, 2 the last chance, and 3 or more are
        // held at the last entry, so 5 fouls still read as disqualified. Entry 0 is not reached,
        // because zero fouls draws the bare name above.
        boxed_named(Font::SMALL, y, colour, LIST_KEYS[fouls < 3 ? fouls : 3], n.text);
      }
    }
    return;
  }
  const int32_t fouls = g_athletics_fouls[current()];
  // With a foul the name moves up from 225 to 190, which frees 225 for the notice below it. The
  // temporary Name lives until the call ends, so its text is valid while it is drawn.
  boxed(Font::LARGE, fouls > 0 ? 190 : 225, k.c, name_of(current()).text);
  if (fouls == 1) boxed_key(Font::LARGE, 225, k.c, "second attempt");
  if (fouls == 2) boxed_key(Font::LARGE, 225, k.c, "last chance!");
}

// The result's scores, once the result has shown for a while, and the continue line.
void draw_result_scores(const Colours& k) {
  // Two steps on one timer: scores from 99 downwards, then the continue line as well from 0.
  if (g_athletics_timer < 100) {
    if (g_mode_dojo && everyone_at_once()) {
      for (int32_t i = 0; i < count(); ++i) {
        char line[128];
        std::snprintf(line, sizeof line, text_lookup_format("%s scored : %d"), name_of(i).text, g_athletics_result[i]);
        boxed(Font::SMALL, 220 + 20 * i, colour_of(i), line);
      }
    } else {
      // In single-player and in turn-based events only the competitor who has just finished is
      // scored.
      boxed_int(Font::LARGE, 320, k.c, "SCORE : %d", g_athletics_result[current()]);
    }
  }
  if (g_athletics_timer < 1) continue_line(WHITE);
}

void draw_hiscore_notice(const Colours& k) {
  // While the name is being typed the entry box stands alone, without rank or continue line.
  if (g_athletics_phase == ATHLETICS_NAME_ENTRY) {
    ui_draw_text_entry(&g_hiscore_name_entry);
    return;
  }
  const int32_t best = athletics_best_index();
  if (best >= 0) boxed(Font::LARGE, 230, k.b, name_of(best).text);
  boxed_key(Font::LARGE, 280, k.b, "GOT A HIGH SCORE!");
  // Rows count from 0 and ranks from 1, so row 0 reads as rank 1.
  boxed_int(Font::LARGE, 320, k.b, "rank position %d", g_hiscore_entry_row + 1);
  if (g_athletics_timer < 1) continue_line(WHITE);
}

// ---------------------------------------------------------------- the final results

void draw_place(int32_t reveal) {
  static constexpr const char* PLACES[3] = {"1ST PLACE", "2nd place", "3rd place"};
  // The ranking maps a place to a competitor: with reveal 0 it gives the winner. Both the place
  // and the number found are passed through athletics_index before use.
  const int32_t r = athletics_index(g_athletics_ranking[athletics_index(reveal)]);
  const uint32_t colour = colour_of(r);
  if (reveal < 3) {
    boxed_key(Font::LARGE, 140, colour, PLACES[reveal]);
  } else {
    // Only places from the fourth on come here, reveal 3 giving 4, so the fixed "th" ending fits
    // them.
    boxed_int(Font::LARGE, 140, colour, "%dth place", reveal + 1);
  }
  boxed(Font::LARGE, 290, colour, name_of(r).text);
  const int32_t rank = g_athletics_hiscore_rank[r];
  // The rank is also counted from 0: 0 to 9 show as 1 to 10, and anything else draws no line.
  // Network games leave it out.
  if (!g_net_game && rank >= 0 && rank < 10) boxed_int(Font::LARGE, 330, colour, "overall ranking %d", rank + 1);
}

void draw_results(const Colours& k) {
  if (g_athletics_phase != ATHLETICS_COMPLETE) {
    // A reveal at or above the number of competitors means the heading. With four competitors 4
    // shows the heading, 3 the fourth place and 0 the winner; each place stays hidden until the
    // reveal timer passes 50.
    if (g_athletics_reveal >= count()) {
      boxed_key(Font::LARGE, 170, WHITE, "FINAL RESULTS");
    } else if (g_athletics_reveal_timer > 50 && g_athletics_reveal >= 0) {
      draw_place(g_athletics_reveal);
    }
    return;
  }
  boxed_key(Font::LARGE, TITLE_Y, WHITE, "FINAL SCORES AVERAGE");
  // Holds the divisor at 1 or more, so results shown before any round was counted do not divide by
  // zero. The average is a whole number with the rest dropped: 250 points over 3 rounds give 83.
  const int32_t rounds = g_athletics_rounds < 1 ? 1 : g_athletics_rounds;
  for (int32_t i = 0; i < count(); ++i) {
    char line[128];
    std::snprintf(line, sizeof line, text_lookup_format("%s scores : %d"), name_of(i).text,
                  g_athletics_points[i] / rounds);
    boxed(Font::SMALL, 220 + 20 * i, colour_of(i), line);
  }
  continue_line(k.c);
}

}  // namespace

void athletics_draw_hud() {
  // A pause hides everything drawn here, the record line included.
  if (g_paused) return;
  static constexpr const char* TITLES[5] = {"SPRINT RACE", "LONG JUMP", "HIGH JUMP", "DISTANCE THROWING",
                                            "DISTANCE KICKING"};
  const Colours k = colours();
  const int32_t event = g_athletics_event;
  if (event == EVENT_RESULTS) {
    draw_results(k);
  } else if (event >= EVENT_SPRINT && event <= EVENT_KICKING) {
    boxed_key(Font::SMALL, TITLE_Y, WHITE, TITLES[event]);
    switch (event) {
      case EVENT_SPRINT: draw_sprint(k); break;
      case EVENT_LONG_JUMP: draw_long_jump(k); break;
      case EVENT_HIGH_JUMP: draw_high_jump(k); break;
      case EVENT_THROWING: draw_throwing(k); break;
      default: draw_kicking(k); break;
    }
    if (g_mode_dojo && g_athletics_phase == ATHLETICS_READY) draw_attempt_notices(k);
    if (g_athletics_phase == ATHLETICS_RESULT) draw_result_scores(k);
    if (g_athletics_phase == ATHLETICS_NAME_ENTRY || g_athletics_phase == ATHLETICS_HISCORE_SHOWN) {
      draw_hiscore_notice(k);
    }
  }
  // Outside the dojo the score line has drawn the record line already.
  if (g_mode_dojo) hud_draw_record_line();
}

void athletics_draw_columns() {
  // The extra 1 leaves a margin on both sides and keeps the divisor above zero. With three
  // pointers w is 200, so the columns' texts start at x 200, 400 and 600, their shadows 2 further
  // right.
  const int32_t w = 800 / (ent_count_pointers() + 1);
  int32_t c = w + 2;
  for (int32_t seat = 0; seat < PARTY_FIRST_AI_SEAT + party_ai_count(); ++seat) {
    // An empty seat is skipped before c moves on, so the live seats stand side by side without
    // gaps.
    if (!party_seat_live(seat)) continue;
    const int32_t i = athletics_index(seat);
    const float fc = static_cast<float>(c);
    draw_portrait(g_seat_characters[seat], fc - 14.0f, 44.0f, 48.0f, 0, 128);
    draw_portrait(g_seat_characters[seat], fc - 18.0f, 40.0f, 48.0f, 255, 255);
    char text[32];
    std::snprintf(text, sizeof text, "%d", g_athletics_points[i]);
    const uint32_t colour = msglog_team_colour(g_seat_teams[seat]);
    // The points must be drawn before the lines below, which reuse the same buffer for the time or
    // distance.
    gfx_draw_text(g_font_small, fc, 46.0f, SHADOW, text);
    gfx_draw_text(g_font_small, fc - 2.0f, 44.0f, colour, text);
    if (g_athletics_event == EVENT_SPRINT) {
      // In the sprint a clock above 99 seconds stands for a runner who is out; exactly 99 still
      // prints as a time.
      if (g_athletics_clock[i] > 99.0f) {
        std::snprintf(text, sizeof text, "%s", text_lookup("OUT"));
      } else {
        std::snprintf(text, sizeof text, "%0.2fs", static_cast<double>(g_athletics_clock[i]));
      }
    } else {
      std::snprintf(text, sizeof text, "%0.2fm", static_cast<double>(g_athletics_measure[i]));
    }
    gfx_draw_text(g_font_small, fc, 26.0f, SHADOW, text);
    gfx_draw_text(g_font_small, fc - 2.0f, 24.0f, colour, text);
    c += w;
  }
}
