// The game's drawing, in two halves. GlCore is the WebGL2 renderer of the
// batched, tinted quads the game submits each frame and of the textures it is
// handed; it needs no page, so it runs on the page's canvas or, in a worker
// (web/glworker.js), on the canvas handed over as an OffscreenCanvas, which
// takes making the context, the shaders and every upload off the page's
// thread. GlRenderer stays on the page: it paints the textures the game asks
// for (SVG sprites rasterized at the size the canvas needs, PNGs, and text in
// the bundled font: an SVG can only be decoded on the page) and hands them to
// whichever of the two draws, a GlCore of its own or a WorkerGpu that posts
// each frame to the worker.
//
// Painting a picture or a text the first time costs about its size in pixels
// (a background at a phone's density is millions). A frame paints inside the
// game's work only what fits in a few milliseconds, by the cost per pixel seen
// so far; the rest waits in a queue that the page's frame loop paints a few at
// a time before the next frames, outside the game's work. A texture waiting
// there is blank until it is painted.

// The shaders are the page's (index.html, where they are linked before the
// page is first painted); shaderSources() reads them there, and the page hands
// them to a worker. Attribute locations are the shaders' own (layout), so a
// program linked anywhere fits the vertex layout below.
export function shaderSources(doc = document) {
  return { vertex: doc.getElementById("vertex-shader").textContent, fragment: doc.getElementById("fragment-shader").textContent };
}

const VERTEX_BYTES = 20;
// What painting may take inside one game frame, and before each frame.
export const PAINT_IN_FRAME_MS = 2;
export const PAINT_BETWEEN_FRAMES_MS = 4;
// Before the first whole frame the loading screen is all there is to see:
// painting may take a little more of each frame.
export const PAINT_WHILE_LOADING_MS = 7;
// A picture bigger than this is painted a band of rows at a time, a few bands
// before each frame: rasterizing a whole screen's background at a phone's
// device scale is one task of 30-80 ms (four times that on a slow phone),
// a band of this size a few milliseconds.
export const BAND_PIXELS = 256 * 1024;
const QUAD_BYTES = VERTEX_BYTES * 4;
export const FONT_FAMILY = { regular: "GemfallSans", bold: "GemfallSansBold" };
// The letters a language needs beyond the Latin ones (Cyrillic, CJK): a face
// of its own, fetched only for that language; text falls back to it letter by letter.
export const EXTRA_FAMILY = { regular: "GemfallExtra", bold: "GemfallExtraBold" };

const BATCH_BYTES = 8 * 4;
// The context's attributes, the same wherever it is made (the worker's probe too).
export const CONTEXT_OPTIONS = { alpha: false, antialias: false, depth: false, stencil: false,
  premultipliedAlpha: true, preserveDrawingBuffer: false, powerPreference: "high-performance" };

// Starts compiling a shader. Its status is asked for only when the program is
// linked and used: asking waits for the compiler, which works on meanwhile.
function compile(gl, type, source) {
  const s = gl.createShader(type);
  gl.shaderSource(s, source);
  gl.compileShader(s);
  return s;
}

// The WebGL2 side, on a canvas or an OffscreenCanvas (w x h: the drawing
// buffer's size, given before the context is made, so it is made once).
export class GlCore {
  // shaders: the two sources, { vertex, fragment } (shaderSources()).
  constructor(canvas, w, h, shaders) {
    this.canvas = canvas;
    this.sources = shaders;
    this.resize(w, h);
    this.textures = new Map(); // id -> WebGL texture
    this.bands = new Map(); // id -> the texture its bands are being painted into
    this.frames = 0; // frames ended
    this.drawn = 0; // frames drawn (here: as soon as they end)
    this.onRestored = () => {}; // every texture is to be handed again
    const gl = canvas.getContext("webgl2", CONTEXT_OPTIONS);
    if (!gl) throw new Error("WebGL2 is not available");
    this.gl = gl;
    canvas.addEventListener("webglcontextlost", (e) => {
      e.preventDefault();
      this.lost = true;
    });
    canvas.addEventListener("webglcontextrestored", () => {
      this.lost = false;
      this.ready = false;
      this.textures.clear();
      this.bands.clear();
      this.compileShaders();
      this.setup();
      this.onRestored();
    });
    // The shaders compile from now on (the page's own canvas has them linked
    // already, by index.html before the first paint); the rest is made by
    // setup(), in a task of its own once the game's files are in (or at the
    // first use).
    this.ready = false;
    const early = canvas.gemfallProgram;
    if (early && early.gl === gl) {
      this.prog = early.prog;
      this.shaders = early.shaders;
    } else {
      this.compileShaders();
    }
  }

