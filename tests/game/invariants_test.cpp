// Invariants of the table engine over many seeded hands, checked after
// every step: every tile in exactly one place, observations that hold only
// what their seat may see, legal action lists that are exactly what the rule
// object allows, wins that are wins by the rule object, and replays that
// repeat the event log byte for byte. The hands mix random and efficiency
// bots under both rule sets, with and without honours and flowers.
#include "rule_wins.h"
#include "scale.h"

#include <tilpet/bots.h>
#include <tilpet/game.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tilpet::game;

// Hands per configuration: the random bots' hands run long and touch every
// rule; the efficiency bots' hands end in wins of every kind but cost more
// to decide.
constexpr int kRandomHands = engine_test::kFull ? 600 : 40;
constexpr int kEfficiencyHands = engine_test::kFull ? 300 : 12;

struct Config {
    const char* name;
    TableOptions options;
    const char* bots[kSeats];
    int hands;
};

TableOptions make_options(bool honours, bool flowers, RuleSet rules, Seat dealer) {
    TableOptions o;
    o.honours = honours;
    o.flowers = flowers;
    o.rules = rules;
    o.dealer = dealer;
    return o;
}

const Config kConfigs[] = {
    {"standard, honours", make_options(true, false, RuleSet::Standard, 0), {"random", "random", "random", "random"}, kRandomHands},
    {"standard, efficiency", make_options(true, false, RuleSet::Standard, 1),
     {"efficiency", "efficiency", "random", "efficiency"}, kEfficiencyHands},
    {"dorvan, flowers", make_options(true, true, RuleSet::Dorvan, 2), {"efficiency", "random", "efficiency", "random"}, kEfficiencyHands},
    {"no honours, flowers", make_options(false, true, RuleSet::Standard, 3),
     {"random", "efficiency", "efficiency", "efficiency"}, kEfficiencyHands},
};

unsigned byte_of(Tilpet t) { return static_cast<unsigned>(t.value) << 4 | t.color; }

using Counts = std::map<unsigned, int>;

Counts pool_counts(const TableOptions& o) {
    Counts c;
    constexpr int kFacesPerColor[5] = {9, 9, 9, 7, 8};
    for (unsigned color = 0; color < 5; ++color) {
        if ((color == 3 && !o.honours) || (color == 4 && !o.flowers)) continue;
        for (int v = 0; v < kFacesPerColor[color]; ++v) c[static_cast<unsigned>(v) << 4 | color] = 4;
    }
    return c;
}

// Where every tile is: the undrawn wall, hands, drawn tiles, melds,
// unclaimed discards, flowers set aside, an added kong's tile on offer, and
// the tile a claimed win took.
Counts table_counts(const Table& t) {
    Counts c;
    for (int i = t.front(); i < t.back(); ++i) c[byte_of(t.wall()[i])]++;
    for (Seat s = 0; s < kSeats; ++s) {
        const SeatState& st = t.seat(s);
        for (int i = 0; i < st.record.HandCardNums; ++i) c[byte_of(st.record.HandCard[i])]++;
        if (st.has_drawn) c[byte_of(st.drawn)]++;
        for (int k = 0; k < 4; ++k)
            if (st.record.ShowType[k] != SHOW_TYPE_NULL)
                for (int i = 0; i < st.record.ShowCardNums[k]; ++i) c[byte_of(st.record.ShowCard[k][i])]++;
        for (int i = 0; i < st.discard_count; ++i)
            if (!st.claimed[i]) c[byte_of(st.discards[i])]++;
        for (int i = 0; i < st.flower_count; ++i) c[byte_of(st.flowers[i])]++;
    }
    const Result& r = t.result();
    const bool won_on_offer = r.finished && !r.exhausted && !r.self_drawn;
    if (won_on_offer) c[byte_of(r.winning_tile)]++;
    Observation o;
    t.observation(0, o);
    if (t.phase() == Phase::Claim && o.robbing) c[byte_of(t.offered())]++;
    return c;
}

unsigned rule_kinds(CMJRule& rule, RuleSet rules, const _UserTilpetData& rec, Tilpet tile) {
    return rule_wins::kinds(rule, rules, rec, tile);
}

