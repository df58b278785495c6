// The rule operations and the views' frame calls allocate nothing.
//
// The global operator new and delete are replaced to count every
// allocation made while a test has the counter armed. Outside the
// sanitizer builds, which own malloc themselves, malloc, calloc and realloc
// are counted too, so allocations in C code (the platform's SDL) show up.
// The views are checked from their first Draw after Init: no warm-up frame.
#include "cmjrule.h"
#include "ctilpet.h"
#include "hands.h"
#include "zgraph.h"

#include <tilpet/answers.h>
#include <tilpet/bots.h>
#include <tilpet/game.h>
#include <tilpet/notation.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// The counter starts from constant-initialised atomics, so an operator new or malloc that runs
// before main can already read it. There is one flag for the whole process, so an allocation on
// another thread counts too while it is set.
std::atomic<bool> g_armed{false};
std::atomic<long> g_allocations{0};

// Runs inside malloc and operator new, so it must not allocate: with the counter armed, an
// allocation here would call straight back into it. Relaxed order is enough because no other data
// is published through the count.
void note_allocation() {
    if (g_armed.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
}

// Counts the allocations made by `work`.
template <typename F>
long allocations_in(F&& work) {
    // Zeroing before arming drops the last measurement's total. Calls must not be nested: an inner
    // call would reset the outer count and disarm it on the way out. Set-up and gtest checks
    // belong outside `work`, since whatever they allocate would be counted.
    g_allocations = 0;
    g_armed = true;
    work();
    g_armed = false;
    return g_allocations.load();
}

}  // namespace

// The build sets TILPET_COUNT_MALLOC unless a sanitizer owns malloc.
#if TILPET_COUNT_MALLOC && defined(__GLIBC__)
// glibc's own entry points, so that the replacements below can forward.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void __libc_free(void*);

// Counts calls, not bytes. It has to forward to __libc_malloc, because calling std::malloc here
// would come back to this function without end.
extern "C" void* malloc(std::size_t size) {
    note_allocation();
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t n, std::size_t size) {
    note_allocation();
    return __libc_calloc(n, size);
}
// Each call counts as one, even when the block could be resized in place, so a buffer that keeps
// growing through realloc cannot pass as allocation-free.
extern "C" void* realloc(void* p, std::size_t size) {
    note_allocation();
    return __libc_realloc(p, size);
}
// Frees are not counted. The function is replaced along with the other three so that blocks from
// __libc_malloc go back to the same allocator.
extern "C" void free(void* p) { __libc_free(p); }
constexpr bool kCountsMalloc = true;
#else
// In this configuration operator new does the counting itself, and direct malloc calls from C code
// go unnoticed.
constexpr bool kCountsMalloc = false;
#endif

// With malloc counted, the malloc above already counts each new.
void* operator new(std::size_t size) {
    if (!kCountsMalloc) note_allocation();
    // A zero-byte request becomes one byte, because malloc(0) may return null while operator new
    // has to return a real pointer.
    if (void* p = std::malloc(size ? size : 1)) return p;
    // This form may not return null, so running out of memory ends the process instead of throwing
    // std::bad_alloc. The nothrow form below hands the null back to its caller.
    std::abort();
}
// Forwards to the single-object form, which does the counting, so an array new adds one and not
// two.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (!kCountsMalloc) note_allocation();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Kept out of the optimiser's reach so that the allocations below happen.
void* volatile g_sink = nullptr;

// Guards the other tests: a counter that had stopped working would also report zero, and they
// would pass for nothing. The expected value is exactly 1, which also shows that a new passing
// through the counted malloc is not counted twice and that delete adds nothing.
TEST(no_allocation, counter_sees_allocations) {
    long counted = allocations_in([] {
        int* p = new int(7);
        g_sink = p;
        delete p;
    });
    EXPECT_EQ(counted, 1);
    if (kCountsMalloc) {
        counted = allocations_in([] {
            void* p = std::malloc(32);
            g_sink = p;
            std::free(p);
        });
        EXPECT_EQ(counted, 1);
    }
}

