// The judge command's answer: every rule-engine verdict on one hand.
#include "judge_command.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace cli {
namespace {

using notation::format_tile;
using notation::format_tiles;

constexpr int kListCapacity = 14;  // entries of _TingCardData's lists

Tilpet no_tile() {
    Tilpet t;
    t.color = TILE_COLOR_EMPTY;
    t.value = 0;
    return t;
}

// The kinds of a list form, up to its terminator (at most the array).
Json kind_list(const HU_TYPE* kinds, int capacity) {
    Json out = Json::array();
    for (int i = 0; i < capacity && kinds[i] != HU_TYPE_NULL; ++i) out.push_back(hu_name(kinds[i]));
    return out;
}

Json yes_no(int v) { return Json(v != 0); }

int clamp_list(int n) { return std::min(std::max(n, 0), kListCapacity); }

Json win_lists(CMJRule& rule, _UserTilpetData& rec, Tilpet tile) {
    Json win;
    win["kind"] = hu_name(rule.GetHuType(&rec, tile));

    // Six entries hold the longest list (five kinds and the terminator).
    HU_TYPE kinds[6] = {};
    HU_TYPE* list = kinds;
    Tilpet pair = no_tile();
    const int wins = rule.GetHuType(&rec, tile, list, pair);
    win["standard"] = {{"wins", wins != 0}, {"kinds", wins ? kind_list(kinds, 6) : Json::array()},
                       {"pair", tile_or_null(pair)}};

    HU_TYPE dkinds[6] = {};
    HU_TYPE* dlist = dkinds;
    Tilpet dpair = no_tile();
    const int dwins = rule.GetHuTypeDorvan(&rec, tile, dlist, dpair);
    win["dorvan"] = {{"wins", dwins != 0}, {"kinds", dwins ? kind_list(dkinds, 6) : Json::array()},
                     {"pair", tile_or_null(dpair)}};
    return win;
}

Json claims(CMJRule& rule, _UserTilpetData& rec, Tilpet tile) {
    Json c;
    c["chow"] = yes_no(rule.IsCanEat(&rec, tile));
    const int shapes = rule.EatCardType(&rec, tile);
    Json chows = Json::array();
    struct Shape {
        int bit;
        const char* name;
        int low;  // offset of the chow's lowest tile from the offered tile
    };
    constexpr Shape kShapes[] = {
        {EAT_TYPE_LOW, "low", 0}, {EAT_TYPE_MIDDLE, "middle", -1}, {EAT_TYPE_HIGH, "high", -2}};
    for (const Shape& s : kShapes) {
        if (!(shapes & s.bit)) continue;
        Tilpet t[3];
        for (int i = 0; i < 3; ++i) {
            t[i] = tile;
            t[i].value = static_cast<unsigned char>(tile.value + s.low + i);
        }
        chows.push_back({{"shape", s.name}, {"chow", format_tiles(t, 3)}});
    }
    c["chow_shapes"] = chows;
    c["pung"] = yes_no(rule.IsCanPeng(&rec, tile));
    Tilpet kong = no_tile();
    c["kong"] = gang_name(rule.IsCanGang(&rec, tile, 0, &kong));
    return c;
}

Json own_kong(GANG_TYPE kind, Tilpet tile) {
    return {{"kind", gang_name(kind)}, {"tile", kind == GANG_TYPE_NULL ? Json() : tile_or_null(tile)}};
}

Json discard_search(CMJRule& rule, _UserTilpetData& rec, Tilpet tile) {
    _TingCardData ting;
    std::memset(static_cast<void*>(&ting), 0, sizeof ting);
    const int count = rule.CheckTingCard(&rec, &ting, tile);
    Json pairs = Json::array();
    const int kept = clamp_list(std::min<int>(ting.OutCardNums, ting.InCardNums));
    for (int k = 0; k < kept; ++k)
        pairs.push_back({{"discard", format_tile(ting.OutCard[k])}, {"wait", format_tile(ting.InCard[k])}});
    return {{"count", count}, {"ready", ting.TingFlag != 0}, {"pairs", pairs}};
}

Json wait_search(CMJRule& rule, _UserTilpetData& rec) {
    _TingCardData ting;
    std::memset(static_cast<void*>(&ting), 0, sizeof ting);
    const int count = rule.CheckTingCard(&rec, &ting);
    std::vector<Tilpet> waits(ting.InCard, ting.InCard + clamp_list(ting.InCardNums));
    Json tiles = Json::array();
    for (Tilpet t : waits) tiles.push_back(format_tile(t));
    return {{"count", count}, {"ready", ting.TingFlag != 0}, {"tiles", tiles}};
}

}  // namespace

