// The film decoder over libavformat, libavcodec and libswscale.
//
// FFmpeg reads through an AVIOContext over the file layer, so a film name resolves like every
// game path and never reaches FFmpeg as a URL; nested opens (playlists, references to other
// files) are refused outright. Frames are numbered from the stream's start time in units of
// one frame duration. A request for the frame after the last one handed out decodes on;
// anything else seeks back to the key frame before it and decodes forward, dropping frames.
#include "platform/video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <new>

#include "platform/file.h"

namespace {

constexpr int32_t IO_BUFFER_SIZE = 32768;
constexpr int32_t MAX_DIMENSION = 8192;

std::atomic<int64_t> g_decoded{0};

}  // namespace

struct VideoFile {
  FileHandle file;
  int64_t size;
  AVIOContext* io;
  AVFormatContext* format;
  AVCodecContext* codec;
  AVPacket* packet;
  AVFrame* frame;
  SwsContext* sws;
  int32_t stream;
  AVRational time_base;
  AVRational frame_rate;  // for numbering frames; a stated rate, else 25
  int64_t start;          // the stream's first timestamp
  VideoInfo info;
  int32_t next_index;     // the frame that decoding on would give next; -1 unknown
  int32_t last_index;     // the frame last taken from the decoder; -1 none since the seek
  bool draining;          // the end of the file was reached and the decoder is being emptied
  bool counting;          // frames carry no presentation time: numbered by counting from the start
};

