// A few turns of play, every decision taken from the rule engine's answers.
#include "game.h"

#include "judge.h"
#include "notation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace cli {
namespace {

using notation::format_tile;
using notation::format_tiles;

std::string seat_name(int s) { return "seat " + std::to_string(s); }

// The range is not checked: value 0 shifted by -1 becomes 255. offer() therefore shifts only for a
// shape that EatCardType reported.
Tilpet shifted(Tilpet t, int by) {
    t.value = static_cast<unsigned char>(t.value + by);
    return t;
}

// Counts the unused ones of the record's four meld entries. Callers test it before taking tiles
// out, so that a meld always has an entry to go to.
int free_entries(const _UserTilpetData& rec) {
    int n = 0;
    for (int k = 0; k < 4; ++k) n += rec.ShowType[k] == SHOW_TYPE_NULL;
    return n;
}

// Takes `n` tiles, listed in sort order, out of a copy of the record; the
// record changes only when every tile was found.
bool take_out(CMJRule& rule, _UserTilpetData& rec, Tilpet* list, int n) {
    _UserTilpetData copy = rec;
    if (!rule.IsTakeOutCard(&copy, list, n)) return false;
    rec = copy;
    return true;
}

void add_to_hand(CMJRule& rule, _UserTilpetData& rec, Tilpet t) {
    // The record keeps at most 13 tiles, the fourteenth being the seat's `drawn`; a full hand is
    // left unchanged.
    if (rec.HandCardNums >= 13) return;
    rec.HandCard[rec.HandCardNums++] = t;
    rule.SortingTilpets(&rec);
}

// The record left when the seat discards tile `k` of its shown hand.
_UserTilpetData after_discard(CMJRule& rule, const Seat& s, std::size_t k) {
    _UserTilpetData rec = s.rec;
    const auto n = static_cast<std::size_t>(rec.HandCardNums);
    if (k >= n) return rec;  // the drawn tile itself
    // Closes the gap, then sorts the drawn tile in. With 13 tiles and k = 4, tiles 5 to 12 move
    // down to 4 to 11, the count drops to 12 and the drawn tile brings it back to 13.
    for (std::size_t i = k; i + 1 < n; ++i) rec.HandCard[i] = rec.HandCard[i + 1];
    rec.HandCardNums--;
    if (s.has_drawn) add_to_hand(rule, rec, s.drawn);
    return rec;
}

// How little a tile helps the hand: lone honours first, then numbered tiles
// with no neighbours, terminals a little before middle tiles.
int isolation(const std::vector<Tilpet>& hand, Tilpet t) {
    // `t` is itself in `hand`, so copies is at least 1 and the scores below use copies - 1.
    int copies = 0, near1 = 0, near2 = 0;
    for (Tilpet o : hand) {
        if (o.color != t.color) continue;
        const int d = std::abs(static_cast<int>(o.value) - static_cast<int>(t.value));
        copies += d == 0;
        near1 += d == 1;
        near2 += d == 2;
    }
    // A higher score is discarded sooner. An honour scores 100 alone, 60 as a pair and 20 as a
    // triplet; a lone terminal scores 66 and a lone middle tile 60, or 30 with a tile on each
    // side.
    if (t.color >= 3) return 100 - 40 * (copies - 1);
    const int terminal = (t.value == 0 || t.value == 8) ? 6 : 0;
    return 60 - 25 * (copies - 1) - 15 * near1 - 8 * near2 + terminal;
}

// The index in the shown hand of the tile to discard: the one whose discard
// leaves the most recorded waits, or else the most isolated one.
std::size_t choose_discard(CMJRule& rule, const Seat& s) {
    const std::vector<Tilpet> hand = shown_hand(s);
    // The shown hand must not be empty, or this index wraps around.
    std::size_t best = hand.size() - 1;
    int best_waits = 0;
    for (std::size_t k = 0; k < hand.size(); ++k) {
        _UserTilpetData rec = after_discard(rule, s, k);
        _TingCardData ting;
        std::memset(static_cast<void*>(&ting), 0, sizeof ting);
        const int waits = rule.CheckTingCard(&rec, &ting);
        // Strictly more, so among equal discards the first in the hand is kept.
        if (waits > best_waits) {
            best_waits = waits;
            best = k;
        }
    }
    if (best_waits > 0) return best;
    // Lower than a hand of 14 tiles can score, so the first tile always replaces it.
    int best_score = -1000;
    for (std::size_t k = 0; k < hand.size(); ++k) {
        const int score = isolation(hand, hand[k]);
        if (score > best_score) {
            best_score = score;
            best = k;
        }
    }
    return best;
}

bool draw_tile(Game& g, int seat, bool from_back) {
    if (g.left() == 0) {
        g.exhausted = true;
        g.events.push_back("the wall is empty");
        return false;
    }
    // `front` is the next tile to take and `back` is one past the last, hence the different
    // increments: with 136 tiles untouched, the front gives index 0 and the back index 135.
    const std::size_t at = from_back ? --g.back : g.front++;
    g.taken[at] = true;
    Seat& s = g.seats[seat];
    s.has_drawn = true;
    s.drawn = g.wall[at];
    return true;
}

// A kong on the seat's own turn, as IsCanGang reports it for the drawn
// tile. Returns whether one was declared (a replacement tile is then drawn).
bool own_kong(CMJRule& rule, Game& g, int seat) {
    Seat& s = g.seats[seat];
    // A kong must be followed by a replacement tile, so none is declared on an empty wall.
    if (!s.has_drawn || g.left() == 0) return false;
    Tilpet t = s.drawn;
    const GANG_TYPE kind = rule.IsCanGang(&s.rec, s.drawn, 1, &t);
    Tilpet list[4] = {t, t, t, t};
    unsigned char entry = 0;
    switch (kind) {
        case GANG_TYPE_DRAWN:
            // Three copies leave the hand and the drawn tile is the fourth. The free entry is
            // tested first because take_out changes the record.
            if (!free_entries(s.rec) || !take_out(rule, s.rec, list, 3)) return false;
            rule.SetShowCard(&s.rec, SHOW_TYPE_ANGANG, t, &entry);
            break;
        case GANG_TYPE_HAND:
            // All four copies were already in the hand, so the drawn tile is not part of the kong
            // and joins the hand: 13 - 4 + 1 = 10 tiles.
            if (!free_entries(s.rec) || !take_out(rule, s.rec, list, 4)) return false;
            rule.SetShowCard(&s.rec, SHOW_TYPE_ANGANG, t, &entry);
            add_to_hand(rule, s.rec, s.drawn);
            break;
        case GANG_TYPE_ADD_DRAWN:
        case GANG_TYPE_ADD_HAND: {
            int k = 0;
            while (k < 4 && !(s.rec.ShowType[k] == SHOW_TYPE_PENG && s.rec.ShowCard[k][0] == t)) ++k;
            if (k == 4) return false;
            // Here the fourth tile comes out of the hand and the drawn one takes its place; for
            // GANG_TYPE_ADD_DRAWN the drawn tile completes the pung and the hand stays as it is.
            if (kind == GANG_TYPE_ADD_HAND) {
                if (!take_out(rule, s.rec, list, 1)) return false;
                add_to_hand(rule, s.rec, s.drawn);
            }
            // SetShowCard always takes a free entry, so the pung's own entry
            // is completed here.
            s.rec.ShowType[k] = SHOW_TYPE_GANG;
            s.rec.ShowCard[k][3] = t;
            s.rec.ShowCardNums[k] = 4;
            break;
        }
        default:
            return false;
    }
    // The drawn tile now lies in the meld or in the hand; left set, it would count twice.
    s.has_drawn = false;
    const bool concealed = kind == GANG_TYPE_DRAWN || kind == GANG_TYPE_HAND;
    g.events.push_back(seat_name(seat) + (concealed ? " declares a concealed kong of " : " adds a kong of ") +
                       format_tile(t));
    draw_tile(g, seat, true);
    return true;
}

// Offers the discard of seat `from` to the others: a win first, then a kong
// or pung by the nearest seat that can, then a chow by the next seat.
// Returns whether it was claimed (the claimer is then to discard).
bool offer(CMJRule& rule, Game& g, int from, Tilpet d) {
    // Wins get a pass of their own, so a farther seat's win beats a nearer seat's pung. From seat
    // 2 the order is 3, 0, 1. A winning discard stays in the discarder's pile, while a claimed one
    // is removed from it.
    for (int i = 1; i < kSeats; ++i) {
        const int c = (from + i) % kSeats;
        const HU_TYPE win = rule.GetHuType(&g.seats[c].rec, d);
        if (win != HU_TYPE_NULL) {
            g.winner = c;
            g.events.push_back(seat_name(c) + " wins on " + format_tile(d) + ", the discard of " +
                               seat_name(from) + " (" + hu_name(win) + ")");
            return true;
        }
    }
    for (int i = 1; i < kSeats; ++i) {
        const int c = (from + i) % kSeats;
        Seat& s = g.seats[c];
        if (!free_entries(s.rec)) continue;
        Tilpet list[3] = {d, d, d};
        Tilpet kong = d;
        unsigned char entry = 0;
        // take_out comes last because it changes the record; when any part fails, the pung is
        // tried instead.
        if (g.left() > 0 && rule.IsCanGang(&s.rec, d, 0, &kong) == GANG_TYPE_DISCARD && take_out(rule, s.rec, list, 3)) {
            rule.SetShowCard(&s.rec, SHOW_TYPE_GANG, d, &entry);
            g.events.push_back(seat_name(c) + " claims a kong of " + format_tile(d));
            g.seats[from].discards.pop_back();
            g.current = c;
            draw_tile(g, c, true);
            return true;
        }
        if (rule.IsCanPeng(&s.rec, d) && take_out(rule, s.rec, list, 2)) {
            rule.SetShowCard(&s.rec, SHOW_TYPE_PENG, d, &entry);
            g.events.push_back(seat_name(c) + " claims a pung of " + format_tile(d));
            g.seats[from].discards.pop_back();
            // No tile is drawn after a pung or chow, so play() skips the win and kong checks for
            // this seat and goes straight to its discard.
            g.current = c;
            return true;
        }
    }
    const int c = (from + 1) % kSeats;
    Seat& s = g.seats[c];
    const int shapes = free_entries(s.rec) ? rule.EatCardType(&s.rec, d) : 0;
    struct Shape {
        int bit;
        int low;
    };
    // `low` is the step from the discard to the lowest tile of the chow. When several shapes are
    // possible, the first in this order whose tiles can be taken out is claimed.
    constexpr Shape kShapes[] = {{EAT_TYPE_LOW, 0}, {EAT_TYPE_MIDDLE, -1}, {EAT_TYPE_HIGH, -2}};
    for (const Shape& sh : kShapes) {
        if (!(shapes & sh.bit)) continue;
        const Tilpet low = shifted(d, sh.low);
        Tilpet list[2];
        int n = 0;
        // Lists the two tiles the hand must supply, skipping the discard. For a discard of value 4
        // in the middle, low has value 3, i = 1 is skipped and the list holds 3 and 5.
        for (int i = 0; i < 3; ++i)
            if (i != -sh.low) list[n++] = shifted(low, i);
        if (!take_out(rule, s.rec, list, 2)) continue;
        unsigned char entry = 0;
        rule.SetShowCard(&s.rec, SHOW_TYPE_CHI, low, &entry);
        const Tilpet chow[3] = {low, shifted(low, 1), shifted(low, 2)};
        g.events.push_back(seat_name(c) + " claims a chow " + format_tiles(chow, 3));
        g.seats[from].discards.pop_back();
        g.current = c;
        return true;
    }
    return false;
}

}  // namespace

