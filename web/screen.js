// What the game asks of the device's screen: the safe-area insets (a notch,
// the status bar, rounded corners) it keeps its buttons inside, the display
// kept awake during a level, and a short buzz on a blast or a win.

// env(safe-area-inset-*) can only be read through CSS: a hidden probe takes
// them as its padding.
export class SafeArea {
  constructor(doc = document) {
    this.probe = doc.createElement("div");
    this.probe.setAttribute("aria-hidden", "true");
    this.probe.style.cssText =
      "position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;" +
      "padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) " +
      "env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px);";
    doc.body.appendChild(this.probe);
  }

  // [top, right, bottom, left] in CSS pixels.
  insets() {
    const s = getComputedStyle(this.probe);
    return ["paddingTop", "paddingRight", "paddingBottom", "paddingLeft"].map((k) => parseFloat(s[k]) || 0);
  }
}

// The Screen Wake Lock: held while the game asks for it and the page is
// shown. The browser lets go of it when the page is hidden, so it is asked
// for again when the page comes back.
export class WakeLock {
  constructor(nav = navigator, doc = document) {
    this.nav = nav;
    this.doc = doc;
    this.wanted = false;
    this.lock = null;
    this.asking = false;
    doc.addEventListener("visibilitychange", () => this.sync());
  }

  want(on) {
    this.wanted = !!on;
    this.sync();
  }

  held() {
    return this.lock !== null && !this.lock.released;
  }

  async sync() {
    if (this.asking) return;
    if (this.wanted && !this.held() && this.doc.visibilityState === "visible" && this.nav.wakeLock) {
      this.asking = true;
      try {
        const lock = await this.nav.wakeLock.request("screen");
        this.lock = lock;
        lock.addEventListener("release", () => {
          if (this.lock === lock) this.lock = null;
        });
      } catch (err) {
        // Refused (a low battery, a page without focus): the screen may dim.
        console.info(`gemfall: the screen may dim (${err.message})`);
      } finally {
        this.asking = false;
      }
      // The level may have ended while the browser was answering.
      if (!this.wanted && this.lock) this.sync();
    } else if (!this.wanted && this.lock) {
      const lock = this.lock;
      this.lock = null;
      await lock.release();
    }
  }
}

// A buzz where the device can (navigator.vibrate is missing on iPhones).
export function vibrate(ms, nav = navigator) {
  if (typeof nav.vibrate === "function") nav.vibrate(ms);
}
