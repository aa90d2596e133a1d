// Serves the web bundle until stopped: on http://127.0.0.1:8000/ unless told.
//   node tools/web/serve.mjs [build-web/site] [--port 8000] [--host ADDR]
// `--host 0.0.0.0` lets a phone on the same network open it (plain HTTP from
// another machine plays, but the browser installs the app and keeps it
// offline only on HTTPS or on localhost).
import { existsSync } from "node:fs";
import { networkInterfaces } from "node:os";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { serve } from "./server.mjs";

const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const i = argv.indexOf(name);
  return i >= 0 && argv[i + 1] !== undefined ? argv[i + 1] : fallback;
};
const port = Number(option("--port", 8000));
const host = option("--host", "127.0.0.1");
const dir = resolve(argv.find((a, i) => !a.startsWith("--") && !["--port", "--host"].includes(argv[i - 1])) ||
  join(dirname(fileURLToPath(import.meta.url)), "..", "..", "build-web", "site"));
if (!existsSync(join(dir, "index.html"))) {
  console.error(`serve: no bundle in ${dir} (python3 tools/web/assemble.py builds it)`);
  process.exit(2);
}
let s;
try {
  s = await serve(dir, {}, port, host);
} catch (err) {
  console.error(`serve: cannot listen on ${host}:${port} (${err.message})`);
  process.exit(1);
}
console.log(`Gemfall: open ${s.url} in a browser (serving ${dir}; Ctrl-C stops)`);
if (host === "0.0.0.0" || host === "::") {
  for (const list of Object.values(networkInterfaces()))
    for (const a of list || [])
      if (!a.internal && a.family === "IPv4") console.log(`  from another device on this network: http://${a.address}:${s.port}/`);
}
