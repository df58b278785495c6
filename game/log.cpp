// Game logs as JSON lines, and their replay.
#include <tilpet/game.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tilpet {
namespace game {
namespace {

// Writes a played hand as JSON lines and plays such a log back on a table. write_log puts out a
// header, the events and decisions in the order they happened, and the result of a finished hand.
// replay sets the table up from the header, feeds it the action lines alone, then has write_log
// write the hand again and compares the two texts. Event and result lines are therefore never
// parsed, but a difference in them still fails the replay. A change to the written text, even to
// the order of fields, makes older logs fail that comparison.
constexpr const char* kActionNames[kActionKinds] = {"discard", "concealed_kong", "added_kong", "self_drawn_win",
                                                    "claim_win", "pung", "kong", "chow", "pass"};
// Indexed by the value of EventKind, so the order must follow the enum.
constexpr const char* kEventNames[kEventKinds] = {"deal", "flower", "bonus", "draw", "discard", "concealed_kong",
                                                  "added_kong", "pung", "kong", "chow", "win", "exhausted"};
// The table's win-kind bits are the kinds table's order: HU_TYPE_NORMAL to
// HU_TYPE_7DOUBLE at bits 0 to 5, then the two special hands.
constexpr bool kinds_in_bit_order() {
    // Compares row pointers: the row found for each HU_TYPE must be the very row at its bit
    // position.
    for (int k = HU_TYPE_NORMAL; k <= HU_TYPE_7DOUBLE; ++k)
        if (win_kind_of(static_cast<HU_TYPE>(k)) != win_kind_at(k - HU_TYPE_NORMAL)) return false;
    // The two special hands lie outside the HU_TYPE range checked above, so they are checked by
    // their answer bits.
    return win_kind_at(6)->answer_bit == kWinThirteenOrphans && win_kind_at(7)->answer_bit == kWinKnitted;
}
// append_kinds names bit k by entry k of the table, so a reordered table would log wrong win
// kinds; this stops the build instead.
static_assert(kinds_in_bit_order(), "win-kind bits and the kinds table disagree");

constexpr const char* kBonusNames[kBonusKinds] = {"four_joys", "plain", "suit_missing", "six_six"};
// A letter's position is the tile's color: "3p" is color 1, value 2. tile_text and parse_tile both
// rely on it.
constexpr char kSuitLetters[] = "mpszf";

// parse_action reads back the words low, middle and high, so both places must change together.
const char* shape_name(ChowShape s) {
    return s == ChowShape::Low ? "low" : s == ChowShape::Middle ? "middle" : s == ChowShape::High ? "high" : "none";
}

void append_int(std::string& out, long long v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%lld", v);
    out += buf;
}

// Starts with a comma, so the object must already hold its first member.
void append_field(std::string& out, const char* key, long long v) {
    out += ",\"";
    out += key;
    out += "\":";
    append_int(out, v);
}

// The text goes out unescaped and field() reads it back up to the next quote, so it must hold no
// quote or backslash.
void append_field(std::string& out, const char* key, const char* text) {
    out += ",\"";
    out += key;
    out += "\":\"";
    out += text;
    out += '"';
}

void append_tile(std::string& out, const char* key, Tilpet t) {
    char text[3];
    tile_text(t, text);
    append_field(out, key, text);
}

// Bit k of the mask gives the token of entry k: a mask of 5 lists entries 0 and 2, and a mask of 0
// gives an empty list.
void append_kinds(std::string& out, unsigned kinds) {
    out += ",\"kinds\":[";
    bool first = true;
    for (int k = 0; k < kWinKinds; ++k) {
        if (!(kinds & (1u << k))) continue;
        out += first ? "\"" : ",\"";
        out += tilpet::kWinKindNames[k].token;
        out += '"';
        first = false;
    }
    out += ']';
}

// write_events asks for the step; write_log leaves it out, since there an event's place among the
// action lines shows it.
void append_event(std::string& out, const Event& e, bool with_step) {
    out += "{\"event\":\"";
    out += event_name(e.kind);
    out += '"';
    if (with_step) append_field(out, "step", e.step);
    if (e.seat != kNoSeat) append_field(out, "seat", e.seat);
    // The meaning of e.detail depends on the kind: the rule set of a deal, the bonus, the shape of
    // a chow, the win-kind bits, or for a draw whether the tile came from the end.
    switch (e.kind) {
        case EventKind::Deal: append_field(out, "rules", rule_set_name(static_cast<RuleSet>(e.detail))); break;
        case EventKind::Bonus: append_field(out, "bonus", bonus_name(static_cast<BonusKind>(e.detail))); break;
        case EventKind::Draw:
            append_tile(out, "tile", e.tile);
            if (e.detail) out += ",\"from_end\":true";
            break;
        case EventKind::Chow:
            append_tile(out, "tile", e.tile);
            append_field(out, "from", e.from);
            append_field(out, "shape", shape_name(static_cast<ChowShape>(e.detail)));
            break;
        case EventKind::Pung:
        case EventKind::Kong:
            append_tile(out, "tile", e.tile);
            append_field(out, "from", e.from);
            break;
        case EventKind::Win:
            append_tile(out, "tile", e.tile);
            append_field(out, "from", e.from);
            append_kinds(out, e.detail);
            break;
        case EventKind::Exhausted: break;
        default: append_tile(out, "tile", e.tile); break;
    }
    out += "}\n";
}

void append_action(std::string& out, const Action& a) {
    out += "{\"action\":\"";
    out += action_name(a.kind);
    out += '"';
    append_field(out, "seat", a.seat);
    // The tile is written for every kind of action, a pass too, because parse_action refuses a
    // line without one.
    append_tile(out, "tile", a.tile);
    if (a.kind == ActionKind::Chow) append_field(out, "shape", shape_name(a.shape));
    out += "}\n";
}

void append_result(std::string& out, const Table& t) {
    const Result& r = t.result();
    out += "{\"result\":\"";
    out += r.exhausted ? "draw" : "win";
    out += '"';
    // An exhausted hand has no winner, tile or kinds to report; its line carries just the scores
    // and the counts.
    if (!r.exhausted) {
        append_field(out, "winner", r.winner);
        append_field(out, "paid_by", r.paid_by);
        append_tile(out, "tile", r.winning_tile);
        append_kinds(out, r.kinds);
        append_field(out, "points", r.hand_points);
        if (r.robbed_kong) out += ",\"robbed_kong\":true";
        if (t.options().rules == RuleSet::Official) {
            out += ",\"fans\":[";
            for (int i = 0; i < r.fan_count; ++i) {
                out += i ? ",{\"fan\":\"" : "{\"fan\":\"";
                out += official_fan_name(r.fans[i].fan);
                out += '"';
                append_field(out, "value", official_fan_value(r.fans[i].fan));
                append_field(out, "count", r.fans[i].count);
                out += '}';
            }
            out += ']';
        }
    }
    out += ",\"scores\":[";
    for (Seat s = 0; s < kSeats; ++s) {
        if (s) out += ',';
        append_int(out, r.scores[s]);
    }
    out += "],\"turns\":";
    append_int(out, t.turns());
    append_field(out, "claims", t.claims());
    append_field(out, "steps", t.step_count());
    out += "}\n";
}

// ---- Reading back: only the fields this file writes -----------------

// The text after "key": in a one-line object, up to the next , or } (or
// the closing quote of a string).
bool field(std::string_view line, const char* key, std::string_view& value) {
    char pattern[40];
    std::snprintf(pattern, sizeof pattern, "\"%s\":", key);
    // Takes the first match in the line. The closing quote and colon in the pattern keep a string
    // value that equals the key from matching.
    const std::size_t at = line.find(pattern);
    if (at == std::string_view::npos) return false;
    std::size_t p = at + std::strlen(pattern);
    if (p < line.size() && line[p] == '"') {
        const std::size_t end = line.find('"', p + 1);
        if (end == std::string_view::npos) return false;
        value = line.substr(p + 1, end - p - 1);
        return true;
    }
    // A bare number or word ends at the next comma or brace, so in {"game":7,"seed":42} the key
    // seed gives 42. The value is a view into the line, not a copy.
    std::size_t end = p;
    while (end < line.size() && line[end] != ',' && line[end] != '}') ++end;
    value = line.substr(p, end - p);
    return true;
}

// Leaves out untouched on failure; replay relies on this to tell a missing version from a wrong
// one. 20 digits are enough for the largest 64-bit value.
bool number(std::string_view line, const char* key, unsigned long long& out) {
    std::string_view v;
    if (!field(line, key, v) || v.empty() || v.size() > 20) return false;
    unsigned long long n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return false;
        const unsigned long long next = n * 10 + static_cast<unsigned>(c - '0');
        // A product that wrapped no longer divides back to n. For 18446744073709551616 the last
        // digit turns 1844674407370955161 into 0, and 0 / 10 is not n.
        if (next / 10 != n) return false;  // beyond 64 bits
        n = next;
    }
    out = n;
    return true;
}

bool flag(std::string_view line, const char* key, bool& out) {
    std::string_view v;
    if (!field(line, key, v) || (v != "true" && v != "false")) return false;
    out = v == "true";
    return true;
}

bool parse_tile(std::string_view text, Tilpet& t) {
    if (text.size() != 2 || text[0] < '1' || text[0] > '9') return false;
    const char* suit = std::strchr(kSuitLetters, text[1]);
    // strchr also finds the terminating null when asked for a null character, which is no suit.
    if (!suit || !*suit) return false;
    t.color = static_cast<unsigned char>(suit - kSuitLetters);
    t.value = static_cast<unsigned char>(text[0] - '1');
    return true;
}

// Turns a name back into the enum value at its index, so the table must be in enum order. Without
// a match, out keeps its value.
template <typename E, std::size_t N>
bool lookup(std::string_view name, const char* const (&names)[N], E& out) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i]) {
            out = static_cast<E>(i);
            return true;
        }
    return false;
}

