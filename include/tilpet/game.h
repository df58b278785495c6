// tilpet: the table engine. Four seats, a seeded wall and the turn loop of
// one hand, every judgement in play taken from the rule object CMJRule.
//
// A client or a bot drives a Table: reset() deals, to_act() names the seat
// whose decision it is, legal_actions() lists what that seat may do and
// step() takes one of those actions. observation() is what one seat may see.
// The table rules (claims, priorities, kongs, flowers, scoring) are written
// down in docs/rules.md.
//
// step(), legal_actions() and observation() never allocate or throw; a Table
// holds every array it needs. Separate tables are independent and may be
// used from separate threads; one table serves one thread at a time.
#ifndef TILPET_GAME_H
#define TILPET_GAME_H

#include <cmjrule.h>
#include <tilpet/kinds.h>

#include <cstdint>
#include <string>
#include <string_view>

#include <tilpet/export.h>

namespace tilpet {
struct Rules;  // <tilpet/answers.h>

namespace game {

// A seat: 0 to 3, in turn order. kNoSeat where none applies.
using Seat = int;
constexpr int kSeats = 4;
constexpr Seat kNoSeat = -1;

constexpr int kMaxWall = 168;      // 108 suit tiles, 28 honours, 32 flowers
constexpr int kMaxConcealed = 14;  // concealed tiles with the drawn tile
constexpr int kMaxFlowers = 32;     // every flower of the pool
// Every discard follows a draw or a claimed pung or chow, so no hand has
// more discards than this.
constexpr int kMaxDiscards = 136;
constexpr int kMaxActions = 24;    // the longest legal action list
constexpr int kMaxEvents = 640;    // the longest event log of one hand
constexpr int kMaxSteps = 1024;    // the most decisions one hand takes

// Faces a hand may hold: 27 suit tiles and 7 honours, indexed
// color * 9 + value (honours 27 to 33). Flowers never stay in a hand.
constexpr int kFaces = 34;
// The face index of a tile, or -1 for a flower or marker.
constexpr int face_index(Tilpet t) {
    return t.color < 3 ? (t.value < 9 ? t.color * 9 + t.value : -1) : (t.color == 3 && t.value < 7 ? 27 + t.value : -1);
}
// The tile of a face index 0 to 33.
constexpr Tilpet face_tile(int face) {
    Tilpet t{};
    t.color = static_cast<unsigned char>(face < 27 ? face / 9 : 3);
    t.value = static_cast<unsigned char>(face < 27 ? face % 9 : face - 27);
    return t;
}

enum class RuleSet : std::uint8_t {
    Standard = 0,  // wins by the list form of GetHuType, CheckCard13 and CheckCardBuKao
    Dorvan = 1,    // wins by GetHuTypeDorvan
    Official = 2,  // the Chinese Official rules: 144 tiles, a win at 8 fans (<tilpet/fans.h>)
};

struct TableOptions {
    bool honours = true;           // 136 tiles with the honours, 108 without
    bool flowers = false;          // 32 flowers more, set aside when drawn
    RuleSet rules = RuleSet::Standard;
    Seat dealer = 0;               // starts with 14 tiles
    bool opening_bonuses = true;   // credit the dealt-hand bonuses
    // The Official rules (RuleSet::Official) play 136 tiles and 8 flowers,
    // one of each, whatever `honours` and `flowers` say, and no opening
    // bonuses; the prevalent wind (0-3: East, South, West, North) is a fan.
    std::uint8_t prevalent_wind = 0;
};

enum class Phase : std::uint8_t {
    Turn = 0,      // to_act() has drawn (or claimed) and takes a self action
    Claim = 1,     // a discard, or an added kong's tile, is offered to the others
    Finished = 2,  // a win, or the wall ran out
};

enum class ActionKind : std::uint8_t {
    Discard = 0,        // tile: the concealed tile (or the drawn tile) let go
    ConcealedKong = 1,  // tile: the kong's tile
    AddedKong = 2,      // tile: the tile added to a standing pung
    SelfDrawnWin = 3,   // tile: the drawn tile
    ClaimWin = 4,       // tile: the offered tile (a discard or a robbed kong)
    Pung = 5,           // tile: the discard
    Kong = 6,           // tile: the discard
    Chow = 7,           // tile: the discard; shape: where it sits in the chow
    Pass = 8,           // let the offered tile go
};
constexpr int kActionKinds = 9;

// Where the claimed tile sits in a chow: the EAT_TYPE bits of the rule
// object.
enum class ChowShape : std::uint8_t {
    None = 0,
    Low = EAT_TYPE_LOW,        // the discard is the lowest tile
    Middle = EAT_TYPE_MIDDLE,  // the middle tile
    High = EAT_TYPE_HIGH,      // the highest tile
};

struct Action {
    ActionKind kind = ActionKind::Pass;
    std::uint8_t seat = 0;
    Tilpet tile{};
    ChowShape shape = ChowShape::None;
};
static_assert(sizeof(Action) == 4, "an action is four bytes");

inline bool operator==(const Action& a, const Action& b) {
    return a.kind == b.kind && a.seat == b.seat && a.tile == b.tile && a.shape == b.shape;
}
inline bool operator!=(const Action& a, const Action& b) { return !(a == b); }

// A fixed numbering of actions for learners: 0-33 discard of face f,
// 34-67 concealed kong of face f, 68-101 added kong of face f,
// 102 self-drawn win, 103 claim win, 104 pung, 105 kong, 106-108 chow
// low/middle/high, 109 pass. The tile of a claim is the offered tile, so
// the id of a claim leaves it out.
constexpr int kActionIds = 110;
TILPET_GAME_API int action_id(const Action& a);

// What happened, in order. `from` is the seat a claimed or won tile came
// from; `detail` holds the chow shape, the bonus kind or the win kinds.
enum class EventKind : std::uint8_t {
    Deal = 0,           // seat: the dealer; detail: the rule set
    Flower = 1,         // seat set a flower aside (tile)
    Bonus = 2,          // seat holds an opening bonus; detail: BonusKind
    Draw = 3,           // seat drew tile (from the wall's end when detail is 1)
    Discard = 4,
    ConcealedKong = 5,
    AddedKong = 6,      // declared; completed unless a Win robs it
    Pung = 7,
    Kong = 8,
    Chow = 9,           // detail: ChowShape
    Win = 10,           // detail: win-kind bits (win_kind_bit); from: who paid
    Exhausted = 11,     // the wall ran out: a drawn hand
};
constexpr int kEventKinds = 12;

enum class BonusKind : std::uint8_t {
    FourJoys = 0,    // IsHuSiXi
    Plain = 1,       // IsHuBanBan
    SuitMissing = 2, // IsHuQueYiSe
    SixSix = 3,      // IsHuLiuLiuShun
};
constexpr int kBonusKinds = 4;

struct Event {
    EventKind kind = EventKind::Deal;
    std::int8_t seat = kNoSeat;
    std::int8_t from = kNoSeat;
    Tilpet tile{};
    std::uint8_t detail = 0;
    std::uint16_t step = 0;  // decisions taken before it
};

// Win kinds as bits: bit (kind - HU_TYPE_NORMAL) for HU_TYPE_NORMAL (5) to
// HU_TYPE_7DOUBLE (10), then the two special hands the rule object judges
// apart from its list forms (standard rule set only). Bit i is the kind
// tilpet::kWinKindNames[i] of <tilpet/kinds.h>, which names it.
constexpr int kWinKinds = kWinKindCount;
constexpr unsigned win_kind_bit(HU_TYPE kind) { return 1u << (static_cast<int>(kind) - HU_TYPE_NORMAL); }
constexpr unsigned kThirteenOrphansBit = 1u << 6;  // CheckCard13
constexpr unsigned kKnittedBit = 1u << 7;          // CheckCardBuKao
static_assert(kWinKinds <= 8, "win kinds travel in an event's one-byte detail");

// A meld as the table shows it. A concealed kong's tiles are hidden from the
// other seats: they see the kind and a tile of color TILE_COLOR_EMPTY.
struct MeldView {
    SHOW_TYPE kind = SHOW_TYPE_NULL;  // CHI, PENG, GANG or ANGANG
    Seat from = kNoSeat;              // the seat whose discard was claimed; own seat for kongs of its own
    Tilpet tiles[4] = {};
    int count = 0;
};

struct SeatView {
    MeldView melds[4];
    int meld_count = 0;
    int concealed_count = 0;  // concealed tiles, the drawn tile included
    bool has_drawn = false;   // holds a tile drawn this turn
    Tilpet discards[kMaxDiscards] = {};
    bool claimed[kMaxDiscards] = {};  // the discard was taken by a claim or a win
    std::int8_t claimed_by[kMaxDiscards] = {};  // the seat that took it, kNoSeat when none
    int discard_count = 0;
    Tilpet flowers[kMaxFlowers] = {};
    int flower_count = 0;
    int score = 0;            // points so far: opening bonuses, then the hand
};

// One fan of an Official win (official_fan_name of `fan`) and how many
// times it counts.
struct ScoredFan {
    std::uint8_t fan = 0;
    std::uint8_t count = 0;
};
constexpr int kMaxScoredFans = 24;

// Everything one seat may see, and nothing more: its own concealed tiles,
// every seat's melds, discards and flowers, the others' tile counts and the
// wall's count. Fixed size; filled without allocating.
struct Observation {
    Seat seat = kNoSeat;
    Phase phase = Phase::Finished;
    // The seat whose turn it is; during an offer, the seat itself when it is
    // the one asked and kNoSeat otherwise (who is asked would tell which
    // seats may claim).
    Seat to_act = kNoSeat;
    Seat dealer = 0;
    RuleSet rules = RuleSet::Standard;
    _UserTilpetData record{};  // own concealed tiles (sorted, drawn tile apart) and melds
    bool has_drawn = false;
    Tilpet drawn{};            // own drawn tile, when has_drawn
    SeatView seats[kSeats];
    int wall_left = 0;
    bool offer = false;        // a tile is on offer (the claim phase)
    Tilpet offered{};
    Seat offered_by = kNoSeat;
    bool robbing = false;      // the offer is an added kong's tile: only a win may take it
    int turns = 0;             // discards made
    int steps = 0;             // decisions this seat has taken (others' passes are hidden)
    std::uint8_t prevalent_wind = 0;  // Official rules: East, South, West, North (0-3)
    // A hand won under the Official rules, once finished: the win's fans,
    // which the table shows every seat at the end. 0 otherwise.
    int fan_count = 0;
    ScoredFan fans[kMaxScoredFans] = {};
};

// Counts per face of the tiles this seat cannot see: 4 less every copy in
// its hand, in any meld it may see, among the discards and on offer.
TILPET_GAME_API void unseen_counts(const Observation& obs, int out[kFaces]);

// Why step() refused an action; the state is then unchanged.
enum class StepError : std::uint8_t {
    Ok = 0,
    Finished = 1,     // the hand is over
    NotToAct = 2,     // the action's seat is not the one to decide
    Illegal = 3,      // not among legal_actions(seat)
    BadSeat = 4,      // seat outside 0 to 3
};
TILPET_GAME_API const char* describe(StepError e);

// How a finished hand ended and what every seat scores (docs/rules.md).
struct Result {
    bool finished = false;
    bool exhausted = false;     // drawn hand: the wall ran out
    Seat winner = kNoSeat;
    Seat paid_by = kNoSeat;     // the discarder, the robbed seat, or kNoSeat when self-drawn
    bool self_drawn = false;
    bool robbed_kong = false;
    unsigned kinds = 0;         // win_kind_bit of every kind the rule object listed
    Tilpet winning_tile{};
    int hand_points = 0;        // the win's points from the scoring table; Official: its fans, flowers too
    int scores[kSeats] = {};    // opening bonuses plus the hand, zero-sum
    int bonuses[kSeats] = {};   // opening bonuses held per seat
    // Official rules: every fan of the win and how many times it counts,
    // from the largest value down.
    int fan_count = 0;
    ScoredFan fans[kMaxScoredFans] = {};
};

// The Official rules' fans by number (tilpet::Fan of <tilpet/fans.h>):
// the English name and the value; "" and 0 beyond the 81.
TILPET_GAME_API const char* official_fan_name(int fan);
TILPET_GAME_API int official_fan_value(int fan);
// What the Official rules pay at the table: every other seat pays the
// base; the discarder (or the robbed seat) adds the fans, and on a
// self-drawn win every other seat does.
constexpr int kOfficialBase = 8;
constexpr int kOfficialGameHands = 16;  // a game: four rounds of four hands

// Points of a win from its kinds (the scoring table of docs/rules.md).
TILPET_GAME_API int win_points(unsigned kinds);

// The complete-answers rules (<tilpet/answers.h>) that admit exactly the
// wins of a table playing `rules` (TableOptions::rules; no other option
// changes what wins): Rules::standard() or Rules::dorvan(). The efficiency
// bot asks with them, and a bot or client must, for its waits to be the
// table's. Declared here without the answers header; include it to call.
TILPET_GAME_API tilpet::Rules answer_rules(RuleSet rules);

// One seat's full state, for a client that shows the whole table (the
// referee's view, not a seat's).
struct SeatState {
    _UserTilpetData record;      // concealed tiles sorted, melds
    bool has_drawn;
    Tilpet drawn;
    Seat meld_from[4];
    Tilpet discards[kMaxDiscards];
    bool claimed[kMaxDiscards];
    std::uint8_t taken_by[kMaxDiscards];  // the seat that claimed or won the discard, plus 1; 0 none
    int discard_count;
    Tilpet flowers[kMaxFlowers];
    int flower_count;
};

class TILPET_GAME_API Table {
public:
    Table();

