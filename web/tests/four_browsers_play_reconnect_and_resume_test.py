"""Four headless browsers sit at one table of `tilpet serve` and play whole
hands by clicks: a tile of the hand clicked on the canvas to discard it, the
claim buttons for wins and passes (one page uses the window's keys instead,
one is the size of a phone). The hints of the WebAssembly answers show on
each turn. During the first hand one page reloads
and must be back at its seat; during the second the server is killed
(SIGKILL) and started again on the same database, and all four pages must
reconnect and go on with the same hand to its end.

TILPET_SCREENSHOT, when set, names a PNG of the first page mid-hand.

Run by CTest: TILPET_COMMAND (the tilpet command) and TILPET_SITE (the
gathered page) set, chromium and chromedriver found on PATH or named by
TILPET_CHROMIUM and TILPET_CHROMEDRIVER.
"""
import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time

import pytest
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.common.exceptions import StaleElementReferenceException

HANDS = 2
CLAIMS_PAGE = 0  # takes every pung and chow offered: melds on the table, hints with melds
KEYS_PAGE = 1   # decides by the window's keys: h to win, space to pass
PHONE_PAGE = 3  # a phone's screen
KEYS = {"self_drawn_win": "h", "claim_win": "h", "pung": "p", "chow": "c", "pass": Keys.SPACE}
# Seconds without a decision before the test gives up. The server's turn
# timer is longer, so only the pages' clicks and keys move the game.
DECISION_TIMEOUT = 60


def find_program(setting, names):
    path = os.environ.get(setting)
    if path:
        return path
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    pytest.fail(f"none of {names} on PATH (or set {setting})")


class Server:
    """tilpet serve on a fixed port and database, killed and started again at will."""

    def __init__(self, tilpet, site, workdir):
        self.tilpet, self.site, self.workdir = tilpet, site, workdir
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            self.port = s.getsockname()[1]
        self.process = None

    def start(self):
        log = open(os.path.join(self.workdir, "server.log"), "ab")
        self.process = subprocess.Popen(
            [self.tilpet, "serve", "--listen", f"127.0.0.1:{self.port}", "--db",
             os.path.join(self.workdir, "tables.db"), "--static", self.site, "--threads", "2",
             "--bot-delay", "0", "--hand-pause", "2", "--turn-seconds", "600", "--grace", "600"],
            stdout=log, stderr=subprocess.STDOUT, cwd=self.workdir)
        deadline = time.time() + 15
        while time.time() < deadline:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=0.2).close()
                return
            except OSError:
                assert self.process.poll() is None, self.log()
                time.sleep(0.05)
        pytest.fail("the server did not listen: " + self.log())

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait()

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()

    def log(self):
        with open(os.path.join(self.workdir, "server.log"), errors="replace") as f:
            return f.read()[-4000:]

    @property
    def url(self):
        return f"http://127.0.0.1:{self.port}/"


def browser(chromium, driver, workdir, index):
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for arg in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--window-size=412,915" if index == PHONE_PAGE else "--window-size=1280,900", f"--user-data-dir={os.path.join(workdir, f'profile-{index}')}"]:
        options.add_argument(arg)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service(driver), options=options)


def page_state(d):
    return d.execute_script(
        "const b = document.body.dataset, c = document.getElementById('board').dataset;"
        "return {phase: b.phase || '', hand: b.hand || '', ended: b.ended || '', legal: b.legal || '',"
        " hints: b.hints || '',"
        " seat: b.seat || '', connected: b.connected || '', tiles: JSON.parse(c.hand || '[]'),"
        " table: !document.getElementById('table').hidden};")