// Every rule operation once, on copies of the record so that the changing
// ones (sorting, removal, meld recording) see the same hand.
void every_rule_operation(CMJRule& rule, const _UserTilpetData& hand, Tilpet newcard,
                          std::vector<Tilpet>& array) {
    // The record is copied while the counter is armed, so this copy must not allocate either. The
    // array comes by reference instead, because copying a vector would add an allocation of its
    // own; the calls below therefore work on the caller's tiles.
    _UserTilpetData u = hand;
    // th::tile also runs inside the measured call, so the zero expected by the test covers this
    // helper as well.
    Tilpet jiang = th::tile("0x05");
    Tilpet out = newcard;
    int begin = 0, end = 0;
    HU_TYPE types[6];
    HU_TYPE* list = types;
    _TingCardData ting;
    int nums = static_cast<int>(array.size());
    int flag = 0;
    char row[12] = {0, 1, 1, 1, 0, 0, 3, 0, 0, 0, 0, 0};
    int counts[12] = {1, 1, 1, 0, 2, 0, 0, 3, 0, 0, 0, 0};
    int rich = 0, pair = 0;

    // Results are thrown away from here on. The calls exist to run the code under the counter;
    // whether the answers are right is not examined.
    rule.SortingTilpets(&u);
    rule.SortingTilpets(array.data(), nums);
    rule.SameCardNums(&u, newcard);
    rule.SameCardNums(array.data(), nums, newcard);
    rule.IsInArray(array.data(), nums, newcard);

    rule.IsCanEat(&u, newcard);
    rule.IsCanEat(array.data(), nums, newcard);
    rule.GetEatCardRange(&begin, &end, newcard);
    rule.EatCardType(&u, newcard);
    rule.IsCanPeng(&u, newcard);
    rule.IsCanPeng(array.data(), nums, newcard);
    rule.IsCanGang(&u, newcard);
    rule.IsCanGang(array.data(), nums, newcard);
    rule.IsCanGang(&u, newcard, 0, &out);
    rule.IsCanGang(&u, newcard, 1, &out);
    rule.IsChiPengGang(&u, &out);

    rule.IsNormalHu(&u, newcard, jiang);
    rule.IsNormalHu(&u, th::tile("0x05"), jiang);
    rule.IsNormalHu(array.data(), nums, jiang);
    rule.IsCanLine(array.data(), nums, flag, jiang);
    rule.IsLine(array.data(), nums);

    rule.CheckCardGroup(&u, newcard);
    rule.CheckDoubleNoOrderGroup(row, 12, &rich, &pair);
    rule.CheckNoDoubleOrderGroup(row, 12, &rich, &pair);
    rule.CheckOneDoubleOrderGroup(row, 12, &rich, &pair);
    rule.CheckThreeCardGroup(counts, 1, 0);
    rule.CheckDoubleThreeCardGroup(counts, 1, 0);

    rule.CheckCard13(&u, newcard);
    rule.CheckCard7Double(&u, newcard);
    rule.CheckCardBuKao(&u, newcard);
    rule.CheckYiSeSanTongShun(&u, newcard);
    rule.CheckQingYiSe(&u, newcard);
    rule.CheckPengPengHu(&u, newcard);
    rule.CheckJiangJiangHu(&u, newcard);
    rule.CheckQuanQiuRen(&u, newcard);
    rule.IsHuSiXi(&u);
    rule.IsHuBanBan(&u);
    rule.IsHuQueYiSe(&u);
    rule.IsHuLiuLiuShun(&u);

    rule.GetHuType(&u, newcard);
    rule.GetHuType(&u, newcard, list, jiang);
    rule.GetHuTypeDorvan(&u, newcard, list, jiang);

    rule.CheckTingCard(&u, &ting, newcard);
    rule.CheckTingCard(&u, &ting);
    Tilpet wait = newcard;
    rule.CheckTHCard(&u, &ting, newcard, &out, &wait);
    rule.CheckTHCard(&u, &ting, &wait);

    // Takes the first three slots whatever HandCardNums says, so the case with a negative count
    // still passes three tiles. The slots are read after the sort above, in the order it left
    // them.
    Tilpet taken[3] = {u.HandCard[0], u.HandCard[1], u.HandCard[2]};
    rule.IsTakeOutCard(&u, taken, 3);
    rule.IsTakeOutCard(array.data(), nums, taken, 2);
    unsigned char index = 0;
    // Stays behind the checks because it records a meld in `u`; placed earlier, it would change
    // the hand they are given.
    rule.SetShowCard(&u, SHOW_TYPE_PENG, newcard, &index);

    CMJRule copy;
    copy = rule;
}

