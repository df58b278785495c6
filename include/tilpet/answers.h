// tilpet complete answers: what a hand waits on, how far it is from ready,
// which draws help and what each discard leaves, beside the rule object's
// records (which stay as they are).
//
// Faces. The 34 faces are numbered 0-33: face = color * 9 + value for the
// numbered suits (colors 0, 1, 2, values 0-8) and 27 + value for the honours
// (color 3, values 0-6). Flowers (color 4) are no face: a hand keeps them
// apart and no answer counts them.
//
// What wins. A 14 - 3m tile hand (m melds) is complete under a rule set when
// it has one of the shapes the set admits:
//
//   shape                 standard set        Dorvan set
//   four sets and a pair  yes                 yes
//   seven pairs           yes                 only with a pair of value 1,
//                                             4 or 7 (any color)
//   all 2-5-8             yes (no shape)      no
//   thirteen orphans      yes (on)            off
//   knitted hand          yes (on)            off
//
// These are exactly the hands the rule object's list forms call a win
// (GetHuType's list form for the standard set, GetHuTypeDorvan for the
// Dorvan set), plus thirteen orphans and the knitted hand as CheckCard13 and
// CheckCardBuKao judge them, where Rules admits them (both on by default in
// the standard set, off in the Dorvan set; a client may switch either). All
// pungs, asked everyone and one suit only are kinds of a complete hand of
// four sets and a pair, never a shape of their own.
//
// One exception. The standard-hand search (IsNormalHu) lets four alike of an
// honour pass as a set, so the list forms call 12345m11112222z + 3m (no
// pair) a win. These answers never call a hand complete through that: the
// shape "four sets and a pair" is the suit-table check's (CheckCardGroup),
// where four alike of an honour is no set. Every other verdict agrees with
// the rule object.
//
// Fifth copies. The tiles of the hand and of its melds count against the
// four copies of each face: a face held four times is no wait and no useful
// tile, and the distance counts only exchanges that never make a fifth copy.
//
// None of the functions below allocates or throws, and none keeps state
// between calls: each answer depends on its arguments alone, and all are
// safe to call from any number of threads at once.
#ifndef TILPET_ANSWERS_H
#define TILPET_ANSWERS_H

#include <ctilpet.h>
#include <tilpet/kinds.h>

#include <array>
#include <cstdint>

#include <tilpet/export.h>

namespace tilpet {

constexpr int kFaces = 34;
constexpr int kHonourFace = 27;  // the first honour face
constexpr int kFlowerFaces = 8;

// The face of a tile, or -1 for a flower, a marker or a value beyond its kind.
constexpr int face_of(Tilpet t) noexcept {
    return t.color < 3 ? (t.value <= 8 ? t.color * 9 + t.value : -1)
                       : t.color == 3 && t.value <= 6 ? kHonourFace + t.value : -1;
}
// The tile of a face 0-33.
inline Tilpet tile_of(int face) noexcept {
    Tilpet t;
    t.color = static_cast<unsigned char>(face < kHonourFace ? face / 9 : 3);
    t.value = static_cast<unsigned char>(face < kHonourFace ? face % 9 : face - kHonourFace);
    return t;
}

// A set of faces, bit f for face f.
class TileSet {
public:
    constexpr TileSet() noexcept = default;
    constexpr explicit TileSet(std::uint64_t bits) noexcept : bits_(bits & kAll) {}

    constexpr bool contains(int face) const noexcept { return face >= 0 && face < kFaces && (bits_ >> face & 1u); }
    constexpr void insert(int face) noexcept {
        if (face >= 0 && face < kFaces) bits_ |= std::uint64_t{1} << face;
    }
    constexpr void erase(int face) noexcept {
        if (face >= 0 && face < kFaces) bits_ &= ~(std::uint64_t{1} << face);
    }
    constexpr bool empty() const noexcept { return bits_ == 0; }
    int size() const noexcept { return __builtin_popcountll(bits_); }
    constexpr std::uint64_t bits() const noexcept { return bits_; }

