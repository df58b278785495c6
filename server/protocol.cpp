/*
 * Turns client text into a Request and game state into the JSON text sent back. parse_request
 * checks the envelope (object, version, type), then passes the type's own fields to parse_create,
 * parse_act or the Fields checks, which fill the Request or, on failure, the reason and message.
 * Observations are appended straight to a string by Writer, while the end of a hand and the
 * smaller messages are built as Json trees and dumped. claimed_tiles must have filled the
 * TableFacts from the hand's events before either kind of state message is written, since both
 * read facts.claimed.
 */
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

// The index of a letter is the tile's color, so the order must match kSuitRanks: 's' stands at
// index 2 and means color 2.
constexpr char kSuits[] = "mpszf";
// Ranks run from 1 to this count. A Tilpet's value is the rank minus one, so color 3 holds values
// 0 to 6.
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

// Starts at 1, so "none" and unknown words alike come back as None. No error is reported here; the
// room's check against the legal actions comes later.
ChowShape shape_of(const std::string& s) {
    for (int i = 1; i < 4; ++i)
        if (s == kShapes[i]) return static_cast<ChowShape>(i == 1 ? EAT_TYPE_LOW : i == 2 ? EAT_TYPE_MIDDLE : EAT_TYPE_HIGH);
    return ChowShape::None;
}

const char* shape_name(ChowShape s) {
    return s == ChowShape::Low ? "low" : s == ChowShape::Middle ? "middle" : s == ChowShape::High ? "high" : "none";
}

// strchr also matches its string's terminating zero, so a NUL inside the text is excluded by hand.
// Capitals fail. An empty string passes, so the caller has to check the length itself.
bool is_hex(const std::string& s) {
    for (char c : s)
        if (!std::strchr("0123456789abcdef", c) || c == '\0') return false;
    return true;
}

// Optional fields of a request: absent is fine, a wrong type is not.
struct Fields {
    // Refers to the document local to parse_request, so a Fields must not outlive that call.
    const Json& j;
    std::string& reason;
    std::string& message;

    // Returns false so that a check can report and give up in one statement. A later call replaces
    // the text of an earlier one, as parse_act does for "step".
    bool fail(const char* key, const char* what) {
        reason = "bad_field";
        message = std::string("\"") + key + "\" must be " + what;
        return false;
    }
    // Leaves out untouched when the key is absent or null, so the Request's default stands. max
    // counts bytes, not characters: 40 bytes hold at most 20 two-byte letters.
    bool text(const char* key, std::string& out, std::size_t max) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return true;
        if (!it->is_string() || it->get_ref<const std::string&>().size() > max) return fail(key, "a short string");
        out = it->get<std::string>();
        return true;
    }
    // Unlike text(), this refuses null: the key is present and its value is not a boolean.
    bool flag(const char* key, bool& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_boolean()) return fail(key, "true or false");
        out = it->get<bool>();
        return true;
    }
    // The bounds are tested as long long before narrowing to int, so 5000000000 is refused rather
    // than cut down to some smaller number. Null and 3.0 are refused too, as neither is held as an
    // integer.
    bool integer(const char* key, int& out, int lo, int hi) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi)
            return fail(key, "a whole number in range");
        out = it->get<int>();
        return true;
    }
};

// On false the settings may be partly filled and should not be used. Rule and bot names are
// checked for type and length only, and the hand count against a wide range; whether they make
// sense for a table is not decided here.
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
        // A null leaves the seat's entry as it was. The Room constructor takes an empty entry for
        // a seat open to people, and an empty string is refused below, so null is the way to ask
        // for one.
        if (b.is_null()) continue;
        if (!b.is_string() || b.get_ref<const std::string&>().empty() || b.get_ref<const std::string&>().size() > 16)
            return f.fail("bots", "an array of four names or nulls");
        s.bots[i] = b.get<std::string>();
    }
    return true;
}

