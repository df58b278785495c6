// The pack's tile sheets as the server serves them (/tiles/sheets.json and
// four PNGs), and the drawing of one tile: a face cut from the sheet a seat
// sees it in, or a back.

const SHEETS = ["upright", "lying", "small-upright", "small-lying"];
const SUITS = "mpszf";

/**
 * A tile in the notation ("5m", "7z"), as its sheet row and column.
 * @param {string} tile
 * @returns {{ color: number, value: number } | null}
 */
export function parseTile(tile) {
    if (typeof tile !== "string" || tile.length !== 2) return null;
    const value = Number(tile[0]) - 1;
    const color = SUITS.indexOf(tile[1]);
    if (!(value >= 0 && value <= 8) || color < 0) return null;
    return { color, value };
}

/** The face order of the notation: suits m, p, s, then the honours. */
export function tileOrder(/** @type {string} */ tile) {
    const t = parseTile(tile);
    return t ? t.color * 9 + t.value : 99;
}

const HONOURS = ["East", "South", "West", "North", "White", "Green", "Red"];
const SUIT_NAMES = ["characters", "dots", "bamboo"];

/** A tile's name for people ("5 of dots", "Red dragon", "flower 3"). */
export function tileName(/** @type {string} */ tile) {
    const t = parseTile(tile);
    if (!t) return "?";
    if (t.color < 3) return `${t.value + 1} of ${SUIT_NAMES[t.color]}`;
    if (t.color === 3) return t.value < 4 ? `${HONOURS[t.value]} wind` : `${HONOURS[t.value]} dragon`;
    return `flower ${t.value + 1}`;
}

/**
 * @typedef {object} Sheets
 * @property {Record<string, HTMLImageElement>} images
 * @property {Record<string, [number, number]>} cells
 */

/** @returns {Promise<Sheets>} */
export async function loadSheets() {
    const response = await fetch("/tiles/sheets.json");
    if (!response.ok) throw new Error(`no tile sheets (${response.status})`);
    const index = await response.json();
    /** @type {Record<string, HTMLImageElement>} */
    const images = {};
    await Promise.all(SHEETS.map((name) => new Promise((resolve, reject) => {
        const image = new Image();
        image.onload = () => resolve(undefined);
        image.onerror = () => reject(new Error(`tile sheet ${name} did not load`));
        image.src = `/tiles/${name}.png`;
        images[name] = image;
    })));
    return { images, cells: index.cells };
}

/**
 * Which sheet a screen seat sees a lying face in, and whether its rows are
 * the turned ones (5 to 9). Screen seat 0's own large tiles use the large
 * sheets.
 * @param {number} seat   screen seat
 * @param {boolean} large seat 0's large faces (its hand and melds)
 * @param {boolean} standing seat 0's standing hand
 */
function sheetOf(seat, large, standing) {
    if (seat === 0 && large) return { sheet: standing ? "upright" : "lying", turned: false };
    if (seat === 0) return { sheet: "small-upright", turned: false };
    if (seat === 2) return { sheet: "small-upright", turned: true };
    return { sheet: "small-lying", turned: seat === 3 };
}

/**
 * Draws a face into the rectangle [x, y, w, h].
 * @param {CanvasRenderingContext2D} g
 * @param {Sheets} sheets
 * @param {string} tile
 * @param {number[]} rect
 * @param {number} seat   the screen seat that shows it
 * @param {{ large?: boolean, standing?: boolean }} [how]
 */
export function drawFace(g, sheets, tile, rect, seat, how = {}) {
    const t = parseTile(tile);
    if (!t) {
        drawBack(g, rect);
        return;
    }
    const { sheet, turned } = sheetOf(seat, how.large ?? false, how.standing ?? false);
    const image = sheets.images[sheet];
    const [cw, ch] = sheets.cells[sheet];
    const row = t.color + (turned ? 5 : 0);
    g.drawImage(image, t.value * cw, row * ch, cw, ch, rect[0], rect[1], rect[2], rect[3]);
}

/**
 * A tile's back: a concealed tile of another seat, or a wall stack.
 * @param {CanvasRenderingContext2D} g
 * @param {number[]} rect
 */
export function drawBack(g, rect) {
    const [x, y, w, h] = rect;
    g.fillStyle = "#2f6b4f";
    g.strokeStyle = "#1b3d2d";
    g.lineWidth = 1;
    g.beginPath();
    g.roundRect(x + 0.5, y + 0.5, w - 1, h - 1, Math.min(4, w / 4));
    g.fill();
    g.stroke();
    g.fillStyle = "#e9e2cf";
    g.fillRect(x + 1, y + h - Math.max(2, h / 8), w - 2, Math.max(1, h / 10));
}
