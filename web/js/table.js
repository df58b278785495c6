// The table on a canvas: every seat's hand, melds, river and wall where the
// layout module puts them, the seat to act marked, the winds and running
// scores in the centre, the local hand raised under the pointer and
// discarded by a click or a tap, the claim buttons offering exactly the
// legal actions, the hints of the WebAssembly answers, and the end-of-hand
// panel with every hand revealed and the points broken down.
import { OFFICIAL, STANDARD } from "./hints.js";
import { LIFT, MIN_HEIGHT, MIN_WIDTH } from "./layout.js";
import { drawBack, drawFace, tileName, tileOrder } from "./tiles.js";

/** @typedef {import("./layout.js").Layout} Layout */
/** @typedef {import("./layout.js").TableLayout} TableLayout */
/** @typedef {import("./layout.js").Rect} Rect */
/** @typedef {import("./tiles.js").Sheets} Sheets */
/** @typedef {import("./hints.js").Hints} Hints */
/** @typedef {import("./hints.js").HandHint} HandHint */
/** @typedef {import("./connection.js").Message} Message */
/** @typedef {{ kind: string, tile: string | null, shape?: string }} Action */

const WALL_STACKS = 17;
const KONG_RISE = [18, 0, 9, 0];
const WINDS = { east: "East", south: "South", west: "West", north: "North" };
// The window's keys: c chow, p pung, k kong, h win, space pass.
const KEYS = /** @type {Record<string, string[]>} */ ({
    c: ["chow"], p: ["pung"], k: ["kong", "concealed_kong", "added_kong"],
    h: ["claim_win", "self_drawn_win"], " ": ["pass"],
});
const ACTION_LABELS = /** @type {Record<string, string>} */ ({
    claim_win: "Win", self_drawn_win: "Win (self-drawn)", pung: "Pung", kong: "Kong",
    concealed_kong: "Concealed kong", added_kong: "Added kong", chow: "Chow", pass: "Pass",
});
const KONGS = ["kong", "concealed_kong", "added_kong"];
const WIND_INDEX = /** @type {Record<string, number>} */ ({ east: 0, south: 1, west: 2, north: 3 });
const MELD_WORDS = /** @type {Record<string, string>} */ ({
    chow: "chi", pung: "peng", kong: "gang", concealed_kong: "angang",
});

/** @param {string} kind @param {string | null} tile @param {string | undefined} shape */
function actionLabel(kind, tile, shape) {
    const base = ACTION_LABELS[kind] ?? kind;
    if (kind === "chow" && tile) return `${base} ${tile} (${shape === "low" ? "lowest" : shape === "high" ? "highest" : "middle"})`;
    if (kind === "pass" || !tile) return base;
    return `${base} ${tile}`;
}

export class TableView {
    /**
     * @param {{ canvas: HTMLCanvasElement, buttons: HTMLElement, panel: HTMLElement, hint: HTMLElement,
     *           info: HTMLElement }} elements
     * @param {Layout} layout
     * @param {Sheets} sheets
     * @param {(action: Action, step: number) => void} act
     */
    constructor(elements, layout, sheets, act) {
        this.canvas = elements.canvas;
        this.buttonsBox = elements.buttons;
        this.panel = elements.panel;
        this.hintBox = elements.hint;
        this.infoBox = elements.info;
        this.layout = layout;
        this.sheets = sheets;
        this.act = act;
        /** @type {Hints | null} */
        this.hints = null;
        this.ruleSet = STANDARD;
        // The drawn tile replaced a kong (a kong of this seat, no discard since):
        // known from the events, so not after a rejoin, which sends none.
        this.replacement = false;
        /** @type {Message | null} */
        this.obs = null;
        /** @type {Message | null} */
        this.ended = null;
        /** @type {TableLayout | null} */
        this.placed = null;
        this.scale = 1;
        this.hover = -1;
        this.canvas.addEventListener("pointermove", (e) => this.pointerMoved(e));
        this.canvas.addEventListener("pointerleave", () => this.setHover(-1));
        this.canvas.addEventListener("pointerdown", (e) => this.pointerDown(e));
        window.addEventListener("resize", () => this.draw());
    }

    /** The screen seat of a table seat: the receiving seat at the bottom. */
    screenSeat(/** @type {number} */ seat) {
        const me = this.obs && typeof this.obs.seat === "number" ? this.obs.seat : 0;
        return (seat - me + 4) % 4;
    }

