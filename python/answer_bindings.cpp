// The complete answers: waits, distance to ready, useful tiles, discard
// choices and the kinds of a complete hand.
#include "arguments.h"
#include "bindings.h"
#include "judge_bindings.h"

#include <tilpet/answers.h>

#include <pybind11/stl.h>

#include <initializer_list>

namespace tilpet::python {
namespace {

// Indexed by the integer value of Rules::set, both in the repr and in the `set` property, so the
// order must follow that enumeration: 'standard' at 0 and 'dorvan' at 1. A new rule set needs its
// name here and its branch in rules_argument.
constexpr const char* kSetNames[] = {"standard", "dorvan"};

// The library's answers speak of faces by index and Python of Tile; this turns one into the other
// and keeps the set's own iteration order, on which the order of the returned lists rests.
std::vector<Tilpet> tiles_of(TileSet set) {
    std::vector<Tilpet> out;
    for (int f : set) out.push_back(tile_of(f));
    return out;
}

// The hand as counts, with the tile under judgement when given. The
// notation's checks run first, so every tile fits.
tilpet::Hand answer_hand(const HandValue& h, std::optional<Tilpet> drawn) {
    // Without a drawn tile the fourth member is only a filler, and the flag before it says so.
    notation::Hand parsed{h.concealed, h.melds, drawn.has_value(), drawn.value_or(Tilpet{})};
    // The parse is called for its exception and its result is dropped. The hand passed the
    // notation's checks when it was built, but the drawn tile can still add a fifth copy of a
    // face, so hand, melds and tile go through them once more together. This has to come before
    // the counting below.
    if (drawn) {
        const std::string tile = notation::format_tile(*drawn);
        HandValue::parse(h.notation(), meld_texts(h.melds), &tile);
    }
    // With the flag set the drawn tile is counted among the concealed ones, which is why the
    // callers allow an extra of 1 in need_concealed when they take one.
    return notation::to_counts(parsed, true);
}

// Refuses a hand whose concealed count is none of 13 - 3m + extra for the
// extras given (0: a hand between turns, 1: with its drawn tile).
void need_concealed(const tilpet::Hand& h, std::initializer_list<int> extras, const char* what) {
    // A meld takes the place of three concealed tiles: 13 with no melds, 7 with two.
    const int base = 13 - 3 * h.melds();
    for (int extra : extras)
        if (h.concealed() == base + extra) return;
    // The message is put together only on failure and lists the accepted counts. With one meld and
    // the extras 0 and 1 it reads "10 or 11".
    std::string counts;
    for (int extra : extras) counts += (counts.empty() ? "" : " or ") + std::to_string(base + extra);
    throw py::value_error(std::string(what) + " needs " + counts + " concealed tiles with " +
                          std::to_string(h.melds()) + " melds; the hand holds " + std::to_string(h.concealed()));
}

// None stands for no drawn tile. Anything else must be a Tile or its notation, and the type error
// calls the argument "drawn", so a parameter of another name needs its own call to tile_argument.
std::optional<Tilpet> optional_tile(py::handle arg) {
    if (arg.is_none()) return std::nullopt;
    return tile_argument(arg, "drawn");
}

// Seen tiles as notation, as tiles, or as 34 counts by face.
FaceCounts visible_argument(py::handle arg) {
    // Starts at zero for every face, so None means that nothing beyond the hand has been seen.
    FaceCounts counts{};
    if (arg.is_none()) return counts;
    auto count_tile = [&](Tilpet t) {
        const int f = face_of(t);
        // Tiles without a face index are skipped, and so is a copy beyond the fourth: five times
        // '5p' counts as 4. The form with 34 counts is stricter and raises for a 5.
        if (f >= 0 && counts[f] < 4) counts[f]++;
    };
    // The text test has to come before the sequence test. A Python str is a sequence too, and
    // '55p' would otherwise be taken apart into '5', '5' and 'p', each parsed as a tile of its
    // own.
    if (py::isinstance<py::str>(arg)) {
        for (Tilpet t : parse_tiles_argument(arg.cast<std::string>())) count_tile(t);
        return counts;
    }
    if (!py::isinstance<py::sequence>(arg))
        throw py::type_error("visible must be notation, a sequence of tiles or 34 counts by face, not " +
                             type_name(arg));
    const py::sequence seq = py::reinterpret_borrow<py::sequence>(arg);
    const auto is_tile = [](py::handle x) { return py::isinstance<Tilpet>(x) || py::isinstance<py::str>(x); };
    // The first item decides how the sequence is read. The length is tested first because an empty
    // sequence has no item 0; it falls into this branch and gives all zeros. A list that starts
    // with a tile must hold tiles throughout, as tile_argument refuses a number among them.
    if (py::len(seq) == 0 || is_tile(seq[0])) {
        for (py::handle item : seq) count_tile(tile_argument(item, "each tile of visible"));
        return counts;
    }
    // A sequence of numbers has to cover all the faces. A shorter one is refused and not padded,
    // since its positions are the face indices.
    if (py::len(seq) != kFaces)
        throw py::value_error("visible as counts holds 34 of them, one per face, not " + std::to_string(py::len(seq)));
    // integer_arg takes any integer-like item, NumPy integers included, and holds it to 0 to 4, so
    // the cast to eight bits loses nothing.
    for (int f = 0; f < kFaces; ++f)
        counts[f] = static_cast<std::uint8_t>(integer_arg(seq[py::int_(f)], "each count of visible", 0, 4));
    return counts;
}

// Takes a rule set by name or a ready Rules object, of which it returns a copy. The names are
// compared exactly, so 'Standard' is refused. The Rules constructor passes its `set` through here
// too, which gives both ways the same names and the same message.
Rules rules_argument(py::handle arg) {
    if (py::isinstance<py::str>(arg)) {
        const std::string name = arg.cast<std::string>();
        if (name == "standard") return Rules::standard();
        if (name == "dorvan") return Rules::dorvan();
        throw py::value_error("rules are 'standard' or 'dorvan', not '" + name + "'");
    }
    if (!py::isinstance<Rules>(arg))
        throw py::type_error("rules must be 'standard', 'dorvan' or a Rules, not " + type_name(arg));
    return arg.cast<Rules>();
}

// Turns the library's marker for an impossible form into None, so that Python code cannot compare
// or add it as if it were a distance.
std::optional<int> reachable(int d) {
    if (d == Distance::kUnreachable) return std::nullopt;
    return d;
}

// Filled by position in "shanten", so the order of the members must match the order of the values
// listed there. All are std::optional<int>, and a swap would compile without a word.
struct PyDistance {
    std::optional<int> minimum, standard, seven_pairs, all_258, thirteen_orphans, knitted;
};

// `unseen` runs parallel to `tiles`, with the same faces in the same order. It stays a list of
// pairs here and becomes a dict when Python reads the property.
struct PyUseful {
    std::vector<Tilpet> tiles;
    std::vector<std::pair<Tilpet, int>> unseen;
    int total = 0;
};

// Also filled by position, in "discard_choices". `distance` and `unseen` are both int, so
// exchanging them would go unnoticed by the compiler.
struct PyChoice {
    Tilpet tile;
    int distance;
    std::vector<Tilpet> useful;
    int unseen;
    std::vector<Tilpet> waits;
};

// A plain copy of the win with its kind bits already spelled out as names, so that Python does not
// see the bit values.
struct PyClassification {
    bool complete;
    std::vector<std::string> kinds;
};

PyUseful useful_of(const Useful& u) {
    PyUseful out;
    out.tiles = tiles_of(u.tiles);
    // The library's unseen counts are indexed by face; only the entries of the useful faces are
    // carried over.
    for (int f : u.tiles) out.unseen.emplace_back(tile_of(f), u.unseen[f]);
    out.total = u.total;
    return out;
}

// Written as a constructor call with Python's spelling of the booleans, so the text can be pasted
// back to get equal settings: Rules('standard', thirteen_orphans=True, knitted=False).
std::string rules_repr(const Rules& r) {
    return std::string("Rules('") + kSetNames[static_cast<int>(r.set)] +
           "', thirteen_orphans=" + (r.thirteen_orphans ? "True" : "False") +
           ", knitted=" + (r.knitted ? "True" : "False") + ")";
}

}  // namespace

// The functions below share one path: hand_argument and answer_hand turn the arguments into
// counts, need_concealed checks their number, the library answers, and the result is copied into
// one of the Py structs, a list or a dict. Tile and Hand are registered by bind_rules, and values
// of those types convert only once that has run.
void bind_answers(py::module_& m) {
    py::class_<Rules>(m, "Rules", "A rule set and the special hands it admits as wins.")
        .def(py::init([](const std::string& set, std::optional<bool> orphans, std::optional<bool> knitted) {
                 // The named set supplies both flags first, and a flag given explicitly then
                 // replaces its own. None means "as the set has it", which a plain bool default
                 // could not tell apart from False.
                 Rules r = rules_argument(py::str(set));
                 if (orphans) r.thirteen_orphans = *orphans;
                 if (knitted) r.knitted = *knitted;
                 return r;
             }),
             py::arg("set") = "standard", py::arg("thirteen_orphans") = py::none(), py::arg("knitted") = py::none())
        .def_property_readonly("set", [](const Rules& r) { return std::string(kSetNames[static_cast<int>(r.set)]); },
                               "'standard' or 'dorvan'.")
        .def_readonly("thirteen_orphans", &Rules::thirteen_orphans, "Whether the thirteen orphans win.")
        .def_readonly("knitted", &Rules::knitted, "Whether the knitted hand wins.")
        .def("__repr__", &rules_repr);

    // The members are std::optional, which pybind11/stl.h hands to Python as an int or None.
    py::class_<PyDistance>(m, "Distance",
                           "Distance to ready per form: -1 complete, 0 ready, k exchanges away; None where "
                           "the rule set or the hand rules the form out.")
        .def_readonly("minimum", &PyDistance::minimum, "The least distance to ready over the forms (0: ready).")
        .def_readonly("standard", &PyDistance::standard, "The distance of the standard form (four sets and a pair).")
        .def_readonly("seven_pairs", &PyDistance::seven_pairs, "The distance of seven pairs.")
        .def_readonly("all_258", &PyDistance::all_258, "The distance of the 2-5-8 form.")
        .def_readonly("thirteen_orphans", &PyDistance::thirteen_orphans, "The distance of the thirteen orphans; None when it cannot be reached (a meld, the rules).")
        .def_readonly("knitted", &PyDistance::knitted, "The distance of the knitted hand; None when it cannot be reached (a meld, the rules).")
        .def("__repr__", [](const PyDistance& d) {
            // A missing distance is printed as None, the value that the attribute itself returns.
            auto v = [](std::optional<int> x) { return x ? std::to_string(*x) : std::string("None"); };
            return "Distance(minimum=" + v(d.minimum) + ", standard=" + v(d.standard) + ", seven_pairs=" +
                   v(d.seven_pairs) + ", all_258=" + v(d.all_258) + ", thirteen_orphans=" + v(d.thirteen_orphans) +
                   ", knitted=" + v(d.knitted) + ")";
        });
    py::class_<PyUseful>(m, "Useful", "Draws that lower the distance, and their unseen copies.")
        .def_readonly("tiles", &PyUseful::tiles, "The useful faces, as Tile.")
        .def_property_readonly("unseen", [](const PyUseful& u) {
            // A new dict is built on each read, so a caller may change it without touching the
            // object. Tile hashes and compares as its notation, hence unseen['5p'] finds the entry
            // as well as unseen[Tile('5p')].
            py::dict d;
            for (const auto& [t, n] : u.unseen) d[py::cast(t)] = n;
            return d;
        }, "Unseen copies of each useful face, by Tile.")
        .def_readonly("total", &PyUseful::total, "Unseen copies of all of them.")
        .def("__repr__", [](const PyUseful& u) {
            // The repr gives the faces as one run of notation and leaves the count per face to
            // `unseen`.
            return "Useful(tiles='" + notation::format_tiles(u.tiles) + "', total=" + std::to_string(u.total) + ")";
        });
    py::class_<PyChoice>(m, "DiscardChoice", "One discard and what it leaves.")
        .def_readonly("tile", &PyChoice::tile, "The tile let go.")
        .def_readonly("distance", &PyChoice::distance, "The distance to ready after it.")
        .def_readonly("useful", &PyChoice::useful, "The draws that would lower that distance.")
        .def_readonly("unseen", &PyChoice::unseen, "Unseen copies of those draws.")
        .def_readonly("waits", &PyChoice::waits, "The waits when the discard leaves the hand ready.")
        .def("__repr__", [](const PyChoice& c) {
            // Only the tile and the numbers are shown; the lists of useful tiles and waits could
            // make the line long when many choices are printed together.
            return "DiscardChoice(tile=Tile('" + notation::format_tile(c.tile) + "'), distance=" +
                   std::to_string(c.distance) + ", unseen=" + std::to_string(c.unseen) + ")";
        });
    py::class_<PyClassification>(m, "Classification", "The kinds of a complete hand.")
        .def_readonly("complete", &PyClassification::complete, "Whether the hand is complete.")
        .def_readonly("kinds", &PyClassification::kinds,
                      "'four sets', 'all pungs', 'one suit', 'all 2-5-8', 'single wait', 'seven pairs', "
                      "'thirteen orphans', 'knitted'.")
        .def("__repr__", [](const PyClassification& c) {
            // Python's own repr of the list does the quoting and the commas, so no kinds print as
            // [].
            return "Classification(complete=" + std::string(c.complete ? "True" : "False") + ", kinds=" +
                   py::repr(py::cast(c.kinds)).cast<std::string>() + ")";
        });

    m.def(
        "waits",
        [](py::handle hand, py::handle rules) {
            // No drawn tile is taken here: waits are a property of the hand between turns.
            const tilpet::Hand h = answer_hand(hand_argument(hand), std::nullopt);
            // With one meld this accepts exactly 10 concealed tiles. The count is checked before
            // the rules argument is looked at, so a wrong hand is reported first.
            need_concealed(h, {0}, "waits");
            return tiles_of(tilpet::waits(h, rules_argument(rules)));
        },
        py::arg("hand"), py::arg("rules") = "standard",
        "Every face that completes a hand of 13 - 3 x melds concealed tiles.");
    m.def(
        "shanten",
        [](py::handle hand, py::handle drawn, py::handle rules) {
            // With a drawn tile the counts include it, and the answer is the distance after the
            // best discard.
            const tilpet::Hand h = answer_hand(hand_argument(hand), optional_tile(drawn));
            // Both sizes are allowed, before and after the draw: 13 or 14 tiles without melds, 10
            // or 11 with one.
            need_concealed(h, {0, 1}, "shanten");
            const Distance d = tilpet::shanten(h, rules_argument(rules));
            // Positional, in the member order of PyDistance; each value passes through reachable
            // so that an impossible form arrives as None.
            return PyDistance{reachable(d.minimum),
                              reachable(d.of(Form::standard)),
                              reachable(d.of(Form::seven_pairs)),
                              reachable(d.of(Form::all_258)),
                              reachable(d.of(Form::thirteen_orphans)),
                              reachable(d.of(Form::knitted))};
        },
        py::arg("hand"), py::arg("drawn") = py::none(), py::arg("rules") = "standard",
        "Distance to ready of the hand (with its drawn tile: after the best discard).");
    m.def(
        "useful_tiles",
        [](py::handle hand, py::handle rules, py::handle visible) {
            const tilpet::Hand h = answer_hand(hand_argument(hand), std::nullopt);
            // A useful tile is one still to be drawn, so the hand must not hold its extra tile
            // yet.
            need_concealed(h, {0}, "useful_tiles");
            // `visible` is meant to leave out the tiles of the hand itself. Someone who holds two
            // '5p' and has seen a third on the table passes just that third one.
            return useful_of(tilpet::useful_tiles(h, rules_argument(rules), visible_argument(visible)));
        },
        py::arg("hand"), py::arg("rules") = "standard", py::arg("visible") = py::none(),
        "Faces whose draw lowers the distance; `visible` is what the player has seen beyond the hand.");
    m.def(
        "discard_choices",
        [](py::handle hand, py::handle drawn, py::handle rules, py::handle visible) {
            const tilpet::Hand h = answer_hand(hand_argument(hand), optional_tile(drawn));
            // There must be a tile too many to let go: 14 concealed without melds, 11 with one,
            // the drawn tile counted in.
            need_concealed(h, {1}, "discard_choices");
            const DiscardChoices c = tilpet::discard_choices(h, rules_argument(rules), visible_argument(visible));
            std::vector<PyChoice> out;
            // The choices keep the library's order. Each one's face index and face sets become
            // Tile objects here, so nothing of the library's result is referred to after the
            // return.
            for (const DiscardChoice& d : c)
                out.push_back(PyChoice{tile_of(d.face), d.distance, tiles_of(d.useful), d.unseen, tiles_of(d.waits)});
            return out;
        },
        py::arg("hand"), py::arg("drawn") = py::none(), py::arg("rules") = "standard",
        py::arg("visible") = py::none(),
        "Every distinct discard of the hand and its drawn tile (or of a hand of 14 - 3 x melds "
        "tiles, as after a claim), in face order.");
    m.def(
        "discard_distances",
        [](py::handle hand, py::handle drawn, py::handle rules) {
            const tilpet::Hand h = answer_hand(hand_argument(hand), optional_tile(drawn));
            need_concealed(h, {1}, "discard_distances");
            // `after` is indexed by face, with the entry of a face holding the distance once one
            // copy of it is gone.
            const tilpet::DiscardDistances after = tilpet::discard_distances(h, rules_argument(rules));
            py::dict out;
            // Goes over the faces held at least once, so a pair gives one entry and faces absent
            // from the hand are not read. Python dicts keep insertion order, which makes the
            // iteration order of at_least the order the caller sees.
            for (int f : h.at_least(1)) out[py::cast(tile_of(f))] = after.after[static_cast<std::size_t>(f)];
            return out;
        },
        py::arg("hand"), py::arg("drawn") = py::none(), py::arg("rules") = "standard",
        "The distance after each distinct discard, by tile, in face order: discard_choices' distances "
        "alone, for a first pass.");
    m.def(
        "classify",
        [](py::handle hand, py::handle drawn, py::handle rules) {
            const tilpet::Hand h = answer_hand(hand_argument(hand), optional_tile(drawn));
            // A complete hand includes the winning tile, so one tile more than between turns is
            // required. With four melds that leaves 2 concealed tiles, the pair.
            need_concealed(h, {1}, "classify");
            const tilpet::Win w = tilpet::classify(h, rules_argument(rules));
            PyClassification out{w.complete, {}};
            // Tests one bit at a time from the lowest up to kWinKnitted, so the names come out in
            // bit order. The test of `bit` itself ends the loop should the shift ever push the bit
            // out of the word, as 0 would satisfy the comparison for ever. A kind with a bit above
            // kWinKnitted would not be listed until this bound is moved.
            for (unsigned bit = 1; bit && bit <= kWinKnitted; bit <<= 1)
                if (w.kinds & bit) out.kinds.push_back(win_kind_name(bit));
            return out;
        },
        py::arg("hand"), py::arg("drawn") = py::none(), py::arg("rules") = "standard",
        "Whether the hand and its drawn tile are complete, and of which kinds.");
}

}  // namespace tilpet::python
