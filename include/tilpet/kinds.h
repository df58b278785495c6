// tilpet: the names of the kinds the library answers with, in one table
// each: win kinds, kong kinds and chow shapes. Every writer of a kind (the
// command's text and JSON, the game logs and summaries, the Python module,
// the window) takes its name from here.
//
// A win kind has three names, each kept as it has always been written:
//   token    the stable token of the game logs, self-play summaries and
//            the table server: "all_pungs";
//   record   the rule object's own name of its HU_TYPE, as the record-level
//            answers write it (the command's "record", Python's
//            Judgement): "pengpenghu"; null for the two special hands the
//            rule object judges apart from its list forms;
//   display  the name a person reads, as the complete answers' verdict
//            writes it: "all pungs".
// The table is in the order of the table engine's win-kind bits
// (tilpet::game::Result::kinds, bit i = kWinKindNames[i]).
//
// Everything here is constexpr and header-only: no layer links anything to
// read a name.
#ifndef TILPET_KINDS_H
#define TILPET_KINDS_H

#include <cmjrule.h>

#include <cstddef>
#include <string_view>

namespace tilpet {

// The kinds of a complete hand as the complete answers give them (Win::kinds
// of <tilpet/answers.h>): each bit one of the rule object's own checks.
enum WinKind : unsigned {
    kWinFourSets = 1u << 0,        // four sets and a pair (the suit-table check)
    kWinAllPungs = 1u << 1,        // CheckPengPengHu (standard set)
    kWinOneSuit = 1u << 2,         // CheckQingYiSe with a complete hand
    kWinAll258 = 1u << 3,          // CheckJiangJiangHu (standard set)
    kWinAskedEveryone = 1u << 4,   // CheckQuanQiuRen (standard set)
    kWinSevenPairs = 1u << 5,      // CheckCard7Double (Dorvan: with a pair of value 1, 4 or 7)
    kWinThirteenOrphans = 1u << 6, // CheckCard13, where admitted
    kWinKnitted = 1u << 7,         // CheckCardBuKao, where admitted
};

struct WinKindName {
    HU_TYPE rule;         // the rule object's kind; HU_TYPE_NULL for the special hands
    unsigned answer_bit;  // the WinKind bit of the complete answers
    const char* token;
    const char* record;
    const char* display;
};

inline constexpr WinKindName kWinKindNames[] = {
    {HU_TYPE_NORMAL, kWinFourSets, "normal", "normal", "four sets"},
    {HU_TYPE_PENGPENGHU, kWinAllPungs, "all_pungs", "pengpenghu", "all pungs"},
    {HU_TYPE_JIANGJIANGHU, kWinAll258, "all_258", "jiangjianghu", "all 2-5-8"},
    {HU_TYPE_QINGYISE, kWinOneSuit, "one_suit", "qingyise", "one suit"},
    {HU_TYPE_QUANQIUREN, kWinAskedEveryone, "single_wait", "quanqiuren", "asked everyone"},
    {HU_TYPE_7DOUBLE, kWinSevenPairs, "seven_pairs", "7double", "seven pairs"},
    {HU_TYPE_NULL, kWinThirteenOrphans, "thirteen_orphans", nullptr, "thirteen orphans"},
    {HU_TYPE_NULL, kWinKnitted, "knitted", nullptr, "knitted"},
};
inline constexpr int kWinKindCount = static_cast<int>(sizeof kWinKindNames / sizeof kWinKindNames[0]);
static_assert(kWinKindCount == 8, "the table engine's win kinds travel in one byte");

// The entry of the rule object's kind, of a WinKind bit, of a table-engine
// bit index or of a token; null for none.
constexpr const WinKindName* win_kind_of(HU_TYPE rule) noexcept {
    for (const WinKindName& k : kWinKindNames)
        if (rule != HU_TYPE_NULL && k.rule == rule) return &k;
    return nullptr;
}
constexpr const WinKindName* win_kind_of_answer(unsigned bit) noexcept {
    for (const WinKindName& k : kWinKindNames)
        if (k.answer_bit == bit) return &k;
    return nullptr;
}
constexpr const WinKindName* win_kind_at(int index) noexcept {
    return index >= 0 && index < kWinKindCount ? &kWinKindNames[index] : nullptr;
}
constexpr const WinKindName* win_kind_named(std::string_view token) noexcept {
    for (const WinKindName& k : kWinKindNames)
        if (token == k.token) return &k;
    return nullptr;
}

// The rule object's name of a kind as the record-level answers write it:
// "none" for HU_TYPE_NULL, "unknown" for a value it never answers.
constexpr const char* win_record_name(HU_TYPE rule) noexcept {
    if (rule == HU_TYPE_NULL) return "none";
    const WinKindName* k = win_kind_of(rule);
    return k ? k->record : "unknown";
}

// Kong kinds: the rule object's GANG_TYPE, its token (as the record-level
// answers write it) and the name a person reads.
struct KongKindName {
    GANG_TYPE rule;
    const char* token;
    const char* display;
};

inline constexpr KongKindName kKongKindNames[] = {
    {GANG_TYPE_NULL, "none", "no kong"},
    {GANG_TYPE_DISCARD, "discard", "kong of a discard"},
    {GANG_TYPE_DRAWN, "drawn", "kong of the drawn tile"},
    {GANG_TYPE_HAND, "hand", "concealed kong"},
    {GANG_TYPE_ADD_DRAWN, "add_drawn", "drawn tile added to a pung"},
    {GANG_TYPE_ADD_HAND, "add_hand", "held tile added to a pung"},
};

// The entry of a kong kind; null for a value the rule object never answers.
constexpr const KongKindName* kong_kind_of(GANG_TYPE rule) noexcept {
    for (const KongKindName& k : kKongKindNames)
        if (k.rule == rule) return &k;
    return nullptr;
}
// The token of a kong kind: "none", "discard", ...; "unknown" for others.
constexpr const char* kong_token(GANG_TYPE rule) noexcept {
    const KongKindName* k = kong_kind_of(rule);
    return k ? k->token : "unknown";
}

// Chow shapes: where the offered tile sits (the EAT_TYPE bits), the token
// the records and logs write, and the offset of the chow's lowest tile
// from the offered tile.
struct ChowShapeName {
    int bit;
    const char* token;
    int low;
};

inline constexpr ChowShapeName kChowShapeNames[] = {
    {EAT_TYPE_LOW, "low", 0},
    {EAT_TYPE_MIDDLE, "middle", -1},
    {EAT_TYPE_HIGH, "high", -2},
};

}  // namespace tilpet

#endif  // TILPET_KINDS_H
