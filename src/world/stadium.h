// The stadium the athletics events and the soccer pitch share: back walls, roofs, stands, the
// scenery at both ends, the track and its stripes, for a level 3200 x f long.
#pragma once
#include <cstdint>

constexpr int32_t STADIUM_SECTION = 3200;  // one length of track

// The length factor f of a track selector: 0 gives 1, 1 gives 3, 2 gives 7, any other 2.
int32_t stadium_length_factor(int32_t track);
// Sets the level width to 3200 x f and spawns the stands, walls, roofs, end scenery, track
// surfaces and stripes; what marks the ground (posts, goals) is the caller's.
void stadium_build(int32_t f);