    // Builds the wall from the seed and deals: 4, 4, 4 and 1 tiles to each
    // seat from the dealer on, flowers set aside and replaced, opening
    // bonuses credited, and the dealer's fourteenth tile drawn. The same
    // seed and options give the same hand on every machine.
    void reset(std::uint64_t seed, const TableOptions& options = TableOptions());
    // Deals a wall given in drawing order (a stacked wall, for tests and
    // lessons): it must hold exactly the pool the options admit. False,
    // with the table unchanged, when it does not.
    bool reset_wall(const Tilpet* wall, int size, const TableOptions& options = TableOptions());
    // Whether the hand was dealt from a given wall rather than a seed.
    bool stacked() const { return m_stacked; }

    Phase phase() const { return m_phase; }
    bool finished() const { return m_phase == Phase::Finished; }
    // The seat whose decision it is; kNoSeat when finished.
    Seat to_act() const { return m_toAct; }

    // Writes the actions `seat` may take into out[0 .. kMaxActions - 1] and
    // returns their count: 0 for a seat that is not to act.
    int legal_actions(Seat seat, Action* out) const;
    // Takes one decision of to_act(). On an error nothing changes.
    StepError step(const Action& action);

    void observation(Seat seat, Observation& out) const;
    Observation observation(Seat seat) const;

