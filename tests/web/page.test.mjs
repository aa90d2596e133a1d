// The page's own input and focus handling, checked against a stand-in game
// (fixture/standin.cpp) that speaks the same contract and reports what it got:
// one pointer at a time, the keys and gamepad buttons as logical keys, focus.
//
//   node tests/web/page.test.mjs [build-web/site]   (run.mjs runs it too)
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, existsSync } from "node:fs";
import { join, dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { serve, launch, newPage, closePage, waitRunning, dump, sleep, PHONE, DESKTOP, scratchDir } from "./lib.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.env.GEMFALL_WEB_SITE || process.argv[2] || join(here, "..", "..", "build-web", "site"));
const haveClang = (() => {
  try {
    execFileSync("clang++-16", ["--version"], { stdio: "ignore" });
    return true;
  } catch {
    return false;
  }
})();
const skip = !haveClang ? "clang++-16 is not installed" : !existsSync(site) ? `no bundle in ${site}` : false;

let server, browser;
before(async () => {
  if (skip) return;
  // The bundle with the stand-in in place of the game.
  const dir = join(scratchDir("gf-standin-"), "site");
  cpSync(site, dir, { recursive: true });
  execFileSync("clang++-16", [
    "--target=wasm32-wasi", "--sysroot=/usr", "-nostdinc++",
    "-isystem", "/usr/lib/llvm-16/include/wasm32-wasi/c++/v1", "-isystem", "/usr/include/wasm32-wasi",
    "-std=c++20", "-fno-exceptions", "-O2", "-mexec-model=reactor",
    "-L/usr/lib/llvm-16/lib/wasm32-wasi", "-L/usr/lib/wasm32-wasi",
    join(here, "fixture", "standin.cpp"), "-o", join(dir, "gemfall.wasm"), "-lc++", "-lc++abi",
  ]);
  // No offline worker here: it would keep the stand-in's copy across tests.
  server = await serve(dir, { block: (p) => (p === "/sw.js" ? 404 : 0) });
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function open(viewport) {
  const page = await newPage(browser, viewport);
  await page.goto(server.url);
  await waitRunning(page);
  return page;
}

const state = (page) => dump(page, "scene");

test("one pointer at a time: a second finger is ignored until the first lifts", { skip }, async () => {
  const page = await open(PHONE);
  try {
    const cdp = await page.createCDPSession();
    const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", {
      type, touchPoints: points.map(([x, y], id) => ({ x, y, id })),
    });
    await touch("touchStart", [[100, 200]]);
    await touch("touchMove", [[110, 210]]);
    await touch("touchStart", [[110, 210], [300, 600]]); // a second finger lands
    await touch("touchMove", [[110, 210], [310, 610]]); // only it moves
    await touch("touchMove", [[120, 220], [310, 610]]);
    await touch("touchEnd", [[120, 220]]); // the second lifts
    await touch("touchEnd", []);
    await sleep(100);
    const d = await state(page);
    assert.equal(d.downs, 1, "one press");
    assert.equal(d.ups, 1, "one release");
    assert.deepEqual(d.last, [120, 220], "the first finger's position, in CSS pixels of the canvas");
    assert.equal(d.moves, 2, "moves of the first finger only");
    assert.deepEqual(d.css, [390, 844]);
    assert.equal(d.dpr, 3);
  } finally {
    await closePage(page);
  }
});

test("keys reach the game as logical keys, once a press", { skip }, async () => {
  const page = await open(DESKTOP);
  try {
    const cases = [["ArrowUp", 1], ["KeyW", 1], ["ArrowDown", 2], ["KeyS", 2], ["ArrowLeft", 3], ["KeyA", 3],
      ["ArrowRight", 4], ["KeyD", 4], ["Enter", 5], ["Space", 5], ["Escape", 6]];
    for (const [key, code] of cases) {
      await page.evaluate(() => window.gemfall); // keep the page busy-free between keys
      const before = (await state(page)).keys;
      await page.keyboard.down(key);
      await page.keyboard.down(key, { autoRepeat: true }); // a held key repeats: not a new press
      await page.keyboard.up(key);
      const after = (await state(page)).keys;
      assert.equal(after, (before === "0" ? "" : before) + `${code}0`, key);
      // Start over so the digits stay few.
      if (after.length > 12) {
        await page.reload();
        await waitRunning(page);
      }
    }
    const before = (await state(page)).keys;
    await page.keyboard.press("KeyQ");
    assert.equal((await state(page)).keys, before, "other keys are not the game's");
  } finally {
    await closePage(page);
  }
});

test("a gamepad's d-pad, A, B and Back are logical keys on their edges", { skip }, async () => {
  const page = await newPage(browser, DESKTOP);
  try {
    await page.evaluateOnNewDocument(() => {
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
      window.__pad = { id: "test pad", index: 0, connected: true, mapping: "standard", buttons, axes: [0, 0, 0, 0] };
      navigator.getGamepads = () => [window.__pad];
    });
    await page.goto(server.url);
    await waitRunning(page);
    const press = async (b, on) => {
      await page.evaluate((i, v) => { window.__pad.buttons[i] = { pressed: v, value: v ? 1 : 0 }; }, b, on);
      await sleep(80);
    };
    for (const [button, code] of [[12, 1], [0, 5], [1, 6], [8, 6]]) {
      const before = (await state(page)).keys;
      await press(button, true);
      await sleep(100); // held over several frames: still one press
      await press(button, false);
      assert.equal((await state(page)).keys, (before === "0" ? "" : before) + `${code}0`, `button ${button}`);
    }
    await page.evaluate(() => { window.__pad.axes = [-0.9, 0, 0, 0]; });
    await sleep(100);
    await page.evaluate(() => { window.__pad.axes = [-0.5, 0, 0, 0]; }); // inside the dead band: still held
    await sleep(100);
    await page.evaluate(() => { window.__pad.axes = [0, 0, 0, 0]; });
    await sleep(100);
    assert.match((await state(page)).keys, /30$/, "the stick left and back");
  } finally {
    await closePage(page);
  }
});

test("the page tells the game when it loses and regains focus; a held press is let go", { skip }, async () => {
  const page = await open(PHONE);
  try {
    await page.touchscreen.touchStart(100, 100);
    await page.evaluate(() => window.dispatchEvent(new Event("blur")));
    let d = await state(page);
    assert.equal(d.focus, 0);
    assert.equal(d.cancels, 1, "the press does not stay held");
    await page.evaluate(() => window.dispatchEvent(new Event("focus")));
    d = await state(page);
    assert.equal(d.focus, 1);
    await page.touchscreen.touchEnd();
    await page.evaluate(() => window.dispatchEvent(new Event("pagehide")));
    assert.equal((await state(page)).focus, 0);
    await page.evaluate(() => window.dispatchEvent(new Event("pageshow")));
    assert.equal((await state(page)).focus, 1);
  } finally {
    await closePage(page);
  }
});

test("links open in a new tab, http(s) only", { skip }, async () => {
  const page = await open(DESKTOP);
  try {
    const opened = browser.waitForTarget((t) => t.url() === "https://example.com/gemfall", { timeout: 10000 });
    await page.mouse.click(10, 10);
    const tab = await opened;
    await (await tab.page())?.close();
    await page.bringToFront();
    const pages = (await browser.pages()).length;
    await page.mouse.click(10, 30);
    await sleep(500);
    assert.equal((await browser.pages()).length, pages, "no tab for a file: link");
    assert.ok(page.logs.some((l) => l.includes("not opening file:///etc/passwd")), page.logs.join("\n"));
  } finally {
    await closePage(page);
  }
});

test("the canvas takes no scrolling, zooming or context menu", { skip }, async () => {
  const page = await open(PHONE);
  try {
    const r = await page.evaluate(() => {
      const c = document.getElementById("game");
      const ev = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
      const menu = c.dispatchEvent(ev);
      const t = new TouchEvent("touchmove", { bubbles: true, cancelable: true });
      const scroll = c.dispatchEvent(t);
      const css = getComputedStyle(c);
      return { menu, scroll, touchAction: css.touchAction, select: getComputedStyle(document.body).userSelect,
        viewport: document.querySelector('meta[name="viewport"]').content };
    });
    assert.equal(r.menu, false, "the context menu is refused");
    assert.equal(r.scroll, false, "touch moves do not scroll");
    assert.equal(r.touchAction, "none");
    assert.equal(r.select, "none");
    assert.match(r.viewport, /user-scalable=no/);
  } finally {
    await closePage(page);
  }
});
