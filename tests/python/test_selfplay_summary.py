"""selfplay from Python: the command's summary, thread and shard invariance, logs."""
import json
import pickle
import subprocess

import tilpet

# One thinking seat keeps the runs short; the counts are what is compared.
BOTS = ["efficiency", "random", "random", "random"]
RANDOM = ["random"] * 4
COMPARED = ["games", "draws", "bots", "wins", "self_drawn", "deal_ins", "points", "kinds", "bonuses",
            "robbed_kongs", "steps", "faults"]


def test_summary_equals_the_command_summary(command):
    for rules in ("standard", "dorvan"):
        out = subprocess.run([command, "selfplay", "--games", "150", "--seed", "21", "--bots", ",".join(BOTS),
                              "--rules", rules, "--json", "--no-progress"],
                             check=True, capture_output=True, text=True)
        expected = json.loads(out.stdout)
        got = tilpet.selfplay(150, seed=21, bots=BOTS, jobs=2, rules=rules)
        counts = got.counts()
        assert {k: counts[k] for k in COMPARED} == {k: expected[k] for k in COMPARED}
        assert json.loads(got.json())["wins"] == expected["wins"]


def test_counts_do_not_depend_on_threads_or_shards():
    whole = tilpet.selfplay(400, seed=8, bots=RANDOM, jobs=1, logs=True)
    threads = tilpet.selfplay(400, seed=8, bots=RANDOM, jobs=4, logs=True)
    assert threads.counts() == whole.counts() and threads.logs == whole.logs
    shards = [tilpet.selfplay(n, seed=8, bots=RANDOM, first_game=first, logs=True)
              for first, n in [(0, 100), (100, 1), (101, 299)]]
    merged = shards[0] + shards[1] + shards[2]
    assert merged.counts() == whole.counts() and merged.logs == whole.logs
    # A shard is not the start of the run: its hands are the run's own.
    assert shards[2].counts() != tilpet.selfplay(299, seed=8, bots=RANDOM).counts()


def test_logs_replay_and_summaries_pickle():
    run = tilpet.selfplay(12, seed=5, bots=BOTS, logs=True)
    assert len(run.logs) == 12
    table = tilpet.Table()
    for number, log in enumerate(run.logs):
        assert json.loads(log.splitlines()[0])["game"] == number
        table.replay(log)
        assert table.finished
    back = pickle.loads(pickle.dumps(run))
    assert back.counts() == run.counts() and back.logs == run.logs
    assert tilpet.selfplay(0).games == 0
