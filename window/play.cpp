// The play command: the table engine's hands in a window, seat 0 played by
// the person at the keyboard and mouse, seats 1 to 3 by bots.
//
// The loop of one frame: take the window's events, let the bots decide
// while it is their turn (one visible action per pause), offer the local
// player its decision as buttons and tile clicks, draw, present.
#include "play.h"

#include "play_board.h"
#include "play_ui.h"
#include "display.h"

#include "zgraph.h"

#include <tilpet/bots.h>
#include <tilpet/game.h>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <iostream>

namespace cli {
namespace {

namespace tg = tilpet::game;
using Json = nlohmann::json;

constexpr const char* kTitle = "tilpet play";
// What run_play returns: the command's exit codes.
constexpr int kExitOk = 0;
constexpr int kExitRuntime = 1;
constexpr const char* kSeatWords[4] = {"you", "right seat", "opposite seat", "left seat"};

std::string tile_word(Tilpet t) {
    char text[3];
    tg::tile_text(t, text);
    return text;
}

// "right seat pungs 5s": an event as the local player reads it; empty for
// events nobody needs to read (another seat's draw).
std::string event_words(const tg::Event& e) {
    const bool you = e.seat == kLocalSeat;
    const std::string who = e.seat >= 0 && e.seat < 4 ? kSeatWords[e.seat] : "";
    auto verb = [&](const char* v) { return who + " " + v + (you ? "" : "s"); };
    switch (e.kind) {
        case tg::EventKind::Deal: return "new hand, " + who + (you ? " deal" : " deals");
        case tg::EventKind::Flower: return verb("set") + " a flower aside";
        case tg::EventKind::Bonus:
            return who + (you ? " hold" : " holds") + " an opening bonus: " +
                   tg::bonus_name(static_cast<tg::BonusKind>(e.detail));
        case tg::EventKind::Draw: return you ? "you draw " + tile_word(e.tile) : "";
        case tg::EventKind::Discard: return verb("discard") + " " + tile_word(e.tile);
        case tg::EventKind::ConcealedKong:
            return who + (you ? " declare" : " declares") + " a concealed kong" + (you ? " of " + tile_word(e.tile) : "");
        case tg::EventKind::AddedKong: return verb("add") + " " + tile_word(e.tile) + " to a pung";
        case tg::EventKind::Pung: return verb("pung") + " " + tile_word(e.tile);
        case tg::EventKind::Kong: return verb("kong") + " " + tile_word(e.tile);
        case tg::EventKind::Chow: return verb("chow") + " " + tile_word(e.tile);
        case tg::EventKind::Win:
            return verb("win") + " on " + tile_word(e.tile) +
                   (e.from == e.seat || e.from < 0 ? ", self-drawn" : std::string(" from ") + kSeatWords[e.from]);
        case tg::EventKind::Exhausted: return "wall exhausted";
    }
    return "";
}

// Whether a person should see the event before the next bot acts.
bool paced(tg::EventKind k) { return k != tg::EventKind::Draw && k != tg::EventKind::Deal; }

Tilpet shifted(Tilpet t, int by) {
    t.value = static_cast<unsigned char>(t.value + by);
    return t;
}

// The tiles a claim or kong makes, as its button shows them.
std::vector<Tilpet> action_tiles(const tg::Action& a) {
    switch (a.kind) {
        case tg::ActionKind::Chow: {
            const int low = a.shape == tg::ChowShape::Low ? 0 : a.shape == tg::ChowShape::Middle ? -1 : -2;
            return {shifted(a.tile, low), shifted(a.tile, low + 1), shifted(a.tile, low + 2)};
        }
        case tg::ActionKind::Pung: return {a.tile, a.tile, a.tile};
        case tg::ActionKind::Kong:
        case tg::ActionKind::ConcealedKong:
        case tg::ActionKind::AddedKong: return {a.tile, a.tile, a.tile, a.tile};
        case tg::ActionKind::SelfDrawnWin:
        case tg::ActionKind::ClaimWin: return {a.tile};
        default: return {};
    }
}

// The button of an action, or none (a discard is a click on the tile).
bool action_button(const tg::Action& a, Button& b) {
    switch (a.kind) {
        case tg::ActionKind::SelfDrawnWin:
        case tg::ActionKind::ClaimWin: b.label = "Win"; b.key = "h"; break;
        case tg::ActionKind::Pung: b.label = "Pung"; b.key = "p"; break;
        case tg::ActionKind::Kong:
        case tg::ActionKind::ConcealedKong:
        case tg::ActionKind::AddedKong: b.label = "Kong"; b.key = "k"; break;
        case tg::ActionKind::Chow: b.label = "Chow"; b.key = "c"; break;
        case tg::ActionKind::Pass: b.label = "Pass"; b.key = "space"; break;
        default: return false;
    }
    b.tiles = action_tiles(a);
    return true;
}

Json action_json(const tg::Action& a) {
    Json j{{"kind", tg::action_name(a.kind)}, {"seat", a.seat}, {"tile", tile_word(a.tile)}};
    if (a.kind == tg::ActionKind::Chow) j["shape"] = static_cast<int>(a.shape);
    return j;
}

Json box_json(const Box& b) { return {{"x", b.x}, {"y", b.y}, {"w", b.w}, {"h", b.h}}; }

std::uint64_t clock_seed() {
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// One window's session: hands one after another, the dealer passed on.
class Session {
public:
    explicit Session(const PlayOptions& opt) : m_opt(opt) {}
    int run();

private:
    bool start(std::string& error);
    bool new_hand(std::string& error);
    bool handle(const SDL_Event& e);
    void key(SDL_Keycode k);
    void click(int x, int y);
    void take(const tg::Action& a);
    void advance();
    void offer_decision();
    void after_step();
    void finish_hand();
    void save_shot();
    void refresh();

    bool local_decides() const { return !m_table.finished() && m_table.to_act() == kLocalSeat; }

    const PlayOptions& m_opt;
    ZGraph m_graph;
    CUnPackFile m_pack;
    Presenter m_presenter;
    Board m_board;
    tg::Table m_table;
    std::unique_ptr<tg::Bot> m_bots[4];

    std::uint64_t m_seed = 0;
    int m_dealer = 0;
    int m_hand = 0;
    int m_hands_done = 0;
    int m_events_seen = 0;
    bool m_quit = false;
    bool m_failed = false;
    std::string m_error;
    std::uint64_t m_next_bot = 0;  // SDL ticks before which no bot acts

    tg::Action m_legal[tg::kMaxActions];
    int m_legal_count = 0;
    bool m_dirty = false;            // the picture lags behind the table
    bool m_offered = false;          // the current decision has been laid out
    std::vector<Button> m_buttons;   // choice = index into m_legal
    std::vector<tg::Action> m_button_actions;
    std::ofstream m_log;
};

bool Session::start(std::string& error) {
    if (!m_pack.Open(m_opt.pack.c_str())) {
        error = "cannot open the resource pack \"" + m_opt.pack + "\": " + platform_reason(m_opt.pack);
        return false;
    }
    for (int s = 1; s < 4; ++s) {
        const std::string& name = m_opt.bots[static_cast<std::size_t>(s - 1)];
        m_bots[s] = tg::make_bot(name);
        if (!m_bots[s]) {
            error = "unknown bot \"" + name + "\"";
            return false;
        }
    }
    if (!m_graph.Create(kScreenWidth, kScreenHeight)) {
        error = std::string("cannot create the back screen: ") + ZGetError();
        return false;
    }
    if (!m_board.init(&m_graph, &m_pack, m_opt.font, error)) return false;
    if (!m_opt.log.empty()) {
        m_log.open(m_opt.log, std::ios::binary | std::ios::trunc);
        if (!m_log) {
            error = "cannot write \"" + m_opt.log + "\"";
            return false;
        }
    }
    if (!m_presenter.open(m_graph, kTitle, error)) return false;
    m_seed = m_opt.seed ? *m_opt.seed : clock_seed();
    return new_hand(error);
}

bool Session::new_hand(std::string& error) {
    tg::TableOptions options;
    options.dealer = m_dealer;
    const std::uint64_t seed = m_seed + static_cast<std::uint64_t>(m_hand);
    m_table.reset(seed, options);
    for (int s = 1; s < 4; ++s) m_bots[s]->reset(seed * 4 + static_cast<std::uint64_t>(s));
    m_events_seen = 0;
    m_offered = false;
    m_buttons.clear();
    m_next_bot = SDL_GetTicks64() + static_cast<std::uint64_t>(m_opt.speed * 1000);
    if (m_opt.json)
        std::cout << Json({{"hand", m_hand}, {"seed", seed}, {"dealer", m_dealer}}).dump() << std::endl;
    after_step();
    m_dirty = false;
    return m_board.update(m_table, m_hand, error);
}

// Reads the events the last step logged into the log line, and prints the
// decisions taken since for a scripted player.
void Session::after_step() {
    const tg::Event* events = m_table.events();
    for (; m_events_seen < m_table.event_count(); ++m_events_seen) {
        const std::string words = event_words(events[m_events_seen]);
        if (!words.empty()) m_board.set_log_line(words);
    }
}

void Session::refresh() {
    m_dirty = false;
    std::string error;
    if (!m_board.update(m_table, m_hand, error)) {
        m_error = error;
        m_failed = m_quit = true;
    }
}

void Session::take(const tg::Action& a) {
    const int before = m_table.event_count();
    const tg::StepError err = m_table.step(a);
    if (err != tg::StepError::Ok) {
        // Only legal actions are offered; a refusal is a fault of ours.
        m_error = std::string("the table refused ") + tg::action_name(a.kind) + ": " + tg::describe(err);
        m_failed = m_quit = true;
        return;
    }
    if (m_opt.json) std::cout << Json({{"step", action_json(a)}}).dump() << std::endl;
    after_step();
    bool visible = false;
    for (int i = before; i < m_table.event_count(); ++i) visible |= paced(m_table.events()[i].kind);
    if (visible) m_next_bot = SDL_GetTicks64() + static_cast<std::uint64_t>(m_opt.speed * 1000);
    m_offered = false;
    m_buttons.clear();
    m_dirty = true;
    if (m_table.finished()) finish_hand();
}

// Lets bots decide while it is their turn and the pause since the last
// visible action is over; a decision of the local player stops them.
void Session::advance() {
    while (!m_quit && !m_table.finished() && !local_decides() && SDL_GetTicks64() >= m_next_bot) {
        const tg::Seat s = m_table.to_act();
        tg::Action legal[tg::kMaxActions];
        const int n = m_table.legal_actions(s, legal);
        if (n <= 0) {
            m_error = "the table offers seat " + std::to_string(s) + " no action";
            m_failed = m_quit = true;
            return;
        }
        take(m_bots[s]->act(m_table.observation(s), legal, n));
    }
    // The picture is laid out again once for all the steps of a frame.
    if (m_dirty) refresh();
    if (local_decides() && !m_offered) offer_decision();
}

// Lays out the local player's choices. A lone pass is taken at once: there
// is nothing to decide.
void Session::offer_decision() {
    m_legal_count = m_table.legal_actions(kLocalSeat, m_legal);
    if (m_legal_count == 1 && m_legal[0].kind == tg::ActionKind::Pass) {
        take(m_legal[0]);
        return;
    }
    m_buttons.clear();
    m_button_actions.clear();
    for (int i = 0; i < m_legal_count; ++i) {
        Button b;
        if (!action_button(m_legal[i], b)) continue;
        b.choice = i;
        m_buttons.push_back(b);
        m_button_actions.push_back(m_legal[i]);
    }
    m_board.lay_out(m_buttons);
    m_offered = true;
    if (!m_opt.json) return;
    Json buttons = Json::array();
    for (const Button& b : m_buttons)
        buttons.push_back({{"label", b.label}, {"key", b.key}, {"box", box_json(b.box)},
                           {"action", action_json(m_legal[b.choice])}});
    Json tiles = Json::array();
    for (const HandPlace& p : m_board.hand_places())
        tiles.push_back({{"tile", tile_word(p.tile)}, {"drawn", p.drawn}, {"box", box_json(p.box)}});
    Json legal = Json::array();
    for (int i = 0; i < m_legal_count; ++i) legal.push_back(action_json(m_legal[i]));
    std::cout << Json({{"decision",
                        {{"phase", m_table.phase() == tg::Phase::Turn ? "turn" : "claim"},
                         {"step", m_table.step_count()},
                         {"legal", legal},
                         {"buttons", buttons},
                         {"hand", tiles}}}})
                     .dump()
              << std::endl;
}

void Session::finish_hand() {
    if (m_log.is_open()) {
        std::string text;
        tg::write_log(m_table, m_hand, text);
        m_log << text;
        m_log.flush();
    }
    if (m_opt.json) {
        const tg::Result& r = m_table.result();
        std::cout << Json({{"result",
                            {{"hand", m_hand},
                             {"winner", r.winner},
                             {"exhausted", r.exhausted},
                             {"self_drawn", r.self_drawn},
                             {"scores", r.scores},
                             {"steps", m_table.step_count()}}}})
                         .dump()
                  << std::endl;
    }
}

void Session::save_shot() {
    if (m_opt.shot.empty()) return;
    const bool ok = m_graph.GetBackScreen()->SavePNG(m_opt.shot.c_str());
    if (!ok) std::cerr << "tilpet: cannot write \"" << m_opt.shot << "\": " << platform_reason(m_opt.shot) << "\n";
    if (m_opt.json) std::cout << Json({{"shot", ok ? Json(m_opt.shot) : Json()}}).dump() << std::endl;
}

// The button of the key's kind: the only one, or the next after the marked
// one when several share the key (two chow shapes, two kongs).
int keyed_button(std::vector<Button>& buttons, const std::string& key) {
    int first = -1, count = 0, after_marked = -1;
    bool seen_marked = false;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].key != key) continue;
        ++count;
        if (first < 0) first = static_cast<int>(i);
        if (seen_marked && after_marked < 0) after_marked = static_cast<int>(i);
        seen_marked |= buttons[i].marked;
    }
    if (count == 1) return first;
    if (count == 0) return -1;
    const int mark = after_marked >= 0 ? after_marked : first;
    for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i].marked = static_cast<int>(i) == mark;
    return -2;  // marked only: Enter takes it
}

