// The hand as counts: what it refuses, what it keeps apart, and its round
// trip through the rule object's record; the face numbering and the tile set.
#include "answer_support.h"

namespace {

using namespace answers_test;

TEST(hand, numbers_the_faces_suit_by_suit_then_the_honours) {
    EXPECT_EQ(face_of(tile_of(0)), 0);
    for (int f = 0; f < kFaces; ++f) EXPECT_EQ(face_of(tile_of(f)), f);
    Tilpet t = tile_of(31);  // 5z, the fifth honour
    EXPECT_EQ(t.color, 3);
    EXPECT_EQ(t.value, 4);
    const unsigned char strangers[] = {0x04, 0x93, 0x92, 0x05, 0xAA};  // flower, 8z, "10s", markers
    for (unsigned char b : strangers) {
        Tilpet s;
        s.color = b & 0x0F;
        s.value = b >> 4;
        EXPECT_EQ(face_of(s), -1) << int(b);
    }
}

TEST(hand, refuses_fifth_copies_counting_meld_tiles) {
    Hand h;
    Meld pung;
    pung.kind = SHOW_TYPE_PENG;
    pung.tile = tile_of(4);
    ASSERT_TRUE(h.add_meld(pung));
    EXPECT_TRUE(h.add(4));
    EXPECT_FALSE(h.add(4));  // three shown and one held
    EXPECT_EQ(h.copies(4), 4);
    EXPECT_EQ(h.count(4), 1);
    Meld chow;
    chow.kind = SHOW_TYPE_CHI;
    chow.tile = tile_of(2);  // 3-4-5m: a fifth 5m
    EXPECT_FALSE(h.add_meld(chow));
    chow.tile = tile_of(7);  // 8-9-"10"m
    EXPECT_FALSE(h.add_meld(chow));
    chow.tile = tile_of(kHonourFace);
    EXPECT_FALSE(h.add_meld(chow));
    EXPECT_EQ(h.melds(), 1);
    EXPECT_FALSE(h.remove(5));
    EXPECT_TRUE(h.remove(4));
    EXPECT_EQ(h.concealed(), 0);
}

TEST(hand, keeps_flowers_apart_and_round_trips_through_the_record) {
    const Hand h = hand("1223m5p7z38f", {"chi:7s", "gang:1z"});
    EXPECT_EQ(h.concealed(), 6);
    EXPECT_EQ(h.flower_count(), 2);
    EXPECT_EQ(h.flowers(2), 1);
    EXPECT_EQ(h.row_key(0), 1u + 2 * 5 + 1 * 25);  // ranks 1, 2, 2, 3
    const _UserTilpetData rec = record_of(h);
    EXPECT_EQ(rec.HandCardNums, 6);
    EXPECT_EQ(rec.ShowType[0], SHOW_TYPE_CHI);
    EXPECT_EQ(rec.ShowCardNums[1], 4);
    Hand back;
    ASSERT_TRUE(hand_from_record(rec, back));
    Hand without_flowers = hand("1223m5p7z", {"chi:7s", "gang:1z"});
    EXPECT_TRUE(back == without_flowers);
    _UserTilpetData bad = rec;
    bad.HandCardNums = 14;
    EXPECT_FALSE(hand_from_record(bad, back));
}

TEST(hand, tile_sets_iterate_in_face_order) {
    TileSet s;
    s.insert(33);
    s.insert(0);
    s.insert(9);
    s.insert(34);  // no face: ignored
    std::vector<int> seen;
    for (int f : s) seen.push_back(f);
    EXPECT_EQ(seen, (std::vector<int>{0, 9, 33}));
    EXPECT_EQ(s.size(), 3);
    EXPECT_EQ(notation::format_faces(s), "1m1p7z");
    s.erase(9);
    EXPECT_FALSE(s.contains(9));
    EXPECT_TRUE(TileSet(~0ull) == TileSet(TileSet::kAll));
}

}  // namespace
