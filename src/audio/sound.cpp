// Sound samples, channels, the stream, positional sound and the fighters' loops.
#include "audio/sound.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/loading.h"
#include "app/save.h"
#include "platform/audio_device.h"
#include "platform/file.h"
#include "sim/fighter.h"
#include "util/util.h"
#include "world/camera.h"
#include "world/entity.h"

namespace {

// Owns the one mixer and forwards each sound call to it, so callers need only channel and sample
// numbers. Samples are decoded through the current file callbacks, swapped into numbered slots,
// then started on channels; streams read through the same callbacks but play from a ring of their
// own. Fighter loops sit on top: a channel base is planned per humanoid, voice and wind start
// silent there, and later updates set their volume, pan and frequency. Samples have to be loaded
// before they are played, since playing an empty slot changes nothing.
Mixer g_mixer;

const SndFileCallbacks kFileLayer = {snd_file_open, snd_file_close, snd_file_read, snd_file_seek, snd_file_tell};
// Sample decoding and stream opening both go through this pointer, so one swap redirects both.
const SndFileCallbacks* g_files = &kFileLayer;

// Channels work before the device opens: tests render by hand, and a late device is harmless.
Mixer* mixer() {
  // The comma expression runs mixer_init once, the first time anything asks for the mixer; the
  // language makes that first run safe between threads. Every later call skips straight to the
  // return.
  static const bool ready = (mixer_init(&g_mixer, MIXER_OUTPUT_RATE, SND_CHANNELS), true);
  (void)ready;
  return &g_mixer;
}

// The id is the slot number, not the place in the table: the ids skip 16 and 56 to 77, so an index
// into the table cannot stand in for an id.
struct TableEntry {
  SampleId id;
  const char* path;
  bool looping;
};

// The fixed sample table, in loading order.
const TableEntry kSampleTable[SND_TABLE_ENTRIES] = {
    {1, "Sounds\\music_loop_1.wav", true},
    {2, "Sounds\\music_loop_2.ogg", true},
    {3, "Sounds\\music_loop_3.ogg", true},
    {4, "Sounds\\music_loop_4.ogg", true},
    {5, "Sounds\\music_loop_5.ogg", true},
    {6, "Sounds\\music_loop_6.ogg", true},
    {7, "Sounds\\music_loop_7.ogg", true},
    {8, "Sounds\\music_loop_8.ogg", true},
    {9, "Sounds\\music_loop_9.ogg", true},
    {10, "Sounds\\music_loop_10.ogg", true},
    {11, "Sounds\\Atmos_Day_Time.ogg", true},
    {12, "Sounds\\Atmos_Night_Time.ogg", true},
    {13, "sounds\\Atmos_Crowd.ogg", true},
    {14, "sounds\\Atmos_Crowd_Cheer.ogg", false},
    {15, "sounds\\Atmos_Crowd_Boo.ogg", false},
    {17, "Sounds\\Voice_Master_Loop.ogg", true},
    {18, "Sounds\\Voice_HaJiMi_Loop.ogg", true},
    {19, "Sounds\\Voice_FatZevi_Loop.ogg", true},
    {20, "Sounds\\Voice_VoriDidu_Loop.ogg", true},
    {21, "Sounds\\Voice_Zaz_Loop.ogg", true},
    {22, "Sounds\\Voice_Ninja1_Loop.ogg", true},
    {23, "Sounds\\Voice_Ninja2_Loop.ogg", true},
    {24, "Sounds\\Voice_Troll_Loop.ogg", true},
    {25, "Sounds\\Voice_Tulvin_Loop.ogg", true},
    {26, "Sounds\\foot_step_grass.wav", false},
    {27, "Sounds\\wind.wav", true},
    {28, "Sounds\\Smack_1.wav", false},
    {29, "Sounds\\Munch.wav", false},
    {30, "Sounds\\explosion.wav", false},
    {31, "sounds\\well_done.wav", false},
    {32, "sounds\\Curious_Banjo.ogg", false},
    {33, "sounds\\breakvase.wav", false},
    {34, "sounds\\body_impact_1.wav", false},
    {35, "sounds\\body_impact_crunch.wav", false},
    {36, "sounds\\body_impact_slash.wav", false},
    {37, "sounds\\sword_slash.wav", false},
    {38, "sounds\\pick_mushroom.wav", false},
    {39, "sounds\\pick_butterfly.wav", false},
    {40, "sounds\\fireball.wav", false},
    {41, "sounds\\puke.wav", false},
    {42, "sounds\\bullet_shoot_1.wav", false},
    {43, "sounds\\bullet_shoot_2.wav", false},
    {44, "sounds\\Dog_Bark.wav", false},
    {45, "sounds\\Dog_Pant.wav", false},
    {46, "sounds\\Dog_Bite.wav", false},
    {47, "sounds\\Sword_Clank.wav", false},
    {48, "sounds\\Weapon_Clank.wav", false},
    {49, "sounds\\Weapon_Clank_chain.wav", false},
    {50, "sounds\\Lightning.wav", false},
    {51, "sounds\\Wasp.wav", false},
    {52, "sounds\\Rock_Clack.wav", false},
    {53, "sounds\\Sword_Draw.wav", false},
    {54, "sounds\\Pick_Head_Cannon.wav", false},
    {55, "sounds\\Time_Bonus.wav", false},
    {78, "Sounds\\body_impact_block.wav", false},
    {79, "Sounds\\Music_Loop_game_complete.ogg", true},
    {80, "Sounds\\Voice_User_1_Loop.ogg", true},
    {81, "Sounds\\Voice_User_2_Loop.ogg", true},
    {82, "Sounds\\Voice_User_3_Loop.ogg", true},
    {83, "Sounds\\Voice_User_4_Loop.ogg", true},
    {84, "Sounds\\Voice_User_5_Loop.ogg", true},
    {85, "Sounds\\Voice_User_6_Loop.ogg", true},
    {86, "Sounds\\Voice_User_7_Loop.ogg", true},
    {87, "Sounds\\Voice_User_8_Loop.ogg", true},
    {88, "Sounds\\Atmos_Wind_Day.ogg", true},
    {89, "Sounds\\Atmos_Wind_Night.ogg", true},
    {90, "sounds\\menu_swipe.wav", false},
    {91, "sounds\\just_died.wav", false},
    {92, "sounds\\player_appears.wav", false},
    {93, "sounds\\chuchu.wav", false},
    {94, "sounds\\shuriken_throw.wav", false},
};

// Roster voice index -> voice loop.
const SampleId kVoiceLoops[16] = {17, 18, 19, 20, 21, 22, 25, 24, 80, 81, 82, 83, 84, 85, 86, 87};

}  // namespace

