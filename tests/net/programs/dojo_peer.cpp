// One machine of a dojo, without a window: it hosts (printing "port P") or joins 127.0.0.1:P,
// plays on a clock ten times real time (or as set) through the main loop's own network part, steers its
// seat along a figure of its own with the left button held in spans, and prints "turn N hash H"
// after every turn it runs and "flag N S" for every seat S its message log marks out of step.
//
//   dojo_peer host <turns> [options]
//   dojo_peer join <port> <turns> [options]
//   dojo_peer browse <port> <turns> [options]   (waits at the dojo list for a LAN dojo, prints
//       "listed NAME P/M PWD PINGms", then joins it at <port>)
// options: --desync-at T (moves one particle of this machine's own fighter at turn T),
//          --character C (this machine's own g_player_character),
//          --linger-ms M (the host keeps serving this long after its last turn; default 20000),
//          --clock-rate R (the game clock runs R times real time; default 10),
//          --skin 1 (this machine plays user character 8 in a custom skin of its own),
//          --browser 1 (the browser thread runs, as in the game: the host announces its dojo),
//          --name N, --max M (the hosted dojo's name and most players),
//          --list-wait-ms W (how long a browsing guest waits for a listed dojo; default 60000),
//          --dojo 1 (every machine plays in the dojo's lobby, STATE_DOJO; the host's pointer
//              clicks the pages by a script of its own, below, and prints "page N P" whenever
//              turn N leaves the dojo on page P; a guest's clicks land where they will),
//          --kick 1 (with --dojo: the host's script opens the network options, "KICK PLAYER..."
//              and kicks seat 2, then "UN-BAN PLAYER..." and lifts the list's first ban; every
//              machine prints "ban N E" when turn N leaves the first ban's expiry at E and
//              "left N S" when seat S left by turn N),
//          --ignore-kick 1 (this machine stays when it is kicked, as a client that ignores it),
//          --folder 1 (the user folder is mounted, so the identifier stays the same between runs)
// When a session ends the peer prints "message TEXT" with the message log's newest line.
// With a skin in play every machine prints "skin S LOW-HIGH F" whenever seat S's skin slot
// changes (F 1 a thumbnail) and at the end "cache NAME ok|bad" for every file of its skin
// cache (ok: a full skin whose bytes hash to its name).
// Exit 0 once <turns> turns ran; 1 when the session was lost or the time ran out.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "app/app.h"
#include "app/save.h"
#include "app/sim_link.h"
#include "net/dojo.h"
#include "net/dojo_bans.h"
#include "net/dojo_pages.h"
#include "net/join.h"
#include "net/master.h"
#include "net/net.h"
#include "net/server.h"
#include "platform/content.h"
#include "platform/input.h"
#include "platform/socket.h"
#include "render/image.h"
#include "render/skin.h"
#include "render/texture.h"
#include "screens/options.h"
#include "sim/cursor.h"
#include "sim/devices.h"
#include "sim/fighter.h"
#include "support/sim_reset.h"
#include "ui/msglog.h"
#include "ui/panel.h"
#include "world/bans.h"
#include "world/dojo_state.h"
#include "world/entity.h"
#include "world/game.h"
#include "world/game_state.h"
#include "world/geometry.h"

extern MenuPanel g_dojo_choose_menu;
extern MenuPanel g_dojo_death_menu;

namespace {

const auto g_start = std::chrono::steady_clock::now();
int64_t g_clock_rate = 10;  // game milliseconds per real millisecond
int32_t fast_clock() {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - g_start);
  return static_cast<int32_t>(us.count() * g_clock_rate / 1000);
}

// The socket layer's clock runs as fast, so that the server's per-second budgets count game time.
double fast_seconds() {
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - g_start);
  return static_cast<double>(us.count()) * static_cast<double>(g_clock_rate) / 1e6;
}

int32_t g_desync_at = -1;
bool g_dojo = false;
int32_t g_logged_page = -1;

