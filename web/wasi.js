// A small WASI (preview1) layer over an in-memory file tree, enough for the
// game's C library: two preopened directories, "/assets" (read-only, the files
// of the pack) and "/data" (read-write, the game's data directory).
//
// Every file under /data is mirrored to a Storage (localStorage) under
// "gemfall:" + its path. A file reaches storage only when a rename puts it at
// its final name: the store writes a temporary file, syncs it and renames it,
// so one setItem commits the whole new document and a tab closed in the middle
// of a save keeps the old document or the new one, never half of either.

export const KEY_PREFIX = "gemfall:";

// Error numbers of WASI preview1.
export const E = {
  SUCCESS: 0, ACCES: 2, BADF: 8, EXIST: 20, FAULT: 21, INVAL: 28, IO: 29, ISDIR: 31,
  NAMETOOLONG: 37, NOENT: 44, NOSPC: 51, NOSYS: 52, NOTDIR: 54, NOTEMPTY: 55, PERM: 63,
  ROFS: 69, SPIPE: 70, XDEV: 75, NOTCAPABLE: 76,
};

const FILETYPE_CHAR = 2;
const FILETYPE_DIR = 3;
const FILETYPE_FILE = 4;

const O_CREAT = 1, O_DIRECTORY = 2, O_EXCL = 4, O_TRUNC = 8;
const FDFLAG_APPEND = 1;
const RIGHT_FD_WRITE = 1n << 6n;
const LOOKUP_SYMLINK_FOLLOW = 1;

// Thrown by proc_exit; `code` is the exit status the program asked for.
export class WasiExit extends Error {
  constructor(code) {
    super(`the program exited with status ${code}`);
    this.name = "WasiExit";
    this.code = code;
  }
}

// ---- the in-memory tree ----------------------------------------------------

let nextIno = 1;

class FileNode {
  constructor(bytes) {
    this.ino = nextIno++;
    this.data = bytes ?? new Uint8Array(0);
    this.size = this.data.length;
    this.mtime = BigInt(Date.now()) * 1000000n;
  }
  get type() { return FILETYPE_FILE; }
  bytes() { return this.data.subarray(0, this.size); }
  resize(n) {
    if (n > this.data.length) {
      const grown = new Uint8Array(Math.max(n, this.data.length * 2, 256));
      grown.set(this.data.subarray(0, this.size));
      this.data = grown;
    } else if (n < this.size) {
      this.data.fill(0, n, this.size);
    }
    this.size = n;
    this.touch();
  }
  touch() { this.mtime = BigInt(Date.now()) * 1000000n; }
}

class DirNode {
  constructor() {
    this.ino = nextIno++;
    this.children = new Map();
    this.mtime = BigInt(Date.now()) * 1000000n;
  }
  get type() { return FILETYPE_DIR; }
}

// A root directory with its mount name, whether it may change, and (for /data)
// the storage it mirrors to.
class Root {
  constructor(name, readOnly, storage) {
    this.name = name;
    this.dir = new DirNode();
    this.readOnly = readOnly;
    this.storage = storage;
  }
}

// Adds a file at a slash-separated path, making the directories on the way.
function addFile(root, path, bytes) {
  const parts = path.split("/").filter((p) => p !== "" && p !== ".");
  let dir = root.dir;
  for (const p of parts.slice(0, -1)) {
    let next = dir.children.get(p);
    if (!next) {
      next = new DirNode();
      dir.children.set(p, next);
    }
    if (next.type !== FILETYPE_DIR) return false;
    dir = next;
  }
  if (parts.length === 0) return false;
  dir.children.set(parts[parts.length - 1], new FileNode(bytes));
  return true;
}

// Bytes <-> the binary string kept in storage: one character per byte, so
// whatever is stored comes back as exactly those bytes. A value that holds
// characters above 0xFF was not written by us (typed in by hand): it reaches
// the game as its UTF-8 bytes.
export function bytesToStored(bytes) {
  let s = "";
  for (let i = 0; i < bytes.length; i += 0x8000)
    s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return s;
}

