// The sound toolkit (see synth.h).
#include "synth.h"

#include <sndfile.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>

#include "util/util_math.h"

namespace {

// The table covers one full cycle in this many steps. syn_sin01 interpolates between neighbouring
// steps.
constexpr int32_t SINE_TABLE = 8192;
constexpr double TWO_PI = 6.283185307179586;

// Built on the first call and shared by every later one. The extra last entry repeats the start of
// the cycle, so interpolating from index 8191 can read its upper neighbour without wrapping.
const std::vector<double>& sine_table() {
  static const std::vector<double> t = [] {
    std::vector<double> v(SINE_TABLE + 1);
    for (int32_t i = 0; i <= SINE_TABLE; ++i) v[i] = util_sin(TWO_PI * i / SINE_TABLE);
    return v;
  }();
  return t;
}

// A second-order filter section whose coefficients are already divided by a0. x1, x2, y1 and y2
// hold the last two inputs and outputs, kept as doubles so that rounding in the feedback stays
// small.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  float run(float x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return static_cast<float>(y);
  }
};

// Returns coefficients with zeroed history, giving unity gain at the centre frequency. A larger q
// narrows the band, and q must not be zero because alpha divides by it.
Biquad bandpass_coeffs(double hz, double q) {
  // The centre is held between 10 Hz and 0.45 of the sample rate, which keeps w0 clear of zero and
  // of the Nyquist frequency.
  if (hz > SYN_RATE * 0.45) hz = SYN_RATE * 0.45;
  if (hz < 10) hz = 10;
  const double w0 = TWO_PI * hz / SYN_RATE;
  const double alpha = util_sin(w0) / (2 * q);
  const double a0 = 1 + alpha;
  Biquad b{};
  b.b0 = alpha / a0;
  b.b1 = 0;
  b.b2 = -alpha / a0;
  b.a1 = -2 * util_cos(w0) / a0;
  b.a2 = (1 - alpha) / a0;
  return b;
}

// Runs fn(i, x) -> y over the buffer; circular runs a first pass to settle the filter state.
template <typename F>
void run_filter(Signal& s, bool circular, F fn) {
  if (s.empty()) return;
  // The settling pass throws its results away and leaves the samples untouched. The state lives in
  // what fn captured, so the second pass starts as if the end of the loop had just been played.
  if (circular) {
    for (size_t i = 0; i < s.size(); ++i) (void)fn(i, s[i]);
  }
  for (size_t i = 0; i < s.size(); ++i) s[i] = fn(i, s[i]);
}

}  // namespace

double syn_sin01(double phase) {
  phase -= std::floor(phase);
  const double x = phase * SINE_TABLE;
  const int32_t i = static_cast<int32_t>(x);
  const double f = x - i;
  const std::vector<double>& t = sine_table();
  return t[i] + (t[i + 1] - t[i]) * f;
}

// Equal temperament around note 69 at 440 Hz: twelve notes up doubles the frequency, so 81 gives
// 880 and 57 gives 220.
double syn_note_hz(double midi) { return 440.0 * util_pow(2.0, (midi - 69.0) / 12.0); }

// Gives the multiplier to apply to an envelope once per sample. After seconds * SYN_RATE
// multiplications the envelope has fallen to 0.001.
double syn_decay_factor(double seconds) {
  if (seconds <= 0) return 1.0;  // no decay
  // -60 dB over the given time.
  return util_exp(util_log(0.001) / (seconds * SYN_RATE));
}

// One xorshift step, with the new state read as a signed number and scaled to the range -1 to 1.
// The sequence depends only on the state, so equal seeds give equal noise. A state of zero would
// stay zero.
float SynNoise::next() {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return static_cast<float>(static_cast<int32_t>(s) / 2147483648.0);
}

// Advances the same state as next(), so mixing the two calls changes what follows. The result runs
// from 0 to n - 1, and n must be positive.
int32_t SynNoise::below(int32_t n) {
  next();
  return static_cast<int32_t>((s >> 8) % static_cast<uint32_t>(n));
}

void syn_mix(Signal& dst, const Signal& src, int64_t offset, float gain, bool circular) {
  const int64_t n = static_cast<int64_t>(dst.size());
  if (n == 0) return;
  for (size_t i = 0; i < src.size(); ++i) {
    int64_t at = offset + static_cast<int64_t>(i);
    if (circular) {
      // The remainder keeps the sign of its left operand, so a negative position needs n added.
      // With n = 10, position -3 stays -3 and then becomes 7. A source longer than dst wraps round
      // and adds onto itself.
      at %= n;
      if (at < 0) at += n;
    } else if (at < 0 || at >= n) {
      continue;
    }
    dst[at] += src[i] * gain;
  }
}

