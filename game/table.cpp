// The table engine: deal, turns, offers and claims. Every judgement of a
// hand is asked of the rule object; this file only keeps the table's order
// (who acts, which claim comes first, where tiles go).
#include <tilpet/game.h>

#include <tilpet/fans.h>

#include "answer_rules.h"
#include "rng.h"

#include <cstring>

namespace tilpet {
namespace game {
namespace {

constexpr unsigned char kFlowerColor = 4;

// How strongly a claim binds: a win over a pung or kong over a chow.
constexpr int rank_of(ActionKind k) {
    return k == ActionKind::ClaimWin ? 3 : (k == ActionKind::Pung || k == ActionKind::Kong) ? 2 : k == ActionKind::Chow ? 1 : 0;
}

// The scoring table: an ordinary win counts 1; each special kind counts 6,
// and a hand of several kinds adds them up.
constexpr int kKindPoints[kWinKinds] = {1, 6, 6, 6, 6, 6,  // HU_TYPE_NORMAL .. HU_TYPE_7DOUBLE
                                        6, 6};             // thirteen orphans, knitted
constexpr int kBonusPoints = 2;  // paid by each other seat per opening bonus

Tilpet tile_of(unsigned color, unsigned value) {
    Tilpet t{};
    t.color = static_cast<unsigned char>(color);
    t.value = static_cast<unsigned char>(value);
    return t;
}

Tilpet shifted(Tilpet t, int by) { return tile_of(t.color, static_cast<unsigned>(t.value + by)); }

// The pool ShuffleTilpet builds: every face of the admitted colors, four
// copies each, in color then value order. The Official rules hold one copy
// of each of the eight flowers.
int build_pool(Tilpet* pool, const TableOptions& o) {
    constexpr int kFacesPerColor[5] = {9, 9, 9, 7, 8};
    const bool official = o.rules == RuleSet::Official;
    int n = 0;
    for (unsigned color = 0; color < 5; ++color) {
        if ((color == 3 && !o.honours && !official) || (color == kFlowerColor && !o.flowers && !official)) continue;
        const int copies = official && color == kFlowerColor ? 1 : 4;
        for (int value = 0; value < kFacesPerColor[color]; ++value)
            for (int copy = 0; copy < copies; ++copy) pool[n++] = tile_of(color, static_cast<unsigned>(value));
    }
    return n;
}

// The options as played: the Official rules fix their tiles and have no
// opening bonuses.
TableOptions as_played(const TableOptions& o) {
    TableOptions p = o;
    if (p.rules == RuleSet::Official) {
        p.honours = p.flowers = true;
        p.opening_bonuses = false;
        p.prevalent_wind &= 3;
    } else {
        p.prevalent_wind = 0;
    }
    return p;
}

// The lowest tile of a chow and the two concealed tiles it takes, lowest
// first, for a claimed tile and its shape.
Tilpet chow_low(Tilpet t, ChowShape shape) {
    return shifted(t, shape == ChowShape::Low ? 0 : shape == ChowShape::Middle ? -1 : -2);
}

// Whether some tile stands three times or more among the concealed tiles.
bool holds_thrice(const _UserTilpetData& rec) {
    std::uint8_t seen[256] = {};
    bool thrice = false;
    for (int i = 0; i < rec.HandCardNums && i < 13; ++i)
        thrice |= ++seen[rec.HandCard[i].color | rec.HandCard[i].value << 4] >= 3;
    return thrice;
}

}  // namespace

const char* official_fan_name(int fan) { return tilpet::fan_name(static_cast<Fan>(fan)); }
int official_fan_value(int fan) { return fan >= 0 && fan < kFanKinds ? tilpet::fan_value(static_cast<Fan>(fan)) : 0; }

int win_points(unsigned kinds) {
    int points = 0;
    for (int k = 0; k < kWinKinds; ++k)
        if (kinds & (1u << k)) points += kKindPoints[k];
    return points;
}

const char* describe(StepError e) {
    switch (e) {
        case StepError::Ok: return "ok";
        case StepError::Finished: return "the hand is over";
        case StepError::NotToAct: return "that seat is not the one to decide";
        case StepError::Illegal: return "that action is not among the seat's legal actions";
        case StepError::BadSeat: return "no such seat (seats are 0 to 3)";
    }
    return "unknown error";
}

int action_id(const Action& a) {
    const int face = face_index(a.tile);
    switch (a.kind) {
        case ActionKind::Discard: return face;
        case ActionKind::ConcealedKong: return face < 0 ? -1 : kFaces + face;
        case ActionKind::AddedKong: return face < 0 ? -1 : 2 * kFaces + face;
        case ActionKind::SelfDrawnWin: return 102;
        case ActionKind::ClaimWin: return 103;
        case ActionKind::Pung: return 104;
        case ActionKind::Kong: return 105;
        case ActionKind::Chow:
            return a.shape == ChowShape::Low ? 106 : a.shape == ChowShape::Middle ? 107 : a.shape == ChowShape::High ? 108 : -1;
        case ActionKind::Pass: return 109;
    }
    return -1;
}

void unseen_counts(const Observation& obs, int out[kFaces]) {
    for (int f = 0; f < kFaces; ++f) out[f] = 4;
    auto see = [&](Tilpet t) {
        const int f = face_index(t);
        if (f >= 0 && out[f] > 0) --out[f];
    };
    for (int i = 0; i < obs.record.HandCardNums && i < 13; ++i) see(obs.record.HandCard[i]);
    if (obs.has_drawn) see(obs.drawn);
    for (const SeatView& v : obs.seats) {
        for (int m = 0; m < v.meld_count; ++m)
            for (int i = 0; i < v.melds[m].count; ++i) see(v.melds[m].tiles[i]);
        for (int i = 0; i < v.discard_count; ++i)
            if (!v.claimed[i]) see(v.discards[i]);
    }
    if (obs.offer && obs.robbing) see(obs.offered);
}

Table::Table() { reset(0); }

void Table::log(EventKind kind, Seat seat, Tilpet tile, Seat from, int detail) {
    if (m_eventCount >= kMaxEvents) return;  // never reached: the log's bound holds every hand
    Event& e = m_events[m_eventCount++];
    e.kind = kind;
    e.seat = static_cast<std::int8_t>(seat);
    e.from = static_cast<std::int8_t>(from);
    e.tile = tile;
    e.detail = static_cast<std::uint8_t>(detail);
    e.step = static_cast<std::uint16_t>(m_stepCount);
}

void Table::reset(std::uint64_t seed, const TableOptions& given) {
    // ShuffleTilpet's draw: place r of the undealt pool is dealt and the
    // last undealt tile moves into r; only the generator is ours.
    const TableOptions options = as_played(given);
    Tilpet pool[kMaxWall];
    m_wallSize = build_pool(pool, options);
    Rng rng(seed);
    for (int d = 0; d < m_wallSize; ++d) {
        const int left = m_wallSize - d;
        const int r = static_cast<int>(rng.below(static_cast<std::uint32_t>(left)));
        m_wall[d] = pool[r];
        pool[r] = pool[left - 1];
    }
    m_seed = seed;
    m_stacked = false;
    start(options);
}

bool Table::reset_wall(const Tilpet* wall, int size, const TableOptions& given) {
    const TableOptions options = as_played(given);
    Tilpet pool[kMaxWall];
    const int n = build_pool(pool, options);
    if (!wall || size != n) return false;
    int counts[256] = {};
    for (int i = 0; i < n; ++i) counts[pool[i].value << 4 | pool[i].color]++;
    for (int i = 0; i < n; ++i)
        if (--counts[wall[i].value << 4 | wall[i].color] < 0) return false;
    for (int i = 0; i < n; ++i) m_wall[i] = wall[i];
    m_wallSize = n;
    m_seed = 0;
    m_stacked = true;
    start(options);
    return true;
}

void Table::start(const TableOptions& options) {
    m_options = options;
    if (m_options.dealer < 0 || m_options.dealer >= kSeats) m_options.dealer = 0;
    m_front = 0;
    m_back = m_wallSize;
    std::memset(static_cast<void*>(m_seats), 0, sizeof m_seats);
    for (SeatState& s : m_seats)
        for (Seat& f : s.meld_from) f = kNoSeat;
    std::memset(m_claimedBy, kNoSeat, sizeof m_claimedBy);
    m_phase = Phase::Turn;
    m_toAct = kNoSeat;
    m_turns = 0;
    m_claims = 0;
    for (int& c : m_legalCount) c = 0;
    m_kongKind = GANG_TYPE_NULL;
    m_offered = Tilpet{};
    m_offeredBy = kNoSeat;
    m_robbing = false;
    m_pendingEntry = -1;
    m_eventCount = 0;
    m_stepCount = 0;
    for (int& n : m_seatSteps) n = 0;
    m_result = Result{};
    for (Seat s = 0; s < kSeats; ++s) record_changed(s);  // dealt anew, perhaps under other rules
    deal();
}

void Table::deal() {
    const Seat dealer = m_options.dealer;
    log(EventKind::Deal, dealer, Tilpet{}, kNoSeat, static_cast<int>(m_options.rules));
    auto take = [&](Seat s, int n) {
        _UserTilpetData& rec = m_seats[s].record;
        for (int i = 0; i < n; ++i) rec.HandCard[rec.HandCardNums++] = m_wall[m_front++];
    };
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < kSeats; ++i) take((dealer + i) % kSeats, 4);
    for (int i = 0; i < kSeats; ++i) take((dealer + i) % kSeats, 1);
    for (int i = 0; i < kSeats; ++i) {
        const Seat s = (dealer + i) % kSeats;
        m_rule.SortingTilpets(&m_seats[s].record);
        record_changed(s);
        replace_flowers(s);
    }
    if (m_options.opening_bonuses) credit_bonuses();
    if (draw(dealer, false)) start_turn(dealer);
}

// Flowers dealt into a hand are set aside and replaced from the wall's end
// until the hand holds none. Flowers sort last, so they stand at the end.
void Table::replace_flowers(Seat s) {
    SeatState& st = m_seats[s];
    _UserTilpetData& rec = st.record;
    while (rec.HandCardNums > 0 && rec.HandCard[rec.HandCardNums - 1].color == kFlowerColor) {
        const Tilpet f = rec.HandCard[--rec.HandCardNums];
        st.flowers[st.flower_count++] = f;
        log(EventKind::Flower, s, f);
        const Tilpet t = m_wall[--m_back];
        log(EventKind::Draw, s, t, kNoSeat, 1);
        rec.HandCard[rec.HandCardNums++] = t;
        m_rule.SortingTilpets(&rec);
        record_changed(s);
    }
}

void Table::credit_bonuses() {
    for (int i = 0; i < kSeats; ++i) {
        const Seat s = (m_options.dealer + i) % kSeats;
        _UserTilpetData* rec = &m_seats[s].record;
        // Four joys and six-six both need a tile held three times or more;
        // most hands hold none, and the rule object is not asked then.
        const bool thrice = holds_thrice(*rec);
        const int found[kBonusKinds] = {thrice && m_rule.IsHuSiXi(rec), m_rule.IsHuBanBan(rec), m_rule.IsHuQueYiSe(rec),
                                        thrice && m_rule.IsHuLiuLiuShun(rec)};
        for (int b = 0; b < kBonusKinds; ++b) {
            if (!found[b]) continue;
            log(EventKind::Bonus, s, Tilpet{}, kNoSeat, b);
            m_result.bonuses[s]++;
            for (Seat o = 0; o < kSeats; ++o) m_result.scores[o] += o == s ? 3 * kBonusPoints : -kBonusPoints;
        }
    }
}

// Draws for seat s from the front, or from the wall's end for a kong's or
// a flower's replacement. False when the wall ran out: the hand is drawn.
bool Table::draw(Seat s, bool from_back) {
    SeatState& st = m_seats[s];
    m_replacement = from_back;  // only a kong draws from the end in play
    for (;;) {
        if (m_front >= m_back) {
            exhaust();
            return false;
        }
        const Tilpet t = from_back ? m_wall[--m_back] : m_wall[m_front++];
        // Every tile taken from the wall is a draw, a flower too (as in the
        // deal's replacements); the flower is then set aside.
        log(EventKind::Draw, s, t, kNoSeat, from_back ? 1 : 0);
        if (t.color == kFlowerColor) {
            st.flowers[st.flower_count++] = t;
            log(EventKind::Flower, s, t);
            from_back = true;
            continue;
        }
        st.drawn = t;
        st.has_drawn = true;
        return true;
    }
}

// The list form of the rule set, and under the standard set the two special
// hands the list form does not report, each by the rule object's own check.
unsigned Table::win_check(Seat s, Tilpet tile) {
    if (m_options.rules == RuleSet::Official)
        return official_fans(s, tile, m_phase == Phase::Turn, nullptr) ? win_kind_bit(HU_TYPE_NORMAL) : 0;
    const int face = face_index(tile);
    if (face >= 0 && !(waits_of(s) >> face & 1u)) return 0;
    HU_TYPE kinds[8];
    HU_TYPE* list = kinds;
    Tilpet pair = tile_of(TILE_COLOR_EMPTY, 0);
    _UserTilpetData* rec = &m_seats[s].record;
    const bool standard = m_options.rules == RuleSet::Standard;
    const int won = standard ? m_rule.GetHuType(rec, tile, list, pair) : m_rule.GetHuTypeDorvan(rec, tile, list, pair);
    unsigned bits = 0;
    for (int i = 0; won && i < 6 && kinds[i] != HU_TYPE_NULL; ++i)
        if (kinds[i] >= HU_TYPE_NORMAL && kinds[i] <= HU_TYPE_7DOUBLE) bits |= win_kind_bit(kinds[i]);
    if (standard && m_rule.CheckCard13(rec, tile)) bits |= kThirteenOrphansBit;
    if (standard && m_rule.CheckCardBuKao(rec, tile)) bits |= kKnittedBit;
    return bits;
}

// The faces seat s wins on with its concealed tiles and melds as they
// stand, the drawn tile apart: the complete answers' waits under the
// table's rule set, which are exactly the faces the rule object wins on
// (tests/game/answer_rules_test.cpp holds them to it), a face held four
// times aside, which no seat can be offered or draw. They are found once
// per record (every function here that changes a record says so through
// record_changed), so most offers cost no question of the rule object.
std::uint64_t Table::waits_of(Seat s) {
    const _UserTilpetData& rec = m_seats[s].record;
    if (m_waitsKnown[s]) return m_waits[s];
    Hand hand;
    // A record the answers refuse is left to the rule object on every face.
    m_waits[s] = hand_from_record(rec, hand) ? waits(hand, rules_of(m_options.rules)).bits() : ~std::uint64_t{0};
    m_waitsKnown[s] = true;
    return m_waits[s];
}

// The Official fans of seat s won on `tile`: true when the hand reaches the
// minimum without its flowers; the fans go to *out when it is given. The
// context comes from the table: the seat's wind from the dealer, the last
// tile of the wall, a kong's replacement, a robbed kong, and the last copy
// (three copies of the tile in sight on the table: discards not claimed
// and melds shown, the tile on offer left out).
bool Table::official_fans(Seat s, Tilpet tile, bool self_drawn, Result* out) {
    const SeatState& st = m_seats[s];
    Hand hand;
    if (!hand_from_record(st.record, hand)) return false;
    // Asked whether the seat may win, most hands the tile does not even
    // complete: the winning shapes alone answer those (they are the hands
    // count_fans scores at all), before the table is read for the context.
    if (!out && !official_complete(hand, face_index(tile))) return false;
    for (int i = 0; i < st.flower_count; ++i) hand.add(st.flowers[i]);
    WinContext c;
    c.self_drawn = self_drawn;
    c.robbing_kong = !self_drawn && m_robbing;
    c.kong_replacement = self_drawn && m_replacement;
    c.last_of_wall = wall_left() == 0;
    c.seat_wind = static_cast<std::uint8_t>((s - m_options.dealer + kSeats) % kSeats);
    c.prevalent_wind = m_options.prevalent_wind;
    int seen = 0;
    for (Seat v = 0; v < kSeats; ++v) {
        const SeatState& o = m_seats[v];
        for (int i = 0; i < o.discard_count; ++i) {
            const bool on_offer = !self_drawn && !m_robbing && v == m_offeredBy && i == o.discard_count - 1;
            seen += !o.claimed[i] && !on_offer && o.discards[i] == tile;
        }
        for (int k = 0; k < 4; ++k)
            if (o.record.ShowType[k] != SHOW_TYPE_NULL && o.record.ShowType[k] != SHOW_TYPE_ANGANG)
                for (int i = 0; i < o.record.ShowCardNums[k]; ++i) seen += o.record.ShowCard[k][i] == tile;
    }
    c.last_copy = seen >= 3;
    const Fans f = count_fans(hand, tile, c);
    if (!f.wins()) return false;
    if (out) {
        out->hand_points = f.total;
        out->fan_count = 0;
        for (const FanCount& fc : f)
            if (out->fan_count < kMaxScoredFans)
                out->fans[out->fan_count++] = ScoredFan{static_cast<std::uint8_t>(fc.fan), fc.count};
    }
    return true;
}

int Table::free_entries(Seat s) const {
    int n = 0;
    for (int k = 0; k < 4; ++k) n += m_seats[s].record.ShowType[k] == SHOW_TYPE_NULL;
    return n;
}

// The drawn tile joins the concealed tiles, which stay sorted. They are
// sorted already (the deal and every claim sort them, taking tiles out
// keeps their order), so this is the last step of SortingTilpets'
// insertion sort alone: the tile moves in front of every tile of a higher
// (color, value), and the order is the one the sort gives.
void Table::merge_drawn(Seat s) {
    SeatState& st = m_seats[s];
    if (!st.has_drawn) return;
    _UserTilpetData& rec = st.record;
    const Tilpet t = st.drawn;
    const auto key = [](Tilpet x) { return x.color << 4 | x.value; };
    int j = rec.HandCardNums++;
    for (; j > 0 && key(t) < key(rec.HandCard[j - 1]); --j) rec.HandCard[j] = rec.HandCard[j - 1];
    rec.HandCard[j] = t;
    st.has_drawn = false;
    record_changed(s);
}

void Table::take_out(Seat s, Tilpet* list, int n) {
    m_rule.IsTakeOutCard(&m_seats[s].record, list, n);
    record_changed(s);
}

// A turn's actions: the win with the drawn tile, the one kong the rule
// object reports, and a discard of every distinct concealed tile.
void Table::start_turn(Seat s) {
    m_phase = Phase::Turn;
    m_toAct = s;
    for (int& n : m_legalCount) n = 0;
    SeatState& st = m_seats[s];
    _UserTilpetData* rec = &st.record;
    Action* out = m_legal[s];
    int n = 0;
    const auto seat = static_cast<std::uint8_t>(s);
    if (st.has_drawn && win_check(s, st.drawn)) out[n++] = Action{ActionKind::SelfDrawnWin, seat, st.drawn, ChowShape::None};

    m_kongKind = GANG_TYPE_NULL;
    if (wall_left() > 0) {
        Tilpet t = st.drawn;
        const GANG_TYPE kind = st.has_drawn ? m_rule.IsCanGang(rec, st.drawn, 1, &t) : m_rule.IsChiPengGang(rec, &t);
        const bool concealed = kind == GANG_TYPE_DRAWN || kind == GANG_TYPE_HAND;
        if (kind != GANG_TYPE_NULL && (!concealed || free_entries(s) > 0)) {
            m_kongKind = kind;
            out[n++] = Action{concealed ? ActionKind::ConcealedKong : ActionKind::AddedKong, seat, t, ChowShape::None};
        }
    }

    // The concealed tiles are sorted: each first copy is a discard. Every
    // tile is written and only a first copy kept, without a branch on the
    // tiles (which are first copies changes from hand to hand).
    // The tiles are read into a local copy first: the actions written
    // could otherwise alias them, and each would be read again.
    Tilpet tiles[13];
    std::memcpy(tiles, rec->HandCard, sizeof tiles);
    const int held = rec->HandCardNums < 13 ? rec->HandCardNums : 13;
    const Tilpet drawn = st.drawn;
    const bool has_drawn = st.has_drawn;
    bool drawn_held = false;
    for (int i = 0; i < held; ++i) {
        const Tilpet t = tiles[i];
        out[n] = Action{ActionKind::Discard, seat, t, ChowShape::None};
        n += static_cast<int>(i == 0) | static_cast<int>(t != tiles[i > 0 ? i - 1 : 0]);
        drawn_held |= t == drawn;
    }
    if (has_drawn && !drawn_held) out[n++] = Action{ActionKind::Discard, seat, drawn, ChowShape::None};
    m_legalCount[s] = n;
}

// Offers a tile to the three other seats. Each lists its claims now; the
// seats with any are then asked in turn order from the offering seat.
void Table::offer(Seat from, Tilpet tile, bool robbing) {
    m_phase = Phase::Claim;
    m_offered = tile;
    m_offeredBy = from;
    m_robbing = robbing;
    m_best = Claim{Action{}, 0};
    for (int& n : m_legalCount) n = 0;
    for (bool& d : m_decided) d = true;
    for (int i = 1; i < kSeats; ++i) {
        const Seat c = (from + i) % kSeats;
        _UserTilpetData* rec = &m_seats[c].record;
        const auto seat = static_cast<std::uint8_t>(c);
        Action* out = m_legal[c];
        int n = 0;
        if (win_check(c, tile)) out[n++] = Action{ActionKind::ClaimWin, seat, tile, ChowShape::None};
        if (!robbing && free_entries(c) > 0) {
            Tilpet kong = tile;
            if (wall_left() > 0 && m_rule.IsCanGang(rec, tile, 0, &kong) == GANG_TYPE_DISCARD)
                out[n++] = Action{ActionKind::Kong, seat, tile, ChowShape::None};
            if (m_rule.IsCanPeng(rec, tile)) out[n++] = Action{ActionKind::Pung, seat, tile, ChowShape::None};
            const int shapes = i == 1 ? m_rule.EatCardType(rec, tile) : 0;
            for (ChowShape sh : {ChowShape::Low, ChowShape::Middle, ChowShape::High})
                if (shapes & static_cast<int>(sh)) out[n++] = Action{ActionKind::Chow, seat, tile, sh};
        }
        if (n > 0) {
            out[n++] = Action{ActionKind::Pass, seat, tile, ChowShape::None};
            m_decided[c] = false;
        }
        m_legalCount[c] = n;
    }
    next_claimant();
}

// The next seat in turn order whose best claim could still beat the best
// one made; equal claims go to the earlier seat, so only a stronger one
// counts. With none left the claims are resolved.
void Table::next_claimant() {
    for (int i = 1; i < kSeats; ++i) {
        const Seat c = (m_offeredBy + i) % kSeats;
        if (m_decided[c]) continue;
        if (rank_of(m_legal[c][0].kind) > m_best.rank) {  // the strongest claim is listed first
            m_toAct = c;
            return;
        }
        m_decided[c] = true;
        m_legalCount[c] = 0;
    }
    resolve_claims();
}

void Table::resolve_claims() {
    for (int& n : m_legalCount) n = 0;
    const Action a = m_best.action;
    const Seat from = m_offeredBy;
    if (m_best.rank == 0) {
        if (m_robbing) {
            complete_added_kong();
            return;
        }
        const Seat next = (from + 1) % kSeats;
        if (draw(next, false)) start_turn(next);
        return;
    }
    if (a.kind == ActionKind::ClaimWin) {
        win(a.seat, from, m_offered, win_check(a.seat, m_offered), m_robbing);
        return;
    }
    claim_meld(a);
}

void Table::claim_meld(const Action& a) {
    const Seat c = a.seat;
    const Seat from = m_offeredBy;
    const Tilpet t = m_offered;
    SeatState& taker = m_seats[c];
    SeatState& giver = m_seats[from];
    giver.claimed[giver.discard_count - 1] = true;
    giver.taken_by[giver.discard_count - 1] = static_cast<std::uint8_t>(c + 1);
    m_claimedBy[from][giver.discard_count - 1] = static_cast<std::int8_t>(c);
    m_claims++;
    unsigned char entry = 0;
    if (a.kind == ActionKind::Chow) {
        const Tilpet low = chow_low(t, a.shape);
        Tilpet list[2];
        int n = 0;
        for (int i = 0; i < 3; ++i)
            if (shifted(low, i) != t) list[n++] = shifted(low, i);
        take_out(c, list, 2);
        m_rule.SetShowCard(&taker.record, SHOW_TYPE_CHI, low, &entry);
        log(EventKind::Chow, c, t, from, static_cast<int>(a.shape));
    } else {
        Tilpet list[3] = {t, t, t};
        const bool kong = a.kind == ActionKind::Kong;
        take_out(c, list, kong ? 3 : 2);
        m_rule.SetShowCard(&taker.record, kong ? SHOW_TYPE_GANG : SHOW_TYPE_PENG, t, &entry);
        log(kong ? EventKind::Kong : EventKind::Pung, c, t, from);
    }
    taker.meld_from[entry] = from;
    m_rule.SortingTilpets(&taker.record);
    record_changed(c);
    if (a.kind == ActionKind::Kong) {
        if (draw(c, true)) start_turn(c);
        return;
    }
    start_turn(c);
}

void Table::declare_kong(Seat s, Tilpet t) {
    SeatState& st = m_seats[s];
    if (m_kongKind == GANG_TYPE_DRAWN || m_kongKind == GANG_TYPE_HAND) {
        // Three concealed copies and the drawn tile, or four concealed
        // copies while the drawn tile (if any) joins the hand.
        Tilpet list[4] = {t, t, t, t};
        const bool drawn = m_kongKind == GANG_TYPE_DRAWN;
        take_out(s, list, drawn ? 3 : 4);
        if (drawn)
            st.has_drawn = false;
        else
            merge_drawn(s);
        unsigned char entry = 0;
        m_rule.SetShowCard(&st.record, SHOW_TYPE_ANGANG, t, &entry);
        record_changed(s);
        st.meld_from[entry] = s;
        log(EventKind::ConcealedKong, s, t, s);
        if (draw(s, true)) start_turn(s);
        return;
    }
    // An added kong: the tile leaves the hand now and is offered to a win
    // (robbing the kong) before the pung's entry takes it. SetShowCard
    // always takes a free entry, so the pung's own entry is completed here.
    int k = 0;
    while (k < 4 && !(st.record.ShowType[k] == SHOW_TYPE_PENG && st.record.ShowCard[k][0] == t)) ++k;
    if (m_kongKind == GANG_TYPE_ADD_DRAWN) {
        st.has_drawn = false;
    } else {
        take_out(s, &t, 1);
        merge_drawn(s);
    }
    m_pendingEntry = k;
    log(EventKind::AddedKong, s, t, s);
    offer(s, t, true);
}

void Table::complete_added_kong() {
    const Seat s = m_offeredBy;
    _UserTilpetData& rec = m_seats[s].record;
    const int k = m_pendingEntry;
    rec.ShowType[k] = SHOW_TYPE_GANG;
    rec.ShowCard[k][3] = m_offered;
    rec.ShowCardNums[k] = 4;
    record_changed(s);
    m_pendingEntry = -1;
    m_robbing = false;
    if (draw(s, true)) start_turn(s);
}

void Table::discard(Seat s, Tilpet t) {
    SeatState& st = m_seats[s];
    if (st.has_drawn && st.drawn == t) {
        st.has_drawn = false;
    } else {
        take_out(s, &t, 1);
        merge_drawn(s);
    }
    st.discards[st.discard_count++] = t;
    m_turns++;
    log(EventKind::Discard, s, t);
    offer(s, t, false);
}

void Table::win(Seat s, Seat paid_by, Tilpet tile, unsigned kinds, bool robbed) {
    Result& r = m_result;
    r.finished = true;
    r.winner = s;
    r.self_drawn = paid_by == kNoSeat;
    r.paid_by = paid_by;
    r.robbed_kong = robbed;
    r.kinds = kinds;
    r.winning_tile = tile;
    r.hand_points = win_points(kinds);
    if (m_options.rules == RuleSet::Official) {
        // The competition payments: the base from every other seat, the
        // fans on top from the discarder, or from everyone when self-drawn.
        official_fans(s, tile, paid_by == kNoSeat, &r);
        for (Seat o = 0; o < kSeats; ++o) {
            if (o == s) continue;
            const int pays = kOfficialBase + (paid_by == kNoSeat || o == paid_by ? r.hand_points : 0);
            r.scores[o] -= pays;
            r.scores[s] += pays;
        }
    } else if (paid_by == kNoSeat) {
        for (Seat o = 0; o < kSeats; ++o) r.scores[o] += o == s ? 3 * r.hand_points : -r.hand_points;
    } else {
        r.scores[s] += r.hand_points;
        r.scores[paid_by] -= r.hand_points;
    }
    if (paid_by != kNoSeat && !robbed) {
        SeatState& giver = m_seats[paid_by];
        giver.claimed[giver.discard_count - 1] = true;
        giver.taken_by[giver.discard_count - 1] = static_cast<std::uint8_t>(s + 1);
        m_claimedBy[paid_by][giver.discard_count - 1] = static_cast<std::int8_t>(s);
    }
    m_pendingEntry = -1;
    log(EventKind::Win, s, tile, paid_by == kNoSeat ? s : paid_by, static_cast<int>(kinds));
    m_phase = Phase::Finished;
    m_toAct = kNoSeat;
    for (int& n : m_legalCount) n = 0;
}

void Table::exhaust() {
    m_result.finished = true;
    m_result.exhausted = true;
    log(EventKind::Exhausted, kNoSeat, Tilpet{});
    m_phase = Phase::Finished;
    m_toAct = kNoSeat;
    for (int& n : m_legalCount) n = 0;
}

int Table::legal_actions(Seat seat, Action* out) const {
    if (m_phase == Phase::Finished || seat != m_toAct) return 0;
    const int n = m_legalCount[seat];
    for (int i = 0; i < n; ++i) out[i] = m_legal[seat][i];
    return n;
}

StepError Table::step(const Action& a) {
    if (m_phase == Phase::Finished) return StepError::Finished;
    if (a.seat >= kSeats) return StepError::BadSeat;
    const Seat s = a.seat;
    if (s != m_toAct) return StepError::NotToAct;
    int found = -1;
    for (int i = 0; i < m_legalCount[s] && found < 0; ++i)
        if (m_legal[s][i] == a) found = i;
    if (found < 0) return StepError::Illegal;
    if (m_stepCount < kMaxSteps) m_actions[m_stepCount] = a;
    m_stepCount++;
    m_seatSteps[s]++;
    if (m_phase == Phase::Turn)
        apply_turn(a);
    else
        apply_claim(a);
    return StepError::Ok;
}

void Table::apply_turn(const Action& a) {
    const Seat s = a.seat;
    switch (a.kind) {
        case ActionKind::Discard: discard(s, a.tile); break;
        case ActionKind::SelfDrawnWin: win(s, kNoSeat, a.tile, win_check(s, a.tile), false); break;
        case ActionKind::ConcealedKong:
        case ActionKind::AddedKong: declare_kong(s, a.tile); break;
        default: break;  // not listed in a turn
    }
}

void Table::apply_claim(const Action& a) {
    m_decided[a.seat] = true;
    m_legalCount[a.seat] = 0;
    const int rank = rank_of(a.kind);
    if (rank > m_best.rank) m_best = Claim{a, rank};
    next_claimant();
}

void Table::observation(Seat seat, Observation& out) const {
    out.seat = seat;
    out.phase = m_phase;
    out.to_act = m_phase == Phase::Claim && m_toAct != seat ? kNoSeat : m_toAct;
    out.dealer = m_options.dealer;
    out.rules = m_options.rules;
    const bool valid = seat >= 0 && seat < kSeats;
    if (valid) {
        out.record = m_seats[seat].record;
        out.has_drawn = m_seats[seat].has_drawn;
        out.drawn = m_seats[seat].has_drawn ? m_seats[seat].drawn : Tilpet{};
    } else {
        std::memset(static_cast<void*>(&out.record), 0, sizeof out.record);
        out.has_drawn = false;
        out.drawn = Tilpet{};
    }
    for (Seat v = 0; v < kSeats; ++v) {
        const SeatState& st = m_seats[v];
        SeatView& sv = out.seats[v];
        sv.meld_count = 0;
        for (int k = 0; k < 4; ++k) {
            const int type = st.record.ShowType[k];
            if (type == SHOW_TYPE_NULL) continue;
            MeldView& m = sv.melds[sv.meld_count++];
            m.kind = static_cast<SHOW_TYPE>(type);
            m.from = st.meld_from[k];
            m.count = st.record.ShowCardNums[k];
            const bool hidden = type == SHOW_TYPE_ANGANG && v != seat;
            for (int i = 0; i < 4; ++i)
                m.tiles[i] = i < m.count ? (hidden ? tile_of(TILE_COLOR_EMPTY, 0) : st.record.ShowCard[k][i]) : Tilpet{};
        }
        for (int m = sv.meld_count; m < 4; ++m) sv.melds[m] = MeldView{};
        sv.concealed_count = st.record.HandCardNums + (st.has_drawn ? 1 : 0);
        sv.has_drawn = st.has_drawn;
        sv.discard_count = st.discard_count;
        std::memcpy(static_cast<void*>(sv.discards), st.discards, sizeof sv.discards);
        std::memcpy(sv.claimed, st.claimed, sizeof sv.claimed);
        std::memcpy(sv.claimed_by, m_claimedBy[v], sizeof sv.claimed_by);
        sv.flower_count = st.flower_count;
        std::memcpy(static_cast<void*>(sv.flowers), st.flowers, sizeof sv.flowers);
        sv.score = m_result.scores[v];
    }
    out.wall_left = wall_left();
    out.offer = m_phase == Phase::Claim;
    out.offered = out.offer ? m_offered : Tilpet{};
    out.offered_by = out.offer ? m_offeredBy : kNoSeat;
    out.robbing = out.offer && m_robbing;
    out.turns = m_turns;
    out.steps = valid ? m_seatSteps[seat] : 0;
    out.prevalent_wind = m_options.prevalent_wind;
    out.fan_count = m_phase == Phase::Finished ? m_result.fan_count : 0;
    // The result's fans are filled only by the win that finishes the hand,
    // and zero past its count: copied whole, they are the fans shown.
    std::memcpy(static_cast<void*>(out.fans), m_result.fans, sizeof out.fans);
}

Observation Table::observation(Seat seat) const {
    Observation o;
    observation(seat, o);
    return o;
}

}  // namespace game
}  // namespace tilpet
