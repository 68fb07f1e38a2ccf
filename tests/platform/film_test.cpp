// Films through the real decoder: films made at test time (MPEG-4, GOP 12 with B-frames) are
// read back frame-exactly in three containers, copied into the film texture's CPU image, chosen
// by the timeline, and the full film's fetch and opening follow their rules.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/loading.h"
#include "platform/content.h"
#include "platform/film.h"
#include "platform/video.h"
#include "support/temp_roots.h"
#include "support/test_film.h"

namespace {

constexpr int32_t PITCH = FILM_TEXTURE_PITCH;

// The time fake_clock reports; a test sets it to decide what the app's clock says.
int32_t fake_now = 0;
int32_t fake_clock() { return fake_now; }

class FilmTest : public ::testing::Test {
 protected:
  // Making the films is slow, so they are shared by a whole suite. FilmSeekTest inherits the
  // set-up and tear-down below but is a suite of its own, so the films are made again for it.
  static inline TempRoots* s_roots = nullptr;

  static void SetUpTestSuite() {
    s_roots = new TempRoots();
    const std::string g = s_roots->data + "/graphics/";
    std::filesystem::create_directories(g);
    // Stored in another case than the game asks for: the path resolves all the same.
    ASSERT_TRUE(test_film::write((g + "film_INTRO.bik").c_str(), 320, 200, 64));
    ASSERT_TRUE(test_film::write((g + "big.bik").c_str(), 640, 480, 16));
    // A rate of 30000/1001, which is not a whole number of frames a second, for the tests of the
    // truncated rate.
    ASSERT_TRUE(test_film::write((g + "ntsc.bik").c_str(), 160, 96, 64, 30000, 1001));
    ASSERT_TRUE(test_film::write((g + "in_mp4.bik").c_str(), 320, 200, 64, 25, 1, "mp4"));
    ASSERT_TRUE(test_film::write((g + "in_avi.bik").c_str(), 320, 200, 64, 25, 1, "avi"));
    ASSERT_TRUE(test_film::write((g + "lores.bik").c_str(), 160, 96, 40));
    TempRoots::put(s_roots->data, "graphics/empty.bik", "");
    std::string noise(20000, '\0');
    // A fixed seed gives the same bytes on every run. The generator's low bits repeat quickly, so
    // each byte is taken from bit 16 upwards.
    uint32_t x = 12345;
    for (char& c : noise) {
      x = x * 1103515245u + 12345u;
      c = static_cast<char>(x >> 16);
    }
    TempRoots::put(s_roots->data, "graphics/random.bik", noise);
  }
  static void TearDownTestSuite() {
    delete s_roots;
    s_roots = nullptr;
  }

  // The film layer keeps its state in globals, so every test starts by mounting the folders again,
  // closing what is open and restoring the defaults.
  void SetUp() override {
    ASSERT_TRUE(s_roots->mount());
    // Removes a full film that an earlier test placed with put_full; otherwise the next poll would
    // fetch it.
    std::filesystem::remove_all(s_roots->user + "/Graphics");
    film_close_all();
    film_create_texture();
    g_cinema_fade = 255;
    g_film_speed = 1;
    g_film_frame = 0;
    g_film_refuse_thread = 0;
    fake_now = 0;
    app_set_clock(fake_clock);
  }
  // Closes the films here because tests leave them open in the globals, and the folders behind
  // them go away with the suite.
  void TearDown() override {
    film_close_all();
    g_film_refuse_thread = 0;
    app_set_clock(nullptr);
  }

