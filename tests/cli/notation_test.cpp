// The hand notation: parsing, formatting, and every class of error.
#include <tilpet/notation.h>

#include "hands.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace notation = tilpet::notation;
using notation::Error;

namespace {

// Turns tiles into plain numbers, so two runs compare byte by byte in order and a failed check
// prints values that can be read.
std::vector<unsigned> bytes(const std::vector<Tilpet>& v) {
    std::vector<unsigned> b;
    for (Tilpet t : v) b.push_back(th::byte_of(t));
    return b;
}

// Every face of the five colors, in pool order.
std::vector<Tilpet> all_faces() {
    std::vector<Tilpet> v;
    // The number of ranks in each color: nine for m, p and s, seven for z, eight for f, 42 faces
    // in all. The inner loop passes ranks counted from 0, so r = 0 is the tile written 1.
    const int top[] = {9, 9, 9, 7, 8};
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < top[c]; ++r) v.push_back(th::tile(c, r));
    return v;
}

}  // namespace

TEST(notation, parses_groups_into_colors_and_values) {
    const notation::Tiles t = notation::parse_tiles("19m5p 9s17z18f");
    ASSERT_TRUE(t.ok()) << t.reason;
    // A face's byte holds its rank less one in the high half and its color in the low half, with
    // m, p, s, z, f as 0 to 4. So 5p is 0x41 and 8f is 0x74.
    EXPECT_EQ(bytes(t.tiles), (std::vector<unsigned>{0x00, 0x80, 0x41, 0x82, 0x03, 0x63, 0x04, 0x74}));
    // There is one offset per tile, pointing at its digit in the text. Letters and the space take
    // up places but yield no entry: 5p sits at 3, and 9s at 6 because p and the space fill 4 and
    // 5.
    EXPECT_EQ(t.offsets, (std::vector<std::size_t>{0, 1, 3, 6, 8, 9, 11, 12}));
    // The test helpers' reading of the same text agrees.
    EXPECT_EQ(bytes(t.tiles), bytes(th::tiles("19m5p9s17z18f")));
}

TEST(notation, formatted_runs_parse_back_to_the_same_tiles) {
    // Fixed texts come back character for character.
    for (const char* text : {"123m456p789s1122z", "1m1p1m", "7z18f", "5s", "99999m"}) {
        const notation::Tiles t = notation::parse_tiles(text);
        ASSERT_TRUE(t.ok()) << text;
        // Neighbors of one color share a letter, but runs are neither sorted nor merged across
        // another color, so 1m1p1m stays as it is. Five 9m pass here because copies are counted by
        // parse_hand, not by parse_tiles.
        EXPECT_EQ(notation::format_tiles(t.tiles), text);
    }
    // Random runs of faces, in any order, survive a round trip.
    const std::vector<Tilpet> faces = all_faces();
    // The fixed seed makes the same runs each time, so a failing round can be repeated.
    std::mt19937 gen(20240601);
    for (int round = 0; round < 500; ++round) {
        // Between 1 and 20 tiles. A run of none would format to an empty text, which the parser
        // refuses as an empty hand.
        std::vector<Tilpet> v(1 + gen() % 20);
        for (Tilpet& t : v) t = faces[gen() % faces.size()];
        const std::string text = notation::format_tiles(v);
        const notation::Tiles back = notation::parse_tiles(text);
        ASSERT_TRUE(back.ok()) << text << ": " << back.reason;
        EXPECT_EQ(bytes(back.tiles), bytes(v)) << text;
    }
}

TEST(notation, formats_bytes_that_are_no_face_visibly) {
    const std::vector<Tilpet> v = {th::tile("5m"), th::byte_tile(0xAA), th::byte_tile(0x73), th::tile("6m")};
    // A byte that is no face is written in brackets as hex and ends the run before it, so 5m and
    // 6m keep their own letters instead of joining as 56m.
    EXPECT_EQ(notation::format_tiles(v), "5m[0xAA][0x73]6m");
    EXPECT_TRUE(notation::is_face(th::byte_tile(0x63)));
    EXPECT_FALSE(notation::is_face(th::byte_tile(0x73)));  // an eighth honour
    EXPECT_FALSE(notation::is_face(th::byte_tile(0x84)));  // a ninth flower
    EXPECT_FALSE(notation::is_face(th::byte_tile(0x05)));  // the empty marker
}

struct BadRun {
    // A std::string rather than a char pointer, because one case holds a zero byte in the middle
    // and needs its length given.
    std::string text;
    Error error;
    std::size_t offset;
    const char* reason_has;
};