void Session::key(SDL_Keycode k) {
    if (k == SDLK_ESCAPE) {
        m_quit = true;
        return;
    }
    if (k == SDLK_F12) {
        save_shot();
        return;
    }
    if (m_table.finished()) {
        if (k != SDLK_SPACE && k != SDLK_RETURN && k != SDLK_n) return;
        ++m_hands_done;
        if (m_opt.hands > 0 && m_hands_done >= m_opt.hands) {
            m_quit = true;
            return;
        }
        ++m_hand;
        m_dealer = (m_dealer + 1) % 4;
        std::string error;
        if (!new_hand(error)) {
            m_error = error;
            m_failed = m_quit = true;
        }
        return;
    }
    if (!local_decides() || !m_offered) return;
    if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
        for (const Button& b : m_buttons)
            if (b.marked) return take(m_legal[b.choice]);
        return;
    }
    if (k == SDLK_SPACE && m_table.phase() == tg::Phase::Turn) {
        // Passing on the own turn lets the drawn tile go.
        const tg::Observation obs = m_table.observation(kLocalSeat);
        for (int i = 0; i < m_legal_count; ++i)
            if (obs.has_drawn && m_legal[i].kind == tg::ActionKind::Discard && m_legal[i].tile == obs.drawn)
                return take(m_legal[i]);
        return;
    }
    const char* name = k == SDLK_c ? "c" : k == SDLK_p ? "p" : k == SDLK_k ? "k" : k == SDLK_h ? "h"
                                    : k == SDLK_SPACE ? "space" : nullptr;
    if (!name) return;
    const int b = keyed_button(m_buttons, name);
    if (b >= 0) take(m_legal[m_buttons[static_cast<std::size_t>(b)].choice]);
}

