// The cinema timeline's tick: it stands still while the film is faded out and otherwise moves
// by the film speed.
#include <gtest/gtest.h>

#include "world/film_timeline.h"

namespace {

struct TimelineSaved {
  int32_t fade = g_cinema_fade, speed = g_film_speed, frame = g_film_frame;
  ~TimelineSaved() {
    g_cinema_fade = fade;
    g_film_speed = speed;
    g_film_frame = frame;
  }
};

TEST(FilmTimeline, StandsStillWhileTheFilmIsFadedOut) {
  TimelineSaved saved;
  g_film_frame = 40;
  g_film_speed = 2;
  for (int32_t fade : {0, -5}) {
    g_cinema_fade = fade;
    EXPECT_FALSE(film_timeline_tick());
    EXPECT_EQ(g_film_frame, 40);
  }
}

TEST(FilmTimeline, MovesByTheFilmSpeedWhileTheFilmShows) {
  TimelineSaved saved;
  g_film_frame = 40;
  g_cinema_fade = 1;
  g_film_speed = 1;
  EXPECT_TRUE(film_timeline_tick());
  EXPECT_EQ(g_film_frame, 41);
  g_film_speed = 2;  // Space held
  EXPECT_TRUE(film_timeline_tick());
  EXPECT_EQ(g_film_frame, 43);
}

}  // namespace