TEST(notation, names_the_position_and_reason_of_every_bad_run) {
    // The offset depends on the fault. A bad letter or rank is pointed at itself, while ranks
    // lacking a letter are pointed at by the first of them: 4 in "123m45". A space ends a group,
    // so in "12 3m" the m does not reach back to 12 and the fault is at 0.
    const BadRun cases[] = {
        {"", Error::empty_hand, 0, "empty"},
        {"   ", Error::empty_hand, 0, "empty"},
        {"123x", Error::unknown_letter, 3, "'x'"},
        {"12M", Error::unknown_letter, 2, "'M'"},
        {std::string("12\0m", 4), Error::unknown_letter, 2, "byte 0x00"},
        {"1230m", Error::rank_out_of_range, 3, "rank 0"},
        {"11m8z", Error::rank_out_of_range, 3, "1-7"},
        {"9f", Error::rank_out_of_range, 0, "1-8"},
        {"123m45", Error::no_suit_letter, 4, "no suit letter"},
        {"12 3m", Error::no_suit_letter, 0, "no suit letter"},
        {"m123", Error::no_ranks, 0, "no ranks"},
        {"1mm", Error::no_ranks, 2, "no ranks"},
    };
    for (const BadRun& c : cases) {
        const notation::Tiles t = notation::parse_tiles(c.text);
        EXPECT_EQ(t.error, c.error) << '"' << c.text << "\" got " << notation::error_name(t.error);
        EXPECT_EQ(t.offset, c.offset) << c.text;
        EXPECT_NE(t.reason.find(c.reason_has), std::string::npos) << c.text << ": " << t.reason;
        // A fault leaves no tiles at all, not even those of the good groups before it, such as 11m
        // in "11m8z".
        EXPECT_TRUE(t.tiles.empty()) << c.text;
    }
}

TEST(notation, a_single_tile_is_exactly_one) {
    EXPECT_EQ(th::byte_of(notation::parse_tile("3p", 2).tiles.at(0)), 0x21u);
    // The fault is placed at the second tile, the first one too many, and not at the start of the
    // text.
    const notation::Tiles two = notation::parse_tile("34p", 3);
    EXPECT_EQ(two.error, Error::not_one_tile);
    EXPECT_EQ(two.offset, 1u);
    EXPECT_EQ(notation::parse_tile("", 0).error, Error::empty_hand);
}

struct MeldCase {
    const char* text;
    Error error;
    std::size_t offset;
    int kind;
    // Null in the rows that expect an error; the loop moves on before it would read kind or tile
    // there.
    const char* tile;
};

TEST(notation, melds_are_kind_and_first_tile) {
    // Offsets count from the start of the whole text, kind included: the second 5 of "gang:55z" is
    // at 5 + 1 = 6. A chi names its lowest tile, so 7s is the highest start (789s); 8m would need
    // a tenth rank, and honors form no chi.
    const MeldCase cases[] = {
        {"chi:2m", Error::none, 0, SHOW_TYPE_CHI, "2m"},
        {"chi:7s", Error::none, 0, SHOW_TYPE_CHI, "7s"},
        {"peng:5z", Error::none, 0, SHOW_TYPE_PENG, "5z"},
        {"gang:9s", Error::none, 0, SHOW_TYPE_GANG, "9s"},
        {"angang:1p", Error::none, 0, SHOW_TYPE_ANGANG, "1p"},
        {"pung:5z", Error::bad_meld, 0, 0, nullptr},
        {"peng5z", Error::bad_meld, 0, 0, nullptr},
        {"chi:8m", Error::bad_meld, 4, 0, nullptr},
        {"chi:1z", Error::bad_meld, 4, 0, nullptr},
        {"peng:9z", Error::rank_out_of_range, 5, 0, nullptr},
        {"gang:55z", Error::not_one_tile, 6, 0, nullptr},
        {"peng:", Error::empty_hand, 5, 0, nullptr},
    };
    for (const MeldCase& c : cases) {
        const notation::ParsedMeld m = notation::parse_meld(c.text);
        EXPECT_EQ(m.error, c.error) << c.text << " got " << notation::error_name(m.error);
        if (c.error != Error::none) {
            EXPECT_EQ(m.offset, c.offset) << c.text;
            continue;
        }
        EXPECT_EQ(m.meld.kind, c.kind) << c.text;
        EXPECT_EQ(th::byte_of(m.meld.tile), th::byte_of(th::tile(c.tile))) << c.text;
        EXPECT_EQ(notation::format_meld(m.meld), c.text);
    }
    notation::Meld chow;
    chow.kind = SHOW_TYPE_CHI;
    chow.tile = th::tile("7s");
    // A meld stores just its first tile, and meld_tiles works out the rest: three tiles in
    // sequence for a chi, four copies for an angang.
    EXPECT_EQ(notation::format_tiles(notation::meld_tiles(chow)), "789s");
    notation::Meld kong;
    kong.kind = SHOW_TYPE_ANGANG;
    kong.tile = th::tile("1p");
    EXPECT_EQ(notation::format_tiles(notation::meld_tiles(kong)), "1111p");
}

