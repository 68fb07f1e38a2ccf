// The video options: the 48-byte record, the video-memory rule, the screen shape and the
// dialog's list and event rules, over a fixture of what a machine's displays offer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/content.h"
#include "render/display.h"
#include "render/video_options.h"

namespace {

// Serialises through display_settings_to_bytes, so comparing two results covers the whole 48-byte
// record at once, and a failed check prints the bytes that differ.
std::vector<uint8_t> bytes_of(const DisplaySettings& s) {
  std::vector<uint8_t> b(DISPLAY_SETTINGS_SIZE);
  display_settings_to_bytes(&s, b.data());
  return b;
}

TEST(VideoSettings, DefaultsAreTheDocumentedImage) {
  // The numbers are little-endian 32-bit values: 0x20, 3 is 0x0320 = 800 for the width, 0x58, 2 is
  // 0x0258 = 600 for the height, then 60 for the refresh rate and 22 for the format. The first two
  // bytes are the fullscreen and hires_textures flags, which the tests below reach with images of
  // one and two bytes.
  const std::vector<uint8_t> expect = {1, 1, 0, 0, 0, 0, 0, 0, 0x20, 3, 0, 0, 0x58, 2, 0, 0, 60, 0, 0, 0, 22, 0, 0, 0,
                                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(bytes_of(display_default_settings()), expect);
}

TEST(VideoSettings, AShortImageReplacesOnlyItsBytes) {
  DisplaySettings s = display_default_settings();
  const uint8_t one[1] = {0};
  // The length decides how much is replaced. With 1, only byte 0, the fullscreen flag, comes from
  // the image.
  display_settings_overlay(&s, one, 1);
  EXPECT_EQ(s.fullscreen, 0);
  // Defaults with the same single change serve as the expected record, so the comparison also
  // proves that the other 47 bytes were left alone.
  DisplaySettings rest = display_default_settings();
  rest.fullscreen = 0;
  EXPECT_EQ(bytes_of(s), bytes_of(rest));

  // A longer file than the record is read only as far as the record goes.
  uint8_t big[60];
  // With each byte 7, the four bytes of the width read as 0x07070707 in either byte order. The
  // buffer is 12 bytes longer than the record.
  std::memset(big, 7, sizeof big);
  display_settings_overlay(&s, big, sizeof big);
  EXPECT_EQ(s.width, 0x07070707);
}

TEST(VideoSettings, VideoMemoryOnlyChangesTheDefault) {
  struct Case {
    int32_t mib;
    uint8_t hires;
  };
  // The boundary lies between 48 and 49: from 0 to 48 MiB the flag is cleared, above that it stays
  // 1. A negative amount also leaves the default of 1 in place.
  const Case cases[] = {{48, 0}, {0, 0}, {49, 1}, {64, 1}, {-1, 1}};
  for (const Case& c : cases) {
    DisplaySettings s = display_default_settings();
    display_apply_video_memory(&s, c.mib);
    EXPECT_EQ(s.hires_textures, c.hires) << c.mib << " MiB";
  }
  // A saved byte is read after the probe, so it wins.
  DisplaySettings s = display_default_settings();
  display_apply_video_memory(&s, 48);
  // Two bytes are the shortest image that reaches hires_textures, which is byte 1. The order
  // matters: probe first, saved bytes second, or a small card would undo the saved choice.
  const uint8_t saved[2] = {1, 1};
  display_settings_overlay(&s, saved, 2);
  EXPECT_EQ(s.hires_textures, 1);
}

TEST(VideoSettings, ScreenShapeFactor) {
  struct Case {
    int32_t w, h, shape;
    float factor;
  };
  // The factor is the square root of the aspect ratio over 4:3. For 1680 x 1050 that is 1.6 /
  // 1.3333 = 1.2, whose root is 1.0954. AUTO limits it at both ends: 1280 x 1024 is narrower than
  // 4:3 and gives 1, while 2560 x 1080 is wider than 16:9 and stops at the root of 4/3, 1.1547. A
  // fixed shape ignores the size, and the unknown shape 7 gives 1.
  const Case cases[] = {
      {1280, 720, SCREEN_SHAPE_AUTO, 1.1547005f}, {1280, 1024, SCREEN_SHAPE_AUTO, 1.0f},
      {1680, 1050, SCREEN_SHAPE_AUTO, 1.0954452f}, {2560, 1080, SCREEN_SHAPE_AUTO, 1.1547005f},
      {1600, 900, SCREEN_SHAPE_16_9, 1.1547005f}, {1600, 900, SCREEN_SHAPE_4_3, 1.0f},
      {1600, 900, 7, 1.0f},                        {800, 600, SCREEN_SHAPE_AUTO, 1.0f},
      {1600, 900, SCREEN_SHAPE_AUTO, 1.1547005f},
  };
  for (const Case& c : cases) {
    // An exact float comparison, so even a change in the last bit of the result fails here.
    EXPECT_EQ(display_screen_shape_factor(c.w, c.h, c.shape), c.factor) << c.w << " x " << c.h << " shape " << c.shape;
  }
}

// The settings file in a user folder of the test's own.
class VideoSettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/velmora-video-XXXXXX";
    // mkdtemp writes the chosen name into its argument, which is why the template is a local array
    // and not a literal; root_ keeps a copy beyond this function.
    root_ = mkdtemp(tmpl);
    ContentError err = {};
    ASSERT_TRUE(content_startup(&err));
    // The same folder serves as both roots. A fatal failure here keeps the test body from running
    // against a folder that was not mounted.
    ASSERT_TRUE(content_mount(root_.c_str(), root_.c_str(), &err)) << err.description;
  }
  void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }
  std::string path() const { return root_ + "/data/videooptions.dat"; }
  std::string root_;
};

