// The network side: one io_context on a pool of threads; HTTP for the
// client's files and the tile sheets, WebSocket for the protocol. Every
// refusal of the system (a socket, a file, memory, a thread) ends one
// connection or is reported at start; none ends the process.
#include <tilpet/server.h>

#include "hub.h"
#include "static_files.h"
#include "store.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <physfs.h>
#include <sys/resource.h>

#include <atomic>
#include <deque>
#include <map>
#include <optional>
#include <thread>
#include <vector>

namespace tilpet {
namespace server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

namespace {

// The cast drops what is below a millisecond: 0.25 gives 250 ms, 0.0015 gives 1 ms.
std::chrono::milliseconds millis(double seconds) {
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
}

// The tile sheets read from the pack at start, under their route names.
struct Sheets {
    // Keyed by the full request path, such as "/tiles/lying.png", so respond can look a target up
    // without taking it apart.
    std::map<std::string, std::string> png;
    std::string manifest;
};

// The two arrays run in parallel: the file at index i is served under the route name at index i,
// so a change to one needs the same change in the other. The names also appear as keys in the
// manifest text in load_sheets.
constexpr const char* kSheetRoutes[4] = {"upright", "lying", "small-upright", "small-lying"};
constexpr const char* kSheetFiles[4] = {"Common/Card/\u81ea\u5df1\u7684\u724c-\u7ad643-70.png",
                                        "Common/Card/\u81ea\u5df1\u7684\u724c-\u501243-70.png",
                                        "Common/Card/\u5c0f\u724c\u7ad628-40.png",
                                        "Common/Card/\u5c0f\u724c\u6a2a37-29.png"};

// Copies the four sheets into memory, so the pack is needed only at start. The first failure ends
// the loop through ok and leaves its reason in error.
bool load_sheets(const std::string& pack, Sheets& out, std::string& error) {
    // Set before the pack is looked at, so /tiles/sheets.json has an answer even when no pack was
    // given.
    out.manifest =
        "{\"cells\":{\"upright\":[43,70],\"lying\":[43,70],\"small-upright\":[28,40],\"small-lying\":[37,29]},"
        "\"rows\":{\"upright\":5,\"lying\":5,\"small-upright\":10,\"small-lying\":10},\"columns\":9}";
    // No pack is a valid setup: png stays empty, and requests for the sheets fall through to the
    // static files.
    if (pack.empty()) return true;
    if (!PHYSFS_init(nullptr)) {
        error = "the pack reader did not start";
        return false;
    }
    bool ok = PHYSFS_mount(pack.c_str(), nullptr, 0) != 0;
    if (!ok) error = "cannot open the pack " + pack;
    for (int i = 0; ok && i < 4; ++i) {
        PHYSFS_File* f = PHYSFS_openRead(kSheetFiles[i]);
        // A file that did not open gets size -1, so the range check below handles missing, empty
        // and oversized sheets in one place.
        const PHYSFS_sint64 size = f ? PHYSFS_fileLength(f) : -1;
        // The sheets are a few hundred KiB; a larger one is no sheet of ours.
        if (size <= 0 || size > 16 * 1024 * 1024) {
            if (f) PHYSFS_close(f);
            error = std::string("the pack holds no sheet ") + kSheetRoutes[i];
            ok = false;
            break;
        }
        std::string data(static_cast<std::size_t>(size), '\0');
        // A short read counts as a failure as well, since the result must equal the full length.
        ok = PHYSFS_readBytes(f, data.data(), static_cast<PHYSFS_uint64>(size)) == size;
        PHYSFS_close(f);
        if (!ok) error = std::string("cannot read the sheet ") + kSheetRoutes[i];
        out.png[std::string("/tiles/") + kSheetRoutes[i] + ".png"] = std::move(data);
    }
    // Reached on success and on every failure after PHYSFS_init, so the library does not stay
    // initialised. The sheets are already copied into out.
    PHYSFS_deinit();
    return ok;
}

// What every connection shares.
struct Shared {
    // Owned by serve, which sets this pointer before listening starts. Apart from the two atomics,
    // the fields here are filled in before the pool runs and only read afterwards, which is why
    // the sessions use them without a lock.
    Hub* hub = nullptr;
    HubOptions limits;
    std::string static_root;
    Sheets sheets;
    double handshake_seconds = 10;
    // Changed only through ConnectionSlot. The listener compares it with max_connections, and the
    // shutdown waits for it to reach zero.
    std::atomic<int> connections{0};
    int max_connections = 0;
    // Set once at shutdown. From then on HttpSession refuses new WebSocket upgrades.
    std::atomic<bool> closing{false};
};

// Counts a live connection while it is held.
class ConnectionSlot {
public:
    explicit ConnectionSlot(Shared& s) : m_shared(&s) { ++s.connections; }
    // The source gives up its pointer, so a slot handed from the HTTP session to the WebSocket
    // session is still counted down exactly once.
    ConnectionSlot(ConnectionSlot&& o) noexcept : m_shared(o.m_shared) { o.m_shared = nullptr; }
    ConnectionSlot(const ConnectionSlot&) = delete;
    ConnectionSlot& operator=(const ConnectionSlot&) = delete;
    ConnectionSlot& operator=(ConnectionSlot&&) = delete;
    ~ConnectionSlot() {
        if (m_shared) --m_shared->connections;
    }

private:
    Shared* m_shared;
};

// A token bucket: `rate` messages a second on average, `burst` at once.
class RateCap {
public:
    // The bucket starts full, so a new client may send a whole burst at once.
    RateCap(int rate, int burst) : m_rate(rate), m_burst(burst), m_tokens(burst), m_last(Clock::now()) {}
    bool take() {
        const auto now = Clock::now();
        // Tokens grow with the time since the last call and stop at the burst. With rate 5 and
        // burst 10, an empty bucket holds 2.5 after half a second: two calls pass and the third
        // fails with 0.5 left.
        m_tokens = std::min<double>(m_burst, m_tokens + m_rate * std::chrono::duration<double>(now - m_last).count());
        m_last = now;
        if (m_tokens < 1) return false;
        m_tokens -= 1;
        return true;
    }

private:
    using Clock = std::chrono::steady_clock;
    double m_rate, m_burst, m_tokens;
    Clock::time_point m_last;
};

// One client's WebSocket connection. Its state has no lock: the socket's executor is a strand made
// in Listener::accept, and send and close, which other threads may call, only post to it. Reads
// form one chain (read, on_read, read) and writes another (enqueue, write, on_write). Each pending
// handler holds a shared_ptr to the session, so it lives as long as some operation is under way.
class WsSession final : public Client, public std::enable_shared_from_this<WsSession> {
public:
    WsSession(tcp::socket&& socket, Shared& shared, ConnectionSlot slot)
        : m_ws(std::move(socket)),
          m_shared(shared),
          m_slot(std::move(slot)),
          m_rate(shared.limits.messages_per_second, shared.limits.burst) {}