int free_entries(const _UserTilpetData& rec) {
    int n = 0;
    for (int k = 0; k < 4; ++k) n += rec.ShowType[k] == SHOW_TYPE_NULL;
    return n;
}

std::string action_key(const Action& a) {
    char text[3];
    tile_text(a.tile, text);
    return std::string(action_name(a.kind)) + " " + std::to_string(a.seat) + " " + text + " " +
           std::to_string(static_cast<int>(a.shape));
}

std::vector<std::string> keys(const Action* a, int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(action_key(a[i]));
    std::sort(v.begin(), v.end());
    return v;
}

// What the rule object allows the seat to act: the table's order (whose
// decision, which seats may chow) is the engine's, the judgement of the
// hand is the rule object's.
std::vector<std::string> expected_actions(CMJRule& rule, const Table& t, Seat s) {
    const SeatState& st = t.seat(s);
    _UserTilpetData rec = st.record;
    const auto seat = static_cast<std::uint8_t>(s);
    std::vector<Action> out;
    const RuleSet rules = t.options().rules;
    if (t.phase() == Phase::Turn) {
        if (st.has_drawn && rule_kinds(rule, rules, rec, st.drawn))
            out.push_back({ActionKind::SelfDrawnWin, seat, st.drawn, ChowShape::None});
        Tilpet k = st.drawn;
        const GANG_TYPE g = st.has_drawn ? rule.IsCanGang(&rec, st.drawn, 1, &k) : rule.IsChiPengGang(&rec, &k);
        const bool concealed = g == GANG_TYPE_DRAWN || g == GANG_TYPE_HAND;
        if (t.wall_left() > 0 && g != GANG_TYPE_NULL && (!concealed || free_entries(rec) > 0))
            out.push_back({concealed ? ActionKind::ConcealedKong : ActionKind::AddedKong, seat, k, ChowShape::None});
        std::vector<unsigned> tiles;
        for (int i = 0; i < rec.HandCardNums; ++i) tiles.push_back(byte_of(rec.HandCard[i]));
        if (st.has_drawn) tiles.push_back(byte_of(st.drawn));
        std::sort(tiles.begin(), tiles.end());
        tiles.erase(std::unique(tiles.begin(), tiles.end()), tiles.end());
        for (unsigned b : tiles) {
            Tilpet d{};
            d.color = static_cast<unsigned char>(b & 15);
            d.value = static_cast<unsigned char>(b >> 4);
            out.push_back({ActionKind::Discard, seat, d, ChowShape::None});
        }
    } else {
        Observation o;
        t.observation(s, o);
        const Tilpet d = t.offered();
        if (rule_kinds(rule, rules, rec, d)) out.push_back({ActionKind::ClaimWin, seat, d, ChowShape::None});
        if (!o.robbing && free_entries(rec) > 0) {
            Tilpet k = d;
            if (t.wall_left() > 0 && rule.IsCanGang(&rec, d, 0, &k) == GANG_TYPE_DISCARD)
                out.push_back({ActionKind::Kong, seat, d, ChowShape::None});
            if (rule.IsCanPeng(&rec, d)) out.push_back({ActionKind::Pung, seat, d, ChowShape::None});
            if (s == (t.offered_by() + 1) % kSeats) {
                const int shapes = rule.EatCardType(&rec, d);
                for (ChowShape sh : {ChowShape::Low, ChowShape::Middle, ChowShape::High})
                    if (shapes & static_cast<int>(sh)) out.push_back({ActionKind::Chow, seat, d, sh});
            }
        }
        out.push_back({ActionKind::Pass, seat, d, ChowShape::None});
    }
    return keys(out.data(), static_cast<int>(out.size()));
}

