// The library's complete answers for hands read from stdin, one JSON object
// per line, for the Python tests to compare the bindings with.
//
// Input lines: concealed TAB melds (space-separated, "-" for none) TAB new
// tile ("-" for none) TAB seen tiles ("-" for none) TAB rule set.
#include <tilpet/answers.h>
#include <tilpet/notation.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tilpet;

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) out.push_back(part);
    return out;
}

void faces(const char* key, TileSet set) {
    std::printf("\"%s\":\"%s\"", key, notation::format_faces(set).c_str());
}

void answer(const std::vector<std::string>& f) {
    std::vector<std::string> melds;
    if (f[1] != "-") melds = split(f[1], ' ');
    const bool has_new = f[2] != "-";
    const notation::ParsedHand p = notation::parse_hand(f[0], melds, has_new ? &f[2] : nullptr);
    if (!p.ok()) {
        std::printf("{\"error\":\"%s\"}\n", notation::error_name(p.error));
        return;
    }
    FaceCounts seen{};
    if (f[3] != "-")
        for (Tilpet t : notation::parse_tiles(f[3]).tiles) {
            // One bounded index: GCC at -O3 cannot see the guard through
            // three calls of face_of and warns of an index out of bounds.
            const int face = face_of(t);
            if (face >= 0 && face < kFaces && seen[face] < 4) seen[face]++;
        }
    const Rules rules = f[4] == "dorvan" ? Rules::dorvan() : Rules::standard();
    const Hand hand = notation::to_counts(p.hand, false);
    std::printf("{");
    faces("waits", waits(hand, rules));
    const Useful u = useful_tiles(hand, rules, seen);
    std::printf(",");
    faces("useful", u.tiles);
    std::printf(",\"unseen\":[");
    for (int i = 0; i < kFaces; ++i) std::printf("%s%d", i ? "," : "", u.unseen[i]);
    std::printf("],\"total\":%d", u.total);
    const Hand full = notation::to_counts(p.hand, true);
    const Distance d = shanten(has_new ? full : hand, rules);
    std::printf(",\"shanten\":[%d", d.minimum);
    for (int k = 0; k < kForms; ++k) std::printf(",%d", d.form[k]);
    std::printf("]");
    if (has_new) {
        std::printf(",\"discards\":[");
        const DiscardChoices c = discard_choices(full, rules, seen);
        for (int i = 0; i < c.count; ++i) {
            const DiscardChoice& x = c.choice[i];
            std::printf("%s{\"tile\":\"%s\",\"distance\":%d,\"unseen\":%d,", i ? "," : "",
                        notation::format_tile(tile_of(x.face)).c_str(), x.distance, x.unseen);
            faces("useful", x.useful);
            std::printf(",");
            faces("waits", x.waits);
            std::printf("}");
        }
        const Win w = classify(full, rules);
        std::printf("],\"complete\":%s,\"kinds\":[", w.complete ? "true" : "false");
        bool first = true;
        for (unsigned bit = 1; bit <= kWinKnitted; bit <<= 1)
            if (w.kinds & bit) {
                std::printf("%s\"%s\"", first ? "" : ",", win_kind_name(bit));
                first = false;
            }
        std::printf("]");
    }
    std::printf("}\n");
}

}  // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::vector<std::string> f = split(line, '\t');
        if (f.size() != 5) {
            std::printf("{\"error\":\"fields\"}\n");
            continue;
        }
        answer(f);
    }
    return 0;
}
