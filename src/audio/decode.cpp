// Decoding with libsndfile's virtual I/O over the file callbacks. libsndfile parses the outside
// bytes; this module only trusts the sizes it reports after checking them.
#include "audio/decode.h"

#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Turns sound files into 16-bit samples, either whole into a MixerSample or piece by piece through
// an SndDecoder. Both ways start in open_checked, which ties the file callbacks to libsndfile and
// refuses headers outside the limits, and both convert through read_frames in chunks of this size.
// The scratch buffer of each caller must hold one chunk at the file's own channel count.
// libsndfile keeps calling back into the VirtualFile until sf_close, so the file handle is closed
// after the SNDFILE.
constexpr int32_t READ_CHUNK = 4096;  // frames per libsndfile call

// Reaches the vio functions as their user pointer. libsndfile keeps its address, so it must
// neither move nor die while the SNDFILE is open.
struct VirtualFile {
  const SndFileCallbacks* files;
  intptr_t handle;
};

sf_count_t vio_tell(void* user) {
  VirtualFile* f = static_cast<VirtualFile*>(user);
  return f->files->tell(f->handle);
}

sf_count_t vio_seek(sf_count_t offset, int whence, void* user) {
  VirtualFile* f = static_cast<VirtualFile*>(user);
  // The callbacks take 32-bit positions; sound files of 2 GiB and more are not ours.
  if (offset > INT32_MAX || offset < INT32_MIN) return -1;
  // The file callbacks number their origins 0, 1 and 2 themselves, so the SEEK_ constants are
  // translated rather than passed on.
  const int32_t origin = whence == SEEK_CUR ? 1 : (whence == SEEK_END ? 2 : 0);
  if (f->files->seek(f->handle, static_cast<int32_t>(offset), origin) != 0) return -1;
  // libsndfile expects the new position from a seek, while the callback only reports success.
  return f->files->tell(f->handle);
}

// The callbacks have no length call: seek to the end, tell, and go back.
sf_count_t vio_get_filelen(void* user) {
  VirtualFile* f = static_cast<VirtualFile*>(user);
  const int32_t here = f->files->tell(f->handle);
  if (here < 0 || f->files->seek(f->handle, 0, 2) != 0) return -1;
  const int32_t end = f->files->tell(f->handle);
  // Without the way back, libsndfile's next read would start at the end of the file.
  if (f->files->seek(f->handle, here, 0) != 0) return -1;
  return end;
}

sf_count_t vio_read(void* ptr, sf_count_t count, void* user) {
  VirtualFile* f = static_cast<VirtualFile*>(user);
  if (count <= 0) return 0;
  if (count > INT32_MAX) count = INT32_MAX;
  const int32_t n = f->files->read(ptr, static_cast<int32_t>(count), f->handle);
  // A negative result from the callback becomes 0, which libsndfile takes as the end of the data.
  return n > 0 ? n : 0;
}

// Fills the table's write entry; files are opened with SFM_READ only, so nothing is written.
sf_count_t vio_write(const void*, sf_count_t, void*) { return 0; }

SF_VIRTUAL_IO g_vio = {vio_get_filelen, vio_seek, vio_read, vio_write, vio_tell};

bool files_usable(const SndFileCallbacks* files) {
  return files && files->open && files->close && files->read && files->seek && files->tell;
}

// Opens and checks the header; on success the caller owns *vf's handle and the SNDFILE.
SNDFILE* open_checked(const SndFileCallbacks* files, const char* name, VirtualFile* vf, SF_INFO* info) {
  if (!files_usable(files) || !name || !name[0]) return nullptr;
  vf->files = files;
  vf->handle = files->open(name);
  if (!vf->handle) return nullptr;  // a missing file is no error worth a line
  // libsndfile wants the format field zero when it opens a file for reading.
  std::memset(info, 0, sizeof *info);
  // The open already reads the header through g_vio, so vf must be filled in before this call.
  SNDFILE* sf = sf_open_virtual(&g_vio, SFM_READ, info, vf);
  if (!sf) {
    // With no SNDFILE to ask, a null argument gives the error of the failed open.
    std::fprintf(stderr, "sound: cannot decode %s: %s\n", name, sf_strerror(nullptr));
    files->close(vf->handle);
    return nullptr;
  }
  // Callers size buffers from the channel count and narrow the frame count to 32 bits, so this
  // check has to come before either.
  if (!snd_decode_check_format(info->channels, info->samplerate, info->frames)) {
    std::fprintf(stderr, "sound: refusing %s: %d channels, %d Hz, %lld frames\n", name, info->channels,
                 info->samplerate, static_cast<long long>(info->frames));
    sf_close(sf);
    files->close(vf->handle);
    return nullptr;
  }
  return sf;
}

