"""Tokens take a seat back; a dropped seat is kept for the grace time while
its stand-in plays on the turn timer; a seat that does not act gets the safe
default; leaving or running out of grace opens the seat and voids the token."""
import asyncio

from conftest import Conn, run

BOTS = [None, "efficiency", "efficiency", "efficiency"]


async def seated(url, **create):
    host = await Conn.open(url)
    table = (await host.request("create", "created", bots=BOTS, **create))["table"]
    await host.close()
    c = await Conn.open(url)
    joined = await c.request("join", "joined", table=table, seat=0, name="ann")
    return table, c, joined["token"]


async def lobby_seat(url, table, until=None):
    """Seat 0 as the lobby shows it; with `until`, once it holds (a close
    reaches the table a moment after the client sees it done)."""
    c = await Conn.open(url)
    for _ in range(50):
        lobby = await c.request("lobby", "lobby")
        seat = next(t for t in lobby["tables"] if t["table"] == table)["seats"][0]
        if until is None or until(seat):
            break
        await asyncio.sleep(0.05)
    await c.close()
    return seat


def test_turn_timer_discards_the_drawn_tile(serve):
    server = serve("--turn-seconds", "0.3")

    async def main():
        table, c, _ = await seated(server.url)
        first = await c.expect("observation")
        # Seat 0 deals: it holds the drawn tile and does nothing.
        while True:
            m = await c.expect("observation")
            mine = [e for e in m["events"] if e["kind"] == "discard" and e["seat"] == 0]
            if mine:
                await c.close()
                return first, mine[0]

    first, discard = run(main())
    assert first["legal"] and first["drawn"] and 0 < first["deadline_ms"] <= 300
    assert discard["tile"] == first["drawn"]


def test_token_takes_the_seat_back_with_the_full_state(serve):
    server = serve("--turn-seconds", "30", "--grace", "30")

    async def main():
        table, c, token = await seated(server.url)
        before = await c.expect("observation")
        await c.close()
        away = await lobby_seat(server.url, table, until=lambda s: not s["connected"])
        back = await Conn.open(server.url)
        joined = await back.request("join", "joined", token=token)
        obs = await back.expect("observation")
        # A second connection with the token replaces the first.
        again = await Conn.open(server.url)
        await again.request("join", "joined", token=token)
        closing = await back.expect("closing")
        present = await lobby_seat(server.url, table)
        await again.close()
        await back.close()
        return before, away, joined, obs, closing, present

    before, away, joined, obs, closing, present = run(main())
    assert away["player"] == "person" and away["connected"] is False
    assert joined["reconnected"] and joined["seat"] == 0
    assert obs["concealed"] == before["concealed"] and obs["drawn"] == before["drawn"]
    assert obs["legal"] == before["legal"] and obs["step"] == before["step"]
    assert closing["reason"] == "replaced"
    assert present["connected"] is True


def test_stand_in_plays_a_dropped_seat_until_grace_runs_out(serve):
    # The pause after the first hand keeps the table in the lobby to look at.
    server = serve("--turn-seconds", "0.2", "--grace", "1.0", "--hand-pause", "30")

    async def main():
        table, c, token = await seated(server.url, hands=2)
        await c.expect("observation")
        await c.close()
        watcher = await Conn.open(server.url)
        await watcher.request("watch", "watching", table=table)
        # The stand-in discards for seat 0 on the timer (until three, or a
        # bot's win ends the hand first).
        discards = 0
        while discards < 3:
            m = await watcher.expect("observation", "hand_end")
            if m["type"] == "hand_end":
                break
            discards += sum(e["kind"] == "discard" and e["seat"] == 0 for e in m["events"])
        assert discards >= 1
        await asyncio.sleep(1.2)
        opened = await lobby_seat(server.url, table)
        late = await Conn.open(server.url)
        refused = await late.request("join", "joined", token=token)
        taken = await late.request("join", "joined", table=table, seat=0, name="bo")
        for x in (watcher, late):
            await x.close()
        return opened, refused, taken

    opened, refused, taken = run(main())
    assert opened["player"] == "open"
    assert refused["type"] == "refused" and refused["reason"] == "bad_token"
    assert taken["type"] == "joined" and not taken["reconnected"]


def test_leaving_opens_the_seat_and_voids_the_token(serve):
    # The stand-in then plays at once; the pause keeps the table in the lobby.
    server = serve("--turn-seconds", "30", "--hand-pause", "30")

    async def main():
        table, c, token = await seated(server.url, hands=2)
        left = await c.request("leave", "left")
        seat = await lobby_seat(server.url, table)
        refused = await c.request("join", "joined", token=token)
        await c.close()
        return left, seat, refused

    left, seat, refused = run(main())
    assert left["type"] == "left"
    assert seat["player"] == "open"
    assert refused["reason"] == "bad_token"