  // A size it already has is left alone: setting it clears the drawing buffer.
  resize(w, h) {
    if (w > 0 && h > 0 && (this.canvas.width !== w || this.canvas.height !== h)) {
      this.canvas.width = w;
      this.canvas.height = h;
    }
  }

  compileShaders() {
    const gl = this.gl;
    const prog = gl.createProgram();
    this.shaders = [compile(gl, gl.VERTEX_SHADER, this.sources.vertex), compile(gl, gl.FRAGMENT_SHADER, this.sources.fragment)];
    for (const sh of this.shaders) gl.attachShader(prog, sh);
    gl.linkProgram(prog);
    gl.flush();
    this.prog = prog;
  }

  // Resolves once the drawing can start (the same for a worker's drawing).
  async whenReady() {
    this.setup();
  }

  setup() {
    if (this.ready) return;
    this.ready = true;
    const gl = this.gl;
    const prog = this.prog;
    if (!gl.getProgramParameter(prog, gl.LINK_STATUS)) {
      const logs = this.shaders.map((sh) => gl.getShaderInfoLog(sh)).filter(Boolean);
      throw new Error("shader: " + [gl.getProgramInfoLog(prog), ...logs].join("; "));
    }
    gl.useProgram(prog);
    this.uSize = gl.getUniformLocation(prog, "uSize");
    gl.uniform1i(gl.getUniformLocation(prog, "uTex"), 0);

    this.vao = gl.createVertexArray();
    gl.bindVertexArray(this.vao);
    this.vbo = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, this.vbo);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, VERTEX_BYTES, 0);
    gl.enableVertexAttribArray(1);
    gl.vertexAttribPointer(1, 2, gl.FLOAT, false, VERTEX_BYTES, 8);
    gl.enableVertexAttribArray(2);
    gl.vertexAttribPointer(2, 4, gl.UNSIGNED_BYTE, true, VERTEX_BYTES, 16);
    this.vboBytes = 0;
    this.ibo = gl.createBuffer();
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, this.ibo);
    this.iboQuads = 0;

    gl.enable(gl.BLEND);
    gl.blendFuncSeparate(gl.ONE, gl.ONE_MINUS_SRC_ALPHA, gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
    gl.disable(gl.DEPTH_TEST);
    gl.disable(gl.CULL_FACE);
    // Premultiplied, as a canvas keeps its pixels: an upload then copies them
    // as they are, where straight alpha had each pixel divided first.
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);

    this.white = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, this.white);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array([255, 255, 255, 255]));
    this.params();
  }

  params() {
    const gl = this.gl;
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  }

  // Quad indices 0-1-2, 0-2-3 for at least n quads.
  ensureIndices(n) {
    if (n <= this.iboQuads) return;
    const quads = Math.max(n, this.iboQuads * 2, 1024);
    const idx = new Uint32Array(quads * 6);
    for (let q = 0; q < quads; ++q) {
      const v = q * 4, i = q * 6;
      idx[i] = v; idx[i + 1] = v + 1; idx[i + 2] = v + 2;
      idx[i + 3] = v; idx[i + 4] = v + 2; idx[i + 5] = v + 3;
    }
    this.gl.bufferData(this.gl.ELEMENT_ARRAY_BUFFER, idx, this.gl.STATIC_DRAW);
    this.iboQuads = quads;
  }

  // ---- frames ----

  begin(w, h, r, g, b, vx, vy, vw, vh) {
    if (this.lost) return;
    this.setup();
    const gl = this.gl;
    this.frameW = w;
    this.frameH = h;
    this.viewport = [vx, vy, vw, vh];
    gl.viewport(0, 0, w, h);
    gl.uniform2f(this.uSize, w, h);
    gl.disable(gl.SCISSOR_TEST);
    gl.clearColor(0, 0, 0, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    gl.enable(gl.SCISSOR_TEST);
    this.scissor(vx, vy, vw, vh);
    gl.clearColor(r, g, b, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
  }

  // A scissor box given with a top-left origin.
  scissor(x, y, w, h) {
    this.gl.scissor(x, this.frameH - y - h, Math.max(0, w), Math.max(0, h));
  }

  draw(buffer, vertsPtr, nQuads, batchesPtr, nBatches) {
    if (this.lost || nQuads <= 0) return;
    const gl = this.gl;
    const bytes = nQuads * QUAD_BYTES;
    gl.bindBuffer(gl.ARRAY_BUFFER, this.vbo);
    if (bytes > this.vboBytes) {
      this.vboBytes = Math.max(bytes, this.vboBytes * 2);
      gl.bufferData(gl.ARRAY_BUFFER, this.vboBytes, gl.DYNAMIC_DRAW);
    }
    gl.bufferSubData(gl.ARRAY_BUFFER, 0, new Uint8Array(buffer, vertsPtr, bytes));
    this.ensureIndices(nQuads);
    const batches = new Int32Array(buffer, batchesPtr, nBatches * 8);
    let bound = -1;
    for (let i = 0; i < nBatches; ++i) {
      const o = i * 8;
      const id = batches[o], first = batches[o + 1], count = batches[o + 2];
      if (count <= 0 || first < 0 || first + count > nQuads) continue;
      if (id !== bound) {
        gl.bindTexture(gl.TEXTURE_2D, this.textures.get(id) ?? this.white);
        bound = id;
      }
      if (batches[o + 5] < 0) this.scissor(...this.viewport);
      else this.scissor(batches[o + 3], batches[o + 4], batches[o + 5], batches[o + 6]);
      gl.drawElements(gl.TRIANGLES, count * 6, gl.UNSIGNED_INT, first * 24);
    }
  }

  end() {
    this.drawn = ++this.frames;
  }

  flush() {}

  // ---- textures ----

  // Texture id from a painted canvas (or an ImageBitmap); null gives it one
  // transparent pixel until its picture is painted.
  texture(id, source) {
    this.setup();
    const gl = this.gl;
    this.free(id);
    const tex = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, tex);
    if (source) gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
    else gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
    this.params();
    this.textures.set(id, tex);
  }

  // One band of rows of a w x h texture, painted at row y. The bands go into
  // a texture of their own, which becomes id's with the last band: until
  // then id keeps what it showed (a blank), never a half-painted picture.
  texturePart(id, w, h, y, source, last) {
    this.setup();
    const gl = this.gl;
    let tex = this.bands.get(id);
    if (y === 0 || !tex) {
      if (tex) gl.deleteTexture(tex);
      tex = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, tex);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
      this.params();
      this.bands.set(id, tex);
    }
    gl.bindTexture(gl.TEXTURE_2D, tex);
    if (source) gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, y, gl.RGBA, gl.UNSIGNED_BYTE, source);
    if (!last) return;
    this.bands.delete(id);
    this.free(id);
    this.textures.set(id, tex);
  }

  free(id) {
    const band = this.bands.get(id);
    if (band !== undefined) {
      this.gl.deleteTexture(band);
      this.bands.delete(id);
    }
    const tex = this.textures.get(id);
    if (tex === undefined) return;
    this.gl.deleteTexture(tex);
    this.textures.delete(id);
  }

  // Where the page paints a texture before handing it over.
  scratch() {
    return document.createElement("canvas");
  }
}