    void start(http::request<http::string_body> req) {
        websocket::stream_base::timeout t{};
        t.handshake_timeout = millis(m_shared.handshake_seconds);
        // Beast pings a quiet peer before this time runs out. A live client with nothing to say
        // therefore stays connected, while a vanished one makes the pending read fail.
        t.idle_timeout = std::chrono::seconds(60);
        t.keep_alive_pings = true;
        m_ws.set_option(t);
        // A longer message makes the read fail, which ends the connection in on_read.
        m_ws.read_message_max(m_shared.limits.frame_bytes);
        m_ws.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& res) { res.set(http::field::server, "tilpet"); }));
        // The WebSocket stream keeps its own timeouts, set above; a deadline on the TCP stream
        // underneath would interfere with them.
        beast::get_lowest_layer(m_ws).expires_never();
        m_ws.async_accept(req, [self = shared_from_this()](beast::error_code ec) { self->on_accept(ec); });
    }

    // May be called from any thread. The text is shared, not copied, so one string can go to many
    // clients.
    void send(std::shared_ptr<const std::string> text) override {
        net::post(m_ws.get_executor(), [self = shared_from_this(), text = std::move(text)]() mutable {
            self->enqueue(std::move(text));
        });
    }

    // Only the pointer is captured, so reason must still be valid when the posted handler runs; a
    // string literal is.
    void close(const char* reason) override {
        net::post(m_ws.get_executor(), [self = shared_from_this(), reason]() { self->begin_close(reason); });
    }