// ---------------------------------------------------------------- library

bool snd_init(int32_t rate, int32_t channels) {
  // The mixer() call has already set the default rate and channel count; this second setup puts
  // the caller's in place. It comes before the device opens, so the device is handed a mixer with
  // the right rate.
  mixer_init(mixer(), rate, channels);
  return audio_device_open(mixer());
}

// The device closes first, so its callback is no longer rendering from the slots while they are
// emptied.
void snd_shutdown() {
  audio_device_close();
  for (SampleId s = 0; s < MIXER_SAMPLE_SLOTS; ++s) snd_free_sample(s);
}

Mixer* snd_mixer() { return mixer(); }

void snd_render(int16_t* out, int32_t frames) { mixer_render(mixer(), out, frames); }

// Only the pointer is kept, so the caller's table has to stay alive until another one, or null, is
// set.
void snd_set_file_callbacks(const SndFileCallbacks* files) { g_files = files ? files : &kFileLayer; }

// Handles are the file layer's (32-bit, 0 = none); the decoder keeps them in an intptr_t.
namespace {
// Turns anything outside 1 to UINT32_MAX into 0, the "no file" handle. The callbacks below test
// for that 0 and so never pass a bad handle to the file layer.
FileHandle to_file(intptr_t handle) {
  return handle > 0 && handle <= static_cast<intptr_t>(UINT32_MAX) ? static_cast<FileHandle>(handle) : 0;
}
}  // namespace

