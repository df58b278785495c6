// The judge command's report: the complete answers and the rule object's
// record-level answers on one hand, written as text and as JSON.
#include "judge_command.h"

#include <tilpet/kinds.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace cli {
namespace {

using notation::format_tile;
using notation::format_tiles;
using tilpet::Form;
using tilpet::TileSet;

// ---- Shared pieces -------------------------------------------------------

std::string yn(bool v) { return v ? "yes" : "no"; }

// Pads the label to eleven columns so that the texts line up: "hand" gets seven spaces,
// "self-drawn" one. The size() + 1 keeps one space after a longer label, and an empty label gives
// eleven spaces, which is how a continuation line sits under the one before.
std::string line(const char* label, const std::string& text) {
    std::string s = label;
    s.resize(std::max<std::size_t>(s.size() + 1, 11), ' ');
    return s + text + "\n";
}

std::string plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

std::string away(int k) { return std::to_string(k) + " away from ready"; }

// Takes a face index, the numbering that TileSet and the complete answers use, and goes through
// tile_of to reach the Tilpet that format_tile expects; the record-level answers hold Tilpet
// values and call format_tile directly.
std::string tile_text(int face) { return format_tile(tilpet::tile_of(face)); }

std::string spaced(TileSet s) {
    std::string out;
    for (int f : s) out += (out.empty() ? "" : " ") + tile_text(f);
    return out;
}

Json tile_list(TileSet s) {
    // Starting from an explicit array makes an empty set print as [] where a default Json would
    // print as null.
    Json out = Json::array();
    for (int f : s) out.push_back(tile_text(f));
    return out;
}

std::string melds_text(const std::vector<notation::Meld>& melds) {
    std::string s;
    for (const notation::Meld& m : melds)
        s += (s.empty() ? "" : ", ") + std::string(notation::meld_word(m.kind)) + " " +
             format_tiles(notation::meld_tiles(m));
    return s.empty() ? "none" : s;
}

// Distinct tiles in the order first given.
std::vector<Tilpet> distinct(const Tilpet* tiles, int n) {
    std::vector<Tilpet> out;
    for (int i = 0; i < n; ++i)
        if (std::find(out.begin(), out.end(), tiles[i]) == out.end()) out.push_back(tiles[i]);
    return out;
}

// ---- The complete answers --------------------------------------------------

// The best discard for the verdict: the least distance, then the most unseen
// useful tiles, then the lowest face.
const tilpet::DiscardChoice* best_discard(const tilpet::DiscardChoices& c) {
    // Both comparisons are strict, so on a full tie the earlier entry stays; that is the lowest
    // face as long as the choices are listed in face order. With distance and unseen 1/8, 1/12,
    // 1/12 and 2/30 the second entry wins: it beats the first on unseen, the third just ties it,
    // and the fourth is farther away.
    const tilpet::DiscardChoice* best = nullptr;
    for (const tilpet::DiscardChoice& d : c)
        if (!best || d.distance < best->distance || (d.distance == best->distance && d.unseen > best->unseen))
            best = &d;
    // Points into the list passed in, so it is valid just while that list lives, and is null for
    // an empty list.
    return best;
}

// The shapes first, then the kinds a shape can have; "four sets" only when
// nothing else names the hand.
std::string kinds_text(unsigned kinds) {
    // This order is the text's own; report_json lists the same kinds from the lowest bit up.
    // kWinFourSets is absent, since it is the fallback below and would otherwise be named beside a
    // more telling kind.
    constexpr unsigned kOrder[] = {tilpet::kWinSevenPairs, tilpet::kWinThirteenOrphans, tilpet::kWinKnitted,
                                   tilpet::kWinAll258,     tilpet::kWinAllPungs,        tilpet::kWinOneSuit,
                                   tilpet::kWinAskedEveryone};
    std::string out;
    for (unsigned bit : kOrder)
        if (kinds & bit) out += (out.empty() ? "" : ", ") + std::string(tilpet::win_kind_name(bit));
    // The fallback does not test the four-sets bit, so kinds == 0 would read "four sets" too;
    // verdict_of calls this for complete hands.
    return out.empty() ? tilpet::win_kind_name(tilpet::kWinFourSets) : out;
}

// Reads size, counts, win, choices, distance, waits and useful, so judge_hand calls it once those
// are filled in. It does not look at the Official answers, which are added to the report later.
std::string verdict_of(const HandReport& r) {
    const int melds = r.counts.melds();
    switch (r.size) {
        case HandReport::Size::discarding: {
            const tilpet::DiscardChoice* best = best_discard(r.choices);
            if (r.win.complete) return "complete: " + kinds_text(r.win.kinds);
            if (best && best->distance == 0)
                return "ready after discarding " + tile_text(best->face) + ": waits " + spaced(best->waits) + ", " +
                       plural(best->unseen, "tile", "tiles") + " unseen";
            if (best) return away(best->distance) + " after discarding " + tile_text(best->face);
            return "";
        }
        case HandReport::Size::waiting:
            if (r.distance.minimum == 0)
                return "ready: waits " + spaced(r.waits) + ", " + plural(r.useful.total, "tile", "tiles") + " unseen";
            return away(r.distance.minimum) + ", " +
                   plural(static_cast<int>(r.useful.tiles.size()), "useful tile", "useful tiles") + ", " +
                   std::to_string(r.useful.total) + " unseen";
        case HandReport::Size::other: break;
    }
    // Flowers are not in counts.concealed(), so they are named apart; without that the count would
    // seem not to match the tiles typed. For two melds the sizes in the message come to 7 and 8.
    const int flowers = r.counts.flower_count();
    const std::string set_aside = flowers ? " (" + plural(flowers, "flower", "flowers") + " set aside)" : "";
    return "not a full hand: " + plural(r.counts.concealed(), "concealed tile", "concealed tiles") + set_aside +
           " and " + plural(melds, "meld", "melds") +
           " (a hand holds 13 - 3 x melds, 14 - 3 x melds with the new tile)";
}

// One table feeds both distance_json and distance_text; its order is the order in which the forms
// are printed, and the keys are what readers of the JSON look up.
constexpr struct {
    Form form;
    const char* key;   // the JSON member
    const char* name;  // the text's
} kForms[] = {{Form::standard, "standard", "standard"},
              {Form::seven_pairs, "seven_pairs", "seven pairs"},
              {Form::all_258, "all_258", "all 2-5-8"},
              {Form::thirteen_orphans, "thirteen_orphans", "thirteen orphans"},
              {Form::knitted, "knitted", "knitted"}};

// kUnreachable is a marker and not a distance, so a value has to pass this test before it is
// printed as a number.
bool reachable(int v) { return v != tilpet::Distance::kUnreachable; }

Json distance_json(const tilpet::Distance& d) {
    // An unreachable form becomes null and keeps its key, so a reader finds the same members
    // whatever the hand.
    auto field = [](int v) { return reachable(v) ? Json(v) : Json(); };
    Json out = {{"minimum", field(d.minimum)}};
    for (const auto& f : kForms) out[f.key] = field(d.of(f.form));
    return out;
}

std::string distance_text(const tilpet::Distance& d) {
    // Leaves unreachable forms out, where the JSON writes null. The minimum is printed untested,
    // so the caller checks it first, as distance_lines does. A standard distance of 1 and seven
    // pairs at 3 give "1 (standard 1, seven pairs 3)".
    std::string forms;
    for (const auto& f : kForms)
        if (reachable(d.of(f.form)))
            forms += (forms.empty() ? "" : ", ") + std::string(f.name) + " " + std::to_string(d.of(f.form));
    return std::to_string(d.minimum) + " (" + forms + ")";
}

// ---- The record-level answers ----------------------------------------------

Json kind_list(const tilpet::WinList& w) {
    Json out = Json::array();
    // HU_TYPE_NULL ends the list, so entries behind it are not read.
    for (HU_TYPE k : w.kinds) {
        if (k == HU_TYPE_NULL) break;
        out.push_back(tilpet::win_record_name(k));
    }
    return out;
}

Json win_json(const tilpet::WinList& w) {
    return {{"wins", w.wins}, {"kinds", kind_list(w)}, {"pair", tile_or_null(w.pair)}};
}

std::string win_text(const tilpet::WinList& w) {
    if (!w.wins) return "no win";
    std::string s;
    // Goes through kind_list so that text and JSON name the same kinds in the same order.
    for (const auto& k : kind_list(w)) s += (s.empty() ? "" : " + ") + k.get<std::string>();
    if (notation::is_face(w.pair)) s += ", pair " + format_tile(w.pair);
    return s;
}

const char* shape_token(int bit) {
    for (const tilpet::ChowShapeName& s : tilpet::kChowShapeNames)
        if (s.bit == bit) return s.token;
    return "none";
}

Json claims_json(const tilpet::Claims& c) {
    Json shapes = Json::array();
    for (int i = 0; i < c.shape_count; ++i)
        shapes.push_back({{"shape", shape_token(c.shapes[i].shape)}, {"chow", format_tiles(c.shapes[i].tiles, 3)}});
    return {{"chow", c.chow}, {"chow_shapes", shapes}, {"pung", c.pung}, {"kong", tilpet::kong_token(c.kong)}};
}

std::string claims_text(const tilpet::Claims& c) {
    std::string chow = yn(c.chow);
    std::string shapes;
    for (int i = 0; i < c.shape_count; ++i) shapes += (shapes.empty() ? "" : " ") + format_tiles(c.shapes[i].tiles, 3);
    if (!shapes.empty()) chow += " (" + shapes + ")";
    return "chow " + chow + ", pung " + yn(c.pung) + ", kong " + tilpet::kong_token(c.kong);
}

Json kong_json(const tilpet::OwnKong& k) {
    // With no kong the tile is written as null whatever k.tile holds, since it has no meaning
    // then.
    return {{"kind", tilpet::kong_token(k.kind)}, {"tile", k.kind == GANG_TYPE_NULL ? Json() : tile_or_null(k.tile)}};
}

std::string kong_text(const tilpet::OwnKong& k) {
    if (k.kind == GANG_TYPE_NULL) return "none";
    return std::string(tilpet::kong_token(k.kind)) + " " + format_tile(k.tile);
}

// "8 recorded", or "33 recorded, first 14 kept" when the lists ran out.
std::string recorded(int count, int kept) {
    // count is what the search found and kept what its lists hold; code that reads the lists has
    // to stop at kept.
    std::string s = std::to_string(count) + " recorded";
    if (count > kept) s += ", first " + std::to_string(kept) + " kept";
    return s;
}

// The discard search's pairs grouped by discard, each wait once.
std::string discards_text(const tilpet::ReadySearch& d) {
    if (d.count == 0) return "no discard leaves the hand ready";
    std::vector<std::pair<Tilpet, std::vector<Tilpet>>> groups;
    // discards[k] and waits[k] belong together. Pairs 1m-2m, 1m-5m, 1m-2m, 9s-3p become "4
    // recorded: 1m waits 2m 5m; 9s waits 3p": the figure counts the pairs as recorded, the tiles
    // after it are without repeats.
    for (int k = 0; k < d.kept; ++k) {
        auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& e) { return e.first == d.discards[k]; });
        // insert may move the vector's storage, so g is set from its return value; the old
        // iterator could no longer be used.
        if (g == groups.end()) g = groups.insert(groups.end(), {d.discards[k], {}});
        if (std::find(g->second.begin(), g->second.end(), d.waits[k]) == g->second.end())
            g->second.push_back(d.waits[k]);
    }
    std::string s = recorded(d.count, d.kept) + ":";
    for (std::size_t i = 0; i < groups.size(); ++i) {
        s += (i ? "; " : " ") + format_tile(groups[i].first) + " waits";
        for (Tilpet w : groups[i].second) s += " " + format_tile(w);
    }
    return s;
}

