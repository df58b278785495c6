// The table engine and its logs on arbitrary input. Three kinds of input,
// chosen by the first byte:
// - a hand driven by the input: seeded or stacked from the input's bytes,
//   each decision either one of the legal actions or four arbitrary bytes
//   taken as an action (any kind, seat, tile and shape);
// - arbitrary text replayed as a game log, hand after hand.
// Checks that an action is taken exactly when it is one of the legal
// actions of the seat to act, that a refused action changes nothing, and
// that a hand's own log replays to the same events.
#include "fuzz_input.h"
#include <tilpet/game.h>

#include <string>
#include <string_view>

using fuzz::check;
using namespace tilpet::game;

namespace {

TableOptions options_of(std::uint8_t b) {
    TableOptions o;
    o.honours = b & 1;
    o.flowers = b & 2;
    o.rules = b & 4 ? RuleSet::Dorvan : RuleSet::Standard;
    o.dealer = static_cast<Seat>(b >> 3 & 7);  // 4-7 are no seat
    o.opening_bonuses = b & 64;
    return o;
}

bool listed(const Action& a, const Action* legal, int count) {
    for (int i = 0; i < count; ++i)
        if (legal[i] == a) return true;
    return false;
}

// The hand's own log replays onto a fresh table with the same events; the
// log of a hand not finished only when a cut log is allowed.
void check_replay(const Table& table) {
    std::string log, events, again;
    write_log(table, 0, log);
    write_events(table, events);
    Table other;
    Replay r;
    check(replay(log, other, r) == table.finished(), "only a finished hand's log replays whole");
    r.allow_truncated = true;
    check(replay(log, other, r), "a hand's own log replays");
    check(r.truncated == !table.finished(), "a hand without its result is read as cut");
    write_events(other, again);
    check(again == events, "a replay repeats the events");
}

void play(fuzz::Input& in) {
    Table table;
    const TableOptions options = options_of(in.byte());
    if (in.flag()) {
        // A stacked wall: mostly refused, which must leave a dealt table.
        Tilpet wall[200];
        const int size = in.byte() % 200;
        in.bytes(wall, static_cast<std::size_t>(size));
        table.reset(1, options);
        const int events = table.event_count();
        if (!table.reset_wall(wall, size, options)) check(table.event_count() == events, "a refused wall changes nothing");
    } else {
        std::uint64_t seed = 0;
        in.bytes(&seed, sizeof seed);
        table.reset(seed, options);
    }
    Action legal[kMaxActions];
    for (int step = 0; step < kMaxSteps && !table.finished(); ++step) {
        const Seat seat = table.to_act();
        const int count = table.legal_actions(seat, legal);
        check(count > 0 && count <= kMaxActions, "the seat to act has a choice");
        Action a = legal[in.byte() % count];
        const bool raw = in.remaining() > 0 && in.byte() % 4 == 0;
        if (raw) in.bytes(&a, sizeof a);
        const int events = table.event_count(), steps = table.step_count();
        const StepError e = table.step(a);
        check((e == StepError::Ok) == listed(a, legal, count), "an action is taken exactly when it is legal");
        if (e != StepError::Ok) {
            check(table.event_count() == events && table.step_count() == steps, "a refused action changes nothing");
            (void)describe(e);
        }
        if (in.remaining() == 0) break;
    }
    check_replay(table);
}

void replay_text(fuzz::Input& in) {
    const std::size_t size = in.remaining();
    std::string text(size, '\0');
    in.bytes(text.data(), size);
    std::string_view rest = text;
    for (int hand = 0; hand < 4 && !rest.empty(); ++hand) {
        Table table;
        std::string error;
        std::string_view next;
        if (!replay(rest, table, error, &next)) {
            check(!error.empty(), "a refused log says why");
            return;
        }
        check(next.size() < rest.size(), "a replayed hand uses up some of the log");
        check_replay(table);
        rest = next;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    if (in.byte() % 2) replay_text(in);
    else play(in);
    return 0;
}
