// The scenery maps the data set ships, made by the data generator's own layout (no data folder
// needed), parsed into g_scenery_maps as the start-up load does.
#pragma once
#include <cstdint>
#include <vector>

#include "../../tools/mkdata/maps.h"
#include "world/scenery.h"

// False when the parse refused the file.
inline bool load_shipped_maps() {
  const std::vector<uint8_t> bytes = maps_file_bytes();
  return world_parse_scenery_maps(bytes.data(), bytes.size(), g_scenery_maps, nullptr);
}