// The wait search's tiles, each once.
std::string waits_text(const tilpet::ReadySearch& w) {
    if (w.count == 0) return "not ready";
    std::string s = recorded(w.count, w.kept) + ":";
    for (Tilpet t : distinct(w.waits, w.kept)) s += " " + format_tile(t);
    return s;
}

std::string record_text(const tilpet::Judgement& j) {
    std::string out;
    // With a new tile the text covers winning, claiming and discarding; without one it covers the
    // waits. record_members makes the same split, so an answer added to one branch belongs in the
    // matching branch there.
    if (j.has_new) {
        out += line("complete", "suit table " + yn(j.suit_table) + ", search " + yn(j.search) +
                                    (notation::is_face(j.search_pair) ? " (pair " + format_tile(j.search_pair) + ")"
                                                                      : ""));
        out += line("win", std::string("single kind ") + tilpet::win_record_name(j.single_kind));
        out += line("", "standard: " + win_text(j.standard));
        out += line("", "Dorvan:   " + win_text(j.dorvan));
        out += line("patterns", "thirteen orphans " + yn(j.thirteen_orphans) + ", seven pairs " + yn(j.seven_pairs) +
                                    ", knitted " + yn(j.knitted) + ", three identical chows " +
                                    yn(j.three_identical_chows));
        out += line("fans", "one suit " + yn(j.one_suit) + ", all pungs " + yn(j.all_pungs) + ", all 2-5-8 " +
                                yn(j.all_258) + ", single tile paired " + yn(j.single_wait));
        out += line("claims", claims_text(j.claims));
        out += line("own kong", kong_text(j.own_kong));
        out += line("discards", discards_text(j.discards));
    } else {
        out += line("own kong", kong_text(j.own_kong));
        out += line("waits", waits_text(j.waits));
    }
    if (j.has_opening)
        out += line("opening", "four of a kind " + yn(j.four_joys) + ", no 2-5-8 " + yn(j.plain_hand) +
                                   ", a suit missing " + yn(j.suit_missing) + ", two triplets " + yn(j.six_six));
    return out;
}

