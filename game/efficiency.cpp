// Tile efficiency: win when possible, otherwise discard toward a ready hand.
#include "efficiency.h"

#include <cstdlib>
#include <cstring>

namespace tilpet {
namespace game {
namespace {

const Action* find(const Action* legal, int count, ActionKind kind) {
    for (int i = 0; i < count; ++i)
        if (legal[i].kind == kind) return &legal[i];
    return nullptr;
}

// The record left when `t` is discarded from the concealed tiles and the
// drawn tile.
_UserTilpetData after_discard(CMJRule& rule, const Observation& obs, Tilpet t) {
    _UserTilpetData rec = obs.record;
    if (obs.has_drawn && obs.drawn == t) return rec;
    rule.IsTakeOutCard(&rec, &t, 1);
    if (obs.has_drawn) {
        rec.HandCard[rec.HandCardNums++] = obs.drawn;
        rule.SortingTilpets(&rec);
    }
    return rec;
}

// How little a tile helps the hand: lone honours first, then numbered tiles
// with no neighbours, terminals a little before middle tiles.
int isolation(const Observation& obs, Tilpet t) {
    int copies = 0, near1 = 0, near2 = 0;
    auto count = [&](Tilpet o) {
        if (o.color != t.color) return;
        const int d = std::abs(static_cast<int>(o.value) - static_cast<int>(t.value));
        copies += d == 0;
        near1 += d == 1;
        near2 += d == 2;
    };
    for (int i = 0; i < obs.record.HandCardNums; ++i) count(obs.record.HandCard[i]);
    if (obs.has_drawn) count(obs.drawn);
    if (t.color >= 3) return 100 - 40 * (copies - 1);
    const int terminal = (t.value == 0 || t.value == 8) ? 6 : 0;
    return 60 - 25 * (copies - 1) - 15 * near1 - 8 * near2 + terminal;
}

}  // namespace

Action EfficiencyChooser::choose(const Observation& obs, const Action* legal, int count) {
    if (const Action* a = find(legal, count, ActionKind::SelfDrawnWin)) return *a;
    if (const Action* a = find(legal, count, ActionKind::ClaimWin)) return *a;
    if (obs.phase == Phase::Claim) {
        const Action* pass = find(legal, count, ActionKind::Pass);
        return pass ? *pass : legal[0];
    }
    return discard(obs, legal, count);
}

// The discard that leaves the most waits the rule object counts, or else
// the most isolated tile.
Action EfficiencyChooser::discard(const Observation& obs, const Action* legal, int count) {
    const Action* best = nullptr;
    int best_waits = 0;
    int best_score = -1000;
    for (int i = 0; i < count; ++i) {
        if (legal[i].kind != ActionKind::Discard) continue;
        _UserTilpetData rec = after_discard(m_rule, obs, legal[i].tile);
        _TingCardData ting;
        std::memset(static_cast<void*>(&ting), 0, sizeof ting);
        const int waits = m_rule.CheckTingCard(&rec, &ting);
        const int score = isolation(obs, legal[i].tile);
        if (waits > best_waits || (waits == best_waits && best_waits == 0 && score > best_score)) {
            best = &legal[i];
            best_waits = waits;
            best_score = score;
        }
    }
    return best ? *best : legal[0];
}

}  // namespace game
}  // namespace tilpet