    /** @param {Message} obs */
    observe(obs) {
        if (this.ended && obs.phase !== "finished" && obs.hand !== this.ended.hand) this.ended = null;
        if (this.obs && this.obs.hand !== obs.hand) this.replacement = false;
        for (const e of Array.isArray(obs.events) ? obs.events : []) {
            if (KONGS.includes(e.kind) && e.seat === obs.seat) this.replacement = true;
            else if (e.kind === "discard" || e.kind === "deal") this.replacement = false;
        }
        this.obs = obs;
        this.panel.hidden = this.ended === null;
        this.showButtons();
        this.draw();
        this.showHint();
    }

    /** @param {Message} end */
    handEnded(end) {
        this.ended = end;
        this.showPanel();
        this.showButtons();
        this.draw();
    }

    /** The local seat's concealed tiles, the drawn one last. */
    ownTiles() {
        const obs = this.obs;
        if (!obs || !Array.isArray(obs.concealed)) return [];
        return obs.drawn ? [...obs.concealed, obs.drawn] : [...obs.concealed];
    }

    /** @returns {Action[]} */
    legal() {
        return this.obs && Array.isArray(this.obs.legal) ? this.obs.legal : [];
    }

    /** Lays the table out for the canvas' size; the page scales the minimum down. */
    place() {
        const obs = this.obs;
        if (!obs) return null;
        const box = this.canvas.getBoundingClientRect();
        const ratio = window.devicePixelRatio || 1;
        // Below the module's minimum the picture is laid out larger and
        // scaled down as a whole, filling the canvas either way.
        this.scale = Math.min(1, box.width / MIN_WIDTH, box.height / MIN_HEIGHT) || 1;
        const width = box.width / this.scale;
        const height = box.height / this.scale;
        this.canvas.width = Math.round(box.width * ratio);
        this.canvas.height = Math.round(box.height * ratio);
        const seats = [0, 1, 2, 3].map((screen) => {
            const seat = (screen + (typeof obs.seat === "number" ? obs.seat : 0)) % 4;
            const view = obs.seats[seat];
            const revealed = this.revealed(seat);
            const concealed = revealed ? revealed.concealed.length
                : view.concealed_count - (view.has_drawn ? 1 : 0);
            return {
                concealed,
                drawn: revealed ? revealed.drawn !== null : view.has_drawn,
                faceUp: revealed !== null,
                kongs: view.melds.map((/** @type {any} */ m) => m.kind === "kong" || m.kind === "concealed_kong"),
                discards: view.river.length,
            };
        });
        this.placed = this.layout.table(width, height, WALL_STACKS, seats);
        return this.placed;
    }

    /** A seat's hand as the end of the hand revealed it, or null. */
    revealed(/** @type {number} */ seat) {
        if (!this.ended || !this.obs || this.ended.hand !== this.obs.hand) return null;
        return this.ended.hands.find((/** @type {any} */ h) => h.seat === seat) ?? null;
    }

    draw() {
        const placed = this.place();
        const obs = this.obs;
        if (!placed || !obs) return;
        const g = /** @type {CanvasRenderingContext2D} */ (this.canvas.getContext("2d"));
        const ratio = window.devicePixelRatio || 1;
        g.setTransform(ratio * this.scale, 0, 0, ratio * this.scale, 0, 0);
        g.fillStyle = "#17583f";
        g.fillRect(0, 0, placed.width, placed.height);
        this.drawWalls(g, placed, obs.wall_left);
        for (let seat = 0; seat < 4; ++seat) this.drawSeat(g, placed, seat);
        this.drawCentre(g, placed);
        this.positionBoxes(placed);
        this.describeHand(placed);
    }

    /**
     * Writes the local hand's tiles and where each lies on the page (CSS
     * pixels of the canvas) into the canvas' data-hand, and the legal kinds
     * into the page's data-legal: what assistive tools and the browser tests
     * read of a picture.
     * @param {TableLayout} placed
     */
    describeHand(placed) {
        const tiles = this.ownTiles();
        const hand = placed.seats[0].hand_tiles.slice(0, tiles.length).map((r, i) => ({
            tile: tiles[i], x: (r[0] + r[2] / 2) * this.scale, y: (r[1] + r[3] / 2) * this.scale,
        }));
        this.canvas.dataset.hand = JSON.stringify(hand);
        document.body.dataset.legal = this.legal().map((a) => a.kind).join(" ");
        this.canvas.setAttribute("aria-label", tiles.length ? `your hand: ${tiles.map(tileName).join(", ")}` : "the table");
    }

