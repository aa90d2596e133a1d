// The browser tests: the web bundle served from a folder, played in Debian's
// headless chromium (WebGL2 through SwiftShader) as a player would, on a phone
// viewport with real touches and on a desktop one with a mouse. State is read
// through the page's read-only dump hook; screenshots of the phone go to
// docs/screenshots/web_*.png.
//
//   node tests/web/run.mjs [build-web/site]
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdirSync, cpSync, readFileSync, writeFileSync } from "node:fs";
import { join, dirname, resolve } from "node:path";
import { cpus } from "node:os";
import { fileURLToPath } from "node:url";
import { spawn } from "node:child_process";
import { restamp } from "./bundle.mjs";
import {
  serve, launch, newPage, closePage, waitRunning, waitScene, waitDump, dump, sleep, PHONE, DESKTOP, scratchDir,
} from "./lib.mjs";
import { closeAd, openLevelMap, tapObject, tapUntil, where, winLevel, waitSettled, bestSwap, dragSwap } from "./play.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, "..", "..");
const site = resolve(process.argv[2] || process.env.GEMFALL_WEB_SITE || join(repo, "build-web", "site"));
const shots = join(repo, "docs", "screenshots");
const verbose = !!process.env.GEMFALL_WEB_VERBOSE;
const log = (line) => verbose && console.log(`  ${line}`);

if (!existsSync(join(site, "gemfall.wasm"))) {
  console.error(`run: no bundle in ${site} (python3 tools/web/assemble.py builds it)`);
  process.exit(2);
}

// The other test files (the WASI layer, the page's own checks, the screen,
// first visit, the start in steps, sound, results, language, saves, input, replay, drawing) run in the same command, beside
// this file's tests: a few at a time, each in a process and a browser of its
// own, so no file waits for another's slow game clock.
process.env.GEMFALL_WEB_SITE = site;
const others = ["wasi", "page", "screen", "firstvisit", "start", "sound", "results", "language", "saves", "input", "replay", "drawing"].map((f) =>
  join(here, `${f}.test.mjs`));
const otherFiles = runOthers(others);

// Runs `files` with node's test runner in a child process, at most a third of
// the cores' worth of files at once; resolves to its exit code and output.
function runOthers(files) {
  const concurrency = Math.max(1, Math.min(files.length, Math.floor(cpus().length / 3)));
  const child = spawn(process.execPath, ["--test", `--test-concurrency=${concurrency}`, "--test-reporter=spec", ...files], {
    env: process.env,
    stdio: ["ignore", "pipe", "pipe"],
  });
  let output = "";
  child.stdout.on("data", (d) => (output += d));
  child.stderr.on("data", (d) => (output += d));
  return new Promise((done) => child.on("close", (code) => done({ code, output })));
}

let server, browser;
before(async () => {
  server = await serve(site);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function open(viewport, url = server.url) {
  const page = await newPage(browser, viewport);
  await page.goto(url);
  await waitRunning(page);
  return page;
}

// Opens the game on a page whose browser storage holds `prefs` as the stored
// preferences file, as if an earlier visit had left it (only the first load
// of the page is seeded, so a reload sees what the game made of it).
async function openWithStore(page, prefs) {
  await page.evaluateOnNewDocument((v) => {
    if (!sessionStorage.getItem("seeded")) {
      sessionStorage.setItem("seeded", "1");
      localStorage.clear();
      localStorage.setItem("gemfall:prefs.json", v);
    }
  }, prefs);
  await page.goto(server.url);
  await waitRunning(page);
}

// The page's own warnings: what the game logged (stderr) during a test.
const messages = (page) => page.logs.filter((l) => l.startsWith("warn: prefs:") || l.startsWith("warn: progress"));

async function shot(page, name) {
  mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: join(shots, name) });
}

