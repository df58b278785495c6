// The rule object's judgement of one hand record, every question asked once.
#include <tilpet/judgement.h>

#include <algorithm>
#include <cstring>

namespace tilpet {

namespace {

// Puts the rule object's questions about one hand record and gathers the replies in a Judgement.
// With a new tile, judge hands over to judge_tile, which asks about wins, claims, the player's own
// kong and the discard search; without one it asks about the own kong and the wait search. A count
// of 13 concealed tiles brings the opening checks in either case. The rule calls take a mutable
// record pointer, so they work on local copies and j.record stays as passed in. hand_record builds
// such a record from tiles and melds.
constexpr int kListCapacity = 14;  // entries of _TingCardData's lists
constexpr Tilpet kNoTile{TILE_COLOR_EMPTY, 0};

// A count of -1 becomes 0 and one of 20 becomes 14, so the copies in ready_search read at most 14
// entries.
int clamp_list(int n) { return std::min(std::max(n, 0), kListCapacity); }

using ListForm = int (CMJRule::*)(_UserTilpetData*, Tilpet, HU_TYPE*&, Tilpet&);

// ListForm's signature also selects the list-filling overload of GetHuType, which judge_tile calls
// with two arguments as well.
WinList win_list(CMJRule& rule, ListForm form, _UserTilpetData& rec, Tilpet tile) {
    WinList w;
    // The call takes the pointer by reference, which an array cannot bind to; the local also
    // absorbs any change made to it.
    HU_TYPE* list = w.kinds;
    w.wins = (rule.*form)(&rec, tile, list, w.pair) != 0;
    if (!w.wins) std::fill(std::begin(w.kinds), std::end(w.kinds), HU_TYPE_NULL);
    return w;
}

Claims claims_of(CMJRule& rule, _UserTilpetData& rec, Tilpet tile) {
    Claims c;
    c.chow = rule.IsCanEat(&rec, tile) != 0;
    const int shapes = rule.EatCardType(&rec, tile);
    for (const ChowShapeName& s : kChowShapeNames) {
        if (!(shapes & s.bit)) continue;
        ChowClaim& claim = c.shapes[c.shape_count++];
        claim.shape = s.bit;
        for (int i = 0; i < 3; ++i) {
            claim.tiles[i] = tile;
            // Only the value moves; the color comes from the claimed tile. If s.low is -1, a tile
            // of value 4 gives 3, 4, 5.
            claim.tiles[i].value = static_cast<unsigned char>(tile.value + s.low + i);
        }
    }
    c.pung = rule.IsCanPeng(&rec, tile) != 0;
    Tilpet kong = kNoTile;
    // judge_tile makes the same call with 1 for its own kong; here the tile written to kong is
    // dropped and the kind kept.
    c.kong = rule.IsCanGang(&rec, tile, 0, &kong);
    return c;
}

// CheckTingCard with the new tile (the discard search) or without it (the
// wait search): the pairs it kept, or the waits alone.
ReadySearch ready_search(CMJRule& rule, _UserTilpetData& rec, const Tilpet* tile) {
    _TingCardData ting;
    std::memset(static_cast<void*>(&ting), 0, sizeof ting);
    ReadySearch r;
    if (tile) {
        r.count = rule.CheckTingCard(&rec, &ting, *tile);
        // A discard counts only with its wait entry, so 5 discards beside 3 waits keep 3 pairs.
        r.kept = clamp_list(std::min<int>(ting.OutCardNums, ting.InCardNums));
        std::copy(ting.OutCard, ting.OutCard + r.kept, r.discards);
    } else {
        r.count = rule.CheckTingCard(&rec, &ting);
        r.kept = clamp_list(ting.InCardNums);
    }
    std::copy(ting.InCard, ting.InCard + r.kept, r.waits);
    r.ready = ting.TingFlag != 0;
    return r;
}

OwnKong own_kong(GANG_TYPE kind, Tilpet tile) { return {kind, kind == GANG_TYPE_NULL ? kNoTile : tile}; }

void judge_tile(Judgement& j, Tilpet tile) {
    CMJRule rule;
    _UserTilpetData rec = j.record;
    j.search = rule.IsNormalHu(&rec, tile, j.search_pair) == HU_TYPE_NORMAL;
    j.suit_table = rule.CheckCardGroup(&rec, tile) == HU_TYPE_NORMAL;
    j.single_kind = rule.GetHuType(&rec, tile);
    j.standard = win_list(rule, &CMJRule::GetHuType, rec, tile);
    j.dorvan = win_list(rule, &CMJRule::GetHuTypeDorvan, rec, tile);
    j.thirteen_orphans = rule.CheckCard13(&rec, tile) != 0;
    j.seven_pairs = rule.CheckCard7Double(&rec, tile) != 0;
    j.knitted = rule.CheckCardBuKao(&rec, tile) != 0;
    j.three_identical_chows = rule.CheckYiSeSanTongShun(&rec, tile) != 0;
    j.one_suit = rule.CheckQingYiSe(&rec, tile) != 0;
    j.all_pungs = rule.CheckPengPengHu(&rec, tile) != 0;
    j.all_258 = rule.CheckJiangJiangHu(&rec, tile) != 0;
    j.single_wait = rule.CheckQuanQiuRen(&rec, tile) != 0;
    j.claims = claims_of(rule, rec, tile);
    Tilpet kong = kNoTile;
    const GANG_TYPE kind = rule.IsCanGang(&rec, tile, 1, &kong);
    j.own_kong = own_kong(kind, kong);
    j.discards = ready_search(rule, rec, &tile);
}

}  // namespace

Judgement judge(const _UserTilpetData& record, const Tilpet* new_tile) noexcept {
    Judgement j;
    j.record = record;
    if (new_tile) {
        j.has_new = true;
        j.new_tile = *new_tile;
        judge_tile(j, *new_tile);
    } else {
        CMJRule rule;
        _UserTilpetData rec = record;
        Tilpet kong = kNoTile;
        const GANG_TYPE kind = rule.IsChiPengGang(&rec, &kong);
        j.own_kong = own_kong(kind, kong);
        j.waits = ready_search(rule, rec, nullptr);
    }
    if (record.HandCardNums == 13) {
        CMJRule rule;
        _UserTilpetData rec = record;  // the opening checks read the record as dealt
        j.has_opening = true;
        j.four_joys = rule.IsHuSiXi(&rec) != 0;
        j.plain_hand = rule.IsHuBanBan(&rec) != 0;
        j.suit_missing = rule.IsHuQueYiSe(&rec) != 0;
        j.six_six = rule.IsHuLiuLiuShun(&rec) != 0;
    }
    return j;
}

_UserTilpetData hand_record(const Tilpet* concealed, int n, const Meld* melds, int meld_count) noexcept {
    _UserTilpetData rec;
    std::memset(static_cast<void*>(&rec), 0, sizeof rec);
    // Tiles past the thirteenth are dropped without notice, as are melds past the fourth below.
    const int kept = std::min(std::max(n, 0), 13);
    for (int i = 0; i < kept; ++i) rec.HandCard[i] = concealed[i];
    rec.HandCardNums = kept;
    CMJRule rule;
    rule.SortingTilpets(&rec);
    for (int m = 0; m < std::min(meld_count, 4); ++m) {
        unsigned char entry = 0;
        rule.SetShowCard(&rec, static_cast<unsigned char>(melds[m].kind), melds[m].tile, &entry);
    }
    return rec;
}

}  // namespace tilpet
