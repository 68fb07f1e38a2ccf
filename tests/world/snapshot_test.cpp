// The world snapshot: record images at their wire offsets, the form sizes, round trips, what
// the compact form leaves out, refused blocks, the joiner's own settings and the world reset.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ui/panel.h"
#include "world/snapshot_fixture.h"
#include "world/world.h"

namespace {

// Copies the bytes instead of casting the pointer, because many wire offsets, such as 1557, are
// not multiples of 4. The value is read in the machine's own byte order.
int32_t read_i32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

float read_f32(const uint8_t* p) {
  float v;
  std::memcpy(&v, p, 4);
  return v;
}

// The corruption rows use these two to spoil one word of a block in place; like the readers they
// work at any alignment.
void write_i32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }
void write_f32(uint8_t* p, float v) { std::memcpy(p, &v, 4); }

// Fills a record with bytes that differ from one another and from `other`.
template <class R>
void fill_pattern(R* r, uint8_t seed) {
  // The step 7 has no factor in common with 256, so the values repeat only after 256 bytes. Seeds
  // that differ by 128, as 1 and 129 do, give records that differ in every single byte.
  auto* b = reinterpret_cast<uint8_t*>(r);
  for (size_t i = 0; i < sizeof(R); ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
}

// Tallies an image's bytes: those that belong to at least one field, and those claimed by more
// than one, which would mean that two fields overlap.
struct Coverage {
  int32_t covered = 0;
  int32_t twice = 0;
};

// Each mark counts how many fields claim that image byte: 0 is a spare byte, 1 is normal, and 2 or
// more is an overlap.
Coverage layout(int32_t kind, int32_t size) {
  std::vector<uint8_t> marks(static_cast<size_t>(size), 0);
  snapshot_image_layout(kind, marks.data());
  Coverage c;
  for (uint8_t m : marks) {
    c.covered += m > 0 ? 1 : 0;
    c.twice += m > 1 ? 1 : 0;
  }
  return c;
}

// A record written and read back into a differently filled record: every byte the image
// carries comes back, and the only bytes left are the record's own padding.
template <class R, class W, class Rd>
int32_t bytes_not_carried(W write, Rd read, int32_t image_size) {
  // Every byte of b starts out different from a, so a byte that is equal at the end can only have
  // come through the image. Padding keeps its old value and is counted as left.
  R a, b;
  fill_pattern(&a, 1);
  fill_pattern(&b, 129);
  std::vector<uint8_t> image(static_cast<size_t>(image_size));
  write(a, image.data());
  read(image.data(), &b);
  int32_t left = 0;
  const auto* pa = reinterpret_cast<const uint8_t*>(&a);
  const auto* pb = reinterpret_cast<const uint8_t*>(&b);
  // Compares the raw records, padding included, so the caller expects the record size less the
  // covered image bytes and not zero.
  for (size_t i = 0; i < sizeof(R); ++i) left += pa[i] != pb[i] ? 1 : 0;
  return left;
}

}  // namespace

// ---------------------------------------------------------------- images

TEST(SnapshotImage, EntityFieldsSitAtTheirWireOffsets) {
  Entity e{};
  e.free_link = 1234;
  e.snap_pending = 0x5a;
  e.type = 23;
  e.impulse = {1.5f, 2.5f, 3.5f, 4.5f};
  e.contacts[0] = 17;
  e.contacts[7] = 18;
  e.grid_link = 1999;
  e.p0 = 0xdeadbeefu;
  e.p7 = 0x01020304u;
  e.aux_i = -77;
  e.screen_x = {5.0f, 6.0f};
  e.flat = 1;
  e.flat_spare = 9;  // read by nobody: not part of the image
  uint8_t img[SNAP_ENTITY_BYTES];
  // The buffer starts as 0xcc, so a spare byte that the writer skipped would show up as 0xcc in
  // the checks for zero.
  std::memset(img, 0xcc, sizeof img);
  snapshot_write_entity(e, img);
  EXPECT_EQ(read_i32(img + 56), 1234);
  EXPECT_EQ(img[128], 0x5a);
  EXPECT_EQ(img[129], 0);
  EXPECT_EQ(read_i32(img + 156), 23);
  // The four impulse floats lie side by side, 4 bytes apart, so the last is at 184 + 3 * 4 = 196.
  EXPECT_EQ(read_f32(img + 184), 1.5f);
  EXPECT_EQ(read_f32(img + 196), 4.5f);
  // Contacts are eight consecutive words: entry 7 is at 264 + 7 * 4 = 292, and the contact count
  // follows at 296.
  EXPECT_EQ(read_i32(img + 264), 17);
  EXPECT_EQ(read_i32(img + 292), 18);
  EXPECT_EQ(read_i32(img + 304), 1999);
  EXPECT_EQ(img[308], 1);
  // The record's spare byte was set to 9, yet its place in the image must be zero. Otherwise two
  // machines with the same world could write different blocks.
  EXPECT_EQ(img[309], 0);
  EXPECT_EQ(static_cast<uint32_t>(read_i32(img + 340)), 0xdeadbeefu);
  // The p-words run on from 340 in order, so p7 is at 340 + 7 * 4 = 368. The tests of refused
  // blocks use the same sum for p0 and p1.
  EXPECT_EQ(static_cast<uint32_t>(read_i32(img + 368)), 0x01020304u);
  EXPECT_EQ(read_i32(img + 384), -77);
  EXPECT_EQ(read_f32(img + 0), 5.0f);
  EXPECT_EQ(read_f32(img + 4), 6.0f);
  for (int32_t spare = 388; spare < 404; ++spare) EXPECT_EQ(img[spare], 0) << spare;
}

TEST(SnapshotImage, FieldsNeverOverlapAndTheSpareBytesAreCounted) {
  const Coverage e = layout(SNAP_IMAGE_ENTITY, SNAP_ENTITY_BYTES);
  EXPECT_EQ(e.twice, 0);
  // 404 - 51 = 353 image bytes belong to fields. A field added to the image takes from the spare
  // bytes and changes this number.
  EXPECT_EQ(SNAP_ENTITY_BYTES - e.covered, 51);
  const Coverage f = layout(SNAP_IMAGE_FIGHTER, SNAP_FIGHTER_BYTES);
  EXPECT_EQ(f.twice, 0);
  // For fighters and controllers too, what matters first is that no byte is claimed twice: the
  // later field would overwrite the earlier one, and neither could be restored reliably.
  const Coverage a = layout(SNAP_IMAGE_AI, SNAP_AI_BYTES);
  EXPECT_EQ(a.twice, 0);
  // Every image byte of a field is one record byte: the record's size less its padding.
  EXPECT_EQ(static_cast<int32_t>(sizeof(Entity)) - e.covered, 11);
  // The controller: 10 bytes of padding and its 16 spare bytes.
  EXPECT_EQ(static_cast<int32_t>(sizeof(AiController)) - a.covered, 26);
}

TEST(SnapshotImage, SpareBytesOfAWrittenImageAreZero) {
  std::vector<uint8_t> marks(SNAP_FIGHTER_BYTES, 0);
  // The layout says which bytes belong to no field, so the check follows the codec's own table and
  // needs no list of gaps here.
  snapshot_image_layout(SNAP_IMAGE_FIGHTER, marks.data());
  Fighter f;
  fill_pattern(&f, 3);
  // Record and buffer both hold non-zero junk, so a zero in a spare byte proves that the writer
  // put it there.
  std::vector<uint8_t> img(SNAP_FIGHTER_BYTES, 0xee);
  snapshot_write_fighter(f, img.data());
  for (int32_t i = 0; i < SNAP_FIGHTER_BYTES; ++i) {
    if (!marks[i]) {
      ASSERT_EQ(img[i], 0) << "fighter image byte " << i;
    }
  }
  // The same check for entities; assign both resizes the marks and clears those of the fighter
  // image.
  marks.assign(SNAP_ENTITY_BYTES, 0);
  snapshot_image_layout(SNAP_IMAGE_ENTITY, marks.data());
  Entity e;
  fill_pattern(&e, 5);
  std::vector<uint8_t> eimg(SNAP_ENTITY_BYTES, 0xee);
  snapshot_write_entity(e, eimg.data());
  for (int32_t i = 0; i < SNAP_ENTITY_BYTES; ++i) {
    if (!marks[i]) {
      ASSERT_EQ(eimg[i], 0) << "entity image byte " << i;
    }
  }
}