// Waits for the home menu to finish sliding in: the buttons stand still over
// frames that the game really ran.
async function homeAtRest(page) {
  await waitScene(page, "HomeScene");
  let last = null;
  // A slow machine draws fewer frames a second; give it the wall time to show
  // twenty still ones.
  for (const t0 = Date.now(); Date.now() - t0 < 60000;) {
    const w = await dump(page, "where");
    const pos = w.objects.filter((o) => o.hit).map((o) => `${o.name}${o.x.toFixed(1)},${o.y.toFixed(1)}`).join();
    if (last && pos === last.pos && w.frame >= last.frame + 20) return;
    if (!last || pos !== last.pos) last = { pos, frame: w.frame };
    await sleep(150);
  }
  throw new Error("the home menu never came to rest");
}

test("a desktop window: the page loads, fills the window and reaches the home menu", async () => {
  const page = await open(DESKTOP);
  try {
    const d = await dump(page, "scene");
    assert.equal(d.scene, "HomeScene");
    const look = await page.evaluate(() => {
      const c = document.getElementById("game");
      const r = c.getBoundingClientRect();
      return { css: [r.width, r.height], backing: [c.width, c.height], dpr: devicePixelRatio,
        loading: document.getElementById("loading").hidden, message: document.getElementById("message").hidden,
        scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
        touchAction: getComputedStyle(c).touchAction };
    });
    assert.deepEqual(look.css, [DESKTOP.width, DESKTOP.height], "the canvas fills the window");
    assert.deepEqual(look.backing, [DESKTOP.width, DESKTOP.height]);
    assert.equal(look.loading, true, "the loading indicator is gone");
    assert.equal(look.message, true, "no error message");
    assert.deepEqual(look.scroll, [DESKTOP.width, DESKTOP.height], "nothing to scroll");
    assert.equal(look.touchAction, "none");
    assert.deepEqual(page.logs.filter((l) => l.startsWith("pageerror") || l.startsWith("error")), []);
    // The mouse plays too: Arcade by a click, then Escape goes back home.
    await homeAtRest(page);
    await tapObject(page, "Arcade");
    await waitScene(page, "WorldSelect");
    await closeAd(page);
    await page.keyboard.press("Escape");
    await waitScene(page, "HomeScene");

    // "rate" with no store page set up says so in a notice the player closes.
    await homeAtRest(page);
    await tapObject(page, "rate");
    const notice = await waitDump(page, "services", (d) => d.panels.length > 0, "the notice");
    assert.equal(notice.panels[0].title, "No store page yet");
    await tapObject(page, notice.panels[0].buttons[0]);
    await waitDump(page, "services", (d) => d.panels.length === 0, "the notice to close");

    // Classic mode with the mouse: a dragged swap scores.
    await homeAtRest(page);
    await tapObject(page, "classic");
    const before = await waitSettled(page);
    assert.equal(before.mode, 0, "classic mode");
    const s = bestSwap(before);
    await dragSwap(page, s.a, s.b);
    await waitDump(page, "board", (d) => d.score > before.score, "the score to rise in classic mode");
  } finally {
    await closePage(page);
  }
});

test("the browser's back button acts as the back key", async () => {
  const page = await open(PHONE);
  try {
    await homeAtRest(page);
    await openLevelMap(page);
    await page.goBack({ timeout: 2000 }).catch(() => {}); // the page stays: only its own entry is popped
    await waitScene(page, "WorldSelect");
    assert.equal(await page.evaluate(() => window.gemfall.state()), "running");
  } finally {
    await closePage(page);
  }
});

// One phone, one storage, for the steps a player takes in order.
let phone;