intptr_t snd_file_open(const char* name) { return static_cast<intptr_t>(file_open(name, "rb")); }
void snd_file_close(intptr_t handle) {
  if (to_file(handle)) file_close(to_file(handle));
}
// Items of one byte are requested, so the count that comes back is a number of bytes. A size of
// zero or less, or a bad handle, reads as 0 bytes.
int32_t snd_file_read(void* buffer, int32_t size, intptr_t handle) {
  if (size <= 0 || !to_file(handle)) return 0;
  return static_cast<int32_t>(file_read(buffer, 1, static_cast<size_t>(size), to_file(handle)));
}
int32_t snd_file_seek(intptr_t handle, int32_t position, int32_t origin) {
  return to_file(handle) ? file_seek(to_file(handle), position, origin) : -1;
}
int32_t snd_file_tell(intptr_t handle) { return to_file(handle) ? file_tell(to_file(handle)) : -1; }

// ---------------------------------------------------------------- samples

bool snd_load_sample(SampleId sample, const char* path, bool looping) {
  if (sample < 0 || sample >= MIXER_SAMPLE_SLOTS) return false;
  // Decode first, with no lock held; then one short section swaps the slot.
  MixerSample* data = snd_decode_sample(g_files, path, looping);
  // The replace hands back what the slot held, and that is destroyed only once it is out of the
  // slot. After a failed decode data is null, so the old sound goes too and the slot ends up
  // empty.
  mixer_sample_destroy(mixer_slot_replace(mixer(), sample, data));
  return data != nullptr;
}

void snd_free_sample(SampleId sample) {
  if (sample < 0 || sample >= MIXER_SAMPLE_SLOTS) return;
  mixer_sample_destroy(mixer_slot_replace(mixer(), sample, nullptr));
}

void snd_put_sample(SampleId sample, MixerSample* data) {
  mixer_sample_destroy(mixer_slot_replace(mixer(), sample, data));
}

bool snd_sample_loaded(SampleId sample) { return mixer_slot_get(mixer(), sample) != nullptr; }

// The lock covers both the null test and the read of frames; without it another thread could swap
// the slot and destroy the sample in between.
int32_t snd_sample_frames(SampleId sample) {
  Mixer* m = mixer();
  if (sample < 0 || sample >= MIXER_SAMPLE_SLOTS) return 0;
  std::lock_guard<std::mutex> guard(m->lock);
  return m->slots[sample] ? m->slots[sample]->frames : 0;
}

// ---------------------------------------------------------------- channels

void snd_play_sample(int32_t channel, SampleId sample) { mixer_play(mixer(), channel, sample); }
void snd_stop_sound(int32_t channel) { mixer_stop(mixer(), channel); }
void snd_set_volume(int32_t channel, int32_t volume) { mixer_set_volume(mixer(), channel, volume); }
void snd_set_pan(int32_t channel, int32_t pan) { mixer_set_pan(mixer(), channel, pan); }
void snd_set_frequency(int32_t channel, int32_t hz) { mixer_set_frequency(mixer(), channel, hz); }
void snd_set_paused(int32_t channel, bool paused) { mixer_set_paused(mixer(), channel, paused); }
void snd_set_position(int32_t channel, int32_t frame) { mixer_set_position(mixer(), channel, frame); }
bool snd_is_playing(int32_t channel) { return mixer_is_playing(mixer(), channel); }
int32_t snd_get_frequency(int32_t channel) { return mixer_get_frequency(mixer(), channel); }
// A paused sound still has its frequency, so this stays true through a pause, until the channel is
// idle.
bool snd_channel_has_frequency(int32_t channel) { return snd_get_frequency(channel) != 0; }
int32_t snd_get_volume(int32_t channel) { return mixer_get_volume(mixer(), channel); }
int32_t snd_get_pan(int32_t channel) { return mixer_get_pan(mixer(), channel); }
SampleId snd_channel_sample(int32_t channel) { return mixer_channel_sample(mixer(), channel); }

