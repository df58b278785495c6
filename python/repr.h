// Concise reprs of the module's records: Name(field=value, ...), tiles in
// notation, flags written only when set.
#ifndef TILPET_PYTHON_REPR_H
#define TILPET_PYTHON_REPR_H

#include <tilpet/notation.h>

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

namespace tilpet::python {

class Repr {
public:
    explicit Repr(const char* name) : text_(std::string(name) + "(") {}

    // A part as written; positional when key is null.
    Repr& add(const char* key, const std::string& value) {
        if (parts_++) text_ += ", ";
        if (key) text_ += std::string(key) + "=";
        text_ += value;
        return *this;
    }
    Repr& flag(const char* key, bool on) { return on ? add(key, "True") : *this; }
    Repr& boolean(const char* key, bool on) { return add(key, on ? "True" : "False"); }
    Repr& number(const char* key, long long n) { return add(key, std::to_string(n)); }
    // Any value as Python writes it: strings quoted, None, lists.
    Repr& value(const char* key, pybind11::handle v) { return add(key, pybind11::repr(v).cast<std::string>()); }
    Repr& text(const char* key, const std::string& s) { return value(key, pybind11::str(s)); }
    Repr& tiles(const char* key, const std::vector<Tilpet>& t) { return text(key, notation::format_tiles(t)); }
    Repr& tile(const char* key, Tilpet t) { return text(key, notation::format_tile(t)); }

    std::string str() const { return text_ + ")"; }

private:
    std::string text_;
    int parts_ = 0;
};

}  // namespace tilpet::python

#endif  // TILPET_PYTHON_REPR_H