Signal syn_tone(double hz, double seconds, double attack, double decay_60, const float* partials, const float* ratios,
                int32_t partial_count) {
  const int32_t n = static_cast<int32_t>(seconds * SYN_RATE);
  Signal s(n > 0 ? n : 0);
  const float one = 1.0f;
  // With no partials given, the tone is a single sine at hz with weight 1, and both pointers are
  // replaced so that null is never read.
  if (partial_count == 0) {
    partials = &one;
    ratios = &one;
    partial_count = 1;
  }
  const int32_t attack_n = static_cast<int32_t>(attack * SYN_RATE);
  for (int32_t p = 0; p < partial_count; ++p) {
    const double f = hz * ratios[p];
    // Partials near or above the Nyquist frequency would fold back as false pitches, so they are
    // left out.
    if (f >= SYN_RATE * 0.45) continue;
    // Higher partials die away sooner, as in struck and plucked things.
    const double kp = decay_60 > 0 ? syn_decay_factor(decay_60 / (1.0 + 0.5 * p)) : 1.0;
    // The envelope restarts for each partial because each has its own decay rate: with decay_60 =
    // 2, partial 0 takes 2 seconds to fall 60 dB and partial 2 takes 1.
    double env = 1.0;
    for (int32_t i = 0; i < n; ++i) {
      const double a = i < attack_n ? static_cast<double>(i) / attack_n : 1.0;
      s[i] += static_cast<float>(partials[p] * a * env * syn_sin01(f * i / SYN_RATE));
      if (decay_60 > 0) env *= kp;
    }
  }
  // A short release so that a tone cut at its end does not click.
  const int32_t tail = n < 441 ? n : 441;
  // Walks back from the last sample, which is multiplied by zero, so the ramp ends in silence.
  for (int32_t i = 0; i < tail; ++i) s[n - 1 - i] *= static_cast<float>(i) / tail;
  return s;
}

Signal syn_sweep(double hz_from, double hz_to, double seconds, double decay_60) {
  const int32_t n = static_cast<int32_t>(seconds * SYN_RATE);
  Signal s(n);
  const double k = syn_decay_factor(decay_60);
  double phase = 0, env = 1.0;
  for (int32_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    // The pitch moves by equal ratios in equal times: from 200 to 800 Hz, the halfway point is
    // 400. Neither frequency may be zero.
    const double hz = hz_from * util_pow(hz_to / hz_from, t);
    // The phase is summed step by step because the frequency changes. Multiplying the current
    // frequency by the elapsed time would give the wrong pitch.
    phase += hz / SYN_RATE;
    const double a = i < 44 ? i / 44.0 : 1.0;
    s[i] = static_cast<float>(a * env * syn_sin01(phase));
    env *= k;
  }
  return s;
}

Signal syn_noise_burst(uint32_t seed, double seconds, double attack, double decay_60) {
  const int32_t n = static_cast<int32_t>(seconds * SYN_RATE);
  Signal s(n);
  SynNoise r(seed);
  const double k = syn_decay_factor(decay_60);
  // The added one keeps the attack at least one sample long, so the division below never has a
  // zero divisor.
  const int32_t attack_n = static_cast<int32_t>(attack * SYN_RATE) + 1;
  double env = 1.0;
  for (int32_t i = 0; i < n; ++i) {
    const double a = i < attack_n ? static_cast<double>(i) / attack_n : 1.0;
    s[i] = static_cast<float>(r.next() * a * env);
    if (i >= attack_n) env *= k;
  }
  return s;
}

// A plucked string by the Karplus-Strong method: a delay line one period long starts full of noise
// and is smoothed a little on every trip round.
Signal syn_pluck(uint32_t seed, double hz, double seconds, double damping) {
  const int32_t n = static_cast<int32_t>(seconds * SYN_RATE);
  Signal s(n);
  // The period is rounded to whole samples, so high notes land less exactly on pitch. At least two
  // are needed for the averaging to have a neighbour.
  int32_t period = static_cast<int32_t>(SYN_RATE / hz + 0.5);
  if (period < 2) period = 2;
  std::vector<float> line(period);
  SynNoise r(seed);
  for (float& v : line) v = r.next();
  int32_t at = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t nx = (at + 1) % period;
    const float out = line[at];
    // Averaging with the next sample wears down high harmonics first. A damping below 1 also
    // shortens the whole note.
    line[at] = static_cast<float>((line[at] + line[nx]) * 0.5 * damping);
    at = nx;
    s[i] = out;
  }
  const int32_t tail = n < 882 ? n : 882;
  for (int32_t i = 0; i < tail; ++i) s[n - 1 - i] *= static_cast<float>(i) / tail;
  return s;
}

