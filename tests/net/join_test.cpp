// What every machine does with the join, leave, skin and pause messages: the join record and the
// skin a joiner sends, a new player's arrival, a leaver's removal, received skin blocks (shown on
// the seat, cached only when they verify) and the host's pause.
#include <gtest/gtest.h>
#include <poll.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/save.h"
#include "net/client_fixture.h"
#include "net/dojo.h"
#include "net/join.h"
#include "net/net.h"
#include "net/protocol.h"
#include "platform/file.h"
#include "platform/socket.h"
#include "render/image.h"
#include "render/skin.h"
#include "render/texture.h"
#include "sim/fighter.h"
#include "support/loopback.h"
#include "support/program_reset.h"
#include "support/temp_roots.h"
#include "ui/msglog.h"
#include "world/camera.h"
#include "world/entity.h"
#include "world/events.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/party.h"
#include "world/scenery.h"
#include "world/session.h"

namespace {

class JoinTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    gfx_clear_texture_slots();
  }
  void TearDown() override {
    ClientTest::TearDown();
    gfx_clear_texture_slots();
    g_character_roster.custom_skin[0] = 0;
    g_player_character = 0;
  }
  static int32_t count_entities(int32_t type) {
    int32_t n = 0;
    for (const Entity& e : g_entities) n += e.type == type ? 1 : 0;
    return n;
  }
  static SessionPlayer player(int32_t seat, const char* name) {
    SessionPlayer p;
    net_init_player(&p);
    p.seat = seat;
    std::snprintf(p.name, sizeof p.name, "%s", name);
    return p;
  }
  TempRoots roots_;
};

// A full skin of a w x w picture of noise, packed (not cached).
SkinBlob noise_skin(int32_t w, uint32_t seed) {
  GfxImage image;
  gfx_image_alloc(&image, w, w, true);
  std::mt19937 rng(seed);
  for (int32_t i = 0; i < w * w * 4; ++i) image.bgra[i] = static_cast<uint8_t>(rng());
  SkinBlob blob = {};
  gfx_pack_image(&image, false, &blob);
  gfx_image_free(&image);
  return blob;
}

using JoinLoopbackTest = Loopback<JoinTest>;

TEST_F(JoinLoopbackTest, AJoinerWithoutASkinSendsHashZeroAndRequestsNothing) {
  g_player_character = 2;  // a built-in character: no custom skin
  dojo_send_join(nullptr);
  dispatch(net_build_accepted(1, nullptr, 0));  // even when the server would take a skin
  const auto sent = sent_until(MSG_PLAYER_INFO);
  ASSERT_EQ(sent.size(), 2u);
  NetJoin j;
  ASSERT_TRUE(net_parse_join(sent[0].data(), sent[0].size(), &j));
  EXPECT_TRUE(skin_hash_none(j.skin));
  SessionPlayer p;
  ASSERT_TRUE(net_parse_player_info(sent[1].data(), sent[1].size(), &p));
  EXPECT_EQ(p.skin_hash_low | p.skin_hash_high, 0u);
  EXPECT_EQ(p.seat, -1);
  EXPECT_EQ(p.appearance[0], g_sprite_sets[44][2]);
}

TEST_F(JoinLoopbackTest, WantSkinSendsExactlyOneFullBlockOfTheOwnSkin) {
  SkinBlob own = noise_skin(32, 5);
  ASSERT_TRUE(gfx_unpack_texture(8 + 34, 0, own.data, own.size, own.hash, false));
  g_player_character = 8;
  g_character_roster.custom_skin[0] = 1;
  // One listed skin the cache lacks is requested; the joiner's own is not.
  const SkinHash listed[2] = {own.hash, {0x1234, 0x5678}};
  dispatch(net_build_accepted(1, listed, 2));
  const auto sent = sent_until(MSG_PLAYER_INFO);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0][0], MSG_SKIN_REQUEST);
  EXPECT_EQ(sent[0].size(), 2u + 8u);
  ASSERT_EQ(sent[1][0], MSG_SKIN_DATA);
  size_t at = NET_HEADER_BYTES;
  NetSkinBlock b;
  ASSERT_TRUE(net_next_skin_block(sent[1].data(), sent[1].size(), &at, &b));
  EXPECT_TRUE(b.hash == own.hash);
  EXPECT_EQ(b.thumbnail, 0);
  EXPECT_EQ(gfx_hash_blob(b.data, static_cast<int32_t>(b.size)), own.hash);
  EXPECT_FALSE(net_next_skin_block(sent[1].data(), sent[1].size(), &at, &b));
  SessionPlayer p;
  ASSERT_TRUE(net_parse_player_info(sent[2].data(), sent[2].size(), &p));
  EXPECT_EQ(p.skin_hash_low, own.hash.low);
  EXPECT_EQ(p.appearance[0], -1);
  gfx_blob_free(&own);
}