  // Allocated on the heap because the result goes into globals such as g_intro_film, which stay in
  // use after the test body until film_close_all.
  static Film* open_new(const char* name) { return film_open(new Film{}, name, true); }
  // The user folder holds the full film, so a test can make it appear or change.
  static void put_full(const char* source) {
    std::filesystem::create_directories(s_roots->user + "/Graphics");
    // Without overwrite_existing a second call would throw, and a test could not swap one full
    // film for another.
    std::filesystem::copy_file(s_roots->data + "/graphics/" + source, s_roots->user + "/Graphics/Film_Full.bik",
                               std::filesystem::copy_options::overwrite_existing);
  }
  // Reads the frame number back from the picture in the texture. A film covers at most the
  // texture's size, so each side is capped before the blocks are measured.
  static int32_t shown_number(const Film* f) {
    const int32_t w = f->width < FILM_TEXTURE_WIDTH ? f->width : FILM_TEXTURE_WIDTH;
    const int32_t h = f->height < FILM_TEXTURE_HEIGHT ? f->height : FILM_TEXTURE_HEIGHT;
    return test_film::read_number(g_film_image, w, h, PITCH);
  }
  // Waits 500 times 2 ms, about a second, and then returns without a word, so the caller has to
  // check the state itself.
  static void wait_for_fetch_state(int32_t state) {
    for (int i = 0; i < 500 && g_film_fetch_state.load() != state; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
};

// ---------------------------------------------------------------- frame-exact decoding

class FilmSeekTest : public FilmTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FilmSeekTest, ShowsEveryAskedFrameForwardBackwardAndWrapped) {
  Film film = {};
  film_open(&film, GetParam(), true);
  ASSERT_EQ(film.frame_count, 64);
  // With a GOP of 12, this covers the step over a boundary (11 to 12), a jump ahead (13 to 37),
  // one frame back (37 to 36), the last frame, and a long way back (63 to 5).
  const int32_t asks[] = {0, 1, 11, 12, 13, 37, 36, 63, 5, 62, 24};
  for (int32_t n : asks) {
    ASSERT_TRUE(film_show_frame(&film, n, g_film_image, PITCH)) << n;
    EXPECT_EQ(shown_number(&film), n) << "asked for " << n;
    EXPECT_EQ(film.frame_shown, n);
  }
  // Past the end wraps; below 0 is frame 0.
  ASSERT_TRUE(film_show_frame(&film, 64, g_film_image, PITCH));
  EXPECT_EQ(shown_number(&film), 0);
  // Frame 9 is shown in between so that -5 really has to bring frame 0 back; if 0 were still
  // showing, the call would return false.
  film_show_frame(&film, 9, g_film_image, PITCH);
  ASSERT_TRUE(film_show_frame(&film, -5, g_film_image, PITCH));
  EXPECT_EQ(shown_number(&film), 0);
  // The frame already shown decodes nothing.
  const int64_t before = video_frames_decoded();
  EXPECT_FALSE(film_show_frame(&film, 0, g_film_image, PITCH));
  // 128 wraps to 128 % 64 = 0, the frame already shown.
  EXPECT_FALSE(film_show_frame(&film, 128, g_film_image, PITCH));
  EXPECT_EQ(video_frames_decoded(), before);
  film_close(&film);
}

TEST_P(FilmSeekTest, PlayingOnDecodesOneFrameATickThroughTheEnd) {
  Film film = {};
  film_open(&film, GetParam(), true);
  ASSERT_EQ(film.frame_count, 64);
  ASSERT_TRUE(film_show_frame(&film, 0, g_film_image, PITCH));
  // Counted after frame 0 is out, so the 63 frames that follow must cost exactly 63 decodes. A
  // seek would decode again from an earlier frame and raise the count.
  const int64_t before = video_frames_decoded();
  for (int32_t n = 1; n < 64; ++n) {
    ASSERT_TRUE(film_show_frame(&film, n, g_film_image, PITCH));
    ASSERT_EQ(shown_number(&film), n);
  }
  EXPECT_EQ(video_frames_decoded() - before, 63) << "playing on should never seek";
  // After the last frame (the decoder drained) the film starts again from its first.
  ASSERT_TRUE(film_show_frame(&film, 64, g_film_image, PITCH));
  EXPECT_EQ(shown_number(&film), 0);
  film_close(&film);
}

INSTANTIATE_TEST_SUITE_P(Containers, FilmSeekTest,
                         ::testing::Values("Graphics\\Film_intro.bik", "Graphics\\in_mp4.bik", "Graphics\\in_avi.bik"));

// ---------------------------------------------------------------- fields, names, failures

TEST_F(FilmTest, OpenFillsTheFieldsAndCloseLeavesNone) {
  Film film = {};
  film_open(&film, "Graphics\\Film_intro.bik", true);
  EXPECT_EQ(film.width, 320);
  EXPECT_EQ(film.height, 200);
  EXPECT_EQ(film.frame_count, 64);
  EXPECT_EQ(film.fps, 25);
  EXPECT_FLOAT_EQ(film.length, 64.0f / 25.0f);
  // -1 means no frame has been shown yet, so a request for frame 0 is not taken for a repeat.
  EXPECT_EQ(film.frame_shown, -1);
  EXPECT_NE(film.video, nullptr);
  EXPECT_NE(film.pixels, nullptr);
  film_close(&film);
  EXPECT_EQ(film.video, nullptr);
  EXPECT_EQ(film.pixels, nullptr);

  // The same Film is opened again after its close, this time without a local copy and with the
  // name in another case.
  film_open(&film, "graphics\\NTSC.BIK", false);
  EXPECT_EQ(film.fps, 29);  // 30000 / 1001 in integers
  EXPECT_EQ(film.frame_count, 64);
  // The length uses the truncated rate: 64 / 29 is about 2.21 seconds, where the exact rate would
  // give about 2.14.
  EXPECT_FLOAT_EQ(film.length, 64.0f / 29.0f);
  ASSERT_TRUE(film_show_frame(&film, 50, g_film_image, PITCH));
  EXPECT_EQ(shown_number(&film), 50);
  film_close(&film);
}

TEST_F(FilmTest, MissingEmptyAndRandomFilesGiveEmptyFilms) {
  const char* const names[] = {"Graphics\\no_such_film.bik", "Graphics\\empty.bik", "Graphics\\random.bik", ""};
  for (const char* name : names) {
    // Both ways of opening must fail alike, and showing or closing the empty film that results
    // must do no harm.
    for (bool local_copy : {true, false}) {
      Film film = {};
      film.frame_count = 7;  // cleared by the open
      film_open(&film, name, local_copy);
      EXPECT_EQ(film.frame_count, 0) << name;
      EXPECT_EQ(film.video, nullptr) << name;
      EXPECT_EQ(film.pixels, nullptr) << name;
      EXPECT_FALSE(film_show_frame(&film, 3, g_film_image, PITCH));
      film_close(&film);
    }
  }
}

TEST_F(FilmTest, AfterAFailedFilmTheTextureKeepsItsLastFrame) {
  g_intro_film = open_new(FILM_INTRO_NAME);
  g_film_frame = 20;
  film_step();
  // film_step advances before it draws, so starting from 20 it shows 21.
  ASSERT_EQ(shown_number(g_intro_film), 21);
  std::vector<uint8_t> kept(g_film_image, g_film_image + sizeof g_film_image);
  // Every film is now an empty one: the timeline moves on, nothing new is drawn.
  film_close_all();
  g_intro_film = open_new("Graphics\\random.bik");
  g_lores_film = open_new("Graphics\\no_such_film.bik");
  for (int i = 0; i < 30; ++i) film_step();
  // film_close_all leaves g_film_frame at 21, and 30 steps at speed 1 bring it to 51.
  EXPECT_EQ(g_film_frame, 51);
  EXPECT_EQ(g_active_film, g_lores_film);
  EXPECT_EQ(std::memcmp(kept.data(), g_film_image, kept.size()), 0);
}

// ---------------------------------------------------------------- the copy rule

TEST_F(FilmTest, ABigFilmFillsTheTextureWithItsTopLeftCorner) {
  Film film = {};
  film_open(&film, "Graphics\\big.bik", true);
  ASSERT_EQ(film.width, 640);
  ASSERT_TRUE(film_show_frame(&film, 6, g_film_image, PITCH));
  for (int32_t y = 0; y < FILM_TEXTURE_HEIGHT; ++y) {
    for (int32_t x = 0; x < FILM_TEXTURE_WIDTH; ++x) {
      const uint8_t* t = g_film_image + y * PITCH + x * 4;
      // The film's own rows are packed at 640 * 4 bytes while the texture's are PITCH bytes apart,
      // so the two offsets are worked out separately.
      const uint8_t* s = film.pixels + (y * 640 + x) * 4;
      ASSERT_TRUE(t[0] == s[0] && t[1] == s[1] && t[2] == s[2] && t[3] == 255) << x << ", " << y;
    }
  }
  // The film's own blocks: 160 x 120 pixels each, so the corner shows columns 0-3, rows 0-2.
  EXPECT_EQ(test_film::read_number(film.pixels, 640, 480, 640 * 4), 6);
  film_close(&film);
}

TEST_F(FilmTest, ASmallFilmWritesOnlyItsCorner) {
  Film film = {};
  film_open(&film, "Graphics\\Film_intro.bik", true);
  ASSERT_TRUE(film_show_frame(&film, 15, g_film_image, PITCH));
  // Counts the pixels outside the film that are no longer the opaque black that
  // film_create_texture left in SetUp.
  int32_t outside_not_black = 0;
  for (int32_t y = 0; y < FILM_TEXTURE_HEIGHT; ++y) {
    for (int32_t x = 0; x < FILM_TEXTURE_WIDTH; ++x) {
      const uint8_t* t = g_film_image + y * PITCH + x * 4;
      if (x < 320 && y < 200) {
        const uint8_t* s = film.pixels + (y * 320 + x) * 4;
        ASSERT_TRUE(t[0] == s[0] && t[1] == s[1] && t[2] == s[2] && t[3] == 255) << x << ", " << y;
      } else {
        outside_not_black += !(t[0] == 0 && t[1] == 0 && t[2] == 0 && t[3] == 255);
      }
    }
  }
  EXPECT_EQ(outside_not_black, 0);
  film_close(&film);
}

// ---------------------------------------------------------------- the timeline

TEST_F(FilmTest, TheTimelineChoosesFullThenIntroThenLowRate) {
  // No file is opened: the choice depends on frame_count alone, so plain structs will do.
  Film intro = {}, lores = {}, full = {};
  intro.frame_count = 1416;
  lores.frame_count = 5000;
  struct Case {
    Film* full;
    int32_t frame;
    Film* film;
    int32_t film_frame;
  };
  // The intro has 1416 frames, so 1415 is its last and 1416 is frame 0 of the low-rate film. From
  // there that film advances one frame for every two: 1420 gives 4 / 2 = 2 and 1421 gives 5 / 2 =
  // 2. An open full film uses the timeline's own number.
  const Case cases[] = {
      {nullptr, 0, &intro, 0},       {nullptr, 1415, &intro, 1415}, {nullptr, 1416, &lores, 0},
      {nullptr, 1417, &lores, 0},    {nullptr, 1420, &lores, 2},    {nullptr, 1421, &lores, 2},
      {&full, 100, &full, 100},      {&full, 3000, &full, 3000},
  };
  full.frame_count = 9000;
  for (const Case& c : cases) {
    const FilmChoice got = film_choose(&intro, &lores, c.full, c.frame);
    EXPECT_EQ(got.film, c.film) << c.frame;
    EXPECT_EQ(got.frame, c.film_frame) << c.frame;
  }
  // A full film without frames, or no intro at all, leaves it to the others.
  Film empty_full = {};
  EXPECT_EQ(film_choose(&intro, &lores, &empty_full, 10).film, &intro);
  const FilmChoice before_lores = film_choose(nullptr, &lores, nullptr, 600);
  EXPECT_EQ(before_lores.film, &lores);
  // This is -408: the choice passes the negative number on, and film_show_frame turns it into
  // frame 0.
  EXPECT_EQ(before_lores.frame, (600 - 1416) / 2);
  EXPECT_EQ(film_choose(nullptr, nullptr, nullptr, 5).film, nullptr);
}

TEST_F(FilmTest, WithoutCinemaFadeNothingAdvances) {
  g_intro_film = open_new(FILM_INTRO_NAME);
  // Zero and a negative fade must both hold the timeline; a speed of 2 would show up at once in
  // g_film_frame.
  for (int32_t fade : {0, -4}) {
    g_cinema_fade = fade;
    g_film_speed = 2;
    g_film_frame = 30;
    const int64_t before = video_frames_decoded();
    for (int i = 0; i < 5; ++i) film_step();
    EXPECT_EQ(g_film_frame, 30);
    EXPECT_EQ(video_frames_decoded(), before);
    EXPECT_EQ(g_active_film, nullptr);
  }
}

TEST_F(FilmTest, TheLowRateFilmDecodesOnEverySecondTick) {
  g_lores_film = open_new("Graphics\\lores.bik");
  g_film_frame = 1416;
  const int64_t before = video_frames_decoded();
  for (int32_t tick = 1; tick <= 8; ++tick) {
    film_step();
    ASSERT_EQ(g_active_film, g_lores_film);
    // Comes down to tick / 2: tick 1 is timeline frame 1417 and shows 0, and tick 8 is 1424 and
    // shows 4. The odd ticks from 3 on repeat the frame before them and decode nothing.
    EXPECT_EQ(shown_number(g_lores_film), (1416 + tick - 1416) / 2) << tick;
  }
  // Frames 0, 1, 2, 3, 4 over eight ticks.
  EXPECT_EQ(video_frames_decoded() - before, 5);
  // A negative own frame (the timeline before the low-rate film) shows its frame 0.
  g_film_frame = 598;
  film_step();
  EXPECT_EQ(shown_number(g_lores_film), 0);
}

TEST_F(FilmTest, AnOpenFullFilmServesEveryFrame) {
  g_intro_film = open_new(FILM_INTRO_NAME);
  g_full_film = open_new("Graphics\\ntsc.bik");
  // Timeline frame 10 is within the intro's 64 frames too, so this shows that the full film comes
  // first.
  g_film_frame = 9;
  film_step();
  EXPECT_EQ(g_active_film, g_full_film);
  EXPECT_EQ(shown_number(g_full_film), 10);
}

// ---------------------------------------------------------------- the full film

TEST_F(FilmTest, TheFullFilmIsPolledPastTheIntroOnEveryTenthFrameAndOpensAfterItsFetch) {
  put_full("ntsc.bik");
  g_intro_film = open_new(FILM_INTRO_NAME);  // 64 frames
  g_film_frame = 0;
  // The intro ends at 64 frames, so 10 to 60 are multiples of ten that must not poll, and 70 is
  // the first that does.
  while (g_film_frame < 69) {
    film_step();
    ASSERT_EQ(g_film_fetch_state.load(), 0) << "polled at frame " << g_film_frame;
  }
  film_step();  // frame 70: the fetch thread starts; this poll finds nothing open yet
  EXPECT_EQ(g_full_film, nullptr);
  wait_for_fetch_state(1);
  ASSERT_EQ(g_film_fetch_state.load(), 1);
  for (int i = 0; i < 9; ++i) film_step();  // frames 71-79 do not poll
  EXPECT_EQ(g_full_film, nullptr);
  EXPECT_EQ(g_active_film, g_lores_film);
  film_step();  // frame 80: opened
  ASSERT_NE(g_full_film, nullptr);
  // The state goes from 0 (nothing fetched) to 1 (fetched, waiting to be opened) to 2 (opening
  // tried).
  EXPECT_EQ(g_film_fetch_state.load(), 2);
  EXPECT_EQ(g_active_film, g_full_film);
  // The full film has 64 frames, so timeline frame 80 wraps to 16.
  EXPECT_EQ(shown_number(g_full_film), 80 % 64);
  EXPECT_TRUE(film_poll_full());
}

TEST_F(FilmTest, TheFetchRunsOnceAndAFailedFullFilmIsNeverTriedAgain) {
  // No full film at first: the fetch fails, and a film that appears later is not fetched.
  EXPECT_FALSE(film_poll_full());
  // A failed fetch leaves the state at 0, so there is nothing to wait on. The pause lets the
  // thread finish its search before the film appears, or it might still find it.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  put_full("ntsc.bik");
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(film_poll_full());
  EXPECT_EQ(g_film_fetch_state.load(), 0);
  EXPECT_EQ(g_full_film, nullptr);
  // Also clears the memory of the failed fetch; without it the poll below would not fetch
  // random.bik.
  film_close_all();

  // A full film of random bytes: fetched, tried once, dropped.
  put_full("random.bik");
  EXPECT_FALSE(film_poll_full());
  wait_for_fetch_state(1);
  EXPECT_FALSE(film_poll_full());
  // State 2 is reached even though the file would not open, and that is why the good film put in
  // its place below is ignored.
  EXPECT_EQ(g_film_fetch_state.load(), 2);
  EXPECT_EQ(g_full_film, nullptr);
  put_full("ntsc.bik");
  EXPECT_FALSE(film_poll_full());
  EXPECT_EQ(g_full_film, nullptr);
}

TEST_F(FilmTest, WithoutAThreadTheFetchRunsInlineAndTheNextPollOpensTheFilm) {
  put_full("ntsc.bik");
  g_film_refuse_thread = 1;
  fake_now = 123456;
  // The three clocks start at a value other than fake_now, so the checks below show that the
  // inline fetch set them. It holds up the calling thread, and afterwards they stand at the
  // present time.
  g_now_ms = g_sim_clock_ms = g_film_clock_ms = 5;
  // No full film is open after the inline fetch, so this poll does not claim one.
  EXPECT_FALSE(film_poll_full());
  EXPECT_EQ(g_film_fetch_state.load(), 1);
  EXPECT_EQ(g_now_ms, 123456);
  EXPECT_EQ(g_sim_clock_ms, 123456);
  EXPECT_EQ(g_film_clock_ms, 123456);
  EXPECT_TRUE(film_poll_full());
  ASSERT_NE(g_full_film, nullptr);
  EXPECT_EQ(g_full_film->frame_count, 64);
  EXPECT_EQ(g_film_fetch_state.load(), 2);
}

TEST_F(FilmTest, ShutdownClosesEveryFilm) {
  g_intro_film = open_new(FILM_INTRO_NAME);
  g_lores_film = open_new("Graphics\\lores.bik");
  g_film_frame = 5;
  // One step sets g_active_film, so the null check on it after the close has something to prove.
  film_step();
  ASSERT_EQ(g_active_film, g_intro_film);
  film_close_all();
  EXPECT_EQ(g_intro_film, nullptr);
  EXPECT_EQ(g_lores_film, nullptr);
  EXPECT_EQ(g_full_film, nullptr);
  EXPECT_EQ(g_active_film, nullptr);
}

TEST_F(FilmTest, TheTextureStartsOpaqueBlack) {
  // SetUp has already made the texture black, so it is filled with another value first to show
  // that this call clears it.
  std::memset(g_film_image, 0x55, sizeof g_film_image);
  film_create_texture();
  for (size_t i = 0; i < sizeof g_film_image; i += 4) {
    ASSERT_TRUE(g_film_image[i] == 0 && g_film_image[i + 1] == 0 && g_film_image[i + 2] == 0 &&
                g_film_image[i + 3] == 255);
  }
  EXPECT_TRUE(film_texture_exists());
}

}  // namespace
