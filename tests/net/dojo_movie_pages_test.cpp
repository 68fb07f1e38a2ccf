// The movie maker's dojo pages driven as a player drives them, seat 0's pointer and left button
// step by step: the movie maker menu's texts, locks and routes, RECORD and PLAY, the three file
// pages over a temporary user folder (picking a row, typing, OKAY and Return, CANCEL, names that
// would leave the movies folder) and the script page's line editor.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "modes/movie_file.h"
#include "modes/party_fixture.h"
#include "modes/speech.h"
#include "net/dojo.h"
#include "net/dojo_pages.h"
#include "platform/input.h"
#include "screens/list.h"
#include "sim/devices.h"
#include "support/program_reset.h"
#include "support/seat_pointer.h"
#include "support/temp_roots.h"
#include "ui/msglog.h"
#include "ui/panel.h"
#include "world/movie.h"

namespace {

namespace fs = std::filesystem;

// Where the pages' panels put their rows (centres and tile sizes as the pages set them up).
float movie_item_y(int32_t item) { return 142.0f + 32.0f * static_cast<float>(item); }
constexpr float OK_X = 670.0f, OK_Y = 470.0f, CANCEL_Y = 534.0f, DONE_Y = 490.0f;
float list_row_y(int32_t b) { return 110.0f + 20.0f * static_cast<float>(b); }
constexpr float AWAY_X = 20.0f, AWAY_Y = 580.0f;

enum { I_LOCATION = 1, I_MUSHROOMS, I_POTS, I_IMPORT, I_RECORD, I_LOAD, I_PLAY, I_EDIT, I_SAVE, I_BACK };

class DojoMoviePages : public ::testing::Test {
 protected:
  void SetUp() override {
    program_reset_all_state();
    party_fresh_world();
    roots_ = std::make_unique<TempRoots>();
    fs::create_directories(roots_->user + "/movies/movie_sound");
    snd_init(44100, 42);
    g_movie_clock = [] { return 77u; };
    g_mode_dojo = 1;
    g_local_players = 1;
    ent_spawn(ENT_POINTER, 400.0f, 300.0f, 0.99f, ent_word_i(0), 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), 0);
    movie_reset();
    dojo_build_movie_pages();
    g_dojo_page = 1;
    settle();
  }
  void TearDown() override {
    input_clear_chars();
    program_reset_all_state();
    party_fresh_world();
    snd_shutdown();
    roots_.reset();
  }

  // One step of the page with the pointer at (x, y) and the button as given, then the panels' slide.
  static void step(float x, float y, bool left) {
    seat0_pointer_at(x, y, left);
    dojo_update_movie_page(g_dojo_page);
    ui_animate_panels();
  }
  // Steps with the pointer away until the open page's panels have slid in.
  static void settle() {
    for (int32_t i = 0; i < 60; ++i) step(AWAY_X, AWAY_Y, false);
  }
  static void click(float x, float y) {
    step(x, y, false);
    step(x, y, true);
    step(x, y, false);
  }
  static void click_item(int32_t item) { click(400.0f, movie_item_y(item)); }
  // Opens a page from the movie maker menu and lets its panels slide in.
  static void open(int32_t item) {
    click_item(item);
    settle();
  }
  static void type(const char* text) {
    for (const char* p = text; *p; ++p) {
      input_on_char(static_cast<unsigned char>(*p));
      step(AWAY_X, AWAY_Y, false);
    }
  }
  // Return typed into the entry: it acts once the key is up again.
  static void press_return() {
    g_key_down[VK_RETURN] = 1;
    input_on_char(13);
    step(AWAY_X, AWAY_Y, false);
    g_key_down[VK_RETURN] = 0;
    step(AWAY_X, AWAY_Y, false);
  }
  static void clear_entry() {
    for (int32_t i = 0; i < 40; ++i) {
      input_on_char(8);
      step(AWAY_X, AWAY_Y, false);
    }
  }
  static MenuPanel& movie_menu() {
    // The movie maker menu is the active one while page 1 shows.
    return *g_active_menu;
  }
  static std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (int32_t r = 0; r < g_list_count; ++r) out.emplace_back(g_list_rows[r]);
    return out;
  }
  static std::string last_message() { return g_log_lines[0].text; }
  void put_sound(const std::string& file) const { TempRoots::put(roots_->user, "movies/movie_sound/" + file, wav()); }
  void put_movie_file(const std::string& name) const {
    std::vector<uint8_t> out(MOVIE_ENCODE_BYTES);
    const int32_t n = movie_compress(reinterpret_cast<const uint8_t*>(&g_movie), out.data(), MOVIE_BYTES);
    std::string bytes = {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
    bytes.append(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n));
    TempRoots::put(roots_->user, "movies/" + name + ".VLMR_MOVIE", bytes);
  }
  // A 16-bit mono WAV of a few silent frames.
  static std::string wav() {
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint32_t v) { return std::string{char(v), char(v >> 8)}; };
    return "RIFF" + u32(36 + 64) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(16000) + u16(2) +
           u16(16) + "data" + u32(64) + std::string(64, '\0');
  }
  // A block PLAY and SAVE accept, with a said line.
  static void recorded_block(int32_t length) {
    g_movie.player_count = 1;
    g_movie.location = 2;
    for (int32_t j = 0; j < MOVIE_SEATS; ++j) g_movie.teams[j] = j == 0 ? 0 : -1;
    g_movie.length = length;
    std::strcpy(g_movie.script_text[0], "hello");
    g_movie.script_frame[0] = 0;
    std::strcpy(g_movie.script_text[1], "there");
    g_movie.script_frame[1] = 40;
  }

  std::unique_ptr<TempRoots> roots_;
};

