// The game on a phone's whole screen: no bars on phones, tablets, a phone
// held sideways or a 16:9 screen; the pause button in the corner of the safe
// area; the display kept on during a level; a buzz on a win; and what makes
// it a home-screen app (the manifest, its icons, the iOS tags).
//
//   node tests/web/run.mjs [build-web/site]   (runs this file too)
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { join, dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { serve, launch, newPage, closePage, waitRunning, waitScene, waitDump, dump, sleep, decodePng, PHONE } from "./lib.mjs";
import { openLevelMap, tapObject, tapUntil, where, winLevel, waitSettled } from "./play.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, "..", "..");
const site = resolve(process.env.GEMFALL_WEB_SITE || process.argv[2] || join(repo, "build-web", "site"));
const shots = join(repo, "docs", "screenshots");

// Phones (19.5:9, 20:9), a tablet, a phone held sideways and a 16:9 screen.
const VIEWPORTS = [
  { name: "phone", ...PHONE },
  { name: "android", width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true },
  { name: "tablet", width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  { name: "sideways", width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  { name: "16:9", width: 1280, height: 720, deviceScaleFactor: 1, isMobile: false, hasTouch: false },
];

let server, browser;
before(async () => {
  server = await serve(site);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

async function open(viewport, prepare) {
  const page = await newPage(browser, viewport);
  if (prepare) await page.evaluateOnNewDocument(prepare);
  await page.goto(server.url);
  await waitRunning(page);
  return page;
}

// Pixels along the four edges of the page that are black: a bar, or the page
// showing where the game does not draw.
async function blackOnTheEdges(page) {
  const { w, h, px } = decodePng(Buffer.from(await page.screenshot({ type: "png" })));
  const black = (x, y) => {
    const i = (y * w + x) * 4;
    return px[i] + px[i + 1] + px[i + 2] < 12 ? 1 : 0;
  };
  let n = 0;
  for (let x = 0; x < w; x += 2) n += black(x, 0) + black(x, h - 1);
  for (let y = 0; y < h; y += 2) n += black(0, y) + black(w - 1, y);
  return n;
}

async function homeAtRest(page) {
  await waitScene(page, "HomeScene");
  await waitDump(page, "where", (d) => d.objects.some((o) => o.name === "Arcade" && o.hit), "the home buttons");
  await sleep(1500);
}

for (const vp of VIEWPORTS) {
  test(`${vp.name} (${vp.width} x ${vp.height}): the home screen, a level map and a level reach every edge`, async () => {
    const page = await open(vp);
    try {
      await homeAtRest(page);
      assert.equal(await blackOnTheEdges(page), 0, "no black on the home screen's edges");
      await openLevelMap(page);
      await sleep(800);
      assert.equal(await blackOnTheEdges(page), 0, "no black on the level map's edges");
      await tapObject(page, "level1_1");
      await waitScene(page, "PlayScene");
      await waitSettled(page);
      assert.equal(await blackOnTheEdges(page), 0, "no black on the level's edges");
      // The pause button keeps to the screen's top right corner, not the layout's.
      const pause = (await where(page)).find((o) => o.name === "pause");
      assert.ok(pause, "the pause button is there");
      assert.ok(pause.x > vp.width * 0.85 && pause.y < vp.height * 0.12,
        `the pause button at the top right corner (${Math.round(pause.x)}, ${Math.round(pause.y)})`);
      if (vp.name === "sideways") {
        mkdirSync(shots, { recursive: true });
        await page.screenshot({ path: join(shots, "web_landscape.png") });
      }
    } finally {
      await closePage(page);
    }
  });
}

// Chromium can pretend a notch: the safe area's insets reach the game, and
// its buttons move inside them.
test("a notch: the pause button comes down inside the safe area", async (t) => {
  const page = await newPage(browser, PHONE);
  try {
    const cdp = await page.createCDPSession();
    const inset = 59;
    try {
      await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: inset, bottom: 34 } });
    } catch (err) {
      return t.skip(`this chromium cannot pretend a notch (${err.message})`);
    }
    await page.goto(server.url);
    await waitRunning(page);
    await homeAtRest(page);
    await openLevelMap(page);
    await tapObject(page, "level1_1");
    await waitScene(page, "PlayScene");
    await waitSettled(page);
    const notched = (await where(page)).find((o) => o.name === "pause");
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: {} });
    await page.evaluate(() => window.dispatchEvent(new Event("resize")));
    await sleep(500);
    const plain = (await where(page)).find((o) => o.name === "pause");
    assert.ok(Math.abs(notched.y - plain.y - inset) < 1.5,
      `the button stands ${inset} px lower under the notch (${notched.y} against ${plain.y})`);
  } finally {
    await closePage(page);
  }
});

// The display stays on while the level runs and is let go over the pause
// screen and back on the level map; a win buzzes once, with the sound on.
test("a level keeps the screen awake, a pause lets it go, and a win buzzes", async () => {
  const page = await open(PHONE, () => {
    window.buzzes = [];
    Object.defineProperty(navigator, "vibrate", { value: (ms) => (window.buzzes.push(ms), true) });
  });
  try {
    const wanted = () => page.evaluate(() => window.gemfallWake.wanted);
    await homeAtRest(page);
    assert.equal(await wanted(), false, "not on the home screen");
    await openLevelMap(page);
    await tapObject(page, "level1_1");
    await waitScene(page, "PlayScene");
    await waitSettled(page);
    assert.equal(await wanted(), true, "on while the level runs");
    await tapUntil(page, "pause", async () => (await wanted()) === false, "the pause to let the screen go");
    await tapUntil(page, "resume", async () => (await wanted()) === true, "the resume to keep it on again");
    const won = await winLevel(page);
    assert.equal(won.flags.IsWin, true);
    await sleep(300);
    assert.equal(await wanted(), false, "let go over the win screen");
    const buzzes = await page.evaluate(() => window.buzzes);
    assert.ok(buzzes.includes(150), `a win buzz among ${JSON.stringify(buzzes)}`);
  } finally {
    await closePage(page);
  }
});

test("the installed app opens full screen in portrait, with maskable icons and the iOS tags", async () => {
  const manifest = await (await fetch(new URL("manifest.webmanifest", server.url))).json();
  assert.equal(manifest.display, "fullscreen");
  assert.equal(manifest.orientation, "portrait");
  const maskable = manifest.icons.filter((i) => i.purpose.split(" ").includes("maskable"));
  assert.ok(maskable.some((i) => i.sizes === "512x512"), "a 512 px maskable icon");
  for (const icon of manifest.icons) {
    const r = await fetch(new URL(icon.src, server.url));
    assert.equal(r.status, 200, icon.src);
    const png = decodePng(Buffer.from(await r.arrayBuffer()));
    assert.equal(`${png.w}x${png.h}`, icon.sizes, icon.src);
    // A maskable icon is full bleed: its corners are not transparent.
    if (icon.purpose === "maskable") assert.equal(png.px[3], 255, `${icon.src} reaches its corners`);
  }
  const html = await (await fetch(server.url)).text();
  for (const tag of [/viewport-fit=cover/, /name="theme-color"/, /name="apple-mobile-web-app-capable" content="yes"/,
    /name="apple-mobile-web-app-status-bar-style" content="black-translucent"/, /rel="apple-touch-icon"/])
    assert.match(html, tag);
});
