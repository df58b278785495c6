// The play window under Xvfb: a scripted player plays whole hands by clicks
// and keys against the bots, and the window's game must be the engine's
// game of the same seed and decisions, step for step and byte for byte in
// its log; the picture shows the table and the buttons of a claim.
#include "image.h"
#include "play_window.h"
#include "run.h"
#include "x_display.h"

#include "hands.h"
#include <tilpet/layout.h>

#include <tilpet/bots.h>
#include <tilpet/game.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using nlohmann::json;
namespace tg = tilpet::game;

namespace {

constexpr std::uint32_t kFelt = 0x1F6B40;
constexpr int kLocal = 0;

// ---- The scripted player's choices ------------------------------------

// How the scripted player decides: wins whenever it may; a claimer takes
// every pung, chow or kong offered; otherwise the efficiency bot decides.
struct Policy {
    bool claimer = false;
    std::unique_ptr<tg::Bot> bot = tg::make_efficiency_bot();

    tg::Action act(const tg::Observation& obs, const tg::Action* legal, int n) {
        for (int i = 0; i < n; ++i)
            if (legal[i].kind == tg::ActionKind::SelfDrawnWin || legal[i].kind == tg::ActionKind::ClaimWin)
                return legal[i];
        if (claimer)
            for (tg::ActionKind k : {tg::ActionKind::Pung, tg::ActionKind::Kong, tg::ActionKind::Chow})
                for (int i = n; i-- > 0;)  // the last chow shape: keys must step to it
                    if (legal[i].kind == k) return legal[i];
        return bot->act(obs, legal, n);
    }
};

// The command's bots: efficiency bots, reset as the command resets them.
struct Opponents {
    std::unique_ptr<tg::Bot> bots[tg::kSeats];
    explicit Opponents(std::uint64_t seed) {
        for (int s = 1; s < tg::kSeats; ++s) {
            bots[s] = tg::make_efficiency_bot();
            bots[s]->reset(seed * 4 + static_cast<std::uint64_t>(s));
        }
    }
};

int claims_by(const tg::Table& t, int seat) {
    int n = 0;
    for (int i = 0; i < t.event_count(); ++i) {
        const tg::Event& e = t.events()[i];
        n += e.seat == seat &&
             (e.kind == tg::EventKind::Pung || e.kind == tg::EventKind::Kong || e.kind == tg::EventKind::Chow);
    }
    return n;
}

// Whether seat 0 chowed where two or more chow shapes were offered (the
// hand replayed from its seed and decisions).
bool chowed_among_shapes(const tg::Table& played) {
    tg::Table t;
    t.reset(played.seed());
    tg::Action legal[tg::kMaxActions];
    for (int i = 0; i < played.step_count(); ++i) {
        const tg::Action& a = played.actions()[i];
        int shapes = 0;
        const int n = t.legal_actions(t.to_act(), legal);
        for (int k = 0; k < n; ++k) shapes += legal[k].kind == tg::ActionKind::Chow;
        if (a.seat == kLocal && a.kind == tg::ActionKind::Chow && shapes > 1) return true;
        if (t.step(a) != tg::StepError::Ok) return false;
    }
    return false;
}

// The hand of `seed` played by the engine alone: the policy at seat 0,
// the command's bots at the others.
void simulate(tg::Table& t, std::uint64_t seed, bool claimer) {
    Policy me;
    me.claimer = claimer;
    Opponents them(seed);
    t.reset(seed);
    tg::Action legal[tg::kMaxActions];
    while (!t.finished()) {
        const tg::Seat s = t.to_act();
        const int n = t.legal_actions(s, legal);
        const tg::Observation obs = t.observation(s);
        ASSERT_EQ(t.step(s == kLocal ? me.act(obs, legal, n) : them.bots[s]->act(obs, legal, n)), tg::StepError::Ok);
    }
}

// The first seed from 1 whose hand ends as `wanted` says.
std::uint64_t find_seed(bool claimer, const std::function<bool(const tg::Table&)>& wanted) {
    tg::Table t;
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        simulate(t, seed, claimer);
        if (wanted(t)) return seed;
    }
    return 0;
}