private:
    void on_accept(beast::error_code ec) {
        if (ec) return;
        // Before this point enqueue only stores messages. Once the flag is set, a message entering
        // an empty queue starts the write chain.
        m_open = true;
        if (m_queue.empty())
            enqueue(std::make_shared<const std::string>(m_shared.hub->welcome()));
        else
            write();  // closed before the upgrade finished: the closing message
        read();
    }

    void read() {
        m_ws.async_read(m_buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_read(ec); });
    }

    // Tells the client why, then closes: going away for a shutdown or a
    // newer connection of the same seat, a policy close for a fault.
    void begin_close(const char* reason) {
        // The first close decides the reason and the code; later ones do nothing.
        if (m_closed || m_closeAfter) return;
        const std::string_view why(reason);
        m_closeCode = why == "shutdown" || why == "replaced" ? websocket::close_code::going_away
                                                           : websocket::close_code::policy_error;
        // Must come before m_closeAfter is set, because enqueue drops everything once that flag is
        // up. on_write starts the close after this message has gone out.
        enqueue(std::make_shared<const std::string>(message("closing", Json{{"reason", reason}})));
        m_closeAfter = true;
        if (m_queue.empty()) on_write({});
    }

    void on_read(beast::error_code ec) {
        if (ec) {
            m_closed = true;
            return gone();
        }
        // Counted before the message is looked at, so binary frames and malformed text use up
        // tokens too.
        if (!m_rate.take()) {
            enqueue(std::make_shared<const std::string>(
                protocol_error("rate", "more messages than the rate cap allows; closing")));
            begin_close("rate");
            // No further read is started, so the message over the cap never reaches the hub and
            // neither do later ones.
            return gone();
        }
        if (!m_ws.got_text()) {
            enqueue(std::make_shared<const std::string>(protocol_error("binary", "messages are text frames")));
        } else {
            const std::string text = beast::buffers_to_string(m_buffer.data());
            try {
                m_shared.hub->handle(shared_from_this(), text);
            } catch (const std::exception& e) {
                // Memory or a library's refusal: this message fails, the
                // connection and every table go on.
                enqueue(std::make_shared<const std::string>(protocol_error("server_error", e.what())));
            }
        }
        // async_read appends to the buffer, so without this the next message would arrive glued to
        // this one.
        m_buffer.consume(m_buffer.size());
        if (!m_closed && !m_gone) read();
    }

    // The connection is gone for the tables: its seat waits for the grace time.
    void gone() {
        if (m_gone) return;
        m_gone = true;
        m_shared.hub->disconnected(shared_from_this());
    }

    // Runs on the strand only. After a close has begun or the connection has failed, the text is
    // silently dropped.
    void enqueue(std::shared_ptr<const std::string> text) {
        if (m_closed || m_closeAfter) return;
        // A reader too slow for the queue is dropped; its seat is kept.
        if (m_queued + text->size() > m_shared.limits.send_queue_bytes) {
            m_closed = true;
            beast::error_code ignored;
            // Closing the socket directly skips the closing handshake, which a reader this slow
            // would hold up as well. A read that is waiting then fails, and on_read reports the
            // client as gone.
            beast::get_lowest_layer(m_ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
            beast::get_lowest_layer(m_ws).socket().close(ignored);
            return;
        }
        // The size is added before the pointer is moved into the queue, after which text is empty.
        m_queued += text->size();
        m_queue.push_back(std::move(text));
        // Beast allows one write at a time. A size of 1 means the queue was empty and none is
        // running; otherwise on_write picks this message up in its turn.
        if (m_queue.size() == 1 && m_open) write();
    }

    void write() {
        m_ws.text(true);
        // The buffer only points at the string, so the message stays at the front of the queue
        // until on_write removes it.
        m_ws.async_write(net::buffer(*m_queue.front()),
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_write(ec); });
    }

    void on_write(beast::error_code ec) {
        if (ec) {
            m_closed = true;
            return;
        }
        if (!m_queue.empty()) {
            m_queued -= m_queue.front()->size();
            m_queue.pop_front();
        }
        if (!m_queue.empty()) return write();
        // Reached only with an empty queue, so all that was queued, the closing message last, has
        // been sent. Setting m_closed first keeps the close from being started twice.
        if (m_closeAfter && !m_closed) {
            m_closed = true;
            m_ws.async_close(m_closeCode, [self = shared_from_this()](beast::error_code) {});
        }
    }

    websocket::stream<beast::tcp_stream> m_ws;
    Shared& m_shared;
    ConnectionSlot m_slot;
    RateCap m_rate;
    beast::flat_buffer m_buffer;
    std::deque<std::shared_ptr<const std::string>> m_queue;
    // The bytes of all messages in m_queue; it must change together with the queue.
    std::size_t m_queued = 0;
    bool m_open = false;
    // Nothing more may be written: the connection failed, was dropped, or its closing handshake
    // has started.
    bool m_closed = false;
    bool m_gone = false;
    // The closing message is queued; nothing is accepted behind it.
    bool m_closeAfter = false;
    websocket::close_code m_closeCode = websocket::close_code::going_away;
};