    constexpr TileSet operator|(TileSet o) const noexcept { return TileSet(bits_ | o.bits_); }
    constexpr TileSet operator&(TileSet o) const noexcept { return TileSet(bits_ & o.bits_); }
    constexpr TileSet& operator|=(TileSet o) noexcept { return bits_ |= o.bits_, *this; }
    constexpr bool operator==(TileSet o) const noexcept { return bits_ == o.bits_; }
    constexpr bool operator!=(TileSet o) const noexcept { return bits_ != o.bits_; }

    // Faces in rising order: for (int f : set) ...
    class iterator {
    public:
        constexpr explicit iterator(std::uint64_t rest) noexcept : rest_(rest) {}
        int operator*() const noexcept { return __builtin_ctzll(rest_); }
        constexpr iterator& operator++() noexcept { return rest_ &= rest_ - 1, *this; }
        constexpr bool operator!=(iterator o) const noexcept { return rest_ != o.rest_; }

    private:
        std::uint64_t rest_;
    };
    constexpr iterator begin() const noexcept { return iterator(bits_); }
    constexpr iterator end() const noexcept { return iterator(0); }

    static constexpr std::uint64_t kAll = (std::uint64_t{1} << kFaces) - 1;

private:
    std::uint64_t bits_ = 0;
};

// Copies of each face, e.g. the tiles a player has seen.
using FaceCounts = std::array<std::uint8_t, kFaces>;

// A meld shown: its SHOW_TYPE (chi, peng, gang, angang) and its first tile
// (a chow's lowest).
struct Meld {
    int kind = SHOW_TYPE_NULL;
    Tilpet tile{};
};

// Ways in that fill a hand at once (described below the class).
class Hand;
TILPET_ANSWERS_API bool hand_from_counts(const FaceCounts& counts, Hand& out) noexcept;
TILPET_ANSWERS_API bool hand_from_record(const _UserTilpetData& record, Hand& out) noexcept;
TILPET_ANSWERS_API bool hand_from_record(const _UserTilpetData& record, Tilpet new_tile, Hand& out) noexcept;

// A hand as counts: the concealed tiles by face, the flowers apart, and up
// to four melds. Its mutators refuse (answer false, change nothing) what no
// wall holds: a fifth copy of a face (concealed and meld tiles counted), a
// fifth flower of a kind, a fifth meld, a chow that is no chow.
class TILPET_ANSWERS_API Hand {
public:
    Hand() noexcept = default;

    // Adds a concealed tile (a flower goes to the flowers); false for a
    // marker, a value beyond its kind or a fifth copy.
    bool add(Tilpet t) noexcept;
    bool add(int face) noexcept;
    // Takes one concealed tile of the face out; false when none is held.
    bool remove(int face) noexcept;
    // Records a meld; false for a fifth meld, an unknown kind, a chow of
    // honours or beyond rank 7, a meld of flowers or a fifth copy.
    bool add_meld(Meld m) noexcept;

    int count(int face) const noexcept { return face >= 0 && face < kFaces ? counts_[face] : 0; }
    // Concealed tiles and meld tiles of the face.
    int copies(int face) const noexcept { return count(face) + (face >= 0 && face < kFaces ? shown_[face] : 0); }
    // Number of concealed tiles (flowers not counted).
    int concealed() const noexcept { return concealed_; }
    int melds() const noexcept { return meld_count_; }
    const Meld& meld(int i) const noexcept { return melds_[i < 0 || i > 3 ? 0 : i]; }
    int flowers(int value) const noexcept { return value >= 0 && value < kFlowerFaces ? flowers_[value] : 0; }
    int flower_count() const noexcept;
    // The concealed counts of one row (0-2 numbered suits, 3 honours) as a
    // base-5 key: sum of count(value) * 5^value, and their total.
    std::uint32_t row_key(int row) const noexcept { return keys_[row & 3]; }
    int row_total(int row) const noexcept { return totals_[row & 3]; }
    // Faces held (concealed) at least n times, n = 1..4.
    TileSet at_least(int n) const noexcept { return TileSet(n >= 1 && n <= 4 ? levels_[n - 1] : 0); }
    // How many faces are held at least n times (at_least(n).size()).
    int faces_at_least(int n) const noexcept { return n >= 1 && n <= 4 ? level_sizes_[n - 1] : 0; }
    // Faces of which all four copies are in the hand or its melds.
    TileSet exhausted() const noexcept { return TileSet(exhausted_); }
    // Bit r: a meld shows a tile of row r.
    unsigned shown_rows() const noexcept { return shown_rows_; }

