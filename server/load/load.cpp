// tilpet_load: drives a table server with N tables of four WebSocket bot
// clients each over real connections, then a plain Beast echo server with
// the same number of connections and messages of the same mean size, and
// reports both from one run.
//
//   tilpet_load --url ws://127.0.0.1:8080/ws --server-pid PID --tables N [--seconds S] [--threads T]
//   tilpet_load --echo-server             (used by the run itself: prints its port, echoes)
//
// Figures: actions a second; the time from an action to the last seat's
// event (median, p99, p99.9); the server's memory per table (resident set
// growth over N); the cores it used (its CPU time over the wall time); its
// CPU time per message sent, against the echo server's per message echoed.
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <nlohmann/json.hpp>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

namespace {

// The defaults stand for options left out of the command line. Seats hold a reference to this
// object, so it must live as long as the io threads run.
struct Args {
    std::string host = "127.0.0.1";
    std::string port = "8080";
    std::string path = "/ws";
    // With 0 proc_stat returns zeros, so the server's CPU and memory figures print as 0 while
    // actions and latency are still measured.
    int server_pid = 0;
    int tables = 100;
    double seconds = 10;
    double ramp_seconds = 3;
    int threads = 4;
    bool echo_server = false;
    bool no_echo = false;
};

// CPU seconds (user + system) and resident bytes of a process.
struct ProcStat {
    double cpu = 0;
    long long rss = 0;
};

// Reads two files under /proc. A pid of 0 or below, or a process that is gone, leaves the fields
// at zero instead of failing. CPU time is a running total, so callers take one reading before and
// one after and subtract.
ProcStat proc_stat(int pid) {
    ProcStat p;
    if (pid <= 0) return p;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The process name stands in parentheses and may itself hold spaces or a ')', so fields are
    // split only after the last one. Skipping ") " makes the state, field 3 of the file, index 0
    // here; field n is therefore at n - 3.
    const auto close = line.rfind(')');
    if (close != std::string::npos) {
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        std::vector<std::string> f;
        while (rest >> field) f.push_back(field);
        // Fields 14 and 15 of the file (utime, stime) are 11 and 12 here.
        if (f.size() > 12) p.cpu = (std::stod(f[11]) + std::stod(f[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    // The kernel gives VmRSS in kB: the 6 skips the label, atoll skips the blanks after it, and
    // 1024 turns the number into bytes.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) p.rss = std::atoll(line.c_str() + 6) * 1024;
    return p;
}

// Every connection needs a descriptor, and N tables open 4N of them here, as many as the echo
// server must accept. A process may raise its soft limit up to the hard one without privileges; if
// the call fails, the old limit stays.
void raise_file_limit() {
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
        r.rlim_cur = r.rlim_max;
        setrlimit(RLIMIT_NOFILE, &r);
    }
}

// What the tables' clients measure, shared by all threads.
struct Figures {
    // Guards only latencies_ms; the counters are atomics, so the seats' threads can bump them
    // without a lock.
    std::mutex mutex;
    std::vector<double> latencies_ms;
    std::atomic<long long> actions{0};
    std::atomic<long long> messages{0};
    std::atomic<long long> bytes{0};
    // Counts `refused` and `error` messages from the first connection on, not only while
    // measuring.
    std::atomic<long long> refusals{0};
    // Tables whose four seats have all joined, not single seats; main compares it with the number
    // of tables.
    std::atomic<int> seated{0};
    // Connections given up after their retries; a failed try that will be repeated is not counted.
    std::atomic<int> failures{0};
    std::atomic<bool> measuring{false};
};

// The text between `"key":` and the next `,` or `}` at depth 0 of a flat
// value (a number, null or a short string).
std::string_view scalar(std::string_view msg, std::string_view key) {
    // Finds the first match anywhere in the message, without parsing it. A string value keeps its
    // quotes: in {"type":"joined","seat":2}, `type` gives "joined" with both quote marks and
    // `seat` gives 2. A missing key gives an empty view. The result points into `msg` and must not
    // outlive it.
    std::string pattern = "\"" + std::string(key) + "\":";
    const auto at = msg.find(pattern);
    if (at == std::string_view::npos) return {};
    const auto start = at + pattern.size();
    const auto end = msg.find_first_of(",}", start);
    return msg.substr(start, end - start);
}

// The JSON array after `"key":`, brackets matched.
std::string_view array(std::string_view msg, std::string_view key) {
    // The pattern includes the '[', so a key whose value is null is not found and gives an empty
    // view, while an empty array gives the two characters []. Stepping back one puts `start` on
    // that bracket, so the result is a complete array that can be parsed.
    std::string pattern = "\"" + std::string(key) + "\":[";
    const auto at = msg.find(pattern);
    if (at == std::string_view::npos) return {};
    const auto start = at + pattern.size() - 1;
    int depth = 0;
    for (auto i = start; i < msg.size(); ++i) {
        if (msg[i] == '[') ++depth;
        if (msg[i] == ']' && --depth == 0) return msg.substr(start, i - start + 1);
    }
    return {};
}

// Table and Seat point at each other, so Table is declared first, and the Seat methods that call
// into it are defined after its body.
class Table;

// One seat's client: acts at once on every decision offered.
class Seat : public std::enable_shared_from_this<Seat> {
public:
    // The stream runs on a strand of its own, so one seat's handlers do not overlap although many
    // threads run the io_context. Each handler holds a shared pointer to the seat, which keeps it
    // alive while an operation is pending.
    Seat(net::io_context& io, const Args& a, Figures& f, std::shared_ptr<Table> table)
        : m_ws(net::make_strand(io)), m_resolver(m_ws.get_executor()), m_args(a), m_figures(f),
          m_table(std::move(table)) {}

    void start() {
        m_resolver.async_resolve(m_args.host, m_args.port,
                                 [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
                                     if (ec) return self->fail(ec);
                                     self->m_endpoints = r;
                                     self->connect();
                                 });
    }

    // May be called from any thread, as Table does for all four seats: the text is posted to this
    // seat's strand, where alone m_out is touched. A queue length of 1 after the push means no
    // write is in flight, so one is started; otherwise the running write's handler goes on to the
    // new text.
    void send(std::string text) {
        net::post(m_ws.get_executor(), [self = shared_from_this(), t = std::move(text)]() mutable {
            self->m_out.push_back(std::move(t));
            if (self->m_out.size() == 1) self->write();
        });
    }

private:
    // A refused connection (a full accept queue) is tried again a few times.
    void fail(beast::error_code ec) {
        // Waits of 200, 400, 600 and 800 ms follow the first four failures, and the fifth is
        // counted as final. A failed name lookup leaves m_endpoints empty and is final at once.
        // The socket is closed first so that the next try opens a new one.
        if (++m_tries < 5 && m_endpoints.size() > 0) {
            beast::get_lowest_layer(m_ws).close();
            m_retry.expires_after(std::chrono::milliseconds(200 * m_tries));
            m_retry.async_wait([self = shared_from_this()](beast::error_code e) {
                if (!e) self->connect();
            });
            return;
        }
        // Prints only the first three failures, so a server that is down does not flood the
        // terminal with a line for each connection.
        if (++m_figures.failures <= 3) std::cerr << "tilpet_load: a connection failed: " << ec.message() << "\n";
    }

    void connect() {
        beast::get_lowest_layer(m_ws).async_connect(
            m_endpoints, [self = shared_from_this()](beast::error_code e, tcp::endpoint) { self->on_connect(e); });
    }

    void on_connect(beast::error_code ec) {
        if (ec) return fail(ec);
        // Without this, Nagle's algorithm could hold back small frames, and the delay would show
        // up as server latency.
        beast::get_lowest_layer(m_ws).socket().set_option(tcp::no_delay(true));
        m_ws.async_handshake(m_args.host, m_args.path, [self = shared_from_this()](beast::error_code e) {
            if (e) return self->fail(e);
            self->on_open();
        });
    }

    void on_open();
    // Starts the next read only after the message is handled and its bytes are consumed, since a
    // stream allows one read at a time and m_buffer would otherwise grow. An error ends the loop
    // without a report.
    void read() {
        m_ws.async_read(m_buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            self->on_message(beast::buffers_to_string(self->m_buffer.data()));
            self->m_buffer.consume(self->m_buffer.size());
            self->read();
        });
    }
    void on_message(const std::string& msg);
    // The front string must stay in the queue until the handler runs, because async_write sends
    // from its memory. After an error no further write starts, and later texts only queue up.
    void write() {
        m_ws.text(true);
        m_ws.async_write(net::buffer(m_out.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            self->m_out.erase(self->m_out.begin());
            if (!self->m_out.empty()) self->write();
        });
    }

    websocket::stream<beast::tcp_stream> m_ws;
    tcp::resolver m_resolver;
    tcp::resolver::results_type m_endpoints;
    // Built from m_ws's executor, so it must be declared after m_ws; its handler then runs on the
    // same strand as the rest of the seat.
    net::steady_timer m_retry{m_ws.get_executor()};
    int m_tries = 0;
    const Args& m_args;
    Figures& m_figures;
    std::shared_ptr<Table> m_table;
    beast::flat_buffer m_buffer;
    std::vector<std::string> m_out;
};

// Four seats of one table and the action whose events are awaited.
class Table {
public:
    explicit Table(Figures& f) : m_figures(f) {}
    std::shared_ptr<Seat> seats[4];

    // The four seats open on different threads; the atomic increment lets exactly one of them see
    // 4 and send the `create`.
    void opened() {
        if (++m_open == 4) seats[0]->send(R"({"v":1,"type":"create","bots":[null,null,null,null],"hands":64})");
    }
    // Runs when a seat receives the new table's id. Seat s of the array takes seat s of the table,
    // and the seat that sent the `create` joins like the others.
    void created(const std::string& table) {
        for (int s = 0; s < 4; ++s)
            seats[s]->send(R"({"v":1,"type":"join","table":")" + table + R"(","seat":)" + std::to_string(s) + "}");
    }
    // The count is not reset for later matches, so it equals 4 once, and a table adds 1 to
    // `seated` however many matches it plays.
    void joined() {
        if (++m_joined == 4) ++m_figures.seated;
    }
    // Each seat reports the end of the match, and only the fourth report starts a new table. This
    // keeps the load going when a match ends within the run, with one `create` per match.
    void match_over() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (++m_ended < 4) return;
        m_ended = 0;
        seats[0]->send(R"({"v":1,"type":"create","bots":[null,null,null,null],"hands":64})");
    }
    // Starts the clock before the action is queued, so the latency includes the client's own
    // sending. If another seat acts before all four were told, the clock and the count start
    // again, and only the later action gives a sample.
    void acted() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sent = Clock::now();
        m_pending = true;
        m_told = 0;
    }
    // A seat was told of an event: the action's latency once all four were.
    void told() {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Events that arrive with no action pending are not counted; the check of m_pending comes
        // first so that m_told stays untouched.
        if (!m_pending || ++m_told < 4) return;
        // Cleared before the check of `measuring`, so an action completed during the warm-up is
        // finished with and leaves no sample.
        m_pending = false;
        if (!m_figures.measuring) return;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - m_sent).count();
        // Taken while the table's mutex is held; keep this order wherever both are needed.
        std::lock_guard<std::mutex> f(m_figures.mutex);
        m_figures.latencies_ms.push_back(ms);
    }

private:
    Figures& m_figures;
    std::atomic<int> m_open{0};
    std::atomic<int> m_joined{0};
    std::mutex m_mutex;
    int m_ended = 0;
    bool m_pending = false;
    int m_told = 0;
    Clock::time_point m_sent;
};

