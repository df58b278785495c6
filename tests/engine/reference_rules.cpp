// The plain algorithms, as the library ran them before its table-driven paths.
#include "reference_rules.h"

#include "rule_internal.h"

using namespace tilpet;

namespace ref {

namespace {

// ---- the count table ----
constexpr int kRows = 4;
// A row is wider than the nine suit faces so that a run begun at column 8, the last start tried,
// can reach columns 9 and 10 without leaving the array. Those columns hold no tiles, so each is
// paid for with a wild.
constexpr int kColumns = 12;
constexpr int kLastStart = 8;
constexpr int kMaxCopies = 4;
constexpr int kHonourRow = 3;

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

void take_or_wild(int* cardnum, int column, int& used) {
    if (cardnum[column] > 0)
        --cardnum[column];
    else
        ++used;
}

// Colour is tested first because it indexes kFaces. A fifth copy also returns false, but after the
// count has gone up, so the table is no longer usable after a failure and the caller gives it up.
bool count_tile(char (&table)[kRows][kColumns], Tilpet t) {
    constexpr int kFaces[kRows] = {9, 9, 9, 7};
    if (t.color >= kRows || t.value >= kFaces[t.color]) return false;
    return ++table[t.color][t.value] <= kMaxCopies;
}

// ---- the standard-hand search ----
constexpr int kJudgedColors = 4;
constexpr int kHonourColor = 3;
constexpr int kHonourValues = 7;
constexpr int kSuitValues = 9;
constexpr int kRunCapacity = 14;

inline bool is_honour(Tilpet t) { return t.color == kHonourColor; }

inline Tilpet next_value(Tilpet t) {
    t.value = static_cast<unsigned char>((t.value + 1) & 0x0F);
    return t;
}

// Values count from zero, so 1, 4 and 7 are the second, fifth and eighth faces of a suit. An
// honour passes whatever its value.
inline bool reported_pair(Tilpet t) { return is_honour(t) || t.value == 1 || t.value == 4 || t.value == 7; }

bool judgeable(const Tilpet* card, int nums) {
    int copies[kJudgedColors][kSuitValues] = {};
    for (int i = 0; i < nums; ++i) {
        const Tilpet t = card[i];
        if (t.color >= kJudgedColors) return false;
        if (t.value >= (is_honour(t) ? kHonourValues : kSuitValues)) return false;
        if (++copies[t.color][t.value] > 4) return false;
    }
    return true;
}

// Expects the tiles in blocks of ascending colour with the honours last. nums is in-out: when
// honours and suit tiles are both present it is cut down to the suit tiles, and it stays so even
// if a suit then fails. jiang changes only on success.
HU_TYPE judge(Rule& rule, Tilpet* hand, int& nums, Tilpet& jiang) {
    const int n = nums;
    if (n < 2 || (n - 2) % 3 != 0) return HU_TYPE_NULL;
    if (!judgeable(hand, n)) return HU_TYPE_NULL;

    int iSameTypeNum[kJudgedColors] = {};
    for (int i = 0; i < n; ++i) ++iSameTypeNum[hand[i].color];
    for (int c = 0; c < kJudgedColors; ++c)
        if (iSameTypeNum[c] == 1) return HU_TYPE_NULL;

    // The pair is gathered in a local copy so that a hand failing halfway leaves the caller's
    // jiang as it was. bHaveDouble is carried through the honours and then the three suits, which
    // is what stops a second pair from being accepted.
    int bHaveDouble = 0;
    Tilpet tmpJiangCard = jiang;
    if (iSameTypeNum[kHonourColor] > 0) {
        int iSameCardNum[kHonourValues] = {};
        for (int i = n - 1; i >= 0 && is_honour(hand[i]); --i) ++iSameCardNum[hand[i].value];
        for (int v = 0; v < kHonourValues; ++v) {
            if (iSameCardNum[v] == 1) return HU_TYPE_NULL;
            if (iSameCardNum[v] == 2) {
                if (bHaveDouble) return HU_TYPE_NULL;
                tmpJiangCard.color = kHonourColor;
                tmpJiangCard.value = static_cast<unsigned char>(v);
                bHaveDouble = 1;
            }
        }
        for (int i = n - 1; i >= 0; --i) {
            if (!is_honour(hand[i])) {
                nums = i + 1;
                break;
            }
        }
    }

    // start is the offset of the current suit's block. With 5, 0 and 6 tiles of colours 0, 1 and
    // 2, the calls get hand + 0 with 5 tiles and hand + 5 with 6.
    int start = 0;
    for (int c = 0; c < kHonourColor; ++c) {
        const int run = iSameTypeNum[c];
        if (run == 0) continue;
        if (!rule.IsCanLine(hand + start, run, bHaveDouble, tmpJiangCard)) return HU_TYPE_NULL;
        start += run;
    }

    if (bHaveDouble && reported_pair(tmpJiangCard)) jiang = tmpJiangCard;
    return HU_TYPE_NORMAL;
}

// ---- claims ----
class Presence {
public:
    // offered.value indexes seen_ unchecked, so the caller must first reject values of 9 and
    // above, as IsCanEat does. The offered tile marks itself, and held tiles of other colours are
    // passed over.
    Presence(Tilpet offered, const Tilpet* card, int nums) {
        seen_[offered.value] = true;
        for (int i = 0; i < nums; ++i)
            if (card[i].color == offered.color && card[i].value < kSuitValues) seen_[card[i].value] = true;
    }
    bool has(int v) const { return v >= 0 && v < kSuitValues && seen_[v]; }
    bool completes_chow(int v) const {
        return (has(v - 2) && has(v - 1)) || (has(v - 1) && has(v + 1)) || (has(v + 1) && has(v + 2));
    }

private:
    bool seen_[kSuitValues] = {};
};

bool holds(const Tilpet* card, int nums, Tilpet tile, int enough) {
    int same = 0;
    for (int i = 0; i < nums; ++i)
        if (card[i] == tile && ++same == enough) return true;
    return false;
}

inline bool is_pung_entry(const _UserTilpetData* user, int k) { return user->ShowType[k] == SHOW_TYPE_PENG; }

const Tilpet* four_alike(Rule& rule, _UserTilpetData* user, int n) {
    (void)rule;
    for (int i = 0; i < n; ++i) {
        int same = 0;
        for (int j = 0; j < n; ++j) same += user->HandCard[j] == user->HandCard[i];
        if (same == 4) return &user->HandCard[i];
    }
    return nullptr;
}

const Tilpet* extends_pung(const _UserTilpetData* user, int n) {
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k)
            if (is_pung_entry(user, k) && user->ShowCard[k][0] == user->HandCard[i])
                return &user->HandCard[i];
    return nullptr;
}

// ---- fans ----
bool any_chow_meld(const _UserTilpetData* user) {
    for (int k = 0; k < 4; ++k)
        if (user->ShowType[k] == SHOW_TYPE_CHI) return true;
    return false;
}

bool any_meld(const _UserTilpetData* user) {
    for (int k = 0; k < 4; ++k)
        if (user->ShowType[k] > 0) return true;
    return false;
}

inline bool is_258(Tilpet t) { return t.color <= 2 && (t.value == 1 || t.value == 4 || t.value == 7); }

// ---- classification ----
constexpr int kListCapacity = 6;

class KindList {
public:
    void add(HU_TYPE kind) {
        // One of the six places is kept for the terminator, so a sixth kind would be dropped
        // silently. GetHuType adds at most five.
        if (count_ < kListCapacity - 1) kinds_[count_++] = kind;
    }
    bool found() const { return count_ > 0; }
    void publish(HU_TYPE* out) {
        kinds_[count_] = HU_TYPE_NULL;
        for (int i = 0; i <= count_; ++i) out[i] = kinds_[i];
    }

private:
    HU_TYPE kinds_[kListCapacity] = {};
    int count_ = 0;
};

inline bool value_258(Tilpet t) { return t.value == 1 || t.value == 4 || t.value == 7; }

// ---- ready searches ----
constexpr int kTingListCapacity = 14;
// Whatever a missing tile completes, be it a pair, three alike or a run, another tile of that
// group lies at most one step away. Trying a tile's own value and its two neighbours therefore
// avoids going through the whole tile set.
constexpr int kShifts[3] = {-1, 0, +1};

bool form_candidate(Tilpet base, int shift, Tilpet& candidate) {
    const int value = base.value + shift;
    if (value < 0 || value > 8) return false;
    candidate = make_tile(base.color, value);
    return true;
}

void append_in(_TingCardData* ting, Tilpet incard) {
    // Entries past the fourteenth are dropped without a sign, while the searches go on counting
    // them, so their return value can exceed InCardNums.
    if (ting->InCardNums >= kTingListCapacity) return;
    ting->InCard[ting->InCardNums] = incard;
    ting->InCardNums = static_cast<unsigned char>(ting->InCardNums + 1);
}

void append_out(_TingCardData* ting, Tilpet outcard) {
    if (ting->OutCardNums >= kTingListCapacity) return;
    ting->OutCard[ting->OutCardNums] = outcard;
    ting->OutCardNums = static_cast<unsigned char>(ting->OutCardNums + 1);
}

void clear(_TingCardData* ting) { std::memset(static_cast<void*>(ting), 0, sizeof *ting); }

}  // namespace

