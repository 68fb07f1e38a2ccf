// The data generator's shared parts: the output tree, which keeps one spelling per folder, and
// the job list that the generator runs on a few threads. Each job writes files of its own, so
// the bytes never depend on the order in which the threads finish.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Game paths use '\\' or '/' and any letter case; on disk every folder has the one spelling
// given to tree_add_folder, because the file layer matches names without regard to case and
// two folders that differ only in case would leave one of them unreachable.
void tree_open(const std::string& root);
void tree_add_folder(const char* spelling);
// The absolute path for a game path; stops the generator on an unknown folder or on a second
// file whose name differs from an earlier one only in case.
std::string tree_path(const char* game_path);
void tree_write(const char* game_path, const Bytes& bytes);
void tree_write_text(const char* game_path, const std::string& text);

// A fatal generator error: message to standard error, exit code 1.
[[noreturn]] void mkdata_fail(const std::string& message);

using Job = std::function<void()>;
void jobs_add(Job job);
// Runs after every job added with jobs_add has finished.
void jobs_add_late(Job job);
void jobs_run();

// The parts of the data set; each adds its jobs.
void texts_add_jobs();
void maps_add_jobs();
void sounds_add_jobs();
void films_add_jobs(const std::string& font_path);

// The cinema subtitles ("script.txt"), which the cinema clips murmur under.
const char* texts_script();

// Small helpers for binary files.
void put_u16(Bytes& b, uint32_t v);
void put_u32(Bytes& b, uint32_t v);
Bytes read_file(const std::string& path);
