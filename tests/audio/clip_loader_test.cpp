// The cinema clip loader: its thread against the main thread (run under the thread sanitizer with
// the other sound tests), the synchronous mode, and the download wait through a content double.
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "audio_fixture.h"
#include "modes/cinema.h"
#include "platform/content.h"
#include "support/temp_roots.h"

namespace {

void write_wav(const std::string& path, int32_t frames) {
  SF_INFO info = {};
  info.samplerate = 44100;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(sf, nullptr) << path;
  std::vector<int16_t> data(static_cast<size_t>(frames));
  for (int32_t k = 0; k < frames; ++k) data[static_cast<size_t>(k)] = ramp(k);
  sf_writef_short(sf, data.data(), frames);
  sf_close(sf);
}

// What the loader's file reads saw, in order, from either thread.
std::mutex g_log_lock;
std::vector<std::string> g_log;
void log_line(const std::string& s) {
  std::lock_guard<std::mutex> hold(g_log_lock);
  g_log.push_back(s);
}
std::vector<std::string> log_copy() {
  std::lock_guard<std::mutex> hold(g_log_lock);
  return g_log;
}

// The file layer's callbacks with a slow first clip and a note of each open and close.
std::string g_slow_name;
intptr_t slow_open(const char* name) {
  const std::string n = name;
  if (n == g_slow_name) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  log_line("open " + n + (snd_sample_loaded(SAMPLE_LOADING) ? " (sample 0 held)" : " (sample 0 empty)"));
  return snd_file_open(name);
}
void noted_close(intptr_t handle) {
  snd_file_close(handle);
  log_line("close");
}
const SndFileCallbacks kNotedFiles = {slow_open, noted_close, snd_file_read, snd_file_seek, snd_file_tell};

class ClipLoaderTest : public AudioTest {
 protected:
  TempRoots roots;
  ClipLoaderServices saved = g_clip_services;

  void SetUp() override {
    AudioTest::SetUp();
    cinema_reset_state();
    roots.mount();
    // Wave data under the clips' names: the decoder goes by the bytes, not the extension.
    std::filesystem::create_directories(roots.data + "/sounds");
    write_wav(roots.data + "/sounds/Movie_clip_1.ogg", 44100);
    write_wav(roots.data + "/sounds/Movie_clip_2.ogg", 4410);
    std::lock_guard<std::mutex> hold(g_log_lock);
    g_log.clear();
  }
  void TearDown() override {
    cinema_reset_state();
    g_clip_services = saved;
    app_set_clock(nullptr);
    AudioTest::TearDown();
  }
};

TEST_F(ClipLoaderTest, ASecondLoadWaitsForTheFirstClipAndFreesIt) {
  g_slow_name = g_cinema_clips[0].file;
  snd_set_file_callbacks(&kNotedFiles);
  story_load_clip(g_cinema_clips[0].file);
  EXPECT_TRUE(story_clip_pending()) << "the first load runs on its own thread";
  story_load_clip(g_cinema_clips[2].file);
  log_line("second returned");
  cinema_join_loader();
  const std::vector<std::string> log = log_copy();
  const std::vector<std::string> want = {"open sounds\\Movie_clip_1.ogg (sample 0 empty)", "close", "second returned",
                                         "open sounds\\Movie_clip_2.ogg (sample 0 empty)", "close"};
  // The first clip was decoded and stored before the second call returned; the second load
  // freed it before it opened its own file.
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[0], want[0]);
  EXPECT_EQ(log[1], want[1]);
  const auto second = std::find(log.begin(), log.end(), "second returned");
  const auto open_2 = std::find(log.begin(), log.end(), want[3]);
  EXPECT_LT(std::distance(log.begin(), std::find(log.begin(), log.end(), want[1])), std::distance(log.begin(), second));
  EXPECT_NE(open_2, log.end()) << "the first clip was still held when the second was opened";
  EXPECT_FALSE(story_clip_pending());
  EXPECT_EQ(g_clip_sample.load(), SAMPLE_LOADING);
  EXPECT_EQ(snd_sample_frames(SAMPLE_LOADING), 4410);
}

TEST_F(ClipLoaderTest, TheMainThreadPlaysTheClipOnlyOnceTheLoaderIsDone) {
  // The loader stores the sample while the main thread asks and plays: no race on either value.
  std::vector<int16_t> out(2 * 128);
  for (int32_t round = 0; round < 6; ++round) {
    story_load_clip(round % 2 ? g_cinema_clips[0].file : g_cinema_clips[2].file);
    int32_t asked = 0;
    while (story_clip_pending()) {
      story_play_clip();  // nothing while pending
      snd_render(out.data(), 128);
      ++asked;
    }
    story_play_clip();
    EXPECT_TRUE(snd_is_playing(CH_CINEMA)) << round;
    EXPECT_EQ(snd_sample_frames(SAMPLE_LOADING), round % 2 ? 44100 : 4410);
  }
}

