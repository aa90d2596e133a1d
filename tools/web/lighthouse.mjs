// A first visit as a phone makes it, measured: Lighthouse (the npm package,
// its default mobile settings: a slow 4G network and a 4x slower CPU,
// simulated) drives Debian's chromium against the bundle served by the same
// server as `tools/dev.sh web`; then one real first visit in headless
// chromium counts what came down before the game's first frame and how often
// each file was requested.
//
//   node tools/web/lighthouse.mjs [build-web/site] [--runs 3] [--url URL] [--query Q] [--json FILE]
// --url measures a server that is already running (e.g. an older bundle
// under `python3 -m http.server`) instead of serving the folder; --query is
// added to the page's address ("?drawing=worker").
import { writeFileSync, existsSync } from "node:fs";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { serve } from "./server.mjs";
import { launch, newPage, closePage, waitRunning, CHROMIUM } from "../../tests/web/lib.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const argv = process.argv.slice(2);
const opt = (name, def) => {
  const i = argv.indexOf(name);
  return i >= 0 ? argv[i + 1] : def;
};
const site = resolve(argv.find((a, i) => !a.startsWith("--") && !(i > 0 && argv[i - 1].startsWith("--"))) ||
  join(here, "..", "..", "build-web", "site"));
const RUNS = Number(opt("--runs", 3));
const given = opt("--url", null);
const jsonOut = opt("--json", null);
const query = opt("--query", "");

const lighthouse = await import("lighthouse").then((m) => m.default, () => {
  console.error("lighthouse: the npm package is not installed; run `PUPPETEER_SKIP_DOWNLOAD=1 npm ci` first");
  process.exit(2);
});
if (!given && !existsSync(join(site, "index.html"))) {
  console.error(`lighthouse: no bundle in ${site}`);
  process.exit(2);
}