TEST_F(DojoMoviePages, TheLocationItemNamesTheChosenMap) {
  const char* expected[] = {"LOCATION : DOJO GARDEN", "LOCATION : BRIDGE",      "LOCATION : PLAINS",
                            "LOCATION : FOREST PATH", "LOCATION : DEATH VALLEY", "LOCATION : BIG MOUNTAIN",
                            "LOCATION : TEMPLE",      "LOCATION : USER DEFINED", "LOCATION : RANDOM",
                            "LOCATION : RANDOM"};
  for (int32_t loc = 0; loc <= 9; ++loc) {
    g_location = loc;
    step(AWAY_X, AWAY_Y, false);
    EXPECT_STREQ(movie_menu().item_text[I_LOCATION], expected[loc]) << loc;
  }
  EXPECT_EQ(g_party_game, PARTY_MOVIE_MAKER);
}

TEST_F(DojoMoviePages, PlaySaveAndEditAreLockedUntilTheMovieHoldsThem) {
  struct Case {
    int32_t length;
    const char* first_line;
    uint8_t play_save_locked, edit_locked;
  } const cases[] = {{0, "", 1, 1}, {100, "hi", 1, 0}, {101, "", 0, 1}, {9999, "hi", 0, 0}};
  for (const Case& c : cases) {
    g_movie.length = c.length;
    std::strcpy(g_movie.script_text[0], c.first_line);
    step(AWAY_X, AWAY_Y, false);
    EXPECT_EQ(movie_menu().locked[I_PLAY], c.play_save_locked) << c.length;
    EXPECT_EQ(movie_menu().locked[I_SAVE], c.play_save_locked) << c.length;
    EXPECT_EQ(movie_menu().locked[I_EDIT], c.edit_locked) << c.length;
  }
  // A click on a locked item does nothing.
  g_movie.length = 100;
  g_movie.script_text[0][0] = 0;
  for (int32_t item : {I_PLAY, I_SAVE, I_EDIT}) {
    click_item(item);
    EXPECT_EQ(g_dojo_page, 1) << item;
  }
  EXPECT_EQ(g_movie_mode, MOVIE_OFF);
}

TEST_F(DojoMoviePages, EachItemOpensItsPage) {
  recorded_block(500);
  struct Case {
    int32_t item, page;
  } const cases[] = {{I_LOCATION, 2}, {I_MUSHROOMS, 3}, {I_POTS, 4}, {I_IMPORT, 13},
                     {I_LOAD, 11},    {I_EDIT, 10},     {I_SAVE, 12}, {I_BACK, 0}};
  for (const Case& c : cases) {
    g_dojo_page = 1;
    settle();
    click_item(c.item);
    EXPECT_EQ(g_dojo_page, c.page) << c.item;
  }
  // Only a fresh click acts: a button pressed beside the menu and held onto an item does nothing.
  g_dojo_page = 1;
  settle();
  step(AWAY_X, AWAY_Y, true);
  for (int32_t i = 0; i < 3; ++i) step(400.0f, movie_item_y(I_BACK), true);
  step(400.0f, movie_item_y(I_BACK), false);
  EXPECT_EQ(g_dojo_page, 1);
}

