// What the browser tests and the measurements share: a tiny static server for
// the bundle, the system chromium driven through puppeteer-core, and helpers
// that turn the game's logical positions into taps on the page.
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { before, after } from "node:test";
import { inflateSync } from "node:zlib";
import { serve } from "../../tools/web/server.mjs";

// The pinned puppeteer-core of package.json (npm ci); it never downloads a browser.
const puppeteer = await import("puppeteer-core").then((m) => m.default, () => {
  console.error("web tests: puppeteer-core is not installed; run `npm ci` in the repository first");
  process.exit(2);
});

export const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";
export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const DESKTOP = { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

// The bundle's static server (also `tools/dev.sh web`'s).
export { serve };

// A fresh folder under the system's temporary one, removed when the test
// file's process ends: each holds a copy of the bundle or a built module, and
// a run of the suite must not leave gigabytes behind.
export function scratchDir(prefix) {
  const dir = mkdtempSync(join(tmpdir(), prefix));
  process.once("exit", () => rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// One server of the bundle and one browser for a test file: started before
// its first test (unless the file is skipped), closed after its last.
// `open(viewport)` is a fresh page with the game running in it.
export function sharedBrowser(site, skip) {
  const shared = {
    server: null,
    browser: null,
    async open(viewport = PHONE) {
      const page = await newPage(shared.browser, viewport);
      try {
        await page.goto(shared.server.url);
        await waitRunning(page);
        return page;
      } catch (err) {
        await closePage(page);
        throw err;
      }
    },
  };
  before(async () => {
    if (skip) return;
    shared.server = await serve(site);
    shared.browser = await launch();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  return shared;
}

export async function launch(extraArgs = []) {
  if (!existsSync(CHROMIUM)) throw new Error(`no chromium at ${CHROMIUM} (apt-get install chromium)`);
  return puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox",
      "--no-first-run", "--no-default-browser-check", "--disable-background-timer-throttling",
      "--disable-renderer-backgrounding", "--disable-backgrounding-occluded-windows", ...extraArgs],
  });
}

// A fresh page (own storage) in its own browser context.
export async function newPage(browser, viewport = PHONE) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  page.logs = [];
  page.on("console", (m) => page.logs.push(`${m.type()}: ${m.text()}`));
  page.on("pageerror", (e) => page.logs.push(`pageerror: ${e.message}`));
  page.context_ = context;
  return page;
}

export async function closePage(page) {
  await page.context_.close();
}

// Waits until the page's game is running (its first frame is drawn).
export async function waitRunning(page, timeout = 30000) {
  await page.waitForFunction(() => window.gemfall && window.gemfall.state() === "running" &&
    window.gemfall.timing().navigationToFirstFrameMs !== null, { timeout, polling: 50 })
    .catch(async (err) => {
      const msg = await page.evaluate(() => document.getElementById("message")?.innerText).catch(() => "");
      throw new Error(`the game did not start: ${err.message}\npage message: ${msg}\n${page.logs.join("\n")}`);
    });
}

export const dump = (page, what) => page.evaluate((w) => window.gemfall.dump(w), what);

// Waits until the scene dump shows `scene`.
export async function waitScene(page, scene, timeout = 20000) {
  const t0 = Date.now();
  for (;;) {
    const d = await dump(page, "scene");
    if (d && d.scene === scene) return d;
    if (Date.now() - t0 > timeout)
      throw new Error(`waited for scene ${scene}, still in ${d && d.scene}\n${page.logs.slice(-30).join("\n")}`);
    await sleep(50);
  }
}

// Waits until fn(dump) is true for a dump of `what`.
export async function waitDump(page, what, fn, label, timeout = 20000) {
  const t0 = Date.now();
  let d;
  for (;;) {
    d = await dump(page, what);
    if (d && fn(d)) return d;
    if (Date.now() - t0 > timeout)
      throw new Error(`waited for ${label}; last ${what} dump: ${JSON.stringify(d).slice(0, 1500)}\n${page.logs.slice(-20).join("\n")}`);
    await sleep(50);
  }
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A PNG screenshot as RGBA rows (8-bit RGB or RGBA, as the browser writes them).
export function decodePng(buf) {
  let p = 8, w = 0, h = 0, type = 0;
  const idat = [];
  while (p < buf.length) {
    const len = buf.readUInt32BE(p), kind = buf.toString("latin1", p + 4, p + 8), data = buf.subarray(p + 8, p + 8 + len);
    if (kind === "IHDR") [w, h, type] = [data.readUInt32BE(0), data.readUInt32BE(4), data[9]];
    if (kind === "IDAT") idat.push(data);
    p += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3, stride = w * bpp, raw = inflateSync(Buffer.concat(idat));
  const px = Buffer.alloc(w * h * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < h; ++y) {
    const f = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? line[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
      const pred = f === 1 ? a : f === 2 ? b : f === 3 ? (a + b) >> 1 : f === 4 ? (pa <= pb && pa <= pc ? a : pb <= pc ? b : c) : 0;
      line[i] = (line[i] + pred) & 255;
    }
    for (let x = 0; x < w; ++x) {
      for (let k = 0; k < 3; ++k) px[(y * w + x) * 4 + k] = line[x * bpp + k];
      px[(y * w + x) * 4 + 3] = bpp === 4 ? line[x * bpp + 3] : 255;
    }
    prev = line;
  }
  return { w, h, px };
}
