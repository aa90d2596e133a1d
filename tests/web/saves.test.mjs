// A level left in the browser: reloading the page mid-level continues the
// game as it stood when the page went away, not an older save.
//
//   node tests/web/run.mjs [build-web/site]   (run.mjs runs it)
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join, dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { sharedBrowser, closePage, waitRunning, waitDump, dump, PHONE } from "./lib.mjs";
import { openLevelMap, tapObject, scoreSwaps } from "./play.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.env.GEMFALL_WEB_SITE || process.argv[2] || join(here, "..", "..", "build-web", "site"));
const skip = existsSync(join(site, "gemfall.wasm")) ? false : `no bundle in ${site}`;

const shared = sharedBrowser(site, skip);

test("a page reloaded mid-level continues the game as it stood, not an older save", { skip }, async () => {
  const page = await shared.open(PHONE);
  try {
    await openLevelMap(page);
    await tapObject(page, "level1_1");
    // Two swaps, well inside the first ten seconds of play: no timed save yet.
    const board = await scoreSwaps(page, 2);
    assert.ok(board.score > 0);

    await page.reload();
    await waitRunning(page);
    await openLevelMap(page);
    await waitDump(page, "scene", (d) => d.objects.includes("Continue"), "the Continue mark on the level");
    await tapObject(page, "level1_1");
    const back = await waitDump(page, "board", (d) => d.scene === "PlayScene" && d.flags.isPause, "the continued game, paused");
    assert.equal(back.score, board.score, "the score as the page left it");
    assert.deepEqual(back.types, board.types, "the board as the page left it");
    // The clock went on between the last dump and the reload, never back.
    assert.ok(back.time_left <= board.time_left && back.time_left > board.time_left - 3,
      `time left ${back.time_left} s, ${board.time_left} s at the last look`);
  } finally {
    await closePage(page);
  }
});
