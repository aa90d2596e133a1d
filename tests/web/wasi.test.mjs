// The page's WASI layer under a small C++ program that uses the C library's
// file calls as the game does: files of the pack, the store's commit through a
// temporary file and a rename, listings, stat, unlink, and the mirror of /data
// in the browser's storage.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { Wasi, WasiExit, E, KEY_PREFIX } from "../../web/wasi.js";
import { scratchDir } from "./lib.mjs";

const here = dirname(fileURLToPath(import.meta.url));

function buildFixture() {
  try {
    execFileSync("clang++-16", ["--version"], { stdio: "ignore" });
  } catch {
    return null;
  }
  const out = join(scratchDir("gf-wasi-"), "files.wasm");
  execFileSync("clang++-16", [
    "--target=wasm32-wasi", "--sysroot=/usr", "-nostdinc++",
    "-isystem", "/usr/lib/llvm-16/include/wasm32-wasi/c++/v1", "-isystem", "/usr/include/wasm32-wasi",
    "-std=c++20", "-fno-exceptions", "-O2", "-mexec-model=reactor",
    "-L/usr/lib/llvm-16/lib/wasm32-wasi", "-L/usr/lib/wasm32-wasi",
    join(here, "fixture", "files.cpp"), "-o", out, "-lc++", "-lc++abi",
  ]);
  return new WebAssembly.Module(readFileSync(out));
}
const fixture = buildFixture();
const skip = fixture ? false : "clang++-16 (wasm32-wasi) is not installed";

// localStorage as a browser has it, with a quota: a setItem that would pass it
// throws QuotaExceededError and changes nothing.
class FakeStorage {
  constructor(entries = {}, quota = Infinity) {
    this.map = new Map(Object.entries(entries));
    this.quota = quota;
    this.writes = [];
  }
  get length() { return this.map.size; }
  key(i) { return [...this.map.keys()][i] ?? null; }
  getItem(k) { return this.map.has(k) ? this.map.get(k) : null; }
  used(except) {
    let n = 0;
    for (const [k, v] of this.map) if (k !== except) n += k.length + v.length;
    return n;
  }
  setItem(k, v) {
    v = String(v);
    if (this.used(k) + k.length + v.length > this.quota) {
      const err = new Error("the quota has been exceeded");
      err.name = "QuotaExceededError";
      throw err;
    }
    this.map.set(k, v);
    this.writes.push(k);
  }
  removeItem(k) { this.map.delete(k); }
}

// One run of the fixture over a fresh layer.
function start({ storage = new FakeStorage(), files = {} } = {}) {
  const lines = { out: [], err: [] };
  const wasi = new Wasi({
    args: ["files"], storage,
    files: Object.fromEntries(Object.entries(files).map(([k, v]) => [k, typeof v === "string" ? new TextEncoder().encode(v) : v])),
    stdout: (l) => lines.out.push(l), stderr: (l) => lines.err.push(l),
  });
  const inst = new WebAssembly.Instance(fixture, { wasi_snapshot_preview1: wasi.imports(fixture) });
  wasi.setMemory(inst.exports.memory);
  inst.exports._initialize();
  const x = inst.exports;
  const cstr = (s) => {
    const b = new TextEncoder().encode(s);
    const p = x.alloc(b.length);
    const m = new Uint8Array(x.memory.buffer);
    m.set(b, p);
    m[p + b.length] = 0;
    return p;
  };
  const out = () => new Uint8Array(x.memory.buffer, x.out_ptr(), x.out_len()).slice();
  const text = () => new TextDecoder().decode(out());
  const call = (name, ...args) => x[name](...args.map((a) => (typeof a === "string" ? cstr(a) : a)));
  return { wasi, storage, lines, call, out, text };
}

test("files of the pack are read whole and cannot be changed", { skip }, () => {
  const big = new Uint8Array(200000).map((_, i) => i * 7);
  const g = start({ files: { "Maps/1.txt": "1\t2\t3\n", "sprites/big.bin": big } });
  assert.equal(g.call("read_file", "/assets/Maps/1.txt"), 6);
  assert.equal(g.text(), "1\t2\t3\n");
  assert.equal(g.call("read_file", "/assets/sprites/big.bin"), big.length);
  assert.deepEqual(g.out(), big);
  assert.equal(g.call("read_file", "/assets/Maps/../Maps/./1.txt"), 6, "dot segments resolve");
  assert.equal(g.call("read_file", "/assets/Maps/2.txt"), -1);
  assert.equal(g.call("read_file", "/assets/../data/x"), -1, "no way out of a root");
  assert.notEqual(g.call("write_plain", "/assets/Maps/1.txt", "gone"), 0);
  assert.notEqual(g.call("save", "/assets/Maps/1.txt", "gone"), 0);
  assert.notEqual(g.call("unlink_path", "/assets/Maps/1.txt"), 0);
  g.call("read_file", "/assets/Maps/1.txt");
  assert.equal(g.text(), "1\t2\t3\n");
});

