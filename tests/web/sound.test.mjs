// A browser that cannot make sound (no output device, audio turned off):
// the game goes on silently and the console says so once.
//
//   node tests/web/sound.test.mjs [build-web/site]   (run.mjs runs it too)
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join, dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { sharedBrowser, newPage, closePage, waitRunning, waitScene, sleep, PHONE } from "./lib.mjs";
import { tapObject } from "./play.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.env.GEMFALL_WEB_SITE || process.argv[2] || join(here, "..", "..", "build-web", "site"));
const skip = existsSync(join(site, "gemfall.wasm")) ? false : `no bundle in ${site}`;

const shared = sharedBrowser(site, skip);

// A context that never runs (no device to run on), whose resume fails or
// never settles.
const broken = [
  ["no audio output at all", () => {
    window.AudioContext = function () { throw new DOMException("no output device", "NotSupportedError"); };
  }],
  ["an output that refuses to start", () => {
    window.AudioContext = class extends AudioContext {
      get state() { return "suspended"; }
      resume() { return Promise.reject(new DOMException("no output device", "InvalidStateError")); }
    };
  }],
  ["an output that never starts", () => {
    window.AudioContext = class extends AudioContext {
      get state() { return "suspended"; }
      resume() { return new Promise(() => {}); }
    };
  }],
];

test("without sound the game plays on, and says so once", { skip }, async (t) => {
  for (const [label, script] of broken) {
    await t.test(label, async () => {
      const page = await newPage(shared.browser, PHONE);
      try {
        await page.evaluateOnNewDocument(script);
        await page.goto(shared.server.url);
        await waitRunning(page);
        await waitScene(page, "HomeScene");
        await sleep(1000);
        await tapObject(page, "Arcade"); // a tap: the moment sound would start
        await waitScene(page, "WorldSelect");
        await sleep(3500);
        const said = page.logs.filter((l) => /no sound in this browser/.test(l));
        assert.equal(said.length, 1, page.logs.join("\n"));
        assert.match(said[0], /the game plays silently/);
        assert.deepEqual(page.logs.filter((l) => l.startsWith("pageerror") || l.startsWith("error")), []);
        assert.equal(await page.evaluate(() => window.gemfall.state()), "running");
      } finally {
        await closePage(page);
      }
    });
  }
});