TEST(SnapshotImage, FighterImageOpensWithSpeechTimerCurvesAndSound) {
  Fighter f{};
  std::strcpy(f.speech, "HELLO");
  std::strcpy(f.speech_prev, "BYE");
  f.speech_timer = 42;
  util_curve_start(&f.label_curve, 3.0f, 0.0f, 1.0f);
  util_curve_snap(&f.bubble_curve, 8.0f);
  f.sound_state = 6;
  f.sound_x = 1.25f;
  f.sound_y = -2.5f;
  f.character = 11;
  std::vector<uint8_t> img(SNAP_FIGHTER_BYTES);
  snapshot_write_fighter(f, img.data());
  EXPECT_STREQ(reinterpret_cast<const char*>(img.data()), "HELLO");
  EXPECT_STREQ(reinterpret_cast<const char*>(img.data() + 256), "BYE");
  EXPECT_EQ(read_i32(img.data() + 512), 42);
  // The label curve opens at 516 with its target in the second word. The bubble curve follows 52
  // bytes later, at 568, and the sound state another 52 bytes on, at 620.
  EXPECT_EQ(read_f32(img.data() + 516 + 4), 3.0f);  // the label curve's target
  EXPECT_EQ(read_f32(img.data() + 568), 8.0f);      // the bubble curve's value
  EXPECT_EQ(read_i32(img.data() + 620), 6);
  EXPECT_EQ(read_f32(img.data() + 624), 1.25f);
  EXPECT_EQ(read_f32(img.data() + 628), -2.5f);
  // Byte 632 is where the compact form of a fighter starts: 16 fighters in 116480 bytes are 7280
  // each, and 7912 - 7280 = 632. The speech, curves and sound before it stay out of the hash.
  EXPECT_EQ(read_i32(img.data() + 632), 11);
}

TEST(SnapshotImage, EveryFieldComesBackFromItsImage) {
  // The number of bytes left must equal the record's size less its covered bytes. More would mean
  // that a field is written but not read back, or read into the wrong place.
  EXPECT_EQ((bytes_not_carried<Entity>(snapshot_write_entity, snapshot_read_entity, SNAP_ENTITY_BYTES)),
            static_cast<int32_t>(sizeof(Entity)) - layout(SNAP_IMAGE_ENTITY, SNAP_ENTITY_BYTES).covered);
  EXPECT_EQ((bytes_not_carried<Fighter>(snapshot_write_fighter, snapshot_read_fighter, SNAP_FIGHTER_BYTES)),
            static_cast<int32_t>(sizeof(Fighter)) - layout(SNAP_IMAGE_FIGHTER, SNAP_FIGHTER_BYTES).covered);
  EXPECT_EQ((bytes_not_carried<AiController>(snapshot_write_ai, snapshot_read_ai, SNAP_AI_BYTES)),
            static_cast<int32_t>(sizeof(AiController)) - layout(SNAP_IMAGE_AI, SNAP_AI_BYTES).covered);
}

// ---------------------------------------------------------------- sizes and round trips

// Records filled with patterns, their spare bytes included: in both forms each entity and
// fighter is its record image (the compact form from the stated byte on), spare bytes zero,
// whatever the block held before.
TEST_F(SnapshotTest, EachFormCarriesTheRecordImagesAndZeroSpares) {
  build_scene();
  // The stride of 37 touches 55 records from slot 0 to slot 1998, both ends of the table among
  // them, without a full pass. The patterns are no valid entities, which does not matter here
  // because the blocks are only written.
  for (int32_t i = 0; i < MAX_ENTITIES; i += 37) fill_pattern(&g_entities[i], static_cast<uint8_t>(i));
  for (int32_t i = 0; i < FIGHTER_COUNT; i += 3) fill_pattern(&g_fighters[i], static_cast<uint8_t>(i + 100));
  for (bool compact : {false, true}) {
    // The buffer starts dirty, so a zero in a spare byte cannot be left over from a cleared
    // buffer.
    std::vector<uint8_t> buf(SNAPSHOT_BYTES, 0xa5);
    int32_t length = 0;
    ASSERT_TRUE(world_serialize(buf.data(), &length, false, compact));
    const int32_t entity_from = compact ? SNAP_ENTITY_COMPACT_FROM : 0;
    const int32_t fighter_from = compact ? SNAP_FIGHTER_COMPACT_FROM : 0;
    const int32_t entity_bytes = SNAP_ENTITY_BYTES - entity_from;
    const int32_t fighter_bytes = SNAP_FIGHTER_BYTES - fighter_from;
    // The compact form opens directly with the entities, while the full form has 8360 bytes of
    // other parts before them.
    const size_t entities_at = compact ? 0 : 24 + 12 + 64 + 260 + 8000;
    const size_t fighters_at = entities_at + static_cast<size_t>(MAX_ENTITIES) * entity_bytes;
    std::vector<uint8_t> image(SNAP_FIGHTER_BYTES);
    for (int32_t i = 0; i < MAX_ENTITIES; i += 37) {
      // The image is always made in full; for the compact form the comparison merely starts later
      // in it, at the stated first byte.
      snapshot_write_entity(g_entities[i], image.data());
      ASSERT_EQ(std::memcmp(buf.data() + entities_at + static_cast<size_t>(i) * entity_bytes,
                            image.data() + entity_from, static_cast<size_t>(entity_bytes)), 0)
          << "entity " << i << (compact ? " compact" : " full");
    }
    // The compact form has only the 16 playing slots, the full form all 18 fighters.
    for (int32_t i = 0; i < (compact ? FIGHTER_SLOTS : FIGHTER_COUNT); ++i) {
      snapshot_write_fighter(g_fighters[i], image.data());
      ASSERT_EQ(std::memcmp(buf.data() + fighters_at + static_cast<size_t>(i) * fighter_bytes,
                            image.data() + fighter_from, static_cast<size_t>(fighter_bytes)), 0)
          << "fighter " << i << (compact ? " compact" : " full");
    }
    // The fighter image's spare tail is zero in the block.
    const uint8_t* last = buf.data() + fighters_at + static_cast<size_t>(FIGHTER_SLOTS - 1) * fighter_bytes;
    // The image's fields end at 7677, leaving 235 spare bytes; in the compact record that place is
    // 7677 - 632 = 7045. Slot 15 is one of the patterned fighters, so zeros here do not come from
    // an empty record.
    for (int32_t b = 7677 - fighter_from; b < fighter_bytes; ++b) ASSERT_EQ(last[b], 0) << b;
  }
}

TEST_F(SnapshotTest, FormsHaveTheirLengthsAndTouchNothingBeyond) {
  build_scene();
  for (bool compact : {false, true}) {
    std::vector<uint8_t> buf(SNAPSHOT_BYTES, 0xa5);
    // Starts at -1 so that a length which was never set cannot pass for a right one.
    int32_t length = -1;
    ASSERT_TRUE(world_serialize(buf.data(), &length, false, compact));
    EXPECT_EQ(length, compact ? SNAPSHOT_COMPACT_LENGTH : SNAPSHOT_FULL_LENGTH);
    // Samples every 997th byte beyond the end; the check after it covers the first byte past the
    // block, where an overrun would show first.
    for (int32_t i = length; i < SNAPSHOT_BYTES; i += 997) ASSERT_EQ(buf[i], 0xa5) << i;
    EXPECT_EQ(buf[length], 0xa5);
  }
  // Spelled out part by part: 808000 is 2000 entities of 404 bytes and 142416 is 18 fighters of
  // 7912. A changed record or table size therefore fails here before it changes the format
  // unnoticed.
  EXPECT_EQ(SNAPSHOT_FULL_LENGTH, 24 + 12 + 64 + 260 + 8000 + 808000 + 142416 + SNAP_COMMON_BYTES + 27880);
  // 704000 is 2000 entities of 352 bytes, each starting at image byte 52, and 116480 is 16
  // fighters of 7280 bytes.
  EXPECT_EQ(SNAPSHOT_COMPACT_LENGTH, 704000 + 116480 + SNAP_COMMON_BYTES + 27840);
}