// ---------------------------------------------------------------- stream

SndStream* g_soundtrack_stream = nullptr;

// Blocks while the first second is decoded. The caller owns the result and gives it back with
// snd_stream_close.
SndStream* snd_stream_open(const char* name, bool looping) { return mixer_stream_open(g_files, name, looping); }
void snd_stream_play(int32_t channel, SndStream* stream) { mixer_stream_play(mixer(), channel, stream); }
// The stream stays open: it is rewound and its ring refilled from the first frame, so it can be
// played again without reopening the file.
void snd_stream_stop(SndStream* stream) { mixer_stream_stop(mixer(), stream); }
// Takes the ring off the mixer and joins the feeder thread before freeing anything. The pointer is
// dead afterwards, and any global that holds it must be cleared by the caller.
void snd_stream_close(SndStream* stream) { mixer_stream_close(mixer(), stream); }

// ---------------------------------------------------------------- table and files

void snd_load_samples() {
  for (const TableEntry& e : kSampleTable) {
    snd_load_sample(e.id, e.path, e.looping);
    // Counted whether or not the file loaded, so a missing sound cannot stall the bar. The 71
    // entries add about 0.24 in total.
    g_load_progress += 1.0f / 295.0f;
  }
}

// The extension passed in only marks where the stem ends. "Sounds\clip.ogg" has a stem of 11
// characters and is tried as "Sounds\clip.wav" first, then .mp3, then .ogg.
const char* snd_find_sound_file(const char* path) {
  // Two threads look sounds up (loading and clip loading): a buffer each.
  thread_local char buffer[260];
  if (!path) return nullptr;
  const size_t length = std::strlen(path);
  if (length >= sizeof buffer) return nullptr;
  // The extension is in the last path component: a dot in a folder name is not one.
  const char* dot = std::strrchr(path, '.');
  const char* slash = std::strrchr(path, '\\');
  const char* fslash = std::strrchr(path, '/');
  // Both kinds of separator are accepted, and the later one starts the last component.
  if (fslash > slash) slash = fslash;
  if (!dot || (slash && dot < slash)) return nullptr;
  const size_t stem = static_cast<size_t>(dot - path);
  // Room for the stem, four extension characters and the terminator: a stem of 255 just fits in
  // 260 bytes, 256 does not. The length test above is not enough, because a short extension may be
  // replaced by a longer one.
  if (stem + 4 >= sizeof buffer) return nullptr;
  static const char* const kExtensions[] = {".wav", ".mp3", ".ogg"};
  for (const char* ext : kExtensions) {
    std::memcpy(buffer, path, stem);
    // Five bytes, so the terminator is copied with the extension.
    std::memcpy(buffer + stem, ext, 5);
    if (file_exists(buffer, true)) return buffer;
  }
  return nullptr;
}

SampleId snd_voice_sample(int32_t character, int32_t voice, bool custom_skin) {
  if (character < 0 || character > 15) return SAMPLE_NONE;
  // The roster is outside data: an index it cannot hold counts as the character's own.
  if (voice < 0 || voice > 15) voice = character;
  // A user character's own recording wins only if its slot is loaded. For character 9 with voice 3
  // that is SAMPLE_CUSTOM_VOICE + 1; when it is empty, entry 3 of the table gives sample 20.
  if (character >= 8 && custom_skin) {
    const SampleId own = SAMPLE_CUSTOM_VOICE + character - 8;
    if (snd_sample_loaded(own)) return own;
  }
  return kVoiceLoops[voice];
}