struct HandCase {
    const char* name;
    std::string hand;
    std::vector<std::string> melds;
    const char* new_tile;  // null: none
    Error error;
    notation::Source source;
    // Index into melds, counted from 0, used when source is Source::meld. The offset then counts
    // within that one meld's text.
    int meld;
    std::size_t offset;
    const char* reason_has;
};

TEST(notation, hands_refuse_fifth_copies_and_too_many_tiles) {
    using notation::Source;
    // Each meld takes three of the 13 concealed places, a gang too, so one meld leaves 10 and
    // three leave 4. Too many tiles are placed at the first one over: the fourteenth, at 16.
    // Copies in melds count before those in the hand: after peng:1m, the second 1m of "23m11m" is
    // the fifth, at 4. In chi:2p the fifth 3p is never written, so the fault points at the tile
    // that starts the chi.
    const HandCase cases[] = {
        {"full hand", "123m456p789s1122z", {}, "2z", Error::none, Source::hand, 0, 0, ""},
        {"hand with melds", "1234m", {"chi:2m", "peng:5z", "gang:9s"}, "1m", Error::none, Source::hand, 0, 0, ""},
        {"fifth copy as new tile", "11112m", {}, "1m", Error::fifth_copy, Source::new_tile, 0, 0, "fifth copy of 1m"},
        {"fifth copy in hand after a pung", "23m11m", {"peng:1m"}, nullptr, Error::fifth_copy, Source::hand, 0, 4,
         "fifth copy of 1m"},
        {"fifth copy across two melds", "5m", {"gang:3p", "chi:2p"}, nullptr, Error::fifth_copy, Source::meld, 1, 4,
         "fifth copy of 3p"},
        {"fourteen concealed", "123m456p789s11223z", {}, nullptr, Error::too_many_concealed, Source::hand, 0, 16,
         "--new"},
        {"twelve with a meld", "12345678999m", {"peng:1z"}, "5m", Error::too_many_concealed, Source::hand, 0, 10,
         "at most 10"},
        {"five melds", "1m", {"peng:1z", "peng:2z", "peng:3z", "peng:4z", "peng:5z"}, nullptr,
         Error::too_many_melds, Source::meld, 4, 0, "four"},
        {"bad meld named", "123m", {"peng:1z", "chi:9m"}, nullptr, Error::bad_meld, Source::meld, 1, 4, "lowest"},
        {"bad new tile", "123m", {}, "0m", Error::rank_out_of_range, Source::new_tile, 0, 0, "rank 0"},
        {"empty hand", "", {}, "1m", Error::empty_hand, Source::hand, 0, 0, "empty"},
    };
    for (const HandCase& c : cases) {
        const std::string tile = c.new_tile ? c.new_tile : "";
        // A null pointer means no new tile, whereas a pointer to an empty string is a new tile
        // with nothing in it, which is an error. The string must therefore be passed only when the
        // case has one.
        const notation::ParsedHand p = notation::parse_hand(c.hand, c.melds, c.new_tile ? &tile : nullptr);
        EXPECT_EQ(p.error, c.error) << c.name << " got " << notation::error_name(p.error) << ": " << p.reason;
        if (c.error == Error::none) {
            // Comparing with the input text works because the accepted hands are written as the
            // formatter writes them, without spaces or split runs.
            EXPECT_EQ(notation::format_tiles(p.hand.concealed), c.hand) << c.name;
            EXPECT_EQ(p.hand.melds.size(), c.melds.size()) << c.name;
            EXPECT_EQ(p.hand.has_new, c.new_tile != nullptr) << c.name;
            continue;
        }
        EXPECT_EQ(p.source, c.source) << c.name;
        EXPECT_EQ(p.meld, c.meld) << c.name;
        EXPECT_EQ(p.offset, c.offset) << c.name;
        EXPECT_NE(p.reason.find(c.reason_has), std::string::npos) << c.name << ": " << p.reason;
    }
}