// The drawing in a worker (web/glworker.js), seen from the page as a GlCore:
// each frame's calls are queued, its quads and batches copied out of the
// game's memory into buffers the worker hands back once it has drawn them,
// its textures turned into ImageBitmaps; all of it posted in one message
// (transferred, not copied) when the frame ends.
export class WorkerGpu {
  // The worker at url drawing on the canvas, or null where a worker cannot
  // draw WebGL2 (asked of an OffscreenCanvas of its own before the page's
  // canvas is handed over: once it is, the page can no longer draw on it).
  // WorkerGpu.refused says why it was not (for the console and the tests).
  static async open(url, canvas, w, h, shaders, timeoutMs = 15000) {
    const no = (why) => {
      WorkerGpu.refused = why;
      return null;
    };
    if (typeof OffscreenCanvas !== "function" || typeof canvas.transferControlToOffscreen !== "function")
      return no("no OffscreenCanvas");
    // Painting must be able to hand over a texture within the frame.
    if (typeof OffscreenCanvas.prototype.transferToImageBitmap !== "function") return no("no transferToImageBitmap");
    let worker;
    try {
      worker = new Worker(url, { type: "module" });
    } catch (err) {
      return no(`no module worker (${err.message})`);
    }
    const ok = await new Promise((resolve) => {
      const timer = setTimeout(() => resolve("no answer from the worker"), timeoutMs);
      const done = (v) => {
        clearTimeout(timer);
        resolve(v);
      };
      worker.onmessage = (e) => done(e.data.probe === true || "no WebGL2 in a worker");
      worker.onerror = (e) => {
        e.preventDefault?.();
        done(`the worker did not start (${e.message || "its script did not load"})`);
      };
      worker.postMessage({ probe: true });
    });
    if (ok !== true) {
      worker.terminate();
      return no(ok);
    }
    return new WorkerGpu(worker, canvas, w, h, shaders);
  }