const median = (a) => {
  const s = [...a].sort((x, y) => x - y);
  return s.length % 2 ? s[(s.length - 1) >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// One Lighthouse run in a fresh browser (a cold cache, no service worker).
async function audit(url) {
  const browser = await launch(["--remote-debugging-port=0"]);
  try {
    const port = Number(new URL(browser.wsEndpoint()).port);
    const result = await lighthouse(url, { port, output: "json", logLevel: "error", onlyCategories: ["performance"] });
    const a = result.lhr.audits;
    const items = a["long-tasks"]?.details?.items || [];
    const longTasks = items.map((t) => t.duration);
    return {
      version: result.lhr.lighthouseVersion,
      score: Math.round(result.lhr.categories.performance.score * 100),
      fcp: a["first-contentful-paint"].numericValue,
      lcp: a["largest-contentful-paint"].numericValue,
      tbt: a["total-blocking-time"].numericValue,
      tti: a.interactive?.numericValue ?? null,
      si: a["speed-index"].numericValue,
      bytes: a["total-byte-weight"].numericValue,
      longTasks,
      // where each long task ran and when (simulated ms), for the --json file
      longTaskSources: items.map((t) => ({ url: t.url, startTime: t.startTime, duration: t.duration })),
      userAgent: result.lhr.environment.hostUserAgent,
    };
  } finally {
    await browser.close();
  }
}

// A real first visit: bytes on the wire before the game's first whole frame
// and after it, requests per address, and the page's long tasks.
async function firstVisit(url) {
  const browser = await launch();
  const page = await newPage(browser);
  try {
    const cdp = await page.createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.setCacheDisabled", { cacheDisabled: false });
    const requests = new Map(); // id -> { url, start }
    const done = [];
    cdp.on("Network.requestWillBeSent", (e) => {
      if (/^https?:/.test(e.request.url)) requests.set(e.requestId, { url: e.request.url, at: e.timestamp });
    });
    cdp.on("Network.loadingFinished", (e) => {
      const r = requests.get(e.requestId);
      if (r) done.push({ url: r.url, bytes: e.encodedDataLength, at: e.timestamp });
    });
    await page.evaluateOnNewDocument(() => {
      window.__longTasks = [];
      new PerformanceObserver((list) => {
        for (const t of list.getEntries()) window.__longTasks.push([t.startTime, t.duration]);
      }).observe({ type: "longtask", buffered: true });
    });
    await page.goto(url);
    await waitRunning(page, 60000);
    const timing = await page.evaluate(() => ({ ...window.gemfall.timing(), origin: performance.timeOrigin }));
    // Until the offline cache is filled and the music is in.
    await page.evaluate(() => navigator.serviceWorker?.ready);
    await new Promise((r) => setTimeout(r, 3000));
    const longTasks = await page.evaluate(() => window.__longTasks);
    // CDP timestamps are seconds on a monotonic clock; the page's first frame
    // is turned onto it through the first request (the page, at time ~0).
    const first = done.length ? Math.min(...[...requests.values()].map((r) => r.at)) : 0;
    const frameAt = first + timing.navigationToFirstFrameMs / 1000;
    const before = done.filter((d) => d.at <= frameAt);
    const perUrl = {};
    for (const r of requests.values()) perUrl[new URL(r.url).pathname] = (perUrl[new URL(r.url).pathname] || 0) + 1;
    return {
      firstFrameMs: timing.navigationToFirstFrameMs,
      bytesBeforeFirstFrame: before.reduce((n, d) => n + d.bytes, 0),
      bytesAll: done.reduce((n, d) => n + d.bytes, 0),
      perUrl,
      longTasksAfterFirstFrame: longTasks.filter(([t]) => t >= timing.navigationToFirstFrameMs).map(([, d]) => Math.round(d)),
    };
  } finally {
    await closePage(page);
    await browser.close();
  }
}

const server = given ? null : await serve(site);
const url = (given || server.url) + query;
try {
  const runs = [];
  for (let i = 0; i < RUNS; ++i) runs.push(await audit(url));
  const visit = await firstVisit(url);
  const m = (k) => median(runs.map((r) => r[k]));
  const lines = [
    `Lighthouse ${runs[0].version}, default mobile settings (simulated slow 4G, 4x CPU), ${CHROMIUM}`,
    `${url} (${given ? "a server already running" : `${site} through tools/web/server.mjs`}), median of ${RUNS}`,
    "",
    "| measure | median | runs |",
    "|---|---|---|",
    `| performance score | ${m("score")} | ${runs.map((r) => r.score).join(", ")} |`,
    `| first contentful paint | ${(m("fcp") / 1000).toFixed(1)} s | ${runs.map((r) => (r.fcp / 1000).toFixed(1)).join(", ")} |`,
    `| largest contentful paint | ${(m("lcp") / 1000).toFixed(1)} s | ${runs.map((r) => (r.lcp / 1000).toFixed(1)).join(", ")} |`,
    `| total blocking time | ${m("tbt").toFixed(0)} ms | ${runs.map((r) => r.tbt.toFixed(0)).join(", ")} |`,
    `| time to interactive | ${runs[0].tti === null ? "-" : (m("tti") / 1000).toFixed(1) + " s"} | ${runs.map((r) => (r.tti === null ? "-" : (r.tti / 1000).toFixed(1))).join(", ")} |`,
    `| speed index | ${(m("si") / 1000).toFixed(1)} s | ${runs.map((r) => (r.si / 1000).toFixed(1)).join(", ")} |`,
    `| total bytes | ${(m("bytes") / 1024).toFixed(0)} KiB | ${runs.map((r) => (r.bytes / 1024).toFixed(0)).join(", ")} |`,
    `| long tasks (simulated, ms) | | ${runs.map((r) => r.longTasks.map((d) => d.toFixed(0)).join("/") || "none").join("; ")} |`,
    "",
    "A real first visit (headless chromium, phone viewport at 3x, no throttling):",
    "",
    `- first whole frame ${visit.firstFrameMs.toFixed(0)} ms after navigation;`,
    `- bytes on the wire before it: ${(visit.bytesBeforeFirstFrame / 1024).toFixed(0)} KiB; in all: ${(visit.bytesAll / 1024).toFixed(0)} KiB;`,
    `- long tasks after the first frame: ${visit.longTasksAfterFirstFrame.join(", ") || "none"} ms;`,
    `- requests per address: ${Object.entries(visit.perUrl).map(([p, n]) => `${p} ${n}`).join(", ")}.`,
  ];
  console.log(lines.join("\n"));
  if (jsonOut) writeFileSync(jsonOut, JSON.stringify({ runs, visit }, null, 1));
} finally {
  await server?.close();
}
