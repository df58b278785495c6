"""The learning example's short run: every stage runs, its discards are legal, its results and plot are written."""
import json
import os
import subprocess
import sys

import pytest

EXAMPLE = os.path.join(os.environ["TILPET_SOURCE_DIR"], "examples", "learn_discards.py")


def test_quick_run_trains_plays_evaluates_and_plots(tmp_path):
    pytest.importorskip("torch")
    pytest.importorskip("matplotlib")
    plot, out = tmp_path / "curve.png", tmp_path / "results.json"
    run = subprocess.run([sys.executable, EXAMPLE, "--quick", "--plot", str(plot), "--json", str(out)],
                         capture_output=True, text=True, timeout=240)
    # An illegal discard of the network would raise IllegalActionError and end the run.
    assert run.returncode == 0, run.stderr
    results = json.loads(out.read_text())
    assert results == json.loads(run.stdout)
    assert results["examples"] > 100 and len(results["imitation"]) == 2 and len(results["selfplay"]) == 3
    assert all(0 <= e["held_out_accuracy"] <= 1 for e in results["imitation"])
    for opponents in ("random", "efficiency"):
        assert 0 <= results["after_imitation"][opponents]["network"]["win_rate"] <= 1
        for who in ("network", "efficiency"):
            assert 0 <= results["against"][opponents][who]["win_rate"] <= 1
    # The efficiency bot in the seat beats three random bots on most hands.
    assert results["against"]["random"]["efficiency"]["win_rate"] > 0.5
    assert plot.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n" and plot.stat().st_size > 10000
