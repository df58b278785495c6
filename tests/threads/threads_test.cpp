// Separate rule objects and separate hand records are independent: several
// threads judging their own copies at once give exactly the single-threaded
// answers. Run under ThreadSanitizer, this also shows that the rule engine
// keeps no shared state.
#include "cmjrule.h"
#include "hands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Deal {
    _UserTilpetData hand;
    Tilpet newcard;
};

// Hands worth judging: complete, ready and special ones written out, and
// seeded random deals of 13 tiles plus a new tile, some with melds.
std::vector<Deal> deals() {
    struct Written {
        const char* concealed;
        const char* newcard;
    };
    constexpr Written kWritten[] = {
        {"123m456p789s111z2z", "2z"}, {"123456789m11p59s", "1p"}, {"1112345678999m", "5m"},
        {"1133557799m112z", "2z"},    {"19m19p19s1234567z", "1m"}, {"147m258p369s1234z", "5z"},
        {"123m123m123m456p5p", "5p"}, {"22258m258p258s55s", "8m"},
    };
    std::vector<Deal> out;
    for (const Written& w : kWritten) out.push_back({th::record(w.concealed), th::tile(w.newcard)});

    std::vector<Tilpet> wall;
    for (int color = 0; color < 4; ++color)
        for (int value = 0; value < (color < 3 ? 9 : 7); ++value)
            for (int copy = 0; copy < 4; ++copy) wall.push_back(th::tile(color, value));
    std::mt19937 rng(20240607);
    for (int d = 0; d < 32; ++d) {
        std::shuffle(wall.begin(), wall.end(), rng);
        int melds = d % 3;
        Deal deal{th::record(""), wall[13]};
        deal.hand.HandCardNums = 13 - 3 * melds;
        for (int i = 0; i < deal.hand.HandCardNums; ++i) deal.hand.HandCard[i] = wall[i];
        for (int m = 0; m < melds; ++m) th::add_meld(deal.hand, m, SHOW_TYPE_PENG, wall[20 + m]);
        CMJRule().SortingTilpets(&deal.hand);
        out.push_back(deal);
    }
    return out;
}

void push_tile(std::vector<int>& s, Tilpet t) { s.push_back(static_cast<int>(th::byte_of(t))); }

// Every answer the rule object gives about one deal, in a fixed order. The
// record is worked on as a copy so that the changing operations see the
// same hand each time.
std::vector<int> answers(CMJRule& rule, const Deal& deal) {
    std::vector<int> s;
    _UserTilpetData u = deal.hand;
    Tilpet n = deal.newcard;
    Tilpet jiang = th::tile("0x05");

    s.push_back(rule.CheckCardGroup(&u, n));
    s.push_back(rule.IsNormalHu(&u, n, jiang));
    push_tile(s, jiang);
    s.push_back(rule.GetHuType(&u, n));
    HU_TYPE list[6] = {};
    HU_TYPE* p = list;
    s.push_back(rule.GetHuType(&u, n, p, jiang));
    s.push_back(rule.GetHuTypeDorvan(&u, n, p, jiang));
    for (HU_TYPE h : list) s.push_back(h);
    push_tile(s, jiang);

    s.push_back(rule.CheckCard13(&u, n));
    s.push_back(rule.CheckCard7Double(&u, n));
    s.push_back(rule.CheckCardBuKao(&u, n));
    s.push_back(rule.CheckYiSeSanTongShun(&u, n));
    s.push_back(rule.CheckQingYiSe(&u, n));
    s.push_back(rule.CheckPengPengHu(&u, n));
    s.push_back(rule.CheckJiangJiangHu(&u, n));
    s.push_back(rule.CheckQuanQiuRen(&u, n));
    s.push_back(rule.IsHuSiXi(&u));
    s.push_back(rule.IsHuBanBan(&u));
    s.push_back(rule.IsHuQueYiSe(&u));
    s.push_back(rule.IsHuLiuLiuShun(&u));

    s.push_back(rule.IsCanEat(&u, n));
    s.push_back(rule.EatCardType(&u, n));
    s.push_back(rule.IsCanPeng(&u, n));
    Tilpet kong = th::tile("0xEE");
    s.push_back(rule.IsCanGang(&u, n, 1, &kong));
    s.push_back(rule.IsChiPengGang(&u, &kong));
    push_tile(s, kong);

    _TingCardData ting;
    s.push_back(rule.CheckTingCard(&u, &ting, n));
    const auto* bytes = reinterpret_cast<const unsigned char*>(&ting);
    s.insert(s.end(), bytes, bytes + sizeof ting);
    s.push_back(rule.CheckTingCard(&u, &ting));
    s.insert(s.end(), bytes, bytes + sizeof ting);

    Tilpet all[14];
    std::memcpy(static_cast<void*>(all), u.HandCard, sizeof u.HandCard);
    all[13] = n;
    int count = u.HandCardNums + 1;
    s.push_back(rule.IsNormalHu(all, count, jiang));
    rule.SortingTilpets(all, count);
    for (int i = 0; i < count; ++i) push_tile(s, all[i]);

    unsigned char index = 0xEE;
    rule.SetShowCard(&u, SHOW_TYPE_PENG, n, &index);
    s.push_back(index);
    Tilpet taken[2] = {u.HandCard[0], u.HandCard[1]};
    s.push_back(rule.IsTakeOutCard(&u, taken, 2));
    s.push_back(u.HandCardNums);
    return s;
}

