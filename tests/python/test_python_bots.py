"""Bots from Python: library bots called from Python, Python functions as seats."""
import pytest

import tilpet

BOTS = ["efficiency", "random", "random", "random"]


def first_legal(obs, legal):
    return legal[0]


def test_python_bot_plays_a_hand_to_its_end():
    table = tilpet.Table()
    seen = []

    def bot(obs, legal):
        seen.append((obs.seat, obs.to_act, len(legal)))
        assert obs.seat == obs.to_act and all(a.seat == obs.seat for a in legal)
        wins = [a for a in legal if a.kind.endswith("win")]
        return (wins or legal)[-1]

    steps, faults = tilpet.play_hand(table, 9, [bot] * 4)
    assert table.finished and faults == 0
    assert steps == table.steps == len(seen) > 0


def test_library_bot_through_python_equals_the_bot_in_cpp():
    # The efficiency bot called back through Python sees the same
    # observations and legal actions as in C++, so it plays the same hands.
    wrapped = tilpet.Bot("efficiency")
    through_python = tilpet.selfplay(30, seed=4, bots=[lambda o, l: wrapped(o, l)] + BOTS[1:], jobs=2)
    in_cpp = tilpet.selfplay(30, seed=4, bots=BOTS)
    counts = through_python.counts()
    assert counts.pop("bots")[0] == "python"
    expected = in_cpp.counts()
    expected.pop("bots")
    assert counts == expected
    assert expected["games"] == 30 and sum(expected["wins"]) > 0


def test_python_bot_may_answer_an_action_id():
    by_id = tilpet.selfplay(30, seed=2, bots=[lambda o, l: l[0].id] * 4)
    by_action = tilpet.selfplay(30, seed=2, bots=[first_legal] * 4)
    assert by_id.counts() == by_action.counts()
    assert by_id.counts()["faults"] == 0


def test_bot_faults_and_errors():
    # A bot answering no legal action forfeits each choice to the first
    # legal one: it plays as a first-legal bot, every decision a fault.
    wrong = tilpet.selfplay(5, seed=1, bots=[lambda o, l: tilpet.ACTION_IDS] + ["random"] * 3, logs=True)
    first = tilpet.selfplay(5, seed=1, bots=[first_legal] + ["random"] * 3, logs=True)
    assert wrong.logs == first.logs
    assert wrong.counts()["faults"] > 0 and first.counts()["faults"] == 0

    table = tilpet.Table()

    def broken(obs, legal):
        raise KeyError("bot failed")

    with pytest.raises(KeyError, match="bot failed"):
        tilpet.selfplay(10, seed=1, bots=["random", broken, "random", "random"], jobs=3)
    with pytest.raises(KeyError):
        tilpet.play_hand(table, 1, [broken] * 4)
    with pytest.raises(TypeError, match="bot"):
        tilpet.selfplay(2, seed=1, bots=[lambda o, l: "discard"] + ["random"] * 3)
    with pytest.raises(ValueError):
        tilpet.selfplay(1, bots=["random", "nobody", "random", "random"])
    with pytest.raises(ValueError):
        tilpet.selfplay(1, bots=["random"] * 3)


def test_library_bots_choose_a_legal_action():
    table = tilpet.Table()
    bots = [tilpet.Bot(name) for name in tilpet.bot_names()]
    for seed in range(5):
        table.reset(seed)
        for b in bots:
            b.reset(seed)
        while not table.finished:
            legal = table.legal_actions()
            choice = bots[table.to_act % len(bots)](table.observation(), legal)
            assert choice in legal
            table.step(choice)
    with pytest.raises(ValueError):
        tilpet.Bot("nobody")


def test_a_failing_bot_ends_a_long_run_after_the_hands_in_play():
    calls = []

    def fails_late(obs, legal):
        calls.append(1)
        if len(calls) == 500:
            raise KeyError("bot failed late")
        return legal[0]

    with pytest.raises(KeyError, match="failed late"):
        tilpet.selfplay(3_000_000, seed=1, bots=["random", fails_late, "random", "random"], jobs=4)
    # The hand in play is finished with its first legal actions, no further hand is started.
    assert len(calls) == 500


def test_python_seats_play_the_same_hands_whatever_the_threads():
    bots = ["efficiency", lambda o, legal: legal[-1], "random", lambda o, legal: legal[0].id]
    one = tilpet.selfplay(60, seed=9, bots=bots, jobs=1, logs=True)
    for jobs in (2, 8):
        many = tilpet.selfplay(60, seed=9, bots=bots, jobs=jobs, logs=True)
        assert many.counts() == one.counts() and many.logs == one.logs
