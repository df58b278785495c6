// The hints the browser page asks without the server: the distance and
// waits of a hand, and what each discard leaves. One C entry point for the
// page's JavaScript, taking the hand in the notation (the same reading as
// the command and the Python module) and answering one JSON object.
//
//   tilpet_hints("1112345678999m", "", "", 0)
//     {"tiles":13,"distance":0,"waits":"123456789m"}
//   tilpet_hints("11123456789999m", "", "5p5p", 0)
//     {"tiles":14,"distance":-1,"complete":true,"discards":[
//       {"tile":"1m","distance":0,"waits":"...","useful":"...","unseen":N}, ...]}
//   a hand the notation refuses:
//     {"error":"hand \"12x\", position 3: unknown letter 'x'"}
//
// `melds` holds "kind:tile" words separated by spaces; `seen` the tiles the
// player sees elsewhere (discards, other seats' melds), counted against the
// unseen copies of each useful draw. `rule_set` 0 is the standard set, 1 the
// Dorvan set. The answer stays valid until the next call.
//
// The official rules (8 fans to win, flowers not counted) answer through
// tilpet_official_hints, which also takes the winning context: the flowers
// among the concealed tiles ("1f"), the tile of the moment (a 14-tile
// hand's drawn tile, its winning tile, "" trying each; for 13 tiles the
// tile on offer, if any), the seat's and the prevalent wind (0-3) and the
// flags of official::Context, which belong to the tile of the moment alone.
// A win is judged by count_fans as the table
// judges it; the last copy of a tile is three copies in sight: `seen` (the
// page leaves a discard on offer out of it, as the table does) and the
// hand's own claimed melds.
//
//   tilpet_official_hints("123m456p789s1122z", "", "", "", 0, 0, 0)
//     {"tiles":13,"distance":0,"waits":"12z","shape_waits":"12z","best_fans":N,
//      "wait_fans":[{"tile":"1z","on_discard":N,"self_drawn":N},...]}
//   "waits" holds only the faces that reach 8 fans won on a discard or
//   self-drawn; "shape_waits" every face completing a winning shape. A
//   14-tile hand: "complete" only at 8 fans, "shape_complete", "fans" (the
//   best reading's, flowers apart); each discard's "waits", "shape_waits"
//   and "best_fans" beside the standard set's useful draws and unseen
//   copies; the distances are the standard set's but for the official
//   shapes (official_distance).
#include <tilpet/answers.h>
#include <tilpet/fans.h>
#include <tilpet/notation.h>

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using namespace tilpet;

void append_quoted(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += ' ';
        } else {
            out += c;
        }
    }
    out += '"';
}

void append_field(std::string& out, const char* name, const std::string& text) {
    out += ",\"";
    out += name;
    out += "\":";
    append_quoted(out, text);
}

void append_field(std::string& out, const char* name, int value) {
    out += ",\"";
    out += name;
    out += "\":";
    out += std::to_string(value);
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    for (const char c : text + ' ') {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            out.push_back(word);
            word.clear();
        }
    }
    return out;
}

std::string error(const std::string& reason) {
    std::string out = "{";
    out += "\"error\":";
    append_quoted(out, reason);
    return out + "}";
}

// Each discard of a 14 - 3m tile hand: its distance, its waits when ready,
// its useful draws and their unseen copies.
void append_discards(std::string& out, const Hand& hand, const Rules& rules, const FaceCounts& seen) {
    out += ",\"discards\":[";
    const DiscardChoices choices = discard_choices(hand, rules, seen);
    for (const DiscardChoice& c : choices) {
        if (&c != choices.begin()) out += ',';
        out += "{\"tile\":";
        append_quoted(out, notation::format_tile(tile_of(c.face)));
        append_field(out, "distance", c.distance);
        append_field(out, "waits", notation::format_faces(c.waits));
        append_field(out, "useful", notation::format_faces(c.useful));
        append_field(out, "unseen", c.unseen);
        out += '}';
    }
    out += ']';
}

// The hand of the notation's tiles and melds: the meld tiles counted
// first, then the concealed tiles, a fifth copy refused. Empty when it is
// sound, else why not.
std::string read_hand(const std::string& concealed, const std::string& melds, Hand& hand) {
    for (const std::string& word : words(melds)) {
        const notation::ParsedMeld m = notation::parse_meld(word);
        if (!m.ok()) return "meld \"" + word + "\": " + m.reason;
        if (!hand.add_meld(m.meld)) return "meld \"" + word + "\": a fifth meld or a fifth copy of its tile";
    }
    const notation::Tiles t = notation::parse_tiles(concealed);
    if (!t.ok()) return "hand \"" + concealed + "\", position " + std::to_string(t.offset + 1) + ": " + t.reason;
    for (std::size_t i = 0; i < t.tiles.size(); ++i)
        if (!hand.add(t.tiles[i]))
            return "hand \"" + concealed + "\", position " + std::to_string(t.offsets[i] + 1) + ": a fifth copy of " +
                   notation::format_tile(t.tiles[i]);
    return "";
}

