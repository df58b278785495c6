// The table command.
#include "table_command.h"

#include "files.h"

#include "notation.h"
#include "scene.h"

#include "zgraph.h"

#include <tilpet/sheets.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>

namespace cli {
namespace {

using namespace tilpet::window;

using notation::format_tile;
using notation::format_tiles;

// Indexed by seat number; both the text and the JSON output name the seats from here.
constexpr const char* kPosition[kSeats] = {"bottom", "right", "top", "left"};
// The default table: this many discards at least, and on (at most
// kExtraTurns more) until a meld stands and the local player is to discard.
constexpr int kDefaultTurns = 12;
// Added to kDefaultTurns for the upper limit given to play_table: 12 + 40 = 52 discards.
constexpr int kExtraTurns = 40;

// The engine's seed: the one given, else one from the system's entropy
// (printed, so that --seed repeats the table).
std::uint64_t table_seed(const std::optional<std::uint64_t>& seed) {
    if (seed) return *seed;
    std::random_device rd;
    // Two 32-bit draws make one 64-bit seed. The first must be widened before the shift, because
    // shifting a 32-bit value by 32 is undefined.
    return std::uint64_t(rd()) << 32 | rd();
}

std::vector<Tilpet> concealed(const _UserTilpetData& rec) {
    // The count comes from the record and is used as a pointer offset, so it is held to 0 to 13: a
    // negative one gives an empty hand. The drawn tile is not part of this; seat_hand carries it
    // separately.
    return std::vector<Tilpet>(rec.HandCard, rec.HandCard + std::clamp(rec.HandCardNums, 0, 13));
}

std::vector<notation::Meld> melds_of(const _UserTilpetData& rec) {
    std::vector<notation::Meld> v;
    for (int k = 0; k < 4; ++k) {
        // Empty slots are skipped, so a meld's place in the result may differ from its slot in the
        // record.
        if (rec.ShowType[k] == SHOW_TYPE_NULL) continue;
        notation::Meld m;
        m.kind = rec.ShowType[k];
        // Kind and first tile are all that is kept; notation::meld_tiles works the full meld out
        // from them again.
        m.tile = rec.ShowCard[k][0];
        v.push_back(m);
    }
    return v;
}

// Whether the seat holds one tile more than a waiting hand and must discard.
bool to_discard(const SeatPicture& s) { return s.has_drawn || s.rec.HandCardNums % 3 == 2; }

std::string tiles_text(const std::vector<Tilpet>& v) {
    std::string s;
    for (Tilpet t : v) s += (s.empty() ? "" : " ") + format_tile(t);
    return s;
}

// The hand the seat holds, as the notation gives a hand.
notation::Hand seat_hand(const SeatPicture& s) {
    notation::Hand hand;
    hand.concealed = concealed(s.rec);
    hand.melds = melds_of(s.rec);
    hand.has_new = s.has_drawn;
    // Copied even when nothing was drawn, so readers must test has_new first, as seat_judgement
    // does.
    hand.new_tile = s.drawn;
    return hand;
}

tilpet::Judgement seat_judgement(const notation::Hand& hand) {
    // A null pointer stands for no drawn tile, and the hand is then judged on its concealed tiles
    // and melds alone.
    return tilpet::judge(notation::to_record(hand), hand.has_new ? &hand.new_tile : nullptr);
}

// The seat's hand, melds and discards, then what the library says of it.
std::string seat_text(const TablePicture& g, int seat) {
    const SeatPicture& s = g.seats[seat];
    const notation::Hand hand = seat_hand(s);
    const tilpet::Judgement judged = seat_judgement(hand);
    std::string out = "seat " + std::to_string(seat) + " (" + kPosition[seat] + (seat == 0 ? ", dealer" : "") +
                      "): " + format_tiles(hand.concealed);
    if (s.has_drawn) out += " + drawn " + format_tile(s.drawn);
    std::string melds;
    for (const notation::Meld& m : hand.melds)
        melds += (melds.empty() ? "" : ", ") + std::string(notation::meld_word(m.kind)) + " " +
                 format_tiles(notation::meld_tiles(m));
    out += " | melds: " + (melds.empty() ? std::string("none") : melds);
    out += " | discards: " + (s.discards.empty() ? std::string("none") : tiles_text(s.discards)) + "\n";

    if (s.has_drawn)
        out += std::string("  win on the drawn tile: ") + tilpet::win_record_name(judged.single_kind) + "\n";
    // A seat that has just claimed a discard holds no drawn tile, yet must discard: two of its 13
    // tiles went into the meld, and 11 % 3 is 2. A waiting hand of 13, 10, 7, 4 or 1 tiles leaves
    // 1.
    if (to_discard(s)) {
        std::string ready;
        const std::vector<Tilpet> shown = shown_hand(s);
        std::vector<Tilpet> seen;
        for (std::size_t k = 0; k < shown.size(); ++k) {
            // Equal tiles leave the same hand behind, so each kind is tried once, at its first
            // place. The index k must count along shown_hand, because discard_waits looks its tile
            // up in that same order.
            if (std::find(seen.begin(), seen.end(), shown[k]) != seen.end()) continue;
            seen.push_back(shown[k]);
            const DiscardWaits w = discard_waits(s, k);
            if (!w.waits.empty())
                ready += (ready.empty() ? "" : ", ") + format_tile(w.discard) + " (waits " + tiles_text(w.waits) + ")";
        }
        out += "  discards that leave it ready: " + (ready.empty() ? std::string("none") : ready) + "\n";
    } else {
        // The judgement may list a tile more than once, so repeats are dropped and the first
        // appearance sets the order.
        std::vector<Tilpet> distinct;
        for (int k = 0; k < judged.waits.kept; ++k)
            if (std::find(distinct.begin(), distinct.end(), judged.waits.waits[k]) == distinct.end())
                distinct.push_back(judged.waits.waits[k]);
        out += "  waits: " + (distinct.empty() ? std::string("none, not ready") : tiles_text(distinct)) + "\n";
    }
    return out;
}

Json table_json(const TablePicture& g, const TableOptions& opt) {
    Json j;
    j["schema"] = 1;
    j["seed"] = g.seed;
    // Counted from the flags of the wall's tiles, so it covers every tile taken, whatever it was
    // taken for.
    const auto drawn = static_cast<std::size_t>(std::count(g.taken.begin(), g.taken.end(), true));
    j["wall"] = {{"tiles", g.wall.size()}, {"drawn", drawn}, {"left", g.left()}, {"order", format_tiles(g.wall)}};
    j["turns"] = g.turns;
    j["events"] = g.events;
    // A negative winner means that nobody has won and is written as null, so readers don't mistake
    // it for a seat number.
    j["winner"] = g.winner >= 0 ? Json(g.winner) : Json();
    j["exhausted"] = g.exhausted;
    Json seats = Json::array();
    for (int s = 0; s < kSeats; ++s) seats.push_back(seat_json(g, s));
    j["seats"] = seats;
    j["image"] = {{"width", kScreenWidth},
                  {"height", kScreenHeight},
                  {"out", opt.out.empty() ? Json() : Json(opt.out)}};
    return j;
}

void print_table(const TablePicture& g, const TableOptions& opt, const Json& j) {
    if (opt.json) {
        // One line, flushed by endl, so that a program reading through a pipe has the table before
        // the window loop starts.
        std::cout << j.dump() << std::endl;
        return;
    }
    // "(drawn)" after the seed marks one that table_seed took from the system and not from the
    // options.
    std::cout << "table: " << g.wall.size() << " tiles, "
              << "seed " + std::to_string(g.seed) + (opt.seed ? "" : " (drawn)")
              << "; " << g.turns << " discards made, " << g.left() << " tiles left in the wall\n";
    for (const std::string& e : g.events) std::cout << "  " << e << "\n";
    for (int s = 0; s < kSeats; ++s) std::cout << seat_text(g, s);
    std::cout.flush();
}

// The four sheets checked before the table is laid out, so that a pack with
// a missing, damaged or wrongly sized sheet is refused with every bad sheet
// named and why.
bool sheets_usable(ZGraph& graph, CUnPackFile& pack, const std::string& where) {
    const tilpet::SheetCheck check = tilpet::check_sheets(&graph, &pack);
    if (check.ok()) return true;
    // One line naming every bad sheet and why.
    std::cerr << "tilpet: the resource pack " << quote_path(where) << " lacks a tile sheet or holds a bad one: ";
    // Empty before the first bad sheet and "; " after it, which puts separators only between
    // reasons.
    const char* between = "";
    for (const tilpet::SheetState& sheet : check.sheets)
        if (sheet.fault != tilpet::SheetFault::none) {
            std::cerr << between << sheet.reason;
            between = "; ";
        }
    std::cerr << "\n";
    return false;
}

bool save(ZGraph& graph, const std::string& out) {
    // No output file asked for counts as success, so callers can save without testing for a name.
    if (out.empty()) return true;
    if (!graph.GetBackScreen()->SavePNG(out.c_str())) {
        std::cerr << "tilpet: cannot write \"" << out << "\": " << platform_reason(out) << "\n";
        return false;
    }
    return true;
}

void print_click(const TableOptions& opt, int index, long x, long y, const SeatPicture& s, bool hit) {
    // A miss must return here: its index is negative and would turn into a huge number in the cast
    // below. In JSON it is told by a null "click" along with the coordinates.
    if (!hit) {
        if (opt.json)
            std::cout << Json({{"click", nullptr}, {"x", x}, {"y", y}}).dump() << std::endl;
        else
            std::cout << "click at (" << x << ", " << y << "): no tile" << std::endl;
        return;
    }
    const DiscardWaits w = discard_waits(s, static_cast<std::size_t>(index));
    if (opt.json) {
        Json waits = Json::array();
        for (Tilpet t : w.waits) waits.push_back(format_tile(t));
        // "count" is the number the rule code returned, while "waits" holds distinct tiles, so the
        // two need not agree.
        std::cout << Json({{"click", index}, {"discard", format_tile(w.discard)}, {"count", w.count}, {"waits", waits}})
                         .dump()
                  << std::endl;
        return;
    }
    std::cout << "click: tile " << index << ", discard " << format_tile(w.discard) << " leaves "
              << (w.waits.empty() ? std::string("no wait (not ready)") : "waits " + tiles_text(w.waits))
              << std::endl;
}

// Shows the table in the open window until Esc, the window's close button,
// or the frame or click limit. The pointer drives the local hand view.
int run_window(ZGraph& graph, Scene& scene, const TablePicture& g, const TableOptions& opt) {
    HandTilpets& hand = scene.local_hand();
    scene.draw();
    graph.Present();
    const bool drawn = g.seats[0].has_drawn;
    // The drawn tile is shown last, so its place is that of the last tile. It is reported only if
    // there is a drawn tile; otherwise drawn_x is null.
    const tagPOINT drawn_at = scene.local_tile_place(scene.local_count() - 1);
    // Written after the first frame is on screen and flushed, so a program driving the window can
    // work out where to click as soon as it reads this line.
    if (opt.json)
        std::cout << Json({{"window",
                            {{"x", hand.GetPlaceX()}, {"y", hand.GetPlaceY()}, {"tiles", scene.local_count()},
                             {"drawn_x", drawn ? Json(drawn_at.x) : Json()}, {"tile_width", hand.GetWidth()},
                             {"tile_height", hand.GetHeigth()}, {"lift", kLift}}}})
                         .dump()
                  << std::endl;
    else
        std::cout << "window: local hand at (" << hand.GetPlaceX() << ", " << hand.GetPlaceY() << "), "
                  << scene.local_count() << " tiles of " << hand.GetWidth() << " x " << hand.GetHeigth()
                  << "; Esc quits" << std::endl;

    long frames = 0;
    int clicks = 0;
    bool quit = false;
    while (!quit) {
        SDL_Event e;
        // Takes every waiting event before the next frame, so a burst of mouse moves costs one
        // redraw. Once quit is set, the events still queued are left alone.
        while (!quit && SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: quit = true; break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_ESCAPE) quit = true;
                    break;
                case SDL_MOUSEMOTION: scene.mouse_move(e.motion.x, e.motion.y); break;
                case SDL_MOUSEBUTTONDOWN: {
                    if (e.button.button != SDL_BUTTON_LEFT) break;
                    const int index = scene.local_tile_at(e.button.x, e.button.y);
                    // The index follows the order of the shown hand, which is what discard_waits
                    // expects inside print_click.
                    print_click(opt, index, e.button.x, e.button.y, g.seats[0], index >= 0);
                    // Clicks that miss count towards the limit too, but other buttons do not. A
                    // limit of 0 means none, and clicks are then not counted at all.
                    if (opt.clicks > 0 && ++clicks >= opt.clicks) quit = true;
                    break;
                }
                default: break;
            }
        }
        // Runs once more even after quit was set, so the back screen saved below shows the effect
        // of the last event.
        scene.draw();
        graph.Present();
        if (opt.frames > 0 && ++frames >= opt.frames) quit = true;
        // A pause of 16 ms holds the loop to about 60 frames a second; without it an idle window
        // would keep a processor core busy.
        if (!quit) SDL_Delay(16);
    }
    // The picture is saved only when the window closes, and a failed save decides the exit code.
    return save(graph, opt.out) ? kExitOk : kExitRuntime;
}

}  // namespace

