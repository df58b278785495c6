// `tilpet play --connect`: the window takes a seat at a real `tilpet serve`
// table with three bots, plays a whole hand by clicks and keys, and shows
// the result the server reports to a spectator of the same table; the
// same through a proxy that cuts the connection once mid-hand, which the
// window takes up again with its token; an address nobody answers is a
// one-line error and exit 1.
#include "play_window.h"
#include "run.h"

#include <tilpet/table_client.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using clitest::json;
using tilpet::server::ConnectTarget;
using tilpet::server::TableClient;

// The window's seat at the server: not 0, so that every seat the window
// shows is turned from the server's numbering (and not 2, which turning
// either way maps alike).
constexpr int kSeat = 1;

json next_of(TableClient& c, const std::string& type) {
    std::string text, error;
    while (c.receive(text, 10, error)) {
        json j = json::parse(text);
        if (j["type"] == type) return j;
    }
    ADD_FAILURE() << "no \"" << type << "\" from the server: " << error;
    return json();
}

// A TCP proxy on 127.0.0.1 to a server's port that carries one connection
// at a time, keeps what the server sent on each, and on cut() drops the one
// it carries, on both sides, as a network failure would.
class CuttingProxy {
public:
    explicit CuttingProxy(int upstream) : m_upstream(upstream) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = address(0);
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(m_listener, 4) != 0)
            return;
        socklen_t len = sizeof a;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~CuttingProxy() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        drop();
        if (m_listener >= 0) ::close(m_listener);
    }
    int port() const { return m_port; }
    // Drops the connection carried now; returns once it is dropped.
    void cut() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cut = true;
        m_cutDone.wait(lock, [this] { return !m_cut; });
    }
    int connections() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(m_fromServer.size());
    }
    // What the server sent on connection `k` (the upgrade's answer, then
    // its frames: the server's frames are not masked, so their text shows).
    std::string from_server(int k) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return k < static_cast<int>(m_fromServer.size()) ? m_fromServer[static_cast<std::size_t>(k)] : "";
    }

private:
    static sockaddr_in address(int port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }
    static bool send_all(int fd, const char* p, ssize_t n) {
        while (n > 0) {
            const ssize_t k = ::send(fd, p, static_cast<std::size_t>(n), MSG_NOSIGNAL);
            if (k <= 0) return false;
            p += k;
            n -= k;
        }
        return true;
    }
    void drop() {
        for (int* fd : {&m_client, &m_server})
            if (*fd >= 0) {
                ::shutdown(*fd, SHUT_RDWR);
                ::close(*fd);
                *fd = -1;
            }
    }
    void run() {
        char buf[16384];
        while (!m_stop) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_cut) {
                    drop();
                    m_cut = false;
                    m_cutDone.notify_all();
                }
            }
            pollfd fds[3] = {{m_listener, POLLIN, 0}, {m_client, POLLIN, 0}, {m_server, POLLIN, 0}};
            if (::poll(fds, 3, 20) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                drop();
                m_client = ::accept(m_listener, nullptr, nullptr);
                m_server = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a = address(m_upstream);
                if (::connect(m_server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) drop();
                std::lock_guard<std::mutex> lock(m_mutex);
                m_fromServer.emplace_back();
                continue;
            }
            for (int side = 1; side <= 2; ++side) {
                if (!(fds[side].revents & (POLLIN | POLLHUP | POLLERR)) || m_client < 0) continue;
                const int from = side == 1 ? m_client : m_server, to = side == 1 ? m_server : m_client;
                const ssize_t n = ::recv(from, buf, sizeof buf, 0);
                if (n > 0 && side == 2) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_fromServer.back().append(buf, static_cast<std::size_t>(n));
                }
                if (n <= 0 || !send_all(to, buf, n)) drop();
            }
        }
    }

    int m_upstream;
    int m_listener = -1, m_client = -1, m_server = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_cutDone;
    bool m_cut = false;
    std::vector<std::string> m_fromServer;
    std::thread m_thread;
};

// The value of `"key":"..."` in the first message of `type` in `stream`.
std::string field_after(const std::string& stream, const std::string& type, const std::string& key) {
    const std::size_t at = stream.find("\"type\":\"" + type + "\"");
    if (at == std::string::npos) return "";
    const std::size_t begin = stream.rfind('{', at);
    const std::size_t end = stream.find('}', at);
    const std::string message = stream.substr(begin, end - begin);
    const std::size_t k = message.find("\"" + key + "\":");
    if (k == std::string::npos) return "";
    const std::size_t v = k + key.size() + 3;
    return message.substr(v, message.find_first_of(",}", v) - v);
}

