// Stacked walls for table tests: the hands dealt, the draws from the front
// and the replacements from the wall's end are given in notation; the rest
// of the pool fills the middle of the wall.
#ifndef TILPET_TESTS_GAME_STACKED_H
#define TILPET_TESTS_GAME_STACKED_H

#include "hands.h"

#include <tilpet/game.h>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace stacked {

using namespace tilpet::game;

struct Deal {
    std::array<std::string, kSeats> hands;  // 13 tiles per seat, by seat number
    std::string draws;                      // from the front: the dealer's 14th tile first
    std::string ends;                       // from the wall's end, first drawn first
};

// The wall that deals `d` as Table deals: 4, 4, 4 and 1 tiles per seat
// from the dealer on, then the draws; the ends lie at the back in reverse.
inline std::vector<Tilpet> wall_of(const Deal& d, const TableOptions& o) {
    std::map<unsigned, int> left;
    constexpr int kFacesPerColor[5] = {9, 9, 9, 7, 8};
    const bool official = o.rules == RuleSet::Official;  // all honours, one copy of each flower
    for (unsigned color = 0; color < 5; ++color) {
        if ((color == 3 && !o.honours && !official) || (color == 4 && !o.flowers && !official)) continue;
        for (int v = 0; v < kFacesPerColor[color]; ++v)
            left[static_cast<unsigned>(v) << 4 | color] = official && color == 4 ? 1 : 4;
    }
    std::vector<Tilpet> front, back;
    auto use = [&](Tilpet t, std::vector<Tilpet>& into) {
        if (--left[th::byte_of(t)] < 0) ADD_FAILURE() << "a fifth copy in the stacked wall";
        into.push_back(t);
    };
    std::array<std::vector<Tilpet>, kSeats> hands;
    for (Seat s = 0; s < kSeats; ++s) hands[s] = th::tiles(d.hands[s]);
    std::array<std::size_t, kSeats> taken{};
    auto take = [&](Seat s, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) use(hands[s].at(taken[s]++), front);
    };
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < kSeats; ++i) take((o.dealer + i) % kSeats, 4);
    for (int i = 0; i < kSeats; ++i) take((o.dealer + i) % kSeats, 1);
    for (Tilpet t : th::tiles(d.draws)) use(t, front);
    for (Tilpet t : th::tiles(d.ends)) use(t, back);
    std::vector<Tilpet> wall = front;
    for (const auto& [byte, n] : left)
        for (int i = 0; i < n; ++i) wall.push_back(th::byte_tile(byte));
    wall.insert(wall.end(), back.rbegin(), back.rend());
    return wall;
}

inline void deal(Table& t, const Deal& d, TableOptions o = TableOptions()) {
    const std::vector<Tilpet> wall = wall_of(d, o);
    ASSERT_TRUE(t.reset_wall(wall.data(), static_cast<int>(wall.size()), o));
}

inline Action act(Seat s, ActionKind k, const std::string& tile = "", ChowShape shape = ChowShape::None) {
    Action a;
    a.kind = k;
    a.seat = static_cast<std::uint8_t>(s);
    a.tile = tile.empty() ? Tilpet{} : th::tile(tile);
    a.shape = shape;
    return a;
}

// The legal action of the seat to act with this kind (and shape), taken
// from the list so that its tile is the table's.
inline bool take(Table& t, ActionKind k, ChowShape shape = ChowShape::None) {
    Action legal[kMaxActions];
    const int n = t.legal_actions(t.to_act(), legal);
    for (int i = 0; i < n; ++i)
        if (legal[i].kind == k && legal[i].shape == shape) return t.step(legal[i]) == StepError::Ok;
    return false;
}

// Whether the seat to act may take an action of this kind.
inline bool lists(const Table& t, ActionKind k) {
    Action legal[kMaxActions];
    const int n = t.legal_actions(t.to_act(), legal);
    for (int i = 0; i < n; ++i)
        if (legal[i].kind == k) return true;
    return false;
}

// Plays on quietly (passing every claim, discarding the drawn tile or else
// the first tile listed) until `until` holds or the hand ends.
template <typename Pred>
void play_until(Table& t, Pred until) {
    Action legal[kMaxActions];
    while (!t.finished() && !until(t)) {
        const int n = t.legal_actions(t.to_act(), legal);
        const Observation o = t.observation(t.to_act());
        Action pick = legal[n - 1];
        for (int i = 0; i < n; ++i) {
            if (t.phase() == Phase::Claim && legal[i].kind == ActionKind::Pass) pick = legal[i];
            if (t.phase() == Phase::Turn && legal[i].kind == ActionKind::Discard &&
                (!o.has_drawn || legal[i].tile == o.drawn)) {
                pick = legal[i];
                if (o.has_drawn) break;
            }
        }
        ASSERT_EQ(t.step(pick), StepError::Ok);
    }
}

// The last event of a kind, or null.
inline const Event* last_event(const Table& t, EventKind k) {
    for (int i = t.event_count() - 1; i >= 0; --i)
        if (t.events()[i].kind == k) return &t.events()[i];
    return nullptr;
}

}  // namespace stacked

#endif  // TILPET_TESTS_GAME_STACKED_H
