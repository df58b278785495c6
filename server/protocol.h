// The protocol's messages (docs/protocol.md): requests read from a
// client's text, and what the server writes for each recipient.
//
// A seat's observation is written from the engine's Observation of that
// seat, and a spectator's from the engine's observation of no seat, so
// nothing the engine hides from a seat can reach its messages: the writer
// never sees the table itself. Only the end of a hand reads the table.
#ifndef TILPET_SERVER_PROTOCOL_H
#define TILPET_SERVER_PROTOCOL_H

#include "store.h"

#include <tilpet/game.h>

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <string_view>

namespace tilpet {
namespace server {

using Json = nlohmann::json;

constexpr int kProtocol = 1;
constexpr int kMaxHands = 64;
constexpr std::size_t kMaxNameBytes = 40;

enum class RequestType { Lobby, Create, Join, Leave, Watch, Act, Ping };

struct Request {
    RequestType type = RequestType::Lobby;
    TableSettings settings;  // create
    std::string table;       // join, watch
    int seat = -1;           // join
    std::string name;        // join
    std::string token;       // join by token
    int step = -1;           // act
    game::Action action;     // act (its seat is filled in by the table)
    Json id;                 // ping
};

// Reads one client frame. False with `reason` (a protocol error reason:
// bad_json, bad_version, unknown_type, bad_field) and `message` set.
bool parse_request(std::string_view text, Request& out, std::string& reason, std::string& message);

// "5m" and back; false for anything but a tile of the notation.
bool parse_tile(std::string_view text, Tilpet& t);
Json tile_json(Tilpet t);  // null for a tile that is hidden or none

bool rule_set_of(const std::string& name, game::RuleSet& out);

// What the lobby and every observation say of a seat's holder.
struct SeatHolder {
    enum Kind { Open, Person, Bot } kind = Open;
    std::string name;
    std::string bot;
    bool connected = false;
};

// The public facts of a table beyond the engine's observation.
struct TableFacts {
    const std::string* table = nullptr;
    int hand = 0;
    const std::array<SeatHolder, game::kSeats>* holders = nullptr;
    const std::array<int, game::kSeats>* match_scores = nullptr;
    // The tile each meld entry was claimed with, in meld order (no tile for
    // a seat's own kongs), read from the public events.
    std::array<std::array<Tilpet, 4>, game::kSeats> claimed{};
};

// Fills facts.claimed from the table's events; public on every seat's view.
void claimed_tiles(const game::Event* events, int count, TableFacts& facts);

// The observation for obs.seat (kNoSeat: a spectator) with its legal
// actions, the public events given (each filtered for the recipient) and
// the milliseconds left on its turn timer (negative: none).
std::string observation_message(const game::Observation& obs, const TableFacts& facts, const game::Action* legal,
                                int legal_count, const game::Event* events, int event_count, long deadline_ms);

// Every hand revealed, the points broken down and the seed: only once the
// hand is finished.
std::string hand_end_message(const game::Table& table, const TableFacts& facts,
                             const std::array<int, game::kSeats>& scores_after, long next_hand_ms);

Json seat_holder_json(int seat, const SeatHolder& h);
std::string message(const char* type, Json body = Json::object());
std::string refusal(const char* request, const char* reason, const std::string& text);
std::string protocol_error(const std::string& reason, const std::string& text);

}  // namespace server
}  // namespace tilpet

#endif  // TILPET_SERVER_PROTOCOL_H