struct RuleCase {
    const char* name;
    const char* concealed;
    const char* newcard;
    bool melds;  // four melds shown
    // Since -1 means no override, it cannot itself serve as a malformed count; the negative case
    // uses -5.
    int count;   // HandCardNums; -1 keeps the notation's count
};

// A complete hand, a ready hand with several discards, a hand with more
// than 14 waits, seven pairs, a hand with melds, and malformed counts.
constexpr RuleCase kRuleCases[] = {
    {"complete", "123m456p789s111z2z", "2z", false, -1},
    {"ready_discards", "123456789m11p59s", "1p", false, -1},
    {"nine_gates", "1112345678999m", "5m", false, -1},
    {"seven_pairs", "1133557799m112z", "2z", false, -1},
    {"one_tile_four_melds", "5s", "5s", true, -1},
    {"count_above_13", "1112345678999m", "9m", false, 14},
    {"count_negative", "123m", "4m", false, -5},
};

TEST(no_allocation, rule_operations) {
    for (const RuleCase& c : kRuleCases) {
        _UserTilpetData hand = th::record(c.concealed);
        if (c.melds) {
            th::add_meld(hand, 0, SHOW_TYPE_PENG, th::tile("1m"));
            th::add_meld(hand, 1, SHOW_TYPE_CHI, th::tile("2p"));
            th::add_meld(hand, 2, SHOW_TYPE_GANG, th::tile("7z"));
            th::add_meld(hand, 3, SHOW_TYPE_PENG, th::tile("9s"));
        }
        // Overrides the count but leaves the tiles alone: 1112345678999m holds 13 tiles and is
        // presented as 14, and 123m holds 3 and is presented as -5.
        if (c.count != -1) hand.HandCardNums = c.count;
        Tilpet newcard = th::tile(c.newcard);
        std::vector<Tilpet> array = th::tiles(c.concealed);
        // The array forms get the new tile as part of the array, while the record forms get it as
        // a separate argument. For the complete hand that makes 13 + 1 = 14 tiles. The push may
        // allocate, so it happens before counting starts.
        array.push_back(newcard);
        CMJRule rule;
        long counted = allocations_in([&] { every_rule_operation(rule, hand, newcard, array); });
        EXPECT_EQ(counted, 0) << c.name;
    }
}