int Game::melds() const {
    int n = 0;
    for (const Seat& s : seats)
        for (int k = 0; k < 4; ++k) n += s.rec.ShowType[k] != SHOW_TYPE_NULL;
    return n;
}

_UserTilpetData record_after_discard(const Seat& s, std::size_t k) {
    CMJRule rule;
    return after_discard(rule, s, k);
}

std::vector<Tilpet> shown_hand(const Seat& s) {
    // The clamp keeps the copied range inside 13 tiles whatever the record says. The drawn tile
    // goes last, and after_discard relies on that to recognise its index.
    const int n = std::clamp(s.rec.HandCardNums, 0, 13);
    std::vector<Tilpet> v(s.rec.HandCard, s.rec.HandCard + n);
    if (s.has_drawn) v.push_back(s.drawn);
    return v;
}

Game deal_game(const std::vector<Tilpet>& wall) {
    Game g;
    g.wall = wall;
    g.taken.assign(wall.size(), false);
    g.back = wall.size();
    for (Seat& s : g.seats) std::memset(static_cast<void*>(&s.rec), 0, sizeof s.rec);
    auto take = [&](int seat, int n) {
        _UserTilpetData& rec = g.seats[seat].rec;
        // A short wall ends the deal early instead of being read past its end.
        for (int i = 0; i < n && g.front < g.back; ++i) {
            g.taken[g.front] = true;
            rec.HandCard[rec.HandCardNums++] = g.wall[g.front++];
        }
    };
    // Three rounds of four tiles and one of single tiles give each seat 13, 52 in all; seat 0 then
    // draws the tile at index 52.
    for (int round = 0; round < 3; ++round)
        for (int seat = 0; seat < kSeats; ++seat) take(seat, 4);
    for (int seat = 0; seat < kSeats; ++seat) take(seat, 1);
    CMJRule rule;
    for (Seat& s : g.seats) rule.SortingTilpets(&s.rec);
    draw_tile(g, 0, false);
    return g;
}