bool parse_action(std::string_view line, Action& a) {
    std::string_view kind, tile, shape;
    unsigned long long seat = 0;
    if (!field(line, "action", kind) || !lookup(kind, kActionNames, a.kind)) return false;
    if (!number(line, "seat", seat) || seat >= kSeats) return false;
    if (!field(line, "tile", tile) || !parse_tile(tile, a.tile)) return false;
    a.seat = static_cast<std::uint8_t>(seat);
    a.shape = ChowShape::None;
    // The shape is demanded for a chow alone, just as append_action writes it; other actions keep
    // ChowShape::None, set above.
    if (a.kind == ActionKind::Chow) {
        if (!field(line, "shape", shape)) return false;
        if (shape == "low") a.shape = ChowShape::Low;
        else if (shape == "middle") a.shape = ChowShape::Middle;
        else if (shape == "high") a.shape = ChowShape::High;
        else return false;
    }
    return true;
}

// Fills the options as it reads, so after a false return they may be half set and must not be
// used. The version and the wall are read by replay itself.
bool parse_header(std::string_view line, unsigned long long& game, std::uint64_t& seed, TableOptions& o) {
    unsigned long long s = 0, dealer = 0;
    std::string_view rules;
    if (!number(line, "game", game) || !number(line, "seed", s) || !number(line, "dealer", dealer) || dealer >= kSeats)
        return false;
    if (!flag(line, "honours", o.honours) || !flag(line, "flowers", o.flowers) ||
        !flag(line, "opening_bonuses", o.opening_bonuses))
        return false;
    if (!field(line, "rules", rules)) return false;
    if (rules == "standard") o.rules = RuleSet::Standard;
    else if (rules == "dorvan") o.rules = RuleSet::Dorvan;
    else if (rules == "official") o.rules = RuleSet::Official;
    else return false;
    unsigned long long prevalent = 0;
    // write_log puts the prevalent wind in the header under the Official rules only; under the
    // others it stays 0 here.
    if (o.rules == RuleSet::Official && (!number(line, "prevalent", prevalent) || prevalent >= kSeats)) return false;
    o.prevalent_wind = static_cast<std::uint8_t>(prevalent);
    seed = s;
    o.dealer = static_cast<Seat>(dealer);
    return true;
}

