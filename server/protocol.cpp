#include "protocol.h"

#include <tilpet/bots.h>

#include <cstring>

namespace tilpet {
namespace server {

using game::ActionKind;
using game::ChowShape;
using game::EventKind;
using game::kSeats;

namespace {

constexpr char kSuits[] = "mpszf";
constexpr int kSuitRanks[5] = {9, 9, 9, 7, 8};
constexpr const char* kWinds[4] = {"east", "south", "west", "north"};
constexpr const char* kShapes[4] = {"none", "low", "middle", "high"};

struct RuleName {
    const char* name;
    game::RuleSet rules;
};
constexpr RuleName kRuleSets[] = {
    {"standard", game::RuleSet::Standard}, {"dorvan", game::RuleSet::Dorvan}, {"official", game::RuleSet::Official}};

const char* meld_kind(SHOW_TYPE t) {
    switch (t) {
        case SHOW_TYPE_CHI: return "chow";
        case SHOW_TYPE_PENG: return "pung";
        case SHOW_TYPE_GANG: return "kong";
        case SHOW_TYPE_ANGANG: return "concealed_kong";
        default: return "none";
    }
}

ChowShape shape_of(const std::string& s) {
    for (int i = 1; i < 4; ++i)
        if (s == kShapes[i]) return static_cast<ChowShape>(i == 1 ? EAT_TYPE_LOW : i == 2 ? EAT_TYPE_MIDDLE : EAT_TYPE_HIGH);
    return ChowShape::None;
}

const char* shape_name(ChowShape s) {
    return s == ChowShape::Low ? "low" : s == ChowShape::Middle ? "middle" : s == ChowShape::High ? "high" : "none";
}

bool is_hex(const std::string& s) {
    for (char c : s)
        if (!std::strchr("0123456789abcdef", c) || c == '\0') return false;
    return true;
}

// Optional fields of a request: absent is fine, a wrong type is not.
struct Fields {
    const Json& j;
    std::string& reason;
    std::string& message;

    bool fail(const char* key, const char* what) {
        reason = "bad_field";
        message = std::string("\"") + key + "\" must be " + what;
        return false;
    }
    bool text(const char* key, std::string& out, std::size_t max) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return true;
        if (!it->is_string() || it->get_ref<const std::string&>().size() > max) return fail(key, "a short string");
        out = it->get<std::string>();
        return true;
    }
    bool flag(const char* key, bool& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_boolean()) return fail(key, "true or false");
        out = it->get<bool>();
        return true;
    }
    bool integer(const char* key, int& out, int lo, int hi) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi)
            return fail(key, "a whole number in range");
        out = it->get<int>();
        return true;
    }
};

bool parse_create(const Json& j, Request& r, Fields& f) {
    TableSettings& s = r.settings;
    if (!f.text("name", s.name, kMaxNameBytes) || !f.text("rules", s.rules, 16) || !f.flag("honours", s.honours) ||
        !f.flag("flowers", s.flowers) || !f.integer("hands", s.hands, -1000000, 1000000) ||
        !f.text("stand_in", s.stand_in, 16))
        return false;
    auto bots = j.find("bots");
    if (bots == j.end()) return true;
    if (!bots->is_array() || bots->size() != kSeats) return f.fail("bots", "an array of four names or nulls");
    for (int i = 0; i < kSeats; ++i) {
        const Json& b = (*bots)[static_cast<std::size_t>(i)];
        if (b.is_null()) continue;
        if (!b.is_string() || b.get_ref<const std::string&>().empty() || b.get_ref<const std::string&>().size() > 16)
            return f.fail("bots", "an array of four names or nulls");
        s.bots[i] = b.get<std::string>();
    }
    return true;
}

bool parse_act(const Json& j, Request& r, Fields& f) {
    if (!j.contains("step") || !f.integer("step", r.step, 0, game::kMaxSteps)) return f.fail("step", "the observation's step");
    auto a = j.find("action");
    if (a == j.end() || !a->is_object()) return f.fail("action", "one of the legal actions");
    auto kind = a->find("kind");
    auto tile = a->find("tile");
    if (kind == a->end() || !kind->is_string()) return f.fail("action", "one of the legal actions");
    bool found = false;
    for (int k = 0; k < game::kActionKinds; ++k)
        if (*kind == game::action_name(static_cast<ActionKind>(k))) {
            r.action.kind = static_cast<ActionKind>(k);
            found = true;
        }
    if (!found) return f.fail("action", "one of the legal actions");
    if (tile == a->end() || !tile->is_string() || !parse_tile(tile->get_ref<const std::string&>(), r.action.tile))
        return f.fail("action", "one of the legal actions, with its tile");
    auto shape = a->find("shape");
    if (shape != a->end()) {
        if (!shape->is_string()) return f.fail("action", "one of the legal actions");
        r.action.shape = shape_of(shape->get<std::string>());
    }
    return true;
}

