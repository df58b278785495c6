// The table engine as an environment: actions, observations as objects and
// as a fixed-shape array, results, and the table itself.
#include "table_bindings.h"
#include "repr.h"
#include "judge_bindings.h"

#include <tilpet/answers.h>
#include <tilpet/bots.h>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

namespace tilpet::python {
namespace {

constexpr const char* kPhaseNames[] = {"turn", "claim", "finished"};
constexpr const char* kShapeNames[] = {"none", "low", "middle", "", "high"};

std::optional<int> seat_or_none(int s) {
    if (s == g::kNoSeat) return std::nullopt;
    return s;
}

std::optional<Tilpet> face_tile_or_none(Tilpet t) {
    if (!notation::is_face(t)) return std::nullopt;
    return t;
}

g::RuleSet rule_set_argument(const std::string& name) {
    if (name == "standard") return g::RuleSet::Standard;
    if (name == "dorvan") return g::RuleSet::Dorvan;
    throw py::value_error("rules are 'standard' or 'dorvan', not '" + name + "'");
}

std::string action_repr(const g::Action& a) {
    std::string s = "Action('" + std::string(g::action_name(a.kind)) + "', seat=" + std::to_string(a.seat);
    if (notation::is_face(a.tile)) s += ", tile=Tile('" + notation::format_tile(a.tile) + "')";
    if (a.kind == g::ActionKind::Chow) s += std::string(", shape='") + kShapeNames[static_cast<int>(a.shape)] + "'";
    return s + ")";
}

std::vector<std::string> win_kinds(unsigned bits) {
    std::vector<std::string> out;
    for (int k = 0; k < g::kWinKinds; ++k)
        if (bits & (1u << k)) out.push_back(g::win_bit_name(k));
    return out;
}

// The hand a record holds: concealed tiles in their order and the melds in
// use (hidden tiles have no notation, so this is for a seat's own record).
HandValue hand_of_record(const _UserTilpetData& rec) {
    HandValue h;
    for (int i = 0; i < rec.HandCardNums && i < 13; ++i) h.concealed.push_back(rec.HandCard[i]);
    for (int e = 0; e < 4; ++e)
        if (rec.ShowType[e] != SHOW_TYPE_NULL) h.melds.push_back(notation::Meld{rec.ShowType[e], rec.ShowCard[e][0]});
    return h;
}

// ---- Observations -----------------------------------------------------

struct PyMeld {
    std::string kind;
    std::optional<int> from_seat;
    std::vector<Tilpet> tiles;  // empty when hidden
    bool hidden;
};

struct PySeat {
    std::vector<PyMeld> melds;
    int concealed_count;
    bool has_drawn;
    std::vector<Tilpet> discards;
    std::vector<bool> claimed;
    std::vector<Tilpet> flowers;
    int score;
};

PySeat seat_view(const g::SeatView& v) {
    PySeat s;
    for (int i = 0; i < v.meld_count; ++i) {
        const g::MeldView& m = v.melds[i];
        PyMeld pm{notation::meld_word(m.kind), seat_or_none(m.from), {}, false};
        for (int k = 0; k < m.count; ++k) {
            if (!notation::is_face(m.tiles[k])) {
                pm.hidden = true;
                pm.tiles.clear();
                break;
            }
            pm.tiles.push_back(m.tiles[k]);
        }
        s.melds.push_back(pm);
    }
    s.concealed_count = v.concealed_count;
    s.has_drawn = v.has_drawn;
    s.discards.assign(v.discards, v.discards + v.discard_count);
    s.claimed.assign(v.claimed, v.claimed + v.discard_count);
    s.flowers.assign(v.flowers, v.flowers + v.flower_count);
    s.score = v.score;
    return s;
}

// The observation's own tiles by face, the drawn tile and melds counted.
std::array<int, g::kFaces> own_copies(const g::Observation& o) {
    std::array<int, g::kFaces> n{};
    const _UserTilpetData& r = o.record;
    for (int i = 0; i < r.HandCardNums && i < 13; ++i)
        if (g::face_index(r.HandCard[i]) >= 0) n[g::face_index(r.HandCard[i])]++;
    if (o.has_drawn && g::face_index(o.drawn) >= 0) n[g::face_index(o.drawn)]++;
    for (int e = 0; e < 4; ++e)
        if (r.ShowType[e] != SHOW_TYPE_NULL)
            for (int k = 0; k < r.ShowCardNums[e] && k < 4; ++k)
                if (g::face_index(r.ShowCard[e][k]) >= 0) n[g::face_index(r.ShowCard[e][k])]++;
    return n;
}

int relative(int seat, int observer) { return seat == g::kNoSeat ? -1 : (seat - observer + g::kSeats) % g::kSeats; }

// The fixed-shape form; the layout is documented on Observation.array.
constexpr int kRows = 13;
constexpr int kCols = g::kFaces;
using ObservationArray = py::array_t<std::int16_t, py::array::c_style>;

void fill_array(const g::Observation& o, std::int16_t* a) {
    std::fill(a, a + kRows * kCols, std::int16_t{0});
    auto row = [&](int r) { return a + r * kCols; };
    auto count = [](std::int16_t* r, Tilpet t) {
        const int f = g::face_index(t);
        if (f >= 0) r[f]++;
    };
    const _UserTilpetData& rec = o.record;
    for (int i = 0; i < rec.HandCardNums && i < 13; ++i) count(row(0), rec.HandCard[i]);
    if (o.has_drawn) {
        count(row(0), o.drawn);
        count(row(1), o.drawn);
    }
    for (int s = 0; s < g::kSeats; ++s) {
        const g::SeatView& v = o.seats[s];
        const int r = relative(s, o.seat);
        for (int m = 0; m < v.meld_count; ++m)
            for (int k = 0; k < v.melds[m].count; ++k) count(row(2 + r), v.melds[m].tiles[k]);
        for (int d = 0; d < v.discard_count; ++d)
            if (!v.claimed[d]) count(row(6 + r), v.discards[d]);
    }
    if (o.offer) count(row(10), o.offered);
    int unseen[g::kFaces];
    g::unseen_counts(o, unseen);
    for (int f = 0; f < g::kFaces; ++f) row(11)[f] = static_cast<std::int16_t>(unseen[f]);
    std::int16_t* x = row(12);
    x[0] = static_cast<std::int16_t>(o.phase);
    x[1] = static_cast<std::int16_t>(relative(o.to_act, o.seat));
    x[2] = static_cast<std::int16_t>(relative(o.dealer, o.seat));
    x[3] = static_cast<std::int16_t>(o.wall_left);
    x[4] = o.robbing;
    x[5] = static_cast<std::int16_t>(o.offer ? relative(o.offered_by, o.seat) : -1);
    x[6] = static_cast<std::int16_t>(o.turns);
    x[7] = static_cast<std::int16_t>(o.steps);
    x[8] = static_cast<std::int16_t>(o.rules);
    for (int s = 0; s < g::kSeats; ++s) {
        const g::SeatView& v = o.seats[s];
        const int r = relative(s, o.seat);
        x[9 + r] = static_cast<std::int16_t>(v.concealed_count);
        x[13 + r] = static_cast<std::int16_t>(v.meld_count);
        x[17 + r] = static_cast<std::int16_t>(v.flower_count);
        x[21 + r] = static_cast<std::int16_t>(v.score);
        x[25 + r] = v.has_drawn;
    }
}

// Writes into the caller's array, which must be exactly the documented one:
// a converted copy would take the values and leave the caller's unchanged.
py::array observation_array(const g::Observation& o, std::optional<py::array> out) {
    py::array a = out ? *out : py::array(ObservationArray({kRows, kCols}));
    if (!a.dtype().is(py::dtype::of<std::int16_t>()) || a.ndim() != 2 || a.shape(0) != kRows ||
        a.shape(1) != kCols || !(a.flags() & py::array::c_style) || !a.writeable())
        throw py::value_error("the observation array is a writeable C-ordered int16 array of shape (13, 34)");
    fill_array(o, static_cast<std::int16_t*>(a.mutable_data()));
    return a;
}

std::vector<int> counts_vector(const int* n) { return std::vector<int>(n, n + g::kFaces); }
// ---- The table ----------------------------------------------------------

struct PyResult {
    bool finished, exhausted;
    std::optional<int> winner, paid_by;
    bool self_drawn, robbed_kong;
    std::vector<std::string> kinds;
    std::optional<Tilpet> winning_tile;
    int hand_points;
    std::vector<int> scores, bonuses;
};

PyResult result_of(const g::Result& r) {
    return PyResult{r.finished, r.exhausted, seat_or_none(r.winner), seat_or_none(r.paid_by), r.self_drawn,
                    r.robbed_kong, win_kinds(r.kinds), r.finished && !r.exhausted ? face_tile_or_none(r.winning_tile) : std::nullopt,
                    r.hand_points, std::vector<int>(r.scores, r.scores + g::kSeats),
                    std::vector<int>(r.bonuses, r.bonuses + g::kSeats)};
}

// ---- Reprs ------------------------------------------------------------

py::object seat_value(std::optional<int> s) { return s ? py::object(py::int_(*s)) : py::none(); }

std::string meld_view_repr(const PyMeld& m) {
    Repr r("MeldView");
    r.text(nullptr, m.kind);
    if (m.hidden) r.flag("hidden", true);
    else r.tiles(nullptr, m.tiles);
    if (m.from_seat) r.number("from_seat", *m.from_seat);
    return r.str();
}

std::string seat_view_repr(const PySeat& v) {
    Repr r("SeatView");
    r.number("concealed_count", v.concealed_count).flag("has_drawn", v.has_drawn);
    if (!v.melds.empty()) {
        std::string melds = "[";
        for (std::size_t i = 0; i < v.melds.size(); ++i) melds += (i ? ", " : "") + meld_view_repr(v.melds[i]);
        r.add("melds", melds + "]");
    }
    r.tiles("discards", v.discards);
    if (!v.flowers.empty()) r.tiles("flowers", v.flowers);
    return r.number("score", v.score).str();
}

std::string observation_repr(const g::Observation& o) {
    const HandValue h = hand_of_record(o.record);
    Repr r("Observation");
    r.number("seat", o.seat).text("phase", kPhaseNames[int(o.phase)]).value("to_act", seat_value(seat_or_none(o.to_act)));
    r.tiles("hand", h.concealed);
    if (!h.melds.empty()) r.value("melds", py::cast(meld_texts(h.melds)));
    if (o.has_drawn && notation::is_face(o.drawn)) r.tile("drawn", o.drawn);
    if (o.offer && notation::is_face(o.offered)) r.tile("offered", o.offered);
    return r.number("wall_left", o.wall_left).number("turns", o.turns).str();
}

std::string result_repr(const PyResult& x) {
    Repr r("Result");
    if (!x.finished) return r.boolean("finished", false).str();
    if (x.exhausted) r.flag("exhausted", true);
    if (x.winner) r.number("winner", *x.winner);
    if (x.paid_by) r.number("paid_by", *x.paid_by);
    r.flag("self_drawn", x.self_drawn).flag("robbed_kong", x.robbed_kong);
    if (!x.kinds.empty()) r.value("kinds", py::cast(x.kinds));
    if (x.winning_tile) r.tile("winning_tile", *x.winning_tile);
    return r.value("scores", py::cast(x.scores)).str();
}

std::string table_repr(const PyTable& t) {
    return Repr("Table").add("seed", std::to_string(t.table.seed()))
        .text("phase", kPhaseNames[int(t.table.phase())]).value("to_act", seat_value(seat_or_none(t.table.to_act())))
        .number("turns", t.table.turns()).number("wall_left", t.table.wall_left()).str();
}

}  // namespace

g::TableOptions table_options(const std::string& rules, bool honours, bool flowers, int dealer,
                              bool opening_bonuses) {
    if (dealer < 0 || dealer >= g::kSeats) throw py::value_error("the dealer is a seat, 0 to 3");
    g::TableOptions o;
    o.rules = rule_set_argument(rules);
    o.honours = honours;
    o.flowers = flowers;
    o.dealer = dealer;
    o.opening_bonuses = opening_bonuses;
    return o;
}

// The Python object of an action. Actions are immutable and few, so each is
// made once and shared: a legal list then costs a reference per entry, not
// an object (most of what a step through Python would otherwise cost).
py::object action_object(const g::Action& a) {
    constexpr unsigned kKeys = 1u << 17;  // kind 4 bits, seat 2, tile byte 8, shape 3
    static std::vector<PyObject*> cache(kKeys, nullptr);
    const unsigned kind = static_cast<unsigned>(a.kind), shape = static_cast<unsigned>(a.shape);
    if (a.seat >= g::kSeats || kind >= 16 || shape >= 8) return py::cast(a);
    const unsigned key = kind << 13 | unsigned(a.seat) << 11 | unsigned(a.tile.value * 16 + a.tile.color) << 3 | shape;
    PyObject*& slot = cache[key];
    if (!slot) slot = py::cast(a).release().ptr();
    return py::reinterpret_borrow<py::object>(slot);
}

py::list action_list(const g::Action* legal, int n) {
    py::list out(n);
    for (int i = 0; i < n; ++i) PyList_SET_ITEM(out.ptr(), i, action_object(legal[i]).release().ptr());
    return out;
}

int PyTable::legal_of(std::optional<int> seat) {
    const int s = seat ? *seat : table.to_act();
    if (s == g::kNoSeat) return 0;
    if (s < 0 || s >= g::kSeats) throw py::value_error("seats are 0 to 3");
    return table.legal_actions(s, legal);
}

int PyTable::observer(std::optional<int> seat) const {
    const int s = seat ? *seat : table.to_act();
    if (s < 0 || s >= g::kSeats) throw py::value_error("no seat to observe: give one, 0 to 3");
    return s;
}

g::Action PyTable::by_id(int id) {
    const int n = legal_of(std::nullopt);
    for (int i = 0; i < n; ++i)
        if (g::action_id(legal[i]) == id) return legal[i];
    if (table.finished()) throw IllegalAction(g::describe(g::StepError::Finished));
    throw IllegalAction("action id " + std::to_string(id) + " is not among the legal actions of seat " +
                        std::to_string(table.to_act()));
}

void PyTable::step(const g::Action& a) {
    const g::StepError e = table.step(a);
    if (e != g::StepError::Ok) throw IllegalAction(std::string(g::describe(e)) + ": " + action_repr(a));
}

void bind_game(py::module_& m) {
    m.def("answer_rules", [](const std::string& rules) { return g::answer_rules(rule_set_argument(rules)); },
          py::arg("rules") = "standard",
          "The answers' Rules that admit exactly the wins of a table playing this rule set.");
    py::class_<g::Action>(m, "Action", "One decision of a seat.")
        .def_property_readonly("kind", [](const g::Action& a) { return std::string(g::action_name(a.kind)); },
                               "'discard', 'concealed_kong', 'added_kong', 'self_drawn_win', 'claim_win', "
                               "'pung', 'kong', 'chow' or 'pass'.")
        .def_property_readonly("seat", [](const g::Action& a) { return int(a.seat); })
        .def_property_readonly("tile", [](const g::Action& a) { return face_tile_or_none(a.tile); })
        .def_property_readonly("shape", [](const g::Action& a) -> std::optional<std::string> {
            if (a.kind != g::ActionKind::Chow) return std::nullopt;
            return std::string(kShapeNames[static_cast<int>(a.shape)]);
        })
        .def_property_readonly("id", [](const g::Action& a) { return g::action_id(a); },
                               "The fixed number of the action, 0 to 109 (see ACTION_IDS).")
        .def("__eq__", [](const g::Action& a, const g::Action& b) { return a == b; }, py::is_operator())
        .def("__hash__", [](const g::Action& a) {
            return (int(a.kind) << 24) | (int(a.seat) << 16) | (int(a.tile.value * 16 + a.tile.color) << 8) |
                   int(a.shape);
        })
        .def("__repr__", &action_repr);
    m.attr("ACTION_IDS") = g::kActionIds;
    m.attr("OBSERVATION_SHAPE") = py::make_tuple(kRows, kCols);

    py::class_<PyMeld>(m, "MeldView", "A meld as the table shows it.")
        .def_readonly("kind", &PyMeld::kind)
        .def_readonly("from_seat", &PyMeld::from_seat)
        .def_readonly("tiles", &PyMeld::tiles, "Empty when hidden (another seat's concealed kong).")
        .def_readonly("hidden", &PyMeld::hidden)
        .def("__repr__", &meld_view_repr);
    py::class_<PySeat>(m, "SeatView", "What every seat may see of one seat.")
        .def_readonly("melds", &PySeat::melds)
        .def_readonly("concealed_count", &PySeat::concealed_count)
        .def_readonly("has_drawn", &PySeat::has_drawn)
        .def_readonly("discards", &PySeat::discards)
        .def_readonly("claimed", &PySeat::claimed)
        .def_readonly("flowers", &PySeat::flowers)
        .def_readonly("score", &PySeat::score)
        .def("__repr__", &seat_view_repr);

    py::class_<g::Observation>(m, "Observation", "What one seat may see, and nothing more.")
        .def_readonly("seat", &g::Observation::seat)
        .def("__repr__", &observation_repr)
        .def_property_readonly("phase", [](const g::Observation& o) { return std::string(kPhaseNames[int(o.phase)]); })
        .def_property_readonly("to_act", [](const g::Observation& o) { return seat_or_none(o.to_act); })
        .def_readonly("dealer", &g::Observation::dealer)
        .def_property_readonly("rules", [](const g::Observation& o) { return std::string(g::rule_set_name(o.rules)); })
        .def_property_readonly("hand", [](const g::Observation& o) { return hand_of_record(o.record); },
                               "Own concealed tiles (sorted, without the drawn tile) and melds.")
        .def_property_readonly("drawn", [](const g::Observation& o) {
            return o.has_drawn ? face_tile_or_none(o.drawn) : std::nullopt;
        })
        .def_property_readonly("seats", [](const g::Observation& o) {
            std::vector<PySeat> out;
            for (const g::SeatView& v : o.seats) out.push_back(seat_view(v));
            return out;
        })
        .def_readonly("wall_left", &g::Observation::wall_left)
        .def_property_readonly("offered", [](const g::Observation& o) {
            return o.offer ? face_tile_or_none(o.offered) : std::nullopt;
        })
        .def_property_readonly("offered_by", [](const g::Observation& o) {
            return o.offer ? seat_or_none(o.offered_by) : std::nullopt;
        })
        .def_readonly("robbing", &g::Observation::robbing)
        .def_readonly("turns", &g::Observation::turns)
        .def_readonly("steps", &g::Observation::steps)
        .def_property_readonly("unseen", [](const g::Observation& o) {
            int n[g::kFaces];
            g::unseen_counts(o, n);
            return counts_vector(n);
        }, "Copies of each face (0-33) this seat cannot see.")
        .def_property_readonly("visible", [](const g::Observation& o) {
            int unseen[g::kFaces];
            g::unseen_counts(o, unseen);
            const auto own = own_copies(o);
            std::vector<int> out(g::kFaces);
            for (int f = 0; f < g::kFaces; ++f) out[f] = 4 - unseen[f] - own[f];
            return out;
        }, "Copies of each face seen beyond the seat's own tiles: the `visible` of the answers.")
        .def("array", &observation_array, py::arg("out") = py::none(),
             "The observation as an int16 array of shape (13, 34), written into `out` when given.\n"
             "Seats are counted from the observer: r = (seat - observer) % 4.\n"
             "  row 0       own concealed tiles by face (0-33), the drawn tile included\n"
             "  row 1       own drawn tile (1 at its face)\n"
             "  rows 2-5    meld tiles by face of relative seat r (row 2 + r); hidden tiles not counted\n"
             "  rows 6-9    discards still lying, by face, of relative seat r (row 6 + r)\n"
             "  row 10      the tile on offer (1 at its face)\n"
             "  row 11      unseen copies by face\n"
             "  row 12      [0] phase (0 turn, 1 claim, 2 finished), [1] relative seat to act (-1 none; during an offer, -1 unless this seat is asked),\n"
             "              [2] relative dealer, [3] wall tiles left, [4] offer is a robbable kong,\n"
             "              [5] relative seat offering (-1 none), [6] discards made, [7] decisions this seat took,\n"
             "              [8] rule set (0 standard, 1 Dorvan), [9+r] concealed count, [13+r] melds,\n"
             "              [17+r] flowers, [21+r] score, [25+r] holds a drawn tile; the rest 0.");

    py::class_<PyResult>(m, "Result", "How a hand ended and what every seat scores.")
        .def_readonly("finished", &PyResult::finished)
        .def_readonly("exhausted", &PyResult::exhausted)
        .def_readonly("winner", &PyResult::winner)
        .def_readonly("paid_by", &PyResult::paid_by)
        .def_readonly("self_drawn", &PyResult::self_drawn)
        .def_readonly("robbed_kong", &PyResult::robbed_kong)
        .def_readonly("kinds", &PyResult::kinds)
        .def_readonly("winning_tile", &PyResult::winning_tile)
        .def_readonly("hand_points", &PyResult::hand_points)
        .def_readonly("scores", &PyResult::scores)
        .def_readonly("bonuses", &PyResult::bonuses)
        .def("__repr__", &result_repr);

    py::class_<PyTable>(m, "Table",
                        "The table engine: four seats and a seeded wall. reset(seed), legal_actions(), "
                        "step(action), observation(seat).")
        .def(py::init([](const std::string& rules, bool honours, bool flowers, int dealer, bool bonuses) {
                 auto t = std::make_unique<PyTable>();
                 t->options = table_options(rules, honours, flowers, dealer, bonuses);
                 return t;
             }),
             py::arg("rules") = "standard", py::arg("honours") = true, py::arg("flowers") = false,
             py::arg("dealer") = 0, py::arg("opening_bonuses") = true)
        .def("reset", [](PyTable& t, std::uint64_t seed) { t.table.reset(seed, t.options); }, py::arg("seed"),
             "Deals a new hand from the seed: the same seed gives the same hand everywhere.")
        .def_property_readonly("phase", [](const PyTable& t) { return std::string(kPhaseNames[int(t.table.phase())]); })
        .def_property_readonly("finished", [](const PyTable& t) { return t.table.finished(); })
        .def_property_readonly("to_act", [](const PyTable& t) { return seat_or_none(t.table.to_act()); })
        .def(
            "legal_actions",
            [](PyTable& t, std::optional<int> seat) {
                return action_list(t.legal, t.legal_of(seat));
            },
            py::arg("seat") = py::none(), "The actions the seat (default: the one to act) may take; [] for others.")
        .def(
            "legal_action_ids",
            [](PyTable& t, std::optional<int> seat) {
                const int n = t.legal_of(seat);
                py::list out(n);
                for (int i = 0; i < n; ++i) out[i] = g::action_id(t.legal[i]);
                return out;
            },
            py::arg("seat") = py::none())
        .def(
            "legal_mask",
            [](PyTable& t, std::optional<int> seat) {
                py::array_t<bool> mask(g::kActionIds);
                bool* m = mask.mutable_data();
                std::fill(m, m + g::kActionIds, false);
                const int n = t.legal_of(seat);
                for (int i = 0; i < n; ++i) m[g::action_id(t.legal[i])] = true;
                return mask;
            },
            py::arg("seat") = py::none(), "The legal action ids as a boolean array of ACTION_IDS entries.")
        .def(
            "step",
            [](PyTable& t, py::handle action) {
                // One entry for both forms: a learning loop's step costs no
                // failed overload.
                if (PyLong_Check(action.ptr())) return t.step(t.by_id(action.cast<int>()));
                if (!py::isinstance<g::Action>(action)) throw py::type_error("step takes an Action or an action id");
                t.step(action.cast<const g::Action&>());
            },
            py::arg("action"),
            "Takes one decision: an Action, or the id of one of the legal actions. IllegalActionError when "
            "the table refuses it; nothing changes then.")
        .def("observation", [](const PyTable& t, std::optional<int> seat) { return t.table.observation(t.observer(seat)); },
             py::arg("seat") = py::none())
        .def(
            "observation_array",
            [](const PyTable& t, std::optional<int> seat, std::optional<py::array> out) {
                g::Observation o;
                t.table.observation(t.observer(seat), o);
                return observation_array(o, out);
            },
            py::arg("seat") = py::none(), py::arg("out") = py::none(), "observation(seat).array(out), at once.")
        .def_property_readonly("result", [](const PyTable& t) { return result_of(t.table.result()); })
        .def_property_readonly("turns", [](const PyTable& t) { return t.table.turns(); })
        .def_property_readonly("claims", [](const PyTable& t) { return t.table.claims(); })
        .def_property_readonly("steps", [](const PyTable& t) { return t.table.step_count(); })
        .def_property_readonly("wall_left", [](const PyTable& t) { return t.table.wall_left(); })
        .def_property_readonly("seed", [](const PyTable& t) { return t.table.seed(); })
        .def("__repr__", &table_repr)
        .def(
            "log",
            [](const PyTable& t, long long game) {
                std::string out;
                g::write_log(t.table, game, out);
                return out;
            },
            py::arg("game") = 0, "The hand's game log as JSON lines.")
        .def("events", [](const PyTable& t) {
            std::string out;
            g::write_events(t.table, out);
            return out;
        }, "The event log, one JSON object per line.")
        .def(
            "replay",
            [](PyTable& t, const std::string& log) {
                std::string error;
                if (!g::replay(log, t.table, error)) throw py::value_error(error);
                t.options = t.table.options();
            },
            py::arg("log"), "Replays the first hand of a game log onto this table.");
}

}  // namespace tilpet::python
