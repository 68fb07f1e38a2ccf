// The party games' HUD. It reads the world between steps and writes nothing the step reads; the
// counters' blink follows the program's millisecond clock, which only drawing may read.
//
// Names come from peers and from the roster file: each is copied with a bound before it is
// drawn, so a name without its terminator ends at 31 bytes.
#include "modes/party_draw.h"

#include <cstdio>
#include <cstring>

#include "app/app.h"
#include "app/save.h"
#include "modes/athletics_draw.h"
#include "modes/hud.h"
#include "modes/soccer_draw.h"
#include "render/device.h"
#include "render/font.h"
#include "render/sprite.h"
#include "sim/character.h"
#include "sim/fighter.h"
#include "ui/msglog.h"
#include "ui/text.h"
#include "world/athletics.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/movie.h"
#include "world/party.h"
#include "world/session.h"
#include "world/soccer.h"
#include "world/stage.h"

namespace {

// Draws the HUD of the running party game: party_draw_hud picks the game from g_party_game, and a
// pause hides all but the movie maker. The death match draws its scoreboard first, then round
// counters, timed headings and status bars. Its per-seat loops run up to seat_end() and skip seats
// that fail their tests, so an empty seat takes no column. Column width is 800 / (pointers + 1),
// worked out alike for scoreboard and counters to keep them aligned.
constexpr int32_t SLOT_FLAT = 523;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t SHADOW = 0x80000000u;  // black at alpha 128
constexpr int32_t PORTRAIT_SIZE = 40;

// Returned by value, so the bounded copy stays valid after the peer's or roster's source buffer
// changes.
struct Name {
  char text[PARTY_NAME_BYTES];
};

Name bounded(const char* src) {
  Name n;
  party_copy_name(n.text, src);
  return n;
}

// Null for an empty slot and for other bodies such as a ball, so callers use it as their seat
// filter.
const Fighter* humanoid(int32_t seat) {
  const Fighter* f = fighter_live_at(seat);
  return f && f->body_type == BODY_HUMANOID ? f : nullptr;
}

// One past the last seat: 3 computer opponents give 8 + 3 = 11. Unused player seats lie inside the
// range, so each loop must test the seat itself.
int32_t seat_end() { return PARTY_FIRST_AI_SEAT + party_ai_count(); }

// The name of a seat: a network player's own, otherwise the roster's name of its character.
Name seat_name(int32_t seat, const Fighter& f) {
  if (g_net_game && seat < PARTY_PLAYER_SEATS) return bounded(g_player_names[seat]);
  // A character outside the roster gives a zeroed Name, which draws as empty text.
  if (f.character < 0 || f.character >= ROSTER_CHARACTERS) return Name{};
  return bounded(g_character_roster.names[f.character]);
}

// The colour of the pointer in `slot` as drawn now (a seat's team colour).
uint32_t pointer_colour(int32_t slot, int32_t alpha) {
  const Entity* e = ent_at(slot);
  if (!e) return WHITE;
  // The interpolated channels are clamped because each must fit one byte of the packed colour.
  return gfx_pack_colour(util_clamp_byte(util_lerp_int(&e->red)), util_clamp_byte(util_lerp_int(&e->green)),
                         util_clamp_byte(util_lerp_int(&e->blue)), alpha);
}

// Measured, then a black copy 4 right and down at alpha 128 under the white text.
void draw_boxed(GfxFont* font, int32_t y, const char* text) {
  int32_t w = 0, h = 0;
  gfx_measure_text(font, text, &w, &h);
  // Both copies share the truncated half: a width of 101 gives 50, so white starts at 350 and
  // black at 354.
  const int32_t half = w / 2;
  gfx_draw_text(font, static_cast<float>(404 - half), static_cast<float>(y + 4), SHADOW, text);
  gfx_draw_text(font, static_cast<float>(400 - half), static_cast<float>(y), WHITE, text);
}

// The live seats whose fighter is on `team`.
int32_t live_seats_on_team(int32_t team) {
  int32_t n = 0;
  for (int32_t k = 0; k < seat_end(); ++k) {
    const Fighter* f = humanoid(k);
    if (party_seat_live(k) && f && f->team == team) n += 1;
  }
  return n;
}

// Returns -1 when the winner's slot holds no live fighter.
int32_t winner_team() {
  const Fighter* w = fighter_live_at(g_round_winner);
  return w ? w->team : -1;
}

void draw_portrait(int32_t character, float x, float y, float scale, bool silhouette, uint32_t colour) {
  // An unknown character falls back to portrait 0 instead of indexing past the sprite set.
  const int32_t c = character >= 0 && character < SPRITE_SET_LENGTH ? character : 0;
  SpriteQuad q = gfx_sprite(x, y, PORTRAIT_SIZE, PORTRAIT_SIZE);
  q.scale = scale;
  q.mip_bias_plus_one = 0.0f;
  q.u_left = 0.25f;
  q.v_top = 0.5f;
  q.u_right = 0.5f;
  q.v_bottom = 0.75f;
  // The packed colour holds alpha in the top byte, then red, green and blue.
  q.alpha = static_cast<int32_t>(colour >> 24);
  q.red = static_cast<int32_t>((colour >> 16) & 0xFF);
  q.green = static_cast<int32_t>((colour >> 8) & 0xFF);
  q.blue = static_cast<int32_t>(colour & 0xFF);
  gfx_set_colour_source(silhouette ? GFX_COLOUR_FLAT : GFX_COLOUR_TEXTURE);
  gfx_draw_lit_sprite(g_sprite_sets[SPRITE_SET_FIRST_BODY_PART][c], q);
  // The colour source is shared drawing state; left flat, it would affect sprites drawn
  // afterwards.
  gfx_set_colour_source(GFX_COLOUR_TEXTURE);
}

// One row per victim of seat k, centred near column x c and starting at y s.
void draw_victims(int32_t k, int32_t c, int32_t w, int32_t s) {
  int32_t y = s;
  for (int32_t v = 0; v < seat_end(); ++v) {
    const Fighter* victim = humanoid(v);
    if (v == k || !victim || v >= PARTY_TALLY_SLOTS) continue;
    const int32_t t = g_kill_tally[k][v];
    if (t < 1) continue;
    const int32_t room = w - 16;
    // Portraits sit 16 apart until they outgrow the column. With w 100, room is 84: 3 kills keep
    // spacing 16 and span 48, while 10 kills need 160, so spacing drops to 84 / 10 = 8 and span to
    // 84. With more kills than room, the spacing is 0 and they stack.
    const int32_t spacing = 16 * t > room ? room / t : 16;
    const int32_t span = 16 * t < room ? 16 * t : room;
    const uint32_t colour = pointer_colour(v, 255);
    for (int32_t i = 0; i < t; ++i) {
      const float x = static_cast<float>(c - 6 - span / 2 + i * spacing);
      // The flat copy goes first and larger, 40 * 0.6 = 24 against 20, so the victim's pointer
      // colour shows around the portrait.
      draw_portrait(victim->character, x, static_cast<float>(y), 0.6f, true, colour);
      draw_portrait(victim->character, x, static_cast<float>(y), 0.5f, false, WHITE);
    }
    // Reached only for a victim with kills, so the rows close up without gaps.
    y += 16;
  }
}

void draw_name_tag(int32_t k, const Fighter& f) {
  const Entity* head = ent_at(f.head_ent);
  // The dead get no tag, and during the intro draw_round_intro shows the names instead.
  if (!head || f.health <= 0.0f || g_round_intro_timer != 0) return;
  const int32_t x = util_float_to_int(head->proj_x);
  const int32_t y = util_float_to_int(head->proj_y) - 32;
  // Tested after the 32 lift: a head projected at y 32 gives 0 and loses its tag.
  if (x < 1 || x > 799 || y < 1 || y > 599) return;
  const Name name = seat_name(k, f);
  gfx_draw_text_centred(g_font_small, static_cast<float>(x), static_cast<float>(y), msglog_team_colour(f.team),
                        name.text, true);
}

void draw_round_counters(int32_t w) {
  const bool deciding = g_round_end_timer >= 1 || g_match_end_timer >= 1;
  // Hidden for the second half of every 150 ms: at 1000 ms the remainder is 100, so the winners'
  // counters are off. A dead heat has no winners to blink.
  const bool blink_off = deciding && !g_dead_heat && g_now_ms % 150 >= 75;
  const int32_t winners = winner_team();
  int32_t c = w + 6;
  for (int32_t k = 0; k < seat_end(); ++k) {
    if (!party_seat_live(k)) continue;
    const Fighter& f = g_fighters[k];
    const bool shown = !(blink_off && humanoid(k) && f.team == winners);
    if (shown) {
      char text[24];
      std::snprintf(text, sizeof text, "x %d", f.round_wins);
      gfx_draw_text(g_font_small, static_cast<float>(c + 2), 38.0f, SHADOW, text);
      gfx_draw_text(g_font_small, static_cast<float>(c), 36.0f, pointer_colour(k, 255), text);
    }
    // Advances even when the counter is blinked off, otherwise the counters to its right would
    // jump left.
    c += w;
  }
}

void draw_round_intro() {
  char heading[64];
  std::snprintf(heading, sizeof heading, text_lookup_format("ROUND %d - GET READY!"), g_stage_number);
  draw_boxed(g_font_large, 270, heading);
  int32_t y = 400;
  for (int32_t k = 0; k < seat_end(); ++k) {
    const Fighter* f = humanoid(k);
    if (!party_seat_live(k) || !f) continue;
    const Name name = seat_name(k, *f);
    gfx_draw_text_centred(g_font_small, f->sound_x, static_cast<float>(y), msglog_team_colour(f->team), name.text,
                          true);
    // Each name goes 20 lower, so fighters standing close together do not have their names
    // overprinted.
    y += 20;
  }
}

void draw_round_end() {
  const int32_t team = winner_team();
  if (g_dead_heat) {
    draw_boxed(g_font_large, 270, text_lookup("DEAD HEAT"));
  } else {
    // Singular for exactly one live seat on the team; any other count takes the plural.
    draw_boxed(g_font_large, 270, text_lookup(live_seats_on_team(team) == 1 ? "ROUND WINNER" : "ROUND WINNERS"));
  }
  // Nobody on the winning team took a scratch.
  bool perfect = true;
  // Reads every slot directly, so a fallen teammate still in its slot also spoils the perfect
  // round. Only present health counts: 1.0 passes, 0.99 fails.
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) {
    const Fighter& f = g_fighters[s];
    if (f.body_type == BODY_HUMANOID && f.team == team && f.health < 1.0f) perfect = false;
  }
  if (perfect) draw_boxed(g_font_large, 230, text_lookup("PERFECT!!!"));
}