void Seat::on_open() {
    read();
    m_table->opened();
}

// Win when it may; else pass; else let the drawn tile go; else the first.
std::string choose(std::string_view legal, std::string_view drawn) {
    // The `false` makes bad JSON yield a discarded value instead of an exception. That, or an
    // empty list, returns an empty string, which the caller reads as nothing to decide. Each entry
    // must hold a string `kind`.
    const Json list = Json::parse(legal, nullptr, false);
    if (!list.is_array() || list.empty()) return {};
    const Json* pick = &list[0];
    int best = 0;
    for (const Json& a : list) {
        const std::string& kind = a["kind"].get_ref<const std::string&>();
        // `drawn` comes from scalar() with its quotes, so a two-character tile is four characters
        // long and substr(1, 2) strips them. With "5m" drawn and discards of 3p and 5m offered,
        // the ranks are 1 and 2 and the 5m goes.
        const int rank = kind == "self_drawn_win" || kind == "claim_win" ? 4
                         : kind == "pass"                                 ? 3
                         : kind == "discard" && drawn.size() == 4 && a["tile"] == std::string(drawn.substr(1, 2)) ? 2
                                                                                                    : 1;
        // Strictly greater, so the first of several equal choices is kept.
        if (rank > best) {
            best = rank;
            pick = &a;
        }
    }
    return pick->dump();
}

