// The page: the lobby (tables, seats, watching, a table created with bots)
// and the table, over one connection to the server. The seat's token is
// kept in the tab's session storage, so a reload, or a dropped connection,
// joins the same seat again and gets the full current observation.
import { Connection, serverUrl } from "./connection.js";
import { DORVAN, OFFICIAL, STANDARD, loadHints } from "./hints.js";
import { loadLayout } from "./layout.js";
import { TableView } from "./table.js";
import { loadSheets } from "./tiles.js";

/** @typedef {import("./connection.js").Message} Message */

const TOKEN_KEY = "tilpet.token";
const RULES_KEY = "tilpet.rules";
const NAME_KEY = "tilpet.name";

const $ = (/** @type {string} */ id) => /** @type {HTMLElement} */ (document.getElementById(id));

const state = {
    /** @type {Message | null} */ welcome: null,
    /** @type {Message[]} */ tables: [],
    watching: false,
    /** @type {TableView | null} */ view: null,
    /** @type {string | null} */ table: null,
};

/** The hints' rule set of a lobby entry's `rules`. */
function ruleSetOf(/** @type {string | null} */ rules) {
    return rules === "official" ? OFFICIAL : rules === "dorvan" ? DORVAN : STANDARD;
}

/**
 * The joined table's rule set, which no observation names: from its lobby
 * entry, else as remembered when the seat was taken; true when the lobby
 * list held the table.
 */
function learnRules() {
    const view = /** @type {TableView} */ (state.view);
    const entry = state.tables.find((t) => t.table === state.table);
    if (entry) sessionStorage.setItem(RULES_KEY, entry.rules);
    const ruleSet = ruleSetOf(sessionStorage.getItem(RULES_KEY));
    if (ruleSet !== view.ruleSet) {
        view.ruleSet = ruleSet;
        view.showHint();
    }
    return Boolean(entry);
}

function show(/** @type {"lobby" | "table"} */ screen) {
    $("lobby").hidden = screen !== "lobby";
    $("table").hidden = screen !== "table";
    // The table's keys go to the page, never to a button left focused.
    if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
}

function status(/** @type {string} */ text) {
    $("status").textContent = text;
}

/** The lobby's list: each table's seats, a join button for each open seat, watch. */
function renderLobby(/** @type {Connection} */ net) {
    const list = $("tables");
    list.replaceChildren();
    if (state.tables.length === 0) {
        const empty = document.createElement("p");
        empty.textContent = "No table yet: create one below.";
        list.append(empty);
    }
    for (const t of state.tables) {
        const item = document.createElement("li");
        item.dataset.table = t.table;
        const title = document.createElement("strong");
        title.textContent = `${t.name || t.table} · ${t.rules} · hand ${t.hand + 1} of ${t.hands} · ${t.state}`;
        item.append(title);
        for (const s of t.seats) {
            const seat = document.createElement("span");
            seat.className = "seat";
            if (s.player === "open") {
                const join = document.createElement("button");
                join.textContent = `Sit at seat ${s.seat + 1}`;
                join.dataset.seat = String(s.seat);
                join.addEventListener("click", () => {
                    sessionStorage.setItem(RULES_KEY, t.rules);
                    net.send("join", { table: t.table, seat: s.seat, name: playerName() });
                });
                seat.append(join);
            } else {
                seat.textContent = s.player === "bot" ? `${s.seat + 1}: bot (${s.bot})`
                    : `${s.seat + 1}: ${s.name || "player"}${s.connected ? "" : " (away)"}`;
            }
            item.append(seat);
        }
        const watch = document.createElement("button");
        watch.textContent = "Watch";
        watch.className = "watch";
        watch.addEventListener("click", () => net.send("watch", { table: t.table }));
        item.append(watch);
        list.append(item);
    }
}

function playerName() {
    const input = /** @type {HTMLInputElement} */ ($("name"));
    const name = input.value.trim().slice(0, 24);
    localStorage.setItem(NAME_KEY, name);
    return name;
}

/** The create form: rule sets and bots as the server's welcome offers them. */
function fillCreateForm(/** @type {Message} */ welcome) {
    const rules = /** @type {HTMLSelectElement} */ ($("create-rules"));
    rules.replaceChildren(...welcome.rules.map((/** @type {string} */ r) => new Option(r, r)));
    for (let seat = 0; seat < 4; ++seat) {
        const select = /** @type {HTMLSelectElement} */ ($(`create-seat-${seat}`));
        const chosen = select.value || (seat === 0 ? "" : welcome.bots[welcome.bots.length - 1]);
        select.replaceChildren(new Option("a person", ""),
            ...welcome.bots.map((/** @type {string} */ b) => new Option(`bot: ${b}`, b)));
        select.value = chosen;
    }
}

