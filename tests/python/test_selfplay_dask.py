"""The Dask example: shards merged on a LocalCluster equal one process."""
import glob
import json
import os
import subprocess
import sys

import tilpet

EXAMPLE = os.path.join(os.environ["TILPET_SOURCE_DIR"], "examples", "selfplay_dask.py")
BOTS = "random,random,efficiency,random"


def test_local_cluster_of_two_workers_merges_to_the_single_run(tmp_path):
    logs = tmp_path / "logs"
    run = subprocess.run([sys.executable, EXAMPLE, "--games", "300", "--seed", "13", "--bots", BOTS,
                          "--workers", "2", "--shards", "7", "--logs", str(logs), "--rules", "dorvan"],
                         capture_output=True, text=True, timeout=240)
    assert run.returncode == 0, run.stderr
    merged = json.loads(run.stdout)
    alone = tilpet.selfplay(300, seed=13, bots=BOTS.split(","), rules="dorvan", logs=True)
    expected = json.loads(alone.json())
    for key in ("seconds", "steps_per_second"):
        merged.pop(key), expected.pop(key)
    assert merged == expected
    # Each task wrote its hands' logs; in order they are the run's logs.
    files = sorted(glob.glob(str(logs / "hands-*.jsonl")))
    assert len(files) == 7
    assert "".join(open(f).read() for f in files) == "".join(alone.logs)


def test_counts_no_cluster_could_serve_are_refused_at_once():
    for option, value in (("--workers", "0"), ("--jobs", "0"), ("--games", "-1"), ("--shards", "-2")):
        run = subprocess.run([sys.executable, EXAMPLE, option, value], capture_output=True, text=True, timeout=60)
        assert run.returncode == 2 and option in run.stderr and "must be at least" in run.stderr