export function storedToBytes(s) {
  const out = new Uint8Array(s.length);
  for (let i = 0; i < s.length; ++i) {
    const c = s.charCodeAt(i);
    if (c > 0xff) return new TextEncoder().encode(s);
    out[i] = c;
  }
  return out;
}

// ---- the layer -------------------------------------------------------------

export class Wasi {
  // options: args (array of strings), env (object), files (Map or object of
  // path -> Uint8Array for /assets), storage (a Storage, may be null),
  // stdout / stderr (functions taking one line of text).
  constructor(options = {}) {
    this.args = options.args ?? ["gemfall"];
    this.env = Object.entries(options.env ?? {}).map(([k, v]) => `${k}=${v}`);
    this.stdout = options.stdout ?? ((line) => console.log(line));
    this.stderr = options.stderr ?? ((line) => console.warn(line));
    this.memory = null;
    this.assets = new Root("/assets", true, null);
    this.data = new Root("/data", false, options.storage ?? null);
    const files = options.files instanceof Map ? options.files : new Map(Object.entries(options.files ?? {}));
    for (const [path, bytes] of files) addFile(this.assets, path, bytes);
    this.fds = new Map();
    this.fds.set(3, { root: this.assets, node: this.assets.dir, parts: [], pos: 0, append: false, preopen: true });
    this.fds.set(4, { root: this.data, node: this.data.dir, parts: [], pos: 0, append: false, preopen: true });
    this.nextFd = 5;
    this.lineBuf = { 1: "", 2: "" };
    this.decoder = new TextDecoder();
    this.loadStorage();
  }

  // Every "gemfall:" key of the storage becomes a file under /data.
  loadStorage() {
    const st = this.data.storage;
    if (!st) return;
    for (let i = 0; i < st.length; ++i) {
      const key = st.key(i);
      if (key === null || !key.startsWith(KEY_PREFIX)) continue;
      const path = key.slice(KEY_PREFIX.length);
      const value = st.getItem(key);
      if (value === null || !addFile(this.data, path, storedToBytes(value)))
        this.stderr(`wasi: ignored the stored entry ${key}`);
    }
  }

  setMemory(memory) { this.memory = memory; }

  // Writes out any half line on stdout / stderr.
  flush() {
    for (const fd of [1, 2]) {
      if (this.lineBuf[fd] !== "") {
        (fd === 1 ? this.stdout : this.stderr)(this.lineBuf[fd]);
        this.lineBuf[fd] = "";
      }
    }
  }

  // The file under /data at `path` (relative), or null: for tests and tools.
  readDataFile(path) {
    const r = this.walk(this.data.dir, path.split("/").filter(Boolean));
    return r && r.type === FILETYPE_FILE ? r.bytes().slice() : null;
  }

  // The import object's "wasi_snapshot_preview1" part. Any function the
  // module imports that is not here answers "not supported".
  imports(module) {
    const fns = this.functions();
    if (module) {
      for (const imp of WebAssembly.Module.imports(module)) {
        if (imp.module === "wasi_snapshot_preview1" && imp.kind === "function" && !(imp.name in fns))
          fns[imp.name] = () => E.NOSYS;
      }
    }
    return fns;
  }

  // ---- helpers ----

  view() { return new DataView(this.memory.buffer); }
  u8() { return new Uint8Array(this.memory.buffer); }
  str(ptr, len) { return this.decoder.decode(this.u8().subarray(ptr, ptr + len)); }

  walk(dir, parts) {
    let node = dir;
    for (const p of parts) {
      if (node.type !== FILETYPE_DIR) return null;
      node = node.children.get(p);
      if (!node) return null;
    }
    return node;
  }

  // Resolves a path relative to directory fd `fd` into its root and the
  // normalized list of names below the root; ".." never leaves the root.
  resolve(fd, path) {
    const base = this.fds.get(fd);
    if (!base) return { err: E.BADF };
    if (base.node.type !== FILETYPE_DIR) return { err: E.NOTDIR };
    if (path.startsWith("/")) return { err: E.NOTCAPABLE };
    const parts = base.parts.slice();
    for (const p of path.split("/")) {
      if (p === "" || p === ".") continue;
      if (p === "..") {
        if (parts.length === 0) return { err: E.NOTCAPABLE };
        parts.pop();
      } else {
        parts.push(p);
      }
    }
    if (path.endsWith("/")) parts.trailingSlash = true;
    return { root: base.root, parts };
  }

