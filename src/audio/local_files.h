// A stand-in reader for sound files until the game's file layer is in the tree: game paths
// ("Sounds\\x.wav") resolved without regard to case under the user folder, then the data folder.
// To be replaced by the file layer's calls; the sound module uses it only in snd_file_*.
#pragma once
#include <cstdint>
#include <string>

// The full local path of a game path, or "" when it is unsafe (absolute, "..") or absent.
std::string snd_local_resolve(const char* path);
intptr_t snd_local_open(const char* path);  // "rb"; 0 on failure
void snd_local_close(intptr_t handle);
int32_t snd_local_read(void* buffer, int32_t size, intptr_t handle);
int32_t snd_local_seek(intptr_t handle, int32_t position, int32_t origin);
int32_t snd_local_tell(intptr_t handle);
bool snd_local_exists(const char* path);