  constructor(worker, canvas, w, h, shaders) {
    this.worker = worker;
    this.ops = [];
    this.transfer = [];
    this.pool = []; // buffers the worker has handed back
    this.frames = 0;
    this.drawn = 0;
    this.lost = false; // the worker keeps track of its context
    this.onRestored = () => {};
    this.onError = (msg) => console.error(`gemfall: drawing: ${msg}`);
    this.readyWaiters = [];
    this.failed = null;
    this.size = [w, h];
    worker.onmessage = (e) => this.receive(e.data);
    worker.onerror = (e) => {
      e.preventDefault?.();
      this.fault(e.message || "the drawing's worker stopped");
    };
    const off = canvas.transferControlToOffscreen();
    worker.postMessage({ canvas: off, w, h, shaders }, [off]);
  }

  receive(m) {
    if (m.buffers) for (const b of m.buffers) if (this.pool.length < 4) this.pool.push(b);
    if (m.drawn !== undefined) this.drawn = m.drawn;
    if (m.ready) for (const w of this.readyWaiters.splice(0)) w.resolve();
    if (m.restored) this.onRestored();
    if (m.error) this.fault(m.error);
  }

  fault(msg) {
    if (this.failed) return;
    this.failed = msg;
    for (const w of this.readyWaiters.splice(0)) w.reject(new Error(msg));
    this.onError(msg);
  }

  // Resolves once the worker's context and shaders are made.
  whenReady() {
    if (this.failed) return Promise.reject(new Error(this.failed));
    return new Promise((resolve, reject) => {
      this.readyWaiters.push({ resolve, reject });
      this.worker.postMessage({ setup: true });
    });
  }

  resize(w, h) {
    if (w === this.size[0] && h === this.size[1]) return;
    this.size = [w, h];
    this.ops.push(["resize", w, h]);
  }

  begin(...args) {
    this.ops.push(["begin", ...args]);
  }

  // A buffer of at least n bytes, handed back by the worker where one is.
  buffer(n) {
    const i = this.pool.findIndex((b) => b.byteLength >= n);
    if (i >= 0) return this.pool.splice(i, 1)[0];
    return new ArrayBuffer(Math.max(65536, 2 ** Math.ceil(Math.log2(n))));
  }

  draw(buffer, vertsPtr, nQuads, batchesPtr, nBatches) {
    if (nQuads <= 0) return;
    const vb = nQuads * QUAD_BYTES, bb = nBatches * BATCH_BYTES;
    const out = this.buffer(vb + bb);
    const bytes = new Uint8Array(out);
    bytes.set(new Uint8Array(buffer, vertsPtr, vb));
    bytes.set(new Uint8Array(buffer, batchesPtr, bb), vb);
    this.ops.push(["draw", out, nQuads, vb, nBatches]);
    this.transfer.push(out);
  }

  end() {
    this.ops.push(["end"]);
    ++this.frames;
    this.flush();
  }

