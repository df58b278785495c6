// A match in the play window under Xvfb, played by clicks and keys: the
// running score is the sum of the hands' results as the engine's log writes
// them, each end panel's breakdown is the log's opening bonuses and win
// kinds with their points, the help key answers what the rule object says,
// and the log is kept on a failed start, appended to, started over on
// request, and a failed write is named and fails the command.
#include "image.h"
#include "play_window.h"
#include "run.h"

#include "cmjrule.h"
#include "hands.h"

#include <tilpet/bots.h>
#include <tilpet/game.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using clitest::json;
namespace tg = tilpet::game;

constexpr int kLocal = 0;

// The window's player: wins whenever it may, else lets the drawn tile go
// (space) or, with none, clicks its first tile; passes every claim (space).
tg::Action choose(const tg::Action* legal, int n, const tg::Observation& obs) {
    for (int i = 0; i < n; ++i)
        if (legal[i].kind == tg::ActionKind::SelfDrawnWin || legal[i].kind == tg::ActionKind::ClaimWin) return legal[i];
    for (int i = 0; i < n; ++i)
        if (legal[i].kind == tg::ActionKind::Discard && obs.has_drawn && legal[i].tile == obs.drawn) return legal[i];
    for (int i = 0; i < n; ++i)
        if (legal[i].kind == tg::ActionKind::Discard) return legal[i];
    for (int i = 0; i < n; ++i)
        if (legal[i].kind == tg::ActionKind::Pass) return legal[i];
    return legal[0];
}

// The four seats as the window's match plays them: the policy at seat 0,
// the command's efficiency bots, reset as it resets them, at the others.
struct Players {
    std::unique_ptr<tg::Bot> bots[tg::kSeats];
    explicit Players(std::uint64_t seed) {
        for (int k = 1; k < tg::kSeats; ++k) {
            bots[k] = tg::make_efficiency_bot();
            bots[k]->reset(seed * 4 + static_cast<std::uint64_t>(k));
        }
    }
    // Takes the decision of the seat to act.
    void step(tg::Table& t) {
        tg::Action legal[tg::kMaxActions];
        const tg::Seat who = t.to_act();
        const int n = t.legal_actions(who, legal);
        const tg::Observation obs = t.observation(who);
        t.step(who == kLocal ? choose(legal, n, obs) : bots[who]->act(obs, legal, n));
    }
};

// Hand `hand` of a match from `seed`, played by the engine alone as the
// window plays it, the dealer passed on.
void simulate(tg::Table& t, std::uint64_t seed, int hand) {
    const std::uint64_t s = seed + static_cast<std::uint64_t>(hand);
    Players players(s);
    tg::TableOptions o;
    o.dealer = static_cast<tg::Seat>(hand % 4);
    t.reset(s, o);
    while (!t.finished()) players.step(t);
}

int bonuses(const tg::Table& t) {
    int n = 0;
    for (int i = 0; i < t.event_count(); ++i) n += t.events()[i].kind == tg::EventKind::Bonus;
    return n;
}

class play_match : public clitest::PlayWindow {
protected:
    // Takes the policy's action through the window: the Win button by
    // click, a pass or the drawn tile by space, another discard by a click
    // on its tile.
    void enact(const json& d) {
        const std::vector<tg::Action> legal = clitest::parse_actions(d["legal"]);
        tg::Observation obs;
        bool drawn = false;
        for (const json& t : d["hand"]) drawn |= t["drawn"].get<bool>();
        obs.has_drawn = drawn;
        for (const json& t : d["hand"])
            if (t["drawn"].get<bool>()) obs.drawn = th::tile(t["tile"].get<std::string>());
        const tg::Action a = choose(legal.data(), static_cast<int>(legal.size()), obs);
        if (a.kind == tg::ActionKind::SelfDrawnWin || a.kind == tg::ActionKind::ClaimWin) {
            for (const json& b : d["buttons"])
                if (clitest::parse_action(b["action"]) == a) return click(b["box"]);
        }
        if (a.kind == tg::ActionKind::Pass || (a.kind == tg::ActionKind::Discard && drawn && a.tile == obs.drawn))
            return key("space");
        for (const json& t : d["hand"])
            if (th::tile(t["tile"].get<std::string>()) == a.tile) return click(t["box"]);
        FAIL() << "no way to take " << tg::action_name(a.kind) << " in " << d;
    }

