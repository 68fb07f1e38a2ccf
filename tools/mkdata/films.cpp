// The two films: the intro (timeline frames 0-1415 at 25 frames a second) and the low-rate film
// (12,440 frames at 12.5 a second, its frame k showing timeline frame 1416 + 2k), so that the
// whole story timeline of 26,296 frames has pictures. Slow gradient skies over drifting hills,
// tinted per stretch of the clip table and captioned with the scene-select title of the scene
// in that stretch. MPEG-4 in Matroska under the names the game opens; one encoder thread and
// bit-exact flags keep the bytes the same on every run.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "films.h"
#include "mkdata.h"
#include "util/util_math.h"

// stb_truetype supplies its own maths macros only where none are defined, so these must come
// before its include. It tests some of them in pairs, such as ifloor with iceil, so both of a pair
// have to be given.
#define STBTT_ifloor(x) (static_cast<int>(std::floor(x)))
#define STBTT_iceil(x) (static_cast<int>(std::ceil(x)))
#define STBTT_sqrt(x) std::sqrt(x)
#define STBTT_pow(x, y) util_pow(x, y)
#define STBTT_fmod(x, y) std::fmod(x, y)
#define STBTT_cos(x) util_cos(x)
// The arc cosine is built from atan2: for x = 0.5 it is atan2(0.866, 0.5), or 60 degrees. The
// argument is expanded three times, so it must have no side effects.
#define STBTT_acos(x) util_atan2(std::sqrt(1.0 - (x) * (x)), (x))
#define STBTT_fabs(x) std::fabs(x)
#define STB_TRUETYPE_IMPLEMENTATION
#include "stb_truetype.h"