// The hand and the seen tiles of a request; empty when both are sound,
// else the error answer.
std::string read_request(const std::string& concealed, const std::string& melds, const std::string& seen_text,
                         Hand& hand, FaceCounts& seen) {
    const std::string refused = read_hand(concealed, melds, hand);
    if (!refused.empty()) return error(refused);
    if (seen_text.find_first_not_of(' ') != std::string::npos) {
        const notation::Tiles t = notation::parse_tiles(seen_text);
        if (!t.ok()) return error("seen tiles: " + t.reason);
        for (const Tilpet tile : t.tiles) {
            const int face = face_of(tile);
            if (face >= 0 && seen[face] < 4) ++seen[face];
        }
    }
    const int tiles = hand.concealed() + 3 * hand.melds();
    if (tiles != 13 && tiles != 14) return error("a hand of 13 or 14 tiles is needed, melds counted as three");
    return "";
}

std::string hints(const std::string& concealed, const std::string& melds, const std::string& seen_text,
                  int rule_set) {
    Hand hand;
    FaceCounts seen{};
    const std::string refused = read_request(concealed, melds, seen_text, hand, seen);
    if (!refused.empty()) return refused;
    const Rules rules = rule_set == 1 ? Rules::dorvan() : Rules::standard();
    const int tiles = hand.concealed() + 3 * hand.melds();

    std::string out = "{\"tiles\":" + std::to_string(tiles);
    append_field(out, "distance", shanten(hand, rules).minimum);
    if (tiles == 13) {
        append_field(out, "waits", notation::format_faces(waits(hand, rules)));
    } else {
        out += classify(hand, rules).complete ? ",\"complete\":true" : ",\"complete\":false";
        append_discards(out, hand, rules, seen);
    }
    return out + "}";
}