const char* hu_name(int kind) {
    switch (kind) {
        case HU_TYPE_NULL: return "none";
        case HU_TYPE_NORMAL: return "normal";
        case HU_TYPE_PENGPENGHU: return "pengpenghu";
        case HU_TYPE_JIANGJIANGHU: return "jiangjianghu";
        case HU_TYPE_QINGYISE: return "qingyise";
        case HU_TYPE_QUANQIUREN: return "quanqiuren";
        case HU_TYPE_7DOUBLE: return "7double";
    }
    return "unknown";
}

const char* gang_name(int kind) {
    switch (kind) {
        case GANG_TYPE_NULL: return "none";
        case GANG_TYPE_DISCARD: return "discard";
        case GANG_TYPE_DRAWN: return "drawn";
        case GANG_TYPE_HAND: return "hand";
        case GANG_TYPE_ADD_DRAWN: return "add_drawn";
        case GANG_TYPE_ADD_HAND: return "add_hand";
    }
    return "unknown";
}

Json tile_or_null(Tilpet t) { return notation::is_face(t) ? Json(format_tile(t)) : Json(); }

_UserTilpetData make_record(const notation::Hand& hand) {
    _UserTilpetData rec;
    std::memset(static_cast<void*>(&rec), 0, sizeof rec);
    const std::size_t n = std::min<std::size_t>(hand.concealed.size(), 13);
    for (std::size_t i = 0; i < n; ++i) rec.HandCard[i] = hand.concealed[i];
    rec.HandCardNums = static_cast<int>(n);
    CMJRule rule;
    rule.SortingTilpets(&rec);
    for (const notation::Meld& m : hand.melds) {
        unsigned char entry = 0;
        rule.SetShowCard(&rec, static_cast<unsigned char>(m.kind), m.tile, &entry);
    }
    return rec;
}

Json judge(const notation::Hand& hand) {
    CMJRule rule;
    _UserTilpetData rec = make_record(hand);
    const Tilpet tile = hand.new_tile;

    Json j;
    j["schema"] = 1;
    j["hand"] = format_tiles(rec.HandCard, static_cast<std::size_t>(rec.HandCardNums));
    j["concealed"] = rec.HandCardNums;
    Json melds = Json::array();
    for (const notation::Meld& m : hand.melds)
        melds.push_back({{"kind", notation::meld_word(m.kind)},
                         {"tile", format_tile(m.tile)},
                         {"tiles", format_tiles(notation::meld_tiles(m))}});
    j["melds"] = melds;
    j["new"] = hand.has_new ? Json(format_tile(tile)) : Json();

    if (hand.has_new) {
        Tilpet pair = no_tile();
        const bool search = rule.IsNormalHu(&rec, tile, pair) == HU_TYPE_NORMAL;
        j["complete"] = {{"suit_table", rule.CheckCardGroup(&rec, tile) == HU_TYPE_NORMAL},
                         {"search", search},
                         {"pair", tile_or_null(pair)}};
        j["win"] = win_lists(rule, rec, tile);
        j["patterns"] = {{"card13", yes_no(rule.CheckCard13(&rec, tile))},
                         {"7double", yes_no(rule.CheckCard7Double(&rec, tile))},
                         {"bukao", yes_no(rule.CheckCardBuKao(&rec, tile))},
                         {"yisesantongshun", yes_no(rule.CheckYiSeSanTongShun(&rec, tile))}};
        j["fans"] = {{"qingyise", yes_no(rule.CheckQingYiSe(&rec, tile))},
                     {"pengpenghu", yes_no(rule.CheckPengPengHu(&rec, tile))},
                     {"jiangjianghu", yes_no(rule.CheckJiangJiangHu(&rec, tile))},
                     {"quanqiuren", yes_no(rule.CheckQuanQiuRen(&rec, tile))}};
        j["claims"] = claims(rule, rec, tile);
        Tilpet kong = no_tile();
        const GANG_TYPE kind = rule.IsCanGang(&rec, tile, 1, &kong);
        j["own_kong"] = own_kong(kind, kong);
        j["discards"] = discard_search(rule, rec, tile);
    } else {
        Tilpet kong = no_tile();
        const GANG_TYPE kind = rule.IsChiPengGang(&rec, &kong);
        j["own_kong"] = own_kong(kind, kong);
        j["waits"] = wait_search(rule, rec);
    }
    if (rec.HandCardNums == 13)
        j["opening"] = {{"sixi", yes_no(rule.IsHuSiXi(&rec))},
                        {"banban", yes_no(rule.IsHuBanBan(&rec))},
                        {"queyise", yes_no(rule.IsHuQueYiSe(&rec))},
                        {"liuliushun", yes_no(rule.IsHuLiuLiuShun(&rec))}};
    return j;
}

