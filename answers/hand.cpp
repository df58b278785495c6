// The hand as counts, and its conversion to and from the rule object's
// record.
#include <tilpet/answers.h>

#include <cmjrule.h>

#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "forms.h"

namespace tilpet {

namespace {

// Keeps the concealed tiles as counts per face, together with views derived from them: level bit
// sets with their sizes, a base-5 key and a total per row, and the exhausted faces. add, remove
// and add_meld update these views incrementally, so a change to one view must be matched in the
// others. hand_from_record builds a hand through the same calls, melds first, and record_of writes
// one back in face order.
constexpr std::uint32_t kPow5[9] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625};
constexpr int kMaxCopies = 4;
constexpr int kFlowerColor = 4;

constexpr int row_of(int face) { return face < kHonourFace ? face / 9 : 3; }
constexpr int value_of(int face) { return face < kHonourFace ? face % 9 : face - kHonourFace; }

// The faces a meld shows, in `faces`; their number (0 for a meld no wall
// holds: an unknown kind, a flower or marker, a chow of honours or beyond
// rank 7).
int meld_faces(const Meld& m, int (&faces)[4]) {
    const int first = face_of(m.tile);
    if (first < 0) return 0;
    switch (m.kind) {
        case SHOW_TYPE_CHI:
            if (first >= kHonourFace || m.tile.value > 6) return 0;
            for (int i = 0; i < 3; ++i) faces[i] = first + i;
            return 3;
        case SHOW_TYPE_PENG:
            for (int i = 0; i < 3; ++i) faces[i] = first;
            return 3;
        case SHOW_TYPE_GANG:
        case SHOW_TYPE_ANGANG:
            for (int i = 0; i < 4; ++i) faces[i] = first;
            return 4;
        default:
            return 0;
    }
}

}  // namespace

// Sets or clears the bit from the present number of copies, so it must run after the counts have
// changed, whether up or down.
void Hand::note_copies(int face) noexcept {
    const std::uint64_t bit = std::uint64_t{1} << face;
    exhausted_ = copies(face) >= kMaxCopies ? exhausted_ | bit : exhausted_ & ~bit;
}

// Each face's row and its place value in the row's key, looked up rather
// than divided out in add and remove, which callers run in inner loops.
constexpr std::array<std::uint8_t, kFaces> kRowOfFace = [] {
    std::array<std::uint8_t, kFaces> row{};
    for (int f = 0; f < kFaces; ++f) row[static_cast<std::size_t>(f)] = static_cast<std::uint8_t>(row_of(f));
    return row;
}();
constexpr std::array<std::uint32_t, kFaces> kPlaceOfFace = [] {
    std::array<std::uint32_t, kFaces> place{};
    for (int f = 0; f < kFaces; ++f) place[static_cast<std::size_t>(f)] = kPow5[value_of(f)];
    return place;
}();

// The exhausted faces are kept here rather than through note_copies: the
// copies before the change decide (a fourth copy in, or any copy out).
bool Hand::add(int face) noexcept {
    if (face < 0 || face >= kFaces) return false;
    const int held = counts_[face], copies = held + shown_[face];
    if (copies >= kMaxCopies) return false;
    const std::uint64_t bit = std::uint64_t{1} << face;
    levels_[held] |= bit;
    ++level_sizes_[held];
    counts_[face] = static_cast<std::uint8_t>(held + 1);
    keys_[kRowOfFace[face]] += kPlaceOfFace[face];
    ++totals_[kRowOfFace[face]];
    ++concealed_;
    if (copies + 1 == kMaxCopies) exhausted_ |= bit;
    return true;
}

bool Hand::add(Tilpet t) noexcept {
    // A flower changes flowers_ alone; keys, levels, totals and concealed_ stay as they were.
    if (t.color == kFlowerColor) {
        if (t.value >= kFlowerFaces || flowers_[t.value] >= kMaxCopies) return false;
        ++flowers_[t.value];
        return true;
    }
    return add(face_of(t));
}

bool Hand::remove(int face) noexcept {
    if (count(face) == 0) return false;
    const int held = counts_[face] - 1;
    const std::uint64_t bit = std::uint64_t{1} << face;
    counts_[face] = static_cast<std::uint8_t>(held);
    levels_[held] &= ~bit;
    --level_sizes_[held];
    keys_[kRowOfFace[face]] -= kPlaceOfFace[face];
    --totals_[kRowOfFace[face]];
    --concealed_;
    exhausted_ &= ~bit;
    return true;
}