// ---- primitives ----

void Rule::SortingTilpets(Tilpet* card, int nums) {
    for (int i = 0; i < nums; ++i)
        for (int j = i + 1; j < nums; ++j)
            if (sort_key(card[j]) < sort_key(card[i])) {
                Tilpet t = card[i];
                card[i] = card[j];
                card[j] = t;
            }
}

int Rule::SameCardNums(Tilpet* card, int nums, Tilpet tile) {
    int same = 0;
    for (int i = 0; i < nums; ++i) same += card[i] == tile;
    return same;
}

int Rule::SameCardNums(_UserTilpetData* user, Tilpet card) {
    int n = record_count(user);
    return n > 0 ? SameCardNums(user->HandCard, n, card) : 0;
}

// Builds the sorted hand plus newcard in m_NewHandCard and leaves the user's record alone. The
// buffer is shared by several checks, so a call overwrites what the previous one left there.
void Rule::CreateNewHandCard(_UserTilpetData* user, Tilpet newcard) {
    int n = record_count(user);
    if (n < 0) n = 0;
    // The length is n bytes for n tiles, which is right only while a Tilpet is one byte in size.
    std::memcpy(static_cast<void*>(m_NewHandCard), user->HandCard, static_cast<std::size_t>(n));
    m_NewHandCard[n] = newcard;
    m_iNewHandNums = n + 1;
    SortingTilpets(m_NewHandCard, m_iNewHandNums);
}

