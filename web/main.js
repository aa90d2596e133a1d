// The page's loader and frame loop: fetches the game and its pack with a
// progress bar, decodes every picture and the font before the first frame,
// then runs the game on requestAnimationFrame with the real frame time.
import { Wasi, WasiExit } from "./wasi.js";
import { GlCore, GlRenderer, WorkerGpu, shaderSources, FONT_FAMILY, EXTRA_FAMILY, PAINT_WHILE_LOADING_MS } from "./gl.js";
import { AudioOut } from "./audio.js";
import { Input } from "./input.js";
import { Pictures } from "./pictures.js";
import { SafeArea, WakeLock, vibrate } from "./screen.js";

const $ = (id) => document.getElementById(id);
const canvas = $("game");
const loading = $("loading");
const bar = $("bar");
const status = $("status");

let state = "loading";
const timing = { navigationToFirstFrameMs: null };
let silence = () => {}; // stops every sound once the game has stopped

function fail(title, detail) {
  state = "error";
  silence();
  console.error(`gemfall: ${title}${detail ? ": " + detail : ""}`);
  loading.hidden = true;
  $("message-title").textContent = title;
  $("message-detail").textContent = detail || "";
  $("message").hidden = false;
}

// ---- loading ----

// A failure to fetch a file (the page says "could not load").
class LoadError extends Error {}

// The bytes that have arrived over all the files, shown on the bar. A file
// that comes compressed has no size to count against (its Content-Length is
// the compressed one): it counts as a share of the bar that fills when it is in.
class Progress {
  constructor(names, shown = true) {
    this.shown = shown;
    this.sizes = new Map(); // name -> bytes, 0 when not known
    this.got = new Map(names.map((n) => [n, 0]));
    this.done = new Set();
  }
  size(name, n) {
    this.sizes.set(name, n);
    this.show();
  }
  add(name, n) {
    this.got.set(name, this.got.get(name) + n);
    this.show();
  }
  finish(name) {
    this.done.add(name);
    this.show();
  }
  show() {
    if (!this.shown) return;
    const names = [...this.got.keys()];
    const part = (n) => (this.done.has(n) ? 1 : this.sizes.get(n) > 0 ? Math.min(1, this.got.get(n) / this.sizes.get(n)) : 0);
    const have = [...this.got.values()].reduce((a, b) => a + b, 0);
    const known = names.every((n) => this.sizes.get(n) > 0);
    const total = [...this.sizes.values()].reduce((a, b) => a + b, 0);
    bar.style.width = `${Math.round((names.reduce((a, n) => a + part(n), 0) / names.length) * 100)}%`;
    status.textContent = known ? `Loading ${(have / 1048576).toFixed(1)} / ${(total / 1048576).toFixed(1)} MB` :
      have > 0 ? `Loading ${(have / 1048576).toFixed(1)} MB` : "Loading…";
  }
}

// A file's response: the one the page's head started fetching, else a new fetch.
async function request(name) {
  const early = window.gemfallLoads?.get(name);
  window.gemfallLoads?.delete(name);
  const { res, err } = await (early || fetch(name).then((res) => ({ res }), (err) => ({ err })));
  if (err) throw new LoadError(`${name} could not be fetched (${err.message}). Check the connection and reload.`);
  if (!res.ok) throw new LoadError(`${name} could not be loaded (HTTP ${res.status}).`);
  return res;
}

// Reads a response's body to the end, counting the bytes on the bar.
async function readBody(name, res, progress) {
  const encoded = !!res.headers.get("Content-Encoding");
  progress.size(name, encoded ? 0 : Number(res.headers.get("Content-Length")) || 0);
  if (!res.body) {
    const buf = new Uint8Array(await res.arrayBuffer());
    progress.add(name, buf.length);
    progress.finish(name);
    return buf;
  }
  const reader = res.body.getReader();
  const chunks = [];
  let n = 0;
  for (;;) {
    let step;
    try {
      step = await reader.read();
    } catch (err) {
      throw new LoadError(`${name} was cut off while loading (${err.message}). Reload to try again.`);
    }
    if (step.done) break;
    chunks.push(step.value);
    n += step.value.length;
    progress.add(name, step.value.length);
  }
  progress.finish(name);
  const out = new Uint8Array(n);
  let at = 0;
  for (const c of chunks) {
    out.set(c, at);
    at += c.length;
  }
  return out;
}

