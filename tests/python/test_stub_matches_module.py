"""The type stub names exactly what the module offers."""
import ast
import inspect
import os

import tilpet

STUB = os.path.join(os.path.dirname(tilpet.__file__), "__init__.pyi")
# Aliases the stub defines for argument types; the module has no such names.
STUB_ONLY = {"TileLike", "HandLike", "RulesLike", "Visible", "ActionLike", "BotFunction", "BotLike"}


def stub_names():
    tree = ast.parse(open(STUB).read())
    top, members = set(), {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            top.add(node.name)
            members[node.name] = {n.name if isinstance(n, ast.FunctionDef) else n.target.id
                                  for n in node.body if isinstance(n, (ast.FunctionDef, ast.AnnAssign))}
        elif isinstance(node, ast.FunctionDef):
            top.add(node.name)
        elif isinstance(node, ast.AnnAssign):
            top.add(node.target.id)
        elif isinstance(node, ast.Assign):
            top.update(t.id for t in node.targets)
    return top - STUB_ONLY, members


def public(names):
    return {n for n in names if not n.startswith("_")}


def test_stub_lists_every_public_name():
    top, _ = stub_names()
    assert top - {"__version__"} == public(dir(tilpet)) - {"annotations"}


def test_stub_lists_every_class_member():
    _, members = stub_names()
    for name, stubbed in members.items():
        cls = getattr(tilpet, name)
        if issubclass(cls, Exception):
            continue
        offered = public(n for n, _ in inspect.getmembers(cls)) - public(dir(object))
        if "__dict__" in vars(cls):  # a Python class: what its instances hold is offered too
            offered |= public(vars(cls()))
        assert public(stubbed) == offered, name
