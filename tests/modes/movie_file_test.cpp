// Movie files on a temporary user folder: the reset, a save and load of the whole block, every
// refusal of a bad file (block and soundtrack untouched, a message naming file and reason),
// forced terminators, typed names that would leave the movies folder, the soundtrack lookup,
// and a save that fails without losing what was there.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "modes/movie_file.h"
#include "support/program_reset.h"
#include "support/temp_roots.h"
#include "ui/msglog.h"

namespace {

namespace fs = std::filesystem;

// A 16-bit mono WAV of `frames` silent frames at 8000 Hz.
std::string tiny_wav(int32_t frames) {
  // Both lambdas write the low byte first, as WAV files need, since char() keeps only the low
  // eight bits: 8000 is 0x1F40 and becomes 40 1F 00 00.
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint32_t v) { return std::string{char(v), char(v >> 8)}; };
  // One 16-bit mono frame is two bytes, so 800 frames give 1600 data bytes. The RIFF size adds the
  // 36 header bytes that follow its own field, 1636 here, and the 16000 is 8000 frames a second
  // times those two bytes.
  const uint32_t data = static_cast<uint32_t>(frames) * 2;
  return "RIFF" + u32(36 + data) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(16000) + u16(2) +
         u16(16) + "data" + u32(data) + std::string(data, '\0');
}

// Every test starts from reset program state, with its own user folder and a running sound engine.
// A test types a movie name through name_file, calls the save or load, and reads the reason for a
// refusal back from the first log line.
class MovieFile : public ::testing::Test {
 protected:
  void SetUp() override {
    program_reset_all_state();
    roots_ = std::make_unique<TempRoots>();
    fs::create_directories(roots_->user + "/movies/movie_sound");
    snd_init(44100, 42);
    saved_ = std::make_unique<Movie>();
  }
  void TearDown() override {
    program_reset_all_state();
    snd_shutdown();
    // The folder is released last because the sound engine may have a stream open on a file in it
    // until snd_shutdown returns.
    roots_.reset();
  }

  // A block that passes every check, with something in every field.
  static void valid_block(Movie* m) {
    // Zeroing the whole struct also sets any padding and the unused tail of each string, so blocks
    // can be compared with memcmp and encode to the same bytes each time.
    std::memset(m, 0, sizeof *m);
    cursor_init_tracks(m->tracks);
    // Every 97th record gets a position, so the tracks are not one uniform pattern. The modulo
    // keeps x below 700: record 679 gets 679, and record 776 wraps to 76.
    for (int32_t i = 0; i < MOVIE_TRACK_RECORDS; i += 97) {
      m->tracks[i].x = m->tracks[i].x_copy = static_cast<float>(i % 700);
      m->tracks[i].left = 1;
    }
    m->location = 3;
    m->player_count = 2;
    // The teams must agree with the player count of 2 set above: seats 0 and 1 have teams 0 and 1,
    // and the other seats are free with -1, a value the loader accepts only for a free seat.
    for (int32_t j = 0; j < MOVIE_SEATS; ++j) {
      m->characters[j] = j;
      m->teams[j] = j < 2 ? j : -1;
    }
    m->created_tick = 123456;
    for (int32_t i = 0; i < MOVIE_SCRIPT_LINES; ++i) m->script_frame[i] = MOVIE_NO_LINE;
    std::strcpy(m->script_text[0], "hello");
    m->script_frame[0] = 0;
    m->length = 500;
    std::strcpy(m->name, "A NAME");
    std::strcpy(m->soundtrack, "NONE");
  }

  // A movie file's bytes: N then the encoding of `m`.
  static std::string file_of(const Movie& m) {
    std::vector<uint8_t> out(MOVIE_ENCODE_BYTES);
    const int32_t n = movie_compress(reinterpret_cast<const uint8_t*>(&m), out.data(), MOVIE_BYTES);
    // N is written low byte first and counts only the encoded bytes, not its own four, so the file
    // is N + 4 bytes long.
    std::string bytes = {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
    bytes.append(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n));
    return bytes;
  }

  std::string movie_file(const std::string& name) const { return roots_->user + "/movies/" + name + ".VLMR_MOVIE"; }
  void put_movie(const std::string& name, const std::string& bytes) const {
    TempRoots::put(roots_->user, "movies/" + name + ".VLMR_MOVIE", bytes);
  }
  void put_sound(const std::string& file, const std::string& bytes) const {
    TempRoots::put(roots_->user, "movies/movie_sound/" + file, bytes);
  }
  static void name_file(const char* name) { std::snprintf(g_movie_file_name, sizeof g_movie_file_name, "%s", name); }
  // Tests that look for a refusal blank this line before the call, so that a message left by an
  // earlier case cannot satisfy the check.
  static std::string last_message() { return g_log_lines[0].text; }

