// The tables a server holds and the message handler: every client frame
// goes through Hub::handle, every table's state through its Room.
//
// Each room guards its table with its own mutex, so tables advance on any
// thread of the pool at once; the hub's mutex guards only the registry of
// rooms and tokens, and is never taken before a room's.
#ifndef TILPET_SERVER_HUB_H
#define TILPET_SERVER_HUB_H

#include "protocol.h"
#include "store.h"

#include <boost/asio/io_context.hpp>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tilpet {
namespace server {

class Room;

// One connection as the tables see it. send() and close() may be called
// from any thread and never block.
class Client {
public:
    virtual ~Client() = default;
    virtual void send(std::shared_ptr<const std::string> text) = 0;
    // Sends {"type":"closing","reason":...} and closes the connection.
    virtual void close(const char* reason) = 0;

    struct Binding {
        std::shared_ptr<Room> room;
        int seat = -1;  // -1 with a room: a spectator
    };
    Binding binding() const {
        std::lock_guard<std::mutex> lock(m_bindMutex);
        return m_binding;
    }
    void bind(std::shared_ptr<Room> room, int seat) {
        std::lock_guard<std::mutex> lock(m_bindMutex);
        m_binding = Binding{std::move(room), seat};
    }
    // Unbinds when still bound to `room`; true when it was.
    bool unbind(const Room* room) {
        std::lock_guard<std::mutex> lock(m_bindMutex);
        if (m_binding.room.get() != room) return false;
        m_binding = Binding{};
        return true;
    }

private:
    mutable std::mutex m_bindMutex;
    Binding m_binding;
};

struct HubOptions {
    double turn_seconds = 20;
    double grace_seconds = 60;
    double hand_pause_seconds = 3;
    double bot_delay_seconds = 0;  // how long a bot waits before it acts
    int max_tables = 20000;
    std::size_t frame_bytes = 16384;
    int messages_per_second = 50;
    int burst = 100;
    std::size_t send_queue_bytes = 256 * 1024;
};

// Random bytes from the operating system; false when it gives none.
bool os_random(void* out, std::size_t n);
// The hex SHA-256 of a token, as the store keeps it.
std::string token_hash(const std::string& token);

class Hub : public std::enable_shared_from_this<Hub> {
public:
    Hub(boost::asio::io_context& io, Store& store, HubOptions options, std::function<void(const std::string&)> log);
    ~Hub();

    // One text frame of a client.
    void handle(const std::shared_ptr<Client>& client, std::string_view text);
    // The client's connection is gone: its seat is kept for the grace time.
    void disconnected(const std::shared_ptr<Client>& client);
    // Rebuilds every unfinished table of the store; false with `error`.
    bool restore(std::string& error);
    // Every client is told and closed; the tables stay in the store.
    void shutdown();
    std::string welcome() const;
    int table_count() const;

    // For the rooms.
    boost::asio::io_context& io() { return m_io; }
    Store& store() { return m_store; }
    const HubOptions& options() const { return m_options; }
    void log(const std::string& line) const { m_log(line); }
    void add_token(const std::string& hash, const std::shared_ptr<Room>& room, int seat);
    void drop_token(const std::string& hash);
    void remove_room(const std::string& id);

private:
    void create(const std::shared_ptr<Client>& client, const Request& r);
    void join(const std::shared_ptr<Client>& client, const Request& r);
    void watch(const std::shared_ptr<Client>& client, const Request& r);
    std::shared_ptr<Room> find(const std::string& id) const;
    void leave_current(const std::shared_ptr<Client>& client);
    std::string lobby() const;

    boost::asio::io_context& m_io;
    Store& m_store;
    HubOptions m_options;
    std::function<void(const std::string&)> m_log;
    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<Room>> m_rooms;
    struct SeatRef {
        std::weak_ptr<Room> room;
        int seat;
    };
    std::unordered_map<std::string, SeatRef> m_tokens;
    bool m_closing = false;
};

}  // namespace server
}  // namespace tilpet

#endif  // TILPET_SERVER_HUB_H
