/*
 * Runs one table: who holds its seats, the hands played there, the timers that keep them moving
 * and what each client is told. Requests and timer callbacks take m_mutex, change a seat or play
 * an action, and then call drive(), which plays for seats no person holds until a person must
 * decide or the hand ends. Each action passes through take(), which stores it, steps the table and
 * publishes the result. Helpers such as drive, take, publish, release and end_hand expect the
 * mutex to be held already. Callbacks keep the room alive through a shared pointer and check the
 * state again once they have the lock.
 */
#include "room.h"

#include <algorithm>

namespace tilpet {
namespace server {

using game::Action;
using game::ActionKind;
using game::kSeats;
using game::Seat;

namespace {

// Fractions of a millisecond are dropped: 1.5 seconds gives 1500, 0.0004 gives 0.
std::chrono::milliseconds millis(double seconds) {
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
}

// Writes two lowercase digits per byte, high half first: 0xA7 becomes "a7". A token's 16 bytes
// thus give the 32 digits parse_request insists on.
std::string hex(const unsigned char* bytes, std::size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s(2 * n, '0');
    for (std::size_t i = 0; i < n; ++i) {
        s[2 * i] = kDigits[bytes[i] >> 4];
        s[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    return s;
}

constexpr double kRetrySeconds = 1.0;  // after a refused write to the store

}  // namespace

Room::Room(Hub& hub, std::string id, TableSettings settings, game::RuleSet rules)
    : m_hub(hub),
      m_id(std::move(id)),
      m_settings(std::move(settings)),
      m_rules(rules),
      m_turnTimer(hub.io()),
      m_paceTimer(hub.io()) {
    for (int s = 0; s < kSeats; ++s) {
        Slot& slot = m_slots[s];
        const bool bot = !m_settings.bots[s].empty();
        slot.holder.kind = bot ? SeatHolder::Bot : SeatHolder::Open;
        slot.holder.bot = bot ? m_settings.bots[s] : m_settings.stand_in;
        // Held by pointer because a steady_timer cannot be made without its io context.
        slot.grace = std::make_unique<boost::asio::steady_timer>(hub.io());
    }
    // These point at the room's own members, so a copy of m_facts is good only while the room
    // lives.
    m_facts.table = &m_id;
    m_facts.match_scores = &m_scores;
    refresh_lobby();
}

Room::~Room() = default;

// Depends on nothing but the hand number and fixed settings, so restore() can rebuild a stored
// hand. Hand 6 has dealer 2 and prevalent wind 6 / 4 % 4 = 1.
game::TableOptions Room::options_for(int hand) const {
    game::TableOptions o;
    o.honours = m_settings.honours;
    o.flowers = m_settings.flowers;
    o.rules = m_rules;
    o.dealer = hand % kSeats;
    o.prevalent_wind = static_cast<std::uint8_t>(hand / kSeats % kSeats);
    return o;
}

// Takes only the lobby's mutex, so a listing does not wait for a table that is busy with its own.
std::string Room::lobby_entry() const {
    std::lock_guard<std::mutex> lock(m_lobbyMutex);
    return m_lobby;
}

// Reads the seats and scores' surroundings under m_mutex, held by the callers, and has to be
// called again after each change that the lobby shows.
void Room::refresh_lobby() {
    Json seats = Json::array();
    for (int s = 0; s < kSeats; ++s) seats.push_back(seat_holder_json(s, m_slots[s].holder));
    Json entry{{"table", m_id},
               {"name", m_settings.name},
               {"rules", m_settings.rules},
               {"honours", m_settings.honours},
               {"flowers", m_settings.flowers},
               {"hands", m_settings.hands},
               {"hand", m_hand < 0 ? 0 : m_hand},
               {"state", m_over ? "finished" : m_hand < 0 ? "waiting" : "playing"},
               {"spectators", m_spectators.size()},
               {"seats", std::move(seats)}};
    // Kept written out: a parsed entry would cost a table kilobytes of nodes.
    std::string text = entry.dump();
    // Locked just for the swap; the text has been built by then.
    std::lock_guard<std::mutex> lock(m_lobbyMutex);
    m_lobby = std::move(text);
}

// Returns a copy with hand set to 0 while none has begun. holders stays unset, and whoever writes
// a message from it must fill that in.
TableFacts Room::facts() const {
    TableFacts f = m_facts;
    f.hand = m_hand < 0 ? 0 : m_hand;
    return f;
}

void Room::send(const std::shared_ptr<Client>& c, std::string text) const {
    if (c) c->send(std::make_shared<const std::string>(std::move(text)));
}

// ---- Seats ------------------------------------------------------------------

void Room::join(const std::shared_ptr<Client>& c, int seat, const std::string& name) {
    // The refusals come first and change nothing. The token itself goes to the client, while the
    // store, the slot and the hub get its hash.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_over) return send(c, refusal("join", "no_table", "the table has closed"));
    if (seat < 0 || seat >= kSeats) return send(c, refusal("join", "bad_seat", "seats are 0 to 3"));
    Slot& slot = m_slots[seat];
    if (slot.holder.kind != SeatHolder::Open) return send(c, refusal("join", "seat_taken", "the seat is taken"));
    unsigned char raw[16];
    if (!os_random(raw, sizeof raw))
        return send(c, refusal("join", "server_error", "the server has no random source for a token"));
    const std::string token = hex(raw, sizeof raw);
    const std::string hash = token_hash(token);
    // The seat is the person's once the store holds it, so a restart keeps it.
    if (!m_hub.store().set_seat(m_id, seat, StoredSeat{hash, name})) {
        m_hub.log("store: " + m_hub.store().error());
        return send(c, refusal("join", "server_error", "the table's store refused the write"));
    }
    slot.holder.kind = SeatHolder::Person;
    slot.holder.name = name;
    slot.holder.connected = true;
    slot.token_hash = hash;
    slot.client = c;
    c->bind(shared_from_this(), seat);
    m_hub.add_token(hash, shared_from_this(), seat);
    // Sent ahead of the state, so the client knows its seat and token before its first observation
    // arrives.
    send(c, message("joined", Json{{"table", m_id}, {"seat", seat}, {"token", token}, {"reconnected", false}}));
    refresh_lobby();
    send_all_state();
    // During a hand the new person may be the one to act, and drive() then arms their turn timer.
    // Before the first hand, this may have been the last open seat.
    if (m_playing)
        drive();
    else
        start_when_seated_locked();
}

// seat indexes the slots before any check, so the caller must pass 0 to 3. The token is hashed and
// compared again under the lock, since the seat may have been released in the meantime.
void Room::rejoin(const std::shared_ptr<Client>& c, int seat, const std::string& token) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Slot& slot = m_slots[seat];
    if (m_over || slot.holder.kind != SeatHolder::Person || slot.token_hash != token_hash(token))
        return send(c, refusal("join", "bad_token", "the token holds no seat"));
    // A second connection with the same token takes over from the first. A later dropped() for the
    // old one finds another client in the slot and leaves the seat alone. The test against c keeps
    // a connection from closing itself.
    if (slot.client && slot.client != c) {
        slot.client->unbind(this);
        slot.client->close("replaced");
    }
    // The callback may already be queued when this runs, which is why on_grace also checks that
    // the slot has no client.
    slot.grace->cancel();
    slot.client = c;
    slot.holder.connected = true;
    c->bind(shared_from_this(), seat);
    send(c, message("joined", Json{{"table", m_id}, {"seat", seat}, {"token", token}, {"reconnected", true}}));
    refresh_lobby();
    send_all_state();
    if (m_playing) drive();
}

void Room::watch(const std::shared_ptr<Client>& c) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_over) return send(c, refusal("watch", "no_table", "the table has closed"));
    m_spectators.push_back(c);
    // A seat of -1 marks the connection as a spectator's.
    c->bind(shared_from_this(), -1);
    send(c, message("watching", Json{{"table", m_id}}));
    // Before the first hand there is no dealt table to show. The equal event bounds send the state
    // without past events.
    if (m_hand >= 0) send_observation(game::kNoSeat, c, 0, 0);
    refresh_lobby();
}

// Leaving a seat gives it up at once, with no grace period, unlike dropped(). tell says whether
// the client gets a "left" message.
void Room::leave(const std::shared_ptr<Client>& c, bool tell) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto spectator = std::find(m_spectators.begin(), m_spectators.end(), c);
    if (spectator != m_spectators.end()) {
        m_spectators.erase(spectator);
        c->unbind(this);
        if (tell) send(c, message("left", Json{{"table", m_id}}));
        refresh_lobby();
        return;
    }
    for (int s = 0; s < kSeats; ++s) {
        if (m_slots[s].client != c) continue;
        c->unbind(this);
        release(s);
        if (tell) send(c, message("left", Json{{"table", m_id}}));
        send_all_state();
        if (m_playing) drive();
        return;
    }
}

