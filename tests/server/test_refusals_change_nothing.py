"""Every request the server cannot take is answered with its reason, leaves
the table as it was, and keeps the connection."""
import asyncio

import pytest

from conftest import Conn, run

BAD_FRAMES = [
    ("not json", "bad_json"),
    ("[1, 2]", "bad_json"),
    ('{"type": "lobby"}', "bad_version"),
    ('{"v": 2, "type": "lobby"}', "bad_version"),
    ('{"v": 1}', "unknown_type"),
    ('{"v": 1, "type": "shout"}', "unknown_type"),
    ('{"v": 1, "type": "join", "table": 7, "seat": 0}', "bad_field"),
    ('{"v": 1, "type": "join", "token": "zz"}', "bad_field"),
    ('{"v": 1, "type": "act", "step": 0}', "bad_field"),
    ('{"v": 1, "type": "act", "step": 0, "action": {"kind": "discard", "tile": "0m"}}', "bad_field"),
    ('{"v": 1, "type": "act", "step": 0, "action": {"kind": "fly", "tile": "1m"}}', "bad_field"),
    ('{"v": 1, "type": "create", "bots": ["efficiency"]}', "bad_field"),
    ('{"v": 1, "type": "create", "name": "' + "x" * 200 + '"}', "bad_field"),
]


@pytest.mark.parametrize("frame,reason", BAD_FRAMES)
def test_malformed_frames_get_an_error_and_the_connection_stays(serve, frame, reason):
    server = serve()

    async def main():
        c = await Conn.open(server.url)
        await c.ws.send(frame)
        error = await c.recv()
        pong = await c.request("ping", "pong", id=frame[:8])
        await c.close()
        return error, pong

    error, pong = run(main())
    assert error["type"] == "error" and error["reason"] == reason, error
    assert pong["type"] == "pong"


CREATE_REFUSALS = [
    ({"rules": "chess"}, "bad_options"),
    ({"hands": 0}, "bad_options"),
    ({"hands": 65}, "bad_options"),
    ({"bots": [None, "oracle", None, None]}, "bad_options"),
    ({"stand_in": "nobody"}, "bad_options"),
]


@pytest.mark.parametrize("fields,reason", CREATE_REFUSALS)
def test_create_refuses_unknown_options(serve, fields, reason):
    server = serve()

    async def main():
        c = await Conn.open(server.url)
        refused = await c.request("create", "created", **fields)
        lobby = await c.request("lobby", "lobby")
        await c.close()
        return refused, lobby

    refused, lobby = run(main())
    assert refused["type"] == "refused" and refused["reason"] == reason
    assert lobby["tables"] == []


def test_seat_requests_are_refused_with_their_reason(serve):
    server = serve("--turn-seconds", "30")

    async def main():
        a, b = await Conn.open(server.url), await Conn.open(server.url)
        out = {}
        out["act_unseated"] = await a.request("act", "observation", step=0, action={"kind": "pass", "tile": "1m"})
        out["leave_unseated"] = await a.request("leave", "left")
        out["no_table"] = await a.request("join", "joined", table="t0000", seat=0)
        out["watch_no_table"] = await a.request("watch", "watching", table="t0000")
        out["bad_token"] = await a.request("join", "joined", token="0" * 32)
        table = (await a.request("create", "created", bots=[None, None, "random", "random"]))["table"]
        out["bad_seat"] = await a.request("join", "joined", table=table, seat=4)
        out["bot_seat"] = await a.request("join", "joined", table=table, seat=2)
        assert (await a.request("join", "joined", table=table, seat=0))["type"] == "joined"
        out["seat_taken"] = await b.request("join", "joined", table=table, seat=0)
        assert (await b.request("join", "joined", table=table, seat=1))["type"] == "joined"
        # The hand starts: find who is to act and who is not.
        obs = {}
        for name, c in (("a", a), ("b", b)):
            obs[name] = await c.expect("observation")
        mover, other = (a, b) if obs["a"]["legal"] else (b, a)
        mine = obs["a"] if mover is a else obs["b"]
        theirs = obs["b"] if mover is a else obs["a"]
        held = set(mine["concealed"]) | {mine["drawn"]}
        absent = next(f"{r}{s}" for s in "mps" for r in range(1, 10) if f"{r}{s}" not in held)
        out["not_to_act"] = await other.request("act", "observation", step=theirs["step"],
                                                action={"kind": "pass", "tile": "1m"})
        out["stale"] = await mover.request("act", "observation", step=mine["step"] + 1, action=mine["legal"][0])
        out["illegal"] = await mover.request("act", "observation", step=mine["step"],
                                             action={"kind": "discard", "tile": absent})
        out["illegal_win"] = await mover.request("act", "observation", step=mine["step"],
                                                 action={"kind": "claim_win", "tile": mine["legal"][0]["tile"]})
        # Nothing changed: the same decision, taken now, is the one taken.
        lobby = await a.request("lobby", "lobby")
        await mover.send("act", step=mine["step"], action=mine["legal"][-1])
        after = await mover.expect("observation")
        for c in (a, b):
            await c.close()
        return out, mine, after, lobby

    out, mine, after, lobby = run(main())
    expected = {"act_unseated": "not_seated", "leave_unseated": "not_seated", "no_table": "no_table",
                "watch_no_table": "no_table", "bad_token": "bad_token", "bad_seat": "bad_seat",
                "bot_seat": "seat_taken", "seat_taken": "seat_taken", "not_to_act": "not_to_act",
                "stale": "stale", "illegal": "illegal", "illegal_win": "illegal"}
    for key, reason in expected.items():
        assert out[key]["type"] == "refused" and out[key]["reason"] == reason, (key, out[key])
    assert after["step"] == mine["step"] + 1
    assert lobby["tables"][0]["state"] == "playing"
