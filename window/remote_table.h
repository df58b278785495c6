// The play window at a table server's table: one seat, its observations
// read from the server's messages (docs/protocol.md) and turned so that the
// window's seat sits at 0, its decisions sent as the legal action named.
// It knows only what the server sends that seat.
#ifndef TILPET_WINDOW_REMOTE_TABLE_H
#define TILPET_WINDOW_REMOTE_TABLE_H

#include "table_source.h"

#include <tilpet/table_client.h>

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace tilpet {
namespace window {

class RemoteTable : public TableSource {
public:
    // Connects and joins the seat the address names (a table and seat, or
    // a token). False with a one-line reason.
    bool open(const std::string& url, std::string& error);
    // Waits for the next hand's first observation (the seed and seats come
    // from the server). False with `error` empty once the match is over.
    bool deal(std::uint64_t seed, int dealer, int prevalent, std::string& error) override;
    const HandView& view() const override { return m_view; }
    bool local_decides() const override;
    int legal_actions(tilpet::game::Action* out) const override;
    tilpet::game::StepError take(const tilpet::game::Action& a) override;
    // Reads what the server sent: true when the view moved on.
    bool others_act(tilpet::game::Action& taken, std::string& error) override;
    void write_log(long long, std::string& out) const override { out.clear(); }

    int hand() const { return m_hand; }
    int seat() const { return m_seat; }
    const std::string& table() const { return m_table; }
    // The running totals the server gave with the last hand's end, turned
    // to the window's seats.
    const int* match_scores() const { return m_matchScores; }
    // How often the seat was taken back with its token after a drop (the
    // server answered the token's join with `reconnected`).
    int takebacks() const { return m_takebacks; }

private:
    enum class Read { Nothing, Moved, Over, Failed };
    Read read(double seconds, std::string& error);
    bool handle(const std::string& text, std::string& error);
    void read_observation(const nlohmann::json& j);
    void read_hand_end(const nlohmann::json& j);
    bool reconnect(std::string& error);

    tilpet::server::ConnectTarget m_target;
    tilpet::server::TableClient m_client;
    std::string m_table;
    std::string m_token;
    int m_seat = 0;
    int m_hand = -1;
    bool m_handOpen = false;   // an observation of the current hand arrived
    bool m_over = false;       // match_end
    int m_step = -1;           // the seat's step of the last observation
    int m_sentStep = -1;       // the step an act was sent for
    int m_wallSize = 0;
    tilpet::game::RuleSet m_rules = tilpet::game::RuleSet::Standard;
    bool m_moved = false;
    bool m_rejoining = false;  // a token's join after a drop awaits its answer
    int m_takebacks = 0;
    std::vector<tilpet::game::Action> m_legal;
    std::vector<tilpet::game::Event> m_events;
    int m_matchScores[tilpet::game::kSeats] = {};
    HandView m_view;
};

}  // namespace window
}  // namespace tilpet

#endif  // TILPET_WINDOW_REMOTE_TABLE_H
