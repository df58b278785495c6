// Where the play window's hands come from: a table that plays seat 0's
// decisions and shows the window seat 0's view of it. LocalTable is the
// table engine with bots at seats 1 to 3, in this process; a table across
// a network gives the window the same view.
#ifndef TILPET_WINDOW_TABLE_SOURCE_H
#define TILPET_WINDOW_TABLE_SOURCE_H

#include <tilpet/bots.h>
#include <tilpet/game.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tilpet {
namespace window {

// The window's seat.
constexpr int kLocalSeat = 0;

// What the window may know of a hand: seat 0's observation, the events of
// the hand it may read, the wall's size; at the end the result and every
// seat's concealed tiles.
struct HandView {
    std::uint64_t seed = 0;
    tilpet::game::Observation obs;
    const tilpet::game::Event* events = nullptr;
    int eventCount = 0;
    int wallSize = 0;
    int wallFront = 0;  // wall places drawn from the front
    int wallBack = 0;   // one past the last place left (replacements come from the end)
    int steps = 0;      // decisions taken at the table
    bool finished = false;
    tilpet::game::Result result;
    // At the end of the hand: every seat's concealed tiles and drawn tile.
    _UserTilpetData revealed[tilpet::game::kSeats] = {};
    bool revealedDrawn[tilpet::game::kSeats] = {};
    Tilpet revealedTile[tilpet::game::kSeats] = {};
};

class TableSource {
public:
    virtual ~TableSource() = default;
    // Deals a hand with the seed, the dealer and the round's wind (0 East to
    // 3 North). False, with a message, when no hand can be dealt.
    virtual bool deal(std::uint64_t seed, int dealer, int prevalent, std::string& error) = 0;
    virtual const HandView& view() const = 0;
    // Whether seat 0 is to decide now, and what it may do then.
    virtual bool local_decides() const = 0;
    virtual int legal_actions(tilpet::game::Action* out) const = 0;
    // Takes a decision of seat 0 (or, from others_act, another seat's).
    virtual tilpet::game::StepError take(const tilpet::game::Action& a) = 0;
    // Lets another seat decide when it is its turn: true with its decision
    // taken, false when none was due. Sets `error` when the table stops.
    virtual bool others_act(tilpet::game::Action& taken, std::string& error) = 0;
    // The hand's log as JSON lines (<tilpet/game.h>), empty when the table
    // keeps none.
    virtual void write_log(long long game, std::string& out) const = 0;
};

// The table engine in this process, bots at seats 1 to 3.
class LocalTable : public TableSource {
public:
    // Bot names for seats 1, 2, 3; false, with a message, for an unknown one.
    bool set_bots(const std::vector<std::string>& names, std::string& error);
    void set_rules(tilpet::game::RuleSet rules) { m_rules = rules; }
    bool deal(std::uint64_t seed, int dealer, int prevalent, std::string& error) override;
    const HandView& view() const override { return m_view; }
    bool local_decides() const override;
    int legal_actions(tilpet::game::Action* out) const override;
    tilpet::game::StepError take(const tilpet::game::Action& a) override;
    bool others_act(tilpet::game::Action& taken, std::string& error) override;
    void write_log(long long game, std::string& out) const override;

private:
    void refresh();

    tilpet::game::Table m_table;
    tilpet::game::Observation m_scratch;  // the bots' view, reused
    tilpet::game::RuleSet m_rules = tilpet::game::RuleSet::Standard;
    std::unique_ptr<tilpet::game::Bot> m_bots[tilpet::game::kSeats];
    HandView m_view;
};

}  // namespace window
}  // namespace tilpet

#endif  // TILPET_WINDOW_TABLE_SOURCE_H
