// Hands in the usual text notation, parsed and formatted: the one reading
// of the notation that the command, the bindings and clients share.
//
//   digits then a suit letter:  m, p, s  colors 0, 1, 2, ranks 1-9
//                               z        honours (color 3), 1-7
//                               f        flowers (color 4), 1-8
//   "123m456p789s11z": 1-2-3 of color 0, 4-5-6 of color 1, 7-8-9 of color 2
//   and two honours of value 0. Spaces between groups are ignored.
//   A tile's rank is its value + 1, in every color.
//
// Honours follow the field's convention: 1z-7z are East, South, West,
// North, White, Green and Red, that is honour values 0-6 in that order. The
// rule object gives no honour face a meaning of its own; the generated tile
// art (tools/art) draws the values in this order, so what a user pastes is
// what the table shows. This is the one place the mapping is written down.
// This tile set has no red fives: a rank 0 is refused.
//
// Melds are "kind:tile" with kind chi (the tile is the lowest of the chow),
// peng, gang or angang, e.g. "chi:2m", "peng:5z".
//
// The parsers take any bytes (embedded NULs included) and never throw for
// bad input: a failure comes back as an error class, the byte offset where
// it was found and a sentence saying why. Unlike the answers, the notation
// works in strings and vectors and allocates, except hand_from_notation,
// the way in for a caller that needs only the Hand.
#ifndef TILPET_NOTATION_H
#define TILPET_NOTATION_H

#include <tilpet/answers.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tilpet::notation {

enum class Error {
    none,
    empty_hand,          // no tile at all
    unknown_letter,      // a byte that is no digit, suit letter or space
    rank_out_of_range,   // e.g. 0m (no red fives here), 8z, 9f
    no_suit_letter,      // digits at the end with no letter after them
    no_ranks,            // a suit letter with no digits before it
    not_one_tile,        // a single tile was asked for and more were given
    bad_meld,            // not "kind:tile", unknown kind, or a chow that cannot exist
    too_many_melds,      // more than four melds
    too_many_concealed,  // more than 13 - 3 x melds concealed tiles
    fifth_copy,          // a fifth copy of a face, melds and the new tile counted
};

// The stable name of an error class ("unknown_letter", ...).
TILPET_ANSWERS_API const char* error_name(Error e);

// A parsed run of tiles, or why it is not one.
struct Tiles {
    Error error = Error::none;
    std::size_t offset = 0;              // byte offset of the fault, 0-based
    std::string reason;                  // empty when error is none
    std::vector<Tilpet> tiles;           // in the order written
    std::vector<std::size_t> offsets;    // byte offset of each tile's digit

    bool ok() const { return error == Error::none; }
};

// Parses a run of tiles. An empty run is the error empty_hand.
TILPET_ANSWERS_API Tiles parse_tiles(const char* data, std::size_t size);
TILPET_ANSWERS_API Tiles parse_tiles(const std::string& text);
// Parses exactly one tile; an empty text is the error empty_hand with the
// reason "no tile given".
TILPET_ANSWERS_API Tiles parse_tile(const char* data, std::size_t size);

// True when the tile is a real face: colors 0-2 values 0-8, color 3 values
// 0-6, color 4 values 0-7.
TILPET_ANSWERS_API bool is_face(Tilpet t);

// Notation of one tile ("5p"); a byte that is no face is written "[0xAA]".
TILPET_ANSWERS_API std::string format_tile(Tilpet t);
// Notation of a run, consecutive tiles of one color sharing their letter:
// parse_tiles(format_tiles(v)) gives v back for every run of faces.
TILPET_ANSWERS_API std::string format_tiles(const Tilpet* t, std::size_t n);
TILPET_ANSWERS_API std::string format_tiles(const std::vector<Tilpet>& v);
// Notation of a set of faces ("1m4m7m" as "147m") and of a hand's concealed
// tiles in face order.
TILPET_ANSWERS_API std::string format_faces(TileSet faces);
TILPET_ANSWERS_API std::string format_hand(const Hand& hand);

// A meld: its SHOW_TYPE and its first (for a chow, lowest) tile.
using Meld = tilpet::Meld;