Json tiles_json(const Tilpet* tiles, int n) {
    Json a = Json::array();
    for (int i = 0; i < n; ++i) a.push_back(tile_json(tiles[i]));
    return a;
}

Json meld_json(const game::MeldView& m, Tilpet claimed) {
    return Json{{"kind", meld_kind(m.kind)},
                {"tiles", tiles_json(m.tiles, m.count)},
                {"claimed", tile_json(claimed)},
                {"from", m.from}};
}

Json action_json(const game::Action& a) {
    Json j{{"kind", game::action_name(a.kind)}, {"tile", tile_json(a.tile)}};
    if (a.kind == ActionKind::Chow) j["shape"] = shape_name(a.shape);
    return j;
}

Json seat_or_null(int s) { return s >= 0 && s < kSeats ? Json(s) : Json(); }

// One event as the recipient may know it.
Json event_json(const game::Event& e, game::Seat recipient) {
    Json j{{"kind", game::event_name(e.kind)}, {"seat", seat_or_null(e.seat)}};
    const bool own = recipient == e.seat;
    switch (e.kind) {
        case EventKind::Deal: break;
        case EventKind::Bonus: j["bonus"] = game::bonus_name(static_cast<game::BonusKind>(e.detail)); break;
        case EventKind::Draw:
            j["from_back"] = e.detail != 0;
            if (own) j["tile"] = tile_json(e.tile);
            break;
        case EventKind::ConcealedKong:
            if (own) j["tile"] = tile_json(e.tile);
            break;
        case EventKind::Chow:
            j["shape"] = shape_name(static_cast<ChowShape>(e.detail));
            [[fallthrough]];
        case EventKind::Pung:
        case EventKind::Kong:
            j["tile"] = tile_json(e.tile);
            j["from"] = seat_or_null(e.from);
            break;
        case EventKind::Win:
        case EventKind::Exhausted: break;
        default: j["tile"] = tile_json(e.tile); break;
    }
    return j;
}

Json kinds_json(unsigned kinds) {
    Json a = Json::array();
    for (int b = 0; b < game::kWinKinds; ++b)
        if (kinds & (1u << b)) a.push_back(game::win_bit_name(b));
    return a;
}

Json winds_json(game::Seat dealer) {
    Json a = Json::array();
    for (int s = 0; s < kSeats; ++s) a.push_back(kWinds[(s - dealer + kSeats) % kSeats]);
    return a;
}

}  // namespace

bool parse_tile(std::string_view text, Tilpet& t) {
    if (text.size() != 2 || text[0] < '1' || text[0] > '9' || text[1] == '\0') return false;
    const char* suit = std::strchr(kSuits, text[1]);
    if (!suit) return false;
    const int color = static_cast<int>(suit - kSuits);
    const int rank = text[0] - '0';
    if (rank > kSuitRanks[color]) return false;
    t.color = static_cast<unsigned char>(color);
    t.value = static_cast<unsigned char>(rank - 1);
    return true;
}

Json tile_json(Tilpet t) {
    if (t.color > 4 || t.value >= kSuitRanks[t.color]) return Json();
    const char text[3] = {static_cast<char>('1' + t.value), kSuits[t.color], '\0'};
    return Json(text);
}

bool rule_set_of(const std::string& name, game::RuleSet& out) {
    for (const RuleName& r : kRuleSets)
        if (name == r.name) {
            out = r.rules;
            return true;
        }
    return false;
}

