// The pieces of the tilpet Python module. Each file binds one layer and
// converts at the boundary: notation in and out, C++ error codes to Python
// exceptions, records to plain objects.
#ifndef TILPET_PYTHON_BINDINGS_H
#define TILPET_PYTHON_BINDINGS_H

#include <ctilpet.h>

#include <pybind11/pybind11.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace tilpet::python {

namespace py = pybind11;

// Thrown inside the module for text that is no valid notation; reaches
// Python as tilpet.NotationError (a ValueError) with the notation error's
// message, its class name as `kind` and its 0-based byte offset as `offset`.
struct NotationFailure : std::runtime_error {
    NotationFailure(const std::string& message, std::string kind_, std::size_t offset_)
        : std::runtime_error(message), kind(std::move(kind_)), offset(offset_) {}
    std::string kind;
    std::size_t offset;
};

// Thrown for an action the table refuses; reaches Python as
// tilpet.IllegalActionError (a ValueError). The table is left unchanged.
struct IllegalAction : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses one tile in notation, or throws NotationFailure.
Tilpet parse_one_tile(const std::string& text);

void bind_errors(py::module_& m);
void bind_rules(py::module_& m);
void bind_answers(py::module_& m);
void bind_fans(py::module_& m);  // fans_bindings.cpp
void bind_game(py::module_& m);
void bind_selfplay(py::module_& m);

}  // namespace tilpet::python

#endif  // TILPET_PYTHON_BINDINGS_H