void draw_match_end() {
  // The match winner is taken from g_round_winner, so that slot must stay set while the match end
  // timer runs.
  const bool one = live_seats_on_team(winner_team()) == 1;
  draw_boxed(g_font_large, 240, text_lookup(one ? "OVERALL WINNER" : "OVERALL WINNERS"));
  draw_boxed(g_font_small, 300, text_lookup("LEFT CLICK TO FIGHT AGAIN"));
  draw_boxed(g_font_small, 330, text_lookup("PRESS ESC FOR OPTIONS"));
}

// x and y are the centre: a width of 800 at x 400 covers 0 to 800.
void draw_flat(float x, float y, float w, float h, int32_t grey, int32_t alpha) {
  SpriteQuad q = gfx_sprite(x, y, w, h);
  q.mip_bias_plus_one = 0.0f;
  q.red = q.green = q.blue = grey;
  q.alpha = alpha;
  gfx_draw_lit_sprite(SLOT_FLAT, q);
}

void draw_centred(GfxFont* font, float y, const char* text) {
  gfx_draw_text_centred(font, 400.0f, y, WHITE, text, true);
}

// The movie maker: the recording strip with its frame indicator, the movie's name during its
// first 400 frames, and the ending once playback has reached the recorded length.
void draw_movie_maker() {
  if (g_movie_mode == MOVIE_RECORD) {
    draw_centred(g_font_small, 36.0f, text_lookup("RECORDING"));
    draw_centred(g_font_small, 550.0f, text_lookup("press 'F10' key to finish recording"));
    // Back to front: a half-transparent shadow, the grey bar, then a dark inset leaving a border
    // of 4 on each side.
    draw_flat(404.0f, 16.0f, 800.0f, 16.0f, 0, 128);
    draw_flat(400.0f, 10.0f, 800.0f, 16.0f, 128, 255);
    draw_flat(400.0f, 10.0f, 792.0f, 8.0f, 32, 255);
    const int32_t frame = g_movie_frame < 0 ? 0 : (g_movie_frame > MOVIE_LAST_FRAME ? MOVIE_LAST_FRAME : g_movie_frame);
    // 775 is the strip's 800 less the indicator's 25. Multiplying first keeps the fraction: frame
    // 4000 gives 3100000 / 10000 = 310.
    draw_flat(static_cast<float>(frame * 775 / 10000), 10.0f, 25.0f, 25.0f, 255, 255);
  } else if (g_movie_frame < 400 && !g_paused) {
    char name[MOVIE_NAME_MAX + 1];
    std::memcpy(name, g_movie.name, MOVIE_NAME_MAX);
    // The copy takes the full field, so this extra byte ends a name that fills it.
    name[MOVIE_NAME_MAX] = 0;
    draw_centred(g_font_large, 250.0f, name);
  }
  if (movie_at_end() && !g_paused) {
    draw_centred(g_font_large, 250.0f, text_lookup("THE END"));
    draw_centred(g_font_small, 550.0f, text_lookup("press 'F10' key to continue"));
  }
}