    bool operator==(const Hand& o) const noexcept;
    bool operator!=(const Hand& o) const noexcept { return !(*this == o); }

private:
    friend bool hand_from_counts(const FaceCounts& counts, Hand& out) noexcept;
    friend bool hand_from_record(const _UserTilpetData& record, Hand& out) noexcept;
    friend bool hand_from_record(const _UserTilpetData& record, Tilpet new_tile, Hand& out) noexcept;

    void note_copies(int face) noexcept;
    // Every field of a hand without melds from its 34 counts by face and 8
    // by flower; false, nothing written, when a face's count passes four.
    // `padded`: counts is 16-byte aligned with 48 bytes readable.
    bool fill(const std::uint8_t* counts, const std::uint8_t* flowers, bool padded) noexcept;
    // The record's hand, with the new tile when not null.
    static bool read_record(const _UserTilpetData& record, const Tilpet* new_tile, Hand& out) noexcept;

    std::uint32_t keys_[4] = {};
    std::uint64_t levels_[4] = {};  // bit f of levels_[i]: count(f) > i
    std::uint64_t exhausted_ = 0;
    std::uint8_t totals_[4] = {};
    std::uint8_t level_sizes_[4] = {};
    std::uint8_t shown_rows_ = 0;
    std::uint8_t counts_[kFaces] = {};
    std::uint8_t shown_[kFaces] = {};  // copies held in melds
    std::uint8_t flowers_[kFlowerFaces] = {};
    std::uint8_t concealed_ = 0;
    std::uint8_t meld_count_ = 0;
    Meld melds_[4] = {};
};

// A hand of concealed tiles from their counts by face, no melds: what 34
// add calls build, at a fraction of their cost. False (out untouched) when
// a count passes four.
TILPET_ANSWERS_API bool hand_from_counts(const FaceCounts& counts, Hand& out) noexcept;
// A hand from the rule object's record: its concealed tiles (flowers apart)
// and its meld entries in use. False when the record holds what Hand
// refuses (a count out of 0-13, a marker, a fifth copy, a bad meld).
TILPET_ANSWERS_API bool hand_from_record(const _UserTilpetData& record, Hand& out) noexcept;
// The same with the new tile among the concealed tiles: what
// hand_from_record and then add(new_tile) build, in one pass, and false
// (out untouched) where either refuses.
TILPET_ANSWERS_API bool hand_from_record(const _UserTilpetData& record, Tilpet new_tile, Hand& out) noexcept;
// The record of a hand: concealed tiles sorted, melds in entries 0 up.
// Flowers have no place in a record and are left out.
TILPET_ANSWERS_API _UserTilpetData record_of(const Hand& hand) noexcept;

// Which rule set judges wins, and which special hands it admits (see the
// table at the top).
enum class RuleSet : std::uint8_t { standard, dorvan };

struct Rules {
    RuleSet set = RuleSet::standard;
    bool thirteen_orphans = true;
    bool knitted = true;

    static constexpr Rules standard() noexcept { return Rules{RuleSet::standard, true, true}; }
    static constexpr Rules dorvan() noexcept { return Rules{RuleSet::dorvan, false, false}; }
};

// The complete shapes, as the distance reports them.
enum class Form : std::uint8_t { standard, seven_pairs, all_258, thirteen_orphans, knitted };
constexpr int kForms = 5;

// The distance to ready: -1 complete (a 14 - 3m tile hand only), 0 ready,
// k: k tile exchanges away from ready (each exchange takes a tile out and
// puts any face in, never a fifth copy). For a 14 - 3m tile hand, k is the
// distance after its best discard. kUnreachable marks a form the rule set
// does not admit or the hand cannot take (seven pairs, thirteen orphans and
// the knitted hand need no melds; all 2-5-8 needs melds of 2, 5 and 8
// pungs or kongs), and every field of a hand whose concealed count is
// neither 13 - 3m nor 14 - 3m.
struct Distance {
    static constexpr int kUnreachable = 99;

