// The command-line tool's hand notation on arbitrary bytes.
//
// Input: the whole input as one run of tiles, one tile and one meld; then,
// split at '|' bytes, a hand: the concealed tiles, the melds and, when a
// part starts with '+', the new tile. Checks that a parse either succeeds
// with real faces that format and parse back to the same tiles, or fails
// with an offset inside the text and a reason; that a parsed hand keeps
// the limits on melds, concealed tiles and copies; that every failure
// can be described; and that a hand without melds read straight into a
// Hand (hand_from_notation) agrees with parse_hand.
#include "fuzz_input.h"
#include <tilpet/notation.h>

#include <string>
#include <vector>

namespace notation = tilpet::notation;
using fuzz::check;

namespace {

bool same_tiles(const std::vector<Tilpet>& a, const std::vector<Tilpet>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

void tiles(const char* text, std::size_t size) {
    notation::Tiles run = notation::parse_tiles(text, size);
    if (!run.ok()) {
        check(run.offset <= size, "a fault lies inside the text");
        check(!run.reason.empty(), "a fault has a reason");
        (void)notation::error_name(run.error);
        return;
    }
    check(!run.tiles.empty(), "an accepted run has tiles");
    check(run.tiles.size() == run.offsets.size(), "one offset per tile");
    for (std::size_t i = 0; i < run.tiles.size(); ++i) {
        check(notation::is_face(run.tiles[i]), "only real faces are parsed");
        check(run.offsets[i] < size && text[run.offsets[i]] >= '1' && text[run.offsets[i]] <= '9',
              "each tile's offset is its digit");
    }
    std::string again = notation::format_tiles(run.tiles);
    notation::Tiles back = notation::parse_tiles(again);
    check(back.ok() && same_tiles(back.tiles, run.tiles), "formatting parses back");

    notation::Tiles one = notation::parse_tile(text, size);
    check(!one.ok() || one.tiles.size() == 1, "one tile is one tile");
}

void meld(const char* text, std::size_t size) {
    notation::ParsedMeld m = notation::parse_meld(text, size);
    if (!m.ok()) {
        check(m.offset <= size && !m.reason.empty(), "a bad meld says where and why");
        return;
    }
    check(m.meld.kind >= SHOW_TYPE_CHI && m.meld.kind <= SHOW_TYPE_ANGANG, "a meld has a kind");
    std::vector<Tilpet> shown = notation::meld_tiles(m.meld);
    bool kong = m.meld.kind == SHOW_TYPE_GANG || m.meld.kind == SHOW_TYPE_ANGANG;
    check(shown.size() == (kong ? 4u : 3u), "a meld shows three tiles, a kong four");
    for (Tilpet t : shown) check(notation::is_face(t), "a meld shows real faces");
    notation::ParsedMeld back = notation::parse_meld(notation::format_meld(m.meld));
    check(back.ok() && back.meld.kind == m.meld.kind && back.meld.tile == m.meld.tile,
          "a formatted meld parses back");
}

void hand(const char* text, std::size_t size) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] == '|') parts.emplace_back();
        else parts.back() += text[i];
    }
    std::string concealed = parts[0];
    std::vector<std::string> melds;
    std::string new_tile;
    bool has_new = false;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (!parts[i].empty() && parts[i][0] == '+') {
            new_tile = parts[i].substr(1);
            has_new = true;
        } else {
            melds.push_back(parts[i]);
        }
    }
    const std::string* newp = has_new ? &new_tile : nullptr;
    notation::ParsedHand p = notation::parse_hand(concealed, melds, newp);
    if (melds.empty()) {
        tilpet::Hand direct;
        const bool read = has_new ? notation::hand_from_notation(concealed, new_tile, direct)
                                  : notation::hand_from_notation(concealed, direct);
        check(read == p.ok(), "the way in from notation accepts what parse_hand accepts");
        check(!read || direct == notation::to_counts(p.hand, true), "and builds the same hand");
    }
    if (!p.ok()) {
        check(!p.reason.empty(), "a bad hand has a reason");
        check(!notation::describe(p, concealed, melds, newp).empty(), "a bad hand is described");
        return;
    }
    const notation::Hand& h = p.hand;
    check(h.melds.size() <= 4, "four melds at most");
    check(h.concealed.size() + 3 * h.melds.size() <= 13, "13 - 3 x melds concealed tiles at most");
    check(h.has_new == has_new, "the new tile is there when given");
    int copies[16][16] = {};
    auto count = [&](Tilpet t) {
        check(notation::is_face(t), "a hand holds real faces");
        check(++copies[t.color][t.value] <= 4, "no fifth copy of a face");
    };
    for (const notation::Meld& m : h.melds)
        for (Tilpet t : notation::meld_tiles(m)) count(t);
    for (Tilpet t : h.concealed) count(t);
    if (h.has_new) count(h.new_tile);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    tiles(text, size);
    meld(text, size);
    hand(text, size);
    if (size > 0) {
        Tilpet t;
        std::memcpy(static_cast<void*>(&t), data, 1);
        check(!notation::format_tile(t).empty(), "every byte has a notation");
    }
    return 0;
}