namespace {

int read_packet(void* opaque, uint8_t* buffer, int size) {
  VideoFile* v = static_cast<VideoFile*>(opaque);
  if (size <= 0) return 0;
  const size_t got = file_read(buffer, 1, static_cast<size_t>(size), v->file);
  if (got == 0) return AVERROR_EOF;
  return static_cast<int>(got);
}

int64_t seek_packet(void* opaque, int64_t offset, int whence) {
  VideoFile* v = static_cast<VideoFile*>(opaque);
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return v->size;
  int64_t target = offset;
  if (whence == SEEK_CUR) {
    const int32_t here = file_tell(v->file);
    if (here < 0) return AVERROR(EIO);
    target = here + offset;
  } else if (whence == SEEK_END) {
    target = v->size + offset;
  } else if (whence != SEEK_SET) {
    return AVERROR(EINVAL);
  }
  if (target < 0 || target > INT32_MAX) return AVERROR(EINVAL);
  if (file_seek(v->file, static_cast<int32_t>(target), 0) != 0) return AVERROR(EIO);
  return target;
}

// Films are single files: a container that asks to open another (a playlist, an external
// reference) gets nothing, so no name inside a file ever becomes a path or a protocol.
int refuse_nested_open(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

bool rate_valid(AVRational r) { return r.num > 0 && r.den > 0; }

void free_video(VideoFile* v) {
  if (!v) return;
  sws_freeContext(v->sws);
  av_frame_free(&v->frame);
  av_packet_free(&v->packet);
  avcodec_free_context(&v->codec);
  avformat_close_input(&v->format);
  if (v->io) {
    av_freep(&v->io->buffer);
    avio_context_free(&v->io);
  }
  if (v->file) file_close(v->file);
  delete v;
}

VideoFile* fail(VideoFile* v, const char* path, const char* why) {
  std::fprintf(stderr, "film %s: %s\n", path, why);
  free_video(v);
  return nullptr;
}

int64_t timestamp_of(const VideoFile* v, int32_t n) {
  return v->start + av_rescale_q(n, av_inv_q(v->frame_rate), v->time_base);
}

// The frame number of a timestamp, rounded to the nearest frame; -1 for none.
int64_t index_of(const VideoFile* v, int64_t ts) {
  if (ts == AV_NOPTS_VALUE) return -1;
  return av_rescale_q_rnd(ts - v->start, v->time_base, av_inv_q(v->frame_rate),
                          static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

// Counts the video packets once (demux only), for containers that state no frame count.
int32_t count_packets(VideoFile* v) {
  int64_t count = 0;
  while (av_read_frame(v->format, v->packet) >= 0) {
    if (v->packet->stream_index == v->stream) ++count;
    av_packet_unref(v->packet);
  }
  return count > INT32_MAX ? INT32_MAX : static_cast<int32_t>(count);
}

bool seek_to(VideoFile* v, int64_t ts) {
  int r = av_seek_frame(v->format, v->stream, ts, AVSEEK_FLAG_BACKWARD);
  // Some demuxers cannot seek by time at all; the start of the file always works.
  if (r < 0 && ts <= v->start) r = av_seek_frame(v->format, v->stream, 0, AVSEEK_FLAG_BYTE);
  avcodec_flush_buffers(v->codec);
  v->draining = false;
  v->next_index = -1;
  v->last_index = -1;
  return r >= 0;
}

// The next frame in display order into v->frame: 1, 0 at the end of the film, < 0 on failure.
int next_frame(VideoFile* v) {
  for (;;) {
    int r = avcodec_receive_frame(v->codec, v->frame);
    if (r == 0) {
      g_decoded.fetch_add(1, std::memory_order_relaxed);
      return 1;
    }
    if (r == AVERROR_EOF) return 0;
    if (r != AVERROR(EAGAIN)) return r;
    if (v->draining) return 0;
    r = av_read_frame(v->format, v->packet);
    if (r < 0) {
      // The end of the file: what the decoder still holds (B-frames) comes out now.
      v->draining = true;
      avcodec_send_packet(v->codec, nullptr);
      continue;
    }
    if (v->packet->stream_index == v->stream) {
      // A damaged packet is skipped; the decoder recovers at the next key frame.
      (void)avcodec_send_packet(v->codec, v->packet);
    }
    av_packet_unref(v->packet);
  }
}

bool convert(VideoFile* v, uint8_t* bgra) {
  const AVFrame* f = v->frame;
  if (f->width <= 0 || f->height <= 0 || f->format < 0) return false;
  v->sws = sws_getCachedContext(v->sws, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                v->info.width, v->info.height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr,
                                nullptr, nullptr);
  if (!v->sws) return false;
  uint8_t* planes[4] = {bgra, nullptr, nullptr, nullptr};
  int strides[4] = {v->info.width * 4, 0, 0, 0};
  return sws_scale(v->sws, f->data, f->linesize, 0, f->height, planes, strides) > 0;
}

}  // namespace

VideoFile* video_open(const char* path) {
  if (!path || !path[0]) return nullptr;
  // FFmpeg's own chatter about damaged files would drown the game's diagnostics.
  av_log_set_level(AV_LOG_ERROR);
  VideoFile* v = new (std::nothrow) VideoFile{};
  if (!v) return nullptr;
  v->stream = -1;
  v->next_index = -1;
  v->last_index = -1;
  v->file = file_open(path, "rb");
  if (!v->file) {
    delete v;
    return nullptr;  // a missing film is no error: the game runs on without it
  }
  if (file_seek(v->file, 0, 2) == 0) v->size = file_tell(v->file);
  file_seek(v->file, 0, 0);
  if (v->size <= 0) return fail(v, path, "the file is empty");

  uint8_t* buffer = static_cast<uint8_t*>(av_malloc(IO_BUFFER_SIZE));
  if (!buffer) return fail(v, path, "out of memory");
  v->io = avio_alloc_context(buffer, IO_BUFFER_SIZE, 0, v, read_packet, nullptr, seek_packet);
  if (!v->io) {
    av_free(buffer);
    return fail(v, path, "out of memory");
  }
  const AVInputFormat* container = nullptr;
  if (av_probe_input_buffer2(v->io, &container, "", nullptr, 0, 0) < 0 || !container) {
    return fail(v, path, "not a film format this build reads");
  }
  v->format = avformat_alloc_context();
  if (!v->format) return fail(v, path, "out of memory");
  v->format->pb = v->io;
  v->format->flags |= AVFMT_FLAG_CUSTOM_IO;
  v->format->io_open = refuse_nested_open;
  // On failure avformat_open_input frees the context and clears the pointer.
  if (avformat_open_input(&v->format, "", container, nullptr) < 0) return fail(v, path, "the container cannot be read");
  if (avformat_find_stream_info(v->format, nullptr) < 0) return fail(v, path, "no stream information");

  const AVCodec* decoder = nullptr;
  v->stream = av_find_best_stream(v->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (v->stream < 0 || !decoder) return fail(v, path, "no video stream with a decoder");
  AVStream* st = v->format->streams[v->stream];
  v->codec = avcodec_alloc_context3(decoder);
  if (!v->codec || avcodec_parameters_to_context(v->codec, st->codecpar) < 0 ||
      avcodec_open2(v->codec, decoder, nullptr) < 0) {
    return fail(v, path, "the video decoder cannot start");
  }
  v->packet = av_packet_alloc();
  v->frame = av_frame_alloc();
  if (!v->packet || !v->frame) return fail(v, path, "out of memory");

  const int32_t w = st->codecpar->width;
  const int32_t h = st->codecpar->height;
  if (w <= 0 || h <= 0 || w > MAX_DIMENSION || h > MAX_DIMENSION) return fail(v, path, "unusable frame size");
  v->info.width = w;
  v->info.height = h;
  v->time_base = st->time_base;
  if (!rate_valid(v->time_base)) return fail(v, path, "no time base");
  v->start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  if (rate_valid(st->avg_frame_rate)) {
    v->info.rate_num = st->avg_frame_rate.num;
    v->info.rate_den = st->avg_frame_rate.den;
    v->frame_rate = st->avg_frame_rate;
  } else {
    v->frame_rate = rate_valid(st->r_frame_rate) ? st->r_frame_rate : AVRational{25, 1};
  }

  if (st->nb_frames > 0 && st->nb_frames <= INT32_MAX) {
    v->info.frame_count = static_cast<int32_t>(st->nb_frames);
    v->next_index = 0;  // the probe's packets are replayed from the start
  } else {
    v->info.frame_count = count_packets(v);
    seek_to(v, v->start);
  }
  if (v->info.frame_count <= 0) return fail(v, path, "the film has no frames");
  return v;
}

void video_close(VideoFile* video) { free_video(video); }

void video_get_info(const VideoFile* video, VideoInfo* info) {
  if (!info) return;
  *info = video ? video->info : VideoInfo{};
}

bool video_decode_frame(VideoFile* v, int32_t n, uint8_t* bgra) {
  if (!v || !bgra || n < 0 || n >= v->info.frame_count) return false;
  bool from_start = false;
  if (v->counting) {
    // Without timestamps only the start of the film is a known place; later frames are reached
    // by decoding on.
    if (v->next_index < 0 || n < v->next_index) {
      if (!seek_to(v, v->start)) return false;
      from_start = true;
    }
  } else if (n != v->next_index) {
    if (!seek_to(v, timestamp_of(v, n))) {
      if (!seek_to(v, v->start)) return false;
      from_start = true;
    }
  }
  bool first = true;
  for (;;) {
    const int r = next_frame(v);
    if (r <= 0) {
      v->next_index = -1;  // the end: the next request seeks
      return false;
    }
    if (!v->counting && v->frame->pts == AV_NOPTS_VALUE) {
      // The container keeps no presentation times (AVI with B-frames): its decode times are
      // off by the reorder delay. Count frames from the start instead, from now on.
      v->counting = true;
      if (!seek_to(v, v->start)) return false;
      from_start = true;
      continue;
    }
    int64_t index = 0;
    if (v->counting) {
      index = v->last_index + 1;
    } else {
      index = index_of(v, v->frame->best_effort_timestamp);
      if (index > n && first && v->next_index != n && !from_start) {
        // The seek landed after the frame (an index that is off): try again from the very start.
        if (!seek_to(v, v->start)) return false;
        from_start = true;
        continue;
      }
    }
    first = false;
    v->last_index = index > INT32_MAX ? INT32_MAX : static_cast<int32_t>(index);
    if (index < n) {
      av_frame_unref(v->frame);  // before the frame asked for: dropped
      continue;
    }
    // The frame itself, or the first after it when the stream has none for that number.
    v->next_index = v->last_index < INT32_MAX ? v->last_index + 1 : -1;
    const bool ok = convert(v, bgra);
    av_frame_unref(v->frame);
    return ok;
  }
}

int64_t video_frames_decoded() { return g_decoded.load(std::memory_order_relaxed); }