  lookup(fd, path) {
    const r = this.resolve(fd, path);
    if (r.err) return r;
    const node = this.walk(r.root.dir, r.parts);
    if (!node) {
      const parent = this.walk(r.root.dir, r.parts.slice(0, -1));
      return { ...r, node: null, err: parent && parent.type === FILETYPE_DIR ? E.NOENT : parent ? E.NOTDIR : E.NOENT };
    }
    if (r.parts.trailingSlash && node.type !== FILETYPE_DIR) return { ...r, node, err: E.NOTDIR };
    return { ...r, node };
  }

  // The parent directory and the last name of a path, for calls that make or
  // remove an entry.
  parentOf(fd, path) {
    const r = this.resolve(fd, path);
    if (r.err) return r;
    if (r.parts.length === 0) return { err: E.INVAL };
    const parent = this.walk(r.root.dir, r.parts.slice(0, -1));
    if (!parent) return { err: E.NOENT };
    if (parent.type !== FILETYPE_DIR) return { err: E.NOTDIR };
    return { root: r.root, parts: r.parts, parent, name: r.parts[r.parts.length - 1] };
  }

  static key(parts) { return KEY_PREFIX + parts.join("/"); }

  // Every file below a node with its path parts (for renaming directories).
  static files(node, parts, out = []) {
    if (node.type === FILETYPE_FILE) out.push(parts);
    else for (const [n, c] of node.children) Wasi.files(c, parts.concat(n), out);
    return out;
  }

  writeFilestat(ptr, node) {
    const v = this.view();
    v.setBigUint64(ptr, 0n, true);
    v.setBigUint64(ptr + 8, BigInt(node ? node.ino : 0), true);
    v.setUint8(ptr + 16, node ? node.type : FILETYPE_CHAR);
    for (let i = 17; i < 24; ++i) v.setUint8(ptr + i, 0);
    v.setBigUint64(ptr + 24, 1n, true);
    v.setBigUint64(ptr + 32, BigInt(node && node.type === FILETYPE_FILE ? node.size : 0), true);
    const t = node ? node.mtime : 0n;
    v.setBigUint64(ptr + 40, t, true);
    v.setBigUint64(ptr + 48, t, true);
    v.setBigUint64(ptr + 56, t, true);
  }

  emit(fd, bytes) {
    const text = this.lineBuf[fd] + this.decoder.decode(bytes, { stream: false });
    const lines = text.split("\n");
    this.lineBuf[fd] = lines.pop();
    for (const line of lines) (fd === 1 ? this.stdout : this.stderr)(line);
  }

  iovecs(iovs, n) {
    const v = this.view();
    const out = [];
    for (let i = 0; i < n; ++i) out.push([v.getUint32(iovs + i * 8, true), v.getUint32(iovs + i * 8 + 4, true)]);
    return out;
  }

  // Commits a storage change; false (and a warning) when storage refuses it.
  store(fn, what) {
    if (!this.data.storage) return true;
    try {
      fn(this.data.storage);
      return true;
    } catch (err) {
      this.stderr(`wasi: could not keep ${what} in the browser's storage (${err && err.name ? err.name : err})`);
      return false;
    }
  }

  // ---- the WASI functions ----