    // The event log and the decisions taken, from the deal on.
    const Event* events() const { return m_events; }
    int event_count() const { return m_eventCount; }
    const Action* actions() const { return m_actions; }
    int step_count() const { return m_stepCount; }

    int turns() const { return m_turns; }          // discards made
    int claims() const { return m_claims; }        // pungs, kongs and chows claimed
    int wall_left() const { return m_back - m_front; }
    const Result& result() const { return m_result; }

    std::uint64_t seed() const { return m_seed; }
    const TableOptions& options() const { return m_options; }

    // The referee's view: the wall in drawing order, which places are
    // drawn (front() from the start, back() on from the end) and every
    // seat's full state.
    const Tilpet* wall() const { return m_wall; }
    int wall_size() const { return m_wallSize; }
    int front() const { return m_front; }
    int back() const { return m_back; }
    const SeatState& seat(Seat s) const { return m_seats[s]; }
    bool has_offer() const { return m_phase == Phase::Claim; }
    Tilpet offered() const { return m_offered; }
    Seat offered_by() const { return m_offeredBy; }

private:
    struct Claim {
        Action action;
        int rank;
    };

    void start(const TableOptions& options);
    void deal();
    void replace_flowers(Seat s);
    bool draw(Seat s, bool from_back);
    void start_turn(Seat s);
    void offer(Seat from, Tilpet tile, bool robbing);
    void next_claimant();
    void resolve_claims();
    void apply_turn(const Action& a);
    void apply_claim(const Action& a);
    void discard(Seat s, Tilpet tile);
    void declare_kong(Seat s, Tilpet tile);
    void complete_added_kong();
    void claim_meld(const Action& a);
    void win(Seat s, Seat paid_by, Tilpet tile, unsigned kinds, bool robbed);
    void exhaust();
    unsigned win_check(Seat s, Tilpet tile);
    std::uint64_t waits_of(Seat s);
    bool official_fans(Seat s, Tilpet tile, bool self_drawn, Result* out);
    int free_entries(Seat s) const;
    void merge_drawn(Seat s);
    void take_out(Seat s, Tilpet* list, int n);
    void record_changed(Seat s) { m_waitsKnown[s] = false; }
    void log(EventKind kind, Seat seat, Tilpet tile, Seat from = kNoSeat, int detail = 0);
    void credit_bonuses();