test("a phone: Arcade, the stand-in ad, world 1, level 1 and a touch swap that scores", async () => {
  phone = await open(PHONE);
  const look = await phone.evaluate(() => {
    const c = document.getElementById("game");
    return { backing: [c.width, c.height], dpr: devicePixelRatio };
  });
  assert.deepEqual(look.backing, [PHONE.width * 3, PHONE.height * 3], "a backing store at the device's density");
  await homeAtRest(phone);
  const tm = await phone.evaluate(() => window.gemfall.timing());
  assert.ok(tm.imagesMs > tm.navigationToFirstFrameMs, "every picture is decoded while the home menu comes in");
  await shot(phone, "web_home.png");
  // The interstitial shows once its stand-in network has loaded it.
  for (let i = 0; i < 100 && !phone.logs.some((l) => l.includes("HandleInterstitialLoaded")); ++i) await sleep(100);
  await tapObject(phone, "Arcade");
  await waitScene(phone, "WorldSelect");
  assert.equal(await closeAd(phone, 8000), true, "the stand-in ad was shown and closed");
  await tapObject(phone, "World1");
  await waitScene(phone, "MapSelect");
  const progress = await dump(phone, "progress");
  assert.equal(progress.unlocked[0], 1, "a fresh player has level 1 of world 1 open");
  await sleep(800);
  await shot(phone, "web_level_map.png");

  await tapObject(phone, "level1_1");
  await waitScene(phone, "PlayScene");
  const before = await waitSettled(phone);
  assert.equal(before.level, 1);
  const s = bestSwap(before);
  assert.ok(s, "the board has a move");
  await dragSwap(phone, s.a, s.b);
  const afterSwap = await waitDump(phone, "board", (d) => d.score > before.score, "the score to rise after the swap");
  assert.ok(afterSwap.score > before.score);
  await waitSettled(phone);
  await shot(phone, "web_level_in_play.png");
});

test("a level is won through touches, and its stars and the next level are there after a reload", async () => {
  assert.ok(phone, "the phone test above ran");
  const won = await winLevel(phone, { log });
  assert.equal(won.flags.IsWin, true);
  await tapUntil(phone, "next", async () => {
    const d = await dump(phone, "board");
    return d.scene === "PlayScene" && d.level === 2;
  }, "level 2");
  const stored = await phone.evaluate(() => localStorage.getItem("gemfall:prefs.json"));
  assert.ok(stored && stored.includes("DATA"), "the progress is in the browser's storage");

  await phone.reload();
  await waitRunning(phone);
  await openLevelMap(phone);
  const progress = await dump(phone, "progress");
  const rec = (level) => progress.records.find((r) => r.level === level);
  assert.ok(rec(1), `level 1 is recorded: ${JSON.stringify(progress.records)}`);
  assert.ok(rec(1).stars >= 1 && rec(1).stars <= 3, `level 1 has its stars: ${JSON.stringify(rec(1))}`);
  assert.ok(rec(1).best > 0, "and its best score");
  assert.ok(rec(2) && rec(2).unlocked, "level 2 is open");
  assert.ok(progress.unlocked[0] >= 2);
  await sleep(800);
  await shot(phone, "web_level_map.png"); // the map with the won level's stars
});

// The tab goes to the background as a phone sends a browser away: the level
// in play pauses and is kept in the browser's storage; after a reload the
// level map offers to continue it, it comes back paused with the score it
// had, and the back key (Escape) resumes it.
test("leaving the tab pauses the level and keeps it; after a reload it continues paused", async () => {
  assert.ok(phone, "the phone test above ran");
  await tapUntil(phone, "level1_2", async () => (await dump(phone, "scene")).scene === "PlayScene", "level 2");
  const before = await waitSettled(phone);
  const s = bestSwap(before);
  assert.ok(s, "the board has a move");
  await dragSwap(phone, s.a, s.b);
  await waitDump(phone, "board", (d) => d.score > before.score, "the score to rise after the swap");
  const played = await waitSettled(phone);
  const setVisibility = (state) =>
    phone.evaluate((st) => {
      Object.defineProperty(document, "visibilityState", { configurable: true, get: () => st });
      Object.defineProperty(document, "hidden", { configurable: true, get: () => st === "hidden" });
      document.dispatchEvent(new Event("visibilitychange"));
    }, state);
  await setVisibility("hidden");
  const paused = await waitDump(phone, "board", (d) => d.flags.isPause && d.time_scale === 0, "the pause screen");
  assert.equal(paused.score, played.score);
  let saved = null;
  for (let i = 0; i < 40 && !saved; ++i, await sleep(50))
    saved = await phone.evaluate(() => localStorage.getItem("gemfall:game-level.json"));
  assert.ok(saved && JSON.parse(saved).level === 2,
    `the game in progress is in the browser's storage: ${JSON.stringify(await phone.evaluate(() => Object.keys(localStorage)))}`);
  await setVisibility("visible");
  await sleep(500);
  assert.equal((await dump(phone, "board")).flags.isPause, true, "nothing resumes until the player says so");

  await phone.reload();
  await waitRunning(phone);
  await openLevelMap(phone);
  assert.equal((await dump(phone, "saves")).level, 2, "the level map knows the saved level");
  await tapUntil(phone, "level1_2", async () => (await dump(phone, "scene")).scene === "PlayScene", "the saved level");
  const back = await waitDump(phone, "board", (d) => d.flags.isPause && d.level === 2, "the saved game, paused");
  assert.equal(back.score, played.score, "the score it had");
  assert.deepEqual(back.types, played.types, "the board it had");
  await phone.keyboard.press("Escape");
  const resumed = await waitDump(phone, "board", (d) => !d.flags.isPause && d.time_scale === 1, "resume by the back key");
  assert.equal(resumed.level, 2);
  await tapObject(phone, "pause");
  await waitDump(phone, "board", (d) => d.flags.isPause, "the pause screen");
  await tapUntil(phone, "menu", async () => (await dump(phone, "scene")).scene === "MapSelect", "the level map");
  await closeAd(phone);
});