bool parse_request(std::string_view text, Request& r, std::string& reason, std::string& message) {
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        reason = "bad_json";
        message = "a message is one JSON object";
        return false;
    }
    auto v = j.find("v");
    if (v == j.end() || !v->is_number_integer() || v->get<long long>() != kProtocol) {
        reason = "bad_version";
        message = "this server speaks version 1: \"v\":1";
        return false;
    }
    auto type = j.find("type");
    static constexpr std::pair<const char*, RequestType> kTypes[] = {
        {"lobby", RequestType::Lobby}, {"create", RequestType::Create}, {"join", RequestType::Join},
        {"leave", RequestType::Leave}, {"watch", RequestType::Watch},   {"act", RequestType::Act},
        {"ping", RequestType::Ping}};
    bool known = false;
    if (type != j.end() && type->is_string())
        for (const auto& t : kTypes)
            if (*type == t.first) {
                r.type = t.second;
                known = true;
            }
    if (!known) {
        reason = "unknown_type";
        message = "unknown message type";
        return false;
    }
    Fields f{j, reason, message};
    switch (r.type) {
        case RequestType::Create: return parse_create(j, r, f);
        case RequestType::Join:
            if (!f.text("table", r.table, 64) || !f.integer("seat", r.seat, -1000, 1000) ||
                !f.text("name", r.name, kMaxNameBytes) || !f.text("token", r.token, 64))
                return false;
            if (!r.token.empty() && (r.token.size() != 32 || !is_hex(r.token)))
                return f.fail("token", "the 32 hexadecimal digits given by joined");
            if (r.token.empty() && (r.table.empty() || !j.contains("seat")))
                return f.fail("table", "given with a seat, or a token instead");
            return true;
        case RequestType::Watch:
            if (!f.text("table", r.table, 64)) return false;
            if (r.table.empty()) return f.fail("table", "a table's name from the lobby");
            return true;
        case RequestType::Act: return parse_act(j, r, f);
        case RequestType::Ping:
            if (j.contains("id")) r.id = j["id"];
            return true;
        default: return true;
    }
}

void claimed_tiles(const game::Event* events, int count, TableFacts& facts) {
    int made[kSeats] = {};
    for (auto& row : facts.claimed)
        for (Tilpet& t : row) t = Tilpet{TILE_COLOR_EMPTY, 0};
    for (int i = 0; i < count; ++i) {
        const game::Event& e = events[i];
        const bool claim = e.kind == EventKind::Pung || e.kind == EventKind::Kong || e.kind == EventKind::Chow;
        if ((!claim && e.kind != EventKind::ConcealedKong) || e.seat < 0 || e.seat >= kSeats) continue;
        if (made[e.seat] < 4) facts.claimed[e.seat][made[e.seat]] = claim ? e.tile : Tilpet{TILE_COLOR_EMPTY, 0};
        ++made[e.seat];
    }
}

Json seat_holder_json(int seat, const SeatHolder& h) {
    Json j{{"seat", seat}};
    switch (h.kind) {
        case SeatHolder::Person:
            j["player"] = "person";
            j["name"] = h.name;
            j["connected"] = h.connected;
            break;
        case SeatHolder::Bot:
            j["player"] = "bot";
            j["bot"] = h.bot;
            break;
        default:
            j["player"] = "open";
            j["bot"] = h.bot;
            break;
    }
    return j;
}

std::string observation_message(const game::Observation& obs, const TableFacts& facts, const game::Action* legal,
                                int legal_count, const game::Event* events, int event_count, long deadline_ms) {
    static constexpr const char* kPhases[3] = {"turn", "claim", "finished"};
    const bool seated = obs.seat >= 0 && obs.seat < kSeats;
    Json j{{"v", kProtocol},
           {"type", "observation"},
           {"table", *facts.table},
           {"hand", facts.hand},
           {"seat", seat_or_null(obs.seat)},
           {"phase", kPhases[static_cast<int>(obs.phase) % 3]},
           {"to_act", seat_or_null(obs.to_act)},
           {"step", obs.steps},
           {"dealer", obs.dealer},
           {"prevalent", kWinds[(facts.hand / kSeats) % kSeats]},
           {"winds", winds_json(obs.dealer)},
           {"wall_left", obs.wall_left},
           {"turns", obs.turns}};
    if (seated) {
        j["concealed"] = tiles_json(obs.record.HandCard, obs.record.HandCardNums);
        j["drawn"] = obs.has_drawn ? tile_json(obs.drawn) : Json();
    }
    j["offer"] = obs.offer ? Json{{"tile", tile_json(obs.offered)}, {"by", obs.offered_by}, {"robbing", obs.robbing}}
                           : Json();
    Json seats = Json::array();
    for (int s = 0; s < kSeats; ++s) {
        const game::SeatView& v = obs.seats[s];
        Json seat = seat_holder_json(s, (*facts.holders)[s]);
        seat["concealed_count"] = v.concealed_count;
        seat["has_drawn"] = v.has_drawn;
        Json melds = Json::array();
        for (int m = 0; m < v.meld_count; ++m) melds.push_back(meld_json(v.melds[m], facts.claimed[s][m]));
        seat["melds"] = std::move(melds);
        Json river = Json::array();
        for (int d = 0; d < v.discard_count; ++d)
            river.push_back(Json{{"tile", tile_json(v.discards[d])}, {"claimed", v.claimed[d]}});
        seat["river"] = std::move(river);
        seat["flowers"] = tiles_json(v.flowers, v.flower_count);
        seat["hand_score"] = v.score;
        seat["match_score"] = (*facts.match_scores)[s];
        seats.push_back(std::move(seat));
    }
    j["seats"] = std::move(seats);
    Json acts = Json::array();
    for (int i = 0; seated && i < legal_count; ++i) acts.push_back(action_json(legal[i]));
    j["legal"] = std::move(acts);
    j["deadline_ms"] = deadline_ms >= 0 && legal_count > 0 ? Json(deadline_ms) : Json();
    Json evs = Json::array();
    for (int i = 0; i < event_count; ++i) evs.push_back(event_json(events[i], obs.seat));
    j["events"] = std::move(evs);
    return j.dump();
}

