// The bots: uniform random, and tile efficiency.
#include <tilpet/bots.h>

#include "efficiency.h"
#include "fan_bot.h"
#include "rng.h"

namespace tilpet {
namespace game {
namespace {

// Provides bots that can be made by name, and the loop that plays them. bot_step takes the legal
// actions and the observation from the table, asks the bot for one action and hands that to the
// table. play_hand resets the table, then the bots, with seeds drawn from the hand's seed, and
// repeats bot_step until the hand is finished.
class RandomBot final : public Bot {
public:
    void reset(std::uint64_t seed) override { m_rng.reseed(seed); }
    Action act(const Observation&, const Action* legal, int count) override {
        // The index is drawn below count, so the list must hold at least one action.
        return legal[m_rng.below(static_cast<std::uint32_t>(count))];
    }

private:
    Rng m_rng;
};

// A bot that hands on its chooser's choices.
template <class Chooser>
class ChooserBot final : public Bot {
public:
    Action act(const Observation& obs, const Action* legal, int count) override {
        return m_chooser.choose(obs, legal, count);
    }

private:
    Chooser m_chooser;
};

}  // namespace

Bot::~Bot() = default;
// Bots without random state need no seed; RandomBot overrides this.
void Bot::reset(std::uint64_t) {}

Action FunctionBot::act(const Observation& obs, const Action* legal, int count) {
    return m_function(m_context, obs, legal, count);
}

std::unique_ptr<Bot> make_random_bot() { return std::make_unique<RandomBot>(); }
std::unique_ptr<Bot> make_efficiency_bot() { return std::make_unique<ChooserBot<EfficiencyChooser>>(); }
std::unique_ptr<Bot> make_fan_bot() { return std::make_unique<ChooserBot<FanChooser>>(); }

// Returns null for an unknown name. The names compared here are those bot_names lists, so a new
// bot goes into both.
std::unique_ptr<Bot> make_bot(std::string_view name) {
    if (name == "random") return make_random_bot();
    if (name == "efficiency") return make_efficiency_bot();
    if (name == "fans") return make_fan_bot();
    return nullptr;
}

const std::vector<std::string>& bot_names() {
    static const std::vector<std::string> names{"random", "efficiency", "fans"};
    return names;
}

Seat bot_step(Table& table, Bot& bot, Observation& scratch, long long* faults) {
    if (table.finished()) return kNoSeat;
    const Seat s = table.to_act();
    Action legal[kMaxActions];
    const int n = table.legal_actions(s, legal);
    table.observation(s, scratch);
    if (table.step(bot.act(scratch, legal, n)) != StepError::Ok) {
        // A refused answer counts as a fault, where the caller counts them, and the first legal
        // action is played instead so that the hand goes on.
        if (faults) ++*faults;
        table.step(legal[0]);
    }
    return s;
}

Seat bot_step(Table& table, Bot& bot, long long* faults) {
    Observation obs;
    return bot_step(table, bot, obs, faults);
}

int play_hand(Table& table, std::uint64_t seed, const TableOptions& options, Bot* const bots[kSeats],
              long long* faults) {
    table.reset(seed, options);
    std::uint64_t bot_seed = seed ^ 0x5EA7B07ull;
    // The bots' seeds follow from the hand's seed alone, so a repeated hand seeds them alike.
    for (Seat s = 0; s < kSeats; ++s) bots[s]->reset(splitmix64(bot_seed));
    Observation obs;
    // Every hand ends within kMaxSteps decisions; more means the table was
    // changed under the loop (a bot that reset it), which must not spin.
    for (int n = 0; !table.finished() && n < kMaxSteps; ++n) bot_step(table, *bots[table.to_act()], obs, faults);
    return table.step_count();
}

}  // namespace game
}  // namespace tilpet