namespace {

std::string yn(const Json& v) { return v.get<bool>() ? "yes" : "no"; }

std::string joined(const Json& arr, const char* sep) {
    std::string s;
    for (const auto& e : arr) {
        if (!s.empty()) s += sep;
        s += e.get<std::string>();
    }
    return s;
}

std::string line(const char* label, const std::string& text) {
    std::string s = label;
    s.resize(std::max<std::size_t>(s.size() + 1, 11), ' ');
    return s + text + "\n";
}

// "8 recorded", or "33 recorded, first 14 kept" when the lists ran out.
std::string recorded(int count, std::size_t kept) {
    std::string s = std::to_string(count) + " recorded";
    if (count > static_cast<int>(kept)) s += ", first " + std::to_string(kept) + " kept";
    return s;
}

std::string win_text(const Json& w) {
    if (!w["wins"].get<bool>()) return "no win";
    std::string s = joined(w["kinds"], " + ");
    if (!w["pair"].is_null()) s += ", pair " + w["pair"].get<std::string>();
    return s;
}

std::string melds_text(const Json& melds) {
    std::string s;
    for (const auto& m : melds)
        s += (s.empty() ? "" : ", ") + m["kind"].get<std::string>() + " " + m["tiles"].get<std::string>();
    return s.empty() ? "none" : s;
}

std::string kong_text(const Json& kong) {
    if (kong["kind"] == "none") return "none";
    return kong["kind"].get<std::string>() + " " + kong["tile"].get<std::string>();
}

std::string claims_text(const Json& c) {
    std::string chow = yn(c["chow"]);
    std::string shapes;
    for (const auto& s : c["chow_shapes"]) shapes += (shapes.empty() ? "" : " ") + s["chow"].get<std::string>();
    if (!shapes.empty()) chow += " (" + shapes + ")";
    return "chow " + chow + ", pung " + yn(c["pung"]) + ", kong " + c["kong"].get<std::string>();
}

// The discard search's pairs grouped by discard, each wait once.
std::string discards_text(const Json& d) {
    if (d["count"].get<int>() == 0) return "no discard leaves the hand ready";
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    for (const auto& pr : d["pairs"]) {
        const std::string tile = pr["discard"].get<std::string>();
        const std::string wait = pr["wait"].get<std::string>();
        auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& e) { return e.first == tile; });
        if (g == groups.end()) g = groups.insert(groups.end(), {tile, {}});
        if (std::find(g->second.begin(), g->second.end(), wait) == g->second.end()) g->second.push_back(wait);
    }
    std::string s = recorded(d["count"].get<int>(), d["pairs"].size()) + ":";
    for (std::size_t i = 0; i < groups.size(); ++i) {
        s += (i ? "; " : " ") + groups[i].first + " waits";
        for (const auto& w : groups[i].second) s += " " + w;
    }
    return s;
}