// The record-level members after the hand's (schema 1 without the hand).
void record_members(const tilpet::Judgement& j, Json& out) {
    // Adds to the object it is handed: record_json passes its own top level, report_json a
    // separate object it stores under "record". A key changed here therefore changes in both
    // schemas. Json keeps insertion order, so the order of these statements is the order in the
    // output.
    if (j.has_new) {
        out["complete"] = {{"suit_table", j.suit_table}, {"search", j.search}, {"pair", tile_or_null(j.search_pair)}};
        out["win"] = {{"kind", tilpet::win_record_name(j.single_kind)},
                      {"standard", win_json(j.standard)},
                      {"dorvan", win_json(j.dorvan)}};
        out["patterns"] = {{"card13", j.thirteen_orphans},
                           {"7double", j.seven_pairs},
                           {"bukao", j.knitted},
                           {"yisesantongshun", j.three_identical_chows}};
        out["fans"] = {{"qingyise", j.one_suit},
                       {"pengpenghu", j.all_pungs},
                       {"jiangjianghu", j.all_258},
                       {"quanqiuren", j.single_wait}};
        out["claims"] = claims_json(j.claims);
        out["own_kong"] = kong_json(j.own_kong);
        Json pairs = Json::array();
        // Every kept pair is written, repeats included, where discards_text groups them. count can
        // exceed the length of this array when the lists ran out.
        for (int k = 0; k < j.discards.kept; ++k)
            pairs.push_back({{"discard", format_tile(j.discards.discards[k])}, {"wait", format_tile(j.discards.waits[k])}});
        out["discards"] = {{"count", j.discards.count}, {"ready", j.discards.ready}, {"pairs", pairs}};
    } else {
        out["own_kong"] = kong_json(j.own_kong);
        Json tiles = Json::array();
        for (int k = 0; k < j.waits.kept; ++k) tiles.push_back(format_tile(j.waits.waits[k]));
        out["waits"] = {{"count", j.waits.count}, {"ready", j.waits.ready}, {"tiles", tiles}};
    }
    if (j.has_opening)
        out["opening"] = {{"sixi", j.four_joys}, {"banban", j.plain_hand}, {"queyise", j.suit_missing},
                          {"liuliushun", j.six_six}};
}

