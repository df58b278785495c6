// The hand as counts, and its conversion to and from the rule object's
// record.
#include <tilpet/answers.h>

#include <cmjrule.h>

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

// Sets or clears the bit from the present number of copies, so it must run after the counts have
// changed, whether up or down.
void Hand::note_copies(int face) noexcept {
    const std::uint64_t bit = std::uint64_t{1} << face;
    exhausted_ = copies(face) >= kMaxCopies ? exhausted_ | bit : exhausted_ & ~bit;
}

bool Hand::add(int face) noexcept {
    if (face < 0 || face >= kFaces || copies(face) >= kMaxCopies) return false;
    // The old count is the index of the level gained: going from one copy to two sets the bit in
    // levels_[1], the faces held at least twice. Raising counts_ first would mark the wrong level.
    levels_[counts_[face]] |= std::uint64_t{1} << face;
    ++level_sizes_[counts_[face]];
    ++counts_[face];
    // Each count is a base-5 digit of the row's key: two tiles of value 0 and one of value 2 give
    // 2 + 25 = 27. The limit of four copies keeps a digit from carrying into the next.
    keys_[row_of(face)] += kPow5[value_of(face)];
    ++totals_[row_of(face)];
    ++concealed_;
    note_copies(face);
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
    // Lowered first, the reverse of add, so that the new count indexes the level lost: from three
    // copies to two, levels_[2] drops the face.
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

bool hand_from_record(const _UserTilpetData& record, Hand& out) noexcept {
    // Built aside and assigned at the end, so a failure leaves out untouched.
    Hand h;
    if (record.HandCardNums < 0 || record.HandCardNums > 13) return false;
    for (int k = 0; k < 4; ++k) {
        if (record.ShowType[k] <= 0) continue;
        Meld m;
        m.kind = record.ShowType[k];
        m.tile = record.ShowCard[k][0];
        if (!h.add_meld(m)) return false;
    }
    for (int i = 0; i < record.HandCardNums; ++i)
        if (!h.add(record.HandCard[i])) return false;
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