void Seat::on_message(const std::string& msg) {
    // What the four clients of a table receive is what the server sent, so this count is the
    // divisor for its CPU time per message.
    if (m_figures.measuring) {
        ++m_figures.messages;
        m_figures.bytes += static_cast<long long>(msg.size());
    }
    const std::string_view type = scalar(msg, "type");
    if (type == "\"observation\"") {
        const std::string_view events = array(msg, "events");
        // An empty array is the two characters [], so more than 2 means at least one event. told()
        // must come before acted() below: this observation answers the earlier action, and would
        // otherwise count towards the one it is about to trigger.
        if (events.size() > 2) m_table->told();
        const std::string action = choose(array(msg, "legal"), scalar(msg, "drawn"));
        if (action.empty()) return;
        m_table->acted();
        if (m_figures.measuring) ++m_figures.actions;
        // The step goes back exactly as received, as raw text, so it needs no conversion to a
        // number.
        send(R"({"v":1,"type":"act","step":)" + std::string(scalar(msg, "step")) + R"(,"action":)" + action + "}");
    } else if (type == "\"created\"") {
        const std::string_view t = scalar(msg, "table");
        // Drops the quotes that scalar() leaves around the id.
        m_table->created(std::string(t.substr(1, t.size() - 2)));
    } else if (type == "\"joined\"") {
        m_table->joined();
    } else if (type == "\"match_end\"") {
        m_table->match_over();
    } else if (type == "\"refused\"" || type == "\"error\"") {
        ++m_figures.refusals;
    }
}

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    // The index is rounded down, with no interpolation: for 4 samples and p = 0.5 it is 1, the
    // second smallest. nth_element reorders `v`, which does no harm to later calls because they
    // select again from whatever order they find.
    const auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

