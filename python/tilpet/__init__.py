"""Mahjong tile logic: hands in notation, judgement, complete answers and the table engine.

Everything is implemented in the extension module ``tilpet._tilpet``; this
package re-exports it. Types are described in ``__init__.pyi``.
"""
from ._tilpet import *  # noqa: F401,F403
from ._tilpet import __version__  # noqa: F401