  std::unique_ptr<TempRoots> roots_;
  std::unique_ptr<Movie> saved_;
};

TEST_F(MovieFile, ResetClearsWhatARecordingWritesAndKeepsTheRest) {
  valid_block(&g_movie);
  // This is a reference into the block, so the checks after movie_reset see what the reset did to
  // this record. The positions 5 to 8 all differ, which shows a field that was swapped with
  // another as well as one that was lost.
  PlayerInput& in = g_movie.tracks[12345];
  in = PlayerInput{5.0f, 6.0f, 7.0f, 8.0f, 3, 1, 1, 1, 0, {}};
  std::strcpy(g_movie.soundtrack, "theme");
  g_movie_frame = 77;
  // A fixed clock makes the creation tick predictable: the reset must store 4242 over the 123456
  // that valid_block put there.
  g_movie_clock = [] { return 4242u; };
  movie_reset();
  EXPECT_EQ(g_movie.length, 0);
  EXPECT_EQ(g_movie_frame, 0);
  EXPECT_EQ(in.x, 0.0f);
  EXPECT_EQ(in.y, 0.0f);
  EXPECT_EQ(in.left, 0);
  EXPECT_EQ(in.right, 0);
  // Only x, y, left and right are cleared in a track record. The copies, the raw mouse index and
  // the previous button state have to survive the reset.
  EXPECT_EQ(in.x_copy, 7.0f);
  EXPECT_EQ(in.y_copy, 8.0f);
  EXPECT_EQ(in.raw_mouse, 3);
  EXPECT_EQ(in.prev_left, 1);
  for (int32_t i = 0; i < MOVIE_SCRIPT_LINES; ++i) {
    EXPECT_EQ(g_movie.script_text[i][0], 0);
    EXPECT_EQ(g_movie.script_frame[i], MOVIE_NO_LINE);
    EXPECT_EQ(g_movie.script_speaker[i], 0);
  }
  EXPECT_STREQ(g_movie.name, "THE MOVIE WITH NO NAME");  // text_lookup of a missing key: the key
  EXPECT_EQ(g_movie.created_tick, 4242u);
  // The location, seats, player count and soundtrack keep the values set above, so a reset does
  // not lose the chosen setup.
  EXPECT_EQ(g_movie.location, 3);
  EXPECT_EQ(g_movie.characters[1], 1);
  EXPECT_EQ(g_movie.teams[1], 1);
  EXPECT_EQ(g_movie.player_count, 2);
  EXPECT_STREQ(g_movie.soundtrack, "theme");
}

TEST_F(MovieFile, SavesAndLoadsTheWholeBlock) {
  valid_block(&g_movie);
  name_file("take one");
  ASSERT_TRUE(movie_save());
  EXPECT_STREQ(g_movie.name, "take one");  // the file's name becomes the movie's
  const std::string bytes = TempRoots::slurp(movie_file("take one"));
  ASSERT_GE(bytes.size(), 4u);
  uint32_t n = 0;
  std::memcpy(&n, bytes.data(), 4);
  EXPECT_EQ(n + 4, bytes.size());
  // The copy is taken after the save because movie_save changes the name in the block; an earlier
  // copy would still hold "A NAME" and fail the comparison.
  std::memcpy(saved_.get(), &g_movie, sizeof g_movie);
  // The filler makes a load that writes nothing, or only part of the block, fail the comparison.
  // With a null argument movie_load uses the name typed through name_file.
  std::memset(&g_movie, 0x5A, sizeof g_movie);
  ASSERT_TRUE(movie_load(nullptr));
  EXPECT_EQ(std::memcmp(&g_movie, saved_.get(), sizeof g_movie), 0);
}

// One bad file: reason is a piece of text the logged message must contain, and make builds the
// file's bytes from the good block or from the good file.
struct Refusal {
  const char* what;
  const char* reason;
  std::function<std::string(const Movie& good, const std::string& file)> make;
};

// Puts any N in front of the data without checking it against the data's length, so a case can
// make the two disagree.
std::string with_n(uint32_t n, std::string rest) {
  return std::string{char(n), char(n >> 8), char(n >> 16), char(n >> 24)} + rest;
}

