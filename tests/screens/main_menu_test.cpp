// The main menu through the real step: what entering it resets, the locks the secrets decide, the
// logo landing before any button answers, each item's screen and state, the web-site item's
// launcher and address, Exit, the backdrop film's loop and the fades.
#include <cstring>
#include <functional>
#include <vector>

#include "audio/audio_fixture.h"
#include "modes/credits.h"
#include "modes/credits_parade.h"
#include "net/net.h"
#include "screens/menu_fixture.h"
#include "sim/devices.h"
#include "support/program_reset.h"
#include "world/camera.h"
#include "world/snapshot.h"
#include "world/stage.h"
#include "world/story.h"

namespace {

constexpr SampleId SWORD_DRAW = 53;

// ---------------------------------------------------------------- entering

TEST_F(MenuTest, EnteringResetsWhatAGameOrADojoLeftBehind) {
  audio_reset();
  put_ramp(SWORD_DRAW, 1000, 44100, false);
  // What a network dojo game leaves: its seat, the square screen, slow motion, paused and frozen,
  // the mode flags, a full world.
  g_local_seat = 3;
  g_screen_shape_saved = 1.1547005f;
  g_screen_shape = 1.0f;
  g_options.mouse_sensitivity = 2.4f;
  g_options.camera_mode = 1;
  g_net_mouse_sensitivity = 0.6f;
  g_manual_zoom_net = 0;
  g_quit_confirm_ticks = 120;
  g_net_game = g_session_running = 1;
  g_session_lost = 1;
  g_session_return_state = STATE_DOJO_BROWSER;
  g_lan_mode = 1;
  g_turn_step = 2;
  g_world_frozen = g_paused = 1;
  g_time_bonus = 900;
  g_scene_title_ticks = 40;
  g_fade_alpha = 0;
  g_cam_force_auto = 1;
  g_cam_min_zoom = 1.0f;
  g_hud_show_health = g_hud_show_mushrooms = g_hud_show_butterflies = 0;
  g_cinema_fade = 200;
  g_local_fighter = 4;
  g_mode_dojo = g_mode_soccer = g_mode_chuchu = g_mode_athletics = g_mode_ninja = 1;
  for (int32_t s = 0; s < FIGHTER_COUNT; ++s) g_fighters[s].body_type = BODY_HUMANOID;
  for (int32_t i = 0; i < 30; ++i) ent_spawn(ENT_TWINKLE, 10.0f * i, 0.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, -1);

  menu_enter_main();

  EXPECT_EQ(g_local_seat, 0);
  EXPECT_EQ(g_screen_shape, 1.1547005f);
  EXPECT_EQ(g_net_mouse_sensitivity, 2.4f);
  EXPECT_EQ(g_manual_zoom_net, 1);
  EXPECT_EQ(g_quit_confirm_ticks, 0);
  EXPECT_EQ(g_net_game, 0);
  EXPECT_EQ(g_session_running, 0);
  EXPECT_EQ(g_session_lost, 0);
  EXPECT_EQ(g_session_return_state, STATE_MAIN_MENU);
  EXPECT_EQ(g_lan_mode, 0);
  EXPECT_EQ(g_turn_step, 0);
  EXPECT_EQ(g_world_frozen, 0);
  EXPECT_EQ(g_paused, 0);
  EXPECT_EQ(g_time_bonus, 0);
  EXPECT_EQ(g_scene_title_ticks, 0);
  EXPECT_EQ(g_fade_alpha, 255);
  EXPECT_EQ(g_cam_force_auto, 0);
  EXPECT_EQ(g_cam_min_zoom, 0.5f);
  EXPECT_EQ(g_hud_show_health + g_hud_show_mushrooms + g_hud_show_butterflies, 3);
  EXPECT_EQ(g_cinema_fade, 0);
  EXPECT_EQ(g_local_fighter, 0);
  // Every flag but ninja onslaught's.
  EXPECT_EQ(g_mode_dojo + g_mode_soccer + g_mode_chuchu + g_mode_athletics, 0);
  EXPECT_EQ(g_mode_ninja, 1);
  for (int32_t s = 0; s < FIGHTER_SLOTS; ++s) EXPECT_EQ(g_fighters[s].body_type, BODY_NONE) << s;
  EXPECT_EQ(g_fighters[16].body_type, BODY_HUMANOID);
  EXPECT_EQ(g_fighters[17].body_type, BODY_HUMANOID);

  // The world holds seat 0's pointer alone.
  EXPECT_EQ(g_entities[0].type, ENT_POINTER);
  EXPECT_EQ(g_entities[0].depth.cur, 0.99f);
  for (int32_t s = 1; s < MAX_ENTITIES; ++s) ASSERT_EQ(g_entities[s].type, ENT_NONE) << s;

  EXPECT_EQ(util_curve_value(&g_camera.zoom), 0.65f);
  EXPECT_EQ(util_curve_target(&g_camera.zoom), 0.65f);
  EXPECT_EQ(g_camera.zoom.duration, 1.0f);
  EXPECT_EQ(g_logo_scale, 15.0f);
  EXPECT_EQ(g_logo_alpha, 0);
  EXPECT_EQ(snd_get_volume(CH_CROWD), 0);
  EXPECT_EQ(snd_channel_sample(CH_EFFECT_2), SWORD_DRAW);

  // The panel: twelve buttons at (400, 400), 4 x 6 tiles, no frame.
  EXPECT_EQ(g_main_menu.item_count, MAIN_ITEM_COUNT);
  EXPECT_EQ(g_main_menu.centre_x, 400);
  EXPECT_EQ(g_main_menu.centre_y, 400);
  EXPECT_EQ(g_main_menu.width, 4);
  EXPECT_EQ(g_main_menu.height, 6);
  EXPECT_EQ(g_main_menu.draw_frame, 0);
  for (int32_t i = 0; i < MAIN_ITEM_COUNT; ++i) EXPECT_EQ(g_main_menu.item_kind[i], MENU_ITEM_BUTTON) << i;
  EXPECT_STREQ(g_main_menu.item_text[MAIN_ITEM_STORY], "TRAINING/STORY");
  EXPECT_STREQ(g_main_menu.item_text[MAIN_ITEM_EXIT], "EXIT");

  // The secrets reach the disk; the roster was read again (no file: the defaults stand).
  EXPECT_TRUE(TempRoots::exists(roots_.user + "/data/Secrets.dat")) << roots_.user;
  audio_reset();
}

struct LockCase {
  const char* name;
  std::function<void()> secrets;
  bool single_locked, cutscene_locked, story_flash;
  bool editor_locked = true;
};

TEST_F(MenuTest, SecretsDecideTheLocks) {
  const LockCase cases[] = {
      {"fresh", [] {}, true, true, true},
      {"soccer alone", [] { g_secrets.unlocked[SECRET_SOCCER] = 1; }, false, true, true},
      {"ninja alone", [] { g_secrets.unlocked[SECRET_NINJA] = 1; }, false, true, true},
      {"falling objects alone", [] { g_secrets.unlocked[SECRET_CHUCHU] = 1; }, false, true, true},
      {"athletics alone", [] { g_secrets.unlocked[SECRET_ATHLETICS] = 1; }, false, true, true},
      {"movie maker and meditation are no single-player games",
       [] { g_secrets.unlocked[SECRET_MOVIE_MAKER] = g_secrets.unlocked[SECRET_MEDITATION] = 1; }, true, true, true},
      {"cut-scene player", [] { g_secrets.unlocked[SECRET_CUTSCENE_PLAYER] = 1; }, true, false, true},
      {"scene 1 reached", [] { g_secrets.furthest_scene = 1; }, true, true, false},
      {"world editor", [] { g_secrets.unlocked[SECRET_WORLD_EDITOR] = 1; }, true, true, true, false},
      {"everything", [] { save_unlock_all(); }, false, false, false, false},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.name);
    save_reset_secrets();
    c.secrets();
    menu_enter_main();
    const MenuPanel& m = g_main_menu;
    for (int32_t i = 0; i < MAIN_ITEM_COUNT; ++i) {
      bool locked = i == MAIN_ITEM_LANGUAGE;
      if (i == MAIN_ITEM_WORLD_EDITOR) locked = c.editor_locked;
      if (i == MAIN_ITEM_SINGLE_PLAYER) locked = c.single_locked;
      if (i == MAIN_ITEM_CUTSCENE_PLAYER) locked = c.cutscene_locked;
      EXPECT_EQ(m.locked[i], locked ? 1 : 0) << "item " << i;
      EXPECT_EQ(m.item_flash[i], i == MAIN_ITEM_STORY && c.story_flash ? 1 : 0) << "item " << i;
    }
    EXPECT_STREQ(m.item_text[MAIN_ITEM_SINGLE_PLAYER], c.single_locked ? "secret feature" : "SINGLE PLAYER GAMES");
    EXPECT_STREQ(m.item_text[MAIN_ITEM_CUTSCENE_PLAYER], c.cutscene_locked ? "secret feature" : "CUT SCENE PLAYER");
    EXPECT_STREQ(m.item_text[MAIN_ITEM_WORLD_EDITOR], c.editor_locked ? "coming soon - world editor" : "WORLD EDITOR");
    EXPECT_STREQ(m.item_text[MAIN_ITEM_LANGUAGE], "coming soon - language selection");
  }
}