Json melds_json(const std::vector<notation::Meld>& melds) {
    Json out = Json::array();
    for (const notation::Meld& m : melds)
        out.push_back({{"kind", notation::meld_word(m.kind)},
                       {"tile", format_tile(m.tile)},
                       {"tiles", format_tiles(notation::meld_tiles(m))}});
    return out;
}

std::string sorted_hand(const tilpet::Judgement& j) {
    return format_tiles(j.record.HandCard, static_cast<std::size_t>(j.record.HandCardNums));
}

// ---- The text's sections -----------------------------------------------------

void hand_lines(const HandReport& r, std::string& out) {
    // r.concealed leaves flowers out while sorted_hand prints them, so their number is added to
    // explain the difference.
    const int flowers = r.counts.flower_count();
    out += line("hand", sorted_hand(r.record) + "  (" + std::to_string(r.concealed) + " concealed" +
                            (flowers ? ", " + plural(flowers, "flower", "flowers") : "") + ")");
    out += line("melds", melds_text(r.parsed.melds));
    out += line("new tile", r.parsed.has_new ? format_tile(r.parsed.new_tile) : "none");
    // official.asked is tested first because run_judge judges the shapes by the standard rules in
    // that case, so r.rules alone would print "standard".
    out += line("rules", r.official.asked ? "official (waits, distance and discards of the standard set)"
                         : r.rules.set == tilpet::RuleSet::dorvan ? "dorvan" : "standard");
}