    /**
     * The wall's stacks left, taken from seat 0's wall onward.
     * @param {CanvasRenderingContext2D} g @param {TableLayout} placed @param {number} left
     */
    drawWalls(g, placed, left) {
        let stacks = Math.ceil(left / 2);
        for (let screen = 0; screen < 4 && stacks > 0; ++screen) {
            const s = placed.seats[screen];
            const [w, h] = s.tiles.wall;
            const step = (s.vertical ? h : w) - s.tiles.lying_overlap;
            const here = Math.min(WALL_STACKS, stacks);
            for (let i = 0; i < here; ++i)
                for (const layer of [1, 0]) {
                    const [x, y] = s.wall[layer];
                    drawBack(g, s.vertical ? [x, y + i * step, w, h] : [x + i * step, y, w, h]);
                }
            stacks -= here;
        }
    }

    /**
     * One seat's hand, melds and river.
     * @param {CanvasRenderingContext2D} g @param {TableLayout} placed @param {number} screen
     */
    drawSeat(g, placed, screen) {
        const obs = /** @type {Message} */ (this.obs);
        const seat = (screen + (typeof obs.seat === "number" ? obs.seat : 0)) % 4;
        const view = obs.seats[seat];
        const s = placed.seats[screen];
        // The river, a claimed discard dimmed.
        view.river.forEach((/** @type {any} */ d, /** @type {number} */ i) => {
            const rect = s.river[i];
            if (!rect) return;
            drawFace(g, this.sheets, d.tile, rect, screen);
            if (d.claimed) {
                g.fillStyle = "rgba(0, 0, 0, 0.45)";
                g.fillRect(rect[0], rect[1], rect[2], rect[3]);
            }
        });
        // The melds: tiles along the seat's run, a kong's fourth stacked.
        const [mw, mh] = s.tiles.face_up;
        const step = (s.vertical ? mh : mw) - s.tiles.lying_overlap;
        view.melds.forEach((/** @type {any} */ m, /** @type {number} */ k) => {
            const at = s.melds[k];
            if (!at) return;
            const tiles = m.tiles.slice(0, 3);
            tiles.forEach((/** @type {string | null} */ t, /** @type {number} */ i) => {
                const rect = s.vertical ? [at[0], at[1] + i * step, mw, mh] : [at[0] + i * step, at[1], mw, mh];
                if (t) drawFace(g, this.sheets, t, rect, screen, { large: true });
                else drawBack(g, rect);
            });
            if (m.tiles.length === 4) {
                const rise = KONG_RISE[screen] || 6;
                const rect = s.vertical ? [at[0] - rise, at[1] + step, mw, mh] : [at[0] + step, at[1] - rise, mw, mh];
                if (m.tiles[3]) drawFace(g, this.sheets, m.tiles[3], rect, screen, { large: true });
                else drawBack(g, rect);
            }
        });
        // The concealed tiles: the local seat's faces, the others' backs,
        // everyone's faces once the hand is revealed.
        const revealed = this.revealed(seat);
        const own = screen === 0 && Array.isArray(obs.concealed) && !revealed;
        const faces = revealed ? (revealed.drawn ? [...revealed.concealed, revealed.drawn] : revealed.concealed)
            : own ? this.ownTiles() : null;
        s.hand_tiles.forEach((rect, i) => {
            const raised = own && i === this.hover ? [rect[0], rect[1] - LIFT, rect[2], rect[3]] : rect;
            if (faces && faces[i]) drawFace(g, this.sheets, faces[i], raised, screen, { large: true, standing: !revealed });
            else drawBack(g, raised);
        });
    }