// The frame calls of every view in every seat and draw type, trace off.
TEST(no_allocation, view_frame_calls) {
    if (!TILPET_PACK_BUILT) GTEST_SKIP() << "this build makes no resource pack";
    ZGraph graph;
    ASSERT_TRUE(graph.Create(1024, 768)) << ZGetError();
    CUnPackFile pack;
    ASSERT_TRUE(pack.Open(TILPET_PACK_DIR)) << ZGetError();
    ZBlitTraceEnable(false);

    std::vector<Tilpet> tiles = th::tiles("123456789m1234p5z");
    // The counts are written by hand and must match the notation: 9 + 4 + 1 = 14 here, 2 + 2 + 2 +
    // 7 = 13 discards, 4 for the kong and 17 flags. They are variables outside the seat loop
    // because Init takes their addresses, and so they outlive the views.
    int hand_count = 14;
    std::vector<Tilpet> discards = th::tiles("19m19p19s1234567z");
    int discard_count = 13;
    std::vector<Tilpet> kong = th::tiles("5555p");
    int kong_count = 4;
    bool flags[17] = {true, true, false, true, true, true, true, false, true,
                      true, true, true, true, true, false, true, true};
    int places = 17;

    for (unsigned char seat = 0; seat <= 3; ++seat) {
        HandTilpets hand;
        hand.Init(tiles.data(), &hand_count, 14, tagPOINT{100, 500}, &graph, _TILPET_DRAWTYPE_SELF,
                  20, seat, &pack);
        OutTilpets out;
        out.Init(discards.data(), &discard_count, 6, tagPOINT{300, 300}, &graph, seat, &pack);
        PlayTilpets meld;
        meld.Init(kong.data(), &kong_count, tagPOINT{200, 600}, &graph, seat, false, &pack);
        TableTilpets wall;
        wall.Init(flags, &places, tagPOINT{150, 400}, &graph, seat, &pack);

        long counted = allocations_in([&] {
            // Steps through the draw types by value, both ends included, so the constants have to
            // stay consecutive. The same hand object is kept throughout, so hover, cover and
            // selection set for one type are still in force when the next type is first drawn.
            for (unsigned char type = _TILPET_DRAWTYPE_SELF; type <= _TILPET_DRAWTYPE_BACK; ++type) {
                hand.SetDrawType(type);
                hand.Draw();
                hand.MouseMove(120, 520);
                hand.SetCoverType(3, _TILPET_COVERINGTYPE_BLACK);
                hand.SetSelectType(5, true);
                // Draws again so that the hover, covered and selected states just set are also
                // painted under the counter.
                hand.Draw();
                int nums = 0;
                Tilpet card = tiles[0];
                hand.GetClickNums(150, 520, nums);
                hand.GetClickCard(150, 520, card);
            }
            out.Draw();
            meld.Draw();
            // The meld view was initialised with false, so drawing before and after this call
            // covers both values.
            meld.SetDrawType(true);
            meld.Draw();
            wall.Draw();
        });
        // The cast prints the seat as a number; an unsigned char would be streamed as a character.
        EXPECT_EQ(counted, 0) << "seat " << int(seat);
    }
}

// After reset, the table's steps, legal action lists and observations
// allocate nothing under every rule set, whatever the bots choose (the
// bots' own choices are counted too: neither allocates).
TEST(no_allocation, table_steps_after_reset) {
    using namespace tilpet::game;
    Table table;
    std::unique_ptr<Bot> bots[kSeats] = {make_random_bot(), make_efficiency_bot(), make_random_bot(),
                                         make_efficiency_bot()};
    Observation obs;
    Action legal[kMaxActions];
    long steps = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        TableOptions options;
        options.flowers = seed % 2 == 0;
        // Five is tested before three, so seed 15 plays Official. Seeds 1 to 40 give 8 Official,
        // 11 Dorvan and 21 Standard games, each set with and without flowers, since flowers follow
        // the even seeds.
        options.rules = seed % 5 == 0 ? RuleSet::Official : seed % 3 == 0 ? RuleSet::Dorvan : RuleSet::Standard;
        table.reset(seed, options);
        // Each bot's seed is the game's seed plus its seat, which makes a game repeatable while
        // the two bots of one kind start from different seeds. Resetting stays outside the count.
        for (Seat s = 0; s < kSeats; ++s) bots[s]->reset(seed + static_cast<std::uint64_t>(s));
        const long counted = allocations_in([&] {
            while (!table.finished()) {
                const Seat s = table.to_act();
                const int n = table.legal_actions(s, legal);
                table.observation(s, obs);
                // A refused action leaves the loop rather than being retried for ever; the table
                // is then unfinished and the check after the count reports it.
                if (table.step(bots[s]->act(obs, legal, n)) != StepError::Ok) break;
                ++steps;
            }
        });
        EXPECT_EQ(counted, 0) << "seed " << seed;
        EXPECT_TRUE(table.finished());
    }
    // Keeps the zero counts from being empty: the 40 games together must take more than 1000
    // accepted steps, over 25 a game on average.
    EXPECT_GT(steps, 1000);
}

