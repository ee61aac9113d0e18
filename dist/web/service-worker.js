// Keeps the game's files so that the page loads and plays without a network once it has loaded
// once. scripts/web writes the list of files and the version (which changes with any of them).
const version = "@VERSION@";
const files = [@FILES@];
const cacheName = "railstop-" + version;

self.addEventListener("install", (event) => {
    event.waitUntil(
        caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

// Older versions' files go once this one is in charge.
self.addEventListener("activate", (event) => {
    event.waitUntil(
        caches.keys()
            .then((names) => Promise.all(names.filter((name) => name.startsWith("railstop-") &&
                                                                  name !== cacheName)
                                             .map((name) => caches.delete(name))))
            .then(() => self.clients.claim()));
});

// The kept copy first: the files of one version never change.
self.addEventListener("fetch", (event) => {
    if (event.request.method !== "GET") return;
    event.respondWith(caches.open(cacheName).then((cache) =>
        cache.match(event.request, {ignoreSearch: true})
            .then((kept) => kept || fetch(event.request))));
});