// The io_context needs pending work or a work guard before this call, or the threads return at
// once. The caller must stop the context and join the threads before either is destroyed.
void run_pool(net::io_context& io, int threads, std::vector<std::thread>& pool) {
    for (int i = 0; i < threads; ++i) pool.emplace_back([&io] { io.run(); });
}

// ---- The echo server and its clients ---------------------------------------

class EchoSession : public std::enable_shared_from_this<EchoSession> {
public:
    explicit EchoSession(tcp::socket s) : m_ws(std::move(s)) {}
    void start() {
        m_ws.async_accept([self = shared_from_this()](beast::error_code ec) {
            if (!ec) self->read();
        });
    }

private:
    // Reads and writes take turns on one buffer. It is consumed only once the write has finished,
    // because the echo is sent straight from its memory.
    void read() {
        m_ws.async_read(m_buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            self->m_ws.text(self->m_ws.got_text());
            self->m_ws.async_write(self->m_buffer.data(), [self](beast::error_code e, std::size_t) {
                if (e) return;
                self->m_buffer.consume(self->m_buffer.size());
                self->read();
            });
        });
    }
    websocket::stream<beast::tcp_stream> m_ws;
    beast::flat_buffer m_buffer;
};

// Each accept starts the next, after an error too, so one is pending at all times and keeps
// io.run() from returning. The handler refers to the acceptor and the context, which live in
// echo_server's frame. Each socket gets its own strand.
void accept_echo(tcp::acceptor& acceptor, net::io_context& io) {
    acceptor.async_accept(net::make_strand(io), [&acceptor, &io](beast::error_code ec, tcp::socket s) {
        if (!ec) {
            s.set_option(tcp::no_delay(true));
            std::make_shared<EchoSession>(std::move(s))->start();
        }
        accept_echo(acceptor, io);
    });
}

