"""A server killed mid-hand restarts from its database: each unfinished hand
is rebuilt from its stored decisions, the players take their seats back with
their tokens and find the very state they last saw, and play on; finished
hands stay as logs that replay."""
import asyncio
import json
import sqlite3

from conftest import Conn, first_legal, run

try:
    import tilpet  # the build's Python module replays the stored logs
except ImportError:  # a sanitizer build has no module
    tilpet = None

VOLATILE = ("events", "deadline_ms")


def state(obs):
    """An observation without what a reconnection changes: events, timers, presence."""
    s = {k: v for k, v in obs.items() if k not in VOLATILE}
    s["seats"] = [{k: v for k, v in seat.items() if k != "connected"} for seat in obs["seats"]]
    return s


async def act_until_waited_on(players, actions):
    """Plays first-legal choices for `actions` decisions, then stops at the next
    decision a person is offered: the table waits on it. Returns each player's
    last observation."""
    last = {}
    taken = 0
    frozen = asyncio.Event()
    ended = set()

    async def seat(i, conn):
        nonlocal taken
        quiet = 0
        while True:
            try:
                m = await conn.recv(0.5)
            except asyncio.TimeoutError:
                # Once the table waits, what was sent before has arrived.
                quiet += frozen.is_set()
                if quiet >= 4:
                    return
                continue
            if m["type"] == "hand_end":
                ended.add(m["hand"])
            if m["type"] != "observation":
                continue
            last[i] = m
            if m["legal"] and taken < actions:
                taken += 1
                await conn.send("act", step=m["step"], action=first_legal(m))
            elif m["legal"]:
                frozen.set()

    await asyncio.gather(*(seat(i, c) for i, c in enumerate(players)))
    return last, ended


def test_killed_server_resumes_every_hand_from_its_database(serve, tmp_path):
    server = serve("--turn-seconds", "60", "--grace", "60", "--rate", "10000", "--burst", "10000")

    async def before():
        host = await Conn.open(server.url)
        table = (await host.request("create", "created", bots=[None, "efficiency", None, "efficiency"],
                                    hands=2))["table"]
        players, tokens = [], []
        for seat in (0, 2):
            c = await Conn.open(server.url)
            joined = await c.request("join", "joined", table=table, seat=seat, name=f"p{seat}")
            players.append(c)
            tokens.append(joined["token"])
        last, ended = await act_until_waited_on(players, 12)
        for c in (host, *players):
            await c.close()
        return table, tokens, last, ended

    table, tokens, last, ended_before = run(before())
    assert any(m["legal"] for m in last.values()), "a person is to decide when the server dies"
    server.kill()
    server.start()

    async def after():
        players, resumed = [], {}
        for i, token in enumerate(tokens):
            c = await Conn.open(server.url)
            joined = await c.request("join", "joined", token=token)
            assert joined["type"] == "joined" and joined["reconnected"] and joined["table"] == table
            resumed[i] = await c.expect("observation")
            players.append(c)
        # Each reconnection is also told to the other player; drain it.
        await asyncio.sleep(0.2)
        for i, c in enumerate(players):
            while True:
                try:
                    resumed[i] = await c.recv(0.3)
                except asyncio.TimeoutError:
                    break
        ends = await asyncio.gather(*(play_to_end(c, resumed[i]) for i, c in enumerate(players)))
        for c in players:
            await c.close()
        return resumed, ends

    async def play_to_end(conn, obs):
        if obs["legal"]:
            await conn.send("act", step=obs["step"], action=first_legal(obs))
        hand_ends = []
        while True:
            m = await conn.recv(30)
            if m["type"] == "hand_end":
                hand_ends.append(m)
            elif m["type"] == "match_end":
                return hand_ends, m
            elif m["type"] == "observation" and m["legal"]:
                await conn.send("act", step=m["step"], action=first_legal(m))

    resumed, ends = run(after())
    for i in last:
        assert state(resumed[i]) == state(last[i])
    (hand_ends, match_end), _ = ends
    # The first hand may have ended before the kill; every hand ends once.
    assert sorted(ended_before) + [h["hand"] for h in hand_ends] == [0, 1]
    db = sqlite3.connect(server.db)
    rows = db.execute("SELECT hand, seed, finished, log FROM hands WHERE table_id=? ORDER BY hand",
                      (table,)).fetchall()
    totals = [sum(json.loads(r[3].splitlines()[-1])["scores"][s] for r in rows) for s in range(4)]
    assert match_end["match_scores"] == totals

    # Both hands are in the database as logs that replay to the same result.
    assert [(r[0], r[2]) for r in rows] == [(0, 1), (1, 1)]
    for (hand, seed, _, log), end in zip(rows[len(rows) - len(hand_ends):], hand_ends):
        assert seed & (2 ** 64 - 1) == int(end["seed"], 16)
        header = json.loads(log.splitlines()[0])
        assert header["seed"] == int(end["seed"], 16)
        if tilpet is None:
            continue
        replayed = tilpet.Table(rules=header.get("rules", "standard"))
        replayed.replay(log)
        assert replayed.seed == int(end["seed"], 16)
        assert list(replayed.result.scores) == end["points"]["total"]
    assert db.execute("SELECT finished FROM tables WHERE id=?", (table,)).fetchone() == (1,)
