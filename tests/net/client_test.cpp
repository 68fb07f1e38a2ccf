// The dojo client on its own: the clock rules, the turn inputs, chat, the side buffer of the skin
// stream, prediction, the join messages' failures and the ban text. Messages are handed to the
// dispatcher directly, or come over a loopback connection where the pump itself is tested.
#include <gtest/gtest.h>
#include <poll.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "net/client_fixture.h"
#include "net/dojo.h"
#include "net/dojo_server.h"
#include "net/join.h"
#include "net/net.h"
#include "net/protocol.h"
#include "platform/film.h"
#include "platform/socket.h"
#include "sim/cursor.h"
#include "sim/fighter.h"
#include "support/loopback.h"
#include "support/program_reset.h"
#include "ui/msglog.h"
#include "world/camera.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/settings.h"
#include "world/snapshot.h"

namespace {

using ClientLoopbackTest = Loopback<ClientTest>;

TEST(ClientClock, TurnsAdvanceTheClockInDouble) {
  struct Row {
    int32_t clock, steps;
    float speed;
    int32_t expect;
  } rows[] = {
      {0, 2, 1.0f, 40},
      {0, 3, 0.7f, 85},                       // 85.7 truncated
      {33554433, 3, 0.7f, 33554433 + 85},     // past 2^24 ms, where f32 would give +83
      {1000, 1, 0.25f, 1080},
  };
  for (const Row& r : rows) EXPECT_EQ(net_clock_after_turn(r.clock, r.steps, r.speed), r.expect) << r.clock;
}

TEST(ClientClock, PredictionPositionSplitsIntoTurnsAndFraction) {
  struct Row {
    float f;
    int32_t turns;
    float fraction;
  } rows[] = {{2.5f, 2, 0.5f}, {2.1f, 1, 1.1f}, {1.1f, 0, 1.1f}, {0.5f, 0, 0.5f},
              {-0.3f, 0, 0.0f}, {40.0f, NET_PREDICT_MAX_TURNS, 1.0f}};
  for (const Row& r : rows) {
    int32_t turns = -1;
    float fraction = -1.0f;
    app_net_interpolation(r.f, &turns, &fraction);
    EXPECT_EQ(turns, r.turns) << r.f;
    EXPECT_NEAR(fraction, r.fraction, 1e-5f) << r.f;
  }
}

TEST_F(ClientTest, EqualClocksDrawTheConfirmedState) {
  g_now_ms = 500;
  g_sim_clock_ms = g_prev_sim_clock_ms = 100;
  app_net_prediction();
  EXPECT_EQ(g_predicted_turns, 0);
  EXPECT_EQ(g_render_fraction, 1.0f);
}

TEST_F(ClientTest, TurnInputsGoToOccupiedSeatsInOrder) {
  occupy(0);
  occupy(2);
  g_player_inputs[0].left = 1;
  g_player_inputs[2].right = 1;
  const PlayerInput seat1 = g_player_inputs[1];
  EXPECT_TRUE(dispatch(turn(1, 0, {input(100, 200, 7, 0), input(300, 400, 0, 1)})));
  const PlayerInput& a = g_player_inputs[0];
  const PlayerInput& b = g_player_inputs[2];
  EXPECT_EQ(a.x, 100.0f);
  EXPECT_EQ(a.y_copy, 200.0f);
  EXPECT_EQ(a.left, 1);  // 7 becomes 1
  EXPECT_EQ(a.prev_left, 1);
  EXPECT_EQ(a.prev_right, 0);
  EXPECT_EQ(b.x, 300.0f);
  EXPECT_EQ(b.right, 1);
  EXPECT_EQ(b.prev_left, 0);  // its own previous buttons, not seat 0's
  EXPECT_EQ(b.prev_right, 1);
  EXPECT_EQ(std::memcmp(&g_player_inputs[1], &seat1, sizeof seat1), 0);
  EXPECT_EQ(g_turn_number, 1);
  EXPECT_EQ(g_sim_clock_ms, 40);
}

TEST_F(ClientTest, ACursorOutsideTheWorldLeavesTheGame) {
  occupy(0);
  EXPECT_FALSE(dispatch(turn(1, 0, {input(5e7f, 0, 0, 0)})));
  EXPECT_EQ(g_session_lost, 1);
  EXPECT_EQ(g_session_return_state, STATE_DOJO_BROWSER);
  EXPECT_STREQ(g_log_lines[0].text, "Connection failed.");
}

TEST_F(ClientTest, ChatTakesSeatsZeroToSevenAndShowsTextAsItStands) {
  std::strcpy(g_fighters[3].speech, "before");
  std::vector<uint8_t> m = net_build_chat(255, "hello");
  dispatch(m);
  m[1] = 8;
  dispatch(m);
  EXPECT_STREQ(g_fighters[3].speech, "before");

  m = net_build_chat(3, "%s%n%x");
  g_fighters[3].speech_prev[0] = 'x';
  dispatch(m);
  EXPECT_STREQ(g_fighters[3].speech, "%s%n%x");
  EXPECT_EQ(g_fighters[3].speech_prev[0], 0);

  const std::string longer(300, 'a');
  dispatch(net_build_chat(3, longer.c_str()));
  EXPECT_EQ(std::strlen(g_fighters[3].speech), NET_CHAT_MAX);

  std::strcpy(g_fighters[3].speech, "");
  dispatch(net_build_chat(3, "CHECKSUM OUT OF SYNC 12 / -7!"));
  EXPECT_STREQ(g_fighters[3].speech, "");
  EXPECT_EQ(g_desync_ticks[3], 2);
  dispatch(turn(1, 0, {}));
  EXPECT_EQ(g_desync_ticks[3], 1);
  dispatch(turn(2, 0, {}));
  EXPECT_EQ(g_desync_ticks[3], 0);
  for (int32_t s = 0; s < 16; ++s) EXPECT_EQ(g_desync_ticks[s], 0) << s;
}

TEST_F(ClientTest, PredictionRunsEachTurnOnceAndRestoresTheConfirmedBytes) {
  g_local_seat = 255;  // before MSG_YOUR_SLOT predicted turns still run
  fighter_spawn(BODY_HUMANOID, 1000, 300, 0, 1.0f);
  net_save_snapshot();
  std::vector<uint8_t> confirmed(SNAPSHOT_BYTES);
  int32_t length = 0;
  ASSERT_TRUE(world_serialize(confirmed.data(), &length, false, false));
  static int32_t steps;
  steps = 0;
  g_app_step_probe = [](const char* stage) { steps += std::strcmp(stage, "end") == 0 ? 1 : 0; };
  net_predict(1);
  net_predict(1);
  EXPECT_EQ(steps, 2);  // one turn of two steps
  EXPECT_EQ(g_predicted_turns, 1);
  net_predict(0);
  std::vector<uint8_t> after(SNAPSHOT_BYTES);
  int32_t after_length = 0;
  ASSERT_TRUE(world_serialize(after.data(), &after_length, false, false));
  ASSERT_EQ(after_length, length);
  EXPECT_EQ(std::memcmp(after.data(), confirmed.data(), static_cast<size_t>(length)), 0);
  net_predict(40);
  EXPECT_EQ(g_predicted_turns, NET_PREDICT_MAX_TURNS);
}

// The main loop predicts on every pass while the host is late: each frame shows the confirmed
// state plus the turns the time since the last one holds, each turn run once however many
// frames show it, and never more than four.
TEST_F(ClientLoopbackTest, EveryMainLoopPassPredictsAndAtMostFourTurns) {
  static int32_t now;
  static int32_t steps;
  app_set_clock([] { return now; });
  g_app_step_probe = [](const char* stage) { steps += std::strcmp(stage, "end") == 0 ? 1 : 0; };
  g_window_active = 1;
  g_local_seat = 255;
  g_prev_sim_clock_ms = 960;  // the last turn took 40 ms
  g_sim_clock_ms = 1000;
  steps = 0;
  // No turn comes. (A guest's clock creeps a millisecond a pass: the positions stay clear.)
  struct Frame {
    int32_t now, turns;
  } frames[] = {{1020, 1}, {1060, 2}, {1100, 3}, {1150, 4}, {1400, 4}, {1800, 4}};
  for (const Frame& f : frames) {
    now = f.now;
    EXPECT_TRUE(app_main_loop_pass());
    EXPECT_TRUE(net_has_snapshot()) << f.now;
    EXPECT_EQ(g_predicted_turns, f.turns) << f.now;
    EXPECT_EQ(steps, f.turns * 2) << f.now;  // two steps a turn, none of them run twice
  }
  EXPECT_EQ(g_render_fraction, 1.0f);  // past the cap the last turn is drawn as it stands
  EXPECT_EQ(g_turn_number, 0);
  app_set_clock(nullptr);
  film_close_all();  // the pass's film clock may have begun fetching the full film
}

// Every machine runs a turn as the same number of steps: a joiner whose own settings differ
// plays with the host's, which the snapshot carries, and ends each turn in the host's state.
TEST_F(ClientTest, AJoinerTakesTheHostsStepsPerTurnFromTheSnapshot) {
  struct Row {
    int32_t host, own;
  } rows[] = {{3, 2}, {1, 7}, {7, 1}};
  static int32_t steps;
  g_app_step_probe = [](const char* stage) { steps += std::strcmp(stage, "end") == 0 ? 1 : 0; };
  occupy(0);
  fighter_spawn(BODY_HUMANOID, 1000, 300, 0, 1.0f);
  auto compact = [] {
    std::vector<uint8_t> b(SNAPSHOT_BYTES);
    int32_t length = 0;
    EXPECT_TRUE(world_serialize(b.data(), &length, false, true));
    b.resize(static_cast<size_t>(length));
    return b;
  };
  for (const Row& r : rows) {
    g_options.mouse_update_speed = r.host;
    const std::vector<uint8_t> snapshot = dojo_build_snapshot();
    ASSERT_FALSE(snapshot.empty());
    const std::vector<uint8_t> t = turn(g_turn_number + 1, 0, {input(900, 300, 1, 0)});
    steps = 0;
    ASSERT_TRUE(dispatch(t));
    EXPECT_EQ(steps, r.host) << r.host;
    const std::vector<uint8_t> host = compact();

    g_options.mouse_update_speed = r.own;
    dispatch(snapshot);
    ASSERT_EQ(g_session_lost, 0) << r.host;
    EXPECT_EQ(g_options.mouse_update_speed, r.host);
    steps = 0;
    ASSERT_TRUE(dispatch(t));
    EXPECT_EQ(steps, r.host) << r.host;
    EXPECT_TRUE(compact() == host) << r.host;
  }
}

TEST_F(ClientLoopbackTest, AMessageAfterPredictedTurnsAppliesToTheConfirmedState) {
  occupy(0);
  fighter_spawn(BODY_HUMANOID, 1000, 300, 0, 1.0f);
  g_local_seat = 255;
  net_save_snapshot();
  // The reference: the same turn run with no prediction before it.
  std::vector<uint8_t> start(SNAPSHOT_BYTES);
  int32_t length = 0;
  ASSERT_TRUE(world_serialize(start.data(), &length, false, false));
  const std::vector<uint8_t> t = turn(1, 0, {input(900, 300, 1, 0)});
  dispatch(t);
  g_in_sim_step = 0;  // as net_process_turn leaves it
  std::vector<uint8_t> reference(SNAPSHOT_BYTES);
  int32_t ref_length = 0;
  ASSERT_TRUE(world_serialize(reference.data(), &ref_length, true == false, true));

  int32_t back = length;
  ASSERT_TRUE(world_serialize(start.data(), &back, true, false));
  g_turn_number = 0;
  net_save_snapshot();
  net_predict(3);
  ASSERT_EQ(g_predicted_turns, 3);
  send(t);
  ASSERT_TRUE(wait_messages(1));
  EXPECT_TRUE(net_process_turn());
  std::vector<uint8_t> after(SNAPSHOT_BYTES);
  int32_t after_length = 0;
  ASSERT_TRUE(world_serialize(after.data(), &after_length, false, true));
  ASSERT_EQ(after_length, ref_length);
  EXPECT_EQ(std::memcmp(after.data(), reference.data(), static_cast<size_t>(ref_length)), 0);
}

TEST_F(ClientLoopbackTest, SkinBytesBehindATurnGoToTheSideBufferAsAStream) {
  occupy(0);
  std::vector<uint8_t> t = turn(1, 0, {input(100, 100, 0, 0)});
  // A whole framed MSG_SKIN_DATA (2-byte message, no block) behind the turn, then 55 bytes of
  // the next frame: 6 + 55 = 61 trailing bytes.
  const uint8_t frame[] = {2, 0, 0, 0, MSG_SKIN_DATA, 0};
  t.insert(t.end(), frame, frame + sizeof frame);
  std::vector<uint8_t> partial(55, 0);
  partial[0] = 200;  // the next frame's length: 200 bytes, not all here yet
  t.insert(t.end(), partial.begin(), partial.end());
  send(t);
  ASSERT_TRUE(wait_messages(1));
  std::vector<uint8_t> m;
  ASSERT_TRUE(net_receive(&m));
  EXPECT_EQ(m.size(), 11u + 12u);
  EXPECT_EQ(g_skin_side_buffer.size(), 61u);
  // The completed frame comes next, before the socket is read again; the rest stays.
  send(net_build_chat(0, "later"));
  ASSERT_TRUE(wait_messages(1));
  ASSERT_TRUE(net_receive(&m));
  EXPECT_EQ(m, (std::vector<uint8_t>{MSG_SKIN_DATA, 0}));
  EXPECT_EQ(g_skin_side_buffer.size(), 55u);
  ASSERT_TRUE(net_receive(&m));
  EXPECT_EQ(m[0], MSG_CHAT);
}

TEST_F(ClientLoopbackTest, AMismatchOrASkippedTurnIsReportedInChat) {
  std::vector<uint8_t> m;
  auto next_chat = [&]() -> std::string {
    if (!wait_on_fd(server_->fd, POLLIN, [&] {
          sock_read_available(server_.get());
          while (sock_take_buffered(server_.get(), &m)) {
            if (m[0] == MSG_CHAT) return true;
          }
          return false;
        })) {
      return "";
    }
    return std::string(m.begin() + 2, m.end());
  };
  g_state_checksum = 77;
  dispatch(turn(1, 0, {}));  // the host has no checksum yet: nothing to compare
  const int32_t local = static_cast<int32_t>(g_state_checksum);
  dispatch(turn(2, local + 1, {}));
  EXPECT_EQ(next_chat(), "CHECKSUM OUT OF SYNC " + std::to_string(local) + " / " + std::to_string(local + 1) +
                             "!" + std::string(1, '\0'));
  dispatch(turn(5, 0, {}));
  EXPECT_EQ(next_chat(), std::string("CHECKSUM OUT OF SYNC 3 / 5 (gameturn)!") + '\0');
}

TEST_F(ClientLoopbackTest, ClockRulesOfTheNetworkTurnPass) {
  // A guest with a message waiting and no turn due moves its clock a millisecond earlier.
  send(net_build_chat(0, "waiting"));
  ASSERT_TRUE(wait_messages(1));
  g_now_ms = 100;
  g_sim_clock_ms = 120;
  net_turn_pass();
  EXPECT_EQ(g_sim_clock_ms, 119);
  // A turn due and none arrived: a millisecond later. (The chat is taken, no turn runs.)
  g_now_ms = 200;
  g_sim_clock_ms = 150;
  net_turn_pass();
  EXPECT_EQ(g_sim_clock_ms, 151);
  // Two turns waiting, 50 ms behind: both run in one pass, which stops once the clock is due.
  occupy(0);
  send(turn(1, 0, {input(10, 10, 0, 0)}));
  send(turn(2, 0, {input(10, 10, 0, 0)}));
  send(turn(3, 0, {input(10, 10, 0, 0)}));
  ASSERT_TRUE(wait_messages(3));
  g_sim_clock_ms = 1000;
  g_now_ms = 1050;
  net_turn_pass();
  EXPECT_EQ(g_turn_number, 2);
  EXPECT_EQ(g_sim_clock_ms, 1080);
  // The host never moves its clock.
  g_hosting = 1;
  g_now_ms = 1000;
  net_turn_pass();
  EXPECT_EQ(g_sim_clock_ms, 1080);
  g_hosting = 0;
}

TEST_F(ClientLoopbackTest, ALostConnectionReturnsToTheMainMenuAtTheNextPass) {
  server_.reset();
  ASSERT_TRUE(wait_on_fd(net_client_connection()->fd, POLLIN, [] { return !net_poll(); }));
  EXPECT_EQ(g_session_lost, 1);
  net_turn_pass();
  EXPECT_EQ(g_game_state, STATE_MAIN_MENU);
  EXPECT_EQ(g_net_game, 0);
}

TEST_F(ClientTest, ARefusalPostsItsReasonAndReturnsToTheDojoList) {
  struct Row {
    std::vector<uint8_t> m;
    const char* posted;
  } rows[] = {{{MSG_REFUSED, 0, 0}, "Connection failed."}, {net_build_refused("Server full"), "Server full"}};
  for (const Row& r : rows) {
    g_net_game = 1;
    g_session_running = 1;
    dispatch(r.m);
    EXPECT_STREQ(g_log_lines[0].text, r.posted);
    net_turn_pass();
    EXPECT_EQ(g_game_state, STATE_DOJO_BROWSER);
  }
}

TEST_F(ClientTest, ASnapshotThatDoesNotUnpackLeavesTheGame) {
  dispatch({MSG_SNAPSHOT, 0, 1, 2, 3, 4});
  EXPECT_EQ(g_session_lost, 1);
  EXPECT_EQ(g_session_return_state, STATE_DOJO_BROWSER);
}

TEST_F(ClientTest, SlotAndLeaverBytesOutsideTheSeatsDoNothing) {
  g_local_seat = 255;
  dispatch(net_build_your_slot(9));
  EXPECT_EQ(g_local_seat, 255);
  dispatch(net_build_your_slot(3));
  EXPECT_EQ(g_local_seat, 3);
  EXPECT_EQ(g_net_slot, 3);
  g_local_players = 2;
  dispatch(net_build_player_left(200));
  dispatch(net_build_player_left(255));
  EXPECT_EQ(g_local_players, 2);
  EXPECT_EQ(g_last_leaver, 255);
}

TEST_F(ClientTest, EndingTheSessionFreesThePredictionAndPutsBackOwnSettings) {
  // The host's game speed comes with its snapshot; this machine's own comes back at the end.
  g_options.game_speed = 0.5f;
  std::vector<uint8_t> block(SNAPSHOT_BYTES);
  int32_t length = 0;
  ASSERT_TRUE(world_serialize(block.data(), &length, false, false));
  g_options.game_speed = 1.0f;
  ASSERT_TRUE(world_serialize(block.data(), &length, true, false));  // sets this machine's own aside
  ASSERT_EQ(g_options.game_speed, 0.5f);
  net_save_snapshot();
  occupy(4);
  net_end_session();
  EXPECT_FALSE(net_has_snapshot());
  EXPECT_EQ(g_session_players[4].seat, -1);
  EXPECT_EQ(g_net_game, 0);
  EXPECT_EQ(g_session_running, 0);
  EXPECT_EQ(g_options.game_speed, 1.0f);
  EXPECT_EQ(g_net_slot, NET_NO_SLOT);
}

// The ban lists when a game ends: a guest gets its own back as it was; a host keeps the
// game's, its timed bans shifted so that the next game, counting from turn 0, ends them alike.
TEST_F(ClientTest, EndingTheSessionLeavesEachMachineItsOwnBanList) {
  for (const bool host : {false, true}) {
    SCOPED_TRACE(host ? "host" : "guest");
    bans_reset_state();
    g_turn_number = 100;
    dojo_add_ban(dojo_make_ban_entry(nullptr, nullptr, 1, "own"), 300);  // to 3100
    std::vector<uint8_t> block(SNAPSHOT_BYTES);
    int32_t length = 0;
    ASSERT_TRUE(world_serialize(block.data(), &length, false, false));
    g_net_game = 1;
    ASSERT_TRUE(world_serialize(block.data(), &length, true, false));  // the first restore of the game
    g_turn_number = 2000;
    dojo_add_ban(dojo_make_ban_entry(nullptr, nullptr, 2, "kicked"), 300);  // to 5000, during the game
    g_hosting = host ? 1 : 0;
    net_end_session();
    if (host) {
      EXPECT_EQ(g_ban_list[0].expiry, 1100);
      EXPECT_EQ(g_ban_list[1].expiry, 3000);
    } else {
      EXPECT_EQ(g_ban_list[0].expiry, 3100);
      EXPECT_EQ(g_ban_list[1].expiry, 0);
    }
  }
}

TEST(JoinTeams, SoccerBalancesTwoTeamsOtherGamesTakeTheFirstEmpty) {
  struct Row {
    int32_t members[8];
    int32_t game;
    int32_t team;
  } rows[] = {
      {{1, 0}, 2, 1},           // the joiner alone on team 0: team 1
      {{1, 1}, 2, 1},           // even: team 1
      {{2, 1}, 2, 1},
      {{1, 2}, 2, 0},           // team 1 ahead: team 0
      {{1, 1, 0, 1}, 0, 2},     // the first empty team
      {{0, 1}, 1, 0},
      {{1, 1, 1, 1, 1, 1, 1, 1}, 0, 0},  // every team has members: team 0
  };
  for (const Row& r : rows) EXPECT_EQ(dojo_pick_team(r.members, r.game), r.team) << r.members[0] << r.members[1];
}

TEST(BanText, NameOrAddressThenNoteThenTimeLeft) {
  const uint8_t id[16] = {};
  const uint32_t ip = 10u | 0u << 8 | 0u << 16 | 7u << 24;  // 10.0.0.7 in network order
  char out[128];
  dojo_format_ban(dojo_make_ban_entry("note", id, ip, nullptr), out);
  EXPECT_STREQ(out, "10.00.00.07 ('note')");
  dojo_format_ban(dojo_make_ban_entry("", id, ip, "Bob"), out);
  EXPECT_STREQ(out, "Bob");
  BanEntry e = dojo_make_ban_entry("n", id, ip, "Bob");
  e.expiry = 4000;
  g_turn_number = 1000;
  dojo_format_ban(e, out);
  EXPECT_STREQ(out, "Bob ('n') - unban in 300");
  const std::string longest(200, 'x');
  e = dojo_make_ban_entry(longest.c_str(), id, ip, longest.c_str());
  e.expiry = 5000;
  dojo_format_ban(e, out);
  EXPECT_EQ(std::strlen(out), 127u);
  g_turn_number = 0;
}


int32_t count_entities(int32_t type) {
  int32_t n = 0;
  for (const Entity& e : g_entities) n += e.type == type ? 1 : 0;
  return n;
}

TEST_F(ClientTest, APlayerRecordPlacesItsSeatAndALeaveClearsIt) {
  g_local_seat = 0;
  SessionPlayer p;
  net_init_player(&p);
  std::memset(p.name, 'R', sizeof p.name);  // unterminated: byte 31 is forced to 0
  p.seat = 3;
  const int32_t players = g_local_players;
  dispatch(net_build_player_info(0, p));
  const Entity& pointer = g_entities[3];
  EXPECT_EQ(pointer.type, ENT_POINTER);
  EXPECT_EQ(pointer.depth.cur, 0.99f);
  const PlayerInput& in = g_player_inputs[3];
  EXPECT_EQ(in.x, 400.0f);
  EXPECT_EQ(in.y_copy, 560.0f);
  EXPECT_EQ(in.left + in.right + in.prev_left + in.prev_right, 0);
  EXPECT_EQ(in.raw_mouse, 3);
  EXPECT_EQ(std::strlen(g_seat_names[3]), 31u);
  EXPECT_EQ(std::string(g_fighters[3].speech), std::string(31, 'R') + " has entered the game!!!");
  EXPECT_EQ(count_entities(ENT_DUST_PUFF), 16);
  EXPECT_EQ(g_local_players, players + 1);
  EXPECT_EQ(g_session_info.players, 1);
  // The same record again replaces the player; nobody is counted twice.
  dispatch(net_build_player_info(0, p));
  EXPECT_EQ(g_local_players, players + 1);

  g_games_won[3] = 2;
  dispatch(net_build_player_left(3));
  EXPECT_NE(g_entities[3].type, ENT_POINTER);
  EXPECT_EQ(g_fighters[3].body_type, BODY_NONE);
  EXPECT_EQ(g_games_won[3], 0);
  EXPECT_EQ(g_session_players[3].seat, -1);
  EXPECT_EQ(g_player_inputs[3].raw_mouse, RAW_MOUSE_NONE);
  EXPECT_EQ(g_local_players, players);
  EXPECT_EQ(g_last_leaver, 3);
  // No account name: the address, then the display name as the note.
  EXPECT_EQ(std::string(g_log_lines[0].text), "00.00.00.00 ('" + std::string(31, 'R') + "') left the game.");
}

TEST_F(ClientTest, ARecordForNoSeatIsIgnored) {
  SessionPlayer p;
  net_init_player(&p);
  p.seat = 8;
  dispatch(net_build_player_info(0, p));
  EXPECT_EQ(count_entities(ENT_POINTER), 0);
  EXPECT_EQ(g_local_players, 0);
}

TEST_F(ClientTest, ConnectedIsPostedOnGuestsOnly) {
  dispatch(net_build_accepted(0, nullptr, 0));
  EXPECT_STREQ(g_log_lines[0].text, "Connected!");
  msglog_reset_state();
  g_hosting = 1;
  dispatch(net_build_accepted(0, nullptr, 0));
  EXPECT_STRNE(g_log_lines[0].text, "Connected!");
  g_hosting = 0;
}

TEST_F(ClientTest, FailingToJoinOrToHostSaysSo) {
  Connection closed;
  ASSERT_TRUE(sock_listen(&closed, 0));
  const uint16_t port = sock_local_port(&closed);
  {
    Connection taken;
    ASSERT_TRUE(sock_listen(&taken, 0));
    EXPECT_FALSE(dojo_open_on(sock_local_port(&taken)));
    EXPECT_STREQ(g_log_lines[0].text, "Failed to create a server");
    EXPECT_EQ(g_hosting.load(), 0);
  }
  sock_reset_connection(&closed);  // nobody listens on the port any more
  EXPECT_FALSE(dojo_join("127.0.0.1", port, nullptr));
  EXPECT_STREQ(g_log_lines[0].text, "Failed to join that dojo");
  EXPECT_EQ(g_net_game, 0);
  EXPECT_FALSE(net_has_snapshot());
}

}  // namespace

