// sw.js: caches the whole game on the first visit so later visits play offline. The build
// writes VERSION and FILES below; each build gets its own cache, filled completely before it
// takes over and the old one is deleted, so old and new files never mix.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "deskpick-" + VERSION;

// "no-cache" revalidates each file: one the page has just loaded comes from the HTTP cache
// (the server answers 304), a changed one comes anew, so a first visit downloads once.
self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(["./"].concat(FILES).map((f) => new Request(f, { cache: "no-cache" })))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((keys) =>
    Promise.all(keys.filter((k) => k.startsWith("deskpick-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  const url = new URL(event.request.url);
  if (url.origin !== location.origin) return;  // promotion server and the like go to the network
  event.respondWith(caches.open(CACHE).then((c) =>
    c.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