void distance_lines(const HandReport& r, std::string& out) {
    if (reachable(r.distance.minimum)) out += line("distance", distance_text(r.distance));
}

void waits_lines(const HandReport& r, std::string& out) {
    if (r.size != HandReport::Size::waiting) return;
    out += line("waits", r.waits.empty() ? "none" : spaced(r.waits));
    std::string useful;
    // Each useful tile carries its own unseen copies, as in "3m(4) 6m(2)"; the unseen table is
    // indexed by face.
    for (int f : r.useful.tiles)
        useful += (useful.empty() ? "" : " ") + tile_text(f) + "(" +
                  std::to_string(r.useful.unseen[static_cast<std::size_t>(f)]) + ")";
    out += line("useful", useful.empty() ? "none" : useful + ", " + std::to_string(r.useful.total) + " unseen");
}

void discard_lines(const HandReport& r, std::string& out) {
    if (r.size != HandReport::Size::discarding) return;
    bool first = true;
    for (const tilpet::DiscardChoice& c : r.choices) {
        std::string s = tile_text(c.face) + ": ";
        if (c.distance == 0)
            s += "ready, waits " + spaced(c.waits);
        else
            s += away(c.distance) + ", " + std::to_string(c.useful.size()) + " useful";
        s += ", " + std::to_string(c.unseen) + " unseen";
        out += line(first ? "discards" : "", s);
        first = false;
    }
}