// A hidden tab draws nothing while the game goes on (it still pauses a level
// and keeps it); a blurred window that can still be seen goes on drawing, and
// the tab drawn again once it is back.
test("a hidden tab draws nothing; seen again it draws", async () => {
  const page = await newPage(browser, PHONE);
  try {
    await page.evaluateOnNewDocument(() => {
      window.__draws = 0;
      const draw = WebGL2RenderingContext.prototype.drawElements;
      WebGL2RenderingContext.prototype.drawElements = function (...args) {
        ++window.__draws;
        return draw.apply(this, args);
      };
    });
    await page.goto(server.url);
    await waitRunning(page);
    await homeAtRest(page);
    const setVisibility = (st) =>
      page.evaluate((v) => {
        Object.defineProperty(document, "visibilityState", { configurable: true, get: () => v });
        Object.defineProperty(document, "hidden", { configurable: true, get: () => v === "hidden" });
        document.dispatchEvent(new Event("visibilitychange"));
      }, st);
    const draws = () => page.evaluate(() => window.__draws);
    const frame = async () => (await dump(page, "scene")).frame;
    // Blurred but seen: drawn.
    await page.evaluate(() => window.dispatchEvent(new Event("blur")));
    let d0 = await draws();
    await sleep(400);
    assert.ok((await draws()) > d0, "a blurred window that can be seen is drawn");
    await setVisibility("hidden");
    await sleep(200);
    d0 = await draws();
    const f0 = await frame();
    await sleep(600);
    assert.ok((await frame()) > f0 + 5, "the game goes on while the tab is hidden");
    assert.equal(await draws(), d0, "nothing is drawn while the tab is hidden");
    await setVisibility("visible");
    await page.evaluate(() => window.dispatchEvent(new Event("focus")));
    await sleep(400);
    assert.ok((await draws()) > d0, "seen again, the tab is drawn");
  } finally {
    await closePage(page);
  }
});

test("the game plays offline once the page has been loaded", async () => {
  assert.ok(phone, "the phone test above ran");
  await phone.evaluate(async () => {
    await navigator.serviceWorker.ready;
  });
  await phone.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 }).catch(async () => {
    await phone.reload(); // a first visit is not controlled until it is loaded again
    await waitRunning(phone);
  });
  const cached = await phone.evaluate(async () => {
    const names = await caches.keys();
    const c = await caches.open(names.find((n) => n.startsWith("gemfall-")));
    return { names, files: (await c.keys()).map((r) => new URL(r.url).pathname) };
  });
  assert.equal(cached.names.filter((n) => n.startsWith("gemfall-")).length, 1, "one cache of the bundle");
  for (const f of ["/gemfall.wasm", "/gemfall.data", "/main.js", "/DejaVuSans.ttf", "/icon-512.png"])
    assert.ok(cached.files.includes(f), `${f} is cached`);

  const servedBefore = server.served.length;
  await phone.setOfflineMode(true);
  try {
    await phone.reload();
    await waitRunning(phone);
    await waitScene(phone, "HomeScene");
    const progress = await openLevelMap(phone).then(() => dump(phone, "progress"));
    assert.ok(progress.unlocked[0] >= 2, "the progress is there offline too");
  } finally {
    await phone.setOfflineMode(false);
  }
  // The browser's own update check of the worker script may go out; nothing
  // the game needs does.
  const fetched = server.served.slice(servedBefore).filter((p) => p !== "/sw.js");
  assert.deepEqual(fetched, [], "nothing was fetched from the network");
});

