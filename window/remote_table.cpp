// The window's seat at a server's table. Every message is read into the
// same HandView the local table fills, the seats turned so that the
// window's seat is 0; a message that does not read is a fault reported,
// never a guess.
#include "remote_table.h"

#include <nlohmann/json.hpp>

#include <tilpet/kinds.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace tilpet {
namespace window {

namespace tg = tilpet::game;
using Json = nlohmann::json;

namespace {

// Bounds each attempt to open the connection, the first one in open as well as the one in
// reconnect.
constexpr double kConnectSeconds = 5;
// The longest wait for any single message while open looks for the answer to its join.
constexpr double kReplySeconds = 5;
// A hand starts a few seconds after the last one ends (the server's pause);
// no wait for the next is longer than this.
constexpr double kNextHandSeconds = 30;
// A letter's position is the colour number tile_of stores, m 0 up to f 4, so reordering the
// letters would change every tile read.
constexpr char kSuits[] = "mpszf";

// Reads a rank digit and a suit letter: "3p" gives color 1 and value 2, since ranks are stored
// from 0. A value that is no string, null included, gives an empty tile, so callers may pass an
// absent field straight in. Malformed text throws, which handle turns into an error.
Tilpet tile_of(const Json& j) {
    Tilpet t{};
    t.color = TILE_COLOR_EMPTY;
    if (!j.is_string()) return t;  // hidden
    const std::string s = j.get<std::string>();
    const char* suit = s.size() == 2 ? std::strchr(kSuits, s[1]) : nullptr;
    // strchr also finds the terminating zero of kSuits, so a zero as second character would pass
    // as suit 5 without its own test. The characters are tested only once the length is known to
    // be 2.
    if (!suit || s[1] == '\0' || s[0] < '1' || s[0] > '9') throw std::runtime_error("bad tile \"" + s + "\"");
    t.color = static_cast<unsigned char>(suit - kSuits);
    t.value = static_cast<unsigned char>(s[0] - '1');
    return t;
}

// Tries the values 0 to N-1 against name_of, so the enumeration must run without gaps from 0. An
// unknown name throws rather than falling back to some value; `what` serves only the message.
template <typename Kind, int N>
Kind named(const std::string& name, const char* (*name_of)(Kind), const char* what) {
    for (int k = 0; k < N; ++k)
        if (name == name_of(static_cast<Kind>(k))) return static_cast<Kind>(k);
    throw std::runtime_error(std::string("unknown ") + what + " \"" + name + "\"");
}

// A missing, non-string or unknown shape reads as None and does not throw, unlike an unknown event
// or action kind.
tg::ChowShape shape_of(const Json& j) {
    const std::string s = j.is_string() ? j.get<std::string>() : "";
    return s == "low" ? tg::ChowShape::Low : s == "middle" ? tg::ChowShape::Middle
                                        : s == "high"     ? tg::ChowShape::High
                                                          : tg::ChowShape::None;
}

// Turns a shape back into the word shape_of reads. Whatever is neither Low nor Middle comes out as
// "high", so take asks for it only when the action is a chow.
const char* shape_word(tg::ChowShape s) {
    return s == tg::ChowShape::Low ? "low" : s == tg::ChowShape::Middle ? "middle" : "high";
}

// The server's seat as the window sees it: `base` (the window's seat at
// the server) at 0, the others after it in turn order.
int turned(const Json& j, int base) {
    // Null, absent and out-of-range seats all become kNoSeat, so optional fields such as "winner"
    // or "from" need no test at the call.
    if (!j.is_number_integer()) return tg::kNoSeat;
    const int seat = j.get<int>();
    // Adding kSeats before the remainder keeps the dividend from going negative: with four seats
    // and base 3, seat 1 gives (1 - 3 + 4) % 4 = 2, and seat 3 itself gives 0.
    return seat < 0 || seat >= tg::kSeats ? tg::kNoSeat : (seat - base + tg::kSeats) % tg::kSeats;
}

// Reads one number per seat in the server's order and stores it in the window's: with base 1, the
// server's seat 0 lands in out[3]. Unlike turned, a short array or a non-number throws.
template <typename Array>
void turned_ints(const Json& j, int base, Array& out) {
    for (int s = 0; s < tg::kSeats; ++s) out[(s - base + tg::kSeats) % tg::kSeats] = j.at(static_cast<std::size_t>(s)).get<int>();
}

// `from` must already be turned to the window's seats. Tiles past the fourth are dropped, which
// keeps the writes inside the meld.
tg::MeldView meld_of(const Json& j, int from) {
    tg::MeldView m;
    const std::string kind = j.at("kind").get<std::string>();
    m.kind = kind == "chow" ? SHOW_TYPE_CHI : kind == "pung" ? SHOW_TYPE_PENG
             : kind == "kong" ? SHOW_TYPE_GANG : kind == "concealed_kong" ? SHOW_TYPE_ANGANG
                                                                          : throw std::runtime_error("bad meld");
    m.from = from;
    for (const Json& t : j.at("tiles"))
        if (m.count < 4) m.tiles[m.count++] = tile_of(t);
    return m;
}

// A hand record of concealed tiles and melds, as the rule object keeps it.
_UserTilpetData record_of(const Json& concealed, const Json& melds, int base) {
    // Starts zeroed, because the counts serve as the write positions. At most 13 concealed tiles
    // and four melds are kept; the drawn tile is no part of the record, and callers store it
    // separately.
    _UserTilpetData r{};
    for (const Json& t : concealed)
        if (r.HandCardNums < 13) r.HandCard[r.HandCardNums++] = tile_of(t);
    int i = 0;
    for (const Json& j : melds) {
        if (i >= 4) break;
        const tg::MeldView m = meld_of(j, turned(j.value("from", Json()), base));
        r.ShowType[i] = m.kind;
        r.ShowCardNums[i] = m.count;
        for (int k = 0; k < m.count; ++k) r.ShowCard[i][k] = m.tiles[k];
        ++i;
    }
    return r;
}

// Builds one event with its seats turned. `detail` depends on the kind: the shape for a chow, 1 or
// 0 for a draw from the back or not, the bonus kind for a bonus. A tile the server hides arrives
// as an empty one.
tg::Event event_of(const Json& j, int base, int step) {
    tg::Event e;
    e.kind = named<tg::EventKind, tg::kEventKinds>(j.at("kind").get<std::string>(), tg::event_name, "event");
    e.seat = static_cast<std::int8_t>(turned(j.value("seat", Json()), base));
    e.from = static_cast<std::int8_t>(turned(j.value("from", Json()), base));
    e.tile = tile_of(j.value("tile", Json()));
    e.step = static_cast<std::uint16_t>(step);
    if (e.kind == tg::EventKind::Chow) e.detail = static_cast<std::uint8_t>(shape_of(j.value("shape", Json())));
    if (e.kind == tg::EventKind::Draw) e.detail = j.value("from_back", false) ? 1 : 0;
    if (e.kind == tg::EventKind::Bonus)
        e.detail = static_cast<std::uint8_t>(
            named<tg::BonusKind, tg::kBonusKinds>(j.at("bonus").get<std::string>(), tg::bonus_name, "bonus"));
    return e;
}

// The legal list concerns the window's own seat, so the seat is set here and not read. The tile
// field must be present, though it may be null. take later compares whole actions, so a chow needs
// its shape to match.
tg::Action action_of(const Json& j) {
    tg::Action a;
    a.kind = named<tg::ActionKind, tg::kActionKinds>(j.at("kind").get<std::string>(), tg::action_name, "action");
    a.seat = static_cast<std::uint8_t>(kLocalSeat);
    a.tile = tile_of(j.at("tile"));
    if (a.kind == tg::ActionKind::Chow) a.shape = shape_of(j.value("shape", Json()));
    return a;
}

// East is 0, and so is anything missing or unknown.
int wind_of(const Json& j) {
    const std::string w = j.is_string() ? j.get<std::string>() : "";
    return w == "south" ? 1 : w == "west" ? 2 : w == "north" ? 3 : 0;
}

// The seat as every other seat sees it.
void seat_view_of(const Json& j, int base, tg::SeatView& v) {
    // The lists below are appended from a count of zero, so the view is cleared first; otherwise
    // tiles of the last observation would stay in front of the new ones.
    v = tg::SeatView{};
    for (const Json& m : j.at("melds"))
        if (v.meld_count < 4) v.melds[v.meld_count++] = meld_of(m, turned(m.value("from", Json()), base));
    v.concealed_count = j.at("concealed_count").get<int>();
    v.has_drawn = j.value("has_drawn", false);
    for (const Json& d : j.at("river")) {
        if (v.discard_count >= tg::kMaxDiscards) break;
        // The message gives only a flag that the discard was claimed, so the claimer stays unset.
        // All three arrays share one index, which is why the count rises only in the last of these
        // statements.
        v.claimed_by[v.discard_count] = tg::kNoSeat;
        v.claimed[v.discard_count] = d.value("claimed", false);
        v.discards[v.discard_count++] = tile_of(d.at("tile"));
    }
    for (const Json& f : j.at("flowers"))
        if (v.flower_count < tg::kMaxFlowers) v.flowers[v.flower_count++] = tile_of(f);
    v.score = j.value("hand_score", 0);
}

}  // namespace

// An observation: the hand's state in full, and the events since the last.
void RemoteTable::read_observation(const Json& j) {
    const int hand = j.at("hand").get<int>();
    if (hand != m_hand || !m_handOpen) {
        // The view is rebuilt whenever a hand opens, but the events go only when the number
        // changes. A late observation of the same hand carries just the newest events, so the
        // earlier ones must be kept.
        if (hand != m_hand) m_events.clear();
        m_view = HandView{};
        m_hand = hand;
        m_handOpen = true;
        m_wallSize = 0;
    }
    tg::Observation& o = m_view.obs;
    const std::string phase = j.at("phase").get<std::string>();
    o.seat = kLocalSeat;
    o.phase = phase == "turn" ? tg::Phase::Turn : phase == "claim" ? tg::Phase::Claim : tg::Phase::Finished;
    o.to_act = turned(j.value("to_act", Json()), m_seat);
    o.dealer = turned(j.at("dealer"), m_seat);
    o.prevalent_wind = static_cast<std::uint8_t>(wind_of(j.value("prevalent", Json())));
    o.rules = m_rules;
    const Json& seats = j.at("seats");
    for (int s = 0; s < tg::kSeats; ++s) {
        const Json& seat = seats.at(static_cast<std::size_t>(s));
        seat_view_of(seat, m_seat, o.seats[(s - m_seat + tg::kSeats) % tg::kSeats]);
        if (s == m_seat) {
            // The concealed tiles stand at the top level of the message, the melds in the seat's
            // own entry, so the record is joined from both.
            o.record = record_of(j.at("concealed"), seat.at("melds"), m_seat);
            m_view.revealed[kLocalSeat] = o.record;
        }
    }
    o.has_drawn = j.value("drawn", Json()).is_string();
    o.drawn = tile_of(j.value("drawn", Json()));
    m_view.revealedDrawn[kLocalSeat] = o.has_drawn;
    m_view.revealedTile[kLocalSeat] = o.drawn;
    o.wall_left = j.at("wall_left").get<int>();
    o.turns = j.value("turns", 0);
    o.steps = j.at("step").get<int>();
    const Json offer = j.value("offer", Json());
    o.offer = offer.is_object();
    o.offered = o.offer ? tile_of(offer.at("tile")) : Tilpet{};
    o.offered_by = o.offer ? turned(offer.at("by"), m_seat) : tg::kNoSeat;
    o.robbing = o.offer && offer.value("robbing", false);

    // Events of one message share a step, the count before it: with 10 known and 3 arriving, all
    // three get step 10, and m_view.steps then becomes 13.
    for (const Json& e : j.value("events", Json::array())) m_events.push_back(event_of(e, m_seat, m_view.steps));
    // Appending may have moved the vector's storage, so the pointer is taken anew after each
    // message.
    m_view.events = m_events.data();
    m_view.eventCount = static_cast<int>(m_events.size());
    // The wall as far as the window can know it: the tiles left, after
    // those dealt (13 a seat and the dealer's fourteenth) and drawn.
    if (m_wallSize == 0) m_wallSize = o.wall_left + 4 * 13 + 1;
    // With 83 tiles left at the first observation the size is 83 + 53 = 136 and the front 53; at
    // 80 left the front is 56. The maximum keeps the front from going below zero.
    m_view.wallSize = std::max(m_wallSize, o.wall_left);
    m_view.wallFront = m_view.wallSize - o.wall_left;
    m_view.wallBack = m_view.wallSize;
    m_view.steps = std::max(m_view.steps, static_cast<int>(m_events.size()));

    m_legal.clear();
    for (const Json& a : j.value("legal", Json::array())) m_legal.push_back(action_of(a));
    // A new step opens the decision again. The same step keeps its sent mark, so a repeated
    // observation does not offer an answered decision twice.
    if (o.steps != m_step) m_sentStep = -1;
    m_step = o.steps;
    m_moved = true;
}

// The end of a hand: the result, every hand revealed, the points.
void RemoteTable::read_hand_end(const Json& j) {
    if (j.at("hand").get<int>() != m_hand) return;  // a hand the window never saw
    tg::Result& r = m_view.result;
    r = tg::Result{};
    const Json& res = j.at("result");
    r.finished = true;
    r.exhausted = res.at("exhausted").get<bool>();
    r.winner = turned(res.value("winner", Json()), m_seat);
    r.paid_by = turned(res.value("paid_by", Json()), m_seat);
    r.self_drawn = res.value("self_drawn", false);
    r.robbed_kong = res.value("robbed_kong", false);
    r.winning_tile = tile_of(res.value("winning_tile", Json()));
    r.hand_points = res.value("hand_points", 0);
    for (const Json& k : res.value("kinds", Json::array())) {
        const WinKindName* kind = win_kind_named(k.get<std::string>());
        // Each kind sets the bit of its index in kWinKindNames, so index 3 adds 8. A name the
        // table lacks is skipped, not treated as an error.
        if (kind) r.kinds |= 1u << static_cast<int>(kind - kWinKindNames);
    }
    turned_ints(j.at("points").at("total"), m_seat, r.scores);
    turned_ints(j.at("match_scores"), m_seat, m_matchScores);
    // Bonuses are counted from the events gathered during the hand, not read from the result.
    for (const tg::Event& e : m_events)
        if (e.kind == tg::EventKind::Bonus && e.seat >= 0) ++r.bonuses[e.seat];
    for (const Json& h : j.at("hands")) {
        const int w = turned(h.at("seat"), m_seat);
        if (w < 0) continue;
        m_view.revealed[w] = record_of(h.at("concealed"), h.at("melds"), m_seat);
        m_view.revealedDrawn[w] = h.value("drawn", Json()).is_string();
        m_view.revealedTile[w] = tile_of(h.value("drawn", Json()));
    }
    // The win's event, with what the window tells of it.
    for (tg::Event& e : m_events)
        if (e.kind == tg::EventKind::Win) {
            // Changes the stored events in place; m_view.events points at the same storage, so the
            // view shows the completed win without being set again.
            e.tile = r.winning_tile;
            e.from = static_cast<std::int8_t>(r.self_drawn ? e.seat : r.paid_by);
            e.detail = static_cast<std::uint8_t>(r.kinds);
        }
    const std::string seed = j.value("seed", std::string("0"));
    // The seed is hexadecimal text: "ff" gives 255, and an absent one gives 0.
    m_view.seed = std::strtoull(seed.c_str(), nullptr, 16);
    m_view.finished = true;
    m_view.obs.phase = tg::Phase::Finished;
    m_legal.clear();
    m_moved = true;
}

// With a token in the address the join claims that seat; without one it names a table and seat.
// Success means a "joined" message has filled m_table, and at most eight messages are read while
// waiting for it.
bool RemoteTable::open(const std::string& url, std::string& error) {
    if (!server::parse_connect_url(url, m_target, error)) return false;
    m_token = m_target.token;
    if (!m_client.open(m_target, kConnectSeconds, error)) return false;
    Json join{{"v", 1}, {"type", "join"}};
    if (m_token.empty()) {
        join["table"] = m_target.table;
        join["seat"] = m_target.seat;
        join["name"] = "window";
    } else {
        join["token"] = m_token;
    }
    if (!m_client.send(join.dump(), error)) return false;
    // The welcome first, then the answer to the join.
    for (int i = 0; i < 8 && m_table.empty(); ++i) {
        std::string text;
        if (!m_client.receive(text, kReplySeconds, error)) {
            if (error.empty()) error = "the server did not answer the join";
            return false;
        }
        if (!handle(text, error)) return false;
    }
    if (m_table.empty()) error = "the server did not answer the join";
    return !m_table.empty();
}

// Sends the rejoin without waiting for its answer, which a later read passes to handle. Without a
// token there is no seat to claim, so it fails at once.
bool RemoteTable::reconnect(std::string& error) {
    if (m_token.empty()) return false;
    std::string ignored;
    m_client.close();
    if (!m_client.open(m_target, kConnectSeconds, ignored)) return false;
    // The decision open before the drop waits for the server's observation:
    // the stand-in may have taken it meanwhile.
    m_legal.clear();
    // The server may repeat the same step after the rejoin. Clearing the mark lets that
    // observation open the decision again even if an act for it was sent before the drop.
    m_sentStep = -1;
    m_rejoining = true;
    return m_client.send(Json{{"v", 1}, {"type", "join"}, {"token", m_token}}.dump(), error);
}

// Reads one message within `seconds`. A dropped connection is taken up
// again once with the seat's token.
RemoteTable::Read RemoteTable::read(double seconds, std::string& error) {
    std::string text;
    if (!m_client.receive(text, seconds, error)) {
        // A failed receive with no message means only that the time ran out.
        if (error.empty()) return Read::Nothing;
        const std::string why = error;
        error.clear();
        if (!m_over && reconnect(error)) return Read::Nothing;
        // Reports why the connection dropped, not why the attempt to rejoin failed. Once the match
        // is over a drop counts as its end, not as a failure.
        error = why;
        return m_over ? Read::Over : Read::Failed;
    }
    // Only an observation or a hand's end sets this again, which is how Moved is told from
    // Nothing.
    m_moved = false;
    if (!handle(text, error)) return Read::Failed;
    if (m_over) return Read::Over;
    return m_moved ? Read::Moved : Read::Nothing;
}

// The server deals, so the seed and the other numbers passed in go unused. The wait ends only at a
// higher hand number, since a queued observation can reopen the old hand.
bool RemoteTable::deal(std::uint64_t, int, int, std::string& error) {
    // The observations of the hand that just ended may still be queued.
    m_handOpen = false;
    const int last = m_hand;
    double left = kNextHandSeconds;
    while (!(m_handOpen && m_hand > last && !m_view.finished)) {
        if (m_over) return false;
        const Read r = read(0.25, error);
        if (r == Read::Failed) return false;
        if (r == Read::Over) return false;
        // Every read counts as a full quarter second, so 30 seconds allow at most 120 reads.
        left -= 0.25;  // an upper bound: a message read early spends less
        if (left <= 0) {
            error = "no hand started at the server's table in " + std::to_string(static_cast<int>(kNextHandSeconds)) + " s";
            return false;
        }
    }
    return true;
}

// False from the moment take has sent an act until an observation brings another step or a
// reconnect clears the mark.
bool RemoteTable::local_decides() const {
    return !m_view.finished && !m_legal.empty() && m_sentStep != m_step;
}

int RemoteTable::legal_actions(tg::Action* out) const {
    if (!local_decides()) return 0;
    // `out` needs room for up to kMaxActions entries; any beyond that are not copied.
    const int n = std::min(static_cast<int>(m_legal.size()), tg::kMaxActions);
    std::copy(m_legal.begin(), m_legal.begin() + n, out);
    return n;
}

// Only an action equal to one the server listed is sent, and it carries the step it answers. Ok
// means it was handed over, not that the server accepted it; the table changes with the next
// observation.
tg::StepError RemoteTable::take(const tg::Action& a) {
    if (m_view.finished) return tg::StepError::Finished;
    if (!local_decides()) return tg::StepError::NotToAct;
    if (std::find(m_legal.begin(), m_legal.end(), a) == m_legal.end()) return tg::StepError::Illegal;
    Json action{{"kind", tg::action_name(a.kind)}};
    // Two characters and the terminating zero.
    char t[3];
    tg::tile_text(a.tile, t);
    action["tile"] = t;
    if (a.kind == tg::ActionKind::Chow) action["shape"] = shape_word(a.shape);
    std::string error;
    // A send that fails is taken up by the next read, which reconnects and
    // is given the decision again.
    m_client.send(Json{{"v", 1}, {"type", "act"}, {"step", m_step}, {"action", action}}.dump(), error);
    m_sentStep = m_step;
    return tg::StepError::Ok;
}

// Reads with no wait until a message brings an event, the hand's end or a decision for the window.
// False with no error means nothing to show yet, or that the match is over.
bool RemoteTable::others_act(tg::Action& taken, std::string& error) {
    for (;;) {
        const int before = static_cast<int>(m_events.size());
        const Read r = read(0, error);
        if (r == Read::Failed) return false;
        if (r == Read::Over) return false;
        if (r == Read::Nothing) return false;
        if (static_cast<int>(m_events.size()) > before || m_view.finished || local_decides()) {
            // The action behind the last event, for the window's lines.
            taken = tg::Action{};
            if (!m_events.empty()) {
                const tg::Event& e = m_events.back();
                // The action's seat is unsigned, so an event without a seat is given 0 instead of
                // wrapping to a large number.
                taken.seat = static_cast<std::uint8_t>(std::max<int>(e.seat, 0));
                taken.tile = e.tile;
            }
            return true;
        }
    }
}

bool RemoteTable::handle(const std::string& text, std::string& error) {
    // Parsing is told not to throw; bad text yields a discarded value, which fails the object test
    // below and is reported like any other unreadable message.
    const Json j = Json::parse(text, nullptr, false);
    try {
        if (!j.is_object()) throw std::runtime_error("a message that is no JSON object");
        const std::string type = j.value("type", "");
        if (type == "joined") {
            m_table = j.at("table").get<std::string>();
            m_seat = j.at("seat").get<int>();
            m_token = j.at("token").get<std::string>();
            // Kept in the target too, so that a later reconnect opens with the seat's token.
            m_target.token = m_token;
            // Counts only a return this object asked for and the server confirmed, not the first
            // join.
            if (m_rejoining && j.value("reconnected", false)) ++m_takebacks;
            m_rejoining = false;
        } else if (type == "refused") {
            const std::string reason = j.value("reason", "");
            // The act of a step the timer already took is simply stale.
            if (reason == "stale" || reason == "not_to_act") return true;
            error = "the server refused " + j.value("request", std::string("a request")) + ": " +
                    j.value("message", reason);
            return false;
        } else if (type == "error" || type == "closing") {
            error = "the server: " + j.value("message", j.value("reason", std::string("closing")));
            return type != "error";
        } else if (type == "match_end") {
            m_over = true;
        } else if (type == "observation") {
            read_observation(j);
        } else if (type == "hand_end") {
            read_hand_end(j);
        }
        // Types not named above are passed over without an error.
        return true;
    } catch (const std::exception& e) {
        // Missing required fields, wrong types and the readers' own throws all end here, so no
        // exception from reading a message reaches the callers.
        error = std::string("cannot read the server's message: ") + e.what();
        return false;
    }
}

}  // namespace window
}  // namespace tilpet
