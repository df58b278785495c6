"""tilpet.judge agrees with the command's JSON answer on seeded hands."""
from collections import Counter

import tilpet
from conftest import run_json
from hands import seeded_hands

HANDS = 240


def tile_or_none(t):
    return None if t is None else str(t)


def win_dict(w):
    return {"wins": w.wins, "kinds": list(w.kinds), "pair": tile_or_none(w.pair)}


def as_command_json(j):
    """The judgement in the shape of the command's answer."""
    out = {"own_kong": {"kind": j.own_kong.kind, "tile": tile_or_none(j.own_kong.tile)}}
    if j.new_tile is not None:
        out["suit_table"] = j.complete
        out["win"] = {"kind": j.kind, "standard": win_dict(j.standard), "dorvan": win_dict(j.dorvan)}
        s, f, c = j.special, j.fans, j.claims
        out["patterns"] = {"card13": s.thirteen_orphans, "7double": s.seven_pairs, "bukao": s.knitted,
                           "yisesantongshun": s.three_identical_chows}
        out["fans"] = {"qingyise": f.one_suit, "pengpenghu": f.all_pungs, "jiangjianghu": f.all_258,
                       "quanqiuren": f.all_melded}
        out["claims"] = {"chow": c.chow, "pung": c.pung, "kong": c.kong,
                         "chow_shapes": [{"shape": x.shape, "chow": tilpet.format_tiles(x.tiles)}
                                         for x in c.chow_shapes]}
    if j.opening is not None:
        o = j.opening
        out["opening"] = {"sixi": o.four_joys, "banban": o.plain_hand, "queyise": o.suit_missing,
                          "liuliushun": o.six_six}
    return out


def command_answer(js):
    js = js["record"]  # the command's record-level answers
    keys = ["own_kong", "win", "patterns", "fans", "claims", "opening"]
    out = {k: js[k] for k in keys if k in js}
    if "complete" in js:
        out["suit_table"] = js["complete"]["suit_table"]
    return out


def test_judgement_equals_the_command_answer(command):
    seen = Counter()
    for i, (concealed, melds, new) in enumerate(seeded_hands(18, HANDS)):
        with_new = i % 4 != 3
        args = [concealed] + [a for m in melds for a in ("--meld", m)] + (["--new", new] if with_new else [])
        expected = command_answer(run_json(command, "judge", *args))
        got = as_command_json(tilpet.judge(tilpet.Hand(concealed, melds), new if with_new else None))
        assert got == expected, args
        seen["win"] += bool(expected.get("win", {}).get("standard", {}).get("wins"))
        seen["pung"] += bool(expected.get("claims", {}).get("pung"))
        seen["chow"] += bool(expected.get("claims", {}).get("chow_shapes"))
        seen["opening"] += "opening" in expected
        seen["melds"] += bool(melds)
    # The sample reaches every kind of answer compared.
    assert all(seen[k] > 0 for k in ("win", "pung", "chow", "opening", "melds")), seen


def test_hand_round_trips_through_notation():
    for concealed, melds, _ in seeded_hands(7, 200):
        hand = tilpet.Hand(concealed, melds)
        assert tilpet.parse_tiles(str(hand)) == tilpet.parse_tiles(concealed)
        assert eval(repr(hand), {"Hand": tilpet.Hand}) == hand
        assert [str(m) for m in hand.melds] == melds