bool Hand::add_meld(Meld m) noexcept {
    int faces[4];
    const int n = meld_faces(m, faces);
    if (n == 0 || meld_count_ >= 4) return false;
    // The whole meld is checked before anything is recorded, so a refusal leaves the hand
    // unchanged. extra counts the meld's own repeats: a pung of a face with two copies out reaches
    // 3, 4, then 5, and is refused.
    int extra[kFaces] = {};
    for (int i = 0; i < n; ++i)
        if (copies(faces[i]) + ++extra[faces[i]] > kMaxCopies) return false;
    for (int i = 0; i < n; ++i) {
        ++shown_[faces[i]];
        shown_rows_ = static_cast<std::uint8_t>(shown_rows_ | 1u << row_of(faces[i]));
        note_copies(faces[i]);
    }
    melds_[meld_count_++] = m;
    return true;
}

int Hand::flower_count() const noexcept {
    int n = 0;
    for (std::uint8_t f : flowers_) n += f;
    return n;
}

bool Hand::operator==(const Hand& o) const noexcept {
    for (int f = 0; f < kFaces; ++f)
        if (counts_[f] != o.counts_[f] || shown_[f] != o.shown_[f]) return false;
    for (int v = 0; v < kFlowerFaces; ++v)
        if (flowers_[v] != o.flowers_[v]) return false;
    if (meld_count_ != o.meld_count_) return false;
    // Melds are compared slot by slot, so the same melds in another order make unequal hands.
    for (int i = 0; i < meld_count_; ++i)
        if (melds_[i].kind != o.melds_[i].kind || melds_[i].tile != o.melds_[i].tile) return false;
    return true;
}

