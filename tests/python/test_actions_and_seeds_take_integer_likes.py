"""Ids, seeds and seats are taken from anything operator.index takes, NumPy integers included."""
import operator

import numpy as np
import pytest

import tilpet


class Index:
    """Integer-like without being an int."""

    def __init__(self, n):
        self.n = n

    def __index__(self):
        return self.n


def dealt(seed=3):
    t = tilpet.Table()
    t.reset(seed)
    return t


@pytest.mark.parametrize("convert", [int, np.int64, np.int32, np.uint8, np.intp, Index],
                         ids=["int", "int64", "int32", "uint8", "intp", "__index__"])
def test_an_id_in_any_integer_form_takes_the_same_action(convert):
    by_action, by_id = dealt(), dealt()
    while not by_action.finished:
        action = by_action.legal_actions()[-1]
        by_action.step(action)
        by_id.step(convert(action.id))
    assert by_id.events() == by_action.events()


def test_the_ids_of_a_mask_step_as_they_come_from_numpy():
    t = dealt(4)
    while not t.finished:
        t.step(np.flatnonzero(t.legal_mask())[0])
    assert t.result.finished


def test_seeds_and_seats_from_numpy():
    a, b = tilpet.Table(), tilpet.Table()
    a.reset(np.uint64(2**64 - 1))
    b.reset(2**64 - 1)
    assert a.events() == b.events()
    seat = np.int8(a.to_act)
    assert a.legal_actions(seat) == a.legal_actions(int(seat))
    assert a.observation(np.int64(2)).seat == 2
    assert (tilpet.selfplay(np.int64(3), seed=np.uint32(9), jobs=np.int8(2)).counts()
            == tilpet.selfplay(3, seed=9).counts())


@pytest.mark.parametrize("bad, error", [(1.0, TypeError), ("3", TypeError), (None, TypeError),
                                        (np.float64(2), TypeError), (-1, tilpet.IllegalActionError),
                                        (tilpet.ACTION_IDS, tilpet.IllegalActionError), (2**70, OverflowError)])
def test_what_is_no_action_id_is_refused_and_changes_nothing(bad, error):
    t = dealt()
    before = t.events()
    with pytest.raises(error, match="action"):
        t.step(bad)
    assert t.events() == before and t.steps == 0


def test_a_python_bot_may_answer_with_a_numpy_id():
    numpy_ids = tilpet.selfplay(20, seed=2, bots=[lambda o, legal: np.int16(legal[0].id)] + ["random"] * 3)
    actions = tilpet.selfplay(20, seed=2, bots=[lambda o, legal: legal[0]] + ["random"] * 3)
    assert numpy_ids.counts() == actions.counts() and numpy_ids.counts()["faults"] == 0
    assert operator.index(np.int16(5)) == 5
