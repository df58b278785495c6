// The server's store: what must outlive the process. Tables and their
// seats, the hand under way (its seed and every decision taken, written
// before anyone is told of it) and the finished hands' logs.
//
// The interface knows nothing of SQLite, so that a store shared by several
// machines is a new implementation of it (docs/deploy.md).
#ifndef TILPET_SERVER_STORE_H
#define TILPET_SERVER_STORE_H

#include <tilpet/game.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tilpet {
namespace server {

struct TableSettings {
    std::string name;
    std::string rules = "standard";
    bool honours = true;
    bool flowers = false;
    int hands = 4;
    std::array<std::string, game::kSeats> bots;  // empty: a seat for a person
    std::string stand_in = "efficiency";
};

struct StoredSeat {
    std::string token_hash;  // hex SHA-256 of the seat's token; empty: no person holds it
    std::string name;
};

// A table the store holds that has not ended its match.
struct StoredTable {
    std::string id;
    TableSettings settings;
    std::array<StoredSeat, game::kSeats> seats;
    std::array<int, game::kSeats> match_scores{};
    int hand = -1;               // the latest hand begun, -1 before the first
    bool hand_finished = false;  // that hand ended (its log is kept)
    std::uint64_t seed = 0;      // that hand's seed
    std::vector<game::Action> actions;  // the decisions taken in it, in order
};

class Store {
public:
    virtual ~Store() = default;
    // Each call is one durable write; false (with error() set) when the
    // write did not happen.
    virtual bool create_table(const std::string& id, const TableSettings& settings) = 0;
    virtual bool set_seat(const std::string& id, int seat, const StoredSeat& person) = 0;
    virtual bool begin_hand(const std::string& id, int hand, std::uint64_t seed) = 0;
    virtual bool add_action(const std::string& id, int hand, int step, const game::Action& action) = 0;
    virtual bool finish_hand(const std::string& id, int hand, const std::string& log,
                             const std::array<int, game::kSeats>& match_scores) = 0;
    virtual bool finish_table(const std::string& id) = 0;
    // Every table whose match has not ended, with its latest hand.
    virtual bool unfinished(std::vector<StoredTable>& out) = 0;
    // The log of a finished hand, or false.
    virtual bool hand_log(const std::string& id, int hand, std::string& log) = 0;
    virtual std::string error() const = 0;
};

// A SQLite database in WAL mode at `path`, created when missing. Null,
// with `error` set, when it cannot be opened.
std::unique_ptr<Store> open_sqlite_store(const std::string& path, std::string& error);

// An action as one integer and back, for stores; false for bytes that are
// no action.
std::int64_t pack_action(const game::Action& a);
bool unpack_action(std::int64_t v, game::Action& a);

}  // namespace server
}  // namespace tilpet

#endif  // TILPET_SERVER_STORE_H