void Room::dropped(const std::shared_ptr<Client>& c) {
    std::lock_guard<std::mutex> lock(m_mutex);
    c->unbind(this);
    auto spectator = std::find(m_spectators.begin(), m_spectators.end(), c);
    if (spectator != m_spectators.end()) {
        m_spectators.erase(spectator);
        refresh_lobby();
        return;
    }
    for (int s = 0; s < kSeats; ++s) {
        Slot& slot = m_slots[s];
        if (slot.client != c) continue;
        slot.client.reset();
        slot.holder.connected = false;
        if (m_over) return;
        // Captured so the callback can tell whether the seat still belongs to the same person when
        // it fires.
        const std::string hash = slot.token_hash;
        slot.grace->expires_after(millis(m_hub.options().grace_seconds));
        slot.grace->async_wait([self = shared_from_this(), s, hash](const boost::system::error_code& ec) {
            if (!ec) self->on_grace(s, hash);
        });
        refresh_lobby();
        send_all_state();
        return;
    }
}

void Room::on_grace(int seat, const std::string& hash) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Slot& slot = m_slots[seat];
    // The person may have returned, or the seat may have been released and taken by someone with
    // another token while this waited. In either case the seat is left as it is.
    if (m_over || slot.client || slot.holder.kind != SeatHolder::Person || slot.token_hash != hash) return;
    release(seat);
    send_all_state();
    if (m_playing) drive();
}

