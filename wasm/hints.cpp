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
#include <tilpet/answers.h>
#include <tilpet/notation.h>

#include <emscripten/emscripten.h>

#include <string>
#include <cstddef>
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

std::string hints(const std::string& concealed, const std::string& melds, const std::string& seen_text,
                  int rule_set) {
    Hand hand;
    const std::string refused = read_hand(concealed, melds, hand);
    if (!refused.empty()) return error(refused);
    FaceCounts seen{};
    if (seen_text.find_first_not_of(' ') != std::string::npos) {
        const notation::Tiles t = notation::parse_tiles(seen_text);
        if (!t.ok()) return error("seen tiles: " + t.reason);
        for (const Tilpet tile : t.tiles) {
            const int face = face_of(tile);
            if (face >= 0 && seen[face] < 4) ++seen[face];
        }
    }
    const Rules rules = rule_set == 1 ? Rules::dorvan() : Rules::standard();
    const int tiles = hand.concealed() + 3 * hand.melds();
    if (tiles != 13 && tiles != 14) return error("a hand of 13 or 14 tiles is needed, melds counted as three");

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

std::string answer;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* tilpet_hints(const char* concealed, const char* melds,
                                                          const char* seen, int rule_set) {
    answer = hints(concealed ? concealed : "", melds ? melds : "", seen ? seen : "", rule_set);
    return answer.c_str();
}