// ---------------------------------------------------------------- the logo, then the buttons

TEST_F(MenuTest, TheLogoLandsInFiftySixStepsBeforeThePanelIsShown) {
  menu_enter_main();
  for (int32_t i = 1; i <= 55; ++i) {
    step();
    ASSERT_GT(g_logo_scale, 1.0f) << i;
    // Never shown: the slide has not started from its resting place off screen.
    ASSERT_EQ(util_curve_target(&g_main_menu.slide), 1.0f) << i;
    ASSERT_EQ(g_main_menu.hovered, MENU_NO_ITEM) << i;
  }
  EXPECT_EQ(g_logo_alpha, 110);
  step();
  EXPECT_EQ(g_logo_scale, 1.0f);
  EXPECT_EQ(g_logo_alpha, 112);
  EXPECT_EQ(util_curve_target(&g_main_menu.slide), 0.0f);
  steps(200);
  EXPECT_EQ(g_logo_scale, 1.0f);
  EXPECT_EQ(g_logo_alpha, 255);
}

TEST_F(MenuTest, ClicksBeforeTheLogoLandsAndAPressHeldSinceThenDoNotChoose) {
  // The pointer rests on Exit when the menu is entered again, as a screen's "back" enters it.
  enter_main_and_settle();
  aim(400.0f, row_y(g_main_menu, MAIN_ITEM_EXIT));
  step();
  ASSERT_EQ(g_main_menu.hovered, MAIN_ITEM_EXIT);
  menu_enter_main();
  // Clicks while the logo shrinks.
  while (g_logo_scale > 2.0f) click();
  EXPECT_EQ(g_quit_requested, 0);
  // A press made before the logo landed and held until the panel has settled again under the
  // pointer, which is still on Exit.
  for (int32_t i = 0; i < 100; ++i) step(0, 0, true);
  ASSERT_TRUE(ui_is_panel_settled(&g_main_menu));
  EXPECT_EQ(g_main_menu.hovered, MAIN_ITEM_EXIT);
  EXPECT_EQ(g_quit_requested, 0);
  step();  // let go
  EXPECT_EQ(g_quit_requested, 0);
  click();
  EXPECT_EQ(g_quit_requested, 1);
}