// The seat is not read from the message: Room::act sets it from the connection's own seat.
bool parse_act(const Json& j, Request& r, Fields& f) {
    // integer() accepts an absent key, so without the contains() test a missing step would pass
    // with the default of -1.
    if (!j.contains("step") || !f.integer("step", r.step, 0, game::kMaxSteps)) return f.fail("step", "the observation's step");
    auto a = j.find("action");
    if (a == j.end() || !a->is_object()) return f.fail("action", "one of the legal actions");
    auto kind = a->find("kind");
    auto tile = a->find("tile");
    if (kind == a->end() || !kind->is_string()) return f.fail("action", "one of the legal actions");
    bool found = false;
    // Compares with the names action_name() gives, the same ones observation_message writes, so a
    // client can send back a legal action as it received it.
    for (int k = 0; k < game::kActionKinds; ++k)
        if (*kind == game::action_name(static_cast<ActionKind>(k))) {
            r.action.kind = static_cast<ActionKind>(k);
            found = true;
        }
    if (!found) return f.fail("action", "one of the legal actions");
    // The tile is required whichever kind was named, and a null or malformed one fails the
    // request.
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

// Anything outside 0 to 3 is written as null, so clients need no special number for "nobody".
Json seat_or_null(int s) { return s >= 0 && s < kSeats ? Json(s) : Json(); }

// Bit b of the mask stands for name b: kinds 5, binary 101, gives the names of bits 0 and 2 in
// that order.
Json kinds_json(unsigned kinds) {
    Json a = Json::array();
    for (int b = 0; b < game::kWinKinds; ++b)
        if (kinds & (1u << b)) a.push_back(game::win_bit_name(b));
    return a;
}

}  // namespace

// "5m" gives color 0 and value 4; "8z" is refused because that suit has 7 ranks, while "8f"
// passes. t is written after the last check, so it is unchanged on false.
bool parse_tile(std::string_view text, Tilpet& t) {
    // The NUL test matters because strchr would match the end of kSuits and yield color 5, past
    // the end of kSuitRanks.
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

// The reverse of parse_tile: color 2 with value 4 gives "5s". The color is tested first because it
// indexes kSuitRanks.
Json tile_json(Tilpet t) {
    if (t.color > 4 || t.value >= kSuitRanks[t.color]) return Json();
    const char text[3] = {static_cast<char>('1' + t.value), kSuits[t.color], '\0'};
    return Json(text);
}

// The match is exact, capitals included, and out keeps its old value when the name is unknown.
bool rule_set_of(const std::string& name, game::RuleSet& out) {
    for (const RuleName& r : kRuleSets)
        if (name == r.name) {
            out = r.rules;
            return true;
        }
    return false;
}

// Checks run from the outside in and the first failure decides the reason. r.type is set before
// the type's fields are read, so after bad_field the caller can still tell which request it was.
bool parse_request(std::string_view text, Request& r, std::string& reason, std::string& message) {
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which the next test catches.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        reason = "bad_json";
        message = "a message is one JSON object";
        return false;
    }
    auto v = j.find("v");
    // The version has to be an integer, so 1.0 and "1" are both refused.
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
        // Seats from -1000 to 1000 get through here; Room::join answers those outside 0 to 3 with
        // its own bad_seat refusal.
        case RequestType::Join:
            if (!f.text("table", r.table, 64) || !f.integer("seat", r.seat, -1000, 1000) ||
                !f.text("name", r.name, kMaxNameBytes) || !f.text("token", r.token, 64))
                return false;
            // 32 lowercase digits are what hex() in room.cpp makes of a token's 16 random bytes.
            if (!r.token.empty() && (r.token.size() != 32 || !is_hex(r.token)))
                return f.fail("token", "the 32 hexadecimal digits given by joined");
            // Without a token both the table and the seat must be named. With one they may be left
            // out, though the checks above still apply to them if given.
            if (r.token.empty() && (r.table.empty() || !j.contains("seat")))
                return f.fail("table", "given with a seat, or a token instead");
            return true;
        case RequestType::Watch:
            if (!f.text("table", r.table, 64)) return false;
            if (r.table.empty()) return f.fail("table", "a table's name from the lobby");
            return true;
        case RequestType::Act: return parse_act(j, r, f);
        case RequestType::Ping:
            // The id may be any JSON value and is kept uninterpreted.
            if (j.contains("id")) r.id = j["id"];
            return true;
        default: return true;
    }
}