TEST_F(SnapshotTest, ItemsSitAtTheirWireOffsets) {
  build_scene();
  set_items(1);
  // set_items leaves these two alone, so they are raised just for the write and lowered again; the
  // block is later checked for a literal 1 in both places.
  g_net_game = 1;
  g_session_running = 1;
  const std::vector<uint8_t> b = write_block(false);
  g_net_game = g_session_running = 0;
  const uint8_t* common = b.data() + FULL_COMMON_AT;
  EXPECT_EQ(read_f32(b.data() + 4), g_cam_x.cur);
  EXPECT_EQ(read_i32(b.data() + 28), g_cinema_fade);
  EXPECT_EQ(read_i32(b.data() + 24 + 12 + 64 + 260 + 4), g_entity_draw_order[1]);
  EXPECT_EQ(read_i32(b.data() + full_entity_at(0) + 156), ENT_POINTER);
  EXPECT_EQ(read_i32(b.data() + full_fighter_at(8) + 7524), 8);  // the controller
  EXPECT_EQ(read_i32(common + 1156), g_limb_click_block);
  EXPECT_EQ(static_cast<uint32_t>(read_i32(common + 1548)), g_sim_seed);
  // AI record 3 starts at 1557 + 3 * 216 = 2205 and its enemy is 152 bytes in. The value there is
  // (3 + 1) % 16 = 4.
  EXPECT_EQ(read_i32(common + COMMON_AI_AT + 3 * 216 + 152), g_ai_controllers[3].enemy);
  EXPECT_EQ(read_i32(common + COMMON_GAME_STATE_AT), g_game_state);
  EXPECT_EQ(read_i32(common + COMMON_LEVEL_WIDTH_AT), g_level_width);
  EXPECT_EQ(read_i32(common + COMMON_FREE_HEAD_AT), g_entity_free_head);
  EXPECT_EQ(read_i32(common + COMMON_FIRST_GRID_AT), g_first_grid_entity);
  EXPECT_EQ(read_i32(common + COMMON_LEVEL_WIDTH_AT - 8), g_sun_entity);
  EXPECT_EQ(read_i32(common + COMMON_LEVEL_WIDTH_AT - 4), g_moon_entity);
  EXPECT_EQ(read_i32(common + COMMON_FIRST_GRID_AT + 4), g_scene_title_ticks);
  // Twelve bytes after the first grid entity come eight phases of 4 bytes, then the sines, so sine
  // 1 is at 5326 + 12 + 32 + 4 = 5374 with the value 0.1 - 0.01 = 0.09.
  EXPECT_EQ(read_f32(common + COMMON_FIRST_GRID_AT + 12 + 32 + 4), g_pulse_sines[1]);
  EXPECT_EQ(common[COMMON_FIRST_GRID_AT + 12 + 64], g_hud_show_health);
  EXPECT_EQ(common[COMMON_FIRST_GRID_AT + 12 + 64 + 1], g_hud_show_mushrooms);
  EXPECT_EQ(read_f32(common + COMMON_OPTIONS_AT + 16), g_options.game_speed);
  // Player 1 starts 152 bytes in, and the seat follows the 32 bytes of the name.
  EXPECT_EQ(read_i32(common + COMMON_SESSION_AT + 152 + 32), g_session_players[1].seat);
  EXPECT_EQ(read_f32(common + COMMON_CAM_MIN_ZOOM_AT), g_cam_min_zoom);
  // Item 57: the athletics state around the camera's lowest zoom, in its written order.
  const uint8_t* ath = common + COMMON_ATHLETICS_AT;
  EXPECT_EQ(read_i32(ath), g_athletics_event);
  EXPECT_EQ(read_f32(ath + 4 + 4 * 7), g_athletics_clock[7]);
  EXPECT_EQ(read_i32(ath + 36), g_athletics_phase);
  EXPECT_EQ(read_f32(ath + 48 + 4 * 2), g_athletics_measure[2]);
  EXPECT_EQ(read_i32(ath + 84), g_athletics_best);
  EXPECT_EQ(read_i32(ath + 88 + 4 * 5), g_athletics_result[5]);
  EXPECT_EQ(read_f32(ath + 124), g_athletics_bonus);
  EXPECT_EQ(read_i32(ath + 136 + 4 * 3), g_athletics_points[3]);
  EXPECT_EQ(ath[232], g_athletics_waiting);
  EXPECT_EQ(read_i32(ath + 241), g_athletics_rock);
  EXPECT_EQ(read_i32(ath + 249), g_athletics_reveal);
  EXPECT_EQ(read_i32(ath + 257), 0) << "part 24 is unused";
  EXPECT_EQ(read_i32(ath + 265 + 4 * 4), g_athletics_ranking[4]);
  EXPECT_EQ(ath[297], 0) << "part 27 is unused";
  EXPECT_EQ(read_i32(ath + 298 + 4 * 6), g_athletics_hiscore_rank[6]);
  EXPECT_EQ(read_i32(common + COMMON_TURN_STEP_AT), g_turn_step);
  EXPECT_EQ(read_i32(common + COMMON_SOCCER_PHASE_AT), g_soccer_phase);
  EXPECT_EQ(read_i32(common + COMMON_ROUND_WINNER_AT), g_round_winner);
  // The tally opens the common part as rows of 17 words: killer row 3, column 5 is word 3 * 17 + 5
  // = 56, at byte 224. Its value for k = 1 is (56 + 1) % 5 = 2.
  EXPECT_EQ(read_i32(common + 4 * (3 * 17 + 5)), g_kill_tally[3][5]);
  EXPECT_EQ(read_i32(common + COMMON_SEAT_CHARACTERS_AT + 4 * 9), g_seat_characters[9]);
  EXPECT_EQ(read_i32(common + COMMON_SEAT_CHARACTERS_AT + 64 + 4 * 9), g_seat_teams[9]);
  EXPECT_EQ(read_i32(common + COMMON_GAMES_WON_AT + 4 * 7), g_games_won[7]);
  // Listed in the order of the wire, which is not the order in which set_items assigns them.
  const int32_t round_words[] = {g_rounds_to_win, g_ai_count, g_ai_skill, g_round_intro_timer, g_round_end_timer,
                                 g_match_end_timer};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(read_i32(common + COMMON_ROUNDS_AT + 4 * i), round_words[i]) << "item 50 word " << i;
  EXPECT_EQ(common[COMMON_DEAD_HEAT_AT], g_dead_heat);
  EXPECT_EQ(read_i32(common + COMMON_DEAD_HEAT_AT + 1), g_soccer_ai_team1);
  EXPECT_EQ(read_i32(common + COMMON_DEAD_HEAT_AT + 5), g_soccer_ai_team2);
  // Starts at word 2 of the item. The first zero only holds the place of the ball's gravity, a
  // float that the loop skips; the second is the pitch size, which set_items does not touch.
  const int32_t soccer_words[] = {g_ball_kind, 0, 0, g_soccer_score1, g_soccer_score2, g_soccer_timer, g_soccer_phase,
                                  g_goals_to_win, g_soccer_foul1, g_soccer_foul2, g_free_kick_x, g_free_kick_y};
  for (int32_t i = 0; i < 12; ++i) {
    if (i == 1) continue;  // g_ball_gravity
    EXPECT_EQ(read_i32(common + COMMON_SOCCER_PHASE_AT - 24 + 4 * i), soccer_words[i]) << "item 44 word " << i + 2;
  }
  EXPECT_EQ(read_i32(common + COMMON_MUSHROOM_AT), g_mushroom_potency);
  EXPECT_EQ(read_f32(common + COMMON_MUSHROOM_AT + 4), g_mushroom_size);
  EXPECT_EQ(read_i32(common + COMMON_SESSION_RETURN_AT), g_session_return_state);
  EXPECT_EQ(read_i32(common + COMMON_SESSION_RETURN_AT - 16), 1) << "item 52 word 3: g_net_game";
  EXPECT_EQ(read_i32(common + COMMON_SESSION_RETURN_AT - 12), 1) << "item 52 word 4: g_session_running";
  EXPECT_EQ(common[COMMON_NET_STATE_AT], g_last_leaver) << "the last leaver";
  EXPECT_EQ(read_i32(common + COMMON_NET_STATE_AT + 1), g_turn_number);
  EXPECT_STREQ(reinterpret_cast<const char*>(common + COMMON_SESSION_RETURN_AT - 24 - 1 - 28 - 4 - 512 + 2 * 32),
               g_seat_names[2]);
  // Walking back from 6403 over 24, 1, 28, 4 and 512 bytes gives 5834, the start of item 48. Eight
  // names of 32 bytes fill its first 256 bytes, and the kick list starts at 6090.
  const int32_t seat_names_at = COMMON_SESSION_RETURN_AT - 24 - 1 - 28 - 4 - 512;
  EXPECT_EQ(read_i32(common + seat_names_at + 256), g_kick_list_seats[0]) << "item 48's spare bytes";
  const int32_t list_words[] = {g_list_top, g_list_selected, g_list_hold};
  // The three list words follow the kick list's eight seats of 4 bytes, so they start at 5834 +
  // 256 + 32 = 6122.
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(read_i32(common + seat_names_at + 256 + 32 + 4 * i), list_words[i]) << i;
  // Item 58: entry 1 of the ban list in its 160 bytes.
  const uint8_t* ban = common + COMMON_BANS_AT + 160;
  // Entry 1 is the one filled by set_items(1), and its expiry is -1. The address at 152 is the
  // last word of the 160 bytes.
  EXPECT_EQ(read_i32(ban), -1);
  EXPECT_EQ(ban[8 + 15], 1) << "the user identifier";
  EXPECT_STREQ(reinterpret_cast<const char*>(ban + 24), "banned 1");
  EXPECT_STREQ(reinterpret_cast<const char*>(ban + 88), "note 1");
  EXPECT_EQ(static_cast<uint32_t>(read_i32(ban + 152)), 0x0a000001u);
  EXPECT_EQ(read_i32(b.data() + b.size() - TAIL_ACTIVE_MENU_FROM_END), -1) << "no active menu";
  // These six words are found from the end of the block, the egg nest's slot first and the five
  // counts after it.
  const uint8_t* counts = b.data() + b.size() - TAIL_COUNTS_FROM_END;
  const int32_t expect[] = {g_egg_nest_slot, g_wasp_nest_count, g_nest_limb_count, g_dragon_count,
                            g_star_count, g_weapon_pickup_count};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(read_i32(counts + 4 * i), expect[i]) << "tail word " << i;
  EXPECT_EQ(b[b.size() - SNAP_TAIL_BYTES], g_head_cannon_drops);
  EXPECT_EQ(read_i32(b.data() + b.size() - 4), g_scenery_map_number);
}

