// Special patterns, fan checks, opening-hand bonuses and win classification
// on arbitrary records.
//
// Input: a hand record, the new tile and the caller's pair tile. Checks that
// every check is a truth value that leaves the record alone and answers 0
// for a malformed record, that the single-kind classification agrees with
// the suit-table check, and that the type lists stay inside the caller's
// array (six entries, three for the Dorvan variant), are ordered as
// promised and are not written when there is no win. Both classifications,
// their lists and pair tiles, and the fan checks that read the suit table
// are also what the library's plain algorithms give (its build without the
// table-driven fast paths).
#include "cmjrule.h"
#include "fuzz_input.h"
#include "plain_rule.h"

#include <memory>

using fuzz::check;

namespace {

constexpr int kUnwritten = 0x5A5A5A5A;

plain::Rule& oracle() {
    static plain::Rule rule;
    return rule;
}

// A classification by the plain build: its answer, list and pair tile
// must equal the library's.
template <typename Classify>
void same_as_plain(Classify plain_form, const _UserTilpetData& in, Tilpet newcard, Tilpet jiang_in, int won,
                   const HU_TYPE* list, int room, Tilpet jiang, const char* what) {
    std::unique_ptr<HU_TYPE[]> plain_room(new HU_TYPE[room]);
    for (int i = 0; i < room; ++i) plain_room[i] = static_cast<HU_TYPE>(kUnwritten);
    HU_TYPE* plain_list = plain_room.get();
    _UserTilpetData p = in;
    Tilpet pj = jiang_in;
    const int plain_won = plain_form(&p, newcard, plain_list, pj);
    check(plain_won == won && fuzz::same_bytes(plain_room.get(), list, sizeof(HU_TYPE) * room) &&
              fuzz::same_tile(pj, jiang),
          what);
}

using Check = int (CMJRule::*)(_UserTilpetData*, Tilpet);
using Opening = int (CMJRule::*)(_UserTilpetData*);

void truth_checks(CMJRule& rule, const _UserTilpetData& in, Tilpet newcard) {
    constexpr Check kChecks[] = {
        &CMJRule::CheckCard13,     &CMJRule::CheckCard7Double, &CMJRule::CheckCardBuKao,
        &CMJRule::CheckYiSeSanTongShun, &CMJRule::CheckQingYiSe, &CMJRule::CheckPengPengHu,
        &CMJRule::CheckJiangJiangHu, &CMJRule::CheckQuanQiuRen,
    };
    constexpr Opening kOpening[] = {&CMJRule::IsHuSiXi, &CMJRule::IsHuBanBan,
                                    &CMJRule::IsHuQueYiSe, &CMJRule::IsHuLiuLiuShun};
    _UserTilpetData u = in;
    for (Check c : kChecks) {
        int r = (rule.*c)(&u, newcard);
        check(r == 0 || r == 1, "a pattern check is a truth value");
        check(r == 0 || !fuzz::malformed(in), "a malformed record has no pattern");
        check(fuzz::same_bytes(&u, &in, sizeof u), "a pattern check leaves the record");
    }
    for (Opening c : kOpening) {
        int r = (rule.*c)(&u);
        check(r == 0 || r == 1, "an opening check is a truth value");
        check(r == 0 || !fuzz::malformed(in), "a malformed record has no bonus");
        check(fuzz::same_bytes(&u, &in, sizeof u), "an opening check leaves the record");
    }
}

// The kinds of a filled list, in the fixed order, HU_TYPE_NORMAL alone.
// Returns the number of kinds before the terminator.
int check_list(const int* list, int room, const int* order, int kinds) {
    int n = 0;
    while (n < room && list[n] != HU_TYPE_NULL) ++n;
    check(n < room, "the list ends with HU_TYPE_NULL inside the caller's array");
    check(n > 0, "a win lists at least one kind");
    if (list[0] == HU_TYPE_NORMAL) {
        check(n == 1, "HU_TYPE_NORMAL stands alone");
        return n;
    }
    int at = 0;
    for (int i = 0; i < n; ++i) {
        while (at < kinds && order[at] != list[i]) ++at;
        check(at < kinds, "kinds stand in the fixed order, each once");
        ++at;
    }
    return n;
}

void classify(CMJRule& rule, const _UserTilpetData& in, Tilpet newcard, Tilpet jiang_in) {
    _UserTilpetData u = in;
    HU_TYPE single = rule.GetHuType(&u, newcard);
    check(single == HU_TYPE_NULL || single == HU_TYPE_NORMAL || single == HU_TYPE_PENGPENGHU ||
              single == HU_TYPE_QINGYISE || single == HU_TYPE_QUANQIUREN,
          "the single kind is one of five");
    check((single != HU_TYPE_NULL) == (rule.CheckCardGroup(&u, newcard) == HU_TYPE_NORMAL),
          "the single kind needs a complete hand");
    {
        _UserTilpetData p = in;
        check(oracle().GetHuType(&p, newcard) == single, "the single kind is the plain build's");
        check(oracle().CheckQingYiSe(&p, newcard) == rule.CheckQingYiSe(&u, newcard) &&
                  oracle().CheckPengPengHu(&p, newcard) == rule.CheckPengPengHu(&u, newcard) &&
                  oracle().CheckJiangJiangHu(&p, newcard) == rule.CheckJiangJiangHu(&u, newcard) &&
                  oracle().CheckQuanQiuRen(&p, newcard) == rule.CheckQuanQiuRen(&u, newcard) &&
                  oracle().CheckCard7Double(&p, newcard) == rule.CheckCard7Double(&u, newcard),
              "the fan checks answer as the plain build's");
    }

    constexpr int kStandard[] = {HU_TYPE_PENGPENGHU, HU_TYPE_QINGYISE, HU_TYPE_QUANQIUREN,
                                 HU_TYPE_JIANGJIANGHU, HU_TYPE_7DOUBLE};
    constexpr int kDorvan[] = {HU_TYPE_7DOUBLE, HU_TYPE_QINGYISE};

    // Exactly the room each list form promises, so a write past it is caught.
    std::unique_ptr<HU_TYPE[]> room(new HU_TYPE[6]);
    for (int i = 0; i < 6; ++i) room[i] = static_cast<HU_TYPE>(kUnwritten);
    HU_TYPE* list = room.get();
    Tilpet jiang = jiang_in;
    int won = rule.GetHuType(&u, newcard, list, jiang);
    check(list == room.get(), "the list pointer is not changed");
    same_as_plain([](_UserTilpetData* r, Tilpet t, HU_TYPE*& l, Tilpet& j) { return oracle().GetHuType(r, t, l, j); },
                  in, newcard, jiang_in, won, room.get(), 6, jiang, "the classification is the plain build's");
    const int* ints = reinterpret_cast<const int*>(room.get());
    if (won) {
        check(won == 1, "a win is 1");
        check_list(ints, 6, kStandard, 5);
    } else {
        for (int i = 0; i < 6; ++i) check(ints[i] == kUnwritten, "no win writes no list");
    }
    check(!fuzz::malformed(in) || !won, "a malformed record has no win");

    std::unique_ptr<HU_TYPE[]> dorvan(new HU_TYPE[3]);
    for (int i = 0; i < 3; ++i) dorvan[i] = static_cast<HU_TYPE>(kUnwritten);
    list = dorvan.get();
    jiang = jiang_in;
    won = rule.GetHuTypeDorvan(&u, newcard, list, jiang);
    check(list == dorvan.get(), "the list pointer is not changed");
    same_as_plain(
        [](_UserTilpetData* r, Tilpet t, HU_TYPE*& l, Tilpet& j) { return oracle().GetHuTypeDorvan(r, t, l, j); },
        in, newcard, jiang_in, won, dorvan.get(), 3, jiang, "the Dorvan classification is the plain build's");
    ints = reinterpret_cast<const int*>(dorvan.get());
    if (won) {
        check(won == 1, "a win is 1");
        check_list(ints, 3, kDorvan, 2);
        if (ints[0] == HU_TYPE_7DOUBLE)
            check(jiang.value == 1 || jiang.value == 4 || jiang.value == 7,
                  "Dorvan seven pairs report a 2, 5 or 8 pair");
    } else {
        for (int i = 0; i < 3; ++i) check(ints[i] == kUnwritten, "no win writes no list");
    }
    check(!fuzz::malformed(in) || !won, "a malformed record has no win");
    check(fuzz::same_bytes(&u, &in, sizeof u), "classification leaves the record");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    _UserTilpetData user = fuzz::record(in);
    Tilpet newcard = in.tile();
    Tilpet jiang = in.tile();
    CMJRule rule;

    truth_checks(rule, user, newcard);
    classify(rule, user, newcard, jiang);
    return 0;
}
