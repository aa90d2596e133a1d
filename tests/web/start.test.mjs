// The game's start in the page runs in short steps, each in a task of its own
// (gf_preload a clip file a call, gf_prepare the first scene, the first
// frame's tick in parts and its texts): a page that runs none of them, and
// leaves it all to the first frame, must get the same game.
//
//   node tests/web/start.test.mjs [build-web/site]   (run.mjs runs it too)
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join, dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { sharedBrowser, newPage, closePage, waitRunning, waitScene, dump, sleep, PHONE } from "./lib.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.env.GEMFALL_WEB_SITE || process.argv[2] || join(here, "..", "..", "build-web", "site"));
const skip = existsSync(join(site, "gemfall.wasm")) ? false : `no bundle in ${site}`;

const shared = sharedBrowser(site, skip);

// Hides the given exports of the module from the page, as an older page that
// never calls them would see it.
function hideExports(names) {
  const original = WebAssembly.instantiate;
  WebAssembly.instantiate = async (...args) => {
    const got = await original.apply(WebAssembly, args);
    const instance = got instanceof WebAssembly.Instance ? got : got.instance;
    const exports = Object.fromEntries(Object.entries(instance.exports).filter(([n]) => !names.includes(n)));
    const fake = { exports: Object.freeze(exports) };
    return got instanceof WebAssembly.Instance ? fake : { module: got.module, instance: fake };
  };
}

// The home menu of a first visit with seed 7: the objects it is made of, the
// game's record of its first tick, and what the first frame drew.
async function firstHome(hidden) {
  const page = await newPage(shared.browser, PHONE);
  try {
    if (hidden.length) await page.evaluateOnNewDocument(hideExports, hidden);
    await page.goto(`${shared.server.url}?seed=7`);
    await waitRunning(page);
    await waitScene(page, "HomeScene");
    const names = (await dump(page, "where")).objects.map((o) => o.name).sort();
    // The stand-in ad network answers a moment later: its last line closes the start's.
    for (let i = 0; i < 150 && !page.logs.some((l) => l.endsWith("RewardedAds loaded")); ++i) await sleep(100);
    const recording = await page.evaluate(() => window.gemfall.recording());
    const timing = await page.evaluate(() => window.gemfall.timing());
    // The header and the first tick's input (screen size included): up to the line of tick 1.
    const lines = recording.split("\n");
    const head = lines.slice(0, lines.findIndex((l) => l.startsWith("t 1 ")) + 1);
    return { names, head, timing, logs: page.logs.filter((l) => !/^warn: gemfall/.test(l)) };
  } finally {
    await closePage(page);
  }
}

test("the start in steps gives the game a start in the first frame gives", { skip }, async () => {
  const steps = await firstHome([]);
  const whole = await firstHome(["gf_preload", "gf_prepare"]);
  assert.ok(steps.names.includes("Menu") && steps.names.includes("Services"), steps.names.join(", "));
  assert.deepEqual(steps.names, whole.names);
  assert.deepEqual(steps.head, whole.head);
  // The first tick ran on the canvas's own size (the phone's 390 x 844 at 3x).
  assert.match(steps.head.at(-1), / 1170 2532 /);
  // The same service lines, in the same order.
  assert.ok(steps.logs.some((l) => l.endsWith("RewardedAds loaded")), steps.logs.join("\n"));
  assert.deepEqual(steps.logs, whole.logs);
  // Each start drew a whole first frame.
  for (const t of [steps.timing, whole.timing]) assert.ok(t.navigationToFirstFrameMs > 0);
});
