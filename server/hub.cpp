/*
 * Takes each client's request text, answers it or passes it to a Room, and keeps the two maps that
 * lead to rooms: m_rooms by table id and m_tokens by the hash of a seat token. A request enters at
 * handle, is parsed once, and is then served from the maps or from the client's binding, which
 * gives its present room and seat. m_mutex guards both maps and m_closing. It is not recursive, so
 * the hub releases it before calling a room's methods, which leaves the room free to call back.
 */
#include "hub.h"

#include "room.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdio>

namespace tilpet {
namespace server {

// Fills all n bytes or returns false; after a failure the buffer may be partly written and must
// not be used.
bool os_random(void* out, std::size_t n) {
    auto* p = static_cast<unsigned char*>(out);
    while (n > 0) {
        const ssize_t got = getrandom(p, n, 0);
        if (got < 0) {
            // A signal interrupted the call before any byte was written, so the same request is
            // made again.
            if (errno == EINTR) continue;
            return false;
        }
        // getrandom may deliver fewer bytes than asked, so the loop goes on from where it stopped.
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

// Gives the SHA-256 digest as 64 lowercase hex digits, or an empty string when the digest fails.
std::string token_hash(const std::string& token) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!EVP_Digest(token.data(), token.size(), digest, &size, EVP_sha256(), nullptr)) return std::string();
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s;
    for (unsigned int i = 0; i < size; ++i) {
        // High half first: a byte of 0x3a becomes "3" and then "a".
        s += kDigits[digest[i] >> 4];
        s += kDigits[digest[i] & 15];
    }
    return s;
}

Hub::Hub(boost::asio::io_context& io, Store& store, HubOptions options, std::function<void(const std::string&)> log)
    : m_io(io), m_store(store), m_options(options), m_log(std::move(log)) {}

Hub::~Hub() = default;

std::string Hub::welcome() const {
    Json bots = Json::array();
    for (const std::string& b : game::bot_names()) bots.push_back(b);
    return message("welcome",
                   Json{{"protocol", kProtocol},
                        {"server", "tilpet 0.1.0"},
                        {"rules", Json::array({"standard", "dorvan", "official"})},
                        {"bots", std::move(bots)},
                        {"limits", Json{{"frame_bytes", m_options.frame_bytes},
                                        {"messages_per_second", m_options.messages_per_second},
                                        {"burst", m_options.burst},
                                        {"send_queue_bytes", m_options.send_queue_bytes}}},
                        {"timers", Json{{"turn_seconds", m_options.turn_seconds},
                                        {"grace_seconds", m_options.grace_seconds},
                                        {"hand_pause", m_options.hand_pause_seconds}}}});
}

int Hub::table_count() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_rooms.size());
}

// Returns a shared pointer, so the room outlives the lock even if remove_room erases its entry
// meanwhile.
std::shared_ptr<Room> Hub::find(const std::string& id) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_rooms.find(id);
    return it == m_rooms.end() ? nullptr : it->second;
}

// The map holds the room weakly, so a token does not keep a room alive. Adding a hash again
// replaces its seat.
void Hub::add_token(const std::string& hash, const std::shared_ptr<Room>& room, int seat) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tokens[hash] = SeatRef{room, seat};
}

void Hub::drop_token(const std::string& hash) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tokens.erase(hash);
}

void Hub::remove_room(const std::string& id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rooms.erase(id);
}

// Copies the pointers under the lock and asks the rooms afterwards, so a table removed in between
// can still be listed.
std::string Hub::lobby() const {
    std::vector<std::shared_ptr<Room>> rooms;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        rooms.reserve(m_rooms.size());
        for (const auto& r : m_rooms) rooms.push_back(r.second);
    }
    // Joined as text because each lobby_entry is inserted as it stands; with no rooms the list is
    // [].
    std::string out = "{\"v\":1,\"type\":\"lobby\",\"tables\":[";
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        if (i) out += ',';
        out += rooms[i]->lobby_entry();
    }
    return out + "]}";
}

void Hub::handle(const std::shared_ptr<Client>& client, std::string_view text) {
    Request r;
    std::string reason, why;
    if (!parse_request(text, r, reason, why)) {
        client->send(std::make_shared<const std::string>(protocol_error(reason, why)));
        return;
    }
    auto reply = [&](std::string s) { client->send(std::make_shared<const std::string>(std::move(s))); };
    switch (r.type) {
        case RequestType::Lobby: return reply(lobby());
        case RequestType::Ping: return reply(message("pong", Json{{"id", r.id}}));
        case RequestType::Create: return create(client, r);
        case RequestType::Join: return join(client, r);
        case RequestType::Watch: return watch(client, r);
        case RequestType::Leave: {
            const Client::Binding b = client->binding();
            if (!b.room) return reply(refusal("leave", "not_seated", "this connection holds no seat and watches no table"));
            return b.room->leave(client, true);
        }
        case RequestType::Act: {
            const Client::Binding b = client->binding();
            // A binding with a room but a negative seat may leave, yet it cannot act.
            if (!b.room || b.seat < 0) return reply(refusal("act", "not_seated", "this connection holds no seat"));
            return b.room->act(client, b.seat, r);
        }
    }
}

