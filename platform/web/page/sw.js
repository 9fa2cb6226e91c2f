// The page's service worker: keeps every file of one build in a cache named
// after that build's content, so that the game starts and plays with no
// network. A new build is fetched beside the old one and takes over at the
// page's next start; then the old build's cache goes.
'use strict';
// Filled in by precache.py for each build.
var BUILD = '@GRIDLOCK_BUILD@';
var FILES = @GRIDLOCK_FILES@;
var PREFIX = 'gridlock-';
var CACHE = PREFIX + BUILD;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(FILES.map(function (file) {
      // Revalidated with the server, so that a copy the browser kept from
      // an earlier build is never stored as this one's; unchanged files
      // cost a 304.
      return fetch(new Request(file, {cache: 'no-cache'})).then(function (response) {
        if (!response.ok) throw new Error(file + ': HTTP ' + response.status);
        return cache.put(file, response);
      });
    }));
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf(PREFIX) === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// A page starting while a new build waits asks for it (see loader.js).
self.addEventListener('message', function (event) {
  if (event.data === 'gridlock-take-new-build') self.skipWaiting();
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  var scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return;
  var name = url.pathname.slice(scope.pathname.length);
  // The page, whatever its query (?script=...).
  if (request.mode === 'navigate' || name === '') name = 'index.html';
  if (FILES.indexOf(name) < 0) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(name);
  }).then(function (hit) {
    return hit || fetch(request);
  }));
});