// Serves one plain HTTP connection, one request at a time: read, on_read, respond, send, and back
// to read while the connection is kept alive. An upgrade on /ws moves the socket and the slot into
// a WsSession. This object then ends, since no handler holds it any more.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket&& socket, Shared& shared, ConnectionSlot slot)
        : m_stream(std::move(socket)), m_shared(shared), m_slot(std::move(slot)) {}

    void start() { read(); }

private:
    void read() {
        // A parser handles a single message, so each request gets a new one. m_buffer is kept, as
        // it may already hold the start of the next request.
        m_parser.emplace();
        m_parser->header_limit(8192);
        m_parser->body_limit(4096);
        // The whole request, or the upgrade, within the handshake time.
        m_stream.expires_after(millis(m_shared.handshake_seconds));
        http::async_read(m_stream, m_buffer, *m_parser,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->on_read(ec); });
    }

    void on_read(beast::error_code ec) {
        // The ordinary end of a kept-alive connection arrives here too, along with the deadline
        // and malformed requests. No new operation is started, so the session is released.
        if (ec) {
            beast::error_code ignored;
            m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
            return;
        }
        http::request<http::string_body> req = m_parser->release();
        const std::string_view target(req.target().data(), req.target().size());
        if (websocket::is_upgrade(req)) {
            // The query is cut off first, so "/ws?x=1" counts as "/ws". Any other upgrade, or one
            // during shutdown, is answered by respond as a plain request.
            if (target.substr(0, target.find('?')) == "/ws" && !m_shared.closing) {
                std::make_shared<WsSession>(m_stream.release_socket(), m_shared, std::move(m_slot))->start(std::move(req));
                return;
            }
        }
        respond(req);
    }

    template <class Body>
    void send(http::response<Body>&& res) {
        // async_write takes the response by reference, so the handler holds it until the write is
        // done.
        auto sp = std::make_shared<http::response<Body>>(std::move(res));
        http::async_write(m_stream, *sp, [self = shared_from_this(), sp](beast::error_code ec, std::size_t) {
            // need_eof is true when the end of the response is marked by closing, as when the
            // client asked for no keep-alive.
            if (ec || sp->need_eof()) {
                beast::error_code ignored;
                self->m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
                return;
            }
            self->read();
        });
    }

    void plain(const http::request<http::string_body>& req, http::status status, const std::string& body,
               const char* type = "text/plain; charset=utf-8") {
        http::response<http::string_body> res{status, req.version()};
        res.set(http::field::server, "tilpet");
        res.set(http::field::content_type, type);
        res.keep_alive(req.keep_alive());
        if (req.method() != http::verb::head) res.body() = body;
        // Set from the text and not from res.body(), so a HEAD reply states the length a GET would
        // have.
        res.content_length(body.size());
        send(std::move(res));
    }

    void respond(const http::request<http::string_body>& req) {
        if (req.method() != http::verb::get && req.method() != http::verb::head)
            return plain(req, http::status::method_not_allowed, "only GET and HEAD\n");
        const std::string target(req.target().data(), req.target().size());
        const std::string path = target.substr(0, target.find('?'));
        // The built-in routes come before the files, so a file in the static directory cannot take
        // their place.
        if (path == "/ws") return plain(req, http::status::upgrade_required, "a WebSocket upgrade\n");
        if (path == "/tiles/sheets.json") return plain(req, http::status::ok, m_shared.sheets.manifest, "application/json");
        auto sheet = m_shared.sheets.png.find(path);
        if (sheet != m_shared.sheets.png.end()) return plain(req, http::status::ok, sheet->second, "image/png");
        std::string file;
        if (!resolve_static(m_shared.static_root, target, file))
            return plain(req, http::status::not_found, "not found\n");
        http::file_body::value_type body;
        beast::error_code ec;
        body.open(file.c_str(), beast::file_mode::scan, ec);
        if (ec) return plain(req, http::status::not_found, "not found\n");
        // Taken now because body is moved into the response below.
        const auto size = body.size();
        if (req.method() == http::verb::head) {
            http::response<http::empty_body> res{http::status::ok, req.version()};
            res.set(http::field::content_type, content_type(file));
            res.content_length(size);
            res.keep_alive(req.keep_alive());
            return send(std::move(res));
        }
        http::response<http::file_body> res{std::piecewise_construct, std::make_tuple(std::move(body)),
                                            std::make_tuple(http::status::ok, req.version())};
        res.set(http::field::server, "tilpet");
        res.set(http::field::content_type, content_type(file));
        res.content_length(size);
        res.keep_alive(req.keep_alive());
        send(std::move(res));
    }

    beast::tcp_stream m_stream;
    Shared& m_shared;
    ConnectionSlot m_slot;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
};