TEST_F(VideoSettingsFile, WritesExactly48BytesAndReadsThemBack) {
  DisplaySettings s = display_default_settings();
  // Three fields move away from their defaults, so that reading back over a default record shows
  // whether the file really supplied them.
  s.width = 1024;
  s.height = 768;
  s.multisample = 4;
  ASSERT_TRUE(display_write_settings(&s));
  FILE* f = std::fopen(path().c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // Larger than the record on purpose: a file that was too long would give a count above 48
  // instead of being cut off unnoticed.
  uint8_t buf[64];
  const size_t n = std::fread(buf, 1, sizeof buf, f);
  std::fclose(f);
  EXPECT_EQ(n, 48u);
  // access returns -1 for a name that does not exist, so nothing may be left under the .tmp name
  // once the write has returned.
  EXPECT_EQ(access((path() + ".tmp").c_str(), F_OK), -1) << "the temporary file stays behind";

  DisplaySettings back = display_default_settings();
  ASSERT_TRUE(display_read_settings(&back));
  EXPECT_EQ(bytes_of(back), bytes_of(s));
}

TEST_F(VideoSettingsFile, MissingFileKeepsDefaultsAndOneByteFileGoesWindowed) {
  DisplaySettings s = display_default_settings();
  // With no file the read reports false and must not touch the record, since the caller goes on
  // with the defaults already in it.
  EXPECT_FALSE(display_read_settings(&s));
  EXPECT_EQ(bytes_of(s), bytes_of(display_default_settings()));

  std::system(("mkdir -p '" + root_ + "/data'").c_str());
  FILE* f = std::fopen(path().c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // The single byte is the fullscreen flag. A short file still counts as a successful read, and
  // the fields beyond its end keep what the record held before.
  std::fputc(0, f);
  std::fclose(f);
  EXPECT_TRUE(display_read_settings(&s));
  EXPECT_EQ(s.fullscreen, 0);
  EXPECT_EQ(s.width, 800);
  EXPECT_EQ(s.hires_textures, 1);
}

// ---------------------------------------------------------------- the dialog's rules

// One adapter with modes in the display's order, formats mixed; a second adapter with a name.
DisplayCaps make_caps() {
  // Zeroed first, so names, modes and masks that are not filled in below are empty.
  DisplayCaps c = {};
  c.adapter_count = 2;
  DisplayAdapterInfo& a = c.adapters[0];
  std::snprintf(a.name, sizeof a.name, "Main screen");
  // The index in each remark counts the modes of the same format, including those the dialog
  // leaves out. The list entries carry this number in their data, so adding or moving a mode here
  // shifts the values expected below.
  const DisplayModeInfo modes[] = {
      {1600, 1200, 60, 22},  // 22 index 0
      {1280, 1024, 60, 22},  // 22 index 1
      {1024, 768, 60, 21},   // 21 index 0
      {1024, 768, 75, 22},   // 22 index 2
      {1024, 768, 60, 22},   // 22 index 3
      {800, 480, 60, 22},    // 22 index 4: too low
      {800, 600, 60, 22},    // 22 index 5
      {640, 480, 60, 22},    // 22 index 6: too small
      {800, 600, 60, 3},     // another format: never listed
  };
  a.mode_count = static_cast<int32_t>(sizeof modes / sizeof modes[0]);
  for (int32_t i = 0; i < a.mode_count; ++i) a.modes[i] = modes[i];
  // Bit n stands for n samples and bit 0 for none. Bit 1 is set too, although the list has no
  // entry for it, which MultisampleList checks.
  a.multisample_mask = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 4) | (1u << 16);
  DisplayAdapterInfo& b = c.adapters[1];
  std::snprintf(b.name, sizeof b.name, "Side screen");
  b.mode_count = 1;
  b.modes[0] = {1920, 1080, 60, 22};
  // Only bit 0, so this adapter's multisample list has the single entry for none.
  b.multisample_mask = 1;
  return c;
}

// Returns the position in the list, which is also the argument the select events take, or -1 when
// no entry has exactly this text.
int32_t find_text(const DialogList& l, const char* text) {
  for (int32_t i = 0; i < l.count; ++i) {
    if (std::strcmp(l.text[i], text) == 0) return i;
  }
  return -1;
}

class VideoDialogRules : public ::testing::Test {
 protected:
  // Works on a copy in s_, because opening may already correct the settings, such as the format or
  // the adapter, and events write into them later. Tests therefore check s_ and not the record
  // they passed in.
  void open(DisplaySettings s) {
    s_ = s;
    gfx_video_dialog_open(&d_, &caps_, &s_);
  }
  // Each test gets its own fixture object, so a test may blank a name or set the adapter count
  // without affecting the others.
  DisplayCaps caps_ = make_caps();
  DisplaySettings s_ = display_default_settings();
  VideoDialog d_ = {};
};

TEST_F(VideoDialogRules, ModeListTextsDataAndFilter) {
  open(display_default_settings());
  std::vector<std::string> texts;
  for (int32_t i = 0; i < d_.modes.count; ++i) texts.push_back(d_.modes.text[i]);
  // The format 22 modes come first in the display's order, then those of format 21. Of the nine
  // modes, 800 x 480, 640 x 480 and the one in format 3 are missing.
  const std::vector<std::string> expect = {
      "1600 x 1200, 60Hz (24 bit)", "1280 x 1024, 60Hz (24 bit)", "1024 x 768, 75Hz (24 bit)",
      "1024 x 768, 60Hz (24 bit)",  "800 x 600, 60Hz (24 bit)",   "1024 x 768, 60Hz (24 bit + alpha)"};
  EXPECT_EQ(texts, expect);
  const int32_t e800 = find_text(d_.modes, "800 x 600, 60Hz (24 bit)");
  // The data is the index within the format times 256 plus the format: 800 x 600 is index 5 of
  // format 22, so 5 * 256 + 22 = 1302. The alpha mode is index 0 of format 21, which gives just
  // 21.
  EXPECT_EQ(d_.modes.data[e800], 1302);
  EXPECT_EQ(d_.modes.data[find_text(d_.modes, "1024 x 768, 60Hz (24 bit + alpha)")], 21);
  EXPECT_EQ(d_.modes.selected, e800);
}

TEST_F(VideoDialogRules, AModeInBothFormatsIsChosenWithoutAlpha) {
  DisplaySettings s = display_default_settings();
  s.width = 1024;
  s.height = 768;
  s.format = DISPLAY_FORMAT_A8R8G8B8;
  open(s);
  EXPECT_EQ(d_.modes.selected, find_text(d_.modes, "1024 x 768, 60Hz (24 bit)"));
  // Opening alone rewrites the stored format to match the selected entry, before any event.
  EXPECT_EQ(s_.format, DISPLAY_FORMAT_X8R8G8B8);

  // Picking the alpha twin stores it, and the refill at once goes back to the twin without alpha.
  const int32_t alpha_entry = find_text(d_.modes, "1024 x 768, 60Hz (24 bit + alpha)");
  gfx_video_dialog_event(&d_, &caps_, &s_, VIDEO_EVENT_SELECT_MODE, alpha_entry);
  EXPECT_EQ(d_.modes.selected, find_text(d_.modes, "1024 x 768, 60Hz (24 bit)"));
  EXPECT_EQ(s_.format, DISPLAY_FORMAT_X8R8G8B8);
  EXPECT_EQ(gfx_video_dialog_event(&d_, &caps_, &s_, VIDEO_EVENT_OK, 0), VIDEO_DIALOG_OK);
  EXPECT_EQ(s_.format, DISPLAY_FORMAT_X8R8G8B8);
  EXPECT_EQ(s_.width, 1024);
}

TEST_F(VideoDialogRules, NoMatchSelectsTheFirstEntryWhichOkStores) {
  DisplaySettings s = display_default_settings();
  s.width = 1366;
  s.height = 768;
  open(s);
  EXPECT_EQ(d_.modes.selected, 0);
  EXPECT_EQ(s_.width, 1366) << "the settings stay until OK";
  // OK stores whatever entry is selected, even one the user never picked. Opening with an unlisted
  // mode and pressing OK therefore changes the mode to 1600 x 1200.
  EXPECT_EQ(gfx_video_dialog_event(&d_, &caps_, &s_, VIDEO_EVENT_OK, 0), VIDEO_DIALOG_OK);
  EXPECT_EQ(s_.width, 1600);
  EXPECT_EQ(s_.height, 1200);
  EXPECT_EQ(s_.refresh_rate, 60);
  EXPECT_EQ(s_.format, 22);
}

TEST_F(VideoDialogRules, SelectingAModeStoresIt) {
  open(display_default_settings());
  // This entry differs from its neighbour only in the refresh rate, so the selection after the
  // refill has to match on the rate as well as the size.
  gfx_video_dialog_event(&d_, &caps_, &s_, VIDEO_EVENT_SELECT_MODE, find_text(d_.modes, "1024 x 768, 75Hz (24 bit)"));
  EXPECT_EQ(s_.width, 1024);
  EXPECT_EQ(s_.refresh_rate, 75);
  EXPECT_EQ(d_.modes.selected, find_text(d_.modes, "1024 x 768, 75Hz (24 bit)"));
}

TEST_F(VideoDialogRules, MultisampleList) {
  DisplaySettings s = display_default_settings();
  s.multisample = 4;
  open(s);
  std::vector<std::string> texts;
  for (int32_t i = 0; i < d_.multisample.count; ++i) texts.push_back(d_.multisample.text[i]);
  EXPECT_EQ(texts, (std::vector<std::string>{"none", "2 samples", "4 samples", "16 samples"}));
  // The data holds the sample count itself, not the position: 4 samples sits at index 2.
  EXPECT_EQ(d_.multisample.data[d_.multisample.selected], 4);

  // A saved type that is not offered selects the first entry, which OK then stores.
  s.multisample = 8;
  open(s);
  EXPECT_EQ(d_.multisample.selected, 0);
  gfx_video_dialog_event(&d_, &caps_, &s_, VIDEO_EVENT_OK, 0);
  EXPECT_EQ(s_.multisample, 0);
}

TEST_F(VideoDialogRules, SavedAdapterIsClampedAndUnnamedAdaptersAreNotListed) {
  struct Case {
    int32_t saved, expect;
  };
  // With two adapters, 5 comes down to the last index, 1, and -3 goes up to 0. A valid index stays
  // as it is.
  for (const Case c : {Case{5, 1}, Case{-3, 0}, Case{1, 1}}) {
    DisplaySettings s = display_default_settings();
    s.adapter = c.saved;
    open(s);
    EXPECT_EQ(s_.adapter, c.expect) << c.saved;
    EXPECT_EQ(d_.adapters.data[d_.adapters.selected], c.expect);
  }
  // Without a name adapter 0 drops out, and adapter 1 moves to position 0. Position and adapter
  // number are then no longer the same, which is why entries carry data.
  caps_.adapters[0].name[0] = '\0';
  open(display_default_settings());
  ASSERT_EQ(d_.adapters.count, 1);
  EXPECT_STREQ(d_.adapters.text[0], "Side screen");
  EXPECT_EQ(d_.adapters.selected, 0) << "the first entry when the saved adapter is not listed";
}

TEST_F(VideoDialogRules, ChangingAdapterRefillsModes) {
  open(display_default_settings());
  gfx_video_dialog_event(&d_, &caps_, &s_, VIDEO_EVENT_SELECT_ADAPTER, 1);
  EXPECT_EQ(s_.adapter, 1);
  ASSERT_EQ(d_.modes.count, 1);
  EXPECT_STREQ(d_.modes.text[0], "1920 x 1080, 60Hz (24 bit)");
  EXPECT_EQ(d_.multisample.count, 1);
  // The new adapter lacks 800 x 600, so its only mode is selected and OK stores that one.
  gfx_video_dialog_event(&d_, &caps_, &s_, VIDEO_EVENT_OK, 0);
  EXPECT_EQ(s_.width, 1920);
}

TEST_F(VideoDialogRules, ChecksRadiosOkAndCancel) {
  DisplaySettings s = display_default_settings();
  // No radio button stands for 9, so the dialog falls back to AUTO.
  s.screen_shape = 9;
  s.pixel_shaders = 1;
  open(s);
  EXPECT_EQ(d_.shape_radio, SCREEN_SHAPE_AUTO);
  EXPECT_EQ(d_.fullscreen_checked, 1);
  gfx_video_dialog_event(&d_, &caps_, &s_, VIDEO_EVENT_TOGGLE_FULLSCREEN, 0);
  gfx_video_dialog_event(&d_, &caps_, &s_, VIDEO_EVENT_TOGGLE_HIRES, 0);
  gfx_video_dialog_event(&d_, &caps_, &s_, VIDEO_EVENT_SHAPE, SCREEN_SHAPE_16_9);
  EXPECT_EQ(s_.fullscreen, 0);
  EXPECT_EQ(s_.hires_textures, 0);

  // Taken after the toggles, which have already written into s_. Cancel adds no change but does
  // not roll these back either, so a caller that wants the old settings must keep its own copy.
  DisplaySettings before = s_;
  EXPECT_EQ(gfx_video_dialog_event(&d_, &caps_, &s_, VIDEO_EVENT_CANCEL, 0), VIDEO_DIALOG_CANCEL);
  EXPECT_EQ(bytes_of(s_), bytes_of(before));

  EXPECT_EQ(gfx_video_dialog_event(&d_, &caps_, &s_, VIDEO_EVENT_OK, 0), VIDEO_DIALOG_OK);
  EXPECT_EQ(s_.fullscreen, 0);
  EXPECT_EQ(s_.hires_textures, 0);
  EXPECT_EQ(s_.pixel_shaders, 1) << "the hidden box keeps its byte";
  EXPECT_EQ(s_.screen_shape, SCREEN_SHAPE_16_9);
}

TEST_F(VideoDialogRules, EventsOutsideTheListsChangeNothing) {
  open(display_default_settings());
  // Copied after opening, so corrections made by the opening itself do not count as a change by
  // the events.
  const DisplaySettings before = s_;
  gfx_video_dialog_event(&d_, &caps_, &s_, VIDEO_EVENT_SELECT_MODE, 99);
  gfx_video_dialog_event(&d_, &caps_, &s_, VIDEO_EVENT_SELECT_ADAPTER, -1);
  gfx_video_dialog_event(&d_, &caps_, &s_, VIDEO_EVENT_SELECT_MULTISAMPLE, 40);
  EXPECT_EQ(bytes_of(s_), bytes_of(before));

  // No displays at all: empty lists, and OK keeps the settings.
  caps_.adapter_count = 0;
  open(display_default_settings());
  EXPECT_EQ(d_.adapters.count, 0);
  // An empty list has -1 as its selection, and OK must then skip storing a mode, so the width
  // stays 800.
  EXPECT_EQ(d_.modes.selected, -1);
  EXPECT_EQ(gfx_video_dialog_event(&d_, &caps_, &s_, VIDEO_EVENT_OK, 0), VIDEO_DIALOG_OK);
  EXPECT_EQ(s_.width, 800);
}

}  // namespace