void Session::click(int x, int y) {
    if (!local_decides() || !m_offered) return;
    const int b = button_at(m_buttons, x, y);
    if (b >= 0) return take(m_legal[m_buttons[static_cast<std::size_t>(b)].choice]);
    if (m_table.phase() != tg::Phase::Turn) return;
    const int t = m_board.tile_at(x, y);
    if (t < 0) return;
    const Tilpet tile = m_board.hand_places()[static_cast<std::size_t>(t)].tile;
    for (int i = 0; i < m_legal_count; ++i)
        if (m_legal[i].kind == tg::ActionKind::Discard && m_legal[i].tile == tile) return take(m_legal[i]);
}

// False when the event ends the session.
bool Session::handle(const SDL_Event& e) {
    int x = 0, y = 0;
    switch (e.type) {
        case SDL_QUIT: m_quit = true; break;
        case SDL_KEYDOWN:
            if (!e.key.repeat) key(e.key.keysym.sym);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) m_presenter.fit(e.window.data1, e.window.data2);
            break;
        case SDL_MOUSEMOTION:
            if (m_presenter.to_screen(e.motion.x, e.motion.y, x, y)) m_board.mouse_move(x, y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && m_presenter.to_screen(e.button.x, e.button.y, x, y)) {
                m_board.mouse_move(x, y);
                click(x, y);
            }
            break;
        default: break;
    }
    return !m_quit;
}

int Session::run() {
    if (!start(m_error)) {
        std::cerr << "tilpet: " << m_error << "\n";
        return kExitRuntime;
    }
    while (!m_quit) {
        SDL_Event e;
        // Waits a little for input; the bots' pace and the redraw need no more.
        if (SDL_WaitEventTimeout(&e, 15)) {
            handle(e);
            while (!m_quit && SDL_PollEvent(&e)) handle(e);
        }
        if (m_quit) break;
        advance();
        m_board.draw(m_table, m_buttons);
        m_presenter.present(m_graph);
    }
    if (m_failed) {
        std::cerr << "tilpet: " << m_error << "\n";
        return kExitRuntime;
    }
    return kExitOk;
}

}  // namespace

int run_play(const PlayOptions& opt) {
    Session session(opt);
    return session.run();
}

}  // namespace cli
