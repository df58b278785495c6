// Special hand patterns: thirteen orphans, seven pairs, the knitted hand and
// three identical chows in one suit.
#include "rule_internal.h"

using namespace tilpet;

namespace {

constexpr int kSuits = 3;   // colors 0, 1, 2
constexpr int kHonour = 3;  // the honours' row
constexpr int kRows = 4;
// Columns 9 to 11 always hold 0, so a chow read upward from value 7 or 8
// finds nothing there.
constexpr int kColumns = 12;
constexpr int kFaces[kRows] = {9, 9, 9, 7};

struct CountTable {
    int cell[kRows][kColumns];
};

// A tile has a cell when it is a numbered tile of value 0-8 or an honour of
// value 0-6. Flowers, markers and values beyond a kind's faces have none;
// the patterns answer 0 for a hand holding one.
inline bool has_cell(Tilpet t) { return t.color < kRows && t.value < kFaces[t.color]; }

inline bool add(CountTable& table, Tilpet t) {
    if (!has_cell(t)) return false;
    ++table.cell[t.color][t.value];
    return true;
}

// Counts the concealed tiles and the new tile. False for a malformed record
// or a tile without a cell; the table is then not to be read.
bool count_hand(const _UserTilpetData* user, Tilpet newcard, CountTable& table) {
    int n = record_count(user);
    if (n < 0) return false;
    table = CountTable{};
    for (int i = 0; i < n; ++i)
        if (!add(table, user->HandCard[i])) return false;
    return add(table, newcard);
}

bool any_meld(const _UserTilpetData* user) {
    for (int k = 0; k < 4; ++k)
        if (user->ShowType[k] > 0) return true;
    return false;
}

// Takes the lowest chow of which every tile is held three or more times out
// of the row; false when there is none.
bool take_triple_chow(int* row) {
    for (int v = 0; v + 2 < kFaces[0]; ++v) {
        if (row[v] >= 3 && row[v + 1] >= 3 && row[v + 2] >= 3) {
            for (int i = 0; i < 3; ++i) row[v + i] -= 3;
            return true;
        }
    }
    return false;
}

}  // namespace

// Every honour and the 1 and 9 of every suit, nothing else; any of them may
// be doubled, and which one is not looked at.
int CMJRule::CheckCard13(_UserTilpetData* user, Tilpet newcard) {
    CountTable t;
    if (any_meld(user) || !count_hand(user, newcard, t)) return 0;
    for (int v = 0; v < kFaces[kHonour]; ++v)
        if (t.cell[kHonour][v] == 0) return 0;
    for (int c = 0; c < kSuits; ++c) {
        const int* row = t.cell[c];
        if (row[0] == 0 || row[8] == 0) return 0;
        for (int v = 1; v <= 7; ++v)
            if (row[v] > 0) return 0;
    }
    return 1;
}

// Compares neighbours of the sorted scratch hand two by two, so four equal
// tiles pass as two pairs and an odd count fails.
int CMJRule::CheckCard7Double(_UserTilpetData* user, Tilpet newcard) {
    if (record_count(user) < 0 || any_meld(user)) return 0;
    CreateNewHandCard(user, newcard);
    for (int i = 0; i < m_iNewHandNums; i += 2)
        if (i + 1 >= m_iNewHandNums || m_NewHandCard[i] != m_NewHandCard[i + 1]) return 0;
    return 1;
}

// Every tile single; the tiles of one suit on one knitted line (values
// 0-3-6, 1-4-7 or 2-5-8) and no rank in two suits. Honours are never
// compared with the suits.
int CMJRule::CheckCardBuKao(_UserTilpetData* user, Tilpet newcard) {
    CountTable t;
    if (any_meld(user) || !count_hand(user, newcard, t)) return 0;
    for (int v = 0; v < kFaces[kHonour]; ++v)
        if (t.cell[kHonour][v] > 1) return 0;
    for (int c = 0; c < kSuits; ++c) {
        const int* row = t.cell[c];
        for (int v = 0; v < kFaces[c]; ++v) {
            if (row[v] == 0) continue;
            if (row[v] > 1) return 0;
            for (int w = v + 1; w < kFaces[c]; ++w)
                if ((w - v) % 3 != 0 && row[w] > 0) return 0;
            for (int d = 0; d < kSuits; ++d)
                if (d != c && t.cell[d][v] > 0) return 0;
        }
    }
    return 1;
}

// Takes at most one triple chow from each suit, then asks the leftovers to
// be a pair plus at most one chow or pung by clearing pairs and sets off the
// table. Chow melds count with their tiles; pung and kong melds do not.
int CMJRule::CheckYiSeSanTongShun(_UserTilpetData* user, Tilpet newcard) {
    CountTable t;
    if (!count_hand(user, newcard, t)) return 0;
    for (int k = 0; k < 4; ++k) {
        if (user->ShowType[k] != SHOW_TYPE_CHI) continue;
        for (int i = 0; i < 3; ++i)
            if (!add(t, user->ShowCard[k][i])) return 0;
    }

    bool found = false;
    for (int c = 0; c < kSuits; ++c) found |= take_triple_chow(t.cell[c]);
    if (!found) return 0;

    for (int c = 0; c < kSuits; ++c)
        for (int v = 0; v < kFaces[c]; ++v)
            if (t.cell[c][v] == 2) t.cell[c][v] = 0;
    for (int v = 0; v < kFaces[kHonour]; ++v)
        if (t.cell[kHonour][v] == 2 || t.cell[kHonour][v] == 3) t.cell[kHonour][v] = 0;

    for (int c = 0; c < kSuits; ++c) {
        int* row = t.cell[c];
        for (int v = 0; v < kFaces[c]; ++v) {
            if (row[v] <= 0) continue;
            if (row[v + 1] > 0 && row[v + 2] > 0) {
                --row[v];
                --row[v + 1];
                --row[v + 2];
            }
            if (row[v + 1] == 0 && row[v] == 3) row[v] = 0;
        }
    }

    for (int c = 0; c < kSuits; ++c) {
        for (int v = 0; v < kFaces[c]; ++v) {
            if (t.cell[c][v] == 2) t.cell[c][v] = 0;
            if (t.cell[c][v] > 0) return 0;
        }
    }
    for (int v = 0; v < kFaces[kHonour]; ++v)
        if (t.cell[kHonour][v] > 0) return 0;
    return 1;
}