test("music and sound toggles are kept across a reload", async () => {
  const page = await open(PHONE);
  try {
    await homeAtRest(page);
    await tapObject(page, "music");
    await sleep(300);
    await tapObject(page, "sound");
    const prefs = await waitDump(page, "prefs", (d) => d.values.music === "OFF" && d.values.sound === "OFF", "both off");
    assert.equal(prefs.values.music, "OFF");
    const playing = await page.evaluate(() => window.gemfall.audio().channels.filter((c) => c.loop && c.volume > 0));
    assert.deepEqual(playing, [], "no music is heard");

    await page.reload();
    await waitRunning(page);
    await homeAtRest(page);
    const again = await dump(page, "prefs");
    assert.equal(again.values.music, "OFF");
    assert.equal(again.values.sound, "OFF");
    const progress = await dump(page, "progress");
    assert.equal(progress.sound_on, false);
    assert.equal(progress.music_muted, true);
    await tapObject(page, "music"); // a tap also unlocks audio: the music comes back
    await waitDump(page, "prefs", (d) => d.values.music === "ON", "music on");
    await page.waitForFunction(() => window.gemfall.audio().channels.some((c) => c.loop && c.started && c.volume > 0),
      { timeout: 5000 });
  } finally {
    await closePage(page);
  }
});

test("a full storage keeps the last saved preferences and the game goes on", async () => {
  const page = await newPage(browser, PHONE);
  try {
    // A store that is full once the page says so.
    await page.evaluateOnNewDocument(() => {
      const set = Storage.prototype.setItem;
      Storage.prototype.setItem = function (k, v) {
        if (sessionStorage.getItem("full") === "1" && this === localStorage) {
          throw new DOMException("the quota has been exceeded", "QuotaExceededError");
        }
        return set.call(this, k, v);
      };
    });
    await page.goto(server.url);
    await waitRunning(page);
    await homeAtRest(page);
    await tapObject(page, "sound");
    await waitDump(page, "prefs", (d) => d.values.sound === "OFF", "sound off");
    const saved = await page.evaluate(() => localStorage.getItem("gemfall:prefs.json"));
    assert.ok(saved.includes('"sound"'), "the first change is stored");

    await page.evaluate(() => sessionStorage.setItem("full", "1"));
    await tapObject(page, "music");
    await waitDump(page, "prefs", (d) => d.values.music === "OFF", "music off in the game");
    await sleep(300);
    assert.ok(page.logs.some((l) => /could not keep prefs\.json.*QuotaExceededError/.test(l)), "the full store is logged");
    assert.equal(await page.evaluate(() => localStorage.getItem("gemfall:prefs.json")), saved, "the stored document is whole");
    assert.equal(await page.evaluate(() => window.gemfall.state()), "running");

    await page.evaluate(() => sessionStorage.setItem("full", "0"));
    await page.reload();
    await waitRunning(page);
    const after = await dump(page, "prefs");
    assert.equal(after.values.sound, "OFF", "the last saved change is there");
    assert.notEqual(after.values.music, "OFF", "the change storage refused is not");
  } finally {
    await closePage(page);
  }
});

// A stored preferences file the game cannot read: kept aside byte for byte,
// one message, and a playable game with fresh progress; the next start is quiet.
const damagedFiles = [
  ["garbled", (good) => good.slice(0, good.length / 3) + "\u0001".repeat(8) + good.slice(good.length / 3 + 8)],
  ["cut short", (good) => good.slice(0, Math.floor(good.length / 2))],
  ["binary", () => "\u0089PNG\r\n\u001a\n\u0000\u0000\u0000\rIHDR"],
];

