// Playing the real game in the page as a player does: taps on the objects the
// game's "where" dump places, swaps by dragging a jewel onto its neighbour,
// and a small player that wins a level by its own swaps.
import { dump, sleep, waitDump, waitScene } from "./lib.mjs";

const W = 7, H = 9;

// Canvas-relative CSS positions of active objects, from the "where" dump.
export async function where(page) {
  const d = await dump(page, "where");
  return d ? d.objects : [];
}

async function canvasOrigin(page) {
  return page.evaluate(() => {
    const r = document.getElementById("game").getBoundingClientRect();
    return [r.left, r.top];
  });
}

// Touch (phone) or click (desktop) at a canvas-relative CSS position.
export async function tapAt(page, x, y) {
  const [ox, oy] = await canvasOrigin(page);
  if (page.viewport().hasTouch) await page.touchscreen.tap(ox + x, oy + y);
  else await page.mouse.click(ox + x, oy + y);
}

// Waits for an object with a hit area named `name` that stands still and
// inside the canvas, then taps it.
export async function tapObject(page, name, timeout = 15000) {
  const t0 = Date.now();
  let last = null;
  const size = await page.evaluate(() => {
    const r = document.getElementById("game").getBoundingClientRect();
    return [r.width, r.height];
  });
  for (;;) {
    const o = (await where(page)).find((e) => e.name === name && e.hit);
    const inside = o && o.x >= 0 && o.y >= 0 && o.x <= size[0] && o.y <= size[1];
    if (inside && last && Math.abs(o.x - last.x) < 0.5 && Math.abs(o.y - last.y) < 0.5) {
      await tapAt(page, o.x, o.y);
      return o;
    }
    last = inside ? o : null;
    if (Date.now() - t0 > timeout) {
      const hits = (await where(page)).filter((e) => e.hit).map((e) => `${e.name}@${Math.round(e.x)},${Math.round(e.y)}`);
      throw new Error(`no still, visible "${name}" to tap; hit areas: ${hits.join(" ")}`);
    }
    await sleep(100);
  }
}

// Taps `name` until `done()` holds: a screen that is still opening may not
// take the first tap (its buttons scale in), a player just taps again.
export async function tapUntil(page, name, done, label, tries = 4) {
  for (let i = 0; i < tries; ++i) {
    await tapObject(page, name, 20000);
    const t0 = Date.now();
    while (Date.now() - t0 < 3000) {
      if (await done()) return;
      await sleep(100);
    }
  }
  throw new Error(`tapping ${name} never gave ${label}`);
}

// The interstitial ad (a stand-in panel) shows when it has loaded; a player
// closes it. Returns whether there was one.
export async function closeAd(page, wait = 3000) {
  const t0 = Date.now();
  while (Date.now() - t0 < wait) {
    if ((await where(page)).some((o) => o.name === "Close" && o.hit)) {
      await tapObject(page, "Close");
      await waitDump(page, "where", (d) => !d.objects.some((o) => o.name === "Close" && o.hit), "the ad to close");
      return true;
    }
    await sleep(100);
  }
  return false;
}

// Home -> Arcade -> (the stand-in interstitial, closed) -> world 1 -> its level map.
export async function openLevelMap(page, world = 1) {
  await waitScene(page, "HomeScene");
  await tapObject(page, "Arcade");
  await waitScene(page, "WorldSelect");
  await closeAd(page);
  await tapObject(page, `World${world}`);
  return waitScene(page, "MapSelect");
}

// The board dump's rows are listed from the top row down.
export const at = (rows, x, y) => rows[H - 1 - y][x];

// Canvas positions of the board's cells, by "x,y".
export async function cellPlaces(page) {
  const places = new Map();
  for (const o of await where(page))
    if (o.name === "Cell(Clone)" && o.parent === "Board") places.set(`${Math.round(o.local[0])},${Math.round(o.local[1])}`, [o.x, o.y]);
  return places;
}

// Every swap of two neighbouring jewels that makes a run of three or more,
// with what it would clear: [{ a: [x, y], b: [x, y], cells: [[x, y], ...] }].
export function swaps(board) {
  const playable = (x, y) => x >= 0 && y >= 0 && x < W && y < H && at(board.map, x, y) > 0 &&
    at(board.map, x, y) % 10 !== 4 && at(board.types, x, y) !== null && !at(board.moving, x, y);
  const out = [];
  for (let y = 0; y < H; ++y) {
    for (let x = 0; x < W; ++x) {
      for (const [dx, dy] of [[1, 0], [0, 1]]) {
        const bx = x + dx, by = y + dy;
        if (!playable(x, y) || !playable(bx, by)) continue;
        const t = (px, py) => {
          if (px === x && py === y) return at(board.types, bx, by);
          if (px === bx && py === by) return at(board.types, x, y);
          return playable(px, py) ? at(board.types, px, py) : null;
        };
        const cleared = new Set();
        // A colour bomb swapped with a jewel sweeps away that jewel's colour.
        const ta = at(board.types, x, y), tb = at(board.types, bx, by);
        if ((ta === 9 && tb <= 6) || (tb === 9 && ta <= 6) || (ta === 9 && tb === 9)) {
          const colour = ta === 9 ? tb : ta;
          for (let cy = 0; cy < H; ++cy)
            for (let cx = 0; cx < W; ++cx) if (playable(cx, cy) && at(board.types, cx, cy) === colour) cleared.add(`${cx},${cy}`);
          cleared.add(`${x},${y}`);
          cleared.add(`${bx},${by}`);
        }
        for (const [sx, sy] of [[x, y], [bx, by]]) {
          const type = t(sx, sy);
          if (type === null || type > 6) continue;
          for (const [ux, uy] of [[1, 0], [0, 1]]) {
            const run = [[sx, sy]];
            for (let k = 1; t(sx + ux * k, sy + uy * k) === type; ++k) run.push([sx + ux * k, sy + uy * k]);
            for (let k = 1; t(sx - ux * k, sy - uy * k) === type; ++k) run.push([sx - ux * k, sy - uy * k]);
            if (run.length >= 3) for (const c of run) cleared.add(c.join(","));
          }
        }
        if (cleared.size) out.push({ a: [x, y], b: [bx, by], cells: [...cleared].map((s) => s.split(",").map(Number)) });
      }
    }
  }
  return out;
}