TEST_F(SnapshotTest, WriteReadWriteGivesTheSameBytesInBothForms) {
  for (bool compact : {false, true}) {
    build_scene();
    set_items(1);
    const std::vector<uint8_t> first = write_block(compact);
    // Every item moves to its second value, and a particle and the entity pool change too, so the
    // restore has to bring back records and the free list and not only the plain globals.
    set_items(2);
    g_fighters[0].particles[4].x += 50.0f;
    ent_remove(g_entities[9]);
    // Shows that the world really moved away from the first block; otherwise a restore that does
    // nothing would pass.
    ASSERT_NE(write_block(compact), first);
    ASSERT_TRUE(restore_block(first, compact)) << compact;
    EXPECT_EQ(write_block(compact), first) << compact;
  }
  // Values back, not only bytes.
  EXPECT_EQ(g_level_width, 3200);
  EXPECT_EQ(g_game_state, STATE_PLAYING);
  EXPECT_EQ(g_cam_min_zoom, 0.6f);
  EXPECT_STREQ(g_session_players[3].name, "player 3-1");
  EXPECT_EQ(g_ai_controllers[5].action, AI_ATTACK);
  EXPECT_EQ(g_soccer_phase, SOCCER_TEAM1_FOULED);
  EXPECT_EQ(g_session_return_state, STATE_DOJO_BROWSER);
  EXPECT_EQ(g_turn_number, 100);
  EXPECT_EQ(g_last_leaver, 1);
  EXPECT_STREQ(g_seat_names[2], "seat name 1");
  EXPECT_EQ(g_egg_nest_slot, 30);
  EXPECT_EQ(g_star_count, 6);
}

TEST_F(SnapshotTest, TheFullFormCarriesWhatTheCompactFormLeavesOut) {
  build_scene();
  set_items(1);
  std::strcpy(g_fighters[0].speech, "HELLO");
  g_entities[5].screen_x = {1.0f, 2.0f};
  // Fighter 17 lies beyond the 16 playing slots, so its health travels in the full form only.
  g_fighters[17].health = 0.5f;
  const std::vector<uint8_t> full = write_block(false);
  std::strcpy(g_fighters[0].speech, "OTHER");
  g_entities[5].screen_x = {7.0f, 8.0f};
  g_fighters[17].health = 0.25f;
  ASSERT_TRUE(restore_block(full, false));
  EXPECT_STREQ(g_fighters[0].speech, "HELLO");
  // The second member of the pair is the current value: 2.0 comes back in place of 8.0.
  EXPECT_EQ(g_entities[5].screen_x.cur, 2.0f);
  EXPECT_EQ(g_fighters[17].health, 0.5f);
}

TEST_F(SnapshotTest, ACompactRestoreKeepsThisMachinesOwnParts) {
  build_scene();
  const std::vector<uint8_t> compact = write_block(true);
  // Changed after the block was written, in parts the compact form leaves out. A restore must
  // leave them as they are, since a player's own speech and screen positions would otherwise jump
  // at each correction.
  std::strcpy(g_fighters[0].speech, "MINE");
  g_entities[5].screen_y = {3.0f, 4.0f};
  g_fighters[16].health = 0.75f;
  ASSERT_TRUE(restore_block(compact, true));
  EXPECT_STREQ(g_fighters[0].speech, "MINE");
  EXPECT_EQ(g_entities[5].screen_y.cur, 4.0f);
  EXPECT_EQ(g_fighters[16].health, 0.75f);
}

// ---------------------------------------------------------------- what the hash sees

struct HashCase {
  const char* what;
  std::function<void()> change;
  // True when the change must reach the hash, false when it belongs to one machine and must not.
  bool changes_hash;
};

TEST_F(SnapshotTest, TheCompactFormIgnoresWhatIsEachMachinesOwn) {
  const HashCase cases[] = {
      {"speech text", [] { std::strcpy(g_fighters[2].speech, "HI THERE"); }, false},
      {"previous speech", [] { std::strcpy(g_fighters[0].speech_prev, "BEFORE"); }, false},
      {"bubble timer", [] { g_fighters[8].speech_timer = 99; }, false},
      {"bubble curve", [] { util_curve_start(&g_fighters[8].bubble_curve, 5.0f, 0.0f, 1.0f); }, false},
      {"screen_x", [] { g_entities[3].screen_x.cur = 123.0f; }, false},
      {"screen_y", [] { g_entities[300].screen_y.prev = -5.0f; }, false},
      {"projection", [] { g_entities[0].proj_x = 77.0f; g_entities[0].proj_y = 78.0f; }, false},
      {"mip_bias", [] { g_entities[10].mip_bias = 2.5f; }, false},
      {"user_a", [] { g_entities[10].user_a = 0.5f; }, false},
      {"user_b", [] { g_entities[10].user_b = 0.25f; }, false},
      {"texture rectangle", [] { g_entities[11].tex_u1 = 0.5f; g_entities[11].tex_v0 = 0.1f; }, false},
      {"fighter 16", [] { g_fighters[16].health = 0.3f; g_fighters[16].particles[0].x = 9.0f; }, false},
      {"fighter 17", [] { g_fighters[17].body_type = BODY_HUMANOID; }, false},
      {"personal options",
       [] {
         // These four differ between players in the same game. If they reached the hash, machines
         // in full agreement would report different checksums.
         g_options.camera_mode = 1;
         g_options.music_on = 0;
         g_options.film_grain = 1;
         g_options.mouse_sensitivity = 4.0f;
       },
       false},
      {"particle x of fighter 3", [] { g_fighters[3].particles[0].x += 1.0f; }, true},
      {"g_sim_seed", [] { g_sim_seed += 1; }, true},
      {"entity x", [] { g_entities[9].x.cur += 1.0f; }, true},
      {"game speed option", [] { g_options.game_speed = 0.5f; }, true},
  };
  for (const HashCase& c : cases) {
    // Each case starts from a fresh scene, so the changes of earlier rows cannot add up. Fighter 3
    // is spawned because one row moves its particle.
    build_scene();
    fighter_spawn(BODY_HUMANOID, 2000, 670, 3, 1.0f);
    const std::vector<uint8_t> before = write_block(true);
    const uint32_t hash = state_hash();
    c.change();
    // Checks both directions: a row marked false fails if the hash moves, and a row marked true
    // fails if it stays. The block is compared as well, so a hash collision cannot hide a change.
    EXPECT_EQ(state_hash() != hash, c.changes_hash) << c.what;
    EXPECT_EQ(write_block(true) != before, c.changes_hash) << c.what;
    reset_snapshot_globals();
  }
}

TEST_F(SnapshotTest, TheHashIsUtilHashOfTheCompactBlock) {
  build_scene();
  const std::vector<uint8_t> b = write_block(true);
  // The checksum is util_hash over the exact compact length with start value 0, not over the whole
  // scratch buffer.
  EXPECT_EQ(state_hash(), util_hash(b.data(), static_cast<uint32_t>(b.size()), 0));
}

