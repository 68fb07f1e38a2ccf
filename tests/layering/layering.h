// The layering check: which floor every source stands on (src/floors.txt), every quoted include
// under a source tree, and the includes that reach a higher floor without a line in the
// allow-list. Pure functions over text and a folder, so the tests can run them on a small tree.
#pragma once
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct FloorRule {
  std::string floor;
  std::string path;  // a folder under src/, or folder/module for one module
};

struct FloorMap {
  std::vector<std::string> floors;  // lowest first, in the order the file first names them
  std::vector<FloorRule> rules;
};

// One "floor path" pair per line; # starts a comment. False with a message on a malformed line.
inline bool floors_parse(const std::string& text, FloorMap* map, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string floor, path, extra;
    if (!(words >> floor)) continue;
    if (!(words >> path) || (words >> extra)) {
      *error = "floors line " + std::to_string(number) + ": want \"floor path\"";
      return false;
    }
    if (std::find(map->floors.begin(), map->floors.end(), floor) == map->floors.end()) map->floors.push_back(floor);
    map->rules.push_back({floor, path});
  }
  return true;
}

// The rank (0 lowest) of the floor a file under src/ stands on, e.g. "modes/hud.h"; -1 for none.
// A module's own line outranks its folder's.
inline int floor_rank(const FloorMap& map, const std::string& rel) {
  const std::string folder = rel.substr(0, rel.find('/'));
  std::string stem = rel.substr(0, rel.rfind('.'));
  const FloorRule* by_folder = nullptr;
  for (const FloorRule& r : map.rules) {
    if (r.path == stem) {
      by_folder = &r;
      break;
    }
    if (r.path == folder && rel.find('/') != std::string::npos) by_folder = &r;
  }
  if (!by_folder) return -1;
  return static_cast<int>(std::find(map.floors.begin(), map.floors.end(), by_folder->floor) - map.floors.begin());
}

struct IncludeLine {
  std::string file;    // the including file, relative to the tree, e.g. "sim/ai.cpp"
  int line;
  std::string header;  // as written, e.g. "world/game.h"
};

// Every #include "..." of the .h and .cpp files under `root`, in a stable order.
inline std::vector<IncludeLine> includes_scan(const std::filesystem::path& root) {
  std::vector<IncludeLine> out;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    const auto ext = e.path().extension();
    if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::ifstream in(path);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      const size_t hash = line.find_first_not_of(" \t");
      if (hash == std::string::npos || line.compare(hash, 8, "#include") != 0) continue;
      const size_t open = line.find('"', hash);
      const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
      if (close == std::string::npos) continue;
      out.push_back({std::filesystem::relative(path, root).generic_string(), number,
                     line.substr(open + 1, close - open - 1)});
    }
  }
  return out;
}

struct AllowedInclude {
  std::string file;
  std::string header;
  std::string reason;
};

// "file header reason..." per line; # starts a comment line. A line without a reason is refused.
inline bool allowed_parse(const std::string& text, std::vector<AllowedInclude>* out, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream words(line);
    AllowedInclude a;
    words >> a.file >> a.header;
    std::getline(words, a.reason);
    a.reason.erase(0, std::min(a.reason.size(), a.reason.find_first_not_of(" \t")));
    if (a.header.empty() || a.reason.empty()) {
      *error = "allow-list line " + std::to_string(number) + ": want \"file header reason\"";
      return false;
    }
    out->push_back(a);
  }
  return true;
}

struct LayeringReport {
  std::vector<std::string> upward;    // includes of a higher floor with no allow-list line
  std::vector<std::string> unplaced;  // files that stand on no floor
  std::vector<std::string> stale;     // allow-list lines that no longer match an upward include
};

inline LayeringReport layering_check(const FloorMap& map, const std::vector<IncludeLine>& includes,
                                     const std::vector<AllowedInclude>& allowed) {
  LayeringReport r;
  std::vector<bool> used(allowed.size(), false);
  for (const IncludeLine& inc : includes) {
    const int from = floor_rank(map, inc.file);
    if (from < 0) {
      if (std::find(r.unplaced.begin(), r.unplaced.end(), inc.file) == r.unplaced.end()) r.unplaced.push_back(inc.file);
      continue;
    }
    const int to = floor_rank(map, inc.header);
    if (to <= from) continue;  // its own floor, a lower one, or a library header
    bool ok = false;
    for (size_t i = 0; i < allowed.size(); ++i) {
      if (allowed[i].file == inc.file && allowed[i].header == inc.header) {
        used[i] = true;
        ok = true;
      }
    }
    if (!ok) {
      r.upward.push_back(inc.file + ":" + std::to_string(inc.line) + " includes " + inc.header + " (" +
                         map.floors[from] + " -> " + map.floors[to] + ")");
    }
  }
  for (size_t i = 0; i < allowed.size(); ++i) {
    if (!used[i]) r.stale.push_back(allowed[i].file + " " + allowed[i].header);
  }
  return r;
}

inline std::string layering_read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
