// Starts the game on the page: downloads the wasm (compiled as it comes)
// and the packed assets with a progress bar, loads the DejaVu web font and
// decodes the SVG art while the wasm is still on its way, then runs the
// game. Once the title is drawn it fetches
// the sound package (nothing the title shows waits for it), and then
// registers the service worker that keeps the build for offline play
// (sw.js), so that neither takes bandwidth from the title. Also the page's
// own calls for scripted play and measurements (window.gridlock).
(function () {
  'use strict';
  var download = window.GRIDLOCK_DOWNLOAD || {};
  var loading = document.getElementById('loading');
  var progress = document.getElementById('progress');
  var message = document.getElementById('message');
  var got = {wasm: 0, data: 0, art: 0, fonts: 0, locale: 0};
  var failed = false;

  function showProgress() {
    var total = (download.wasm || 1) + (download.data || 1) + (download.art || 1) + (download.fonts || 1);
    var done = got.wasm + got.data + got.art + got.fonts;
    progress.style.width = Math.min(100, (100 * done) / total).toFixed(1) + '%';
  }

  function fail(why) {
    if (failed) return;
    failed = true;
    loading.hidden = false;
    loading.removeAttribute('aria-hidden');
    loading.classList.add('failed');
    loading.classList.remove('done');
    message.textContent = 'Gridlock could not start: ' + why;
    console.error('gridlock: ' + why);
  }

  function fetchOk(url) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
      return response;
    });
  }

  // A file fetched with its progress counted under `part`.
  function fetchCounted(url, part) {
    return fetchOk(url).then(function (response) {
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader();
      var chunks = [];
      var size = 0;
      function next() {
        return reader.read().then(function (step) {
          if (step.done) {
            var all = new Uint8Array(size);
            var at = 0;
            chunks.forEach(function (c) { all.set(c, at); at += c.length; });
            return all.buffer;
          }
          chunks.push(step.value);
          size += step.value.length;
          got[part] += step.value.length;
          showProgress();
          return next();
        });
      }
      return next();
    });
  }

  var fonts = Promise.all([
    ['fonts/DejaVuSans.ttf', 'normal'],
    ['fonts/DejaVuSans-Bold.ttf', 'bold'],
  ].map(function (f) {
    return fetchCounted(f[0], 'fonts').then(function (bytes) {
      var face = new FontFace('GridlockSans', bytes, {weight: f[1]});
      return face.load().then(function (loaded) { document.fonts.add(loaded); });
    });
  }));

  // A package of files (platform/web/page/pack.py): a line of JSON naming
  // each file and its size, then their bytes. Resolves to [{path, bytes}].
  function unpack(url, buffer) {
    var bytes = new Uint8Array(buffer);
    var end = bytes.indexOf(10);
    if (end < 0) throw new Error(url + ': no index');
    var at = end + 1;
    return JSON.parse(new TextDecoder().decode(bytes.subarray(0, end))).map(function (file) {
      if (at + file.size > bytes.length) throw new Error(url + ': cut short at ' + file.path);
      at += file.size;
      return {path: file.path, bytes: bytes.subarray(at - file.size, at)};
    });
  }
  function intoFileSystem(files) {
    files.forEach(function (file) {
      Module.FS.mkdirTree(file.path.slice(0, file.path.lastIndexOf('/')));
      Module.FS.writeFile(file.path, file.bytes);
    });
  }

  // The languages the game has catalogues for (scripts/build-web), and the
  // one it will start in, found as the game finds it (engine/i18n/tr.cpp):
  // ?lang=, else the choice stored from Options, else the first of the
  // browser's languages with a catalogue, matched by language and region.
  var catalogues = String(window.GRIDLOCK_LANGUAGES || '').split(' ').filter(Boolean);
  function browserLanguages() { return navigator.languages || [navigator.language || '']; }
  function catalogueFor(tag) {
    var parts = String(tag || '').split(/[.@]/)[0].split(/[-_]/);
    var language = parts[0].toLowerCase(), region = (parts[1] || '').toLowerCase(), first = null;
    for (var i = 0; i < catalogues.length; i++) {
      var code = catalogues[i].split('_');
      if (code[0].toLowerCase() !== language) continue;
      if (code[1] && code[1].toLowerCase() === region) return catalogues[i];
      if (!first || !code[1]) first = catalogues[i];
    }
    return first;
  }
  function firstLanguage() {
    var stored = null;
    try { stored = window.localStorage.getItem('gridlock/LocalPrefs/Language'); } catch (e) { stored = null; }
    var asked = [new URLSearchParams(location.search).get('lang'), stored].concat(browserLanguages());
    for (var i = 0; i < asked.length; i++) {
      if (!asked[i]) continue;
      if (/^(en|c|posix)([-_.@]|$)/i.test(asked[i])) return null;
      var code = catalogueFor(asked[i]);
      if (code) return code;
    }
    return null;
  }
  // One catalogue's bytes, fetched beside the wasm; a missing one is a
  // warning (the game then says it speaks English).
  function fetchCatalogueBytes(code) {
    if (!code) return Promise.resolve(null);
    return fetchCounted('locale/' + code + '.mo', 'locale').then(function (bytes) {
      return {code: code, bytes: new Uint8Array(bytes)};
    }, function (e) {
      console.warn('gridlock: no catalogue for ' + code + ' (' + (e && e.message || e) + ')');
      return null;
    });
  }
  function catalogueIntoFileSystem(catalogue) {
    if (!catalogue) return false;
    Module.FS.mkdirTree('/assets/locale');
    Module.FS.writeFile('/assets/locale/' + catalogue.code + '.mo', catalogue.bytes);
    return true;
  }
  function fetchCatalogue(code) { return fetchCatalogueBytes(code).then(catalogueIntoFileSystem); }

  // The art, asked for at once and decoded as soon as it is in: every SVG
  // as an image by name, and the files for the game's file system.
  var art = fetchCounted('gridlock-art.data', 'art').then(function (buffer) {
    var files = unpack('gridlock-art.data', buffer);
    var images = {};
    return Promise.all(files.filter(function (f) { return /\.svg$/.test(f.path); }).map(function (file) {
      var name = file.path.slice(file.path.lastIndexOf('/') + 1, -4);
      var img = new Image();
      img.src = URL.createObjectURL(new Blob([file.bytes], {type: 'image/svg+xml'}));
      return img.decode().then(function () { images[name] = img; }, function () {
        console.warn('gridlock: cannot decode image ' + name + '.svg');
      });
    })).then(function () {
      api.timing.artMs = performance.now();
      return {files: files, images: images};
    });
  });
  // The catalogue of the language the game will start in, fetched beside
  // the rest (none for English).
  var catalogue = fetchCatalogueBytes(firstLanguage());

  // The sounds: one package. Resolves true once every file is in the
  // game's file system, false (one warning) when the package cannot be
  // had: the game then plays silently.
  var soundsResolve;
  var sounds = new Promise(function (resolve) { soundsResolve = resolve; });
  function fetchSounds() {
    fetchOk('gridlock-sound.data').then(function (response) {
      return response.arrayBuffer();
    }).then(function (buffer) {
      intoFileSystem(unpack('gridlock-sound.data', buffer));
      api.timing.soundsMs = performance.now();
      soundsResolve(true);
    }).catch(function (e) {
      console.warn('gridlock: no sound (' + (e && e.message || e) + ')');
      soundsResolve(false);
    });
  }

  var readyResolve;
  var scriptWaiting = null;
  var frameTimes = [];
  var frameGaps = [];
  var lastFrameAt = 0;
  var started = performance.now();

  function openCodeOfAddress() {
    // Progress from another device: the game asks before it joins it.
    var progress = /^#progress=(.*)$/.exec(location.hash);
    if (progress) {
      // Longer than any progress of ours: the game refuses it with its own line.
      Module.ccall('gridlock_web_open_progress', null, ['string'], [progress[1].slice(0, 65536)]);
      return;
    }
    var m = /^#p=(.*)$/.exec(location.hash);
    if (!m) return;
    var code;
    try { code = decodeURIComponent(m[1]); } catch (e) { code = m[1]; }
    // Longer than any code: the game refuses it with its own line.
    Module.ccall('gridlock_web_open_code', null, ['string'], [code.slice(0, 64)]);
  }

  var api = window.gridlock = {
    // Resolves when the game's first frame is on the canvas.
    ready: new Promise(function (resolve) { readyResolve = resolve; }),
    // Screenshots taken by scripts, as PNG data addresses, by name.
    files: {},
    timing: {},
    // Plays a script of the game's commands (tap, press, release, drag,
    // key NAME, type, paste, clipboard, expect clipboard, wait, frames,
    // screenshot, dump, quit); resolves with
    // {status, error} when it is done (status 0: it ran through).
    runScript: function (text) {
      return api.ready.then(function () {
        if (scriptWaiting) return {status: 2, error: 'script: another script is still playing'};
        return new Promise(function (resolve) {
          scriptWaiting = resolve;
          Module.ccall('gridlock_web_run_script', null, ['string'], [String(text)]);
        });
      });
    },
    // A text file the game wrote (a script's dump), or null.
    readFile: function (path) {
      try { return Module.FS.readFile(path, {encoding: 'utf8'}); } catch (e) { return null; }
    },
    // Where a design point (720 x 1280, top-left origin) is on the page.
    designToClient: function (x, y) {
      var out = Module._malloc(8);
      try {
        if (!Module._gridlock_web_design_to_client(x, y, out)) return null;
        var px = Module.HEAPF32[out >> 2], py = Module.HEAPF32[(out >> 2) + 1];
        var canvas = Module.canvas, r = canvas.getBoundingClientRect();
        return {x: r.left + (px * r.width) / canvas.width, y: r.top + (py * r.height) / canvas.height};
      } finally {
        Module._free(out);
      }
    },
    // The game's work per frame (stepping and drawing the canvas), in
    // milliseconds, over the frames since the last reset,
    // and the time from one frame to the next (the display's pace when the
    // game keeps up).
    frameStats: function (reset) {
      function summary(values) {
        var t = values.slice().sort(function (a, b) { return a - b; });
        var sum = t.reduce(function (s, v) { return s + v; }, 0);
        return {
          count: t.length,
          meanMs: t.length ? sum / t.length : 0,
          p95Ms: t.length ? t[Math.min(t.length - 1, Math.floor(t.length * 0.95))] : 0,
          maxMs: t.length ? t[t.length - 1] : 0,
        };
      }
      var stats = {work: summary(frameTimes), gap: summary(frameGaps)};
      if (reset) { frameTimes = []; frameGaps = []; }
      return stats;
    },
  };

  var Module = window.Module = {
    canvas: document.getElementById('canvas'),
    noInitialRun: true,
    // What the game's sound waits for (web_audio.js).
    gridlockSounds: sounds,
    print: function (text) { console.log(text); },
    // The game's log: error lines as errors, the rest as warnings.
    printErr: function (text) {
      if (/^\[(error|assert|exception)\]/.test(text)) console.error(text); else console.warn(text);
    },
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) { got.data = Number(m[1]); showProgress(); }
    },
    // Compiled while it downloads where the browser can, its bytes counted
    // on their way through.
    instantiateWasm: function (imports, receive) {
      var instantiated;
      if (WebAssembly.instantiateStreaming && typeof TransformStream === 'function') {
        instantiated = fetchOk('gridlock.wasm').then(function (response) {
          var counted = response.body.pipeThrough(new TransformStream({
            transform: function (chunk, out) {
              got.wasm += chunk.length;
              showProgress();
              out.enqueue(chunk);
            },
            flush: function () { api.timing.wasmMs = performance.now(); },
          }));
          return WebAssembly.instantiateStreaming(new Response(counted, {headers: {'Content-Type': 'application/wasm'}}),
            imports);
        });
      } else {
        instantiated = fetchCounted('gridlock.wasm', 'wasm').then(function (bytes) {
          api.timing.wasmMs = performance.now();
          return WebAssembly.instantiate(bytes, imports);
        });
      }
      instantiated.then(function (result) { receive(result.instance, result.module); },
        function (e) { fail(String(e && e.message || e)); });
      return {};
    },
    onRuntimeInitialized: function () {
      api.timing.runtimeMs = performance.now();
      Promise.all([fonts, art, catalogue]).then(function (results) {
        intoFileSystem(results[1].files);
        Module.gridlockArt = results[1].images;
        catalogueIntoFileSystem(results[2]);
        api.timing.loadedMs = performance.now() - started;
        // The language: ?lang= wins over the stored choice, which wins
        // over the browser's list (the game decides; its catalogue is in
        // the file system by now).
        var args = ['--system-languages', browserLanguages().join(',')];
        var lang = new URLSearchParams(location.search).get('lang');
        if (lang) args.push('--lang', lang);
        Module.callMain(args);
        api.timing.mainMs = performance.now();
      }, function (e) { fail(String(e && e.message || e)); });
    },
    onAbort: function (what) { fail(String(what)); },
    gridlockPage: {
      ready: function () {
        api.timing.readyMs = performance.now();
        // Whether a service worker answered the page's requests up to here
        // (only on a visit after the first): its fetches are not the page's.
        api.timing.workerBeforeTitle = !!(navigator.serviceWorker && navigator.serviceWorker.controller);
        loading.classList.add('done');
        // Out of the accessibility tree at once, out of the page once faded,
        // so that a screen reader does not go on saying "Loading…".
        loading.setAttribute('aria-hidden', 'true');
        setTimeout(function () { if (!failed) loading.hidden = true; }, 400);
        readyResolve();
        fetchSounds();
        // The other languages, for Options' choice.
        catalogues.forEach(function (code) {
          if (!Module.FS.analyzePath('/assets/locale/' + code + '.mo').exists) fetchCatalogue(code);
        });
        // A puzzle code in the address (#p=CODE) opens once the game is up,
        // and again whenever the address names another.
        openCodeOfAddress();
        window.addEventListener('hashchange', openCodeOfAddress);
        // A script in the address (?script=...) plays once the game is up.
        var script = new URLSearchParams(location.search).get('script');
        if (script) api.runScript(script).then(function (r) { api.lastScript = r; });
      },
      scriptDone: function (status, error) {
        var resolve = scriptWaiting;
        scriptWaiting = null;
        if (resolve) resolve({status: status, error: error});
      },
      frameTime: function (ms) {
        var now = performance.now();
        frameTimes.push(ms);
        if (lastFrameAt) frameGaps.push(now - lastFrameAt);
        lastFrameAt = now;
        if (frameTimes.length > 100000) frameTimes.shift();
        if (frameGaps.length > 100000) frameGaps.shift();
      },
    },
  };
  window.addEventListener('error', function (e) { if (!api.timing.readyMs) fail(String(e.message)); });

  // The service worker keeps every file of the build, so that the next
  // start needs no network. Browsers allow one only on HTTPS or localhost.
  // It is registered once the sounds are in: its first install fetches
  // every file again (each a 304 when the browser has it), which on a slow
  // link would otherwise share the bandwidth with the title.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    var sw = navigator.serviceWorker;
    var hadController = !!sw.controller;
    api.offline = sounds.then(function () { return sw.register('sw.js'); }).then(function (registration) {
      // A new build fetched during an earlier visit waits while a page of
      // the old one is open; a page that starts is the time to take it.
      if (registration.waiting && hadController) {
        sw.addEventListener('controllerchange', function () { location.reload(); });
        registration.waiting.postMessage('gridlock-take-new-build');
      }
      return registration;
    }, function (e) {
      console.warn('gridlock: no offline play (' + (e && e.message || e) + ')');
      return null;
    });
  }
})();
