// The SDL audio device. Its callback only renders the mix; the format is fixed, and SDL converts
// nothing because no change of format is allowed.
#include "platform/audio_device.h"

#include <SDL.h>

#include <cstdio>

#include "audio/mixer.h"

namespace {

// Connects the mixer to SDL's sound output. audio_device_open tries the normal driver, then the
// dummy one, and starts playback; from then on SDL calls fill on its own thread whenever it needs
// samples. The mixer must therefore outlive the device until audio_device_close returns.
constexpr int32_t DEVICE_BUFFER_FRAMES = 512;

SDL_AudioDeviceID g_device = 0;
// Records that this code holds a reference on SDL's audio subsystem, so each successful start is
// matched by one quit.
bool g_subsystem_started = false;
char g_driver[64] = "";

void fill(void* user, Uint8* stream, int len) {
  // A frame is two channels of two bytes, hence the 4: a 2048-byte buffer holds 512 frames.
  mixer_render(static_cast<Mixer*>(user), reinterpret_cast<int16_t*>(stream), len / 4);
}

SDL_AudioDeviceID open_device(Mixer* mixer) {
  SDL_AudioSpec want = {};
  SDL_AudioSpec have = {};
  want.freq = mixer->output_rate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = DEVICE_BUFFER_FRAMES;
  want.callback = fill;
  want.userdata = mixer;
  return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

}  // namespace

bool audio_device_open(Mixer* mixer) {
  // A second open changes nothing: the device keeps the mixer it was first given.
  if (g_device) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    g_subsystem_started = true;
    g_device = open_device(mixer);
  }
  if (!g_device) {
    std::fprintf(stderr, "sound: no audio device (%s); playing silently on the dummy driver\n", SDL_GetError());
    if (g_subsystem_started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_subsystem_started = false;
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      g_subsystem_started = true;
      g_device = open_device(mixer);
    }
  }
  if (!g_device) {
    std::fprintf(stderr, "sound: the dummy audio driver did not open either (%s)\n", SDL_GetError());
    return false;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  std::snprintf(g_driver, sizeof g_driver, "%s", driver ? driver : "");
  // SDL opens devices paused, so without this the callback would not run.
  SDL_PauseAudioDevice(g_device, 0);
  return true;
}

void audio_device_close() {
  if (g_device) {
    SDL_CloseAudioDevice(g_device);  // waits for a callback in progress
    g_device = 0;
  }
  if (g_subsystem_started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_subsystem_started = false;
  g_driver[0] = '\0';
}

const char* audio_device_driver() { return g_driver; }
