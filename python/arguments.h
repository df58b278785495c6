// Arguments taken from Python as a bot author writes them: any integer-like
// object (int, a NumPy integer, anything with __index__), and errors that
// name the argument and say what it must be.
#ifndef TILPET_PYTHON_ARGUMENTS_H
#define TILPET_PYTHON_ARGUMENTS_H

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

namespace tilpet::python {

namespace py = pybind11;

// The type name of a value, for messages: "bytes", "numpy.float64".
inline std::string type_name(py::handle v) {
    const py::handle type = py::type::handle_of(v);
    const std::string module = py::str(type.attr("__module__"));
    const std::string name = py::str(type.attr("__qualname__"));
    return module == "builtins" ? name : module + "." + name;
}

// Raises a Python exception of the type with the message.
[[noreturn]] inline void raise(PyObject* type, const std::string& message) {
    PyErr_SetString(type, message.c_str());
    throw py::error_already_set();
}

// operator.index(v) as a Python int; TypeError naming the argument when v
// is not integer-like (a float, a str, None).
inline py::int_ integer_of(py::handle v, const char* name) {
    PyObject* n = PyNumber_Index(v.ptr());
    if (!n) {
        PyErr_Clear();
        throw py::type_error(std::string(name) + " must be an integer, not " + type_name(v));
    }
    return py::reinterpret_steal<py::int_>(n);
}

// An integer in [low, high]: ValueError outside it, or OverflowError when
// the value does not even fit 64 bits (the bound named either way).
inline long long integer_arg(py::handle v, const char* name, long long low, long long high) {
    const py::int_ n = integer_of(v, name);
    int overflow = 0;
    const long long x = PyLong_AsLongLongAndOverflow(n.ptr(), &overflow);
    const std::string range = std::string(name) + " must be " + std::to_string(low) + " to " + std::to_string(high) +
                              ", not " + std::string(py::str(py::handle(n)));
    if (overflow) raise(PyExc_OverflowError, range);
    if (x < low || x > high) throw py::value_error(range);
    return x;
}

// A seed: any integer 0 to 2**64 - 1; OverflowError outside.
inline std::uint64_t seed_arg(py::handle v, const char* name = "seed") {
    const py::int_ n = integer_of(v, name);
    const unsigned long long x = PyLong_AsUnsignedLongLong(n.ptr());
    if (PyErr_Occurred()) {
        PyErr_Clear();
        raise(PyExc_OverflowError, std::string(name) + " must be 0 to 2**64 - 1, not " + std::string(py::str(py::handle(n))));
    }
    return x;
}

// A seat 0 to 3.
inline int seat_arg(py::handle v, const char* name = "seat") { return static_cast<int>(integer_arg(v, name, 0, 3)); }

}  // namespace tilpet::python

#endif  // TILPET_PYTHON_ARGUMENTS_H
