"""A Tile equals, and hashes as, its notation; nothing else."""
import tilpet


def test_a_tile_is_its_notation_in_comparisons_sets_and_dicts():
    five = tilpet.Tile("5p")
    assert five == "5p" and "5p" == five and not five != "5p"
    assert five != "5m" and five != "5P" and five != b"5p" and five != 5 and five != None  # noqa: E711
    assert "5p" in {five} and five in {"5p"} and {"5p": 1}[five] == 1
    assert [str(t) for t in tilpet.parse_tiles("1m9s7z8f")] == ["1m", "9s", "7z", "8f"]
    assert tilpet.waits("1112345678999m") == ["1m", "2m", "3m", "4m", "5m", "6m", "7m", "8m", "9m"]
