// What the browser tests and the measurements share: a tiny static server for
// the bundle, the system chromium driven through puppeteer-core, and helpers
// that turn the game's logical positions into taps on the page.
import { existsSync } from "node:fs";
import { before, after } from "node:test";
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
