// Keeps every file of the game in the browser's cache, so that after one
// visit the game starts and plays with the network off. The build writes
// the version (a hash of every file) and the list below; a new build is a
// new cache, and the old one is dropped once the new one is complete.
const VERSION = '@KELVORA_VERSION@';
const FILES = @KELVORA_FILES@;
const CACHE = 'kelvora-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith('kelvora-') && name !== CACHE)
                                        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// The cache first (a page's address may carry ?seed=N), the network for
// anything it does not hold.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
                      .then((cache) => cache.match(event.request, { ignoreSearch: true }))
                      .then((found) => found || fetch(event.request)));
});