void draw_death_match() {
  // The added 1 leaves a margin at both edges and prevents a division by zero: 3 pointers give
  // 200, so columns fall at 200, 400 and 600.
  const int32_t w = 800 / (ent_count_pointers() + 1);
  party_draw_scoreboard();
  draw_round_counters(w);
  if (g_round_intro_timer >= 1) draw_round_intro();
  if (g_round_end_timer >= 1) draw_round_end();
  if (g_match_end_timer >= 1) draw_match_end();
  hud_draw_status_bars(115);
}

}  // namespace

void party_draw_scoreboard() {
  const float slide = util_curve_value(&g_scoreboard_slide);
  // Written as a negation so that a NaN also returns before the conversion to an integer.
  if (!(slide > -120.0f)) return;
  const int32_t s = util_float_to_int(slide);
  const int32_t w = 800 / (ent_count_pointers() + 1);
  const int32_t seats = party_local_players() + party_ai_count();
  int32_t c = w;
  for (int32_t k = 0; k < seat_end(); ++k) {
    const Fighter* f = humanoid(k);
    if (!f) continue;
    // Centre and height grow together, which pins the top at s - 210 while each seat adds 16
    // below, the height of one victim row. With 4 seats the centre is s - 78 and the height 264,
    // so the bottom is s + 54.
    SpriteQuad panel = gfx_sprite(static_cast<float>(c - 12), static_cast<float>(s - 110 + 8 * seats),
                                  static_cast<float>(w - 8), static_cast<float>(200 + 16 * seats));
    panel.mip_bias_plus_one = 0.0f;
    panel.red = panel.green = panel.blue = 0;
    panel.alpha = 128;
    gfx_draw_lit_sprite(SLOT_FLAT, panel);
    draw_name_tag(k, *f);
    draw_victims(k, c, w, s);
    c += w;
  }
}

void party_draw_hud() {
  // The recording strip shows even while paused.
  if (g_party_game == PARTY_MOVIE_MAKER) {
    draw_movie_maker();
    return;
  }
  if (g_paused) return;
  switch (g_party_game) {
    case PARTY_DEATH_MATCH:
      draw_death_match();
      break;
    case PARTY_SOCCER:
      soccer_draw_hud();
      // In the dojo soccer_draw_hud leaves out its own click prompt, and these two lines take its
      // place.
      if (g_soccer_score1 >= g_goals_to_win || g_soccer_score2 >= g_goals_to_win) {
        draw_boxed(g_font_small, 300, text_lookup("LEFT CLICK TO PLAY AGAIN"));
        draw_boxed(g_font_small, 330, text_lookup("PRESS ESC FOR OPTIONS"));
      }
      break;
    case PARTY_ATHLETICS:
      athletics_draw_columns();
      athletics_draw_hud();
      break;
    default:
      break;
  }
}