// The seat is open again: the stand-in plays it and anyone may join it.
void Room::release(int seat) {
    Slot& slot = m_slots[seat];
    // Done while the hash is still in the slot; it is cleared further down.
    if (!slot.token_hash.empty()) m_hub.drop_token(slot.token_hash);
    if (!m_hub.store().set_seat(m_id, seat, StoredSeat{})) m_hub.log("store: " + m_hub.store().error());
    slot.grace->cancel();
    slot.holder = SeatHolder{};
    slot.holder.bot = m_settings.stand_in;
    slot.token_hash.clear();
    slot.client.reset();
    refresh_lobby();
}

// Writes nothing to the store and does not finish the table there, so restore() can pick the match
// up later. m_over is set first, which makes callbacks already queued return without acting.
void Room::close_all(const char* reason) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_over = true;
    m_turnTimer.cancel();
    m_paceTimer.cancel();
    for (Slot& slot : m_slots) {
        slot.grace->cancel();
        if (!slot.client) continue;
        slot.client->unbind(this);
        slot.client->close(reason);
        slot.client.reset();
    }
    for (auto& c : m_spectators) {
        c->unbind(this);
        c->close(reason);
    }
    m_spectators.clear();
}

// For callers without the lock. std::mutex is not recursive, so join() and restore(), which hold
// it, use the _locked form.
void Room::start_when_seated() {
    std::lock_guard<std::mutex> lock(m_mutex);
    start_when_seated_locked();
}

void Room::start_when_seated_locked() {
    // Covers the first hand only; later ones come from the pause timer in end_hand. A bot or a
    // disconnected person counts as seated, so a table of four bots starts straight away.
    if (m_playing || m_over || m_hand >= 0) return;
    for (const Slot& s : m_slots)
        if (s.holder.kind == SeatHolder::Open) return;
    start_hand(0);
}

// ---- The hand ---------------------------------------------------------------

