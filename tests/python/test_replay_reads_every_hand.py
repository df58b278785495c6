"""Table.replay: every hand of a multi-hand log, a cut log refused unless
allowed, and faults named with their hand and their line in the file."""
import pytest

import tilpet


def run_log(games, first_game=0):
    return "".join(tilpet.selfplay(games, seed=3, logs=True, first_game=first_game, flowers=True).logs)


def test_every_line_end_cut_of_a_hand_is_refused_and_read_when_allowed():
    log = run_log(1)
    lines = log.splitlines(keepends=True)
    for n in range(1, len(lines)):
        prefix = "".join(lines[:n])
        table = tilpet.Table()
        with pytest.raises(ValueError, match=f"^hand 0 ends at line {n} without its result$"):
            table.replay(prefix)
        read = table.replay(prefix, allow_truncated=True)
        assert read == {"hands": 1, "lines": n, "truncated": True}
        # Finished exactly when every decision of the hand was read.
        assert table.finished == (not any(l.startswith('{"action":') for l in lines[n:]))
    table = tilpet.Table()
    assert table.replay(log) == {"hands": 1, "lines": len(lines), "truncated": False}
    assert table.finished


def test_every_hand_of_a_log_is_replayed_and_a_broken_later_one_is_found():
    log = run_log(3, first_game=10)
    lines = log.splitlines(keepends=True)
    table = tilpet.Table()
    assert table.replay(log) == {"hands": 3, "lines": len(lines), "truncated": False}
    last = tilpet.Table()
    last.replay("".join(log.partition('{"game":12,')[1:]))
    assert table.events() == last.events(), "the table holds the last hand"

    # The third hand's first discard changed to a tile never held.
    third = max(i for i, l in enumerate(lines) if l.startswith('{"game":'))
    at = next(i for i in range(third, len(lines)) if lines[i].startswith('{"action":"discard"'))
    broken = lines[:]
    tile = broken[at].index('"tile":"') + 8
    broken[at] = broken[at][:tile] + "9f" + broken[at][tile + 2:]
    with pytest.raises(ValueError, match=f"^hand 12, line {at + 1}: "):
        tilpet.Table().replay("".join(broken))
    # A hand without its result before another is refused, cut log or not.
    assert lines[third - 1].startswith('{"result":')
    no_result = lines[:third - 1] + lines[third:]
    for allow in (False, True):
        with pytest.raises(ValueError, match=f"^hand 11 ends at line {third - 1} without its result$"):
            tilpet.Table().replay("".join(no_result), allow_truncated=allow)


def test_text_that_is_no_log_is_refused():
    for text in ("", "not a log\n", '{"game":-1,"seed":0}\n'):
        with pytest.raises(ValueError, match="^line 1: not a game header$"):
            tilpet.Table().replay(text)
