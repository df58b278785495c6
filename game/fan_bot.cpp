// The fan-aware bot of the Official rules: the efficiency bot's choices,
// steered by the fans. A hand that may become ready keeps the ready hand
// whose waits are worth the most (each wait weighed by its unseen copies
// and what it pays, on a discard and self-drawn, where it reaches the 8
// fans); a claim that leaves only waits below 8 is let go.
#include "fan_bot.h"

#include <tilpet/fans.h>

namespace tilpet {
namespace game {
namespace {

// What a wait is worth: the payments it brings when it wins, by the
// competition rules, a discard win counted twice as likely as a self-drawn
// one; zero where the fans stay below 8.
int wait_worth(const Hand& before, int face, WinContext context) {
    context.self_drawn = false;
    const Fans on_discard = count_fans(before, tile_of(face), context);
    context.self_drawn = true;
    const Fans drawn = count_fans(before, tile_of(face), context);
    int worth = 0;
    if (on_discard.wins()) worth += 2 * (3 * kOfficialBase + on_discard.total);
    if (drawn.wins()) worth += 3 * (kOfficialBase + drawn.total);
    return worth;
}

}  // namespace

// The worth of the 13 - 3m tile hand `before` as a ready hand: every face
// that completes it, by its unseen copies and its worth; 0 for a hand that
// is not ready or only waits below 8 fans.
int FanChooser::ready_worth(const Observation& obs, const Hand& before) {
    WinContext context;
    context.seat_wind = static_cast<std::uint8_t>((obs.seat - obs.dealer + kSeats) % kSeats);
    context.prevalent_wind = obs.prevalent_wind;
    int worth = 0;
    for (int f = 0; f < kFaces; ++f) {
        const int unseen = 4 - before.copies(f) - m_visible[static_cast<std::size_t>(f)];
        if (unseen <= 0 || !official_complete(before, f)) continue;
        worth += unseen * wait_worth(before, f, context);
    }
    return worth;
}

Action FanChooser::choose(const Observation& obs, const Action* legal, int count) {
    if (const Action* a = find_action(legal, count, ActionKind::SelfDrawnWin)) return *a;
    if (const Action* a = find_action(legal, count, ActionKind::ClaimWin)) return *a;
    const Action usual = m_efficiency.choose(obs, legal, count);
    visible_tiles(obs, m_visible);
    if (obs.phase == Phase::Claim) return claim(obs, legal, count, usual);
    if (usual.kind != ActionKind::Discard) return usual;

    // The discards that leave a ready hand, by the worth of their waits.
    const Hand hand = hand_of(obs.record, obs.has_drawn, obs.drawn);
    const DiscardDistances after = discard_distances(hand, Rules::standard());
    // Calls weigh(action, hand left) for every discard that leaves the
    // distance `d`, and returns the one weighed highest above zero, or null.
    auto best_at = [&](int d, auto weigh, int& usual_worth) -> const Action* {
        const Action* best = nullptr;
        int best_worth = 0;
        for (int i = 0; i < count; ++i) {
            if (legal[i].kind != ActionKind::Discard) continue;
            const int face = face_of(legal[i].tile);
            if (face < 0 || after.after[static_cast<std::size_t>(face)] != d) continue;
            Hand left = hand;
            left.remove(face);
            const int worth = weigh(face, left);
            if (legal[i].tile == usual.tile) usual_worth = worth;
            if (worth > best_worth) best = &legal[i], best_worth = worth;
        }
        return best && best_worth > usual_worth ? best : nullptr;
    };
    int usual_worth = -1;
    if (const Action* ready = best_at(0, [&](int, const Hand& left) { return ready_worth(obs, left); }, usual_worth))
        return *ready;
    if (after.least != 1) return usual;

    // One step from ready: of the discards that keep it, the one whose
    // useful draws most often lead to a ready hand with a wait worth
    // something, by unseen copies; the efficiency bot's own discard when it
    // is as good.
    usual_worth = -1;
    const Action* step = best_at(1, [&](int face, const Hand& left) {
        FaceCounts seen = m_visible;
        seen[static_cast<std::size_t>(face)]++;
        const Useful useful = useful_tiles(left, Rules::standard(), seen);
        int worth = 0;
        for (int u : useful.tiles) {
            Hand drawn = left;
            if (drawn.add(u) && live_after_discard(obs, drawn)) worth += useful.unseen[static_cast<std::size_t>(u)];
        }
        return worth;
    }, usual_worth);
    return step ? *step : usual;
}

// True when some discard of the 14 - 3m tile hand leaves a ready hand with
// a wait worth something.
bool FanChooser::live_after_discard(const Observation& obs, const Hand& hand) {
    const DiscardDistances after = discard_distances(hand, Rules::standard());
    if (after.least != 0) return false;
    for (int f = 0; f < kFaces; ++f) {
        if (after.after[static_cast<std::size_t>(f)] != 0) continue;
        Hand left = hand;
        left.remove(f);
        if (ready_worth(obs, left) > 0) return true;
    }
    return false;
}

// The efficiency bot's claim, unless it leaves a hand whose every ready
// discard waits below 8 fans: a meld that fixes a dead hand is let go.
Action FanChooser::claim(const Observation& obs, const Action* legal, int count, const Action& usual) {
    if (usual.kind != ActionKind::Pung && usual.kind != ActionKind::Chow && usual.kind != ActionKind::Kong) return usual;
    const Action* pass = find_action(legal, count, ActionKind::Pass);
    if (!pass) return usual;
    const _UserTilpetData rec = after_claim(m_rule, obs.record, usual);
    const Hand hand = hand_of(rec, false, Tilpet{});
    if (usual.kind == ActionKind::Kong) return ready_worth(obs, hand) > 0 || shanten(hand, Rules::standard()).minimum > 0 ? usual : *pass;
    if (discard_distances(hand, Rules::standard()).least > 0) return usual;
    return live_after_discard(obs, hand) ? usual : *pass;
}

}  // namespace game
}  // namespace tilpet