Signal syn_pulse_voice(double hz, double seconds, double vibrato_hz, double vibrato_depth) {
  const int32_t n = static_cast<int32_t>(seconds * SYN_RATE);
  Signal s(n);
  // The phase is the exact integral of the vibrato, so a loop whose pitch and vibrato make whole
  // cycles ends where it starts.
  const double swing = vibrato_hz > 0 ? hz * vibrato_depth / (TWO_PI * vibrato_hz) : 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / SYN_RATE;
    // The quarter-cycle offset turns the sine into a cosine, the integral of a sine vibrato. The
    // pitch therefore swings by vibrato_depth as a fraction of hz: 200 Hz with 0.01 moves between
    // 198 and 202.
    double phase = hz * t - swing * syn_sin01(vibrato_hz * t + 0.25);
    phase -= std::floor(phase);
    // A falling saw: rich in harmonics, like a glottal pulse train.
    s[i] = static_cast<float>(1.0 - 2.0 * phase);
  }
  return s;
}

// A one-pole filter: y moves a fixed fraction of the way towards each input. The fraction comes
// from the cutoff and approaches 1 as hz rises.
void syn_lowpass(Signal& s, double hz, bool circular) {
  const double a = 1.0 - util_exp(-TWO_PI * hz / SYN_RATE);
  double y = 0;
  run_filter(s, circular, [&](size_t, float x) {
    y += a * (x - y);
    return static_cast<float>(y);
  });
}

void syn_highpass(Signal& s, double hz, bool circular) {
  const double a = 1.0 - util_exp(-TWO_PI * hz / SYN_RATE);
  double y = 0;
  run_filter(s, circular, [&](size_t, float x) {
    y += a * (x - y);
    // What the low-pass state has not followed is the high part, so subtracting it removes slow
    // movement and any constant offset.
    return static_cast<float>(x - y);
  });
}

void syn_bandpass(Signal& s, double hz, double q, bool circular) {
  Biquad b = bandpass_coeffs(hz, q);
  run_filter(s, circular, [&](size_t, float x) { return b.run(x); });
}

// centre receives the time in seconds from the start of the buffer. When circular is set it is
// asked for the same times twice, so it should answer alike on both passes.
void syn_bandpass_moving(Signal& s, double (*centre)(double t, void* ctx), void* ctx, double q, bool circular) {
  Biquad b = bandpass_coeffs(centre(0, ctx), q);
  run_filter(s, circular, [&](size_t i, float x) {
    if (i % 32 == 0) {
      const Biquad c = bandpass_coeffs(centre(static_cast<double>(i) / SYN_RATE, ctx), q);
      // Only the coefficients are replaced. Copying the whole struct would clear the filter's
      // history and cause a click every 32 samples.
      b.b0 = c.b0;
      b.b1 = c.b1;
      b.b2 = c.b2;
      b.a1 = c.a1;
      b.a2 = c.a2;
    }
    return b.run(x);
  });
}

void syn_gain(Signal& s, float g) {
  for (float& v : s) v *= g;
}

float syn_peak(const Signal& s) {
  float p = 0;
  for (float v : s) p = std::fabs(v) > p ? std::fabs(v) : p;
  return p;
}

void syn_normalise(Signal& s, float peak) {
  const float p = syn_peak(s);
  // A silent signal has no peak to scale by and is left as it is.
  if (p > 0) syn_gain(s, peak / p);
}

void syn_fade_ends(Signal& s, double in_seconds, double out_seconds) {
  const int32_t n = static_cast<int32_t>(s.size());
  const int32_t fi = static_cast<int32_t>(in_seconds * SYN_RATE);
  const int32_t fo = static_cast<int32_t>(out_seconds * SYN_RATE);
  // If the fade is longer than the signal, the ramp is cut short and does not reach full level.
  // Where the two fades overlap, both are applied.
  for (int32_t i = 0; i < fi && i < n; ++i) s[i] *= static_cast<float>(i) / fi;
  for (int32_t i = 0; i < fo && i < n; ++i) s[n - 1 - i] *= static_cast<float>(i) / fo;
}

// ---------------------------------------------------------------- files

