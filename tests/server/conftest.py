"""A server of the build tree on a free port, and a small protocol client."""
import asyncio
import json
import os
import re
import signal
import subprocess
import time

import pytest
import websockets

COMMAND = os.environ.get("TILPET_COMMAND", "tilpet")


class Server:
    """`tilpet serve` on a free port with a database of its own."""

    def __init__(self, db, *args):
        self.db = str(db)
        self.args = list(args)
        self.proc = None
        self.port = None
        self.start()

    def start(self):
        self.proc = subprocess.Popen(
            [COMMAND, "serve", "--listen", "127.0.0.1:0", "--db", self.db, *self.args],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.lines = []
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("the server ended: " + self.proc.stderr.read())
            self.lines.append(line)
            m = re.search(r"listening on [0-9.]+:(\d+)", line)
            if m:
                self.port = int(m.group(1))
                return
        raise RuntimeError("the server did not start")

    @property
    def url(self):
        return f"ws://127.0.0.1:{self.port}/ws"

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait(10)

    def terminate(self, timeout=10):
        self.proc.send_signal(signal.SIGTERM)
        code = self.proc.wait(timeout)
        self.out = self.proc.stdout.read()
        self.err = self.proc.stderr.read()
        return code

    def stop(self):
        """Kills the server; a server that had ended by itself fails the test."""
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(10)
            return
        if self.proc and self.proc.returncode not in (0, -9):
            raise AssertionError(f"the server ended with {self.proc.returncode}: {self.proc.stderr.read()}")


@pytest.fixture
def serve(tmp_path):
    """serve(*options) starts a server; every one started is stopped."""
    started = []

    def start(*args, db=None):
        defaults = [d for name, value in (("--bot-delay", "0"), ("--hand-pause", "0")) if name not in args
                    for d in (name, value)]
        s = Server(db or tmp_path / "tables.db", "--no-pack", *defaults, *args)
        started.append(s)
        return s

    yield start
    for s in started:
        s.stop()


class Conn:
    """One WebSocket client: every message received is kept in `log`."""

    def __init__(self, ws):
        self.ws = ws
        self.log = []

    @classmethod
    async def open(cls, url, **kw):
        c = cls(await websockets.connect(url, max_size=None, **kw))
        c.welcome = await c.recv()
        assert c.welcome["type"] == "welcome"
        return c

    async def send(self, type, **fields):
        await self.ws.send(json.dumps({"v": 1, "type": type, **fields}))

    async def recv(self, timeout=15):
        m = json.loads(await asyncio.wait_for(self.ws.recv(), timeout))
        self.log.append(m)
        return m

    async def expect(self, *types, timeout=15):
        """The next message of one of `types`, skipping others."""
        while True:
            m = await self.recv(timeout)
            if m["type"] in types:
                return m

    async def request(self, type, reply, **fields):
        await self.send(type, **fields)
        return await self.expect(reply, "refused", "error")

    async def close(self):
        await self.ws.close()


def run(coro):
    return asyncio.run(coro)


def first_legal(obs, prefer=("pass",)):
    """A quick choice: pass when offered, else discard the drawn tile, else the first."""
    legal = obs["legal"]
    for kind in prefer:
        for a in legal:
            if a["kind"] == kind:
                return a
    if obs.get("drawn"):
        for a in legal:
            if a["kind"] == "discard" and a["tile"] == obs["drawn"]:
                return a
    return legal[0]


async def play_until(conn, stop_types=("match_end",), choose=first_legal, timeout=30):
    """Acts on every observation that offers an action, until one of `stop_types`."""
    while True:
        m = await conn.recv(timeout)
        if m["type"] in stop_types:
            return m
        if m["type"] == "observation" and m["legal"]:
            await conn.send("act", step=m["step"], action=choose(m))