// The settings are checked before anything is stored or registered, so a refusal for bad options
// leaves no trace.
void Hub::create(const std::shared_ptr<Client>& client, const Request& r) {
    auto refuse = [&](const char* reason, const std::string& why) {
        client->send(std::make_shared<const std::string>(refusal("create", reason, why)));
    };
    const TableSettings& s = r.settings;
    game::RuleSet rules;
    if (!rule_set_of(s.rules, rules)) return refuse("bad_options", "unknown rule set");
    if (s.hands < 1 || s.hands > kMaxHands) return refuse("bad_options", "hands must be 1 to 64");
    // Builds a bot only to learn whether the name is known, then discards it.
    auto known = [](const std::string& name) { return game::make_bot(name) != nullptr; };
    if (!known(s.stand_in)) return refuse("bad_options", "unknown stand_in bot");
    for (const std::string& b : s.bots)
        if (!b.empty() && !known(b)) return refuse("bad_options", "unknown bot " + b);
    unsigned char raw[8];
    if (!os_random(raw, sizeof raw)) return refuse("server_error", "no random source for the table's name");
    // Room for "t", 16 hex digits from the 8 random bytes, and the ending zero: 1 + 16 + 1 = 18.
    char id[18];
    std::snprintf(id, sizeof id, "t%02x%02x%02x%02x%02x%02x%02x%02x", raw[0], raw[1], raw[2], raw[3], raw[4], raw[5],
                  raw[6], raw[7]);
    std::shared_ptr<Room> room;
    {
        // Held from the checks to the insertion, so two requests cannot both take the last free
        // place and shutdown cannot fall between them.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closing) return refuse("full", "the server is closing");
        if (static_cast<int>(m_rooms.size()) >= m_options.max_tables) return refuse("full", "the server holds its most tables");
        if (!m_store.create_table(id, s)) {
            m_log("store: " + m_store.error());
            return refuse("server_error", "the store refused the table");
        }
        // The constructor runs with m_mutex held, so it must not call a hub method that locks it.
        room = std::make_shared<Room>(*this, id, s, rules);
        m_rooms[id] = room;
    }
    // Sent before the room may start, so the client is told the table's id first.
    client->send(std::make_shared<const std::string>(message("created", Json{{"table", id}})));
    room->start_when_seated();
}

void Hub::leave_current(const std::shared_ptr<Client>& client) {
    const Client::Binding b = client->binding();
    if (b.room) b.room->leave(client, false);
}

// A token decides both room and seat, and the request's own table and seat are then ignored;
// without one, the table id finds the room.
void Hub::join(const std::shared_ptr<Client>& client, const Request& r) {
    std::shared_ptr<Room> room;
    int seat = r.seat;
    if (!r.token.empty()) {
        const std::string hash = token_hash(r.token);
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_tokens.find(hash);
        if (it != m_tokens.end()) {
            // Yields null once the room is gone, which is then refused just like an unknown token.
            room = it->second.room.lock();
            seat = it->second.seat;
        }
    } else {
        room = find(r.table);
    }
    if (!room) {
        const char* reason = r.token.empty() ? "no_table" : "bad_token";
        client->send(std::make_shared<const std::string>(
            refusal("join", reason, r.token.empty() ? "no such table" : "the token holds no seat")));
        return;
    }
    const Client::Binding b = client->binding();
    // Reached only with a room found, so a failed lookup costs the client nothing. A client in
    // seat 2 that rejoins seat 2 of the same room stays bound; one asking for seat 1 leaves first.
    if (b.room && !(b.room == room && b.seat == seat)) leave_current(client);
    if (!r.token.empty())
        room->rejoin(client, seat, r.token);
    else
        room->join(client, seat, r.name);
}

void Hub::watch(const std::shared_ptr<Client>& client, const Request& r) {
    std::shared_ptr<Room> room = find(r.table);
    if (!room) {
        client->send(std::make_shared<const std::string>(refusal("watch", "no_table", "no such table")));
        return;
    }
    // Unlike join, this gives up the present place even when it is at the same table.
    leave_current(client);
    room->watch(client);
}

// Calls dropped rather than leave, so the room can tell a lost connection from a departure.
void Hub::disconnected(const std::shared_ptr<Client>& client) {
    const Client::Binding b = client->binding();
    if (b.room) b.room->dropped(client);
}

// Fails only when the store cannot be read; a table with an unknown rule set is logged and
// skipped.
bool Hub::restore(std::string& error) {
    std::vector<StoredTable> tables;
    if (!m_store.unfinished(tables)) {
        error = m_store.error();
        return false;
    }
    for (const StoredTable& t : tables) {
        game::RuleSet rules;
        if (!rule_set_of(t.settings.rules, rules)) {
            m_log("table " + t.id + ": unknown rule set " + t.settings.rules + ", not restored");
            continue;
        }
        auto room = std::make_shared<Room>(*this, t.id, t.settings, rules);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The table limit is not applied here, but these rooms count towards it: with a limit
            // of 10 and 12 restored, create refuses until 9 remain.
            m_rooms[t.id] = room;
        }
        room->restore(t);
    }
    return true;
}

// Setting m_closing and copying the rooms under one lock means a table being created is either in
// the copy or refused. Closing from the copy lets rooms call remove_room without disturbing the
// loop.
void Hub::shutdown() {
    std::vector<std::shared_ptr<Room>> rooms;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closing = true;
        for (const auto& r : m_rooms) rooms.push_back(r.second);
    }
    for (const auto& r : rooms) r->close_all("shutdown");
}

}  // namespace server
}  // namespace tilpet
