// The play window's local table.
#include "table_source.h"

namespace tilpet {
namespace window {

namespace tg = tilpet::game;

// Name 0 goes to seat 1, since seat 0 has no bot; a list that is too short makes at() throw. An
// unknown name leaves its seat empty, and deal then refuses to start.
bool LocalTable::set_bots(const std::vector<std::string>& names, std::string& error) {
    for (int s = 1; s < tg::kSeats; ++s) {
        const std::string& name = names.at(static_cast<std::size_t>(s - 1));
        m_bots[s] = tg::make_bot(name);
        if (!m_bots[s]) {
            error = "unknown bot \"" + name + "\"";
            return false;
        }
    }
    return true;
}

// The bots are checked before the table is reset, so a refused deal leaves the table and the view
// as they were.
bool LocalTable::deal(std::uint64_t seed, int dealer, int prevalent, std::string& error) {
    for (int s = 1; s < tg::kSeats; ++s)
        if (!m_bots[s]) {
            error = "no bot at seat " + std::to_string(s);
            return false;
        }
    tg::TableOptions options;
    options.dealer = static_cast<tg::Seat>(dealer);
    options.rules = m_rules;
    options.prevalent_wind = static_cast<std::uint8_t>(prevalent);
    m_table.reset(seed, options);
    // Each bot gets a seed of its own, derived from the hand's: seed 10 gives 41, 42 and 43, and
    // seed 11 starts at 45.
    for (int s = 1; s < tg::kSeats; ++s) m_bots[s]->reset(seed * 4 + static_cast<std::uint64_t>(s));
    refresh();
    return true;
}

// The view is a snapshot, so each successful change to the table must be followed by this call.
void LocalTable::refresh() {
    HandView& v = m_view;
    v.seed = m_table.seed();
    m_table.observation(kLocalSeat, v.obs);
    v.events = m_table.events();
    v.eventCount = m_table.event_count();
    v.wallSize = m_table.wall_size();
    v.wallFront = m_table.front();
    v.wallBack = m_table.back();
    v.steps = m_table.step_count();
    v.finished = m_table.finished();
    v.result = m_table.result();
    for (int s = 0; s < tg::kSeats; ++s) {
        // Nothing of another seat's hand leaves the table before the end.
        const bool shown = v.finished || s == kLocalSeat;
        const tg::SeatState& st = m_table.seat(s);
        // Hidden seats are overwritten with blanks, which also clears what the end of the previous
        // hand revealed.
        v.revealed[s] = shown ? st.record : _UserTilpetData{};
        v.revealedDrawn[s] = shown && st.has_drawn;
        v.revealedTile[s] = shown ? st.drawn : Tilpet{};
    }
}

bool LocalTable::local_decides() const { return !m_table.finished() && m_table.to_act() == kLocalSeat; }

int LocalTable::legal_actions(tg::Action* out) const {
    return local_decides() ? m_table.legal_actions(kLocalSeat, out) : 0;
}

// A refused action skips the refresh, and the caller gets the engine's error.
tg::StepError LocalTable::take(const tg::Action& a) {
    const tg::StepError err = m_table.step(a);
    if (err == tg::StepError::Ok) refresh();
    return err;
}

// Plays one bot decision per call. False with `error` untouched means that no bot is to act: the
// hand is over or the local seat decides.
bool LocalTable::others_act(tg::Action& taken, std::string& error) {
    if (m_table.finished() || m_table.to_act() == kLocalSeat) return false;
    const tg::Seat s = m_table.to_act();
    // The game layer's bot loop: a bot's illegal action would forfeit its
    // choice; in the window that is a fault to report.
    long long faults = 0;
    if (tg::bot_step(m_table, *m_bots[s], m_scratch, &faults) == tg::kNoSeat || m_table.step_count() == 0) {
        error = "the table offers seat " + std::to_string(s) + " no action";
        return false;
    }
    // The action is read back from the table's log, so it is the one really played, even when the
    // bot's own choice was refused.
    taken = m_table.actions()[m_table.step_count() - 1];
    // Refreshing comes before the fault check because the table has moved on either way.
    refresh();
    if (faults > 0) {
        error = "the bot of seat " + std::to_string(s) + " chose an action the table refused";
        return false;
    }
    return true;
}

void LocalTable::write_log(long long game, std::string& out) const { tg::write_log(m_table, game, out); }

}  // namespace window
}  // namespace tilpet