int echo_server(int threads) {
    raise_file_limit();
    net::io_context io(threads);
    // Port 0 lets the system pick a free one, which the acceptor then reports.
    tcp::acceptor acceptor(io, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    acceptor.listen(net::socket_base::max_listen_connections);
    // The parent reads this line through a pipe. The flush matters: output to a pipe is buffered,
    // and the process goes on to run without returning.
    std::cout << acceptor.local_endpoint().port() << std::endl;
    accept_echo(acceptor, io);
    std::vector<std::thread> pool;
    // The calling thread runs the context as well, so `threads` counts it; with 1 the pool stays
    // empty.
    run_pool(io, threads - 1, pool);
    io.run();
    return 0;
}

class EchoClient : public std::enable_shared_from_this<EchoClient> {
public:
    EchoClient(net::io_context& io, std::string port, std::string payload, std::atomic<long long>& echoed,
               std::atomic<bool>& measuring)
        : m_ws(net::make_strand(io)), m_port(std::move(port)), m_payload(std::move(payload)), m_echoed(echoed),
          m_measuring(measuring) {}
    void start() {
        tcp::endpoint at(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(std::stoi(m_port)));
        beast::get_lowest_layer(m_ws).async_connect(at, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return;
            beast::get_lowest_layer(self->m_ws).socket().set_option(tcp::no_delay(true));
            self->m_ws.async_handshake("127.0.0.1", "/", [self](beast::error_code e) {
                if (!e) self->send();
            });
        });
    }

private:
    // Keeps one message in flight per connection and sends the next when the echo is back, so the
    // rate is set by how fast the server answers. m_payload is not changed between sends, so every
    // write can use its memory directly.
    void send() {
        m_ws.text(true);
        m_ws.async_write(net::buffer(m_payload), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            self->m_ws.async_read(self->m_buffer, [self](beast::error_code e, std::size_t) {
                if (e) return;
                self->m_buffer.consume(self->m_buffer.size());
                if (self->m_measuring) ++self->m_echoed;
                self->send();
            });
        });
    }
    websocket::stream<beast::tcp_stream> m_ws;
    std::string m_port, m_payload;
    beast::flat_buffer m_buffer;
    std::atomic<long long>& m_echoed;
    std::atomic<bool>& m_measuring;
};

bool parse_args(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string k = argv[i];
        // A missing value gives an empty string, which atoi and atof turn into 0; for --tables,
        // --seconds and --threads the final check then refuses it.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (k == "--url") {
            std::string url = next();
            if (url.rfind("ws://", 0) != 0) return false;
            url = url.substr(5);
            const auto slash = url.find('/');
            a.path = slash == std::string::npos ? "/" : url.substr(slash);
            const std::string hostport = url.substr(0, slash);
            const auto colon = hostport.rfind(':');
            a.host = hostport.substr(0, colon);
            a.port = colon == std::string::npos ? "80" : hostport.substr(colon + 1);
        } else if (k == "--server-pid") {
            a.server_pid = std::atoi(next().c_str());
        } else if (k == "--tables") {
            a.tables = std::atoi(next().c_str());
        } else if (k == "--seconds") {
            a.seconds = std::atof(next().c_str());
        } else if (k == "--ramp") {
            a.ramp_seconds = std::atof(next().c_str());
        } else if (k == "--threads") {
            a.threads = std::atoi(next().c_str());
        } else if (k == "--echo-server") {
            a.echo_server = true;
        } else if (k == "--no-echo") {
            a.no_echo = true;
        } else {
            return false;
        }
    }
    return a.tables > 0 && a.seconds > 0 && a.threads > 0;
}

