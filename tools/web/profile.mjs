// Where a first visit's main-thread time goes in the game's own calls: each
// run opens the bundle in a fresh headless chromium page (phone viewport at
// 3x, no throttling), times every call of the module's gf_* exports from the
// page until its first frames are done, and prints the medians over the runs:
// gf_start, each call of gf_preload and gf_prepare, and the first few gf_frame.
// With --profile it also takes a CPU profile of each visit (the DevTools
// sampling profiler) and prints the functions with the most time of their own
// inside the start and the first frames; a wasm linked with its names
// (assemble.py --keep-names) shows the game's functions by name.
//
//   node tools/web/profile.mjs [build-web/site] [--runs 5] [--frames 4] [--profile] [--top 25]
import { existsSync } from "node:fs";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { serve } from "./server.mjs";
import { launch, newPage, closePage, waitRunning, sleep, PHONE } from "../../tests/web/lib.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const argv = process.argv.slice(2);
const opt = (name, def) => {
  const i = argv.indexOf(name);
  return i >= 0 ? Number(argv[i + 1]) : def;
};
const site = resolve(argv.find((a, i) => !a.startsWith("--") && !(i > 0 && argv[i - 1].startsWith("--") && argv[i - 1] !== "--profile")) ||
  join(here, "..", "..", "build-web", "site"));
const RUNS = opt("--runs", 5);
const FRAMES = opt("--frames", 4);
const TOP = opt("--top", 25);
const PROFILE = argv.includes("--profile");
if (!existsSync(join(site, "gemfall.wasm"))) {
  console.error(`profile: no bundle in ${site}`);
  process.exit(2);
}

// Exports the page calls more than once before the game runs, or every frame:
// each call is counted apart.
const REPEATED = new Set(["gf_frame", "gf_preload", "gf_prepare"]);

const median = (a) => {
  const s = [...a].sort((x, y) => x - y);
  return s.length % 2 ? s[(s.length - 1) >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// Wraps the exports of the module the page instantiates: every call of a
// gf_* function (but the small ones called every frame or event) is timed.
function timeExports() {
  window.__calls = [];
  const quiet = new Set(["gf_alloc", "gf_free", "gf_frame_work_ms", "gf_pointer", "gf_key", "gf_dump", "gf_resize", "gf_safe_area"]);
  const original = WebAssembly.instantiate;
  WebAssembly.instantiate = async (...args) => {
    const got = await original.apply(WebAssembly, args);
    const instance = got instanceof WebAssembly.Instance ? got : got.instance;
    const wrapped = {};
    for (const [name, fn] of Object.entries(instance.exports)) {
      wrapped[name] = typeof fn !== "function" || quiet.has(name) ? fn : (...a) => {
        const t0 = performance.now();
        try {
          return fn(...a);
        } finally {
          window.__calls.push([name, t0, performance.now() - t0]);
        }
      };
    }
    const fake = { exports: Object.freeze(wrapped) };
    return got instanceof WebAssembly.Instance ? fake : { module: got.module, instance: fake };
  };
}

// Time per function inside the game's start calls and its first frames, from
// a DevTools CPU profile: a sample belongs to the gf_* export on its stack (the
// frames are told apart by the samples between them that are not in one), and
// counts for every function on its stack above that export (time with what it
// calls) and for the function it was in (time of its own).
const shortName = (f) => f.replace(/nlohmann::json_abi_v[0-9_]+::/g, "json::").replace(/<.*>/g, "<>").slice(0, 110);
function profileTimes(profile) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const nameOf = (n) => shortName(n.callFrame.functionName || `(${n.callFrame.url.split("/").pop() || "program"})`);
  const out = new Map(); // "entry | with | fn" / "entry | own | fn" -> ms
  const add = (k, ms) => out.set(k, (out.get(k) || 0) + ms);
  const seen = new Map(); // export -> calls so far
  let last = null;
  for (let i = 0; i < profile.samples.length; ++i) {
    const dt = i + 1 < profile.timeDeltas.length ? profile.timeDeltas[i + 1] / 1000 : 0;
    const stack = [];
    let entry = null;
    for (let at = profile.samples[i]; at !== undefined; at = parent.get(at)) {
      const n = byId.get(at);
      if (/^gf_[a-z_]+$/.test(n.callFrame.functionName)) {
        entry = n.callFrame.functionName;
        break;
      }
      stack.push(nameOf(n));
    }
    if (entry && entry !== last) seen.set(entry, (seen.get(entry) || 0) + 1);
    last = entry;
    if (!entry || (entry === "gf_frame" && seen.get(entry) > FRAMES)) continue;
    const key = REPEATED.has(entry) ? `${entry} #${seen.get(entry)}` : entry;
    add(`${key}|own|${stack[0] ?? entry}`, dt);
    for (const f of new Set(stack)) add(`${key}|with|${f}`, dt);
  }
  return out;
}

async function visit(browser, url) {
  const page = await newPage(browser, PHONE);
  try {
    await page.evaluateOnNewDocument(timeExports);
    let cdp = null;
    if (PROFILE) {
      cdp = await page.createCDPSession();
      await cdp.send("Profiler.enable");
      await cdp.send("Profiler.setSamplingInterval", { interval: 100 });
      await cdp.send("Profiler.start");
    }
    await page.goto(url);
    await waitRunning(page, 60000);
    await page.waitForFunction((n) => window.__calls.filter(([f]) => f === "gf_frame").length >= n, {}, FRAMES + 2);
    const calls = await page.evaluate(() => window.__calls);
    const profile = cdp ? (await cdp.send("Profiler.stop")).profile : null;
    return { calls, profile };
  } finally {
    await closePage(page);
  }
}

const server = await serve(site);
const browser = await launch();
try {
  const perStep = new Map();
  const times = new Map();
  for (let i = 0; i < RUNS; ++i) {
    const { calls, profile } = await visit(browser, server.url);
    const seen = new Map();
    for (const [name, , ms] of calls) {
      let key = name;
      if (REPEATED.has(name)) {
        seen.set(name, (seen.get(name) || 0) + 1);
        if (name === "gf_frame" && seen.get(name) > FRAMES) continue;
        key = `${name} #${seen.get(name)}`;
      }
      if (!perStep.has(key)) perStep.set(key, []);
      perStep.get(key).push(ms);
    }
    if (profile) for (const [k, ms] of profileTimes(profile)) times.set(k, (times.get(k) || 0) + ms / RUNS);
  }
  console.log(`${RUNS} first visits of ${site}, phone viewport at 3x, real ms (median, then each run)`);
  console.log("");
  console.log("| call | median | runs |");
  console.log("|---|---|---|");
  for (const [k, v] of perStep)
    console.log(`| ${k} | ${median(v).toFixed(1)} | ${v.map((x) => x.toFixed(1)).join(", ")} |`);
  if (PROFILE) {
    // Per call: the functions with the most time with what they call, then
    // with the most time of their own, averaged over the runs.
    for (const call of perStep.keys()) {
      for (const kind of ["with", "own"]) {
        const rows = [...times.entries()].filter(([k]) => k.startsWith(`${call}|${kind}|`))
          .sort((a, b) => b[1] - a[1]).slice(0, TOP);
        if (!rows.length) continue;
        console.log("");
        console.log(`${call}, ms ${kind === "with" ? "with what they call" : "of their own"}:`);
        for (const [k, ms] of rows) console.log(`${ms.toFixed(2).padStart(8)}  ${k.split("|")[2]}`);
      }
    }
  }
} finally {
  await browser.close();
  await server.close();
}