    CMJRule m_rule;
    TableOptions m_options;
    std::uint64_t m_seed = 0;
    bool m_stacked = false;

    Tilpet m_wall[kMaxWall];
    int m_wallSize = 0;
    int m_front = 0;
    int m_back = 0;
    SeatState m_seats[kSeats];

    Phase m_phase = Phase::Finished;
    Seat m_toAct = kNoSeat;
    int m_turns = 0;
    int m_claims = 0;

    // The legal actions of each seat as they stand (only to_act's are
    // offered), and the kong kind behind a turn's kong action.
    Action m_legal[kSeats][kMaxActions];
    int m_legalCount[kSeats] = {};
    GANG_TYPE m_kongKind = GANG_TYPE_NULL;
    bool m_replacement = false;  // the drawn tile came from the wall's end after a kong

    // The claim phase: the tile on offer and the best claim so far.
    Tilpet m_offered{};
    Seat m_offeredBy = kNoSeat;
    bool m_robbing = false;
    int m_pendingEntry = -1;    // the pung entry an added kong completes
    bool m_decided[kSeats] = {};
    Claim m_best{};

    Event m_events[kMaxEvents];
    int m_eventCount = 0;
    Action m_actions[kMaxSteps];
    int m_stepCount = 0;
    int m_seatSteps[kSeats] = {};
    Result m_result;

