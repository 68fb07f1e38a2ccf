// The movie block, movie files, the recorder and the player.
#pragma once

void movie_reset();
