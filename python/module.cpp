// The tilpet Python module: tiles and hands in notation, the rule object's
// judgement, the complete answers, the table engine and self-play.
#include "bindings.h"

namespace tilpet::python {
namespace {

// Python exception types live as long as the interpreter's module; the
// translator reaches them through these (set once at import).
PyObject* notation_error = nullptr;
PyObject* illegal_action_error = nullptr;

PyObject* new_error(py::module_& m, const char* name, const char* doc) {
    const std::string qualified = std::string("tilpet.") + name;
    PyObject* type = PyErr_NewExceptionWithDoc(qualified.c_str(), doc, PyExc_ValueError, nullptr);
    if (!type) throw py::error_already_set();
    m.add_object(name, py::handle(type));
    return type;
}

void translate(std::exception_ptr p) {
    try {
        if (p) std::rethrow_exception(p);
    } catch (const NotationFailure& e) {
        py::object error = py::reinterpret_borrow<py::object>(notation_error)(e.what());
        error.attr("kind") = e.kind;
        error.attr("offset") = e.offset;
        PyErr_SetObject(notation_error, error.ptr());
    } catch (const IllegalAction& e) {
        PyErr_SetString(illegal_action_error, e.what());
    }
}

}  // namespace

void bind_errors(py::module_& m) {
    notation_error = new_error(m, "NotationError",
                               "Text that is no valid tile notation. `kind` names the error class "
                               "(e.g. 'unknown_letter'), `offset` is the 0-based byte offset.");
    illegal_action_error = new_error(m, "IllegalActionError",
                                     "An action the table does not allow now; the table is unchanged.");
    py::register_exception_translator(translate);
}

}  // namespace tilpet::python

PYBIND11_MODULE(_tilpet, m) {
    namespace tp = tilpet::python;
    m.doc() = "Mahjong tile logic: hands in notation, judgement, complete answers, the table engine.";
    m.attr("__version__") = TILPET_VERSION;
    tp::bind_errors(m);
    tp::bind_rules(m);
    tp::bind_answers(m);
    tp::bind_fans(m);
    tp::bind_game(m);
    tp::bind_selfplay(m);
}
