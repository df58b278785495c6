"""A Summary keeps its seed, table and hands, merges only disjoint hands of one run, and its times."""
import json
import subprocess

import pytest

import tilpet

RANDOM = ["random"] * 4


def test_defaults_are_the_command_defaults(command):
    out = subprocess.run([command, "selfplay", "--games", "40", "--json"], check=True, capture_output=True, text=True)
    expected = json.loads(out.stdout)
    got = json.loads(tilpet.selfplay(40).json())
    for key in ("seconds", "steps_per_second"):
        got.pop(key), expected.pop(key)
    assert got == expected and got["bots"] == ["efficiency", "random", "efficiency", "efficiency"]
    assert tilpet.selfplay(40).seed == 1


def test_merges_of_disjoint_hands_in_any_order_equal_the_whole_run():
    whole = tilpet.selfplay(90, seed=3, bots=RANDOM, logs=True)
    a, b, c = (tilpet.selfplay(n, seed=3, bots=RANDOM, first_game=f, logs=True) for f, n in [(0, 30), (30, 25), (55, 35)])
    for merged in (a + b + c, c + a + b, (b + c) + a, c + (b + a)):
        assert merged.counts() == whole.counts() and merged.logs == whole.logs
        assert merged.hand_ranges == [range(0, 90)] and merged.first_game == 0
    gap = a + c
    assert gap.hand_ranges == [range(0, 30), range(55, 90)] and gap.games == 65
    assert (gap + b).hand_ranges == [range(0, 90)]
    assert (tilpet.selfplay(0, seed=3, bots=RANDOM) + a).hand_ranges == [range(0, 30)]


@pytest.mark.parametrize("other, words", [
    (dict(games=3, seed=1), "overlapping hands"),
    (dict(games=3, seed=1, first_game=2), "overlapping hands"),
    (dict(games=3, seed=2, first_game=3), "different seeds"),
    (dict(games=3, seed=1, first_game=3, rules="dorvan"), "different table options"),
    (dict(games=3, seed=1, first_game=3, flowers=True), "different table options"),
    (dict(games=3, seed=1, first_game=3, bots=["random", "efficiency", "random", "random"]), "different bots"),
])
def test_merges_of_other_runs_or_the_same_hands_are_refused(other, words):
    a = tilpet.selfplay(3, seed=1, bots=RANDOM)
    other.setdefault("bots", RANDOM)
    with pytest.raises(ValueError, match=words):
        a + tilpet.selfplay(**other)


def test_wall_time_spans_the_run_and_thread_time_adds_up():
    # Enough hands that starting the threads is a small share of the run,
    # however fast the bots play.
    run = tilpet.selfplay(1600, seed=2, bots=["efficiency"] * 4, jobs=4)
    assert run.seconds > 0 and run.steps_per_second == pytest.approx(run.steps / run.seconds)
    # Four threads busy for most of the run: their time exceeds the wall time.
    assert run.thread_seconds > 2 * run.seconds
    a = tilpet.selfplay(50, seed=2, bots=RANDOM)
    b = tilpet.selfplay(50, seed=2, bots=RANDOM, first_game=50)
    merged = a + b
    assert merged.thread_seconds == pytest.approx(a.thread_seconds + b.thread_seconds)
    # b ran after a: the merged wall time spans both, not less than their sum.
    assert merged.seconds >= a.seconds + b.seconds - 1e-6
    assert merged.steps_per_second == pytest.approx(merged.steps / merged.seconds)
