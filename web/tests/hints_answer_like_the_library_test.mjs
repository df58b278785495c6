// The page's hints, through web/js/hints.js and the WebAssembly build:
// the waits of ready hands, each discard's distance and waits, the seen
// tiles taken off the unseen copies, the rule sets, and refused hands; at
// an official table, wins and waits only at 8 fans in the win's context.
// The official fans expected are the worked examples of docs/fans.md.
// TILPET_HINTS_MODULE names the built tilpet_hints.mjs (CTest sets it).
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { DORVAN, OFFICIAL, STANDARD, instantiateHints } from "../js/hints.js";

const modulePath = process.env.TILPET_HINTS_MODULE;
assert.ok(modulePath, "TILPET_HINTS_MODULE names the built hints module");
const { default: factory } = await import(modulePath);
const hints = await instantiateHints(factory, await readFile(modulePath.replace(/\.mjs$/, ".wasm")));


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

// The fans of each shape wait of a 13-tile official hand, by tile:
// [on a discard, self-drawn], flowers apart.
function waitFans(answer) {
    return Object.fromEntries(answer.wait_fans.map((w) => [w.tile, [w.on_discard, w.self_drawn]]));
}

test("official waits are the shape waits that reach 8 fans in the win's context", () => {
    // 23m345p678s55z [888p] waits on 1m and 4m: no fan but the ones of how
    // it is won, so a chicken hand (8) on a discard, Self-Drawn (1) alone.
    const chicken = ["23m345p678s55z", ["peng:8p"]];
    const cases = [
        // hand, melds, seen, context, waits, fans of 4m [discard, self-drawn]
        [...chicken, "", {}, "14m", [8, 1]],
        // The flowers count, but not towards the 8.
        [...chicken, "", { flowers: ["1f", "3f"] }, "14m", [8, 1]],
        // Three 4m in sight: Last Tile (4) is a fan, and no chicken hand.
        [...chicken, "444m", {}, "1m", [4, 5]],
        // The last tile of the wall: Last Tile Claim, Last Tile Draw (8).
        [...chicken, "", { offered: "4m", lastOfWall: true }, "14m", [8, 8]],
        // Robbing the Kong (8) takes in Last Tile on the robbed 4m.
        [...chicken, "444m", { offered: "4m", robbing: true }, "14m", [8, 5]],
        // Robbing the Kong and Dragon Pung win on the robbed 4m alone.
        ["23m345p678s55z", ["peng:7z"], "", { offered: "4m", robbing: true }, "4m", [10, 3]],
        // A dragon pung (2) is a fan: no chicken hand, and no win.
        ["23m345p678s55z", ["peng:7z"], "", {}, "", [2, 3]],
        // A pung of West: Seat Wind (2) for West, a pung of honours (1) else.
        ["23m345p678s55s", ["peng:3z"], "", { seatWind: 2 }, "", [2, 3]],
        ["23m345p678s55s", ["peng:3z"], "", { seatWind: 0 }, "", [1, 2]],
        ["23m345p678s55s", ["peng:2z"], "", { prevalentWind: 1 }, "", [2, 3]],
        // Mixed Straight (8) and Concealed Hand (2), Fully Concealed (4) self-drawn.
        ["123m456p789s45m11z", [], "", {}, "36m", undefined],
    ];
    for (const [hand, melds, seen, context, waits, fans4m] of cases) {
        const answer = hints.ask(hand, melds, seen, OFFICIAL, context);
        const label = `${hand} ${melds.join(" ")} seen ${seen} ${JSON.stringify(context)}`;
        assert.equal(answer.tiles, 13, label);
        assert.equal(answer.distance, 0, label);
        assert.equal(answer.waits, waits, label);
        const fans = waitFans(answer);
        if (fans4m) {
            assert.equal(answer.shape_waits, "14m", label);
            assert.deepEqual(fans["4m"], fans4m, label);
        }
        const best = Math.max(...answer.wait_fans.flatMap((w) => [w.on_discard, w.self_drawn]));
        assert.equal(answer.best_fans, best, label);
    }
    assert.deepEqual(waitFans(hints.ask("123m456p789s45m11z", [], "", OFFICIAL))["3m"], [10, 12]);
    // The standard set's answer of the same hand is untouched by the context.
    assert.deepEqual(hints.ask("23m345p678s55z", ["peng:7z"], "", STANDARD, { seatWind: 2 }),
        { tiles: 13, distance: 0, waits: "14m" });
});

