"""The answers' rules of a table's rule set: the waits a bot asks for are the wins the table pays."""
import pytest

import tilpet


@pytest.mark.parametrize("rules, specials", [("standard", True), ("dorvan", False)])
def test_answer_rules_admit_the_special_hands_of_the_table(rules, specials):
    r = tilpet.answer_rules(rules)
    assert (r.set, r.thirteen_orphans, r.knitted) == (rules, specials, specials)
    # thirteen orphans waits on every terminal and honour where it wins
    assert len(tilpet.waits("19m19p19s1234567z", r)) == (13 if specials else 0)


def test_answer_rules_refuse_an_unknown_rule_set():
    with pytest.raises(ValueError):
        tilpet.answer_rules("riichi")
