// The seat's WebSocket client. Every operation is started asynchronously
// and the io_context is run for at most the allowed time; an operation
// still pending then is cancelled, so no server, however slow or silent,
// can hold the caller.
#include <tilpet/table_client.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace tilpet {
namespace server {

namespace beast = boost::beast;
namespace net = boost::asio;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

namespace {

bool parse_int(const std::string& s, long lo, long hi, long& out) {
    // Six digits at most keep strtol far from overflow. The range is tested after the conversion,
    // so 65536 as a port gives false although out has changed.
    if (s.empty() || s.size() > 6) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::strtol(s.c_str(), nullptr, 10);
    return out >= lo && out <= hi;
}

bool is_hex_token(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool parse_query(const std::string& query, ConnectTarget& out, std::string& error) {
    std::size_t at = 0;
    // The bound includes the end, so an empty query or a trailing & yields an empty item, which is
    // refused. In table=a&seat=2, 14 characters long, the items end at 7 and 14; then at becomes
    // 15 and the loop stops.
    while (at <= query.size()) {
        const std::size_t end = std::min(query.find('&', at), query.size());
        const std::string pair = query.substr(at, end - at);
        const std::size_t eq = pair.find('=');
        const std::string key = pair.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : pair.substr(eq + 1);
        long seat = 0;
        // Values are taken as they stand, with nothing decoded, and a key given twice keeps the
        // later value.
        if (key == "table" && !value.empty()) {
            out.table = value;
        } else if (key == "seat" && parse_int(value, 0, 3, seat)) {
            out.seat = static_cast<int>(seat);
        } else if (key == "token" && is_hex_token(value)) {
            out.token = value;
        } else {
            error = "bad query item \"" + pair + "\" (expected table=ID, seat=0-3 or token=HEX)";
            return false;
        }
        at = end + 1;
    }
    return true;
}

}  // namespace

bool parse_connect_url(const std::string& url, ConnectTarget& out, std::string& error) {
    out = ConnectTarget{};
    const std::string scheme = "ws://";
    if (url.compare(0, scheme.size(), scheme) != 0) {
        error = "the address must start with ws://";
        return false;
    }
    const std::string rest = url.substr(scheme.size());
    // The authority ends at the first / or ?, so a query may follow it directly: after the scheme,
    // h:8080?token=ab gives host h, port 8080, path / and token ab.
    const std::size_t slash = std::min(rest.find_first_of("/?"), rest.size());
    const std::string authority = rest.substr(0, slash);
    const std::size_t colon = authority.rfind(':');
    out.host = authority.substr(0, colon);
    long port = 80;
    if (colon != std::string::npos && !parse_int(authority.substr(colon + 1), 1, 65535, port)) {
        error = "bad port in \"" + authority + "\"";
        return false;
    }
    // Written back from the number, so 0080 becomes 80, and so does a port left out.
    out.port = std::to_string(port);
    if (out.host.empty()) {
        error = "no host in the address";
        return false;
    }
    const std::string target = rest.substr(slash);
    const std::size_t q = target.find('?');
    out.path = target.substr(0, q);
    if (out.path.empty()) out.path = "/";
    if (q == std::string::npos || !parse_query(target.substr(q + 1), out, error)) {
        if (error.empty()) error = "the address names no seat (add ?table=ID&seat=N or ?token=T)";
        return false;
    }
    if (out.token.empty() && (out.table.empty() || out.seat < 0)) {
        error = "the address needs both table=ID and seat=N, or a token";
        return false;
    }
    return true;
}

// Handlers run only inside run_until() and shut(), on the calling thread, so the flags need no
// lock. A pending read also moves on while send() waits: a message that arrives then sets
// readDone, and the next receive() returns it at once.
struct TableClient::Impl {
    net::io_context io;
    websocket::stream<tcp::socket> ws{io};
    bool open = false;
    // The read kept pending across calls: a receive that times out leaves
    // it running, so a quiet server costs nothing but the wait.
    beast::flat_buffer buffer;
    bool reading = false;
    bool readDone = false;
    beast::error_code readError;