// ---------------------------------------------------------------- items

struct ItemCase {
  int32_t item;
  int32_t state;  // after the click
  std::function<void()> before;
  std::function<void()> check;
};

TEST_F(MenuTest, EachItemEntersItsScreen) {
  const ItemCase cases[] = {
      {MAIN_ITEM_STORY, STATE_SCENE_SELECT, [] {}, [] {}},
      {MAIN_ITEM_SINGLE_PLAYER, STATE_SINGLE_PLAYER_MENU, [] {},
       [] {
         EXPECT_EQ(g_single_games_menu.item_count, SINGLE_ITEM_COUNT);
         EXPECT_EQ(g_entities[0].type, ENT_POINTER);
       }},
      {MAIN_ITEM_MULTIPLAYER, STATE_MULTIPLAYER_MENU, [] {}, [] {}},
      {MAIN_ITEM_CREATE_CHARACTER, STATE_CHARACTER_EDITOR, [] { g_chared_return = 2; },
       [] { EXPECT_EQ(g_chared_return, 0); }},
      {MAIN_ITEM_CUTSCENE_PLAYER, STATE_CUTSCENE_PLAYER, [] {}, [] {}},
      {MAIN_ITEM_WORLD_EDITOR, STATE_WORLD_EDITOR, [] {}, [] { EXPECT_NE(g_world_editor, nullptr); }},
      {MAIN_ITEM_CREDITS, STATE_CREDITS, [] {}, [] {}},
      {MAIN_ITEM_OPTIONS, STATE_OPTIONS, [] {}, [] {}},
      {MAIN_ITEM_HIGH_SCORES, STATE_HIGH_SCORES,
       [] {
         g_hiscore_back_state = STATE_SINGLE_PLAYER_MENU;
         g_hiscore_state = 1;
         g_hiscore_table = NINJA_HISCORE_TABLE;
       },
       [] {
         EXPECT_EQ(g_hiscore_back_state, STATE_MAIN_MENU);
         EXPECT_EQ(g_hiscore_state, 0);
         EXPECT_EQ(g_hiscore_table, 0);
       }},
      {MAIN_ITEM_WEBSITE, STATE_MAIN_MENU, [] {},
       [] {
         ASSERT_EQ(g_opened_pages.size(), 1u);
         EXPECT_EQ(g_opened_pages[0], MENU_WEBSITE_URL);
       }},
      {MAIN_ITEM_EXIT, STATE_MAIN_MENU, [] {}, [] { EXPECT_EQ(g_quit_requested, 1); }},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.item);
    ninja_fresh_world();
    save_unlock_all();
    g_quit_requested = 0;
    g_opened_pages.clear();
    enter_main_and_settle();
    c.before();
    press_item(g_main_menu, c.item);
    EXPECT_EQ(g_game_state, c.state);
    c.check();
    if (c.item != MAIN_ITEM_EXIT) {
      EXPECT_EQ(g_quit_requested, 0);
    }
    if (c.item != MAIN_ITEM_WEBSITE) {
      EXPECT_TRUE(g_opened_pages.empty());
    }
  }
}