test("a damaged stored preferences file gets the desktop's recovery", async (t) => {
  // A played store to damage, from the won level above (or a fresh one).
  const good = phone ? await phone.evaluate(() => localStorage.getItem("gemfall:prefs.json")) :
    '{"values":{"DATA":"<WorldMap/>","music":"ON"},"version":1}';
  for (const [label, damage] of damagedFiles) {
    await t.test(label, async () => {
      const bad = damage(good);
      const page = await newPage(browser, PHONE);
      try {
        await openWithStore(page, bad);
        await waitScene(page, "HomeScene");
        const said = page.logs.filter((l) => l.includes("prefs:"));
        assert.equal(said.length, 1, said.join("\n"));
        const keys = await page.evaluate(() => Object.keys(localStorage));
        const aside = keys.filter((k) => k.startsWith("gemfall:prefs.json.bad-"));
        assert.equal(aside.length, 1, `kept aside once: ${keys}`);
        // Under today's date (the game's clock is UTC in the browser).
        const today = new Date().toISOString().slice(0, 10).replaceAll("-", "");
        assert.ok(aside[0].startsWith(`gemfall:prefs.json.bad-${today}-`), `${aside[0]} is named by today, ${today}`);
        assert.ok(said[0].includes("/data/prefs.json") && said[0].includes(aside[0].slice("gemfall:".length)), said[0]);
        assert.equal(await page.evaluate((k) => localStorage.getItem(k), aside[0]), bad, "every byte kept");
        await openLevelMap(page);
        const progress = await dump(page, "progress");
        assert.equal(progress.loaded, 297);
        assert.equal(progress.unlocked[0], 1, "world 1 is open with its first level");
        await tapObject(page, "level1_1");
        await waitSettled(page);

        page.logs.length = 0;
        await page.reload();
        await waitRunning(page);
        await waitScene(page, "HomeScene");
        assert.deepEqual(page.logs.filter((l) => l.includes("prefs:")), [], "the next start says nothing");
        assert.equal(await page.evaluate((k) => localStorage.getItem(k), aside[0]), bad);
      } finally {
        await closePage(page);
      }
    });
  }
});

test("a damaged progress document keeps every readable record and the damaged text", async () => {
  assert.ok(phone, "the phone test above ran");
  const good = JSON.parse(await phone.evaluate(() => localStorage.getItem("gemfall:prefs.json")));
  const data = good.values.DATA;
  // Cut the document after level 2's record: levels 1 and 2 are readable.
  const cut = data.indexOf("<Map Level=\"3\"");
  assert.ok(cut > 0, "the stored document lists level 3");
  const damaged = data.slice(0, cut + 20);
  const store = JSON.stringify({ ...good, values: { ...good.values, DATA: damaged } });
  const page = await newPage(browser, PHONE);
  try {
    await openWithStore(page, store);
    await openLevelMap(page);
    const progress = await dump(page, "progress");
    assert.equal(progress.loaded, 297);
    const rec = (level) => progress.records.find((r) => r.level === level);
    assert.ok(rec(1) && rec(1).stars >= 1, `level 1 keeps its stars: ${JSON.stringify(progress.records)}`);
    assert.ok(rec(2) && rec(2).unlocked, "level 2 stays open");
    const prefs = await dump(page, "prefs");
    assert.equal(prefs.values["DATA.bad"], damaged, "the damaged document is kept");
    const said = page.logs.filter((l) => /^warn: (prefs|progress|DataLoader|data)/i.test(l) || l.includes("DATA"));
    assert.ok(said.length >= 1, "the player is told once");
  } finally {
    await closePage(page);
  }
});

