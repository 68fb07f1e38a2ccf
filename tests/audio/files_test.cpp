// Sound files through the file callbacks: the sample table, the file search, decoding and its
// checks, the stream, and reloading a sample while it plays. The fixture writes WAV and Ogg files
// at test time under names cased differently from the game's paths.
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/loading.h"
#include "audio_fixture.h"
#include "platform/content.h"

namespace {

// Builds real sound files in a temporary folder tree for each test, then drives the loading,
// search and stream calls against them. The writers at the top make the parent folders first, and
// SoundFilesTest mounts the data and user folders so that the game's backslash paths resolve to
// those files. Most mono files hold ramp(k), so an output value can be matched to its source
// frame. Loaded samples are checked through their mixer slots, streams through rendered blocks at
// pan 0. Where a result depends on another thread, the test waits for buffered frames or joins the
// thread before judging it.
void make_dirs(const std::string& path) {
  std::string partial;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      // The result of mkdir is ignored, so a folder that already exists does no harm. For /tmp/a
      // the leading slash finds partial empty and makes nothing, then /tmp and /tmp/a are tried in
      // turn; the last one has no slash after it and is reached through i == path.size().
      if (!partial.empty()) mkdir(partial.c_str(), 0755);
    }
    if (i < path.size()) partial += path[i];
  }
}

// Writes frames frames of channels channels; frame k, channel c holds value(k, c).
template <typename F>
void write_sound(const std::string& path, int32_t format, int32_t frames, int32_t channels, int32_t rate, F value) {
  // The path must contain a slash: without one, rfind gives npos and substr returns the whole
  // name, so a folder would be made where the file should go.
  make_dirs(path.substr(0, path.rfind('/')));
  SF_INFO info = {};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
  // A fatal assertion returns from this helper only; the calling test is marked failed but runs
  // on. sf_strerror gets null because a failed open leaves no handle to ask.
  ASSERT_NE(sf, nullptr) << path << ": " << sf_strerror(nullptr);
  std::vector<int16_t> data(static_cast<size_t>(frames) * channels);
  for (int32_t k = 0; k < frames; ++k) {
    for (int32_t c = 0; c < channels; ++c) data[static_cast<size_t>(k) * channels + c] = value(k, c);
  }
  sf_writef_short(sf, data.data(), frames);
  // The header is final only after the close, so the file must not be read before this point.
  sf_close(sf);
}

constexpr int32_t WAV16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int32_t OGG = SF_FORMAT_OGG | SF_FORMAT_VORBIS;

void write_wav_ramp(const std::string& path, int32_t frames, int32_t rate = 44100) {
  write_sound(path, WAV16, frames, 1, rate, [](int32_t k, int32_t) { return ramp(k); });
}