test("a save is mirrored to storage at its rename, and only then", { skip }, () => {
  const g = start();
  assert.equal(g.call("save", "/data/prefs.json", '{"music":1}'), 0);
  assert.equal(g.storage.getItem(KEY_PREFIX + "prefs.json"), '{"music":1}');
  assert.equal(g.storage.getItem(KEY_PREFIX + "prefs.json.tmp.1"), null, "a temporary file never reaches storage");
  assert.deepEqual(g.storage.writes, [KEY_PREFIX + "prefs.json"], "one write a commit");

  assert.equal(g.call("write_plain", "/data/notes.txt", "x"), 0);
  assert.equal(g.storage.getItem(KEY_PREFIX + "notes.txt"), null, "written and closed is not committed");
  assert.equal(g.call("read_file", "/data/notes.txt"), 1, "but it is there while the page lives");

  assert.equal(g.call("make_dir", "/data/games"), 0);
  assert.equal(g.call("make_dir", "/data/games"), 20 /* EEXIST */);
  assert.equal(g.call("save", "/data/games/slot", "\u00e9\u0001\u00ff"), 0);
  const bytes = new TextEncoder().encode("\u00e9\u0001\u00ff");
  assert.equal(g.storage.getItem(KEY_PREFIX + "games/slot"), String.fromCharCode(...bytes), "bytes as a binary string");

  // The next page finds all of it again.
  const h = start({ storage: g.storage });
  assert.equal(h.call("read_file", "/data/prefs.json"), 11);
  assert.equal(h.text(), '{"music":1}');
  assert.equal(h.call("read_file", "/data/games/slot"), bytes.length);
  assert.deepEqual(h.out(), bytes);
  assert.equal(h.call("read_file", "/data/notes.txt"), -1);
});

test("listing, stat and unlink", { skip }, () => {
  const g = start({ storage: new FakeStorage({ [KEY_PREFIX + "prefs.json"]: "{}", "other:key": "x" }) });
  g.call("make_dir", "/data/games");
  g.call("save", "/data/games/a", "1");
  g.call("write_plain", "/data/b.txt", "12345");
  assert.equal(g.call("list", "/data"), 0);
  assert.equal(g.text(), "b.txt\ngames/\nprefs.json\n");
  assert.equal(g.call("list", "/data/games"), 0);
  assert.equal(g.text(), "a\n");
  assert.equal(g.call("list", "/data/nothing"), 44 /* ENOENT */);
  // A directory listing longer than the C library's buffer comes in pieces.
  for (let i = 0; i < 150; ++i) g.call("write_plain", `/data/games/file_with_a_long_name_${String(i).padStart(3, "0")}`, "");
  assert.equal(g.call("list", "/data/games"), 0);
  assert.equal(g.text().split("\n").filter(Boolean).length, 151);

  const stats = [["/data/b.txt", "file 5"], ["/data/games", "dir"], ["/data", "dir"], ["/data/none", "none 44"],
    ["/data/b.txt/x", "none 54"]];
  for (const [path, want] of stats) {
    g.call("stat_path", path);
    assert.equal(g.text(), want, path);
  }
  assert.equal(g.call("unlink_path", "/data/prefs.json"), 0);
  assert.equal(g.storage.getItem(KEY_PREFIX + "prefs.json"), null, "an unlink removes the stored copy");
  assert.equal(g.storage.getItem("other:key"), "x", "keys of others are left alone");
  assert.equal(g.call("unlink_path", "/data/prefs.json"), 44);
  assert.equal(g.call("unlink_path", "/data/games"), 31 /* EISDIR */);
});