test("an official winning shape the standard set lacks is ready all the same", () => {
    // The knitted straight 147m258p369s with 23m and 55z: Knitted Straight
    // (12) and Concealed Hand (2) on 1m or 4m.
    const standard = hints.ask("147m258p369s23m55z", [], "", STANDARD);
    assert.equal(standard.waits, "");
    const official = hints.ask("147m258p369s23m55z", [], "", OFFICIAL);
    assert.equal(official.distance, 0);
    assert.equal(official.waits, "14m");
    assert.deepEqual(waitFans(official)["4m"], [14, 16]);
    // Complete with 1m self-drawn: Fully Concealed Hand (4) in place of Concealed Hand.
    assert.equal(hints.ask("147m258p369s123m55z", [], "", STANDARD).complete, false);
    const won = hints.ask("147m258p369s123m55z", [], "", OFFICIAL, { drawn: "1m" });
    assert.deepEqual([won.complete, won.distance, won.fans], [true, -1, 16]);
});

test("the standard set's all 2-5-8 is no official shape: not ready, one exchange away", () => {
    const melds = ["peng:2m", "peng:5p", "peng:8s"];
    assert.equal(hints.ask("2s5m5m8p", melds, "", STANDARD).waits, "258m258p258s");
    const ready = hints.ask("2s5m5m8p", melds, "", OFFICIAL);
    assert.deepEqual([ready.distance, ready.waits, ready.shape_waits], [1, "", ""]);
    // 14 tiles: only the 2s goes to a wait (5m or 8p for a pair and a pung).
    const hand = hints.ask("2s5m5m8p8p", melds, "", OFFICIAL, { drawn: "8p" });
    assert.deepEqual([hand.complete, hand.shape_complete, hand.distance], [false, false, 0]);
    const byTile = Object.fromEntries(hand.discards.map((d) => [d.tile, [d.distance, d.shape_waits]]));
    assert.deepEqual(byTile, { "5m": [1, ""], "8p": [1, ""], "2s": [0, "5m8p"] });
});

test("an official 14-tile hand is complete only at 8 fans, its discards telling the 8-fan waits", () => {
    // 234m345p678s55z [777z] drawn 4m: complete for the standard set, but
    // Dragon Pung and Self-Drawn make 3 fans.
    const hand = ["234m345p678s55z", ["peng:7z"]];
    assert.equal(hints.ask(...hand, "", STANDARD).complete, true);
    const dragon = hints.ask(...hand, "", OFFICIAL, { drawn: "4m" });
    assert.equal(dragon.complete, false);
    assert.equal(dragon.shape_complete, true);
    assert.equal(dragon.distance, -1);
    assert.equal(dragon.fans, 3);
    const back = dragon.discards.find((d) => d.tile === "4m");
    assert.deepEqual([back.distance, back.waits, back.shape_waits, back.best_fans], [0, "", "14m", 3]);
    assert.ok(dragon.discards.every((d) => d.waits === ""), "no discard leaves an 8-fan wait");

    const cases = [
        // concealed, melds, context, complete, fans
        // Mixed Straight and Fully Concealed Hand self-drawn.
        ["123m345m456p789s11z", [], { drawn: "3m" }, true, 12],
        // Out with Replacement Tile (8) and Melded Kong (1) on a kong's replacement;
        // else Self-Drawn and Melded Kong.
        ["234m345p678s55z", ["gang:8p"], { drawn: "4m", kongReplacement: true }, true, 9],
        ["234m345p678s55z", ["gang:8p"], { drawn: "4m" }, false, 2],
        // Self-drawn, a chicken hand is Self-Drawn alone; the last tile of the wall is Last Tile Draw.
        ["234m345p678s55z", ["peng:8p"], { drawn: "4m", flowers: ["2f"] }, false, 1],
        ["234m345p678s55z", ["peng:8p"], { drawn: "4m", lastOfWall: true }, true, 8],
    ];
    for (const [concealed, melds, context, complete, fans] of cases) {
        const answer = hints.ask(concealed, melds, "", OFFICIAL, context);
        const label = `${concealed} ${melds.join(" ")} ${JSON.stringify(context)}`;
        assert.equal(answer.tiles, 14, label);
        assert.equal(answer.complete, complete, label);
        assert.equal(answer.fans, fans, label);
    }
    // Discarding 1z leaves a single wait on 1z: Mixed Straight, Concealed
    // Hand and Single Wait, 11 fans or more.
    const straight = hints.ask("123m345m456p789s11z", [], "", OFFICIAL, { drawn: "3m" });
    const single = straight.discards.find((d) => d.tile === "1z");
    assert.equal(single.waits, "1z");
    assert.ok(single.best_fans >= 11, JSON.stringify(single));

    assert.match(hints.ask(...hand, "", OFFICIAL, { drawn: "9m" }).error ?? "", /drawn 9m/);
    assert.match(hints.ask(...hand, "", OFFICIAL, { drawn: "9x" }).error ?? "", /tile of the moment/);
    assert.match(hints.ask(...hand, "", OFFICIAL, { drawn: "1f" }).error ?? "", /no face/);
});
