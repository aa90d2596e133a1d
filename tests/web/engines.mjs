// A new player's first visit, in each browser engine Debian ships: Chromium
// (puppeteer over the DevTools protocol, headless), Firefox ESR (puppeteer
// over WebDriver BiDi) and WebKitGTK, the engine of every iPhone browser (its
// WebDriver and the MiniBrowser inside the library package). Firefox and
// WebKit run on a virtual X display: headless Firefox has no WebGL here.
//
// The journey: the page loads and draws the home screen, Arcade, world 1,
// level 1, a swap by touch or mouse that scores, the level won, a reload that
// keeps its stars, the home screen drawn in a worker (?drawing=worker), and a
// reload with the server gone that plays from the offline cache.
//
//   node tests/web/engines.mjs [build-web/site]     GEMFALL_ENGINES=chromium,firefox,webkit
import { describe, test, after } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { existsSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { join, dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { serve, launch, newPage, closePage, dump, waitScene, waitDump, sleep, decodePng, PHONE } from "./lib.mjs";
import { closeAd, tapObject, tapUntil, winLevel, waitSettled, bestSwap, dragSwap } from "./play.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.argv[2] || process.env.GEMFALL_WEB_SITE || join(here, "..", "..", "build-web", "site"));
const FIREFOX = process.env.FIREFOX || "/usr/bin/firefox-esr";
const WEBKIT_DRIVER = process.env.WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver";
const MINIBROWSER = process.env.MINIBROWSER || "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const wanted = (process.env.GEMFALL_ENGINES || "chromium,firefox,webkit").split(",");
const verbose = !!process.env.GEMFALL_WEB_VERBOSE;
const log = (line) => verbose && console.log(`  ${line}`);

if (!existsSync(join(site, "gemfall.wasm"))) {
  console.error(`engines: no bundle in ${site} (python3 tools/web/assemble.py builds it)`);
  process.exit(2);
}

// ---- a virtual display for the engines that need one ----

let xvfb = null;
let starting = null;
// One display for every engine that needs one; engines starting together share
// the same start.
function display() {
  starting ??= startDisplay();
  return starting;
}
async function startDisplay() {
  const proc = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
    { stdio: ["ignore", "ignore", "pipe", "pipe"] });
  const number = await new Promise((ok, fail) => {
    let text = "";
    proc.stdio[3].on("data", (b) => {
      text += b;
      if (text.includes("\n")) ok(text.trim());
    });
    proc.once("error", (err) => fail(new Error(`cannot start Xvfb (${err.message}; apt-get install xvfb)`)));
    proc.once("exit", (code) => fail(new Error(`Xvfb stopped at once (status ${code})`)));
  });
  xvfb = { proc, display: `:${number}` };
  return xvfb.display;
}

// ---- WebKitGTK through its WebDriver, as a page the play helpers can drive ----

const freePort = () => new Promise((ok) => {
  const s = createServer().listen(0, "127.0.0.1", () => {
    const { port } = s.address();
    s.close(() => ok(port));
  });
});

// The subset of a puppeteer page the journey uses, over W3C WebDriver:
// scripts, a mouse made of pointer actions, navigation.
class WebDriverPage {
  constructor(base, session) {
    this.base = base;
    this.session = session;
    this.logs = [];
    this.pointer = [0, 0];
    this.mouse = {
      move: (x, y) => this.act([{ type: "pointerMove", x: Math.round(x), y: Math.round(y), origin: "viewport", duration: 0 }],
        () => { this.pointer = [x, y]; }),
      down: () => this.act([{ type: "pointerDown", button: 0 }]),
      up: () => this.act([{ type: "pointerUp", button: 0 }]),
      click: async (x, y) => {
        await this.mouse.move(x, y);
        await this.mouse.down();
        await sleep(50);
        await this.mouse.up();
      },
    };
  }

  static async start(driver) {
    const res = await WebDriverPage.call(`${driver.url}/session`, "POST", {
      capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] } } },
    });
    const page = new WebDriverPage(driver.url, res.sessionId);
    await page.cmd("POST", "/window/rect", { width: 420, height: 900 }).catch(() => {});
    return page;
  }

  static async call(url, method, body) {
    const res = await fetch(url, { method, headers: { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body) });
    const json = await res.json().catch(() => ({}));
    if (!res.ok) throw new Error(`WebDriver ${method} ${url}: ${json.value?.error} ${json.value?.message || ""}`);
    return json.value;
  }

  cmd(method, path, body) {
    return WebDriverPage.call(`${this.base}/session/${this.session}${path}`, method, body);
  }

  async act(steps, then) {
    await this.cmd("POST", "/actions", { actions: [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions: steps }] });
    then?.();
  }

  // Runs fn(...args) in the page (awaiting a promise it returns).
  evaluate(fn, ...args) {
    return this.cmd("POST", "/execute/sync", { script: `return (${fn.toString()}).apply(null, arguments);`, args });
  }

  viewport() { return { hasTouch: false }; }
  async screenshot() { return Buffer.from(await this.cmd("GET", "/screenshot"), "base64"); }
  goto(url) { return this.cmd("POST", "/url", { url }); }
  reload() { return this.cmd("POST", "/refresh", {}); }
  close() { return this.cmd("DELETE", "").catch(() => {}); }
}

