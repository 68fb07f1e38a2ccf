// The audio output device: 44,100 Hz, stereo, 16-bit, 512-frame buffers, filled by the mixer.
#pragma once

struct Mixer;

// Opens the device and starts it; falls back to the silent dummy driver (saying so on standard
// error) when no real device opens. False only when not even that opens.
bool audio_device_open(Mixer* mixer);
void audio_device_close();
// The name of the driver in use, "" when closed.
const char* audio_device_driver();
