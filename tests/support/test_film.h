// Films made at test time with libavcodec's own MPEG-4 encoder: a GOP of 12 with B-frames,
// each frame showing its own number as a coarse pattern of black and white blocks that lossy
// coding cannot hide. Header-only, so every test program and the fixture tool can use it.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <cstdint>
#include <cstdio>

namespace test_film {

// The pattern: a 4 x 4 grid of blocks; rows 0 and 1 hold the number's bits 0-7 (white = 1),
// rows 2 and 3 the same bits inverted, so every frame has white and black blocks.
inline bool block_white(int32_t number, int32_t column, int32_t row) {
  const int32_t bit = (row % 2) * 4 + column;
  const bool set = ((number >> bit) & 1) != 0;
  return row < 2 ? set : !set;
}

// The luma of pixel (x, y) of frame number in a film of width x height.
inline uint8_t pattern_luma(int32_t number, int32_t x, int32_t y, int32_t width, int32_t height) {
  const int32_t column = x * 4 / width;
  const int32_t row = y * 4 / height;
  return block_white(number, column, row) ? 235 : 16;
}

// Reads the frame number back from a BGRA picture; -1 when the pattern is not there.
inline int32_t read_number(const uint8_t* bgra, int32_t width, int32_t height, int32_t pitch) {
  int32_t number = 0;
  for (int32_t row = 0; row < 4; ++row) {
    for (int32_t column = 0; column < 4; ++column) {
      const int32_t x = (2 * column + 1) * width / 8;
      const int32_t y = (2 * row + 1) * height / 8;
      const uint8_t* p = bgra + y * pitch + x * 4;
      const int32_t grey = (p[0] + p[1] + p[2]) / 3;
      if (grey > 90 && grey < 165) return -1;  // neither black nor white
      const bool white = grey >= 165;
      const int32_t bit = (row % 2) * 4 + column;
      if (row < 2) {
        if (white) number |= 1 << bit;
      } else if (white == (((number >> bit) & 1) != 0)) {
        return -1;  // the inverted rows disagree
      }
    }
  }
  return number;
}

// Writes a film of frames frames at rate_num / rate_den frames per second to path, in the
// named container ("matroska", "mp4", "avi"). False with a line on standard error.
inline bool write(const char* path, int32_t width, int32_t height, int32_t frames, int32_t rate_num = 25,
                  int32_t rate_den = 1, const char* container = "matroska") {
  av_log_set_level(AV_LOG_ERROR);
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!codec) {
    std::fprintf(stderr, "test film: no MPEG-4 encoder\n");
    return false;
  }
  AVFormatContext* out = nullptr;
  if (avformat_alloc_output_context2(&out, nullptr, container, path) < 0 || !out) {
    std::fprintf(stderr, "test film: no %s muxer\n", container);
    return false;
  }
  AVCodecContext* enc = avcodec_alloc_context3(codec);
  AVStream* stream = avformat_new_stream(out, nullptr);
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  bool ok = enc && stream && frame && packet;
  if (ok) {
    enc->width = width;
    enc->height = height;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    enc->time_base = AVRational{rate_den, rate_num};
    enc->framerate = AVRational{rate_num, rate_den};
    enc->gop_size = 12;
    enc->max_b_frames = 2;
    enc->flags |= AV_CODEC_FLAG_QSCALE;
    enc->global_quality = FF_QP2LAMBDA * 3;
    if (out->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ok = avcodec_open2(enc, codec, nullptr) >= 0;
  }
  if (ok) {
    stream->time_base = enc->time_base;
    stream->avg_frame_rate = enc->framerate;
    ok = avcodec_parameters_from_context(stream->codecpar, enc) >= 0 &&
         avio_open(&out->pb, path, AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
  }
  if (ok) {
    frame->format = enc->pix_fmt;
    frame->width = width;
    frame->height = height;
    ok = av_frame_get_buffer(frame, 0) >= 0;
  }
  auto drain = [&](AVFrame* f) {
    if (avcodec_send_frame(enc, f) < 0) return false;
    for (;;) {
      const int r = avcodec_receive_packet(enc, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(out, packet) < 0) return false;
    }
  };
  for (int32_t n = 0; ok && n < frames; ++n) {
    ok = av_frame_make_writable(frame) >= 0;
    for (int32_t y = 0; ok && y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) frame->data[0][y * frame->linesize[0] + x] = pattern_luma(n, x, y, width, height);
    }
    for (int32_t y = 0; ok && y < height / 2; ++y) {
      for (int32_t x = 0; x < width / 2; ++x) {
        frame->data[1][y * frame->linesize[1] + x] = 128;
        frame->data[2][y * frame->linesize[2] + x] = 128;
      }
    }
    frame->pts = n;
    ok = ok && drain(frame);
  }
  if (ok) ok = drain(nullptr) && av_write_trailer(out) >= 0;
  if (!ok) std::fprintf(stderr, "test film: writing %s failed\n", path);
  if (out && out->pb) avio_closep(&out->pb);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&enc);
  avformat_free_context(out);
  return ok;
}

}  // namespace test_film