// Nothing in a seat's observation that the seat may not see: its record is
// its own; the others' concealed kongs show no tile; every tile it counts
// as seen is on the table.
void check_observation(const Table& t, Seat s) {
    const Observation o = t.observation(s);
    const SeatState& own = t.seat(s);
    ASSERT_EQ(o.record.HandCardNums, own.record.HandCardNums);
    for (int i = 0; i < own.record.HandCardNums; ++i) ASSERT_EQ(o.record.HandCard[i], own.record.HandCard[i]);
    ASSERT_EQ(o.has_drawn, own.has_drawn);
    ASSERT_EQ(o.wall_left, t.wall_left());
    for (Seat v = 0; v < kSeats; ++v) {
        const SeatView& sv = o.seats[v];
        ASSERT_EQ(sv.concealed_count, t.seat(v).record.HandCardNums + (t.seat(v).has_drawn ? 1 : 0));
        for (int m = 0; m < sv.meld_count; ++m) {
            if (sv.melds[m].kind != SHOW_TYPE_ANGANG || v == s) continue;
            for (int i = 0; i < sv.melds[m].count; ++i) ASSERT_EQ(sv.melds[m].tiles[i].color, TILE_COLOR_EMPTY);
        }
    }
    // The unseen count of a face equals 4 minus the copies the seat holds
    // and the copies open on the table, so no hidden tile is counted seen.
    int unseen[kFaces];
    unseen_counts(o, unseen);
    Counts visible;
    for (int i = 0; i < own.record.HandCardNums; ++i) visible[byte_of(own.record.HandCard[i])]++;
    if (own.has_drawn) visible[byte_of(own.drawn)]++;
    for (Seat v = 0; v < kSeats; ++v) {
        const SeatState& st = t.seat(v);
        for (int k = 0; k < 4; ++k)
            if (st.record.ShowType[k] != SHOW_TYPE_NULL && (st.record.ShowType[k] != SHOW_TYPE_ANGANG || v == s))
                for (int i = 0; i < st.record.ShowCardNums[k]; ++i) visible[byte_of(st.record.ShowCard[k][i])]++;
        for (int i = 0; i < st.discard_count; ++i)
            if (!st.claimed[i]) visible[byte_of(st.discards[i])]++;
    }
    if (o.offer && o.robbing) visible[byte_of(o.offered)]++;
    for (int f = 0; f < kFaces; ++f) {
        const auto it = visible.find(byte_of(face_tile(f)));
        ASSERT_EQ(unseen[f], 4 - (it == visible.end() ? 0 : it->second)) << "face " << f;
    }
}

void check_step(CMJRule& rule, const Table& t, const Counts& pool) {
    ASSERT_EQ(table_counts(t), pool) << "a tile is missing or doubled after step " << t.step_count();
    for (Seat s = 0; s < kSeats; ++s) check_observation(t, s);
    // Every seat's concealed tiles stand as the rule object sorts them (the
    // drawn tile joins them in place, and the discards are listed in order).
    for (Seat s = 0; s < kSeats; ++s) {
        _UserTilpetData sorted = t.seat(s).record;
        rule.SortingTilpets(&sorted);
        ASSERT_EQ(std::memcmp(sorted.HandCard, t.seat(s).record.HandCard, sizeof sorted.HandCard), 0)
            << "seat " << s << " after step " << t.step_count();
    }
    if (t.finished()) return;
    Action legal[kMaxActions];
    for (Seat s = 0; s < kSeats; ++s) {
        const int n = t.legal_actions(s, legal);
        if (s != t.to_act()) {
            ASSERT_EQ(n, 0) << "seat " << s << " may act out of turn";
            continue;
        }
        ASSERT_GT(n, 0);
        ASSERT_EQ(keys(legal, n), expected_actions(rule, t, s)) << "step " << t.step_count();
    }
}

void check_result(CMJRule& rule, const Table& t) {
    const Result& r = t.result();
    ASSERT_TRUE(r.finished);
    int sum = 0;
    for (int s : r.scores) sum += s;
    EXPECT_EQ(sum, 0) << "scores are zero-sum";
    if (r.exhausted) {
        EXPECT_EQ(t.wall_left(), 0);
        return;
    }
    const SeatState& w = t.seat(r.winner);
    const Tilpet tile = r.self_drawn ? w.drawn : r.winning_tile;
    EXPECT_NE(r.kinds, 0u);
    EXPECT_EQ(rule_kinds(rule, t.options().rules, w.record, tile), r.kinds) << "a win the rule object does not list";
}