// The checksum reads the entity and fighter images straight from their tables: with arbitrary
// bytes in every record (fields and the bytes no image carries) and one byte changed at a time
// in the first, the middle and the last records, it must still be util_hash of the written block.
TEST_F(SnapshotTest, TheHashOfArbitraryRecordBytesIsUtilHashOfTheBlock) {
  // A fixed start value gives the same bytes in every run, so a failure can be repeated.
  uint32_t seed = 7;
  const auto scramble = [&seed](uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      // Takes bits 23 to 30 of the generator, because the low bits of such a generator repeat
      // after very short periods.
      bytes[i] = static_cast<uint8_t>(seed >> 23);
    }
  };
  uint8_t* entities = reinterpret_cast<uint8_t*>(g_entities);
  uint8_t* fighters = reinterpret_cast<uint8_t*>(g_fighters);
  // Padding and spare bytes are scrambled along with the fields. The hash must leave them out
  // exactly as the written block does, although it reads the tables directly.
  scramble(entities, sizeof(g_entities));
  scramble(fighters, sizeof(g_fighters));
  // The places are the edges where a direct reader could slip: the first byte of a record, the
  // first byte of the compact form, the last byte of a record, the records at the end of the
  // table, and the last fighter that the compact form carries.
  uint8_t* const edits[] = {
      entities,
      entities + SNAP_ENTITY_COMPACT_FROM,
      entities + sizeof(Entity) - 1,
      entities + 1997 * sizeof(Entity) + 100,
      entities + 1998 * sizeof(Entity) + 60,
      entities + sizeof(g_entities) - 1,
      fighters + SNAP_FIGHTER_COMPACT_FROM,
      fighters + 7 * sizeof(Fighter) + 3001,
      fighters + (FIGHTER_SLOTS - 1) * sizeof(Fighter) + sizeof(Fighter) - 1,
  };
  for (uint8_t* at : edits) {
    *at ^= 0x5a;
    // Earlier edits stay in place, so each round compares a slightly different world. Some of
    // these bytes may belong to no image; hash and block must agree all the same.
    const std::vector<uint8_t> b = write_block(true);
    EXPECT_EQ(state_hash(), util_hash(b.data(), static_cast<uint32_t>(b.size()), 0)) << "byte " << (at - entities);
  }
}

// ---------------------------------------------------------------- refused blocks

struct Corruption {
  const char* name;
  const char* reported;  // what standard error must name
  // Receives the whole vector, so a row can change the block's length as well as its bytes.
  std::function<void(std::vector<uint8_t>&)> apply;
};

