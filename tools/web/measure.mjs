// Measures the web bundle in headless chromium and prints a table:
// bundle sizes (raw, gzip, brotli), time from navigation to the first drawn
// home frame (cold, and with the service worker's cache), the game's own work
// per frame (gf_frame_work_ms) while a full classic board and level 1 cascade
// under a player's swaps, and the size of the wasm memory.
//
//   node tools/web/measure.mjs [build-web/site] [--runs 5] [--swaps 20] [--query ?drawing=worker]
import { readFileSync, readdirSync, statSync, existsSync } from "node:fs";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync, brotliCompressSync, constants } from "node:zlib";
import { serve, launch, newPage, closePage, waitRunning, waitScene, dump, sleep, PHONE } from "../../tests/web/lib.mjs";
import { openLevelMap, tapObject, waitSettled, bestSwap, dragSwap } from "../../tests/web/play.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const argv = process.argv.slice(2);
const opt = (name, def) => {
  const i = argv.indexOf(name);
  return i >= 0 ? Number(argv[i + 1]) : def;
};
const site = resolve(argv.find((a, i) => !a.startsWith("--") && !(i > 0 && argv[i - 1].startsWith("--"))) ||
  join(here, "..", "..", "build-web", "site"));
const RUNS = opt("--runs", 5);
const SWAPS = opt("--swaps", 20);
// Added to the page's address ("?drawing=worker").
const QUERY = argv.includes("--query") ? argv[argv.indexOf("--query") + 1] : "";
if (!existsSync(join(site, "gemfall.wasm"))) {
  console.error(`measure: no bundle in ${site}`);
  process.exit(2);
}