DiscardWaits discard_waits(const SeatPicture& s, std::size_t index) {
    DiscardWaits out;
    const std::vector<Tilpet> hand = shown_hand(s);
    // An index past the hand gives a result without waits instead of reading outside the vector.
    if (index >= hand.size()) return out;
    out.discard = hand[index];
    // The rule code gets a separate record with the tile already gone, so the seat itself stays as
    // it is and any number of discards can be tried in turn.
    _UserTilpetData rec = record_after_discard(s, index);
    _TingCardData ting;
    // Zeroed so that InCardNums reads as 0, and no waits are copied, should the rule code leave
    // the struct untouched.
    std::memset(static_cast<void*>(&ting), 0, sizeof ting);
    CMJRule rule;
    out.count = rule.CheckTingCard(&rec, &ting);
    // Limits the reads from InCard to 14 entries at most, and to none for a negative number. The
    // loop then drops repeated tiles.
    const int kept = std::clamp(static_cast<int>(ting.InCardNums), 0, 14);
    for (int k = 0; k < kept; ++k)
        if (std::find(out.waits.begin(), out.waits.end(), ting.InCard[k]) == out.waits.end())
            out.waits.push_back(ting.InCard[k]);
    return out;
}

Json seat_json(const TablePicture& g, int seat) {
    const SeatPicture& s = g.seats[seat];
    const notation::Hand hand = seat_hand(s);
    Json j;
    j["seat"] = seat;
    j["position"] = kPosition[seat];
    j["hand"] = format_tiles(hand.concealed);
    // The drawn tile is given apart from "hand", which holds the concealed tiles only; null means
    // that none was drawn.
    j["drawn"] = s.has_drawn ? Json(format_tile(s.drawn)) : Json();
    Json melds = Json::array();
    for (const notation::Meld& m : hand.melds)
        melds.push_back({{"kind", notation::meld_word(m.kind)}, {"tiles", format_tiles(notation::meld_tiles(m))}});
    j["melds"] = melds;
    j["discards"] = format_tiles(s.discards);
    // Judged from the same notation hand that the fields above were written from, so the verdict
    // and the tiles shown can't disagree.
    j["judgement"] = record_json(seat_judgement(hand), hand);
    return j;
}