void Room::start_hand(int hand) {
    std::uint64_t seed = 0;
    // The seed decides the wall: it comes from the operating system, and a
    // hand waits rather than take a guessable one.
    const bool seeded = os_random(&seed, sizeof seed);
    // The hand is recorded before m_hand or the table changes. If that fails, the same hand number
    // is tried again a second later with a newly drawn seed.
    if (!seeded || !m_hub.store().begin_hand(m_id, hand, seed)) {
        m_hub.log(seeded ? "store: " + m_hub.store().error() : std::string("no random source for a hand's seed"));
        m_paceTimer.expires_after(millis(kRetrySeconds));
        m_paceTimer.async_wait([self = shared_from_this(), hand](const boost::system::error_code& ec) {
            if (ec) return;
            std::lock_guard<std::mutex> lock(self->m_mutex);
            if (!self->m_over && !self->m_playing) self->start_hand(hand);
        });
        return;
    }
    m_hand = hand;
    m_table.reset(seed, options_for(hand));
    m_playing = true;
    // Step numbers start over with the hand, so one left from the last hand could match and keep
    // arm_turn_timer from arming.
    m_timerStep = -1;
    // A count of 0 wipes the last hand's claimed tiles before anything is published.
    claimed_tiles(m_table.events(), 0, m_facts);
    refresh_lobby();
    publish(game::kNoSeat, 0);
    drive();
}

// With no bot delay, this plays one bot action after another in a single call. With a delay, it
// sets the pace timer for one action and returns, and the callback carries on. It may be called at
// any time under the lock, and between hands it does nothing.
void Room::drive() {
    while (m_playing && !m_over && !m_table.finished()) {
        const Seat s = m_table.to_act();
        if (m_slots[s].holder.kind == SeatHolder::Person) return arm_turn_timer(s);
        const double delay = m_hub.options().bot_delay_seconds;
        // The order matters: with a delay set, take() must not run yet. Without one, reaching the
        // body means the action could not be taken, and it is tried again after kRetrySeconds.
        if (delay > 0 || !take(bot_action(s))) {
            const int step = m_table.step_count();
            // Setting the expiry cancels a wait already pending on this timer, so calling drive()
            // twice restarts the pause instead of playing two actions.
            m_paceTimer.expires_after(millis(delay > 0 ? delay : kRetrySeconds));
            m_paceTimer.async_wait([self = shared_from_this(), step](const boost::system::error_code& ec) {
                if (ec) return;
                std::lock_guard<std::mutex> lock(self->m_mutex);
                // If the table has moved since the wait began, whatever moved it has also called
                // drive(), so this callback has nothing left to do.
                if (!self->m_playing || self->m_over || self->m_table.step_count() != step) return;
                const Seat who = self->m_table.to_act();
                // A person may have sat down during the delay. Nothing is played for them;
                // drive_later comes back to drive(), which leaves a turn timer already armed for
                // this step alone.
                if (self->m_slots[who].holder.kind != SeatHolder::Person && self->take(self->bot_action(who)))
                    self->drive();
                else
                    self->drive_later();
            });
            return;
        }
    }
    if (m_playing && m_table.finished()) end_hand();
}

void Room::drive_later() {
    m_paceTimer.expires_after(millis(kRetrySeconds));
    m_paceTimer.async_wait([self = shared_from_this()](const boost::system::error_code& ec) {
        if (ec) return;
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->drive();
    });
}

// Compares with the whole list for a.seat, so the seat must be filled in first.
bool Room::legal(const Action& a) const {
    Action list[game::kMaxActions];
    const int n = m_table.legal_actions(a.seat, list);
    return std::find(list, list + n, a) != list + n;
}

// Written to the store before the table moves and anyone is told.
bool Room::take(const Action& a) {
    // The action is filed under the step count before the move, which is its place when restore()
    // replays the hand. Callers pass only actions picked from or checked against the legal list.
    if (!m_hub.store().add_action(m_id, m_hand, m_table.step_count(), a)) {
        m_hub.log("store: " + m_hub.store().error());
        return false;
    }
    // Noted before the step, so publish() sends just the events this action makes.
    const int from = m_table.event_count();
    if (m_table.step(a) != game::StepError::Ok) {
        m_hub.log("table " + m_id + ": a checked action was refused");
        return false;
    }
    publish(a.seat, from);
    return true;
}