test("the page says why it cannot run instead of staying blank", async (t) => {
  const cases = [
    ["no WebGL2", () => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === "webgl2" ? null : get.call(this, kind, ...rest);
      };
    }, null, /cannot run Gemfall/, /WebGL2/],
    ["no WebAssembly", () => { delete window.WebAssembly; }, null, /cannot run Gemfall/, /WebAssembly/],
    ["the pack fails to load", null, "/gemfall.data", /could not load/, /gemfall\.data.*404/],
  ];
  for (const [label, script, block, title, detail] of cases) {
    await t.test(label, async () => {
      const srv = await serve(site, { block: (p) => (p === block ? 404 : 0) });
      const page = await newPage(browser, PHONE);
      try {
        if (script) await page.evaluateOnNewDocument(script);
        await page.goto(srv.url);
        await page.waitForFunction(() => !document.getElementById("message").hidden, { timeout: 15000 });
        const text = await page.evaluate(() => ({
          title: document.getElementById("message-title").textContent,
          detail: document.getElementById("message-detail").textContent,
          loading: document.getElementById("loading").hidden,
        }));
        assert.match(text.title, title);
        assert.match(text.detail, detail);
        assert.equal(text.loading, true, "the loading indicator gives way to the message");
      } finally {
        await closePage(page);
        await srv.close();
      }
    });
  }
});

// A player who leaves a menu untouched: each menu screen asks for its banner
// 30 s after it starts, and the game must still be running well after that.
test("the home menu, the world select and a level map stay up when left alone for 40 s", async () => {
  const screens = {
    HomeScene: async () => {},
    WorldSelect: async (page) => {
      await tapObject(page, "Arcade");
      await waitScene(page, "WorldSelect");
      await closeAd(page, 8000);
    },
    MapSelect: async (page) => {
      await screens.WorldSelect(page);
      await tapObject(page, "World1");
      await waitScene(page, "MapSelect");
    },
  };
  const pages = [];
  try {
    // Each screen is reached in turn (a page that is being played is not
    // slowed by the others), then all wait together.
    // Forty seconds of the game's own time from reaching the screen: a page
    // that draws slowly runs its game slower than the wall clock.
    const starts = [];
    for (const reach of Object.values(screens)) {
      const page = await open(PHONE);
      pages.push(page);
      await homeAtRest(page);
      await reach(page);
      starts.push((await dump(page, "scene")).time);
    }
    await Promise.all(Object.keys(screens).map(async (scene, i) => {
      const page = pages[i];
      const start = starts[i];
      const t0 = Date.now();
      for (;;) {
        assert.equal(await page.evaluate(() => window.gemfall.state()), "running",
          `${scene} stopped after ${Math.round((Date.now() - t0) / 1000)} s untouched:\n${page.logs.slice(-10).join("\n")}`);
        const d = await dump(page, "scene");
        assert.equal(d.scene, scene, "still on the same screen");
        if (d.time - start >= 40) break;
        assert.ok(Date.now() - t0 < 180000, `${scene}: 40 game seconds took over 3 minutes`);
        await sleep(1000);
      }
      assert.ok(!page.logs.some((l) => l.startsWith("pageerror")), page.logs.join("\n"));
    }));
  } finally {
    await Promise.all(pages.map(closePage));
  }
});

test("a new build replaces the cached one", async () => {
  // A copy of the bundle, served, cached, then rebuilt with a changed page.
  const copy = join(scratchDir("gf-site-"), "site");
  cpSync(site, copy, { recursive: true });
  const srv = await serve(copy);
  const page = await newPage(browser, PHONE);
  try {
    await page.goto(srv.url);
    await waitRunning(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const first = await page.evaluate(() => caches.keys());
    writeFileSync(join(copy, "index.html"), readFileSync(join(copy, "index.html"), "utf8").replace("<title>Gemfall</title>", "<title>Gemfall 2</title>"));
    restamp(copy);
    await page.reload();
    await waitRunning(page);
    await page.waitForFunction(async (old) => {
      const names = await caches.keys();
      return names.length === 1 && names[0] !== old;
    }, { timeout: 15000, polling: 200 }, first[0]);
    await page.reload();
    await waitRunning(page);
    assert.equal(await page.title(), "Gemfall 2", "the new page is served");
  } finally {
    await closePage(page);
    await srv.close();
  }
});

test("the phone closes cleanly", async () => {
  if (phone) await closePage(phone);
});

test("the other test files pass", async () => {
  const { code, output } = await otherFiles;
  console.log(output.replace(/^/gm, "  | "));
  assert.equal(code, 0, "a test in the other files failed (see above)");
});