TEST(notation, messages_give_one_based_positions_and_the_source) {
    const std::string hand = "123m45x";
    const std::vector<std::string> none;
    notation::ParsedHand p = notation::parse_hand(hand, none, nullptr);
    // The result carries offsets from 0 and describe adds one: x at 6 is position 7. It is given
    // the same texts as parse_hand, since the message quotes them.
    EXPECT_EQ(notation::describe(p, hand, none, nullptr),
              "hand \"123m45x\", position 7: unknown letter 'x' (suits are m, p, s, z and f)");

    const std::vector<std::string> melds = {"peng:1z", "chi:8s"};
    p = notation::parse_hand("1m", melds, nullptr);
    // Searching backwards from place 0 can match only at the start, so this checks the opening of
    // the message and leaves the reason's wording free. Meld index 1 is shown as meld 2.
    EXPECT_EQ(notation::describe(p, "1m", melds, nullptr).rfind("meld 2 \"chi:8s\", position 5: ", 0), 0u);

    const std::string raw("1\x01m", 3);
    p = notation::parse_hand(raw, none, nullptr);
    // A byte that cannot be printed is quoted as a question mark, which keeps the position in step
    // with the quoted text.
    EXPECT_EQ(notation::describe(p, raw, none, nullptr).rfind("hand \"1?m\", position 2: ", 0), 0u);
}

// A pasted page is quoted as the part around the fault, with its length,
// and an empty new tile or meld tile names what is missing.
TEST(notation, messages_cut_long_texts_and_name_missing_tiles) {
    const std::vector<std::string> none;
    // The length is 100000 + 1 + 10 + 1 = 100012 bytes, with the fault in the last one. The ranks
    // far exceed a hand's limit, yet the letter is what gets reported: the text must parse before
    // its tiles are counted.
    const std::string page = std::string(100000, '1') + "m" + std::string(10, '2') + "x";
    notation::ParsedHand p = notation::parse_hand(page, none, nullptr);
    const std::string line = notation::describe(p, page, none, nullptr);
    EXPECT_LT(line.size(), 200u) << line;
    EXPECT_EQ(line.rfind("hand \"...1111", 0), 0u) << line;
    EXPECT_NE(line.find("1111m2222222222x\" (100012 bytes), position 100012: unknown letter 'x'"), std::string::npos)
        << line;

    const std::string empty;
    p = notation::parse_hand("123m", none, &empty);
    EXPECT_EQ(notation::describe(p, "123m", none, &empty), "new tile \"\": no tile given");

    const std::vector<std::string> melds = {"peng:"};
    p = notation::parse_hand("1m", melds, nullptr);
    // When the tile is missing altogether, the message gives no position and shows an example
    // instead.
    EXPECT_EQ(notation::describe(p, "1m", melds, nullptr),
              "meld 1 \"peng:\": no tile after \"peng:\" (e.g. peng:5z)");
}

// Whatever the bytes, the parser answers: a run it accepts formats and
// parses back to itself, and a fault lies inside the text.
TEST(notation, any_bytes_give_an_answer) {
    std::mt19937 gen(7);
    const char alphabet[] = "0123456789mpszf xM:\x00\xff";
    for (int round = 0; round < 20000; ++round) {
        std::string text(gen() % 24, '\0');
        // The array size counts the closing zero of the literal, and taking one off leaves it out.
        // The zero byte written inside stays among the choices; strlen would stop there and lose
        // it and the byte after it.
        for (char& ch : text) ch = alphabet[gen() % (sizeof alphabet - 1)];
        const notation::Tiles t = notation::parse_tiles(text);
        if (t.ok()) {
            ASSERT_FALSE(t.tiles.empty());
            ASSERT_EQ(t.tiles.size(), t.offsets.size());
            // Tiles are compared rather than texts, because an accepted text may hold spaces or
            // split runs that formatting drops: "1m 2m" comes back as "12m".
            const notation::Tiles back = notation::parse_tiles(notation::format_tiles(t.tiles));
            ASSERT_TRUE(back.ok());
            ASSERT_EQ(bytes(back.tiles), bytes(t.tiles));
        } else {
            ASSERT_FALSE(t.reason.empty());
            // The offset must name a real character, never the place just past the end; only the
            // empty text, which has none, may give 0.
            ASSERT_TRUE(t.offset < text.size() || (text.empty() && t.offset == 0)) << t.offset;
        }
    }
}
