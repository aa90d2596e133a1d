// The pack's pictures (SVG and PNG). A picture the game asks for is decoded
// next, one to a task of its own, so neither the game's frame nor any one
// task of the page waits for a whole scene's pictures. Once the first scene is
// drawn the rest are decoded in the background, each started in a task of its
// own, a few at once, outside the game's frames: a phone's slower CPU turns even a few
// decodes inside a frame into a task long enough to hold back a tap.

// Background decodes under way at once, at most.
const IN_FLIGHT = 8;
// Runs fn in a task of its own.
const later = (fn) => setTimeout(fn, 0);

// Bytes as base64, a stretch of them at a time (String.fromCharCode takes
// so many arguments at most).
function base64(bytes) {
  let s = "";
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(s);
}

export class Pictures {
  // files: Map of asset path -> bytes.
  constructor(files) {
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
    this.background = false;
    this.inFlight = 0; // background decodes under way
    this.startAsked = false;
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
    if (!this.background) {
      this.background = true;
      this.next();
    }
    return this.allDone;
  }

  // Decodes the pictures nobody asked for yet, each started in a task of its
  // own, with at most IN_FLIGHT of them decoding at once (the
  // browser parses each in a task of its own too).
  next() {
    if (this.startAsked || this.inFlight >= IN_FLIGHT) return;
    this.startAsked = true;
    later(() => {
      this.startAsked = false;
      let path;
      while ((path = this.queue.shift()) && this.entries.get(path).state !== "waiting");
      if (!path) return;
      ++this.inFlight;
      this.decode(path, this.entries.get(path)).then(() => {
        --this.inFlight;
        this.next();
      });
      this.next();
    });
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

  // Starts the asked-for decodes, one a task: a big SVG alone can take a phone
  // tens of milliseconds.
  pump() {
    if (this.pumping) return;
    this.pumping = true;
    setTimeout(() => {
      this.pumping = false;
      if (this.asked.length) {
        const path = this.asked.shift();
        this.decode(path, this.entries.get(path));
      }
      if (this.asked.length) this.pump();
    }, 0);
  }

  decode(path, e) {
    e.state = "decoding";
    let job;
    if (e.svg) {
      // A data: address, not a blob: one: making a blob's address asks the
      // browser's own process and waits for its answer, 10-30 ms a picture
      // while the browser is busy (recording a trace, drawing another page).
      const img = new Image();
      img.src = "data:image/svg+xml;base64," + base64(e.bytes);
      job = img.decode().then(() => img);
    } else {
      job = createImageBitmap(new Blob([e.bytes], { type: "image/png" }));
    }
    return job.then(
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
