// The way in from notation accepts exactly the concealed hands parse_hand
// accepts and builds the hand to_counts builds from them (every derived
// field), with or without the new tile; what parse_hand refuses it refuses
// without touching its output.
#include "answer_support.h"

#include <string_view>

namespace {

using namespace answers_test;

// parse_hand's verdict on the text (and new tile), and when it accepts, the
// hand to_counts builds; `what` names the case in failures.
void expect_agreement(const std::string& text, const std::string* new_tile, const std::string& what) {
    const notation::ParsedHand parsed = notation::parse_hand(text, {}, new_tile);
    const Hand before = hand("19m19p19s1234567z");
    Hand got = before;
    const bool accepted = new_tile ? notation::hand_from_notation(text, *new_tile, got)
                                   : notation::hand_from_notation(text, got);
    ASSERT_EQ(accepted, parsed.ok()) << what << ": parse_hand says " << notation::error_name(parsed.error) << " "
                                     << parsed.reason;
    if (accepted)
        expect_same_hand(got, notation::to_counts(parsed.hand, true), what);
    else
        expect_same_hand(got, before, what + " (refused, untouched)");
}

struct Case {
    const char* text;
    const char* new_tile;  // nullptr: no new tile
};

TEST(hand_from_notation, agrees_with_parse_hand_on_written_texts) {
    const Case cases[] = {
        // accepted: groups, spaces and tabs between them, every color, flowers
        {"123m456p789s1122z", nullptr}, {"123m456p789s1122z", "2z"}, {"1m", nullptr}, {" 19m\t19p 19s  1234567z ", "1m"},
        {"9999m", nullptr}, {"1m1m1m", "1m"}, {"12345678f", nullptr}, {"1111f", "2f"}, {"7z", " 7z "},
        {"11122233344455m", nullptr}, {"123m456p789s11223z", nullptr},  // 14 tiles: too many without the new tile
        // the limits: thirteen tiles, flowers counted, four copies, new tile included
        {"1234567891234m", nullptr}, {"123456789123m", "4m"}, {"1234567891234m", "5m"}, {"123456789m1234f", nullptr},
        {"11112m", "1m"}, {"11111m", nullptr}, {"1111f", "1f"}, {"11f111f", nullptr},
        // ranks out of range for their color, the rank 0
        {"8z", nullptr}, {"9f", nullptr}, {"0m", nullptr}, {"10m", nullptr}, {"123m", "0p"}, {"123m", "8z"},
        // digits without their letter: space before it, at the end, letters with no ranks
        {"12 m", nullptr}, {"123", nullptr}, {"123m4", nullptr}, {"m123m", nullptr}, {"12mm", nullptr},
        {"123m", "5"}, {"123m", "m"},
        // bytes outside the notation: other letters, capitals, NUL, high bytes, separators
        {"123x", nullptr}, {"123M", nullptr}, {"12\n3m", nullptr}, {"1,2m", nullptr}, {"123m\x80", nullptr},
        // empty texts and a new tile of more than one tile
        {"", nullptr}, {"   ", nullptr}, {"123m", ""}, {"123m", " "}, {"123m", "45m"}, {"123m", "4m5p"},
    };
    for (const Case& c : cases) {
        const std::string tile = c.new_tile ? c.new_tile : "";
        expect_agreement(c.text, c.new_tile ? &tile : nullptr,
                         std::string("\"") + c.text + "\"" + (c.new_tile ? " + \"" + tile + "\"" : ""));
    }
    // A NUL inside the text is a byte like any other, refused.
    const std::string with_nul("12\0003m", 5);
    expect_agreement(with_nul, nullptr, "embedded NUL");
}

// Texts from the notation's own alphabet in random order (mostly wrong
// somewhere), and formatted random hands with one byte changed (mostly
// right), each with and without a new tile.
TEST(hand_from_notation, agrees_with_parse_hand_on_seeded_texts) {
    Rng rng(0x4E07A710);
    constexpr std::string_view kAlphabet = "1234567890123456789mpszfmpsz  \tx";
    for (int n = 0; n < 6000; ++n) {
        std::string text;
        if (n % 2) {
            const int length = rng.below(24);
            for (int i = 0; i < length; ++i) text += kAlphabet[static_cast<std::size_t>(rng.below(static_cast<int>(kAlphabet.size())))];
        } else {
            text = notation::format_hand(seeded_hand(rng, 1 + rng.below(14), 0, n % 4 ? 34 : 6));
            if (n % 3) text[static_cast<std::size_t>(rng.below(static_cast<int>(text.size())))] =
                kAlphabet[static_cast<std::size_t>(rng.below(static_cast<int>(kAlphabet.size())))];
        }
        const std::string tile = notation::format_tile(tile_of(rng.below(kFaces)));
        expect_agreement(text, nullptr, "\"" + text + "\"");
        expect_agreement(text, &tile, "\"" + text + "\" + " + tile);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
