// Tiles, melds and hands in notation, and the rule object's judgement of a
// hand as plain objects.
#include "bindings.h"
#include "repr.h"
#include "judge_bindings.h"
#include "arguments.h"

#include <tilpet/judgement.h>

#include <pybind11/stl.h>

#include <array>
#include <cstring>

namespace tilpet::python {
namespace {

// The notation's one-line message for a fault in one tile, meld or run of
// tiles, worded for `what` ("tile", "meld", "tiles") and with long texts
// cut as the notation cuts them.
[[noreturn]] void fail_part(const char* what, const std::string& text, notation::Error error,
                            std::size_t offset, const std::string& reason) {
    // A failed hand parse is made up from the single fault, so that describe words it and cuts
    // long text just as it does for a whole hand. With the source set to the hand, describe quotes
    // `text`, and no melds or new tile are needed.
    notation::ParsedHand p;
    p.error = error;
    p.source = notation::Source::hand;
    p.offset = offset;
    p.reason = reason;
    const std::string message = notation::describe(p, text, {}, nullptr);
    // The message begins with the word "hand", the name of the source set above. Those four
    // characters are cut off and `what` put in their place, so "hand" followed by the fault
    // becomes "meld" followed by the same fault. The offset still counts from the start of `text`.
    throw NotationFailure(what + message.substr(std::strlen("hand")), notation::error_name(error), offset);
}

// For faults in a whole hand. describe is given all three texts because the fault may lie in the
// concealed tiles, in a meld or in the new tile, and p itself records which. `new_tile` may be
// null when there was none.
[[noreturn]] void fail(const notation::ParsedHand& p, const std::string& concealed,
                       const std::vector<std::string>& melds, const std::string* new_tile) {
    throw NotationFailure(notation::describe(p, concealed, melds, new_tile), notation::error_name(p.error),
                          p.offset);
}

// The low four bits are the color and the next four the value counted from 0. Byte 65 is 0x41:
// color 1, value 4, the tile '5p'. Unpickling a Tile comes through here too, so stored bytes get
// the same check.
Tilpet tile_from_byte(int byte) {
    Tilpet t;
    t.color = static_cast<unsigned char>(byte & 0x0F);
    t.value = static_cast<unsigned char>((byte >> 4) & 0x0F);
    // The range has to be tested on the byte itself, as the masks above drop the higher bits:
    // 0x141 would otherwise pass for 0x41.
    if (byte < 0 || byte > 0xFF || !notation::is_face(t))
        throw py::value_error("byte " + std::to_string(byte) + " is no tile face");
    return t;
}

// The inverse of tile_from_byte: '5p' gives 4 * 16 + 1 = 65. Unlike tile_order it puts the value
// in the high digit, so sorting by it would mix the suits.
int tile_byte(Tilpet t) { return t.value * 16 + t.color; }

// Sort key: color, then value, as SortingTilpets orders a hand.
int tile_order(Tilpet t) { return t.color * 16 + t.value; }

// The text is a valid constructor call. The reprs of WinCheck and the discard choices write a tile
// in the same form.
std::string tile_repr(Tilpet t) { return "Tile('" + notation::format_tile(t) + "')"; }

// Serves both the constructor of Meld and its unpickling, so neither can produce a meld that the
// notation refuses.
notation::Meld parse_one_meld(const std::string& text) {
    const notation::ParsedMeld p = notation::parse_meld(text);
    if (!p.ok()) fail_part("meld", text, p.error, p.offset, p.reason);
    return p.meld;
}

std::string meld_repr(const notation::Meld& m) { return "Meld('" + notation::format_meld(m) + "')"; }

// Hand's == compares these texts, so whatever is left out here no longer counts towards equality.
// The tiles appear in the order written, which makes '1m2m' and '2m1m' different hands.
std::string hand_repr(const HandValue& h) {
    std::string s = "Hand('" + h.notation() + "'";
    // The melds are shown only when there are any; a hand without them prints as the one-argument
    // constructor call.
    if (!h.melds.empty()) {
        s += ", melds=[";
        for (std::size_t i = 0; i < h.melds.size(); ++i)
            s += (i ? ", '" : "'") + notation::format_meld(h.melds[i]) + "'";
        s += "]";
    }
    return s + ")";
}

// Melds may be given as notation or as Meld objects.
std::vector<std::string> meld_arguments(const py::iterable& melds) {
    // Meld objects are written back to text so that both forms go through the one parser in
    // HandValue::parse, which checks the melds together with the concealed tiles. A Meld that is
    // valid alone can still be the fifth in a hand or hold a fifth copy.
    std::vector<std::string> out;
    for (py::handle item : melds) {
        if (py::isinstance<notation::Meld>(item))
            out.push_back(notation::format_meld(item.cast<notation::Meld>()));
        else
            out.push_back(item.cast<std::string>());
    }
    return out;
}

// Turns a tile that is no face into None. It is used where the library's result has a tile field
// that may be unfilled, such as the pair of a hand that did not win.
std::optional<Tilpet> face_or_none(Tilpet t) {
    if (!notation::is_face(t)) return std::nullopt;
    return t;
}

WinCheck win_check(const WinList& w) {
    WinCheck c;
    c.wins = w.wins;
    // The kinds are a list ended by HU_TYPE_NULL: what follows the first null entry is not read,
    // and a list without one is read to its end.
    for (HU_TYPE k : w.kinds) {
        if (k == HU_TYPE_NULL) break;
        c.kinds.push_back(win_record_name(k));
    }
    c.pair = face_or_none(w.pair);
    return c;
}

// Finds the word for one shape bit by going through kChowShapeNames. A bit that is not in the
// table gives "none".
const char* shape_token(int bit) {
    for (const ChowShapeName& s : kChowShapeNames)
        if (s.bit == bit) return s.token;
    return "none";
}

Claims claims_of(const tilpet::Claims& from) {
    Claims c;
    c.chow = from.chow;
    // Only the first shape_count entries of `shapes` hold chows. For a discarded 5 there can be
    // three: 3-4-5, 4-5-6 and 5-6-7.
    for (int i = 0; i < from.shape_count; ++i) {
        const ChowClaim& claim = from.shapes[i];
        // The pair of pointers is the range of the chow's three tiles, which are copied.
        c.chow_shapes.push_back({shape_token(claim.shape), {claim.tiles, claim.tiles + 3}});
    }
    c.pung = from.pung;
    c.kong = kong_token(from.kong);
    return c;
}

Kong kong_of(const OwnKong& from) {
    Kong k;
    k.kind = kong_token(from.kind);
    // The tile is looked at only when there is a kong; otherwise it stays None, whatever the
    // record holds.
    if (from.kind != GANG_TYPE_NULL) k.tile = face_or_none(from.tile);
    return k;
}

// The shape and the tiles are passed without field names, as they speak for themselves in the
// repr.
std::string chow_repr(const ChowShape& c) { return Repr("ChowShape").text(nullptr, c.shape).tiles(nullptr, c.tiles).str(); }

// The list of chows is joined by hand from chow_repr and then added as finished text, brackets
// included. With no chows it reads [].
std::string claims_repr(const Claims& c) {
    std::string shapes = "[";
    for (std::size_t i = 0; i < c.chow_shapes.size(); ++i) shapes += (i ? ", " : "") + chow_repr(c.chow_shapes[i]);
    return Repr("Claims").boolean("chow", c.chow).add("chow_shapes", shapes + "]").boolean("pung", c.pung)
        .text("kong", c.kong).str();
}

std::string kong_repr(const Kong& k) {
    Repr r("Kong");
    r.text(nullptr, k.kind);
    // A kong of kind 'none' has no tile, and the field is then left out of the text.
    if (k.tile) r.tile("tile", *k.tile);
    return r.str();
}

// A short form: the win checks, claims and bonuses are left to the attributes. The new tile and
// `complete` appear only when a new tile was judged.
std::string judgement_repr(const Judgement& j) {
    Repr r("Judgement");
    r.add(nullptr, hand_repr(j.hand));
    if (j.new_tile) r.tile("new_tile", *j.new_tile);
    r.text("kind", j.kind);
    if (j.complete) r.boolean("complete", *j.complete);
    return r.str();
}

}  // namespace

// HandValue::parse takes text, so melds already parsed are written back for it whenever a hand is
// checked again with one more tile. Pickling a Hand stores the same texts.
std::vector<std::string> meld_texts(const std::vector<notation::Meld>& melds) {
    std::vector<std::string> out;
    for (const notation::Meld& m : melds) out.push_back(notation::format_meld(m));
    return out;
}

// Behind the Python function parse_tiles, and behind `visible` given as text. It checks the run of
// tiles alone; limits on a hand, such as its size, belong to HandValue::parse.
std::vector<Tilpet> parse_tiles_argument(const std::string& text) {
    const notation::Tiles p = notation::parse_tiles(text);
    if (!p.ok()) fail_part("tiles", text, p.error, p.offset, p.reason);
    return p.tiles;
}

// `name` is used for a value of the wrong type only. Text that is no valid tile raises
// NotationFailure instead, whose message is about the text.
Tilpet tile_argument(py::handle arg, const char* name) {
    if (py::isinstance<py::str>(arg)) return parse_one_tile(arg.cast<std::string>());
    if (!py::isinstance<Tilpet>(arg))
        throw py::type_error(std::string(name) + " must be a Tile or a str in notation, not " + type_name(arg));
    return arg.cast<Tilpet>();
}

// A str holds concealed tiles only, so the hand it gives has no melds; a caller with melds has to
// pass a Hand. In both cases the result has been through HandValue::parse.
HandValue hand_argument(py::handle arg, const char* name) {
    if (py::isinstance<py::str>(arg)) return HandValue::parse(arg.cast<std::string>(), {}, nullptr);
    if (!py::isinstance<HandValue>(arg))
        throw py::type_error(std::string(name) + " must be a Hand or a str in notation, not " + type_name(arg));
    return arg.cast<HandValue>();
}

// parse_tile yields exactly one tile when it succeeds, so front() is valid after the check. The
// constructor of Tile is bound straight to this function.
Tilpet parse_one_tile(const std::string& text) {
    const notation::Tiles p = notation::parse_tile(text.data(), text.size());
    if (!p.ok()) fail_part("tile", text, p.error, p.offset, p.reason);
    return p.tiles.front();
}

// The one gate by which text becomes a hand: the constructor, unpickling, str arguments and the
// repeated checks with an extra tile all call it. `new_tile` takes part in the checks but is not
// kept in the result, so callers who need it must hold on to it themselves.
HandValue HandValue::parse(const std::string& concealed, const std::vector<std::string>& melds,
                           const std::string* new_tile) {
    const notation::ParsedHand p = notation::parse_hand(concealed, melds, new_tile);
    if (!p.ok()) fail(p, concealed, melds, new_tile);
    return HandValue{p.hand.concealed, p.hand.melds};
}

// The concealed tiles alone. The melds are not part of this text and have to be passed along
// separately, as the callers do with meld_texts.
std::string HandValue::notation() const { return notation::format_tiles(concealed); }

// The hand in the record form that the rule object takes. The tiles and melds are handed over as
// pointer and length.
_UserTilpetData HandValue::record() const {
    return hand_record(concealed.data(), static_cast<int>(concealed.size()), melds.data(),
                       static_cast<int>(melds.size()));
}

Judgement judge(const HandValue& hand, std::optional<Tilpet> new_tile) {
    if (new_tile) {
        // The same checks as a hand typed with its new tile: a fifth copy
        // of a face is refused.
        const std::string tile = notation::format_tile(*new_tile);
        // Called for its exception; the parsed hand is dropped.
        HandValue::parse(hand.notation(), meld_texts(hand.melds), &tile);
    }
    // The pointer leads into the optional of this call, and null tells the library that there is
    // no new tile.
    const tilpet::Judgement r = tilpet::judge(hand.record(), new_tile ? &*new_tile : nullptr);
    Judgement j;
    j.hand = hand;
    j.new_tile = new_tile;
    // These answers are about the new tile, so without one the members keep their defaults and
    // Python sees None for `complete`.
    if (new_tile) {
        j.complete = r.suit_table;
        j.kind = win_record_name(r.single_kind);
        j.standard = win_check(r.standard);
        j.dorvan = win_check(r.dorvan);
        // Filled by position from plain flags, so the order must stay that of the members of
        // Special.
        j.special = Special{r.thirteen_orphans, r.seven_pairs, r.knitted, r.three_identical_chows};
        j.fans = Fans{r.one_suit, r.all_pungs, r.all_258, r.single_wait};
        j.claims = claims_of(r.claims);
    }
    // Asked with or without a new tile, since a hand can hold a kong of its own before any draw.
    j.own_kong = kong_of(r.own_kong);
    // The opening bonuses apply to a dealt hand of 13 concealed tiles; otherwise `opening` stays
    // None.
    if (r.has_opening) j.opening = Opening{r.four_joys, r.plain_hand, r.suit_missing, r.six_six};
    return j;
}

// Registers the value types and then the judgement. The parts of a result come before the class
// that holds them, with Judgement last, so that pybind11 can write their Python names into the
// signatures. Functions of other layers that take or return Tile or Hand depend on this
// registration.
void bind_rules(py::module_& m) {
    // Equality, hash and notation have to stay in step. A Tile equals its text, so it must hash as
    // that text does, or a dict keyed by '5p' would not find Tile('5p').
    py::class_<Tilpet>(m, "Tile",
                       "One tile face, written in notation ('5p', '7z', '3f'). A tile equals its notation: "
                       "Tile('5p') == '5p', and hashes as it, so either finds it in a set or dict.")
        .def(py::init(&parse_one_tile), py::arg("text"))
        .def_static("from_byte", &tile_from_byte, py::arg("byte"),
                    "The tile of the library's byte value * 16 + color.")
        .def_property_readonly("color", [](Tilpet t) { return int(t.color); },
                               "0-2 the suits m, p, s; 3 honours; 4 flowers.")
        .def_property_readonly("value", [](Tilpet t) { return int(t.value); }, "The value counted from 0.")
        .def_property_readonly("rank", [](Tilpet t) { return t.value + 1; }, "The rank as written: value + 1.")
        .def_property_readonly("byte", &tile_byte, "The library's byte: value * 16 + color.")
        .def("__str__", [](Tilpet t) { return notation::format_tile(t); })
        .def("__repr__", &tile_repr)
        .def("__eq__", [](Tilpet a, Tilpet b) { return a == b; }, py::is_operator())
        .def("__eq__", [](Tilpet a, py::object s) -> py::object {
            // For anything but a str Python gets NotImplemented, asks the other operand and in the
            // end compares identity, so Tile('5p') == 5 is False and raises nothing.
            if (!PyUnicode_Check(s.ptr())) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
            // The comparison is with the text that format_tile writes, and the str is not parsed:
            // one that is no notation is simply unequal.
            return py::bool_(notation::format_tile(a) == s.cast<std::string>());
        }, py::is_operator())
        .def("__ne__", [](Tilpet a, Tilpet b) { return a != b; }, py::is_operator())
        .def("__ne__", [](Tilpet a, py::object s) -> py::object {
            // Mirrors __eq__ above; the two must treat the same types alike. Compared with a
            // number the result ends up True.
            if (!PyUnicode_Check(s.ptr())) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
            return py::bool_(notation::format_tile(a) != s.cast<std::string>());
        }, py::is_operator())
        .def("__lt__", [](Tilpet a, Tilpet b) { return tile_order(a) < tile_order(b); }, py::is_operator())
        .def("__hash__", [](Tilpet t) { return py::hash(py::str(notation::format_tile(t))); })
        .def(py::pickle([](Tilpet t) { return tile_byte(t); }, [](int b) { return tile_from_byte(b); }));

    // Bound by pointer, so a fault in the text raises NotationError worded for "tiles".
    m.def(
        "parse_tiles", &parse_tiles_argument,
        py::arg("text"), "The tiles of a run in notation, in the order written.");
    // Takes a list of Tile objects, not of texts. Tiles keep the order given, and only neighbours
    // share a letter, so an unsorted list repeats it.
    m.def(
        "format_tiles", [](const std::vector<Tilpet>& tiles) { return notation::format_tiles(tiles); },
        py::arg("tiles"), "Notation of a run of tiles; consecutive tiles of one color share their letter.");

    // As pybind11 clears the hash of a class with __eq__ and no __hash__, a Meld cannot be put in
    // a set or used as a dict key; Hand below is the same. Use the text from str() as the key
    // there.
    py::class_<notation::Meld>(m, "Meld", "A meld in notation: 'chi:2m' (lowest tile), 'peng:5z', 'gang:9s', 'angang:1p'.")
        .def(py::init(&parse_one_meld), py::arg("text"))
        .def_property_readonly("kind", [](const notation::Meld& x) { return std::string(notation::meld_word(x.kind)); }, "'chi', 'peng', 'gang' or 'angang'.")
        .def_property_readonly("tile", [](const notation::Meld& x) { return x.tile; }, "The meld's tile: the lowest of a chow.")
        .def_property_readonly("tiles", [](const notation::Meld& x) { return notation::meld_tiles(x); }, "The meld's three or four tiles.")
        .def("__str__", [](const notation::Meld& x) { return notation::format_meld(x); })
        .def("__repr__", &meld_repr)
        .def("__eq__", [](const notation::Meld& a, const notation::Meld& b) {
            // Kind and tile settle the whole meld: with 'chi' and its lowest tile 2m the others
            // can only be 3m and 4m.
            return a.kind == b.kind && a.tile == b.tile;
        }, py::is_operator())
        .def(py::pickle([](const notation::Meld& x) { return notation::format_meld(x); },
                        [](const std::string& s) { return parse_one_meld(s); }));

    // The attributes are read-only because the checks run in the constructor. A hand with other
    // tiles is made by building a new one.
    py::class_<HandValue>(m, "Hand",
                          "A player's concealed tiles and melds. Refuses more than four melds, more than "
                          "13 - 3 x melds concealed tiles and a fifth copy of a face.")
        .def(py::init([](const std::string& text, const py::iterable& melds) {
                 // `melds` may be any iterable and defaults to an empty tuple.
                 return HandValue::parse(text, meld_arguments(melds), nullptr);
             }),
             py::arg("concealed"), py::arg("melds") = py::tuple())
        .def_readonly("concealed", &HandValue::concealed, "The concealed tiles in the order written.")
        .def_readonly("melds", &HandValue::melds, "The melds, as Meld.")
        .def("__str__", &HandValue::notation)
        .def("__repr__", &hand_repr)
        .def("__eq__", [](const HandValue& a, const HandValue& b) { return hand_repr(a) == hand_repr(b); }, py::is_operator())
        .def(py::pickle([](const HandValue& h) { return py::make_tuple(h.notation(), meld_texts(h.melds)); },
                        [](const py::tuple& t) {
                            // The pickled state is the concealed notation and the list of meld
                            // texts. Parsing it again puts a restored hand through the same checks
                            // as a typed one.
                            return HandValue::parse(t[0].cast<std::string>(),
                                                    t[1].cast<std::vector<std::string>>(), nullptr);
                        }));

    // One class for both rule sets: Judgement holds one for the standard rules and one for Dorvan.
    py::class_<WinCheck>(m, "WinCheck", "A win check under one rule set: the list form of the rule object.")
        .def_readonly("wins", &WinCheck::wins, "Whether the hand and the new tile win under this rule set.")
        .def_readonly("kinds", &WinCheck::kinds, "Win kinds: 'normal', 'pengpenghu', 'jiangjianghu', 'qingyise', "
                                            "'quanqiuren', '7double'.")
        .def_readonly("pair", &WinCheck::pair, "The pair of a standard win, or None.")
        .def("__repr__", [](const WinCheck& w) {
            // The pair is written as a Tile call, or as None when the hand has no pair to name.
            return "WinCheck(wins=" + std::string(w.wins ? "True" : "False") + ", kinds=" +
                   py::repr(py::cast(w.kinds)).cast<std::string>() + ", pair=" +
                   (w.pair ? tile_repr(*w.pair) : std::string("None")) + ")";
        });
    // Lives inside Claims, one object for each chow that the offered tile completes.
    py::class_<ChowShape>(m, "ChowShape", "One chow a discard makes: where the discard sits, and the tiles.")
        .def_readonly("shape", &ChowShape::shape, "'low', 'middle' or 'high': where the offered tile sits.")
        .def_readonly("tiles", &ChowShape::tiles, "The chow's three tiles.")
        .def("__repr__", &chow_repr);
    // Looks at the new tile as another seat's discard. A kong that the player declares alone is
    // kept apart, in own_kong.
    py::class_<Claims>(m, "Claims", "What the hand may claim of the tile as another seat's discard.")
        .def_readonly("chow", &Claims::chow, "Whether the discard may be chowed.")
        .def_readonly("chow_shapes", &Claims::chow_shapes, "Every chow it makes, as ChowShape.")
        .def_readonly("pung", &Claims::pung, "Whether the discard may be punged.")
        .def_readonly("kong", &Claims::kong, "'discard' when the discard may be konged, else 'none'.")
        .def("__repr__", &claims_repr);
    // The kind uses the same words as the `kong` of Claims, both coming from kong_token.
    py::class_<Kong>(m, "Kong", "A kong the hand may declare itself.")
        .def_readonly("kind", &Kong::kind, "'none', 'discard', 'drawn', 'hand', 'add_drawn' or 'add_hand'.")
        .def_readonly("tile", &Kong::tile, "The kong's tile, or None.")
        .def("__repr__", &kong_repr);
    // These are flags about the tiles, separate from the verdict of either rule set, which is in
    // the two WinCheck objects.
    py::class_<Special>(m, "SpecialHands", "The special hands the rule object recognises in the tiles.")
        .def_readonly("thirteen_orphans", &Special::thirteen_orphans, "The thirteen orphans.")
        .def_readonly("seven_pairs", &Special::seven_pairs, "Seven pairs.")
        .def_readonly("knitted", &Special::knitted, "The knitted hand.")
        .def_readonly("three_identical_chows", &Special::three_identical_chows, "Three identical chows.")
        .def("__repr__", [](const Special& x) {
            return Repr("SpecialHands").flag("thirteen_orphans", x.thirteen_orphans).flag("seven_pairs", x.seven_pairs)
                .flag("knitted", x.knitted).flag("three_identical_chows", x.three_identical_chows).str();
        });
    // The rule object's four patterns, a different type from the tilpet::Fans that the function
    // "fans" counts with.
    py::class_<Fans>(m, "Fans", "Scoring patterns of a complete hand.")
        .def_readonly("one_suit", &Fans::one_suit, "Every tile of one suit.")
        .def_readonly("all_pungs", &Fans::all_pungs, "Four pungs or kongs and a pair.")
        .def_readonly("all_258", &Fans::all_258, "Every tile a 2, 5 or 8.")
        .def_readonly("all_melded", &Fans::all_melded, "Every set melded, the pair completed by the new tile.")
        .def("__repr__", [](const Fans& x) {
            return Repr("Fans").flag("one_suit", x.one_suit).flag("all_pungs", x.all_pungs)
                .flag("all_258", x.all_258).flag("all_melded", x.all_melded).str();
        });
    // Present only for 13 concealed tiles, so code that reads the flags must first test `opening`
    // for None.
    py::class_<Opening>(m, "OpeningBonuses", "Bonuses of a dealt hand of 13 concealed tiles.")
        .def_readonly("four_joys", &Opening::four_joys, "Four of one face dealt.")
        .def_readonly("plain_hand", &Opening::plain_hand, "No 2, 5 or 8 dealt.")
        .def_readonly("suit_missing", &Opening::suit_missing, "A suit missing from the dealt hand.")
        .def_readonly("six_six", &Opening::six_six, "Two triplets dealt.")
        .def("__repr__", [](const Opening& x) {
            return Repr("OpeningBonuses").flag("four_joys", x.four_joys).flag("plain_hand", x.plain_hand)
                .flag("suit_missing", x.suit_missing).flag("six_six", x.six_six).str();
        });
    // Holds copies of everything, the judged hand included, so it does not depend on the arguments
    // after the call.
    py::class_<Judgement>(m, "Judgement", "Everything the rule object says about a hand (and a new tile).")
        .def_readonly("hand", &Judgement::hand, "The hand judged, as Hand.")
        .def_readonly("new_tile", &Judgement::new_tile, "The tile under judgement, or None.")
        .def_readonly("complete", &Judgement::complete, "Suit-table check: a standard complete hand (None without a new tile).")
        .def_readonly("kind", &Judgement::kind, "The single-kind form's answer ('none' when no win).")
        .def_readonly("standard", &Judgement::standard, "The standard rule set's win check, as WinCheck.")
        .def_readonly("dorvan", &Judgement::dorvan, "The Dorvan rule set's win check, as WinCheck.")
        .def_readonly("special", &Judgement::special, "The special hands the tiles form, as SpecialHands.")
        .def_readonly("fans", &Judgement::fans, "The scoring patterns of a win, as Fans.")
        .def_readonly("claims", &Judgement::claims, "What the hand may claim of the new tile as a discard, as Claims.")
        .def_readonly("own_kong", &Judgement::own_kong, "A kong the hand may declare itself, as Kong.")
        .def_readonly("opening", &Judgement::opening, "None unless 13 tiles are concealed.")
        .def("__repr__", &judgement_repr);

    m.def(
        "judge",
        [](py::handle hand, py::handle tile) {
            // None means judging the hand alone. A new tile is converted before the hand, so when
            // both are faulty the error is about the tile.
            std::optional<Tilpet> new_tile;
            if (!tile.is_none()) new_tile = tile_argument(tile, "new_tile");
            return judge(hand_argument(hand), new_tile);
        },
        py::arg("hand"), py::arg("new_tile") = py::none(),
          "Judges a hand, with the tile under judgement (a discard or the drawn tile) when given.");
}

}  // namespace tilpet::python