// The Official fans: the winning tile's on a discard and self-drawn, or
// each wait's.
void official_lines(const HandReport& r, std::string& out) {
    const OfficialAnswers& a = r.official;
    if (!a.asked) return;
    constexpr const char* kWinds[] = {"East", "South", "West", "North"};
    // Both winds index kWinds, so they must lie in 0 to 3; run_judge gets them from the position
    // of E, S, W or N in "ESWN".
    out += line("winds", std::string("seat ") + kWinds[a.seat_wind] + ", prevalent " + kWinds[a.prevalent_wind]);
    // A scored win is the hand with its new tile, so there are no waits to list and the function
    // ends here.
    if (a.scored) {
        const std::string tile = tile_text(a.win.face);
        out += line("on discard", tile + ": " + fans_text(a.win.discard));
        out += line("self-drawn", tile + ": " + fans_text(a.win.self_drawn));
        return;
    }
    if (a.waits.empty() && r.size == HandReport::Size::waiting) out += line("fans", "no wait completes a winning shape");
    bool first = true;
    for (const OfficialScore& w : a.waits) {
        const std::string tile = tile_text(w.face);
        out += line(first ? "wait fans" : "", tile + " on discard: " + fans_text(w.discard));
        out += line("", tile + " self-drawn: " + fans_text(w.self_drawn));
        first = false;
    }
}

// The sections after the verdict line, in order.
using TextSection = void (*)(const HandReport&, std::string&);
// report_text runs these in turn after the verdict. Each section tests for itself whether the hand
// has anything for it and else adds nothing, so a new one needs just an entry at its place here.
constexpr TextSection kTextSections[] = {hand_lines, official_lines, distance_lines, waits_lines, discard_lines};

}  // namespace

Json tile_or_null(Tilpet t) { return notation::is_face(t) ? Json(format_tile(t)) : Json(); }

bool parse_seen(const std::string& text, const tilpet::Hand& held, tilpet::FaceCounts& out, std::string& error) {
    // Cleared first, so empty text yields all zeros. After a failure out may hold part of the
    // counts and must not be used.
    out = tilpet::FaceCounts{};
    if (text.empty()) return true;
    const notation::Tiles t = notation::parse_tiles(text);
    if (!t.ok()) {
        error = "--seen " + notation::quote(text, t.offset) + ", position " + std::to_string(t.offset + 1) + ": " +
                t.reason;
        return false;
    }
    for (Tilpet tile : t.tiles) {
        const int f = tilpet::face_of(tile);
        if (f < 0) continue;  // flowers are no face
        const auto i = static_cast<std::size_t>(f);
        // Tests before adding: at 4 the copies are used up and this tile would be the fifth. With
        // two copies held and three given, the third is refused, as 2 seen and 2 held make 4, and
        // the message says 3 seen and 2 in the hand.
        if (out[i] + held.copies(f) >= 4) {
            // Every copy given counts, not only those read before the fault.
            const auto given = std::count_if(t.tiles.begin(), t.tiles.end(),
                                             [&](Tilpet other) { return tilpet::face_of(other) == f; });
            error = "--seen " + notation::quote(text) + ": more copies of " + format_tile(tile) +
                    " seen than exist (" + std::to_string(given) + " seen, " + std::to_string(held.copies(f)) +
                    " in the hand and melds, 4 in all)";
            return false;
        }
        ++out[i];
    }
    return true;
}

// hand and counts must describe the same tiles: the record-level answers come from hand, the
// complete ones from counts. The size is settled by the concealed tiles, each meld standing for
// three: with one meld, 11 tiles are a hand to discard from, 10 a waiting one, and another number
// gets neither win, choices, waits nor useful tiles.
HandReport judge_hand(const notation::Hand& hand, const tilpet::Hand& counts, const tilpet::Rules& rules,
                      const tilpet::FaceCounts& seen) {
    HandReport r;
    r.parsed = hand;
    r.counts = counts;
    // Flowers are set aside: the record holds them among its tiles, the
    // complete answers never count them as concealed tiles.
    r.concealed = counts.concealed() - (hand.has_new && tilpet::face_of(hand.new_tile) >= 0 ? 1 : 0);
    r.rules = rules;
    r.seen = seen;
    r.record = tilpet::judge(notation::to_record(hand), hand.has_new ? &hand.new_tile : nullptr);
    r.distance = tilpet::shanten(counts, rules);
    const int melds = counts.melds();
    if (counts.concealed() == 14 - 3 * melds) {
        r.size = HandReport::Size::discarding;
        r.win = tilpet::classify(counts, rules);
        r.choices = tilpet::discard_choices(counts, rules, seen);
    } else if (counts.concealed() == 13 - 3 * melds) {
        r.size = HandReport::Size::waiting;
        r.waits = tilpet::waits(counts, rules);
        r.useful = tilpet::useful_tiles(counts, rules, seen);
    }
    r.verdict = verdict_of(r);
    return r;
}