TEST_F(SnapshotTest, BadBlocksAreRefusedAndChangeNothing) {
  build_scene();
  set_items(1);
  // Taken from a fighter's head, so that the rows on free links and limb particles have an entity
  // slot that is surely in use. It has to lie past the fixed slots, which are not on the free
  // list.
  const int32_t live = g_fighters[8].head_ent;  // a live slot of 8 or more
  ASSERT_GE(live, ENT_FIXED_SLOTS);
  const std::vector<uint8_t> good = write_block(false);
  // These helpers turn a slot and a field offset into an address in the block: the type of entity
  // 20 is at 8360 + 20 * 404 + 156 = 16596. The athletics one adds the common part and the item's
  // start.
  auto ent = [](std::vector<uint8_t>& b, int32_t slot, int32_t off) { return b.data() + full_entity_at(slot) + off; };
  auto fig = [](std::vector<uint8_t>& b, int32_t slot, int32_t off) { return b.data() + full_fighter_at(slot) + off; };
  auto com = [](std::vector<uint8_t>& b, int32_t off) { return b.data() + FULL_COMMON_AT + off; };
  auto ath = [](std::vector<uint8_t>& b, int32_t off) { return b.data() + FULL_COMMON_AT + COMMON_ATHLETICS_AT + off; };
  // Each row breaks one rule of an otherwise good block, mostly with the first value outside the
  // range, such as 2000 for a slot or 16 for a seat. For the loop, slot 1999 is linked back to
  // 1998; for the draw order, entry 2 is set to 0, a slot that is listed already. When a range or
  // an offset changes, its row has to change with it.
  const Corruption rows[] = {
      {"one byte short", "bytes", [](std::vector<uint8_t>& b) { b.pop_back(); }},
      {"one byte long", "bytes", [](std::vector<uint8_t>& b) { b.push_back(0); }},
      {"entity type 85", "entity 20: bad type", [&](auto& b) { write_i32(ent(b, 20, 156), 85); }},
      {"sprite_set past the table", "sprite_set", [&](auto& b) { write_i32(ent(b, 20, 312), SPRITE_SET_COUNT); }},
      {"contact_count 9", "contact_count", [&](auto& b) { write_i32(ent(b, 20, 296), 9); }},
      {"contact 2000", "contacts", [&](auto& b) { write_i32(ent(b, 20, 264 + 8), 2000); }},
      {"shadow 2000", "shadow", [&](auto& b) { write_i32(ent(b, 20, 376), 2000); }},
      {"grid_link 2000", "grid_link", [&](auto& b) { write_i32(ent(b, 20, 304), 2000); }},
      {"free_link 2000", "free_link", [&](auto& b) { write_i32(ent(b, 1500, 56), 2000); }},
      {"free list loops", "cycle", [&](auto& b) { write_i32(ent(b, 1999, 56), 1998); }},
      {"free list names a live slot", "live slot", [&](auto& b) { write_i32(ent(b, 1999, 56), live); }},
      {"free head 2000", "g_entity_free_head", [&](auto& b) { write_i32(com(b, COMMON_FREE_HEAD_AT), 2000); }},
      {"first grid entity 2001", "g_first_grid_entity", [&](auto& b) { write_i32(com(b, COMMON_FIRST_GRID_AT), 2001); }},
      {"grid head 2000", "g_entity_grid", [&](auto& b) { write_i32(com(b, COMMON_GRID_AT + 4 * 100), 2000); }},
      {"a ban's name unterminated", "g_ban_list 3", [&](auto& b) { std::memset(com(b, COMMON_BANS_AT + 3 * 160 + 24), 'x', 64); }},
      {"a ban's note unterminated", "g_ban_list 0", [&](auto& b) { std::memset(com(b, COMMON_BANS_AT + 88), 'x', 64); }},
      {"kick list seat 8", "g_kick_list_seats", [&](auto& b) { write_i32(com(b, COMMON_SESSION_RETURN_AT - 24 - 1 - 28 - 4 - 256 + 4), 8); }},
      {"list top past the rows", "g_list_top", [&](auto& b) { write_i32(com(b, COMMON_SESSION_RETURN_AT - 24 - 1 - 28 - 4 - 256 + 32), 242); }},
      {"NaN entity x", "x/y", [&](auto& b) { write_f32(ent(b, 0, 64), std::nanf("")); }},
      {"live slot names another", "slot", [&](auto& b) { write_i32(ent(b, 0, 372), 5); }},
      {"limb particle 32", "particles", [&](auto& b) { write_i32(ent(b, live, 340), 32); }},
      {"particle_count 33", "fighter 8", [&](auto& b) { write_i32(fig(b, 8, 7332), 33); }},
      {"stick_count 51", "fighter 8", [&](auto& b) { write_i32(fig(b, 8, 7336), 51); }},
      {"stick index 32", "fighter 8", [&](auto& b) { write_i32(fig(b, 8, 5132 + 4), 32); }},
      {"joint index 32", "fighter 0", [&](auto& b) { write_i32(fig(b, 0, 6332 + 8), 32); }},
      {"selected_limb 40", "fighter 0", [&](auto& b) { write_i32(fig(b, 0, 7368), 40); }},
      {"controller 16", "fighter 0", [&](auto& b) { write_i32(fig(b, 0, 7524), 16); }},
      {"entity reference 2000", "fighter 0", [&](auto& b) { write_i32(fig(b, 0, 7528), 2000); }},
      {"NaN particle", "particle position", [&](auto& b) { write_f32(fig(b, 0, 780 + 12), std::nanf("")); }},
      {"unterminated speech", "speech", [&](auto& b) { std::memset(fig(b, 2, 0), 'A', 256); }},
      {"unterminated display_name", "display_name", [&](auto& b) { std::memset(fig(b, 8, 704), 'B', 16); }},
      {"negative speech_timer", "speech_timer", [&](auto& b) { write_i32(fig(b, 3, 512), -1); }},
      {"AI enemy 16", "AI 4: bad enemy", [&](auto& b) { write_i32(com(b, COMMON_AI_AT + 4 * 216 + 152), 16); }},
      {"AI item_ent 2000", "item_ent", [&](auto& b) { write_i32(com(b, COMMON_AI_AT + 4 * 216 + 128), 2000); }},
      {"AI action 23", "action", [&](auto& b) { write_i32(com(b, COMMON_AI_AT + 4 * 216 + 4), 23); }},
      {"AI NaN aim", "AI 4: bad indices or aims", [&](auto& b) { write_f32(com(b, COMMON_AI_AT + 4 * 216 + 16), std::nanf("")); }},
      {"AI infinite curve", "indices or aims", [&](auto& b) { write_f32(com(b, COMMON_AI_AT + 4 * 216 + 76), INFINITY); }},
      {"AI ball 17", "indices or aims", [&](auto& b) { write_i32(com(b, COMMON_AI_AT + 4 * 216 + 188), 17); }},
      {"g_game_state 21", "g_game_state", [&](auto& b) { write_i32(com(b, COMMON_GAME_STATE_AT), 21); }},
      {"g_level_width 0", "g_level_width", [&](auto& b) { write_i32(com(b, COMMON_LEVEL_WIDTH_AT), 0); }},
      {"host game speed 0", "game_speed", [&](auto& b) { write_f32(com(b, COMMON_OPTIONS_AT + 16), 0.0f); }},
      {"update speed 0", "mouse_update_speed", [&](auto& b) { write_i32(com(b, COMMON_OPTIONS_AT + 20), 0); }},
      {"g_game_speed 0", "g_game_speed", [&](auto& b) { write_f32(com(b, 5013), 0.0f); }},
      {"draw order repeats a slot", "g_entity_draw_order", [&](auto& b) { write_i32(b.data() + 360 + 8, 0); }},
      {"platform slot 2000", "g_platforms", [&](auto& b) { write_i32(com(b, 5163 + 4), 2000); }},
      {"unterminated session name", "g_session_players", [&](auto& b) { std::memset(com(b, COMMON_SESSION_AT), 'C', 32); }},
      {"NaN cursor", "g_player_inputs", [&](auto& b) { write_f32(com(b, 1164 + 24 * 2), std::nanf("")); }},
      {"sun slot 2000", "g_sun_entity", [&](auto& b) { write_i32(com(b, COMMON_LEVEL_WIDTH_AT - 8), 2000); }},
      {"moon slot 2000", "g_moon_entity", [&](auto& b) { write_i32(com(b, COMMON_LEVEL_WIDTH_AT - 4), 2000); }},
      {"moon slot -2", "g_moon_entity", [&](auto& b) { write_i32(com(b, COMMON_LEVEL_WIDTH_AT - 4), -2); }},
      {"NaN pulse sine", "g_pulse_sines 5", [&](auto& b) { write_f32(com(b, COMMON_FIRST_GRID_AT + 44 + 20), std::nanf("")); }},
      {"soccer phase 9", "g_soccer_phase", [&](auto& b) { write_i32(com(b, COMMON_SOCCER_PHASE_AT), 9); }},
      {"negative tally", "g_kill_tally 20", [&](auto& b) { write_i32(com(b, 4 * 20), -1); }},
      {"9 computer opponents", "g_ai_count", [&](auto& b) { write_i32(com(b, COMMON_ROUNDS_AT + 4), 9); }},
      {"skill 0", "g_ai_skill", [&](auto& b) { write_i32(com(b, COMMON_ROUNDS_AT + 8), 0); }},
      {"skill 7", "g_ai_skill", [&](auto& b) { write_i32(com(b, COMMON_ROUNDS_AT + 8), 7); }},
      {"rounds 0", "g_rounds_to_win", [&](auto& b) { write_i32(com(b, COMMON_ROUNDS_AT), 0); }},
      {"rounds 17", "g_rounds_to_win", [&](auto& b) { write_i32(com(b, COMMON_ROUNDS_AT), 17); }},
      {"winner -2", "g_round_winner", [&](auto& b) { write_i32(com(b, COMMON_ROUND_WINNER_AT), -2); }},
      {"winner 16", "g_round_winner", [&](auto& b) { write_i32(com(b, COMMON_ROUND_WINNER_AT), 16); }},
      {"character 16", "g_seat_characters 3", [&](auto& b) { write_i32(com(b, COMMON_SEAT_CHARACTERS_AT + 12), 16); }},
      {"character -1", "g_seat_characters 0", [&](auto& b) { write_i32(com(b, COMMON_SEAT_CHARACTERS_AT), -1); }},
      {"dead heat 2", "g_dead_heat", [&](auto& b) { *com(b, COMMON_DEAD_HEAT_AT) = 2; }},
      {"ball kind 4", "g_ball_kind", [&](auto& b) { write_i32(com(b, COMMON_SOCCER_PHASE_AT - 24), 4); }},
      {"pitch size 3", "g_pitch_size", [&](auto& b) { write_i32(com(b, COMMON_SOCCER_PHASE_AT - 16), 3); }},
      {"goals 0", "g_goals_to_win", [&](auto& b) { write_i32(com(b, COMMON_SOCCER_PHASE_AT + 4), 0); }},
      {"goals 101", "g_goals_to_win", [&](auto& b) { write_i32(com(b, COMMON_SOCCER_PHASE_AT + 4), 101); }},
      {"foul flag 2", "soccer foul flags", [&](auto& b) { write_i32(com(b, COMMON_SOCCER_PHASE_AT + 12), 2); }},
      {"19 stage dragons", "g_stage_dragons", [&](auto& b) { write_i32(b.data() + b.size() - TAIL_COUNTS_FROM_END - 8, 19); }},
      {"4 nest bodies", "g_nest_bodies", [&](auto& b) { write_i32(b.data() + b.size() - TAIL_COUNTS_FROM_END - 4, 4); }},
      {"drops flag 2", "g_head_cannon_drops", [&](auto& b) { b[b.size() - SNAP_TAIL_BYTES] = 2; }},
      {"negative potency", "g_mushroom_potency", [&](auto& b) { write_i32(com(b, COMMON_MUSHROOM_AT), -1); }},
      {"mushroom size 0", "g_mushroom_size", [&](auto& b) { write_f32(com(b, COMMON_MUSHROOM_AT + 4), 0.0f); }},
      {"NaN mushroom size", "g_mushroom_size", [&](auto& b) { write_f32(com(b, COMMON_MUSHROOM_AT + 4), std::nanf("")); }},
      {"infinite mushroom size", "g_mushroom_size", [&](auto& b) { write_f32(com(b, COMMON_MUSHROOM_AT + 4), INFINITY); }},
      {"return state 21", "g_session_return_state", [&](auto& b) { write_i32(com(b, COMMON_SESSION_RETURN_AT), 21); }},
      {"return state playing", "g_session_return_state", [&](auto& b) { write_i32(com(b, COMMON_SESSION_RETURN_AT), STATE_PLAYING); }},
      {"leaver 8", "g_last_leaver", [&](auto& b) { *com(b, COMMON_SESSION_RETURN_AT + 5) = 8; }},
      {"turn -1", "g_turn_number", [&](auto& b) { write_i32(com(b, COMMON_SESSION_RETURN_AT + 6), -1); }},
      {"network game 2", "g_net_game", [&](auto& b) { write_i32(com(b, COMMON_SESSION_RETURN_AT - 16), 2); }},
      {"lockstep -1", "g_session_running", [&](auto& b) { write_i32(com(b, COMMON_SESSION_RETURN_AT - 12), -1); }},
      {"unterminated seat name", "g_seat_names 7", [&](auto& b) {
         // Fills all 32 bytes of name 7, at 5834 + 224 = 6058, so no terminator is left and a
         // reader would run on into the bytes behind it.
         std::memset(com(b, COMMON_SESSION_RETURN_AT - 24 - 1 - 28 - 4 - 512 + 7 * 32), 'x', 32);
       }},
      {"egg nest slot 2000", "g_egg_nest_slot", [&](auto& b) { write_i32(b.data() + b.size() - TAIL_COUNTS_FROM_END, 2000); }},
      {"negative star count", "the entity counts 3", [&](auto& b) { write_i32(b.data() + b.size() - TAIL_COUNTS_FROM_END + 4 + 12, -1); }},
      {"weapon pickups 2001", "the entity counts 4", [&](auto& b) { write_i32(b.data() + b.size() - TAIL_COUNTS_FROM_END + 4 + 16, 2001); }},
      {"athletics event 6", "g_athletics_event", [&](auto& b) { write_i32(ath(b, 0), 6); }},
      {"athletics phase 6", "g_athletics_phase", [&](auto& b) { write_i32(ath(b, 36), 6); }},
      {"athletics phase 254", "g_athletics_phase", [&](auto& b) { write_i32(ath(b, 36), 254); }},
      {"9 competitors", "g_athletics_competitors", [&](auto& b) { write_i32(ath(b, 44), 9); }},
      {"current competitor 8", "g_athletics_current", [&](auto& b) { write_i32(ath(b, 80), 8); }},
      {"best 8", "best and fouler 0", [&](auto& b) { write_i32(ath(b, 84), 8); }},
      {"fouler -1", "best and fouler 1", [&](auto& b) { write_i32(ath(b, 120), -1); }},
      {"NaN bonus", "g_athletics_bonus", [&](auto& b) { write_f32(ath(b, 124), std::nanf("")); }},
      {"rounds 0", "g_athletics_rounds", [&](auto& b) { write_i32(ath(b, 128), 0); }},
      {"rounds 17", "g_athletics_rounds", [&](auto& b) { write_i32(ath(b, 128), 17); }},
      {"4 fouls", "g_athletics_fouls 2", [&](auto& b) { write_i32(ath(b, 168 + 8), 4); }},
      {"ranking entry 8", "g_athletics_ranking 1", [&](auto& b) { write_i32(ath(b, 265 + 4), 8); }},
      {"rank 17", "g_athletics_hiscore_rank 0", [&](auto& b) { write_i32(ath(b, 298), 17); }},
      {"infinite clock", "g_athletics_clock 3", [&](auto& b) { write_f32(ath(b, 4 + 12), INFINITY); }},
      {"NaN measure", "g_athletics_measure 7", [&](auto& b) { write_f32(ath(b, 48 + 28), std::nanf("")); }},
  };
  for (const Corruption& row : rows) {
    // Every row spoils its own copy, so the faults do not add up.
    std::vector<uint8_t> bad = good;
    row.apply(bad);
    // The running world must differ from the block. If the two were equal, a refused restore that
    // had already copied some parts would go unnoticed.
    set_items(2);
    // Has to be taken after set_items on every pass, because its swap in the draw order goes back
    // and forth from one call to the next.
    const std::vector<uint8_t> before = write_block(false);
    testing::internal::CaptureStderr();
    const bool ok = restore_block(bad, false);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok) << row.name;
    // The message must name the spoiled item. This shows that the block was refused for the
    // intended reason and not by another check that happened to come first.
    EXPECT_NE(err.find(row.reported), std::string::npos) << row.name << ": " << err;
    // A refusal is all or nothing: the checks must be finished before the first byte reaches the
    // world.
    EXPECT_EQ(write_block(false), before) << row.name;
  }
  // The untouched block is taken.
  EXPECT_TRUE(restore_block(good, false));
  // Without this a reader that refuses everything would pass all the rows above.
  EXPECT_EQ(write_block(false), good);
}

