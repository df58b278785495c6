"""Ctrl-C stops selfplay within a fraction of a second and keeps the hands played."""
import json
import os
import signal
import subprocess
import sys
import time

import pytest

# Run in a child, so that the signal reaches only it. The child prints how
# long the interrupted call took after the signal and the partial summary.
CHILD = r"""
import json, os, signal, sys, threading, time
import tilpet
jobs, seat = int(sys.argv[1]), sys.argv[2]
def slow(obs, legal):          # spends its time in Python, where the signal lands
    time.sleep(0.0002)
    return legal[-1]
bots = {"library": ["efficiency", "random", "random", "efficiency"],
        "python": ["efficiency", lambda o, legal: legal[0], "random", "efficiency"],
        "slow_python": ["random", slow, "random", "random"]}[seat]
sent = []
threading.Timer(0.5, lambda: (sent.append(time.monotonic()), os.kill(os.getpid(), signal.SIGINT))).start()
try:
    tilpet.selfplay(3_000_000, seed=6, bots=bots, jobs=jobs, logs=True)
    print(json.dumps({"finished": True}))
except KeyboardInterrupt as e:
    late = time.monotonic() - sent[0]
    s = e.summary
    again = tilpet.selfplay(s.games, seed=6, bots=bots, logs=True)
    print(json.dumps({"late": late, "games": s.games, "stopped": s.stopped, "ranges": [[r.start, r.stop] for r in s.hand_ranges],
                      "same_as_a_run_of_that_many": again.counts() == s.counts() and again.logs == s.logs}))
"""


@pytest.mark.parametrize("jobs, seat", [(1, "library"), (4, "library"), (2, "python"), (1, "slow_python")])
def test_interrupted_selfplay_raises_with_the_summary_of_the_hands_played(jobs, seat):
    out = subprocess.run([sys.executable, "-c", CHILD, str(jobs), seat], capture_output=True, text=True, timeout=120)
    assert out.returncode == 0, out.stderr
    got = json.loads(out.stdout)
    assert "finished" not in got
    assert got["late"] < 0.25
    assert got["stopped"] and 0 < got["games"] < 3_000_000 and got["ranges"] == [[0, got["games"]]]
    # The hands kept are exactly the first ones of the run, played out as they would be.
    assert got["same_as_a_run_of_that_many"]


def test_the_command_prints_the_partial_summary_and_exits_130(command):
    run = subprocess.Popen([command, "selfplay", "--games", "3000000", "--seed", "4", "--jobs", "2", "--json",
                            "--no-progress"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    time.sleep(0.7)
    sent = time.monotonic()
    run.send_signal(signal.SIGINT)
    out, err = run.communicate(timeout=60)
    late = time.monotonic() - sent
    assert run.returncode == 130 and late < 0.5
    partial = json.loads(out)
    assert 0 < partial["games"] < 3000000 and f"interrupted after {partial['games']} of 3000000 hands" in err
    whole = subprocess.run([command, "selfplay", "--games", str(partial["games"]), "--seed", "4", "--json"],
                           check=True, capture_output=True, text=True)
    expected = json.loads(whole.stdout)
    for key in ("seconds", "steps_per_second"):
        partial.pop(key), expected.pop(key)
    assert partial == expected