async function startWebKitDriver() {
  const port = await freePort();
  const proc = spawn(WEBKIT_DRIVER, [`--port=${port}`], {
    stdio: ["ignore", verbose ? "inherit" : "ignore", verbose ? "inherit" : "ignore"],
    env: { ...process.env, DISPLAY: await display() },
  });
  const url = `http://127.0.0.1:${port}`;
  for (let i = 0; i < 100; ++i) {
    if (await fetch(`${url}/status`).then((r) => r.ok, () => false)) return { proc, url };
    await sleep(100);
  }
  proc.kill();
  throw new Error("WebKitWebDriver did not answer");
}

// ---- each engine: open a page, close it all ----

const engines = {
  chromium: {
    need: () => null,
    async open() {
      const browser = await launch();
      const page = await newPage(browser, PHONE);
      return { page, close: async () => { await closePage(page); await browser.close(); } };
    },
  },
  firefox: {
    need: () => (existsSync(FIREFOX) ? null : `no ${FIREFOX} (apt-get install firefox-esr)`),
    async open() {
      const browser = await puppeteer.launch({
        browser: "firefox", executablePath: FIREFOX, headless: false, protocol: "webDriverBiDi",
        env: { ...process.env, DISPLAY: await display() },
        extraPrefsFirefox: { "webgl.force-enabled": true, "media.autoplay.default": 0 },
      });
      const page = await browser.newPage();
      await page.setViewport({ width: 390, height: 844 });
      page.logs = [];
      page.on("console", (m) => page.logs.push(`${m.type()}: ${m.text()}`));
      page.on("pageerror", (e) => page.logs.push(`pageerror: ${e.message}`));
      return { page, close: () => browser.close() };
    },
  },
  webkit: {
    need: () => !existsSync(WEBKIT_DRIVER) ? `no ${WEBKIT_DRIVER} (apt-get install webkit2gtk-driver)` :
      !existsSync(MINIBROWSER) ? `no ${MINIBROWSER} (apt-get install libwebkit2gtk-4.1-0)` : null,
    async open() {
      const driver = await startWebKitDriver();
      let page;
      try {
        page = await WebDriverPage.start(driver);
      } catch (err) {
        driver.proc.kill();
        throw err;
      }
      return { page, close: async () => { await page.close(); driver.proc.kill(); } };
    },
  },
};

// Waits until fn() in the page is true.
async function waitPage(page, fn, label, timeout = 60000) {
  const t0 = Date.now();
  let last;
  for (;;) {
    last = await page.evaluate(fn).catch((err) => `(${err.message})`);
    if (last === true) return;
    if (Date.now() - t0 > timeout) {
      const msg = await page.evaluate(() => document.getElementById("message")?.innerText || "").catch(() => "");
      throw new Error(`waited for ${label}: ${last}\npage message: ${msg}\n${(page.logs || []).slice(-20).join("\n")}`);
    }
    await sleep(100);
  }
}

const running = (page) => waitPage(page, () => !!window.gemfall && window.gemfall.state() === "running" &&
  window.gemfall.timing().navigationToFirstFrameMs !== null, "the game's first frame");

// Home -> Arcade -> the stand-in ad closed -> world 1 -> the level map.
async function toLevelMap(page) {
  await waitScene(page, "HomeScene");
  await tapUntil(page, "Arcade", async () => (await dump(page, "scene")).scene === "WorldSelect", "the world map");
  await closeAd(page, 4000);
  await tapUntil(page, "World1", async () => (await dump(page, "scene")).scene === "MapSelect", "the level map");
}

