// tilpet: mahjong tile records, wall dealing and tile drawing.
//
// This header holds every record that crosses the library boundary: the
// one-byte tile, the per-player hand record, the meld and win kinds, the
// point type, the wall builder and the rendering classes.
#ifndef TILPET_CTILPET_H
#define TILPET_CTILPET_H

#include <cstddef>

#if defined(_WIN32)
#  if defined(TILPET_BUILDING)
#    define TILPET_API __declspec(dllexport)
#  else
#    define TILPET_API __declspec(dllimport)
#  endif
#else
#  define TILPET_API __attribute__((visibility("default")))
#endif

// One tile in one byte: byte = value * 16 + color.
//
//   color (low nibble)  0, 1, 2  numbered suits, value 0-8 (rank - 1)
//                       3        honours, value 0-6
//                       4        flowers, value 0-7
//                       5        TILE_COLOR_EMPTY marker (no tile)
//                       10       TILE_COLOR_NONE marker (no tile)
//   value (high nibble) the face within its kind, counted from 0
//
// Examples: the 3 of color 1 is 0x21; the honour of value 6 is 0x63.
// Tiles compare equal when both fields are equal, i.e. when the bytes are.
struct Tilpet {
    unsigned char color : 4;
    unsigned char value : 4;

    Tilpet() = default;
    constexpr Tilpet(const Tilpet&) = default;

    // Copies one tile, both fields. Exported; defined inline so that tile
    // copies cost nothing inside or outside the library.
    TILPET_API Tilpet& operator=(const Tilpet& other) noexcept {
        color = other.color;
        value = other.value;
        return *this;
    }
};
static_assert(sizeof(Tilpet) == 1, "a tile is one byte");

inline bool operator==(Tilpet a, Tilpet b) noexcept {
    return a.color == b.color && a.value == b.value;
}
inline bool operator!=(Tilpet a, Tilpet b) noexcept { return !(a == b); }

// Marker colors: tiles that stand for "no tile".
// TILE_COLOR_EMPTY as the new tile of the standard-hand search means the
// concealed tiles are judged alone; as its pair out-parameter, no pair was
// reported. TILE_COLOR_NONE as the new tile of the suit-table check means no
// extra tile (the ready search passes the byte 0xAA).
constexpr unsigned char TILE_COLOR_EMPTY = 5;
constexpr unsigned char TILE_COLOR_NONE = 10;

// Meld kinds, stored in _UserTilpetData::ShowType.
enum SHOW_TYPE : int {
    SHOW_TYPE_NULL = 0,    // free entry
    SHOW_TYPE_CHI = 1,     // chow: three consecutive values of one suit
    SHOW_TYPE_PENG = 2,    // pung: three equal tiles
    SHOW_TYPE_GANG = 3,    // kong: four equal tiles
    SHOW_TYPE_ANGANG = 4,  // kong, the second kind; treated as SHOW_TYPE_GANG
};

// Win kinds. Values 1 to 4 are never produced.
enum HU_TYPE : int {
    HU_TYPE_NULL = 0,           // no win; also ends a list of kinds
    HU_TYPE_NORMAL = 5,         // complete standard hand
    HU_TYPE_PENGPENGHU = 6,     // all pungs
    HU_TYPE_JIANGJIANGHU = 7,   // every tile a 2, 5 or 8 of a numbered suit
    HU_TYPE_QINGYISE = 8,       // every tile of one color
    HU_TYPE_QUANQIUREN = 9,     // one concealed tile left, paired by the new tile
    HU_TYPE_7DOUBLE = 10,       // seven pairs
};

// One player's tiles.
//
// Invariant kept by the client: with m melds in use the hand holds
// 13 - 3m concealed tiles between turns (a kong counts as one meld), so
// HandCardNums is 0 to 13. The tile under judgement (a discard or the drawn
// tile) is never stored here; every operation takes it as a separate tile.
// HandCard is kept in sort order (color, then value) whenever a rule
// operation reads it. A chow entry holds its tiles lowest first.
//
// The rule operations treat a negative HandCardNums as an empty hand and a
// HandCardNums above 13 as a malformed record: such a record gets each
// operation's "no" answer and is left unchanged.
struct _UserTilpetData {
    Tilpet HandCard[13];      // concealed tiles, first HandCardNums valid
    Tilpet ShowCard[4][4];    // tiles of meld entries 0 to 3
    int ShowCardNums[4];      // tiles shown per entry: 3, or 4 for a kong
    int ShowType[4];          // SHOW_TYPE of each entry; 0 marks a free one
    int HandCardNums;         // valid tiles in HandCard
};
static_assert(offsetof(_UserTilpetData, HandCard) == 0, "hand record layout");
static_assert(offsetof(_UserTilpetData, ShowCard) == 13, "hand record layout");
static_assert(offsetof(_UserTilpetData, ShowCardNums) == 32, "hand record layout");
static_assert(offsetof(_UserTilpetData, ShowType) == 48, "hand record layout");
static_assert(offsetof(_UserTilpetData, HandCardNums) == 64, "hand record layout");
static_assert(sizeof(_UserTilpetData) == 68, "hand record layout");

// The platform's point: the anchor of every view.
struct tagPOINT {
    long x;
    long y;
};

// Deals a freshly shuffled wall into card[0 .. cardnums - 1].
//
// The pool holds four copies of every face of colors 0-2, plus colors 3
// (honours) when `honours` is non-zero and 4 (flowers) when `flowers` is
// non-zero, built in color then value order: 108, 136, 140 or 168 tiles.
// The generator is reseeded with time(nullptr) on every call, so two calls
// within one second deal the same wall. A cardnums above 168 or different
// from the pool size is reported as a debug assertion ("cardnums <= 168",
// "TmpNums == cardnums"); the call then deals at most the tiles built, and
// never writes a tile that was not built into the pool.
TILPET_API void ShuffleTilpet(Tilpet* card, unsigned int cardnums, int honours, int flowers);

#endif  // TILPET_CTILPET_H
