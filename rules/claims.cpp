// Claim checks around a discard or a draw, and recording a new meld.
#include "fast_copies.h"
#include "fast_hand.h"
#include "rule_internal.h"

using namespace tilpet;

namespace {

constexpr int kSuitValues = 9;  // values 0-8 of a numbered suit
constexpr int kMeldEntries = 4;

inline bool is_suit(Tilpet t) { return t.color <= 2; }

inline Tilpet next_value(Tilpet t) {
    t.value = static_cast<unsigned char>((t.value + 1) & 0x0F);
    return t;
}

// Which of the values 0-8 of the offered tile's color are at hand: the
// offered value itself and those of the given tiles. A tile whose value lies
// beyond 8 is no face of a suit and takes no part in a chow.
class Presence {
public:
    Presence(Tilpet offered, const Tilpet* card, int nums) {
        seen_[offered.value] = true;
        for (int i = 0; i < nums; ++i)
            if (card[i].color == offered.color && card[i].value < kSuitValues) seen_[card[i].value] = true;
    }
    bool has(int v) const { return v >= 0 && v < kSuitValues && seen_[v]; }

    // The offered value v sits at the top, in the middle or at the bottom of
    // a chow whose other two values are present.
    bool completes_chow(int v) const {
        return (has(v - 2) && has(v - 1)) || (has(v - 1) && has(v + 1)) || (has(v + 1) && has(v + 2));
    }

private:
    bool seen_[kSuitValues] = {};
};

// Whether `enough` tiles equal `tile`; every tile is compared, as bytes.
bool holds(const Tilpet* card, int nums, Tilpet tile, int enough) {
    const unsigned byte = tile_byte(tile);
    int same = 0;
    for (int i = 0; i < nums; ++i) same += tile_byte(card[i]) == byte;
    return same >= enough;
}

inline bool is_pung_entry(const _UserTilpetData* user, int k) { return user->ShowType[k] == SHOW_TYPE_PENG; }

// The first concealed tile, in hand order, held exactly four times: the
// copies of every tile byte are counted in one pass instead of once per
// tile. Only the counters of the bytes held are cleared and read.
const Tilpet* four_alike(const _UserTilpetData* user, int n) {
    if (n < 4) return nullptr;
    unsigned char copies[256];
    for (int i = 0; i < n; ++i) copies[tile_byte(user->HandCard[i])] = 0;
    for (int i = 0; i < n; ++i) ++copies[tile_byte(user->HandCard[i])];
    for (int i = 0; i < n; ++i)
        if (copies[tile_byte(user->HandCard[i])] == 4) return &user->HandCard[i];
    return nullptr;
}

// The pung entries, one bit an entry.
unsigned pung_entries(const _UserTilpetData* user) {
    unsigned pungs = 0;
    for (int k = 0; k < kMeldEntries; ++k) pungs |= (is_pung_entry(user, k) ? 1u : 0u) << k;
    return pungs;
}

// The first concealed tile, in hand order, that equals a pung entry.
const Tilpet* extends_pung(const _UserTilpetData* user, int n, unsigned pungs) {
    if (pungs == 0) return nullptr;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < kMeldEntries; ++k)
            if ((pungs >> k & 1u) != 0 && user->ShowCard[k][0] == user->HandCard[i]) return &user->HandCard[i];
    return nullptr;
}

}  // namespace

// The record form turns away every tile that is not of a numbered suit.
int CMJRule::IsCanEat(_UserTilpetData* user, Tilpet card) {
    int n = record_count(user);
    if (n < 0 || !is_suit(card) || card.value >= kSuitValues) return 0;
    return Presence(card, user->HandCard, n).completes_chow(card.value);
}

// The array form looks at any color: three honours of consecutive values
// count as a chow here.
int CMJRule::IsCanEat(Tilpet* card, int nums, Tilpet tile) {
    if (tile.value >= kSuitValues) return 0;
    return Presence(tile, card, array_count(nums)).completes_chow(tile.value);
}

// The values a chow holding the tile can span, clipped to 0-8. Either
// pointer null: nothing is written.
void CMJRule::GetEatCardRange(int* begin, int* end, Tilpet card) {
    if (begin == nullptr || end == nullptr) return;
    int v = card.value;
    *begin = v - 2 > 0 ? v - 2 : 0;
    *end = v + 2 < kSuitValues - 1 ? v + 2 : kSuitValues - 1;
}

// The chow shapes the offered tile allows: a neighbour value counts only
// inside the window of GetEatCardRange (values 0-8), so a concealed tile
// beyond value 8 never counts. A tile beyond value 8 is no face of a suit
// and allows none. One pass marks the values of the tile's color held.
int CMJRule::EatCardType(_UserTilpetData* user, Tilpet card) {
    const int n = record_count(user);
    if (n < 0 || !is_suit(card) || card.value >= kSuitValues) return 0;
    unsigned held = 0;
    for (int i = 0; i < n; ++i) {
        const Tilpet t = user->HandCard[i];
        held |= (t.color == card.color ? 1u : 0u) << t.value;
    }
    const int v = card.value;
    auto has = [held, v](int d) { return v + d >= 0 && v + d < kSuitValues && (held >> (v + d) & 1u) != 0; };

    int shapes = 0;
    if (has(-2) && has(-1)) shapes += EAT_TYPE_HIGH;
    if (has(-1) && has(+1)) shapes += EAT_TYPE_MIDDLE;
    if (has(+1) && has(+2)) shapes += EAT_TYPE_LOW;
    return shapes;
}