TEST_F(DojoMoviePages, RecordStartsARecordingAndPlayAPlayback) {
  g_movie.length = 3000;
  click_item(I_RECORD);
  EXPECT_EQ(g_movie_mode, MOVIE_RECORD);
  EXPECT_EQ(g_movie.length, 0);
  EXPECT_EQ(g_movie.created_tick, 77u);
  EXPECT_EQ(g_party_game, PARTY_MOVIE_MAKER);
  EXPECT_EQ(g_sim_seed, 77u);

  party_fresh_world();
  ent_spawn(ENT_POINTER, 400.0f, 300.0f, 0.99f, ent_word_i(0), 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), 0);
  g_mode_dojo = 1;
  g_local_players = 1;
  g_dojo_page = 1;
  recorded_block(101);
  settle();
  click_item(I_PLAY);
  EXPECT_EQ(g_movie_mode, MOVIE_PLAY);
  EXPECT_EQ(g_movie_frame, 0);
}

TEST_F(DojoMoviePages, TheLoadPageListsTheMoviesFolderWhateverItsCase) {
  recorded_block(300);
  put_movie_file("first");
  put_movie_file("Second");
  TempRoots::put(roots_->user, "movies/notes.txt", "not a movie");
  const fs::path before = fs::current_path();
  open(I_LOAD);
  ASSERT_EQ(g_dojo_page, 11);
  EXPECT_EQ(rows(), (std::vector<std::string>{"first", "Second"}));
  EXPECT_STREQ(g_shared_entry.title, "LOAD MOVIE FILE");
  EXPECT_STREQ(g_shared_entry.text, "name");
  EXPECT_EQ(fs::current_path(), before);  // listing never moves the current folder
}

TEST_F(DojoMoviePages, APickedRowLoadsOnOkay) {
  recorded_block(300);
  put_movie_file("first");
  std::strcpy(g_movie.name, "SECOND TAKE");
  put_movie_file("second");
  g_movie.length = 0;
  open(I_LOAD);
  click(400.0f, list_row_y(1));
  EXPECT_STREQ(g_shared_entry.text, "second");
  // A click on an arrow keeps the picked name.
  click(400.0f, 422.0f);
  EXPECT_STREQ(g_shared_entry.text, "second");
  click(OK_X, OK_Y);
  EXPECT_EQ(g_dojo_page, 1);
  EXPECT_EQ(g_movie.length, 300);
  EXPECT_STREQ(g_movie.name, "SECOND TAKE");
  EXPECT_STREQ(g_movie_file_name, "second");
}

TEST_F(DojoMoviePages, AFailedLoadStaysOnThePageWithAMessageAndTheBlockKept) {
  recorded_block(300);
  open(I_LOAD);
  clear_entry();
  type("missing");
  press_return();
  EXPECT_EQ(g_dojo_page, 11);
  EXPECT_NE(last_message().find("missing"), std::string::npos) << last_message();
  EXPECT_EQ(g_movie.length, 300);
  EXPECT_STREQ(g_shared_entry.text, "missing");  // what was typed stays to be mended
  EXPECT_EQ(g_shared_entry.finished, 0);

  click(OK_X, CANCEL_Y);
  EXPECT_EQ(g_dojo_page, 1);
  EXPECT_EQ(g_movie.length, 300);
}

TEST_F(DojoMoviePages, SaveWritesTheTypedNameAndTheFileLoadsBack) {
  recorded_block(400);
  open(I_SAVE);
  ASSERT_EQ(g_dojo_page, 12);
  EXPECT_STREQ(g_shared_entry.title, "SAVE MOVIE FILE");
  type("take one");
  click(OK_X, OK_Y);
  EXPECT_EQ(g_dojo_page, 1);
  ASSERT_TRUE(TempRoots::exists(roots_->user + "/movies/take one.VLMR_MOVIE"));

  g_movie.length = 0;
  settle();
  open(I_LOAD);
  EXPECT_EQ(rows(), (std::vector<std::string>{"take one"}));
  click(400.0f, list_row_y(0));
  click(OK_X, OK_Y);
  EXPECT_EQ(g_movie.length, 400);
  EXPECT_STREQ(g_movie.name, "take one");
}

