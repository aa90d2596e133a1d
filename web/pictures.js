// The pack's pictures (SVG and PNG). A picture the game asks for is decoded
// next, two to a task of their own, so neither the game's frame nor any one
// task of the page waits for a whole scene's pictures; the rest are decoded in
// the background once the first scene is drawn, a few each frame (decoding
// them all at once would hold the frames back by a few hundred milliseconds).

export class Pictures {
  // files: Map of asset path -> bytes.
  constructor(files, perFrame = 3) {
    this.entries = new Map();
    for (const [path, bytes] of files) {
      const svg = path.endsWith(".svg");
      if (!svg && !path.endsWith(".png")) continue;
      const e = { bytes, svg, img: null, state: "waiting", promise: null, resolve: null };
      e.promise = new Promise((r) => { e.resolve = r; });
      this.entries.set(path, e);
    }
    this.asked = []; // pictures the game asked for, to decode next
    this.queue = [...this.entries.keys()];
    this.perFrame = perFrame;
    this.background = false;
    this.left = this.entries.size;
    this.allDone = new Promise((resolve) => { this.resolveAll = resolve; });
    if (this.left === 0) this.resolveAll();
  }

  has(path) { return this.entries.has(path); }

  // The decoded picture, or null while it is still decoding (or failed).
  get(path) {
    const e = this.entries.get(path);
    return e && e.state === "ready" ? e.img : null;
  }

  // Lets the background decoding begin; resolves when every picture is done.
  start() {
    this.background = true;
    return this.allDone;
  }

  // Called once a frame: starts the next few background decodes.
  tick() {
    if (!this.background) return;
    for (let n = 0; n < this.perFrame && this.queue.length;) {
      const path = this.queue.shift();
      const e = this.entries.get(path);
      if (e.state === "waiting") {
        this.decode(path, e);
        ++n;
      }
    }
  }

  // Resolves to the decoded picture (null when it cannot be decoded), decoding
  // it next if it has not started yet.
  want(path) {
    const e = this.entries.get(path);
    if (!e) return Promise.resolve(null);
    if (e.state === "waiting") {
      e.state = "asked";
      this.asked.push(path);
      this.pump();
    }
    return e.promise;
  }

  // Starts the asked-for decodes, two a task.
  pump() {
    if (this.pumping) return;
    this.pumping = true;
    setTimeout(() => {
      this.pumping = false;
      for (let n = 0; n < 2 && this.asked.length; ++n) {
        const path = this.asked.shift();
        this.decode(path, this.entries.get(path));
      }
      if (this.asked.length) this.pump();
    }, 0);
  }

  decode(path, e) {
    e.state = "decoding";
    const blob = new Blob([e.bytes], { type: e.svg ? "image/svg+xml" : "image/png" });
    let job;
    if (e.svg) {
      const img = new Image();
      const url = URL.createObjectURL(blob);
      img.src = url;
      job = img.decode().then(() => img).finally(() => URL.revokeObjectURL(url));
    } else {
      job = createImageBitmap(blob);
    }
    job.then(
      (img) => {
        e.img = img;
        e.state = "ready";
        return img;
      },
      () => {
        console.warn(`gemfall: cannot decode the picture ${path}`);
        e.state = "failed";
        return null;
      }).then((img) => {
      e.resolve(img);
      if (--this.left === 0) this.resolveAll();
    });
  }
}