// Accepts connections one after another: the next accept starts only when on_accept has dealt with
// the last. The count checked there is thus raised for one connection before the next is compared.
class Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(net::io_context& io, Shared& shared) : m_io(io), m_acceptor(io), m_retry(io), m_shared(shared) {}

    bool open(const tcp::endpoint& at, std::string& error) {
        beast::error_code ec;
        m_acceptor.open(at.protocol(), ec);
        // Each step runs only if those before it succeeded, so ec still holds the first failure at
        // the end.
        if (!ec) m_acceptor.set_option(net::socket_base::reuse_address(true), ec);
        if (!ec) m_acceptor.bind(at, ec);
        if (!ec) m_acceptor.listen(net::socket_base::max_listen_connections, ec);
        if (ec) error = ec.message();
        return !ec;
    }
    // Asks the socket, so if port 0 was requested this gives the one the system chose.
    unsigned short port() const { return m_acceptor.local_endpoint().port(); }
    void start() { accept(); }
    // Closing aborts the pending accept, and cancelling the timer stops a retry from starting a
    // new one.
    void stop() {
        beast::error_code ignored;
        m_acceptor.close(ignored);
        m_retry.cancel();
    }

private:
    void accept() {
        // Every accepted socket gets its own strand. It keeps the handlers of one connection from
        // running at once on several pool threads, which both session classes rely on.
        m_acceptor.async_accept(net::make_strand(m_io), [self = shared_from_this()](beast::error_code ec, tcp::socket s) {
            self->on_accept(ec, std::move(s));
        });
    }

    void on_accept(beast::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted || !m_acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors or memory: wait a little rather than spin.
            m_retry.expires_after(std::chrono::milliseconds(100));
            m_retry.async_wait([self = shared_from_this()](beast::error_code e) {
                if (!e) self->accept();
            });
            return;
        }
        // With a maximum of 100 and 100 live, the next one is told the server is busy and closed
        // without ever taking a slot.
        if (m_shared.connections >= m_shared.max_connections) {
            static constexpr char kBusy[] =
                "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 24\r\nConnection: close\r\n\r\n"
                "too many connections\r\n\r\n";
            beast::error_code ignored;
            // A single non-blocking write: a peer that does not read must not hold up the accept
            // loop.
            socket.non_blocking(true, ignored);
            socket.write_some(net::buffer(kBusy, sizeof kBusy - 1), ignored);
            socket.close(ignored);
        } else {
            // Messages are small and answered: no waiting to fill a segment.
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<HttpSession>(std::move(socket), m_shared, ConnectionSlot(m_shared))->start();
        }
        accept();
    }

    net::io_context& m_io;
    tcp::acceptor m_acceptor;
    net::steady_timer m_retry;
    Shared& m_shared;
};