// The host's clicks in a dojo run: at each turn, the row of a page's menu (seat 0's pointer is
// the host's on every machine). Each click comes long after the last guest has joined.
struct DojoClick {
  int32_t turn;
  const MenuPanel* menu;  // null: the network options page
  int32_t item;
  int32_t screen_y = 0;   // not 0: this point of the screen instead of a menu's row
};
const DojoClick kDojoClicks[] = {
    {400, &g_dojo_choose_menu, 2},  // DEATH MATCH: page 6
    {550, &g_dojo_death_menu, 8},   // BACK: page 0
    {700, &g_dojo_choose_menu, 1},  // NETWORK OPTIONS: page 14
    {1100, nullptr, 4},             // ATTEMPT RE-SYNC: page 0, every world rebuilt
};
// The kick run: the network options, "KICK PLAYER...", then the row of seat 2 (seats 1 and 2
// are in, in order).
const DojoClick kKickClicks[] = {
    {400, &g_dojo_choose_menu, 1},                      // NETWORK OPTIONS: page 14
    {550, nullptr, NET_OPTIONS_ITEM_KICK},              // page 15
    {700, &g_dojo_kick_menu, 1},                        // seat 2: banned 300 s, page 14
    {850, nullptr, NET_OPTIONS_ITEM_UNBAN},             // page 17
    {950, nullptr, 0, 110},                             // the list's first row: lifted, page 14
};
bool g_kick_run = false;
int32_t g_logged_expiry = 0;
uint8_t g_seat_seen[8] = {};
constexpr int32_t AIM_TURNS = 60;   // the pointer moves onto the row this long before the click
constexpr int32_t HOLD_TURNS = 4;
int32_t g_turns_run = 0;
bool g_skins = false;
SkinHash g_seen_skin[8] = {};
int32_t g_seen_flag[8] = {};

// Each seat's skin slot (50 + seat) as it changes: its hash and whether it is a thumbnail.
void report_skin_slots() {
  for (int32_t s = 0; s < 8; ++s) {
    const SkinHash h = gfx_slot_has_texture(50 + s) ? gfx_get_slot_hash(50 + s) : SkinHash{};
    const int32_t flag = g_texture_hash_flags[50 + s];
    if (h == g_seen_skin[s] && flag == g_seen_flag[s]) continue;
    g_seen_skin[s] = h;
    g_seen_flag[s] = flag;
    std::printf("skin %d %08x-%08x %d turn %d\n", s, h.low, h.high, flag, g_turn_number);
  }
}

// Every file of the skin cache: "ok" for a full skin whose bytes hash to its name.
void report_cache() {
  const std::filesystem::path dir = std::filesystem::path(content_user_root()) / "tcache";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    unsigned low = 0, high = 0;
    int flag = -1;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const bool named = std::sscanf(name.c_str(), "%8x-%8x-%d.cac", &low, &high, &flag) == 3;
    const bool ok = named && flag == 0 && gfx_hash_blob(bytes.data(), static_cast<int32_t>(bytes.size())) == SkinHash{low, high};
    std::printf("cache %s %s\n", name.c_str(), ok ? "ok" : "bad");
  }
}

// User character 8 in a skin of its own: a 64 x 64 picture of this run's noise in its slot.
void take_custom_skin() {
  GfxImage image;
  gfx_image_alloc(&image, 64, 64, true);
  std::mt19937 rng(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int32_t i = 0; i < 64 * 64 * 4; ++i) image.bgra[i] = static_cast<uint8_t>(rng() % 64 + (i % 4) * 60);
  SkinBlob blob = {};
  gfx_pack_image(&image, false, &blob);
  gfx_image_free(&image);
  gfx_unpack_texture(8 + 34, 0, blob.data, blob.size, blob.hash, false);
  gfx_blob_free(&blob);
  g_player_character = 8;
  g_character_roster.custom_skin[0] = 1;
  const SkinHash own = gfx_get_slot_hash(8 + 34);
  std::printf("own %08x-%08x\n", own.low, own.high);
}

void log_turn(int32_t turn, uint32_t checksum) {
  g_turns_run += 1;
  std::printf("turn %d hash %08x\n", turn, checksum);
  for (int32_t s = 0; s < 8; ++s) {
    if (g_desync_ticks[s] > 0) std::printf("flag %d %d\n", turn, s);
  }
  if (g_skins) report_skin_slots();
  if (g_kick_run && g_ban_list[0].expiry != g_logged_expiry) {
    g_logged_expiry = g_ban_list[0].expiry;
    std::printf("ban %d %d\n", turn, g_logged_expiry);
  }
  for (int32_t s = 0; g_kick_run && s < 8; ++s) {
    const bool in = g_session_players[s].seat == s;
    if (g_seat_seen[s] && !in) std::printf("left %d %d\n", turn, s);
    g_seat_seen[s] = in ? 1 : 0;
  }
  if (g_dojo && g_dojo_page != g_logged_page) {
    std::printf("page %d %d\n", turn, g_dojo_page);
    g_logged_page = g_dojo_page;
  }
  std::fflush(stdout);
  if (turn == g_desync_at && g_local_seat >= 0 && g_local_seat < 8) {
    // The test's fault: one particle of this machine's own fighter moves, on this machine only.
    g_fighters[g_local_seat].particles[0].x += 3.0f;
  }
}