// Cuts the first line off text and returns it without its newline: "a\nb" gives "a" and leaves
// "b". Without a newline the whole text is the line and nothing is left, so an empty rest does not
// tell whether the line was ended.
std::string_view next_line(std::string_view& text) {
    const std::size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    return line;
}

void fail(std::string& error, int line_no, const char* why) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "line %d: %s", line_no, why);
    error = buf;
}

// A fault inside the hand numbered `game`.
void fail(std::string& error, long long game, int line_no, const char* why) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "hand %lld, line %d: %s", game, line_no, why);
    error = buf;
}

}  // namespace

const char* action_name(ActionKind k) {
    const auto i = static_cast<int>(k);
    return i < kActionKinds ? kActionNames[i] : "unknown";
}
const char* event_name(EventKind k) {
    const auto i = static_cast<int>(k);
    return i < kEventKinds ? kEventNames[i] : "unknown";
}
const char* win_bit_name(int bit) {
    const WinKindName* k = win_kind_at(bit);
    return k ? k->token : "none";
}
const char* win_kind_name(HU_TYPE k) {
    const WinKindName* kind = win_kind_of(k);
    return kind ? kind->token : "none";
}
const char* bonus_name(BonusKind k) {
    const auto i = static_cast<int>(k);
    return i < kBonusKinds ? kBonusNames[i] : "unknown";
}
const char* rule_set_name(RuleSet r) {
    return r == RuleSet::Dorvan ? "dorvan" : r == RuleSet::Official ? "official" : "standard";
}

