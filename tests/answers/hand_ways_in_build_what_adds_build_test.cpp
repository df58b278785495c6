// The ways in that fill a hand at once (from counts, from a record) build
// exactly the hand that tile-by-tile adds build, every derived field
// included, and refuse what add refuses without touching their output.
#include "answer_support.h"

#include <cstring>

namespace {

using namespace answers_test;

FaceCounts counts_of(const Hand& h) {
    FaceCounts c{};
    for (int f = 0; f < kFaces; ++f) c[static_cast<std::size_t>(f)] = static_cast<std::uint8_t>(h.count(f));
    return c;
}

TEST(hand_ways_in, counts_build_the_hand_adds_build) {
    Rng rng(0xC0C0C0);
    for (int n = 0; n < 4000; ++n) {
        // every size up to 14, spreads from one row to all faces, fourth
        // copies common in the narrow ones
        const Hand want = seeded_hand(rng, n % 15, 0, n % 2 ? 34 : 5 + n % 7);
        Hand got = hand("9s");
        ASSERT_TRUE(hand_from_counts(counts_of(want), got));
        expect_same_hand(got, want, show(want));
    }
    // the last face and the edges of every row
    Hand edges;
    FaceCounts c{};
    for (int f : {0, 8, 9, 17, 18, 26, 27, 33}) {
        c[static_cast<std::size_t>(f)] = 4;
        for (int k = 0; k < 4; ++k) edges.add(f);
    }
    Hand got;
    ASSERT_TRUE(hand_from_counts(c, got));
    expect_same_hand(got, edges, "four of every row's edge");
}

TEST(hand_ways_in, counts_above_four_are_refused_and_leave_the_hand) {
    const Hand before = hand("123m55z", {"peng:1p"});
    for (int face : {0, 13, 26, 27, 33}) {
        for (int count : {5, 9, 255}) {
            FaceCounts c{};
            c[3] = 2;
            c[static_cast<std::size_t>(face)] = static_cast<std::uint8_t>(count);
            Hand h = before;
            EXPECT_FALSE(hand_from_counts(c, h)) << face << " x" << count;
            expect_same_hand(h, before, "untouched");
        }
    }
}

TEST(hand_ways_in, records_build_the_hand_adds_build) {
    Rng rng(0x5EC0D5);
    for (int n = 0; n < 4000; ++n) {
        const Hand h = n % 3 ? shaped_hand(rng, 13, n % 4) : seeded_hand(rng, 13, n % 5, n % 2 ? 34 : 9);
        Hand want = h;
        const int flowers = n % 4;
        for (int k = 0; k < flowers; ++k) want.add(Tilpet{4, static_cast<unsigned char>(k * 3 % 8)});
        _UserTilpetData rec = record_of(h);
        for (int k = 0; k < flowers && rec.HandCardNums < 13; ++k) {
            rec.HandCard[rec.HandCardNums++] = Tilpet{4, static_cast<unsigned char>(k * 3 % 8)};
        }
        if (rec.HandCardNums - h.concealed() != flowers) continue;  // no room left for the flowers
        Hand got;
        ASSERT_TRUE(hand_from_record(rec, got)) << show(h);
        expect_same_hand(got, want, show(h));
        EXPECT_EQ(got.flower_count(), flowers) << show(h);
    }
}

// What no wall holds is refused, the output untouched: a marker, a value
// beyond its kind, a fifth flower, a fifth copy counting the melds' tiles,
// a meld no wall holds.
TEST(hand_ways_in, records_with_what_add_refuses_are_refused) {
    const Hand base = hand("1123m", {"peng:5p", "chi:2s", "gang:7z"});
    struct Case {
        const char* what;
        void (*spoil)(_UserTilpetData&);
    };
    const Case cases[] = {
        {"a marker", [](_UserTilpetData& r) { r.HandCard[0] = Tilpet{5, 0}; }},
        {"an honour value 7", [](_UserTilpetData& r) { r.HandCard[0] = Tilpet{3, 7}; }},
        {"a numbered value 9", [](_UserTilpetData& r) { r.HandCard[1] = Tilpet{1, 9}; }},
        {"a flower value 8", [](_UserTilpetData& r) { r.HandCard[2] = Tilpet{4, 8}; }},
        {"a fifth flower", [](_UserTilpetData& r) {
             for (int i = 0; i < 4; ++i) r.HandCard[i] = Tilpet{4, 2};
             r.HandCard[r.HandCardNums++] = Tilpet{4, 2};
         }},
        {"a fourth 5p beside the pung and a fifth through a chow", [](_UserTilpetData& r) {
             r.HandCard[0] = Tilpet{1, 4};
             r.ShowType[3] = SHOW_TYPE_CHI;
             r.ShowCard[3][0] = Tilpet{1, 3};
         }},
        {"a fifth 7z beside the kong", [](_UserTilpetData& r) { r.HandCard[3] = Tilpet{3, 6}; }},
        {"a chow of honours", [](_UserTilpetData& r) {
             r.ShowType[3] = SHOW_TYPE_CHI;
             r.ShowCard[3][0] = Tilpet{3, 0};
         }},
        {"more than 13 tiles", [](_UserTilpetData& r) { r.HandCardNums = 14; }},
        {"a negative count", [](_UserTilpetData& r) { r.HandCardNums = -1; }},
    };
    for (const Case& c : cases) {
        _UserTilpetData rec = record_of(base);
        c.spoil(rec);
        Hand h = base;
        EXPECT_FALSE(hand_from_record(rec, h)) << c.what;
        expect_same_hand(h, base, c.what);
    }
}

}  // namespace

namespace {

// The new tile read with the record builds what the record and then add
// build, and is refused where either refuses (the output untouched): every
// face, flower and marker byte as the new tile, beside seeded records with
// and without melds, fourth copies and flowers.
TEST(hand_ways_in, records_with_their_new_tile_build_what_record_then_add_builds) {
    Rng rng(0x4E3711E);
    int accepted = 0, refused = 0;
    for (int n = 0; n < 3000; ++n) {
        const Hand h = n % 3 ? shaped_hand(rng, 13, n % 4) : seeded_hand(rng, 13, n % 5, n % 2 ? 34 : 4);
        _UserTilpetData rec = record_of(h);
        if (n % 5 == 0 && rec.HandCardNums < 13) rec.HandCard[rec.HandCardNums++] = Tilpet{4, static_cast<unsigned char>(n % 8)};
        const auto byte = static_cast<unsigned char>(n % 7 ? rng.below(256) : 0x04 | (n % 8) << 4);  // some flowers
        Tilpet tile;
        std::memcpy(&tile, &byte, 1);
        Hand want;
        const bool ok = hand_from_record(rec, want) && want.add(tile);
        const Hand before = hand("19m19p19s1234567z");
        Hand got = before;
        ASSERT_EQ(hand_from_record(rec, tile, got), ok) << show(h) << " + byte " << unsigned(byte);
        expect_same_hand(got, ok ? want : before, show(h));
        (ok ? accepted : refused)++;
    }
    // Both sides of the verdict are met often.
    EXPECT_GT(accepted, 500);
    EXPECT_GT(refused, 500);
}

}  // namespace
