"""The table environment from Python: invariants over seeded hands."""
import random

import numpy as np
import pytest

import tilpet

HANDS = 60
TILES = 136


def meld_tiles(m):
    return 4 if m.hidden else len(m.tiles)


def tiles_accounted(obs):
    """Every tile in exactly one place, as the observation counts them."""
    n = obs.wall_left
    for s in obs.seats:
        n += s.concealed_count + len(s.flowers) + sum(meld_tiles(m) for m in s.melds)
        n += sum(1 for claimed in s.claimed if not claimed)
    return n


def check_array(obs):
    a = obs.array()
    assert a.shape == tilpet.OBSERVATION_SHAPE and a.dtype == np.int16
    own = obs.seats[obs.seat]
    hand = obs.hand.concealed + ([obs.drawn] if obs.drawn else [])
    assert len(hand) == own.concealed_count
    assert list(a[0]) == [sum(1 for t in hand if face(t) == f) for f in range(34)]
    assert list(a[11]) == obs.unseen
    for r in range(4):
        seat = obs.seats[(obs.seat + r) % 4]
        assert a[6 + r].sum() == sum(1 for c in seat.claimed if not c)
        assert a[12][9 + r] == seat.concealed_count
        assert a[12][21 + r] == seat.score
    assert a[12][3] == obs.wall_left
    assert a[10].sum() == (obs.offered is not None)
    # Written in place into a caller's array, the same values.
    out = np.full(tilpet.OBSERVATION_SHAPE, 7, dtype=np.int16)
    assert obs.array(out) is not None and (out == a).all()


def public_part(table, observer):
    """What every seat sees alike, with seats counted from seat 0 again: the
    array less the observer's own tiles (rows 0 and 1, the unseen counts
    they change, and its own concealed kongs, which the others see hidden)."""
    a = table.observation_array(observer)
    for m in table.observation(observer).seats[observer].melds:
        if m.kind == "angang":
            a[2][face(m.tiles[0])] -= 4
    back = lambda r: (r - observer) % 4  # the row offset of absolute seat r
    absolute = lambda rel: -1 if rel < 0 else (rel + observer) % 4
    x = a[12]
    return (
        [a[2 + back(r)].tolist() for r in range(4)],
        [a[6 + back(r)].tolist() for r in range(4)],
        a[10].tolist(),
        # Not [1] (during an offer only the seat asked sees who is asked) nor
        # [7] (the observer's own decisions).
        [int(x[0]), absolute(x[2]), int(x[3]), int(x[4]), absolute(x[5]), int(x[6]), int(x[8])],
        [[int(x[base + back(r)]) for r in range(4)] for base in (9, 13, 17, 21, 25)],
    )


def face(t):
    return t.color * 9 + t.value if t.color < 3 else 27 + t.value


def play(table, seed, choose):
    table.reset(seed)
    while not table.finished:
        yield
        table.step(choose(table.legal_actions()))


@pytest.mark.parametrize("rules", ["standard", "dorvan"])
def test_invariants_hold_at_every_step(rules):
    rng = random.Random(5)
    table = tilpet.Table(rules=rules)
    steps = 0
    for seed in range(HANDS):
        for _ in play(table, seed, rng.choice):
            seat = table.to_act
            legal = table.legal_actions()
            assert legal and all(a.seat == seat for a in legal)
            assert all(table.legal_actions(s) == [] for s in range(4) if s != seat)
            assert table.legal_action_ids() == [a.id for a in legal]
            assert set(np.flatnonzero(table.legal_mask())) == {a.id for a in legal}
            for s in range(4):
                obs = table.observation(s)
                assert tiles_accounted(obs) == TILES
                # During an offer only the seat asked sees who is asked.
                assert obs.to_act == (seat if obs.phase != "claim" or s == seat else None)
                assert obs.rules == rules
                # Other seats' concealed kongs show no tiles.
                for other in range(4):
                    for m in obs.seats[other].melds:
                        assert m.hidden == (m.kind == "angang" and other != s)
                if steps % 7 == 0:
                    check_array(obs)
            # Beyond its own tiles no seat sees anything another does not.
            assert all(public_part(table, s) == public_part(table, 0) for s in range(1, 4))
            steps += 1
        assert table.result.finished
        assert table.legal_actions() == [] and table.to_act is None
    assert steps > HANDS * 20


def test_illegal_actions_raise_and_change_nothing():
    table = tilpet.Table()
    table.reset(11)
    other = tilpet.Table()
    other.reset(12)
    rng = random.Random(1)
    refused = 0
    while not table.finished:
        before = (table.events(), table.observation_array(table.to_act).tobytes())
        wrong = [a for s in range(4) for a in other.legal_actions(s)] + table.legal_actions((table.to_act + 1) % 4)
        for a in wrong:
            if a in table.legal_actions():
                continue
            with pytest.raises(tilpet.IllegalActionError):
                table.step(a)
            refused += 1
        with pytest.raises(tilpet.IllegalActionError):
            table.step(tilpet.ACTION_IDS)
        with pytest.raises(TypeError):
            table.step("discard")
        assert (table.events(), table.observation_array(table.to_act).tobytes()) == before
        table.step(rng.choice(table.legal_actions()))
        if not other.finished:
            other.step(other.legal_actions()[0])
    assert refused > 10
    with pytest.raises(tilpet.IllegalActionError, match="over"):
        table.step(0)


def test_same_seed_and_choices_give_the_same_hand_and_logs_replay():
    first, second, replayed = tilpet.Table(), tilpet.Table(), tilpet.Table()
    for seed in range(20):
        rng = random.Random(seed)
        for _ in play(first, seed, rng.choice):
            pass
        rng = random.Random(seed)
        # The same choices by action id.
        for _ in play(second, seed, lambda legal: rng.choice(legal).id):
            pass
        assert second.events() == first.events()
        replayed.replay(first.log())
        assert replayed.events() == first.events()
        assert replayed.result.scores == first.result.scores
    with pytest.raises(ValueError):
        replayed.replay("{not a log")



def test_observation_array_is_written_only_into_the_documented_array():
    table = tilpet.Table()
    table.reset(2)
    obs = table.observation()
    for wrong in (np.zeros((13, 34), np.int8), np.zeros((34, 13), np.int16).T, np.zeros((12, 34), np.int16)):
        with pytest.raises(ValueError, match="int16"):
            obs.array(wrong)
        assert not wrong.any()
    frozen = np.zeros(tilpet.OBSERVATION_SHAPE, np.int16)
    frozen.flags.writeable = False
    with pytest.raises(ValueError):
        table.observation_array(0, frozen)
