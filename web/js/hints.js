// The hints a player wants without asking the server: the distance and
// waits of the hand, and what each discard leaves. They come from the rule
// engine and the complete answers compiled to WebAssembly (wasm/hints.cpp),
// so the page judges a hand exactly as the library does.

/**
 * @typedef {object} DiscardHint
 * @property {string} tile      the tile let go, in notation ("5p")
 * @property {number} distance  the distance of the tiles left (0: ready)
 * @property {string} waits     their waits when ready, in notation
 * @property {string} useful    the draws that bring them closer
 * @property {number} unseen    unseen copies of those draws
 *
 * @typedef {object} HandHint
 * @property {string} [error]        why the hand was refused
 * @property {number} [tiles]        13 or 14, melds counted as three
 * @property {number} [distance]     -1 complete, 0 ready, k exchanges away
 * @property {string} [waits]        a 13-tile hand's waits
 * @property {boolean} [complete]    a 14-tile hand is a win
 * @property {DiscardHint[]} [discards] a 14-tile hand's discards
 *
 * @typedef {object} Hints
 * @property {(concealed: string, melds?: string[], seen?: string, ruleSet?: number) => HandHint} ask
 */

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
    return {
        ask(concealed, melds = [], seen = "", ruleSet = 0) {
            return JSON.parse(call(concealed, melds.join(" "), seen, ruleSet));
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