int run_table(const TableOptions& opt) {
    CUnPackFile pack;
    if (!pack.Open(opt.pack.c_str())) {
        std::cerr << "tilpet: cannot open the resource pack \"" << opt.pack << "\": " << platform_reason(opt.pack)
                  << "\n";
        return kExitRuntime;
    }
    ZGraph graph;
    if (!graph.Create(kScreenWidth, kScreenHeight)) {
        std::cerr << "tilpet: cannot create the back screen: " << ZGetError() << "\n";
        return kExitRuntime;
    }
    // Comes after the back screen is created, since the check needs the device as well as the
    // pack. It prints its own message, so nothing is added here.
    if (!sheets_usable(graph, pack, opt.pack)) return kExitRuntime;
    // The window opens before any play, so that without a display the
    // command fails at once and prints nothing of a table.
    if (std::string error; opt.window && !open_window(graph, "tilpet table", error)) {
        std::cerr << "tilpet: " << error << "\n";
        return kExitRuntime;
    }
    tilpet::game::Table engine;
    // Tests whether a number was given, not its value, so an explicit 0 is passed on as 0 turns
    // and does not fall back to the default table.
    if (opt.turns)
        play_turns(engine, table_seed(opt.seed), *opt.turns);
    else
        play_table(engine, table_seed(opt.seed), kDefaultTurns, kDefaultTurns + kExtraTurns);
    // Play ends here. The scene, the JSON and the text all work from this one picture, so they
    // describe the same table.
    TablePicture game = game_state(engine);
    int rc = kExitOk;
    {
        // The inner block destroys the scene first, while the device and the pack that its views
        // use are still there.
        Scene scene;
        std::string error;
        if (!scene.init(&graph, &pack, error)) {
            std::cerr << "tilpet: " << error << " in \"" << opt.pack << "\"\n";
            return kExitRuntime;
        }
        scene.update(game, kScreenWidth, kScreenHeight);
        scene.draw();
        const Json j = table_json(game, opt);
        if (opt.window) {
            // The table is printed before the loop, which returns only when the window closes, so
            // it can be read while the window is open.
            print_table(game, opt, j);
            rc = run_window(graph, scene, game, opt);
        } else {
            // Without a window the picture is saved first, so a failed save ends the command
            // before it prints a table.
            if (!save(graph, opt.out)) return kExitRuntime;
            print_table(game, opt, j);
            // Left out with JSON, so that stdout stays one object; the file name is in its "image"
            // part.
            if (!opt.json && !opt.out.empty())
                std::cout << "saved " << opt.out << " (" << kScreenWidth << " x " << kScreenHeight << ")\n";
        }
    }
    return rc;
}

}  // namespace cli
