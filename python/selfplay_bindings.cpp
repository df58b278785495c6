// Bots from Python and Python functions as bots, and self-play in C++
// threads with the interpreter lock released.
#include "table_bindings.h"

#include <tilpet/bots.h>

#include <pybind11/stl.h>

#include <memory>

namespace tilpet::python {
namespace {

// ---- Bots -------------------------------------------------------------

// A Python callable as a seat's bot: called as f(observation, legal) under
// the interpreter lock, returning one of `legal` (or its action id). The
// first exception it raises is kept and re-raised once play is over; from
// then on the callable is no longer called and the first legal action is
// taken, so the C++ loop (built without exceptions) never sees it.
struct PythonBot {
    py::object function;
    std::unique_ptr<py::error_already_set> error;
    bool failed = false;

    static g::Action call(void* context, const g::Observation& obs, const g::Action* legal, int count) {
        auto* self = static_cast<PythonBot*>(context);
        py::gil_scoped_acquire gil;
        if (self->failed) return legal[0];
        try {
            py::object got = self->function(py::cast(obs), action_list(legal, count));
            if (py::isinstance<py::int_>(got)) {
                const int id = got.cast<int>();
                for (int i = 0; i < count; ++i)
                    if (g::action_id(legal[i]) == id) return legal[i];
                return g::Action{g::ActionKind::Pass, 0xFF, Tilpet{}, g::ChowShape::None};  // counted as a fault
            }
            return got.cast<g::Action>();
        } catch (py::error_already_set& e) {
            self->error = std::make_unique<py::error_already_set>(std::move(e));
        } catch (const std::exception& e) {
            PyErr_SetString(PyExc_TypeError, (std::string("bot: ") + e.what()).c_str());
            self->error = std::make_unique<py::error_already_set>();
        } catch (...) {
            // Nothing may unwind into the engine, which is built without
            // exceptions.
            PyErr_SetString(PyExc_RuntimeError, "bot: unknown C++ exception");
            self->error = std::make_unique<py::error_already_set>();
        }
        self->failed = true;
        return legal[0];
    }
    void raise_if_failed() {
        if (error) {
            std::unique_ptr<py::error_already_set> e = std::move(error);
            throw std::move(*e);
        }
    }
};

// The four seats' bots of a call: names made in C++, callables wrapped.
struct SeatBots {
    std::array<std::string, g::kSeats> names;
    std::array<std::unique_ptr<PythonBot>, g::kSeats> python;