namespace {

// The derived fields of a hand's concealed tiles, which fill_counts writes
// from the 34 counts at once.
struct Derived {
    std::uint32_t (&keys)[4];
    std::uint8_t (&totals)[4];
    std::uint64_t (&levels)[4];
    std::uint8_t (&sizes)[4];
    std::uint8_t& concealed;
};

#if defined(__SSE2__)

__m128i load16(const std::uint8_t* p) noexcept { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Bit 7 of each byte of three vectors (faces 0-15, 16-31, 32-33) as one
// word of 34 bits.
std::uint64_t top_bits(__m128i a, __m128i b, __m128i c) noexcept {
    return std::uint64_t(unsigned(_mm_movemask_epi8(a))) | std::uint64_t(unsigned(_mm_movemask_epi8(b))) << 16 |
           std::uint64_t(unsigned(_mm_movemask_epi8(c))) << 32;
}

// Four 32-bit lanes as four bytes (each lane below 256).
std::uint32_t lane_bytes(__m128i v) noexcept {
    const __m128i words = _mm_packs_epi32(v, v);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

// The counts as three vectors, faces 0-15, 16-31 and 32-33 (zeros beyond):
// from 34 counts, every load inside them (the last two faces moved down
// from a load that ends at the last count); from a padded buffer of 48
// bytes, aligned loads that meet the stores that wrote it.
struct Counts16 {
    __m128i lo, mid, hi;
};
Counts16 vectors_of(const std::uint8_t* c, bool padded) noexcept {
    if (padded)
        return {_mm_load_si128(reinterpret_cast<const __m128i*>(c)), _mm_load_si128(reinterpret_cast<const __m128i*>(c + 16)),
                _mm_and_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(c + 32)), _mm_setr_epi16(-1, 0, 0, 0, 0, 0, 0, 0))};
    return {load16(c), load16(c + 16), _mm_srli_si128(load16(c + 18), 14)};
}

// False, with nothing written, when a count passes four.
bool fill_counts(const std::uint8_t* c, bool padded, const Derived& out) noexcept {
    const Counts16 v = vectors_of(c, padded);
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = v.lo, mid = v.mid, hi = v.hi;
    // A count above four is still above zero after four is taken off.
    const __m128i most = _mm_max_epu8(_mm_max_epu8(lo, mid), hi);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(most, _mm_set1_epi8(4)), zero)) != 0xFFFF) return false;

    // Faces held at least n times: the sums of min(count, n) over the faces
    // for n = 1, 2, 3 and 4 (the tiles held) rise by exactly those numbers.
    const auto sum_min = [&](int n) {
        const __m128i cap = _mm_set1_epi8(static_cast<char>(n));
        const __m128i bytes = _mm_add_epi8(_mm_add_epi8(_mm_min_epu8(lo, cap), _mm_min_epu8(mid, cap)), _mm_min_epu8(hi, cap));
        return _mm_sad_epu8(bytes, zero);  // two sums of eight bytes, a 64-bit lane each
    };
    const __m128i halves = _mm_packs_epi32(_mm_packs_epi32(sum_min(1), sum_min(2)), _mm_packs_epi32(sum_min(3), sum_min(4)));
    const __m128i rising = _mm_madd_epi16(halves, _mm_set1_epi16(1));  // the four sums
    const std::uint32_t sizes = lane_bytes(_mm_sub_epi32(rising, _mm_slli_si128(rising, 4)));
    std::memcpy(out.sizes, &sizes, sizeof sizes);
    out.concealed = static_cast<std::uint8_t>(sizes + (sizes >> 8) + (sizes >> 16) + (sizes >> 24));

    // The first eight values of each row, rows 0 and 1 in one vector, rows 2
    // and 3 in the other (row 3's seven moved down a byte); the ninth apart.
    const __m128i rows01 = _mm_unpacklo_epi64(lo, _mm_or_si128(_mm_srli_si128(lo, 9), _mm_slli_si128(mid, 7)));
    const __m128i rows23 =
        _mm_unpacklo_epi64(_mm_srli_si128(mid, 2), _mm_or_si128(_mm_srli_si128(mid, 11), _mm_slli_si128(hi, 5)));
    // Faces 8, 17 and 26 in 16-bit lanes 0, 2 and 4.
    const __m128i ninth = _mm_or_si128(
        _mm_and_si128(_mm_srli_si128(lo, 8), _mm_setr_epi16(0xFF, 0, 0, 0, 0, 0, 0, 0)),
        _mm_or_si128(_mm_and_si128(_mm_slli_si128(mid, 3), _mm_setr_epi16(0, 0, 0xFF, 0, 0, 0, 0, 0)),
                     _mm_and_si128(_mm_srli_si128(mid, 2), _mm_setr_epi16(0, 0, 0, 0, 0xFF, 0, 0, 0))));
    // Totals: the eight values of a half summed, the ninth added.
    const __m128i sums = _mm_add_epi16(_mm_packs_epi32(_mm_sad_epu8(rows01, zero), _mm_sad_epu8(rows23, zero)), ninth);
    const std::uint32_t totals = lane_bytes(sums);
    std::memcpy(out.totals, &totals, sizeof totals);
    // Keys: values paired as v + 5w, then as four digits, then the two
    // four-digit halves and the ninth digit as low + 625 (high + 625 ninth).
    const __m128i pair = _mm_setr_epi16(1, 5, 25, 125, 1, 5, 25, 125);
    const auto quads = [&](__m128i a, __m128i b) {  // rows a, b: [low four, high four] each
        return _mm_madd_epi16(_mm_packs_epi32(_mm_madd_epi16(a, pair), _mm_madd_epi16(b, pair)), _mm_set1_epi16(1));
    };
    const __m128i digits = _mm_packs_epi32(quads(_mm_unpacklo_epi8(rows01, zero), _mm_unpackhi_epi8(rows01, zero)),
                                           quads(_mm_unpacklo_epi8(rows23, zero), _mm_unpackhi_epi8(rows23, zero)));
    const __m128i high = _mm_slli_si128(_mm_mullo_epi16(ninth, _mm_set1_epi16(625)), 2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.keys),
                     _mm_madd_epi16(_mm_add_epi16(digits, high), _mm_setr_epi16(1, 625, 1, 625, 1, 625, 1, 625)));

    // Copy levels from the count's three bits (0-4): bit k of each byte
    // shifted to its top (a 16-bit shift: nothing crosses into the top of
    // the next byte, whose bits above 2 are clear).
    const auto plane = [&](int k) {
        const __m128i shift = _mm_cvtsi32_si128(7 - k);
        return top_bits(_mm_sll_epi16(lo, shift), _mm_sll_epi16(mid, shift), _mm_sll_epi16(hi, shift));
    };
    const std::uint64_t b0 = plane(0), b1 = plane(1), b2 = plane(2);
    out.levels[0] = b0 | b1 | b2;
    out.levels[1] = b1 | b2;
    out.levels[2] = b2 | (b1 & b0);
    out.levels[3] = b2;
    return true;
}

#else

constexpr std::uint64_t kLowBytes = 0x0101010101010101ull;