namespace {

constexpr int32_t W = FILM_WIDTH;
constexpr int32_t H = FILM_HEIGHT;

// The stretches of the clip table and the scene each one leads into.
struct Stretch {
  // Timeline frames, with first included and end excluded.
  int32_t first;
  int32_t end;
  const char* title;  // none where no scene follows
};
// The order matters because some rows overlap and the first match wins. Frame 1300 lies in both
// {1278, 1400} and {966, 2276} and takes the earlier row, so it has no title. The row index also
// selects the tint and the caption, so moving a row changes the colours of those after it.
const Stretch kStretches[] = {
    {0, 600, nullptr},
    {600, 964, "BASIC TRAINING"},
    {1278, 1400, nullptr},
    {966, 2276, "VORI MONGS ABDUCTION"},
    {2322, 3621, "DIRTY TROLL"},
    {3628, 4085, nullptr},
    {4075, 6195, "FILTHY NINJAS"},
    {6202, 9681, "BATTLE WITH RO TAN VAD"},
    {9691, 11805, "MEDITATION"},
    {11805, 12641, "PATH THROUGH THE FOREST"},
    {12641, 15705, "ENTRANCE TO THE SEVEN CHAKRAS"},
    {15714, 16101, nullptr},
    {16139, 18121, "DIRTY TROLLS REVENGE"},
    {18120, 18511, "MEET ZAZ BUL ZUZ"},
    {18521, 21800, "FINAL CONFRONTATION"},
    {21774, 22807, nullptr},
    {22807, 26295, nullptr},
};
constexpr int32_t STRETCHES = sizeof kStretches / sizeof kStretches[0];

// Frames in the gaps between rows, such as 964 and 965, give -1, which callers must test before
// using it as an index.
int32_t stretch_of(int32_t frame) {
  for (int32_t i = 0; i < STRETCHES; ++i) {
    if (kStretches[i].first <= frame && frame < kStretches[i].end) return i;
  }
  return -1;
}

struct Rgb {
  int32_t r, g, b;
};

// A tint per stretch, from a small palette of dawn, day, dusk and night colours.
const Rgb kTints[] = {{255, 200, 150}, {170, 210, 255}, {255, 170, 120}, {120, 140, 220},
                      {200, 255, 200}, {255, 220, 180}, {150, 120, 200}, {255, 150, 150}};

// Coverage from 0 to 255, row by row without padding. It stays empty for a stretch without a
// title.
struct Caption {
  int32_t w = 0, h = 0;
  std::vector<uint8_t> alpha;
};

// Built once before the jobs are queued and only read afterwards, which lets both films share it.
struct FilmArt {
  std::vector<float> hills[3];  // periodic hill profiles, 1024 columns each
  Caption captions[STRETCHES];
};

std::vector<float> hill_profile(int32_t seed) {
  std::vector<float> p(1024);
  for (int32_t x = 0; x < 1024; ++x) {
    // The waves make 2, 5 and 11 whole turns over the 1024 columns, so the profile joins up with
    // itself and can be indexed modulo 1024 without a seam. The weights add up to 1, which keeps
    // values within -1 to 1.
    const double t = x / 1024.0;
    p[x] = static_cast<float>(0.5 * util_sin(6.283185307179586 * (2 * t + 0.1 * seed)) +
                              0.3 * util_sin(6.283185307179586 * (5 * t + 0.37 * seed)) +
                              0.2 * util_sin(6.283185307179586 * (11 * t + 0.71 * seed)));
  }
  return p;
}

Caption render_caption(const stbtt_fontinfo& font, const char* text) {
  Caption c;
  const float scale = stbtt_ScaleForPixelHeight(&font, 22.0f);
  int ascent, descent, gap;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
  const int32_t base = static_cast<int32_t>(ascent * scale);
  // The descent is negative in font units, so subtracting it adds the part below the baseline.
  c.h = static_cast<int32_t>((ascent - descent) * scale) + 2;
  int32_t width = 0;
  for (const char* p = text; *p; ++p) {
    int adv, lsb;
    stbtt_GetCodepointHMetrics(&font, *p, &adv, &lsb);
    // Each advance is truncated separately, just as in the drawing loop below. Rounding the total
    // instead could make the bitmap too narrow for the pen positions.
    width += static_cast<int32_t>(adv * scale);
  }
  c.w = width + 4;
  c.alpha.assign(static_cast<size_t>(c.w) * c.h, 0);
  int32_t x = 2;
  for (const char* p = text; *p; ++p) {
    int adv, lsb, x0, y0, x1, y1;
    stbtt_GetCodepointHMetrics(&font, *p, &adv, &lsb);
    stbtt_GetCodepointBitmapBox(&font, *p, scale, scale, &x0, &y0, &x1, &y1);
    const int32_t gw = x1 - x0, gh = y1 - y0;
    // A space has an empty box and only moves the pen.
    if (gw > 0 && gh > 0) {
      std::vector<uint8_t> glyph(static_cast<size_t>(gw) * gh);
      stbtt_MakeCodepointBitmap(&font, glyph.data(), gw, gh, gw, scale, scale, *p);
      for (int32_t yy = 0; yy < gh; ++yy) {
        for (int32_t xx = 0; xx < gw; ++xx) {
          // The box is relative to the pen on the baseline, with y0 negative above it. A glyph may
          // reach outside its advance, hence the clipping.
          const int32_t dx = x + x0 + xx, dy = base + y0 + yy;
          if (dx < 0 || dy < 0 || dx >= c.w || dy >= c.h) continue;
          uint8_t& d = c.alpha[static_cast<size_t>(dy) * c.w + dx];
          // Taking the larger coverage keeps a glyph's empty corner from erasing part of its
          // neighbour where their boxes overlap.
          d = std::max(d, glyph[static_cast<size_t>(yy) * gw + xx]);
        }
      }
    }
    x += static_cast<int32_t>(adv * scale);
  }
  return c;
}

uint8_t clamp8(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Integer BT.601 conversion to the limited range: black gives a luma of 16 and white gives (56100
// + 128) / 256 + 16 = 235.
void rgb_to_yuv(Rgb c, uint8_t* y, uint8_t* u, uint8_t* v) {
  *y = clamp8(((66 * c.r + 129 * c.g + 25 * c.b + 128) >> 8) + 16);
  *u = clamp8(((-38 * c.r - 74 * c.g + 112 * c.b + 128) >> 8) + 128);
  *v = clamp8(((112 * c.r - 94 * c.g - 18 * c.b + 128) >> 8) + 128);
}

// t256 runs from 0 for a to 256 for b. Going from 40 to 90 at 128 gives 40 + 50 * 128 / 256 = 65.
Rgb mix(Rgb a, Rgb b, int32_t t256) {
  return {a.r + (b.r - a.r) * t256 / 256, a.g + (b.g - a.g) * t256 / 256, a.b + (b.b - a.b) * t256 / 256};
}
Rgb tinted(Rgb c, Rgb t) { return {c.r * t.r / 255, c.g * t.g / 255, c.b * t.b / 255}; }

// One picture of the timeline into a YUV 4:2:0 frame.
void draw_frame(const FilmArt& art, int32_t frame, AVFrame* f) {
  const int32_t s = stretch_of(frame);
  // Frames in a gap get a neutral grey. There are fewer tints than stretches, so stretch 8 starts
  // again at the first tint.
  const Rgb tint = s < 0 ? Rgb{200, 200, 200} : kTints[s % 8];
  // The sky moves slowly between two gradients over each 2000 frames.
  const int32_t phase = static_cast<int32_t>(128 + 127 * util_sin(frame * 6.283185307179586 / 2000.0));
  const Rgb top = tinted(mix(Rgb{40, 70, 160}, Rgb{90, 60, 140}, phase), tint);
  const Rgb horizon = tinted(mix(Rgb{250, 220, 190}, Rgb{230, 200, 240}, phase), tint);
  const Rgb hill_colours[3] = {tinted(Rgb{120, 140, 170}, tint), tinted(Rgb{70, 100, 90}, tint),
                               tinted(Rgb{30, 50, 40}, tint)};

  // Height of each hill layer per column; nearer layers drift faster.
  int32_t heights[3][W];
  for (int32_t l = 0; l < 3; ++l) {
    // At frame 300 the far, middle and near layers have moved 100, 200 and 300 columns.
    const int32_t drift = frame * (l + 1) / 3;
    for (int32_t x = 0; x < W; ++x) {
      const float p = art.hills[l][(x + drift) & 1023];
      // Rows count downwards, so nearer layers sit lower: they are centred on rows 120, 155 and
      // 190 and swing by 30, 24 and 18.
      heights[l][x] = 120 + l * 35 + static_cast<int32_t>(p * (30 - l * 6));
    }
  }
  for (int32_t y = 0; y < H; ++y) {
    uint8_t sy, su, sv;
    rgb_to_yuv(mix(top, horizon, y * 256 / H), &sy, &su, &sv);
    uint8_t* row = f->data[0] + static_cast<size_t>(y) * f->linesize[0];
    for (int32_t x = 0; x < W; ++x) {
      uint8_t yy = sy;
      // The search runs from the nearest layer back and stops at the first hit, so near hills hide
      // far ones. Only luma is kept here, since chroma has its own loop.
      for (int32_t l = 2; l >= 0; --l) {
        if (y >= heights[l][x]) {
          uint8_t hu, hv;
          rgb_to_yuv(hill_colours[l], &yy, &hu, &hv);
          break;
        }
      }
      row[x] = yy;
    }
    // In 4:2:0 one chroma sample covers a 2 by 2 block. It is taken from the block's top left
    // pixel, not averaged.
    if (y % 2 == 0) {
      uint8_t* urow = f->data[1] + static_cast<size_t>(y / 2) * f->linesize[1];
      uint8_t* vrow = f->data[2] + static_cast<size_t>(y / 2) * f->linesize[2];
      for (int32_t x = 0; x < W / 2; ++x) {
        uint8_t cy = 0, cu = su, cv = sv;
        for (int32_t l = 2; l >= 0; --l) {
          if (y >= heights[l][x * 2]) {
            rgb_to_yuv(hill_colours[l], &cy, &cu, &cv);
            break;
          }
        }
        urow[x] = cu;
        vrow[x] = cv;
      }
    }
  }
  // No caption under the loading screen's cards.
  if (s < 0 || !kStretches[s].title || (frame >= 600 && frame <= 1050)) return;
  const Caption& c = art.captions[s];
  const int32_t left = (W - c.w) / 2, top_y = H - c.h - 16;
  // The first pass lays a dark shadow two pixels down and to the right, and the second puts white
  // text over it; the other order would darken the letters. Only luma changes, so the caption
  // keeps the hue of the picture behind it.
  for (int32_t pass = 0; pass < 2; ++pass) {
    const int32_t off = pass == 0 ? 2 : 0;
    const int32_t target = pass == 0 ? 16 : 235;
    for (int32_t yy = 0; yy < c.h; ++yy) {
      const int32_t py = top_y + yy + off;
      if (py < 0 || py >= H) continue;
      uint8_t* row = f->data[0] + static_cast<size_t>(py) * f->linesize[0];
      for (int32_t xx = 0; xx < c.w; ++xx) {
        const int32_t px = left + xx + off;
        if (px < 0 || px >= W) continue;
        const int32_t a = c.alpha[static_cast<size_t>(yy) * c.w + xx];
        // Coverage 0 keeps the pixel and 255 replaces it. A luma of 100 with target 235 and
        // coverage 128 becomes 100 + 67 = 167.
        row[px] = static_cast<uint8_t>(row[px] + (target - row[px]) * a / 255);
      }
    }
  }
}

void av_check(int err, const char* what) {
  // FFmpeg reports failure as a negative code; zero and positive results are successes, as when
  // the header is written.
  if (err < 0) {
    char text[128];
    av_strerror(err, text, sizeof text);
    mkdata_fail(std::string("films: ") + what + ": " + text);
  }
}

// Encodes frames 0..count-1, frame k showing timeline frame first + step x k.
void write_film(const FilmArt& art, const char* game_path, int32_t count, int32_t first, int32_t step,
                AVRational frame_time) {
  const std::string path = tree_path(game_path);
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!codec) mkdata_fail("films: no MPEG-4 encoder in libavcodec");
  AVFormatContext* fmt = nullptr;
  // The container is named outright because the .bik extension would not lead libavformat to
  // Matroska.
  av_check(avformat_alloc_output_context2(&fmt, nullptr, "matroska", path.c_str()), "matroska output");
  fmt->flags |= AVFMT_FLAG_BITEXACT;
  AVCodecContext* enc = avcodec_alloc_context3(codec);
  enc->width = W;
  enc->height = H;
  enc->pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick is one frame, so a frame's pts is simply its index k. The frame rate is the
  // reciprocal: 2/25 of a second gives 25/2.
  enc->time_base = frame_time;
  enc->framerate = AVRational{frame_time.den, frame_time.num};
  enc->gop_size = 25;  // a key frame a second or two keeps seeking short
  enc->max_b_frames = 0;
  enc->thread_count = 1;
  enc->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_QSCALE;
  // Together with the QSCALE flag this fixes the quantiser at 5, so quality is constant and the
  // file size varies.
  enc->global_quality = FF_QP2LAMBDA * 5;
  // This must be set before the encoder is opened, because opening it produces the global headers
  // that are copied into the stream below.
  if (fmt->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  av_check(avcodec_open2(enc, codec, nullptr), "open the encoder");
  AVStream* st = avformat_new_stream(fmt, nullptr);
  st->time_base = frame_time;
  // Written as the track's default frame duration, from which readers take the frame rate.
  st->avg_frame_rate = enc->framerate;
  st->r_frame_rate = enc->framerate;
  av_check(avcodec_parameters_from_context(st->codecpar, enc), "stream parameters");
  av_check(avio_open(&fmt->pb, path.c_str(), AVIO_FLAG_WRITE), "open the file");
  av_check(avformat_write_header(fmt, nullptr), "header");

  AVFrame* frame = av_frame_alloc();
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = W;
  frame->height = H;
  av_check(av_frame_get_buffer(frame, 0), "frame buffer");
  AVPacket* pkt = av_packet_alloc();
  // Takes packets until the encoder wants more input or, after the flush, reports its end. Writing
  // the header may replace the stream's time base, and Matroska counts milliseconds, so frame 3 of
  // the intro is rescaled from 3 to 120. The write takes over the packet's data and leaves pkt
  // blank for reuse.
  auto drain = [&]() {
    for (;;) {
      const int r = avcodec_receive_packet(enc, pkt);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
      av_check(r, "encode");
      av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
      pkt->stream_index = st->index;
      av_check(av_interleaved_write_frame(fmt, pkt), "write");
    }
  };
  for (int32_t k = 0; k < count; ++k) {
    // The encoder may still hold a reference to the last picture's buffer, and drawing into it
    // would alter that picture. A fresh buffer is fine because draw_frame fills the whole picture.
    av_check(av_frame_make_writable(frame), "frame");
    draw_frame(art, first + step * k, frame);
    frame->pts = k;
    av_check(avcodec_send_frame(enc, frame), "encode");
    drain();
  }
  // A null frame ends the input. The packets still held back must be drained before the trailer
  // closes the file.
  av_check(avcodec_send_frame(enc, nullptr), "flush");
  drain();
  av_check(av_write_trailer(fmt), "trailer");
  avio_closep(&fmt->pb);
  av_packet_free(&pkt);
  av_frame_free(&frame);
  avcodec_free_context(&enc);
  avformat_free_context(fmt);
}

}  // namespace

// Captions are rendered here, so the jobs never need the font. The font info points into
// font_bytes without copying, so the bytes must stay alive until the last caption is done. Each
// job's captured pointer keeps the art alive after this function returns.
void films_add_jobs(const std::string& font_path) {
  auto font_bytes = std::make_shared<Bytes>(read_file(font_path));
  auto art = std::make_shared<FilmArt>();
  stbtt_fontinfo font;
  if (!stbtt_InitFont(&font, font_bytes->data(), stbtt_GetFontOffsetForIndex(font_bytes->data(), 0))) {
    mkdata_fail("films: cannot read the font " + font_path);
  }
  for (int32_t l = 0; l < 3; ++l) art->hills[l] = hill_profile(l + 1);
  for (int32_t s = 0; s < STRETCHES; ++s) {
    if (kStretches[s].title) art->captions[s] = render_caption(font, kStretches[s].title);
  }
  // The long film first: it takes the longest.
  jobs_add([art] {
    write_film(*art, "Graphics\\Film_10kbps.bik", FILM_LORES_FRAMES, FILM_INTRO_FRAMES, 2, AVRational{2, 25});
  });
  jobs_add([art] { write_film(*art, "Graphics\\Film_intro.bik", FILM_INTRO_FRAMES, 0, 1, AVRational{1, 25}); });
}