    // Runs handlers until `done` or the time is up. False on a timeout.
    bool run_until(double seconds, const bool& done) {
        const auto until = std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
        // An io_context that has run out of work stays stopped and would run nothing more until
        // restarted.
        io.restart();
        io.poll();  // what is ready already, even with no time to wait
        // The flag is held by reference, so a change made by a handler is seen here. A handler of
        // some other operation only leads to another round with the time that is left.
        while (!done) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= until) return false;
            if (io.run_one_for(until - now) == 0 && io.stopped()) return done;  // nothing left to wait for
        }
        return true;
    }
    // Stops the socket and lets every pending handler finish.
    void shut() {
        // Closing the socket makes its pending operations end with an error, and run() then calls
        // their handlers. No WebSocket close frame is sent.
        beast::error_code ignored;
        if (ws.next_layer().is_open()) ws.next_layer().close(ignored);
        io.restart();
        io.run();
        open = false;
        reading = false;
    }
};

TableClient::TableClient() : m_impl(new Impl) {}
TableClient::~TableClient() { close(); }

bool TableClient::is_open() const { return m_impl->open; }

// Resolving, connecting and the handshake run one after another and share ec and done. Each gets
// the full time, so with 5 seconds the waits can add up to 15.
bool TableClient::open(const ConnectTarget& t, double seconds, std::string& error) {
    close();
    const std::string where = t.host + ":" + t.port;
    Impl& m = *m_impl;
    beast::error_code ec;
    bool done = false;
    tcp::resolver resolver(m.io);
    tcp::resolver::results_type found;
    resolver.async_resolve(t.host, t.port, [&](beast::error_code e, tcp::resolver::results_type r) {
        ec = e;
        found = r;
        done = true;
    });
    if (!m.run_until(seconds, done) || ec) {
        error = "cannot find " + where + (ec ? ": " + ec.message() : ": timed out");
        return false;
    }
    done = false;
    net::async_connect(m.ws.next_layer(), found, [&](beast::error_code e, const tcp::endpoint&) {
        ec = e;
        done = true;
    });
    if (!m.run_until(seconds, done) || ec) {
        error = "cannot connect to " + where + (ec ? ": " + ec.message() : ": timed out");
        // The unfinished connect is run out before ec and done go out of scope, as its handler
        // writes to them.
        m.shut();
        return false;
    }
    done = false;
    m.ws.async_handshake(where, t.path, [&](beast::error_code e) {
        ec = e;
        done = true;
    });
    if (!m.run_until(seconds, done) || ec) {
        error = "no WebSocket at " + where + t.path + (ec ? ": " + ec.message() : ": timed out");
        m.shut();
        return false;
    }
    m.ws.text(true);
    m.open = true;
    return true;
}

bool TableClient::send(const std::string& text, std::string& error) {
    Impl& m = *m_impl;
    if (!m.open) {
        error = "not connected";
        return false;
    }
    beast::error_code ec;
    bool done = false;
    // The buffer only points at the caller's text and the handler at local variables, so this
    // function may not return until the write has ended or shut() has cancelled it.
    m.ws.async_write(net::buffer(text), [&](beast::error_code e, std::size_t) {
        ec = e;
        done = true;
    });
    if (!m.run_until(5, done) || ec) {
        error = ec ? "the connection failed: " + ec.message() : "the server takes nothing in";
        m.shut();
        return false;
    }
    return true;
}

bool TableClient::receive(std::string& text, double seconds, std::string& error) {
    // False with an empty error means that the time ran out and the connection is still open; a
    // failure sets the text.
    error.clear();
    Impl& m = *m_impl;
    if (!m.open) {
        error = "not connected";
        return false;
    }
    // Beast allows one read at a time, so a read left by a call that timed out is taken up again.
    // Its buffer and flags live in Impl because it can outlast this call.
    if (!m.reading) {
        m.reading = true;
        m.readDone = false;
        m.buffer.clear();
        m.ws.async_read(m.buffer, [&m](beast::error_code e, std::size_t) {
            m.readError = e;
            m.readDone = true;
        });
    }
    if (!m.run_until(seconds, m.readDone)) return false;
    // Cleared only when the read has ended, so the next call empties the buffer and starts a new
    // one.
    m.reading = false;
    if (m.readError) {
        error = m.readError == websocket::error::closed ? "the server closed the connection"
                                                        : "the connection failed: " + m.readError.message();
        m.shut();
        return false;
    }
    text = beast::buffers_to_string(m.buffer.data());
    return true;
}

void TableClient::close() {
    if (m_impl) m_impl->shut();
}

}  // namespace server
}  // namespace tilpet
