// tilpet: the table server. It holds the tables and the one true state of
// each hand; clients speak the JSON protocol of docs/protocol.md over a
// WebSocket and receive only what their seat may see.
#ifndef TILPET_SERVER_H
#define TILPET_SERVER_H

#include <cstddef>
#include <ostream>
#include <string>

namespace tilpet {
namespace server {

struct ServeOptions {
    std::string host = "127.0.0.1";
    unsigned short port = 8080;      // 0: any free port (printed at start)
    int threads = 0;                 // 0: one per core
    std::string db = "tilpet-tables.db";
    std::string static_dir;          // the browser client's files; empty: none served
    std::string pack;                // the tile pack (directory or .zip); empty: no sheets
    double turn_seconds = 20;
    double grace_seconds = 60;
    double hand_pause_seconds = 3;
    double bot_delay_seconds = 0.5;  // a bot's pause before it acts, for people to follow
    double handshake_seconds = 10;   // to send a whole HTTP request or finish the upgrade
    int max_connections = 0;         // 0: as many as the open-file limit allows
    int max_tables = 20000;
    // Hostile clients: a frame's size, a connection's rate of messages
    // (average and burst), and the bytes queued for a slow reader.
    int messages_per_second = 50;
    int burst = 100;
    std::size_t frame_bytes = 16384;
    std::size_t send_queue_bytes = 256 * 1024;
};

// Serves until SIGTERM or SIGINT, then closes every connection (the tables
// stay in the database and go on after a restart). Returns the process's
// exit code: 0 after a clean close, 1 when the server could not start.
int serve(const ServeOptions& options, std::ostream& out, std::ostream& err);

}  // namespace server
}  // namespace tilpet

#endif  // TILPET_SERVER_H
