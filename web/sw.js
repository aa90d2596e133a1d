// The offline cache: every file of the bundle is stored when the worker
// installs, and served from the cache first. The version is made from the
// bundle's contents when it is assembled, so a new build installs a new cache
// and the old one is deleted once the new worker takes over.
const VERSION = "__GEMFALL_VERSION__";
const FILES = ["__GEMFALL_FILES__"];
const CACHE = "gemfall-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Fresh copies, not whatever an HTTP cache kept of an older build.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: "reload" })));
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
    // The page itself is one entry whatever query it was opened with.
    const hit = await cache.match(req, { ignoreSearch: req.mode === "navigate" });
    if (hit) return hit;
    return fetch(req);
  })());
});
