// Bots from Python and Python functions as bots, and self-play in C++
// threads with the interpreter lock released.
#include "table_bindings.h"
#include "arguments.h"

#include <tilpet/bots.h>

#include <pybind11/stl.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace tilpet::python {
namespace {

// ---- Bots -------------------------------------------------------------

// How a run is stopped early: Ctrl-C (seen by the interpreter's thread
// only, which is where signals are handled), or a Python bot failing.
struct RunControl {
    std::atomic<bool> stop{false};
    std::unique_ptr<py::error_already_set> interrupt;  // the signal's exception (KeyboardInterrupt)

    // Under the interpreter lock: runs the signal handlers; a raised
    // exception stops the run and is kept to raise when it is over.
    void check_signals() {
        if (interrupt || PyErr_CheckSignals() == 0) return;
        interrupt = std::make_unique<py::error_already_set>();
        stop = true;
    }
};

// A Python callable as a seat's bot: called as f(observation, legal) under
// the interpreter lock, returning one of `legal` (or its action id). The
// first exception it raises is kept and re-raised once play is over; from
// then on the callable is no longer called and the first legal action is
// taken, so the C++ loop (built without exceptions) never sees it, and the
// run stops after the hands in play. Ctrl-C that reaches the callable
// mid-decision stops the run too, and the decision is asked again, so the
// hand in play still ends as it would have.
struct PythonBot {
    py::object function;
    RunControl* control = nullptr;
    std::unique_ptr<py::error_already_set> error;
    bool failed = false;

    static g::Action chosen(const py::object& got, const g::Action* legal, int count) {
        if (!py::isinstance<g::Action>(got)) {
            const long long id = integer_arg(got, "a bot's action id", LLONG_MIN, LLONG_MAX);
            for (int i = 0; i < count; ++i)
                if (g::action_id(legal[i]) == id) return legal[i];
            return g::Action{g::ActionKind::Pass, 0xFF, Tilpet{}, g::ChowShape::None};  // counted as a fault
        }
        return got.cast<g::Action>();
    }