using clitest::parse_action;
using clitest::parse_actions;
using play_window = clitest::PlayWindow;

// What one hand in the window showed the scripted player.
struct Played {
    json result;
    int decisions = 0;
    int claim_offers = 0;   // claim decisions with buttons
    int by_key = 0, by_click = 0;
    json shot_decision;     // the decision shown when the picture was taken
    std::string shot;
};

// Takes `a` through the window: the key of its kind on every other
// decision that has one, the button or the tile otherwise.
void enact(play_window& w, const json& decision, const tg::Action& a, int turn, Played& p) {
    const std::vector<tg::Action> legal = parse_actions(decision["legal"]);
    const bool keys = turn % 2 == 1;
    auto same_kind = [&](tg::ActionKind k) {
        int n = 0;
        for (const tg::Action& l : legal) n += l.kind == k;
        return n;
    };
    if (a.kind == tg::ActionKind::Discard) {
        for (const json& t : decision["hand"])
            if (t["drawn"].get<bool>() && th::tile(t["tile"].get<std::string>()) == a.tile && keys) {
                ++p.by_key;
                return w.key("space");  // on the own turn, space lets the drawn tile go
            }
        for (const json& t : decision["hand"])
            if (th::tile(t["tile"].get<std::string>()) == a.tile) {
                ++p.by_click;
                return w.click(t["box"]);
            }
        FAIL() << "the hand shows no " << decision["hand"];
    }
    const char* k = nullptr;
    switch (a.kind) {
        case tg::ActionKind::Pass: k = "space"; break;
        case tg::ActionKind::Pung: k = "p"; break;
        case tg::ActionKind::ClaimWin:
        case tg::ActionKind::SelfDrawnWin: k = "h"; break;
        case tg::ActionKind::Chow: k = "c"; break;
        default: k = "k"; break;
    }
    const int shared = same_kind(a.kind);
    if (keys && a.kind != tg::ActionKind::Chow && shared == 1) {
        ++p.by_key;
        return w.key(k);
    }
    if (a.kind == tg::ActionKind::Chow && (keys || shared > 1)) {
        // c marks the chow shapes in turn when there are several; Enter takes the marked one.
        int index = 0;
        for (const tg::Action& l : legal)
            if (l.kind == tg::ActionKind::Chow) {
                if (l == a) break;
                ++index;
            }
        for (int i = 0; i <= index; ++i) w.key("c");
        if (shared > 1) w.key("Return");
        ++p.by_key;
        return;
    }
    for (const json& b : decision["buttons"])
        if (parse_action(b["action"]) == a) {
            ++p.by_click;
            return w.click(b["box"]);
        }
    FAIL() << "no button for " << tg::action_name(a.kind) << " in " << decision["buttons"];
}