// Runs the echo server as a child of this process and returns its pid and port.
int spawn_echo_server(int threads, std::string& port) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        // The child's standard output becomes the pipe, which survives the exec, so the port it
        // prints reaches the parent.
        dup2(pipe_fds[1], 1);
        close(pipe_fds[0]);
        const std::string t = std::to_string(threads);
        execl("/proc/self/exe", "tilpet_load", "--echo-server", "--threads", t.c_str(), static_cast<char*>(nullptr));
        // Reached only if the exec failed; _exit leaves without running the parent's exit handlers
        // or flushing its copied buffers.
        _exit(127);
    }
    // The parent must close its own write end, or the read below could not see the end of the pipe
    // when the child dies without printing. A failed fork ends the same way: the read returns 0
    // and the result is -1.
    close(pipe_fds[1]);
    char buf[32] = {};
    const ssize_t n = read(pipe_fds[0], buf, sizeof buf - 1);
    close(pipe_fds[0]);
    if (n <= 0) return -1;
    port = std::string(buf, static_cast<std::size_t>(n));
    port.erase(port.find_last_not_of("\r\n") + 1);
    return pid;
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    if (!parse_args(argc, argv, a)) {
        std::cerr << "usage: tilpet_load --url ws://HOST:PORT/ws --server-pid PID --tables N [--seconds S] "
                     "[--ramp S] [--threads T] [--no-echo]\n";
        return 2;
    }
    if (a.echo_server) return echo_server(a.threads);
    raise_file_limit();

    // The tables: 4N clients, each table created by its first seat.
    const ProcStat idle = proc_stat(a.server_pid);
    // Seats and tables keep references to this object, so it is declared before them and before
    // the io_context.
    Figures f;
    net::io_context io(a.threads);
    std::vector<std::shared_ptr<Table>> tables;
    for (int t = 0; t < a.tables; ++t) {
        auto table = std::make_shared<Table>(f);
        for (int s = 0; s < 4; ++s) table->seats[s] = std::make_shared<Seat>(io, a, f, table);
        tables.push_back(table);
    }
    std::vector<std::thread> pool;
    // Made before the threads start, since no connection is under way yet and run() would return
    // for lack of work.
    auto guard = net::make_work_guard(io);
    run_pool(io, a.threads, pool);
    // Connections opened in batches over the ramp, not all at once.
    const auto ramp_start = Clock::now();
    for (int t = 0; t < a.tables; ++t) {
        for (auto& s : tables[t]->seats) s->start();
        // Due times are counted from the start of the ramp, so a late wake-up does not push back
        // the rest. With 3 seconds and 100 tables, the first pause ends at 0.03 s and the last at
        // 3 s.
        const auto due = ramp_start + std::chrono::duration<double>(a.ramp_seconds * (t + 1) / a.tables);
        std::this_thread::sleep_until(due);
    }
    const auto seat_deadline = Clock::now() + std::chrono::seconds(60);
    // Ends when all tables are seated, after 60 seconds, or at the first connection given up,
    // since its table could not fill.
    while (f.seated < a.tables && Clock::now() < seat_deadline && f.failures == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (f.seated < a.tables) {
        std::cerr << "tilpet_load: " << f.seated << " of " << a.tables << " tables seated, " << f.failures
                  << " connections failed\n";
        guard.reset();
        // Open connections always have a read pending, so without stop() the threads would not
        // return and the joins would hang.
        io.stop();
        for (auto& t : pool) t.join();
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));  // every table under way
    const ProcStat before = proc_stat(a.server_pid);
    const ProcStat self_before = proc_stat(getpid());
    const auto t0 = Clock::now();
    f.measuring = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(a.seconds));
    f.measuring = false;
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const ProcStat after = proc_stat(a.server_pid);
    const ProcStat self_after = proc_stat(getpid());
    std::vector<double> lat;
    {
        // The io threads are still running, and one that saw `measuring` set may be adding its
        // sample now. Working on a copy also lets percentile() reorder it.
        std::lock_guard<std::mutex> lock(f.mutex);
        lat = f.latencies_ms;
    }
    const double server_cpu = after.cpu - before.cpu;
    // 5 CPU seconds over 1,000,000 messages give 5 us each; with no messages the result is 0
    // instead of a division by zero.
    const double per_message_us = f.messages ? server_cpu / static_cast<double>(f.messages) * 1e6 : 0;
    const long long mean_bytes = f.messages ? f.bytes / f.messages : 0;
    std::printf("tables %d, clients %d, %.1f s measured, %d client threads using %.2f cores\n", a.tables,
                4 * a.tables, wall, a.threads, (self_after.cpu - self_before.cpu) / wall);
    std::printf("actions/s %.0f, messages/s %.0f (mean %lld bytes), refusals %lld\n",
                static_cast<double>(f.actions) / wall, static_cast<double>(f.messages) / wall, mean_bytes,
                f.refusals.load());
    std::printf("action to last seat's event: median %.2f ms, p99 %.2f ms, p99.9 %.2f ms (%zu samples)\n",
                percentile(lat, 0.5), percentile(lat, 0.99), percentile(lat, 0.999), lat.size());
    std::printf("server: %.2f cores, resident %.1f MiB (%.1f KiB per table over the idle %.1f MiB), "
                "%.2f us CPU per message sent\n",
                server_cpu / wall, static_cast<double>(after.rss) / 1048576.0,
                static_cast<double>(after.rss - idle.rss) / 1024.0 / a.tables, static_cast<double>(idle.rss) / 1048576.0,
                per_message_us);
    guard.reset();
    io.stop();
    // Joined before the echo run, so these clients take no CPU from it and the fork happens with
    // only the main thread left.
    for (auto& t : pool) t.join();
    tables.clear();
    // Without a mean size there is nothing to compare with, so the echo run is left out.
    if (a.no_echo || mean_bytes == 0) return 0;

    // The framework's floor: the same connections echoing messages of the
    // same mean size, as fast as they are answered.
    std::string port;
    const int echo_pid = spawn_echo_server(std::max(1, a.threads), port);
    if (echo_pid <= 0) {
        std::cerr << "tilpet_load: the echo server did not start\n";
        return 1;
    }
    net::io_context eio(a.threads);
    std::atomic<long long> echoed{0};
    std::atomic<bool> measuring{false};
    // The text around the padding is 29 characters, so a mean of 500 gives 470 x's and a payload
    // of 499 bytes. A mean below 30 gives no padding.
    const std::string payload = "{\"v\":1,\"type\":\"ping\",\"id\":\"" + std::string(static_cast<std::size_t>(std::max(0LL, mean_bytes - 30)), 'x') + "\"}";
    std::vector<std::shared_ptr<EchoClient>> clients;
    for (int i = 0; i < 4 * a.tables; ++i) clients.push_back(std::make_shared<EchoClient>(eio, port, payload, echoed, measuring));
    auto eguard = net::make_work_guard(eio);
    std::vector<std::thread> epool;
    run_pool(eio, a.threads, epool);
    for (auto& c : clients) c->start();
    // The echo clients all connect at once and do not report when they are ready, so this pause
    // gives them time before the window opens.
    std::this_thread::sleep_for(std::chrono::duration<double>(a.ramp_seconds + 1));
    const ProcStat e0 = proc_stat(echo_pid);
    const auto et0 = Clock::now();
    measuring = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(a.seconds));
    measuring = false;
    const double ewall = std::chrono::duration<double>(Clock::now() - et0).count();
    const ProcStat e1 = proc_stat(echo_pid);
    // One count covers a message received and sent back, so this is the cost of a whole round trip
    // through the echo server.
    const double echo_us = echoed ? (e1.cpu - e0.cpu) / static_cast<double>(echoed) * 1e6 : 0;
    std::printf("echo server: %.0f messages/s of %lld bytes, %.2f cores, %.2f us CPU per message echoed\n",
                static_cast<double>(echoed) / ewall, mean_bytes, (e1.cpu - e0.cpu) / ewall, echo_us);
    // With 12 us per table message and 8 us per echo this prints 1.50; it prints 0.00 when the
    // echo run gave no cost.
    std::printf("cost per event / echo floor: %.2f\n", echo_us > 0 ? per_message_us / echo_us : 0.0);
    // The echo server has no end of its own, since an accept is always pending, so the signal is
    // what stops it.
    kill(echo_pid, SIGTERM);
    eguard.reset();
    eio.stop();
    for (auto& t : epool) t.join();
    return 0;
}
