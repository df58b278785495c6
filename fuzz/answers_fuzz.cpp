// The complete answers on arbitrary hands: from a record of arbitrary bytes
// or from a run of adds, removes and melds (faces and tiles out of range
// among them), under any rule switches and any counts of tiles seen.
// Checks every answer against the others on the same hand: a wait makes a
// complete hand and no other face does, a useful draw lowers the distance
// and no other draw does, each discard choice is what the hand left answers
// by itself, and a hand of the wrong size gets no answer.
#include "fuzz_input.h"
#include <tilpet/answers.h>

#include <algorithm>

using fuzz::check;
using namespace tilpet;

namespace {

// Builds a hand from up to 31 input-driven steps. The results of add, remove and add_meld are
// ignored, so a step the hand refuses does not end the run. Once the input runs out every byte
// reads as zero, so an exhausted input gives zero steps and an empty hand.
Hand from_operations(fuzz::Input& in) {
    Hand h;
    const int steps = in.byte() % 32;
    for (int i = 0; i < steps; ++i) {
        const std::uint8_t op = in.byte();
        switch (op % 6) {
            case 0:
            case 1: h.add(static_cast<int>(in.byte() % 40) - 3); break;  // faces -3..36
            case 2: h.add(in.tile()); break;
            case 3: h.remove(static_cast<int>(in.byte() % 40) - 3); break;
            // Remainders 4 and 5 both land here, so a third of the op values add a meld; its kind
            // can be -1 to 6 or one of the extreme values of count().
            default: {
                Meld m;
                m.kind = in.count(-1, 6);
                m.tile = in.tile();
                h.add_meld(m);
            }
        }
    }
    return h;
}

// Bit 0 picks the preset, then bits 1 and 2 overwrite two of its switches whatever the preset set.
// For b = 5 that is dorvan with thirteen_orphans off and knitted on.
Rules rules_of(std::uint8_t b) {
    Rules r = b & 1 ? Rules::dorvan() : Rules::standard();
    r.thirteen_orphans = b & 2;
    r.knitted = b & 4;
    return r;
}

// The seen counts are arbitrary bytes, so the difference can go negative: 2 copies held and 3 seen
// gives -1, clamped to 0.
int unseen(const Hand& h, int f, const FaceCounts& visible) {
    return std::max(0, 4 - h.copies(f) - visible[static_cast<std::size_t>(f)]);
}

// Expects a hand one tile short of full size. Tries every face on a copy of the hand and compares
// the outcome with what waits() and useful_tiles() say.
void check_waiting(const Hand& h, const Rules& rules, const FaceCounts& visible, int distance) {
    const TileSet w = waits(h, rules);
    check((distance == 0) == !w.empty(), "a hand is ready exactly when it has waits");
    const Useful u = useful_tiles(h, rules, visible);
    int total = 0;
    for (int f = 0; f < kFaces; ++f) {
        Hand more = h;
        // A refused add leaves nothing to judge, so such a face must be neither a wait nor a
        // useful draw.
        const bool added = more.add(f);
        const bool wins = added && classify(more, rules).complete;
        check(w.contains(f) == wins, "a wait is a face that completes the hand");
        const bool lowers = added && shanten(more, rules).minimum < distance;
        check(u.tiles.contains(f) == lowers, "a useful draw is one that lowers the distance");
        const int expect = lowers ? unseen(h, f, visible) : 0;
        check(u.unseen[static_cast<std::size_t>(f)] == expect, "unseen copies of a useful draw");
        total += expect;
    }
    check(u.total == total, "the unseen total is the sum");
}

void check_discarding(const Hand& h, const Rules& rules, const FaceCounts& visible, int distance) {
    check(classify(h, rules).complete == (distance == -1), "distance -1 is a complete hand");
    const DiscardChoices c = discard_choices(h, rules, visible);
    const DiscardDistances alone = discard_distances(h, rules);
    // A complete hand is at -1, but after a discard it can be no better than ready, hence the
    // floor of 0.
    check(alone.least == std::max(distance, 0), "the best discard's distance alone");
    int distinct = 0, best = Distance::kUnreachable, last = -1;
    for (int f = 0; f < kFaces; ++f) distinct += h.count(f) > 0;
    check(c.count == distinct, "one choice per face held");
    for (const DiscardChoice& d : c) {
        // Strictly rising faces, each removable from the hand, together with the count check
        // above, mean every held face appears exactly once.
        check(d.face > last, "choices in face order");
        last = d.face;
        Hand left = h;
        check(left.remove(d.face), "a choice discards a face held");
        check(d.distance == shanten(left, rules).minimum, "a choice's distance is the hand left's");
        check(alone.after[static_cast<std::size_t>(d.face)] == d.distance, "the distances alone are the choices'");
        const Useful u = useful_tiles(left, rules, visible);
        check(d.useful == u.tiles, "a choice's useful draws are the hand left's");
        int total = 0;
        // Counts against h, not left, so the discarded tile still counts as seen: holding two of f
        // and discarding one leaves 2 unseen, not 3, when none are visible.
        for (int f : d.useful) total += unseen(h, f, visible);
        check(d.unseen == total, "a choice counts the fourteen tiles as seen");
        check(d.waits == (d.distance == 0 ? waits(left, rules) : TileSet()), "a ready choice's waits");
        best = std::min(best, d.distance);
    }
    check(best == std::max(distance, 0), "the best discard keeps the hand's distance");
}

void check_round_trip(const Hand& h) {
    // A record has room for 13 concealed tiles, so a larger hand cannot make the trip.
    if (h.concealed() > 13) return;
    Hand back;
    check(hand_from_record(record_of(h), back), "a hand's record reads back");
    check(back.melds() == h.melds() && back.concealed() == h.concealed(), "the record keeps melds and tiles");
    for (int f = 0; f < kFaces; ++f) check(back.count(f) == h.count(f) && back.copies(f) == h.copies(f), "per face");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    Hand h;
    if (in.flag()) {
        const _UserTilpetData record = fuzz::record(in);
        if (!hand_from_record(record, h)) return 0;
        // The optional extra tile lets a hand read from a record without melds reach fourteen
        // tiles and so the discard checks.
        if (in.flag()) h.add(in.tile());
    } else {
        h = from_operations(in);
    }
    const Rules rules = rules_of(in.byte());
    FaceCounts visible;
    in.bytes(visible.data(), visible.size());

    check_round_trip(h);
    const int distance = shanten(h, rules).minimum;
    const int melds = h.melds();
    // Each meld stands for three tiles: with two melds, 7 concealed tiles wait for a draw, 8 must
    // discard, and any other number is a wrong size.
    if (h.concealed() == 13 - 3 * melds) {
        check_waiting(h, rules, visible, distance);
    } else if (h.concealed() == 14 - 3 * melds) {
        check_discarding(h, rules, visible, distance);
    } else {
        check(distance == Distance::kUnreachable && waits(h, rules).empty(), "no answer for a hand of the wrong size");
        check(useful_tiles(h, rules, visible).tiles.empty() && discard_choices(h, rules, visible).count == 0 &&
                  discard_distances(h, rules).least == Distance::kUnreachable,
              "no draws or discards for a hand of the wrong size");
    }
    return 0;
}
