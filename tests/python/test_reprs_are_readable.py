"""Every class of the module prints as a concise repr, tiles in notation."""
import pytest

import tilpet


def finished_table():
    table = tilpet.Table()
    tilpet.play_hand(table, 5, ["random"] * 4)
    return table


def samples():
    """One object of every class, made the way a client meets it."""
    ready = tilpet.judge("123m456p789s1122z", "2z")
    chow = tilpet.judge("2345m", "3m").claims
    table = tilpet.Table()
    table.reset(5)
    done = finished_table()
    seats = done.observation(0).seats
    return {
        "Action": table.legal_actions()[0],
        "Bot": tilpet.Bot("random"),
        "ChowShape": chow.chow_shapes[0],
        "Claims": chow,
        "Classification": tilpet.classify("123m456p789s1122z", "2z"),
        "DiscardChoice": tilpet.discard_choices("123m456p789s1122z", "2z")[0],
        "Distance": tilpet.shanten("123m456p789s1122z"),
        "Fans": ready.fans,
        "Hand": tilpet.Hand("123m456p789s1122z"),
        "Judgement": ready,
        "Kong": ready.own_kong,
        "Meld": tilpet.Meld("peng:5z"),
        "MeldView": next(m for s in seats for m in s.melds),
        "Observation": table.observation(),
        "OpeningBonuses": tilpet.judge("123m456p789s1122z").opening,
        "Result": done.result,
        "Rules": tilpet.Rules(),
        "SeatEnv": tilpet.SeatEnv(seat=2),
        "SeatView": seats[0],
        "SpecialHands": ready.special,
        "Summary": tilpet.selfplay(1, seed=1),
        "Table": table,
        "TableEnv": tilpet.TableEnv(layout=1),
        "Tile": tilpet.Tile("5p"),
        "Useful": tilpet.useful_tiles("123m456p789s1122z"),
        "WinCheck": ready.standard,
    }


def classes():
    return sorted(n for n in dir(tilpet)
                  if isinstance(getattr(tilpet, n), type) and not issubclass(getattr(tilpet, n), Exception))


def test_every_class_has_its_own_repr():
    objects = samples()
    # A class added to the module needs a sample here, and so a repr.
    assert sorted(objects) == classes()
    for name, obj in objects.items():
        assert type(obj) is getattr(tilpet, name)
        text = repr(obj)
        assert text.startswith(name + "(") and text.endswith(")"), text
        assert "object at 0x" not in text and "tilpet." not in text, text


@pytest.mark.parametrize("make, expected", [
    (lambda: tilpet.judge("123m456p789s1122z", "2z"),
     "Judgement(Hand('123m456p789s1122z'), new_tile='2z', kind='normal', complete=True)"),
    (lambda: tilpet.judge("123m456p789s112z"), "Judgement(Hand('123m456p789s112z'), kind='none')"),
    (lambda: tilpet.judge("19m19p19s1234567z", "1m").special, "SpecialHands(thirteen_orphans=True)"),
    (lambda: tilpet.judge("1133557799m113p", "3p").special, "SpecialHands(seven_pairs=True)"),
    (lambda: tilpet.judge("123m456p789s1122z", "2z").special, "SpecialHands()"),
    (lambda: tilpet.judge("1111m2345p6789s5z").opening, "OpeningBonuses(four_joys=True)"),
    (lambda: tilpet.judge("1111m2222p3333s5z").opening, "OpeningBonuses(four_joys=True, six_six=True)"),
    (lambda: tilpet.judge("1112345678999m", "5m").fans, "Fans(one_suit=True)"),
    (lambda: tilpet.judge("2345m", "3m").claims,
     "Claims(chow=True, chow_shapes=[ChowShape('low', '345m'), ChowShape('middle', '234m')], pung=False, "
     "kong='none')"),
    (lambda: tilpet.Bot("efficiency"), "Bot('efficiency')"),
    (lambda: tilpet.SeatEnv(seat=1, bots=["random", "efficiency", "random"]),
     "SeatEnv(seat=1, bots=['random', 'efficiency', 'random'], layout=2)"),
    (lambda: tilpet.TableEnv(layout=1), "TableEnv(layout=1)"),
])
def test_repr_says_what_the_object_holds(make, expected):
    assert repr(make()) == expected


def test_table_and_observation_reprs_follow_the_game():
    table = tilpet.Table()
    table.reset(5)
    obs = table.observation()
    assert repr(table) == "Table(seed=5, phase='turn', to_act=0, turns=0, wall_left=%d)" % table.wall_left
    assert repr(obs) == ("Observation(seat=0, phase='turn', to_act=0, hand='%s', drawn='%s', wall_left=%d, turns=0)"
                         % (obs.hand, obs.drawn, obs.wall_left))
    done = finished_table()
    assert "phase='finished'" in repr(done) and "to_act=None" in repr(done)
    result = done.result
    assert repr(result).startswith("Result(exhausted=True" if result.exhausted else "Result(winner=")
    assert repr(tilpet.Table().result) == "Result(finished=False)"
    seat = done.observation(0).seats[0]
    assert "discards='%s'" % tilpet.format_tiles(seat.discards) in repr(seat)
