// `tilpet play --connect`: the window takes a seat at a real `tilpet serve`
// table with three bots, plays a whole hand by clicks and keys, and shows
// the result the server reports to a spectator of the same table; an
// address nobody answers is a one-line error and exit 1.
#include "play_window.h"
#include "run.h"

#include <tilpet/table_client.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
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
