"""Every refused argument names itself and what it must be."""
import pytest

import tilpet


def table():
    t = tilpet.Table()
    t.reset(1)
    return t


HAND = "123m456p789s1123z"
# (call, exception, words the message holds)
CASES = [
    (lambda: tilpet.judge(b"123m456p789s1122z"), TypeError, "hand must be a Hand or a str"),
    (lambda: tilpet.judge("123m456p789s1122z", 5), TypeError, "new_tile must be a Tile or a str"),
    (lambda: tilpet.discard_choices(HAND, b"5z"), TypeError, "drawn must be"),
    (lambda: tilpet.discard_choices(HAND, "5z", visible=[0] * 33), ValueError, "visible as counts holds 34"),
    (lambda: tilpet.discard_choices(HAND, "5z", visible=[2**40] * 34), ValueError, "count of visible must be 0 to 4"),
    (lambda: tilpet.discard_choices(HAND, "5z", visible=[5] + [0] * 33), ValueError, "count of visible must be 0 to 4"),
    (lambda: tilpet.discard_choices(HAND, "5z", visible=7), TypeError, "visible must be"),
    (lambda: tilpet.waits("1112345678999m", rules=3), TypeError, "rules must be"),
    (lambda: table().step(2**70), OverflowError, "action id must be 0 to 109"),
    (lambda: table().reset(-1), OverflowError, "seed must be 0 to 2**64 - 1"),
    (lambda: table().reset(2**64), OverflowError, "seed must be 0 to 2**64 - 1"),
    (lambda: tilpet.selfplay(2, seed=-1), OverflowError, "seed must be 0 to 2**64 - 1"),
    (lambda: tilpet.selfplay(2, seed=2**64), OverflowError, "seed must be 0 to 2**64 - 1"),
    (lambda: tilpet.selfplay(2, seed=1.5), TypeError, "seed must be an integer"),
    (lambda: tilpet.selfplay(3, seed=1, first_game=2**63 - 2, logs=True), ValueError, "first_game + games - 1"),
    (lambda: tilpet.selfplay(2, first_game=-1), ValueError, "first_game must be 0 to"),
    (lambda: tilpet.selfplay(-1), ValueError, "games must be 0 to"),
    (lambda: tilpet.selfplay(2, jobs=2000), ValueError, "jobs must be 1 to 1024"),
    (lambda: tilpet.selfplay(2, jobs=0), ValueError, "jobs must be 1 to 1024"),
    (lambda: tilpet.selfplay(2, bots="efficiency"), TypeError, "bots must be a sequence of four"),
    (lambda: tilpet.selfplay(2, bots=["random"] * 3), ValueError, "bots must hold four"),
    (lambda: tilpet.selfplay(2, bots=["random", 3, "random", "random"]), TypeError, "bots[1] must be"),
    (lambda: tilpet.selfplay(2, bots=["random", "best", "random", "random"]), ValueError, "bots[1]: no bot named"),
    (lambda: tilpet.selfplay(2, dealer=4), ValueError, "dealer must be 0 to 3"),
    (lambda: table().log(-1), ValueError, "game must be 0 to"),
    (lambda: table().observation(4), ValueError, "seat must be 0 to 3"),
    (lambda: table().legal_actions(2**65), OverflowError, "seat must be 0 to 3"),
    (lambda: tilpet.Bot("random").reset(-2), OverflowError, "seed must be"),
    (lambda: tilpet.play_hand(tilpet.Table(), 2**64, ["random"] * 4), OverflowError, "seed must be"),
]


@pytest.mark.parametrize("call, error, words", CASES, ids=[c[2] for c in CASES])
def test_refusals_say_which_argument_and_what_it_must_be(call, error, words):
    with pytest.raises(error) as raised:
        call()
    assert words in str(raised.value)
    assert "Unable to cast" not in str(raised.value) and "incompatible function arguments" not in str(raised.value)


def test_an_unknown_bot_is_told_the_library_bots():
    for make in (lambda: tilpet.Bot("best"), lambda: tilpet.selfplay(1, bots=["best"] * 4)):
        with pytest.raises(ValueError) as raised:
            make()
        assert all(name in str(raised.value) for name in tilpet.bot_names())


def test_the_last_hand_numbers_that_fit_are_taken_and_logged_as_themselves():
    run = tilpet.selfplay(2, seed=1, first_game=2**63 - 2, logs=True, bots=["random"] * 4)
    assert ['"game":%d,' % (2**63 - 2), '"game":%d,' % (2**63 - 1)] == [
        log.split("\n")[0][1:].split('"seed"')[0] for log in run.logs]


def test_numpy_missing_is_named_at_import():
    import subprocess
    import sys
    # A None in sys.modules makes "import numpy" fail as if it were not installed.
    run = subprocess.run([sys.executable, "-c", "import sys; sys.modules['numpy'] = None; import tilpet"],
                         capture_output=True, text=True, timeout=60)
    assert run.returncode != 0 and "ImportError: tilpet needs NumPy" in run.stderr
