"""Layout 2 of the observation array: layout 1's rows, then every seat's discards in order and who took them."""
import json
import random

import numpy as np
import pytest

import tilpet


def history_from_events(table):
    """Per absolute seat: [face + 1 of each discard], [claimer + 1 or 0], read from the event log."""
    faces = {str(tilpet.Tile.from_byte(f % 9 * 16 + f // 9 if f < 27 else (f - 27) * 16 + 3)): f for f in range(34)}
    order, taken = [[] for _ in range(4)], [[] for _ in range(4)]
    for line in table.events().splitlines():
        e = json.loads(line)
        if e["event"] == "discard":
            order[e["seat"]].append(faces[e["tile"]] + 1)
            taken[e["seat"]].append(0)
        elif e["event"] in ("pung", "chow", "kong") or (e["event"] == "win" and e["from"] != e["seat"]
                                                         and not table.result.robbed_kong):
            taken[e["from"]][-1] = e["seat"] + 1
    return order, taken


@pytest.mark.parametrize("seed", [5, 11, 23, 2**64 - 1])
def test_history_rows_are_the_discard_order_and_the_claimers_seen_from_each_seat(seed):
    t = tilpet.Table(flowers=seed % 2 == 1)
    t.reset(seed)
    rng = random.Random(seed)
    bot = tilpet.Bot("efficiency")
    checked = 0
    while not t.finished:
        if rng.random() < 0.3:
            order, taken = history_from_events(t)
            for observer in range(4):
                two = t.observation_array(observer, layout=2)
                assert two.shape == tilpet.OBSERVATION_SHAPES[2] == (21, 34)
                assert (two[:13] == t.observation_array(observer)).all()
                for s in range(4):
                    r = (s - observer) % 4
                    n = len(order[s])
                    assert list(two[13 + r, :n]) == order[s] and not two[13 + r, n:].any()
                    expected = [0 if c == 0 else (c - 1 - observer) % 4 + 1 for c in taken[s]]
                    assert list(two[17 + r, :n]) == expected and not two[17 + r, n:].any()
            checked += 1
        t.step(bot(t.observation(), t.legal_actions()))
    assert checked > 5
    assert any(t.observation_array(0, layout=2)[17:].ravel()), "some discard was claimed"


def test_layouts_are_checked():
    t = tilpet.Table()
    t.reset(1)
    out = np.zeros((21, 34), np.int16)
    assert t.observation(0).array(out, layout=2) is out
    with pytest.raises(ValueError, match=r"shape \(13, 34\) for layout 1"):
        t.observation(0).array(out)
    for bad in (0, 3):
        with pytest.raises(ValueError, match="layout must be 1 to 2"):
            t.observation_array(0, layout=bad)