    // Reads lines up to the next of `kind`, taking every decision on the way.
    json until(clitest::Child& tool, const std::string& kind) {
        std::string line;
        while (tool.read_line(line)) {
            const json j = json::parse(line);
            if (j.contains(kind)) return j[kind];
            if (j.contains("decision")) enact(j["decision"]);
            if (::testing::Test::HasFatalFailure()) return json();
        }
        ADD_FAILURE() << "the window stopped before a \"" << kind << "\" line: " << tool.err_so_far();
        return json();
    }
};

// The hands of a log, in order: each hand's opening bonus events and its
// closing result line.
struct LoggedHand {
    std::vector<json> bonuses;
    json result;
};

std::vector<LoggedHand> logged_hands(const std::string& path) {
    std::vector<LoggedHand> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const json j = json::parse(line);
        if (j.contains("game")) out.emplace_back();
        if (out.empty()) continue;
        if (j.contains("event") && j["event"] == "bonus") out.back().bonuses.push_back(j);
        if (j.contains("result")) out.back().result = j;
    }
    return out;
}

}  // namespace

TEST_F(play_match, running_score_and_each_breakdown_follow_the_engines_log) {
    constexpr int kHands = 3;
    // A first seed whose three hands hold an opening bonus and a win.
    std::uint64_t seed = 0;
    for (std::uint64_t s = 1; s < 300 && !seed; ++s) {
        int bonus = 0, wins = 0;
        for (int h = 0; h < kHands; ++h) {
            tg::Table t;
            simulate(t, s, h);
            bonus += bonuses(t);
            wins += !t.result().exhausted;
        }
        if (bonus > 0 && wins > 0) seed = s;
    }
    ASSERT_NE(seed, 0u) << "no three hands from seeds below 300 hold a bonus and a win";

    const std::string log = dir + "/match.jsonl";
    std::unique_ptr<clitest::Child> tool = start(seed, log, "", {"--hands", std::to_string(kHands)});
    const json session = until(*tool, "session");
    EXPECT_EQ(session["seed"], seed);
    std::vector<json> results;
    for (int h = 0; h < kHands; ++h) {
        std::string line;
        ASSERT_TRUE(tool->read_line(line)) << tool->err_so_far();
        const json hand = json::parse(line);
        EXPECT_EQ(hand["hand"], h) << line;
        EXPECT_EQ(hand["seed"], seed + static_cast<std::uint64_t>(h));
        EXPECT_EQ(hand["dealer"], h % 4);
        EXPECT_EQ(hand["prevalent"], "East");
        results.push_back(until(*tool, "result"));
        ASSERT_FALSE(HasFatalFailure());
        // The next hand; after the last, the end of the match.
        if (h + 1 < kHands)
            key("space");
        else
            last_key("space");
    }
    const json match = until(*tool, "match");
    const clitest::Result done = tool->finish();
    EXPECT_EQ(done.code, 0) << done.err;

    // The engine's own log of the three hands, appended one after another.
    const std::vector<LoggedHand> logged = logged_hands(log);
    ASSERT_EQ(logged.size(), static_cast<std::size_t>(kHands));

    // What a person reads for each token of the log, and its points.
    const std::map<std::string, std::string> bonus_names = {
        {"four_joys", "four joys"}, {"plain", "plain hand"}, {"suit_missing", "a suit missing"}, {"six_six", "six-six"}};
    const std::map<std::string, std::pair<std::string, int>> kinds = {
        {"normal", {"four sets", 1}},        {"all_pungs", {"all pungs", 6}},        {"all_258", {"all 2-5-8", 6}},
        {"one_suit", {"one suit", 6}},       {"single_wait", {"asked everyone", 6}}, {"seven_pairs", {"seven pairs", 6}},
        {"thirteen_orphans", {"thirteen orphans", 6}}, {"knitted", {"knitted", 6}}};

    std::vector<int> totals(4, 0), wins(4, 0);
    int drawn = 0, bonus_count = 0;
    for (int h = 0; h < kHands; ++h) {
        SCOPED_TRACE("hand " + std::to_string(h));
        const json& r = results[static_cast<std::size_t>(h)];
        const LoggedHand& lh = logged[static_cast<std::size_t>(h)];
        const json& l = lh.result;
        EXPECT_EQ(r["scores"], l["scores"]);
        // The breakdown: the hand's bonuses as the log has them (2 from each
        // other seat), then its win kinds, paid by the discarder or, when
        // self-drawn, by each other seat.
        std::vector<json> want;
        for (const json& b : lh.bonuses)
            want.push_back({{"kind", "bonus"}, {"name", bonus_names.at(b["bonus"])}, {"seat", b["seat"]}, {"points", 2},
                            {"from", nullptr}});
        bonus_count += static_cast<int>(lh.bonuses.size());
        if (l["result"] == "win")
            for (const json& k : l["kinds"])
                want.push_back({{"kind", "win"}, {"name", kinds.at(k).first}, {"seat", l["winner"]},
                                {"points", kinds.at(k).second},
                                {"from", l["paid_by"].get<int>() < 0 ? json() : l["paid_by"]}});
        std::vector<json> got;
        std::vector<int> sum(4, 0);
        for (const json& i : r["items"]) {
            got.push_back({{"kind", i["kind"]}, {"name", i["name"]}, {"seat", i["seat"]}, {"points", i["points"]},
                           {"from", i["from"]}});
            for (std::size_t s = 0; s < 4; ++s) sum[s] += i["change"][s].get<int>();
        }
        EXPECT_EQ(json(got), json(want));
        // The parts add up to the hand's scores, and the running score to
        // the sum of the hands so far.
        EXPECT_EQ(json(sum), l["scores"]);
        for (std::size_t s = 0; s < 4; ++s) totals[s] += l["scores"][s].get<int>();
        EXPECT_EQ(r["totals"], json(totals));
        if (l["result"] == "win")
            ++wins[l["winner"].get<std::size_t>()];
        else
            ++drawn;
    }
    EXPECT_GT(bonus_count, 0);
    EXPECT_EQ(match["hands"], kHands);
    EXPECT_EQ(match["scores"], json(totals));
    EXPECT_EQ(match["wins"], json(wins));
    EXPECT_EQ(match["drawn"], drawn);
}

