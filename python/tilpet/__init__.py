"""Mahjong tile logic: hands in notation, judgement, complete answers and the table engine.

Everything is implemented in the extension module ``tilpet._tilpet``; this
package re-exports it under its own name. Types are described in
``__init__.pyi``.
"""
try:
    import numpy as _numpy  # noqa: F401 - every array the module returns is one
except ImportError as _missing:
    raise ImportError("tilpet needs NumPy (Debian: python3-numpy; pip: numpy)") from _missing

from . import _tilpet
from ._tilpet import *  # noqa: F401,F403
from ._tilpet import __version__  # noqa: F401
from ._adapters import SeatEnv, TableEnv  # noqa: F401

# The classes are the package's: tilpet.Tile, not tilpet._tilpet.Tile, in
# reprs, help and pickles.
for _name in dir(_tilpet):
    _value = getattr(_tilpet, _name)
    if isinstance(_value, type) and _value.__module__ == _tilpet.__name__:
        _value.__module__ = __name__
SeatEnv.__module__ = TableEnv.__module__ = __name__
del _name, _value