// The wait search's tiles, each once.
std::string waits_text(const Json& w) {
    if (w["count"].get<int>() == 0) return "not ready";
    std::vector<std::string> distinct;
    for (const auto& t : w["tiles"])
        if (std::find(distinct.begin(), distinct.end(), t.get<std::string>()) == distinct.end())
            distinct.push_back(t.get<std::string>());
    std::string s = recorded(w["count"].get<int>(), w["tiles"].size()) + ":";
    for (const auto& t : distinct) s += " " + t;
    return s;
}

std::string with_new_tile_text(const Json& j) {
    std::string out;
    const auto& c = j["complete"];
    out += line("complete", "suit table " + yn(c["suit_table"]) + ", search " + yn(c["search"]) +
                                (c["pair"].is_null() ? "" : " (pair " + c["pair"].get<std::string>() + ")"));
    const auto& w = j["win"];
    out += line("win", "single kind " + w["kind"].get<std::string>());
    out += line("", "standard: " + win_text(w["standard"]));
    out += line("", "Dorvan:   " + win_text(w["dorvan"]));
    const auto& p = j["patterns"];
    out += line("patterns", "thirteen orphans " + yn(p["card13"]) + ", seven pairs " + yn(p["7double"]) +
                                ", knitted " + yn(p["bukao"]) + ", three identical chows " + yn(p["yisesantongshun"]));
    const auto& f = j["fans"];
    out += line("fans", "one suit " + yn(f["qingyise"]) + ", all pungs " + yn(f["pengpenghu"]) + ", all 2-5-8 " +
                            yn(f["jiangjianghu"]) + ", single tile paired " + yn(f["quanqiuren"]));
    out += line("claims", claims_text(j["claims"]));
    out += line("own kong", kong_text(j["own_kong"]));
    out += line("discards", discards_text(j["discards"]));
    return out;
}

using tilpet::FaceCounts;
using tilpet::Form;
using tilpet::TileSet;

Json tile_list(TileSet s) {
    Json out = Json::array();
    for (int f : s) out.push_back(format_tile(tilpet::tile_of(f)));
    return out;
}

Json distance_json(const tilpet::Distance& d) {
    auto field = [](int v) { return v == tilpet::Distance::kUnreachable ? Json() : Json(v); };
    return {{"minimum", field(d.minimum)},
            {"standard", field(d.of(Form::standard))},
            {"seven_pairs", field(d.of(Form::seven_pairs))},
            {"all_258", field(d.of(Form::all_258))},
            {"thirteen_orphans", field(d.of(Form::thirteen_orphans))},
            {"knitted", field(d.of(Form::knitted))}};
}

Json useful_json(const tilpet::Useful& u) {
    Json out = Json::array();
    for (int f : u.tiles)
        out.push_back({{"tile", format_tile(tilpet::tile_of(f))}, {"unseen", u.unseen[static_cast<std::size_t>(f)]}});
    return out;
}

std::string spaced(TileSet s) {
    std::string out;
    for (int f : s) out += (out.empty() ? "" : " ") + format_tile(tilpet::tile_of(f));
    return out;
}

std::string plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// The best discard for the verdict: the least distance, then the most unseen
// useful tiles, then the lowest face.
const tilpet::DiscardChoice* best_discard(const tilpet::DiscardChoices& c) {
    const tilpet::DiscardChoice* best = nullptr;
    for (const tilpet::DiscardChoice& d : c)
        if (!best || d.distance < best->distance || (d.distance == best->distance && d.unseen > best->unseen))
            best = &d;
    return best;
}

// The shapes first, then the kinds a shape can have; "four sets" only when
// nothing else names the hand.
std::string kinds_text(unsigned kinds) {
    constexpr unsigned kOrder[] = {tilpet::kWinSevenPairs, tilpet::kWinThirteenOrphans, tilpet::kWinKnitted,
                                   tilpet::kWinAll258,     tilpet::kWinAllPungs,        tilpet::kWinOneSuit,
                                   tilpet::kWinAskedEveryone};
    std::string out;
    for (unsigned bit : kOrder)
        if (kinds & bit) out += (out.empty() ? "" : ", ") + std::string(tilpet::win_kind_name(bit));
    return out.empty() ? tilpet::win_kind_name(tilpet::kWinFourSets) : out;
}