class play_at_server : public clitest::PlayWindow {
protected:
    void SetUp() override {
        clitest::PlayWindow::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        server = std::make_unique<clitest::Child>(
            TILPET_CLI, std::vector<std::string>{"serve", "--listen", "127.0.0.1:0", "--db", dir + "/tables.db",
                                                 "--bot-delay", "0", "--hand-pause", "0.5"});
        std::string line;
        while (server->read_line(line) && line.rfind("listening on ", 0) != 0) {
        }
        const std::size_t colon = line.find(':');
        ASSERT_NE(colon, std::string::npos) << "the server did not start: " << server->err_so_far();
        target.host = "127.0.0.1";
        target.port = std::to_string(std::stoi(line.substr(colon + 1)));
        target.path = "/ws";
    }

    // A table of one hand with bots at every seat but kSeat; `watcher`
    // watches it.
    std::string create_table() {
        std::string error;
        EXPECT_TRUE(owner.open(target, 5, error)) << error;
        json bots = json::array({"efficiency", "efficiency", "efficiency", "efficiency"});
        bots[kSeat] = nullptr;
        EXPECT_TRUE(owner.send(json{{"v", 1}, {"type", "create"}, {"bots", bots}, {"hands", 1}}.dump(), error));
        const std::string table = next_of(owner, "created").value("table", "");
        EXPECT_TRUE(owner.send(json{{"v", 1}, {"type", "watch"}, {"table", table}}.dump(), error));
        next_of(owner, "watching");
        return table;
    }

    std::unique_ptr<clitest::Child> start_window(const std::string& url) {
        return std::make_unique<clitest::Child>(
            TILPET_CLI, std::vector<std::string>{"play", "--connect", url, "--json", "--hands", "1", "--pack", TILPET_PACK_DIR},
            display.window_env());
    }

    // The window's player: wins when it may, else lets the drawn tile go
    // or passes (space).
    void enact(const json& d) {
        for (const json& b : d["buttons"])
            if (b["label"] == "Win") return click(b["box"]);
        key("space");
    }

    std::unique_ptr<clitest::Child> server;
    ConnectTarget target;
    TableClient owner;
};

TEST_F(play_at_server, the_window_seat_plays_a_whole_hand_and_shows_the_servers_result) {
    const std::string table = create_table();
    ASSERT_FALSE(HasFailure());
    const std::string url =
        "ws://127.0.0.1:" + target.port + "/ws?table=" + table + "&seat=" + std::to_string(kSeat);
    std::unique_ptr<clitest::Child> tool = start_window(url);

    json session, hand, result;
    int decisions = 0;
    std::string line;
    while (result.is_null() && tool->read_line(line)) {
        const json j = json::parse(line);
        if (j.contains("session")) session = j["session"];
        if (j.contains("hand")) hand = j;
        if (j.contains("result")) result = j["result"];
        if (j.contains("decision")) {
            ++decisions;
            enact(j["decision"]);
        }
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_FALSE(result.is_null()) << "no result line: " << tool->err_so_far();
    EXPECT_EQ(session["table"], table);
    EXPECT_EQ(session["seat"], kSeat);
    // The server deals: hand 0, its dealer seat 0, which the window shows
    // as the seat kSeat places before its own.
    EXPECT_EQ(hand["hand"], 0);
    EXPECT_EQ(hand["dealer"], (0 - kSeat + 4) % 4);
    EXPECT_GT(decisions, 0) << "the window seat never decided";

    const json end = next_of(owner, "hand_end");
    ASSERT_FALSE(end.is_null());
    const json& r = end["result"];
    const auto window_seat = [](int server_seat) { return (server_seat - kSeat + 4) % 4; };
    EXPECT_EQ(result["exhausted"], r["exhausted"]);
    EXPECT_EQ(result["self_drawn"], r["self_drawn"]);
    EXPECT_EQ(result["winner"], r["winner"].is_null() ? -1 : window_seat(r["winner"].get<int>()));
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(result["scores"][static_cast<std::size_t>(window_seat(s))], end["points"]["total"][static_cast<std::size_t>(s)])
            << "server seat " << s;
        EXPECT_EQ(result["totals"][static_cast<std::size_t>(window_seat(s))], end["match_scores"][static_cast<std::size_t>(s)])
            << "server seat " << s;
    }

    // The match of one hand is over: the next key ends the window.
    last_key("space");
    const clitest::Result done = tool->finish();
    EXPECT_EQ(done.code, 0) << done.err;
    EXPECT_NE(done.out.find("\"match\""), std::string::npos) << done.out;
}