// Plays the window's hand by the policy, stepping a table of the test's
// own with every step the window reports: each decision must offer exactly
// the engine's legal actions, and each click or key must take the action
// the policy chose. The picture is taken at the first claim with buttons.
Played play_hand(play_window& w, clitest::Child& tool, tg::Table& mirror, std::uint64_t seed, bool claimer,
                 double scale) {
    Played p;
    Policy me;
    me.claimer = claimer;
    mirror.reset(seed);
    std::string line;
    bool expect_local = false;
    tg::Action chosen{};
    while (tool.read_line(line)) {
        const json j = json::parse(line);
        if (j.contains("hand")) {
            EXPECT_EQ(j["seed"], seed);
            EXPECT_EQ(j["dealer"], 0);
        } else if (j.contains("step")) {
            const tg::Action a = parse_action(j["step"]);
            if (expect_local) {
                EXPECT_EQ(a, chosen) << line;
                expect_local = false;
            }
            EXPECT_EQ(mirror.step(a), tg::StepError::Ok) << line;
        } else if (j.contains("decision")) {
            const json& d = j["decision"];
            EXPECT_EQ(mirror.to_act(), kLocal) << line;
            EXPECT_EQ(d["step"], mirror.step_count());
            tg::Action legal[tg::kMaxActions];
            const int n = mirror.legal_actions(kLocal, legal);
            const std::vector<tg::Action> shown = parse_actions(d["legal"]);
            EXPECT_EQ(shown, std::vector<tg::Action>(legal, legal + n)) << "offered: " << d["legal"];
            // Every choice but a discard has its button, and nothing else has one.
            std::vector<tg::Action> buttons, wanted;
            for (const json& b : d["buttons"]) buttons.push_back(parse_action(b["action"]));
            for (int i = 0; i < n; ++i)
                if (legal[i].kind != tg::ActionKind::Discard) wanted.push_back(legal[i]);
            EXPECT_EQ(buttons, wanted) << d["buttons"];
            if (d["phase"] == "claim" && !buttons.empty() && p.claim_offers++ == 0) {
                w.key("F12");
                EXPECT_TRUE(tool.read_line(line)) << tool.err_so_far();
                const json shot = json::parse(line);
                EXPECT_TRUE(shot.contains("shot")) << line;
                p.shot = shot.value("shot", "");
                p.shot_decision = d;
            }
            if (p.decisions == 0 && scale != 1) w.resize(scale);
            chosen = me.act(mirror.observation(kLocal), legal, n);
            expect_local = true;
            enact(w, d, chosen, p.decisions++, p);
        } else if (j.contains("result")) {
            p.result = j["result"];
            return p;
        }
        if (::testing::Test::HasFatalFailure()) return p;
    }
    ADD_FAILURE() << "the window stopped before the hand's end: " << tool.err_so_far();
    return p;
}

// ---- The picture ------------------------------------------------------

int non_felt(const clitest::Image& img, int x, int y, int w, int h) {
    int n = 0;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) n += img.at(xx, yy) != kFelt;
    return n;
}

// Pixels other than felt in a seat's band along its edge: its hand and
// melds.
int seat_pixels(const clitest::Image& img, const tilpet::layout::SeatPlaces& s) {
    const tilpet::layout::Rect& r = s.stretch;
    return non_felt(img, int(r.x), int(r.y), int(r.w), int(r.h));
}

// A hand the scripted player plays, and how it must end.
struct PlayedCase {
    const char* name;
    bool claimer;
    double scale;  // of the window, from its first decision on
    std::function<bool(const tg::Table&)> wanted;
};

}  // namespace