std::string hand_end_message(const game::Table& table, const TableFacts& facts,
                             const std::array<int, kSeats>& scores_after, long next_hand_ms) {
    const game::Result& r = table.result();
    const bool won = !r.exhausted && r.winner != game::kNoSeat;
    char seed[17];
    std::snprintf(seed, sizeof seed, "%016llx", static_cast<unsigned long long>(table.seed()));
    Json result{{"exhausted", r.exhausted},
                {"winner", seat_or_null(r.winner)},
                {"paid_by", seat_or_null(r.paid_by)},
                {"self_drawn", r.self_drawn},
                {"robbed_kong", r.robbed_kong},
                {"winning_tile", won ? tile_json(r.winning_tile) : Json()},
                {"kinds", kinds_json(r.kinds)},
                {"hand_points", r.hand_points}};
    // The Official rules' fans of the win, largest first.
    if (table.options().rules == game::RuleSet::Official) {
        Json fans = Json::array();
        for (int i = 0; i < r.fan_count; ++i)
            fans.push_back(Json{{"fan", game::official_fan_name(r.fans[i].fan)},
                                {"value", game::official_fan_value(r.fans[i].fan)},
                                {"count", r.fans[i].count}});
        result["fans"] = std::move(fans);
    }
    Json bonus = Json::array(), win = Json::array(), total = Json::array();
    for (int s = 0; s < kSeats; ++s) {
        bonus.push_back(r.bonuses[s]);
        win.push_back(r.scores[s] - r.bonuses[s]);
        total.push_back(r.scores[s]);
    }
    // Every hand revealed: the referee's view, now that nothing is hidden.
    const game::Observation all = table.observation(game::kNoSeat);
    Json hands = Json::array();
    for (int s = 0; s < kSeats; ++s) {
        const game::SeatState& st = table.seat(s);
        Json melds = Json::array();
        int m = 0;
        for (int k = 0; k < 4; ++k) {
            const int type = st.record.ShowType[k];
            if (type == SHOW_TYPE_NULL) continue;
            melds.push_back(Json{{"kind", meld_kind(static_cast<SHOW_TYPE>(type))},
                                 {"tiles", tiles_json(st.record.ShowCard[k], st.record.ShowCardNums[k])},
                                 {"claimed", tile_json(facts.claimed[s][m])},
                                 {"from", st.meld_from[k]}});
            ++m;
        }
        hands.push_back(Json{{"seat", s},
                             {"concealed", tiles_json(st.record.HandCard, st.record.HandCardNums)},
                             {"drawn", st.has_drawn ? tile_json(st.drawn) : Json()},
                             {"melds", std::move(melds)},
                             {"flowers", tiles_json(all.seats[s].flowers, all.seats[s].flower_count)}});
    }
    Json j{{"v", kProtocol},
           {"type", "hand_end"},
           {"table", *facts.table},
           {"hand", facts.hand},
           {"seed", seed},
           {"result", std::move(result)},
           {"points", Json{{"bonus", std::move(bonus)}, {"win", std::move(win)}, {"total", std::move(total)}}},
           {"match_scores", scores_after},
           {"hands", std::move(hands)},
           {"log", *facts.table + "/" + std::to_string(facts.hand)},
           {"next_hand_ms", next_hand_ms >= 0 ? Json(next_hand_ms) : Json()}};
    return j.dump();
}

std::string message(const char* type, Json body) {
    body["v"] = kProtocol;
    body["type"] = type;
    return body.dump();
}

std::string refusal(const char* request, const char* reason, const std::string& text) {
    return message("refused", Json{{"request", request}, {"reason", reason}, {"message", text}});
}

std::string protocol_error(const std::string& reason, const std::string& text) {
    return message("error", Json{{"reason", reason}, {"message", text}});
}

}  // namespace server
}  // namespace tilpet