  texture(id, source) {
    const bitmap = source ? source.transferToImageBitmap() : null;
    this.ops.push(["tex", id, bitmap]);
    if (bitmap) this.transfer.push(bitmap);
  }

  texturePart(id, w, h, y, source, last) {
    const bitmap = source ? source.transferToImageBitmap() : null;
    this.ops.push(["part", id, w, h, y, bitmap, last]);
    if (bitmap) this.transfer.push(bitmap);
  }

  free(id) {
    this.ops.push(["free", id]);
  }

  // Posts what is queued (a texture painted between frames goes with the next frame).
  flush() {
    if (!this.ops.length) return;
    this.worker.postMessage({ ops: this.ops, frame: this.frames }, this.transfer);
    this.ops = [];
    this.transfer = [];
  }

  // An OffscreenCanvas of the page's own: its picture is taken out of it at
  // once as an ImageBitmap, which moves to the worker without a copy.
  scratch() {
    return new OffscreenCanvas(1, 1);
  }
}

// The page's side of the drawing: the textures the game asks for, painted
// here and handed to gpu (a GlCore or a WorkerGpu).
export class GlRenderer {
  // pictures: the pack's decoded pictures (Pictures), set before the first frame.
  constructor(gpu, pictures = null) {
    this.gpu = gpu;
    this.pictures = pictures;
    this.pending = 0; // textures not painted yet (picture decoding, or queued)
    this.made = 0; // textures painted so far (pictures and text)
    this.queue = []; // [id, entry] waiting to be painted
    this.msPerPixel = 10 / 1e6; // painting's cost, learned as it goes
    this.spentMs = 0; // painting inside the current game frame
    this.textures = new Map(); // id -> { recipe, w, h }
    this.nextId = 1;
    this.warned = new Set();
    this.scratch = gpu.scratch();
    // A canvas kept in memory, not on the GPU: pictures are rasterized at once
    // on this thread, so the first frames of a scene do not stall the GPU
    // process for seconds while it draws big SVGs there.
    this.ctx2d = this.scratch.getContext("2d", { willReadFrequently: true });
    this.lineRatio = new Map();
    // A lost context that comes back has lost every texture: each is painted again.
    gpu.onRestored = () => {
      for (const [id, entry] of this.textures) this.gpu.texture(id, this.paint(entry.recipe));
      this.gpu.flush();
    };
  }

  // Waits for the drawing's context and shaders, in a task of the page's own
  // once the game's files are in.
  async setup() {
    await this.gpu.whenReady();
    // The fonts' first use reads their files: done here rather than inside
    // the first frame (they are loaded by the time setup() is called).
    this.fontFor(16, false);
    this.fontFor(16, true);
  }

  // ---- frames ----

  // The drawing buffer's size, in device pixels.
  resize(w, h) {
    this.gpu.resize(w, h);
  }

  begin(w, h, r, g, b, vx, vy, vw, vh) {
    this.gpu.begin(w, h, r, g, b, vx, vy, vw, vh);
  }

  draw(buffer, vertsPtr, nQuads, batchesPtr, nBatches) {
    this.gpu.draw(buffer, vertsPtr, nQuads, batchesPtr, nBatches);
  }

  end() {
    this.gpu.end();
  }

  // Hands over what was painted outside a frame (a frame hands over its own).
  flush() {
    this.gpu.flush();
  }

  // Frames the game has drawn, and of those the ones on the screen by now
  // (a worker draws a frame a little after the page has sent it).
  get frames() {
    return this.gpu.frames;
  }

  get drawn() {
    return this.gpu.drawn;
  }

  // ---- textures ----