int CMJRule::IsCanPeng(Tilpet* card, int nums, Tilpet tile) {
    return holds(card, array_count(nums), tile, 2);
}

int CMJRule::IsCanPeng(_UserTilpetData* user, Tilpet card) {
    int n = record_count(user);
    return n > 0 && holds(user->HandCard, n, card, 2);
}

int CMJRule::IsCanGang(_UserTilpetData* user, Tilpet card) {
    int n = record_count(user);
    return n > 0 && holds(user->HandCard, n, card, 3);
}

int CMJRule::IsCanGang(Tilpet* card, int nums, Tilpet tile) {
    return holds(card, array_count(nums), tile, 3);
}

// The kong a tile allows, tried in a fixed order; the first that holds is
// reported and its tile written through `gangcard` (untouched otherwise).
// A discard (flag 0) is only ever matched against three concealed tiles. A
// drawn tile is tried against three concealed tiles, then the hand alone
// for four alike, then the pung entries with the drawn tile, then the pung
// entries with each concealed tile.
//
// For a drawn tile and a hand of faces, the copies of the drawn tile and the
// four alike are counted together (fast_copies.h).
GANG_TYPE CMJRule::IsCanGang(_UserTilpetData* user, Tilpet card, int flag, Tilpet* gangcard) {
    int n = record_count(user);
    if (n < 0) return GANG_TYPE_NULL;
    int same = 0;
    int four = -1;  // not counted yet
    bool counted = false;
    if constexpr (kFastPaths) counted = flag != 0 && fast::copies(user->HandCard, n, card, same, four);
    if (!counted) same = holds(user->HandCard, n, card, 3) ? 3 : 0;
    if (same >= 3) {
        *gangcard = card;
        return flag == 0 ? GANG_TYPE_DISCARD : GANG_TYPE_DRAWN;
    }
    if (flag == 0) return GANG_TYPE_NULL;

    const Tilpet* alike = four < 0 ? four_alike(user, n) : four < n ? &user->HandCard[four] : nullptr;
    if (alike) {
        *gangcard = *alike;
        return GANG_TYPE_HAND;
    }
    const unsigned pungs = pung_entries(user);
    if (pungs == 0) return GANG_TYPE_NULL;
    for (int k = 0; k < kMeldEntries; ++k) {
        if ((pungs >> k & 1u) != 0 && user->ShowCard[k][0] == card) {
            *gangcard = card;
            return GANG_TYPE_ADD_DRAWN;
        }
    }
    if (const Tilpet* added = extends_pung(user, n, pungs)) {
        *gangcard = *added;
        return GANG_TYPE_ADD_HAND;
    }
    return GANG_TYPE_NULL;
}

// The kongs open on a turn without a drawn tile: four alike in the hand,
// then a concealed tile matching a pung entry.
GANG_TYPE CMJRule::IsChiPengGang(_UserTilpetData* user, Tilpet* gangcard) {
    int n = record_count(user);
    if (n < 0) return GANG_TYPE_NULL;
    if (const Tilpet* four = four_alike(user, n)) {
        *gangcard = *four;
        return GANG_TYPE_HAND;
    }
    if (const Tilpet* added = extends_pung(user, n, pung_entries(user))) {
        *gangcard = *added;
        return GANG_TYPE_ADD_HAND;
    }
    return GANG_TYPE_NULL;
}

// Records a meld in the lowest free entry (ShowType 0) and names the entry
// through `index`. A chow is given by its lowest tile. A kind other than a
// chow, pung or kong marks the entry and writes no tiles. With no entry
// free, or a malformed record, nothing is written at all.
void CMJRule::SetShowCard(_UserTilpetData* user, unsigned char type, Tilpet card, unsigned char* index) {
    if (record_count(user) < 0) return;
    int k = 0;
    while (k < kMeldEntries && user->ShowType[k] != SHOW_TYPE_NULL) ++k;
    if (k == kMeldEntries) return;

    user->ShowType[k] = type;
    *index = static_cast<unsigned char>(k);
    Tilpet* entry = user->ShowCard[k];
    switch (type) {
        case SHOW_TYPE_CHI:
            entry[0] = card;
            entry[1] = next_value(entry[0]);
            entry[2] = next_value(entry[1]);
            user->ShowCardNums[k] = 3;
            break;
        case SHOW_TYPE_PENG:
            for (int i = 0; i < 3; ++i) entry[i] = card;
            user->ShowCardNums[k] = 3;
            break;
        case SHOW_TYPE_GANG:
        case SHOW_TYPE_ANGANG:
            for (int i = 0; i < 4; ++i) entry[i] = card;
            user->ShowCardNums[k] = 4;
            break;
        default:
            break;
    }
}
