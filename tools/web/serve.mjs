// Serves the web bundle on http://127.0.0.1:PORT (default 8000) until stopped.
//   node tools/web/serve.mjs [build-web/site] [--port 8000]
import { existsSync } from "node:fs";
import { join, resolve, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { serve } from "../../tests/web/lib.mjs";

const argv = process.argv.slice(2);
const p = argv.indexOf("--port");
const port = p >= 0 ? Number(argv[p + 1]) : 8000;
const dir = resolve(argv.find((a, i) => !a.startsWith("--") && argv[i - 1] !== "--port") ||
  join(dirname(fileURLToPath(import.meta.url)), "..", "..", "build-web", "site"));
if (!existsSync(join(dir, "index.html"))) {
  console.error(`serve: no bundle in ${dir} (python3 tools/web/assemble.py builds it)`);
  process.exit(2);
}
const s = await serve(dir, {}, port);
console.log(`Gemfall: open ${s.url} in a browser (serving ${dir}; Ctrl-C stops)`);
