// Tile efficiency, from the complete answers: win when possible; claim only
// what brings the hand nearer to ready; discard to the lowest distance and
// then the most unseen useful draws; declare a kong that keeps the distance.
#include "efficiency.h"

#include <algorithm>
#include <cstdlib>

namespace tilpet {
namespace game {
const Action* find_action(const Action* legal, int count, ActionKind kind) {
    for (int i = 0; i < count; ++i)
        if (legal[i].kind == kind) return &legal[i];
    return nullptr;
}

Hand hand_of(const _UserTilpetData& record, bool has_drawn, Tilpet drawn) {
    Hand h;
    // In one pass with the drawn tile; where that refuses, the record and
    // the tile each as far as they go.
    if (has_drawn && hand_from_record(record, drawn, h)) return h;
    hand_from_record(record, h);
    if (has_drawn) h.add(drawn);
    return h;
}

namespace {

// A tile's two fields as one index, for counting tiles without asking each
// one's face.
constexpr int tile_key(Tilpet t) { return t.color | t.value << 4; }

struct FaceKeys {
    std::uint8_t key[kFaces];
};
constexpr FaceKeys face_keys() {
    FaceKeys k{};
    for (int f = 0; f < kFaces; ++f) k.key[f] = static_cast<std::uint8_t>(tile_key(face_tile(f)));
    return k;
}
constexpr FaceKeys kFaceKeys = face_keys();

}  // namespace

// Counted by tile key, a count per place without a branch on the tile, and
// then read by face: markers (a concealed kong's hidden tiles) have no face
// and are never read.
void visible_tiles(const Observation& obs, FaceCounts& out) {
    std::uint8_t by_key[256] = {};
    for (Seat v = 0; v < kSeats; ++v) {
        const SeatView& sv = obs.seats[v];
        for (int i = 0; i < sv.discard_count; ++i) by_key[tile_key(sv.discards[i])] += !sv.claimed[i];
        if (v == obs.seat) continue;
        for (int m = 0; m < sv.meld_count; ++m)
            for (int i = 0; i < sv.melds[m].count; ++i) by_key[tile_key(sv.melds[m].tiles[i])]++;
    }
    if (obs.offer && obs.robbing) by_key[tile_key(obs.offered)]++;
    for (int f = 0; f < kFaces; ++f) out[static_cast<std::size_t>(f)] = by_key[kFaceKeys.key[f]];
}

namespace {

// Among equals, let go of the tile with the fewest neighbours: lone honours
// first, then terminals.
int isolation(const Hand& h, int face) {
    if (face >= kHonourFace) return 100 - 40 * (h.count(face) - 1);
    const int value = face % 9;
    int near = 0;
    for (int d = -2; d <= 2; ++d) {
        const int v = value + d;
        if (d == 0 || v < 0 || v > 8) continue;
        near += h.count(face + d) * (std::abs(d) == 1 ? 15 : 8);
    }
    const int terminal = (value == 0 || value == 8) ? 6 : 0;
    return 60 - 25 * (h.count(face) - 1) - near + terminal;
}

// A hand that leans to one suit chases one suit only: at least 10 of its
// tiles (melds counted) in one numbered suit and every meld of that suit.
// Returns that suit, or -1.
int flush_suit(const Observation& obs) {
    int count[4] = {};
    const _UserTilpetData& rec = obs.record;
    for (int i = 0; i < rec.HandCardNums; ++i) count[rec.HandCard[i].color & 3]++;
    if (obs.has_drawn) count[obs.drawn.color & 3]++;
    int suit = 0;
    for (int c = 1; c < 3; ++c)
        if (count[c] > count[suit]) suit = c;
    int total = count[suit];
    for (int k = 0; k < 4; ++k) {
        if (rec.ShowType[k] == SHOW_TYPE_NULL) continue;
        if (rec.ShowCard[k][0].color != suit) return -1;
        total += 3;
    }
    return total >= 10 ? suit : -1;
}

}  // namespace

_UserTilpetData after_claim(CMJRule& rule, const _UserTilpetData& rec, const Action& a) {
    _UserTilpetData out = rec;
    const Tilpet t = a.tile;
    unsigned char entry = 0;
    if (a.kind == ActionKind::Chow) {
        Tilpet low = t;
        low.value = static_cast<unsigned char>(t.value - (a.shape == ChowShape::Low ? 0 : a.shape == ChowShape::Middle ? 1 : 2));
        Tilpet list[2];
        int n = 0;
        for (int i = 0; i < 3; ++i) {
            Tilpet x = low;
            x.value = static_cast<unsigned char>(low.value + i);
            if (x != t) list[n++] = x;
        }
        rule.IsTakeOutCard(&out, list, 2);
        rule.SetShowCard(&out, SHOW_TYPE_CHI, low, &entry);
        return out;
    }
    Tilpet list[3] = {t, t, t};
    const bool kong = a.kind == ActionKind::Kong;
    rule.IsTakeOutCard(&out, list, kong ? 3 : 2);
    rule.SetShowCard(&out, kong ? SHOW_TYPE_GANG : SHOW_TYPE_PENG, t, &entry);
    return out;
}

// The table judges wins with the rule object; these are the same wins in
// the answers' terms (tests/game check that the two agree on every face).
tilpet::Rules answer_rules(RuleSet rules) { return rules_of(rules); }

Action EfficiencyChooser::choose(const Observation& obs, const Action* legal, int count) {
    // The first legal action of each kind, from one pass over the list.
    const Action* first[kActionKinds] = {};
    for (int i = count; i-- > 0;) {
        const int kind = static_cast<int>(legal[i].kind);
        if (kind < kActionKinds) first[kind] = &legal[i];
    }
    for (ActionKind k : {ActionKind::SelfDrawnWin, ActionKind::ClaimWin})
        if (const Action* a = first[static_cast<int>(k)]) return *a;
    m_rules = rules_of(obs.rules);
    if (obs.phase == Phase::Claim) return claim(obs, legal, count);

    const Hand hand = hand_of(obs.record, obs.has_drawn, obs.drawn);
    const Discard d = best_discard(obs, hand, flush_suit(obs), legal, count);
    for (ActionKind k : {ActionKind::ConcealedKong, ActionKind::AddedKong})
        if (const Action* kong = first[static_cast<int>(k)])
            if (kong_keeps_distance(obs, *kong, d.distance)) return *kong;
    return d.action ? *d.action : legal[count - 1];
}

// The lowest distance first; then the most unseen useful draws; then the
// most isolated tile. This is what discard_choices answers for every
// discard, asked in two rounds (discard_distances, then useful_tiles) so
// that the useful draws are counted only for the discards at the lowest
// distance. A hand chasing one suit lets go of its other tiles first.
EfficiencyChooser::Discard EfficiencyChooser::best_discard(const Observation& obs, const Hand& hand, int flush,
                                                           const Action* legal, int count) {
    struct Option {
        const Action* action;
        int face;  // held
        int distance;
        bool off_suit;
    };
    Option options[kMaxActions];
    int n = 0;
    bool any_off_suit = false;
    const DiscardDistances after = discard_distances(hand, m_rules);
    for (int i = 0; i < count; ++i) {
        if (legal[i].kind != ActionKind::Discard) continue;
        const int face = face_of(legal[i].tile);
        if (face < 0 || hand.count(face) == 0) continue;
        Option& o = options[n];
        o.action = &legal[i];
        o.face = face;
        o.distance = after.after[static_cast<std::size_t>(face)];
        o.off_suit = flush >= 0 && legal[i].tile.color != flush;
        any_off_suit = any_off_suit || o.off_suit;
        ++n;
    }
    // The options kept (in the suit chased, when any is off it) at the
    // lowest distance, found without a branch per option: which options
    // tie changes from hand to hand and would be guessed wrong.
    int lowest = Distance::kUnreachable;
    for (int i = 0; i < n; ++i)
        lowest = std::min(lowest, options[i].off_suit == any_off_suit ? options[i].distance : +Distance::kUnreachable);
    int tied_at[kMaxActions];
    int tied = 0;
    for (int i = 0; i < n; ++i) {
        tied_at[tied] = i;
        tied += options[i].off_suit == any_off_suit && options[i].distance == lowest;
    }
    Discard best;
    // A discard alone at the lowest distance needs no count of draws.
    if (tied == 1) {
        const Option& o = options[tied_at[0]];
        return Discard{o.action, o.distance, 0, o.off_suit};
    }
    // The tiles seen matter only to a count of useful draws. Past a few
    // tied discards, one question answers all their draws (it shares the
    // rows' reads among the discards) for less than a question each: it
    // costs about six useful_tiles without melds, five with them.
    if (tied > 1) visible_tiles(obs, m_visible);
    const bool all_at_once = tied >= (hand.melds() == 0 ? 6 : 5);
    std::int16_t unseen_after[kFaces];  // by face discarded, when all at once
    if (all_at_once) {
        const DiscardChoices choices = discard_choices(hand, m_rules, m_visible);
        for (const DiscardChoice& c : choices) unseen_after[c.face] = static_cast<std::int16_t>(c.unseen);
    }
    int best_isolation = -1000;
    for (int t = 0; t < tied; ++t) {
        const Option& o = options[tied_at[t]];
        // The tile let go lies open afterwards: it counts as seen.
        int unseen = 0;
        const int face = o.face;
        if (all_at_once) {
            unseen = unseen_after[face];
        } else {
            FaceCounts seen = m_visible;
            seen[static_cast<std::size_t>(face)]++;
            Hand left = hand;
            left.remove(face);
            unseen = useful_tiles(left, m_rules, seen).total;
        }
        const int iso = isolation(hand, face);
        if (unseen > best.unseen || (unseen == best.unseen && iso > best_isolation)) {
            best = Discard{o.action, o.distance, unseen, o.off_suit};
            best_isolation = iso;
        }
    }
    return best;
}

namespace {

// The hand after claiming the offered tile with `a` (a pung, kong or chow):
// the tiles the meld takes out of the hand and the meld beside the others,
// last, as the record the table then keeps reads. False when the hand does
// not hold them.
bool claimed_hand(const Hand& before, const Action& a, Hand& out) {
    out = before;
    const int face = face_of(a.tile);
    if (a.kind == ActionKind::Chow) {
        const int low = face - (a.shape == ChowShape::Low ? 0 : a.shape == ChowShape::Middle ? 1 : 2);
        for (int f = low; f < low + 3; ++f)
            if (f != face && !out.remove(f)) return false;
        return out.add_meld(Meld{SHOW_TYPE_CHI, tile_of(low)});
    }
    const bool kong = a.kind == ActionKind::Kong;
    for (int i = 0; i < (kong ? 3 : 2); ++i)
        if (!out.remove(face)) return false;
    return out.add_meld(Meld{kong ? SHOW_TYPE_GANG : SHOW_TYPE_PENG, a.tile});
}

}  // namespace

// A pung or chow is taken when the hand it leaves is nearer to ready than
// the hand now; a kong when it is no farther (its replacement tile comes
// free) and no nearer pung or chow is on offer. The hand is read from the
// record once; each claim's hand is that hand changed.
Action EfficiencyChooser::claim(const Observation& obs, const Action* legal, int count) {
    const Hand hand = hand_of(obs.record, false, Tilpet{});
    const int now = shanten(hand, m_rules).minimum;
    // A pung or chow is the hand with the tile added and some tiles fixed
    // in a meld, so it is never nearer to ready than the hand with the tile
    // added and free: when that is no nearer, only a kong is weighed.
    Hand with = hand;
    with.add(obs.offered);
    const bool helps = shanten(with, m_rules).minimum < now;
    const int flush = flush_suit(obs);
    const Action* meld = nullptr;
    const Action* kong = nullptr;
    int meld_distance = now, kong_distance = now + 1;
    for (int i = 0; i < count; ++i) {
        const ActionKind k = legal[i].kind;
        if (k != ActionKind::Pung && k != ActionKind::Kong && k != ActionKind::Chow) continue;
        if (k != ActionKind::Kong && !helps) continue;
        if (flush >= 0 && legal[i].tile.color != flush) continue;
        Hand after;
        if (!claimed_hand(hand, legal[i], after)) after = hand_of(after_claim(m_rule, obs.record, legal[i]), false, Tilpet{});
        const int d = shanten(after, m_rules).minimum;
        if (k == ActionKind::Kong) {
            kong = &legal[i];
            kong_distance = d;
        } else if (d < meld_distance) {
            meld = &legal[i];
            meld_distance = d;
        }
    }
    if (kong && kong_distance <= now && (!meld || kong_distance <= meld_distance)) return *kong;
    if (meld) return *meld;
    const Action* pass = find_action(legal, count, ActionKind::Pass);
    return pass ? *pass : legal[count - 1];
}

// The distance of the hand a kong leaves (it then draws a replacement),
// against the distance after the best discard.
bool EfficiencyChooser::kong_keeps_distance(const Observation& obs, const Action& kong, int distance) {
    _UserTilpetData rec = obs.record;
    const Tilpet t = kong.tile;
    const bool drawn_is_kong = obs.has_drawn && obs.drawn == t;
    if (kong.kind == ActionKind::ConcealedKong) {
        Tilpet list[4] = {t, t, t, t};
        m_rule.IsTakeOutCard(&rec, list, drawn_is_kong ? 3 : 4);
        unsigned char entry = 0;
        m_rule.SetShowCard(&rec, SHOW_TYPE_ANGANG, t, &entry);
    } else {
        Tilpet one = t;
        if (!drawn_is_kong) m_rule.IsTakeOutCard(&rec, &one, 1);
        for (int k = 0; k < 4; ++k)
            if (rec.ShowType[k] == SHOW_TYPE_PENG && rec.ShowCard[k][0] == t) {
                rec.ShowType[k] = SHOW_TYPE_GANG;
                rec.ShowCard[k][3] = t;
                rec.ShowCardNums[k] = 4;
            }
    }
    const Hand after = hand_of(rec, obs.has_drawn && !drawn_is_kong, obs.drawn);
    return shanten(after, m_rules).minimum <= distance;
}

}  // namespace game
}  // namespace tilpet