// The complete answers on waiting hands and hands to discard from, with and
// without melds (the melded rows take the walk instead of the tables), under
// both rule sets.
TEST(no_allocation, complete_answers) {
    struct AnswerCase {
        const char* concealed;
        std::vector<tilpet::Meld> melds;
    };
    auto meld = [](int kind, const char* tile) {
        tilpet::Meld m;
        m.kind = kind;
        m.tile = th::tile(tile);
        return m;
    };
    const AnswerCase cases[] = {
        {"1112345678999m", {}},
        {"19m19p19s1234567z", {}},
        {"1133m5577p99s112z", {}},
        {"147m258p369s1234z", {}},
        {"2345m", {meld(SHOW_TYPE_CHI, "2p"), meld(SHOW_TYPE_PENG, "7z"), meld(SHOW_TYPE_GANG, "9s")}},
        {"25588m", {meld(SHOW_TYPE_PENG, "2p"), meld(SHOW_TYPE_PENG, "5s"), meld(SHOW_TYPE_GANG, "8p")}},
    };
    const tilpet::FaceCounts seen{};
    for (const AnswerCase& c : cases) {
        tilpet::Hand hand;
        // With three melds, 2345m comes to 4 + 9 = 13 tiles, a waiting hand, and 25588m to 5 + 9 =
        // 14, a hand to discard from.
        for (const tilpet::Meld& m : c.melds) ASSERT_TRUE(hand.add_meld(m));
        for (Tilpet t : th::tiles(c.concealed)) ASSERT_TRUE(hand.add(t));
        for (const tilpet::Rules rules : {tilpet::Rules::standard(), tilpet::Rules::dorvan()}) {
            // Summing a field of each answer gives the calls a use, so they are not dropped as
            // dead code.
            long sink = 0;
            const long counted = allocations_in([&] {
                const tilpet::Distance d = tilpet::shanten(hand, rules);
                sink += d.minimum + tilpet::waits(hand, rules).size();
                sink += tilpet::useful_tiles(hand, rules, seen).total;
                sink += tilpet::discard_choices(hand, rules, seen).count;
                sink += tilpet::classify(hand, rules).complete;
            });
            EXPECT_EQ(counted, 0) << c.concealed;
            tilpet::Hand fourteen = hand;
            // Tries the faces in order until one is accepted and the concealed count grows. A
            // refused face, such as one whose four copies are used up, leaves the hand unchanged
            // and the next is tried.
            for (int f = 0; f < tilpet::kFaces && fourteen.concealed() == hand.concealed(); ++f) fourteen.add(f);
            const long drawn = allocations_in([&] {
                sink += tilpet::shanten(fourteen, rules).minimum;
                sink += tilpet::discard_choices(fourteen, rules, seen).count;
                sink += tilpet::discard_distances(fourteen, rules).least;
                sink += tilpet::classify(fourteen, rules).kinds;
                sink += tilpet::is_complete(fourteen, rules);
                tilpet::FaceCounts counts{};
                // count(f) leaves out the copies held in melds, so a melded hand passes on its
                // concealed tiles alone here.
                for (int f = 0; f < tilpet::kFaces; ++f) counts[static_cast<std::size_t>(f)] = static_cast<std::uint8_t>(fourteen.count(f));
                tilpet::Hand again;
                sink += tilpet::hand_from_counts(counts, again) + tilpet::hand_from_record(tilpet::record_of(hand), again);
                sink += tilpet::hand_from_record(tilpet::record_of(hand), tilpet::tile_of(0), again);
                sink += tilpet::notation::hand_from_notation(c.concealed, "1m", again);
            });
            EXPECT_EQ(drawn, 0) << c.concealed;
            // Reads the sum after the measured calls; -1 is no particular answer.
            EXPECT_NE(sink, -1);
        }
    }
}

}  // namespace
