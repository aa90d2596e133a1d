// The page's sound: Web Audio for the effects (WAV) and the music (MP3).
// Browsers keep audio locked until the player touches the page: until then a
// looping play (the music) is remembered and starts at the first tap, and
// one-shot effects are dropped. The music may come after the rest (a second
// pack): a play asked for before it is in starts when it arrives. A browser
// that cannot make sound at all (no output device) leaves the game silent,
// with one line in the console that says so. The AudioContext itself is made
// at the player's first gesture: making one costs the page a long moment
// (the audio thread starts), and before a gesture it could not play anyway.

export class AudioOut {
  // files: Map of asset path -> bytes (Uint8Array) holding the sounds;
  // later: paths whose bytes come afterwards through arrive().
  constructor(files, later = []) {
    this.files = files;
    this.coming = new Map(); // path -> { promise, resolve } until its bytes arrive
    for (const path of later) {
      let resolve;
      const promise = new Promise((r) => { resolve = r; });
      this.coming.set(path, { promise, resolve });
    }
    this.buffers = new Map(); // path -> AudioBuffer | Promise<AudioBuffer|null>
    this.channels = new Map(); // ch -> { path, volume, loop, source, gain, started }
    this.nextCh = 1;
    this.paused = false;
    this.stopped = false;
    this.unlocked = false;
    this.Ctx = globalThis.AudioContext || globalThis.webkitAudioContext;
    this.ctx = null;
    if (!this.Ctx) this.silent("this browser has no Web Audio");
  }

  // Makes the context (once); false when the browser cannot.
  open() {
    if (this.ctx) return true;
    if (!this.Ctx || this.failed) return false;
    try {
      this.ctx = new this.Ctx({ latencyHint: "interactive" });
    } catch (err) {
      this.failed = true;
      this.silent(err);
      return false;
    }
    this.master = this.ctx.createGain();
    this.master.connect(this.ctx.destination);
    this.ctx.addEventListener("statechange", () => {
      if (this.ctx.state === "running") this.onRunning();
    });
    if (this.ctx.state === "running") this.onRunning();
    if (this.wantPreload) this.preload();
    return true;
  }

  // Decodes every sound of the pack in the background (once there is a context).
  preload() {
    this.wantPreload = true;
    if (!this.ctx) return;
    for (const path of this.files.keys())
      if (/\.(wav|mp3|ogg)$/i.test(path)) this.decode(path);
  }

  // The bytes of the second pack: every path it was to bring resolves (to
  // null when the pack did not come).
  arrive(files) {
    for (const [path, bytes] of files) this.files.set(path, bytes);
    for (const [path, c] of this.coming) c.resolve(files.get(path) || null);
    this.coming.clear();
  }

  bytes(path) {
    const c = this.coming.get(path);
    return c ? c.promise : Promise.resolve(this.files.get(path) || null);
  }

  decode(path) {
    if (this.buffers.has(path)) return this.buffers.get(path);
    if (!this.ctx) return Promise.resolve(null);
    const p = this.bytes(path).then((bytes) => {
      if (!bytes || !bytes.length) return null;
      const copy = bytes.slice().buffer; // decodeAudioData takes the buffer over
      return this.ctx.decodeAudioData(copy).then((buf) => buf, (err) => {
        console.warn(`audio: cannot decode ${path}: ${err && err.message ? err.message : err}`);
        return null;
      });
    }).then((buf) => (this.buffers.set(path, buf), buf));
    this.buffers.set(path, p);
    return p;
  }

  // Says once that the game goes on without sound, and why.
  silent(why) {
    if (this.saidSilent) return;
    this.saidSilent = true;
    console.warn(`audio: no sound in this browser (${why && why.message ? why.message : why}); the game plays silently`);
  }

  // Called on the player's first gestures until the context runs.
  unlock() {
    if (this.paused || this.stopped || !this.open() || this.ctx.state === "running") return;
    this.resuming = true;
    this.ctx.resume().catch((err) => this.silent(err)).finally(() => { this.resuming = false; });
    // A context that neither runs nor refuses has no output to run on.
    clearTimeout(this.startTimer);
    this.startTimer = setTimeout(() => {
      if (this.ctx.state !== "running" && !this.paused) this.silent(`the audio output stays ${this.ctx.state}`);
    }, 3000);
  }

  onRunning() {
    this.unlocked = true;
    for (const [ch, c] of this.channels) {
      if (c.started) continue;
      // Effects asked for while sound was suspended are stale by now.
      if (!c.loop && performance.now() - c.asked > 250) this.channels.delete(ch);
      else this.start(ch, c);
    }
  }

  get running() { return !!this.ctx && this.ctx.state === "running"; }

  play(path, volume, loop) {
    if (!this.Ctx || this.failed || this.stopped || !this.files.has(path)) return -1;
    // An effect asked for by the very tap that unlocks sound still plays.
    if (!this.unlocked && !loop && !this.resuming) return -1;
    const ch = this.nextCh++;
    const c = { path, volume, loop: !!loop, source: null, gain: null, started: false, ended: false, asked: performance.now() };
    this.channels.set(ch, c);
    if (this.running) this.start(ch, c);
    return ch;
  }

  start(ch, c) {
    const buf = this.buffers.get(c.path);
    if (!(buf instanceof AudioBuffer)) {
      if (buf === null) {
        this.channels.delete(ch);
        return;
      }
      this.decode(c.path).then(() => {
        // An effect still decoding when asked for plays only if it is not late.
        if (this.channels.get(ch) !== c) return;
        if (!c.loop && performance.now() - c.asked > 250) this.channels.delete(ch);
        else if (this.running) this.start(ch, c);
      });
      return;
    }
    c.started = true;
    c.gain = this.ctx.createGain();
    c.gain.gain.value = c.volume;
    c.gain.connect(this.master);
    c.source = this.ctx.createBufferSource();
    c.source.buffer = buf;
    c.source.loop = c.loop;
    c.source.connect(c.gain);
    c.source.onended = () => {
      if (this.channels.get(ch) === c) this.channels.delete(ch);
    };
    c.source.start();
  }

  stop(ch) {
    const c = this.channels.get(ch);
    if (!c) return;
    this.channels.delete(ch);
    if (c.source) {
      c.source.onended = null;
      try { c.source.stop(); } catch { /* already stopped */ }
      c.source.disconnect();
      c.gain.disconnect();
    }
  }

  volume(ch, v) {
    const c = this.channels.get(ch);
    if (!c) return;
    c.volume = v;
    if (c.gain) c.gain.gain.value = v;
  }

  playing(ch) { return this.channels.has(ch) ? 1 : 0; }

  // The game has stopped: every channel ends, the music too, and nothing
  // starts again.
  stopAll() {
    for (const ch of [...this.channels.keys()]) this.stop(ch);
    this.stopped = true;
    if (this.ctx) this.ctx.suspend().catch(() => {});
  }

  pauseAll(paused) {
    this.paused = !!paused;
    if (!this.ctx) return;
    if (paused) this.ctx.suspend().catch(() => {});
    else if (this.unlocked && !this.stopped) this.ctx.resume().catch(() => {});
  }

  // For tests: what plays now.
  state() {
    return {
      context: this.ctx ? this.ctx.state : "none",
      channels: [...this.channels.values()].map((c) => ({ path: c.path, loop: c.loop, started: c.started, volume: c.volume })),
    };
  }
}
