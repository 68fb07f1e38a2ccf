// The one looping file stream (the crowd or movie soundtrack channel): a feeder thread decodes
// about a second ahead into a ring that the renderer only reads, so the audio callback never
// waits on the file. Looping seeks back to frame 0 at the end of the file.
#pragma once
#include <cstdint>

#include "audio/decode.h"
#include "audio/mixer.h"

struct MixerStream;

// Opens the file and fills the first second before returning; null when it cannot be read.
MixerStream* mixer_stream_open(const SndFileCallbacks* files, const char* name, bool looping);
// Plays the stream on the channel, replacing what played there.
void mixer_stream_play(Mixer* mixer, int32_t channel, MixerStream* stream);
// Silences the stream and rewinds it to its start.
void mixer_stream_stop(Mixer* mixer, MixerStream* stream);
void mixer_stream_close(Mixer* mixer, MixerStream* stream);
MixerRing* mixer_stream_ring(MixerStream* stream);