namespace {

// The distinct waits the rule object finds for a 13-tile record, less the
// faces the hand already holds four of (no fifth copy can be drawn).
std::vector<std::string> rule_waits(_UserTilpetData rec) {
    CMJRule rule;
    _TingCardData ting{};
    rule.CheckTingCard(&rec, &ting);
    std::vector<std::string> out;
    for (int k = 0; k < std::min<int>(ting.InCardNums, 14); ++k) {
        const Tilpet t = ting.InCard[k];
        int held = 0;
        for (int i = 0; i < rec.HandCardNums; ++i) held += rec.HandCard[i] == t;
        char text[3];
        tg::tile_text(t, text);
        if (held < 4 && std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The record of seat 0's fourteen tiles less one copy of `t`: a record
// holds thirteen concealed tiles, so the drawn tile takes the place of the
// one let go (or is the one let go).
_UserTilpetData without(const tg::Observation& obs, Tilpet t) {
    _UserTilpetData rec = obs.record;
    if (obs.has_drawn && obs.drawn == t) return rec;
    for (int i = 0; i < rec.HandCardNums; ++i)
        if (rec.HandCard[i] == t) {
            if (obs.has_drawn) {
                rec.HandCard[i] = obs.drawn;
            } else {
                for (int k = i; k + 1 < rec.HandCardNums; ++k) rec.HandCard[k] = rec.HandCard[k + 1];
                --rec.HandCardNums;
            }
            break;
        }
    CMJRule().SortingTilpets(&rec);
    return rec;
}

std::vector<std::string> sorted(const json& list) {
    std::vector<std::string> out = list.get<std::vector<std::string>>();
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST_F(play_match, help_shows_what_the_hovered_discard_leaves_as_the_rule_object_judges_it) {
    // The first turn of seat 0, in the window's play, with a discard that
    // leaves a ready hand and one that does not.
    std::uint64_t seed = 0;
    int step = -1;
    Tilpet ready_tile{}, other_tile{};
    for (std::uint64_t s = 1; s < 200 && step < 0; ++s) {
        tg::Table t;
        Players players(s);
        t.reset(s);
        tg::Action legal[tg::kMaxActions];
        while (!t.finished() && step < 0) {
            const tg::Seat who = t.to_act();
            const int n = t.legal_actions(who, legal);
            const tg::Observation obs = t.observation(who);
            if (who == kLocal && t.phase() == tg::Phase::Turn) {
                bool ready = false, other = false;
                for (int i = 0; i < n; ++i) {
                    if (legal[i].kind != tg::ActionKind::Discard) continue;
                    const bool waits = !rule_waits(without(obs, legal[i].tile)).empty();
                    if (waits && !ready) ready_tile = legal[i].tile;
                    if (!waits && !other) other_tile = legal[i].tile;
                    ready |= waits;
                    other |= !waits;
                }
                if (ready && other) {
                    seed = s;
                    step = t.step_count();
                    break;
                }
            }
            players.step(t);
        }
    }
    ASSERT_GE(step, 0) << "no seed below 200 gives seat 0 a turn with a discard to ready";

    std::unique_ptr<clitest::Child> tool = start(seed, dir + "/help.jsonl", "");
    std::string line;
    json decision;
    while (tool->read_line(line)) {
        const json j = json::parse(line);
        if (!j.contains("decision")) continue;
        if (j["decision"]["step"] == step) {
            decision = j["decision"];
            break;
        }
        enact(j["decision"]);
        ASSERT_FALSE(HasFatalFailure());
    }
    ASSERT_FALSE(decision.is_null()) << tool->err_so_far();
    // The mirror's observation of this decision, for the rule object.
    tg::Table mirror;
    Players players(seed);
    mirror.reset(seed);
    while (mirror.step_count() < step) players.step(mirror);
    const tg::Observation obs = mirror.observation(kLocal);

    struct Hover {
        Tilpet tile;
        bool ready;
    } const hovers[] = {{ready_tile, true}, {other_tile, false}};
    key("F1");
    ASSERT_TRUE(tool->read_line(line)) << tool->err_so_far();
    json help = json::parse(line).value("help", json());
    ASSERT_FALSE(help.is_null()) << line;
    for (const Hover& h : hovers) {
        char text[3];
        tg::tile_text(h.tile, text);
        SCOPED_TRACE(std::string("hovering ") + text);
        for (const json& t : decision["hand"])
            if (t["tile"] == text) {
                hover(t["box"]);
                break;
            }
        ASSERT_TRUE(tool->read_line(line)) << tool->err_so_far();
        help = json::parse(line).value("help", json());
        ASSERT_EQ(help["hovered"], text) << line;
        const json& d = help["discard"];
        EXPECT_EQ(d["tile"], text);
        EXPECT_EQ(d["distance"].get<int>() == 0, h.ready) << line;
        // Ready after the discard: the draws it names are the rule object's waits.
        if (h.ready) {
            EXPECT_EQ(sorted(d["useful"]), rule_waits(without(obs, h.tile))) << line;
        } else {
            EXPECT_GT(d["distance"].get<int>(), 0) << line;
        }
    }
    last_key("Escape");
    EXPECT_EQ(tool->finish().code, 0);
}

TEST(play_log, is_kept_when_the_window_cannot_open) {
    const std::string dir = clitest::temp_dir();
    const std::string log = dir + "/keep.jsonl";
    const std::string kept = "{\"game\":0}\n{\"result\":\"draw\"}\n";
    {
        std::ofstream out(log, std::ios::binary);
        out << kept;
    }
    const clitest::Result r = clitest::tilpet({"play", "--log", log, "--pack", TILPET_PACK_DIR},
                                              {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(clitest::file_bytes(log), kept);
    std::filesystem::remove_all(dir);
}

TEST_F(play_match, log_appends_starts_over_on_request_and_a_failed_write_fails_the_command) {
    const std::string log = dir + "/hands.jsonl";
    struct Run {
        const char* name;
        std::string log;
        std::vector<std::string> more;
        int code;
        std::size_t hands_after;  // hands in `log` after the run
        const char* says;         // on stderr
    } const runs[] = {
        {"a first run", log, {}, 0, 1, nullptr},
        {"a second run appends", log, {}, 0, 2, nullptr},
        {"--log-truncate starts over", log, {"--log-truncate"}, 0, 1, nullptr},
        {"a full disk", "/dev/full", {}, 1, 0, "cannot write the log \"/dev/full\": No space left on device"},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        window.clear();
        std::vector<std::string> more = {"--hands", "1"};
        more.insert(more.end(), r.more.begin(), r.more.end());
        std::unique_ptr<clitest::Child> tool = start(3, r.log, "", more);
        until(*tool, "result");
        ASSERT_FALSE(HasFatalFailure());
        last_key("space");
        until(*tool, "match");
        const clitest::Result done = tool->finish();
        EXPECT_EQ(done.code, r.code) << done.err;
        if (r.says) {
            EXPECT_NE(done.err.find(r.says), std::string::npos) << done.err;
        }
        if (r.log == log) {
            EXPECT_EQ(logged_hands(log).size(), r.hands_after);
        }
    }
}

namespace {

// An X server as wide as a laptop's screen, for the window's sizes.
class play_window_size : public clitest::PlayWindow {
public:
    void SetUp() override {
        if (!display.available()) GTEST_SKIP() << clitest::XDisplay::kMissing;
        dir = clitest::temp_dir();
        ASSERT_TRUE(display.start("1920x1080x24"));
    }
};

}  // namespace

TEST_F(play_window_size, the_table_follows_the_windows_size_down_to_its_minimum_and_full_screen) {
    std::unique_ptr<clitest::Child> tool = start(1, dir + "/size.jsonl", "");
    std::string line;
    while (tool->read_line(line) && !json::parse(line).contains("decision")) {
    }
    ASSERT_FALSE(line.empty()) << tool->err_so_far();
    struct Step {
        const char* name;
        std::vector<std::string> keys;  // F11, or none: a resize to `w` x `h`
        int w, h;
        int window_w, window_h, table_w, table_h;
    } const steps[] = {
        // Wider than 4:3: laid out wider, never scaled with bars.
        {"a wide window", {}, 1536, 768, 1536, 768, 1536, 768},
        {"a large wide window", {}, 1920, 960, 1920, 960, 1536, 768},
        {"a tall window", {}, 1024, 1024, 1024, 1024, 1024, 1024},
        // Below the minimum the table keeps its size and is drawn smaller.
        {"a small window", {}, 800, 600, 800, 600, 1024, 768},
        // Leaving full screen restores the size through the window
        // manager, which the test's X server has none of.
        {"full screen", {"F11"}, 0, 0, 1920, 1080, 1365, 768},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.keys.empty())
            display.xdotool({"windowsize", "--sync", window_id(), std::to_string(s.w), std::to_string(s.h)});
        else
            key(s.keys[0]);
        // The window's size may pass through another on its way (entering
        // full screen reports it twice): the last report is the one kept.
        const json wanted_window = json({s.window_w, s.window_h});
        json size;
        for (int reports = 0; reports < 4 && (size.is_null() || size["window"] != wanted_window);) {
            if (!tool->read_line(line)) break;
            const json j = json::parse(line).value("size", json());
            if (!j.is_null()) size = j, ++reports;
        }
        ASSERT_FALSE(size.is_null()) << tool->err_so_far();
        EXPECT_EQ(size["window"], json({s.window_w, s.window_h}));
        EXPECT_EQ(size["table"], json({s.table_w, s.table_h}));
    }
    last_key("Escape");
    EXPECT_EQ(tool->finish().code, 0);
}

TEST_F(play_match, prints_the_seed_at_the_start_and_the_summary_at_the_end) {
    // Without --json: the seed to deal the hands again, then the summary
    // of a match quit before any hand ended.
    std::unique_ptr<clitest::Child> tool = std::make_unique<clitest::Child>(
        TILPET_CLI, std::vector<std::string>{"play", "--seed", "7", "--speed", "0", "--pack", TILPET_PACK_DIR},
        display.window_env());
    std::string line;
    ASSERT_TRUE(tool->read_line(line)) << tool->err_so_far();
    EXPECT_EQ(line, "tilpet play: seed 7 (tilpet play --seed 7 deals these hands again)");
    last_key("Escape");
    const clitest::Result done = tool->finish();
    EXPECT_EQ(done.code, 0) << done.err;
    EXPECT_EQ(done.out,
              "match: 0 hands from seed 7\n"
              "wins: you 0, right seat 0, opposite seat 0, left seat 0, drawn 0\n"
              "scores: you 0, right seat 0, opposite seat 0, left seat 0\n");
}

TEST_F(play_match, hand_tiles_rise_under_the_pointer_only_when_a_discard_is_to_choose) {
    // The first claim offered to seat 0 with buttons, and the turn after:
    // the pointer over a hand tile raises it on the turn only.
    const std::string shot = dir + "/hover.png";
    std::unique_ptr<clitest::Child> tool = start(5, dir + "/hover.jsonl", shot);
    struct Seen {
        bool done = false;
    } claim, turn;
    std::string line;
    constexpr std::uint32_t kFelt = 0x1F6B40;
    while (!(claim.done && turn.done) && tool->read_line(line)) {
        const json j = json::parse(line);
        if (!j.contains("decision")) continue;
        const json& d = j["decision"];
        const bool is_claim = d["phase"] == "claim" && !d["buttons"].empty();
        Seen& seen = is_claim ? claim : turn;
        if (!seen.done && (is_claim || claim.done)) {
            SCOPED_TRACE(is_claim ? "a claim" : "a turn");
            // The pointer on the hand's third tile; the picture shows
            // whether it rose into the room above the hand.
            const json& tile = d["hand"][2]["box"];
            hover(tile);
            key("F12");
            json taken;
            while (taken.is_null() && tool->read_line(line)) taken = json::parse(line).value("shot", json());
            ASSERT_EQ(taken, shot) << tool->err_so_far();
            const clitest::Image img = clitest::load_png(shot);
            ASSERT_FALSE(img.empty());
            const int x = tile["x"].get<int>() + tile["w"].get<int>() / 2, top = tile["y"].get<int>();
            const bool risen = img.at(x, top - 10) != kFelt;
            EXPECT_EQ(risen, !is_claim);
            seen.done = true;
        }
        enact(d);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_TRUE(claim.done && turn.done) << tool->err_so_far();
    last_key("Escape");
    tool->finish();
}