TEST_F(MenuTest, LockedItemsDoNothing) {
  for (int32_t item : {MAIN_ITEM_SINGLE_PLAYER, MAIN_ITEM_WORLD_EDITOR, MAIN_ITEM_CUTSCENE_PLAYER, MAIN_ITEM_LANGUAGE}) {
    SCOPED_TRACE(item);
    ninja_fresh_world();
    save_unlock_all();
    g_secrets.unlocked[SECRET_NINJA] = g_secrets.unlocked[SECRET_SOCCER] = 0;
    g_secrets.unlocked[SECRET_CHUCHU] = g_secrets.unlocked[SECRET_ATHLETICS] = 0;
    g_secrets.unlocked[SECRET_CUTSCENE_PLAYER] = g_secrets.unlocked[SECRET_WORLD_EDITOR] = 0;
    enter_main_and_settle();
    press_item(g_main_menu, item);
    EXPECT_EQ(g_main_menu.hovered, item);
    EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
    EXPECT_EQ(g_logo_scale, 1.0f);  // not entered again
  }
}

TEST_F(MenuTest, UnlockingOnlySoccerOpensTheSinglePlayerGames) {
  unlock({SECRET_SOCCER});
  enter_main_and_settle();
  press_item(g_main_menu, MAIN_ITEM_SINGLE_PLAYER);
  EXPECT_EQ(g_game_state, STATE_SINGLE_PLAYER_MENU);
  EXPECT_EQ(g_single_games_menu.locked[SINGLE_ITEM_SOCCER], 0);
  EXPECT_EQ(g_single_games_menu.locked[SINGLE_ITEM_NINJA], 1);
}

// ---------------------------------------------------------------- the web site