TEST(rule_objects, separate_objects_and_records_agree_with_one_thread) {
    const std::vector<Deal> all = deals();
    std::vector<std::vector<int>> expected;
    CMJRule single;
    for (const Deal& d : all) expected.push_back(answers(single, d));

    constexpr int kThreads = 4;
    constexpr int kRounds = 3;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> pool;
    for (int t = 0; t < kThreads; ++t) {
        pool.emplace_back([&, t] {
            CMJRule rule;
            std::vector<Deal> mine = all;  // this thread's own records
            for (int r = 0; r < kRounds; ++r)
                for (std::size_t i = 0; i < mine.size(); ++i) {
                    // Threads walk the deals in different orders so that
                    // different operations overlap.
                    std::size_t k = (i * (t + 1) + r) % mine.size();
                    if (answers(rule, mine[k]) != expected[k]) ++mismatches[t];
                }
        });
    }
    for (std::thread& worker : pool) worker.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

// Each thread's own record comes back from both searches as it went in,
// whatever the others do.
TEST(rule_objects, ready_searches_restore_each_threads_record) {
    const std::vector<Deal> all = deals();
    constexpr int kThreads = 4;
    std::vector<int> changed(kThreads, 0);
    std::vector<std::thread> pool;
    for (int t = 0; t < kThreads; ++t) {
        pool.emplace_back([&, t] {
            CMJRule rule;
            for (std::size_t i = t; i < all.size() * 2; i += kThreads) {
                const Deal& d = all[i % all.size()];
                _UserTilpetData u = d.hand;
                _TingCardData ting;
                rule.CheckTingCard(&u, &ting, d.newcard);
                rule.CheckTingCard(&u, &ting);
                if (std::memcmp(&u, &d.hand, sizeof u) != 0) ++changed[t];
            }
        });
    }
    for (std::thread& worker : pool) worker.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(changed[t], 0) << "thread " << t;
}

// One hand shared by two threads, which only read it. A flower sends the
// searches down their plain loops, which store each candidate into a copy
// of the hand, never into the caller's record: the threads race on nothing
// (ThreadSanitizer would report it) and each gets the answer one thread
// alone gets, the shared hand unchanged.
TEST(rule_objects, two_threads_judge_one_shared_hand_holding_a_flower) {
    // Discarding the flower for a 4s or a 7s completes 123m 456p 789s 11z
    // with 456s or 567s.
    _UserTilpetData shared = th::record("123m456p789s11z5s1f");
    const Tilpet newcard = th::tile("6s");
    const _UserTilpetData before = shared;

    CMJRule single;
    _TingCardData discard_alone, wait_alone;
    const int discards = single.CheckTingCard(&shared, &discard_alone, newcard);
    const int waits = single.CheckTingCard(&shared, &wait_alone);
    ASSERT_GT(discards, 0);

    constexpr int kThreads = 2;
    constexpr int kRounds = 2000;
    std::atomic<int> ready{0};
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> pool;
    for (int t = 0; t < kThreads; ++t) {
        pool.emplace_back([&, t] {
            CMJRule rule;
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();  // start together
            for (int r = 0; r < kRounds; ++r) {
                _TingCardData ting;
                if (rule.CheckTingCard(&shared, &ting, newcard) != discards ||
                    std::memcmp(&ting, &discard_alone, sizeof ting) != 0)
                    ++mismatches[t];
                if (rule.CheckTingCard(&shared, &ting) != waits || std::memcmp(&ting, &wait_alone, sizeof ting) != 0)
                    ++mismatches[t];
            }
        });
    }
    for (std::thread& worker : pool) worker.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
    EXPECT_EQ(std::memcmp(&shared, &before, sizeof shared), 0);
}

}  // namespace
