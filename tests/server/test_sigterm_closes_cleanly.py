"""SIGTERM tells every connection, closes, exits 0, and keeps the tables:
after a restart the same token takes the same seat in the same hand."""
import asyncio

import websockets

from conftest import Conn, run


def test_sigterm_closes_connections_and_keeps_the_tables(serve):
    server = serve("--turn-seconds", "30")

    async def before():
        c = await Conn.open(server.url)
        table = (await c.request("create", "created", bots=[None, "random", "random", "random"]))["table"]
        joined = await c.request("join", "joined", table=table, seat=0)
        obs = await c.expect("observation")
        watcher = await Conn.open(server.url)
        await watcher.request("watch", "watching", table=table)
        server.proc.send_signal(15)
        told = []
        for conn in (c, watcher):
            try:
                while True:
                    told.append(await conn.recv(5))
            except websockets.ConnectionClosed as e:
                told.append(e.code)
        return joined["token"], obs, told

    token, obs, told = run(before())
    assert server.proc.wait(10) == 0
    closings = [m for m in told if isinstance(m, dict) and m["type"] == "closing"]
    assert [m["reason"] for m in closings] == ["shutdown", "shutdown"]
    assert [m for m in told if isinstance(m, int)] == [1001, 1001]
    assert "closing: 1 tables kept" in server.proc.stdout.read()

    server.start()

    async def after():
        c = await Conn.open(server.url)
        joined = await c.request("join", "joined", token=token)
        again = await c.expect("observation")
        await c.close()
        return joined, again

    joined, again = run(after())
    assert joined["reconnected"]
    assert again["concealed"] == obs["concealed"] and again["step"] == obs["step"] and again["hand"] == obs["hand"]
