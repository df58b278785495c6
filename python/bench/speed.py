#!/usr/bin/python3
"""Speed of the Python module, as ratios taken in one run.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/speed.py [--command build/cli/tilpet]

Prints, as medians of five runs on one core:
- steps per second through the Python environment with a trivial Python bot
  (the first legal action), in three forms: Action objects, action ids, and
  a Python function as the seats' bot of play_hand (called from C++ with an
  Observation and the legal list);
- the same hands' steps per second in C++ (selfplay with one thread, random
  bots: the loop without Python), and the binding's overhead per step;
- selfplay called from Python against the tilpet command's own figure for
  the same hands, bots and thread count.
"""
import argparse
import json
import statistics
import subprocess
import time

import tilpet

HANDS = 400


def env_loop(table, seeds, legal):
    """The learning loop: `legal` is Table.legal_actions or Table.legal_action_ids."""
    steps = 0
    for seed in seeds:
        table.reset(seed)
        while not table.finished:
            table.step(legal(table)[0])
        steps += table.steps
    return steps


def first_legal(obs, legal):
    return legal[0]


def python_seats(table, seeds):
    steps = 0
    for seed in seeds:
        steps += tilpet.play_hand(table, seed, [first_legal] * 4)[0]
    return steps


def rate(run, *args):
    start = time.perf_counter()
    steps = run(*args)
    return steps / (time.perf_counter() - start)


def median_rate(run, *args, repeat=5):
    return statistics.median(rate(run, *args) for _ in range(repeat))


def command_rate(command, games, bots, jobs):
    out = subprocess.run([command, "selfplay", "--games", str(games), "--seed", "1", "--bots", ",".join(bots),
                          "--jobs", str(jobs), "--json", "--no-progress"], check=True, capture_output=True, text=True)
    return json.loads(out.stdout)["steps_per_second"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--command", default="build/cli/tilpet")
    parser.add_argument("--games", type=int, default=20000, help="hands of the selfplay comparison, random bots")
    parser.add_argument("--efficiency-games", type=int, default=1000, help="the same with efficiency bots")
    args = parser.parse_args()

    table = tilpet.Table()
    seeds = range(HANDS)
    objects = median_rate(env_loop, table, seeds, tilpet.Table.legal_actions)
    ids = median_rate(env_loop, table, seeds, tilpet.Table.legal_action_ids)
    seats = median_rate(python_seats, table, seeds)
    cpp = statistics.median(tilpet.selfplay(HANDS * 10, seed=1, bots=["random"] * 4).steps_per_second
                            for _ in range(5))
    print(f"Python environment, trivial Python bot ({HANDS} hands, one core):")
    for name, r in (("legal_actions() + step(Action)", objects), ("legal_action_ids() + step(id)", ids),
                    ("play_hand with a Python function per seat", seats)):
        overhead = 1e9 / r - 1e9 / cpp
        print(f"  {name:45s} {r:12,.0f} steps/s  {overhead:6.0f} ns per step over C++")
    print(f"  {'C++ loop (selfplay, random bots)':45s} {cpp:12,.0f} steps/s")

    for games, bots in ((args.games, ["random"] * 4),
                        (args.efficiency_games, ["efficiency", "random", "efficiency", "efficiency"])):
        py, cli = [], []
        for _ in range(5):
            py.append(tilpet.selfplay(games, seed=1, bots=bots, jobs=1).steps_per_second)
            cli.append(command_rate(args.command, games, bots, 1))
        p, c = statistics.median(py), statistics.median(cli)
        print(f"selfplay {','.join(bots)}: from Python {p:,.0f} steps/s, command {c:,.0f} steps/s, "
              f"ratio {p / c:.3f}")


if __name__ == "__main__":
    main()