TEST_F(JoinTest, ANewPlayerArrivesWithDustAndItsSoundAndOnlyOthersAreGreeted) {
  g_local_seat = 1;
  g_sim_events.count = 0;
  dispatch(net_build_player_info(0, player(1, "Me")));
  EXPECT_STREQ(g_fighters[1].speech, "");  // the local seat is not greeted
  EXPECT_EQ(count_entities(ENT_DUST_PUFF), 16);
  int32_t sounds = 0;
  for (int32_t i = 0; i < g_sim_events.count; ++i) {
    const SimEvent& e = g_sim_events.events[i];
    if (e.type == SIM_EVENT_SOUND_PLAY && e.channel == 35 && e.value == 92) sounds += 1;
  }
  EXPECT_EQ(sounds, 1);
  dispatch(net_build_player_info(0, player(4, "%s%n")));
  EXPECT_STREQ(g_fighters[4].speech, "%s%n has entered the game!!!");
  EXPECT_STREQ(g_seat_names[4], "%s%n");
  EXPECT_EQ(g_local_players, 2);
  EXPECT_EQ(g_session_info.players, 2);
  // Each fighter plays as its seat's character and stands on a team of its own.
  EXPECT_EQ(g_fighters[1].character, 9);
  EXPECT_EQ(g_fighters[4].character, 12);
  EXPECT_NE(g_fighters[1].team, g_fighters[4].team);
  EXPECT_EQ(g_seat_teams[4], g_fighters[4].team);
}

TEST_F(JoinTest, SoccerTeamsFollowTheCountsWithTheJoinerOnItsSpawnTeam) {
  // A joiner spawns on team 0 and counts there: team 1 while team 0 has at least as many.
  g_party_game = 2;
  const int32_t expect[] = {1, 1, 0, 1};
  for (int32_t s = 0; s < 4; ++s) {
    dispatch(net_build_player_info(0, player(s, "P")));
    EXPECT_EQ(g_fighters[s].team, expect[s]) << s;
  }
  g_party_game = 0;
}

TEST_F(JoinTest, ALeaverTakesItsBodyPartsAndStrikesButNotWhatItThrew) {
  dispatch(net_build_player_info(0, player(2, "Leaver")));
  dispatch(net_build_player_info(0, player(3, "Stays")));
  const int32_t owned_types[] = {ENT_LIMB, ENT_CHI_STRIKE, ENT_ATTACK_LINE, ENT_LIMB_HIGHLIGHT, ENT_HEAD_CANNON};
  std::vector<int32_t> owned, kept;
  for (int32_t type : owned_types) {
    for (int32_t owner : {2, 3}) {
      const int32_t slot = ent_spawn(type, 500, 300, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, -1);
      ASSERT_GE(slot, 8);
      g_entities[slot].owner = owner;
      (owner == 2 ? owned : kept).push_back(slot);
    }
  }
  const int32_t thrown = ent_spawn(ENT_SHURIKEN, 700, 300, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, -1);
  ASSERT_GE(thrown, 8);
  g_entities[thrown].owner = 2;
  kept.push_back(thrown);
  g_games_won[2] = 3;
  dispatch(net_build_player_left(2));
  for (int32_t slot : owned) EXPECT_EQ(g_entities[slot].type, ENT_NONE) << slot;
  for (int32_t slot : kept) EXPECT_NE(g_entities[slot].type, ENT_NONE) << slot;
  EXPECT_NE(g_entities[2].type, ENT_POINTER);
  EXPECT_EQ(g_entities[3].type, ENT_POINTER);
  EXPECT_EQ(g_fighters[2].body_type, BODY_NONE);
  EXPECT_EQ(g_fighters[3].body_type, BODY_HUMANOID);
  EXPECT_EQ(g_games_won[2], 0);
  EXPECT_EQ(g_local_players, 1);
  EXPECT_EQ(g_session_info.players, 1);
  EXPECT_STREQ(g_log_lines[0].text, "00.00.00.00 ('Leaver') left the game.");
}

