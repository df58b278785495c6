// tilpet: bots that play a seat of the table engine, and self-play of many
// hands across threads.
//
// A bot sees only its seat's Observation and the legal actions, and returns
// one of them. Bots are deterministic given the seed of their reset(), so
// self-play gives the same results whatever the number of threads.
#ifndef TILPET_BOTS_H
#define TILPET_BOTS_H

#include <tilpet/game.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tilpet {
namespace game {

class TILPET_GAME_API Bot {
public:
    virtual ~Bot();
    // Called before every hand with a seed for the bot's own choices.
    virtual void reset(std::uint64_t seed);
    // One of legal[0 .. count - 1]; count is at least 1.
    virtual Action act(const Observation& obs, const Action* legal, int count) = 0;
};

// A bot made of a plain function and its context (a foreign callable, a
// script), for clients that cannot derive from Bot.
using BotFunction = Action (*)(void* context, const Observation& obs, const Action* legal, int count);

class TILPET_GAME_API FunctionBot : public Bot {
public:
    FunctionBot(BotFunction function, void* context) : m_function(function), m_context(context) {}
    Action act(const Observation& obs, const Action* legal, int count) override;

private:
    BotFunction m_function;
    void* m_context;
};

// Uniform over the legal actions, drawn from its own seeded generator.
TILPET_GAME_API std::unique_ptr<Bot> make_random_bot();
// Wins whenever it can; claims a pung or chow only when the claim lowers
// its distance to ready (a kong when it keeps it); discards to the lowest
// distance and then the most unseen useful tiles; declares a kong when it
// keeps the distance; a hand leaning to one suit chases it (docs/rules.md).
// Its answers come from <tilpet/answers.h>.
TILPET_GAME_API std::unique_ptr<Bot> make_efficiency_bot();
// The Official rules' fan-aware bot: the efficiency bot's choices, but
// among the discards that leave a ready hand it keeps the one whose waits
// are worth the most in fans (by unseen copies; a wait below 8 fans is
// worth nothing), and it lets go of a claim that leaves only waits below 8.
TILPET_GAME_API std::unique_ptr<Bot> make_fan_bot();
// "random", "efficiency" or "fans"; null for any other name.
TILPET_GAME_API std::unique_ptr<Bot> make_bot(std::string_view name);
// The names make_bot knows.
TILPET_GAME_API const std::vector<std::string>& bot_names();

// The bot loop's one turn: the seat to act decides with `bot`, which is
// shown the seat's observation and legal actions. A bot that returns an
// illegal action forfeits the choice: the first legal action is taken
// instead, and the fault is added to *faults. Returns the seat that acted,
// or kNoSeat (doing nothing) when the hand is over. Never allocates. A loop
// passes the observation it reuses as `scratch`.
TILPET_GAME_API Seat bot_step(Table& table, Bot& bot, Observation& scratch, long long* faults = nullptr);
TILPET_GAME_API Seat bot_step(Table& table, Bot& bot, long long* faults = nullptr);

// Plays one hand to its end with the four bots (reset with seeds derived
// from `seed`) and returns the number of decisions taken. A bot that
// returns an illegal action forfeits the choice: the first legal action
// is taken instead, and the count of such faults is added to *faults. A bot
// that changes the table itself (resets it) leaves it unfinished after
// kMaxSteps decisions, where a hand always ends.
TILPET_GAME_API int play_hand(Table& table, std::uint64_t seed, const TableOptions& options,
                              Bot* const bots[kSeats], long long* faults = nullptr);

// ---- Self-play --------------------------------------------------------

using BotMaker = std::function<std::unique_ptr<Bot>()>;

struct SelfplayOptions {
    long long games = 1;
    std::uint64_t seed = 0;
    // The number of the first hand: hands first_game .. first_game + games - 1
    // are played (their seeds, dealers and log numbers), so runs over disjoint
    // ranges add up to the run over all of them.
    long long first_game = 0;
    int jobs = 1;                        // threads, each with its own tables and bots
    // The dealer rotates: hand g is dealt by seat (dealer + g) % 4. Under
    // the Official rules hand g is hand g % 16 of a game of 16, played with
    // prevalent wind (g % 16) / 4.
    TableOptions table;
    std::array<std::string, kSeats> bot_names{{"random", "random", "random", "random"}};
    // Makes the bot of each seat, once per thread; empty: make_bot(bot_names[s]).
    std::array<BotMaker, kSeats> bots;
    // Receives each hand's JSON-lines log, in game order whatever `jobs`
    // (from one thread at a time). Unset: no logs are written. Returns false
    // when the log could not be kept (a write failed): the run stops there,
    // no later hand is handed on, and the summary says SelfplayFailure::Log.
    // An exception it throws stops the run the same way (std::bad_alloc as
    // SelfplayFailure::Memory).
    std::function<bool(long long game, std::string_view log)> on_log;
    // Called now and then with the hands finished so far (from one thread
    // at a time).
    std::function<void(long long done)> on_progress;
    // Set from anywhere (a signal handler too) to stop the run: no hand
    // starts after it is seen, the hands in play are finished and counted,
    // so the hands played are first_game .. first_game + games - 1 of the
    // summary. Null: the run plays every hand.
    const std::atomic<bool>* stop = nullptr;
};

// Why a run stopped before its last hand.
enum class SelfplayFailure : std::uint8_t {
    None = 0,
    Options = 1,  // an unknown bot, or hand numbers beyond kMaxGameNumber
    Thread = 2,   // the system refused a thread
    Memory = 3,   // an allocation failed in a worker
    Log = 4,      // on_log refused a hand's log
    Bot = 5,      // a bot maker made no bot or threw, or on_progress threw
};

struct SelfplaySummary {
    // The hands finished, also in a run that failed; with on_log, the logs
    // handed on are those of hands first_game on up to the first that did
    // not finish.
    long long games = 0;
    long long draws = 0;                          // exhausted walls
    std::array<std::string, kSeats> bot_names;
    std::array<long long, kSeats> wins{};         // per seat
    std::array<long long, kSeats> self_drawn{};   // per seat, of its wins
    std::array<long long, kSeats> deal_ins{};     // per seat: wins on its discard or kong
    std::array<long long, kSeats> points{};       // per seat, total scores
    std::array<long long, kWinKinds> kinds{};     // hands won with each kind, by win-kind bit (win_bit_name)
    std::array<long long, kBonusKinds> bonuses{};
    std::array<long long, 81> fans{};             // Official rules: times each fan scored (official_fan_name)
    long long fan_points = 0;                     // Official rules: the fans of every win, summed
    long long robbed_kongs = 0;
    long long turns = 0;                          // discards, over all hands
    long long claims = 0;                         // pungs, kongs and chows
    long long steps = 0;                          // decisions taken
    long long faults = 0;                         // illegal actions returned by bots
    double seconds = 0;                           // wall-clock time of the play
    double thread_seconds = 0;                    // the threads' time of the play, summed
    bool stopped = false;                         // SelfplayOptions::stop ended the run early
    SelfplayFailure failure = SelfplayFailure::None;
    std::string error;                            // one line: why the run stopped, when it failed