Json record_json(const tilpet::Judgement& j, const notation::Hand& hand) {
    Json out;
    out["schema"] = 1;
    out["hand"] = sorted_hand(j);
    // This is the record's own count, flowers included; schema 2 writes the count without them
    // under the same key.
    out["concealed"] = j.record.HandCardNums;
    out["melds"] = melds_json(hand.melds);
    out["new"] = j.has_new ? Json(format_tile(j.new_tile)) : Json();
    record_members(j, out);
    return out;
}

Json report_json(const HandReport& r) {
    Json j;
    j["schema"] = 2;
    j["hand"] = sorted_hand(r.record);
    j["concealed"] = r.concealed;
    j["melds"] = melds_json(r.parsed.melds);
    j["new"] = r.parsed.has_new ? Json(format_tile(r.parsed.new_tile)) : Json();
    j["flowers"] = r.counts.flower_count();
    j["rules"] = r.official.asked ? "official" : r.rules.set == tilpet::RuleSet::dorvan ? "dorvan" : "standard";
    // Present just when the Official rules were asked for, so a reader has to test for it.
    if (r.official.asked) j["official"] = official_json(r.official);
    j["verdict"] = r.verdict;
    switch (r.size) {
        case HandReport::Size::discarding: {
            Json kinds = Json::array();
            // Runs through the bits 1, 2, 4 and so on up to kWinKnitted. A kind with a higher bit
            // would not be listed until this bound is moved, and each bit in the range needs a
            // name in win_kind_name.
            for (unsigned bit = 1; bit <= tilpet::kWinKnitted; bit <<= 1)
                if (r.win.kinds & bit) kinds.push_back(tilpet::win_kind_name(bit));
            Json list = Json::array();
            for (const tilpet::DiscardChoice& c : r.choices) {
                Json one = {{"tile", tile_text(c.face)}, {"distance", c.distance},
                            {"useful", tile_list(c.useful)}, {"unseen", c.unseen}};
                // waits accompanies a choice that leaves the hand ready; for the others the member
                // is absent.
                if (c.distance == 0) one["waits"] = tile_list(c.waits);
                list.push_back(one);
            }
            j["complete"] = r.win.complete;
            j["kinds"] = kinds;
            j["distance"] = distance_json(r.distance);
            j["discards"] = list;
            break;
        }
        case HandReport::Size::waiting: {
            j["distance"] = distance_json(r.distance);
            j["waits"] = tile_list(r.waits);
            Json useful = Json::array();
            for (int f : r.useful.tiles)
                useful.push_back({{"tile", tile_text(f)}, {"unseen", r.useful.unseen[static_cast<std::size_t>(f)]}});
            j["useful"] = useful;
            j["unseen"] = r.useful.total;
            break;
        }
        case HandReport::Size::other: j["distance"] = distance_json(r.distance); break;
    }
    // Nested under one key, because names such as "complete", "waits" and "discards" exist at the
    // top level with another layout.
    Json record;
    record_members(r.record, record);
    j["record"] = record;
    return j;
}

std::string report_text(const HandReport& r, bool record) {
    std::string out = r.verdict + "\n";
    for (TextSection section : kTextSections) section(r, out);
    if (record) out += "record:\n" + record_text(r.record);
    return out;
}

}  // namespace cli