// Works in one forward pass, so the listed tiles must appear in card in list order. From values 3,
// 4, 5 the list 4, 5 leaves 3 and returns 1; the list 5, 4 takes the 5, finds no 4 after it and
// returns 0 with the 5 already gone.
int Rule::IsTakeOutCard(Tilpet* card, int& nums, Tilpet* list, int n) {
    if (n <= 0 || n > nums) return 0;
    int k = 0;
    int p = 0;
    while (p < nums) {
        if (card[p] == list[k]) {
            std::memmove(static_cast<void*>(card + p), card + p + 1, static_cast<std::size_t>(nums - p - 1));
            --nums;
            if (++k == n) return 1;
        } else {
            ++p;
        }
    }
    return 0;
}

// ---- suit-table check ----

HU_TYPE Rule::CheckCardGroup(_UserTilpetData* user, Tilpet newcard) {
    const int n = record_count(user);
    if (n < 0) return HU_TYPE_NULL;

    // Both values travel from row to row: richcardnum is the number of wilds still available, and
    // doubleflag tells whether the pair has been placed, which decides the check used for the next
    // suit.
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
    // Leftover wilds must make groups of three, or supply the missing pair with two over. The
    // budget starts at 0 here and stays there, so 0 % 3 == 2 is false and a hand without a pair
    // fails.
    const bool complete = doubleflag > 0 ? richcardnum % 3 == 0 : richcardnum % 3 == 2;
    return complete ? HU_TYPE_NORMAL : HU_TYPE_NULL;
}

