"""tilpet.fans and the Official rule set at the table, from Python. The fans
were worked out by hand from docs/fans.md."""
import pytest

import tilpet


def names(result):
    return {name: count for name, _chinese, _value, count in result["fans"]}


@pytest.mark.parametrize("hand, win, context, fans, total", [
    ("123456789m23p55s", "1p", {},
     {"Pure Straight": 1, "Concealed Hand": 1, "All Chows": 1, "Mixed Double Chow": 1}, 21),
    ("123456789m23p55s", "1p", {"self_drawn": True},
     {"Pure Straight": 1, "Fully Concealed Hand": 1, "All Chows": 1, "Mixed Double Chow": 1}, 23),
    ("23m345p678s55s", "4m", {"seat_wind": 1, "prevalent_wind": 1},
     {"Seat Wind": 1, "Prevalent Wind": 1}, 4),
])
def test_fans_by_name_and_count(hand, win, context, fans, total):
    if "seat_wind" in context:
        hand = tilpet.Hand(hand, melds=["peng:2z"])
    got = tilpet.fans(hand, win, **context)
    assert got["complete"]
    assert names(got) == fans
    assert got["total"] == total
    for name, chinese, value, count in got["fans"]:
        assert isinstance(chinese, str) and chinese
        assert value >= 1 and count >= 1


def test_below_eight_is_complete_but_no_win():
    got = tilpet.fans("23m345p678s55z888p", "4m")
    assert got["complete"] and not got["wins"]
    assert names(got) == {"Concealed Hand": 1}


def test_refuses_what_no_wall_holds():
    with pytest.raises(ValueError):
        tilpet.fans("123m456m789m12p", "3p")        # twelve concealed tiles
    with pytest.raises(ValueError):
        tilpet.fans("1111m234m567m99m", "1m")       # a fifth copy
    with pytest.raises(ValueError):
        tilpet.fans("123456789m23p55s", "1p", seat_wind=4)
    assert not tilpet.fans("123m456m789m12p5z7z", "9s")["complete"]


def test_official_hands_carry_their_fans_in_the_result():
    summary = tilpet.selfplay(games=24, seed=3, bots=("fans", "efficiency", "efficiency", "efficiency"),
                              logs=True, rules="official")
    wins = 0
    for log in summary.logs:
        table = tilpet.Table(rules="official")
        table.replay(log)
        result = table.result
        if result.exhausted:
            assert result.fans == []
            continue
        wins += 1
        assert sum(value * count for _name, value, count in result.fans) == result.hand_points
        flowers = sum(count for name, _value, count in result.fans if name == "Flower Tiles")
        assert result.hand_points - flowers >= 8
        assert '"fans":[{"fan":"' in log
        for seat in range(4):  # every seat sees the win's fans at the end
            assert table.observation(seat).fans == result.fans
    assert wins > 0
