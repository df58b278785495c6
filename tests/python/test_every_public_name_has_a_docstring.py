"""help(tilpet.X) reads as a manual: every public class, function, method and property says what it is."""
import inspect
import re

import tilpet

# What object and the pickling machinery bring: not the module's to document.
INHERITED = set(dir(object)) | set(dir(ValueError)) | {"__getstate__", "__setstate__", "__reduce__", "__reduce_ex__"}


def own_text(doc, name):
    """The docstring without pybind's signature lines ("name(self, ...) -> T")."""
    lines = [line for line in (doc or "").splitlines()
             if not re.match(r"^\s*(\d+\. )?(%s)?\(.*\)( -> .*)?$" % re.escape(name), line)
             and line.strip() not in ("Overloaded function.", "")]
    return " ".join(lines).strip()


def public_members(cls):
    for name, member in inspect.getmembers(cls):
        if name.startswith("_") and name not in ("__init__", "__call__", "__add__"):
            continue
        if name in INHERITED and name != "__init__":
            continue
        yield name, member


def undocumented():
    missing = []
    for name in dir(tilpet):
        if name.startswith("_"):
            continue
        value = getattr(tilpet, name)
        if inspect.isclass(value):
            if not own_text(value.__doc__, name):
                missing.append(name)
            for member_name, member in public_members(value):
                if member_name == "__init__":
                    continue  # the class docstring says how to make one
                docs = [member.__doc__] + ([member.fget.__doc__] if isinstance(member, property) else [])
                if not any(own_text(doc, member_name) for doc in docs):
                    missing.append(f"{name}.{member_name}")
        elif callable(value) and not own_text(value.__doc__, name):
            missing.append(name)
    return missing


def test_every_public_name_says_what_it_is():
    assert undocumented() == []


def test_the_check_sees_a_missing_docstring():
    # The walk itself must catch a name without one.
    assert own_text("selfplay(games: int = 1000) -> tilpet.Summary\n", "selfplay") == ""
    assert own_text("selfplay(games: int = 1000) -> tilpet.Summary\n\nPlays hands.", "selfplay") == "Plays hands."
    assert own_text("(self: tilpet.Claims) -> bool\n", "pung") == ""