TEST_F(SnapshotTest, EntityWordsUsedAsIndicesAreChecked) {
  // A live entity of each type whose p-words name a slot, fighter or particle: in range it is
  // taken, out of range refused.
  struct Row {
    const char* name;
    int32_t type;
    int32_t p0, p1;      // a good pair
    // The word's place in the image is 340 + 4 * word, so 0 spoils p0 and 1 spoils p1.
    int32_t word;        // 0 or 1: the word spoiled
    int32_t bad;
    const char* reported;
  };
  // Good values sit at the edge of the range where they can, and bad ones just past it: fighter 17
  // and 18, script 255 and 256. For holders and owners 255 is accepted as well, so 254 is the
  // value that must be refused. A source of -1 is accepted and -2 is not.
  const Row rows[] = {
      {"afterimage source 2000", ENT_AFTERIMAGE, 5, 0, 0, 2000, "p0 (source slot)"},
      {"trail source -2", ENT_TRAIL, -1, 0, 0, -2, "p0 (source slot)"},
      {"pop-up fighter 18", ENT_SCORE_POPUP, 17, 0, 0, 18, "p0 (fighter)"},
      {"type 45 fighter -1", 45, 0, 0, 0, -1, "p0 (fighter)"},
      {"type 10 slot 2000", 10, 1999, 0, 0, 2000, "p0 (slot)"},
      {"helmet slot 2000", ENT_HELMET, 3, 104, 0, 2000, "p0 (slot)"},
      {"cannon fighter 16", ENT_HEAD_CANNON, 15, 0, 0, 16, "p0 (fighter)"},
      {"cannon particle 32", ENT_HEAD_CANNON, 0, 31, 1, 32, "p1 (particle)"},
      {"rock holder 16", ENT_ROCK, 255, 0, 0, 16, "p0 (holder)"},
      {"shuriken holder 254", ENT_SHURIKEN, 15, 0, 0, 254, "p0 (holder)"},
      {"bolt source 2000", ENT_LIGHTNING_BOLT, 1999, 0, 0, 2000, "p0 (source slot)"},
      {"bolt source -2", ENT_LIGHTNING_BOLT, -1, 0, 0, -2, "p0 (source slot)"},
      {"shot owner 18", ENT_SHOT, 0, 17, 1, 18, "p1 (owner)"},
      {"shot owner 254", ENT_SHOT, 0, 255, 1, 254, "p1 (owner)"},
      {"flyer script 256", ENT_FLYER, 255, 0, 0, 256, "p0 (script)"},
      {"flyer script -1", ENT_FLYER, 0, 0, 0, -1, "p0 (script)"},
      {"flyer instruction 4096", ENT_FLYER, 0, 4095, 1, 4096, "p1 (instruction)"},
      {"flyer instruction -1", ENT_FLYER, 0, 0, 1, -1, "p1 (instruction)"},
      {"wave script 256", ENT_FLYER_WAVE, 255, 0, 0, 256, "p0 (script)"},
      {"dragon owner 16", ENT_DRAGON_HEAD, 255, 0, 0, 16, "p0 (owner)"},
      {"dragon owner 254", ENT_DRAGON_HEAD, 15, 0, 0, 254, "p0 (owner)"},
      {"dragon body's head 2000", ENT_DRAGON_BODY, 0, 1999, 1, 2000, "p1 (slot followed)"},
      {"dragon wing's body -2", ENT_DRAGON_WING, 0, -1, 1, -2, "p1 (slot followed)"},
      {"scenery kind 100", ENT_SCENERY, 99, 0, 0, 100, "p0 (scenery kind)"},
      {"scenery kind -1", ENT_SCENERY, 0, 0, 0, -1, "p0 (scenery kind)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    build_scene();
    const int32_t s = ent_spawn(row.type, 0.0f, 0.0f, 1.0f, ent_word_i(row.p0), ent_word_i(row.p1), 0, 0, 0, 0, 0,
                                0, -1);
    // A negative slot would mean that nothing was spawned, and the writes below would land in
    // front of the table.
    ASSERT_GE(s, 0);
    // The good pair as stored, whatever the set-up made of it (a flyer starts its script at 0,
    // a dragon without an owner).
    g_entities[s].p0 = ent_word_i(row.p0);
    g_entities[s].p1 = ent_word_i(row.p1);
    const std::vector<uint8_t> good = write_block(false);
    // The good pair has to be accepted first; only then does the refusal below rest on the single
    // word that is changed.
    ASSERT_TRUE(restore_block(good, false));
    std::vector<uint8_t> bad = good;
    write_i32(bad.data() + full_entity_at(s) + 340 + 4 * row.word, row.bad);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(restore_block(bad, false));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(row.reported), std::string::npos) << err;
    // The accepted restore left the world equal to the good block, so after the refusal it must
    // still write exactly that.
    EXPECT_EQ(write_block(false), good);
  }
}

TEST_F(SnapshotTest, ACompactBlockOfTheFullLengthIsRefused) {
  build_scene();
  // The block is valid in itself; only the requested form does not match its length, and the
  // message has to say which form was expected.
  std::vector<uint8_t> full = write_block(false);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(restore_block(full, true));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("compact"), std::string::npos);
}

// ---------------------------------------------------------------- the joiner's own settings

