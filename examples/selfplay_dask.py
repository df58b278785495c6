#!/usr/bin/python3
"""Seeded self-play sharded over Dask distributed.

Each task plays one range of hand numbers of the run in C++ (tilpet.selfplay
with first_game) and returns its summary; the summaries merge into the
summary of the whole run, equal to a single-process run of the same seed
(hand n of a run always has the same seed and dealer, wherever it is played).

    PYTHONPATH=build/python /usr/bin/python3 examples/selfplay_dask.py --games 100000 --workers 4
    ... --scheduler tcp://host:8786       # a running cluster; its workers import tilpet
    ... --logs DIR                        # each task writes its hands' logs to DIR/hands-FIRST.jsonl
    ... --check                           # also play the run in this process and compare

Prints the merged summary as JSON (the command's schema).
"""
import argparse
import functools
import operator
import os
import sys

from dask.distributed import Client, LocalCluster

import tilpet


def play_range(first, games, seed, bots, jobs, options, log_dir):
    """Plays hands first .. first + games - 1 of the run; writes their logs when asked."""
    summary = tilpet.selfplay(games, seed=seed, bots=bots, jobs=jobs, first_game=first,
                              logs=log_dir is not None, **options)
    if log_dir is not None:
        with open(os.path.join(log_dir, f"hands-{first:010d}.jsonl"), "w") as out:
            out.writelines(summary.logs)
    # The logs stay on disk; only the counts travel back.
    summary.logs = []
    return summary


def shards(games, count):
    """(first, games) of `count` ranges covering 0 .. games - 1 in order."""
    size, extra = divmod(games, count)
    first = 0
    for i in range(count):
        n = size + (i < extra)
        if n:
            yield first, n
        first += n


def at_least(low):
    """An argparse type: an integer of at least `low`."""
    def parse(text):
        n = int(text)
        if n < low:
            raise argparse.ArgumentTypeError(f"must be at least {low}, not {n}")
        return n
    return parse


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--games", type=at_least(0), default=10000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--bots", default="efficiency,random,efficiency,efficiency")
    parser.add_argument("--rules", default="standard", choices=["standard", "dorvan"])
    parser.add_argument("--shards", type=at_least(0), default=0, help="tasks (default: four per worker thread)")
    parser.add_argument("--jobs", type=at_least(1), default=1, help="C++ threads per task")
    parser.add_argument("--scheduler", help="address of a running Dask scheduler (default: a LocalCluster)")
    parser.add_argument("--workers", type=at_least(1), default=2, help="worker processes of the LocalCluster")
    parser.add_argument("--logs", help="folder for the hands' logs, one file per task")
    parser.add_argument("--check", action="store_true", help="compare with a single-process run")
    args = parser.parse_args(argv)

    bots = args.bots.split(",")
    options = {"rules": args.rules}
    log_dir = os.path.abspath(args.logs) if args.logs else None
    if log_dir:
        os.makedirs(log_dir, exist_ok=True)

    if args.scheduler:
        client = Client(args.scheduler)
        cluster = None
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
    try:
        threads = sum(client.nthreads().values()) or 1
        ranges = list(shards(args.games, args.shards or 4 * threads)) or [(0, 0)]
        futures = [client.submit(play_range, first, n, args.seed, bots, args.jobs, options, log_dir, pure=False)
                   for first, n in ranges]
        summary = functools.reduce(operator.add, client.gather(futures))
    finally:
        client.close()
        if cluster is not None:
            cluster.close()

    print(summary.json())
    if args.check:
        alone = tilpet.selfplay(args.games, seed=args.seed, bots=bots, **options)
        if alone.counts() != summary.counts():
            print("merged summary differs from the single-process run", file=sys.stderr)
            return 1
        print(f"merged summary of {len(ranges)} tasks equals the single-process run", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