// The host's pointer in a dojo run: onto the row of the next scripted click and pressed at its
// turn; elsewhere its figure with the button up, so that no other click lands on a page.
bool steer_dojo_host(int32_t turn) {
  for (const DojoClick& c : g_kick_run ? std::vector<DojoClick>(std::begin(kKickClicks), std::end(kKickClicks))
                                       : std::vector<DojoClick>(std::begin(kDojoClicks), std::end(kDojoClicks))) {
    if (turn < c.turn - AIM_TURNS || turn >= c.turn + HOLD_TURNS + 10) continue;
    const int32_t cy = c.menu ? c.menu->centre_y : 250;
    const int32_t height = c.menu ? c.menu->height : 4;
    const float sy = static_cast<float>(c.screen_y ? c.screen_y : cy - 32 * (height + 1) + 34 + 32 * c.item);
    float wx = 0.0f, wy = 0.0f;
    world_unproject(400.0f, sy, ent_lerp_depth(0), &wx, &wy);
    const float s = g_net_mouse_sensitivity > 0.0f ? g_net_mouse_sensitivity : 1.0f;
    g_mouse_dx = static_cast<int32_t>(std::lround((wx - g_net_input.x) / s));
    g_mouse_dy = static_cast<int32_t>(std::lround((wy - g_net_input.y) / s));
    g_mouse_left = turn >= c.turn && turn < c.turn + HOLD_TURNS ? 1 : 0;
    g_mouse_right = 0;
    return true;
  }
  return false;
}

// The seat's figure: a circle of its own radius and phase around the middle of the floor, the
// left button held for 20 turns in every 40 so that fighters grab, pull and let go.
void steer(int32_t turn) {
  const bool host = g_local_seat == 0;
  if (g_dojo && host && steer_dojo_host(turn)) return;
  const int32_t seat = g_local_seat >= 0 && g_local_seat < 8 ? g_local_seat : 0;
  const double a = turn * 0.07 + seat * 0.8;
  const float tx = static_cast<float>(1600.0 + (250.0 + 40.0 * seat) * std::cos(a));
  const float ty = static_cast<float>(450.0 + 150.0 * std::sin(a * 1.3));
  g_mouse_dx = static_cast<int32_t>(std::lround(tx - g_net_input.x));
  g_mouse_dy = static_cast<int32_t>(std::lround(ty - g_net_input.y));
  g_mouse_left = g_dojo && host ? 0 : (turn / 20 + seat) % 2;
  g_mouse_right = 0;
}