    /**
     * The seats' winds and scores around the centre, the marker of the seat to act.
     * @param {CanvasRenderingContext2D} g @param {TableLayout} placed
     */
    drawCentre(g, placed) {
        const obs = /** @type {Message} */ (this.obs);
        const acting = typeof obs.to_act === "number" ? obs.to_act
            : obs.offer && typeof obs.offer.by === "number" ? obs.offer.by : null;
        g.textBaseline = "middle";
        g.textAlign = "center";
        for (let seat = 0; seat < 4; ++seat) {
            const screen = this.screenSeat(seat);
            const s = placed.seats[screen];
            const view = obs.seats[seat];
            const wind = WINDS[/** @type {keyof typeof WINDS} */ (obs.winds[seat])] ?? "";
            const who = view.player === "person" ? view.name || "player" : `bot (${view.bot})`;
            const [x, y, w, h] = s.label;
            g.fillStyle = seat === obs.dealer ? "#ffe08a" : "#f4f1e8";
            g.font = "bold 13px sans-serif";
            g.fillText(`${wind} ${view.match_score + view.hand_score}`, x + w / 2, y + h / 2 - (h > 30 ? 8 : 0), w);
            if (h > 30) {
                g.font = "11px sans-serif";
                g.fillText(who, x + w / 2, y + h / 2 + 9, w);
            }
            if (seat === acting && obs.phase !== "finished") {
                g.fillStyle = "#ffd23f";
                g.fillRect(s.marker[0], s.marker[1], s.marker[2], s.marker[3]);
            }
        }
        const prevalent = WINDS[/** @type {keyof typeof WINDS} */ (obs.prevalent)] ?? obs.prevalent;
        const dealer = WINDS[/** @type {keyof typeof WINDS} */ (obs.winds[obs.dealer])] ?? "";
        const seat = typeof obs.seat === "number"
            ? `you: ${WINDS[/** @type {keyof typeof WINDS} */ (obs.winds[obs.seat])]}` : "watching";
        this.infoBox.textContent = `${prevalent} round · hand ${obs.hand + 1}\n` +
            `dealer ${dealer} · ${seat}\nwall ${obs.wall_left} · discards ${obs.turns}`;
    }

    /** Places the DOM boxes (buttons, panel, hints) on the layout's rectangles. */
    positionBoxes(/** @type {TableLayout} */ placed) {
        const put = (/** @type {HTMLElement} */ el, /** @type {Rect} */ r) => {
            el.style.left = `${r[0] * this.scale}px`;
            el.style.top = `${r[1] * this.scale}px`;
            el.style.width = `${r[2] * this.scale}px`;
            el.style.maxHeight = `${r[3] * this.scale}px`;
        };
        put(this.buttonsBox, placed.buttons);
        put(this.panel, placed.panel);
        put(this.infoBox, placed.info);
        put(this.hintBox, placed.help);
        // Text follows the picture's scale, but stays readable on a phone.
        const text = `${Math.max(10, Math.round(14 * this.scale))}px`;
        this.infoBox.style.fontSize = text;
        this.hintBox.style.fontSize = text;
    }

    /** The buttons of the legal actions other than discards. */
    showButtons() {
        this.buttonsBox.replaceChildren();
        if (this.ended && this.obs && this.ended.hand === this.obs.hand) return;
        const step = this.obs ? this.obs.step : 0;
        for (const action of this.legal()) {
            if (action.kind === "discard") continue;
            const button = document.createElement("button");
            button.textContent = actionLabel(action.kind, action.tile, action.shape);
            button.dataset.kind = action.kind;
            if (action.tile) button.dataset.tile = action.tile;
            button.addEventListener("click", () => this.act(action, step));
            this.buttonsBox.append(button);
        }
    }

    /** @param {PointerEvent} e */
    tileAt(e) {
        const placed = this.placed;
        if (!placed || !this.obs || !Array.isArray(this.obs.concealed)) return -1;
        const box = this.canvas.getBoundingClientRect();
        const x = (e.clientX - box.left) / this.scale;
        const y = (e.clientY - box.top) / this.scale;
        const rects = placed.seats[0].hand_tiles;
        // The raised tile first: it stands above its neighbours.
        for (let i = rects.length - 1; i >= 0; --i) {
            const [rx, ry, rw, rh] = rects[i];
            const top = i === this.hover ? ry - LIFT : ry;
            if (x >= rx && x < rx + rw && y >= top && y < ry + rh) return i;
        }
        return -1;
    }

    /** @param {PointerEvent} e */
    pointerMoved(e) {
        this.setHover(this.tileAt(e));
    }

    /** @param {number} index */
    setHover(index) {
        if (index === this.hover) return;
        this.hover = index;
        this.draw();
        this.showHint();
    }

