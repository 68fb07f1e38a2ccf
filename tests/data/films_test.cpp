// The two films: frame counts, rates and sizes, read with FFmpeg from the files the game opens.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "data_fixture.h"

namespace {

// Opens each film with FFmpeg, counts its packets, decodes some or all of them and compares size,
// rate and counts with fixed numbers. read_film fills a FilmFacts on the way and returns false
// when the film does not open, does not hold exactly one stream or has no decoder that opens, so
// the tests assert on its result before they read the facts.
struct FilmFacts {
  int32_t width = 0, height = 0;
  AVRational rate{0, 1};
  int32_t packets = 0;
  int32_t decoded = 0;
};

// Opens the film through the content system's local copy; decodes at most decode_limit packets.
bool read_film(const char* game_path, int32_t decode_limit, FilmFacts* out) {
  char path[1024];
  ContentError err = {};
  if (!content_get_local_copy(game_path, path, sizeof path, &err)) return false;
  AVFormatContext* f = nullptr;
  if (avformat_open_input(&f, path, nullptr, nullptr) < 0) return false;
  bool ok = avformat_find_stream_info(f, nullptr) >= 0 && f->nb_streams == 1;
  if (ok) {
    AVStream* st = f->streams[0];
    out->width = st->codecpar->width;
    out->height = st->codecpar->height;
    out->rate = st->avg_frame_rate;
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec, st->codecpar);
    ok = avcodec_open2(dec, codec, nullptr) >= 0;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    while (ok && av_read_frame(f, pkt) >= 0) {
      // Packets past the limit are still counted: with a limit of 60, packets 0 to 59 reach the
      // decoder and the rest only add to the total.
      if (out->packets++ < decode_limit && avcodec_send_packet(dec, pkt) >= 0) {
        while (avcodec_receive_frame(dec, frame) == 0) ++out->decoded;
      }
      av_packet_unref(pkt);
    }
    // A null packet tells the decoder that the input has ended; the loop after it collects the
    // frames it still held back.
    avcodec_send_packet(dec, nullptr);
    while (avcodec_receive_frame(dec, frame) == 0) ++out->decoded;
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
  }
  avformat_close_input(&f);
  return ok;
}

using DataFilms = DataFixture;

}  // namespace

TEST_F(DataFilms, IntroHas1416FramesAt25PerSecond) {
  FilmFacts intro;
  ASSERT_TRUE(read_film("Graphics\\Film_intro.bik", 1 << 30, &intro));
  EXPECT_EQ(intro.width, 512);
  EXPECT_EQ(intro.height, 256);
  EXPECT_EQ(intro.rate.num, 25);
  EXPECT_EQ(intro.rate.den, 1);
  EXPECT_EQ(intro.packets, 1416);
  EXPECT_EQ(intro.decoded, 1416) << "every frame decodes";
}

TEST_F(DataFilms, LowRateFilmCoversTheWholeTimeline) {
  FilmFacts lores;
  ASSERT_TRUE(read_film("graphics\\film_10kbps.bik", 60, &lores));
  EXPECT_EQ(lores.width, 512);
  EXPECT_EQ(lores.height, 256);
  // Cross-multiplied, so 25/2 and 50/4 both pass and nothing is rounded.
  EXPECT_EQ(lores.rate.num * 2, 25 * lores.rate.den) << "12.5 frames a second";
  EXPECT_EQ(lores.packets, 12440);
  EXPECT_EQ(lores.decoded, 60);
  // The cut-scene player's timeline: low-rate frames x 2 + the intro's, past its end at 26,295.
  const int32_t timeline = lores.packets * 2 + 1416;
  EXPECT_EQ(timeline, 26296);
  EXPECT_GT(timeline, 26295);
}

TEST_F(DataFilms, TheFullFilmIsNotInTheSet) {
  EXPECT_FALSE(file_exists("Graphics\\Film_Full.bik", true));
}
