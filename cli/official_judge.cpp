/*
 * Scores one parsed hand under the Official rules and renders the answer as text or JSON.
 * official_answers turns the hand into tile counts, then either scores its winning tile or tries
 * every face as a wait; in both cases score counts the fans twice, once for a discard and once
 * self-drawn. Readers of the answer go by `scored`: when it is false, `waits` holds what was
 * found, possibly nothing.
 */
#include "official_judge.h"

namespace cli {

namespace {

using Json = nlohmann::ordered_json;

// The context is taken by value, so switching self_drawn here leaves the caller's copy unchanged
// from one wait to the next.
OfficialScore score(const tilpet::Hand& before, int face, tilpet::WinContext context) {
    OfficialScore s;
    s.face = face;
    context.self_drawn = false;
    s.discard = tilpet::count_fans(before, tilpet::tile_of(face), context);
    context.self_drawn = true;
    s.self_drawn = tilpet::count_fans(before, tilpet::tile_of(face), context);
    return s;
}

Json score_json(const OfficialScore& s) {
    return Json{{"tile", notation::format_tile(tilpet::tile_of(s.face))},
                {"discard", fans_json(s.discard)},
                {"self_drawn", fans_json(s.self_drawn)}};
}

}  // namespace

OfficialAnswers official_answers(const notation::Hand& hand, int seat_wind, int prevalent_wind) {
    OfficialAnswers a;
    a.asked = true;
    // Masking keeps each wind in 0-3 (5 becomes 1, South), which lets official_json index its four
    // names without a check.
    a.seat_wind = seat_wind & 3;
    a.prevalent_wind = prevalent_wind & 3;
    tilpet::WinContext context;
    context.seat_wind = static_cast<std::uint8_t>(a.seat_wind);
    context.prevalent_wind = static_cast<std::uint8_t>(a.prevalent_wind);
    tilpet::Hand before = notation::to_counts(hand, false);
    const int melds = before.melds();
    int winning = hand.has_new ? tilpet::face_of(hand.new_tile) : -1;
    if (!hand.has_new && before.concealed() == 14 - 3 * melds) {
        // No new tile given: the last tile written is the winning one.
        for (auto t = hand.concealed.rbegin(); t != hand.concealed.rend() && winning < 0; ++t) winning = tilpet::face_of(*t);
        // score expects the hand without its winning tile. With two melds, 14 - 6 = 8 concealed
        // tiles drop to 7 here.
        before.remove(winning);
    }
    // A hand of any other size is returned with `scored` false and no waits.
    if (before.concealed() != 13 - 3 * melds) return a;
    if (winning >= 0) {
        a.scored = true;
        a.win = score(before, winning, context);
        return a;
    }
    for (int f = 0; f < tilpet::kFaces; ++f)
        if (tilpet::official_complete(before, f)) a.waits.push_back(score(before, f, context));
    return a;
}

std::string fans_text(const tilpet::Fans& f) {
    if (!f.complete) return "no winning shape";
    std::string s;
    for (const tilpet::FanCount& c : f) {
        s += (s.empty() ? "" : ", ") + std::string(tilpet::fan_name(c.fan)) + " " + std::to_string(c.points());
        if (c.count > 1) s += " (" + std::to_string(c.count) + " x " + std::to_string(tilpet::fan_value(c.fan)) + ")";
    }
    s += " = " + std::to_string(f.total);
    if (!f.wins()) s += " (below 8 without flowers: no win)";
    return s;
}

Json fans_json(const tilpet::Fans& f) {
    Json list = Json::array();
    for (const tilpet::FanCount& c : f)
        list.push_back({{"fan", tilpet::fan_name(c.fan)}, {"chinese", tilpet::fan_name_zh(c.fan)},
                        {"value", tilpet::fan_value(c.fan)}, {"count", c.count}});
    return Json{{"complete", f.complete}, {"wins", f.wins()}, {"total", f.total},
                {"without_flowers", f.without_flowers}, {"fans", list}};
}

Json official_json(const OfficialAnswers& a) {
    constexpr const char* kWinds[] = {"E", "S", "W", "N"};
    Json j{{"seat_wind", kWinds[a.seat_wind]}, {"prevalent_wind", kWinds[a.prevalent_wind]}};
    if (a.scored) {
        j["win"] = score_json(a.win);
    } else {
        // Written even when empty, so the object has either "win" or "waits".
        Json waits = Json::array();
        for (const OfficialScore& s : a.waits) waits.push_back(score_json(s));
        j["waits"] = waits;
    }
    return j;
}

}  // namespace cli
