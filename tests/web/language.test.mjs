// The game in the player's language in the browser: "?lang=" and the
// browser's own languages pick it, the choice is kept, and a language's own
// font (CJK, Cyrillic) is fetched only by a player who reads that language.
//
//   node tests/web/language.test.mjs [build-web/site]   (run.mjs runs it too)
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { join, dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { serve, launch, newPage, closePage, waitRunning, dump, sleep, PHONE } from "./lib.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const site = resolve(process.env.GEMFALL_WEB_SITE || process.argv[2] || join(here, "..", "..", "build-web", "site"));
const skip = existsSync(join(site, "sw.js")) ? false : `no bundle in ${site}`;
const LANGUAGE_FONTS = /\/(cjk-[A-Za-z_]+\.otf|DejaVuSans(-Bold)?-Cyrillic\.ttf)$/;

let browser, srv;
before(async () => {
  if (skip) return;
  browser = await launch();
  srv = await serve(site);
});
after(async () => {
  await srv?.close?.();
  await browser?.close();
});

// Opens the game with the browser's language list set to `languages`, waits
// for its first frame and the offline cache, and says which language fonts
// the page fetched.
async function visit(query, languages) {
  const page = await newPage(browser, PHONE);
  await page.evaluateOnNewDocument((langs) => {
    Object.defineProperty(navigator, "languages", { get: () => langs });
    Object.defineProperty(navigator, "language", { get: () => langs[0] });
  }, languages);
  const from = srv.served.length;
  await page.goto(srv.url + query);
  await waitRunning(page);
  await page.waitForFunction(() => window.gemfall.timing().soundsMs !== undefined, { timeout: 30000 });
  await sleep(1500); // the offline worker's install fetches what it keeps
  const fonts = srv.served.slice(from).filter((p) => LANGUAGE_FONTS.test(p));
  return { page, fonts };
}

const hasExtraFace = (page, text) =>
  page.evaluate((t) => document.fonts.check("20px GemfallExtraBold", t) &&
    [...document.fonts].some((f) => f.family === "GemfallExtraBold" && f.status === "loaded"), text);

test("an English player fetches no language font", { skip }, async () => {
  const { page, fonts } = await visit("", ["en-US", "en"]);
  try {
    assert.deepEqual(fonts, [], "no CJK or Cyrillic font came down");
    assert.equal((await dump(page, "prefs")).values.language, undefined, "nothing was chosen, so nothing is kept");
  } finally {
    await closePage(page);
  }
});

test("?lang=ja speaks Japanese, fetches the Japanese font before the first frame and keeps the choice", { skip }, async () => {
  const { page, fonts } = await visit("?lang=ja", ["en-US"]);
  try {
    assert.deepEqual(fonts, ["/cjk-ja.otf"], "only the Japanese font came down");
    assert.ok(await hasExtraFace(page, "スコア"), "the Japanese face is loaded");
    const t = await page.evaluate(() => window.gemfall.timing());
    assert.ok(t.startedMs <= t.navigationToFirstFrameMs, `the font was in before the first frame: ${JSON.stringify(t)}`);
    const prefs = await dump(page, "prefs");
    assert.equal(prefs.values.language, "ja", `the choice is kept: ${JSON.stringify(prefs)}`);
    await page.screenshot({ path: join(here, "..", "..", "build-web", "lang-ja.png") });
    // A reload without the parameter stays Japanese.
    const from = srv.served.length;
    await page.goto(srv.url);
    await waitRunning(page);
    assert.ok(await hasExtraFace(page, "スコア"), "the kept language brings its font again");
    assert.equal(srv.served.slice(from).filter((p) => p === "/cjk-ja.otf").length, 0, "the kept font comes from the offline cache");
  } finally {
    await closePage(page);
  }
});

test("a browser set to Russian speaks Russian and fetches only the Cyrillic letters", { skip }, async () => {
  const { page, fonts } = await visit("", ["ru-RU", "en"]);
  try {
    assert.deepEqual(fonts.sort(), ["/DejaVuSans-Bold-Cyrillic.ttf", "/DejaVuSans-Cyrillic.ttf"]);
    assert.ok(await hasExtraFace(page, "ОЧКИ"));
  } finally {
    await closePage(page);
  }
});
