// The table engine's pieces shared by the environment and self-play
// bindings.
#ifndef TILPET_PYTHON_TABLE_BINDINGS_H
#define TILPET_PYTHON_TABLE_BINDINGS_H

#include "bindings.h"

#include <tilpet/game.h>

#include <optional>
#include <string>

namespace tilpet::python {

namespace g = tilpet::game;

// A Table and the scratch its Python methods reuse.
struct PyTable {
    g::Table table;
    g::TableOptions options;
    g::Action legal[g::kMaxActions];

    // The legal actions of the seat (None: the one to act) into `legal`.
    int legal_of(py::handle seat);
    // The seat to observe (None: the one to act); ValueError for none.
    int observer(py::handle seat) const;
    // An action id stands for the legal action of to_act with that id.
    g::Action by_id(int id);
    // An Action, or any integer-like action id (a NumPy integer too).
    g::Action action_argument(py::handle action);
    // Takes the action or throws IllegalAction; the table is then unchanged.
    void step(const g::Action& a);
};

g::TableOptions table_options(const std::string& rules, bool honours, bool flowers, int dealer,
                              bool opening_bonuses);

// Table options as (rules, honours, flowers, dealer, opening_bonuses), for
// pickles; checked on the way back.
py::tuple options_state(const g::TableOptions& o);
g::TableOptions options_from_state(const py::tuple& t);

// Python list of actions, each the one shared object of its action.
py::list action_list(const g::Action* legal, int n);

}  // namespace tilpet::python

#endif  // TILPET_PYTHON_TABLE_BINDINGS_H
