// The offline cache. The bundle's assembler writes every file's content hash
// in here and a version made from them, so a new build installs a new cache.
// A file is fetched from the server at most once: the new worker takes a file
// whose hash did not change from the cache it replaces, and one the page has
// just downloaded from the browser's HTTP cache (the page registers this
// worker only once its own downloads are in); every file is checked against
// its hash before it is kept.
const VERSION = "__GEMFALL_VERSION__";
const FILES = { "__GEMFALL_FILES__": "" };
// Files only some players need (a language's font): kept once the page asks
// for them, and from one build to the next while unchanged.
const ON_DEMAND = { "__GEMFALL_ON_DEMAND__": "" };
const CACHE = "gemfall-" + VERSION;
const HASHES = "./.hashes"; // the entry of a cache that lists its files' hashes

async function hashOf(res) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", await res.clone().arrayBuffer()));
  return [...digest.slice(0, 8)].map((b) => b.toString(16).padStart(2, "0")).join("");
}

// The caches of earlier builds with their hash lists.
async function earlier() {
  const out = [];
  for (const name of await caches.keys()) {
    if (!name.startsWith("gemfall-") || name === CACHE) continue;
    const cache = await caches.open(name);
    const list = await cache.match(HASHES);
    if (list) out.push({ cache, hashes: await list.json().catch(() => ({})) });
  }
  return out;
}

// One file of this build: from an earlier cache when unchanged, else from
// the HTTP cache when it holds this build's bytes, else from the server.
async function fetchOne(url, hash, old) {
  for (const o of old) {
    if (o.hashes[url] !== hash) continue;
    const hit = await o.cache.match(url);
    if (hit) return hit;
  }
  let res = await fetch(url, { cache: "force-cache" });
  if (res.ok && (await hashOf(res)) === hash) return res;
  res = await fetch(url, { cache: "no-cache" });
  if (!res.ok) throw new Error(`${url}: HTTP ${res.status}`);
  // A server half way through an update: this worker waits for the next visit.
  if ((await hashOf(res)) !== hash) throw new Error(`${url} is not the file of this build`);
  return res;
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const old = await earlier();
    await Promise.all(Object.entries(FILES).map(async ([url, hash]) => cache.put(url, await fetchOne(url, hash, old))));
    // A language font the page fetched before this worker was there (a first
    // visit) or that an earlier cache kept; never one this player did not need.
    await Promise.all(Object.entries(ON_DEMAND).map(async ([url, hash]) => {
      let hit;
      for (const o of old) if (!hit && o.hashes[url] === hash) hit = await o.cache.match(url);
      if (!hit) hit = await fetch(url, { cache: "only-if-cached", mode: "same-origin" }).catch(() => null);
      if (hit?.ok && (await hashOf(hit)) === hash) await cache.put(url, hit);
    }));
    const all = { ...FILES, ...ON_DEMAND };
    await cache.put(HASHES, new Response(JSON.stringify(all), { headers: { "Content-Type": "application/json" } }));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("gemfall-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const req = event.request;
  if (req.method !== "GET" || new URL(req.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page itself is one entry ("./") whatever name or query it was opened with.
    const hit = await cache.match(req.mode === "navigate" ? "./" : req);
    if (hit) return hit;
    const url = "./" + new URL(req.url).pathname.split("/").pop();
    const res = await fetch(req);
    if (res.ok && ON_DEMAND[url] && (await hashOf(res)) === ON_DEMAND[url]) await cache.put(url, res.clone());
    return res;
  })());
});
