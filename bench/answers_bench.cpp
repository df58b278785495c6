// The complete answers on the same seeded hands as the rule benchmarks,
// with one CheckCardGroup beside them as the unit: each answer's cost is
// read as a ratio to answers/CheckCardGroup of the same run.
#include "bench.h"
#include "deals.h"

#include <tilpet/answers.h>
#include <tilpet/notation.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace bench {

namespace {

constexpr int kPool = 1024;
// Answers on hands with melds read the melded-row tables (3 MB): those
// answers draw from a pool sixteen times larger, so that each question
// meets the tables much as a first question on a fresh thread does. The
// waits never read them and keep the common pool.
constexpr int kMeldedPool = 16384;

struct Pool {
    std::vector<Deal> deals;
    std::vector<tilpet::Hand> hands;  // the deal's concealed tiles, with the new tile for 14
    std::vector<tilpet::FaceCounts> counts;  // the same tiles by face
    std::vector<std::string> texts;          // the deal's tiles in notation, the new tile apart
    std::vector<std::string> new_texts;
    tilpet::Hand scratch;                    // the hand a way in fills
    tilpet::FaceCounts copied{};             // the floor's copy of the counts
};

// `melds` chows and pungs shown (seeded from the deal), then the deal's own
// tiles, new tile last, up to 13 - 3m (14 - 3m with the new tile) concealed:
// a hand in play after its claims, as random or as biased as the deal.
tilpet::Hand melded_hand(const Deal& d, int melds, bool with_new, std::uint64_t seed) {
    tilpet::Hand h;
    std::uint64_t z = seed;
    auto next = [&z](int n) {
        z = z * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((z >> 33) % static_cast<std::uint64_t>(n));
    };
    while (h.melds() < melds) {
        tilpet::Meld m;
        m.kind = next(2) ? SHOW_TYPE_CHI : SHOW_TYPE_PENG;
        m.tile = tilpet::tile_of(next(tilpet::kFaces));
        h.add_meld(m);
    }
    const int target = 13 - 3 * melds + (with_new ? 1 : 0);
    std::vector<Tilpet> tiles(d.user.HandCard, d.user.HandCard + d.user.HandCardNums);
    tiles.insert(tiles.begin() + next(static_cast<int>(tiles.size()) + 1), d.newcard);
    for (Tilpet t : tiles)
        if (h.concealed() < target) h.add(t);
    while (h.concealed() < target) h.add(next(tilpet::kFaces));
    return h;
}

Pool pool(Kind kind, std::uint64_t seed, bool with_new, int melds, int size) {
    Pool p;
    p.deals = deal(kind, size, seed);
    for (const Deal& d : p.deals) {
        tilpet::Hand h;
        if (melds > 0) {
            h = melded_hand(d, melds, with_new, seed + p.hands.size());
        } else {
            tilpet::hand_from_record(d.user, h);
            if (with_new) h.add(d.newcard);
        }
        tilpet::FaceCounts c{};
        for (int f = 0; f < tilpet::kFaces; ++f) c[static_cast<std::size_t>(f)] = static_cast<std::uint8_t>(h.count(f));
        p.counts.push_back(c);
        p.texts.push_back(tilpet::notation::format_tiles(d.user.HandCard, static_cast<std::size_t>(d.user.HandCardNums)));
        p.new_texts.push_back(tilpet::notation::format_tile(d.newcard));
        p.hands.push_back(h);
    }
    return p;
}

struct Set {
    const char* name;
    Kind kind;
    std::uint64_t seed;
};

// The seeds of the rule benchmarks: the same hands.
constexpr Set kFourteen[] = {{"biased", Kind::biased14, 0xB1A5ED14}, {"random", Kind::random14, 0x5A9D014}};
constexpr Set kThirteen[] = {{"biased", Kind::biased13, 0xB1A5ED13}, {"random", Kind::random13, 0x5A9D013}};

// Each answer on the hands as dealt and with one and two melds shown
// ("shanten/biased/melds:1").
template <class Call>
void add(const char* op, const Set (&sets)[2], bool with_new, Call call, int max_melds = 2, bool melded_rows = true) {
    for (int melds = 0; melds <= max_melds; ++melds)
        for (const Set& set : sets) {
            std::string name = std::string("answers/") + op + "/" + set.name;
            if (melds > 0) name += "/melds:" + std::to_string(melds);
            benchmark::RegisterBenchmark(name.c_str(), [set, with_new, call, melds, melded_rows](benchmark::State& state) {
                Pool p = pool(set.kind, set.seed, with_new, melds, melds > 0 && melded_rows ? kMeldedPool : kPool);
                const tilpet::Rules rules = tilpet::Rules::standard();
                std::size_t i = 0;
                for (auto _ : state) {
                    const std::size_t k = i++ % p.hands.size();
                    benchmark::DoNotOptimize(call(p, k, rules));
                }
            });
        }
}

// The complete hands among the biased deals with their new tile: the
// hands a verdict is asked of after a win is claimed.
void complete_hands(benchmark::State& state, bool (*call)(const tilpet::Hand&, const tilpet::Rules&)) {
    Pool all = pool(Kind::biased14, 0xB1A5ED14, true, 0, 4 * kPool);
    const tilpet::Rules rules = tilpet::Rules::standard();
    std::vector<tilpet::Hand> hands;
    for (const tilpet::Hand& h : all.hands)
        if (tilpet::shanten(h, rules).minimum == -1) hands.push_back(h);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(call(hands[i++ % hands.size()], rules));
}

}  // namespace

