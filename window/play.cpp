// The play command: a match of the table engine's hands in a window, seat 0
// played by the person at the keyboard and mouse, seats 1 to 3 by bots.
//
// The loop of one frame: take the window's events, let the bots decide
// while it is their turn (one visible action per pause), offer the local
// player its decision as buttons and tile clicks, draw, present.
#include "play.h"

#include "display.h"
#include "help.h"
#include "play_board.h"
#include "play_ui.h"
#include "remote_table.h"
#include "table_source.h"
#include "words.h"

#include "zgraph.h"

#include <tilpet/game.h>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

namespace tilpet {
namespace window {
namespace {

namespace tg = tilpet::game;
using Json = nlohmann::json;

constexpr const char* kTitle = "tilpet play";
// What run_play returns: the command's exit codes.
constexpr int kExitOk = 0;
constexpr int kExitRuntime = 1;

// "right seat pungs 5 dots (5p)": an event as the local player reads it;
// empty for events nobody needs to read (another seat's draw).
std::string event_words(const tg::Event& e) {
    const bool you = e.seat == kLocalSeat;
    const std::string who = seat_word(e.seat);
    auto verb = [&](const char* v) { return who + " " + v + (you ? "" : "s"); };
    switch (e.kind) {
        case tg::EventKind::Deal: return "new hand, " + who + (you ? " deal" : " deals");
        case tg::EventKind::Flower: return verb("set") + " a flower aside";
        case tg::EventKind::Bonus:
            return who + (you ? " hold" : " holds") + " an opening bonus: " + bonus_title(e.detail) + ", 2 from each other seat";
        case tg::EventKind::Draw: return you ? "you draw " + tile_name(e.tile) : "";
        case tg::EventKind::Discard: return verb("discard") + " " + tile_name(e.tile);
        case tg::EventKind::ConcealedKong:
            return who + (you ? " declare" : " declares") + " a concealed kong" + (you ? " of " + tile_name(e.tile) : "");
        case tg::EventKind::AddedKong: return verb("add") + " " + tile_name(e.tile) + " to a pung";
        case tg::EventKind::Pung: return verb("pung") + " " + tile_name(e.tile);
        case tg::EventKind::Kong: return verb("kong") + " " + tile_name(e.tile);
        case tg::EventKind::Chow: return verb("chow") + " " + tile_name(e.tile);
        case tg::EventKind::Win:
            return verb("win") + " on " + tile_name(e.tile) +
                   (e.from == e.seat || e.from < 0 ? ", self-drawn" : std::string(" from the ") + seat_word(e.from));
        case tg::EventKind::Exhausted: return "the wall is exhausted";
    }
    return "";
}

// Whether a person should see the event before the next bot acts.
bool paced(tg::EventKind k) { return k != tg::EventKind::Draw && k != tg::EventKind::Deal; }

Tilpet shifted(Tilpet t, int by) {
    t.value = static_cast<unsigned char>(t.value + by);
    return t;
}

// The tiles a claim or kong makes, as its button shows them, and which of
// them is the claimed tile.
std::vector<Tilpet> action_tiles(const tg::Action& a, int& claimed) {
    claimed = -1;
    switch (a.kind) {
        case tg::ActionKind::Chow: {
            const int low = a.shape == tg::ChowShape::Low ? 0 : a.shape == tg::ChowShape::Middle ? -1 : -2;
            claimed = -low;
            return {shifted(a.tile, low), shifted(a.tile, low + 1), shifted(a.tile, low + 2)};
        }
        case tg::ActionKind::Pung: claimed = 2; return {a.tile, a.tile, a.tile};
        case tg::ActionKind::Kong: claimed = 3; return {a.tile, a.tile, a.tile, a.tile};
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
    b.tiles = action_tiles(a, b.claimed);
    return true;
}

Json action_json(const tg::Action& a) {
    Json j{{"kind", tg::action_name(a.kind)}, {"seat", a.seat}, {"tile", tile_word(a.tile)}};
    if (a.kind == tg::ActionKind::Chow) j["shape"] = static_cast<int>(a.shape);
    return j;
}

Json box_json(const Box& b) { return {{"x", b.x}, {"y", b.y}, {"w", b.w}, {"h", b.h}}; }

Json tiles_json(const std::vector<Tilpet>& tiles) {
    Json j = Json::array();
    for (Tilpet t : tiles) j.push_back(tile_word(t));
    return j;
}

Json help_json(const Help& h, const Tilpet* hovered) {
    Json j{{"distance", h.distance}, {"ready", h.ready}, {"waits", tiles_json(h.waits)},
           {"hovered", hovered ? Json(tile_word(*hovered)) : Json()}};
    if (h.hovered)
        j["discard"] = {{"tile", tile_word(h.discard.discard)}, {"distance", h.discard.distance},
                        {"useful", tiles_json(h.discard.useful)}, {"unseen", h.discard.unseen}};
    return j;
}

std::uint64_t clock_seed() {
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

std::string signed_points(int p) { return (p > 0 ? "+" : "") + std::to_string(p); }

// One window's match: hands one after another, the dealer passed on.
class Session {
public:
    explicit Session(const PlayOptions& opt) : m_opt(opt) {}
    ~Session();
    int run();

private:
    bool start(std::string& error);
    bool open_log(std::string& error);
    bool new_hand(std::string& error);
    void handle(const SDL_Event& e);
    void key(const SDL_KeyboardEvent& k);
    void click(int x, int y);
    void pointer(int x, int y);
    void take(const tg::Action& a);
    void stepped(const tg::Action& a, int before);
    void after_step(int before);
    void note_takeback();
    void advance();
    void offer_decision();
    void finish_hand();
    void next_hand();
    void save_shot();
    void refresh();
    void show_help();
    void write_failed(const std::string& what, const std::string& reason);
    void print_summary();
    bool own_turn() const { return m_source->local_decides() && m_source->view().obs.phase == tg::Phase::Turn; }
    const Tilpet* hovered_tile() const;

    const PlayOptions& m_opt;
    ZGraph m_graph;
    CUnPackFile m_pack;
    Presenter m_presenter;
    Board m_board;
    LocalTable m_local;
    std::unique_ptr<RemoteTable> m_remote;  // at a server's table: the source
    TableSource* m_source = &m_local;
    Match m_match;

    std::uint64_t m_seed = 0;
    bool m_quit = false;
    bool m_failed = false;       // the session stopped on a fault
    bool m_writeFailed = false;  // a write failed: the exit code is 1
    std::string m_error;
    std::uint64_t m_nextBot = 0;  // SDL ticks before which no bot acts
    int m_eventsSeen = 0;
    int m_takebacks = 0;  // the remote seat's takebacks already told

    tg::Action m_legal[tg::kMaxActions];
    int m_legalCount = 0;
    bool m_dirty = false;            // the picture lags behind the table
    bool m_offered = false;          // the current decision has been laid out
    std::vector<Button> m_buttons;   // choice = index into m_legal
    bool m_help = false;             // F1: the help column shows
    Help m_helpText;
    int m_hover = -1;                // the local tile under the pointer
    int m_pointerX = -1, m_pointerY = -1;
    std::FILE* m_log = nullptr;
};

Session::~Session() {
    if (m_log) std::fclose(m_log);
}

bool Session::start(std::string& error) {
    if (!m_opt.connect.empty()) {
        // Joined before the window opens: a refused address costs no window.
        m_remote = std::make_unique<RemoteTable>();
        if (!m_remote->open(m_opt.connect, error)) return false;
        m_source = m_remote.get();
    }
    if (!m_pack.Open(m_opt.pack.c_str())) {
        error = "cannot open the resource pack \"" + m_opt.pack + "\": " + platform_reason(m_opt.pack);
        return false;
    }
    if (!m_local.set_bots(m_opt.bots, error)) return false;
    m_local.set_rules(m_opt.rules == "official" ? tg::RuleSet::Official
                      : m_opt.rules == "dorvan" ? tg::RuleSet::Dorvan
                                                : tg::RuleSet::Standard);
    if (!m_presenter.create(m_graph, error)) return false;
    if (!m_board.init(&m_graph, &m_pack, m_opt.font, error)) return false;
    if (!m_presenter.open(m_graph, kTitle, error)) return false;
    // Only now that the window is up does the log open: a failed start
    // leaves an existing log as it was.
    if (!open_log(error)) return false;
    m_seed = m_opt.seed ? *m_opt.seed : clock_seed();
    m_match.firstSeed = m_seed;
    m_match.last = m_opt.hands == 1;
    if (m_remote && m_opt.json)
        std::cout << Json({{"session", {{"table", m_remote->table()}, {"seat", m_remote->seat()}, {"hands", m_opt.hands}}}})
                         .dump()
                  << std::endl;
    else if (m_remote)
        std::cout << "tilpet play: seat " << m_remote->seat() << " at table " << m_remote->table() << std::endl;
    else if (m_opt.json)
        std::cout << Json({{"session", {{"seed", m_seed}, {"hands", m_opt.hands}}}}).dump() << std::endl;
    else
        std::cout << "tilpet play: seed " << m_seed << " (tilpet play --seed " << m_seed
                  << " deals these hands again)" << std::endl;
    return new_hand(error);
}

bool Session::open_log(std::string& error) {
    if (m_opt.log.empty()) return true;
    m_log = std::fopen(m_opt.log.c_str(), m_opt.log_truncate ? "wb" : "ab");
    if (!m_log) {
        error = "cannot open the log \"" + m_opt.log + "\": " + std::strerror(errno);
        return false;
    }
    return true;
}

void Session::write_failed(const std::string& what, const std::string& reason) {
    std::cerr << "tilpet: cannot write " << what << ": " << reason << std::endl;
    m_board.add_message("cannot write " + what);
    m_writeFailed = true;
}

bool Session::new_hand(std::string& error) {
    const std::uint64_t seed = m_seed + static_cast<std::uint64_t>(m_match.hand);
    if (!m_source->deal(seed, m_match.dealer, m_match.prevalent, error)) {
        // The server's match ended: nothing failed.
        if (m_remote && error.empty()) m_quit = true;
        return m_remote && error.empty();
    }
    if (m_remote) {
        // The server numbers the hands and seats the dealer.
        m_match.hand = m_remote->hand();
        m_match.dealer = m_source->view().obs.dealer;
        m_match.prevalent = m_source->view().obs.prevalent_wind;
    }
    m_eventsSeen = 0;
    m_offered = false;
    m_buttons.clear();
    m_nextBot = SDL_GetTicks64() + static_cast<std::uint64_t>(m_opt.speed * 1000);
    m_board.clear_messages();
    note_takeback();
    if (m_opt.json)
        std::cout << Json({{"hand", m_match.hand}, {"seed", m_remote ? Json() : Json(seed)}, {"dealer", m_match.dealer},
                           {"prevalent", wind_name(m_match.prevalent)}})
                         .dump()
                  << std::endl;
    after_step(0);
    refresh();
    return true;
}

// Tells, in the status lines and as a JSON line, that the connection to
// the server dropped and the seat was taken back.
void Session::note_takeback() {
    if (!m_remote || m_remote->takebacks() == m_takebacks) return;
    m_takebacks = m_remote->takebacks();
    m_board.add_message("the connection dropped; the seat is taken back");
    if (m_opt.json)
        std::cout << Json({{"reconnected", {{"table", m_remote->table()}, {"seat", m_remote->seat()}}}}).dump()
                  << std::endl;
    m_dirty = true;
}

// Puts the events since the last step into the status lines.
void Session::after_step(int before) {
    const HandView& v = m_source->view();
    for (m_eventsSeen = before; m_eventsSeen < v.eventCount; ++m_eventsSeen) {
        const std::string words = event_words(v.events[m_eventsSeen]);
        if (!words.empty()) m_board.add_message(words);
    }
}

void Session::refresh() {
    m_dirty = false;
    m_board.update(m_source->view(), m_presenter.width(), m_presenter.height());
    if (!m_buttons.empty()) m_board.lay_out(m_buttons);
    m_hover = -1;
    if (m_pointerX >= 0) pointer(m_pointerX, m_pointerY);
}

void Session::take(const tg::Action& a) {
    const int before = m_source->view().eventCount;
    const tg::StepError err = m_source->take(a);
    if (err != tg::StepError::Ok) {
        // Only legal actions are offered; a refusal is a fault of ours.
        m_error = std::string("the table refused ") + tg::action_name(a.kind) + ": " + tg::describe(err);
        m_failed = m_quit = true;
        return;
    }
    m_offered = false;
    m_buttons.clear();
    stepped(a, before);
}

// After a step of any seat: its line for a script, the events in words,
// the pause when something a person should see happened, the hand's end.
void Session::stepped(const tg::Action& a, int before) {
    // A server's seat sees the others' events, not their decisions; the
    // server paces its own bots.
    if (m_opt.json && !m_remote) std::cout << Json({{"step", action_json(a)}}).dump() << std::endl;
    after_step(before);
    const HandView& v = m_source->view();
    bool visible = false;
    for (int i = before; i < v.eventCount; ++i) visible |= paced(v.events[i].kind);
    if (visible && !m_remote) m_nextBot = SDL_GetTicks64() + static_cast<std::uint64_t>(m_opt.speed * 1000);
    m_dirty = true;
    if (v.finished) finish_hand();
}

// Lets bots decide while it is their turn and the pause since the last
// visible action is over; a decision of the local player stops them.
void Session::advance() {
    while (!m_quit && !m_source->view().finished && !m_source->local_decides() && SDL_GetTicks64() >= m_nextBot) {
        const int before = m_source->view().eventCount;
        tg::Action a;
        if (!m_source->others_act(a, m_error)) {
            if (!m_error.empty()) m_failed = m_quit = true;
            note_takeback();
            return;
        }
        stepped(a, before);
    }
    note_takeback();
    // The picture is laid out again once for all the steps of a frame.
    if (m_dirty) refresh();
    if (m_source->local_decides() && !m_offered) offer_decision();
}

// Lays out the local player's choices. A lone pass is taken at once: there
// is nothing to decide.
void Session::offer_decision() {
    m_legalCount = m_source->legal_actions(m_legal);
    if (m_legalCount == 1 && m_legal[0].kind == tg::ActionKind::Pass) {
        take(m_legal[0]);
        return;
    }
    m_buttons.clear();
    for (int i = 0; i < m_legalCount; ++i) {
        Button b;
        if (!action_button(m_legal[i], b)) continue;
        b.choice = i;
        m_buttons.push_back(b);
    }
    m_board.lay_out(m_buttons);
    m_offered = true;
    // A pointer resting on a tile raises it now that a discard is open.
    if (m_pointerX >= 0) {
        m_hover = -1;
        pointer(m_pointerX, m_pointerY);
    }
    if (m_help) show_help();
    if (!m_opt.json) return;
    Json buttons = Json::array();
    for (const Button& b : m_buttons)
        buttons.push_back({{"label", b.label}, {"key", b.key}, {"box", box_json(b.box)},
                           {"action", action_json(m_legal[b.choice])}, {"claimed", b.claimed}});
    Json tiles = Json::array();
    for (const HandPlace& p : m_board.hand_places())
        tiles.push_back({{"tile", tile_word(p.tile)}, {"drawn", p.drawn}, {"box", box_json(p.box)}});
    Json legal = Json::array();
    for (int i = 0; i < m_legalCount; ++i) legal.push_back(action_json(m_legal[i]));
    std::cout << Json({{"decision",
                        {{"phase", m_source->view().obs.phase == tg::Phase::Turn ? "turn" : "claim"},
                         {"step", m_source->view().steps},
                         {"legal", legal},
                         {"buttons", buttons},
                         {"hand", tiles}}}})
                     .dump()
              << std::endl;
}

void Session::finish_hand() {
    const HandView& v = m_source->view();
    const tg::Result& r = v.result;
    for (int s = 0; s < tg::kSeats; ++s)
        m_match.totals[s] = m_remote ? m_remote->match_scores()[s] : m_match.totals[s] + r.scores[s];
    if (r.exhausted || r.winner < 0)
        ++m_match.drawn;
    else
        ++m_match.wins[r.winner];
    ++m_match.handsEnded;
    if (m_remote) m_match.last = m_opt.hands > 0 && m_match.handsEnded >= m_opt.hands;
    if (m_log) {
        std::string text;
        m_source->write_log(m_match.hand, text);
        errno = 0;
        const bool written = std::fwrite(text.data(), 1, text.size(), m_log) == text.size() && std::fflush(m_log) == 0;
        if (!written) {
            write_failed("the log \"" + m_opt.log + "\"", errno ? std::strerror(errno) : "write error");
            std::fclose(m_log);
            m_log = nullptr;
        }
    }
    if (m_opt.json) {
        Json items = Json::array();
        for (const ScoreItem& item : score_items(v))
            items.push_back({{"kind", item.kind}, {"name", item.name}, {"seat", item.seat}, {"points", item.points},
                             {"from", item.from < 0 ? Json() : Json(item.from)}, {"change", item.change}});
        std::cout << Json({{"result",
                            {{"hand", m_match.hand},
                             {"winner", r.winner},
                             {"exhausted", r.exhausted},
                             {"self_drawn", r.self_drawn},
                             {"scores", r.scores},
                             {"items", items},
                             {"totals", m_match.totals},
                             {"steps", v.steps}}}})
                         .dump()
                  << std::endl;
    }
}

void Session::next_hand() {
    if (m_match.last) {
        m_quit = true;
        return;
    }
    ++m_match.hand;  // a server's table says which hand follows
    m_match.dealer = m_match.hand % tg::kSeats;
    // The round wind moves on once every seat has dealt.
    m_match.prevalent = (m_match.hand / tg::kSeats) % tg::kSeats;
    if (!m_remote) m_match.last = m_opt.hands > 0 && m_match.hand + 1 >= m_opt.hands;
    std::string error;
    if (!new_hand(error)) {
        m_error = error;
        m_failed = m_quit = true;
    }
}

void Session::save_shot() {
    if (m_opt.shot.empty()) {
        m_board.add_message("F12 saves a picture only with --shot FILE.png");
        if (m_opt.json) std::cout << Json({{"shot", Json()}}).dump() << std::endl;
        return;
    }
    // The picture of what the window shows now, the events just handled
    // (a pointer's move) included.
    if (m_dirty) refresh();
    m_board.draw(m_source->view(), m_match, m_buttons, m_help ? &m_helpText : nullptr);
    std::string reason;
    const bool ok = m_presenter.save_png(m_graph, m_opt.shot, reason);
    if (!ok) write_failed("\"" + m_opt.shot + "\"", reason);
    else m_board.add_message("saved the picture to " + m_opt.shot);
    if (m_opt.json) std::cout << Json({{"shot", ok ? Json(m_opt.shot) : Json()}}).dump() << std::endl;
}

const Tilpet* Session::hovered_tile() const {
    if (m_hover < 0 || m_hover >= static_cast<int>(m_board.hand_places().size())) return nullptr;
    return &m_board.hand_places()[static_cast<std::size_t>(m_hover)].tile;
}

void Session::show_help() {
    const Tilpet* hovered = own_turn() ? hovered_tile() : nullptr;
    m_helpText = make_help(m_source->view().obs, hovered);
    if (m_opt.json) std::cout << Json({{"help", help_json(m_helpText, hovered)}}).dump() << std::endl;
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

void Session::key(const SDL_KeyboardEvent& e) {
    const SDL_Keycode k = e.keysym.sym;
    if (k == SDLK_ESCAPE) {
        m_quit = true;
        return;
    }
    if (k == SDLK_F12) return save_shot();
    if (k == SDLK_F11 || (k == SDLK_RETURN && (e.keysym.mod & KMOD_ALT))) return m_presenter.toggle_fullscreen(m_graph);
    if (k == SDLK_F1) {
        m_help = !m_help;
        if (m_help) show_help();
        return;
    }
    const HandView& v = m_source->view();
    if (v.finished) {
        if (k == SDLK_SPACE || k == SDLK_RETURN || k == SDLK_n) next_hand();
        return;
    }
    if (!m_source->local_decides() || !m_offered) return;
    if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
        for (const Button& b : m_buttons)
            if (b.marked) return take(m_legal[b.choice]);
        return;
    }
    if (k == SDLK_SPACE && v.obs.phase == tg::Phase::Turn) {
        // Passing on the own turn lets the drawn tile go.
        for (int i = 0; i < m_legalCount; ++i)
            if (v.obs.has_drawn && m_legal[i].kind == tg::ActionKind::Discard && m_legal[i].tile == v.obs.drawn)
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
    if (!m_source->local_decides() || !m_offered) return;
    const int b = button_at(m_buttons, x, y);
    if (b >= 0) return take(m_legal[m_buttons[static_cast<std::size_t>(b)].choice]);
    if (!own_turn()) return;
    const int t = m_board.tile_at(x, y);
    if (t < 0) return;
    const Tilpet tile = m_board.hand_places()[static_cast<std::size_t>(t)].tile;
    for (int i = 0; i < m_legalCount; ++i)
        if (m_legal[i].kind == tg::ActionKind::Discard && m_legal[i].tile == tile) return take(m_legal[i]);
}

// The pointer at (x, y) of the table: the hovered tile rises only when a
// discard is open to choose; the button under it lights up.
void Session::pointer(int x, int y) {
    m_pointerX = x;
    m_pointerY = y;
    const bool discarding = own_turn() && m_offered;
    m_board.mouse_move(x, y, discarding);
    for (Button& b : m_buttons) b.hover = b.box.contains(x, y);
    const int hover = discarding ? m_board.tile_at(x, y) : -1;
    if (hover == m_hover) return;
    m_hover = hover;
    if (m_help && discarding) show_help();
}

void Session::handle(const SDL_Event& e) {
    int x = 0, y = 0;
    switch (e.type) {
        case SDL_QUIT: m_quit = true; break;
        case SDL_KEYDOWN:
            if (!e.key.repeat) key(e.key);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                m_presenter.fit(e.window.data1, e.window.data2);
                m_dirty = true;
                if (m_opt.json)
                    std::cout << Json({{"size",
                                        {{"window", {e.window.data1, e.window.data2}},
                                         {"table", {m_presenter.width(), m_presenter.height()}}}}})
                                     .dump()
                              << std::endl;
            }
            break;
        case SDL_MOUSEMOTION:
            if (m_presenter.to_screen(e.motion.x, e.motion.y, x, y)) pointer(x, y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && m_presenter.to_screen(e.button.x, e.button.y, x, y)) {
                pointer(x, y);
                click(x, y);
            }
            break;
        default: break;
    }
}

// The match as it ended: hands, wins by seat, final scores.
void Session::print_summary() {
    if (m_opt.json) {
        std::cout << Json({{"match",
                            {{"hands", m_match.handsEnded},
                             {"first_seed", m_match.firstSeed},
                             {"wins", m_match.wins},
                             {"drawn", m_match.drawn},
                             {"scores", m_match.totals}}}})
                         .dump()
                  << std::endl;
        return;
    }
    std::cout << "match: " << m_match.handsEnded << (m_match.handsEnded == 1 ? " hand" : " hands") << " from seed "
              << m_match.firstSeed << "\n";
    std::cout << "wins:";
    for (int s = 0; s < tg::kSeats; ++s) std::cout << (s ? ", " : " ") << seat_word(s) << " " << m_match.wins[s];
    std::cout << ", drawn " << m_match.drawn << "\n";
    std::cout << "scores:";
    for (int s = 0; s < tg::kSeats; ++s)
        std::cout << (s ? ", " : " ") << seat_word(s) << " " << signed_points(m_match.totals[s]);
    std::cout << std::endl;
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
        if (m_dirty) refresh();
        m_board.draw(m_source->view(), m_match, m_buttons, m_help ? &m_helpText : nullptr);
        m_presenter.present(m_graph);
    }
    print_summary();
    if (m_log && std::fclose(m_log) != 0) write_failed("the log \"" + m_opt.log + "\"", std::strerror(errno));
    m_log = nullptr;
    if (!std::cout.flush()) {
        std::cerr << "tilpet: cannot write the standard output\n";
        m_writeFailed = true;
    }
    if (m_failed) {
        std::cerr << "tilpet: " << m_error << "\n";
        return kExitRuntime;
    }
    return m_writeFailed ? kExitRuntime : kExitOk;
}

}  // namespace

int run_play(const PlayOptions& opt) {
    Session session(opt);
    return session.run();
}

}  // namespace window
}  // namespace tilpet