int Rule::CheckDoubleNoOrderGroup(char* const cardbuff, int /*len*/, int* richcardnum, int* doubleflag) {
    const int wild = *richcardnum;
    if (wild < 0) return 0;

    int number[kMaxCopies] = {};
    for (int i = 0; i < kColumns; ++i)
        if (cardbuff[i] >= 1 && cardbuff[i] <= kMaxCopies) ++number[cardbuff[i] - 1];
    const int singles = number[0], pairs = number[1], triples = number[2], fours = number[3];
    if (singles == 0 && pairs == 0 && triples == 0 && fours == 0) return 1;

    // The wilds needed to bring each face to threes: a single takes 2, a pair 1, three alike none,
    // and four 2 for the tile left over.
    const int nopair = 2 * singles + pairs + 2 * fours;
    // The same sum with one face giving the pair: a single then needs 1 wild, a pair none, three
    // alike 2 for the tile left over, and four 1. One pair and one triple give -1, 0, 3, -1,
    // against a nopair of 1; -1 marks a choice that does not exist.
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
    // The pair is taken here only when that is cheaper. With triples alone, nopair is 0 and pair
    // is 2, so doubleflag stays clear and a suit can still supply the pair.
    if (nopair > pair) {
        *richcardnum = wild - pair;
        *doubleflag = 1;
    } else {
        *richcardnum = wild - nopair;
    }
    return 1;
}