void tile_text(Tilpet t, char out[3]) {
    const bool known = t.color <= 4;
    out[0] = known ? static_cast<char>('1' + t.value) : '?';
    out[1] = known ? kSuitLetters[t.color] : '?';
    out[2] = '\0';
}

void write_events(const Table& table, std::string& out) {
    for (int i = 0; i < table.event_count(); ++i) append_event(out, table.events()[i], true);
}

// Appends to out without clearing it, so several hands can be written one after another into one
// string.
void write_log(const Table& table, long long game, std::string& out) {
    const TableOptions& o = table.options();
    out += "{\"game\":";
    append_int(out, game);
    out += ",\"seed\":";
    char seed[24];
    // The seed is written as unsigned: append_int would turn seeds from 2^63 up into negative
    // numbers, which number() refuses.
    std::snprintf(seed, sizeof seed, "%llu", static_cast<unsigned long long>(table.seed()));
    out += seed;
    append_field(out, "rules", rule_set_name(o.rules));
    out += o.honours ? ",\"honours\":true" : ",\"honours\":false";
    out += o.flowers ? ",\"flowers\":true" : ",\"flowers\":false";
    out += o.opening_bonuses ? ",\"opening_bonuses\":true" : ",\"opening_bonuses\":false";
    append_field(out, "dealer", o.dealer);
    if (o.rules == RuleSet::Official) append_field(out, "prevalent", o.prevalent_wind);
    // A stacked wall is not dealt from the seed, so the header must carry it whole, two characters
    // a tile, for replay to set it up again.
    if (table.stacked()) {
        out += ",\"wall\":\"";
        for (int i = 0; i < table.wall_size(); ++i) {
            char text[3];
            tile_text(table.wall()[i], text);
            out += text;
        }
        out += '"';
    }
    append_field(out, "version", kLogVersion);
    out += "}\n";
    // Decision k comes after the events that happened once k decisions
    // were taken.
    int e = 0;
    // Keeps the index into actions() below kMaxSteps whatever the step count says.
    const int steps = table.step_count() < kMaxSteps ? table.step_count() : kMaxSteps;
    // Runs one round more than there are decisions, for the events after the last one. With 2
    // decisions the order is events of step 0, action 0, events of step 1, action 1, events of
    // step 2.
    for (int k = 0; k <= steps; ++k) {
        while (e < table.event_count() && table.events()[e].step <= k) append_event(out, table.events()[e++], false);
        if (k < steps) append_action(out, table.actions()[k]);
    }
    // A hand still in play gets no result line; replay takes that absence as the sign of a cut
    // hand.
    if (table.finished()) append_result(out, table);
}