    std::int8_t form[kForms] = {kUnreachable, kUnreachable, kUnreachable, kUnreachable, kUnreachable};
    std::int8_t minimum = kUnreachable;

    int of(Form f) const noexcept { return form[static_cast<int>(f)]; }
};

// The faces that complete a 13 - 3m tile hand (empty for any other count):
// exactly the faces w, held fewer than four times, for which the hand plus
// w is complete under `rules`.
TILPET_ANSWERS_API TileSet waits(const Hand& hand, const Rules& rules) noexcept;

// The distance of a 13 - 3m or 14 - 3m tile hand, per form and the least.
TILPET_ANSWERS_API Distance shanten(const Hand& hand, const Rules& rules) noexcept;

// Useful draws of a 13 - 3m tile hand: the faces (held fewer than four
// times) whose draw lowers the distance, with how many copies of each are
// unseen: 4 less the hand's own copies (concealed and melds) less what the
// caller has seen elsewhere (`visible`: discards, other players' melds;
// never the hand's own tiles), at least 0. Empty for any other count.
struct Useful {
    TileSet tiles;
    FaceCounts unseen{};  // per face, 0 outside `tiles`
    int total = 0;        // sum of unseen over `tiles`
};
TILPET_ANSWERS_API Useful useful_tiles(const Hand& hand, const Rules& rules, const FaceCounts& visible) noexcept;

// One discard of a 14 - 3m tile hand and what it leaves.
struct DiscardChoice {
    int face = -1;         // the face discarded
    int distance = 0;      // the distance of the 13 - 3m tiles left
    TileSet useful;        // their useful draws
    int unseen = 0;        // unseen copies of those draws: every tile of the
                           // fourteen counts as seen, the discard too (it
                           // lies on the table), and `visible` beside them
    TileSet waits;         // their waits, when distance is 0
};
// Every distinct discard, in rising face order (the drawn tile is a discard
// like any other); count 0 for a hand of any other count.
struct DiscardChoices {
    int count = 0;
    std::array<DiscardChoice, 14> choice{};

    const DiscardChoice* begin() const noexcept { return choice.data(); }
    const DiscardChoice* end() const noexcept { return choice.data() + count; }
};
TILPET_ANSWERS_API DiscardChoices discard_choices(const Hand& hand, const Rules& rules,
                                                  const FaceCounts& visible) noexcept;

// The distance after each distinct discard, alone: what discard_choices
// answers as `distance`, without the useful draws, for a first pass that
// weighs the draws only of the discards it keeps. kUnreachable for a face
// not held, and everywhere for a hand of any count but 14 - 3m.
struct DiscardDistances {
    std::array<std::int8_t, kFaces> after;  // by face discarded
    int least = Distance::kUnreachable;     // the best discard's

    DiscardDistances() noexcept { after.fill(Distance::kUnreachable); }
};
TILPET_ANSWERS_API DiscardDistances discard_distances(const Hand& hand, const Rules& rules) noexcept;

// The kinds of a complete hand: each bit one of the rule object's own checks
// on the hand, those its rule set asks (one suit only counts beside four
// sets and a pair or seven pairs, as the list forms count it, with the
// four-alike exception above). The bits are the WinKind bits of
// <tilpet/kinds.h>.
struct Win {
    bool complete = false;
    unsigned kinds = 0;
};
// The verdict on a 14 - 3m tile hand (not complete for any other count).
TILPET_ANSWERS_API Win classify(const Hand& hand, const Rules& rules) noexcept;
// classify(hand, rules).complete, without the kinds.
TILPET_ANSWERS_API bool is_complete(const Hand& hand, const Rules& rules) noexcept;
// The display name of a WinKind bit (kWinKindNames): "four sets", "all
// pungs", "one suit", "all 2-5-8", "asked everyone", "seven pairs",
// "thirteen orphans", "knitted"; "" for other values.
TILPET_ANSWERS_API const char* win_kind_name(unsigned kind) noexcept;
// "standard", "seven pairs", "all 2-5-8", "thirteen orphans", "knitted".
TILPET_ANSWERS_API const char* form_name(Form f) noexcept;

}  // namespace tilpet

#endif  // TILPET_ANSWERS_H
