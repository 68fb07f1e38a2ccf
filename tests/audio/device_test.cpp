// The audio device on SDL's dummy driver: it opens, its callback runs the mix, and a sound
// still plays out and ends although nothing is heard.
#include <SDL.h>

#include <chrono>
#include <thread>

#include "audio_fixture.h"
#include "platform/audio_device.h"

namespace {

TEST(AudioDevice, DummyDriverPlaysChannelsOut) {
  audio_reset();
  ASSERT_TRUE(snd_init(44100, 42));
  EXPECT_STRNE(audio_device_driver(), "");
  put_ramp(31, 4410, 44100, false);  // a tenth of a second
  snd_play_sample(0, 31);
  bool ended = false;
  for (int32_t i = 0; i < 300 && !ended; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ended = !snd_is_playing(0);
  }
  EXPECT_TRUE(ended);
  snd_shutdown();
  EXPECT_STREQ(audio_device_driver(), "");
  EXPECT_FALSE(snd_sample_loaded(31));
  audio_reset();
}

TEST(AudioDevice, UnknownDriverFallsBackToTheDummy) {
  audio_reset();
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no_such_driver", SDL_HINT_OVERRIDE);
  EXPECT_TRUE(snd_init(44100, 42));
  EXPECT_STREQ(audio_device_driver(), "dummy");
  snd_shutdown();
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  audio_reset();
}

}  // namespace