// Raises the open-file limit to the hard limit; the connections it allows.
int raise_file_limit(std::ostream& out) {
    rlimit r{};
    // The limit is unknown, so a common 1024 is assumed, less the same reserve of 64 as below.
    if (getrlimit(RLIMIT_NOFILE, &r) != 0) return 1024 - 64;
    if (r.rlim_cur < r.rlim_max) {
        rlimit raised = r;
        raised.rlim_cur = r.rlim_max;
        // If raising fails, r keeps the old soft limit and the count is based on that.
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) r = raised;
    }
    // No limit is treated as 1048576, which keeps the number within an int. A limit of 1024 allows
    // 960 connections.
    const long long limit = r.rlim_cur == RLIM_INFINITY ? 1 << 20 : static_cast<long long>(r.rlim_cur);
    out << "open-file limit " << limit << "\n";
    // Descriptors for the database, its log, the pack and the listener.
    return static_cast<int>(std::max(16LL, std::min(limit - 64, 1LL << 20)));
}

// An exception from a handler leaves io.run(), which may simply be entered again, so the thread
// goes on serving. A normal return means the context was stopped or ran out of work.
void run_pool(net::io_context& io, std::ostream& err) {
    for (;;) {
        try {
            io.run();
            return;
        } catch (const std::exception& e) {
            err << "tilpet serve: " << e.what() << "\n";
        }
    }
}

}  // namespace