    explicit SeatBots(const py::sequence& bots) {
        if (py::len(bots) != g::kSeats) throw py::value_error("four bots, one per seat");
        for (int s = 0; s < g::kSeats; ++s) {
            py::object b = bots[s];
            if (py::isinstance<py::str>(b)) {
                names[s] = b.cast<std::string>();
                if (!g::make_bot(names[s])) throw py::value_error("no bot named '" + names[s] + "'");
            } else if (PyCallable_Check(b.ptr())) {
                names[s] = "python";
                python[s] = std::make_unique<PythonBot>(PythonBot{b, nullptr, false});
            } else {
                throw py::type_error("a bot is a bot name or a callable f(observation, legal_actions)");
            }
        }
    }
    std::unique_ptr<g::Bot> make(int s) const {
        if (python[s]) return std::make_unique<g::FunctionBot>(&PythonBot::call, python[s].get());
        return g::make_bot(names[s]);
    }
    void raise_if_failed() {
        for (auto& p : python)
            if (p) p->raise_if_failed();
    }
};

struct PyBot {
    std::unique_ptr<g::Bot> bot;
    std::string name;
};

// ---- Self-play summary --------------------------------------------------

struct PySummary {
    g::SelfplaySummary s;
    std::vector<std::string> logs;
};

py::dict summary_dict(const g::SelfplaySummary& s) {
    py::dict d;
    d["games"] = s.games;
    d["draws"] = s.draws;
    d["bots"] = std::vector<std::string>(s.bot_names.begin(), s.bot_names.end());
    d["wins"] = std::vector<long long>(s.wins.begin(), s.wins.end());
    d["self_drawn"] = std::vector<long long>(s.self_drawn.begin(), s.self_drawn.end());
    d["deal_ins"] = std::vector<long long>(s.deal_ins.begin(), s.deal_ins.end());
    d["points"] = std::vector<long long>(s.points.begin(), s.points.end());
    py::dict kinds;
    for (int k = 0; k < g::kWinKinds; ++k) kinds[g::win_bit_name(k)] = s.kinds[k];
    d["kinds"] = kinds;
    py::dict bonuses;
    for (int b = 0; b < g::kBonusKinds; ++b) bonuses[g::bonus_name(static_cast<g::BonusKind>(b))] = s.bonuses[b];
    d["bonuses"] = bonuses;
    d["robbed_kongs"] = s.robbed_kongs;
    d["turns"] = s.turns;
    d["claims"] = s.claims;
    d["steps"] = s.steps;
    d["faults"] = s.faults;
    return d;
}

// The summary of two runs over disjoint hands: counts add up, the logs
// follow each other and the time is the sum of both.
PySummary merged(const PySummary& a, const PySummary& b) {
    if (a.s.bot_names != b.s.bot_names) throw py::value_error("summaries of different bots do not merge");
    PySummary out = a;
    g::add_summary(out.s, b.s);
    out.s.seconds += b.s.seconds;
    out.logs.insert(out.logs.end(), b.logs.begin(), b.logs.end());
    return out;
}

template <std::size_t N>
std::array<long long, N> array_of(const py::handle& v) {
    const auto list = v.cast<std::vector<long long>>();
    if (list.size() != N) throw py::value_error("summary field of the wrong length");
    std::array<long long, N> out{};
    std::copy(list.begin(), list.end(), out.begin());
    return out;
}

PySummary summary_from_state(const py::tuple& t) {
    const py::dict d = t[0].cast<py::dict>();
    PySummary out;
    g::SelfplaySummary& s = out.s;
    s.games = d["games"].cast<long long>();
    s.draws = d["draws"].cast<long long>();
    const auto names = d["bots"].cast<std::vector<std::string>>();
    if (names.size() != g::kSeats) throw py::value_error("four bot names");
    std::copy(names.begin(), names.end(), s.bot_names.begin());
    s.wins = array_of<g::kSeats>(d["wins"]);
    s.self_drawn = array_of<g::kSeats>(d["self_drawn"]);
    s.deal_ins = array_of<g::kSeats>(d["deal_ins"]);
    s.points = array_of<g::kSeats>(d["points"]);
    const py::dict kinds = d["kinds"].cast<py::dict>();
    for (int k = 0; k < g::kWinKinds; ++k)
        s.kinds[k] = kinds[g::win_bit_name(k)].cast<long long>();
    const py::dict bonuses = d["bonuses"].cast<py::dict>();
    for (int b = 0; b < g::kBonusKinds; ++b)
        s.bonuses[b] = bonuses[g::bonus_name(static_cast<g::BonusKind>(b))].cast<long long>();
    s.robbed_kongs = d["robbed_kongs"].cast<long long>();
    s.turns = d["turns"].cast<long long>();
    s.claims = d["claims"].cast<long long>();
    s.steps = d["steps"].cast<long long>();
    s.faults = d["faults"].cast<long long>();
    s.seconds = t[1].cast<double>();
    out.logs = t[2].cast<std::vector<std::string>>();
    return out;
}

PySummary run_selfplay(long long games, std::uint64_t seed, const py::sequence& bots, int jobs, bool logs,
                       long long first_game, const g::TableOptions& table) {
    if (games < 0 || first_game < 0) throw py::value_error("games and first_game are at least 0");
    if (jobs < 1) throw py::value_error("jobs is at least 1");
    SeatBots seats(bots);
    g::SelfplayOptions o;
    o.games = games;
    o.first_game = first_game;
    o.seed = seed;
    o.jobs = jobs;
    o.table = table;
    o.bot_names = seats.names;
    for (int s = 0; s < g::kSeats; ++s)
        if (seats.python[s]) o.bots[s] = [&seats, s] { return seats.make(s); };
    PySummary out;
    if (logs)
        o.on_log = [&out](long long, std::string_view log) { out.logs.emplace_back(log); };
    {
        py::gil_scoped_release release;
        out.s = g::selfplay(o);
    }
    seats.raise_if_failed();
    return out;
}
}  // namespace

void bind_selfplay(py::module_& m) {
    py::class_<PyBot>(m, "Bot", "A bot of the library: Bot('random') or Bot('efficiency').")
        .def(py::init([](const std::string& name) {
                 std::unique_ptr<g::Bot> b = g::make_bot(name);
                 if (!b) throw py::value_error("no bot named '" + name + "'");
                 return PyBot{std::move(b), name};
             }),
             py::arg("name"))
        .def_readonly("name", &PyBot::name)
        .def("__repr__", [](const PyBot& b) { return "Bot(" + py::repr(py::str(b.name)).cast<std::string>() + ")"; })
        .def("reset", [](PyBot& b, std::uint64_t seed) { b.bot->reset(seed); }, py::arg("seed"))
        .def(
            "__call__",
            [](PyBot& b, const g::Observation& obs, const std::vector<g::Action>& legal) {
                if (legal.empty()) throw py::value_error("a bot chooses among at least one legal action");
                if (legal.size() > g::kMaxActions) throw py::value_error("too many legal actions");
                return b.bot->act(obs, legal.data(), static_cast<int>(legal.size()));
            },
            py::arg("observation"), py::arg("legal_actions"), "One of the legal actions.");
    m.def("bot_names", &g::bot_names, "The names of the library's bots.");

    m.def(
        "play_hand",
        [](PyTable& t, std::uint64_t seed, const py::sequence& bots) {
            SeatBots seats(bots);
            std::unique_ptr<g::Bot> owned[g::kSeats];
            g::Bot* raw[g::kSeats];
            for (int s = 0; s < g::kSeats; ++s) {
                owned[s] = seats.make(s);
                raw[s] = owned[s].get();
            }
            long long faults = 0;
            int steps;
            {
                py::gil_scoped_release release;
                steps = g::play_hand(t.table, seed, t.options, raw, &faults);
            }
            seats.raise_if_failed();
            return py::make_tuple(steps, faults);
        },
        py::arg("table"), py::arg("seed"), py::arg("bots"),
        "Plays one hand to its end; bots are names or callables f(observation, legal_actions). "
        "Returns (decisions taken, illegal actions replaced).");

    py::class_<PySummary>(m, "Summary", "What a self-play run counted.")
        .def_property_readonly("games", [](const PySummary& p) { return p.s.games; })
        .def_property_readonly("draws", [](const PySummary& p) { return p.s.draws; })
        .def_property_readonly("steps", [](const PySummary& p) { return p.s.steps; })
        .def_property_readonly("seconds", [](const PySummary& p) { return p.s.seconds; })
        .def_property_readonly("steps_per_second", [](const PySummary& p) { return p.s.steps_per_second(); })
        .def_readwrite("logs", &PySummary::logs, "One JSON-lines log per hand, in game order, when asked for.")
        .def("counts", [](const PySummary& p) { return summary_dict(p.s); },
             "Every count as a dict: equal for the same hands whatever the threads or shards.")
        .def("json", [](const PySummary& p) { return g::summary_json(p.s); }, "The command's JSON summary.")
        .def("__add__", &merged)
        .def("__repr__", [](const PySummary& p) {
            return "Summary(games=" + std::to_string(p.s.games) + ", draws=" + std::to_string(p.s.draws) +
                   ", steps=" + std::to_string(p.s.steps) + ")";
        })
        .def(py::pickle([](const PySummary& p) { return py::make_tuple(summary_dict(p.s), p.s.seconds, p.logs); },
                        &summary_from_state));

    m.def("selfplay",
          [](long long games, std::uint64_t seed, const py::sequence& bots, int jobs, bool logs, long long first_game,
             const std::string& rules, bool honours, bool flowers, int dealer, bool bonuses) {
              return run_selfplay(games, seed, bots, jobs, logs, first_game,
                                  table_options(rules, honours, flowers, dealer, bonuses));
          },
          py::arg("games"), py::arg("seed") = 0, py::arg("bots") = std::vector<std::string>(4, "random"),
          py::arg("jobs") = 1, py::arg("logs") = false, py::arg("first_game") = 0, py::arg("rules") = "standard",
          py::arg("honours") = true, py::arg("flowers") = false, py::arg("dealer") = 0,
          py::arg("opening_bonuses") = true,
          "Plays hands first_game .. first_game + games - 1 of the seed on `jobs` C++ threads, the "
          "interpreter lock released (Python bots take it for each decision).");
}

}  // namespace tilpet::python