  functions() {
    const self = this;
    // Nanoseconds since 1970: the page's time origin (ms, microsecond steps)
    // plus the time since (ms, a double with sub-microsecond steps).
    const now = () => BigInt(Math.round(performance.timeOrigin * 1000)) * 1000n +
      BigInt(Math.round(performance.now() * 1e6));
    const mono = () => BigInt(Math.round(performance.now() * 1e6));

    const strings = (list) => list.map((s) => new TextEncoder().encode(s + "\0"));
    const sizes = (list, countPtr, sizePtr) => {
      const enc = strings(list);
      const v = self.view();
      v.setUint32(countPtr, enc.length, true);
      v.setUint32(sizePtr, enc.reduce((n, b) => n + b.length, 0), true);
      return E.SUCCESS;
    };
    const fill = (list, ptrs, buf) => {
      const v = self.view();
      const mem = self.u8();
      let at = buf;
      strings(list).forEach((b, i) => {
        v.setUint32(ptrs + i * 4, at, true);
        mem.set(b, at);
        at += b.length;
      });
      return E.SUCCESS;
    };

    return {
      args_sizes_get: (c, s) => sizes(self.args, c, s),
      args_get: (p, b) => fill(self.args, p, b),
      environ_sizes_get: (c, s) => sizes(self.env, c, s),
      environ_get: (p, b) => fill(self.env, p, b),

      clock_res_get(id, out) {
        self.view().setBigUint64(out, 1000n, true);
        return E.SUCCESS;
      },
      clock_time_get(id, precision, out) {
        if (id < 0 || id > 3) return E.INVAL;
        self.view().setBigUint64(out, id === 0 ? now() : mono(), true);
        return E.SUCCESS;
      },

      random_get(buf, len) {
        for (let at = 0; at < len; at += 65536)
          crypto.getRandomValues(new Uint8Array(self.memory.buffer, buf + at, Math.min(65536, len - at)));
        return E.SUCCESS;
      },

      proc_exit(code) {
        self.flush();
        throw new WasiExit(code);
      },

      sched_yield: () => E.SUCCESS,
      poll_oneoff: () => E.NOSYS,

      fd_prestat_get(fd, out) {
        const f = self.fds.get(fd);
        if (!f || !f.preopen) return E.BADF;
        const v = self.view();
        v.setUint8(out, 0);
        v.setUint32(out + 4, new TextEncoder().encode(f.root.name).length, true);
        return E.SUCCESS;
      },
      fd_prestat_dir_name(fd, ptr, len) {
        const f = self.fds.get(fd);
        if (!f || !f.preopen) return E.BADF;
        const name = new TextEncoder().encode(f.root.name);
        if (len < name.length) return E.NAMETOOLONG;
        self.u8().set(name, ptr);
        return E.SUCCESS;
      },

      fd_fdstat_get(fd, out) {
        const v = self.view();
        let type, flags = 0;
        if (fd <= 2) type = FILETYPE_CHAR;
        else {
          const f = self.fds.get(fd);
          if (!f) return E.BADF;
          type = f.node.type;
          flags = f.append ? FDFLAG_APPEND : 0;
        }
        v.setUint8(out, type);
        v.setUint8(out + 1, 0);
        v.setUint16(out + 2, flags, true);
        v.setUint32(out + 4, 0, true);
        v.setBigUint64(out + 8, 0xffffffffffffffffn, true);
        v.setBigUint64(out + 16, 0xffffffffffffffffn, true);
        return E.SUCCESS;
      },
      fd_fdstat_set_flags(fd, flags) {
        const f = self.fds.get(fd);
        if (fd > 2 && !f) return E.BADF;
        if (f) f.append = (flags & FDFLAG_APPEND) !== 0;
        return E.SUCCESS;
      },
      fd_fdstat_set_rights: () => E.SUCCESS,

      fd_filestat_get(fd, out) {
        if (fd <= 2) {
          self.writeFilestat(out, null);
          return E.SUCCESS;
        }
        const f = self.fds.get(fd);
        if (!f) return E.BADF;
        self.writeFilestat(out, f.node);
        return E.SUCCESS;
      },
      fd_filestat_set_size(fd, size) {
        const f = self.fds.get(fd);
        if (!f) return E.BADF;
        if (f.node.type !== FILETYPE_FILE) return E.ISDIR;
        if (f.root.readOnly) return E.ROFS;
        f.node.resize(Number(size));
        return E.SUCCESS;
      },
      fd_filestat_set_times: () => E.SUCCESS,
      fd_advise: () => E.SUCCESS,
      fd_allocate(fd, offset, len) {
        const f = self.fds.get(fd);
        if (!f) return E.BADF;
        if (f.node.type !== FILETYPE_FILE) return E.ISDIR;
        const end = Number(offset + len);
        if (end > f.node.size) f.node.resize(end);
        return E.SUCCESS;
      },

      // Syncing has nothing to do: the rename that follows commits the file.
      fd_sync: (fd) => (fd <= 2 || self.fds.has(fd) ? E.SUCCESS : E.BADF),
      fd_datasync: (fd) => (fd <= 2 || self.fds.has(fd) ? E.SUCCESS : E.BADF),

      fd_close(fd) {
        if (fd <= 2) {
          self.flush();
          return E.SUCCESS;
        }
        const f = self.fds.get(fd);
        if (!f || f.preopen) return E.BADF;
        self.fds.delete(fd);
        return E.SUCCESS;
      },

      fd_write(fd, iovs, n, out) {
        const vecs = self.iovecs(iovs, n);
        const mem = self.u8();
        let total = 0;
        if (fd === 1 || fd === 2) {
          const parts = vecs.map(([p, l]) => mem.slice(p, p + l));
          const all = new Uint8Array(parts.reduce((k, b) => k + b.length, 0));
          parts.reduce((at, b) => (all.set(b, at), at + b.length), 0);
          self.emit(fd, all);
          total = all.length;
        } else {
          const f = self.fds.get(fd);
          if (!f) return E.BADF;
          if (f.node.type !== FILETYPE_FILE) return E.ISDIR;
          if (f.root.readOnly) return E.BADF;
          if (f.append) f.pos = f.node.size;
          for (const [p, l] of vecs) {
            if (f.pos + l > f.node.size) f.node.resize(f.pos + l);
            f.node.data.set(self.u8().subarray(p, p + l), f.pos);
            f.pos += l;
            total += l;
          }
          f.node.touch();
        }
        self.view().setUint32(out, total, true);
        return E.SUCCESS;
      },

      fd_pwrite(fd, iovs, n, offset, out) {
        const f = self.fds.get(fd);
        if (!f) return E.BADF;
        if (f.node.type !== FILETYPE_FILE) return E.ISDIR;
        if (f.root.readOnly) return E.BADF;
        let at = Number(offset), total = 0;
        for (const [p, l] of self.iovecs(iovs, n)) {
          if (at + l > f.node.size) f.node.resize(at + l);
          f.node.data.set(self.u8().subarray(p, p + l), at);
          at += l;
          total += l;
        }
        self.view().setUint32(out, total, true);
        return E.SUCCESS;
      },

      fd_read(fd, iovs, n, out) {
        if (fd === 0) {
          self.view().setUint32(out, 0, true);
          return E.SUCCESS;
        }
        const f = self.fds.get(fd);
        if (!f) return E.BADF;
        if (f.node.type !== FILETYPE_FILE) return E.ISDIR;
        let total = 0;
        for (const [p, l] of self.iovecs(iovs, n)) {
          const k = Math.max(0, Math.min(l, f.node.size - f.pos));
          self.u8().set(f.node.data.subarray(f.pos, f.pos + k), p);
          f.pos += k;
          total += k;
          if (k < l) break;
        }
        self.view().setUint32(out, total, true);
        return E.SUCCESS;
      },

      fd_pread(fd, iovs, n, offset, out) {
        const f = self.fds.get(fd);
        if (!f) return E.BADF;
        if (f.node.type !== FILETYPE_FILE) return E.ISDIR;
        let at = Number(offset), total = 0;
        for (const [p, l] of self.iovecs(iovs, n)) {
          const k = Math.max(0, Math.min(l, f.node.size - at));
          self.u8().set(f.node.data.subarray(at, at + k), p);
          at += k;
          total += k;
          if (k < l) break;
        }
        self.view().setUint32(out, total, true);
        return E.SUCCESS;
      },

      fd_seek(fd, offset, whence, out) {
        if (fd <= 2) return E.SPIPE;
        const f = self.fds.get(fd);
        if (!f) return E.BADF;
        if (f.node.type !== FILETYPE_FILE) return E.ISDIR;
        const base = whence === 0 ? 0 : whence === 1 ? f.pos : whence === 2 ? f.node.size : NaN;
        if (Number.isNaN(base)) return E.INVAL;
        const pos = base + Number(offset);
        if (pos < 0) return E.INVAL;
        f.pos = pos;
        self.view().setBigUint64(out, BigInt(pos), true);
        return E.SUCCESS;
      },
      fd_tell(fd, out) {
        const f = self.fds.get(fd);
        if (!f) return fd <= 2 ? E.SPIPE : E.BADF;
        self.view().setBigUint64(out, BigInt(f.pos), true);
        return E.SUCCESS;
      },

      fd_readdir(fd, buf, len, cookie, out) {
        const f = self.fds.get(fd);
        if (!f) return E.BADF;
        if (f.node.type !== FILETYPE_DIR) return E.NOTDIR;
        const parent = f.parts.length ? self.walk(f.root.dir, f.parts.slice(0, -1)) : f.node;
        const entries = [[".", f.node], ["..", parent], ...f.node.children];
        const v = self.view();
        const mem = self.u8();
        let used = 0;
        for (let i = Number(cookie); i < entries.length && used < len; ++i) {
          const [name, node] = entries[i];
          const nameBytes = new TextEncoder().encode(name);
          const head = new Uint8Array(24);
          const hv = new DataView(head.buffer);
          hv.setBigUint64(0, BigInt(i + 1), true);
          hv.setBigUint64(8, BigInt(node.ino), true);
          hv.setUint32(16, nameBytes.length, true);
          hv.setUint8(20, node.type);
          const entry = new Uint8Array(24 + nameBytes.length);
          entry.set(head);
          entry.set(nameBytes, 24);
          // A last entry that does not fit is cut short: the C library sees a
          // full buffer and asks again with a bigger one.
          const k = Math.min(entry.length, len - used);
          mem.set(entry.subarray(0, k), buf + used);
          used += k;
        }
        v.setUint32(out, used, true);
        return E.SUCCESS;
      },

      path_open(dirfd, dirflags, pathPtr, pathLen, oflags, rightsBase, rightsInh, fdflags, out) {
        const path = self.str(pathPtr, pathLen);
        const r = self.lookup(dirfd, path);
        if (r.err && r.err !== E.NOENT) return r.err;
        let node = r.node;
        const wantsWrite = (BigInt(rightsBase) & RIGHT_FD_WRITE) !== 0n;
        if (node) {
          if ((oflags & O_CREAT) && (oflags & O_EXCL)) return E.EXIST;
          if ((oflags & O_DIRECTORY) && node.type !== FILETYPE_DIR) return E.NOTDIR;
          if (node.type === FILETYPE_DIR && ((oflags & O_TRUNC) || (wantsWrite && !(oflags & O_DIRECTORY))))
            return E.ISDIR;
          if (r.root.readOnly && ((oflags & O_TRUNC) || (wantsWrite && node.type === FILETYPE_FILE)))
            return E.ROFS;
          if (oflags & O_TRUNC) node.resize(0);
        } else {
          if (!(oflags & O_CREAT)) return E.NOENT;
          if (oflags & O_DIRECTORY) return E.INVAL;
          if (r.root.readOnly) return E.ROFS;
          const p = self.parentOf(dirfd, path);
          if (p.err) return p.err;
          if (r.parts.trailingSlash) return E.ISDIR;
          node = new FileNode();
          p.parent.children.set(p.name, node);
          p.parent.mtime = node.mtime;
        }
        const fd = self.nextFd++;
        self.fds.set(fd, { root: r.root, node, parts: r.parts.slice(), pos: 0, append: (fdflags & FDFLAG_APPEND) !== 0 });
        self.view().setUint32(out, fd, true);
        return E.SUCCESS;
      },

      path_filestat_get(dirfd, flags, pathPtr, pathLen, out) {
        const r = self.lookup(dirfd, self.str(pathPtr, pathLen));
        if (r.err) return r.err;
        self.writeFilestat(out, r.node);
        return E.SUCCESS;
      },
      path_filestat_set_times: () => E.SUCCESS,

      path_create_directory(dirfd, pathPtr, pathLen) {
        const p = self.parentOf(dirfd, self.str(pathPtr, pathLen));
        if (p.err) return p.err;
        if (p.root.readOnly) return E.ROFS;
        if (p.parent.children.has(p.name)) return E.EXIST;
        p.parent.children.set(p.name, new DirNode());
        return E.SUCCESS;
      },

      path_remove_directory(dirfd, pathPtr, pathLen) {
        const p = self.parentOf(dirfd, self.str(pathPtr, pathLen));
        if (p.err) return p.err;
        const node = p.parent.children.get(p.name);
        if (!node) return E.NOENT;
        if (node.type !== FILETYPE_DIR) return E.NOTDIR;
        if (p.root.readOnly) return E.ROFS;
        if (node.children.size) return E.NOTEMPTY;
        p.parent.children.delete(p.name);
        return E.SUCCESS;
      },

      path_unlink_file(dirfd, pathPtr, pathLen) {
        const p = self.parentOf(dirfd, self.str(pathPtr, pathLen));
        if (p.err) return p.err;
        const node = p.parent.children.get(p.name);
        if (!node) return E.NOENT;
        if (node.type === FILETYPE_DIR) return E.ISDIR;
        if (p.root.readOnly) return E.ROFS;
        if (p.root.storage && !self.store((st) => st.removeItem(Wasi.key(p.parts)), p.parts.join("/")))
          return E.IO;
        p.parent.children.delete(p.name);
        return E.SUCCESS;
      },

      path_rename(oldfd, oldPtr, oldLen, newfd, newPtr, newLen) {
        const from = self.parentOf(oldfd, self.str(oldPtr, oldLen));
        if (from.err) return from.err;
        const to = self.parentOf(newfd, self.str(newPtr, newLen));
        if (to.err) return to.err;
        if (from.root !== to.root) return E.XDEV;
        if (from.root.readOnly) return E.ROFS;
        const node = from.parent.children.get(from.name);
        if (!node) return E.NOENT;
        const target = to.parent.children.get(to.name);
        if (target === node) return E.SUCCESS;
        if (target) {
          if (node.type === FILETYPE_DIR && target.type !== FILETYPE_DIR) return E.NOTDIR;
          if (node.type !== FILETYPE_DIR && target.type === FILETYPE_DIR) return E.ISDIR;
          if (target.type === FILETYPE_DIR && target.children.size) return E.NOTEMPTY;
        }
        if (node.type === FILETYPE_DIR) {
          // A directory may not move into itself.
          const a = from.parts, b = to.parts;
          if (b.length > a.length && a.every((x, i) => x === b[i])) return E.INVAL;
        }
        if (from.root.storage) {
          // The new name is written first: should storage refuse it, nothing
          // has changed and the old document is still the stored one.
          const moved = Wasi.files(node, []);
          const ok = self.store((st) => {
            for (const rel of moved) st.setItem(Wasi.key(to.parts.concat(rel)), bytesToStored(self.walk(node, rel).bytes()));
          }, to.parts.join("/"));
          if (!ok) {
            // Take back whatever part of a directory got written under the new
            // name (a plain file is one setItem, so none of it did).
            self.store((st) => {
              for (const rel of moved) {
                const k = Wasi.key(to.parts.concat(rel));
                if (!target || !(self.walk(target, rel)?.type === FILETYPE_FILE)) st.removeItem(k);
              }
            }, to.parts.join("/"));
            return E.NOSPC;
          }
          self.store((st) => {
            for (const rel of moved) st.removeItem(Wasi.key(from.parts.concat(rel)));
          }, from.parts.join("/"));
        }
        from.parent.children.delete(from.name);
        to.parent.children.set(to.name, node);
        return E.SUCCESS;
      },

      path_link: () => E.NOSYS,
      path_symlink: () => E.NOSYS,
      path_readlink: () => E.NOSYS,
      fd_renumber: () => E.NOSYS,
    };
  }
}