std::string away(int k) { return std::to_string(k) + " away from ready"; }

}  // namespace

bool parse_seen(const std::string& text, const notation::Hand& hand, FaceCounts& out, std::string& error) {
    out = FaceCounts{};
    if (text.empty()) return true;
    const std::string quoted = "--seen \"" + text + "\"";
    const notation::Tiles t = notation::parse_tiles(text);
    if (!t.ok()) {
        error = quoted + ", position " + std::to_string(t.offset + 1) + ": " + t.reason;
        return false;
    }
    const tilpet::Hand held = notation::to_counts(hand, true);
    for (Tilpet tile : t.tiles) {
        const int f = tilpet::face_of(tile);
        if (f < 0) continue;  // flowers are no face
        const auto i = static_cast<std::size_t>(f);
        if (out[i] + held.copies(f) >= 4) {
            const int mine = held.copies(f);
            error = quoted + ": more copies of " + format_tile(tile) + " seen than exist (" +
                    std::to_string(out[i] + 1) + " seen, " + std::to_string(mine) +
                    " in the hand and melds, 4 in all)";
            return false;
        }
        ++out[i];
    }
    return true;
}

Json answers(const notation::Hand& parsed, const tilpet::Rules& rules, const FaceCounts& seen) {
    const tilpet::Hand hand = notation::to_counts(parsed, true);
    Json rec = judge(parsed);
    Json j;
    j["schema"] = 2;
    for (const char* key : {"hand", "concealed", "melds", "new"}) {
        j[key] = rec[key];
        rec.erase(key);
    }
    rec.erase("schema");
    // Flowers are set aside: the record holds them among its tiles, the
    // complete answers never count them as concealed tiles.
    j["concealed"] = notation::to_counts(parsed, false).concealed();
    j["flowers"] = hand.flower_count();
    j["rules"] = rules.set == tilpet::RuleSet::dorvan ? "dorvan" : "standard";
    const tilpet::Distance d = tilpet::shanten(hand, rules);
    const int melds = hand.melds();
    std::string verdict;
    if (hand.concealed() == 14 - 3 * melds) {
        const tilpet::Win win = tilpet::classify(hand, rules);
        const tilpet::DiscardChoices choices = tilpet::discard_choices(hand, rules, seen);
        Json kinds = Json::array();
        for (unsigned bit = 1; bit <= tilpet::kWinKnitted; bit <<= 1)
            if (win.kinds & bit) kinds.push_back(tilpet::win_kind_name(bit));
        Json list = Json::array();
        for (const tilpet::DiscardChoice& c : choices) {
            Json one = {{"tile", format_tile(tilpet::tile_of(c.face))}, {"distance", c.distance},
                        {"useful", tile_list(c.useful)}, {"unseen", c.unseen}};
            if (c.distance == 0) one["waits"] = tile_list(c.waits);
            list.push_back(one);
        }
        const tilpet::DiscardChoice* best = best_discard(choices);
        if (win.complete)
            verdict = "complete: " + kinds_text(win.kinds);
        else if (best && best->distance == 0)
            verdict = "ready after discarding " + format_tile(tilpet::tile_of(best->face)) + ": waits " +
                      spaced(best->waits) + ", " + plural(best->unseen, "tile", "tiles") + " unseen";
        else if (best)
            verdict = away(best->distance) + " after discarding " + format_tile(tilpet::tile_of(best->face));
        j["verdict"] = verdict;
        j["complete"] = win.complete;
        j["kinds"] = kinds;
        j["distance"] = distance_json(d);
        j["discards"] = list;
    } else if (hand.concealed() == 13 - 3 * melds) {
        const TileSet w = tilpet::waits(hand, rules);
        const tilpet::Useful u = tilpet::useful_tiles(hand, rules, seen);
        if (d.minimum == 0)
            verdict = "ready: waits " + spaced(w) + ", " + plural(u.total, "tile", "tiles") + " unseen";
        else
            verdict = away(d.minimum) + ", " + plural(u.tiles.size(), "useful tile", "useful tiles") + ", " +
                      std::to_string(u.total) + " unseen";
        j["verdict"] = verdict;
        j["distance"] = distance_json(d);
        j["waits"] = tile_list(w);
        j["useful"] = useful_json(u);
        j["unseen"] = u.total;
    } else {
        const std::string flowers =
            hand.flower_count() ? " (" + plural(hand.flower_count(), "flower", "flowers") + " set aside)" : "";
        j["verdict"] = "not a full hand: " + plural(hand.concealed(), "concealed tile", "concealed tiles") + flowers +
                       " and " + plural(melds, "meld", "melds") +
                       " (a hand holds 13 - 3 x melds, 14 - 3 x melds with the new tile)";
        j["distance"] = distance_json(d);
    }
    j["record"] = rec;
    return j;
}