const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
const mb = (n) => `${(n / 1048576).toFixed(2)} MB`;
const median = (a) => {
  const s = [...a].sort((x, y) => x - y);
  return s.length % 2 ? s[(s.length - 1) >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const pct = (a, p) => {
  const s = [...a].sort((x, y) => x - y);
  return s[Math.min(s.length - 1, Math.ceil((p / 100) * s.length) - 1)];
};

function sizes() {
  const rows = [];
  let raw = 0, gz = 0, br = 0;
  for (const f of readdirSync(site).sort()) {
    const p = join(site, f);
    if (!statSync(p).isFile() || /\.(br|gz)$/.test(f)) continue; // the server's compressed copies
    const b = readFileSync(p);
    const g = gzipSync(b, { level: 9 }).length;
    const r = brotliCompressSync(b, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
    raw += b.length;
    gz += g;
    br += r;
    rows.push({ f, raw: b.length, gz: g, br: r });
  }
  return { rows, raw, gz, br };
}

// Samples gf_frame_work_ms once a frame, from a frame callback that runs after the game's.
async function startSampling(page) {
  await page.evaluate(() => {
    window.__work = [];
    const tick = () => {
      if (!window.__stop) {
        window.__work.push([window.gemfall.frameWorkMs(), window.gemfall.frameTextures()]);
        requestAnimationFrame(tick);
      }
    };
    window.__stop = false;
    requestAnimationFrame(tick);
  });
}
async function stopSampling(page) {
  return page.evaluate(() => {
    window.__stop = true;
    return window.__work;
  });
}

async function playSwaps(page, n) {
  let made = 0;
  for (let i = 0; i < n; ++i) {
    const d = await waitSettled(page, 30000);
    if (d.flags.IsWin || d.flags.IsLose) break;
    const s = bestSwap(d);
    if (!s) break;
    await dragSwap(page, s.a, s.b);
    ++made;
    await sleep(200);
  }
  return made;
}

async function main() {
  const server = await serve(site, { isolate: true });
  const browser = await launch();
  const out = {};
  try {
    // Cold: a fresh profile each time (no HTTP cache, no service worker).
    const cold = [], warm = [], phasesCold = [], phasesWarm = [];
    out.phasesCold = phasesCold;
    out.phasesWarm = phasesWarm;
    let firstScene = null;
    for (let i = 0; i < RUNS; ++i) {
      const page = await newPage(browser, PHONE);
      await page.goto(server.url + QUERY);
      await waitRunning(page);
      const tm = await page.evaluate(() => window.gemfall.timing());
      cold.push(tm.navigationToFirstFrameMs);
      phasesCold.push(tm);
      firstScene = (await dump(page, "scene")).scene;
      // Warm: the same profile once its service worker controls the page.
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.reload();
      await waitRunning(page);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
      for (let k = 0; k < 2; ++k) {
        await page.reload();
        await waitRunning(page);
        const tw = await page.evaluate(() => window.gemfall.timing());
        warm.push(tw.navigationToFirstFrameMs);
        phasesWarm.push(tw);
      }
      await closePage(page);
    }
    out.cold = cold;
    out.warm = warm;
    out.firstScene = firstScene;

    // Work per frame: classic mode's full board, then level 1, under swaps.
    const page = await newPage(browser, PHONE);
    await page.goto(server.url + QUERY);
    await waitRunning(page);
    await waitScene(page, "HomeScene");
    await sleep(1500);
    await tapObject(page, "classic");
    await waitScene(page, "PlayScene");
    await startSampling(page);
    const classicSwaps = await playSwaps(page, SWAPS);
    out.classic = { samples: await stopSampling(page), swaps: classicSwaps };
    await page.reload();
    await waitRunning(page);
    await openLevelMap(page);
    await tapObject(page, "level1_1");
    await waitScene(page, "PlayScene");
    await startSampling(page);
    const levelSwaps = await playSwaps(page, SWAPS);
    out.level = { samples: await stopSampling(page), swaps: levelSwaps };
    out.memory = await page.evaluate(() => window.gemfall.memoryBytes());
    out.jsHeap = await page.evaluate(() => (performance.memory ? performance.memory.usedJSHeapSize : 0));
    await closePage(page);
  } finally {
    await browser.close();
    await server.close();
  }

  const s = sizes();
  const file = (name) => s.rows.find((r) => r.f === name);
  const lines = [];
  lines.push(`Gemfall web bundle: ${site}`);
  lines.push(`chromium ${await chromiumVersion()}, headless, WebGL2 through SwiftShader; phone viewport 390x844 @3x`);
  lines.push("");
  lines.push("| measure | value |");
  lines.push("|---|---|");
  for (const name of ["gemfall.wasm", "gemfall.data", "gemfall-sounds.data"]) {
    const r = file(name);
    lines.push(`| ${name} | ${kb(r.raw)} (gzip ${kb(r.gz)}, brotli ${kb(r.br)}) |`);
  }
  lines.push(`| whole first download (${s.rows.length} files) | ${mb(s.raw)} (gzip ${mb(s.gz)}, brotli ${mb(s.br)}) |`);
  lines.push(`| navigation to first drawn frame, cold (median of ${out.cold.length}) | ${median(out.cold).toFixed(0)} ms (min ${Math.min(...out.cold).toFixed(0)}, max ${Math.max(...out.cold).toFixed(0)}) |`);
  lines.push(`| navigation to first drawn frame, service worker cache (median of ${out.warm.length}) | ${median(out.warm).toFixed(0)} ms (min ${Math.min(...out.warm).toFixed(0)}, max ${Math.max(...out.warm).toFixed(0)}) |`);
  lines.push(`| scene of the first frame | ${out.firstScene} |`);
  for (const [label, ph] of [["cold", out.phasesCold], ["cached", out.phasesWarm]]) {
    const keys = ["compiledMs", "packMs", "fontsMs", "instantiatedMs", "startedMs", "firstFrameMs", "navigationToFirstFrameMs", "imagesMs"];
    const parts = keys.filter((k) => ph[0] && k in ph[0]).map((k) => `${k.replace(/Ms$/, "").replace("navigationToFirstFrame", "first whole frame").replace("firstFrame", "first frame").replace("images", "all pictures decoded")} ${median(ph.map((p) => p[k])).toFixed(0)}`);
    lines.push(`| when each step was done, ${label} (ms after navigation, medians) | ${parts.join(", ")}; first frame's own work ${median(ph.map((p) => p.firstFrameWorkMs)).toFixed(0)} ms |`);
  }
  for (const [label, r] of [["classic board", out.classic], ["level 1", out.level]]) {
    const all = r.samples.map(([ms]) => ms);
    const steady = r.samples.filter(([, made]) => made === 0).map(([ms]) => ms);
    const made = r.samples.filter(([, m]) => m > 0).length;
    lines.push(`| game work per frame, ${label} (${all.length} frames, ${r.swaps} swaps) | median ${median(all).toFixed(3)} ms, p99 ${pct(all, 99).toFixed(3)} ms, max ${Math.max(...all).toFixed(3)} ms |`);
    lines.push(`| the same without the ${made} frames that painted new textures | median ${median(steady).toFixed(3)} ms, p99 ${pct(steady, 99).toFixed(3)} ms, max ${Math.max(...steady).toFixed(3)} ms |`);
  }
  lines.push(`| wasm memory | ${mb(out.memory)} |`);
  if (out.jsHeap) lines.push(`| page JS heap in use | ${mb(out.jsHeap)} |`);
  lines.push("");
  lines.push("| file | bytes | gzip | brotli |");
  lines.push("|---|---:|---:|---:|");
  for (const r of s.rows) lines.push(`| ${r.f} | ${r.raw} | ${r.gz} | ${r.br} |`);
  console.log(lines.join("\n"));
}

async function chromiumVersion() {
  const b = await launch();
  const v = await b.version();
  await b.close();
  return v;
}

main().catch((err) => {
  console.error(`measure: ${err.stack || err}`);
  process.exit(1);
});
