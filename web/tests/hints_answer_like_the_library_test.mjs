// The page's hints, through web/js/hints.js and the WebAssembly build:
// the waits of ready hands, each discard's distance and waits, the seen
// tiles taken off the unseen copies, the rule sets, and refused hands.
// TILPET_HINTS_MODULE names the built tilpet_hints.mjs (CTest sets it).
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { instantiateHints } from "../js/hints.js";

const modulePath = process.env.TILPET_HINTS_MODULE;
assert.ok(modulePath, "TILPET_HINTS_MODULE names the built hints module");
const { default: factory } = await import(modulePath);
const hints = await instantiateHints(factory, await readFile(modulePath.replace(/\.mjs$/, ".wasm")));

const STANDARD = 0;
const DORVAN = 1;

test("a 13-tile hand answers its distance and waits", () => {
    const cases = [
        // hand, melds, rule set, distance, waits
        ["1112345678999m", [], STANDARD, 0, "123456789m"],
        ["19m19p19s1234567z", [], STANDARD, 0, "19m19p19s1234567z"],
        ["19m19p19s1234567z", [], DORVAN, undefined, ""],
        ["1133m7799p99s113z", [], STANDARD, 0, "3z"],
        ["1133m7799p99s113z", [], DORVAN, undefined, ""],
        ["1133m5577p99s112z", [], DORVAN, 0, "2z"],
        ["7z", ["peng:1m", "chi:2p", "peng:5z", "gang:9s"], STANDARD, 0, "7z"],
        ["1m", ["peng:1m", "chi:2p", "peng:5z", "gang:9s"], STANDARD, undefined, ""],
        ["1111m234p567p789s", [], STANDARD, undefined, ""],
        ["147m258p369s1357z", [], STANDARD, 0, "246z"],  // knitted: any fifth honour
    ];
    for (const [hand, melds, ruleSet, distance, waits] of cases) {
        const answer = hints.ask(hand, melds, "", ruleSet);
        const label = `${hand} ${melds.join(" ")} (rule set ${ruleSet})`;
        assert.equal(answer.error, undefined, label);
        assert.equal(answer.tiles, 13, label);
        assert.equal(answer.waits, waits, label);
        if (distance !== undefined) assert.equal(answer.distance, distance, label);
        else assert.ok(answer.distance > 0, `${label}: not ready`);
    }
});

test("a 14-tile hand answers each discard's distance and waits", () => {
    // Complete: 123m 456p 789s 11z 222z.
    const answer = hints.ask("123m456p789s11222z");
    assert.equal(answer.tiles, 14);
    assert.equal(answer.complete, true);
    assert.equal(answer.distance, -1);
    const byTile = new Map(answer.discards.map((d) => [d.tile, d]));
    assert.deepEqual([...byTile.keys()], ["1m", "2m", "3m", "4p", "5p", "6p", "7s", "8s", "9s", "1z", "2z"]);
    const expected = [
        ["1m", 0, "14m"],  // 23m waits on both sides
        ["2m", 0, "2m"],   // 1-3m waits in the middle
        ["5p", 0, "5p"],
        ["9s", 0, "69s"],
        ["1z", 0, "1z"],   // a single wait
        ["2z", 0, "12z"],  // two pairs
    ];
    for (const [tile, distance, waits] of expected) {
        assert.equal(byTile.get(tile).distance, distance, tile);
        assert.equal(byTile.get(tile).waits, waits, tile);
    }

    // Thirteen orphans and a 5m: ready once the 5m goes, one away otherwise.
    const orphans = hints.ask("159m19p19s1234567z");
    assert.equal(orphans.complete, false);
    assert.equal(orphans.distance, 0);
    for (const d of orphans.discards) {
        assert.equal(d.distance, d.tile === "5m" ? 0 : 1, d.tile);
        assert.equal(d.waits, d.tile === "5m" ? "19m19p19s1234567z" : "", d.tile);
    }
});

test("seen tiles are taken off the unseen copies of the useful draws", () => {
    // After 2z goes, 1z and 2z complete the hand: two 1z and one 2z are
    // unseen (the discarded 2z lies on the table).
    const unseen = (seen) => hints.ask("123m456p789s11222z", [], seen).discards.find((d) => d.tile === "2z").unseen;
    assert.equal(unseen(""), 3);
    assert.equal(unseen("1z"), 2);
    assert.equal(unseen("12z"), 1);
    assert.equal(unseen("112z"), 0);
});

test("a hand the notation or a wall refuses is an error, never an answer", () => {
    const cases = [
        ["123m45x", [], /position 7/],
        ["11111m23456789p", [], /fifth|copy|copies/i],
        ["123m456p789s11z", [], /13 or 14/],
        ["", [], /tile/i],
        ["1m", ["peng:8z"], /meld/i],
    ];
    for (const [hand, melds, reason] of cases) {
        const answer = hints.ask(hand, melds);
        assert.match(answer.error ?? "", reason, `${hand} ${melds.join(" ")}: ${JSON.stringify(answer)}`);
        assert.equal(answer.discards, undefined);
        assert.equal(answer.waits, undefined);
    }
    assert.match(hints.ask("1112345678999m", [], "5q").error ?? "", /seen/);
});