  // Paints a texture's recipe into the scratch canvas; null when it cannot.
  // A picture may be painted in part: its rows from y, n of them (all by default).
  paint(recipe, y = 0, n = Infinity) {
    const c = this.scratch, ctx = this.ctx2d;
    if (recipe.kind === "image") {
      const img = this.pictures.get(recipe.path);
      if (!img) return null;
      const w = recipe.w || img.width, h = recipe.h || img.height;
      if (!(w > 0 && h > 0)) return null;
      const rows = Math.min(n, h - y);
      c.width = w;
      c.height = rows;
      ctx.clearRect(0, 0, w, rows);
      // The whole picture, shifted: only the rows asked for are rasterized.
      ctx.drawImage(img, 0, -y, w, h);
      return c;
    }
    const { lines, px, align } = recipe;
    const { font, widths, w, h } = this.layout(recipe);
    c.width = w;
    c.height = h;
    ctx.clearRect(0, 0, w, h);
    ctx.font = font.css;
    ctx.fillStyle = "#fff";
    ctx.textBaseline = "alphabetic";
    ctx.textAlign = "left";
    lines.forEach((line, i) => {
      const x = align === 1 ? (w - widths[i]) / 2 : align === 2 ? w - widths[i] : 0;
      ctx.fillText(line, x, i * px + font.ascent);
    });
    return c;
  }

  // A text's size and its lines' widths, without painting it.
  layout(recipe) {
    const { lines, px, bold } = recipe;
    const font = this.fontFor(px, bold);
    this.ctx2d.font = font.css;
    const widths = lines.map((l) => this.ctx2d.measureText(l).width);
    return { font, widths, w: Math.max(1, Math.ceil(Math.max(...widths))), h: Math.max(1, px * lines.length) };
  }

  // The CSS font whose line (ascent + descent) is px tall, the way the
  // desktop sizes its text, and where the baseline sits in that line.
  fontFor(px, bold) {
    const family = bold ? FONT_FAMILY.bold : FONT_FAMILY.regular;
    let r = this.lineRatio.get(family);
    if (!r) {
      const ctx = this.ctx2d;
      ctx.font = `100px ${family}, sans-serif`;
      const m = ctx.measureText("Hg");
      const asc = m.fontBoundingBoxAscent ?? 92.8, desc = m.fontBoundingBoxDescent ?? 23.6;
      r = { height: (asc + desc) / 100, ascent: asc / 100 };
      this.lineRatio.set(family, r);
    }
    const size = px / r.height;
    const extra = bold ? EXTRA_FAMILY.bold : EXTRA_FAMILY.regular;
    return { css: `${size}px ${family}, ${extra}, sans-serif`, ascent: size * r.ascent };
  }

  // Hands a painted texture (null: a blank one) to the drawing.
  upload(id, source) {
    ++this.made;
    this.gpu.texture(id, source);
  }

  // Called before each game frame: paints queued textures for a few
  // milliseconds (at least one), then opens the frame's own painting budget.
  // A big picture is painted a band at a time and stays at the queue's head
  // until its last band is in.
  beforeFrame(budgetMs = PAINT_BETWEEN_FRAMES_MS) {
    const t0 = performance.now();
    for (let n = 0; this.queue.length; ++n) {
      const [id, entry] = this.queue[0];
      const gone = this.textures.get(id) !== entry || this.gpu.lost;
      // The next one is started only where it fits in what is left, by the
      // cost per pixel seen so far (the first always is, so the queue moves):
      // one started near the end overran the budget by a whole band.
      if (!gone && n > 0 && performance.now() - t0 + this.costMs(entry) > budgetMs) break;
      if (gone || this.fillSome(id, entry)) {
        this.queue.shift();
        --this.pending;
      }
    }
    this.spentMs = 0;
  }

  // Whether a recipe is painted in bands: a picture of more than BAND_PIXELS.
  banded(recipe, w, h) {
    return recipe.kind === "image" && w * h > BAND_PIXELS;
  }

  // Rows in one band of a picture w pixels wide.
  bandRows(w) {
    return Math.max(16, Math.floor(BAND_PIXELS / w));
  }

  // What painting the next part of a queued entry should take (0 while its
  // size is not known: a text, or a picture still decoding).
  costMs(entry) {
    const { img, w, h } = this.pictureOf(entry);
    if (!img || !w || !h) return 0;
    const rows = this.banded(entry.recipe, w, h) ? Math.min(this.bandRows(w), h - (entry.band ?? 0)) : h;
    return w * rows * this.msPerPixel;
  }

  // A queued entry's decoded picture (null for a text, or a picture still
  // decoding) and the size it is painted at.
  pictureOf(entry) {
    const img = entry.recipe.kind === "image" ? this.pictures?.get(entry.recipe.path) : null;
    return { img, w: entry.recipe.w || img?.width, h: entry.recipe.h || img?.height };
  }