// Plays one hand with the configuration's bots, checking every step.
void play_checked(const Config& c, std::uint64_t seed, Table& t) {
    CMJRule rule;
    std::unique_ptr<Bot> bots[kSeats];
    for (Seat s = 0; s < kSeats; ++s) {
        bots[s] = make_bot(c.bots[s]);
        bots[s]->reset(seed * 4 + static_cast<std::uint64_t>(s));
    }
    t.reset(seed, c.options);
    const Counts pool = pool_counts(c.options);
    Action legal[kMaxActions];
    while (!t.finished()) {
        check_step(rule, t, pool);
        if (::testing::Test::HasFatalFailure()) return;
        const Seat s = t.to_act();
        const int n = t.legal_actions(s, legal);
        const Action a = bots[s]->act(t.observation(s), legal, n);
        ASSERT_EQ(t.step(a), StepError::Ok);
    }
    check_step(rule, t, pool);
    check_result(rule, t);
}

TEST(table_invariants, hold_at_every_step_of_many_seeded_hands) {
    Table t;
    for (const Config& c : kConfigs) {
        SCOPED_TRACE(c.name);
        for (int h = 0; h < c.hands; ++h) {
            play_checked(c, 1000 + static_cast<std::uint64_t>(h), t);
            if (HasFailure()) return;
        }
    }
}

TEST(table_invariants, a_replayed_log_repeats_the_event_log_byte_for_byte) {
    Table played, replayed;
    for (const Config& c : kConfigs) {
        SCOPED_TRACE(c.name);
        std::string multi;
        std::vector<std::string> events;
        for (int h = 0; h < 8; ++h) {
            play_checked(c, 77 + static_cast<std::uint64_t>(h), played);
            write_log(played, h, multi);
            events.emplace_back();
            write_events(played, events.back());
        }
        std::string_view rest = multi;
        for (int h = 0; h < 8; ++h) {
            std::string error;
            ASSERT_TRUE(replay(rest, replayed, error, &rest)) << error;
            std::string again;
            write_events(replayed, again);
            EXPECT_EQ(again, events[static_cast<std::size_t>(h)]) << "hand " << h;
        }
        EXPECT_TRUE(rest.empty());
    }
}

TEST(table_invariants, replay_refuses_a_log_whose_actions_were_changed) {
    Table t;
    play_checked(kConfigs[1], 5, t);
    std::string log;
    write_log(t, 0, log);
    Table r;
    std::string error;
    // A different seed deals other tiles, so the logged discards are not
    // legal, or the hand comes out otherwise.
    std::string other = log;
    const std::size_t at = other.find("\"seed\":5,");
    ASSERT_NE(at, std::string::npos);
    other.replace(at, 9, "\"seed\":6,");
    EXPECT_FALSE(replay(other, r, error));
    EXPECT_NE(error.find("line "), std::string::npos) << error;
    EXPECT_FALSE(replay("not a log\n", r, error));
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
}

// FNV-1a of a hand's event log.
std::uint64_t digest(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The seeds' hands with random bots, as every build type and machine must
// deal and play them: the generator and the wall are our own integer
// recipes, so a Debug, Release or sanitizer build that disagrees has a
// fault (an uninitialised read, an order that depends on the platform).
// The value is simply what the engine plays today, recorded once: it
// changes when, and only when, the deal, the turn loop, the legal actions
// or the random bot's draws change. When the table rules change on purpose
// (a new win kind changes the legal actions of some seeds' hands), run this
// test in a Release build, check that the other invariants hold, and copy
// the digest it prints into the expectation. Admitting thirteen orphans
// and the knitted hand under the standard set left it as it was: no hand
// of seeds 1 to 16 reaches either.
TEST(table_invariants, the_same_seed_gives_the_same_hand_in_every_build) {
    Table t;
    std::unique_ptr<Bot> owned[kSeats];
    Bot* bots[kSeats];
    for (Seat s = 0; s < kSeats; ++s) {
        owned[s] = make_random_bot();
        bots[s] = owned[s].get();
    }
    std::uint64_t all = 0;
    std::string first;
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        play_hand(t, seed, TableOptions(), bots);
        std::string events;
        write_events(t, events);
        if (seed == 1) first = events;
        all = all * 31 + digest(events);
    }
    play_hand(t, 1, TableOptions(), bots);
    std::string again;
    write_events(t, again);
    EXPECT_EQ(again, first) << "a table reset with the same seed plays the same hand";
    EXPECT_EQ(all, 14715397387023816237ull) << "digest of seeds 1 to 16: " << all;
}

}  // namespace