void register_answer_benchmarks() {
    // The ways in: a hand from counts, from a record with its new tile, and
    // from notation; and their floor, the loop copying the 34 counts alone.
    add("hand_floor", kFourteen, true, [](Pool& p, std::size_t k, const tilpet::Rules&) {
        p.copied = p.counts[k];
        benchmark::DoNotOptimize(p.copied);
        return p.copied[0];
    }, 0);
    add("hand_from_counts", kFourteen, true, [](Pool& p, std::size_t k, const tilpet::Rules&) {
        tilpet::hand_from_counts(p.counts[k], p.scratch);
        return p.scratch.row_key(0);
    }, 0);
    add("hand_from_record", kFourteen, true, [](Pool& p, std::size_t k, const tilpet::Rules&) {
        tilpet::hand_from_record(p.deals[k].user, p.scratch);
        p.scratch.add(p.deals[k].newcard);
        return p.scratch.row_key(0);
    }, 0);
    // The same in one pass, the new tile counted with the record's.
    add("hand_from_record_new", kFourteen, true, [](Pool& p, std::size_t k, const tilpet::Rules&) {
        tilpet::hand_from_record(p.deals[k].user, p.deals[k].newcard, p.scratch);
        return p.scratch.row_key(0);
    }, 0);
    add("hand_from_notation", kFourteen, true, [](Pool& p, std::size_t k, const tilpet::Rules&) {
        tilpet::notation::hand_from_notation(p.texts[k], p.new_texts[k], p.scratch);
        return p.scratch.row_key(0);
    }, 0);
    // The same hand through the parser that reports why it refuses
    // (allocating), as the command reads a hand.
    add("parse_hand", kFourteen, true, [](Pool& p, std::size_t k, const tilpet::Rules&) {
        const tilpet::notation::ParsedHand parsed = tilpet::notation::parse_hand(p.texts[k], {}, &p.new_texts[k]);
        return tilpet::notation::to_counts(parsed.hand, true).row_key(0);
    }, 0);
    benchmark::RegisterBenchmark("answers/classify/complete", complete_hands,
                                 [](const tilpet::Hand& h, const tilpet::Rules& r) { return tilpet::classify(h, r).kinds != 0; });
    benchmark::RegisterBenchmark("answers/is_complete/complete", complete_hands,
                                 [](const tilpet::Hand& h, const tilpet::Rules& r) { return tilpet::is_complete(h, r); });
    add("classify", kFourteen, true, [](Pool& p, std::size_t k, const tilpet::Rules& r) {
        return tilpet::classify(p.hands[k], r).kinds;
    }, 0);
    add("is_complete", kFourteen, true, [](Pool& p, std::size_t k, const tilpet::Rules& r) {
        return tilpet::is_complete(p.hands[k], r);
    }, 0);

    add("CheckCardGroup", kFourteen, false, [](Pool& p, std::size_t k, const tilpet::Rules&) {
        CMJRule rule;
        return rule.CheckCardGroup(&p.deals[k].user, p.deals[k].newcard);
    }, 0);
    add("shanten", kThirteen, false, [](Pool& p, std::size_t k, const tilpet::Rules& r) {
        return tilpet::shanten(p.hands[k], r).minimum;
    });
    add("waits", kThirteen, false, [](Pool& p, std::size_t k, const tilpet::Rules& r) {
        return tilpet::waits(p.hands[k], r).bits();
    }, 2, false);
    add("useful_tiles", kThirteen, false, [](Pool& p, std::size_t k, const tilpet::Rules& r) {
        return tilpet::useful_tiles(p.hands[k], r, tilpet::FaceCounts{}).total;
    });
    add("discard_choices", kFourteen, true, [](Pool& p, std::size_t k, const tilpet::Rules& r) {
        return tilpet::discard_choices(p.hands[k], r, tilpet::FaceCounts{}).choice[0].unseen;
    });
    add("discard_distances", kFourteen, true, [](Pool& p, std::size_t k, const tilpet::Rules& r) {
        return tilpet::discard_distances(p.hands[k], r).least;
    });
}

}  // namespace bench
