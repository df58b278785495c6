// The table engine as an environment: actions, observations as objects and
// as a fixed-shape array, results, and the table itself.
#include "table_bindings.h"
#include "arguments.h"
#include "repr.h"
#include "judge_bindings.h"

#include <tilpet/answers.h>
#include <tilpet/bots.h>
#include <tilpet/observation_features.h>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace tilpet::python {
namespace {

// Indexed directly by the numeric value of the phase, so the order must follow the enum: 0 is
// turn, 1 is claim, 2 is finished. A restored observation has its phase byte limited to 2 in
// bools_valid before anything looks it up here.
constexpr const char* kPhaseNames[] = {"turn", "claim", "finished"};
// Indexed by the numeric ChowShape, whose values in use are 0, 1, 2 and 4. Slot 3 is only a filler
// that keeps 'high' at index 4; action_from_state refuses a 3, so a restored action does not print
// an empty shape.
constexpr const char* kShapeNames[] = {"none", "low", "middle", "", "high"};

// Turns the engine's kNoSeat sentinel into an empty optional, which Python sees as None. Other
// values pass through unchecked, so this converts a seat and does not validate one.
std::optional<int> seat_or_none(int s) {
    if (s == g::kNoSeat) return std::nullopt;
    return s;
}

// A tile that is no face, such as the filler in an action without a tile, becomes None, so Python
// code need not know how the engine marks an absent tile.
std::optional<Tilpet> face_tile_or_none(Tilpet t) {
    if (!notation::is_face(t)) return std::nullopt;
    return t;
}

// The match is exact and case-sensitive. These spellings also have to agree with what
// g::rule_set_name gives, because options_state writes that name into a pickle and
// options_from_state reads it back through this function.
g::RuleSet rule_set_argument(const std::string& name) {
    if (name == "standard") return g::RuleSet::Standard;
    if (name == "dorvan") return g::RuleSet::Dorvan;
    if (name == "official") return g::RuleSet::Official;
    throw py::value_error("rules are 'standard', 'dorvan' or 'official', not " + notation::quote(name));
}

std::string action_repr(const g::Action& a) {
    // Optional parts appear only when they mean something: the tile when it is a face, the shape
    // for a chow alone. A pass by seat 1, which has no tile, therefore reads Action('pass',
    // seat=1).
    std::string s = "Action('" + std::string(g::action_name(a.kind)) + "', seat=" + std::to_string(a.seat);
    if (notation::is_face(a.tile)) s += ", tile=Tile('" + notation::format_tile(a.tile) + "')";
    if (a.kind == g::ActionKind::Chow) s += std::string(", shape='") + kShapeNames[static_cast<int>(a.shape)] + "'";
    return s + ")";
}

std::vector<std::string> win_kinds(unsigned bits) {
    std::vector<std::string> out;
    // Bit k of the mask stands for kind k, and the names come out in rising bit order. A mask of 5
    // (binary 101) gives the names of kinds 0 and 2, and a mask of 0 gives an empty list.
    for (int k = 0; k < g::kWinKinds; ++k)
        if (bits & (1u << k)) out.push_back(g::win_bit_name(k));
    return out;
}

// The hand a record holds: concealed tiles in their order and the melds in
// use (hidden tiles have no notation, so this is for a seat's own record).
HandValue hand_of_record(const _UserTilpetData& rec) {
    HandValue h;
    // The record's own count decides how many tiles are read, with 13 as a hard ceiling. The drawn
    // tile is kept apart from the record, so callers that want it read has_drawn and drawn from
    // the observation.
    for (int i = 0; i < rec.HandCardNums && i < 13; ++i) h.concealed.push_back(rec.HandCard[i]);
    // All four slots are visited and the empty ones skipped, so the melds need not sit in the
    // first slots. A meld is stored as its type and its first tile only, which makes the order of
    // tiles inside ShowCard matter.
    for (int e = 0; e < 4; ++e)
        if (rec.ShowType[e] != SHOW_TYPE_NULL) h.melds.push_back(notation::Meld{rec.ShowType[e], rec.ShowCard[e][0]});
    return h;
}

// ---- Observations -----------------------------------------------------

struct PyMeld {
    // The Python-side copy of one meld. It owns its strings and tiles, so it stays valid after the
    // observation it was read from is gone.
    std::string kind;
    std::optional<int> from_seat;
    std::vector<Tilpet> tiles;  // empty when hidden
    bool hidden;
};

// The Python-side copy of one seat. The discards and claimed vectors are parallel: entry i of
// claimed speaks about entry i of discards, and both have discard_count entries.
struct PySeat {
    std::vector<PyMeld> melds;
    int concealed_count;
    bool has_drawn;
    std::vector<Tilpet> discards;
    std::vector<bool> claimed;
    std::vector<Tilpet> flowers;
    int score;
};

// Copies the engine's fixed arrays, cut to their counts, into vectors. The int and bool members of
// PySeat have no initialisers, so a field added to that struct must also be assigned here or it
// will be read uninitialised.
PySeat seat_view(const g::SeatView& v) {
    PySeat s;
    for (int i = 0; i < v.meld_count; ++i) {
        const g::MeldView& m = v.melds[i];
        PyMeld pm{notation::meld_word(m.kind), seat_or_none(m.from), {}, false};
        for (int k = 0; k < m.count; ++k) {
            // One tile without a face hides the whole meld. Tiles already copied are dropped and
            // the loop ends, so a partly hidden meld never shows a partial list, and hidden being
            // true goes together with tiles being empty.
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
    // Starts at zero for each face and adds up three disjoint sources: the concealed tiles of the
    // record, the drawn tile, and the melds. The `visible` property subtracts this from its
    // totals, so counting a tile twice or leaving one out would shift that result. Tiles with a
    // negative face index are ignored.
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

// The fixed-shape form: the game layer's feature encoding (its layouts are
// documented in <tilpet/observation_features.h> and on Observation.array).
constexpr int kRows = g::feature_rows(1);
// The column count is shared by all layouts; only the number of rows changes with the layout.
// kRows is the row count of layout 1, the default.
constexpr int kCols = g::kFeatureColumns;
constexpr int kLayouts = g::kFeatureLayouts;
constexpr int rows_of(int layout) { return g::feature_rows(layout); }
using ObservationArray = py::array_t<std::int16_t, py::array::c_style>;

// Refuses a layout outside 1 to kLayouts before rows_of or the encoder sees the number, so both
// may rely on a known layout.
int layout_argument(py::handle layout) { return static_cast<int>(integer_arg(layout, "layout", 1, kLayouts)); }

// Writes into the caller's array, which must be exactly the documented one:
// a converted copy would take the values and leave the caller's unchanged.
py::array observation_array(const g::Observation& o, std::optional<py::array> out, py::handle layout_arg) {
    const int layout = layout_argument(layout_arg);
    const int rows = rows_of(layout);
    // Without `out` a fresh array of the right shape is made, and it then goes through the same
    // checks as a caller's array. With `out` the same array object is returned, so a loop can
    // reuse one buffer for many observations.
    py::array a = out ? *out : py::array(ObservationArray({rows, kCols}));
    // The encoder gets only a raw pointer, so these conditions are what guarantee room and order
    // for its numbers: 13 * 34 = 442 values for layout 1, 21 * 34 = 714 for layout 2. The dtype
    // test compares the dtype object itself, so int16 in swapped byte order is refused too.
    // Nothing has been written when the error is thrown.
    if (!a.dtype().is(py::dtype::of<std::int16_t>()) || a.ndim() != 2 || a.shape(0) != rows ||
        a.shape(1) != kCols || !(a.flags() & py::array::c_style) || !a.writeable())
        throw py::value_error("out must be a writeable C-ordered int16 array of shape (" + std::to_string(rows) +
                              ", 34) for layout " + std::to_string(layout));
    g::encode_features(o, layout, static_cast<std::int16_t*>(a.mutable_data()));
    return a;
}

// Copies exactly kFaces ints, so the pointer must lead to an array of at least that length; the
// vector owns its copy and a caller may pass a local array.
std::vector<int> counts_vector(const int* n) { return std::vector<int>(n, n + g::kFaces); }
// ---- The table ----------------------------------------------------------

struct PyResult {
    // A self-contained copy of the engine's result. result_of and result_from_state both fill it
    // by position, so the order of these members is part of their contract: a member moved or
    // inserted here needs the same change in both, and in result_state.
    bool finished, exhausted;
    std::optional<int> winner, paid_by;
    bool self_drawn, robbed_kong;
    std::vector<std::string> kinds;
    std::optional<Tilpet> winning_tile;
    int hand_points;
    std::vector<int> scores, bonuses;
    std::vector<std::tuple<std::string, int, int>> fans;  // Official rules: (name, value, count)
};

std::vector<std::tuple<std::string, int, int>> official_fans(const g::Result& r) {
    std::vector<std::tuple<std::string, int, int>> out;
    // Keeps the engine's order and looks up each fan's name and value by its number. The value is
    // that of a single fan; the count stands beside it and is not multiplied in, so a fan worth 2
    // held twice is listed with 2 and 2.
    for (int i = 0; i < r.fan_count; ++i)
        out.emplace_back(g::official_fan_name(r.fans[i].fan), g::official_fan_value(r.fans[i].fan), r.fans[i].count);
    return out;
}

PyResult result_of(const g::Result& r) {
    // The winning tile is reported only for a finished hand that was not exhausted, since in other
    // states the field does not describe a win. The scores and bonuses are copied as kSeats
    // entries each, the size result_from_state later insists on.
    return PyResult{r.finished, r.exhausted, seat_or_none(r.winner), seat_or_none(r.paid_by), r.self_drawn,
                    r.robbed_kong, win_kinds(r.kinds), r.finished && !r.exhausted ? face_tile_or_none(r.winning_tile) : std::nullopt,
                    r.hand_points, std::vector<int>(r.scores, r.scores + g::kSeats),
                    std::vector<int>(r.bonuses, r.bonuses + g::kSeats), official_fans(r)};
}

// ---- Reprs ------------------------------------------------------------

py::object seat_value(std::optional<int> s) { return s ? py::object(py::int_(*s)) : py::none(); }

std::string meld_view_repr(const PyMeld& m) {
    Repr r("MeldView");
    // The kind is given without a field name, and so are the tiles when they are known. A hidden
    // meld shows the flag in their place, because seat_view has left its tile list empty.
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
        // Builds the list text by hand from the single meld reprs. The separator is put before
        // every entry but the first, so one meld gives no comma.
        for (std::size_t i = 0; i < v.melds.size(); ++i) melds += (i ? ", " : "") + meld_view_repr(v.melds[i]);
        r.add("melds", melds + "]");
    }
    r.tiles("discards", v.discards);
    if (!v.flowers.empty()) r.tiles("flowers", v.flowers);
    return r.number("score", v.score).str();
}

std::string observation_repr(const g::Observation& o) {
    // Goes through the same conversion as the `hand` property, so the text and the property agree
    // on tiles and melds. The drawn tile is not part of it and is printed on its own.
    const HandValue h = hand_of_record(o.record);
    Repr r("Observation");
    r.number("seat", o.seat).text("phase", kPhaseNames[int(o.phase)]).value("to_act", seat_value(seat_or_none(o.to_act)));
    r.tiles("hand", h.concealed);
    if (!h.melds.empty()) r.value("melds", py::cast(meld_texts(h.melds)));
    // The flag is tested before the tile: without a drawn tile or an offer, the tile field has no
    // meaning. The face test then keeps a tile without notation out of the text.
    if (o.has_drawn && notation::is_face(o.drawn)) r.tile("drawn", o.drawn);
    if (o.offer && notation::is_face(o.offered)) r.tile("offered", o.offered);
    return r.number("wall_left", o.wall_left).number("turns", o.turns).str();
}

std::string result_repr(const PyResult& x) {
    Repr r("Result");
    // An unfinished hand stops here, because the winner, the scores and the rest are worth
    // printing only once the hand is over.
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

// ---- Pickles -------------------------------------------------------------

// An action as four small numbers, checked on the way back in.
py::tuple action_state(const g::Action& a) {
    // The position of each number is the format. table_state writes the same five values in the
    // same order as bytes, and action_from_state reads both forms, so the three have to change
    // together.
    return py::make_tuple(int(a.kind), int(a.seat), int(a.tile.color), int(a.tile.value), int(a.shape));
}

g::Action action_from_state(const py::tuple& t) {
    if (t.size() != 5) throw py::value_error("an Action's state is (kind, seat, color, value, shape)");
    // Each number is checked as a Python integer before it is narrowed. Casting first would wrap
    // large values: a seat of 256 would become 0 as an 8-bit number and pass for a real seat.
    // Color and value stop at 15, which also lets the two share one byte in the key of
    // action_object.
    const int kind = int(integer_arg(t[0], "kind", 0, g::kActionKinds - 1));
    const int seat = int(integer_arg(t[1], "seat", 0, g::kSeats - 1));
    const int color = int(integer_arg(t[2], "color", 0, 15));
    const int value = int(integer_arg(t[3], "value", 0, 15));
    const int shape = int(integer_arg(t[4], "shape", 0, 4));
    // The range check lets 0 to 4 through, but the shapes are 0, 1, 2 and 4, so the gap is closed
    // separately.
    if (shape == 3) throw py::value_error("shape is 0, 1, 2 or 4, not 3");
    g::Action a;
    a.kind = static_cast<g::ActionKind>(kind);
    a.seat = static_cast<std::uint8_t>(seat);
    a.tile = Tilpet{static_cast<unsigned char>(color), static_cast<unsigned char>(value)};
    a.shape = static_cast<g::ChowShape>(shape);
    return a;
}

// An observation pickles as its bytes, which hold no pointer. Coming back,
// every byte read as a bool or an enum and every count is checked first, so
// a damaged pickle is refused instead of read past its arrays.
static_assert(std::is_trivially_copyable<g::Observation>::value && std::is_standard_layout<g::Observation>::value,
              "an observation is plain bytes");
// Written first in the pickle and compared on the way back. The size check catches a struct that
// grew or shrank, but not fields that swapped places or changed meaning at the same size; this
// number has to be raised for such a change.
constexpr int kObservationFormat = 1;

// Reads the raw byte instead of a bool. In C++ a bool object holding anything other than 0 or 1 is
// undefined to read, so the test has to come before the bytes are treated as an Observation.
bool is_bool(const char* base, std::size_t offset) { return static_cast<unsigned char>(base[offset]) <= 1; }

bool bools_valid(const char* b) {
    using O = g::Observation;
    if (!is_bool(b, offsetof(O, has_drawn)) || !is_bool(b, offsetof(O, offer)) || !is_bool(b, offsetof(O, robbing)))
        return false;
    for (int s = 0; s < g::kSeats; ++s) {
        // Finds seat s by its offset inside the raw bytes, with no typed pointer to it. The
        // offsets used on v are then relative to that SeatView.
        const char* v = b + offsetof(O, seats) + s * sizeof(g::SeatView);
        if (!is_bool(v, offsetof(g::SeatView, has_drawn))) return false;
        // All kMaxDiscards flags are checked, not just the first discard_count, because the counts
        // have not been validated at this point.
        for (int d = 0; d < g::kMaxDiscards; ++d)
            if (!is_bool(v, offsetof(g::SeatView, claimed) + d)) return false;
    }
    const unsigned phase = static_cast<unsigned char>(b[offsetof(O, phase)]);
    const unsigned rules = static_cast<unsigned char>(b[offsetof(O, rules)]);
    return phase <= 2 && rules <= 1;
}

// For fields where no seat is a valid answer, such as the seat to act or the seat offering. The
// observer and the dealer are always real seats, so counts_valid tests those without the sentinel.
bool seat_or_none_valid(int s) { return s == g::kNoSeat || (s >= 0 && s < g::kSeats); }

// Works on the typed object, after bools_valid has passed its bytes. The limits are the sizes that
// later loops depend on: seat_view, for instance, walks meld_count melds and count tiles in each
// without a bound of its own.
bool counts_valid(const g::Observation& o) {
    if (o.seat < 0 || o.seat >= g::kSeats || !seat_or_none_valid(o.to_act) || o.dealer < 0 || o.dealer >= g::kSeats ||
        !seat_or_none_valid(o.offered_by) || o.wall_left < 0 || o.wall_left > g::kMaxWall)
        return false;
    const _UserTilpetData& r = o.record;
    // The drawn tile is held outside the record, which is why the limit is 13 and not 14;
    // own_copies and hand_of_record use the same ceiling.
    if (r.HandCardNums < 0 || r.HandCardNums > 13) return false;
    for (int e = 0; e < 4; ++e)
        if (r.ShowCardNums[e] < 0 || r.ShowCardNums[e] > 4 || r.ShowType[e] < SHOW_TYPE_NULL ||
            r.ShowType[e] > SHOW_TYPE_ANGANG)
            return false;
    for (const g::SeatView& v : o.seats) {
        if (v.meld_count < 0 || v.meld_count > 4 || v.discard_count < 0 || v.discard_count > g::kMaxDiscards ||
            v.flower_count < 0 || v.flower_count > g::kMaxFlowers || v.concealed_count < 0 ||
            v.concealed_count > g::kMaxConcealed)
            return false;
        // Every meld slot is checked, including those past meld_count, so the kinds and seats are
        // in range whichever slots a later reader visits.
        for (const g::MeldView& m : v.melds)
            if (m.count < 0 || m.count > 4 || !seat_or_none_valid(m.from) || m.kind < SHOW_TYPE_NULL ||
                m.kind > SHOW_TYPE_ANGANG)
                return false;
    }
    return true;
}

py::tuple observation_state(const g::Observation& o) {
    // The bytes are a direct image of the struct, its padding included, so two observations with
    // equal fields may still pickle to different bytes.
    return py::make_tuple(kObservationFormat,
                          py::bytes(reinterpret_cast<const char*>(&o), sizeof(g::Observation)));
}

g::Observation observation_from_state(const py::tuple& t) {
    // The order of the tests matters: the tuple's size comes first so that both entries exist, and
    // the type of the second is known before it is read as bytes further down.
    if (t.size() != 2 || !py::isinstance<py::bytes>(t[1]) || integer_of(t[0], "format").cast<long long>() != kObservationFormat)
        throw py::value_error("not an Observation pickled by this version of tilpet");
    const std::string bytes = t[1].cast<std::string>();
    // The size has to match before bools_valid runs, since that function reads at fixed offsets
    // and does not know where the string ends.
    if (bytes.size() != sizeof(g::Observation) || !bools_valid(bytes.data()))
        throw py::value_error("not an Observation pickled by this version of tilpet");
    g::Observation o;
    // The copy is well defined because the type is trivially copyable, as asserted above. Bools
    // and enums were checked as raw bytes before it; the counts are checked after it, when they
    // can be read by name.
    std::memcpy(static_cast<void*>(&o), bytes.data(), sizeof o);
    if (!counts_valid(o)) throw py::value_error("a damaged Observation pickle: a count or seat out of range");
    return o;
}

py::tuple result_state(const PyResult& r) {
    // Twelve values in the order of the PyResult members. A missing winner, payer or winning tile
    // is stored as None and comes back as an empty optional.
    return py::make_tuple(r.finished, r.exhausted, r.winner, r.paid_by, r.self_drawn, r.robbed_kong, r.kinds,
                          r.winning_tile, r.hand_points, r.scores, r.bonuses, r.fans);
}

PyResult result_from_state(const py::tuple& t) {
    if (t.size() != 12) throw py::value_error("not a Result pickled by this version of tilpet");
    // Fills the struct by position, so entry i of the tuple must be member i of PyResult. An entry
    // of the wrong type makes its cast throw, and no half-read result is returned.
    PyResult r{t[0].cast<bool>(), t[1].cast<bool>(), t[2].cast<std::optional<int>>(), t[3].cast<std::optional<int>>(),
               t[4].cast<bool>(), t[5].cast<bool>(), t[6].cast<std::vector<std::string>>(),
               t[7].cast<std::optional<Tilpet>>(), t[8].cast<int>(), t[9].cast<std::vector<int>>(),
               t[10].cast<std::vector<int>>(), t[11].cast<std::vector<std::tuple<std::string, int, int>>>()};
    // The casts accept vectors of any length, so the one-entry-per-seat rule is enforced here.
    if (r.scores.size() != g::kSeats || r.bonuses.size() != g::kSeats)
        throw py::value_error("a Result holds four scores and four bonuses");
    return r;
}

}  // namespace

// The one place where options are assembled from Python values, used both by the constructor of
// Table and by unpickling, so both apply the same checks. It tests the dealer itself because it
// takes a plain int and does not rely on the caller having checked it.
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

py::tuple options_state(const g::TableOptions& o) {
    // The rule set is stored by name, not by enum number, so renumbering the enum does not change
    // what an old pickle means. The five entries follow the parameter order of table_options.
    return py::make_tuple(std::string(g::rule_set_name(o.rules)), o.honours, o.flowers, o.dealer, o.opening_bonuses);
}

g::TableOptions options_from_state(const py::tuple& t) {
    if (t.size() != 5) throw py::value_error("a Table's options are (rules, honours, flowers, dealer, opening_bonuses)");
    return table_options(t[0].cast<std::string>(), t[1].cast<bool>(), t[2].cast<bool>(), seat_arg(t[3], "dealer"),
                         t[4].cast<bool>());
}

// The Python object of an action. Actions are immutable and few, so each is
// made once and shared: a legal list then costs a reference per entry, not
// an object (most of what a step through Python would otherwise cost).
py::object action_object(const g::Action& a) {
    constexpr unsigned kKeys = 1u << 17;  // kind 4 bits, seat 2, tile byte 8, shape 3
    // One pointer per possible key, empty until its action is first asked for. The pointers are
    // raw and the cache keeps its reference for good: a vector of py::object would drop its
    // references in a static destructor, after the interpreter may already be gone.
    static std::vector<PyObject*> cache(kKeys, nullptr);
    const unsigned kind = static_cast<unsigned>(a.kind), shape = static_cast<unsigned>(a.shape);
    // A field too large for its bits would spill into its neighbour and return another action's
    // object, so such an action gets an object of its own outside the cache.
    if (a.seat >= g::kSeats || kind >= 16 || shape >= 8) return py::cast(a);
    // Kind 2, seat 1, a tile of color 1 and value 5, shape 0 give 2 * 8192 + 1 * 2048 + 81 * 8 + 0
    // = 19080. The largest fields (15, 3, 255, 7) give 131071, which is the last slot of the
    // cache.
    const unsigned key = kind << 13 | unsigned(a.seat) << 11 | unsigned(a.tile.value * 16 + a.tile.color) << 3 | shape;
    PyObject*& slot = cache[key];
    // release() hands the new object's reference over to the cache instead of dropping it at the
    // end of the statement. The borrow below then adds a separate reference for the caller.
    if (!slot) slot = py::cast(a).release().ptr();
    return py::reinterpret_borrow<py::object>(slot);
}

py::list action_list(const g::Action* legal, int n) {
    py::list out(n);
    // PyList_SET_ITEM takes over the reference it is given, hence the release(), and does not drop
    // an old entry. That suits a list just created with empty slots; on a list already filled it
    // would leak what was there.
    for (int i = 0; i < n; ++i) PyList_SET_ITEM(out.ptr(), i, action_object(legal[i]).release().ptr());
    return out;
}

// Fills the table's own `legal` buffer and returns how many entries count. The next call
// overwrites them, so callers use or copy the entries at once. None means the seat to act; with
// nobody to act the answer is 0, not an error.
int PyTable::legal_of(py::handle seat) {
    const int s = seat.is_none() ? table.to_act() : seat_arg(seat);
    if (s == g::kNoSeat) return 0;
    return table.legal_actions(s, legal);
}

int PyTable::observer(py::handle seat) const {
    // A given seat is accepted even when nobody is to act, so a finished hand can still be
    // observed. Only the default depends on there being a seat to act.
    if (!seat.is_none()) return seat_arg(seat);
    if (table.to_act() == g::kNoSeat) throw py::value_error("no seat to act, so seat must be given: 0 to 3");
    return table.to_act();
}

// Accepts an Action as it stands, without looking it up among the legal ones; step() leaves that
// judgement to the table. A number is different: it names an action only through the current legal
// list, so it goes through by_id.
g::Action PyTable::action_argument(py::handle action) {
    if (py::isinstance<g::Action>(action)) return action.cast<const g::Action&>();
    // Follows the protocol of operator.index, so NumPy integers and bools are taken and floats are
    // not. A failure leaves a Python error set, which has to be cleared before another exception
    // is thrown in its place.
    PyObject* n = PyNumber_Index(action.ptr());
    if (!n) {
        PyErr_Clear();
        throw py::type_error("action must be an Action or an action id (an integer), not " + type_name(action));
    }
    // An id out of the numbering is no legal action (IllegalActionError, a
    // ValueError); one past 64 bits is an OverflowError, as Python's own.
    const py::int_ number = py::reinterpret_steal<py::int_>(n);
    int overflow = 0;
    const long long id = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    const std::string range = "action id must be 0 to " + std::to_string(g::kActionIds - 1) + ", not ";
    // Must come before the range test: on overflow the converted value is -1, and the message
    // would name -1 instead of the number the caller passed.
    if (overflow) raise(PyExc_OverflowError, range + std::string(py::str(py::handle(number))));
    if (id < 0 || id >= g::kActionIds) throw IllegalAction(range + std::to_string(id));
    return by_id(static_cast<int>(id));
}

g::Action PyTable::by_id(int id) {
    // Recomputes the legal actions of the seat to act, which overwrites whatever an earlier
    // legal_of left in the buffer. The match is returned by value, so it does not depend on that
    // buffer any longer.
    const int n = legal_of(py::none());
    for (int i = 0; i < n; ++i)
        if (g::action_id(legal[i]) == id) return legal[i];
    // With nobody to act the list is empty and the loop finds nothing. This test gives the
    // finished hand its own message, since the one below names the seat to act.
    if (table.finished()) throw IllegalAction(g::describe(g::StepError::Finished));
    throw IllegalAction("action id " + std::to_string(id) + " is not among the legal actions of seat " +
                        std::to_string(table.to_act()));
}

void PyTable::step(const g::Action& a) {
    // The table is the only judge of legality here. Its answer is turned into an exception whose
    // text holds both the reason and the action refused.
    const g::StepError e = table.step(a);
    if (e != g::StepError::Ok) throw IllegalAction(std::string(g::describe(e)) + ": " + action_repr(a));
}

// A table pickles as the options of its next reset(), those of the hand
// dealt, its seed and the decisions taken, five bytes each (kind, seat,
// color, value, shape); it is rebuilt by dealing the seed again and taking
// them, each checked by the table. clone(), which copies the state, is the
// cheap way to branch.
py::tuple table_state(const PyTable& t) {
    // Five bytes per decision, in the order of action_state. A hand of 100 decisions takes 500
    // bytes, whatever the size of the table itself.
    std::string taken;
    for (int i = 0; i < t.table.step_count(); ++i) {
        const g::Action& a = t.table.actions()[i];
        const unsigned char b[5] = {static_cast<unsigned char>(a.kind), a.seat, static_cast<unsigned char>(a.tile.color),
                                    static_cast<unsigned char>(a.tile.value), static_cast<unsigned char>(a.shape)};
        taken.append(reinterpret_cast<const char*>(b), sizeof b);
    }
    // A hand dealt from a given wall (a replayed stacked log) keeps it.
    py::object wall = py::none();
    if (t.table.stacked()) {
        std::string w;
        // Two bytes per tile, color and then value, over the whole wall and not just the tiles
        // left: a wall of 136 tiles gives 272 bytes. The full wall is needed because unpickling
        // plays the hand from its start.
        for (int i = 0; i < t.table.wall_size(); ++i) {
            const Tilpet x = t.table.wall()[i];
            w += static_cast<char>(x.color);
            w += static_cast<char>(x.value);
        }
        wall = py::bytes(w);
    }
    // Two sets of options are kept because they can differ: the first is what the next reset()
    // will use, the second is what the current hand was dealt with.
    return py::make_tuple(options_state(t.options), options_state(t.table.options()), t.table.seed(), py::bytes(taken),
                          wall);
}

std::unique_ptr<PyTable> table_from_state(const py::tuple& state) {
    if (state.size() != 5 || !py::isinstance<py::bytes>(state[3]))
        throw py::value_error("not a Table pickled by this version of tilpet");
    auto t = std::make_unique<PyTable>();
    // The first options are stored only for a later reset. The hand is dealt with the second ones,
    // since dealing with the wrong options would make the recorded decisions fail or mean
    // something else.
    t->options = options_from_state(state[0]);
    const g::TableOptions dealt = options_from_state(state[1]);
    if (state[4].is_none()) {
        t->table.reset(seed_arg(state[2]), dealt);
    } else {
        const std::string w = state[4].cast<std::string>();
        Tilpet wall[g::kMaxWall];
        const std::size_t n = w.size() / 2;
        // The wall must be a whole number of tiles and fit the local array. The loop below tests
        // `ok` before each pass, so an oversized or odd-sized string writes nothing into the
        // array.
        bool ok = w.size() % 2 == 0 && n <= static_cast<std::size_t>(g::kMaxWall);
        for (std::size_t i = 0; ok && i < n; ++i) {
            const auto color = static_cast<unsigned char>(w[2 * i]), value = static_cast<unsigned char>(w[2 * i + 1]);
            ok = color < 16 && value < 16;
            wall[i] = Tilpet{color, value};
        }
        // The checks above concern only the form of the bytes; whether the tiles make up a wall
        // for these options is left to reset_wall, whose refusal gives the same error.
        if (!ok || !t->table.reset_wall(wall, static_cast<int>(n), dealt))
            throw py::value_error("a damaged Table pickle: not a wall of the table's pool");
    }
    const std::string taken = state[3].cast<std::string>();
    if (taken.size() % 5) throw py::value_error("a damaged Table pickle: a decision cut short");
    for (std::size_t i = 0; i < taken.size(); i += 5) {
        const auto* b = reinterpret_cast<const unsigned char*>(taken.data() + i);
        // Goes through the unpickling of a single action so that its range checks apply here as
        // well: a bad kind or seat is refused before the table is asked to take the step.
        const g::Action a = action_from_state(py::make_tuple(b[0], b[1], b[2], b[3], b[4]));
        // Each decision is played on the state left by the ones before it, so the order of the
        // bytes is the order of play. The number in the message counts from 0: bytes 10 to 14 are
        // decision 2.
        if (t->table.step(a) != g::StepError::Ok)
            throw py::value_error("a damaged Table pickle: decision " + std::to_string(i / 5) + " is refused");
    }
    return t;
}

void bind_game(py::module_& m) {
    m.def("answer_rules", [](const std::string& rules) { return g::answer_rules(rule_set_argument(rules)); },
          py::arg("rules") = "standard",
          "The answers' Rules that admit exactly the wins of a table playing this rule set.");
    py::class_<g::Action>(m, "Action",
                          "One decision of a seat, as Table.legal_actions() lists it. Immutable; equal actions "
                          "compare and hash equal, and `id` numbers it for learners.")
        .def_property_readonly("kind", [](const g::Action& a) { return std::string(g::action_name(a.kind)); },
                               "'discard', 'concealed_kong', 'added_kong', 'self_drawn_win', 'claim_win', "
                               "'pung', 'kong', 'chow' or 'pass'.")
        .def_property_readonly("seat", [](const g::Action& a) { return int(a.seat); }, "The seat that decides, 0 to 3.")
        .def_property_readonly("tile", [](const g::Action& a) { return face_tile_or_none(a.tile); },
                               "The tile let go, declared or claimed; None for a pass.")
        .def_property_readonly("shape", [](const g::Action& a) -> std::optional<std::string> {
            if (a.kind != g::ActionKind::Chow) return std::nullopt;
            return std::string(kShapeNames[static_cast<int>(a.shape)]);
        }, "For a chow, where the claimed tile sits: 'low', 'middle' or 'high'; else None.")
        .def_property_readonly("id", [](const g::Action& a) { return g::action_id(a); },
                               "The fixed number of the action, 0 to 109 (see ACTION_IDS).")
        .def("__eq__", [](const g::Action& a, const g::Action& b) { return a == b; }, py::is_operator())
        .def("__hash__", [](const g::Action& a) {
            // Built from the same fields the pickle keeps, each in its own range of bits. Kind 2,
            // seat 1, a tile of color 1 and value 5, shape 0 hash to 33554432 + 65536 + 20736 =
            // 33640704. A field added to the comparison may be left out here, but a field the
            // comparison ignores must not be added.
            return (int(a.kind) << 24) | (int(a.seat) << 16) | (int(a.tile.value * 16 + a.tile.color) << 8) |
                   int(a.shape);
        })
        .def("__repr__", &action_repr)
        .def(py::pickle(&action_state, &action_from_state));
    m.attr("ACTION_IDS") = g::kActionIds;
    // The shape of the default layout alone; OBSERVATION_SHAPES below maps every layout number to
    // its shape.
    m.attr("OBSERVATION_SHAPE") = py::make_tuple(kRows, kCols);
    py::dict shapes;
    for (int layout = 1; layout <= kLayouts; ++layout) shapes[py::int_(layout)] = py::make_tuple(rows_of(layout), kCols);
    m.attr("OBSERVATION_SHAPES") = shapes;

    py::class_<PyMeld>(m, "MeldView", "A meld as the table shows it.")
        .def_readonly("kind", &PyMeld::kind, "'chi', 'peng', 'gang' or 'angang'.")
        .def_readonly("from_seat", &PyMeld::from_seat, "The seat whose discard was claimed (own seat for own kongs).")
        .def_readonly("tiles", &PyMeld::tiles, "Empty when hidden (another seat's concealed kong).")
        .def_readonly("hidden", &PyMeld::hidden, "Whether the tiles are hidden from the observer.")
        .def("__repr__", &meld_view_repr);
    py::class_<PySeat>(m, "SeatView", "What every seat may see of one seat.")
        .def_readonly("melds", &PySeat::melds, "The seat's melds, as MeldView.")
        .def_readonly("concealed_count", &PySeat::concealed_count, "Concealed tiles held, the drawn tile included.")
        .def_readonly("has_drawn", &PySeat::has_drawn, "Whether the seat holds a tile drawn this turn.")
        .def_readonly("discards", &PySeat::discards, "Every tile the seat let go, in order.")
        .def_readonly("claimed", &PySeat::claimed, "Per discard: whether a claim or a win took it.")
        .def_readonly("flowers", &PySeat::flowers, "Flowers set aside.")
        .def_readonly("score", &PySeat::score, "Points so far: opening bonuses, then the hand.")
        .def("__repr__", &seat_view_repr);

    py::class_<g::Observation>(m, "Observation",
                               "What one seat may see, and nothing more: its own tiles, every seat's melds, "
                               "discards and flowers, counts of the others' tiles and of the wall. It pickles "
                               "and copies (a plain value).")
        .def_readonly("seat", &g::Observation::seat, "The observing seat.")
        .def("__repr__", &observation_repr)
        .def_property_readonly("phase", [](const g::Observation& o) { return std::string(kPhaseNames[int(o.phase)]); },
                               "'turn', 'claim' or 'finished'.")
        .def_property_readonly("to_act", [](const g::Observation& o) { return seat_or_none(o.to_act); },
                               "The seat to decide; during an offer this seat when it is asked, else None.")
        .def_readonly("dealer", &g::Observation::dealer, "The dealer's seat.")
        .def_property_readonly("rules", [](const g::Observation& o) { return std::string(g::rule_set_name(o.rules)); },
                               "The table's rule set: 'standard' or 'dorvan'.")
        .def_property_readonly("hand", [](const g::Observation& o) { return hand_of_record(o.record); },
                               "Own concealed tiles (sorted, without the drawn tile) and melds.")
        .def_property_readonly("drawn", [](const g::Observation& o) {
            // The flag decides, so whatever the tile field holds while nothing is drawn does not
            // reach Python. `offered` and `offered_by` are guarded by `offer` in the same way.
            return o.has_drawn ? face_tile_or_none(o.drawn) : std::nullopt;
        }, "Own tile drawn this turn, or None.")
        .def_property_readonly("seats", [](const g::Observation& o) {
            std::vector<PySeat> out;
            // Builds new SeatView objects on each access, so reading `seats` once and keeping the
            // list is cheaper than asking for it in a loop.
            for (const g::SeatView& v : o.seats) out.push_back(seat_view(v));
            return out;
        }, "What every seat shows, as four SeatView by absolute seat.")
        .def_readonly("wall_left", &g::Observation::wall_left, "Tiles left to draw.")
        .def_property_readonly("offered", [](const g::Observation& o) {
            return o.offer ? face_tile_or_none(o.offered) : std::nullopt;
        }, "The tile on offer in the claim phase, or None.")
        .def_property_readonly("offered_by", [](const g::Observation& o) {
            return o.offer ? seat_or_none(o.offered_by) : std::nullopt;
        }, "The seat offering it, or None.")
        .def_readonly("robbing", &g::Observation::robbing, "The offer is an added kong's tile: only a win may take it.")
        .def_readonly("turns", &g::Observation::turns, "Discards made so far.")
        .def_readonly("steps", &g::Observation::steps, "Decisions this seat has taken.")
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
            // There are four copies of each face, and each is either unseen, the seat's own, or
            // visible elsewhere. With 1 unseen and 2 own copies, 4 - 1 - 2 = 1 is visible. The
            // seat's own melds count as own here, not as visible.
            for (int f = 0; f < g::kFaces; ++f) out[f] = 4 - unseen[f] - own[f];
            return out;
        }, "Copies of each face seen beyond the seat's own tiles: the `visible` of the answers.")
        .def("array", &observation_array, py::arg("out") = py::none(), py::arg("layout") = 1,
             "The observation as an int16 array, written into `out` when given: layout 1 (the default) has\n"
             "shape (13, 34), layout 2 (OBSERVATION_SHAPES[2], (21, 34)) adds eight rows of history.\n"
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
             "              [17+r] flowers, [21+r] score, [25+r] holds a drawn tile; the rest 0.\n"
             "Layout 2 only:\n"
             "  rows 13-16  the discards of relative seat r in order (row 13 + r): column k holds face + 1 of\n"
             "              its k-th discard, 0 past the last\n"
             "  rows 17-20  who took each of them (row 17 + r): column k holds the relative seat + 1 of the\n"
             "              seat that claimed or won the k-th discard, 0 when it still lies")
        .def_property_readonly("fans", [](const g::Observation& o) {
                std::vector<std::tuple<std::string, int, int>> out;
                // counts_valid does not test fan_count, so the loop carries its own bound: a count
                // past the array stops at kMaxScoredFans, and a negative one gives an empty list.
                for (int i = 0; i < o.fan_count && i < g::kMaxScoredFans; ++i)
                    out.emplace_back(g::official_fan_name(o.fans[i].fan), g::official_fan_value(o.fans[i].fan),
                                     o.fans[i].count);
                return out;
            },
            "A hand won under the Official rules, once finished: the win's fans as (name, value, count).")
        .def(py::pickle(&observation_state, &observation_from_state));

    py::class_<PyResult>(m, "Result", "How a hand ended and what every seat scores.")
        .def_readonly("finished", &PyResult::finished, "Whether the hand is over.")
        .def_readonly("exhausted", &PyResult::exhausted, "A drawn hand: the wall ran out.")
        .def_readonly("winner", &PyResult::winner, "The winning seat, or None.")
        .def_readonly("paid_by", &PyResult::paid_by, "The discarder or robbed seat; None when self-drawn.")
        .def_readonly("self_drawn", &PyResult::self_drawn, "The winner drew the winning tile.")
        .def_readonly("robbed_kong", &PyResult::robbed_kong, "The win robbed an added kong.")
        .def_readonly("kinds", &PyResult::kinds, "The win kinds, e.g. ['normal', 'one_suit'].")
        .def_readonly("winning_tile", &PyResult::winning_tile, "The tile that completed the hand, or None.")
        .def_readonly("hand_points", &PyResult::hand_points, "The win's points from the scoring table.")
        .def_readonly("scores", &PyResult::scores, "Every seat's score change: opening bonuses plus the hand, zero-sum.")
        .def_readonly("bonuses", &PyResult::bonuses, "Opening bonuses held per seat.")
        .def_readonly("fans", &PyResult::fans,
                      "Official rules: every fan of the win as (name, value, count), largest first; "
                      "hand_points is their sum, flowers included.")
        .def("__repr__", &result_repr)
        .def(py::pickle(&result_state, &result_from_state));

    py::class_<PyTable>(m, "Table",
                        "The table engine: four seats and a seeded wall.\n\n"
                        "reset(seed) deals; to_act names the seat to decide, legal_actions() what it may do "
                        "and step(action) takes one; observation(seat) is what a seat may see. clone() (and "
                        "copy.copy, copy.deepcopy) copies the state, for search; a pickle holds the seed and "
                        "the decisions, and is rebuilt by taking them again.")
        .def(py::init([](const std::string& rules, bool honours, bool flowers, py::handle dealer, bool bonuses) {
                 auto t = std::make_unique<PyTable>();
                 // Only the options are stored; no hand is dealt until reset(). They also stay in
                 // place across resets, and replay() is the other method here that replaces them.
                 t->options = table_options(rules, honours, flowers, seat_arg(dealer, "dealer"), bonuses);
                 return t;
             }),
             py::arg("rules") = "standard", py::arg("honours") = true, py::arg("flowers") = false,
             py::arg("dealer") = 0, py::arg("opening_bonuses") = true)
        .def("reset", [](PyTable& t, py::handle seed) { t.table.reset(seed_arg(seed), t.options); }, py::arg("seed"),
             "Deals a new hand from the seed (0 to 2**64 - 1): the same seed gives the same hand everywhere.")
        .def_property_readonly("phase", [](const PyTable& t) { return std::string(kPhaseNames[int(t.table.phase())]); },
                               "'turn', 'claim' or 'finished'.")
        .def_property_readonly("finished", [](const PyTable& t) { return t.table.finished(); },
                               "Whether the hand is over (or was never dealt).")
        .def_property_readonly("to_act", [](const PyTable& t) { return seat_or_none(t.table.to_act()); },
                               "The seat whose decision it is, or None when finished.")
        .def(
            "legal_actions",
            [](PyTable& t, py::handle seat) { return action_list(t.legal, t.legal_of(seat)); },
            py::arg("seat") = py::none(), "The actions the seat (default: the one to act) may take; [] for others.")
        .def(
            "legal_action_ids",
            [](PyTable& t, py::handle seat) {
                const int n = t.legal_of(seat);
                py::list out(n);
                // Assigns plain ids instead of Action objects, in the same order as
                // legal_actions(seat), so index i means the same action in both lists.
                for (int i = 0; i < n; ++i) out[i] = g::action_id(t.legal[i]);
                return out;
            },
            py::arg("seat") = py::none(), "The ids of legal_actions(seat).")
        .def(
            "legal_mask",
            [](PyTable& t, py::handle seat) {
                py::array_t<bool> mask(g::kActionIds);
                bool* m = mask.mutable_data();
                // A new array_t of a given size has uninitialised memory, so the mask has to be
                // cleared before the legal entries are set. A seat that may do nothing gets a mask
                // that is false throughout.
                std::fill(m, m + g::kActionIds, false);
                const int n = t.legal_of(seat);
                for (int i = 0; i < n; ++i) m[g::action_id(t.legal[i])] = true;
                return mask;
            },
            py::arg("seat") = py::none(), "The legal action ids as a boolean array of ACTION_IDS entries.")
        .def(
            "step",
            [](PyTable& t, py::handle action) {
                // One entry for every form: a learning loop's step costs no
                // failed overload.
                if (PyLong_CheckExact(action.ptr())) {
                    int overflow = 0;
                    const long id = PyLong_AsLongAndOverflow(action.ptr(), &overflow);
                    // The quick path is for a plain int inside the numbering. Anything else, a
                    // number out of range and a bool included, falls through to action_argument,
                    // which raises the fitting error or converts it. An id in range that is not
                    // legal is refused by by_id without coming back here.
                    if (!overflow && id >= 0 && id < g::kActionIds) return t.step(t.by_id(static_cast<int>(id)));
                }
                t.step(t.action_argument(action));
            },
            py::arg("action"),
            "Takes one decision: an Action, or the id of one of the legal actions (an int, a NumPy "
            "integer, anything operator.index takes). IllegalActionError when the table refuses it; "
            "nothing changes then.")
        .def("observation", [](const PyTable& t, py::handle seat) { return t.table.observation(t.observer(seat)); },
             py::arg("seat") = py::none(), "What the seat (default: the one to act) may see, as an Observation.")
        .def(
            "observation_array",
            [](const PyTable& t, py::handle seat, std::optional<py::array> out, py::handle layout) {
                g::Observation o;
                // Fills a local observation and encodes it directly, so no Python Observation
                // object is made on the way. The checks on `out` and `layout` are those of
                // Observation.array.
                t.table.observation(t.observer(seat), o);
                return observation_array(o, out, layout);
            },
            py::arg("seat") = py::none(), py::arg("out") = py::none(), py::arg("layout") = 1,
            "observation(seat).array(out, layout), at once.")
        .def_property_readonly("result", [](const PyTable& t) { return result_of(t.table.result()); },
                               "How the hand ended, as a Result (finished False while in play).")
        .def_property_readonly("turns", [](const PyTable& t) { return t.table.turns(); }, "Discards made.")
        .def_property_readonly("claims", [](const PyTable& t) { return t.table.claims(); },
                               "Pungs, kongs and chows claimed.")
        .def_property_readonly("steps", [](const PyTable& t) { return t.table.step_count(); },
                               "Decisions taken since the deal.")
        .def_property_readonly("wall_left", [](const PyTable& t) { return t.table.wall_left(); }, "Tiles left to draw.")
        .def_property_readonly("seed", [](const PyTable& t) { return t.table.seed(); }, "The seed of the deal.")
        .def("__repr__", &table_repr)
        .def("clone", [](const PyTable& t) { return std::make_unique<PyTable>(t); },
             "An independent copy of the whole state (a copy of the table's arrays, not a replay): "
             "play it and throw it away without touching this table.")
        .def("__copy__", [](const PyTable& t) { return std::make_unique<PyTable>(t); }, "clone().")
        .def("__deepcopy__", [](const PyTable& t, py::handle) { return std::make_unique<PyTable>(t); },
             py::arg("memo"), "clone(): a table holds no Python objects.")
        .def(py::pickle(&table_state, &table_from_state))
        .def(
            "log",
            [](const PyTable& t, py::handle game) {
                std::string out;
                g::write_log(t.table, integer_arg(game, "game", 0, LLONG_MAX), out);
                return out;
            },
            py::arg("game") = 0, "The hand's game log as JSON lines; `game` (0 to 2**63 - 1) numbers it.")
        .def("events", [](const PyTable& t) {
            std::string out;
            g::write_events(t.table, out);
            return out;
        }, "The event log, one JSON object per line.")
        .def(
            "replay",
            [](PyTable& t, const std::string& log, bool allow_truncated) {
                g::Replay r;
                r.allow_truncated = allow_truncated;
                long long hands = 0;
                // Each pass replays one hand and continues with the text it left over, a view into
                // `log`, which outlives the loop. A truncated hand ends the loop at once, since
                // nothing can follow a hand that was cut.
                for (std::string_view rest = log; !rest.empty() && !r.truncated; rest = r.rest) {
                    if (!g::replay(rest, t.table, r)) throw py::value_error(r.error);
                    if (r.game >= 0) ++hands;
                    // Keeps the line number running across hands. With hands of 50 and 60 lines
                    // first_line goes from 1 to 51 to 111, and the 110 lines reported below are
                    // first_line - 1.
                    r.first_line += r.lines;
                }
                // An empty log never enters the loop and would otherwise pass as a success with no
                // hands. A cut log is let through, because `truncated` already tells the caller
                // about it.
                if (hands == 0 && !r.truncated) throw py::value_error("line 1: not a game header");
                // The replayed hand brings its own options, and taking them over here makes the
                // next reset() deal under the same rules as the log.
                t.options = t.table.options();
                py::dict read;
                read["hands"] = hands;
                read["lines"] = r.first_line - 1;
                read["truncated"] = r.truncated;
                return read;
            },
            py::arg("log"), py::arg("allow_truncated") = false,
            "Replays every hand of a game log in turn; the table is left with the last. A hand without its "
            "result is refused unless allow_truncated, which reads a log cut short as far as it goes. "
            "Returns {'hands': hands read, 'lines': whole lines read, 'truncated': the last hand was cut}.");
}

}  // namespace tilpet::python
