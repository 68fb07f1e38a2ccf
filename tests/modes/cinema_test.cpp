// The cinema clip table: its rows, the list names, the sample positions and the row the player
// goes on with; and the two spellings of a clip's name reaching one file.
#include <gtest/gtest.h>

#include <string>

#include "modes/cinema.h"
#include "platform/content.h"
#include "support/temp_roots.h"

namespace {

TEST(CinemaClips, SeventeenRowsThenTheEndRow) {
  // The walk relies on the end row's null file to stop; without it the loop would read past the
  // table.
  int32_t rows = 0;
  while (g_cinema_clips[rows].file) ++rows;
  EXPECT_EQ(rows, 17);
  EXPECT_EQ(g_cinema_clips[CINEMA_CLIP_ROWS].file, nullptr);
  EXPECT_STREQ(g_cinema_clips[0].file, g_cinema_clips[1].file);  // clip 1 sounds in two rows
  EXPECT_STREQ(g_cinema_clips[3].file, "sounds\\Movie_clip_3.ogg");
  EXPECT_EQ(g_cinema_clips[3].first, 966);
  EXPECT_EQ(g_cinema_clips[3].end, 2276);
  EXPECT_EQ(g_cinema_clips[16].end, 26295);
}

// The name starts after the last slash or backslash, and only a dot within that part counts as an
// extension, so the dot in the folder b.c is left alone.
TEST(CinemaClips, TheListNameIsTheFileNameWithItsExtensionReplaced) {
  const struct {
    const char* file;
    const char* list;
  } cases[] = {
      {"sounds\\Movie_clip_3.ogg", "Movie_clip_3.lst"},
      {"Sounds\\Movie_Clip_16.ogg", "Movie_Clip_16.lst"},
      {"a/b.c\\clip", "clip.lst"},        // no extension: one is added
      {"sounds\\x.tar.ogg", "x.tar.lst"},  // only the last '.' goes
  };
  for (const auto& c : cases) {
    char out[64];
    ASSERT_TRUE(cinema_clip_list_name(c.file, out, sizeof out)) << c.file;
    EXPECT_STREQ(out, c.list);
  }
  // Starts non-empty so that the check for an empty string proves the failing call wrote to the
  // buffer. Movie_clip_3.lst needs 17 bytes with its terminator, and a name that does not fit is
  // refused whole, not cut short.
  char small[8] = "x";
  EXPECT_FALSE(cinema_clip_list_name("sounds\\Movie_clip_3.ogg", small, sizeof small));
  EXPECT_STREQ(small, "");
  EXPECT_FALSE(cinema_clip_list_name("", small, sizeof small));
  EXPECT_FALSE(cinema_clip_list_name(nullptr, small, sizeof small));
}

TEST(CinemaClips, APositionCountsFramesFromTheRowsStartAndNeverGoesBelowZero) {
  // One 40-ms film frame is 1764 samples at 44100 Hz, and row 3 starts at 966, so frame 1300 is
  // 334 frames in.
  EXPECT_EQ(cinema_clip_position(3, 1300), 589176);  // 334 x 1764
  EXPECT_EQ(cinema_clip_position(3, 966), 0);
  EXPECT_EQ(cinema_clip_position(3, 900), 0);  // before the row's start
  EXPECT_EQ(cinema_clip_position(1, 600), 0);
  EXPECT_EQ(cinema_clip_position(16, 26295), (26295 - 22807) * 1764);
  // About 2.1 billion frames times 1764 does not fit in 32 bits, so the result is held at the
  // maximum and does not wrap.
  EXPECT_EQ(cinema_clip_position(16, INT32_MAX), INT32_MAX);  // a seek far past the film
  // Row 17 is the end row; it and rows outside the table give position 0.
  for (int32_t row : {-1, 17, 1000}) EXPECT_EQ(cinema_clip_position(row, 1300), 0) << row;
}

// Rows 2 (1278-1400) and 3 (966-2276) overlap, so the current row has to be tried before the
// search from the top; otherwise playing on through 1278 would switch clips. Ends are exclusive:
// row 16 ends at 26295, so that frame is in no row and the current one stays.
TEST(CinemaClips, TheRowStaysWhileItHoldsTheFrameAndOtherwiseTheFirstThatDoes) {
  const struct {
    int32_t current, frame, row;
    const char* why;
  } cases[] = {
      {3, 1278, 3, "playing on from row 3 keeps clip 3 at row 2's start"},
      {3, 1290, 3, "and inside row 2"},
      {3, 1399, 3, "and at row 2's last frame"},
      {0, 1290, 2, "a seek from outside row 3 selects row 2"},
      {16, 1290, 2, "from any row"},
      {3, 965, 3, "a gap keeps the row"},
      {1, 965, 1, "a gap keeps the row"},
      {0, 599, 0, "row 0 to its end"},
      {0, 600, 1, "crossing 600 reaches row 1"},
      {1, 26295, 1, "past the film's end"},
      {CINEMA_CLIP_NONE, 100, 0, "no row yet"},
      {CINEMA_CLIP_NONE, 2300, CINEMA_CLIP_NONE, "no row, in a gap"},
  };
  for (const auto& c : cases) EXPECT_EQ(cinema_choose_clip(c.current, c.frame), c.row) << c.why;
  // Crossing 600 reloads clip 1 from its start.
  EXPECT_STREQ(g_cinema_clips[cinema_choose_clip(0, 600)].file, g_cinema_clips[0].file);
  EXPECT_EQ(cinema_clip_position(cinema_choose_clip(0, 600), 600), 0);
}

TEST(CinemaClips, TheStorysSpellingReachesTheTablesFile) {
  TempRoots roots;
  // The file on disk differs from both requested names in letter case or slash direction, so each
  // has to be matched to it.
  TempRoots::put(roots.data, "Sounds/Movie_clip_3.ogg", "clip");
  ContentError err = {};
  char a[4096], b[4096];
  ASSERT_TRUE(content_resolve_read(g_cinema_clips[3].file, false, a, sizeof a, &err)) << err.description;
  ASSERT_TRUE(content_resolve_read("Sounds\\Movie_Clip_3.ogg", false, b, sizeof b, &err)) << err.description;
  EXPECT_STREQ(a, b);
}

}  // namespace
