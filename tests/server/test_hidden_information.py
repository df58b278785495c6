"""Every message of many played hands, read as each seat and a spectator got
it: nothing another seat holds, no wall, no seed before the hand ends, no
other seat's pass."""
import asyncio
import random

from conftest import Conn, run

OBSERVATION_KEYS = {"v", "type", "table", "hand", "seat", "phase", "to_act", "step", "dealer", "prevalent",
                    "winds", "wall_left", "turns", "concealed", "drawn", "offer", "seats", "legal",
                    "deadline_ms", "events"}
SEAT_KEYS = {"seat", "player", "name", "bot", "connected", "concealed_count", "has_drawn", "melds", "river",
             "flowers", "hand_score", "match_score"}
EVENT_KEYS = {"kind", "seat", "tile", "from", "shape", "bonus", "from_back"}
CLAIMS = ("self_drawn_win", "claim_win", "concealed_kong", "kong", "added_kong", "pung", "chow")


def chooser(seed):
    rng = random.Random(seed)

    def choose(obs):
        legal = obs["legal"]
        keen = [a for a in legal if a["kind"] in CLAIMS]
        return rng.choice(keen) if keen and rng.random() < 0.7 else rng.choice(legal)
    return choose


async def seat_player(conn, choose):
    """Plays until the match ends; what it sends is logged beside what it gets."""
    while True:
        m = await conn.recv(30)
        if m["type"] == "match_end":
            return
        if m["type"] == "observation" and m["legal"]:
            conn.log.append({"type": "_sent"})
            await conn.send("act", step=m["step"], action=choose(m))


async def spectator(conn):
    while (await conn.recv(30))["type"] != "match_end":
        pass


async def play_table(url, bots, hands, seed):
    host = await Conn.open(url)
    created = await host.request("create", "created", bots=bots, hands=hands)
    table = created["table"]
    watcher = await Conn.open(url)
    assert (await watcher.request("watch", "watching", table=table))["type"] == "watching"
    seats = []
    for s in range(4):
        if bots[s] is None:
            c = await Conn.open(url)
            joined = await c.request("join", "joined", table=table, seat=s, name=f"p{s}")
            assert joined["type"] == "joined"
            seats.append((s, c))
    await asyncio.gather(spectator(watcher), *(seat_player(c, chooser(seed * 10 + s)) for s, c in seats))
    for c in (host, watcher, *(c for _, c in seats)):
        await c.close()
    return seats, watcher


def check_meld_hiding(obs, viewer, counts):
    for seat in obs["seats"]:
        for meld in seat["melds"]:
            if meld["kind"] != "concealed_kong":
                assert all(t is not None for t in meld["tiles"])
            elif seat["seat"] == viewer:
                assert all(t is not None for t in meld["tiles"])
            else:
                assert meld["tiles"] == [None] * 4 and meld["claimed"] is None
                counts["hidden_kongs"] += 1


def check_events(obs, viewer, counts):
    for e in obs["events"]:
        assert set(e) <= EVENT_KEYS, e
        if e["kind"] in ("draw", "concealed_kong"):
            if e["seat"] == viewer:
                assert e.get("tile"), e
            else:
                assert "tile" not in e, e
                counts["hidden_draws"] += e["kind"] == "draw"


def check_observation(obs, viewer, counts):
    assert set(obs) <= OBSERVATION_KEYS, set(obs) - OBSERVATION_KEYS
    assert "seed" not in obs and "wall" not in obs
    assert obs["seat"] == viewer
    if viewer is None:
        assert "concealed" not in obs and "drawn" not in obs
        assert obs["legal"] == []
    else:
        assert len(obs["concealed"]) + (obs["drawn"] is not None) == obs["seats"][viewer]["concealed_count"]
    if obs["phase"] == "claim":
        # Who else is asked about an offer would tell who can claim it.
        assert obs["to_act"] in (None, viewer)
    if obs["legal"]:
        assert obs["to_act"] == viewer
    for seat in obs["seats"]:
        assert set(seat) <= SEAT_KEYS, set(seat) - SEAT_KEYS
    check_meld_hiding(obs, viewer, counts)
    check_events(obs, viewer, counts)


def check_log(log, viewer, counts, seeds):
    last = None
    for m in log:
        if m["type"] == "observation":
            check_observation(m, viewer, counts)
            counts["observations"] += 1
            # A message with no event and nothing to decide follows only this
            # seat's own act: another seat's pass is never told.
            if viewer is not None and not m["events"] and not m["legal"] and last is not None:
                assert last["type"] == "_sent", (last, m)
                counts["own_passes"] += 1
        elif m["type"] == "hand_end":
            seeds.setdefault((m["table"], m["hand"]), m["seed"])
            assert seeds[(m["table"], m["hand"])] == m["seed"]
            for seat, hand in zip(last["seats"] if last and last["type"] == "observation" else [], m["hands"]):
                assert hand["seat"] == seat["seat"]
        else:
            assert "seed" not in m
        last = m


def test_no_message_holds_what_its_recipient_may_not_see(serve):
    server = serve("--turn-seconds", "30", "--rate", "100000", "--burst", "100000")

    # A pass told to its seat alone needs a discard two seats may claim, the
    # first asked passing: a few times in twenty hands of random walls, and
    # sometimes never. The tables of four people play enough hands that it
    # comes up every run.
    tables = [([None] * 4, 25, 1), ([None] * 4, 25, 2), ([None, "efficiency", None, "random"], 5, 3),
              (["efficiency", None, "efficiency", "efficiency"], 5, 4)]
    hands = sum(h for _, h, _ in tables)

    async def main():
        return await asyncio.gather(*(play_table(server.url, b, h, s) for b, h, s in tables))

    played = run(main())
    counts = {"observations": 0, "hidden_kongs": 0, "hidden_draws": 0, "own_passes": 0}
    seeds = {}
    for seats, watcher in played:
        for s, conn in seats:
            check_log(conn.log, s, counts, seeds)
        check_log(watcher.log, None, counts, seeds)
    assert len(seeds) == hands
    # Seeds come from the operating system: distinct 64-bit values, no run.
    values = sorted(int(v, 16) for v in seeds.values())
    assert len(set(values)) == hands
    assert all(b - a > 1000 for a, b in zip(values, values[1:]))
    assert counts["observations"] > 1000 and counts["hidden_draws"] > 100 and counts["own_passes"] > 0, counts