// At the dojo list until the browser has a described LAN dojo (wait_ms at most); its host text.
bool browse_for_dojo(char host_out[32], int32_t wait_ms) {
  g_game_state = STATE_DOJO_BROWSER;
  g_front_end_step = 4;
  master_publish_state();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    {
      std::lock_guard<std::recursive_mutex> lock(g_server_list_lock);
      for (const auto& [ip, e] : g_server_list) {
        const ServerInfo& i = e.info;
        if (i.max_players < 1 || !i.name[0] || i.ping < 0) continue;
        std::printf("listed %.31s %d/%d %s %dms\n", i.name, i.players, i.max_players, i.password[0] ? "Yes" : "No",
                    i.ping);
        std::fflush(stdout);
        std::snprintf(host_out, 32, "%.31s", i.host);
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::fprintf(stderr, "dojo_peer: no dojo was listed within %d ms\n", wait_ms);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: dojo_peer host <turns> | dojo_peer join <port> <turns> [options]\n");
    return 2;
  }
  const bool host = std::strcmp(argv[1], "host") == 0;
  const bool browse = std::strcmp(argv[1], "browse") == 0;
  bool browser = browse;
  const char* dojo_name = "Peer dojo";
  int32_t max_players = 8;
  int32_t list_wait_ms = 60000;
  int arg = 2;
  const uint32_t port = host ? 0 : static_cast<uint32_t>(std::atoi(argv[arg++]));
  if (arg >= argc) return 2;
  const int32_t turns = std::atoi(argv[arg++]);
  int32_t linger_ms = 20000;
  int32_t character = 0;
  bool own_folder = false;
  for (; arg + 1 < argc; arg += 2) {
    if (std::strcmp(argv[arg], "--desync-at") == 0) g_desync_at = std::atoi(argv[arg + 1]);
    if (std::strcmp(argv[arg], "--linger-ms") == 0) linger_ms = std::atoi(argv[arg + 1]);
    if (std::strcmp(argv[arg], "--character") == 0) character = std::atoi(argv[arg + 1]);
    if (std::strcmp(argv[arg], "--clock-rate") == 0) g_clock_rate = std::atoi(argv[arg + 1]);
    if (std::strcmp(argv[arg], "--skin") == 0) g_skins = std::atoi(argv[arg + 1]) != 0;
    if (std::strcmp(argv[arg], "--browser") == 0) browser = std::atoi(argv[arg + 1]) != 0;
    if (std::strcmp(argv[arg], "--name") == 0) dojo_name = argv[arg + 1];
    if (std::strcmp(argv[arg], "--max") == 0) max_players = std::atoi(argv[arg + 1]);
    if (std::strcmp(argv[arg], "--list-wait-ms") == 0) list_wait_ms = std::atoi(argv[arg + 1]);
    if (std::strcmp(argv[arg], "--dojo") == 0) g_dojo = std::atoi(argv[arg + 1]) != 0;
    if (std::strcmp(argv[arg], "--kick") == 0) g_kick_run = std::atoi(argv[arg + 1]) != 0;
    if (std::strcmp(argv[arg], "--ignore-kick") == 0) g_dojo_ignore_own_kick = std::atoi(argv[arg + 1]) != 0;
    if (std::strcmp(argv[arg], "--folder") == 0) own_folder = std::atoi(argv[arg + 1]) != 0;
  }

  if (g_clock_rate < 1) g_clock_rate = 1;
  sim_reset_all_state();
  app_install_sim_hooks();
  input_reset();
  app_set_clock(fast_clock);
  g_sock_clock = fast_seconds;
  g_now_ms = g_sim_clock_ms = g_prev_sim_clock_ms = app_time_ms();
  g_net_turn_probe = log_turn;
  g_player_character = character;  // this machine's own choice, which no other machine knows
  if (g_skins || browser || own_folder) {
    // The skin cache and velmora.cfg live in the user folder ($XDG_DATA_HOME/velmora): one of its own each.
    ContentError err = {};
    char user[1024];
    content_startup(&err);
    std::error_code ec;
    const bool named = content_default_user_root(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), user, sizeof user);
    if (named) std::filesystem::create_directories(user, ec);
    if (!named || !content_mount(user, user, &err)) {
      std::fprintf(stderr, "dojo_peer: no user folder\n");
      return 1;
    }
  }
  if (g_skins && !host && character == 8) take_custom_skin();

  // Stopped on every way out: a thread still joinable at exit ends the program.
  struct BrowserStop {
    ~BrowserStop() { master_stop_browser_thread(); }
  } browser_stop;
  if (browser) master_start_browser_thread();
  bool ok = false;
  char listed_host[32] = "127.0.0.1";
  if (browse && !browse_for_dojo(listed_host, list_wait_ms)) return 1;
  if (host) {
    join_reset_session_info();
    g_session_info.max_players = static_cast<int8_t>(max_players);
    std::snprintf(g_session_info.name, sizeof g_session_info.name, "%s", dojo_name);
    ok = dojo_open_on(0);
    if (ok) {
      std::printf("port %u\n", net_server_port());
      std::fflush(stdout);
    }
  } else {
    ok = dojo_join(listed_host, port, nullptr);
  }
  if (!ok) {
    std::fprintf(stderr, "dojo_peer: could not %s\n", host ? "host" : "join");
    return 1;
  }
  if (g_dojo) {
    // As the front end leaves a machine that opened or joined a dojo (a guest's lobby is the
    // host's once its snapshot arrives).
    dojo_state_reset_pages();
    dojo_build_pages();
    g_game_state = STATE_DOJO;
    if (host) dojo_reset_joined_seats();
  } else {
    g_game_state = STATE_PLAYING;
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
  while (g_turn_number < turns) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "dojo_peer: %d of %d turns before the time limit\n", g_turns_run, turns);
      return 1;
    }
    util_fp_reset();
    g_now_ms = app_time_ms();
    steer(g_turn_number);
    const bool network = app_net_turns();
    master_publish_state();
    if (!network || !g_net_game) {
      std::fprintf(stderr, "dojo_peer: the session ended after %d turns\n", g_turns_run);
      std::printf("message %s\n", g_log_lines[0].text);
      return 1;
    }
    if (g_turn_number >= turns) break;
    app_net_prediction();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  if (g_skins) {
    report_skin_slots();
    report_cache();
  }
  std::printf("done %d\n", g_turns_run);
  std::fflush(stdout);
  if (host) {
    // The server keeps the guests' last turns flowing until they have them.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(linger_ms);
    while (std::chrono::steady_clock::now() < end) {
      net_poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  net_end_session();
  return 0;
}
