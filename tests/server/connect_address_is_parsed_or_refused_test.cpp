// The seat address of `tilpet play --connect`: the accepted forms give the
// host, port, path and join fields; everything else is refused with a reason.
#include <tilpet/table_client.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using tilpet::server::ConnectTarget;
using tilpet::server::parse_connect_url;

struct Good {
    const char* url;
    const char* host;
    const char* port;
    const char* path;
    const char* table;
    int seat;
    const char* token;
};

constexpr Good kGood[] = {
    {"ws://127.0.0.1:8080/ws?table=t3f9a1c2e&seat=0", "127.0.0.1", "8080", "/ws", "t3f9a1c2e", 0, ""},
    {"ws://example.test/ws?seat=3&table=tx", "example.test", "80", "/ws", "tx", 3, ""},
    {"ws://h:1?table=a&seat=2", "h", "1", "/", "a", 2, ""},
    {"ws://h:65535/ws?token=3b0c6f0e5d7a41c29e8f0a5b6c7d8e9f", "h", "65535", "/ws", "", -1,
     "3b0c6f0e5d7a41c29e8f0a5b6c7d8e9f"},
};

TEST(connect_address, accepted_forms_give_every_field) {
    for (const Good& g : kGood) {
        ConnectTarget t;
        std::string error;
        ASSERT_TRUE(parse_connect_url(g.url, t, error)) << g.url << ": " << error;
        EXPECT_EQ(t.host, g.host) << g.url;
        EXPECT_EQ(t.port, g.port) << g.url;
        EXPECT_EQ(t.path, g.path) << g.url;
        EXPECT_EQ(t.table, g.table) << g.url;
        EXPECT_EQ(t.seat, g.seat) << g.url;
        EXPECT_EQ(t.token, g.token) << g.url;
    }
}

TEST(connect_address, malformed_addresses_are_refused_with_a_reason) {
    constexpr const char* kBad[] = {
        "http://h:8080/ws?table=a&seat=0",  // another scheme
        "wss://h:8080/ws?table=a&seat=0",   // no TLS in this client
        "ws://:8080/ws?table=a&seat=0",     // no host
        "ws://h:0/ws?table=a&seat=0",       // port out of range
        "ws://h:65536/ws?table=a&seat=0",
        "ws://h:80x/ws?table=a&seat=0",
        "ws://h:8080/ws",                   // no seat named
        "ws://h:8080/ws?table=a",           // a table without a seat
        "ws://h:8080/ws?seat=1",            // a seat without a table
        "ws://h:8080/ws?table=a&seat=4",    // seat out of range
        "ws://h:8080/ws?table=a&seat=-1",
        "ws://h:8080/ws?table=a&seat=0&colour=red",  // unknown key
        "ws://h:8080/ws?token=XYZ",         // not hexadecimal
        "ws://h:8080/ws?table=&seat=0",     // empty table
    };
    for (const char* url : kBad) {
        ConnectTarget t;
        std::string error;
        EXPECT_FALSE(parse_connect_url(url, t, error)) << url;
        EXPECT_FALSE(error.empty()) << url;
        EXPECT_EQ(error.find('\n'), std::string::npos) << url;
    }
}

}  // namespace
