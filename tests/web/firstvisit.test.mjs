// What a first visit costs the player's data plan: every file of the bundle
// comes down once (the page's own fetches, then the offline cache filled
// without asking the server again), in compressed form when the server has a
// copy, and a new build brings only the files that changed.
//
//   node tests/web/firstvisit.test.mjs [build-web/site]   (run.mjs runs it too)
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { cpSync, readFileSync, writeFileSync, existsSync } from "node:fs";
import { join, dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { serve, launch, newPage, closePage, waitRunning, PHONE, scratchDir } from "./lib.mjs";
import { restamp, workerFiles } from "./bundle.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.env.GEMFALL_WEB_SITE || process.argv[2] || join(here, "..", "..", "build-web", "site"));
const skip = existsSync(join(site, "sw.js")) ? false : `no bundle in ${site}`;

const count = (paths) => paths.reduce((m, p) => m.set(p, (m.get(p) || 0) + 1), new Map());
const asPath = (f) => (f === "./" ? "/" : f.slice(1));

// Waits until the offline cache of `version` holds every file of the bundle.
async function cacheFilled(page, files) {
  await page.waitForFunction(async (want) => {
    const names = (await caches.keys()).filter((n) => n.startsWith("gemfall-"));
    if (names.length !== 1) return false;
    const c = await caches.open(names[0]);
    const have = new Set((await c.keys()).map((r) => new URL(r.url).pathname));
    return want.every((p) => have.has(p)) && navigator.serviceWorker.controller !== null;
  }, { timeout: 30000, polling: 200 }, Object.keys(files).map(asPath));
}

let browser;
before(async () => {
  if (!skip) browser = await launch();
});
after(async () => {
  await browser?.close();
});

test("a first visit downloads every file once, compressed, and a new build only what changed", { skip }, async () => {
  const copy = join(scratchDir("gf-visit-"), "site");
  cpSync(site, copy, { recursive: true, preserveTimestamps: true });
  const srv = await serve(copy);
  const page = await newPage(browser, PHONE);
  // What the page itself asks for, by address, as the browser reports it.
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  const asked = [];
  const encodings = new Map();
  cdp.on("Network.requestWillBeSent", (e) => asked.push(new URL(e.request.url).pathname));
  cdp.on("Network.responseReceived", (e) => {
    const h = Object.fromEntries(Object.entries(e.response.headers).map(([k, v]) => [k.toLowerCase(), v]));
    encodings.set(new URL(e.response.url).pathname, h["content-encoding"] || "none");
  });
  try {
    const files = workerFiles(copy);
    await page.goto(srv.url);
    await waitRunning(page);
    await page.waitForFunction(() => window.gemfall.timing().soundsMs !== undefined, { timeout: 30000 });
    await cacheFilled(page, files);

    // Each file's bytes came once. The browser may check a small one again
    // (the tab's icon is asked for apart from the page's picture of it): a
    // 304 without a body.
    const bodies = count(srv.sent.filter(([, status]) => status === 200).map(([p]) => p));
    const sent = JSON.stringify(srv.sent);
    for (const f of Object.keys(files)) assert.equal(bodies.get(asPath(f)) || 0, 1, `${asPath(f)} came down once: ${sent}`);
    for (const [p, n] of bodies) assert.equal(n, 1, `${p} came down ${n} times: ${sent}`);
    for (const p of ["/", "/gemfall.wasm", "/gemfall.data", "/gemfall-sounds.data", "/DejaVuSans.ttf", "/DejaVuSans-Bold.ttf"]) {
      assert.equal(srv.served.filter((q) => q === p).length, 1, `${p} was asked for once: ${sent}`);
      assert.equal(asked.filter((q) => q === p).length, 1, `the page asked for ${p} once`);
    }
    for (const p of ["/gemfall.wasm", "/gemfall.data", "/DejaVuSans.ttf", "/main.js"])
      assert.match(encodings.get(p) || "", /^(br|gzip)$/, `${p} came compressed`);

    // A new build with a changed page: only the page and the worker come again.
    writeFileSync(join(copy, "index.html"),
      readFileSync(join(copy, "index.html"), "utf8").replace("<title>Gemfall</title>", "<title>Gemfall 2</title>"));
    restamp(copy);
    const from = srv.served.length;
    const old = await page.evaluate(() => caches.keys());
    await page.reload();
    await waitRunning(page);
    await page.waitForFunction(async (was) => {
      const names = (await caches.keys()).filter((n) => n.startsWith("gemfall-"));
      return names.length === 1 && !was.includes(names[0]);
    }, { timeout: 30000, polling: 200 }, old);
    await page.reload();
    await waitRunning(page);
    assert.equal(await page.title(), "Gemfall 2", "the new page is served");
    const again = [...new Set(srv.served.slice(from))].sort();
    assert.deepEqual(again, ["/", "/sw.js"], "only the changed page and the worker were fetched");
  } finally {
    await closePage(page);
    await srv.close();
  }
});
