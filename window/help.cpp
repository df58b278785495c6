// The play window's help from the complete answers.
#include "help.h"

#include "words.h"

#include <tilpet/answers.h>

#include <algorithm>

namespace tilpet {
namespace window {
namespace {

namespace tg = tilpet::game;

// Each discard shown takes two help lines, so three put at most six lines under the heading.
constexpr int kBestShown = 3;

std::vector<Tilpet> tiles_of(tilpet::TileSet set) {
    std::vector<Tilpet> out;
    for (int f : set) out.push_back(tilpet::tile_of(f));
    return out;
}

// What the seat cannot see of each face, as the answers want it: the
// copies it sees elsewhere (discards, melds of others), its own not counted.
tilpet::FaceCounts visible_of(const tg::Observation& obs, const tilpet::Hand& hand) {
    int unseen[tg::kFaces];
    tg::unseen_counts(obs, unseen);
    tilpet::FaceCounts visible{};
    // The four copies of a face less the unseen ones and the hand's own: with 1 unseen and 2 held,
    // 4 - 1 - 2 = 1 is visible. The clamp keeps a negative difference from wrapping round in the
    // unsigned byte.
    for (int f = 0; f < tilpet::kFaces; ++f) visible[f] = static_cast<std::uint8_t>(std::max(0, 4 - unseen[f] - hand.copies(f)));
    return visible;
}

std::string distance_words(int d) {
    if (d < 0) return "complete";
    if (d == 0) return "ready";
    return std::to_string(d) + (d == 1 ? " tile from ready" : " tiles from ready");
}

DiscardHelp discard_help(const tilpet::DiscardChoice& c) {
    DiscardHelp h;
    h.discard = tilpet::tile_of(c.face);
    h.distance = c.distance;
    // A discard that leaves the hand ready lists its waits; at any other distance it lists the
    // draws that bring it nearer.
    h.useful = tiles_of(c.distance == 0 ? c.waits : c.useful);
    h.unseen = c.unseen;
    return h;
}

void describe(const DiscardHelp& d, std::vector<HelpLine>& lines) {
    lines.push_back({"Discard " + tile_name(d.discard) + ": " + distance_words(d.distance), {d.discard}});
    lines.push_back({std::string(d.distance == 0 ? "Waits" : "Useful draws") + ", " + std::to_string(d.unseen) +
                         " unseen:",
                     d.useful});
}

}  // namespace

Help make_help(const tg::Observation& obs, const Tilpet* hovered) {
    Help help;
    tilpet::Hand hand;
    // The drawn tile is added to the hand built from the record, so the tile counts below include
    // it. On failure `distance` keeps its default 0 while `ready` stays false, so 0 alone doesn't
    // mean ready.
    if (!tilpet::hand_from_record(obs.record, hand) || (obs.has_drawn && !hand.add(obs.drawn))) {
        help.lines.push_back({"No help for this hand.", {}});
        return help;
    }
    const tilpet::Rules rules = tg::answer_rules(obs.rules);
    const tilpet::FaceCounts visible = visible_of(obs, hand);
    const int melds = hand.melds();
    help.distance = tilpet::shanten(hand, rules).minimum;
    // Between turns: with one meld, 13 - 3 = 10 concealed tiles. There is nothing to discard, so
    // `hovered` is not consulted.
    if (hand.concealed() == 13 - 3 * melds) {
        const tilpet::Useful useful = tilpet::useful_tiles(hand, rules, visible);
        help.ready = help.distance == 0;
        if (help.ready) {
            help.waits = tiles_of(tilpet::waits(hand, rules));
            help.unseenWaits = useful.total;
            help.lines.push_back({"Ready. Waits, " + std::to_string(useful.total) + " unseen:", help.waits});
        } else {
            help.lines.push_back({"Hand: " + distance_words(help.distance) + ".", {}});
            help.lines.push_back({"Useful draws, " + std::to_string(useful.total) + " unseen:", tiles_of(useful.tiles)});
        }
        return help;
    }
    // On the own turn the hand holds one tile more, 11 with one meld. Any other count returns the
    // distance without lines.
    if (hand.concealed() != 14 - 3 * melds) return help;
    const tilpet::DiscardChoices choices = tilpet::discard_choices(hand, rules, visible);
    if (help.distance < 0) help.lines.push_back({"Complete: you may declare the win.", {}});
    if (hovered) {
        const int face = tilpet::face_of(*hovered);
        // Choices are matched by face. If none has the hovered face, `help.hovered` stays false
        // and the best discards are listed instead.
        for (const tilpet::DiscardChoice& c : choices)
            if (c.face == face) {
                help.hovered = true;
                help.discard = discard_help(c);
                describe(help.discard, help.lines);
            }
        if (help.hovered) return help;
    }
    std::vector<tilpet::DiscardChoice> ranked(choices.begin(), choices.end());
    // Nearest to ready first, then most unseen draws: (distance 1, unseen 8), (0, 3), (1, 12)
    // become (0, 3), (1, 12), (1, 8). Full ties keep the order of `choices`.
    std::stable_sort(ranked.begin(), ranked.end(), [](const tilpet::DiscardChoice& a, const tilpet::DiscardChoice& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.unseen > b.unseen;
    });
    help.lines.push_back({"Best discards (hover a tile for its own):", {}});
    for (std::size_t i = 0; i < ranked.size() && i < kBestShown; ++i) {
        help.best.push_back(discard_help(ranked[i]));
        describe(help.best.back(), help.lines);
    }
    return help;
}

}  // namespace window
}  // namespace tilpet
