// The dojo client's test fixtures: a client inside a network game with every global fresh,
// messages handed to the dispatcher; and the same client connected over loopback to a listener
// of the test's own, whose accepted end plays the server.
#pragma once
#include <gtest/gtest.h>
#include <poll.h>

#include <memory>
#include <vector>

#include "app/app.h"
#include "net/dojo.h"
#include "net/net.h"
#include "net/protocol.h"
#include "platform/socket.h"
#include "support/loopback.h"
#include "support/program_reset.h"
#include "world/game_state.h"
#include "world/session.h"

class ClientTest : public testing::Test {
 protected:
  void SetUp() override {
    program_reset_all_state();
    net_reset_state();
    dojo_reset_players();
    g_game_state = STATE_PLAYING;
    g_net_game = 1;
    g_session_running = 1;
  }
  void TearDown() override {
    net_reset_state();
    g_app_step_probe = nullptr;
  }
  static void occupy(int32_t seat) { g_session_players[seat].seat = seat; }
  static std::vector<uint8_t> turn(int32_t number, int32_t checksum, std::vector<TurnInput> inputs) {
    return net_build_turn(number, checksum, inputs.data(), static_cast<int32_t>(inputs.size()));
  }
  static TurnInput input(float x, float y, uint8_t left, uint8_t right) {
    TurnInput t;
    net_init_turn_input(&t);
    t.x = x;
    t.y = y;
    t.left = left;
    t.right = right;
    return t;
  }
  static bool dispatch(const std::vector<uint8_t>& m) {
    bool ran = false;
    net_dispatch(m, &ran);
    return ran;
  }
};

// The client connected to a listener of the test's own, whose accepted end plays the server.
template <class Base>
class Loopback : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    ASSERT_TRUE(sock_listen(&listener_, 0));
    ASSERT_TRUE(net_connect("127.0.0.1", sock_local_port(&listener_)));
    Connection* accepted = nullptr;
    wait_on_fd(listener_.fd, POLLIN, [&] { return (accepted = sock_accept(&listener_)) != nullptr; });
    server_.reset(accepted);
    ASSERT_TRUE(server_);
  }
  void send(const std::vector<uint8_t>& m) {
    ASSERT_TRUE(sock_send_vector(server_.get(), m));
    sock_flush(server_.get());
  }
  bool wait_messages(int32_t n) {
    return wait_on_fd(net_client_connection()->fd, POLLIN, [&] {
      net_poll();
      return net_count_messages() >= n;
    });
  }
  // Every message the client sent, up to and with the first of type `last`.
  std::vector<std::vector<uint8_t>> sent_until(int32_t last) {
    std::vector<std::vector<uint8_t>> out;
    std::vector<uint8_t> m;
    wait_on_fd(server_->fd, POLLIN, [&] {
      net_poll();
      sock_read_available(server_.get());
      while (sock_take_buffered(server_.get(), &m)) {
        out.push_back(m);
        if (m[0] == last) return true;
      }
      return false;
    });
    return out;
  }
  Connection listener_;
  std::unique_ptr<Connection> server_;
};