// Reads first_line and allow_truncated from r and sets its other fields. r.rest is set only on
// success, and after a failure the table may be left in the middle of the hand.
bool replay(std::string_view log, Table& table, Replay& r) {
    r.game = -1;
    r.lines = 0;
    r.truncated = false;
    r.error.clear();
    std::string_view text = log;
    int line_no = r.first_line;
    // A log's writer ends every line; a last line without its end was cut
    // while it was written.
    auto cut_line = [&](std::string_view rest_of_text) {
        // True when the line just taken was the last of the log and had no newline. The end of the
        // log is checked because next_line leaves an empty rest in either case.
        return rest_of_text.empty() && !log.empty() && log.back() != '\n';
    };
    const std::string_view header = next_line(text);
    unsigned long long game = 0;
    std::uint64_t seed = 0;
    TableOptions options;
    if (r.allow_truncated && cut_line(text)) {
        // Succeeds with game -1 and no lines, and the table is left as it was.
        r.truncated = true;  // not even the header was written whole
        r.rest = text;
        return true;
    }
    // The limit is checked while the number is unsigned, before it is stored as a long long.
    if (!parse_header(header, game, seed, options) || game > static_cast<unsigned long long>(kMaxGameNumber)) {
        fail(r.error, line_no, "not a game header");
        return false;
    }
    unsigned long long version = 0;
    if (!number(header, "version", version) || version != static_cast<unsigned long long>(kLogVersion)) {
        char why[96];
        // version is still 0 when the field is missing or unreadable, so that gets a message of
        // its own.
        if (version == 0)
            std::snprintf(why, sizeof why, "no log format version; this library reads version %d", kLogVersion);
        else
            std::snprintf(why, sizeof why, "log format version %llu; this library reads version %d", version,
                          kLogVersion);
        fail(r.error, line_no, why);
        return false;
    }
    // Set once the header is accepted; errors from here on name the hand as well as the line.
    r.game = static_cast<long long>(game);
    std::string_view stacked;
    if (field(header, "wall", stacked)) {
        Tilpet wall[kMaxWall];
        const int n = static_cast<int>(stacked.size() / 2);
        // The count is checked before any tile is parsed, so the loop below cannot write past the
        // end of wall.
        bool ok = stacked.size() % 2 == 0 && n <= kMaxWall;
        for (int i = 0; ok && i < n; ++i) ok = parse_tile(stacked.substr(2 * static_cast<std::size_t>(i), 2), wall[i]);
        if (!ok || !table.reset_wall(wall, n, options)) {
            fail(r.error, r.game, line_no, "the header's wall is not the pool of its options");
            return false;
        }
    } else {
        table.reset(seed, options);
    }
    bool result = false;
    // Moves on past each whole line read, so the log up to here is what the replayed hand must
    // reproduce.
    std::string_view end = text;  // where the hand's text ends
    while (!text.empty()) {
        const std::string_view before = text;
        const std::string_view line = next_line(text);
        if (line.rfind("{\"game\":", 0) == 0) {
            // Puts the next hand's header back, so that r.rest starts with it.
            text = before;
            break;
        }
        if (cut_line(text)) {
            if (r.allow_truncated) {
                r.truncated = true;
                end = before;  // the cut line is left out
                // Nothing may follow a cut line; the empty text also marks the hand as the log's
                // last for the check below.
                text = std::string_view();
                break;
            }
            fail(r.error, r.game, line_no + 1, "the line is cut off before its end");
            return false;
        }
        ++line_no;
        end = text;
        // Only the presence of a result is noted here; its content is checked by the comparison at
        // the end.
        if (line.rfind("{\"result\":", 0) == 0) result = true;
        if (line.rfind("{\"action\":", 0) != 0) continue;
        Action a;
        if (!parse_action(line, a)) {
            fail(r.error, r.game, line_no, "not an action");
            return false;
        }
        // The table judges each action by its own rules, so a log with an illegal move fails at
        // that line.
        const StepError e = table.step(a);
        if (e != StepError::Ok) {
            fail(r.error, r.game, line_no, describe(e));
            return false;
        }
    }
    // Counts the header and every whole line: with first_line 1 and line_no 5 the hand has 5
    // lines. A cut line is not counted.
    r.lines = line_no - r.first_line + 1;
    // Only the end of a log may be cut: a hand followed by another is whole.
    if (!result && (!r.allow_truncated || !text.empty())) {
        char why[120];
        std::snprintf(why, sizeof why, "hand %lld ends at line %d without its result", r.game, line_no);
        r.error = why;
        return false;
    }
    // A log cut exactly between two lines shows no broken line, only the missing result, and
    // counts as truncated too.
    r.truncated = r.truncated || !result;
    // The hand replayed must write the very log it came from (a cut hand:
    // the start of it).
    const std::string_view original = log.substr(0, log.size() - end.size());
    std::string again;
    write_log(table, r.game, again);
    // For a cut hand the table may already hold events the log did not get to, so the log need
    // only be the start of the new text. A whole hand must match to the last character.
    const bool same = r.truncated ? again.compare(0, original.size(), original) == 0 : again == original;
    if (!same) {
        std::size_t at = 0;
        int differ = r.first_line;
        while (at < again.size() && at < original.size() && again[at] == original[at])
            if (again[at++] == '\n') ++differ;
        fail(r.error, r.game, differ, "the replayed hand differs from the log");
        return false;
    }
    r.rest = text;
    return true;
}

// A plain form of the replay above, with the default settings of Replay. error is written only on
// failure and rest only on success, and rest may be null.
bool replay(std::string_view log, Table& table, std::string& error, std::string_view* rest) {
    Replay r;
    const bool ok = replay(log, table, r);
    if (!ok) error = r.error;
    if (ok && rest) *rest = r.rest;
    return ok;
}

}  // namespace game
}  // namespace tilpet