// Typed names become paths: anything but a plain base name is refused before a path is made.
TEST_F(DojoMoviePages, NamesThatWouldLeaveTheMoviesFolderTouchNoFile) {
  recorded_block(400);
  TempRoots::put(roots_->user, "x.VLMR_MOVIE", "outside");
  const std::string outside = TempRoots::slurp(roots_->user + "/x.VLMR_MOVIE");
  for (int32_t item : {I_SAVE, I_LOAD, I_IMPORT}) {
    for (const char* name : {"..\\x", "../x", "a/b", "/tmp/x"}) {
      g_dojo_page = 1;
      settle();
      open(item);
      const int32_t page = g_dojo_page;
      clear_entry();
      type(name);
      msglog_reset_state();
      click(OK_X, OK_Y);
      EXPECT_EQ(g_dojo_page, page) << name;
      EXPECT_NE(last_message().find("plain file name"), std::string::npos) << name << ": " << last_message();
    }
  }
  EXPECT_EQ(g_movie.length, 400);
  EXPECT_STREQ(g_movie.soundtrack, "");
  EXPECT_EQ(TempRoots::slurp(roots_->user + "/x.VLMR_MOVIE"), outside);
  EXPECT_FALSE(TempRoots::exists("/tmp/x.VLMR_MOVIE"));
  EXPECT_FALSE(TempRoots::exists(roots_->user + "/movies/a"));
  EXPECT_TRUE(fs::is_empty(roots_->user + "/movies/movie_sound"));
}

TEST_F(DojoMoviePages, TheImportPageListsSoundFilesAndTakesOneAsTheSoundtrack) {
  put_sound("drums.ogg");
  put_sound("bells.WAV");
  put_sound("flute.mp3");
  TempRoots::put(roots_->user, "movies/movie_sound/readme.txt", "not a sound");
  open(I_IMPORT);
  ASSERT_EQ(g_dojo_page, 13);
  EXPECT_STREQ(g_shared_entry.title, "IMPORT SOUND FILE");
  // Listed by pattern: .mp3 files, then .ogg, then .wav.
  EXPECT_EQ(rows(), (std::vector<std::string>{"flute", "drums", "bells"}));
  click(400.0f, list_row_y(2));
  click(OK_X, OK_Y);
  EXPECT_EQ(g_dojo_page, 1);
  EXPECT_STREQ(g_movie.soundtrack, "bells");
  EXPECT_NE(g_soundtrack_stream, nullptr);

  // A name without a file is refused with a message; the playing soundtrack stays.
  settle();
  open(I_IMPORT);
  clear_entry();
  type("nothing");
  press_return();
  EXPECT_EQ(g_dojo_page, 13);
  EXPECT_NE(last_message().find("nothing"), std::string::npos) << last_message();
  EXPECT_STREQ(g_movie.soundtrack, "bells");
}

TEST_F(DojoMoviePages, TheScriptPageRewritesAClickedLine) {
  recorded_block(500);
  open(I_EDIT);
  ASSERT_EQ(g_dojo_page, 10);
  EXPECT_EQ(rows(), (std::vector<std::string>{"/ hello", "/ there"}));
  click(400.0f, list_row_y(0));  // a line said in the first step can be edited too
  EXPECT_EQ(g_movie_line_editing, 1);
  type("hi all");
  EXPECT_STREQ(g_list_rows[0], "/ hi all");  // the row shows what is typed
  // Moving the pointer onto another line while typing keeps the line being edited.
  step(400.0f, list_row_y(1), false);
  input_on_char(13);
  step(400.0f, list_row_y(1), false);
  EXPECT_STREQ(g_movie.script_text[0], "hi all");
  EXPECT_STREQ(g_movie.script_text[1], "there");
  EXPECT_EQ(g_movie_line_editing, 0);

  // DONE returns, leaving the chat line empty.
  click(400.0f, list_row_y(1));
  type("half typed");
  click(OK_X, DONE_Y);
  EXPECT_EQ(g_dojo_page, 1);
  EXPECT_STREQ(g_movie.script_text[1], "there");
  EXPECT_EQ(g_movie_line_edit[0], 0);
  EXPECT_EQ(g_movie_line_editing, 0);
}

}  // namespace
