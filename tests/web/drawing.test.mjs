// The drawing: on the page, or (asked for with ?drawing=worker) in a worker on
// the canvas handed over to it where the browser allows. Both must show the same game: the home screen and
// the same screen after the phone is turned sideways (the new size has to
// reach the worker), and a browser that can draw in only one of the two
// places still plays, or says why it cannot.
//
//   node tests/web/drawing.test.mjs [build-web/site]   (run.mjs runs it too)
import { test } from "node:test";
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, rmSync, writeFileSync, existsSync } from "node:fs";
import { join, dirname, resolve } from "node:path";
import { tmpdir } from "node:os";
import { fileURLToPath } from "node:url";
import { serve, sharedBrowser, newPage, closePage, waitRunning, waitScene, waitDump, sleep, decodePng, PHONE } from "./lib.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.env.GEMFALL_WEB_SITE || process.argv[2] || join(here, "..", "..", "build-web", "site"));
const skip = existsSync(join(site, "gemfall.wasm")) ? false : `no bundle in ${site}`;
const SIDEWAYS = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

const shared = sharedBrowser(site, skip);

const drawing = (page) => page.evaluate(() => window.gemfall.timing().drawing);

async function homeAtRest(page) {
  await waitScene(page, "HomeScene");
  await waitDump(page, "where", (d) => d.objects.some((o) => o.name === "Arcade" && o.hit), "the home buttons");
  await sleep(1500);
}

// A screenshot's mean colour over a grid of blocks (24 across, 48 down).
async function blocks(page) {
  const img = decodePng(Buffer.from(await page.screenshot({ type: "png" })));
  const across = 24, down = 48, bw = img.w / across, bh = img.h / down, out = [];
  for (let by = 0; by < down; ++by) {
    for (let bx = 0; bx < across; ++bx) {
      const sum = [0, 0, 0];
      let n = 0;
      for (let y = Math.floor(by * bh); y < Math.floor((by + 1) * bh); y += 2) {
        for (let x = Math.floor(bx * bw); x < Math.floor((bx + 1) * bw); x += 2) {
          const i = (y * img.w + x) * 4;
          for (let k = 0; k < 3; ++k) sum[k] += img.px[i + k];
          ++n;
        }
      }
      out.push(sum.map((v) => v / n));
    }
  }
  return out;
}

// The share of blocks whose colour differs by more than a little (the home
// screen's falling jewels and swaying buttons move up to a tenth of them
// between two visits; a canvas left at its old size, or blank textures,
// differs over most of the screen).
function differ(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; ++i) if (Math.max(...[0, 1, 2].map((k) => Math.abs(a[i][k] - b[i][k]))) > 24) ++n;
  return n / a.length;
}

// The home screen upright, then turned sideways, as one path draws them.
async function shots(query) {
  const page = await newPage(shared.browser, PHONE);
  try {
    await page.goto(shared.server.url + query);
    await waitRunning(page);
    await homeAtRest(page);
    const upright = await blocks(page);
    await page.setViewport(SIDEWAYS);
    await sleep(1500);
    const sideways = await blocks(page);
    return { path: await drawing(page), upright, sideways, logs: page.logs };
  } finally {
    await closePage(page);
  }
}

test("the worker draws the home screen as the page does, upright and turned sideways", { skip }, async () => {
  const worker = await shots("?seed=5&drawing=worker");
  const page = await shots("?seed=5");
  assert.equal(worker.path, "worker", "chromium draws in a worker when asked to");
  assert.equal(page.path, "page", "the page draws unless asked otherwise");
  for (const view of ["upright", "sideways"]) {
    const share = differ(worker[view], page[view]);
    assert.ok(share < 0.2, `${view}: ${Math.round(share * 100)}% of the screen differs between the worker's drawing and the page's`);
  }
  // Not two blank screens alike: the home screen has its colours.
  const distinct = new Set(worker.upright.map((c) => c.map((v) => v >> 4).join()));
  assert.ok(distinct.size > 30, `the home screen is drawn (${distinct.size} colours)`);
});

// A copy of the bundle whose worker finds no WebGL2 of its own.
function siteWithoutWorkerGl() {
  const dir = join(mkdtempSync(join(tmpdir(), "gf-noworkergl-")), "site");
  cpSync(site, dir, { recursive: true });
  writeFileSync(join(dir, "glworker.js"), "self.onmessage = () => self.postMessage({ probe: false });\n");
  for (const ext of [".br", ".gz"]) rmSync(join(dir, "glworker.js" + ext), { force: true });
  return dir;
}

const noPageGl = () => {
  const get = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
    return kind === "webgl2" ? null : get.call(this, kind, ...rest);
  };
};

test("a browser that draws in only one place plays there, and one that cannot draw at all says so", { skip }, async (t) => {
  // [label, the bundle, paths the server refuses, a script before the page, the drawing expected (null: the message)]
  const cases = [
    ["no WebGL2 on the page: the worker draws", () => site, [], noPageGl, "worker"],
    ["the worker's script cannot load: the page draws", () => site, ["/glworker.js"], null, "page"],
    ["no WebGL2 in a worker: the page draws", siteWithoutWorkerGl, [], null, "page"],
    ["no WebGL2 in a worker nor on the page", siteWithoutWorkerGl, [], noPageGl, null],
  ];
  for (const [label, bundle, refused, script, expect] of cases) {
    await t.test(label, async () => {
      const srv = await serve(bundle(), { block: (p) => (refused.includes(p) ? 404 : 0) });
      const page = await newPage(shared.browser, PHONE);
      try {
        if (script) await page.evaluateOnNewDocument(script);
        await page.goto(srv.url + "?drawing=worker");
        if (expect) {
          await waitRunning(page);
          await homeAtRest(page);
          assert.equal(await drawing(page), expect);
          const distinct = new Set((await blocks(page)).map((c) => c.map((v) => v >> 4).join()));
          assert.ok(distinct.size > 30, `the home screen is drawn (${distinct.size} colours)`);
        } else {
          await page.waitForFunction(() => !document.getElementById("message").hidden, { timeout: 15000 });
          const text = await page.evaluate(() => document.getElementById("message").innerText);
          assert.match(text, /cannot run Gemfall/);
          assert.match(text, /WebGL2/);
        }
      } finally {
        await closePage(page);
        await srv.close();
      }
    });
  }
});
