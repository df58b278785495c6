// The hand as counts, and its conversion to and from the rule object's
// record.
#include <tilpet/answers.h>

#include <cmjrule.h>

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "forms.h"

namespace tilpet {

namespace {

constexpr std::uint32_t kPow5[9] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625};
constexpr int kMaxCopies = 4;
constexpr int kFlowerColor = 4;

int row_of(int face) { return face < kHonourFace ? face / 9 : 3; }
int value_of(int face) { return face < kHonourFace ? face % 9 : face - kHonourFace; }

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

void Hand::note_copies(int face) noexcept {
    const std::uint64_t bit = std::uint64_t{1} << face;
    exhausted_ = copies(face) >= kMaxCopies ? exhausted_ | bit : exhausted_ & ~bit;
}

bool Hand::add(int face) noexcept {
    if (face < 0 || face >= kFaces || copies(face) >= kMaxCopies) return false;
    levels_[counts_[face]] |= std::uint64_t{1} << face;
    ++level_sizes_[counts_[face]];
    ++counts_[face];
    keys_[row_of(face)] += kPow5[value_of(face)];
    ++totals_[row_of(face)];
    ++concealed_;
    note_copies(face);
    return true;
}

bool Hand::add(Tilpet t) noexcept {
    if (t.color == kFlowerColor) {
        if (t.value >= kFlowerFaces || flowers_[t.value] >= kMaxCopies) return false;
        ++flowers_[t.value];
        return true;
    }
    return add(face_of(t));
}

bool Hand::remove(int face) noexcept {
    if (count(face) == 0) return false;
    --counts_[face];
    levels_[counts_[face]] &= ~(std::uint64_t{1} << face);
    --level_sizes_[counts_[face]];
    keys_[row_of(face)] -= kPow5[value_of(face)];
    --totals_[row_of(face)];
    --concealed_;
    note_copies(face);
    return true;
}

bool Hand::add_meld(Meld m) noexcept {
    int faces[4];
    const int n = meld_faces(m, faces);
    if (n == 0 || meld_count_ >= 4) return false;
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
    for (int i = 0; i < meld_count_; ++i)
        if (melds_[i].kind != o.melds_[i].kind || melds_[i].tile != o.melds_[i].tile) return false;
    return true;
}

namespace {

constexpr std::uint64_t kLowBytes = 0x0101010101010101ull;

// Eight counts, a byte each, as a base-5 number: neighbours folded two by
// two, then four by four.
constexpr std::uint32_t base5(std::uint64_t w) noexcept {
    w = (w & 0x00FF00FF00FF00FFull) + 5 * (w >> 8 & 0x00FF00FF00FF00FFull);
    w = (w & 0x0000FFFF0000FFFFull) + 25 * (w >> 16 & 0x0000FFFF0000FFFFull);
    return static_cast<std::uint32_t>((w & 0xFFFFFFFFull) + 625 * (w >> 32));
}

// The concealed part of a hand from its counts, eight faces to a word (the
// counts padded with zeros): row keys and totals, the copy levels (counts
// are three bits: at least 2 is bit 1 or 2, at least 3 bit 2 or both low
// bits) and the number of tiles. False when a count passes four.
bool fill_counts(const std::uint8_t* counts, std::uint32_t (&keys)[4], std::uint8_t (&totals)[4],
                 std::uint64_t (&levels)[4], std::uint8_t& concealed) noexcept {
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
    concealed = static_cast<std::uint8_t>(sum * kLowBytes >> 56);
    for (int r = 0; r < 4; ++r) {
        std::uint64_t w;
        std::memcpy(&w, padded + 9 * r, sizeof w);
        const unsigned last = padded[9 * r + 8];
        keys[r] = base5(w) + last * 390625u;
        totals[r] = static_cast<std::uint8_t>((w * kLowBytes >> 56) + last);
    }
#if defined(__SSE2__)
    // Sixteen faces to a compare, their bits gathered by the mask move.
    for (int i = 0; i < 4; ++i) {
        const __m128i level = _mm_set1_epi8(static_cast<char>(i));
        std::uint64_t bits = 0;
        for (int j = 0; j < 3; ++j) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(padded + 16 * j));
            bits |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpgt_epi8(c, level)))) << (16 * j);
        }
        levels[i] = bits;
    }
#else
    // Bit 0 of each of eight bytes, as eight bits.
    const auto byte_bits = [](std::uint64_t bytes) {
        return ((bytes & 0x0101010101010101ull) * 0x0102040810204080ull) >> 56;
    };
    for (int i = 0; i < 4; ++i) levels[i] = 0;
    for (int j = 0; j < 5; ++j) {
        const std::uint64_t b0 = word[j], b1 = b0 >> 1, b2 = b0 >> 2;
        levels[0] |= byte_bits(b0 | b1 | b2) << (8 * j);
        levels[1] |= byte_bits(b1 | b2) << (8 * j);
        levels[2] |= byte_bits(b2 | (b1 & b0)) << (8 * j);
        levels[3] |= byte_bits(b2) << (8 * j);
    }
#endif
    return true;
}

}  // namespace

bool hand_from_counts(const FaceCounts& counts, Hand& out) noexcept {
    // Every field written once, straight into `out` (a cleared copy first
    // costs as much again); fill_counts writes nothing when it refuses.
    Hand& h = out;
    if (!fill_counts(counts.data(), h.keys_, h.totals_, h.levels_, h.concealed_)) return false;
    std::memset(h.shown_, 0, sizeof h.shown_);
    std::memset(h.flowers_, 0, sizeof h.flowers_);
    for (Meld& m : h.melds_) m = Meld();
    h.shown_rows_ = 0;
    h.meld_count_ = 0;
    std::memcpy(h.counts_, counts.data(), kFaces);
    for (int i = 0; i < 4; ++i) h.level_sizes_[i] = static_cast<std::uint8_t>(forms::popcount(h.levels_[i]));
    h.exhausted_ = h.levels_[3];
    out = h;
    return true;
}

// The concealed tiles counted first, then built at once; the melds go in
// through add_meld, which checks them against the concealed copies.
bool hand_from_record(const _UserTilpetData& record, Hand& out) noexcept {
    Hand h;
    if (record.HandCardNums < 0 || record.HandCardNums > 13) return false;
    unsigned bad = 0;
    for (int i = 0; i < record.HandCardNums; ++i) {
        const Tilpet t = record.HandCard[i];
        if (t.color == kFlowerColor) {
            bad |= t.value >= kFlowerFaces || h.flowers_[t.value & 7] >= kMaxCopies;
            ++h.flowers_[t.value & 7];
            continue;
        }
        const int f = face_of(t);
        bad |= f < 0;
        ++h.counts_[f < 0 ? 0 : f];
    }
    if (bad || !fill_counts(h.counts_, h.keys_, h.totals_, h.levels_, h.concealed_)) return false;
    for (int i = 0; i < 4; ++i) h.level_sizes_[i] = static_cast<std::uint8_t>(forms::popcount(h.levels_[i]));
    h.exhausted_ = h.levels_[3];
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