void write_bytes(const std::string& path, const std::string& bytes) {
  make_dirs(path.substr(0, path.rfind('/')));
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

class SoundFilesTest : public AudioTest {
 protected:
  std::string data_;
  std::string user_;

  void SetUp() override {
    AudioTest::SetUp();
    // mkdtemp replaces the X characters in place, so the name has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/velmora_sound_XXXXXX";
    const char* root = mkdtemp(tmpl);
    ASSERT_NE(root, nullptr);
    root_ = root;
    data_ = root_ + "/data";
    user_ = root_ + "/user";
    // Only the data folder is made here. A test that writes below user_ creates that folder itself
    // through the writers.
    make_dirs(data_);
    ContentError err = {};
    ASSERT_TRUE(content_startup(&err));
    ASSERT_TRUE(content_mount(data_.c_str(), user_.c_str(), &err)) << err.description;
  }

  void TearDown() override {
    // The audio side goes down before its files are deleted, the reverse of the order in SetUp.
    AudioTest::TearDown();
    const std::string command = "rm -rf '" + root_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }

 private:
  std::string root_;
};

TEST_F(SoundFilesTest, SampleTableLoadsWhatIsPresentIntoItsNumbers) {
  // One folder, spelled differently from both "Sounds\\" and "sounds\\".
  write_wav_ramp(data_ + "/SoUnDs/MUSIC_LOOP_1.WAV", 500);
  write_sound(data_ + "/SoUnDs/atmos_crowd_cheer.OGG", OGG, 4000, 1, 22050,
              [](int32_t k, int32_t) { return static_cast<int16_t>((k % 100) * 100); });
  write_wav_ramp(data_ + "/SoUnDs/Wind.wav", 300);
  write_wav_ramp(user_ + "/sounds/shuriken_throw.wav", 200);  // the user folder counts too
  // These numbers hold 77 frames before the load. Afterwards 2 must be empty, because its file is
  // missing, while the other eight must still have their 77 frames, because the load leaves them
  // alone.
  for (SampleId s : {2, 16, 56, 60, 66, 75, 77, 95, 99}) put_ramp(s, 77, 44100, false);
  g_load_progress = 0.0f;

  snd_load_samples();

  EXPECT_NEAR(g_load_progress, 71.0f / 295.0f, 1e-5f);
  Mixer* m = snd_mixer();
  struct Case {
    SampleId id;
    int32_t frames;
    int32_t rate;
    bool looping;
  };
  for (const Case& c : {Case{1, 500, 44100, true}, Case{14, 4000, 22050, false}, Case{27, 300, 44100, true},
                        Case{94, 200, 44100, false}}) {
    const MixerSample* s = mixer_slot_get(m, c.id);
    ASSERT_NE(s, nullptr) << c.id;
    EXPECT_EQ(s->frames, c.frames) << c.id;
    EXPECT_EQ(s->rate, c.rate) << c.id;
    EXPECT_EQ(s->looping != 0, c.looping) << c.id;
  }
  // Exact content is checked on a WAV only; Vorbis is lossy, so the Ogg sample is judged by its
  // length and rate.
  EXPECT_EQ(mixer_slot_get(m, 1)->data[123], ramp(123));
  for (SampleId s : {2, 3, 11, 13, 31, 55, 79, 89}) EXPECT_FALSE(snd_sample_loaded(s)) << s;
  for (SampleId s : {16, 56, 60, 66, 75, 77, 95, 99}) EXPECT_EQ(snd_sample_frames(s), 77) << s;
}

TEST_F(SoundFilesTest, FindSoundFileTriesWavThenMp3ThenOgg) {
  // One byte is enough as content, since the search goes by name and does not decode.
  write_bytes(data_ + "/Mod_Skins/FOO.wav", "x");
  write_bytes(data_ + "/Mod_Skins/foo.mp3", "x");
  write_bytes(data_ + "/Mod_Skins/bar.OGG", "x");
  write_bytes(data_ + "/Mod_Skins/bar.mp3", "x");
  write_bytes(data_ + "/Mod_Skins/baz.ogg", "x");
  write_bytes(user_ + "/a.b.wav", "x");
  write_bytes(data_ + "/x.wav", "x");
  struct Case {
    const char* path;
    const char* want;  // null: none
  };
  // The result keeps the caller's spelling, so FOO.wav on disk comes back as foo.wav. Only the
  // text after the last dot is replaced: a.b.png becomes a.b.wav, and an empty extension as in
  // "x." counts too. x.wav exists in the data folder, so the null results for the rooted path and
  // the one through ".." show that such paths are refused, not just unmatched.
  const Case cases[] = {
      {"mod_skins\\foo.png", "mod_skins\\foo.wav"}, {"mod_skins\\bar.png", "mod_skins\\bar.mp3"},
      {"mod_skins\\baz.tga", "mod_skins\\baz.ogg"}, {"mod_skins\\none.png", nullptr},
      {"noext", nullptr},                           {"a.b.png", "a.b.wav"},
      {"mod.skins\\foo", nullptr},                  {"..\\data\\x.png", nullptr},
      {"/x.png", nullptr},                          {"x.", "x.wav"},
  };
  for (const Case& c : cases) {
    const char* got = snd_find_sound_file(c.path);
    if (c.want) {
      ASSERT_NE(got, nullptr) << c.path;
      EXPECT_STREQ(got, c.want) << c.path;
    } else {
      EXPECT_EQ(got, nullptr) << c.path;
    }
  }
  // 259 characters fit the buffer, 260 do not.
  std::string longest(255, 'x');
  write_bytes(data_ + "/" + std::string(251, 'x') + ".wav", "x");
  EXPECT_NE(snd_find_sound_file((std::string(251, 'x') + ".png").c_str()), nullptr);
  longest += ".png";
  EXPECT_EQ(snd_find_sound_file(longest.c_str()), nullptr);
  EXPECT_EQ(snd_find_sound_file(nullptr), nullptr);
}

TEST_F(SoundFilesTest, DecodingKeepsStereoMixesDownMoreAndKeepsTheRate) {
  write_sound(data_ + "/Sounds/stereo.wav", WAV16, 100, 2, 32000,
              [](int32_t k, int32_t c) { return static_cast<int16_t>(c == 0 ? k : -k); });
  write_sound(data_ + "/Sounds/six.wav", WAV16, 100, 6, 48000,
              [](int32_t k, int32_t c) { return static_cast<int16_t>(c * 100 + k); });
  ASSERT_TRUE(snd_load_sample(40, "sounds\\STEREO.wav", false));
  const MixerSample* s = mixer_slot_get(snd_mixer(), 40);
  EXPECT_EQ(s->channels, 2);
  EXPECT_EQ(s->rate, 32000);
  // Stereo data is interleaved, so frame 7 has its left value at index 14 and its right value at
  // 15.
  EXPECT_EQ(s->data[2 * 7], 7);
  EXPECT_EQ(s->data[2 * 7 + 1], -7);
  ASSERT_TRUE(snd_load_sample(41, "sounds\\six.wav", true));
  s = mixer_slot_get(snd_mixer(), 41);
  EXPECT_EQ(s->channels, 1);
  EXPECT_EQ(s->data[7], 250 + 7);  // the mean of 7, 107, ..., 507
  snd_play_sample(3, 41);
  // A channel starts at the rate of the file, here 48000, whatever the output rate is.
  EXPECT_EQ(snd_get_frequency(3), 48000);
}

TEST_F(SoundFilesTest, BadOrMissingFilesLeaveTheNumberEmpty) {
  // The number starts out loaded and playing, so the first failed load has to empty it and stop
  // channel 5. The later paths in the loop meet a number that is already empty.
  put_ramp(67, 100, 44100, true);
  snd_play_sample(5, 67);
  write_sound(data_ + "/mod_skins/slow.wav", WAV16, 100, 1, 800, [](int32_t, int32_t) { return 0; });
  // At 1000 frames a second the limit of ten minutes is 600,000 frames, and this file is one frame
  // over it.
  write_sound(data_ + "/mod_skins/long.wav", WAV16, 600 * 1000 + 1, 1, 1000, [](int32_t, int32_t) { return 0; });
  write_sound(data_ + "/mod_skins/ten.wav", WAV16, 600 * 1000, 1, 1000, [](int32_t, int32_t) { return 0; });
  write_bytes(data_ + "/mod_skins/junk.wav", std::string(5000, 'j'));
  write_bytes(data_ + "/mod_skins/short.wav", "RIFF\x24\x00\x00\x00WAVEfmt ");
  for (const char* path : {"mod_skins\\slow.wav", "mod_skins\\long.wav", "mod_skins\\junk.wav", "mod_skins\\short.wav",
                           "mod_skins\\missing.ogg", "", "..\\escape.wav"}) {
    EXPECT_FALSE(snd_load_sample(67, path, true)) << path;
    EXPECT_FALSE(snd_sample_loaded(67)) << path;
  }
  EXPECT_FALSE(snd_is_playing(5));  // the old voice stopped with its sample
  // The same file loads into 67 just below, so these two calls fail because of the number alone.
  EXPECT_FALSE(snd_load_sample(128, "mod_skins\\ten.wav", true));
  EXPECT_FALSE(snd_load_sample(-1, "mod_skins\\ten.wav", true));
  EXPECT_TRUE(snd_load_sample(67, "mod_skins\\ten.wav", true));  // exactly ten minutes is fine
  snd_play_sample(5, 67);
  EXPECT_EQ(snd_get_frequency(5), 1000);
  // The arguments are channels, rate and frames. The lowest accepted rate, 1000, is covered by
  // ten.wav above.
  EXPECT_FALSE(snd_decode_check_format(0, 44100, 10));
  EXPECT_FALSE(snd_decode_check_format(65, 44100, 10));
  EXPECT_FALSE(snd_decode_check_format(2, 999, 10));
  EXPECT_FALSE(snd_decode_check_format(2, 192001, 10));
  EXPECT_TRUE(snd_decode_check_format(2, 192000, 10));
  EXPECT_FALSE(snd_decode_check_format(2, 44100, 0));
}

// Waits (bounded) until the stream has at least frames frames buffered or has ended.
void wait_buffered(SndStream* stream, uint64_t frames) {
  MixerRing* ring = mixer_stream_ring(stream);
  for (int32_t i = 0; i < 2000; ++i) {
    // The difference of the two counts is what is buffered now. On a timeout the function returns
    // without a word, and the caller's own checks have to show the failure.
    if (ring->write_count.load() - ring->read_count.load() >= frames || ring->ended.load()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST_F(SoundFilesTest, LoopingStreamPlaysOnItsChannelAndWraps) {
  write_wav_ramp(data_ + "/Movies/Movie_Sound/Track.wav", 3000);
  SndStream* stream = snd_stream_open("movies\\movie_sound\\track.wav", true);
  ASSERT_NE(stream, nullptr);
  snd_stream_play(CH_CROWD, stream);
  EXPECT_TRUE(snd_is_playing(CH_CROWD));
  EXPECT_EQ(snd_get_frequency(CH_CROWD), 44100);
  snd_set_pan(CH_CROWD, 0);
  const std::vector<int16_t> out = render(7000);
  // 7000 frames cross the end of the 3000-frame file twice, at output frames 3000 and 6000.
  for (int32_t k = 0; k < 7000; ++k) ASSERT_EQ(out[2 * k], ramp(k % 3000)) << k;

  snd_stream_stop(stream);
  EXPECT_FALSE(snd_is_playing(CH_CROWD));
  for (int16_t v : render(100)) ASSERT_EQ(v, 0);
  // Started again, it plays from its first frame.
  snd_stream_play(CH_CROWD, stream);
  snd_set_pan(CH_CROWD, 0);
  EXPECT_EQ(render(1)[0], ramp(0));

  put_ramp(13, 100, 44100, true);
  snd_play_sample(CH_CROWD, 13);
  EXPECT_EQ(snd_channel_sample(CH_CROWD), 13);
  snd_stream_play(CH_CROWD, stream);
  // A channel that plays a stream has no sample number, so SAMPLE_NONE does not mean that the
  // channel is silent.
  EXPECT_EQ(snd_channel_sample(CH_CROWD), SAMPLE_NONE);
  EXPECT_TRUE(snd_is_playing(CH_CROWD));
  snd_stream_close(stream);
  EXPECT_FALSE(snd_is_playing(CH_CROWD));
  for (int16_t v : render(100)) ASSERT_EQ(v, 0);
}

TEST_F(SoundFilesTest, StreamLongerThanItsRingIsFedAheadAndLoops) {
  const int32_t frames = 100000;  // more than two rings of a second
  write_wav_ramp(data_ + "/sounds/long.wav", frames);
  SndStream* stream = snd_stream_open("sounds\\long.wav", true);
  ASSERT_NE(stream, nullptr);
  snd_stream_play(CH_CROWD, stream);
  snd_set_pan(CH_CROWD, 0);
  int32_t k = 0;
  while (k < frames + 5000) {
    // Rendering runs faster than real time, so each block waits until its 512 frames are there;
    // otherwise the comparison would depend on how fast the stream is filled.
    wait_buffered(stream, 512);
    const std::vector<int16_t> out = render(512);
    // The wrap falls inside a block: 195 blocks make 99,840 frames, so frame 0 comes round again
    // 160 frames into the next one.
    for (int32_t i = 0; i < 512; ++i, ++k) ASSERT_EQ(out[2 * i], ramp(k % frames)) << k;
  }
  snd_stream_close(stream);
}

TEST_F(SoundFilesTest, OnceStreamEndsAndMissingStreamIsNull) {
  write_wav_ramp(data_ + "/sounds/short.wav", 1000);
  EXPECT_EQ(snd_stream_open("sounds\\absent.ogg", true), nullptr);
  snd_stream_play(CH_CROWD, nullptr);
  EXPECT_FALSE(snd_is_playing(CH_CROWD));
  SndStream* stream = snd_stream_open("sounds\\short.wav", false);
  ASSERT_NE(stream, nullptr);
  snd_stream_play(CH_CROWD, stream);
  wait_buffered(stream, 1000);
  // 500 frames more than the file holds, so that the mixer runs past the end and stops the
  // channel.
  render(1500);
  EXPECT_FALSE(snd_is_playing(CH_CROWD));
  snd_stream_close(stream);
}

// Replaces a sample from one thread while another plays, moves and renders it. Which clip a block
// comes from depends on timing, so the rendered frames are not compared; only the final length is.
TEST_F(SoundFilesTest, ReloadingSampleZeroWhileItPlays) {
  write_wav_ramp(data_ + "/sounds/Movie_clip_1.wav", 2000);
  write_wav_ramp(data_ + "/sounds/Movie_clip_2.wav", 3000);
  ASSERT_TRUE(snd_load_sample(SAMPLE_LOADING, "sounds\\movie_clip_1.wav", false));
  std::atomic<bool> done{false};
  std::thread loader([&] {
    for (int32_t i = 0; i < 100; ++i) {
      // Even passes load clip 2, so the length changes from 2000 to 3000 and back with each load.
      snd_load_sample(SAMPLE_LOADING, i % 2 ? "sounds\\movie_clip_1.wav" : "sounds\\movie_clip_2.wav", false);
    }
    done = true;
  });
  std::vector<int16_t> out(2 * 256);
  int32_t renders = 0;
  // At least 50 blocks are rendered even if the loader finishes first, and rendering goes on for
  // as long as it is still loading.
  while (!done || renders < 50) {
    if (!snd_is_playing(CH_CINEMA)) snd_play_sample(CH_CINEMA, SAMPLE_LOADING);
    // The position grows by 7 each pass and from pass 286 on (2002) lies past the end of the
    // shorter clip. That ends the one-shot, and the next pass starts it again.
    snd_set_position(CH_CINEMA, renders * 7);
    snd_render(out.data(), 256);
    renders += 1;
  }
  loader.join();
  const int32_t length = snd_sample_frames(SAMPLE_LOADING);
  EXPECT_TRUE(length == 2000 || length == 3000);
}

}  // namespace
