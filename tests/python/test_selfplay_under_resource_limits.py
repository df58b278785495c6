"""Self-play where the system says no: a process limit refuses threads, an
address-space limit runs out of memory. Each run is a child process under
the limit; it must end with the cause named (RuntimeError, MemoryError, the
command's exit 1), never a signal. Root ignores the process limit, so a root
test makes the child an unprivileged user first: one of its own, since the
limit counts every process of the user on the machine, and another test (or
another run of this one) under a shared user such as nobody would take from
it or refuse this one's start."""
import os
import re
import resource
import shutil
import stat
import subprocess
import sys
import tempfile

import pytest

# A user id no account has, one per run of the test.
OWN_USER = 0x60000000 + os.getpid() % 0x10000000


def others_reach(path):
    """Whether a user of no group of ours can walk down to `path`."""
    path = os.path.abspath(path)
    while True:
        if not os.stat(path).st_mode & stat.S_IXOTH:
            return False
        parent = os.path.dirname(path)
        if parent == path:
            return True
        path = parent


def skip_unless_others_reach(*paths):
    """A root run's child becomes a user of its own, which must reach the build."""
    if os.geteuid() == 0 and not all(others_reach(p) for p in paths):
        pytest.skip("the build tree lies under a directory other users cannot enter, "
                    "so a child under a user of its own cannot run it")


def limited(nproc=None, address_space=None):
    def apply():
        if nproc is not None:
            if os.geteuid() == 0:
                os.setgroups([])
                os.setgid(OWN_USER)
                os.setuid(OWN_USER)
            resource.setrlimit(resource.RLIMIT_NPROC, (nproc, nproc))
        if address_space is not None:
            resource.setrlimit(resource.RLIMIT_AS, (address_space, address_space))
    return apply


# NumPy's math library would start a thread per core at import, which the
# limits are not about.
ONE_THREAD = dict(os.environ, OPENBLAS_NUM_THREADS="1", OMP_NUM_THREADS="1")


def run_python(code, **limits):
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=240,
                          preexec_fn=limited(**limits), cwd="/", env=ONE_THREAD)


def run_command(command, args, **limits):
    return subprocess.run([command, *args], capture_output=True, text=True, timeout=240,
                          preexec_fn=limited(**limits), cwd="/")


# Far more hands than the threads started before the refusal could finish
# (a thread that has finished no longer counts against the limit).
THREADS_REFUSED = """
import tilpet
try:
    tilpet.selfplay(1000000, jobs=1000)
except RuntimeError as e:
    print(e)
    print(e.summary.games)
"""


def test_threads_refused_by_the_process_limit_raise_and_keep_the_hands_played():
    skip_unless_others_reach(*[p for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p])
    r = run_python(THREADS_REFUSED, nproc=40)
    assert r.returncode == 0, (r.returncode, r.stderr[-2000:])
    message, games = r.stdout.splitlines()
    assert re.fullmatch(r"could not start thread \d+ of 1000: .+", message), message
    assert 0 <= int(games) < 1000000


def test_threads_refused_by_the_address_space_limit_raise():
    r = run_python(THREADS_REFUSED, address_space=600 << 20)
    assert r.returncode == 0, (r.returncode, r.stderr[-2000:])
    assert r.stdout.startswith("could not start thread "), r.stdout


OUT_OF_MEMORY = """
import tilpet
try:
    tilpet.selfplay(1000000, logs=True, jobs=JOBS, bots=['random'] * 4)
except MemoryError as e:
    s = e.summary
    print(e)
    print(s.games)
    print(s.counts()["games"])
"""


def test_memory_running_out_in_a_worker_raises_memory_error_with_the_hands_so_far():
    for jobs in (1, 2):
        r = run_python(OUT_OF_MEMORY.replace("JOBS", str(jobs)), address_space=320 << 20)
        assert r.returncode == 0, (jobs, r.returncode, r.stderr[-2000:])
        message, games, counted = r.stdout.splitlines()
        assert message.startswith("out of memory "), message
        assert 0 < int(games) == int(counted) < 1000000


def test_the_command_reports_refused_threads_with_exit_1(command):
    skip_unless_others_reach(os.path.dirname(command))
    folder = tempfile.mkdtemp()
    os.chmod(folder, 0o777)  # the unprivileged child writes the log
    log = os.path.join(folder, "x.jsonl")
    for limits in ({"nproc": 40}, {"address_space": 600 << 20}):
        r = run_command(command, ["selfplay", "--games", "1000000", "--jobs", "1024", "--log", log,
                                  "--bots", "random,random,random,random", "--no-progress"], **limits)
        assert r.returncode == 1, (limits, r.returncode, r.stderr[-2000:])
        assert re.fullmatch(r"tilpet: could not start thread \d+ of 1024: .+ \(\d+ hands played\)\n", r.stderr), \
            r.stderr
        # The hands played before the refusal are in the log, whole.
        with open(log) as f:
            text = f.read()
        assert text.count('{"game":') == text.count('{"result":')
    shutil.rmtree(folder)