    static g::Action call(void* context, const g::Observation& obs, const g::Action* legal, int count) {
        auto* self = static_cast<PythonBot*>(context);
        py::gil_scoped_acquire gil;
        if (self->failed) return legal[0];
        try {
            if (self->control) self->control->check_signals();
            for (int attempt = 0;; ++attempt) {
                try {
                    return chosen(self->function(py::cast(obs), action_list(legal, count)), legal, count);
                } catch (py::error_already_set& e) {
                    if (attempt > 0 || !self->control || self->control->interrupt ||
                        !e.matches(PyExc_KeyboardInterrupt))
                        throw;
                    self->control->interrupt = std::make_unique<py::error_already_set>(std::move(e));
                    self->control->stop = true;
                }
            }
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
        if (self->control) self->control->stop = true;
        return legal[0];
    }
    void raise_if_failed() {
        if (error) {
            std::unique_ptr<py::error_already_set> e = std::move(error);
            throw std::move(*e);
        }
    }
};

// The library's bot names, for messages: "random, efficiency, ...".
std::string known_bots() {
    std::string out;
    for (const std::string& n : g::bot_names()) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// The four seats' bots of a call: names made in C++, callables wrapped.
struct SeatBots {
    std::array<std::string, g::kSeats> names;
    std::array<std::unique_ptr<PythonBot>, g::kSeats> python;

    SeatBots(py::handle bots, RunControl* control) {
        if (py::isinstance<py::str>(bots) || !py::isinstance<py::sequence>(bots))
            throw py::type_error("bots must be a sequence of four bots (names or callables), not " + type_name(bots));
        if (py::len(bots) != g::kSeats)
            throw py::value_error("bots must hold four bots, one per seat, not " + std::to_string(py::len(bots)));
        for (int s = 0; s < g::kSeats; ++s) {
            py::object b = bots[py::int_(s)];
            if (py::isinstance<py::str>(b)) {
                names[s] = b.cast<std::string>();
                if (!g::make_bot(names[s]))
                    throw py::value_error("bots[" + std::to_string(s) + "]: no bot named '" + names[s] + "' (known: " +
                                          known_bots() + ")");
            } else if (PyCallable_Check(b.ptr())) {
                names[s] = "python";
                python[s] = std::make_unique<PythonBot>(PythonBot{b, control, nullptr, false});
            } else {
                throw py::type_error("bots[" + std::to_string(s) +
                                     "] must be a bot name or a callable f(observation, legal_actions), not " +
                                     type_name(b));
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
    bool any_python() const {
        return std::any_of(python.begin(), python.end(), [](const auto& p) { return p != nullptr; });
    }
};

struct PyBot {
    std::unique_ptr<g::Bot> bot;
    std::string name;
};

// ---- Self-play summary --------------------------------------------------

using Range = std::pair<long long, long long>;  // hands first .. end - 1

double epoch_now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A run's counts and what they are of: the seed, the table options and the
// hand numbers played (disjoint ranges, in order), so that only summaries
// of disjoint hands of one run add up. `started`/`ended` are the wall
// clock of the play (Unix seconds); s.seconds is their span and
// s.thread_seconds the threads' time.
struct PySummary {
    g::SelfplaySummary s;
    std::vector<std::string> logs;
    std::uint64_t seed = 0;
    g::TableOptions table;
    std::vector<Range> ranges;
    double started = 0, ended = 0;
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

bool same_options(const g::TableOptions& a, const g::TableOptions& b) {
    return a.rules == b.rules && a.honours == b.honours && a.flowers == b.flowers && a.dealer == b.dealer &&
           a.opening_bonuses == b.opening_bonuses;
}

std::string ranges_text(const std::vector<Range>& r) {
    std::string out;
    for (const Range& x : r) out += (out.empty() ? "" : ", ") + std::to_string(x.first) + ".." + std::to_string(x.second - 1);
    return out.empty() ? "none" : out;
}

// The union of two disjoint range lists, adjacent ranges joined.
std::vector<Range> joined(std::vector<Range> a, const std::vector<Range>& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    std::vector<Range> out;
    for (const Range& x : a) {
        if (!out.empty() && out.back().second == x.first) out.back().second = x.second;
        else out.push_back(x);
    }
    return out;
}

bool overlap(const std::vector<Range>& a, const std::vector<Range>& b) {
    for (const Range& x : a)
        for (const Range& y : b)
            if (x.first < y.second && y.first < x.second) return true;
    return false;
}

// Each log with its hand's number, when the summary holds one per hand.
std::vector<std::pair<long long, const std::string*>> numbered_logs(const PySummary& p) {
    std::vector<std::pair<long long, const std::string*>> out;
    long long total = 0;
    for (const Range& r : p.ranges) total += r.second - r.first;
    if (static_cast<long long>(p.logs.size()) != total) return out;
    std::size_t i = 0;
    for (const Range& r : p.ranges)
        for (long long g = r.first; g < r.second; ++g) out.emplace_back(g, &p.logs[i++]);
    return out;
}

// The summary of two runs over disjoint hands of one seed and table: counts
// add up, the logs stand in hand order, the wall time spans both and the
// threads' times add up.
PySummary merged(const PySummary& a, const PySummary& b) {
    if (a.s.bot_names != b.s.bot_names) throw py::value_error("summaries of different bots do not merge");
    if (a.seed != b.seed)
        throw py::value_error("summaries of different seeds do not merge: " + std::to_string(a.seed) + " and " +
                              std::to_string(b.seed));
    if (!same_options(a.table, b.table)) throw py::value_error("summaries of different table options do not merge");
    if (overlap(a.ranges, b.ranges))
        throw py::value_error("summaries of overlapping hands do not merge: hands " + ranges_text(a.ranges) + " and " +
                              ranges_text(b.ranges));
    PySummary out = a;
    g::add_summary(out.s, b.s);
    out.ranges = joined(a.ranges, b.ranges);
    auto la = numbered_logs(a), lb = numbered_logs(b);
    out.logs.clear();
    if ((la.empty() && !a.logs.empty()) || (lb.empty() && !b.logs.empty())) {
        out.logs = a.logs;  // logs of some hands only: kept as they come
        out.logs.insert(out.logs.end(), b.logs.begin(), b.logs.end());
    } else {
        la.insert(la.end(), lb.begin(), lb.end());
        std::sort(la.begin(), la.end());
        for (const auto& l : la) out.logs.push_back(*l.second);
    }
    const bool a_empty = a.ranges.empty(), b_empty = b.ranges.empty();
    out.started = a_empty ? b.started : b_empty ? a.started : std::min(a.started, b.started);
    out.ended = a_empty ? b.ended : b_empty ? a.ended : std::max(a.ended, b.ended);
    out.s.seconds = std::max(0.0, out.ended - out.started);
    out.s.thread_seconds = a.s.thread_seconds + b.s.thread_seconds;
    out.s.stopped = a.s.stopped || b.s.stopped;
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

py::tuple summary_state(const PySummary& p) {
    py::list ranges;
    for (const Range& r : p.ranges) ranges.append(py::make_tuple(r.first, r.second));
    return py::make_tuple(summary_dict(p.s), p.logs, p.seed, options_state(p.table), ranges, p.started, p.ended,
                          p.s.seconds, p.s.thread_seconds, p.s.stopped);
}

PySummary summary_from_state(const py::tuple& t) {
    if (t.size() != 10) throw py::value_error("not a Summary pickled by this version of tilpet");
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
    out.logs = t[1].cast<std::vector<std::string>>();
    out.seed = seed_arg(t[2]);
    out.table = options_from_state(t[3]);
    for (const auto& r : t[4].cast<std::vector<std::pair<long long, long long>>>()) {
        if (r.first < 0 || r.second < r.first) throw py::value_error("a damaged Summary pickle: a bad hand range");
        out.ranges.push_back(r);
    }
    out.started = t[5].cast<double>();
    out.ended = t[6].cast<double>();
    s.seconds = t[7].cast<double>();
    s.thread_seconds = t[8].cast<double>();
    s.stopped = t[9].cast<bool>();
    return out;
}

// A failed run as the Python exception of its cause, the hands finished
// before it kept as the exception's `summary`.
[[noreturn]] void raise_failure(PySummary&& failed) {
    PyObject* type = PyExc_RuntimeError;
    if (failed.s.failure == g::SelfplayFailure::Memory) type = PyExc_MemoryError;
    if (failed.s.failure == g::SelfplayFailure::Options) type = PyExc_ValueError;
    const std::string message = failed.s.error;
    py::object error = py::reinterpret_borrow<py::object>(type)(message);
    error.attr("summary") = py::cast(std::move(failed));
    PyErr_SetObject(type, error.ptr());
    throw py::error_already_set();
}

// Plays with the interpreter lock released. A run whose seats are all the
// library's bots plays on a thread of its own while this (the interpreter's)
// thread wakes every 50 ms for the signal handlers, so Ctrl-C stops it. A
// run with Python seats plays here, on one thread whatever `jobs`: every
// decision of theirs needs the interpreter, which one thread at a time may
// hold, and threads taking turns at it are slower than one thread alone;
// the signal handlers run at each Python decision.
g::SelfplaySummary play(const g::SelfplayOptions& o, RunControl& control, bool python_seats) {
    if (python_seats) {
        g::SelfplayOptions one = o;
        one.jobs = 1;
        py::gil_scoped_release release;
        return g::selfplay(one);
    }
    g::SelfplaySummary result;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread runner;
    try {
        runner = std::thread([&] {
            g::SelfplaySummary r = g::selfplay(o);
            std::lock_guard<std::mutex> lock(mutex);
            result = r;
            done = true;
            finished.notify_all();
        });
    } catch (const std::system_error&) {
        // No thread to spare: play here, where only the end of the run
        // reaches the signal handlers.
        py::gil_scoped_release release;
        return g::selfplay(o);
    }
    for (;;) {
        {
            py::gil_scoped_release release;
            std::unique_lock<std::mutex> lock(mutex);
            if (finished.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; })) break;
        }
        control.check_signals();
        if (control.stop) break;
    }
    py::gil_scoped_release release;
    runner.join();
    return result;
}

PySummary run_selfplay(py::handle games_arg, py::handle seed_arg_, py::handle bots, py::handle jobs_arg, bool logs,
                       py::handle first_arg, const g::TableOptions& table) {
    const long long games = integer_arg(games_arg, "games", 0, LLONG_MAX);
    const std::uint64_t seed = seed_arg(seed_arg_);
    const int jobs = static_cast<int>(integer_arg(jobs_arg, "jobs", 1, 1024));
    const long long first_game = integer_arg(first_arg, "first_game", 0, LLONG_MAX);
    if (games > 0 && first_game > LLONG_MAX - (games - 1))
        throw py::value_error("first_game + games - 1, the last hand's number, must be at most 2**63 - 1");
    RunControl control;
    SeatBots seats(bots, &control);
    g::SelfplayOptions o;
    o.games = games;
    o.first_game = first_game;
    o.seed = seed;
    o.jobs = jobs;
    o.table = table;
    o.bot_names = seats.names;
    o.stop = &control.stop;
    for (int s = 0; s < g::kSeats; ++s)
        if (seats.python[s]) o.bots[s] = [&seats, s] { return seats.make(s); };
    PySummary out;
    out.seed = seed;
    out.table = table;
    if (logs)
        o.on_log = [&out](long long, std::string_view log) {
            out.logs.emplace_back(log);  // std::bad_alloc stops the run as out of memory
            return true;
        };
    out.started = epoch_now();
    out.s = play(o, control, seats.any_python());
    out.ended = out.started + out.s.seconds;
    if (out.s.games) out.ranges.push_back({first_game, first_game + out.s.games});
    if (control.interrupt) {
        // The exception of the signal (KeyboardInterrupt) carries the
        // summary of the hands played before it.
        std::unique_ptr<py::error_already_set> e = std::move(control.interrupt);
        py::setattr(e->value(), "summary", py::cast(std::move(out)));
        throw std::move(*e);
    }
    seats.raise_if_failed();
    if (!out.s.ok()) raise_failure(std::move(out));
    return out;
}
}  // namespace

void bind_selfplay(py::module_& m) {
    py::class_<PyBot>(m, "Bot",
                      "A bot of the library: Bot('random') or Bot('efficiency'). Call it as bot(observation, "
                      "legal_actions) for one of the legal actions.")
        .def(py::init([](const std::string& name) {
                 std::unique_ptr<g::Bot> b = g::make_bot(name);
                 if (!b) throw py::value_error("no bot named '" + name + "' (known: " + known_bots() + ")");
                 return PyBot{std::move(b), name};
             }),
             py::arg("name"))
        .def_readonly("name", &PyBot::name, "The bot's name.")
        .def("__repr__", [](const PyBot& b) { return "Bot(" + py::repr(py::str(b.name)).cast<std::string>() + ")"; })
        .def("reset", [](PyBot& b, py::handle seed) { b.bot->reset(seed_arg(seed)); }, py::arg("seed"),
             "Seeds the bot's own choices before a hand.")
        .def(
            "__call__",
            [](PyBot& b, const g::Observation& obs, const std::vector<g::Action>& legal) {
                if (legal.empty()) throw py::value_error("legal_actions must hold at least one action");
                if (legal.size() > g::kMaxActions) throw py::value_error("legal_actions holds at most 24 actions");
                return b.bot->act(obs, legal.data(), static_cast<int>(legal.size()));
            },
            py::arg("observation"), py::arg("legal_actions"), "One of the legal actions.");
    m.def("bot_names", &g::bot_names, "The names of the library's bots.");

    m.def(
        "play_hand",
        [](PyTable& t, py::handle seed, py::handle bots) {
            const std::uint64_t s = seed_arg(seed);
            SeatBots seats(bots, nullptr);
            std::unique_ptr<g::Bot> owned[g::kSeats];
            g::Bot* raw[g::kSeats];
            for (int i = 0; i < g::kSeats; ++i) {
                owned[i] = seats.make(i);
                raw[i] = owned[i].get();
            }
            long long faults = 0;
            int steps;
            {
                py::gil_scoped_release release;
                steps = g::play_hand(t.table, s, t.options, raw, &faults);
            }
            seats.raise_if_failed();
            if (!t.table.finished())
                throw std::runtime_error("the hand did not end: a bot changed the table it was playing on "
                                      "(reset, step or replay); a bot only returns its choice");
            return py::make_tuple(steps, faults);
        },
        py::arg("table"), py::arg("seed"), py::arg("bots"),
        "Plays one hand to its end; bots are names or callables f(observation, legal_actions). "
        "Returns (decisions taken, illegal actions replaced).");

    py::class_<PySummary>(m, "Summary",
                          "What a self-play run counted, and of which hands: the seed, the table options and "
                          "the hand numbers. Summaries of disjoint hands of one run add up with `+`; "
                          "overlapping hands or another seed are refused (ValueError).")
        .def_property_readonly("games", [](const PySummary& p) { return p.s.games; }, "Hands played.")
        .def_property_readonly("draws", [](const PySummary& p) { return p.s.draws; }, "Hands the wall ran out on.")
        .def_property_readonly("steps", [](const PySummary& p) { return p.s.steps; }, "Decisions taken.")
        .def_property_readonly("seed", [](const PySummary& p) { return p.seed; }, "The run's seed.")
        .def_property_readonly("first_game", [](const PySummary& p) -> std::optional<long long> {
            if (p.ranges.empty()) return std::nullopt;
            return p.ranges.front().first;
        }, "The number of the first hand played, or None for none.")
        .def_property_readonly("hand_ranges", [](const PySummary& p) {
            py::list out;
            for (const Range& r : p.ranges) out.append(py::module_::import("builtins").attr("range")(r.first, r.second));
            return out;
        }, "The hand numbers played, as disjoint ranges in order (one for a single run).")
        .def_property_readonly("stopped", [](const PySummary& p) { return p.s.stopped; },
                               "Whether the run was stopped (Ctrl-C, a failing bot) before its last hand.")
        .def_property_readonly("seconds", [](const PySummary& p) { return p.s.seconds; },
                               "Wall-clock time of the run; merged, from the first part's start to the last "
                               "part's end.")
        .def_property_readonly("thread_seconds", [](const PySummary& p) { return p.s.thread_seconds; },
                               "The playing threads' time, summed over threads and merged parts.")
        .def_property_readonly("steps_per_second", [](const PySummary& p) { return p.s.steps_per_second(); },
                               "steps / seconds: the run's rate.")
        .def_readwrite("logs", &PySummary::logs, "One JSON-lines log per hand, in game order, when asked for.")
        .def("counts", [](const PySummary& p) { return summary_dict(p.s); },
             "Every count as a dict: equal for the same hands whatever the threads or shards.")
        .def("json", [](const PySummary& p) { return g::summary_json(p.s); }, "The command's JSON summary.")
        .def("__add__", &merged, py::arg("other"), "The summary of both runs' hands (see the class).")
        .def("__repr__", [](const PySummary& p) {
            return "Summary(games=" + std::to_string(p.s.games) + ", draws=" + std::to_string(p.s.draws) +
                   ", steps=" + std::to_string(p.s.steps) + ", seed=" + std::to_string(p.seed) + ", hands=" +
                   ranges_text(p.ranges) + ")";
        })
        .def("__copy__", [](const PySummary& p) { return p; }, "A copy.")
        .def("__deepcopy__", [](const PySummary& p, py::handle) { return p; }, py::arg("memo"), "A copy.")
        .def(py::pickle(&summary_state, &summary_from_state));

    m.def("selfplay",
          [](py::handle games, py::handle seed, py::handle bots, py::handle jobs, bool logs, py::handle first_game,
             const std::string& rules, bool honours, bool flowers, py::handle dealer, bool bonuses) {
              return run_selfplay(games, seed, bots, jobs, logs, first_game,
                                  table_options(rules, honours, flowers, seat_arg(dealer, "dealer"), bonuses));
          },
          py::arg("games") = 1000, py::arg("seed") = 1,
          py::arg("bots") = std::vector<std::string>{"efficiency", "random", "efficiency", "efficiency"},
          py::arg("jobs") = 1, py::arg("logs") = false, py::arg("first_game") = 0, py::arg("rules") = "standard",
          py::arg("honours") = true, py::arg("flowers") = false, py::arg("dealer") = 0,
          py::arg("opening_bonuses") = true,
          "Plays hands first_game .. first_game + games - 1 of the seed, with the command's defaults "
          "(1000 hands, seed 1, efficiency, random, efficiency, efficiency), and returns their Summary.\n\n"
          "The library's bots play on `jobs` C++ threads (1 to 1024) with the interpreter lock released; "
          "the counts do not depend on `jobs`. A Python bot (a callable f(observation, legal_actions)) "
          "needs the interpreter for each decision, so a run with one plays on one thread whatever "
          "`jobs` (more would only wait for each other). Ctrl-C stops the run within a fraction of a "
          "second: the hands in play finish, and the KeyboardInterrupt carries the Summary of the hands "
          "played as its `summary`. A Python bot's exception stops the run the same way and is raised.");
}

}  // namespace tilpet::python