TEST_F(ClipLoaderTest, TheLoaderKeepsItsOwnCopyOfTheName) {
  // The story passes a name built on its stack and goes on at once; the thread opens the file
  // later, so it must not read the caller's buffer.
  snd_set_file_callbacks(&kNotedFiles);
  for (int32_t round = 0; round < 8; ++round) {
    {
      std::lock_guard<std::mutex> hold(g_log_lock);
      g_log.clear();
    }
    char name[64];
    std::snprintf(name, sizeof name, "%s", g_cinema_clips[round % 2 ? 0 : 2].file);
    story_load_clip(name);
    std::memset(name, 'x', sizeof name - 1);
    name[sizeof name - 1] = 0;
    cinema_join_loader();
    const std::vector<std::string> log = log_copy();
    ASSERT_FALSE(log.empty()) << round;
    EXPECT_EQ(log[0], std::string("open ") + g_cinema_clips[round % 2 ? 0 : 2].file + " (sample 0 empty)")
        << round;
    EXPECT_EQ(g_clip_sample.load(), SAMPLE_LOADING) << round;
  }
}

TEST_F(ClipLoaderTest, TheSynchronousModeLoadsOnTheCaller) {
  cinema_set_synchronous_loads(true);
  story_load_clip("Sounds\\Movie_Clip_1.ogg");  // the story's spelling of row 0's file
  EXPECT_FALSE(story_clip_pending());
  EXPECT_EQ(g_clip_sample.load(), SAMPLE_LOADING);
  EXPECT_EQ(snd_sample_frames(SAMPLE_LOADING), 44100);
  story_load_clip("Sounds\\Movie_Clip_9.ogg");  // missing: no clip, a silent cinema
  EXPECT_EQ(g_clip_sample.load(), CINEMA_CLIP_SAMPLE_NONE);
  EXPECT_FALSE(snd_sample_loaded(SAMPLE_LOADING));
  story_play_clip();
  EXPECT_FALSE(snd_is_playing(CH_CINEMA));
}

// ---------------------------------------------------------------- the download wait

struct Download {
  int32_t pending_polls = 0;  // polls answered with error 23 before the call finishes
  int32_t waits = 0;
  std::string list;
  std::vector<std::pair<int32_t, int32_t>> frames;  // (notice shown, percent) of each frame drawn
};
Download g_download;

bool not_there(const char*, ContentError* err) {
  *err = {};
  return false;
}
bool there(const char*, ContentError* err) {
  *err = {};
  return true;
}
int32_t wait_call(const char* list, ContentError* err) {
  *err = {};
  g_download.waits += 1;
  g_download.list = list;
  return 7;
}
int32_t no_call(const char*, ContentError* err) {
  *err = {};
  g_download.waits += 1;
  return 0;
}
bool poll_call(int32_t call, ContentProgress* progress, ContentError* err) {
  *err = {};
  EXPECT_EQ(call, 7);
  if (g_download.pending_polls <= 0) return true;
  const int32_t done = 4 - g_download.pending_polls;  // 1, 2, 3
  g_download.pending_polls -= 1;
  progress->valid = 1;
  progress->value = (done * 25 << 12) + 4095;  // 25%, 50%, 75% and a fraction
  err->code = CONTENT_CALL_PENDING;
  return false;
}
void count_frame() { g_download.frames.push_back({g_clip_downloading, g_clip_download_percent}); }
int32_t present() { return 987654; }

TEST_F(ClipLoaderTest, AWaitedDownloadShowsTheNoticeEachFrameThenPutsTheClocksAtThePresent) {
  g_download = {};
  g_download.pending_polls = 3;
  g_clip_services = {not_there, wait_call, poll_call, count_frame};
  app_set_clock(present);
  g_now_ms = g_sim_clock_ms = g_film_clock_ms = 5;
  cinema_set_synchronous_loads(true);
  story_load_clip(g_cinema_clips[3].file);
  EXPECT_EQ(g_download.list, "Movie_clip_3.lst");
  const std::vector<std::pair<int32_t, int32_t>> want = {{1, 25}, {1, 50}, {1, 75}};
  EXPECT_EQ(g_download.frames, want);
  EXPECT_EQ(g_clip_downloading, 0);
  EXPECT_EQ(g_now_ms, 987654);
  EXPECT_EQ(g_sim_clock_ms, 987654);
  EXPECT_EQ(g_film_clock_ms, 987654);
}

TEST_F(ClipLoaderTest, AnAvailableFileOrAWaitThatCannotStartTouchesNeitherClocksNorNotice) {
  for (bool available : {true, false}) {
    g_download = {};
    g_clip_services = {available ? there : not_there, available ? wait_call : no_call, poll_call, count_frame};
    app_set_clock(present);
    g_now_ms = g_sim_clock_ms = g_film_clock_ms = 5;
    cinema_set_synchronous_loads(true);
    story_load_clip(g_cinema_clips[0].file);
    EXPECT_EQ(g_download.waits, available ? 0 : 1);
    EXPECT_TRUE(g_download.frames.empty());
    EXPECT_EQ(g_clip_downloading, 0);
    EXPECT_EQ(g_now_ms, 5);
    EXPECT_EQ(g_sim_clock_ms, 5);
    EXPECT_EQ(g_film_clock_ms, 5);
    EXPECT_EQ(snd_sample_frames(SAMPLE_LOADING), 44100) << "the load is tried all the same";
  }
}

}  // namespace
