// The rule operations answered from the row tables against the library's
// own plain algorithms (the same sources built with the fast paths off,
// plain_rule.h), on over a million seeded hands in an optimised build: the bench's random and biased deals, and odd records
// (melds, short or over-long hands, flowers and markers, fifth copies,
// unsorted tiles) that the library must leave to its plain algorithms. Every
// result, out-parameter, list, ready record and hand record must match byte
// for byte.
#include "deals.h"
#include "plain_rule.h"
#include "scale.h"

#include "cmjrule.h"
#include "hands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using bench::Deal;
using bench::Kind;
using bench::Rng;

constexpr int kShards = 16;
// Hands per shard and kind: 16 shards of 4 x 16384 hands, over a million in
// all; a sixty-fourth of that where the loops run slowly.
constexpr int kPerKind = engine_test::kFull ? 16384 : 256;

std::string describe(const Deal& d) {
    std::ostringstream s;
    s << "n=" << d.user.HandCardNums << " hand=";
    for (int i = 0; i < 13; ++i) s << std::hex << th::byte_of(d.user.HandCard[i]) << ' ';
    s << "new=" << th::byte_of(d.newcard) << " melds=" << std::dec;
    for (int k = 0; k < 4; ++k)
        s << d.user.ShowType[k] << ':' << std::hex << th::byte_of(d.user.ShowCard[k][0]) << std::dec << ' ';
    return s.str();
}

Tilpet byte_tile(unsigned b) { return th::byte_tile(b & 0xFF); }

// Mostly faces, often repeated, now and then any byte at all.
Tilpet odd_tile(Rng& rng) {
    const int roll = rng.below(100);
    if (roll < 80) {
        const int color = rng.below(4);
        const int value = rng.below(4) == 0 ? rng.below(2) : rng.below(color == 3 ? 7 : 9);
        return th::tile(color, value);
    }
    if (roll < 85) return byte_tile(0x55);
    if (roll < 90) return byte_tile(0xAA);
    return byte_tile(static_cast<unsigned>(rng.below(256)));
}

Deal odd_deal(Rng& rng) {
    Deal d;
    std::memset(static_cast<void*>(&d), 0, sizeof d);
    const int roll = rng.below(10);
    d.user.HandCardNums = roll < 7 ? rng.below(14) : rng.below(20) - 4;
    for (auto& t : d.user.HandCard) t = odd_tile(rng);
    if (rng.below(3) == 0)  // copies of the first tiles: four alike, fifth copies
        for (int i = 4; i < 13; ++i) d.user.HandCard[i] = d.user.HandCard[i - 4 + rng.below(2)];
    if (rng.below(3) != 0) CMJRule().SortingTilpets(&d.user);
    d.newcard = rng.below(4) == 0 ? odd_tile(rng) : d.user.HandCard[rng.below(13)];
    for (int k = 0; k < 4; ++k) {
        if (rng.below(3) != 0) continue;
        const int type = rng.below(7) - 1;
        th::add_meld(d.user, k, type, odd_tile(rng));
    }
    return d;
}

class Comparison {
public:
    void check(const Deal& deal) {
        ++m_hands;
        compare_wins(deal);
        compare_classes(deal);
        compare_searches(deal);
        compare_claims(deal);
    }
    int hands() const { return m_hands; }
    int failures() const { return m_failures; }
    const std::string& text() const { return m_text; }

private:
    void fail(const char* what, const Deal& d) {
        if (m_failures++ < 10) m_text += std::string(what) + ": " + describe(d) + "\n";
    }
    static bool same(const _UserTilpetData& a, const _UserTilpetData& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }

    void compare_wins(const Deal& deal) {
        for (Tilpet newcard : {deal.newcard, byte_tile(0xAA)}) {
            Deal a = deal, b = deal;
            if (m_lib.CheckCardGroup(&a.user, newcard) != m_plain.CheckCardGroup(&b.user, newcard))
                fail("CheckCardGroup", deal);
        }
        Deal a = deal, b = deal;
        Tilpet ja = byte_tile(0x70 | th::byte_of(deal.newcard)), jb = ja;
        if (m_lib.IsNormalHu(&a.user, deal.newcard, ja) != m_plain.IsNormalHu(&b.user, deal.newcard, jb) ||
            ja != jb || !same(a.user, b.user))
            fail("IsNormalHu", deal);
    }

    void compare_classes(const Deal& deal) {
        Deal a = deal, b = deal;
        if (m_lib.GetHuType(&a.user, deal.newcard) != m_plain.GetHuType(&b.user, deal.newcard))
            fail("GetHuType", deal);
        for (int dorvan = 0; dorvan < 2; ++dorvan) {
            HU_TYPE la[6], lb[6];
            for (int i = 0; i < 6; ++i) la[i] = lb[i] = static_cast<HU_TYPE>(0x7E);
            HU_TYPE* pa = la;
            HU_TYPE* pb = lb;
            Tilpet ja = byte_tile(0x91), jb = ja;
            const int ra = dorvan ? m_lib.GetHuTypeDorvan(&a.user, deal.newcard, pa, ja)
                                  : m_lib.GetHuType(&a.user, deal.newcard, pa, ja);
            const int rb = dorvan ? m_plain.GetHuTypeDorvan(&b.user, deal.newcard, pb, jb)
                                  : m_plain.GetHuType(&b.user, deal.newcard, pb, jb);
            if (ra != rb || std::memcmp(la, lb, sizeof la) != 0 || ja != jb || pa != la ||
                !same(a.user, b.user))
                fail(dorvan ? "GetHuTypeDorvan" : "GetHuType list", deal);
        }
    }