TEST_F(JoinTest, ReceivedSkinsShowOnTheSeatAndOnlyVerifiedFullOnesAreCached) {
  SkinBlob full = noise_skin(32, 9);
  SessionPlayer p = player(5, "Skinned");
  p.skin_hash_low = full.hash.low;
  p.skin_hash_high = full.hash.high;
  dispatch(net_build_player_info(0, p));
  EXPECT_FALSE(gfx_slot_has_texture(55));  // nothing of it here yet

  // A thumbnail shows at once and is never cached.
  GfxImage picture;
  ASSERT_TRUE(gfx_parse_blob(full.data, full.size, &picture));
  SkinBlob thumb = {};
  ASSERT_TRUE(gfx_pack_image(&picture, true, &thumb));
  gfx_image_free(&picture);
  std::vector<uint8_t> m = net_build_skin_data(0);
  net_append_skin_block(&m, full.hash, 1, thumb.data, static_cast<uint32_t>(thumb.size));
  dispatch(m);
  EXPECT_TRUE(gfx_slot_has_texture(55));
  EXPECT_EQ(gfx_get_slot_hash(55), full.hash);
  EXPECT_EQ(g_texture_hash_flags[55], 1);
  char thumb_path[SKIN_CACHE_PATH_BYTES];
  gfx_cache_path(full.hash, 1, thumb_path);
  EXPECT_FALSE(file_exists(thumb_path, true));
  EXPECT_EQ(g_sprite_sets[0][8 + 5], 55);

  // A full block whose bytes do not hash to its name, and one that does not parse: neither is
  // cached nor replaces the thumbnail.
  std::vector<uint8_t> forged(full.data, full.data + full.size);
  forged[forged.size() / 2] ^= 0x40;
  std::vector<uint8_t> junk(200, 0x5a);
  const SkinHash junk_hash = gfx_hash_blob(junk.data(), static_cast<int32_t>(junk.size()));
  p.seat = 6;
  p.skin_hash_low = junk_hash.low;
  p.skin_hash_high = junk_hash.high;
  dispatch(net_build_player_info(0, p));
  m = net_build_skin_data(0);
  net_append_skin_block(&m, full.hash, 0, forged.data(), static_cast<uint32_t>(forged.size()));
  net_append_skin_block(&m, junk_hash, 0, junk.data(), static_cast<uint32_t>(junk.size()));
  dispatch(m);
  EXPECT_FALSE(gfx_has_cached_skin(full.hash, nullptr));
  EXPECT_FALSE(gfx_has_cached_skin(junk_hash, nullptr));
  EXPECT_EQ(g_texture_hash_flags[55], 1);
  EXPECT_FALSE(gfx_slot_has_texture(56));

  // The true full skin replaces the thumbnail and is cached under its hash words alone.
  m = net_build_skin_data(0);
  net_append_skin_block(&m, full.hash, 0, full.data, static_cast<uint32_t>(full.size));
  dispatch(m);
  EXPECT_EQ(g_texture_hash_flags[55], 0);
  EXPECT_EQ(gfx_get_slot_hash(55), full.hash);
  char path[SKIN_CACHE_PATH_BYTES];
  ASSERT_TRUE(gfx_has_cached_skin(full.hash, path));
  char expect[SKIN_CACHE_PATH_BYTES];
  std::snprintf(expect, sizeof expect, "tcache/%08x-%08x-0.cac", full.hash.low, full.hash.high);
  EXPECT_STREQ(path, expect);
  gfx_clear_slot(55);
  EXPECT_TRUE(gfx_fetch_cached_blob(full.hash, nullptr, nullptr, 0)) << "the cache file itself";
  gfx_blob_free(&thumb);
  gfx_blob_free(&full);
}

TEST_F(JoinTest, PauseSwingsTheCameraOutAndResumeClearsIt) {
  g_level_width = 4000;
  g_cam_tracking = 1;
  g_pause_ticks = 30;
  dispatch({MSG_PAUSE, 0, 1, 0});  // 4 bytes: not a pause
  EXPECT_EQ(g_paused, 0);
  dispatch({MSG_PAUSE, 0, 1});
  EXPECT_EQ(g_paused, 1);
  EXPECT_EQ(g_pause_ticks, 0);
  EXPECT_EQ(g_cam_tracking, 0);
  EXPECT_EQ(g_camera.x.target, 2000.0f);
  EXPECT_EQ(g_camera.y.target, -4000.0f);
  EXPECT_EQ(g_camera.zoom.target, 0.5f);
  EXPECT_EQ(g_camera.zoom.duration, g_camera.x.duration);
  g_pause_ticks = 12;
  dispatch({MSG_PAUSE, 3, 0});
  EXPECT_EQ(g_paused, 0);
  EXPECT_EQ(g_pause_ticks, 0);
}

}  // namespace