    /** A click or a tap on a tile of the local hand discards it when that is legal. */
    pointerDown(/** @type {PointerEvent} */ e) {
        const index = this.tileAt(e);
        if (index < 0) return;
        if (e.pointerType !== "mouse" && index !== this.hover) {
            // A first tap raises the tile and shows its hint; a second discards it.
            this.setHover(index);
            return;
        }
        this.discard(index);
    }

    discard(/** @type {number} */ index) {
        const tile = this.ownTiles()[index];
        const action = this.legal().find((a) => a.kind === "discard" && a.tile === tile);
        if (action && this.obs) {
            this.act(action, this.obs.step);
            this.hover = -1;
        }
    }

    /** The window's keys: the first legal action of the key's kinds. */
    key(/** @type {KeyboardEvent} */ e) {
        const kinds = KEYS[e.key.toLowerCase()];
        if (!kinds || !this.obs) return false;
        const action = this.legal().find((a) => kinds.includes(a.kind));
        if (!action) return false;
        this.act(action, this.obs.step);
        return true;
    }

    /** The hand in the notation the hints take: tiles, melds and the tiles seen. */
    handForHints() {
        const obs = /** @type {Message} */ (this.obs);
        const me = obs.seats[obs.seat];
        const melds = me.melds.map((/** @type {any} */ m) => {
            const tiles = m.tiles.filter((/** @type {any} */ t) => t).sort((/** @type {string} */ a, /** @type {string} */ b) => tileOrder(a) - tileOrder(b));
            return `${MELD_WORDS[m.kind] ?? m.kind}:${tiles[0]}`;
        });
        // The official rules' last copy counts what the table counts: a
        // discard on offer is not yet in sight (a robbed kong's tile is no discard).
        const offered = this.ruleSet === OFFICIAL && obs.offer && !obs.offer.robbing ? obs.offer.by : -1;
        /** @type {string[]} */
        const seen = [];
        obs.seats.forEach((/** @type {any} */ s, /** @type {number} */ seat) => {
            const river = seat === offered ? s.river.slice(0, -1) : s.river;
            for (const d of river) if (!d.claimed) seen.push(d.tile);
            if (seat !== obs.seat) for (const m of s.melds) for (const t of m.tiles) if (t) seen.push(t);
        });
        /** @type {import("./hints.js").WinContext} */
        const context = {
            drawn: obs.drawn ?? undefined, offered: obs.offer ? obs.offer.tile : undefined, flowers: me.flowers, seatWind: WIND_INDEX[obs.winds[obs.seat]] ?? 0,
            prevalentWind: WIND_INDEX[obs.prevalent] ?? 0, lastOfWall: obs.wall_left === 0,
            kongReplacement: Boolean(obs.drawn) && this.replacement, robbing: Boolean(obs.offer && obs.offer.robbing),
        };
        return { concealed: this.ownTiles().join(""), melds, seen: seen.filter((t) => !t.endsWith("f")).join(""), context };
    }

    /** The hint of the hovered discard, or of the hand as it stands. */
    showHint() {
        const obs = this.obs;
        if (!this.hints || !obs || !Array.isArray(obs.concealed) || obs.phase === "finished") {
            this.hintBox.hidden = true;
            return;
        }
        const { concealed, melds, seen, context } = this.handForHints();
        const answer = this.hints.ask(concealed, melds, seen, this.ruleSet, context);
        if (answer.error) {
            this.hintBox.hidden = true;
            return;
        }
        const lines = this.ruleSet === OFFICIAL ? this.officialHint(answer) : this.shapeHint(answer);
        this.hintBox.textContent = lines.join("\n");
        this.hintBox.hidden = lines.length === 0;
    }

    /** The standard and Dorvan sets' hint: a complete shape wins. */
    shapeHint(/** @type {HandHint} */ answer) {
        const lines = [];
        const hovered = this.ownTiles()[this.hover];
        if (answer.tiles === 14 && answer.discards) {
            if (answer.complete) lines.push("Your hand is complete.");
            const d = answer.discards.find((c) => c.tile === hovered);
            if (d) {
                lines.push(`Discard ${tileName(d.tile)}:`);
                lines.push(d.distance === 0 ? `ready, waiting on ${d.waits} (${d.unseen} unseen)`
                    : `${d.distance} from ready; ${d.unseen} useful tiles unseen`);
            } else {
                const best = Math.min(...answer.discards.map((c) => c.distance));
                lines.push(best === 0 ? "A discard leaves you ready." : `Best discard: ${best} from ready.`);
            }
        } else if (answer.tiles === 13) {
            lines.push(answer.distance === 0 ? `Ready: waiting on ${answer.waits}` : `${answer.distance} from ready`);
        }
        return lines;
    }