// made starts at zero, so events must begin at the start of the hand: passing only the newest
// would put later melds into the first entries. A count of 0 just clears the rows, as start_hand
// does.
void claimed_tiles(const game::Event* events, int count, TableFacts& facts) {
    int made[kSeats] = {};
    for (auto& row : facts.claimed)
        for (Tilpet& t : row) t = Tilpet{TILE_COLOR_EMPTY, 0};
    for (int i = 0; i < count; ++i) {
        const game::Event& e = events[i];
        const bool claim = e.kind == EventKind::Pung || e.kind == EventKind::Kong || e.kind == EventKind::Chow;
        if ((!claim && e.kind != EventKind::ConcealedKong) || e.seat < 0 || e.seat >= kSeats) continue;
        // A concealed kong stores the empty tile but still uses up its entry, so later melds keep
        // their place: a pung of 5m, a concealed kong and a chow on 3p give 5m, none, 3p. The test
        // against 4 keeps the write inside the row.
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

namespace {

// The observation is the message sent most: written straight into one
// string, with only the people's names passed through the JSON library's
// escaping.
class Writer {
public:
    // The string is held by reference and must outlive the Writer. Nesting is not checked, so each
    // open() needs its own close() with the matching bracket.
    explicit Writer(std::string& out) : m_out(out) {}
    // Adds no comma and leaves m_fresh alone; the other methods use it once the separator is
    // settled.
    Writer& raw(std::string_view s) {
        m_out.append(s.data(), s.size());
        return *this;
    }
    // Separates itself from the previous member, then marks the place fresh so that its value gets
    // no comma: key("a").number(1).key("b").number(2) writes "a":1,"b":2.
    Writer& key(std::string_view k) {
        comma();
        m_out += '"';
        raw(k);
        m_out += "\":";
        m_fresh = true;
        return *this;
    }
    Writer& number(long long v) {
        // The longest long long takes 20 characters with its sign, so 24 leaves room for the
        // terminator.
        char buf[24];
        const int n = std::snprintf(buf, sizeof buf, "%lld", v);
        comma();
        m_out.append(buf, static_cast<std::size_t>(n));
        return *this;
    }
    Writer& boolean(bool b) {
        comma();
        raw(b ? "true" : "false");
        return *this;
    }
    Writer& null() {
        comma();
        raw("null");
        return *this;
    }
    Writer& word(std::string_view s) {  // a string of our own: no escaping needed
        comma();
        m_out += '"';
        raw(s);
        m_out += '"';
        return *this;
    }
    Writer& text(const std::string& s) {  // anything a client sent
        comma();
        // dump() supplies the surrounding quotes as well as the escapes, so none are added here.
        raw(Json(s).dump());
        return *this;
    }
    // Keeps to the same bounds as tile_json. null() writes its own comma, so the early return
    // leaves the separators right.
    Writer& tile(Tilpet t) {
        if (t.color > 4 || t.value >= kSuitRanks[t.color]) return null();
        const char text[2] = {static_cast<char>('1' + t.value), kSuits[t.color]};
        return word(std::string_view(text, 2));
    }
    Writer& seat(int s) { return s >= 0 && s < kSeats ? number(s) : null(); }
    Writer& open(char c) {
        comma();
        m_out += c;
        m_fresh = true;
        return *this;
    }
    // A closed container counts as a written value, even an empty one, so whatever follows it gets
    // a comma.
    Writer& close(char c) {
        m_out += c;
        m_fresh = false;
        return *this;
    }
    Writer& tiles(const Tilpet* t, int n) {
        open('[');
        for (int i = 0; i < n; ++i) tile(t[i]);
        return close(']');
    }

private:
    void comma() {
        if (!m_fresh) m_out += ',';
        m_fresh = false;
    }
    std::string& m_out;
    // True at the start and right after an opening bracket or a key, the places where no comma may
    // stand.
    bool m_fresh = true;
};

// Adds members to an object the caller has already opened. Its cases mirror seat_holder_json, so a
// change to one belongs in the other.
void write_holder(Writer& w, const SeatHolder& h) {
    switch (h.kind) {
        case SeatHolder::Person:
            w.key("player").word("person").key("name").text(h.name).key("connected").boolean(h.connected);
            break;
        case SeatHolder::Bot: w.key("player").word("bot").key("bot").word(h.bot); break;
        default: w.key("player").word("open").key("bot").word(h.bot); break;
    }
}

// What e.detail means depends on the kind: which bonus, whether a draw came from the back, or the
// shape of a chow.
void write_event(Writer& w, const game::Event& e, game::Seat recipient) {
    w.open('{').key("kind").word(game::event_name(e.kind)).key("seat").seat(e.seat);
    const bool own = recipient == e.seat;
    switch (e.kind) {
        case EventKind::Deal:
        case EventKind::Win:
        case EventKind::Exhausted: break;
        case EventKind::Bonus: w.key("bonus").word(game::bonus_name(static_cast<game::BonusKind>(e.detail))); break;
        case EventKind::Draw:
            w.key("from_back").boolean(e.detail != 0);
            // Other recipients learn that the seat drew, but not which tile.
            if (own) w.key("tile").tile(e.tile);
            break;
        case EventKind::ConcealedKong:
            if (own) w.key("tile").tile(e.tile);
            break;
        case EventKind::Chow:
            w.key("shape").word(shape_name(static_cast<ChowShape>(e.detail)));
            // A chow goes on to write the tile and the giver, as a pung or kong does.
            [[fallthrough]];
        case EventKind::Pung:
        case EventKind::Kong: w.key("tile").tile(e.tile).key("from").seat(e.from); break;
        // Kinds without a case of their own show their tile to every recipient, so a new kind with
        // something to hide needs a case above.
        default: w.key("tile").tile(e.tile); break;
    }
    w.close('}');
}

}  // namespace

// facts.table, holders and match_scores are dereferenced untested and must be set. Room::facts()
// leaves holders for its callers to fill in.
std::string observation_message(const game::Observation& obs, const TableFacts& facts, const game::Action* legal,
                                int legal_count, const game::Event* events, int event_count, long deadline_ms) {
    static constexpr const char* kPhases[3] = {"turn", "claim", "finished"};
    const bool seated = obs.seat >= 0 && obs.seat < kSeats;
    std::string out;
    out.reserve(3072);
    Writer w(out);
    w.open('{').key("v").number(kProtocol).key("type").word("observation").key("table").word(*facts.table);
    w.key("hand").number(facts.hand).key("seat").seat(obs.seat);
    w.key("phase").word(kPhases[static_cast<int>(obs.phase) % 3]).key("to_act").seat(obs.to_act);
    w.key("step").number(obs.steps).key("dealer").number(obs.dealer);
    // The wind moves on every four hands: hand 5 gives 5 / 4 = 1, "south". Room::options_for uses
    // the same formula for the engine, and the two must agree.
    w.key("prevalent").word(kWinds[(facts.hand / kSeats) % kSeats]);
    w.key("winds").open('[');
    // Winds count from the dealer: with dealer 2, seat 2 is "east" and seat 0 gets (0 - 2 + 4) % 4
    // = 2, "west". Adding kSeats keeps the remainder from going negative.
    for (int s = 0; s < kSeats; ++s) w.word(kWinds[(s - obs.dealer + kSeats) % kSeats]);
    w.close(']').key("wall_left").number(obs.wall_left).key("turns").number(obs.turns);
    // A spectator's message lacks these two keys altogether rather than carrying nulls.
    if (seated) {
        w.key("concealed").tiles(obs.record.HandCard, obs.record.HandCardNums);
        w.key("drawn");
        if (obs.has_drawn)
            w.tile(obs.drawn);
        else
            w.null();
    }
    w.key("offer");
    if (obs.offer)
        w.open('{').key("tile").tile(obs.offered).key("by").number(obs.offered_by).key("robbing").boolean(obs.robbing).close('}');
    else
        w.null();
    w.key("seats").open('[');
    for (int s = 0; s < kSeats; ++s) {
        const game::SeatView& v = obs.seats[s];
        w.open('{').key("seat").number(s);
        write_holder(w, (*facts.holders)[s]);
        w.key("concealed_count").number(v.concealed_count).key("has_drawn").boolean(v.has_drawn);
        w.key("melds").open('[');
        for (int m = 0; m < v.meld_count; ++m) {
            const game::MeldView& meld = v.melds[m];
            w.open('{').key("kind").word(meld_kind(meld.kind)).key("tiles").tiles(meld.tiles, meld.count);
            // Pairs meld m with entry m of the claimed row, which works because claimed_tiles
            // numbers the melds in the order they were made.
            w.key("claimed").tile(facts.claimed[s][m]).key("from").number(meld.from).close('}');
        }
        w.close(']').key("river").open('[');
        for (int d = 0; d < v.discard_count; ++d)
            w.open('{').key("tile").tile(v.discards[d]).key("claimed").boolean(v.claimed[d]).close('}');
        w.close(']').key("flowers").tiles(v.flowers, v.flower_count);
        // match_score leaves out the hand in progress until Room::end_hand adds it.
        w.key("hand_score").number(v.score).key("match_score").number((*facts.match_scores)[s]).close('}');
    }
    w.close(']').key("legal").open('[');
    // Testing seated here keeps the list empty for a spectator whatever count was passed.
    for (int i = 0; seated && i < legal_count; ++i) {
        const game::Action& a = legal[i];
        w.open('{').key("kind").word(game::action_name(a.kind)).key("tile").tile(a.tile);
        if (a.kind == ActionKind::Chow) w.key("shape").word(shape_name(a.shape));
        w.close('}');
    }
    w.close(']').key("deadline_ms");
    if (deadline_ms >= 0 && legal_count > 0)
        w.number(deadline_ms);
    else
        w.null();
    w.key("events").open('[');
    for (int i = 0; i < event_count; ++i) write_event(w, events[i], obs.seat);
    w.close(']').close('}');
    return out;
}

std::string hand_end_message(const game::Table& table, const TableFacts& facts,
                             const std::array<int, kSeats>& scores_after, long next_hand_ms) {
    const game::Result& r = table.result();
    const bool won = !r.exhausted && r.winner != game::kNoSeat;
    // The seed goes out as text because many JSON readers round integers above 2^53. It is padded
    // to 16 digits, so 255 becomes "00000000000000ff", and the 17th character is the terminator.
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
        // The scores already include the bonuses: a total of 30 with a bonus of 4 leaves 26 for
        // the win.
        win.push_back(r.scores[s] - r.bonuses[s]);
        total.push_back(r.scores[s]);
    }
    // Every hand revealed: the referee's view, now that nothing is hidden.
    const game::Observation all = table.observation(game::kNoSeat);
    Json hands = Json::array();
    for (int s = 0; s < kSeats; ++s) {
        const game::SeatState& st = table.seat(s);
        Json melds = Json::array();
        // m counts melds while k counts slots, which may have gaps: if slot 0 is empty, the meld
        // in slot 1 takes claimed[s][0] but still meld_from[1].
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

// v and type are set last and replace members of the same name. The body has to be an object or
// null, as indexing another kind of value by name throws.
std::string message(const char* type, Json body) {
    body["v"] = kProtocol;
    body["type"] = type;
    return body.dump();
}

// Names the request it answers, which protocol_error does not.
std::string refusal(const char* request, const char* reason, const std::string& text) {
    return message("refused", Json{{"request", request}, {"reason", reason}, {"message", text}});
}

std::string protocol_error(const std::string& reason, const std::string& text) {
    return message("error", Json{{"reason", reason}, {"message", text}});
}

}  // namespace server
}  // namespace tilpet