TEST_F(MovieFile, BadFilesAreRefusedWithTheBlockAndSoundtrackAsTheyWere) {
  // Changes one field in a copy of the good block and encodes it again, so N and the encoding are
  // right and only that field can cause the refusal. The change is captured by value because the
  // returned function runs after this call has ended.
  auto field = [](std::function<void(Movie*)> change) {
    return [change](const Movie& good, const std::string&) {
      auto m = std::make_unique<Movie>(good);
      change(m.get());
      return file_of(*m);
    };
  };
  const std::vector<Refusal> cases = {
      {"N above twice the block", "too large", [](const Movie&, const std::string& f) { return with_n(3934881, f.substr(4)); }},
      {"N of 0", "no movie data", [](const Movie&, const std::string&) { return with_n(0, std::string(64, '\0')); }},
      {"under 4 bytes", "cut short", [](const Movie&, const std::string&) { return std::string("\x10\x00", 2); }},
      {"data cut short", "cut short", [](const Movie&, const std::string& f) { return f.substr(0, f.size() - 9); }},
      {"a block too short", "whole movie",
       [](const Movie& good, const std::string&) {
         // N matches the data here, but the data decodes to one byte less than a block, so the
         // refusal must come from the decoded size.
         std::vector<uint8_t> out(MOVIE_ENCODE_BYTES);
         const int32_t n = movie_compress(reinterpret_cast<const uint8_t*>(&good), out.data(), MOVIE_BYTES - 1);
         return with_n(static_cast<uint32_t>(n), std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(n)));
       }},
      {"a block too long", "whole movie",
       [](const Movie&, const std::string& f) {
         std::string g = f + "\x01\x01\xFF\xFF\x05";  // 32,768 more bytes; escape 01 of a typical block
         // N is counted again without the four prefix bytes, so the file agrees with itself and
         // only the decoded length is wrong.
         const uint32_t n = static_cast<uint32_t>(g.size() - 4);
         return with_n(n, g.substr(4));
       }},
      {"player count 0", "player count", field([](Movie* m) { m->player_count = 0; })},
      {"player count 9", "player count", field([](Movie* m) { m->player_count = 9; })},
      {"a player's team 8", "team", field([](Movie* m) { m->teams[1] = 8; })},
      {"a player without a team", "team", field([](Movie* m) { m->teams[0] = -1; })},
      {"a free seat's team -2", "team", field([](Movie* m) { m->teams[5] = -2; })},
      {"character 16", "character", field([](Movie* m) { m->characters[7] = 16; })},
      {"character -1", "character", field([](Movie* m) { m->characters[0] = -1; })},
      {"length 10000", "length", field([](Movie* m) { m->length = 10000; })},
      {"length -1", "length", field([](Movie* m) { m->length = -1; })},
      {"location 10", "location", field([](Movie* m) { m->location = 10; })},
      {"location -1", "location", field([](Movie* m) { m->location = -1; })},
  };
  auto good = std::make_unique<Movie>();
  valid_block(good.get());
  const std::string good_file = file_of(*good);
  put_sound("old.wav", tiny_wav(800));
  // The import writes its name into g_movie, so it has to come before the copy below. The open
  // stream lets each case show that a refused file does not replace the soundtrack.
  ASSERT_TRUE(movie_import_soundtrack("old"));
  SndStream* stream = g_soundtrack_stream;
  std::memcpy(saved_.get(), &g_movie, sizeof g_movie);
  for (const Refusal& c : cases) {
    put_movie("bad", c.make(*good, good_file));
    name_file("bad");
    g_log_lines[0].text[0] = 0;
    EXPECT_FALSE(movie_load(nullptr)) << c.what;
    EXPECT_EQ(std::memcmp(&g_movie, saved_.get(), sizeof g_movie), 0) << c.what;
    EXPECT_EQ(g_soundtrack_stream, stream) << c.what;
    EXPECT_NE(last_message().find("bad"), std::string::npos) << c.what << ": " << last_message();
    EXPECT_NE(last_message().find(c.reason), std::string::npos) << c.what << ": " << last_message();
  }
  // A free seat may have no team, and the good file loads.
  put_movie("good", good_file);
  name_file("good");
  EXPECT_TRUE(movie_load(nullptr));
  EXPECT_EQ(g_movie.teams[5], -1);
  // A missing file is refused the same way.
  name_file("nowhere");
  EXPECT_FALSE(movie_load(nullptr));
  EXPECT_NE(last_message().find("nowhere"), std::string::npos);
}

TEST_F(MovieFile, LoadingForcesTerminatorsAndKeepsSoundtracksToBaseNames) {
  auto m = std::make_unique<Movie>();
  valid_block(m.get());
  // These fields are filled without a terminating zero. Lengths of 63, 32 and 63 after loading
  // show that a zero was put at those positions, without which strlen would run on into the bytes
  // that follow.
  std::memset(m->script_text[4], 'a', MOVIE_LINE_BYTES);
  std::memset(m->name, 'n', MOVIE_SPEED_TAG_AT);
  std::memset(m->soundtrack, 's', MOVIE_SOUNDTRACK_BYTES);
  // A null result means the bytes were accepted. The block goes to the caller's buffer, so g_movie
  // is not needed here. Both temporary strings hold the same bytes and live until the call has
  // returned.
  ASSERT_EQ(movie_read_file_bytes(reinterpret_cast<const uint8_t*>(file_of(*m).data()),
                                  static_cast<int32_t>(file_of(*m).size()), saved_.get()),
            nullptr);
  EXPECT_EQ(std::strlen(saved_->script_text[4]), 63u);
  EXPECT_EQ(std::strlen(saved_->name), 32u);
  EXPECT_EQ(std::strlen(saved_->soundtrack), 63u);
  // An unsuitable soundtrack name does not refuse the movie: the load succeeds and the name is
  // replaced by "NONE".
  for (const char* unsafe : {"..\\x", "a/b", "/tmp/x", ""}) {
    std::memset(m->soundtrack, 0, sizeof m->soundtrack);
    std::strcpy(m->soundtrack, unsafe);
    const std::string f = file_of(*m);
    ASSERT_EQ(movie_read_file_bytes(reinterpret_cast<const uint8_t*>(f.data()), static_cast<int32_t>(f.size()),
                                    saved_.get()),
              nullptr);
    EXPECT_STREQ(saved_->soundtrack, "NONE") << unsafe;
  }
}

