// The drawing: on the page, or (asked for with ?drawing=worker) in a worker on
// the canvas handed over to it where the browser allows. Both must show the same game: the home screen and
// the same screen after the phone is turned sideways (the new size has to
// reach the worker), and a browser that can draw in only one of the two
// places still plays, or says why it cannot.
//
//   node tests/web/drawing.test.mjs [build-web/site]   (run.mjs runs it too)
import { test } from "node:test";
import assert from "node:assert/strict";
import { cpSync, rmSync, writeFileSync, existsSync } from "node:fs";
import { join, dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { serve, sharedBrowser, newPage, closePage, waitRunning, waitScene, waitDump, sleep, decodePng, PHONE, scratchDir } from "./lib.mjs";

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
  const dir = join(scratchDir("gf-noworkergl-"), "site");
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

// A picture of more than BAND_PIXELS is painted a band of rows before each
// frame. Its texture must end up the picture painted whole (no seam, no band
// out of place), show nothing until its last band is in, and a picture freed
// half-way must leave nothing behind.
test("a big picture painted in bands is the picture painted whole, shown only once whole", { skip }, async () => {
  const page = await newPage(shared.browser, PHONE);
  try {
    await page.goto(shared.server.url + "manifest.webmanifest");
    const got = await page.evaluate(async () => {
      const { GlCore, GlRenderer, BAND_PIXELS, shaderSources } = await import("/gl.js");
      const shaders = shaderSources(new DOMParser().parseFromString(await (await fetch("/")).text(), "text/html"));
      // Stripes and a gradient: any band painted at the wrong rows shows.
      const W = 1000, H = 700;
      let lines = "";
      for (let x = -H; x < W; x += 37) lines += `<path d="M${x} 0 L${x + H} ${H}" stroke="#ff0" stroke-width="9"/>`;
      const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="${W}" height="${H}"><defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="${H}" gradientUnits="userSpaceOnUse"><stop offset="0" stop-color="#203080"/><stop offset="1" stop-color="#e04a8a"/></linearGradient></defs><rect width="${W}" height="${H}" fill="url(#g)"/>${lines}</svg>`;
      const img = new Image();
      img.src = "data:image/svg+xml;base64," + btoa(svg);
      await img.decode();
      const pictures = { has: () => true, get: () => img, want: async () => img };
      const core = new GlCore(document.createElement("canvas"), 64, 64, shaders);
      const renderer = new GlRenderer(core, pictures);
      await renderer.setup();
      const gl = core.gl;
      const read = (tex, w, h) => {
        const fb = gl.createFramebuffer();
        gl.bindFramebuffer(gl.FRAMEBUFFER, fb);
        gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, tex, 0);
        const px = new Uint8Array(w * h * 4);
        gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, px);
        gl.bindFramebuffer(gl.FRAMEBUFFER, null);
        gl.deleteFramebuffer(fb);
        return px;
      };
      // The same picture painted whole into a texture of its own.
      const whole = document.createElement("canvas");
      whole.width = W;
      whole.height = H;
      // (rasterized on the CPU, as the renderer's own canvas is)
      whole.getContext("2d", { willReadFrequently: true }).drawImage(img, 0, 0, W, H);
      core.texture(9999, whole);
      const reference = read(core.textures.get(9999), W, H);

      const id = renderer.image("big.svg", W, H);
      const shownAfterOneBand = [];
      let frames = 0;
      while (renderer.pending > 0 && frames < 100) {
        renderer.beforeFrame(0); // one band a frame
        ++frames;
        if (renderer.pending > 0) shownAfterOneBand.push(...read(core.textures.get(id), 1, 1));
      }
      const banded = read(core.textures.get(id), W, H);
      let differing = 0;
      // Rasterized a band at a time the stripes' edges come out a shade
      // apart (a few levels), so each row is compared on the whole: a band
      // painted at the wrong rows, or left out, differs by tens of levels.
      let worstRow = 0, worstRowAt = -1;
      for (let y = 0; y < H; ++y) {
        let sum = 0;
        for (let i = y * W * 4; i < (y + 1) * W * 4; ++i) sum += Math.abs(banded[i] - reference[i]);
        if (sum / (W * 4) > worstRow) [worstRow, worstRowAt] = [sum / (W * 4), y];
      }
      // Freed half-way: dropped from the queue, its half-made texture deleted.
      const freed = renderer.image("big.svg", W, H);
      renderer.beforeFrame(0);
      const halfway = core.bands.size;
      renderer.free(freed);
      renderer.beforeFrame(0);
      return { bands: Math.ceil(H / Math.floor(BAND_PIXELS / W)), frames, worstRow, worstRowAt, shownAfterOneBand,
        halfway, bandsLeft: core.bands.size, pending: renderer.pending, glError: gl.getError() };
    });
    assert.ok(got.bands >= 2, `the test picture is big enough to be painted in ${got.bands} bands`);
    assert.equal(got.frames, got.bands, "one band is painted before each frame");
    assert.ok(got.worstRow < 1, `the banded texture is the picture painted whole (row ${got.worstRowAt} differs by ${got.worstRow.toFixed(2)} levels on average)`);
    assert.ok(got.shownAfterOneBand.every((v) => v === 0), `until its last band the texture stays blank: ${got.shownAfterOneBand}`);
    assert.equal(got.halfway, 1, "a picture half painted has its bands' texture");
    assert.equal(got.bandsLeft, 0, "a picture freed half-way leaves no texture behind");
    assert.equal(got.pending, 0, "and nothing waits for it");
    assert.equal(got.glError, 0);
  } finally {
    await closePage(page);
  }
});

// Painting before a frame has a budget: a picture is started only where, by
// the cost per pixel seen so far, it fits in what is left of it. Checking the
// time only after each picture let one started near the end run the frame
// over by a whole picture or band.
test("painting before a frame starts no picture that would overrun its budget", { skip }, async () => {
  const page = await newPage(shared.browser, PHONE);
  try {
    await page.goto(shared.server.url + "manifest.webmanifest");
    const got = await page.evaluate(async () => {
      const { GlCore, GlRenderer, shaderSources } = await import("/gl.js");
      const shaders = shaderSources(new DOMParser().parseFromString(await (await fetch("/")).text(), "text/html"));
      const img = new Image();
      img.src = "data:image/svg+xml;base64," + btoa(`<svg xmlns="http://www.w3.org/2000/svg" width="300" height="300"><circle cx="150" cy="150" r="140" fill="#e04a8a"/></svg>`);
      await img.decode();
      const pictures = { has: () => true, get: () => img, want: async () => img };
      const renderer = new GlRenderer(new GlCore(document.createElement("canvas"), 64, 64, shaders), pictures);
      await renderer.setup();
      const paintedBy = (msPerPixel, budgetMs) => {
        // Costed far over what fits inside a frame, so each one is queued.
        renderer.msPerPixel = 1;
        for (const size of [300, 301, 302]) renderer.image("p.svg", size, size);
        const queued = renderer.pending;
        renderer.msPerPixel = msPerPixel;
        renderer.beforeFrame(budgetMs);
        const painted = queued - renderer.pending;
        while (renderer.pending) renderer.beforeFrame(1000);
        return painted;
      };
      // 300 x 300 pixels at 1 us each: 90 ms a picture, against a budget of 50.
      const dear = paintedBy(1e-3, 50);
      // At 1 ns each (0.09 ms a picture), all three fit.
      const cheap = paintedBy(1e-6, 50);
      return { dear, cheap };
    });
    assert.equal(got.dear, 1, "only the first picture is painted when the next would not fit (the queue still moves)");
    assert.equal(got.cheap, 3, "pictures that fit are all painted before the same frame");
  } finally {
    await closePage(page);
  }
});