struct ParsedMeld {
    Error error = Error::none;
    std::size_t offset = 0;
    std::string reason;
    Meld meld;

    bool ok() const { return error == Error::none; }
};

// Parses "chi:2m", "peng:5z", "gang:9s" or "angang:1p".
TILPET_ANSWERS_API ParsedMeld parse_meld(const char* data, std::size_t size);
TILPET_ANSWERS_API ParsedMeld parse_meld(const std::string& text);

// The meld kind's word ("chi", "peng", "gang", "angang"); "?" for others.
TILPET_ANSWERS_API const char* meld_word(int kind);
// The tiles a meld shows: a chow's three, a pung's three, a kong's four.
TILPET_ANSWERS_API std::vector<Tilpet> meld_tiles(const Meld& m);
// "chi:2m", the inverse of parse_meld.
TILPET_ANSWERS_API std::string format_meld(const Meld& m);

// A whole hand as the command takes it.
struct Hand {
    std::vector<Tilpet> concealed;
    std::vector<Meld> melds;
    bool has_new = false;
    Tilpet new_tile{};
};

// Where a hand error lies: in the hand text, in the new tile, or in meld
// number `meld` (0-based) of the list given.
enum class Source { hand, new_tile, meld };

struct ParsedHand {
    Error error = Error::none;
    Source source = Source::hand;
    int meld = 0;
    std::size_t offset = 0;
    std::string reason;
    Hand hand;

    bool ok() const { return error == Error::none; }
};

// Parses and checks a hand: the concealed tiles, the melds and, when
// `new_tile` is not null, the new tile. Beyond each part's syntax it refuses
// more than four melds, more than 13 - 3 x melds concealed tiles, and a fifth
// copy of any face (meld tiles, then the concealed tiles in order, then the
// new tile are counted; the offending tile is the one reported).
TILPET_ANSWERS_API ParsedHand parse_hand(const std::string& concealed, const std::vector<std::string>& melds,
                                         const std::string* new_tile);

// The parsed hand as counts (the new tile among the concealed tiles when
// `with_new` and the hand has one). parse_hand has refused every hand that
// Hand would refuse, so this always succeeds for a parsed hand.
TILPET_ANSWERS_API tilpet::Hand to_counts(const Hand& hand, bool with_new);
// The parsed hand as the rule object's record (tilpet::hand_record of
// <tilpet/judgement.h>): its concealed tiles, flowers among them, sorted,
// and its melds in entries 0 up. The new tile stays apart.
TILPET_ANSWERS_API _UserTilpetData to_record(const Hand& hand) noexcept;

// A concealed hand straight from its notation into a Hand, as
// to_counts(parse_hand(text, {}, nullptr).hand, false) builds it, without
// allocating or throwing: true for exactly the texts parse_hand accepts (at
// most 13 tiles, flowers counted, no fifth copy). False, with `out`
// untouched, for every text it refuses; parse_hand says why.
TILPET_ANSWERS_API bool hand_from_notation(std::string_view text, tilpet::Hand& out) noexcept;
// The same with the new tile among the concealed tiles, as
// to_counts(parse_hand(text, {}, &new_tile).hand, true) builds it.
TILPET_ANSWERS_API bool hand_from_notation(std::string_view text, std::string_view new_tile,
                                           tilpet::Hand& out) noexcept;

// A one-line message for a failed parse: names the source, the 1-based
// position and the reason, e.g.
//   hand "123m45x", position 7: unknown letter 'x'
// A text longer than kQuoteLimit bytes is quoted as the part around the
// fault, cut with "..." and the total length given, so that a pasted page
// still gives one readable line.
constexpr std::size_t kQuoteLimit = 40;
TILPET_ANSWERS_API std::string describe(const ParsedHand& p, const std::string& concealed,
                                        const std::vector<std::string>& melds, const std::string* new_tile);
// Any value as a message quotes it, the way describe quotes a hand: in
// double quotes, bytes a terminal would not show (a NUL among them) as '?',
// and past kQuoteLimit bytes cut around byte `offset` with the length.
TILPET_ANSWERS_API std::string quote(std::string_view text, std::size_t offset = 0);

}  // namespace tilpet::notation

#endif  // TILPET_NOTATION_H