    bool ok() const { return failure == SelfplayFailure::None; }
    double steps_per_second() const { return seconds > 0 ? static_cast<double>(steps) / seconds : 0; }
};

// Adds the counts of a run over other hands to `into` (not the times).
TILPET_GAME_API void add_summary(SelfplaySummary& into, const SelfplaySummary& from);

// Wins of one bot over every seat it sat in.
struct BotWins {
    std::string name;
    long long wins = 0;
    long long seats = 0;  // hands played times the seats it held
};
TILPET_GAME_API std::vector<BotWins> wins_by_bot(const SelfplaySummary& s);

// The seed of hand `game` of a self-play run with seed `seed`.
TILPET_GAME_API std::uint64_t game_seed(std::uint64_t seed, long long game);

// Plays options.games hands on options.jobs threads. Counts do not depend
// on `jobs`; only `seconds` does. Never throws: an unknown bot name or hand
// numbers past kMaxGameNumber play no hand; a thread the system refuses
// ("could not start thread N of J: reason") stops the threads already
// started and waits for them; memory running out in a worker, or a log
// refused, stops every thread after its current hand. Each names the cause
// in `failure` and `error`, with the hands finished so far counted.
TILPET_GAME_API SelfplaySummary selfplay(const SelfplayOptions& options);

// The summary as one JSON object (the schema of docs/cli.md).
TILPET_GAME_API std::string summary_json(const SelfplaySummary& s);

}  // namespace game
}  // namespace tilpet

#endif  // TILPET_BOTS_H
