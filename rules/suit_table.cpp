// The suit-table win check: count the tiles into a colour-by-value table and
// judge each row by its counts alone.
//
// Row checks and splitters take a number of wildcard tiles that may stand for
// any tile a set or the pair lacks. CheckCardGroup always starts with none, so
// the library judges natural tiles only; the wildcard arithmetic below serves
// clients that call the row checks directly.
#include "fast_hand.h"
#include "rule_internal.h"

using namespace tilpet;

namespace {

constexpr int kRows = 4;      // colours 0-2 (numbered suits) and 3 (honours)
constexpr int kColumns = 12;  // values; columns 9-11 only ever hold 0
constexpr int kLastStart = 8; // the splitters walk columns up to value 8
constexpr int kMaxCopies = 4;
constexpr int kHonourRow = 3;

// Copies a row of counts into ints and returns the total.
int widen_row(const char* row, int* out) {
    int total = 0;
    for (int i = 0; i < kColumns; ++i) {
        out[i] = row[i];
        total += out[i];
    }
    return total;
}

void copy_row(const int* from, int* to) {
    for (int i = 0; i < kColumns; ++i) to[i] = from[i];
}

// Takes one tile from `column`, or counts a wildcard standing in for it.
void take_or_wild(int* cardnum, int column, int& used) {
    if (cardnum[column] > 0)
        --cardnum[column];
    else
        ++used;
}

// Adds a tile to the table. A tile that is no face of its kind (colour 4 or
// above, a suit value above 8, an honour value above 6) or a fifth copy of a
// tile makes the hand unjudgeable: the caller refuses it. Values 9 to 11 of
// a suit would otherwise land in the spare columns and finish a chow such as
// 8-9-"10", which the standard-hand search refuses too.
bool count_tile(char (&table)[kRows][kColumns], Tilpet t) {
    constexpr int kFaces[kRows] = {9, 9, 9, 7};
    if (t.color >= kRows || t.value >= kFaces[t.color]) return false;
    return ++table[t.color][t.value] <= kMaxCopies;
}

}  // namespace

// Complete when the four rows pass, honours first, then colours 2, 1, 0, and
// exactly one of them supplied the pair. The melds play no part. The
// TILE_COLOR_NONE new tile stands for "no extra tile". A hand of faces is
// judged from its row keys (fast_hand.h) with the same answer; the steps
// below judge the rest.
HU_TYPE CMJRule::CheckCardGroup(_UserTilpetData* user, Tilpet newcard) {
    if constexpr (kFastPaths) {
        const int judged = fast::check_card_group(user, newcard);
        if (judged != fast::kNotHandled) return static_cast<HU_TYPE>(judged);
    }
    const int n = record_count(user);
    if (n < 0) return HU_TYPE_NULL;

    int doubleflag = 0;
    int richcardnum = 0;
    char cardbuff[kRows][kColumns] = {};
    for (int i = 0; i < n; ++i)
        if (!count_tile(cardbuff, user->HandCard[i])) return HU_TYPE_NULL;
    if (newcard.color != TILE_COLOR_NONE && !count_tile(cardbuff, newcard)) return HU_TYPE_NULL;

    if (!CheckDoubleNoOrderGroup(cardbuff[kHonourRow], kColumns, &richcardnum, &doubleflag))
        return HU_TYPE_NULL;
    for (int row = kHonourRow - 1; row >= 0; --row) {
        const int ok = doubleflag > 0
                           ? CheckNoDoubleOrderGroup(cardbuff[row], kColumns, &richcardnum, &doubleflag)
                           : CheckOneDoubleOrderGroup(cardbuff[row], kColumns, &richcardnum, &doubleflag);
        if (!ok) return HU_TYPE_NULL;
    }

    // Wildcards left over must make whole sets, plus the pair if no row gave it.
    const bool complete = doubleflag > 0 ? richcardnum % 3 == 0 : richcardnum % 3 == 2;
    return complete ? HU_TYPE_NORMAL : HU_TYPE_NULL;
}

// Honours: no chows, so each column is judged by its count alone. Works out
// the wildcards needed with and without taking the pair from this row and
// takes the cheaper way, preferring no pair on a tie. Columns holding other
// than 1 to 4 tiles are not counted. On refusal nothing is changed.
int CMJRule::CheckDoubleNoOrderGroup(char* const cardbuff, int /*len*/, int* richcardnum, int* doubleflag) {
    const int wild = *richcardnum;
    if (wild < 0) return 0;

    int number[kMaxCopies] = {};  // columns holding exactly 1, 2, 3, 4 tiles
    for (int i = 0; i < kColumns; ++i)
        if (cardbuff[i] >= 1 && cardbuff[i] <= kMaxCopies) ++number[cardbuff[i] - 1];
    const int singles = number[0], pairs = number[1], triples = number[2], fours = number[3];
    if (singles == 0 && pairs == 0 && triples == 0 && fours == 0) return 1;

    // What every column costs when none gives the pair: a single needs two
    // wildcards, a pair one, a pung none, four alike two (pung and single).
    const int nopair = 2 * singles + pairs + 2 * fours;
    // Cost of taking the pair from each kind of column, -1 where none exists.
    const int richnum[kMaxCopies] = {
        singles > 0 ? 1 + 2 * (singles - 1) + pairs + 2 * fours : -1,
        pairs > 0 ? 2 * singles + (pairs - 1) + 2 * fours : -1,
        triples > 0 ? 2 + 2 * singles + pairs + 2 * fours : -1,
        fours > 0 ? 1 + 2 * singles + pairs + 2 * (fours - 1) : -1,
    };
    int pair = -1;
    for (int cost : richnum)
        if (cost >= 0 && (pair < 0 || cost < pair)) pair = cost;

    if (nopair > wild && pair > wild) return 0;
    if (nopair > pair) {
        *richcardnum = wild - pair;
        *doubleflag = 1;
    } else {
        *richcardnum = wild - nopair;
    }
    return 1;
}