// The bot is given the seat's own observation, the same view a person there would have. The seat
// must have at least one legal action, because list[0] is the fallback.
Action Room::bot_action(Seat s) {
    game::Observation obs;
    m_table.observation(s, obs);
    Action list[game::kMaxActions];
    const int n = m_table.legal_actions(s, list);
    Slot& slot = m_slots[s];
    // Made when first needed: a seat people hold throughout never costs one.
    if (!slot.bot) {
        slot.bot = game::make_bot(slot.holder.bot);
        std::uint64_t seed = 0;
        os_random(&seed, sizeof seed);  // the bot's own choices need no secret seed
        if (slot.bot) slot.bot->reset(seed);
    }
    const Action a = slot.bot ? slot.bot->act(obs, list, n) : list[0];
    // An answer outside the legal list is replaced by the first legal action, so take() is not
    // handed something the table would refuse.
    return std::find(list, list + n, a) != list + n ? a : list[0];
}

// Pass; else discard the drawn tile; else the last tile a discard lets go.
Action Room::safe_default(Seat s) const {
    Action list[game::kMaxActions];
    const int n = m_table.legal_actions(s, list);
    const game::SeatState& st = m_table.seat(s);
    // Points into the local list, so the action is returned by value. With discards 1m and 9s
    // listed and 9s just drawn, 9s is chosen; with nothing drawn, it is whichever discard comes
    // last.
    const Action* last_discard = nullptr;
    for (int i = 0; i < n; ++i) {
        if (list[i].kind == ActionKind::Pass) return list[i];
        if (list[i].kind != ActionKind::Discard) continue;
        if (st.has_drawn && list[i].tile == st.drawn) return list[i];
        last_discard = &list[i];
    }
    return last_discard ? *last_discard : list[0];
}

void Room::arm_turn_timer(Seat s) {
    const int step = m_table.step_count();
    // drive() can run several times within one step, for instance when others join or leave, and
    // must not grant the time again: with 20 of 30 seconds left, 20 remain.
    if (m_timerStep == step) return;
    m_timerStep = step;
    m_timerDeadline = Clock::now() + millis(m_hub.options().turn_seconds);
    m_turnTimer.expires_at(m_timerDeadline);
    m_turnTimer.async_wait([self = shared_from_this(), step, s](const boost::system::error_code& ec) {
        if (!ec) self->on_turn_timer(step, s);
    });
}

// The seat did not act in time: the safe default, or the stand-in's choice
// for a seat whose person is away.
void Room::on_turn_timer(int step, Seat s) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The wait may have ended just as the seat acted, so the step and the seat are compared before
    // anything is played for it.
    if (!m_playing || m_over || m_table.step_count() != step || m_table.to_act() != s) return;
    const Action a = m_slots[s].client ? safe_default(s) : bot_action(s);
    if (take(a))
        drive();
    else {
        // Without this, arm_turn_timer would take the step as already armed, and the seat would
        // have no timer after the failed write. The retry gives it a full new turn.
        m_timerStep = -1;
        drive_later();
    }
}

long Room::deadline_ms(Seat s) const {
    if (!m_playing || s < 0 || m_table.to_act() != s || m_slots[s].holder.kind != SeatHolder::Person) return -1;
    // publish() runs before drive() arms the timer, so the full time is reported: 30 seconds as
    // 30000.
    if (m_timerStep != m_table.step_count()) return static_cast<long>(m_hub.options().turn_seconds * 1000.0);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_timerDeadline - Clock::now()).count();
    // Held at 0 once time is up, because a negative number means no deadline.
    return left > 0 ? static_cast<long>(left) : 0;
}