std::string answers_text(const Json& j, bool record) {
    std::string out = j["verdict"].get<std::string>() + "\n";
    const int flowers = j["flowers"].get<int>();
    out += line("hand", j["hand"].get<std::string>() + "  (" + std::to_string(j["concealed"].get<int>()) +
                            " concealed" + (flowers ? ", " + plural(flowers, "flower", "flowers") : "") + ")");
    out += line("melds", melds_text(j["melds"]));
    out += line("new tile", j["new"].is_null() ? "none" : j["new"].get<std::string>());
    out += line("rules", j["rules"].get<std::string>());
    const Json& d = j["distance"];
    if (!d["minimum"].is_null()) {
        std::string forms;
        for (const char* f : {"standard", "seven_pairs", "all_258", "thirteen_orphans", "knitted"}) {
            if (d[f].is_null()) continue;
            std::string name = f;
            std::replace(name.begin(), name.end(), '_', ' ');
            if (name == "all 258") name = "all 2-5-8";
            forms += (forms.empty() ? "" : ", ") + name + " " + std::to_string(d[f].get<int>());
        }
        out += line("distance", std::to_string(d["minimum"].get<int>()) + " (" + forms + ")");
    }
    if (j.contains("waits")) {
        out += line("waits", j["waits"].empty() ? "none" : joined(j["waits"], " "));
        std::string useful;
        for (const auto& u : j["useful"])
            useful += (useful.empty() ? "" : " ") + u["tile"].get<std::string>() + "(" +
                      std::to_string(u["unseen"].get<int>()) + ")";
        out += line("useful", useful.empty() ? "none" : useful + ", " + std::to_string(j["unseen"].get<int>()) +
                                                            " unseen");
    }
    if (j.contains("discards")) {
        bool first = true;
        for (const auto& c : j["discards"]) {
            std::string s = c["tile"].get<std::string>() + ": ";
            if (c["distance"].get<int>() == 0)
                s += "ready, waits " + joined(c["waits"], " ");
            else
                s += away(c["distance"].get<int>()) + ", " + std::to_string(c["useful"].size()) + " useful";
            s += ", " + std::to_string(c["unseen"].get<int>()) + " unseen";
            out += line(first ? "discards" : "", s);
            first = false;
        }
    }
    if (record) out += "record:\n" + record_text(j["record"]);
    return out;
}

// The record-level sections, each line ending in '\n'.
std::string record_text(const Json& j) {
    std::string out;
    if (j.contains("complete")) {
        out += with_new_tile_text(j);
    } else {
        out += line("own kong", kong_text(j["own_kong"]));
        out += line("waits", waits_text(j["waits"]));
    }
    if (j.contains("opening")) {
        const auto& o = j["opening"];
        out += line("opening", "four of a kind " + yn(o["sixi"]) + ", no 2-5-8 " + yn(o["banban"]) +
                                   ", a suit missing " + yn(o["queyise"]) + ", two triplets " + yn(o["liuliushun"]));
    }
    return out;
}

}  // namespace cli