  // Keeps the cost per pixel up to date with a painting just timed.
  learn(ms, pixels) {
    if (pixels >= 4096) this.msPerPixel = 0.7 * this.msPerPixel + 0.3 * (ms / pixels);
  }

  // Paints the next part of a queued entry: the whole of it, or its next band.
  // True once it is all painted (or cannot be).
  fillSome(id, entry) {
    const { img, w, h } = this.pictureOf(entry);
    if (!img || !this.banded(entry.recipe, w, h)) {
      this.fill(id, entry);
      return true;
    }
    const t0 = performance.now();
    const y = entry.band ?? 0;
    const c = this.paint(entry.recipe, y, this.bandRows(w));
    const last = y + c.height >= h;
    this.gpu.texturePart(id, w, h, y, c, last);
    this.learn(performance.now() - t0, w * c.height);
    entry.band = last ? undefined : y + c.height;
    if (last) {
      entry.w = w;
      entry.h = h;
      ++this.made;
    }
    return last;
  }

  // Whether a texture of this many pixels is painted inside the frame now.
  fits(pixels) {
    return this.spentMs + pixels * this.msPerPixel <= PAINT_IN_FRAME_MS;
  }

  // Paints an entry's recipe into texture id, timing it.
  fill(id, entry) {
    const t0 = performance.now();
    const source = this.paint(entry.recipe);
    if (!source) return false;
    entry.w = source.width;
    entry.h = source.height;
    this.upload(id, source);
    const ms = performance.now() - t0;
    this.spentMs += ms;
    this.learn(ms, entry.w * entry.h);
    return true;
  }

  // A blank texture of the given size that is painted from the queue.
  later(recipe, w, h) {
    const id = this.nextId++;
    const entry = { recipe, w, h };
    this.upload(id, null);
    this.textures.set(id, entry);
    ++this.pending;
    this.queue.push([id, entry]);
    return id;
  }

  // A texture painted now when it fits in the frame, else queued (a picture
  // painted in bands always is).
  add(recipe, w, h) {
    if (!this.fits(w * h) || this.banded(recipe, w, h)) return this.later(recipe, w, h);
    const entry = { recipe, w, h };
    const id = this.nextId++;
    if (!this.fill(id, entry)) return 0;
    this.textures.set(id, entry);
    return id;
  }

  // A picture's texture. One still decoding gets its id at once and is blank
  // until the picture is in (a frame or two; it is decoded next).
  picture(recipe) {
    const { path } = recipe;
    if (!this.pictures || !this.pictures.has(path)) {
      if (!this.warned.has(path)) console.warn(`gl: no picture ${path} in the pack`);
      this.warned.add(path);
      return 0;
    }
    const img = this.pictures.get(path);
    if (img) return this.add(recipe, recipe.w || img.width, recipe.h || img.height);
    const id = this.nextId++;
    const entry = { recipe, w: recipe.w, h: recipe.h };
    this.upload(id, null);
    this.textures.set(id, entry);
    ++this.pending;
    this.pictures.want(path).then((img) => {
      // Decoded: painted from the queue before one of the next frames.
      if (this.textures.get(id) === entry && img && !this.gpu.lost) this.queue.push([id, entry]);
      else --this.pending;
    });
    return id;
  }

  image(path, w, h) {
    return this.picture({ kind: "image", path, w: Math.max(1, Math.round(w)), h: Math.max(1, Math.round(h)) });
  }

  png(path) {
    // Drawn at the picture's own size (0 x 0 means "as decoded").
    return this.picture({ kind: "image", path, w: 0, h: 0 });
  }

  // A text texture; returns [id, width, height].
  text(str, px, bold, align) {
    px = Math.max(1, Math.round(px));
    const recipe = { kind: "text", lines: str.split("\n"), px, bold: !!bold, align };
    const { w, h } = this.layout(recipe);
    const id = this.add(recipe, w, h);
    const e = this.textures.get(id);
    return e ? [id, e.w, e.h] : [0, 0, 0];
  }

  free(id) {
    if (!this.textures.has(id)) return;
    this.gpu.free(id);
    this.textures.delete(id);
  }
}
