// sw.js: caches the whole game on the first visit so later visits play offline. The build
// writes VERSION and FILES below; each build gets its own cache, filled completely before it
// takes over and the old one is deleted, so old and new files never mix. A new build waits
// until the page, between runs, asks it to take over ("activate"); a cache cleared by hand is
// filled again on the next visit that is online.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "deskpick-" + VERSION;
// The fonts of the other languages are not kept: the page names the ones it uses ("refill").
const isFace = (f) => /^fonts-.*\.data$/.test(f);
const ALL = ["./"].concat(FILES.filter((f) => !isFace(f)));

// "no-cache" revalidates each file: one the page has just loaded comes from the HTTP cache
// (the server answers 304), a changed one comes anew, so a first visit downloads once.
const fresh = (f) => new Request(f, { cache: "no-cache" });

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(ALL.map(fresh))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((keys) =>
    Promise.all(keys.filter((k) => k.startsWith("deskpick-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// Fills in whatever this build's cache lacks, with the page's fonts; a file that cannot be had
// now is tried on the next visit.
function refill(faces) {
  const more = (Array.isArray(faces) ? faces : []).filter((f) => isFace(f) && FILES.includes(f));
  return caches.open(CACHE).then((c) => Promise.all(ALL.concat(more).map((f) =>
    c.match(f, { ignoreSearch: true }).then((hit) => hit || fetch(fresh(f)).then((r) => {
      if (r.ok) return c.put(f, r);
    }).catch(() => {})))));
}

self.addEventListener("message", (event) => {
  const what = event.data && event.data.type;
  if (what === "activate") self.skipWaiting();
  else if (what === "refill") event.waitUntil(refill(event.data.faces));
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  const url = new URL(event.request.url);
  if (url.origin !== location.origin) return;  // promotion server and the like go to the network
  event.respondWith(caches.open(CACHE).then((c) =>
    c.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request).then((r) => {
      // A file of this build missing from the cache (cleared by hand) goes back in.
      const name = url.pathname.slice(url.pathname.lastIndexOf("/") + 1);
      if (r.ok && (name === "" || FILES.includes(name))) c.put(name || "./", r.clone()).catch(() => {});
      return r;
    }))));
});