TEST_F(MenuTest, TheWebSiteAddressComesFromTheSettingsWhenItIsAPlainWebAddress) {
  struct Case {
    const char* setting;  // the velmora.cfg line, null for no file
    const char* opened;   // null: nothing opened
  };
  const Case cases[] = {
      {nullptr, MENU_WEBSITE_URL},
      {"website = https://games.example.org/velmora?from=menu\n", "https://games.example.org/velmora?from=menu"},
      {"website=http://example.net/\n", "http://example.net/"},
      {"website=file:///etc/passwd\n", nullptr},
      {"website=https://example.org/a b\n", nullptr},
      {"website=-https://example.org/\n", nullptr},
      {"website=https://example.org/\"$(touch x)\"\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "no file");
    std::filesystem::remove(roots_.user + "/velmora.cfg");
    if (c.setting) TempRoots::put(roots_.user, "velmora.cfg", c.setting);
    ninja_fresh_world();
    g_opened_pages.clear();
    enter_main_and_settle();
    press_item(g_main_menu, MAIN_ITEM_WEBSITE);
    if (c.opened) {
      ASSERT_EQ(g_opened_pages.size(), 1u);
      EXPECT_EQ(g_opened_pages[0], c.opened);
    } else {
      EXPECT_TRUE(g_opened_pages.empty());
    }
    step();  // the release opens nothing more
    EXPECT_EQ(g_opened_pages.size(), c.opened ? 1u : 0u);
    EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
  }
}

// ---------------------------------------------------------------- per step

TEST_F(MenuTest, TheBackdropFilmLoopsFrom556To32) {
  struct Case {
    int32_t before, after;
  };
  for (const Case c : {Case{0, 0}, Case{32, 32}, Case{556, 556}, Case{557, 32}, Case{1050, 32}}) {
    g_film_frame = c.before;
    menu_loop_backdrop_film();
    EXPECT_EQ(g_film_frame, c.after) << c.before;
  }
  // And every step of the main menu runs it.
  menu_enter_main();
  g_film_frame = 557;
  step();
  EXPECT_EQ(g_film_frame, 32);
}

TEST_F(MenuTest, FadesAndTheGameSpeedSettleStepByStep) {
  menu_enter_main();
  g_game_speed = 0.5f;
  step();
  EXPECT_EQ(g_fade_alpha, 253);
  EXPECT_EQ(g_cinema_fade, 2);
  EXPECT_FLOAT_EQ(g_game_speed, 0.51f);
  steps(63);
  EXPECT_EQ(g_cinema_fade, 128);  // the film fades up to half
  steps(100);
  EXPECT_EQ(g_cinema_fade, 128);
  EXPECT_EQ(g_fade_alpha, 0);
  EXPECT_EQ(g_game_speed, 1.0f);
  // The menu shows the world at zoom 1 and keeps the network game off.
  EXPECT_EQ(g_cam_zoom.cur, 1.0f);
  EXPECT_EQ(g_net_game, 0);
}

// The credits chosen from the main menu and run through the program's own step: the parade, then
// the text scrolling up until its last line has gone over the top, with the overlay dark behind
// it, and Escape back to the main menu. A second run from a fresh program gives the same state
// hash at every step.
class CreditsFromTheMenu : public MenuTest {
 protected:
  static std::vector<uint32_t> run_credits() {
    program_reset_all_state();
    ninja_fresh_world();
    save_reset_secrets();
    g_active_menu = nullptr;
    enter_main_and_settle();
    press_item(g_main_menu, MAIN_ITEM_CREDITS);
    EXPECT_EQ(g_game_state, STATE_CREDITS);
    std::vector<uint8_t> scratch(1 << 24);
    std::vector<uint32_t> hashes;
    // Every line lies within 17 pixels a line of the first: past -17 x 160 the whole text is gone.
    const float gone = -17.0f * static_cast<float>(CREDIT_TEXT_LINES);
    bool darkened_with_text = false;
    for (int32_t k = 0; k < 20000 && g_credits_text_y > gone; ++k) {
      step();
      hashes.push_back(world_state_hash(scratch.data()));
      darkened_with_text = darkened_with_text || (g_credits_text_y < 550.0f && g_credits_fade > 0);
    }
    EXPECT_LE(g_credits_text_y, gone) << "the text never scrolled past its end";
    EXPECT_TRUE(darkened_with_text);
    EXPECT_EQ(g_credits_fade, 255) << "the overlay dark behind the text";
    EXPECT_EQ(g_slideshow_state, 2);
    EXPECT_EQ(g_game_state, STATE_CREDITS) << "nothing ends the credits by itself";
    g_key_down[VK_ESCAPE] = 1;
    step();
    g_key_down[VK_ESCAPE] = 0;
    EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
    return hashes;
  }
};

TEST_F(CreditsFromTheMenu, RunPastTheTextsEndThenEscapeLeavesAlikeTwice) {
  const std::vector<uint32_t> a = run_credits();
  ASSERT_GT(a.size(), 13000u);
  EXPECT_NE(a.front(), a.back());
  const std::vector<uint32_t> b = run_credits();
  EXPECT_EQ(a, b);
}

}  // namespace