// The proxy drops the window's connection once, when the window is first
// to decide (every hand asks the seat at least once before it can end);
// the window's key then goes nowhere. It must connect again, take
// its seat back with its token (the server answers `joined` with
// `reconnected` and the observation), say so once, be asked again and play
// the hand to its end with the result the server reports.
TEST_F(play_at_server, the_window_takes_its_seat_back_with_its_token_after_a_dropped_connection) {
    const std::string table = create_table();
    ASSERT_FALSE(HasFailure());
    CuttingProxy proxy(std::stoi(target.port));
    ASSERT_GT(proxy.port(), 0);
    const std::string url = "ws://127.0.0.1:" + std::to_string(proxy.port()) + "/ws?table=" + table +
                            "&seat=" + std::to_string(kSeat);
    std::unique_ptr<clitest::Child> tool = start_window(url);

    json result, takeback;
    int decisions = 0, after_cut = -1, takebacks = 0;
    std::string line;
    while (result.is_null() && tool->read_line(line)) {
        const json j = json::parse(line);
        if (j.contains("result")) result = j["result"];
        if (j.contains("reconnected")) {
            takeback = j["reconnected"];
            ++takebacks;
            EXPECT_EQ(after_cut, 0) << "told of a takeback after deciding again";
        }
        if (!j.contains("decision")) continue;
        ++decisions;
        if (after_cut >= 0) ++after_cut;
        if (decisions == 1) {
            proxy.cut();
            after_cut = 0;
        }
        enact(j["decision"]);
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_FALSE(result.is_null()) << "no result line: " << tool->err_so_far();
    ASSERT_GE(after_cut, 0) << "the window decided only " << decisions << " times: nothing to cut";
    EXPECT_GT(after_cut, 0) << "the window was not asked again after the drop";
    EXPECT_EQ(takebacks, 1);
    EXPECT_EQ(takeback["table"], table);
    EXPECT_EQ(takeback["seat"], kSeat);

    ASSERT_EQ(proxy.connections(), 2) << "the window did not connect again once";
    const std::string first = proxy.from_server(0), second = proxy.from_server(1);
    const std::string token = field_after(first, "joined", "token");
    ASSERT_EQ(token.size(), 34u) << first.substr(0, 400);
    EXPECT_EQ(field_after(first, "joined", "reconnected"), "false");
    EXPECT_EQ(field_after(second, "joined", "token"), token) << "the seat was not taken back with its token";
    EXPECT_EQ(field_after(second, "joined", "reconnected"), "true") << second.substr(0, 400);
    EXPECT_LT(second.find("\"type\":\"joined\""), second.find("\"type\":\"observation\""));

    const json end = next_of(owner, "hand_end");
    ASSERT_FALSE(end.is_null());
    const auto window_seat = [](int server_seat) { return (server_seat - kSeat + 4) % 4; };
    EXPECT_EQ(result["winner"], end["result"]["winner"].is_null() ? -1 : window_seat(end["result"]["winner"].get<int>()));
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(result["scores"][static_cast<std::size_t>(window_seat(s))], end["points"]["total"][static_cast<std::size_t>(s)])
            << "server seat " << s;
    last_key("space");
    const clitest::Result done = tool->finish();
    EXPECT_EQ(done.code, 0) << done.err;
}

TEST(play_connect, an_address_nobody_answers_is_one_line_and_exit_1) {
    // Port 1 is privileged and nobody listens there; the second address
    // names no seat.
    const std::vector<std::string> urls = {"ws://127.0.0.1:1/ws?table=t1&seat=0", "ws://127.0.0.1:1/ws"};
    for (const std::string& url : urls) {
        const clitest::Result r =
            clitest::tilpet({"play", "--connect", url, "--pack", TILPET_PACK_DIR}, {"SDL_VIDEODRIVER=dummy"});
        EXPECT_EQ(r.code, 1) << url << ": " << r.err;
        ASSERT_FALSE(r.err.empty()) << url;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << url << ": " << r.err;
        EXPECT_EQ(r.err.find("tilpet: "), 0u) << r.err;
        EXPECT_EQ(r.out, "") << url;
    }
}

}  // namespace