    // SeatState::taken_by as the observation shows it (the seat, or
    // kNoSeat), kept beside it so that an observation copies it whole.
    std::int8_t m_claimedBy[kSeats][kMaxDiscards] = {};

    // The faces each seat wins on (bit per face), while its record stands:
    // every change of a record (record_changed) has them found again.
    std::uint64_t m_waits[kSeats] = {};
    bool m_waitsKnown[kSeats] = {};
};

// ---- Game logs --------------------------------------------------------
//
// A log is JSON lines: a header line {"game":G,"seed":S,...options,
// "version":kLogVersion}, then the hand's events and decisions in the order
// they happened, each an object with "event" or "action", and a closing
// {"result":...} line. Every line and field: docs/log.md.
// Replaying a log deals the seed again and takes the logged decisions, so
// it gives the same states and the same event log.

// Appends the log of the table's hand, from its deal, to `out`.
TILPET_GAME_API void write_log(const Table& table, long long game, std::string& out);
// The event log alone, one JSON object per line: what replays must repeat
// byte for byte.
TILPET_GAME_API void write_events(const Table& table, std::string& out);

// The version of the log format written and read (docs/log.md), the
// header's "version": a log of another version is refused.
constexpr int kLogVersion = 1;

// The highest hand number a log holds (its "game", a JSON number that
// replays).
constexpr long long kMaxGameNumber = 9223372036854775807LL;

// The reading of one hand of a log: what the caller asks, what replay
// found.
struct Replay {
    // Accept a hand cut short at the end of the log, as a writer that
    // stopped leaves it: it replays as far as its whole lines go (a last
    // line cut in its middle is left out), and `truncated` says so.
    // Otherwise, and always for a hand that another follows, a hand
    // without its result line is refused: "hand G ends at line L without
    // its result". A header cut in its middle reads as no hand (game -1).
    bool allow_truncated = false;
    // The line number of the log's first line in its file, so that
    // messages count lines in the file.
    int first_line = 1;

    long long game = -1;       // the hand's number from its header
    int lines = 0;             // the hand's lines read
    bool truncated = false;    // the hand was cut short (allow_truncated only)
    std::string_view rest;     // the text after the hand: the next hands of the file
    std::string error;         // on failure: "hand G, line L: the fault"
};

// Replays the first hand of `log` onto `table`. True on success, with `r`
// telling how much was read; otherwise false with r.error set.
TILPET_GAME_API bool replay(std::string_view log, Table& table, Replay& r);
// The same for a whole hand counted from line 1: `rest` is set to the text
// after it.
TILPET_GAME_API bool replay(std::string_view log, Table& table, std::string& error,
                            std::string_view* rest = nullptr);

// Names used in logs and summaries.
TILPET_GAME_API const char* action_name(ActionKind k);
TILPET_GAME_API const char* event_name(EventKind k);
TILPET_GAME_API const char* win_kind_name(HU_TYPE k);
// The token of win-kind bit `bit` (0 to kWinKinds - 1), kWinKindNames[bit]
// .token: "normal" ... "seven_pairs", "thirteen_orphans", "knitted"; "none"
// for any other. The name a person reads is kWinKindNames[bit].display.
TILPET_GAME_API const char* win_bit_name(int bit);
TILPET_GAME_API const char* bonus_name(BonusKind k);
TILPET_GAME_API const char* rule_set_name(RuleSet r);
// Two characters: the rank and m, p, s or z (honours), or f (flowers).
TILPET_GAME_API void tile_text(Tilpet t, char out[3]);

}  // namespace game
}  // namespace tilpet

#endif  // TILPET_GAME_H