void Room::act(const std::shared_ptr<Client>& c, int seat, const Request& r) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A connection that was replaced or has left no longer matches the slot, even if it still
    // names the seat.
    if (seat < 0 || seat >= kSeats || m_slots[seat].client != c)
        return send(c, refusal("act", "not_seated", "this connection holds no seat here"));
    if (!m_playing || m_over) return send(c, refusal("act", "no_hand", "no hand is under way"));
    game::Observation obs;
    m_table.observation(seat, obs);
    // Compared with the step in this seat's observation, the number the client was shown.
    if (r.step != obs.steps) return send(c, refusal("act", "stale", "the step is not this seat's current one"));
    if (m_table.to_act() != seat) return send(c, refusal("act", "not_to_act", "it is not this seat's decision"));
    Action a = r.action;
    // The seat comes from the connection, so a client cannot act for another.
    a.seat = static_cast<std::uint8_t>(seat);
    if (!legal(a)) return send(c, refusal("act", "illegal", "the action is not among the legal ones"));
    // The turn timer is untouched by a failed write, so the person may send the action again while
    // time remains.
    if (!take(a)) return send(c, refusal("act", "server_error", "the table's store refused the write"));
    drive();
}

// ---- Telling --------------------------------------------------------------

void Room::send_observation(Seat seat, const std::shared_ptr<Client>& c, int from_event, int to_event) {
    game::Observation obs;
    m_table.observation(seat, obs);
    Action list[game::kMaxActions];
    const int n = seat >= 0 ? m_table.legal_actions(seat, list) : 0;
    TableFacts f = facts();
    f.holders = &m_holders;
    send(c, observation_message(obs, f, list, n, m_table.events() + from_event, to_event - from_event,
                                deadline_ms(seat)));
}

// TableFacts wants the holders as a plain array, while the slots keep timers and clients beside
// them, hence the copy.
void Room::refresh_holders() {
    for (int s = 0; s < kSeats; ++s) m_holders[s] = m_slots[s].holder;
}

// After a step: every public event goes to every seat and spectator; a step
// that made none (a pass) is told only to the seat that took it and the
// seat now asked.
void Room::publish(Seat actor, int from) {
    const int to = m_table.event_count();
    // Passes all events since the deal, not just the new ones, because claimed_tiles counts melds
    // from the start.
    if (to > from) claimed_tiles(m_table.events(), to, m_facts);
    refresh_holders();
    const Seat asked = m_table.finished() ? game::kNoSeat : m_table.to_act();
    for (Seat s = 0; s < kSeats; ++s) {
        const auto& c = m_slots[s].client;
        if (c && (to > from || s == actor || s == asked)) send_observation(s, c, from, to);
    }
    if (to > from)
        for (const auto& c : m_spectators) send_observation(game::kNoSeat, c, from, to);
}

// The state as it stands, with no events: after a seat changes hands.
void Room::send_all_state() {
    if (m_hand < 0) return;
    refresh_holders();
    const int to = m_table.event_count();
    for (Seat s = 0; s < kSeats; ++s)
        if (m_slots[s].client) send_observation(s, m_slots[s].client, to, to);
    for (const auto& c : m_spectators) send_observation(game::kNoSeat, c, to, to);
}

void Room::end_hand() {
    // Cleared first, so requests and callbacks that follow find no hand under way and drive()
    // cannot end the same hand twice.
    m_playing = false;
    m_turnTimer.cancel();
    m_timerStep = -1;
    std::array<int, kSeats> scores = m_scores;
    for (int s = 0; s < kSeats; ++s) scores[s] += m_table.result().scores[s];
    std::string log;
    game::write_log(m_table, m_hand, log);
    if (!m_hub.store().finish_hand(m_id, m_hand, log, scores)) m_hub.log("store: " + m_hub.store().error());
    m_scores = scores;
    // Hands are numbered from 0: with 4 to play, hand 3 is the last.
    const bool last = m_hand + 1 >= m_settings.hands;
    const double pause = m_hub.options().hand_pause_seconds;
    TableFacts f = facts();
    refresh_holders();
    f.holders = &m_holders;
    // With nothing left to hide, one text is built and shared by everybody.
    const auto text = std::make_shared<const std::string>(
        hand_end_message(m_table, f, m_scores, last ? -1 : static_cast<long>(pause * 1000.0)));
    for (const Slot& slot : m_slots)
        if (slot.client) slot.client->send(text);
    for (const auto& c : m_spectators) c->send(text);
    refresh_lobby();
    // Comes after the sends above, so the last hand's result reaches clients ahead of match_end.
    if (last) return end_match();
    const int next = m_hand + 1;
    m_paceTimer.expires_after(millis(pause));
    m_paceTimer.async_wait([self = shared_from_this(), next](const boost::system::error_code& ec) {
        if (ec) return;
        std::lock_guard<std::mutex> lock(self->m_mutex);
        if (!self->m_over && !self->m_playing) self->start_hand(next);
    });
}

