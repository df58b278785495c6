"""Bad notation raises tilpet.NotationError with the command's message."""
import subprocess

import pytest

import tilpet

# (concealed, melds, new tile or None, error class)
BAD_HANDS = [
    ("123m45x", [], None, "unknown_letter"),
    ("", [], None, "empty_hand"),
    ("123m0p", [], None, "rank_out_of_range"),
    ("18z", [], None, "rank_out_of_range"),
    ("123m456", [], None, "no_suit_letter"),
    ("m123p", [], None, "no_ranks"),
    ("111112m", [], None, "fifth_copy"),
    ("1111m", [], "1m", "fifth_copy"),
    ("123m", ["peng:1m", "peng:1m"], None, "fifth_copy"),
    ("1234567890123m", [], None, "rank_out_of_range"),
    ("12345678912345m", [], None, "too_many_concealed"),
    ("12345678912m", ["peng:5z"], None, "too_many_concealed"),
    ("1m", ["peng:1p", "peng:2p", "peng:3p", "peng:4p", "peng:5p"], None, "too_many_melds"),
    ("123m", ["pong:5z"], None, "bad_meld"),
    ("123m", ["chi:9m"], None, "bad_meld"),
    ("123m", ["peng:"], None, "empty_hand"),
    ("123m", [], "5x", "unknown_letter"),
    ("123m", [], "55m", "not_one_tile"),
    ("12\x013m", [], None, "unknown_letter"),
]


@pytest.mark.parametrize("concealed,melds,new,kind", BAD_HANDS)
def test_bad_hand_raises_the_command_message(command, concealed, melds, new, kind):
    args = [command, "judge", concealed] + [a for m in melds for a in ("--meld", m)]
    if new is not None:
        args += ["--new", new]
    run = subprocess.run(args, capture_output=True, text=True)
    assert run.returncode == 2
    with pytest.raises(tilpet.NotationError) as raised:
        if new is None:
            tilpet.Hand(concealed, melds)
        else:
            tilpet.judge(tilpet.Hand(concealed, melds), new)
    assert raised.value.kind == kind
    assert isinstance(raised.value, ValueError)
    if new is None or kind == "fifth_copy":
        # The hand's own checks: the very message the command prints.
        assert "tilpet: " + str(raised.value) == run.stderr.strip()


@pytest.mark.parametrize("make,text,kind,offset", [
    (tilpet.Tile, "5x", "unknown_letter", 1),
    (tilpet.Tile, "15m", "not_one_tile", 1),
    (tilpet.Tile, "8z", "rank_out_of_range", 0),
    (tilpet.Meld, "peng:", "empty_hand", 5),
    (tilpet.Meld, "kong:5z", "bad_meld", 0),
    (tilpet.parse_tiles, "12", "no_suit_letter", 0),
])
def test_bad_tile_or_meld(make, text, kind, offset):
    with pytest.raises(tilpet.NotationError) as raised:
        make(text)
    assert (raised.value.kind, raised.value.offset) == (kind, offset)
    assert f'"{text}"' in str(raised.value)


def test_tile_bytes_and_order():
    faces = tilpet.parse_tiles("123456789m123456789p123456789s1234567z12345678f")
    assert [tilpet.Tile.from_byte(t.byte) for t in faces] == faces
    assert sorted(reversed(faces)) == faces
    assert len({hash(t) for t in faces}) == len(faces)
    assert tilpet.Tile("5p") not in [5, None, "5m", "5P", b"5p"]
    for bad in (0x05, 0x0A, 0x93, 0x73, 0x84, -1, 256):
        with pytest.raises(ValueError):
            tilpet.Tile.from_byte(bad)