    /** The official rules' hint: a win needs 8 fans, flowers apart. */
    officialHint(/** @type {HandHint} */ answer) {
        const lines = [];
        const hovered = this.ownTiles()[this.hover];
        /** @param {{ waits?: string, shape_waits?: string, best_fans?: number }} w */
        const waiting = (w) => w.waits ? `waiting on ${w.waits} (8 fans or more)`
            : `complete on ${w.shape_waits} in shape, but no wait reaches 8 fans (best ${w.best_fans})`;
        if (answer.tiles === 14 && answer.discards) {
            if (answer.complete) lines.push(`Your hand wins: ${answer.fans} fans.`);
            else if (answer.shape_complete) lines.push(`Your hand is complete but scores ${answer.fans} fans; a win needs 8.`);
            const d = answer.discards.find((c) => c.tile === hovered);
            if (d) {
                lines.push(`Discard ${tileName(d.tile)}:`);
                lines.push(d.shape_waits ? `${waiting(d)}; ${d.unseen} useful tiles unseen`
                    : `${d.distance} from ready; ${d.unseen} useful tiles unseen`);
            } else if (answer.discards.some((c) => c.waits)) {
                lines.push("A discard leaves you waiting on 8 fans.");
            } else {
                const best = Math.min(...answer.discards.map((c) => c.distance));
                lines.push(best === 0 ? "A discard leaves you ready, under 8 fans." : `Best discard: ${best} from ready.`);
            }
        } else if (answer.tiles === 13) {
            lines.push(answer.shape_waits ? `Ready: ${waiting(answer)}` : `${answer.distance} from ready`);
        }
        return lines;
    }

    /** The end-of-hand panel: the result, each hand, the points. */
    showPanel() {
        const end = /** @type {Message} */ (this.ended);
        const obs = this.obs;
        const name = (/** @type {number} */ seat) => {
            const v = obs ? obs.seats[seat] : null;
            const who = v ? (v.player === "person" ? v.name || "player" : `bot (${v.bot})`) : "";
            const wind = obs ? WINDS[/** @type {keyof typeof WINDS} */ (obs.winds[seat])] ?? "" : "";
            return `${wind} ${who}`.trim();
        };
        const r = end.result;
        const title = document.createElement("h2");
        title.textContent = r.exhausted ? "The wall ran out: a drawn hand"
            : `${name(r.winner)} wins on ${tileName(r.winning_tile)}` +
              (r.self_drawn ? " (self-drawn)" : ` from ${name(r.paid_by)}`) + (r.robbed_kong ? ", robbing a kong" : "");
        const kinds = document.createElement("p");
        kinds.textContent = r.exhausted ? "" : `${r.kinds.join(", ").replaceAll("_", " ")}: ${r.hand_points} points`;
        const table = document.createElement("table");
        const head = table.insertRow();
        for (const h of ["Seat", "Hand", "Bonus", "Win", "Hand total", "Match"]) {
            const th = document.createElement("th");
            th.textContent = h;
            head.append(th);
        }
        for (const hand of end.hands) {
            const row = table.insertRow();
            const melds = hand.melds.map((/** @type {any} */ m) => `[${m.tiles.map((/** @type {any} */ t) => t ?? "?").join("")}]`).join(" ");
            const tiles = [...hand.concealed, ...(hand.drawn ? [hand.drawn] : [])].join(" ");
            const cells = [name(hand.seat), `${tiles} ${melds}`.trim(), end.points.bonus[hand.seat],
                end.points.win[hand.seat], end.points.total[hand.seat], end.match_scores[hand.seat]];
            for (const c of cells) row.insertCell().textContent = String(c);
        }
        const next = document.createElement("p");
        next.textContent = end.next_hand_ms === null ? "The match is over." : "The next hand starts shortly.";
        this.panel.replaceChildren(title, kinds, table, next);
        this.panel.dataset.hand = String(end.hand);
        this.panel.hidden = false;
    }
}
