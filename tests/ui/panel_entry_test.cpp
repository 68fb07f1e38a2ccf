// The one-line text entry: set-up, typing one character per step over a default text, the
// control keys, the length limit, bytes the fonts do not draw, and finishing by Enter or the knob.
#include <string>

#include "ui/panel_fixture.h"

namespace {

class EntryTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    ui_setup_text_entry(&entry_, 400, 300, 5, 0, "ENTER NAME FOR HIGH SCORE TABLE!", "guest");
    settle(entry_);
  }
  void update(int32_t steps = 1) {
    for (int32_t i = 0; i < steps; ++i) step([&] { entry_.update(); });
  }
  // Queues the bytes and runs one step per byte.
  void type_all(const std::string& bytes) {
    for (char c : bytes) input_on_char(static_cast<uint8_t>(c));
    update(static_cast<int32_t>(bytes.size()));
  }
  TextEntryPanel entry_{SLIDE_TOP_TO_TOP};
};

TEST_F(PanelTest, TextEntrySetupBoundsTitleAndDefault) {
  TextEntryPanel e;
  e.finished = 1;
  e.max_length = 16;
  e.cursor_shown = 0;
  type("zz");
  const std::string title(300, 't');
  const std::string text(40, 'd');
  ui_setup_text_entry(&e, 550, 250, 3, 0, title.c_str(), text.c_str());
  EXPECT_FALSE(input_has_char());
  EXPECT_EQ(std::string(e.title), title.substr(0, 255));
  EXPECT_EQ(std::string(e.text), text.substr(0, 32));
  EXPECT_EQ(e.centre_x, 550);
  EXPECT_EQ(e.centre_y, 250);
  EXPECT_EQ(e.width, 3);
  EXPECT_EQ(e.height, 0);
  EXPECT_EQ(e.finished, 0);
  EXPECT_EQ(e.max_length, 32);
  EXPECT_EQ(e.replace_default, 1);
  EXPECT_EQ(e.cursor_shown, 1);
  ui_setup_text_entry(&e, 0, 0, 1, 1, nullptr, nullptr);
  EXPECT_STREQ(e.title, "");
  EXPECT_STREQ(e.text, "");
}

TEST_F(EntryTest, TypingReplacesTheDefaultOneCharacterPerStep) {
  type("abc");
  update();
  EXPECT_STREQ(entry_.text, "a");
  EXPECT_EQ(entry_.replace_default, 0);
  update(2);
  EXPECT_STREQ(entry_.text, "abc");
  input_on_char(27);
  update();
  EXPECT_STREQ(entry_.text, "");
  type_all("x\by");
  EXPECT_STREQ(entry_.text, "y");
  type_all("\b\b");
  EXPECT_STREQ(entry_.text, "");
  EXPECT_EQ(entry_.finished, 0);
}

TEST_F(EntryTest, ControlKeysOverTheDefault) {
  struct Case {
    std::string keys;
    const char* text;
    bool finished;
  };
  const Case cases[] = {
      {"\t", "", false},          // white space: clears the default, adds nothing
      {"\r", "guest", true},      // Enter keeps the default
      {"\b", "", false},          // Backspace clears the default
      {"\x1b", "", false},        // Escape empties it
      {"\x1bq", "q", false},
      {"\x7f", "guest", false},   // bytes the fonts do not draw are ignored
      {"\x81\x8d\x8f\x90\x9d", "guest", false},
      {"\n", "guest", false},
      {"\xe9", "\xe9", false},    // a drawn Windows-1252 letter
      {"\x80 ", "\x80 ", false},
  };
  for (const Case& c : cases) {
    ui_setup_text_entry(&entry_, 400, 300, 5, 0, "T", "guest");
    type_all(c.keys);
    EXPECT_STREQ(entry_.text, c.text) << "keys of length " << c.keys.size() << " starting " << int(uint8_t(c.keys[0]));
    EXPECT_EQ(entry_.finished != 0, c.finished) << int(uint8_t(c.keys[0]));
  }
}

TEST_F(EntryTest, TypingStopsTwoShortOfTheMaximumLength) {
  struct Case {
    int32_t max_length;
    size_t kept;
  };
  for (const Case& c : {Case{32, 30}, Case{16, 14}, Case{22, 20}, Case{40, 30}, Case{2, 0}, Case{-5, 0}}) {
    ui_setup_text_entry(&entry_, 400, 300, 5, 0, "T", "guest");
    entry_.max_length = c.max_length;
    type_all(std::string(40, 'n'));
    EXPECT_EQ(std::strlen(entry_.text), c.kept) << c.max_length;
    EXPECT_LE(entry_.max_length, 32);
  }
}

TEST_F(EntryTest, NothingIsReadWhileSliding) {
  TextEntryPanel e(SLIDE_RIGHT_TO_LEFT);
  ui_setup_text_entry(&e, 400, 300, 5, 0, "T", "guest");
  type("a");
  step([&] { e.update(); });
  EXPECT_TRUE(input_has_char());
  EXPECT_STREQ(e.text, "guest");
}

TEST_F(EntryTest, AClickOnTheKnobFinishes) {
  // Knob of centre (400, 300), 5 x 0: (608, 348).
  point(608, 348);
  update();
  EXPECT_EQ(entry_.finished, 0);  // the pointer is there, the button is not down
  hold(true);
  point(300, 300);
  update();
  EXPECT_EQ(entry_.finished, 0);  // down, elsewhere
  point(608, 348);
  update();
  EXPECT_EQ(entry_.finished, 1);
  EXPECT_STREQ(entry_.text, "guest");

  ui_setup_text_entry(&entry_, 400, 300, 5, 0, "T", "guest");
  entry_.clickable = 0;
  update();
  EXPECT_EQ(entry_.finished, 0);
}

TEST_F(PanelTest, PrintableBytesAreThoseTheFontsDraw) {
  for (int32_t c = -300; c < 600; ++c) {
    const bool expect = (c >= 32 && c <= 126) ||
                        (c >= 128 && c <= 255 && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D);
    EXPECT_EQ(ui_char_printable(c), expect) << c;
  }
}

}  // namespace
