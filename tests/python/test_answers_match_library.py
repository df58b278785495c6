"""The complete answers from Python agree with the library's, exported by a
C++ helper, on seeded hands."""
import json
import os
import random
import subprocess

import pytest

import tilpet
from hands import seeded_hands

HANDS = 3000
UNREACHABLE = 99


def face(t):
    return t.color * 9 + t.value if t.color < 3 else 27 + t.value


def seen_tiles(rng, concealed, melds, new):
    """A few tiles seen elsewhere, never a fifth copy of anything."""
    held = tilpet.parse_tiles(concealed + new) + [t for m in melds for t in tilpet.Meld(m).tiles]
    pool = [t for t in tilpet.parse_tiles("123456789m123456789p123456789s1234567z") for _ in range(4)]
    for t in held:
        pool.remove(t)
    return tilpet.format_tiles(rng.sample(pool, rng.randint(0, 30)))


@pytest.fixture(scope="module")
def cases():
    rng = random.Random(21)
    out = []
    for i, (concealed, melds, new) in enumerate(seeded_hands(33, HANDS)):
        seen = seen_tiles(rng, concealed, melds, new) if i % 3 else ""
        out.append((concealed, melds, new, seen, "dorvan" if i % 5 == 0 else "standard"))
    lines = "".join(f"{c}\t{' '.join(m) or '-'}\t{n}\t{s or '-'}\t{r}\n" for c, m, n, s, r in out)
    run = subprocess.run([os.environ["TILPET_ANSWERS_ORACLE"]], input=lines, capture_output=True, text=True,
                         check=True)
    return list(zip(out, (json.loads(line) for line in run.stdout.splitlines())))


def distance_list(d):
    return [UNREACHABLE if v is None else v for v in
            (d.minimum, d.standard, d.seven_pairs, d.all_258, d.thirteen_orphans, d.knitted)]


def test_every_answer_equals_the_library(cases):
    reached = {"ready": 0, "complete": 0, "useful": 0, "seen": 0}
    for (concealed, melds, new, seen, rules), lib in cases:
        hand = tilpet.Hand(concealed, melds)
        visible = seen or None
        assert tilpet.format_tiles(tilpet.waits(hand, rules)) == lib["waits"]
        u = tilpet.useful_tiles(hand, rules, visible)
        assert tilpet.format_tiles(u.tiles) == lib["useful"] and u.total == lib["total"]
        by_face = {face(t): n for t, n in u.unseen.items()}
        assert [by_face.get(f, 0) for f in range(34)] == lib["unseen"]
        assert distance_list(tilpet.shanten(hand, new, rules)) == lib["shanten"]
        choices = [{"tile": str(c.tile), "distance": c.distance, "unseen": c.unseen,
                    "useful": tilpet.format_tiles(c.useful), "waits": tilpet.format_tiles(c.waits)}
                   for c in tilpet.discard_choices(hand, new, rules, visible)]
        assert choices == lib["discards"]
        if choices:
            alone = {str(t): d for t, d in tilpet.discard_distances(hand, new, rules).items()}
            assert alone == {c["tile"]: c["distance"] for c in choices}
        verdict = tilpet.classify(hand, new, rules)
        assert (verdict.complete, verdict.kinds) == (lib["complete"], lib["kinds"])
        reached["ready"] += bool(lib["waits"])
        reached["complete"] += lib["complete"]
        reached["useful"] += bool(lib["useful"])
        reached["seen"] += u.total != tilpet.useful_tiles(hand, rules).total
    assert all(n > 20 for n in reached.values()), reached


def test_visible_tiles_in_every_form():
    hand = tilpet.Hand("1234567m123p45s1z")
    as_text = tilpet.useful_tiles(hand, visible="3s6s6s")
    as_tiles = tilpet.useful_tiles(hand, visible=tilpet.parse_tiles("3s6s6s"))
    counts = [0] * 34
    counts[face(tilpet.Tile("3s"))], counts[face(tilpet.Tile("6s"))] = 1, 2
    as_counts = tilpet.useful_tiles(hand, visible=counts)
    alone = tilpet.useful_tiles(hand)
    assert as_text.unseen == as_tiles.unseen == as_counts.unseen
    assert as_text.total == alone.total - 3
    with pytest.raises(ValueError):
        tilpet.useful_tiles(hand, visible=[5] + [0] * 33)


@pytest.mark.parametrize("call", [
    lambda: tilpet.waits("1234567m"),
    lambda: tilpet.useful_tiles("123m", rules="standard"),
    lambda: tilpet.discard_choices("1234567m", "1p"),
    lambda: tilpet.discard_choices("123m456p789s1122z"),
    lambda: tilpet.classify("123m456p789s1122z"),
    lambda: tilpet.shanten("123m456p789s1122z", rules="nobody"),
    lambda: tilpet.Rules("nobody"),
])
def test_answers_refuse_what_they_cannot_answer(call):
    with pytest.raises(ValueError):
        call()


def test_answers_take_rules_objects():
    orphans = tilpet.Hand("19m19p19s1234567z")
    assert len(tilpet.waits(orphans, tilpet.Rules("standard"))) == 13
    assert tilpet.waits(orphans, tilpet.Rules("standard", thirteen_orphans=False)) == []
    assert tilpet.waits(orphans, "dorvan") == tilpet.waits(orphans, tilpet.Rules("dorvan"))
    assert repr(tilpet.Rules("dorvan")) == "Rules('dorvan', thirteen_orphans=False, knitted=False)"


def test_observation_hand_feeds_the_answers():
    # On every turn, drawn or after a claim, the discard choices are the
    # table's legal discards.
    table = tilpet.Table()
    after_claim = 0
    for seed in range(30):
        table.reset(seed)
        while not table.finished:
            obs = table.observation()
            if obs.phase == "turn":
                choices = tilpet.discard_choices(obs.hand, obs.drawn, visible=obs.visible)
                discards = {a.tile for a in table.legal_actions() if a.kind == "discard"}
                assert {c.tile for c in choices} == discards
                after_claim += obs.drawn is None
            claims = [a for a in table.legal_actions() if a.kind in ("pung", "chow")]
            table.step(claims[0] if claims else table.legal_actions()[-1])
    assert after_claim > 10
