"""Table.clone() and copies play on apart from their source; every value of a game pickles."""
import copy
import pickle
import random

import pytest

import tilpet


def replayed(seed, actions, **options):
    """A fresh table dealt from the seed, the actions taken one by one."""
    t = tilpet.Table(**options)
    t.reset(seed)
    for a in actions:
        t.step(a)
    return t


def play_on(table, rng, taken, limit=None):
    while not table.finished and (limit is None or len(taken) < limit):
        a = rng.choice(table.legal_actions())
        table.step(a)
        taken.append(a)


@pytest.mark.parametrize("make", [lambda t: t.clone(), copy.copy, copy.deepcopy, lambda t: pickle.loads(pickle.dumps(t))],
                         ids=["clone", "copy", "deepcopy", "pickle"])
@pytest.mark.parametrize("options", [{}, {"rules": "dorvan", "flowers": True, "dealer": 2}], ids=["standard", "dorvan"])
def test_a_copy_and_its_source_played_apart_equal_fresh_replays(make, options):
    for seed in (3, 41, 2**64 - 5):
        source = tilpet.Table(**options)
        source.reset(seed)
        prefix = []
        play_on(source, random.Random(seed), prefix, limit=25)
        branch = make(source)
        assert branch.events() == source.events() and branch.to_act == source.to_act
        mine, theirs = list(prefix), list(prefix)
        play_on(source, random.Random(1), mine)
        play_on(branch, random.Random(2), theirs)
        assert mine != theirs, "the two lines should differ"
        for table, line in ((source, mine), (branch, theirs)):
            fresh = replayed(seed, line, **options)
            assert table.events() == fresh.events()
            assert table.log() == fresh.log() and table.result.scores == fresh.result.scores
        # The copy keeps the options of the next deal too.
        source.reset(5)
        branch.reset(5)
        assert source.events() == branch.events()


def test_observations_actions_results_and_summaries_pickle_and_copy():
    t = tilpet.Table()
    t.reset(17)
    observations, actions = [], []
    while not t.finished:
        observations.append(t.observation())
        actions.extend(t.legal_actions())
        t.step(t.legal_actions()[0])
    for o in observations[::7]:
        for back in (pickle.loads(pickle.dumps(o)), copy.copy(o), copy.deepcopy(o)):
            assert repr(back) == repr(o) and (back.array() == o.array()).all()
            assert back.hand == o.hand and back.unseen == o.unseen and back.seats[1].discards == o.seats[1].discards
    for a in set(actions):
        assert pickle.loads(pickle.dumps(a)) == a and copy.deepcopy(a) == a and hash(copy.copy(a)) == hash(a)
    r = pickle.loads(pickle.dumps(t.result))
    assert repr(r) == repr(t.result) and r.scores == t.result.scores and r.kinds == t.result.kinds
    run = tilpet.selfplay(6, seed=4, logs=True)
    for back in (pickle.loads(pickle.dumps(run)), copy.copy(run), copy.deepcopy(run)):
        assert back.counts() == run.counts() and back.logs == run.logs
        assert (back.seed, back.hand_ranges, back.seconds) == (run.seed, run.hand_ranges, run.seconds)


def test_damaged_pickles_are_refused():
    t = tilpet.Table()
    t.reset(2)
    t.step(t.legal_actions()[0])
    cls, state = t.__reduce_ex__(2)[1][0], t.__getstate__()
    options, dealt, seed, taken, wall = state
    o = t.observation(0)
    o_format, o_bytes = o.__getstate__()
    damaged = [
        (tilpet.Table, (options, dealt, seed, taken[:-1], wall)),
        (tilpet.Table, (options, dealt, seed, bytes([0, 3, 0, 0, 0]), wall)),  # not seat 3's turn
        (tilpet.Table, (options, dealt, seed, taken, b"\x00\x00")),
        (tilpet.Observation, (o_format, o_bytes[:-1])),
        (tilpet.Observation, (o_format + 1, o_bytes)),
        (tilpet.Action, (0, 9, 0, 0, 0)),
        (tilpet.Action, (0, 0, 0, 0, 3)),
    ]
    # Any one byte set past its range (a count, a bool, a seat): either
    # refused, or every count still within its array when read.
    refused = 0
    for offset in range(len(o_bytes)):
        trial = bytearray(o_bytes)
        trial[offset] = 0x7F
        back = tilpet.Observation.__new__(tilpet.Observation)
        try:
            back.__setstate__((o_format, bytes(trial)))
        except ValueError:
            refused += 1
            continue
        assert all(len(s.discards) <= 136 and len(s.melds) <= 4 for s in back.seats)
        assert len(back.hand.concealed) <= 13 and back.array().shape == (13, 34)
    assert refused > 300
    for kind, bad in damaged:
        obj = kind.__new__(kind)
        with pytest.raises(ValueError):
            obj.__setstate__(bad)
    assert cls is tilpet.Table