// The swap a player going for the win would make: under the star piece when
// it is on the board, else over cells that still have layers.
export function bestSwap(board) {
  const all = swaps(board);
  if (!all.length) return null;
  const star = board.starwin_pos;
  const score = (s) => {
    let v = 0;
    for (const [x, y] of s.cells) {
      if (star && x === star[0] && y < star[1]) v += 100;
      const layers = at(board.cell_types, x, y);
      if (layers !== null && layers > 0) v += 10;
      v += 1;
    }
    return v;
  };
  return all.reduce((best, s) => (score(s) > score(best) ? s : best));
}

// Drags the jewel at cell a onto its neighbour b with real touch or mouse moves.
export async function dragSwap(page, a, b) {
  const places = await cellPlaces(page);
  const pa = places.get(a.join(",")), pb = places.get(b.join(","));
  if (!pa || !pb) throw new Error(`no cell at ${a} or ${b}`);
  const [ox, oy] = await canvasOrigin(page);
  const [x0, y0] = [ox + pa[0], oy + pa[1]], [x1, y1] = [ox + pb[0], oy + pb[1]];
  const touch = page.viewport().hasTouch;
  if (touch) await page.touchscreen.touchStart(x0, y0);
  else {
    await page.mouse.move(x0, y0);
    await page.mouse.down();
  }
  await sleep(60);
  const steps = 5;
  for (let i = 1; i <= steps; ++i) {
    const x = x0 + ((x1 - x0) * i) / steps, y = y0 + ((y1 - y0) * i) / steps;
    if (touch) await page.touchscreen.touchMove(x, y);
    else await page.mouse.move(x, y);
    await sleep(30);
  }
  if (touch) await page.touchscreen.touchEnd();
  else await page.mouse.up();
}

// The board at rest: the play has started, no jewel moves, input is open.
// At rest as the game's keeper sees it too (no drop pass pending), so a page
// left now keeps exactly this board.
export const settled = (d) => d.scene === "PlayScene" && d.flags && !d.flags.down && d.flags.isRun &&
  d.flags.at_rest !== false &&
  d.board_x !== null && Math.abs(d.board_x - -2.87) < 0.01 &&
  d.moving.every((row) => row.every((m) => m !== true)) && swaps(d).length > 0;

export async function waitSettled(page, timeout = 20000) {
  // Twice in a row a little apart, so a drop pass about to start is not missed.
  const t0 = Date.now();
  for (;;) {
    const d = await waitDump(page, "board", (b) => settled(b) || b.flags.IsWin || b.flags.IsLose, "a board at rest", timeout);
    if (d.flags.IsWin || d.flags.IsLose) return d;
    await sleep(250);
    const again = await dump(page, "board");
    if (settled(again) && again.score === d.score) return again;
    if (Date.now() - t0 > timeout) throw new Error("the board never came to rest");
  }
}

// Plays `count` swaps that score, each on a board at rest; returns the board
// at rest after the last.
export async function scoreSwaps(page, count) {
  let board = await waitSettled(page);
  for (let n = 0; n < count; ++n) {
    const s = bestSwap(board);
    const before = board.score;
    await dragSwap(page, s.a, s.b);
    await waitDump(page, "board", (d) => d.score > before, "the swap to score");
    board = await waitSettled(page);
  }
  return board;
}

// Plays swaps until the level is won; returns the last board dump.
export async function winLevel(page, { maxSwaps = 120, log = () => {} } = {}) {
  for (let n = 0; n < maxSwaps; ++n) {
    const d = await waitSettled(page, 30000);
    if (d.flags.IsWin) return d;
    if (d.flags.IsLose) throw new Error(`the level was lost after ${n} swaps (score ${d.score})`);
    const s = bestSwap(d);
    log(`swap ${n}: ${s.a} <-> ${s.b}, cells left ${d.cells_left}, star ${JSON.stringify(d.starwin_pos)}`);
    await dragSwap(page, s.a, s.b);
    await sleep(300);
    const after = await dump(page, "board");
    if (after.flags.IsWin) return after;
  }
  throw new Error(`not won after ${maxSwaps} swaps`);
}