int Rule::CheckNoDoubleOrderGroup(char* const cardbuff, int /*len*/, int* richcardnum, int* /*doubleflag*/) {
    const int wild = *richcardnum;
    if (wild < 0) return 0;

    int cardnum[kColumns];
    const int total = widen_row(cardbuff, cardnum);
    if (total == 0) return 1;

    // Starts from the fewest wilds that make the tile count a multiple of three, so seven tiles
    // start at k = 2. Going upwards leaves the most wilds for later rows. Each try needs a fresh
    // copy because CheckThreeCardGroup uses up the row it is given.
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

int Rule::CheckOneDoubleOrderGroup(char* const cardbuff, int /*len*/, int* richcardnum, int* doubleflag) {
    const int wild = *richcardnum;
    if (wild < 0) return 0;

    int cardnum[kColumns];
    const int total = widen_row(cardbuff, cardnum);
    if (total == 0) return 1;

    for (int k = 0; k <= wild; ++k) {
        int buff[kColumns];
        copy_row(cardnum, buff);
        // The remainder tells what the row can be: 0 means groups of three alone, 2 means groups
        // plus the pair, and 1 fits neither. Five tiles with no wilds give 2, so the pair would
        // have to come from this row.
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

// Settles the columns from left to right and changes cardnum as it goes, so callers pass a row
// they can lose. A result of 1 means that richnum wilds were enough, not that they were all used.
int Rule::CheckThreeCardGroup(int* const cardnum, int richnum, int first) {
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
            // The first try for two tiles is three alike with one wild, made on a copy so that a
            // failure leaves the row intact. With no wilds left, the budget passed is -1 and the
            // call fails at once.
            if (CheckThreeCardGroup(buff, richnum - used - 1, i + 1)) return 1;
            // The second try lets both tiles start runs. One run is taken here, and the recursion
            // re-enters column i for the other. Counts 2, 2, 2 without wilds become 1, 1, 1, which
            // the next call clears.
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

// Tries each column from first onwards as the pair, on a copy, so cardnum is unchanged. The rest
// is checked from column 0 again, because tiles below the pair still have to be grouped.
int Rule::CheckDoubleThreeCardGroup(int* const cardnum, int richnum, int first) {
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
            default:
                // Four copies can give the pair in two ways: take two and leave two, or take one
                // with a wild and leave three. The row is copied again in between because the
                // first attempt has used up buff.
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

// ---- standard-hand search ----

HU_TYPE Rule::IsNormalHu(_UserTilpetData* user, Tilpet newcard, Tilpet& jiang) {
    // Set before anything can fail, so the caller finds TILE_COLOR_EMPTY when the hand does not
    // win or its pair is not one that is reported.
    jiang.color = TILE_COLOR_EMPTY;
    int n = record_count(user);
    if (n < 0) return HU_TYPE_NULL;
    // An empty newcard means the hand is judged as it stands. It is copied in held order without
    // sorting, so it must already be in the order judge expects.
    if (newcard.color == TILE_COLOR_EMPTY) {
        for (int i = 0; i < n; ++i) m_NewHandCard[i] = user->HandCard[i];
        m_iNewHandNums = n;
    } else {
        CreateNewHandCard(user, newcard);
    }
    return judge(*this, m_NewHandCard, m_iNewHandNums, jiang);
}

int Rule::IsCanLine(Tilpet* card, int nums, int& haveDouble, Tilpet& jiang) {
    const int n = array_count(nums);
    if (n > kRunCapacity) return 0;
    if (n == 2) {
        if (haveDouble || card[0] != card[1]) return 0;
        haveDouble = 1;
        jiang = card[0];
        return 1;
    }

    Tilpet tmpJiangCard[kRunCapacity / 2];
    int candidates = 0;
    if (!haveDouble) {
        for (int i = 0; i + 1 < n;) {
            if (card[i] == card[i + 1]) {
                tmpJiangCard[candidates++] = card[i];
                i += 2;
            } else {
                ++i;
            }
        }
    }

    if (IsLine(card, n)) return 1;

    // Values 0, 0, 1, 2, 3 fail as a whole, but taking out the pair 0, 0 leaves 1, 2, 3, so
    // haveDouble becomes 1 and jiang the tile of value 0. If a pair was already placed, there are
    // no candidates to try.
    for (int k = 0; k < candidates; ++k) {
        Tilpet tmpCard[kRunCapacity];
        for (int i = 0; i < n; ++i) tmpCard[i] = card[i];
        int iTmpNum = n;
        IsTakeOutCard(tmpCard, iTmpNum, &tmpJiangCard[k], 1);
        IsTakeOutCard(tmpCard, iTmpNum, &tmpJiangCard[k], 1);
        if (IsLine(tmpCard, iTmpNum)) {
            haveDouble = 1;
            jiang = tmpJiangCard[k];
            return 1;
        }
    }
    return 0;
}

int Rule::IsLine(Tilpet* card, int nums) {
    const int n = array_count(nums);
    if (n > kRunCapacity) return 0;
    // Each pass works greedily on the first tile and does not go back. They differ where that tile
    // could start either group: pass 0 takes three alike, pass 1 the chow. Values 0, 0, 0, 1, 2, 3
    // empty in pass 0 as 0, 0, 0 and 1, 2, 3.
    for (int pass = 0; pass < 2; ++pass) {
        const bool chows_first = pass == 1;
        Tilpet tmpCard[kRunCapacity];
        for (int i = 0; i < n; ++i) tmpCard[i] = card[i];
        int iTmpNum = n;
        while (iTmpNum > 0) {
            const Tilpet first = tmpCard[0];
            const bool pung = IsCanGang(tmpCard, iTmpNum, first) != 0;
            // In a sorted run of one suit nothing lower than first is left, so a chow can be
            // completed only by the next two values. That is why the removal below can go upwards
            // from first.
            const bool chow = IsCanEat(tmpCard, iTmpNum, first) != 0;
            if (pung && (!chows_first || !chow)) {
                Tilpet tmp[3] = {first, first, first};
                IsTakeOutCard(tmpCard, iTmpNum, tmp, 3);
            } else if (chow) {
                Tilpet Tmp = first;
                for (int i = 0; i < 3; ++i) {
                    IsTakeOutCard(tmpCard, iTmpNum, &Tmp, 1);
                    Tmp = next_value(Tmp);
                }
            } else {
                break;
            }
        }
        if (iTmpNum == 0) return 1;
    }
    return 0;
}

// ---- claims ----

int Rule::IsCanGang(Tilpet* card, int nums, Tilpet tile) { return holds(card, array_count(nums), tile, 3); }

int Rule::IsCanEat(Tilpet* card, int nums, Tilpet tile) {
    if (tile.value >= kSuitValues) return 0;
    return Presence(tile, card, array_count(nums)).completes_chow(tile.value);
}

void Rule::GetEatCardRange(int* begin, int* end, Tilpet card) {
    if (begin == nullptr || end == nullptr) return;
    int v = card.value;
    *begin = v - 2 > 0 ? v - 2 : 0;
    *end = v + 2 < kSuitValues - 1 ? v + 2 : kSuitValues - 1;
}

int Rule::EatCardType(_UserTilpetData* user, Tilpet card) {
    if (record_count(user) < 0 || card.color > 2 || card.value >= kSuitValues) return 0;
    int begin = 0;
    int end = 0;
    GetEatCardRange(&begin, &end, card);
    const int v = card.value;
    int held[5] = {};
    Tilpet probe = card;
    for (int value = begin; value <= end; ++value) {
        if (value == v) continue;
        probe.value = static_cast<unsigned char>(value);
        // The tile's own slot, held[2], is skipped; v - 2 lands in held[0] and v + 2 in held[4].
        // Slots beyond the ends of the suit stay 0, so value 0 can give only EAT_TYPE_LOW.
        held[value - v + 2] = SameCardNums(user, probe);
    }
    int shapes = 0;
    if (held[0] > 0 && held[1] > 0) shapes += EAT_TYPE_HIGH;
    if (held[1] > 0 && held[3] > 0) shapes += EAT_TYPE_MIDDLE;
    if (held[3] > 0 && held[4] > 0) shapes += EAT_TYPE_LOW;
    return shapes;
}

GANG_TYPE Rule::IsCanGang(_UserTilpetData* user, Tilpet card, int flag, Tilpet* gangcard) {
    int n = record_count(user);
    if (n < 0) return GANG_TYPE_NULL;
    // The order of the tests settles which gang is reported when several are possible. gangcard is
    // written only together with a result other than GANG_TYPE_NULL.
    if (holds(user->HandCard, n, card, 3)) {
        *gangcard = card;
        return flag == 0 ? GANG_TYPE_DISCARD : GANG_TYPE_DRAWN;
    }
    if (flag == 0) return GANG_TYPE_NULL;

    if (const Tilpet* four = four_alike(*this, user, n)) {
        *gangcard = *four;
        return GANG_TYPE_HAND;
    }
    for (int k = 0; k < 4; ++k) {
        if (is_pung_entry(user, k) && user->ShowCard[k][0] == card) {
            *gangcard = card;
            return GANG_TYPE_ADD_DRAWN;
        }
    }
    if (const Tilpet* added = extends_pung(user, n)) {
        *gangcard = *added;
        return GANG_TYPE_ADD_HAND;
    }
    return GANG_TYPE_NULL;
}

GANG_TYPE Rule::IsChiPengGang(_UserTilpetData* user, Tilpet* gangcard) {
    int n = record_count(user);
    if (n < 0) return GANG_TYPE_NULL;
    if (const Tilpet* four = four_alike(*this, user, n)) {
        *gangcard = *four;
        return GANG_TYPE_HAND;
    }
    if (const Tilpet* added = extends_pung(user, n)) {
        *gangcard = *added;
        return GANG_TYPE_ADD_HAND;
    }
    return GANG_TYPE_NULL;
}

// ---- fans and seven pairs ----

int Rule::CheckQingYiSe(_UserTilpetData* user, Tilpet newcard) {
    if (record_count(user) < 0) return 0;
    // -1 means no colour seen yet, so the first meld, or else the first hand tile, sets it.
    // Honours get no special treatment: a hand wholly of colour 3 returns 1.
    int color = -1;
    for (int k = 0; k < 4; ++k) {
        if (user->ShowType[k] <= 0) continue;
        int c = user->ShowCard[k][0].color;
        if (color < 0) color = c;
        if (c != color) return 0;
    }
    CreateNewHandCard(user, newcard);
    for (int i = 0; i < m_iNewHandNums; ++i) {
        int c = m_NewHandCard[i].color;
        if (color < 0) color = c;
        if (c != color) return 0;
    }
    return 1;
}

int Rule::CheckPengPengHu(_UserTilpetData* user, Tilpet newcard) {
    if (record_count(user) < 0 || any_chow_meld(user)) return 0;
    CreateNewHandCard(user, newcard);
    const Tilpet* t = m_NewHandCard;
    const int n = m_iNewHandNums;
    bool pair = false;
    // Three alike are taken before two, which relies on the sorted order. Values 3, 3, 3, 3, 5, 5,
    // 5 fail, because after the first three the last 3 has no partner.
    for (int i = 0; i < n;) {
        if (i + 2 < n && t[i] == t[i + 1] && t[i] == t[i + 2]) {
            i += 3;
            continue;
        }
        if (pair || i + 1 >= n || t[i] != t[i + 1]) return 0;
        pair = true;
        i += 2;
    }
    return 1;
}

int Rule::CheckJiangJiangHu(_UserTilpetData* user, Tilpet newcard) {
    if (record_count(user) < 0) return 0;
    for (int k = 0; k < 4; ++k) {
        if (user->ShowType[k] <= 0) continue;
        if (user->ShowType[k] == SHOW_TYPE_CHI || !is_258(user->ShowCard[k][0])) return 0;
    }
    CreateNewHandCard(user, newcard);
    // Only colours and values are tested, so a result of 1 says nothing about whether the tiles
    // form groups.
    for (int i = 0; i < m_iNewHandNums; ++i)
        if (!is_258(m_NewHandCard[i])) return 0;
    return 1;
}

int Rule::CheckQuanQiuRen(_UserTilpetData* user, Tilpet newcard) {
    return user->HandCardNums == 1 && user->HandCard[0] == newcard;
}

int Rule::CheckCard7Double(_UserTilpetData* user, Tilpet newcard) {
    if (record_count(user) < 0 || any_meld(user)) return 0;
    CreateNewHandCard(user, newcard);
    // After sorting, partners stand side by side from each even offset. An odd tile count fails at
    // the end at the latest, four alike pass as two pairs, and the number of pairs is not tested.
    for (int i = 0; i < m_iNewHandNums; i += 2)
        if (i + 1 >= m_iNewHandNums || m_NewHandCard[i] != m_NewHandCard[i + 1]) return 0;
    return 1;
}

// ---- classification ----

HU_TYPE Rule::GetHuType(_UserTilpetData* user, Tilpet newcard) {
    if (record_count(user) < 0) return HU_TYPE_NULL;
    // This overload admits only hands that split into groups and a pair, so seven pairs that do
    // not split that way give HU_TYPE_NULL. After that, the first matching fan is the single
    // answer.
    if (CheckCardGroup(user, newcard) == HU_TYPE_NULL) return HU_TYPE_NULL;
    if (CheckPengPengHu(user, newcard)) return HU_TYPE_PENGPENGHU;
    if (CheckQingYiSe(user, newcard)) return HU_TYPE_QINGYISE;
    if (CheckQuanQiuRen(user, newcard)) return HU_TYPE_QUANQIUREN;
    return HU_TYPE_NORMAL;
}

int Rule::GetHuType(_UserTilpetData* user, Tilpet newcard, HU_TYPE*& typelist, Tilpet& jiang) {
    if (record_count(user) < 0) return 0;
    KindList list;
    if (CheckPengPengHu(user, newcard)) list.add(HU_TYPE_PENGPENGHU);
    if (CheckQingYiSe(user, newcard) && IsNormalHu(user, newcard, jiang) == HU_TYPE_NORMAL)
        list.add(HU_TYPE_QINGYISE);
    if (CheckQuanQiuRen(user, newcard)) list.add(HU_TYPE_QUANQIUREN);
    if (CheckJiangJiangHu(user, newcard)) list.add(HU_TYPE_JIANGJIANGHU);
    if (CheckCard7Double(user, newcard)) list.add(HU_TYPE_7DOUBLE);
    if (list.found()) {
        list.publish(typelist);
        return 1;
    }
    if (IsNormalHu(user, newcard, jiang) != HU_TYPE_NORMAL) return 0;
    list.add(HU_TYPE_NORMAL);
    list.publish(typelist);
    return 1;
}

int Rule::GetHuTypeDorvan(_UserTilpetData* user, Tilpet newcard, HU_TYPE*& typelist, Tilpet& jiang) {
    const int n = record_count(user);
    if (n < 0) return 0;
    KindList list;
    if (CheckCard7Double(user, newcard)) {
        // This reads the user's hand, not the sorted copy. If the hand is sorted and has one
        // unpaired tile, steps of two still touch each pair: 0, 0, 1, 2, 2 is read at indexes 0, 2
        // and 4 as 0, 1, 2.
        for (int i = 0; i < n; i += 2) {
            if (value_258(user->HandCard[i])) {
                jiang = user->HandCard[i];
                list.add(HU_TYPE_7DOUBLE);
                break;
            }
        }
    }
    // found() is tested first, so seven pairs need no standard split and IsNormalHu does not
    // overwrite the jiang chosen above.
    if (CheckQingYiSe(user, newcard) && (list.found() || IsNormalHu(user, newcard, jiang) == HU_TYPE_NORMAL))
        list.add(HU_TYPE_QINGYISE);
    if (list.found()) {
        list.publish(typelist);
        return 1;
    }
    if (IsNormalHu(user, newcard, jiang) != HU_TYPE_NORMAL) return 0;
    list.add(HU_TYPE_NORMAL);
    list.publish(typelist);
    return 1;
}

// ---- ready searches ----

int Rule::CheckTHCard(_UserTilpetData* user, _TingCardData* ting, Tilpet newcard, Tilpet* outcard,
                      Tilpet* incard) {
    // The tile to be drawn must already stand in the hand in place of the discard. Both lists
    // start cleared and share one limit, so InCard[k] and OutCard[k] describe the same exchange.
    if (CheckCardGroup(user, newcard) == HU_TYPE_NULL) return 0;
    append_in(ting, *incard);
    append_out(ting, *outcard);
    return 1;
}

int Rule::CheckTingCard(_UserTilpetData* user, _TingCardData* ting, Tilpet newcard) {
    const int n = record_count(user);
    if (n < 0) return 0;
    clear(ting);

    int found = 0;
    for (int i = 0; i < n; ++i) {
        // Exchanges are tried in the caller's own record, so the discard is saved here and put
        // back after the inner loops. An early return added in between would leave a candidate in
        // the hand.
        Tilpet discard = user->HandCard[i];
        for (int j = 0; j < n; ++j) {
            const Tilpet base = user->HandCard[j];
            for (int shift : kShifts) {
                Tilpet candidate;
                if (!form_candidate(base, shift, candidate)) continue;
                user->HandCard[i] = candidate;
                found += CheckTHCard(user, ting, newcard, &discard, &candidate);
            }
        }
        user->HandCard[i] = discard;
    }
    if (found > 0) ting->TingFlag = 1;
    return found;
}

int Rule::CheckTingCard(_UserTilpetData* user, _TingCardData* ting) {
    const int n = record_count(user);
    if (n < 0) return 0;
    clear(ting);

    int found = 0;
    for (int i = 0; i < n; ++i) {
        for (int shift : kShifts) {
            Tilpet candidate;
            if (!form_candidate(user->HandCard[i], shift, candidate)) continue;
            // The candidate goes in as the extra tile, so the hand is not touched and OutCard
            // stays empty. Held values 3 and 5 of one suit both offer 4, so a winning 4 is stored
            // and counted twice.
            if (CheckCardGroup(user, candidate) == HU_TYPE_NULL) continue;
            append_in(ting, candidate);
            ++found;
        }
    }
    if (found > 0) ting->TingFlag = 1;
    return found;
}

}  // namespace ref
