// What the browser tests and the measurements share: a tiny static server for
// the bundle, the system chromium driven through puppeteer-core, and helpers
// that turn the game's logical positions into taps on the page.
import http from "node:http";
import { createReadStream, existsSync, statSync } from "node:fs";
import { join, extname, resolve, normalize, sep } from "node:path";

// The pinned puppeteer-core of package.json (npm ci); it never downloads a browser.
const puppeteer = await import("puppeteer-core").then((m) => m.default, () => {
  console.error("web tests: puppeteer-core is not installed; run `npm ci` in the repository first");
  process.exit(2);
});

export const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";
export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const DESKTOP = { width: 1280, height: 800, deviceScaleFactor: 1, isMobile: false, hasTouch: false };

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".ttf": "font/ttf", ".png": "image/png",
  ".webmanifest": "application/manifest+json", ".json": "application/json", ".svg": "image/svg+xml",
};

// Serves `root` on 127.0.0.1 at a free port. `hooks.block(path)` may answer a
// status code instead of the file (to test failed loads); every request is
// counted in `served`; `hooks.isolate` serves the page cross-origin isolated.
export function serve(root, hooks = {}, port = 0) {
  root = resolve(root);
  const served = [];
  const server = http.createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    served.push(path);
    const blocked = hooks.block && hooks.block(path);
    if (blocked) {
      res.writeHead(blocked, { "Content-Type": "text/plain" });
      return res.end(`blocked ${path}`);
    }
    let file = normalize(join(root, path));
    if (!file.startsWith(root + sep) && file !== root) {
      res.writeHead(403);
      return res.end();
    }
    if (existsSync(file) && statSync(file).isDirectory()) file = join(file, "index.html");
    if (!existsSync(file)) {
      res.writeHead(404, { "Content-Type": "text/plain" });
      return res.end("not found");
    }
    res.writeHead(200, {
      "Content-Type": TYPES[extname(file)] || "application/octet-stream",
      "Content-Length": statSync(file).size,
      "Cache-Control": "no-cache",
      // Cross-origin isolation gives the page's clock 5 us steps, not 100 us
      // (for measuring the game's work per frame).
      ...(hooks.isolate ? { "Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp" } : {}),
    });
    createReadStream(file).pipe(res);
  });
  return new Promise((ok) => server.listen(port, "127.0.0.1", () => {
    const { port } = server.address();
    ok({ url: `http://127.0.0.1:${port}/`, served, close: () => new Promise((d) => { server.closeAllConnections?.(); server.close(d); }) });
  }));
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
