/*
 * Declares the serve subcommand and turns its parsed options into a running table server.
 * add_serve_command binds each option to a field of the caller's ServeArgs, so that object must
 * stay in place until parsing is done and run_serve has been called with it. run_serve then
 * completes the same object: it splits the listen text into host and port, settles which resource
 * pack to use, and hands over to the server, whose result becomes the exit code.
 */
#include "serve_command.h"

#include "pack_path.h"

#include <iostream>

namespace cli {

// The values already in a serve as the defaults: capture_default_str copies them into the help
// text as each option is added, so a changed default must be set before this call. Range checks
// run during parsing, so run_serve sees only numbers within them.
CLI::App* add_serve_command(CLI::App& app, ServeArgs& a) {
    tilpet::server::ServeOptions& o = a.options;
    CLI::App* cmd = app.add_subcommand(
        "serve", "Hold tables for people and bots over WebSocket (docs/protocol.md); SIGTERM closes cleanly");
    cmd->add_option("--listen", a.listen, "HOST:PORT to listen on (port 0: any free one)")->capture_default_str();
    cmd->add_option("--threads", o.threads, "Threads of the server (0: one per core)")
        ->check(CLI::Range(0, 1024))
        ->capture_default_str();
    cmd->add_option("--db", o.db, "The SQLite database of the tables and their logs")->capture_default_str();
    cmd->add_option("--static", o.static_dir, "Directory of the browser client's files (default: none served)");
    cmd->add_option("--pack", o.pack, "Resource pack whose tile sheets are served (default: as for table)");
    cmd->add_flag("--no-pack", a.no_pack, "Serve no tile sheets");
    cmd->add_option("--turn-seconds", o.turn_seconds, "Time a person has to act before the safe default is played")
        ->check(CLI::Range(0.05, 3600.0))
        ->capture_default_str();
    cmd->add_option("--grace", o.grace_seconds, "Seconds a dropped person's seat is kept for their token")
        ->check(CLI::Range(0.0, 86400.0))
        ->capture_default_str();
    cmd->add_option("--hand-pause", o.hand_pause_seconds, "Seconds between the hands of a match")
        ->check(CLI::Range(0.0, 600.0))
        ->capture_default_str();
    cmd->add_option("--bot-delay", o.bot_delay_seconds, "Seconds a bot waits before it acts (0: at once)")
        ->check(CLI::Range(0.0, 60.0))
        ->capture_default_str();
    cmd->add_option("--handshake-seconds", o.handshake_seconds,
                    "Seconds a connection has to send its request or finish the upgrade")
        ->check(CLI::Range(0.1, 600.0))
        ->capture_default_str();
    cmd->add_option("--max-connections", o.max_connections, "Connections held at once (0: the open-file limit's)")
        ->check(CLI::Range(0, 1 << 20));
    cmd->add_option("--max-tables", o.max_tables, "Tables held at once")->check(CLI::Range(1, 1 << 20))->capture_default_str();
    cmd->add_option("--rate", o.messages_per_second, "Messages a second a connection may send on average")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    cmd->add_option("--burst", o.burst, "Messages a connection may send at once")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    cmd->add_option("--send-queue", o.send_queue_bytes, "Bytes queued for a slow reader before it is closed")
        ->check(CLI::Range(4096, 1 << 30))
        ->capture_default_str();
    return cmd;
}

int run_serve(ServeArgs& a) {
    tilpet::server::ServeOptions& o = a.options;
    // The last colon is the separator, since an IPv6 host holds colons of its own: "[::1]:8080"
    // splits into "[::1]" and "8080".
    const auto colon = a.listen.rfind(':');
    int port = -1;
    // The port must be one to five digits and nothing else. The colon and five digits make 6
    // characters, which keeps stoi from overflowing; 99999 still gets through and is refused by
    // the range test below. A missing colon leaves port at -1.
    if (colon != std::string::npos && colon + 1 < a.listen.size() &&
        a.listen.find_first_not_of("0123456789", colon + 1) == std::string::npos && a.listen.size() - colon <= 6)
        port = std::stoi(a.listen.substr(colon + 1));
    // A colon at position 0 means an empty host, so ":8080" is refused as well.
    if (port < 0 || port > 65535 || colon == 0) {
        std::cerr << "tilpet: --listen takes HOST:PORT, e.g. 127.0.0.1:8080\n";
        return 2;
    }
    o.host = a.listen.substr(0, colon);
    // Takes the brackets off an IPv6 host, "[::1]" becoming "::1".
    if (o.host.size() > 2 && o.host.front() == '[' && o.host.back() == ']') o.host = o.host.substr(1, o.host.size() - 2);
    o.port = static_cast<unsigned short>(port);
    // The no-pack flag wins over a pack named on the command line.
    if (a.no_pack) {
        o.pack.clear();
    } else if (o.pack.empty()) {
        std::string error;
        o.pack = default_pack(error);
        // A default pack that can't be found is no reason to stop: the server starts without tile
        // sheets and says why.
        if (o.pack.empty()) std::cerr << "tilpet serve: no tile sheets served: " << error << "\n";
    }
    return tilpet::server::serve(o, std::cout, std::cerr);
}

}  // namespace cli