async function fetchBytes(name, progress) {
  return readBody(name, await request(name), progress);
}

// The game's module, compiled while it downloads (and so kept compiled by the
// browser's code cache); the bar counts a copy of the same stream.
async function fetchModule(name, progress) {
  const res = await request(name);
  const counted = readBody(name, res.clone(), progress);
  let module;
  try {
    module = await WebAssembly.compileStreaming(res);
  } catch (err) {
    // A server that does not say application/wasm: compile the bytes instead.
    module = await WebAssembly.compile(await counted);
  }
  await counted;
  return module;
}

const LATER_PACK = "gemfall-sounds.data";

// A pack: a 4-byte little-endian index length, the JSON index, the bytes.
function unpack(data, name = "gemfall.data") {
  if (data.length < 4) throw new Error(`${name} is damaged (too short).`);
  const n = new DataView(data.buffer, data.byteOffset).getUint32(0, true);
  if (4 + n > data.length) throw new Error(`${name} is damaged (index past the end).`);
  let index;
  try {
    index = JSON.parse(new TextDecoder().decode(data.subarray(4, 4 + n)));
  } catch {
    throw new Error(`${name} is damaged (unreadable index).`);
  }
  const base = 4 + n;
  const files = new Map();
  for (const f of index.files) {
    if (base + f.offset + f.size > data.length) throw new Error(`${name} is damaged (${f.path} is cut short).`);
    files.set(f.path, data.subarray(base + f.offset, base + f.offset + f.size));
  }
  // Files of the second pack (the sounds), fetched after the first frame.
  const later = (index.later || []).map((f) => f.path);
  return { files, later };
}

// The sounds' pack (music and effects), once the home screen is drawn: they
// go to the player as they arrive. A pack that cannot be loaded leaves the
// game silent but playing.
async function loadLater(audio, names) {
  if (!names.length) return;
  try {
    const { files } = unpack(await fetchBytes(LATER_PACK, new Progress([LATER_PACK], false)), LATER_PACK);
    audio.arrive(files);
  } catch (err) {
    console.warn(`gemfall: no sound: ${err.message}`);
    audio.arrive(new Map());
  }
}

async function loadFonts(regular, bold) {
  const faces = [new FontFace(FONT_FAMILY.regular, regular), new FontFace(FONT_FAMILY.bold, bold)];
  for (const f of faces) {
    await f.load();
    document.fonts.add(f);
  }
}

// The fonts a language needs beyond the Latin DejaVu of every visit
// (regular, bold; one file for both where the language has one weight).
const EXTRA_FONTS = {
  ru: ["DejaVuSans-Cyrillic.ttf", "DejaVuSans-Bold-Cyrillic.ttf"],
  ja: ["cjk-ja.otf"],
  ko: ["cjk-ko.otf"],
  zh_CN: ["cjk-zh_CN.otf"],
};

async function loadExtraFonts(lang) {
  const names = EXTRA_FONTS[lang];
  if (!names) return;
  const progress = new Progress(names, false);
  const [regular, bold] = await Promise.all(names.map((n) => fetchBytes(n, progress)));
  for (const [family, bytes] of [[EXTRA_FAMILY.regular, regular], [EXTRA_FAMILY.bold, bold ?? regular]]) {
    const f = new FontFace(family, bytes);
    await f.load();
    document.fonts.add(f);
  }
}

// Resolves in a later task (the browser may paint and handle input between).
const nextTask = () => new Promise((r) => setTimeout(r, 0));

// URL query parameters the game takes at start: numbers stay numbers.
function startArgs() {
  const args = {};
  const q = new URLSearchParams(location.search);
  for (const key of ["seed", "scene", "level", "classic"]) {
    if (!q.has(key)) continue;
    const v = q.get(key);
    args[key] = /^-?\d+$/.test(v) ? Number(v) : v === "true" ? true : v === "false" ? false : v;
  }
  // The language: "?lang=de" (kept as the player's choice; "auto" forgets it),
  // else the choice kept, else the browser's own list.
  if (q.has("lang")) args.lang = q.get("lang");
  args.languages = [...(navigator.languages ?? [navigator.language ?? "en"])];
  return args;
}

// ---- running ----

// As many pixels as the screen has under the canvas.
function canvasSize() {
  const dpr = window.devicePixelRatio || 1;
  const r = canvas.getBoundingClientRect();
  return { r, dpr, w: Math.max(1, Math.round(r.width * dpr)), h: Math.max(1, Math.round(r.height * dpr)) };
}