TEST_F(MovieFile, TypedNamesThatLeaveTheMoviesFolderAreRefused) {
  valid_block(&g_movie);
  put_sound("x.wav", tiny_wav(800));
  auto files_under = [](const std::string& root) {
    int32_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(root)) n += e.is_regular_file() ? 1 : 0;
    return n;
  };
  // The count covers the whole temporary tree and already includes x.wav, so a file written beside
  // the movies folder would show as well. "/tmp/x" points outside the tree and gets its own check
  // at the end.
  const int32_t before = files_under(roots_->base);
  for (const char* name : {"..\\x", "a/b", "/tmp/x", "..", ""}) {
    name_file(name);
    g_log_lines[0].text[0] = 0;
    EXPECT_FALSE(movie_save()) << name;
    EXPECT_NE(last_message().find("plain file name"), std::string::npos) << name;
    EXPECT_FALSE(movie_load(nullptr)) << name;
    EXPECT_FALSE(movie_import_soundtrack(name)) << name;
  }
  EXPECT_FALSE(movie_import_soundtrack("../movies/movie_sound/x"));
  EXPECT_EQ(g_soundtrack_stream, nullptr);
  EXPECT_EQ(files_under(roots_->base), before);
  EXPECT_FALSE(fs::exists("/tmp/x.VLMR_MOVIE"));
}

TEST_F(MovieFile, TheSoundtrackOpensTheFirstOfWavMp3Ogg) {
  // The .ogg is not a sound at all: only the .wav opens.
  put_sound("both.wav", tiny_wav(800));
  put_sound("both.ogg", "not a sound");
  EXPECT_TRUE(movie_import_soundtrack("both"));
  EXPECT_NE(g_soundtrack_stream, nullptr);
  EXPECT_STREQ(g_movie.soundtrack, "both");
  // The movie maker's mix plays it on the crowd channel.
  snd_apply_mix(MIX_SOUNDTRACK);
  EXPECT_TRUE(snd_is_playing(CH_CROWD));
  // A missing file while a stream plays: both the stream and its name stay.
  SndStream* playing = g_soundtrack_stream;
  EXPECT_FALSE(movie_import_soundtrack("missing"));
  EXPECT_EQ(g_soundtrack_stream, playing);
  EXPECT_STREQ(g_movie.soundtrack, "both");
  // movie_open_soundtrack takes the name from the block instead of an argument, so the name is
  // written there directly.
  std::strcpy(g_movie.soundtrack, "gone");
  movie_open_soundtrack();
  EXPECT_EQ(g_soundtrack_stream, playing);
  // With no stream open a missing file is no soundtrack.
  movie_file_reset_state();
  std::strcpy(g_movie.soundtrack, "gone");
  movie_open_soundtrack();
  EXPECT_EQ(g_soundtrack_stream, nullptr);
  EXPECT_STREQ(g_movie.soundtrack, "NONE");
}

TEST_F(MovieFile, AFailedSaveReportsAndKeepsWhatWasThere) {
  valid_block(&g_movie);
  // The target is a folder: the rename of the finished file over it fails at the close.
  fs::create_directories(movie_file("blocked"));
  // The file inside the folder shows afterwards that the failed save did not clear the folder away
  // to make room.
  TempRoots::put(movie_file("blocked"), "keep", "kept");
  name_file("blocked");
  EXPECT_FALSE(movie_save());
  EXPECT_NE(last_message().find("blocked"), std::string::npos) << last_message();
  EXPECT_EQ(TempRoots::slurp(movie_file("blocked") + "/keep"), "kept");
  // The movies folder is a file: nothing can be created in it.
  fs::remove_all(roots_->user + "/movies");
  TempRoots::put(roots_->user, "movies", "a file");
  name_file("fresh");
  EXPECT_FALSE(movie_save());
  EXPECT_EQ(TempRoots::slurp(roots_->user + "/movies"), "a file");
}

}  // namespace