// Eight counts, a byte each, as a base-5 number: neighbours folded two by
// two, then four by four.
constexpr std::uint32_t base5(std::uint64_t w) noexcept {
    w = (w & 0x00FF00FF00FF00FFull) + 5 * (w >> 8 & 0x00FF00FF00FF00FFull);
    w = (w & 0x0000FFFF0000FFFFull) + 25 * (w >> 16 & 0x0000FFFF0000FFFFull);
    return static_cast<std::uint32_t>((w & 0xFFFFFFFFull) + 625 * (w >> 32));
}

// The portable way, eight faces to a word (the counts padded with zeros):
// row keys and totals, the copy levels (counts are three bits: at least 2
// is bit 1 or 2, at least 3 bit 2 or both low bits) and their sizes.
bool fill_counts(const std::uint8_t* counts, bool, const Derived& out) noexcept {
    std::uint8_t padded[48] = {};
    std::memcpy(padded, counts, kFaces);
    std::uint64_t word[5];
    std::memcpy(word, padded, sizeof word);
    std::uint64_t over = 0, sum = 0;
    for (std::uint64_t w : word) {
        over |= (w + 0x7B7B7B7B7B7B7B7Bull) | w;  // a byte above 4 sets its top bit
        sum += w;                                  // no byte passes 5 * 4
    }
    if (over & 0x8080808080808080ull) return false;
    out.concealed = static_cast<std::uint8_t>(sum * kLowBytes >> 56);
    for (int r = 0; r < 4; ++r) {
        std::uint64_t w;
        std::memcpy(&w, padded + 9 * r, sizeof w);
        const unsigned last = padded[9 * r + 8];
        out.keys[r] = base5(w) + last * 390625u;
        out.totals[r] = static_cast<std::uint8_t>((w * kLowBytes >> 56) + last);
    }
    // Bit 0 of each of eight bytes, as eight bits.
    const auto byte_bits = [](std::uint64_t bytes) {
        return ((bytes & 0x0101010101010101ull) * 0x0102040810204080ull) >> 56;
    };
    for (int i = 0; i < 4; ++i) out.levels[i] = 0;
    for (int j = 0; j < 5; ++j) {
        const std::uint64_t b0 = word[j], b1 = b0 >> 1, b2 = b0 >> 2;
        out.levels[0] |= byte_bits(b0 | b1 | b2) << (8 * j);
        out.levels[1] |= byte_bits(b1 | b2) << (8 * j);
        out.levels[2] |= byte_bits(b2 | (b1 & b0)) << (8 * j);
        out.levels[3] |= byte_bits(b2) << (8 * j);
    }
    for (int i = 0; i < 4; ++i) out.sizes[i] = static_cast<std::uint8_t>(forms::popcount(out.levels[i]));
    return true;
}

#endif

}  // namespace

bool Hand::fill(const std::uint8_t* counts, const std::uint8_t* flowers, bool padded) noexcept {
    // Every field written once, straight into the hand (a cleared copy
    // first costs as much again); fill_counts writes nothing when it refuses.
    if (!fill_counts(counts, padded, {keys_, totals_, levels_, level_sizes_, concealed_})) return false;
    std::memcpy(counts_, counts, kFaces);
    std::memset(shown_, 0, sizeof shown_);
    std::memcpy(flowers_, flowers, sizeof flowers_);
    for (Meld& m : melds_) m = Meld();
    shown_rows_ = 0;
    meld_count_ = 0;
    exhausted_ = levels_[3];
    return true;
}

bool hand_from_counts(const FaceCounts& counts, Hand& out) noexcept {
    constexpr std::uint8_t kNoFlowers[kFlowerFaces] = {};
    return out.fill(counts.data(), kNoFlowers, false);
}

