// The offline worker's view of a bundle, shared by the tests that rebuild a
// copy of it.
import { createHash } from "node:crypto";
import { readFileSync, writeFileSync, rmSync } from "node:fs";
import { join } from "node:path";

// The file list of a bundle's offline worker: address -> content hash.
export function workerFiles(dir) {
  const text = readFileSync(join(dir, "sw.js"), "utf8");
  return JSON.parse(/const FILES = (\{[\s\S]*?\});/.exec(text)[1]);
}

// Stamps a changed copy of the bundle as the assembler does a new build: the
// worker gets the files' new hashes and a new version, and the compressed
// copies of changed files go.
export function restamp(dir) {
  const files = workerFiles(dir);
  const hash = (f) => createHash("sha256").update(readFileSync(join(dir, f === "./" ? "index.html" : f))).digest("hex").slice(0, 16);
  const fresh = Object.fromEntries(Object.keys(files).map((f) => [f, hash(f)]));
  for (const [f, h] of Object.entries(fresh)) {
    if (h === files[f]) continue;
    const name = join(dir, f === "./" ? "index.html" : f);
    for (const ext of [".br", ".gz"]) rmSync(name + ext, { force: true });
  }
  const version = createHash("sha256").update(JSON.stringify(fresh)).digest("hex").slice(0, 16);
  const text = readFileSync(join(dir, "sw.js"), "utf8")
    .replace(/const VERSION = "[0-9a-f]+";/, `const VERSION = "${version}";`)
    .replace(/const FILES = \{[\s\S]*?\};/, `const FILES = ${JSON.stringify(fresh, null, 1)};`);
  writeFileSync(join(dir, "sw.js"), text);
  for (const ext of [".br", ".gz"]) rmSync(join(dir, "sw.js" + ext), { force: true });
  return version;
}
