// The server's message handler on arbitrary frames from three connections,
// without the network: every reply must be one JSON object of protocol
// version 1 with a known type, no observation may carry a seed, and no input
// may crash, hang or leak.
//
// The input is lines: the first byte of a line picks the connection (and,
// when its high bit is set, drops it first); the rest is its frame, in which
// "$T" stands for the last table created and "$K" for the last token given,
// since the server draws both from the operating system. The first line's
// first byte also picks the turn timer: none, or at once (the timers then
// play whole hands during the input).
#include "fuzz_input.h"

#include "hub.h"
#include "store.h"

#include <boost/asio/io_context.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

using fuzz::check;
using namespace tilpet::server;

namespace {

class FakeClient final : public Client {
public:
    void send(std::shared_ptr<const std::string> text) override { replies.push_back(*text); }
    void close(const char*) override { closed = true; }
    std::vector<std::string> replies;
    bool closed = false;
};

const std::set<std::string> kTypes = {"welcome", "lobby",     "created", "joined", "left",    "watching", "observation",
                                      "hand_end", "match_end", "refused", "error",  "closing", "pong"};

void substitute(std::string& frame, const std::string& key, const std::string& value) {
    for (std::size_t at = frame.find(key); at != std::string::npos; at = frame.find(key, at + value.size()))
        frame.replace(at, key.size(), value);
}

// Checks the replies and notes the table and token they name.
void read_replies(FakeClient& c, std::string& table, std::string& token) {
    for (const std::string& r : c.replies) {
        const Json j = Json::parse(r, nullptr, false);
        check(j.is_object() && j.value("v", 0) == 1, "a reply is a version 1 object");
        check(j.contains("type") && j["type"].is_string() && kTypes.count(j["type"].get<std::string>()),
              "a reply has a known type");
        const std::string type = j["type"];
        if (type == "observation") check(!j.contains("seed") && !j.contains("wall"), "an observation hides the seed");
        if (type == "created") table = j["table"];
        if (type == "joined") token = j["token"];
    }
    c.replies.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static boost::asio::io_context io;
    std::string error;
    auto store = open_sqlite_store(":memory:", error);
    check(store != nullptr, "an in-memory store opens");
    HubOptions options;
    options.turn_seconds = size > 0 && (data[0] & 0x40) ? 0 : 1000;
    options.grace_seconds = 0;
    options.hand_pause_seconds = 0;
    options.bot_delay_seconds = 0;
    options.max_tables = 8;
    {
        auto hub = std::make_shared<Hub>(io, *store, options, [](const std::string&) {});
        std::shared_ptr<FakeClient> clients[3];
        for (auto& c : clients) c = std::make_shared<FakeClient>();
        std::string table, token;
        std::size_t pos = 0;
        while (pos < size) {
            std::size_t end = pos;
            while (end < size && data[end] != '\n') ++end;
            if (end > pos) {
                const std::uint8_t pick = data[pos];
                auto& c = clients[pick % 3];
                if (pick & 0x80) {
                    hub->disconnected(c);
                    c = std::make_shared<FakeClient>();
                }
                std::string frame(reinterpret_cast<const char*>(data) + pos + 1, end - pos - 1);
                substitute(frame, "$T", table);
                substitute(frame, "$K", token);
                hub->handle(c, frame);
                io.poll();
                io.restart();
                for (auto& each : clients) read_replies(*each, table, token);
            }
            pos = end + 1;
        }
        hub->shutdown();
        for (auto& c : clients) hub->disconnected(c);
        io.poll();
        io.restart();
    }
    // Handlers of cancelled timers still hold their rooms until they run.
    io.poll();
    io.restart();
    return 0;
}
