// The seat's WebSocket client never waits past its timeout: a refused
// port and a server that accepts but never upgrades fail in time, and a
// receive that times out leaves the connection usable for the next frame.
#include <tilpet/table_client.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

namespace net = boost::asio;
namespace websocket = boost::beast::websocket;
using tcp = net::ip::tcp;
using tilpet::server::ConnectTarget;
using tilpet::server::TableClient;
using Clock = std::chrono::steady_clock;

ConnectTarget local(unsigned short port) {
    ConnectTarget t;
    t.host = "127.0.0.1";
    t.port = std::to_string(port);
    t.path = "/ws";
    return t;
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

TEST(seat_client, refused_port_fails_at_once_with_one_line) {
    net::io_context io;
    tcp::acceptor probe(io, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    const unsigned short port = probe.local_endpoint().port();
    probe.close();  // nobody listens there now

    TableClient client;
    std::string error;
    const auto start = Clock::now();
    EXPECT_FALSE(client.open(local(port), 5, error));
    EXPECT_LT(seconds_since(start), 2.0);
    EXPECT_NE(error.find("cannot connect to 127.0.0.1:" + std::to_string(port)), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_FALSE(client.is_open());
}

TEST(seat_client, silent_server_times_out_the_upgrade) {
    net::io_context io;
    tcp::acceptor acceptor(io, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    // The kernel completes the TCP handshake from the backlog; nothing ever
    // answers the HTTP upgrade.
    TableClient client;
    std::string error;
    const auto start = Clock::now();
    EXPECT_FALSE(client.open(local(acceptor.local_endpoint().port()), 0.3, error));
    const double took = seconds_since(start);
    EXPECT_GE(took, 0.25);
    EXPECT_LT(took, 2.0);
    EXPECT_NE(error.find("timed out"), std::string::npos) << error;
}

TEST(seat_client, receive_timeout_keeps_the_connection_for_the_next_frame) {
    net::io_context io;
    tcp::acceptor acceptor(io, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    std::string echoed;
    std::thread server([&] {
        tcp::socket socket(io);
        acceptor.accept(socket);
        websocket::stream<tcp::socket> ws(std::move(socket));
        ws.accept();
        boost::beast::flat_buffer in;
        ws.read(in);  // the client speaks first; the answer comes late
        echoed = boost::beast::buffers_to_string(in.data());
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        ws.text(true);
        ws.write(net::buffer(std::string(R"({"v":1,"type":"pong","id":1})")));
        boost::beast::error_code ignored;
        ws.close(websocket::close_code::normal, ignored);
    });

    TableClient client;
    std::string error;
    ASSERT_TRUE(client.open(local(acceptor.local_endpoint().port()), 5, error)) << error;
    ASSERT_TRUE(client.send(R"({"v":1,"type":"ping","id":1})", error)) << error;
    std::string text;
    const auto start = Clock::now();
    EXPECT_FALSE(client.receive(text, 0.05, error));
    EXPECT_TRUE(error.empty()) << "a timeout is not a failure: " << error;
    EXPECT_LT(seconds_since(start), 0.3);
    EXPECT_TRUE(client.is_open());
    ASSERT_TRUE(client.receive(text, 5, error)) << error;
    EXPECT_EQ(text, R"({"v":1,"type":"pong","id":1})");
    // The server's close is a failure with a reason, not a timeout.
    EXPECT_FALSE(client.receive(text, 5, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(client.is_open());
    server.join();
    EXPECT_EQ(echoed, R"({"v":1,"type":"ping","id":1})");
}

}  // namespace