def wait_for(condition, what, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    pytest.fail(f"timed out waiting for {what}")


def click(d, selector):
    """Clicks the first element the selector finds, again when the page
    replaced it meanwhile; False when there is none."""
    for _ in range(20):
        found = d.find_elements(By.CSS_SELECTOR, selector)
        if not found:
            return False
        try:
            found[0].click()
            return True
        except StaleElementReferenceException:
            time.sleep(0.05)
    return False


def decide(d, state, keys, claims):
    """One decision by clicks (or keys): a win when offered, else (with
    `claims`) a pung or a chow, else a pass, else a discard clicked on the
    canvas (the drawn tile, the last one). True when a decision was made."""
    legal = state["legal"].split()
    if not legal:
        return False
    for kind in ("self_drawn_win", "claim_win") + (("pung", "chow") if claims else ()) + ("pass",):
        if kind in legal and keys:
            ActionChains(d).send_keys(KEYS[kind]).perform()
            return True
        if kind in legal and click(d, f"#buttons button[data-kind='{kind}']"):
            return True
    if "discard" in legal and state["tiles"]:
        canvas = d.find_element(By.ID, "board")
        tile = state["tiles"][-1]
        ActionChains(d).move_to_element_with_offset(
            canvas, tile["x"] - canvas.size["width"] / 2, tile["y"] - canvas.size["height"] / 2).click().perform()
        return True
    # Only kongs or chows left to choose from: take the first button.
    return click(d, "#buttons button")


def expect_hint(d, state, page):
    """A page to discard shows the answers' hint for its hand, once its
    hints module has loaded (a reloaded page loads it again)."""
    if "discard" in state["legal"].split() and state["hints"] == "ready":
        hint = d.find_element(By.ID, "hint")
        assert hint.is_displayed() and "ready" in hint.text, f"page {page} shows no hint: {hint.text!r}"


def play_until(drivers, done, what, on_turn=None):
    """Decides for every page until done(states) holds."""
    last = time.time()
    turns = 0
    while True:
        states = [page_state(d) for d in drivers]
        if done(states):
            return states
        acted = False
        for i, (d, s) in enumerate(zip(drivers, states)):
            expect_hint(d, s, i)
            if decide(d, s, keys=i == KEYS_PAGE, claims=i == CLAIMS_PAGE):
                acted = True
                turns += 1
                if on_turn:
                    on_turn(turns, i, s)
        if acted:
            last = time.time()
            time.sleep(0.05)
        else:
            assert time.time() - last < DECISION_TIMEOUT, f"no page had a decision for a minute ({what})"
            time.sleep(0.05)


def panel_totals(d, hand):
    """The end panel's rows of the hand: (hand text, total) per seat; empty
    until the panel shows that hand. Read from the page's text, since the
    next hand hides the panel again."""
    rows = d.execute_script(
        "const p = document.getElementById('panel');"
        "if (p.dataset.hand !== arguments[0]) return [];"
        "return [...p.querySelectorAll('tr')].slice(1).map((r) => [...r.cells].map((c) => c.textContent));",
        str(hand))
    return [(cells[1], int(cells[4])) for cells in rows]


@pytest.fixture
def table():
    tilpet = os.environ["TILPET_COMMAND"]
    site = os.environ["TILPET_SITE"]
    chromium = find_program("TILPET_CHROMIUM", ["chromium", "chromium-browser", "google-chrome"])
    driver = find_program("TILPET_CHROMEDRIVER", ["chromedriver"])
    workdir = tempfile.mkdtemp(prefix="tilpet-browsers-")
    server = Server(tilpet, site, workdir)
    server.start()
    drivers = [None] * 4
    threads = [threading.Thread(target=lambda i=i: drivers.__setitem__(i, browser(chromium, driver, workdir, i)))
               for i in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    try:
        assert all(drivers), "a browser did not start"
        yield server, drivers
    finally:
        for d in drivers:
            if d:
                d.quit()
        server.stop()
        shutil.rmtree(workdir, ignore_errors=True)


def test_four_browsers_play_whole_hands_reconnect_after_a_reload_and_resume_after_a_killed_server(table):
    server, drivers = table
    for d in drivers:
        d.get(server.url)
    # Connected, and the server's welcome has filled the create form.
    wait_for(lambda: all(d.find_elements(By.CSS_SELECTOR, "#create-rules option") for d in drivers),
             "the pages to connect")

    # The first page creates a table of four people; each page takes a seat.
    host = drivers[0]
    host.find_element(By.ID, "create-hands").clear()
    host.find_element(By.ID, "create-hands").send_keys(str(HANDS))
    for seat in range(4):
        assert click(host, f"#create-seat-{seat} option[value='']")
    assert click(host, "#create button[type=submit]")
    for seat, d in enumerate(drivers):
        d.find_element(By.ID, "name").send_keys(f"player{seat}")
        wait_for(lambda: click(d, "#refresh") and click(d, f"#tables button[data-seat='{seat}']"),
                 f"seat {seat} in the lobby")
        wait_for(lambda: page_state(d)["seat"] == str(seat), f"page {seat} seated")
    states = wait_for(lambda: (lambda s: all(x["phase"] for x in s) and s)([page_state(d) for d in drivers]),
                      "the first hand's observation in every page")
    assert all(s["table"] and s["hand"] == "0" for s in states)
    # Each page shows its own hand and no other's: 13 or 14 tiles of its own.
    assert all(len(s["tiles"]) in (13, 14) for s in states)
    wait_for(lambda: all(d.execute_script("return document.body.dataset.hints") == "ready" for d in drivers),
             "the hints module in every page")

    # Hand 1, with a reload of page 2 after a few decisions.
    reloaded = {}

    def reload_once(turns, page, decided):
        if turns == 40 and os.environ.get("TILPET_SCREENSHOT"):
            drivers[0].save_screenshot(os.environ["TILPET_SCREENSHOT"])
            drivers[PHONE_PAGE].save_screenshot(os.environ["TILPET_SCREENSHOT"].replace(".png", "-phone.png"))
        if turns == 12 and not reloaded:
            before = page_state(drivers[2])
            drivers[2].refresh()
            after = wait_for(lambda: (lambda s: s["phase"] and s)(page_state(drivers[2])), "the reloaded page's seat")
            assert after["seat"] == "2" and after["hand"] == before["hand"]
            assert drivers[2].find_element(By.ID, "status").text.startswith("back at seat")
            reloaded["done"] = True

    states = play_until(drivers, lambda s: all(x["ended"] == "0" for x in s), "hand 1", reload_once)
    assert reloaded, "the first hand ended before the reload"
    panels = [wait_for(lambda: panel_totals(d, 0), "the end panel") for d in drivers]
    for rows in panels:
        assert len(rows) == 4 and sum(total for _, total in rows) == 0
        # Every hand is revealed: no hidden tile in any row.
        assert all(text and "?" not in text for text, _ in rows)
    assert len({tuple(rows) for rows in panels}) == 1, "the pages disagree on the end of the hand"

    # Hand 2, with the server killed and restarted after a few decisions.
    wait_for(lambda: all(page_state(d)["hand"] == "1" for d in drivers), "the second hand", timeout=30)
    restarted = {}

    def settled(page, decided):
        """The pages once the server has taken the decision just clicked and
        asked the next seat: only people sit here, so nothing moves until
        the next click. A fixed pause would race the click on a slow machine."""
        def shown(s):
            return (s["legal"], [t["tile"] for t in s["tiles"]])
        states = [page_state(d) for d in drivers]
        taken = shown(states[page]) != shown(decided)
        return taken and sum(bool(s["legal"]) for s in states) == 1 and states

    def kill_once(turns, page, decided):
        if turns == 10 and not restarted:
            before = wait_for(lambda: settled(page, decided), "the server to take the decision")
            server.kill()
            wait_for(lambda: all(page_state(d)["connected"] == "no" for d in drivers), "the pages to see the drop")
            server.start()
            after = wait_for(lambda: (lambda s: all(x["connected"] == "yes" for x in s) and s)(
                [page_state(d) for d in drivers]), "the pages to reconnect", timeout=30)
            for b, a in zip(before, after):
                assert a["hand"] == b["hand"] == "1" and a["seat"] == b["seat"]
                assert sorted(t["tile"] for t in a["tiles"]) == sorted(t["tile"] for t in b["tiles"])
            restarted["done"] = True

    play_until(drivers, lambda s: all(x["ended"] == "1" for x in s), "hand 2", kill_once)
    assert restarted, "the second hand ended before the restart"
    for d in drivers:
        rows = wait_for(lambda: panel_totals(d, 1), "the second end panel")
        assert len(rows) == 4 and sum(total for _, total in rows) == 0
