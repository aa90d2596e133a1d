// The page's input: Pointer Events (mouse and touch alike, one pointer at a
// time), the keys and gamepads the game knows, the browser's back button as
// the back key, and the page's focus.

export const KEY = { up: 1, down: 2, left: 3, right: 4, confirm: 5, back: 6 };

const KEYBOARD = {
  ArrowUp: KEY.up, KeyW: KEY.up,
  ArrowDown: KEY.down, KeyS: KEY.down,
  ArrowLeft: KEY.left, KeyA: KEY.left,
  ArrowRight: KEY.right, KeyD: KEY.right,
  Enter: KEY.confirm, NumpadEnter: KEY.confirm, Space: KEY.confirm,
  Escape: KEY.back, BrowserBack: KEY.back,
};

// Standard gamepad layout: 0 A, 1 B, 8 Back/Select, 12-15 the d-pad.
const PAD_BUTTONS = [[0, KEY.confirm], [1, KEY.back], [8, KEY.back],
  [12, KEY.up], [13, KEY.down], [14, KEY.left], [15, KEY.right]];
const STICK_ON = 0.6, STICK_OFF = 0.4;

// game: { pointer(kind, x, y), key(code, down), focus(active, shown) }; onGesture is
// called on each of the player's gestures (audio unlock).
export class Input {
  constructor(canvas, game, onGesture) {
    this.canvas = canvas;
    this.game = game;
    this.onGesture = onGesture;
    this.active = null; // the pointerId being followed
    this.last = [0, 0]; // its last position
    this.padKeys = new Set();
    this.stick = { x: 0, y: 0 };
    this.focused = true;
    this.shown = true;
    this.historyArmed = false;
    this.onOwnEntry = false; // the page's current history entry is the one it pushed
    this.wantsEntry = false; // a back press used it up; pushed again if the game goes on
    this.attach();
  }

  pos(e) {
    const r = this.canvas.getBoundingClientRect();
    this.last = [e.clientX - r.left, e.clientY - r.top];
    return this.last;
  }

  attach() {
    const c = this.canvas;
    const on = (target, type, fn, opts) => target.addEventListener(type, fn, opts);
    on(c, "pointerdown", (e) => {
      this.gesture();
      if (this.active !== null || (e.pointerType === "mouse" && e.button !== 0)) return;
      this.active = e.pointerId;
      try { c.setPointerCapture(e.pointerId); } catch { /* the pointer is gone already */ }
      this.game.pointer(0, ...this.pos(e));
      e.preventDefault();
    });
    on(c, "pointermove", (e) => {
      if (e.pointerId !== this.active) return;
      // Moves that the browser coalesced into this event arrive in order.
      const events = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
      for (const ev of events.length ? events : [e]) this.game.pointer(1, ...this.pos(ev));
      e.preventDefault();
    });
    const lift = (kind) => (e) => {
      if (kind === 2) this.gesture();
      if (e.pointerId !== this.active) return;
      this.active = null;
      this.game.pointer(kind, ...this.pos(e));
      e.preventDefault();
    };
    on(c, "pointerup", lift(2));
    on(c, "pointercancel", lift(3));
    on(c, "lostpointercapture", (e) => {
      if (e.pointerId === this.active) lift(3)(e);
    });
    // No scrolling, zooming, selection or menus over the game.
    for (const type of ["contextmenu", "selectstart", "dragstart", "dblclick", "gesturestart"])
      on(c, type, (e) => e.preventDefault());
    on(document, "touchmove", (e) => e.preventDefault(), { passive: false });
    on(document, "touchend", () => this.gesture(), { passive: true });
    on(document, "wheel", (e) => { if (e.ctrlKey) e.preventDefault(); }, { passive: false });

    on(window, "keydown", (e) => {
      this.gesture();
      const code = KEYBOARD[e.code] ?? KEYBOARD[e.key];
      if (!code) return;
      e.preventDefault();
      if (!e.repeat) this.game.key(code, 1);
    });
    on(window, "keyup", (e) => {
      const code = KEYBOARD[e.code] ?? KEYBOARD[e.key];
      if (!code) return;
      e.preventDefault();
      this.game.key(code, 0);
    });

    // The browser's back button: the history entry of our own is popped and
    // the game gets the back key. The entry comes back after the game's next
    // frame only if the game goes on (rearm); on the home screen the back key
    // ends the game, and the page then leaves as the browser's back would.
    on(window, "popstate", () => {
      if (!this.onOwnEntry) return;
      this.onOwnEntry = false;
      this.wantsEntry = true;
      this.game.key(KEY.back, 1);
      this.game.key(KEY.back, 0);
    });

    // `shown`: the page can be seen (a window that only lost focus still is).
    const focus = (active, shown = document.visibilityState === "visible") => {
      if (active === this.focused && shown === this.shown) return;
      this.focused = active;
      this.shown = shown;
      if (!active && this.active !== null) {
        // A press must not stay held when its release happens elsewhere.
        this.active = null;
        this.game.pointer(3, ...this.last); // a cancel: the press ends and fires nothing
      }
      this.game.focus(active, shown);
    };
    on(document, "visibilitychange", () => focus(document.visibilityState === "visible"));
    on(window, "blur", () => focus(false));
    on(window, "focus", () => focus(document.visibilityState === "visible"));
    on(window, "pagehide", () => focus(false, false));
    on(window, "pageshow", () => focus(document.visibilityState === "visible"));
  }

  // Every gesture: unlocks audio; the first one also arms the back button
  // (browsers skip history entries made before the player touched the page).
  gesture() {
    this.onGesture();
    if (!this.historyArmed) {
      this.historyArmed = true;
      this.pushEntry();
    }
  }

  pushEntry() {
    history.pushState({ gemfall: true }, "");
    this.onOwnEntry = true;
    this.wantsEntry = false;
  }

  // After each frame of a running game: a back press the game took as "go
  // back one screen" gets its history entry again, for the next press.
  rearm() {
    if (this.wantsEntry) this.pushEntry();
  }

  // The game has ended: no entry of ours is left in the way, so the browser's
  // back leaves the page (from the page's own entry, back goes to the page
  // before it). False when there is nowhere to go back to.
  leave() {
    this.wantsEntry = false;
    const steps = this.onOwnEntry ? 2 : 1;
    this.onOwnEntry = false;
    if (history.length <= steps) return false;
    history.go(-steps);
    return true;
  }

  // Gamepads are polled once a frame; a key is sent when it changes.
  pollGamepads() {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    const held = new Set();
    for (const pad of pads) {
      if (!pad || !pad.connected) continue;
      for (const [b, code] of PAD_BUTTONS) if (pad.buttons[b] && pad.buttons[b].pressed) held.add(code);
      const [x = 0, y = 0] = pad.axes;
      const axis = (v, was) => (Math.abs(v) > (was ? STICK_OFF : STICK_ON) ? Math.sign(v) : 0);
      const sx = axis(x, this.stick.x), sy = axis(y, this.stick.y);
      this.stick = { x: sx, y: sy };
      if (sx < 0) held.add(KEY.left);
      if (sx > 0) held.add(KEY.right);
      if (sy < 0) held.add(KEY.up);
      if (sy > 0) held.add(KEY.down);
    }
    if (held.size) this.gesture();
    for (const code of held) if (!this.padKeys.has(code)) this.game.key(code, 1);
    for (const code of this.padKeys) if (!held.has(code)) this.game.key(code, 0);
    this.padKeys = held;
  }
}
