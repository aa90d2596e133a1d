// The game's drawing off the page's thread: the page hands over its canvas
// (an OffscreenCanvas) and then, once a frame, the frame's calls, which run
// here on the same GlCore the page uses where a worker cannot draw.
import { GlCore, CONTEXT_OPTIONS } from "./gl.js";

let core = null;

// Whether WebGL2 works on an OffscreenCanvas here (the page asks before it
// hands over its canvas, which it could not take back).
function probe() {
  try {
    // Left to the garbage collector: losing it on purpose (WEBGL_lose_context)
    // hung a later page of the same chromium while two others were drawing.
    return !!new OffscreenCanvas(1, 1).getContext("webgl2", CONTEXT_OPTIONS);
  } catch {
    return false;
  }
}

// The frames that came since the worker last drew, drawn at its next
// animation frame: the compositor paces the worker as it paces the page, and
// the GPU (a CPU, under SwiftShader) is never handed frames faster than it
// shows them, which starved other pages' drawing. Of several frames that
// came meanwhile only the last is drawn; the textures of all are made, in order.
let waiting = [];
let asked = false;
const nextFrame = self.requestAnimationFrame ? (fn) => self.requestAnimationFrame(fn) : (fn) => setTimeout(fn, 0);

// One message's calls, in the order the game made them (without its frame's
// drawing when a later frame is waiting); the buffers they came in go back
// to the page to be filled again.
function run(ops, draw, buffers) {
  for (const op of ops) {
    switch (op[0]) {
      case "resize": core.resize(op[1], op[2]); break;
      case "begin": if (draw) core.begin(...op.slice(1)); break;
      case "draw":
        if (draw) core.draw(op[1], 0, op[2], op[3], op[4]);
        buffers.push(op[1]);
        break;
      case "end": if (draw) core.end(); break;
      case "tex":
        core.texture(op[1], op[2]);
        op[2]?.close();
        break;
      case "part":
        core.texturePart(op[1], op[2], op[3], op[4], op[5], op[6]);
        op[5]?.close();
        break;
      case "free": core.free(op[1]); break;
    }
  }
}

// A failure goes to the page, which shows it.
const tell = (err) => self.postMessage({ error: String(err && err.message ? err.message : err) });

function drawWaiting() {
  asked = false;
  const messages = waiting;
  waiting = [];
  const last = messages.findLastIndex((m) => m.ops.some((op) => op[0] === "end"));
  const buffers = [];
  try {
    messages.forEach((m, i) => run(m.ops, i === last, buffers));
  } finally {
    self.postMessage({ drawn: messages[messages.length - 1].frame, buffers }, buffers);
  }
}

self.onmessage = (e) => {
  const m = e.data;
  try {
    if (m.probe) {
      self.postMessage({ probe: probe() });
    } else if (m.canvas) {
      core = new GlCore(m.canvas, m.w, m.h, m.shaders);
      core.onRestored = () => self.postMessage({ restored: true });
    } else if (m.setup) {
      core.setup();
      self.postMessage({ ready: true });
    } else if (m.ops) {
      waiting.push(m);
      if (!asked) {
        asked = true;
        nextFrame(() => {
          try {
            drawWaiting();
          } catch (err) {
            tell(err);
          }
        });
      }
    }
  } catch (err) {
    tell(err);
  }
};