namespace {

// The growing buffer and current position behind the libsndfile callbacks below, which receive it
// as their user pointer.
struct MemoryFile {
  Bytes bytes;
  sf_count_t at = 0;
};

sf_count_t mem_len(void* u) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(u)->bytes.size()); }
sf_count_t mem_seek(sf_count_t off, int whence, void* u) {
  MemoryFile* m = static_cast<MemoryFile*>(u);
  const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->at : static_cast<sf_count_t>(m->bytes.size());
  m->at = base + off;
  return m->at;
}
sf_count_t mem_read(void* ptr, sf_count_t count, void* u) {
  MemoryFile* m = static_cast<MemoryFile*>(u);
  const sf_count_t left = static_cast<sf_count_t>(m->bytes.size()) - m->at;
  // At or past the end this gives zero, which tells the caller that nothing is left.
  const sf_count_t n = count < left ? count : (left > 0 ? left : 0);
  if (n > 0) std::memcpy(ptr, m->bytes.data() + m->at, static_cast<size_t>(n));
  m->at += n;
  return n;
}
sf_count_t mem_write(const void* ptr, sf_count_t count, void* u) {
  MemoryFile* m = static_cast<MemoryFile*>(u);
  // Grows only when the write passes the end, so seeking back to rewrite a header overwrites it in
  // place and keeps the data after it.
  if (m->at + count > static_cast<sf_count_t>(m->bytes.size())) m->bytes.resize(static_cast<size_t>(m->at + count));
  std::memcpy(m->bytes.data() + m->at, ptr, static_cast<size_t>(count));
  m->at += count;
  return count;
}
sf_count_t mem_tell(void* u) { return static_cast<MemoryFile*>(u)->at; }

std::vector<int16_t> to_pcm(const Signal& s) {
  std::vector<int16_t> pcm(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    double v = s[i] * 32767.0;
    v = v > 32767.0 ? 32767.0 : (v < -32768.0 ? -32768.0 : v);
    // Rounds to nearest, since the cast alone truncates towards zero. The limits survive it:
    // 32767.5 becomes 32767 and -32768.5 becomes -32768.
    pcm[i] = static_cast<int16_t>(v < 0 ? v - 0.5 : v + 0.5);
  }
  return pcm;
}

}  // namespace

Bytes syn_encode_wav(const Signal& s) {
  MemoryFile m;
  SF_VIRTUAL_IO io = {mem_len, mem_seek, mem_read, mem_write, mem_tell};
  SF_INFO info = {};
  info.samplerate = SYN_RATE;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &m);
  if (!f) mkdata_fail(std::string("libsndfile: ") + sf_strerror(nullptr));
  const std::vector<int16_t> pcm = to_pcm(s);
  if (sf_write_short(f, pcm.data(), static_cast<sf_count_t>(pcm.size())) != static_cast<sf_count_t>(pcm.size())) {
    mkdata_fail("libsndfile: short write");
  }
  // Closing completes the header through the callbacks, so the bytes may be taken only afterwards,
  // and m must outlive f.
  sf_close(f);
  return m.bytes;
}

Bytes syn_encode_ogg(const Signal& s, uint32_t serial, float quality) {
  Bytes out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 1, SYN_RATE, quality) != 0) mkdata_fail("libvorbisenc: cannot set up the encoder");
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // A fixed serial: the stream is then the same bytes on every run.
  ogg_stream_init(&os, static_cast<int>(serial));
  ogg_page og;
  ogg_packet op, oc, ob;
  vorbis_analysis_headerout(&vd, &vc, &op, &oc, &ob);
  ogg_stream_packetin(&os, &op);
  ogg_stream_packetin(&os, &oc);
  ogg_stream_packetin(&os, &ob);
  // The page points into memory owned by the stream, so its bytes are copied out before the next
  // Ogg call. The three header packets are flushed first so that audio begins on a new page.
  auto put_page = [&]() {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  };
  while (ogg_stream_flush(&os, &og) != 0) put_page();

  const int32_t chunk = 4096;
  size_t at = 0;
  bool done = false;
  while (!done) {
    const size_t n = s.size() - at < static_cast<size_t>(chunk) ? s.size() - at : static_cast<size_t>(chunk);
    if (n == 0) {
      // Writing zero samples marks the end of the input and lets the encoder release its last
      // blocks. A signal of 10000 samples goes in as 4096, 4096, 1808 and then this.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      std::memcpy(buffer[0], s.data() + at, n * sizeof(float));
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      at += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet pk;
      // Each analysed block passes through the bitrate manager, which hands back finished packets.
      // Pages are taken only as they fill, so some packets may wait in the stream.
      while (vorbis_bitrate_flushpacket(&vd, &pk)) {
        ogg_stream_packetin(&os, &pk);
        while (ogg_stream_pageout(&os, &og) != 0) {
          put_page();
          if (ogg_page_eos(&og)) done = true;
        }
      }
    }
    // The last page is usually not full, so it has to be forced out once the input has ended.
    if (n == 0) {
      while (ogg_stream_flush(&os, &og) != 0) put_page();
      done = true;
    }
  }
  // The block and the analysis state refer to vi, so it is cleared last.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}