// The drawing: on the page, or with "?drawing=worker" in a worker where the
// browser lets one draw WebGL2 on the canvas handed over to it (the page's
// thread then never makes the context or uploads a texture; else it draws on
// the page). The worker is asked for, not the rule: in chromium without a GPU
// (SwiftShader) a third page that makes a worker's WebGL2 context while two
// others draw in theirs waits until they close (docs/web.md).
// Either way the context is made at the canvas's final size: a WebGL canvas
// resized after its context is made allocates its drawing buffer a second time.
async function makeGpu() {
  const { w, h } = canvasSize();
  const shaders = shaderSources();
  if (new URLSearchParams(location.search).get("drawing") === "worker") {
    const gpu = await WorkerGpu.open(new URL("glworker.js", import.meta.url), canvas, w, h, shaders);
    if (gpu) return gpu;
    timing.drawingRefused = WorkerGpu.refused;
    console.info(`gemfall: drawing on the page: ${WorkerGpu.refused}`);
  }
  return new GlCore(canvas, w, h, shaders);
}

async function run() {
  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function")
    return fail("This browser cannot run Gemfall", "It has no WebAssembly. Try a current Chrome, Firefox, Safari or Edge.");
  const noWebGl = () => fail("This browser cannot run Gemfall",
    "It has no WebGL2 (or it is turned off). Try a current browser, or turn on hardware acceleration.");
  // Made while the files download.
  const gpuP = makeGpu().then((gpu) => gpu, () => null);
  const mark = (what) => { timing[what] = performance.now(); };
  const progress = new Progress(["gemfall.wasm", "gemfall.data", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]);
  // Everything at once: the module compiles, the pictures decode and the
  // fonts load as soon as their files are in.
  const modP = fetchModule("gemfall.wasm", progress).then((m) => (mark("compiledMs"), m));
  const packP = fetchBytes("gemfall.data", progress).then(async (data) => {
    mark("packMs");
    return unpack(data);
  });
  const fontP = Promise.all([fetchBytes("DejaVuSans.ttf", progress), fetchBytes("DejaVuSans-Bold.ttf", progress)])
    .then(([r, b]) => loadFonts(r, b)).then(() => mark("fontsMs"));
  const loaded = Promise.all([modP, packP, fontP]);
  loaded.catch(() => {}); // a failure is told below, once the drawing is known
  const gpu = await gpuP;
  if (!gpu) return noWebGl();
  timing.drawing = gpu instanceof WorkerGpu ? "worker" : "page";
  gpu.onError = (msg) => fail("Gemfall stopped", `the drawing failed (${msg})`);
  let files, later, module;
  try {
    [module, { files, later }] = await loaded;
  } catch (err) {
    return fail(err instanceof LoadError ? "Gemfall could not load" : "Gemfall could not start", err.message);
  }
  const gl = new GlRenderer(gpu, new Pictures(files));
  status.textContent = "Starting…";
  // The drawing's shaders, in a task of their own, once the files are in: the
  // browser has readied the context meanwhile, so asking whether they compiled
  // waits for nothing that was not already done.
  await nextTask();
  try {
    await gl.setup();
  } catch (err) {
    return fail("Gemfall could not start", err.message);
  }
  mark("glMs");
  await nextTask();

  let storage = null;
  try {
    storage = window.localStorage;
    storage.length; // may throw where storage is off
  } catch {
    console.warn("gemfall: the browser's storage is off; progress will not be kept");
    storage = null;
  }
  // The game finds its sounds at once; their bytes come with the second pack.
  const audio = new AudioOut(files, later);
  silence = () => audio.stopAll();
  for (const path of later) files.set(path, new Uint8Array(0));
  const wasi = new Wasi({ args: ["gemfall"], env: { HOME: "/data" }, files, storage });
  let exports = null;
  const mem = () => exports.memory.buffer;
  const decoder = new TextDecoder();
  const str = (p, n) => decoder.decode(new Uint8Array(mem(), p, n));

  const gemfall = {
    gl_begin: (w, h, r, g, b, vx, vy, vw, vh) => gl.begin(w, h, r, g, b, vx, vy, vw, vh),
    gl_draw: (v, nq, b, nb) => gl.draw(mem(), v, nq, b, nb),
    gl_end: () => gl.end(),
    tex_svg: (p, n, w, h) => gl.image(str(p, n), w, h),
    tex_png: (p, n) => gl.png(str(p, n)),
    tex_text: (p, n, px, bold, align, outWH) => {
      const [id, w, h] = gl.text(str(p, n), px, bold, align);
      const v = new Int32Array(mem(), outWH, 2);
      v[0] = w;
      v[1] = h;
      return id;
    },
    tex_free: (id) => gl.free(id),
    audio_play: (p, n, vol, loop) => audio.play(str(p, n), vol, loop),
    audio_stop: (ch) => audio.stop(ch),
    audio_volume: (ch, v) => audio.volume(ch, v),
    audio_playing: (ch) => audio.playing(ch),
    audio_pause_all: (p) => audio.pauseAll(p),
    open_url: (p, n) => {
      const url = str(p, n);
      if (/^https?:\/\//i.test(url)) window.open(url, "_blank", "noopener");
      else console.warn(`gemfall: not opening ${url}: only http(s) links open`);
    },
    app_quit: () => { quitAsked = true; },
    screen_awake: (on) => wake.want(on),
    vibrate: (ms) => vibrate(ms),
  };
  const wake = new WakeLock();
  window.gemfallWake = wake;  // the browser tests read whether it is held
  let quitAsked = false;
  for (const imp of WebAssembly.Module.imports(module)) {
    if (imp.module === "gemfall" && imp.kind === "function" && !(imp.name in gemfall)) {
      console.warn(`gemfall: the page has no ${imp.name}; it does nothing`);
      gemfall[imp.name] = () => 0;
    }
  }

  let instance;
  try {
    instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.imports(module), gemfall });
  } catch (err) {
    return fail("Gemfall could not start", err.message);
  }
  exports = instance.exports;
  wasi.setMemory(exports.memory);
  mark("instantiatedMs");

  const callString = (fn, text) => {
    const b = new TextEncoder().encode(text);
    const p = exports.gf_alloc(b.length + 1);
    const m = new Uint8Array(mem(), p, b.length + 1);
    m.set(b);
    m[b.length] = 0;
    try {
      return fn(p, b.length);
    } finally {
      exports.gf_free(p);
    }
  };

  const resize = () => {
    const { r, dpr, w, h } = canvasSize();
    gl.resize(w, h);
    exports.gf_resize(r.width, r.height, dpr);
    exports.gf_safe_area?.(...safeArea.insets());
  };
  const safeArea = new SafeArea();

  let rc;
  try {
    exports._initialize();
    // Each long step of the start in a task of its own: the page stays
    // responsive between them.
    await nextTask();
    rc = callString(exports.gf_start, JSON.stringify(startArgs()));
    wasi.flush();
  } catch (err) {
    wasi.flush();
    return fail("Gemfall could not start", err instanceof WasiExit ? `it stopped with status ${err.code}` : String(err));
  }
  if (rc !== 0) return fail("Gemfall could not start", `the game reported ${rc}; the browser console says why`);
  // The game has chosen its language: the letters it needs beyond Latin come
  // before the first frame draws any text.
  try {
    const p = exports.gf_language?.();
    const lang = p ? decoder.decode(new Uint8Array(mem(), p).subarray(0, new Uint8Array(mem(), p).indexOf(0))) : "en";
    await loadExtraFonts(lang);
  } catch (err) {
    console.warn(`gemfall: the language's font did not load (${err.message}); some letters may be missing`);
  }
  mark("startedMs");
  await nextTask();
  while (exports.gf_preload?.()) await nextTask();
  await nextTask();
  resize();
  window.addEventListener("resize", resize);
  new ResizeObserver(resize).observe(canvas);
  let dprQuery;
  const watchDpr = () => {
    dprQuery?.removeEventListener("change", onDpr);
    dprQuery = matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
    dprQuery.addEventListener("change", onDpr);
  };
  const onDpr = () => (resize(), watchDpr());
  watchDpr();

  let last = null;
  const input = new Input(canvas, {
    pointer: (k, x, y) => state === "running" && exports.gf_pointer(k, x, y),
    key: (c, d) => state === "running" && exports.gf_key(c, d),
    focus: (a, shown) => {
      if (state !== "running") return;
      exports.gf_focus(a ? 1 : 0, shown ? 1 : 0);
      audio.pauseAll(!a);
      last = null; // no frame time spans the time away
    },
  }, () => audio.unlock());
  audio.preload();
  // The browser's first look at the gamepads readies its gamepad service, a
  // long step: in a task of its own rather than inside the first frame.
  await nextTask();
  input.pollGamepads();
  await nextTask();
  // The rest of the start (the first scene built, the first frame's ticks),
  // a step a task, once the canvas has its size; the first frame then draws.
  while (exports.gf_prepare?.()) await nextTask();

  // The read-only hook for tests: what `gemfall script` dumps give.
  window.gemfall = Object.freeze({
    dump: (what) => {
      if (state !== "running" && state !== "quit") return null;
      const p = callString(exports.gf_dump, String(what));
      if (!p) return null;
      const bytes = new Uint8Array(mem(), p);
      const text = decoder.decode(bytes.subarray(0, bytes.indexOf(0)));
      return JSON.parse(text);
    },
    frameWorkMs: () => exports.gf_frame_work_ms(),
    // The recording of the game so far, as text (`gemfall replay FILE` plays it).
    recording: () => {
      if (state !== "running" && state !== "quit") return null;
      const p = exports.gf_recording();
      const bytes = new Uint8Array(mem(), p);
      return decoder.decode(bytes.subarray(0, bytes.indexOf(0)));
    },
    // Textures the last frame painted (a frame that makes pictures or texts
    // does the browser's rasterizing inside the game's work).
    frameTextures: () => texturesLastFrame,
    memoryBytes: () => exports.memory.buffer.byteLength,
    state: () => state,
    timing: () => ({ ...timing }),
    audio: () => audio.state(),
  });

  state = "running";
  // A hidden, reloaded or closed page may run no frame again: the game keeps
  // a level in play at once (its store commits to localStorage as it renames).
  const leave = () => {
    if (state !== "running") return;
    exports.gf_leave();
    wasi.flush();
  };
  window.addEventListener("pagehide", leave);
  window.addEventListener("beforeunload", leave);
  document.addEventListener("visibilitychange", () => document.visibilityState === "hidden" && leave());
  let texturesLastFrame = 0;
  let wholeFrame = null; // the first frame with every picture painted
  const frame = (t) => {
    if (state !== "running") return;
    const dt = last === null ? 1 / 60 : (t - last) / 1000;
    last = t;
    input.pollGamepads();
    gl.beforeFrame(wholeFrame === null ? PAINT_WHILE_LOADING_MS : undefined);
    let go;
    const made = gl.made;
    try {
      go = exports.gf_frame(dt);
      texturesLastFrame = gl.made - made;
    } catch (err) {
      wasi.flush();
      return fail("Gemfall stopped", err instanceof WasiExit ? `it exited with status ${err.code}` : String(err));
    }
    if (timing.firstFrameMs === undefined) {
      timing.firstFrameMs = performance.now();
      timing.firstFrameWorkMs = exports.gf_frame_work_ms();
    }
    gl.flush();
    // The first whole frame: every picture it asked for is painted, and the
    // frame is on the screen (a worker draws it a little after it is sent).
    if (wholeFrame === null && gl.pending === 0) wholeFrame = gl.frames;
    if (timing.navigationToFirstFrameMs === null && wholeFrame !== null && gl.drawn >= wholeFrame) {
      timing.navigationToFirstFrameMs = performance.now();
      gl.pictures.start().then(() => mark("imagesMs"));
      // The sounds next, then the offline cache, which takes what the page
      // has downloaded by then from the browser's cache.
      loadLater(audio, later).then(() => mark("soundsMs")).finally(registerServiceWorker);
      loading.hidden = true;
      document.body.classList.add("running");
    }
    if (go === 0 || quitAsked) {
      state = "quit";
      wasi.flush();
      silence();
      $("message-title").textContent = "Thanks for playing";
      $("message-detail").textContent = "Reload the page to play again.";
      $("message").hidden = false;
      // Leaving the game leaves the page (or closes the installed app), as
      // the browser's back does on any other page.
      if (!input.leave() && matchMedia("(display-mode: standalone), (display-mode: fullscreen)").matches) window.close();
      return;
    }
    input.rearm();
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}

function registerServiceWorker() {
  if (!("serviceWorker" in navigator) || !/^https?:$/.test(location.protocol)) return;
  navigator.serviceWorker.register("sw.js").catch((err) => console.warn(`gemfall: no offline play: ${err.message}`));
}

run().catch((err) => fail("Gemfall could not start", String(err && err.message ? err.message : err)));
