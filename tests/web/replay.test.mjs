// A game played in the browser, at the browser's own frame times, is handed
// out by the test hook as a recording; the desktop build's `gemfall replay`
// plays it headless to the board the page shows.
//
//   node tests/web/run.mjs [build-web/site]   (run.mjs runs it)
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, writeFileSync } from "node:fs";
import { join, dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { sharedBrowser, closePage, PHONE, scratchDir } from "./lib.mjs";
import { openLevelMap, tapObject, scoreSwaps } from "./play.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, "..", "..");
const site = resolve(process.env.GEMFALL_WEB_SITE || process.argv[2] || join(repo, "build-web", "site"));
const gemfall = resolve(process.env.GEMFALL_BIN || join(repo, "build", "gemfall"));
const skip = !existsSync(join(site, "gemfall.wasm")) ? `no bundle in ${site}`
  : !existsSync(gemfall) ? `no desktop build at ${gemfall} (GEMFALL_BIN names another)` : false;

const shared = sharedBrowser(site, skip);

// The dumps a page takes use up its list of sounds played, and the random
// digest hashes the generator's state as text, which the browser's C++ library
// (libc++) writes in another order than the desktop's; the rest must match.
const comparable = ({ sounds, random, ...rest }) => rest;

test("a game played in the browser replays headless to the same board", { skip }, async () => {
  const page = await shared.open(PHONE);
  try {
    await openLevelMap(page);
    await tapObject(page, "level1_1");
    await scoreSwaps(page, 2);
    // The recording and the board of the same tick: no frame runs between them.
    const live = await page.evaluate(() => ({ recording: window.gemfall.recording(), board: window.gemfall.dump("board") }));
    assert.ok(live.board.score > 0, "the swaps scored");
    assert.match(live.recording, /^gemfall-replay 1\n/);
    const file = join(scratchDir("gemfall-web-replay-"), "page.replay");
    writeFileSync(file, live.recording);
    const out = execFileSync(gemfall, ["replay", file], { encoding: "utf8" });
    const replayed = JSON.parse(out.trim().split("\n").filter((l) => l.startsWith("{")).pop());
    assert.deepEqual(comparable(replayed), comparable(live.board));
  } finally {
    await closePage(page);
  }
});
