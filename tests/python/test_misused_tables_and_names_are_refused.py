"""A bot that changes the table it is playing on ends play_hand with an error
(it used to loop forever), and a rule-set name is quoted whole in its error,
a NUL included."""
import pytest

import tilpet


def test_a_bot_that_resets_the_table_ends_play_hand_with_an_error():
    table = tilpet.Table()

    def resets(observation, legal):
        table.reset(3)
        return legal[0]

    for bots in ([resets] * 4, ["random", "random", resets, "random"]):
        with pytest.raises(RuntimeError, match="a bot changed the table it was playing on"):
            tilpet.play_hand(table, 1, bots)
    # A bot that leaves the table alone plays the hand to its end.
    steps, faults = tilpet.play_hand(table, 1, [lambda o, legal: legal[-1]] * 4)
    assert table.finished and steps > 0 and faults == 0


@pytest.mark.parametrize("name, shown", [("dor\0van", '"dor?van"'), ("x" * 500, '"' + "x" * 40 + '..." (500 bytes)')])
def test_a_rule_set_name_is_quoted_whole_and_cut_like_a_hand(name, shown):
    with pytest.raises(ValueError) as error:
        tilpet.Table(rules=name)
    assert str(error.value) == "rules are 'standard', 'dorvan' or 'official', not " + shown
