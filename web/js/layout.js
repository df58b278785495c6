// Where every tile of the table lies: the table layout module of the play
// window (layout/, <tilpet/layout.h>) compiled to WebAssembly
// (wasm/layout.cpp), so both front ends place each tile by the same rules.

/** @typedef {[number, number, number, number]} Rect  x, y, w, h */
/** @typedef {[number, number]} Point */

/**
 * @typedef {object} SeatTiles
 * @property {[number, number]} standing
 * @property {[number, number]} face_up
 * @property {[number, number]} discard
 * @property {[number, number]} wall
 * @property {number} standing_overlap
 * @property {number} lying_overlap
 *
 * @typedef {object} SeatPlaces
 * @property {boolean} vertical
 * @property {Rect} stretch
 * @property {Point} hand
 * @property {Rect} hand_area
 * @property {number} tile_step
 * @property {Point} drawn
 * @property {Rect} drawn_area
 * @property {Point[]} melds
 * @property {Rect[]} meld_areas
 * @property {[Point, Point]} wall
 * @property {Rect} wall_area
 * @property {Rect} river_area
 * @property {Rect[]} river       each discard's place
 * @property {Rect[]} hand_tiles  each concealed tile's place, the drawn one last
 * @property {Rect} label
 * @property {Rect} marker
 * @property {SeatTiles} tiles
 *
 * @typedef {object} TableLayout
 * @property {number} width
 * @property {number} height
 * @property {Rect} centre
 * @property {Rect} walls
 * @property {Rect} status
 * @property {Rect} info
 * @property {Rect} help
 * @property {Rect} buttons
 * @property {Rect} panel
 * @property {SeatPlaces[]} seats  by screen seat: 0 at the bottom, then counter-clockwise
 *
 * @typedef {object} SeatState
 * @property {number} concealed  concealed tiles, the drawn one not counted
 * @property {boolean} drawn
 * @property {boolean} faceUp
 * @property {boolean[]} kongs  one per meld: whether it is a kong
 * @property {number} discards
 *
 * @typedef {object} Layout
 * @property {(width: number, height: number, stacks: number, seats: SeatState[]) => TableLayout} table
 */

/** The smallest window the module lays out; smaller pages scale it down. */
export const MIN_WIDTH = 1024;
export const MIN_HEIGHT = 768;
/** How far the local hand's hovered tile rises. */
export const LIFT = 20;

/**
 * @param {(options: object) => Promise<any>} factory  the module's default export
 * @param {ArrayBuffer | Uint8Array} wasmBytes
 * @returns {Promise<Layout>}
 */
export async function instantiateLayout(factory, wasmBytes) {
    const module = await factory({ wasmBinary: wasmBytes });
    return {
        table(width, height, stacks, seats) {
            const state = new Int32Array(37);
            state[0] = stacks;
            seats.forEach((s, seat) => {
                const at = 1 + seat * 9;
                state[at] = s.concealed;
                state[at + 1] = s.drawn ? 1 : 0;
                state[at + 2] = s.faceUp ? 1 : 0;
                state[at + 3] = s.kongs.length;
                s.kongs.forEach((kong, m) => { if (m < 4) state[at + 4 + m] = kong ? 1 : 0; });
                state[at + 8] = s.discards;
            });
            const json = module.ccall("tilpet_layout", "string", ["number", "number", "array", "number"],
                [Math.round(width), Math.round(height), new Uint8Array(state.buffer), 37]);
            const answer = JSON.parse(json);
            if (answer.error) throw new Error(answer.error);
            return answer;
        },
    };
}

/**
 * Loads the layout module served beside the page.
 * @param {string} base  the URL of the folder holding tilpet_layout.mjs and .wasm
 * @returns {Promise<Layout>}
 */
export async function loadLayout(base) {
    const response = await fetch(new URL("tilpet_layout.wasm", base));
    if (!response.ok) throw new Error(`the table layout module is missing (${response.status})`);
    const bytes = await response.arrayBuffer();
    const { default: factory } = await import(new URL("tilpet_layout.mjs", base).href);
    return instantiateLayout(factory, bytes);
}