void Room::end_match() {
    m_over = true;
    if (!m_hub.store().finish_table(m_id)) m_hub.log("store: " + m_hub.store().error());
    const auto text = std::make_shared<const std::string>(
        message("match_end", Json{{"table", m_id}, {"hands", m_hand + 1}, {"match_scores", m_scores}}));
    m_turnTimer.cancel();
    m_paceTimer.cancel();
    for (Slot& slot : m_slots) {
        slot.grace->cancel();
        // The hub is called here with m_mutex held, so add_token, drop_token and remove_room must
        // not call back into a method that locks the room.
        if (!slot.token_hash.empty()) m_hub.drop_token(slot.token_hash);
        if (!slot.client) continue;
        slot.client->send(text);
        // Clients are released but not closed, so their connections stay up after the match.
        slot.client->unbind(this);
        slot.client.reset();
    }
    for (const auto& c : m_spectators) {
        c->send(text);
        c->unbind(this);
    }
    m_spectators.clear();
    refresh_lobby();
    m_hub.remove_room(m_id);
}

// ---- Restart --------------------------------------------------------------

void Room::restore(const StoredTable& t) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scores = t.match_scores;
    for (int s = 0; s < kSeats; ++s) {
        Slot& slot = m_slots[s];
        if (slot.holder.kind == SeatHolder::Bot || t.seats[s].token_hash.empty()) continue;
        slot.holder.kind = SeatHolder::Person;
        slot.holder.name = t.seats[s].name;
        slot.holder.connected = false;
        slot.token_hash = t.seats[s].token_hash;
        m_hub.add_token(slot.token_hash, shared_from_this(), s);
        const std::string hash = slot.token_hash;
        slot.grace->expires_after(millis(m_hub.options().grace_seconds));
        slot.grace->async_wait([self = shared_from_this(), s, hash](const boost::system::error_code& ec) {
            if (!ec) self->on_grace(s, hash);
        });
    }
    m_hand = t.hand;
    refresh_lobby();
    // The stop came before the first hand, which may start now if the stored seats fill the table.
    if (t.hand < 0) return start_when_seated_locked();
    if (t.hand_finished) {
        // The hand ended before the stop; the next begins after the pause.
        if (t.hand + 1 >= m_settings.hands) return end_match();
        const int next = t.hand + 1;
        m_paceTimer.expires_after(millis(m_hub.options().hand_pause_seconds));
        m_paceTimer.async_wait([self = shared_from_this(), next](const boost::system::error_code& ec) {
            if (ec) return;
            std::lock_guard<std::mutex> lock(self->m_mutex);
            if (!self->m_over && !self->m_playing) self->start_hand(next);
        });
        return;
    }
    // The same seed and options deal the same hand. The actions go straight to the table rather
    // than through take(), as they are stored already and nobody is connected to be told.
    m_table.reset(t.seed, options_for(t.hand));
    int taken = 0;
    for (const Action& a : t.actions) {
        if (m_table.step(a) != game::StepError::Ok) break;
        ++taken;
    }
    if (taken != static_cast<int>(t.actions.size()))
        m_hub.log("table " + m_id + ": hand " + std::to_string(t.hand) + " replays " + std::to_string(taken) + " of " +
                  std::to_string(t.actions.size()) + " stored decisions");
    m_playing = true;
    claimed_tiles(m_table.events(), m_table.event_count(), m_facts);
    // If the stored actions already finish the hand, this goes on to end_hand, which records the
    // result the stop cut off.
    drive();
}

}  // namespace server
}  // namespace tilpet