    void compare_searches(const Deal& deal) {
        for (int discard = 0; discard < 2; ++discard) {
            Deal a = deal, b = deal;
            _TingCardData ta, tb;
            std::memset(static_cast<void*>(&ta), 0xA5, sizeof ta);
            std::memset(static_cast<void*>(&tb), 0xA5, sizeof tb);
            const int ra =
                discard ? m_lib.CheckTingCard(&a.user, &ta, deal.newcard) : m_lib.CheckTingCard(&a.user, &ta);
            const int rb =
                discard ? m_plain.CheckTingCard(&b.user, &tb, deal.newcard) : m_plain.CheckTingCard(&b.user, &tb);
            if (ra != rb || std::memcmp(&ta, &tb, sizeof ta) != 0 || !same(a.user, b.user))
                fail(discard ? "CheckTingCard discard" : "CheckTingCard wait", deal);
        }
    }

    void compare_claims(const Deal& deal) {
        for (int flag = 0; flag < 2; ++flag) {
            Deal a = deal, b = deal;
            Tilpet ga = byte_tile(0xEE), gb = ga;
            if (m_lib.IsCanGang(&a.user, deal.newcard, flag, &ga) !=
                    m_plain.IsCanGang(&b.user, deal.newcard, flag, &gb) ||
                ga != gb)
                fail("IsCanGang", deal);
        }
        Deal a = deal, b = deal;
        Tilpet ga = byte_tile(0xEE), gb = ga;
        if (m_lib.IsChiPengGang(&a.user, &ga) != m_plain.IsChiPengGang(&b.user, &gb) || ga != gb)
            fail("IsChiPengGang", deal);
        if (m_lib.EatCardType(&a.user, deal.newcard) != m_plain.EatCardType(&b.user, deal.newcard))
            fail("EatCardType", deal);
    }

    CMJRule m_lib;
    plain::Rule m_plain;
    int m_hands = 0;
    int m_failures = 0;
    std::string m_text;
};

class equivalence : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(equivalence, table_driven_answers_equal_the_plain_algorithms) {
    const std::uint64_t seed = 0xE0E0u * 1000 + static_cast<std::uint64_t>(GetParam());
    Comparison cmp;
    for (Kind kind : {Kind::biased14, Kind::random14, Kind::biased13})
        for (const Deal& d : bench::deal(kind, kPerKind, seed * 7 + static_cast<std::uint64_t>(kind)))
            cmp.check(d);
    Rng rng(seed);
    for (int i = 0; i < kPerKind; ++i) cmp.check(odd_deal(rng));
    EXPECT_EQ(cmp.failures(), 0) << cmp.text();
    EXPECT_EQ(cmp.hands(), 4 * kPerKind);
}

INSTANTIATE_TEST_SUITE_P(shard, equivalence, ::testing::Range(0, kShards));

// The comparison means something only if the plain build runs its plain
// algorithms: it is linked without the fast-path sources, and compiled
// with the switch that keeps their entries out.
TEST(equivalence_cases, the_plain_build_has_its_fast_paths_off) {
    EXPECT_FALSE(plain::fast_paths_compiled_in());
}

// Hands no deal produces, where counting into keys could go wrong: many
// copies of one tile (a fifth copy carries into the next digit, twelve or
// more tiles of a row can hide three carries), tiles beyond their kind, and
// markers. The plain algorithms refuse or judge them; the library must agree.
TEST(equivalence_cases, piles_of_copies_strangers_and_markers) {
    struct Case {
        const char* hand;
        const char* newcard;
    } const cases[] = {
        {"8p1111122222222s", "2s"},  // 5 + 8 copies: three carries once a 2s is added
        {"2222222222222m", "2m"},    // fourteen copies
        {"1111111111111z", "1z"},     {"1112345678999m", "9m"},  // nine gates, a fourth 9
        {"1112345678999m", "1m"},     {"1122333344445m", "3m"},  // a fifth 3 completes 123 345 ... only if
                                                                 // counted
        {"12333345m11p678s", "3m"},   {"12333345m11p679s", "8s"}, {"11112222333m44z", "4z"},
        {"1111z2222z3333z44z", "4z"},  // not 13 tiles: the record holds only 13
        {"123m456p789s11z", "0x55"},   // the TILE_COLOR_EMPTY new tile
        {"123m456p789s11z", "0xAA"},   // the TILE_COLOR_NONE new tile
        {"123m456p789s1z", "0x93"},    // an honour beyond value 6
        {"123m456p789s11z", "0x90"},   // a suit value beyond 8
        {"123m456p789s1f", "1f"},      // flowers
    };
    Comparison cmp;
    for (const Case& c : cases) {
        std::vector<Tilpet> tiles = th::tiles(c.hand);
        if (tiles.size() > 13) tiles.resize(13);
        Deal d;
        std::memset(static_cast<void*>(&d), 0, sizeof d);
        for (std::size_t i = 0; i < tiles.size(); ++i) d.user.HandCard[i] = tiles[i];
        d.user.HandCardNums = static_cast<int>(tiles.size());
        d.newcard = th::tile(c.newcard);
        cmp.check(d);
        Deal raised = d;  // the same tiles in a record that claims 14
        raised.user.HandCardNums = 14;
        cmp.check(raised);
    }
    EXPECT_EQ(cmp.failures(), 0) << cmp.text();
}
