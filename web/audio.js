// The page's sound: Web Audio for the effects (WAV) and the music (MP3).
// Browsers keep audio locked until the player touches the page: until then a
// looping play (the music) is remembered and starts at the first tap, and
// one-shot effects are dropped.

export class AudioOut {
  // files: Map of asset path -> bytes (Uint8Array) holding every sound.
  constructor(files) {
    this.files = files;
    this.buffers = new Map(); // path -> AudioBuffer | Promise<AudioBuffer|null>
    this.channels = new Map(); // ch -> { path, volume, loop, source, gain, started }
    this.nextCh = 1;
    this.paused = false;
    this.stopped = false;
    this.unlocked = false;
    const Ctx = globalThis.AudioContext || globalThis.webkitAudioContext;
    this.ctx = Ctx ? new Ctx({ latencyHint: "interactive" }) : null;
    if (!this.ctx) return;
    this.master = this.ctx.createGain();
    this.master.connect(this.ctx.destination);
    this.ctx.addEventListener("statechange", () => {
      if (this.ctx.state === "running") this.onRunning();
    });
    if (this.ctx.state === "running") this.unlocked = true;
  }

  // Decodes every sound of the pack in the background.
  preload() {
    if (!this.ctx) return;
    for (const path of this.files.keys())
      if (/\.(wav|mp3|ogg)$/i.test(path)) this.decode(path);
  }

  decode(path) {
    if (this.buffers.has(path)) return this.buffers.get(path);
    const bytes = this.files.get(path);
    if (!bytes || !this.ctx) return Promise.resolve(null);
    const copy = bytes.slice().buffer; // decodeAudioData takes the buffer over
    const p = this.ctx.decodeAudioData(copy).then(
      (buf) => (this.buffers.set(path, buf), buf),
      (err) => {
        console.warn(`audio: cannot decode ${path}: ${err && err.message ? err.message : err}`);
        this.buffers.set(path, null);
        return null;
      });
    this.buffers.set(path, p);
    return p;
  }

  // Called on the player's first gestures until the context runs.
  unlock() {
    if (!this.ctx || this.ctx.state === "running" || this.paused || this.stopped) return;
    this.resuming = true;
    this.ctx.resume().catch(() => {}).finally(() => { this.resuming = false; });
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
    if (!this.ctx || this.stopped || !this.files.has(path)) return -1;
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