SampleId snd_roster_voice_sample(int32_t character) {
  if (character < 0 || character >= ROSTER_CHARACTERS) return SAMPLE_NONE;
  // custom_skin has entries for the user characters only, so the range test must come first to
  // keep its index from going negative.
  const bool custom = character >= ROSTER_USER_FIRST && g_character_roster.custom_skin[character - ROSTER_USER_FIRST];
  return snd_voice_sample(character, g_character_roster.voices[character], custom);
}

// ---------------------------------------------------------------- positional sound

void snd_set_positional(int32_t channel, int32_t volume, float x, float y) {
  int32_t v = 0, pan = 128;
  snd_positional_rule(volume, x, y, util_lerp(&g_cam_zoom), &v, &pan);
  snd_set_volume(channel, v);
  snd_set_pan(channel, pan);
}

// ---------------------------------------------------------------- fighter loops

void snd_apply_fighter_loop(int32_t base, const VoiceLoopOutput* out, float x, float y) {
  // Stops both a base of -1 and SND_NO_VOICE_BASE, the two marks of a fighter without loops.
  if (base < 0 || base > SND_LAST_VOICE_BASE) return;
  if (out->silent) {
    // Only the volume drops. The loops keep running, so the fighter can be heard again without a
    // restart.
    snd_set_volume(base, 0);
    snd_set_volume(base + 1, 0);
    return;
  }
  snd_set_positional(base, out->voice_volume, x, y);
  snd_set_frequency(base, out->voice_frequency);
  snd_set_positional(base + 1, out->wind_volume, x, y);
  snd_set_frequency(base + 1, out->wind_frequency);
}

int32_t snd_assign_fighter_loops(const uint8_t humanoid[16], const SampleId voice_sample[16], int32_t base_out[16]) {
  // Silences the whole fighter range first, so a channel that gets no fighter this time does not
  // go on sounding with an old loop.
  for (int32_t ch = 0; ch < SND_FIGHTER_CHANNELS; ++ch) snd_set_volume(ch, 0);
  const int32_t started = voice_plan_bases(humanoid, base_out);
  for (int32_t slot = 0; slot < 16; ++slot) {
    const int32_t c = base_out[slot];
    if (c < 0) continue;
    // The default voice goes on first as a fallback: if the slot's own sample is empty or invalid,
    // the play call two lines down changes nothing and the default stays.
    snd_play_sample(c, SAMPLE_VOICE_DEFAULT);
    snd_play_sample(c + 1, SAMPLE_WIND);
    snd_play_sample(c, voice_sample[slot]);
    // Both loops start silent; the first update gives them their levels.
    snd_set_volume(c, 0);
    // Needed because starting a sample sets its channel to volume 255.
    snd_set_volume(c + 1, 0);
  }
  return started;
}

// A mask of 5 marks slots 0 and 2, which get bases 0 and 3. Voices are looked up for the other
// slots as well, but their base of -1 means they are never played.
void snd_start_fighter_loops(uint32_t humanoid_mask) {
  uint8_t humanoid[FIGHTER_SLOTS];
  SampleId voice[FIGHTER_SLOTS];
  int32_t base[FIGHTER_SLOTS];
  for (int32_t slot = 0; slot < FIGHTER_SLOTS; ++slot) {
    humanoid[slot] = (humanoid_mask >> slot) & 1u;
    voice[slot] = snd_roster_voice_sample(g_fighters[slot].character);
  }
  snd_assign_fighter_loops(humanoid, voice, base);
}

void snd_update_fighter_loops() {
  for (const VoiceLoopLevels& levels : g_voice_loop_levels) {
    // An entry that is not live is passed over, which leaves its channels as they were.
    if (levels.live) snd_apply_fighter_loop(levels.base, &levels.out, levels.x, levels.y);
  }
}

// Ends the sounds instead of muting them, the spare channels included; snd_start_fighter_loops has
// to run before the loops are heard again.
void snd_stop_fighter_channels() {
  for (int32_t ch = 0; ch < SND_FIGHTER_CHANNELS; ++ch) snd_stop_sound(ch);
}
