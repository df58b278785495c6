// One table of the server: its seats and who holds them, the hand under
// way, the timers, and what each seat and spectator is told.
#ifndef TILPET_SERVER_ROOM_H
#define TILPET_SERVER_ROOM_H

#include "hub.h"

#include <tilpet/bots.h>

#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <vector>

namespace tilpet {
namespace server {

class Room : public std::enable_shared_from_this<Room> {
public:
    Room(Hub& hub, std::string id, TableSettings settings, game::RuleSet rules);
    ~Room();

    const std::string& id() const { return m_id; }
    // The lobby's entry as JSON text, kept current for readers on other threads.
    std::string lobby_entry() const;

    void join(const std::shared_ptr<Client>& c, int seat, const std::string& name);
    void rejoin(const std::shared_ptr<Client>& c, int seat, const std::string& hash);
    void watch(const std::shared_ptr<Client>& c);
    void leave(const std::shared_ptr<Client>& c, bool tell);
    void dropped(const std::shared_ptr<Client>& c);
    void act(const std::shared_ptr<Client>& c, int seat, const Request& r);
    void close_all(const char* reason);

    // Rebuilds from the store: holders, scores and the hand's decisions.
    void restore(const StoredTable& t);
    // Starts the first hand once no seat is open.
    void start_when_seated();

private:
    struct Slot {
        SeatHolder holder;
        std::string token_hash;
        std::shared_ptr<Client> client;
        std::unique_ptr<game::Bot> bot;  // the seat's bot, or the stand-in
        std::unique_ptr<boost::asio::steady_timer> grace;
    };
    using Clock = std::chrono::steady_clock;

    void start_when_seated_locked();
    void start_hand(int hand);
    void drive();
    void drive_later();
    bool take(const game::Action& a);
    void publish(game::Seat actor, int from_event);
    void send_observation(game::Seat seat, const std::shared_ptr<Client>& c, int from_event, int to_event);
    void send_all_state();
    void end_hand();
    void end_match();
    void arm_turn_timer(game::Seat s);
    void on_turn_timer(int step, game::Seat s);
    void on_grace(int seat, const std::string& hash);
    void release(int seat);
    game::Action bot_action(game::Seat s);
    game::Action safe_default(game::Seat s) const;
    long deadline_ms(game::Seat s) const;
    bool legal(const game::Action& a) const;
    TableFacts facts() const;
    void refresh_lobby();
    void refresh_holders();
    void send(const std::shared_ptr<Client>& c, std::string text) const;
    game::TableOptions options_for(int hand) const;

    Hub& m_hub;
    const std::string m_id;
    const TableSettings m_settings;
    const game::RuleSet m_rules;

    mutable std::mutex m_mutex;
    game::Table m_table;
    bool m_playing = false;  // a hand is dealt and not yet ended
    bool m_over = false;     // the match has ended (or the server closes)
    int m_hand = -1;
    std::array<int, game::kSeats> m_scores{};
    std::array<Slot, game::kSeats> m_slots;
    std::vector<std::shared_ptr<Client>> m_spectators;
    TableFacts m_facts;
    std::array<SeatHolder, game::kSeats> m_holders;  // as told: copied when told

    boost::asio::steady_timer m_turnTimer;
    int m_timerStep = -1;  // the step the turn timer was armed for
    Clock::time_point m_timerDeadline;
    boost::asio::steady_timer m_paceTimer;  // bots' pace and the pause between hands

    mutable std::mutex m_lobbyMutex;
    std::string m_lobby;
};

}  // namespace server
}  // namespace tilpet

#endif  // TILPET_SERVER_ROOM_H