// The official rules' side of the hints: the context of a win as the page
// knows it, and the fans of each wait.
namespace official {

constexpr int kLastOfWall = 1;       // the wall is empty: this is its last tile
constexpr int kKongReplacement = 2;  // the drawn tile replaced a kong
constexpr int kRobbingKong = 4;      // the tile on offer was added to a pung

struct Context {
    int seat_wind = 0;
    int prevalent_wind = 0;
    int flags = 0;
    int moment = -1;     // the face drawn or on offer now, -1 none
    FaceCounts sight{};  // copies in sight on the table, for the last copy
};

// The fans of `before` won on the face, as the table asks count_fans: the
// flags only on the tile of the moment, robbing a kong only on a discard,
// a kong's replacement only self-drawn.
Fans score(const Hand& before, int face, bool self_drawn, const Context& c) {
    const int flags = face == c.moment ? c.flags : 0;
    WinContext w;
    w.self_drawn = self_drawn;
    w.last_copy = c.sight[face] >= 3;
    w.last_of_wall = (flags & kLastOfWall) != 0;
    w.kong_replacement = self_drawn && (flags & kKongReplacement) != 0;
    w.robbing_kong = !self_drawn && (flags & kRobbingKong) != 0;
    w.seat_wind = static_cast<std::uint8_t>(c.seat_wind & 3);
    w.prevalent_wind = static_cast<std::uint8_t>(c.prevalent_wind & 3);
    return count_fans(before, tile_of(face), w);
}

// The waits of a 13 - 3m tile hand: every face completing a winning shape,
// its fans won on a discard and self-drawn (flowers apart), and the faces
// of those that reach the minimum either way.
struct Waits {
    TileSet shape;
    TileSet winning;
    int best = 0;
    int count = 0;
    std::array<int, kFaces> face{};
    std::array<int, kFaces> on_discard{};
    std::array<int, kFaces> self_drawn{};
};

Waits waits_of(const Hand& hand, const Context& c) {
    Waits w;
    for (int f = 0; f < kFaces; ++f) {
        if (!official_complete(hand, f)) continue;
        const Fans discard = score(hand, f, false, c);
        const Fans drawn = score(hand, f, true, c);
        w.shape.insert(f);
        if (discard.wins() || drawn.wins()) w.winning.insert(f);
        w.face[w.count] = f;
        w.on_discard[w.count] = discard.without_flowers;
        w.self_drawn[w.count] = drawn.without_flowers;
        w.best = std::max({w.best, discard.without_flowers, drawn.without_flowers});
        ++w.count;
    }
    return w;
}

void append_waits(std::string& out, const Waits& w, bool each) {
    append_field(out, "waits", notation::format_faces(w.winning));
    append_field(out, "shape_waits", notation::format_faces(w.shape));
    append_field(out, "best_fans", w.best);
    if (!each) return;
    out += ",\"wait_fans\":[";
    for (int i = 0; i < w.count; ++i) {
        out += i ? ",{\"tile\":" : "{\"tile\":";
        append_quoted(out, notation::format_tile(tile_of(w.face[i])));
        append_field(out, "on_discard", w.on_discard[i]);
        append_field(out, "self_drawn", w.self_drawn[i]);
        out += '}';
    }
    out += ']';
}

// A 14 - 3m tile hand won self-drawn on the tile of the moment (none: on
// whichever of its faces reads best): whether it completes a shape
// (returned), its best fans.
bool append_win(std::string& out, const Hand& hand, const Context& c) {
    bool shape = false;
    Fans best;
    for (int f = 0; f < kFaces; ++f) {
        if ((c.moment >= 0 && f != c.moment) || hand.count(f) == 0) continue;
        Hand before = hand;
        before.remove(f);
        if (!official_complete(before, f)) continue;
        shape = true;
        const Fans fans = score(before, f, true, c);
        if (fans.without_flowers > best.without_flowers) best = fans;
    }
    out += best.wins() ? ",\"complete\":true" : ",\"complete\":false";
    out += shape ? ",\"shape_complete\":true" : ",\"shape_complete\":false";
    append_field(out, "fans", best.without_flowers);
    return shape;
}

// The distance of a 13 - 3m tile hand under these rules from the standard
// set's: ready exactly when a face completes a winning shape of these rules
// (the knitted straight with a set and a pair is none of the standard set),
// else at least one away (all 2-5-8 is no shape of theirs).
int official_distance(int standard, const Waits& w) { return w.shape.empty() ? std::max(standard, 1) : 0; }

// Each discard's shape answers, and the official waits of what it leaves:
// the discarded tile is in sight once it lies on the table. Answers the
// least distance of them.
int append_discards(std::string& out, const Hand& hand, const FaceCounts& seen, const Context& c) {
    int least = Distance::kUnreachable;
    out += ",\"discards\":[";
    const DiscardChoices choices = discard_choices(hand, Rules::standard(), seen);
    for (const DiscardChoice& d : choices) {
        if (&d != choices.begin()) out += ',';
        Hand left = hand;
        left.remove(d.face);
        // The moment's tile and flags are the drawn tile's, not later wins'.
        Context after = c;
        after.moment = -1;
        ++after.sight[d.face];
        out += "{\"tile\":";
        append_quoted(out, notation::format_tile(tile_of(d.face)));
        const Waits w = waits_of(left, after);
        const int distance = official_distance(d.distance, w);
        least = std::min(least, distance);
        append_field(out, "distance", distance);
        append_waits(out, w, false);
        append_field(out, "useful", notation::format_faces(d.useful));
        append_field(out, "unseen", d.unseen);
        out += '}';
    }
    out += ']';
    return least;
}

std::string hints(const std::string& concealed, const std::string& melds, const std::string& seen_text,
                  const std::string& moment, Context c) {
    Hand hand;
    FaceCounts seen{};
    const std::string refused = read_request(concealed, melds, seen_text, hand, seen);
    if (!refused.empty()) return refused;
    const int tiles = hand.concealed() + 3 * hand.melds();
    if (moment.find_first_not_of(' ') != std::string::npos) {
        const notation::Tiles t = notation::parse_tile(moment.data(), moment.size());
        if (!t.ok()) return error("tile of the moment: " + t.reason);
        c.moment = face_of(t.tiles[0]);
        if (c.moment < 0) return error("tile of the moment: " + moment + " is no face");
        if (tiles == 14 && hand.count(c.moment) == 0)
            return error("tile of the moment: the drawn " + moment + " is not among the concealed tiles");
    }
    // In sight: what the page saw, and the hand's own claimed melds.
    c.sight = seen;
    for (int i = 0; i < hand.melds(); ++i) {
        const Meld& m = hand.meld(i);
        if (m.kind == SHOW_TYPE_ANGANG) continue;
        for (const Tilpet t : notation::meld_tiles(m)) ++c.sight[face_of(t)];
    }
    std::string out = "{\"tiles\":" + std::to_string(tiles);
    if (tiles == 13) {
        const Waits w = waits_of(hand, c);
        append_field(out, "distance", official_distance(shanten(hand, Rules::standard()).minimum, w));
        append_waits(out, w, true);
    } else {
        const bool shape = append_win(out, hand, c);
        std::string discards;
        const int least = append_discards(discards, hand, seen, c);
        append_field(out, "distance", shape ? -1 : least);
        out += discards;
    }
    return out + "}";
}

}  // namespace official

std::string answer;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* tilpet_hints(const char* concealed, const char* melds,
                                                          const char* seen, int rule_set) {
    answer = hints(concealed ? concealed : "", melds ? melds : "", seen ? seen : "", rule_set);
    return answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* tilpet_official_hints(const char* concealed, const char* melds,
                                                                   const char* seen, const char* moment,
                                                                   int seat_wind, int prevalent_wind, int flags) {
    official::Context c;
    c.seat_wind = seat_wind;
    c.prevalent_wind = prevalent_wind;
    c.flags = flags;
    answer = official::hints(concealed ? concealed : "", melds ? melds : "", seen ? seen : "", moment ? moment : "", c);
    return answer.c_str();
}