// A numbered suit once the pair is found: sets only. Tries the least
// allowance that brings the row to a multiple of three, then three more at a
// time, and subtracts the allowance granted. The pair flag is not used.
int CMJRule::CheckNoDoubleOrderGroup(char* const cardbuff, int /*len*/, int* richcardnum, int* /*doubleflag*/) {
    const int wild = *richcardnum;
    if (wild < 0) return 0;

    int cardnum[kColumns];
    const int total = widen_row(cardbuff, cardnum);
    if (total == 0) return 1;

    for (int k = (3 - total % 3) % 3; k <= wild; k += 3) {
        int buff[kColumns];
        copy_row(cardnum, buff);
        if (CheckThreeCardGroup(buff, k, 0)) {
            *richcardnum = wild - k;
            return 1;
        }
    }
    return 0;
}

// A numbered suit while no pair is found: sets, or one pair and sets. Tries
// allowances 0, 1, 2, ... in turn; the row's total plus the allowance decides
// whether sets alone (a multiple of three) or a pair and sets (two more than
// a multiple of three) are tried.
int CMJRule::CheckOneDoubleOrderGroup(char* const cardbuff, int /*len*/, int* richcardnum, int* doubleflag) {
    const int wild = *richcardnum;
    if (wild < 0) return 0;

    int cardnum[kColumns];
    const int total = widen_row(cardbuff, cardnum);
    if (total == 0) return 1;

    for (int k = 0; k <= wild; ++k) {
        int buff[kColumns];
        copy_row(cardnum, buff);
        const int rest = (k + total) % 3;
        if (rest == 0 && CheckThreeCardGroup(buff, k, 0)) {
            *richcardnum = wild - k;
            return 1;
        }
        if (rest == 2 && CheckDoubleThreeCardGroup(buff, k, 0)) {
            *richcardnum = wild - k;
            *doubleflag = 1;
            return 1;
        }
    }
    return 0;
}

// Splits columns `first` to 8 into pungs and chows, consuming `cardnum`.
// The trial order is fixed: a single or four alike always starts a chow (four
// alike leaves a pung behind), three alike is always a pung, and only a pair
// branches, trying the pung made with one wildcard before two chows. With no
// allowance the split is exact. Columns 9 and 10 are read only as the tail of
// a chow starting at 7 or 8, and hold no tiles, so no chow wraps.
int CMJRule::CheckThreeCardGroup(int* const cardnum, int richnum, int first) {
    if (richnum < 0 || first < 0) return 0;

    int used = 0;
    for (int i = first; i <= kLastStart; ++i) {
        const int c = cardnum[i];
        if (c == 1 || c == 4) {
            cardnum[i] = 0;
            take_or_wild(cardnum, i + 1, used);
            take_or_wild(cardnum, i + 2, used);
            if (used > richnum) return 0;
        } else if (c == 2) {
            cardnum[i] = 0;
            int buff[kColumns];
            copy_row(cardnum, buff);
            if (CheckThreeCardGroup(buff, richnum - used - 1, i + 1)) return 1;
            // Two chows: start the first here and let the recursion start the
            // second from the tile left at this column.
            cardnum[i] = 1;
            take_or_wild(cardnum, i + 1, used);
            take_or_wild(cardnum, i + 2, used);
            if (used > richnum) return 0;
            return CheckThreeCardGroup(cardnum, richnum - used, i);
        } else if (c == 3) {
            cardnum[i] = 0;
        }
        if (used > richnum) return 0;
    }
    return 1;
}

// Finds the pair, lowest column first, and splits the rest of the row into
// sets. A column of four tries the pair of two natural tiles before the pair
// of one tile and a wildcard. The counts are never changed. A row without a
// tile fails: two wildcards never make the pair here.
int CMJRule::CheckDoubleThreeCardGroup(int* const cardnum, int richnum, int first) {
    if (richnum < 0 || first < 0) return 0;

    for (int i = first; i <= kLastStart; ++i) {
        const int c = cardnum[i];
        if (c < 1 || c > kMaxCopies) continue;
        int buff[kColumns];
        copy_row(cardnum, buff);
        switch (c) {
            case 1:
                buff[i] = 0;
                if (CheckThreeCardGroup(buff, richnum - 1, 0)) return 1;
                break;
            case 2:
                buff[i] = 0;
                if (CheckThreeCardGroup(buff, richnum, 0)) return 1;
                break;
            case 3:
                buff[i] = 1;
                if (CheckThreeCardGroup(buff, richnum, 0)) return 1;
                break;
            default:  // four alike
                buff[i] = 2;
                if (CheckThreeCardGroup(buff, richnum, 0)) return 1;
                copy_row(cardnum, buff);
                buff[i] = 3;
                if (CheckThreeCardGroup(buff, richnum - 1, 0)) return 1;
                break;
        }
    }
    return 0;
}
