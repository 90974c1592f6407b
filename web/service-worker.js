// The site kept for playing with no network. The build writes the list of
// the site's files and a hash of their contents in place of the two marks
// below, so a new build is a new worker, whose cache replaces the old one
// on the next visit. Pages come from the network while there is one, so a
// page never mixes two builds' files, and from the cache when there is
// none.
const SITE_FILES = ['__SITE_FILES__'];
const CACHE = 'dorvanex-__SITE_HASH__';
const PREFIX = 'dorvanex-';

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(['./', ...SITE_FILES]))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith(PREFIX) && name !== CACHE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request).catch(() =>
      caches
        .open(CACHE)
        .then((cache) => cache.match(request, { ignoreSearch: true }))
        .then((kept) => kept ?? Response.error()),
    ),
  );
});