// Sets the server up, serves until SIGINT or SIGTERM, then closes. A failure during setup is
// reported on err and gives 1; a finished run gives 0. The order of the locals matters, as they
// are destroyed in reverse: store outlives the hub that is given it.
int serve(const ServeOptions& o, std::ostream& out, std::ostream& err) {
    std::string error;
    auto store = open_sqlite_store(o.db, error);
    if (!store) {
        err << "tilpet serve: cannot open the database " << o.db << ": " << error << "\n";
        return 1;
    }
    // Declared before io on purpose. Handlers still pending when io is destroyed own sessions, and
    // their slots count down in shared.
    Shared shared;
    if (!load_sheets(o.pack, shared.sheets, error)) {
        err << "tilpet serve: " << error << "\n";
        return 1;
    }
    if (!o.static_dir.empty()) {
        shared.static_root = real_directory(o.static_dir);
        if (shared.static_root.empty()) {
            err << "tilpet serve: " << o.static_dir << " is no directory\n";
            return 1;
        }
    }
    shared.handshake_seconds = o.handshake_seconds;
    const int fd_connections = raise_file_limit(out);
    // The option can lower the number the descriptors allow but never raise it.
    shared.max_connections = o.max_connections > 0 ? std::min(o.max_connections, fd_connections) : fd_connections;

    // hardware_concurrency may return 0 when the number is unknown; at least one thread is used.
    const int threads = o.threads > 0 ? o.threads : std::max(1u, std::thread::hardware_concurrency());
    net::io_context io(threads);
    std::mutex log_mutex;
    auto log = [&](const std::string& line) {
        // The hub may log from several pool threads at once; the lock keeps each line whole.
        std::lock_guard<std::mutex> lock(log_mutex);
        err << "tilpet serve: " << line << "\n";
    };
    HubOptions h;
    h.turn_seconds = o.turn_seconds;
    h.grace_seconds = o.grace_seconds;
    h.hand_pause_seconds = o.hand_pause_seconds;
    h.bot_delay_seconds = o.bot_delay_seconds;
    h.max_tables = o.max_tables;
    h.messages_per_second = o.messages_per_second;
    h.burst = o.burst;
    h.frame_bytes = o.frame_bytes;
    h.send_queue_bytes = o.send_queue_bytes;
    shared.limits = h;
    auto hub = std::make_shared<Hub>(io, *store, h, log);
    shared.hub = hub.get();
    // Done before the listener opens, so no client can connect while tables are still being read.
    if (!hub->restore(error)) {
        err << "tilpet serve: cannot read the tables of " << o.db << ": " << error << "\n";
        return 1;
    }

    beast::error_code ec;
    // Takes numeric addresses only; a name such as "localhost" is refused.
    const auto address = net::ip::make_address(o.host, ec);
    if (ec) {
        err << "tilpet serve: " << o.host << " is no address\n";
        return 1;
    }
    auto listener = std::make_shared<Listener>(io, shared);
    if (!listener->open(tcp::endpoint(address, o.port), error)) {
        err << "tilpet serve: cannot listen on " << o.host << ":" << o.port << ": " << error << "\n";
        return 1;
    }
    // Only registers the accept; its handler runs once run_pool starts below.
    listener->start();

    net::signal_set signals(io, SIGINT, SIGTERM);
    net::steady_timer drain(io);
    // Checks every 50 ms whether all connections have ended and stops io then, or when the rounds
    // run out. The function refers to itself and to locals of serve, which stay alive because
    // serve joins the pool before returning.
    std::function<void(int)> wait_drained = [&](int rounds) {
        if (shared.connections == 0 || rounds == 0) return io.stop();
        drain.expires_after(std::chrono::milliseconds(50));
        drain.async_wait([&, rounds](beast::error_code) { wait_drained(rounds - 1); });
    };
    signals.async_wait([&](beast::error_code e, int) {
        if (e) return;
        out << "closing: " << hub->table_count() << " tables kept in " << o.db << std::endl;
        // First new upgrades are refused, then new connections, and only then is the hub told to
        // shut down, so nobody joins while the others are being sent away.
        shared.closing = true;
        listener->stop();
        hub->shutdown();
        wait_drained(40);  // two seconds for the closing messages to leave
    });

    out << "tilpet serve: " << hub->table_count() << " tables restored from " << o.db << "\n";
    out << "listening on " << o.host << ":" << listener->port() << " with " << threads << " threads, up to "
        << shared.max_connections << " connections" << std::endl;

    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread serves too. If thread 3 fails to start, two pool
    // threads and this one remain, which makes the 3 in the message.
    for (int i = 1; i < threads; ++i) {
        try {
            pool.emplace_back([&] { run_pool(io, err); });
        } catch (const std::exception& e) {
            err << "tilpet serve: thread " << i << " did not start (" << e.what() << "); serving with " << i
                << " threads\n";
            break;
        }
    }
    // Blocks until the shutdown stops io; the joins then wait for handlers still running on the
    // other threads.
    run_pool(io, err);
    for (auto& t : pool) t.join();
    out << "closed" << std::endl;
    return 0;
}

}  // namespace server
}  // namespace tilpet