// The home screen as the engine shows it (build-web/engine-NAME.png): the
// game's canvas is in the screenshot, whichever thread draws it.
async function homeShown(page, name) {
  await sleep(1000);
  const png = Buffer.from(await page.screenshot({ type: "png" }));
  writeFileSync(join(here, "..", "..", "build-web", `engine-${name}.png`), png);
  const { w, h, px } = decodePng(png);
  const colours = new Set();
  for (let y = 0; y < h; y += Math.max(1, Math.floor(h / 40))) {
    for (let x = 0; x < w; x += Math.max(1, Math.floor(w / 20))) {
      const i = (y * w + x) * 4;
      colours.add(`${px[i] >> 4},${px[i + 1] >> 4},${px[i + 2] >> 4}`);
    }
  }
  assert.ok(colours.size > 30, `the screenshot shows the home screen (${colours.size} colours)`);
}

async function journey(page, server, name) {
  await page.goto(server.url);
  await running(page);
  await waitScene(page, "HomeScene");
  const home = await dump(page, "where");
  assert.ok(home.objects.some((o) => o.name === "Arcade" && o.hit), "the home screen shows Arcade");
  await homeShown(page, name);
  await toLevelMap(page);
  assert.equal((await dump(page, "progress")).unlocked[0], 1, "a fresh player has level 1 open");
  await tapUntil(page, "level1_1", async () => (await dump(page, "scene")).scene === "PlayScene", "level 1");
  const before = await waitSettled(page, 30000);
  assert.equal(before.level, 1);
  const s = bestSwap(before);
  assert.ok(s, "the board has a move");
  await dragSwap(page, s.a, s.b);
  await waitDump(page, "board", (d) => d.score > before.score, "the score to rise after the swap", 30000);
  log("scored; playing level 1 to the end");
  const won = await winLevel(page, { log });
  assert.equal(won.flags.IsWin, true);
  // On to level 2, as a player does; then the page is reloaded.
  await tapUntil(page, "next", async () => {
    const d = await dump(page, "board");
    return d.scene === "PlayScene" && d.level === 2;
  }, "level 2");
  const starsOf = async () => {
    const progress = await dump(page, "progress");
    return progress.records.find((r) => r.level === 1)?.stars ?? 0;
  };

  await page.reload();
  await running(page);
  await toLevelMap(page);
  const stars = await starsOf();
  assert.ok(stars >= 1 && stars <= 3, `level 1 keeps its stars after a reload (${stars})`);

  // The drawing in a worker, asked for: where the engine can, the worker draws
  // what the screenshot shows (else the page does), and offline too.
  await page.goto(server.url + "?drawing=worker");
  await running(page);
  await waitScene(page, "HomeScene");
  const { drawing, drawingRefused } = await page.evaluate(() => window.gemfall.timing());
  console.log(`  ${name}, asked to draw in a worker, draws on the ${drawing}'s thread${drawingRefused ? ` (${drawingRefused})` : ""}`);
  await homeShown(page, `${name}-worker`);

  // Offline: the worker has the bundle; with the server gone, a reload plays.
  await waitPage(page, async () => {
    if (!navigator.serviceWorker || !navigator.serviceWorker.controller) return "no worker in control yet";
    const names = await caches.keys();
    return names.some((n) => n.startsWith("gemfall-")) || "no cache yet";
  }, "the offline cache");
  await server.close();
  await page.reload();
  await running(page);
  await toLevelMap(page);
  assert.equal(await starsOf(), stars, "offline, the stars are there too");
}

after(() => xvfb?.proc.kill());

// The engines play side by side, each with a server and a browser of its own.
describe("the first visit in each engine", { concurrency: true }, () => {
  for (const name of wanted) {
    const engine = engines[name];
    if (!engine) throw new Error(`engines: no engine "${name}" (chromium, firefox, webkit)`);
    const skip = engine.need() || false;
    test(`${name}: load, home, Arcade, level 1, a swap that scores, stars kept over a reload and offline`, { skip }, async () => {
      // A server of its own: the offline step stops it.
      const own = await serve(site);
      const { page, close } = await engine.open();
      try {
        await journey(page, own, name);
      } finally {
        await close();
        await own.close().catch(() => {});
      }
    });
  }
});