// Reads up to frames frames from sf into out as out_channels channels (1 or 2). Files of more
// than two channels are averaged to mono first; mono is doubled when stereo is asked for.
int32_t read_frames(SNDFILE* sf, int32_t file_channels, int16_t* scratch, int16_t* out, int32_t out_channels,
                    int32_t frames) {
  int32_t done = 0;
  while (done < frames) {
    int32_t want = frames - done;
    if (want > READ_CHUNK) want = READ_CHUNK;
    // Counts frames, not values: 4096 frames of a 6-channel file put 24576 values in scratch.
    const sf_count_t got = sf_readf_short(sf, scratch, want);
    if (got <= 0) break;
    const int32_t n = static_cast<int32_t>(got);
    int16_t* dst = out + static_cast<size_t>(done) * static_cast<size_t>(out_channels);
    for (int32_t k = 0; k < n; ++k) {
      const int16_t* src = scratch + static_cast<size_t>(k) * static_cast<size_t>(file_channels);
      if (file_channels == out_channels) {
        for (int32_t c = 0; c < out_channels; ++c) dst[k * out_channels + c] = src[c];
      } else if (file_channels == 1) {
        dst[2 * k] = dst[2 * k + 1] = src[0];
      } else {
        // Cannot overflow: 64 channels of at most 32768 in size sum to about 2.1 million. Three
        // channels of 100, 200 and 330 give 630 / 3 = 210.
        int32_t sum = 0;
        for (int32_t c = 0; c < file_channels; ++c) sum += src[c];
        const int16_t mono = static_cast<int16_t>(sum / file_channels);
        if (out_channels == 1) {
          dst[k] = mono;
        } else {
          dst[2 * k] = dst[2 * k + 1] = mono;
        }
      }
    }
    done += n;
    // A short chunk counts as the end of the data and saves another call.
    if (n < want) break;
  }
  return done;
}

// Stereo stays stereo; mono and files of more than two channels are kept as one, which read_frames
// fills by copying or averaging.
int32_t kept_channels(int32_t file_channels) { return file_channels == 2 ? 2 : 1; }

}  // namespace

// The length limit is in seconds, so it scales with the rate: at 44100 Hz up to 600 * 44100 =
// 26460000 frames pass. The largest count, at 192000 Hz, is 115200000 and fits in an int32_t.
bool snd_decode_check_format(int32_t channels, int32_t rate, int64_t frames) {
  if (channels < 1 || channels > SND_MAX_FILE_CHANNELS) return false;
  if (rate < SND_MIN_RATE || rate > SND_MAX_RATE) return false;
  return frames > 0 && frames <= static_cast<int64_t>(SND_MAX_SECONDS) * rate;
}

MixerSample* snd_decode_sample(const SndFileCallbacks* files, const char* name, bool looping) {
  VirtualFile vf = {};
  SF_INFO info;
  SNDFILE* sf = open_checked(files, name, &vf, &info);
  if (!sf) return nullptr;
  const int32_t frames = static_cast<int32_t>(info.frames);
  const int32_t out_channels = kept_channels(info.channels);
  MixerSample* sample = mixer_sample_create(frames, out_channels, info.samplerate, looping);
  int16_t* scratch = new (std::nothrow) int16_t[static_cast<size_t>(READ_CHUNK) * info.channels];
  int32_t got = 0;
  if (sample && scratch) got = read_frames(sf, info.channels, scratch, sample->data, out_channels, frames);
  delete[] scratch;
  // Scratch, decoder and file are released on success and failure alike, before the result is
  // judged.
  sf_close(sf);
  files->close(vf.handle);
  if (!sample || got <= 0) {
    std::fprintf(stderr, "sound: no frames decoded from %s\n", name);
    mixer_sample_destroy(sample);
    return nullptr;
  }
  sample->frames = got;  // a header may promise more than the data holds
  return sample;
}

// Lives on the heap so that the address of file, which libsndfile holds, stays the same until
// snd_decode_close.
struct SndDecoder {
  VirtualFile file;
  SF_INFO info;
  SNDFILE* sf;
  int16_t* scratch;
};

SndDecoder* snd_decode_open(const SndFileCallbacks* files, const char* name) {
  SndDecoder* d = new (std::nothrow) SndDecoder{};
  if (!d) return nullptr;
  d->sf = open_checked(files, name, &d->file, &d->info);
  if (d->sf) d->scratch = new (std::nothrow) int16_t[static_cast<size_t>(READ_CHUNK) * d->info.channels];
  // The struct starts zeroed, so a half-built decoder can go to snd_decode_close. When
  // open_checked failed, sf is null and any handle it opened is already closed.
  if (!d->sf || !d->scratch) {
    snd_decode_close(d);
    return nullptr;
  }
  return d;
}

int32_t snd_decode_rate(const SndDecoder* decoder) { return decoder ? decoder->info.samplerate : 0; }

// Continues where the last read stopped. out needs room for 2 * frames values, since the output is
// stereo whatever the file has.
int32_t snd_decode_read_stereo(SndDecoder* decoder, int16_t* out, int32_t frames) {
  if (!decoder || !decoder->sf || frames <= 0) return 0;
  return read_frames(decoder->sf, decoder->info.channels, decoder->scratch, out, 2, frames);
}

// sf_seek returns the new frame position or -1, so 0 means the start was reached.
bool snd_decode_rewind(SndDecoder* decoder) {
  return decoder && decoder->sf && sf_seek(decoder->sf, 0, SEEK_SET) == 0;
}

void snd_decode_close(SndDecoder* decoder) {
  if (!decoder) return;
  // A set sf is also the sign that the file handle is still open and owned here.
  if (decoder->sf) {
    sf_close(decoder->sf);
    decoder->file.files->close(decoder->file.handle);
  }
  delete[] decoder->scratch;
  delete decoder;
}