TEST_F(SnapshotTest, AJoinerKeepsItsOwnOptionsAndGetsThemBack) {
  build_scene();
  g_options = Options{0, 1, 0, 1.0f, 0.75f, 5};  // the host's
  const std::vector<uint8_t> host = write_block(false);
  const Options joiner = {1, 0, 1, 3.5f, 0.5f, 2};
  g_options = joiner;
  // Raised before the restore, so that this machine counts as one that joined a network game with
  // settings of its own.
  g_net_game = 1;
  ASSERT_TRUE(restore_block(host, false));
  EXPECT_EQ(g_options.camera_mode, 1);
  EXPECT_EQ(g_options.music_on, 0);
  EXPECT_EQ(g_options.film_grain, 1);
  EXPECT_EQ(g_options.mouse_sensitivity, 3.5f);
  // Game speed and update speed come from the host, because all machines must step alike. The four
  // options before them stay the joiner's.
  EXPECT_EQ(g_options.game_speed, 0.75f);
  EXPECT_EQ(g_options.mouse_update_speed, 5);
  EXPECT_TRUE(world_local_settings_kept());
  // A re-sync's second block does not replace the kept copy.
  g_options.music_on = 1;
  // The option changed in between must not end up in the kept copy: the first restore of a game
  // decides what comes back at its end.
  ASSERT_TRUE(restore_block(host, false));
  world_put_back_local_settings();
  // All six fields return, the joiner's own speeds 0.5 and 2 included. Afterwards nothing is kept
  // any more, so the next game can set its own copy aside.
  EXPECT_EQ(std::memcmp(&g_options, &joiner, sizeof joiner), 0);
  EXPECT_FALSE(world_local_settings_kept());
}

// The ban list is the host's during a game; each machine's own comes back at its end, and a host's
// own is the game's.
TEST_F(SnapshotTest, AJoinerKeepsItsOwnBanListAndAHostTheGames) {
  build_scene();
  set_items(1);  // the host's list: entry 1
  const std::vector<uint8_t> host = write_block(false);
  // Clears the host's entries after the block was written, so that from here on the list is the
  // joiner's alone.
  bans_reset_state();
  g_ban_list[5].expiry = -1;  // the joiner's own
  std::snprintf(g_ban_list[5].name, sizeof g_ban_list[5].name, "mine");
  BanEntry own[BAN_LIST_SIZE];
  std::memcpy(own, g_ban_list, sizeof own);
  g_net_game = 1;
  ASSERT_TRUE(restore_block(host, false));
  EXPECT_STREQ(g_ban_list[1].name, "banned 1");
  // The host's list replaces the joiner's entirely and is not merged with it: entry 5 is empty in
  // the block, so the joiner's ban goes for the duration of the game.
  EXPECT_EQ(g_ban_list[5].expiry, 0);
  g_ban_list[2].expiry = -1;  // a ban made during the game
  ASSERT_TRUE(restore_block(host, false));  // a later restore keeps the copy set aside first
  world_put_back_local_settings();
  // Neither the host's entry 1 nor the ban made during the game stays in the joiner's list.
  EXPECT_EQ(std::memcmp(g_ban_list, own, sizeof own), 0);

  // A host: its first restore (a prediction's) sets its list aside too, but the game's stays.
  ASSERT_TRUE(restore_block(host, false));
  g_ban_list[2].expiry = -1;
  // Has to be called before the settings are put back; after it, the list set aside no longer
  // replaces the current one.
  world_keep_game_bans();
  world_put_back_local_settings();
  EXPECT_EQ(g_ban_list[2].expiry, -1);
  // The list of the last restore stays along with the ban added since, so the host loses nothing
  // that was decided during the game.
  EXPECT_STREQ(g_ban_list[1].name, "banned 1");
}

TEST_F(SnapshotTest, ARefusedBlockSetsNothingAside) {
  build_scene();
  std::vector<uint8_t> bad = write_block(false);
  // A level width of zero is enough to have the whole block refused.
  write_i32(bad.data() + FULL_COMMON_AT + COMMON_LEVEL_WIDTH_AT, 0);
  g_net_game = 1;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(restore_block(bad, false));
  testing::internal::GetCapturedStderr();
  // If a refused block set the settings aside, a later restore would keep that early copy and not
  // the one current at its own start.
  EXPECT_FALSE(world_local_settings_kept());
}

// ---------------------------------------------------------------- the reset

TEST_F(SnapshotTest, ResetEmptiesTheWorldAndLeavesTheSettings) {
  build_scene();
  set_items(1);
  g_options = Options{1, 0, 1, 2.0f, 0.5f, 4};
  g_pot_mushroom_settings.mushroom_amount = 66;
  g_paused = 1;
  g_mode_dojo = 1;
  g_game_state = STATE_DOJO;
  std::strcpy(g_session_players[2].name, "KEPT");
  const Options options = g_options;
  MenuPanel menu;
  // Points at a local object, so the reset must clear it before the test returns; otherwise the
  // global would point at a dead panel.
  g_active_menu = &menu;
  g_head_cannon_drops = 1;
  world_reset();
  EXPECT_EQ(g_active_menu, nullptr) << "it feeds seat 0's click guard";
  EXPECT_EQ(g_sim_seed, 1234u);
  EXPECT_EQ(g_game_speed, 1.0f);
  EXPECT_EQ(g_level_width, 3200);
  for (int32_t s = 0; s < MAX_ENTITIES; ++s) {
    ASSERT_EQ(g_entities[s].type, ENT_NONE) << s;
    ASSERT_EQ(g_entity_draw_order[s], s);
    ASSERT_EQ(g_entities[s].grid_link, -1) << s;
    // The fixed slots 0 to 7 are on no list and have -1. From 8 on each slot links to the next, 8
    // to 9 and so on up to 1999, which ends the list with -1.
    ASSERT_EQ(g_entities[s].free_link, s < ENT_FIXED_SLOTS ? -1 : (s + 1 < MAX_ENTITIES ? s + 1 : -1)) << s;
  }
  EXPECT_EQ(g_entity_free_head, ENT_FIXED_SLOTS);
  for (const Fighter& f : g_fighters) EXPECT_EQ(f.body_type, BODY_NONE);
  for (int32_t w : g_platforms) EXPECT_EQ(w, 0);
  EXPECT_EQ(g_day_phase, 0.0f);
  EXPECT_EQ(g_first_grid_entity, 0);
  EXPECT_EQ(g_turn_step, 0);
  EXPECT_EQ(g_mushroom_count, 0);
  EXPECT_EQ(g_sun_entity, 0);
  EXPECT_EQ(g_pulse_sines[3], 0.0f);
  // The three flags are added up, so 3 means that each is 1, including the one that set_items(1)
  // had set to 0.
  EXPECT_EQ(g_hud_show_health + g_hud_show_mushrooms + g_hud_show_butterflies, 3) << "every bar shows";
  EXPECT_EQ(g_soccer_phase, SOCCER_PLAY);
  EXPECT_EQ(g_egg_nest_slot, 0);
  EXPECT_EQ(g_head_cannon_drops, 0);
  EXPECT_EQ(g_star_count + g_wasp_nest_count + g_nest_limb_count + g_dragon_count + g_weapon_pickup_count, 0);
  // The items whose owners are still to come read as those owners will reset them.
  const std::vector<uint8_t> b = write_block(false);
  const uint8_t* common = b.data() + FULL_COMMON_AT;
  EXPECT_EQ(read_i32(common + COMMON_SESSION_RETURN_AT), STATE_MAIN_MENU);
  EXPECT_EQ(read_i32(common + COMMON_ROUND_WINNER_AT), -1);
  // 255 stands here for nobody; the seats that a restore accepts in this byte end at 7.
  EXPECT_EQ(common[COMMON_NET_STATE_AT], 255);
  // Unchanged.
  EXPECT_EQ(std::memcmp(&g_options, &options, sizeof options), 0);
  EXPECT_EQ(g_pot_mushroom_settings.mushroom_amount, 66);
  EXPECT_EQ(g_paused, 1);
  EXPECT_EQ(g_mode_dojo, 1);
  EXPECT_EQ(g_game_state, STATE_DOJO);
  EXPECT_STREQ(g_session_players[2].name, "KEPT");
  // Still the value from set_items(1), which is 4, so the reset leaves the teams of the seats
  // alone.
  EXPECT_EQ(g_seat_teams[3], (3 + 1) % 8);
}

TEST_F(SnapshotTest, ASpawnAfterAResetComesBackAfterItsRemoval) {
  build_scene();
  world_reset();
  const int32_t a = spawn(ENT_BLOOD);
  const int32_t b = spawn(ENT_BLOOD);
  // The free list starts at 8 after a reset, so the first spawns take 8 and 9 in rising order.
  EXPECT_EQ(a, 8);
  EXPECT_EQ(b, 9);
  ent_remove(g_entities[a]);
  // A removed slot goes to the front of the free list and is the next one handed out. Machines
  // that spawn and remove in the same order therefore get the same slots.
  EXPECT_EQ(spawn(ENT_BLOOD), a);
  // A reset world is a block the checks accept.
  EXPECT_TRUE(restore_block(write_block(false), false));
}
