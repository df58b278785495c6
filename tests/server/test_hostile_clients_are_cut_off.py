"""Oversized frames, floods, slow readers, idle handshakes and too many
connections each end with a clear refusal or a close, while the other
connections are served on."""
import asyncio
import base64
import json
import os
import socket
import struct
import time

import websockets

from conftest import Conn, run


def raw_websocket(port, rcvbuf=None):
    """A WebSocket opened by hand on a plain socket (to control its buffers)."""
    s = socket.socket()
    if rcvbuf:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, rcvbuf)
    s.connect(("127.0.0.1", port))
    key = base64.b64encode(os.urandom(16)).decode()
    s.sendall((f"GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
    head = b""
    while b"\r\n\r\n" not in head:
        head += s.recv(1)
    assert head.startswith(b"HTTP/1.1 101"), head
    return s


def text_frame(text):
    data = text.encode()
    mask = os.urandom(4)
    head = bytes([0x81]) + (bytes([0x80 | len(data)]) if len(data) < 126 else bytes([0x80 | 126]) + struct.pack("!H", len(data)))
    return head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data))


def drain_until_closed(s, timeout):
    """Bytes read until the server closes the socket; None if it never does."""
    s.settimeout(timeout)
    total = 0
    try:
        while True:
            chunk = s.recv(65536)
            if not chunk:
                return total
            total += len(chunk)
    except ConnectionResetError:
        return total
    except socket.timeout:
        return None


async def until_closed(conn):
    """Every message until the server closes; with the close code."""
    got = []
    try:
        while True:
            got.append(await conn.recv(5))
    except websockets.ConnectionClosed as e:
        return got, e.code


async def still_served(url):
    c = await Conn.open(url)
    t = time.monotonic()
    pong = await c.request("ping", "pong", id=1)
    await c.close()
    return pong["type"] == "pong" and time.monotonic() - t < 2.0


def test_a_frame_over_the_cap_closes_with_1009(serve):
    server = serve()

    async def main():
        c = await Conn.open(server.url)
        await c.ws.send(json.dumps({"v": 1, "type": "ping", "id": "x" * 20000}))
        got, code = await until_closed(c)
        return got, code, await still_served(server.url)

    got, code, served = run(main())
    assert got == [] and code == 1009
    assert served


def test_a_flood_is_told_and_closed(serve):
    server = serve("--rate", "20", "--burst", "40")

    async def main():
        c = await Conn.open(server.url)
        for i in range(200):
            await c.send("ping", id=i)
        got, code = await until_closed(c)
        return got, code, await still_served(server.url)

    got, code, served = run(main())
    pongs = [m for m in got if m["type"] == "pong"]
    assert 40 <= len(pongs) < 150  # the burst, and what the rate refills meanwhile
    assert [m["reason"] for m in got if m["type"] in ("error", "closing")] == ["rate", "rate"]
    assert code == 1008
    assert served


def test_a_slow_reader_is_closed_and_the_tables_go_on(serve):
    # A pause between hands keeps the match going well past the watch below
    # (64 hands: over a minute), so the cut-off cannot race the match's end
    # on a slow or loaded machine; one hand alone sends far more than the
    # queue and the kernel's buffers hold.
    server = serve("--send-queue", "65536", "--rate", "1000", "--hand-pause", "1")

    async def spectators(table):
        c = await Conn.open(server.url)
        lobby = await c.request("lobby", "lobby")
        await c.close()
        # None once the match has ended and the table has left the lobby.
        return next((t["spectators"] for t in lobby["tables"] if t["table"] == table), None)

    async def main():
        host = await Conn.open(server.url)
        table = (await host.request("create", "created", bots=["random"] * 4, hands=64))["table"]
        await host.close()
        slow = raw_websocket(server.port, rcvbuf=4096)
        slow.sendall(text_frame(json.dumps({"v": 1, "type": "watch", "table": table})))
        seen = b""
        while b'"watching"' not in seen:
            seen += slow.recv(1024)
        watched = [await spectators(table)]
        # The table plays on and the watcher reads nothing: once the kernel's
        # buffers and the send queue are full, the server lets it go.
        deadline = time.monotonic() + 50
        while watched[-1] and time.monotonic() < deadline:
            await asyncio.sleep(0.2)
            watched.append(await spectators(table))
        return slow, watched, await still_served(server.url)

    slow, watched, served = run(main())
    # Let go while its table still plays, not by the match's end.
    assert watched[-1] == 0, watched
    assert served
    # Closed by the server, not left open at the match's end, and after far
    # less than the match's tens of megabytes of messages.
    read = drain_until_closed(slow, 10)
    assert read is not None, "the slow reader was never closed"
    assert read < 8 * 1024 * 1024


def test_idle_and_unfinished_handshakes_are_dropped(serve):
    server = serve("--handshake-seconds", "0.5")
    idle = socket.create_connection(("127.0.0.1", server.port))
    partial = socket.create_connection(("127.0.0.1", server.port))
    partial.sendall(b"GET /ws HTTP/1.1\r\nHost: x\r\n")
    start = time.monotonic()
    assert drain_until_closed(idle, 5) == 0
    assert drain_until_closed(partial, 5) is not None
    assert time.monotonic() - start < 3


def test_connections_past_the_limit_get_503(serve):
    server = serve("--max-connections", "3")
    held = [raw_websocket(server.port) for _ in range(3)]
    extra = socket.create_connection(("127.0.0.1", server.port))
    extra.settimeout(5)
    answer = extra.recv(200)
    assert answer.startswith(b"HTTP/1.1 503")
    held[0].close()
    time.sleep(0.2)
    again = raw_websocket(server.port)  # a freed place is taken again
    for s in held[1:] + [again, extra]:
        s.close()