namespace {

// Two machines differ in their camera alone: one zooms by hand (its own choice). The compact
// hashes they compare every turn must agree all the same.
TEST_F(ClientTest, AManualZoomOnOneMachineLeavesTheHashAlone) {
  float zoom[2] = {};
  auto run = [&zoom, this](uint8_t manual) {
    SetUp();  // a machine of its own each time
    g_local_seat = 0;
    g_session_players[0].seat = 0;
    fighter_spawn(BODY_HUMANOID, 1000, 300, 0, 1.0f);
    ent_spawn(ENT_POINTER, 800.0f, 400.0f, 0.99f, ent_word_i(0), 0, 0, 0, 0, 0, 0, ent_word_f(1.3f), 0);
    g_manual_zoom_net = manual;
    g_manual_zoom_level = manual ? 3.0f : 0.0f;
    std::vector<uint32_t> hashes;
    std::vector<uint8_t> scratch(SNAPSHOT_BYTES);
    for (int32_t i = 0; i < 200; ++i) {
      app_step();
      hashes.push_back(world_state_hash(scratch.data()));
    }
    zoom[manual] = g_cam_zoom.cur;
    g_manual_zoom_net = 0;
    g_manual_zoom_level = 0.0f;
    return hashes;
  };
  const std::vector<uint32_t> automatic = run(0);
  const std::vector<uint32_t> manual = run(1);
  int32_t first_difference = -1;
  for (size_t i = 0; i < automatic.size() && first_difference < 0; ++i) {
    if (automatic[i] != manual[i]) first_difference = static_cast<int32_t>(i);
  }
  EXPECT_NE(zoom[0], zoom[1]) << "the cameras did go apart";
  EXPECT_EQ(first_difference, -1);
}

}  // namespace
