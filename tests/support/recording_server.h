// A SocketServer that records what the pump reports, for the server tests, with loopback
// clients that it accepts.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/socket_server.h"
#include "support/loopback.h"

struct RecordingServer : SocketServer {
  struct Message {
    Connection* from;
    std::string bytes;
    uint64_t pass;
  };
  std::vector<Message> messages;
  std::vector<Connection*> connected;
  std::vector<uint32_t> disconnected;  // peer ports, in order
  std::vector<std::pair<uint32_t, int32_t>> asked;  // what frame_allowed was asked
  int32_t refuse_type = -2;             // frame_allowed refuses this type
  bool remove_on_message = false;       // on_message removes its own connection
  bool whole_on_disconnect = true;

  void on_connect(Connection* c) override { connected.push_back(c); }
  void on_disconnect(Connection* c) override {
    disconnected.push_back(c->peer.port);
    // The connection is still whole here; deletion comes after.
    if (c->fd < 0) whole_on_disconnect = false;
  }
  void on_message(Connection* c, const std::vector<uint8_t>& m) override {
    messages.push_back({c, std::string(m.begin(), m.end()), passes});
    if (remove_on_message) sock_server_remove(this, c);
  }
  bool frame_allowed(Connection*, uint32_t length, int32_t type) override {
    asked.push_back({length, type});
    return type != refuse_type;
  }

  // A client connected to this server and accepted by its pump.
  std::unique_ptr<Connection> connect_client() {
    auto client = std::make_unique<Connection>();
    const size_t before = connections.size();
    if (!sock_connect(client.get(), NetAddress(loopback_ip(), sock_local_port(&listener)), 2000)) return nullptr;
    const bool accepted = wait_on_fd(listener.fd, POLLIN, [&] {
      sock_server_pump(this, 0);
      return connections.size() > before;
    });
    return accepted ? std::move(client) : nullptr;
  }
  // The server's end of a client, by the client's port.
  Connection* end_of(const Connection* client) const {
    const uint16_t port = sock_local_port(client);
    for (Connection* c : connections) {
      if (c->peer.port == port) return c;
    }
    return nullptr;
  }
};
