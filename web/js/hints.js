// The hints a player wants without asking the server: the distance and
// waits of the hand, and what each discard leaves. They come from the rule
// engine and the complete answers compiled to WebAssembly (wasm/hints.cpp),
// so the page judges a hand exactly as the library does. At a table of the
// official rules (rule set 2) a hand is complete, and a face a wait, only
// where count_fans reaches the 8-fan minimum in the context given, as the
// table's own judgement; ready and complete follow the official shapes,
// and beyond them the distance and the useful draws are the standard set's.

/**
 * @typedef {object} DiscardHint
 * @property {string} tile      the tile let go, in notation ("5p")
 * @property {number} distance  the distance of the tiles left (0: ready)
 * @property {string} waits     their waits when ready, in notation (official
 *                              rules: only the waits reaching 8 fans)
 * @property {string} useful    the draws that bring them closer
 * @property {number} unseen    unseen copies of those draws
 * @property {string} [shape_waits] official rules: every face completing a shape
 * @property {number} [best_fans]   official rules: the best of those waits' fans
 *
 * @typedef {object} WaitFans
 * @property {string} tile        a face completing a winning shape
 * @property {number} on_discard  its fans won on a discard, flowers apart
 * @property {number} self_drawn  its fans self-drawn, flowers apart
 *
 * @typedef {object} HandHint
 * @property {string} [error]        why the hand was refused
 * @property {number} [tiles]        13 or 14, melds counted as three
 * @property {number} [distance]     -1 complete, 0 ready, k exchanges away
 * @property {string} [waits]        a 13-tile hand's waits (official: reaching 8 fans)
 * @property {boolean} [complete]    a 14-tile hand is a win (official: at 8 fans)
 * @property {DiscardHint[]} [discards] a 14-tile hand's discards
 * @property {string} [shape_waits]  official rules: every face completing a shape
 * @property {number} [best_fans]    official rules: the best wait's fans
 * @property {WaitFans[]} [wait_fans] official rules: each shape wait's fans
 * @property {boolean} [shape_complete] official rules: a 14-tile hand's shape wins
 * @property {number} [fans]         official rules: a 14-tile hand's fans
 *
 * How an official win would come about, as the seat's observation tells it.
 * @typedef {object} WinContext
 * @property {string} [drawn]            a 14-tile hand's drawn tile (its winning tile)
 * @property {string} [offered]          a 13-tile hand's tile on offer
 * (the flags below are the drawn or offered tile's alone)
 * @property {string[]} [flowers]        the flowers set aside ("3f")
 * @property {number} [seatWind]         0-3: east, south, west, north
 * @property {number} [prevalentWind]    0-3
 * @property {boolean} [lastOfWall]      the wall is empty
 * @property {boolean} [kongReplacement] the drawn tile replaced a kong
 * @property {boolean} [robbing]         the tile on offer was added to a pung
 *
 * @typedef {object} Hints
 * @property {(concealed: string, melds?: string[], seen?: string, ruleSet?: number,
 *             context?: WinContext) => HandHint} ask
 */

export const STANDARD = 0;
export const DORVAN = 1;
export const OFFICIAL = 2;

/**
 * Instantiates the hints module from the .wasm file's bytes.
 * @param {(options: object) => Promise<any>} factory  the module's default export
 * @param {ArrayBuffer | Uint8Array} wasmBytes
 * @returns {Promise<Hints>}
 */
export async function instantiateHints(factory, wasmBytes) {
    const module = await factory({ wasmBinary: wasmBytes });
    /** @type {(c: string, m: string, s: string, r: number) => string} */
    const call = module.cwrap("tilpet_hints", "string", ["string", "string", "string", "number"]);
    /** @type {(c: string, m: string, s: string, d: string, seat: number, prevalent: number, flags: number) => string} */
    const official = module.cwrap("tilpet_official_hints", "string",
        ["string", "string", "string", "string", "number", "number", "number"]);
    return {
        ask(concealed, melds = [], seen = "", ruleSet = STANDARD, context = {}) {
            if (ruleSet !== OFFICIAL) return JSON.parse(call(concealed, melds.join(" "), seen, ruleSet));
            // The flags of wasm/hints.cpp's official::Context.
            const flags = (context.lastOfWall ? 1 : 0) | (context.kongReplacement ? 2 : 0) | (context.robbing ? 4 : 0);
            return JSON.parse(official(concealed + (context.flowers ?? []).join(""), melds.join(" "), seen,
                context.drawn ?? context.offered ?? "", context.seatWind ?? 0, context.prevalentWind ?? 0, flags));
        },
    };
}

/**
 * Loads the hints module served beside the page; null when it is missing
 * (a build without WebAssembly): the page then plays without hints.
 * @param {string} base  the URL of the folder holding tilpet_hints.mjs and .wasm
 * @returns {Promise<Hints | null>}
 */
export async function loadHints(base) {
    try {
        const response = await fetch(new URL("tilpet_hints.wasm", base));
        if (!response.ok) return null;
        const bytes = await response.arrayBuffer();
        const { default: factory } = await import(new URL("tilpet_hints.mjs", base).href);
        return await instantiateHints(factory, bytes);
    } catch (e) {
        console.warn("hints unavailable:", e);
        return null;
    }
}
