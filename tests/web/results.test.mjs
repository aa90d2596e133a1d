// A level's result in the browser: a win is kept the moment the win screen
// shows, so a player who reloads (or closes) the tab on it finds the level's
// stars and the next level open on the level map.
//
//   node tests/web/results.test.mjs [build-web/site]   (run.mjs runs it too)
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join, dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { sharedBrowser, closePage, waitRunning, waitScene, waitDump, dump, sleep, PHONE } from "./lib.mjs";
import { openLevelMap, tapUntil, winLevel } from "./play.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.env.GEMFALL_WEB_SITE || process.argv[2] || join(here, "..", "..", "build-web", "site"));
const skip = existsSync(join(site, "gemfall.wasm")) ? false : `no bundle in ${site}`;
const verbose = !!process.env.GEMFALL_WEB_VERBOSE;
const log = (line) => verbose && console.log(`  ${line}`);

const shared = sharedBrowser(site, skip);

test("a win is kept when the tab is reloaded on the win screen", { skip }, async () => {
  const page = await shared.open(PHONE);
  try {
    await openLevelMap(page);
    await tapUntil(page, "level1_1", async () => (await dump(page, "scene")).scene === "PlayScene", "level 1");
    const won = await winLevel(page, { log });
    assert.equal(won.flags.IsWin, true);
    // The win screen is up; the player leaves without touching it.
    await waitDump(page, "where", (d) => d.objects.some((o) => o.name === "next" && o.hit), "the win screen");
    await sleep(300);
    await page.reload();
    await waitRunning(page);
    await openLevelMap(page);
    const progress = await dump(page, "progress");
    const rec = (level) => progress.records.find((r) => r.level === level);
    assert.ok(rec(1) && rec(1).stars >= 1 && rec(1).stars <= 3, `level 1 has its stars: ${JSON.stringify(rec(1))}`);
    assert.ok(rec(1).best > 0, `and its best score: ${JSON.stringify(rec(1))}`);
    assert.ok(rec(2) && rec(2).unlocked, `level 2 is open: ${JSON.stringify(progress.records)}`);
    assert.ok(progress.unlocked[0] >= 2);
    await waitScene(page, "MapSelect");
  } finally {
    await closePage(page);
  }
});