TEST_F(play_window, scripted_player_plays_whole_hands_by_clicks_and_keys) {
    const PlayedCase cases[] = {
        {"the player wins", false, 1, [](const tg::Table& t) { return t.result().winner == kLocal; }},
        {"a bot wins in a window half as large again", false, 1.5, [](const tg::Table& t) { return t.result().winner > kLocal; }},
        {"the player claims, a chow among several shapes", true, 1,
         [](const tg::Table& t) { return claims_by(t, kLocal) > 0 && chowed_among_shapes(t); }},
    };
    for (const PlayedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t seed = find_seed(c.claimer, c.wanted);
        ASSERT_NE(seed, 0u) << "no seed up to 400 gives a hand where " << c.name;
        tg::Table engine;
        simulate(engine, seed, c.claimer);

        // A log of its own: the window appends to an existing one.
        const std::string log = dir + "/" + std::to_string(seed) + (c.claimer ? "c" : "") + ".jsonl";
        const std::string shot = dir + "/shot.png";
        window.clear();
        scale = 1;
        std::unique_ptr<clitest::Child> tool = start(seed, log, shot);
        ASSERT_TRUE(tool->started());
        tg::Table mirror;
        const Played p = play_hand(*this, *tool, mirror, seed, c.claimer, c.scale);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(mirror.finished());
        EXPECT_TRUE(c.wanted(mirror));
        EXPECT_EQ(p.result["winner"], mirror.result().winner);
        EXPECT_EQ(p.result["steps"], mirror.step_count());
        EXPECT_GT(p.by_key, 0);
        EXPECT_GT(p.by_click, 0);

        // The end panel waits for a key: space deals the next hand, the
        // dealer passed on; Esc then quits.
        key("space");
        std::string line;
        ASSERT_TRUE(tool->read_line(line)) << tool->err_so_far();
        const json next = json::parse(line);
        EXPECT_EQ(next["hand"], 1) << line;
        EXPECT_EQ(next["dealer"], 1) << line;
        EXPECT_EQ(next["seed"], seed + 1) << line;
        // Only the press: the window may be gone before a release would land.
        display.xdotool({"keydown", "--window", window_id(), "Escape"});
        const clitest::Result done = tool->finish();
        EXPECT_EQ(done.code, 0) << done.err;

        // The window's log is the engine's log of the same hand, and the
        // window's bots played as the library's bots do.
        std::string want;
        tg::write_log(mirror, 0, want);
        EXPECT_EQ(clitest::file_bytes(log), want);
        std::string engine_log;
        tg::write_log(engine, 0, engine_log);
        EXPECT_EQ(want, engine_log);

        if (!c.claimer) continue;
        ASSERT_FALSE(p.shot.empty()) << "no claim was offered with buttons";
        const clitest::Image img = clitest::load_png(p.shot);
        ASSERT_EQ(img.width, 1024);
        ASSERT_EQ(img.height, 768);
        // Every button of the claim stands on the picture, the ivory of a
        // button face under most of it.
        for (const json& b : p.shot_decision["buttons"]) {
            const json& box = b["box"];
            const int x = box["x"], y = box["y"], w = box["w"], h = box["h"];
            EXPECT_GT(non_felt(img, x, y, w, h), w * h * 9 / 10) << b;
        }
        // The local hand stands where the window said it would, and every
        // other seat's tiles at its edge.
        for (const json& t : p.shot_decision["hand"]) {
            const json& box = t["box"];
            EXPECT_GT(non_felt(img, box["x"], box["y"], box["w"], box["h"]), 0) << t;
        }
        const tilpet::layout::TableLayout layout = tilpet::layout::layout_table(1024, 768, {});
        for (int seat = 1; seat < tg::kSeats; ++seat)
            EXPECT_GT(seat_pixels(img, layout.seats[seat]), 100) << "seat " << seat;
    }
}

TEST(play_command, refuses_bad_options_and_a_missing_display) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        int code;
        const char* says;
    };
    const Case cases[] = {
        {{"play", "--bots", "efficiency,nobody,random"}, {}, 2, "nobody"},
        {{"play", "--bots", "random,random"}, {}, 2, "--bots"},
        {{"play", "--speed", "-1"}, {}, 2, "--speed"},
        // NaN and infinity pass a range check; the game would freeze.
        {{"play", "--speed", "nan"}, {}, 2, "expected seconds from 0 to 10"},
        {{"play", "--speed", "inf"}, {}, 2, "expected seconds from 0 to 10"},
        {{"play", "--speed", "1e1"}, {}, 2, "expected seconds from 0 to 10"},
        {{"play", "--speed", "10.5"}, {}, 2, "expected seconds from 0 to 10"},
        // No seed wraps, saturates or falls back to the clock.
        {{"play", "--seed", "-1"}, {}, 2, "expected a whole number from 0 to 18446744073709551615"},
        {{"play", "--seed", "18446744073709551616"}, {}, 2, "expected a whole number"},
        {{"play", "--seed", "99999999999999999999999"}, {}, 2, "expected a whole number"},
        {{"play", "--seed", ""}, {}, 2, "got nothing"},
        {{"play", "--hands", "-1"}, {}, 2, "expected a whole number 0 or more"},
        {{"play", "--shot", "x.jpg"}, {}, 2, "ending in .png"},
        {{"play", "--log-truncate"}, {}, 2, "--log"},
        // No display and no driver asked for: SDL finds nothing to show on.
        {{"play", "--seed", "1"}, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="}, 1, "display"},
    };
    for (const Case& c : cases) {
        const clitest::Result r = clitest::tilpet(c.args, c.env);
        EXPECT_EQ(r.code, c.code) << c.args.back() << ": " << r.err;
        // The command's own message is its last line, and one line (the
        // display libraries SDL tries may print lines of their own first).
        const std::size_t ours = r.err.rfind("tilpet: ");
        ASSERT_NE(ours, std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says, ours), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n', ours), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_LT(r.err.size() - ours, 200u) << "a short line: " << r.err;
    }
}
