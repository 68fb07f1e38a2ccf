// mkdata OUT FONT LICENCE: writes the whole data set into OUT. It is built in OUT.new and put in
// place at the end, so an interrupted run never leaves a half-made folder behind.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "mkdata.h"
#include "pictures.h"

namespace fs = std::filesystem;

namespace {

std::mutex g_tree_lock;
std::string g_root;
std::map<std::string, std::string> g_folders;  // lower-case folder -> its one spelling
std::set<std::string> g_files;                 // lower-case paths written so far
std::vector<Job> g_jobs;
std::vector<Job> g_late_jobs;

std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string slashes(const char* game_path) {
  std::string p = game_path;
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  return p;
}

}  // namespace

void mkdata_fail(const std::string& message) {
  std::fprintf(stderr, "mkdata: %s\n", message.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

void tree_open(const std::string& root) { g_root = root; }

void tree_add_folder(const char* spelling) {
  const std::string p = slashes(spelling);
  g_folders[lower(p)] = p;
  fs::create_directories(g_root + "/" + p);
}

std::string tree_path(const char* game_path) {
  const std::string p = slashes(game_path);
  const size_t cut = p.rfind('/');
  std::string folder, name = p;
  if (cut != std::string::npos) {
    folder = p.substr(0, cut);
    name = p.substr(cut + 1);
  }
  std::lock_guard<std::mutex> hold(g_tree_lock);
  std::string disk_folder;
  if (!folder.empty()) {
    auto it = g_folders.find(lower(folder));
    if (it == g_folders.end()) mkdata_fail("no folder is set up for " + p);
    disk_folder = it->second + "/";
  }
  const std::string disk = disk_folder + name;
  if (!g_files.insert(lower(disk)).second) mkdata_fail("a second file of the name " + p);
  return g_root + "/" + disk;
}

void tree_write(const char* game_path, const Bytes& bytes) {
  const std::string path = tree_path(game_path);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) mkdata_fail("cannot write " + path);
}

void tree_write_text(const char* game_path, const std::string& text) {
  tree_write(game_path, Bytes(text.begin(), text.end()));
}

void jobs_add(Job job) { g_jobs.push_back(std::move(job)); }
void jobs_add_late(Job job) { g_late_jobs.push_back(std::move(job)); }

namespace {

void run_all(std::vector<Job>& jobs) {
  std::mutex lock;
  size_t next = 0;
  auto worker = [&]() {
    for (;;) {
      size_t i;
      {
        std::lock_guard<std::mutex> hold(lock);
        if (next >= jobs.size()) return;
        i = next++;
      }
      jobs[i]();
    }
  };
  unsigned n = std::thread::hardware_concurrency();
  if (n < 1) n = 1;
  if (n > 8) n = 8;  // other builds share the machine
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < n; ++t) threads.emplace_back(worker);
  for (std::thread& t : threads) t.join();
}

}  // namespace

void jobs_run() {
  run_all(g_jobs);
  run_all(g_late_jobs);
}

void put_u16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

void put_u32(Bytes& b, uint32_t v) {
  put_u16(b, v & 0xffff);
  put_u16(b, v >> 16);
}

Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) mkdata_fail("cannot read " + path);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: mkdata OUT FONT LICENCE\n");
    return 2;
  }
  const std::string out = argv[1];
  const std::string font = argv[2];
  const std::string licence = argv[3];
  const std::string work = out + ".new";
  // The font is read first: without it nothing is made.
  const Bytes font_bytes = read_file(font);
  const Bytes licence_bytes = read_file(licence);
  std::error_code ec;
  fs::remove_all(work, ec);
  fs::create_directories(work);
  tree_open(work);

  // One spelling for every folder the game names, whatever case its paths write.
  for (const char* folder : {"Graphics", "Graphics/fx", "Graphics/Background_Graphics", "Graphics/pointers",
                             "Graphics/Character_Graphics", "Graphics/Character_Graphics/Character_Skins",
                             "Graphics/Character_Graphics/Accessories", "Graphics/Aliens", "Graphics/Pets",
                             "Graphics/Making_of_Photos", "Graphics/Weapons", "Graphics/Loading_screens",
                             "Graphics/Map", "Graphics/credits", "Sounds"}) {
    tree_add_folder(folder);
  }

  // The game font is DejaVu Sans Bold; its licence travels with it.
  tree_write("Graphics\\VLMR_FONT.ttf", font_bytes);
  tree_write("Graphics\\VLMR_FONT_LICENCE.txt", licence_bytes);

  films_add_jobs(font);  // the longest jobs first
  sounds_add_jobs();
  pictures_add_jobs();
  texts_add_jobs();
  maps_add_jobs();
  jobs_run();

  // Put the new folder in place; an old symbolic link is removed, never what it points at.
  if (fs::is_symlink(out, ec)) {
    fs::remove(out, ec);
  } else {
    fs::remove_all(out, ec);
  }
  fs::rename(work, out, ec);
  if (ec) mkdata_fail("cannot move " + work + " to " + out + ": " + ec.message());
  return 0;
}
