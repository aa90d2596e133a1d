// The browser's back button on the real game: on the home screen it asks
// before the game ends, a second press leaves the page as on any other page,
// and a game that has ended keeps no music playing and no history entry in
// the player's way.
//
//   node tests/web/input.test.mjs [build-web/site]   (run.mjs runs it too)
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join, dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { serve, launch, newPage, closePage, waitRunning, waitScene, waitDump, sleep, PHONE } from "./lib.mjs";
import { tapAt, tapObject } from "./play.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.env.GEMFALL_WEB_SITE || process.argv[2] || join(here, "..", "..", "build-web", "site"));
const skip = !existsSync(join(site, "gemfall.wasm")) ? `no bundle in ${site}` : false;

let server, browser;
before(async () => {
  if (skip) return;
  server = await serve(site, { block: (p) => (p === "/sw.js" ? 404 : 0) });
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const ASK = "Leave Gemfall?";
const asking = (d) => d.panels.some((p) => p.title === ASK);
const back = (page) => page.evaluate(() => history.back());

// The home screen, with the player's first touch made (on empty space at the
// very bottom), which gives the page its own history entry.
async function homeTouched(page) {
  await waitRunning(page);
  await waitScene(page, "HomeScene");
  await tapAt(page, 8, 830);
  await page.waitForFunction(() => history.state && history.state.gemfall === true, { timeout: 5000 });
}

test("back on the home screen asks first; a second back leaves the page", { skip }, async () => {
  const page = await newPage(browser, PHONE);
  try {
    await page.goto("data:text/html,<title>before</title><p>the page before</p>");
    await page.goto(server.url);
    await homeTouched(page);
    await back(page);
    await waitDump(page, "services", asking, "the question before leaving");
    assert.equal(await page.evaluate(() => window.gemfall.state()), "running");
    assert.ok(page.url().startsWith(server.url), "still on the game");

    await back(page);
    for (let i = 0; i < 100 && !page.url().startsWith("data:"); ++i) await sleep(100);
    assert.ok(page.url().startsWith("data:"), `back on the page before, not ${page.url()}`);
  } finally {
    await closePage(page);
  }
});

test("Leave on the question: the music stops, and no history entry is left in the way", { skip }, async () => {
  const page = await newPage(browser, PHONE);
  try {
    await page.goto(server.url);
    await homeTouched(page);
    await page.waitForFunction(() => window.gemfall.audio().channels.some((c) => c.loop && c.started), {
      timeout: 10000,
    });
    await back(page);
    await waitDump(page, "services", asking, "the question before leaving");
    // The page's own leaving is held back here, to look at the ended game.
    await page.evaluate(() => {
      window.wentBack = [];
      history.go = (n) => window.wentBack.push(n);
    });
    await sleep(300);
    await tapObject(page, "Leave");
    await page.waitForFunction(() => window.gemfall.state() === "quit", { timeout: 10000 });
    const after = await page.evaluate(() => window.gemfall.audio());
    assert.deepEqual(after.channels, [], "no sound left playing");
    assert.notEqual(after.context, "running", "the music has stopped");
    // Past its own history entry: to the page before the game.
    assert.deepEqual(await page.evaluate(() => window.wentBack), [-2], "the page goes back as the back button would");
    // A back press now pops the page's own entry and pushes none again, so
    // the next one leaves the page.
    const length = await page.evaluate(() => history.length);
    await back(page);
    await page.waitForFunction(() => history.state === null, { timeout: 5000 });
    await sleep(300);
    assert.equal(await page.evaluate(() => history.length), length, "no entry pushed after the end");
    assert.equal(await page.evaluate(() => history.state), null, "on the entry the page was loaded in");
  } finally {
    await closePage(page);
  }
});