void play(Game& g, int min_turns, int max_turns) {
    CMJRule rule;
    while (g.winner < 0 && !g.exhausted && g.turns < max_turns) {
        const int seat = g.current;
        Seat& s = g.seats[seat];
        // Stops before seat 0 acts, leaving its decision open, once at least min_turns discards
        // were made and some seat has a meld. Without a meld, play goes on until a win, an empty
        // wall or max_turns.
        if (seat == 0 && g.turns >= min_turns && g.melds() > 0) break;
        if (s.has_drawn) {
            const HU_TYPE win = rule.GetHuType(&s.rec, s.drawn);
            if (win != HU_TYPE_NULL) {
                g.winner = seat;
                g.events.push_back(seat_name(seat) + " wins on its drawn tile " + format_tile(s.drawn) + " (" +
                                   hu_name(win) + ")");
                break;
            }
            // The seat stays current, so the next pass checks the replacement tile for a win or
            // another kong.
            if (own_kong(rule, g, seat)) continue;
        }

        const std::size_t k = choose_discard(rule, s);
        // The discarded tile is read before the record changes, and has_drawn is cleared only
        // after after_discard has used it.
        const std::vector<Tilpet> hand = shown_hand(s);
        const Tilpet d = hand[k];
        s.rec = after_discard(rule, s, k);
        s.has_drawn = false;
        s.discards.push_back(d);
        g.turns++;
        g.events.push_back(seat_name(seat) + " discards " + format_tile(d));

        // True means either a win, which ends the loop, or a claim, which has already moved
        // g.current; in both cases the next seat's normal draw is skipped.
        if (offer(rule, g, seat, d)) continue;
        g.current = (seat + 1) % kSeats;
        // On an empty wall this sets `exhausted`, which ends the loop.
        draw_tile(g, g.current, false);
    }
}

}  // namespace cli
