// A small static server for the web bundle: the right content types, the
// copies that the assembler compressed ahead of time (brotli, gzip) for a
// browser that takes them, and ETags so that a file the browser has already
// costs one round trip and no body.
import http from "node:http";
import { createReadStream, existsSync, statSync } from "node:fs";
import { join, extname, resolve, normalize, sep } from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".ttf": "font/ttf", ".png": "image/png",
  ".webmanifest": "application/manifest+json", ".json": "application/json", ".svg": "image/svg+xml",
};
// Copies compressed ahead of time by the bundle's assembler, best first.
const ENCODINGS = [["br", ".br"], ["gzip", ".gz"]];

// The encoding to send `file` in: one the request accepts and the bundle has
// a copy for, or none.
function encodingFor(file, accept) {
  const ok = new Set();
  for (const part of String(accept || "").split(",")) {
    const [name, ...params] = part.split(";").map((x) => x.trim().toLowerCase());
    if (!params.some((p) => /^q=0(\.0*)?$/.test(p))) ok.add(name);
  }
  // A copy is only good for the file it was made from: the assembler gives
  // it that file's modification time, so a file changed since goes out as is.
  const made = Math.round(statSync(file).mtimeMs);
  for (const [name, ext] of ENCODINGS)
    if (ok.has(name) && existsSync(file + ext) && Math.round(statSync(file + ext).mtimeMs) === made) return [name, file + ext];
  return [null, file];
}

// Serves `root` on `host` (127.0.0.1 unless told) at `port` (0: a free one).
// `hooks.block(path)` may answer a status code instead of the file (to test
// failed loads); every request's path is counted in `served`, and every
// answer of a file in `sent` as [path, status, body bytes];
// `hooks.isolate` serves the page cross-origin isolated. Files go out in a
// precompressed copy when the browser takes it, with an ETag so that a
// browser that has a file asks again with one round trip and no body.
export function serve(root, hooks = {}, port = 0, host = "127.0.0.1") {
  root = resolve(root);
  const served = [];
  const sent = []; // [path, status, body bytes] of every answer
  const server = http.createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    served.push(path);
    const blocked = hooks.block && hooks.block(path);
    if (blocked) {
      res.writeHead(blocked, { "Content-Type": "text/plain" });
      return res.end(`blocked ${path}`);
    }
    let file = normalize(join(root, path));
    if (!file.startsWith(root + sep) && file !== root) {
      res.writeHead(403);
      return res.end();
    }
    if (existsSync(file) && statSync(file).isDirectory()) file = join(file, "index.html");
    if (!existsSync(file) || ENCODINGS.some(([, ext]) => file.endsWith(ext))) {
      res.writeHead(404, { "Content-Type": "text/plain" });
      return res.end("not found");
    }
    const [encoding, body] = encodingFor(file, req.headers["accept-encoding"]);
    const st = statSync(body);
    const etag = `"${st.size.toString(36)}-${Math.round(st.mtimeMs).toString(36)}${encoding ? "-" + encoding : ""}"`;
    const head = {
      "Content-Type": TYPES[extname(file)] || "application/octet-stream",
      // Names are the same from build to build, so every file is checked
      // again (a 304 when it did not change); the service worker keeps the
      // game offline and fetches only the files whose contents changed.
      "Cache-Control": "no-cache",
      "ETag": etag,
      "Vary": "Accept-Encoding",
      ...(encoding ? { "Content-Encoding": encoding } : {}),
      // Cross-origin isolation gives the page's clock 5 us steps, not 100 us
      // (for measuring the game's work per frame).
      ...(hooks.isolate ? { "Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp" } : {}),
    };
    if (req.headers["if-none-match"] === etag) {
      sent.push([path, 304, 0]);
      res.writeHead(304, head);
      return res.end();
    }
    sent.push([path, 200, st.size]);
    res.writeHead(200, { ...head, "Content-Length": st.size });
    if (req.method === "HEAD") return res.end();
    createReadStream(body).pipe(res);
  });
  return new Promise((ok, fail) => {
    server.once("error", fail);
    server.listen(port, host, () => {
      const { port } = server.address();
      const shown = host === "0.0.0.0" || host === "::" ? "127.0.0.1" : host.includes(":") ? `[${host}]` : host;
      ok({ url: `http://${shown}:${port}/`, port, served, sent,
        close: () => new Promise((d) => { server.closeAllConnections?.(); server.close(d); }) });
    });
  });
}