test("a rename that storage refuses leaves the old document, in storage and in the game", { skip }, () => {
  const old = '{"DATA":"old"}';
  const storage = new FakeStorage({ [KEY_PREFIX + "prefs.json"]: old }, 100);
  const g = start({ storage });
  const big = '{"DATA":"' + "n".repeat(200) + '"}';
  assert.equal(g.call("save", "/data/prefs.json", big), 51 /* ENOSPC */);
  assert.equal(storage.getItem(KEY_PREFIX + "prefs.json"), old);
  assert.equal(g.call("read_file", "/data/prefs.json"), old.length);
  assert.equal(g.text(), old, "the game still reads what storage holds");
  assert.ok(g.lines.err.some((l) => /could not keep prefs\.json.*QuotaExceededError/.test(l)), g.lines.err.join("\n"));
  g.call("list", "/data");
  assert.equal(g.text(), "prefs.json\n", "the failed save's temporary file was removed");
  // Room again: the next save goes through.
  assert.equal(g.call("save", "/data/prefs.json", '{"DATA":"new"}'), 0);
  assert.equal(storage.getItem(KEY_PREFIX + "prefs.json"), '{"DATA":"new"}');
});

test("a damaged stored value reaches the game as the bytes stored", { skip }, () => {
  const cases = [
    ["binary garbage", String.fromCharCode(0, 0xff, 0x7b, 0x80, 0x0a, 0xc3), [0, 0xff, 0x7b, 0x80, 0x0a, 0xc3]],
    ["cut short", '{"DATA":"<Wor', [...new TextEncoder().encode('{"DATA":"<Wor')]],
    ["typed in by hand", "{\u2603", [...new TextEncoder().encode("{\u2603")]],
    ["empty", "", []],
  ];
  for (const [name, stored, bytes] of cases) {
    const g = start({ storage: new FakeStorage({ [KEY_PREFIX + "prefs.json"]: stored }) });
    assert.equal(g.call("read_file", "/data/prefs.json"), bytes.length, name);
    assert.deepEqual([...g.out()], bytes, name);
  }
});

test("a file set aside by a rename takes its stored copy along", { skip }, () => {
  const storage = new FakeStorage({ [KEY_PREFIX + "prefs.json"]: "{garbled" });
  const g = start({ storage });
  assert.equal(g.call("rename_path", "/data/prefs.json", "/data/prefs.json.bad-1"), 0);
  assert.equal(storage.getItem(KEY_PREFIX + "prefs.json"), null);
  assert.equal(storage.getItem(KEY_PREFIX + "prefs.json.bad-1"), "{garbled");
  assert.equal(g.call("rename_path", "/data/prefs.json", "/data/x"), 44 /* ENOENT */);
  // Directories move with every file in them.
  g.call("make_dir", "/data/games");
  g.call("save", "/data/games/a", "A");
  assert.equal(g.call("rename_path", "/data/games", "/data/saves"), 0);
  assert.equal(storage.getItem(KEY_PREFIX + "saves/a"), "A");
  assert.equal(storage.getItem(KEY_PREFIX + "games/a"), null);
  assert.equal(g.call("rename_path", "/data/saves", "/data/saves/inner"), 28 /* EINVAL */);
  assert.equal(g.call("rename_path", "/data/prefs.json.bad-1", "/assets/x"), 75 /* EXDEV */);
});

test("stdout and stderr arrive as lines; exit is an exception with its status", { skip }, () => {
  const g = start();
  g.call("say", "hello");
  assert.deepEqual(g.lines.out, ["hello"]);
  assert.deepEqual(g.lines.err, ["warn: hello"]);
  assert.throws(() => g.call("quit", 3), (e) => e instanceof WasiExit && e.code === 3);
});

test("append mode and seeks", { skip }, () => {
  const g = start();
  g.call("write_plain", "/data/log.txt", "abcd");
  assert.equal(g.call("append_seek", "/data/log.txt"), 0);
  assert.equal(g.text(), "7 cdx");
});

test("imports the layer does not know answer ENOSYS", { skip }, () => {
  const wasi = new Wasi({});
  const fns = wasi.imports(null);
  assert.equal(fns.path_link(), E.NOSYS);
  assert.equal(typeof fns.fd_write, "function");
});

test("the wall clock is the time since 1970 that Date.now() gives, for the game and its files", { skip }, () => {
  const g = start();
  g.call("write_plain", "/data/clock.txt", "now");
  const before = Date.now();
  assert.equal(g.call("wall_clock", "/data/clock.txt"), 0);
  const after = Date.now();
  const [ms, s, mtime] = g.text().split(" ").map(Number);
  // The layer reads the page's clock origin and its clock separately, so a
  // millisecond or so of rounding either way.
  assert.ok(ms >= before - 5 && ms <= after + 5, `clock_gettime gave ${ms} ms, Date.now() ${before}..${after}`);
  assert.ok(Math.abs(s - Math.floor(ms / 1000)) <= 1, `time() gave ${s} s`);
  assert.ok(Math.abs(mtime - s) <= 1, `a file written now has the time ${mtime}`);
});