namespace {

// Where a record's tile is counted: its face 0-33, its flower's slot
// 34-41, or slot 42 for what no hand holds (a marker, a value beyond its
// kind).
constexpr int kRefusedSlot = kFaces + kFlowerFaces;
constexpr int slot_of(int color, int value) noexcept {
    return color < 3 && value < 9                           ? color * 9 + value
           : color == 3 && value < 7                        ? kHonourFace + value
           : color == kFlowerColor && value < kFlowerFaces ? kFaces + value
                                                            : kRefusedSlot;
}
// A record's tiles (and the extra tile when not null) counted by slot into
// 48 bytes (16-byte aligned).
void count_slots(const Tilpet* tiles, int n, const Tilpet* extra, std::uint8_t* slots) noexcept {
#if defined(__SSE2__)
    // A tile's byte: its color in the low four bits, its value in the high
    // four (the record's layout, read as one byte rather than two fields).
    const auto byte_of = [](Tilpet t) {
        unsigned char b;
        std::memcpy(&b, &t, 1);
        return b;
    };
    // In three vectors, a one at the tile's slot added for each tile, so
    // that no count waits on the one stored before it.
    struct alignas(16) Ones {
        std::uint8_t at[kRefusedSlot + 1][48];
    };
    static constexpr Ones kOne = [] {
        Ones one{};
        for (int s = 0; s <= kRefusedSlot; ++s) one.at[s][s] = 1;
        return one;
    }();
    // By the tile's byte, the offset of its slot's row of kOne.
    static constexpr std::array<std::uint16_t, 256> kRowOfByte = [] {
        std::array<std::uint16_t, 256> row{};
        for (int b = 0; b < 256; ++b) row[static_cast<std::size_t>(b)] = static_cast<std::uint16_t>(48 * slot_of(b & 15, b >> 4));
        return row;
    }();
    const auto* base = reinterpret_cast<const std::uint8_t*>(kOne.at);
    __m128i a = _mm_setzero_si128(), b = a, c = a;
    const auto count = [&](Tilpet t) {
        const auto* one = reinterpret_cast<const __m128i*>(base + kRowOfByte[byte_of(t)]);
        a = _mm_add_epi8(a, _mm_load_si128(one));
        b = _mm_add_epi8(b, _mm_load_si128(one + 1));
        c = _mm_add_epi8(c, _mm_load_si128(one + 2));
    };
    for (int i = 0; i < n; ++i) count(tiles[i]);
    if (extra) count(*extra);
    _mm_store_si128(reinterpret_cast<__m128i*>(slots), a);
    _mm_store_si128(reinterpret_cast<__m128i*>(slots + 16), b);
    _mm_store_si128(reinterpret_cast<__m128i*>(slots + 32), c);
#else
    std::memset(slots, 0, 48);
    for (int i = 0; i < n; ++i) ++slots[slot_of(tiles[i].color, tiles[i].value)];
    if (extra) ++slots[slot_of(extra->color, extra->value)];
#endif
}

}  // namespace

// The concealed tiles counted first (the new tile among them when there is
// one), then built at once; the melds go in through add_meld, which checks
// them against the concealed copies.
bool Hand::read_record(const _UserTilpetData& record, const Tilpet* new_tile, Hand& out) noexcept {
    if (record.HandCardNums < 0 || record.HandCardNums > 13) return false;
    alignas(16) std::uint8_t slots[48];
    count_slots(record.HandCard, record.HandCardNums, new_tile, slots);
    std::uint64_t flowers;
    std::memcpy(&flowers, slots + kFaces, sizeof flowers);
    // A refused tile, or a fifth flower: a byte of at most 14 above 4 sets
    // its top bit when 123 is added.
    if (slots[kRefusedSlot] || ((flowers + 0x7B7B7B7B7B7B7B7Bull) & 0x8080808080808080ull)) return false;
    if ((record.ShowType[0] | record.ShowType[1] | record.ShowType[2] | record.ShowType[3]) == 0)
        return out.fill(slots, slots + kFaces, true);
    Hand h;
    if (!h.fill(slots, slots + kFaces, true)) return false;
    for (int k = 0; k < 4; ++k) {
        if (record.ShowType[k] <= 0) continue;
        Meld m;
        m.kind = record.ShowType[k];
        m.tile = record.ShowCard[k][0];
        if (!h.add_meld(m)) return false;
    }
    out = h;
    return true;
}

bool hand_from_record(const _UserTilpetData& record, Hand& out) noexcept {
    return Hand::read_record(record, nullptr, out);
}

bool hand_from_record(const _UserTilpetData& record, Tilpet new_tile, Hand& out) noexcept {
    return Hand::read_record(record, &new_tile, out);
}

_UserTilpetData record_of(const Hand& hand) noexcept {
    _UserTilpetData r{};
    int n = 0;
    for (int f = 0; f < kFaces; ++f)
        for (int c = 0; c < hand.count(f) && n < 13; ++c) r.HandCard[n++] = tile_of(f);
    r.HandCardNums = n;
    for (int k = 0; k < hand.melds(); ++k) {
        const Meld& m = hand.meld(k);
        int faces[4];
        const int shown = meld_faces(m, faces);
        for (int i = 0; i < shown; ++i) r.ShowCard[k][i] = tile_of(faces[i]);
        r.ShowCardNums[k] = shown;
        r.ShowType[k] = m.kind;
    }
    return r;
}

}  // namespace tilpet
