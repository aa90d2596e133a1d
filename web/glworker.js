// The game's drawing off the page's thread: the page hands over its canvas
// (an OffscreenCanvas) and then, once a frame, the frame's calls, which run
// here on the same GlCore the page uses where a worker cannot draw.
import { GlCore, CONTEXT_OPTIONS } from "./gl.js";

let core = null;

// Whether WebGL2 works on an OffscreenCanvas here (the page asks before it
// hands over its canvas, which it could not take back).
function probe() {
  try {
    const gl = new OffscreenCanvas(1, 1).getContext("webgl2", CONTEXT_OPTIONS);
    if (!gl) return false;
    gl.getExtension("WEBGL_lose_context")?.loseContext();
    return true;
  } catch {
    return false;
  }
}

// One frame's calls, in the order the game made them; the buffers they came
// in go back to the page to be filled again.
function run(ops) {
  const buffers = [];
  for (const op of ops) {
    switch (op[0]) {
      case "resize": core.resize(op[1], op[2]); break;
      case "begin": core.begin(...op.slice(1)); break;
      case "draw":
        core.draw(op[1], 0, op[2], op[3], op[4]);
        buffers.push(op[1]);
        break;
      case "end": core.end(); break;
      case "tex":
        core.texture(op[1], op[2]);
        op[2]?.close();
        break;
      case "free": core.free(op[1]); break;
    }
  }
  return buffers;
}

self.onmessage = (e) => {
  const m = e.data;
  try {
    if (m.probe) {
      self.postMessage({ probe: probe() });
    } else if (m.canvas) {
      core = new GlCore(m.canvas, m.w, m.h);
      core.onRestored = () => self.postMessage({ restored: true });
    } else if (m.setup) {
      core.setup();
      self.postMessage({ ready: true });
    } else if (m.ops) {
      const buffers = run(m.ops);
      self.postMessage({ drawn: m.frame, buffers }, buffers);
    }
  } catch (err) {
    self.postMessage({ error: String(err && err.message ? err.message : err) });
  }
};