function createTable(/** @type {Connection} */ net) {
    const value = (/** @type {string} */ id) => /** @type {HTMLInputElement | HTMLSelectElement} */ ($(id)).value;
    const bots = [0, 1, 2, 3].map((seat) => value(`create-seat-${seat}`) || null);
    const hands = Math.max(1, Math.min(64, Number(value("create-hands")) || 4));
    sessionStorage.setItem(RULES_KEY, value("create-rules"));
    net.send("create", { name: value("create-name").slice(0, 40), rules: value("create-rules"), hands, bots });
}

async function start() {
    const base = new URL("./wasm/", document.baseURI).href;
    const [layout, sheets] = await Promise.all([loadLayout(base), loadSheets()]);
    const view = new TableView({ canvas: /** @type {HTMLCanvasElement} */ ($("board")), buttons: $("buttons"),
        panel: $("panel"), hint: $("hint"), info: $("info") }, layout, sheets, (action, step) => net.send("act", { step, action }));
    state.view = view;
    // The hints load beside the game: the page plays without them meanwhile.
    loadHints(base).then((hints) => {
        view.hints = hints;
        view.showHint();
        document.body.dataset.hints = hints ? "ready" : "none";
    });
    (/** @type {HTMLInputElement} */ ($("name"))).value = localStorage.getItem(NAME_KEY) ?? "";

    const net = new Connection(serverUrl(location), {
        open() {
            status("connected");
            const token = sessionStorage.getItem(TOKEN_KEY);
            if (token) net.send("join", { token });
            else net.send("lobby");
        },
        closed() {
            status("connection lost: reconnecting…");
            document.body.dataset.connected = "no";
        },
        message(m) {
            received(net, m);
        },
    });
    $("create").addEventListener("submit", (e) => {
        e.preventDefault();
        createTable(net);
    });
    $("refresh").addEventListener("click", () => net.send("lobby"));
    $("leave").addEventListener("click", () => {
        net.send("leave");
        sessionStorage.removeItem(TOKEN_KEY);
        state.watching = false;
        state.table = null;
        show("lobby");
        net.send("lobby");
    });
    window.addEventListener("keydown", (e) => {
        if (!$("table").hidden && !(e.target instanceof HTMLInputElement) && view.key(e)) e.preventDefault();
    });
}

/** @param {Connection} net @param {Message} m */
function received(net, m) {
    const view = /** @type {TableView} */ (state.view);
    switch (m.type) {
        case "welcome":
            state.welcome = m;
            fillCreateForm(m);
            break;
        case "lobby":
            state.tables = m.tables;
            renderLobby(net);
            if (state.table) learnRules();
            break;
        case "created":
            net.send("lobby");
            break;
        case "joined":
            sessionStorage.setItem(TOKEN_KEY, m.token);
            document.body.dataset.connected = "yes";
            document.body.dataset.seat = String(m.seat);
            status(m.reconnected ? `back at seat ${m.seat + 1}` : `seated at seat ${m.seat + 1}`);
            state.table = m.table;
            // A seat taken back with its token may come before any lobby list.
            if (!learnRules()) net.send("lobby");
            show("table");
            break;
        case "watching":
            state.watching = true;
            document.body.dataset.connected = "yes";
            status("watching");
            show("table");
            break;
        case "observation":
            document.body.dataset.connected = "yes";
            document.body.dataset.phase = m.phase;
            document.body.dataset.hand = String(m.hand);
            view.observe(m);
            break;
        case "hand_end":
            document.body.dataset.ended = String(m.hand);
            view.handEnded(m);
            break;
        case "match_end":
            sessionStorage.removeItem(TOKEN_KEY);
            status(`the match is over: ${m.match_scores.join(" / ")}`);
            break;
        case "refused":
            if (m.reason === "bad_token") {
                // The seat is gone (its grace ran out): back to the lobby.
                sessionStorage.removeItem(TOKEN_KEY);
                show("lobby");
                net.send("lobby");
            }
            status(`refused: ${m.message}`);
            break;
        case "closing":
            status(`the server closes the connection (${m.reason})`);
            break;
        case "error":
            console.warn("server error:", m);
            break;
    }
}

start().catch((e) => {
    status(`the page could not start: ${e.message}`);
    console.error(e);
});
