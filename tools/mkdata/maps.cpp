// The scenery map file, written from the layout of maps.h.
#include "maps.h"
#include "mkdata.h"

void maps_add_jobs() {
  jobs_add([] {
    const Bytes bytes = maps_file_bytes();
    if (bytes.empty()) mkdata_fail("a scenery map holds more than 2000 records");
    tree_write("Graphics\\mapdata.monkmap", bytes);
  });
}
