// A seat's connection to a table server: the address given on the command
// line, and one WebSocket that sends and receives the protocol's JSON text
// frames (docs/protocol.md), every wait bounded by a timeout.
#ifndef TILPET_TABLE_CLIENT_H
#define TILPET_TABLE_CLIENT_H

#include <memory>
#include <string>

namespace tilpet {
namespace server {

// ws://HOST:PORT/ws?table=ID&seat=N, or ws://HOST:PORT/ws?token=T to take a
// held seat back. The query is read by the client (it becomes the `join`
// message); only the path goes to the server.
struct ConnectTarget {
    std::string host;
    std::string port = "80";
    std::string path = "/";
    std::string table;
    int seat = -1;
    std::string token;
};

// False, with a one-line reason, for anything but the forms above: another
// scheme, no host, a port outside 1 to 65535, a seat outside 0 to 3, an
// unknown query key, neither a table and seat nor a token.
bool parse_connect_url(const std::string& url, ConnectTarget& out, std::string& error);

class TableClient {
public:
    TableClient();
    ~TableClient();
    TableClient(const TableClient&) = delete;
    TableClient& operator=(const TableClient&) = delete;

    // Resolves, connects and upgrades within `seconds`; false, with a
    // one-line reason, when any of it is refused or too slow.
    bool open(const ConnectTarget& target, double seconds, std::string& error);
    bool send(const std::string& text, std::string& error);
    // One text frame within `seconds`. False with `error` set when the
    // connection closed or failed; false with `error` empty on a timeout
    // (the connection stays usable).
    bool receive(std::string& text, double seconds, std::string& error);
    bool is_open() const;
    void close();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace server
}  // namespace tilpet

#endif  // TILPET_TABLE_CLIENT_H
