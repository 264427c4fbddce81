// Keeps every file of the game in the browser's cache, so that after one
// visit the game starts and plays with the network off, while a new build
// still reaches the player at the next load. The build writes its id and the
// list below; a new build is a new cache, and the old one is dropped once
// the new one is complete.
//
// The page and its script come from the network while there is one (the
// cache answers only without it), so a load after a new build runs the new
// page. The page names the files it loads with its build's id (?v=ID); those
// of this build come from the cache first, those of another build's page
// from the network, so a page never runs with another build's wasm.
const BUILD = '@KELVORA_BUILD@';
const FILES = @KELVORA_FILES@;
const CACHE = 'kelvora-' + BUILD;
// The page's own script, fetched as the page is.
const kPageScript = 'page.js';
const kBuildQuestion = 'build?';

// Past the browser's own cache, which may still hold the build before.
self.addEventListener('install', (event) => {
  const fresh = FILES.map((file) => new Request(file, { cache: 'reload' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(fresh)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith('kelvora-') && name !== CACHE)
                                        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// A page asks which build took it over (web/page.js): its answer goes back
// on the port the page sends.
self.addEventListener('message', (event) => {
  if (event.data === kBuildQuestion && event.ports[0]) event.ports[0].postMessage(BUILD);
});

// The cached copy (held under the plain name: a page's address may carry
// ?seed=N, a file's ?v=ID), or undefined.
function cached(request) {
  return caches.open(CACHE).then((cache) => cache.match(request, { ignoreSearch: true }));
}

// The network's answer; the cached copy when there is no network, or when
// the server answers with an error (a site half way through an upload).
function networkFirst(request) {
  return fetch(request).then((response) => (response.ok ? response : cached(request).then((found) => found || response)),
                             (error) => cached(request).then((found) => found || Promise.reject(error)));
}

function cacheFirst(request) {
  return cached(request).then((found) => found || fetch(request));
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  // Another build's file, or another site's: the browser fetches it as if
  // there were no worker.
  const build = url.searchParams.get('v');
  if (url.origin !== self.location.origin || (build !== null && build !== BUILD)) return;
  const page = request.mode === 'navigate' || url.pathname.endsWith('/' + kPageScript);
  event.respondWith(page ? networkFirst(request) : cacheFirst(request));
});
