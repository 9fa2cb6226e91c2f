// The page side of the loop: the canvas fitted to the page at the device
// pixel ratio, the page's visibility, opening links, screenshots, pointer,
// wheel, key and history events handed to the game, and the answers to the
// page's own calls (scripted play, readiness, frame times).
mergeInto(LibraryManager.library, {
  gridlock_web_canvas_fit: function (wOut, hOut) {
    var c = Module['canvas'];
    var dpr = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(c.clientWidth * dpr));
    var h = Math.max(1, Math.round(c.clientHeight * dpr));
    if (c.width !== w || c.height !== h) { c.width = w; c.height = h; }
    HEAP32[wOut >> 2] = w;
    HEAP32[hOut >> 2] = h;
  },

  gridlock_web_hidden: function () { return document.hidden ? 1 : 0; },

  // Where the browser has no motor or no vibrate at all, nothing happens.
  gridlock_web_vibrate: function (ms) {
    if (navigator.vibrate) { try { navigator.vibrate(ms); } catch (e) { /* refused before a first touch */ } }
  },

  gridlock_web_open_url: function (ptr) {
    window.open(UTF8ToString(ptr), '_blank', 'noopener,noreferrer');
  },

  gridlock_web_screenshot: function (ptr) {
    try {
      Module.gridlock.files[UTF8ToString(ptr)] = Module['canvas'].toDataURL('image/png');
      return 1;
    } catch (e) {
      console.warn('gridlock: screenshot -> ' + e);
      return 0;
    }
  },

  gridlock_web_ready: function () { Module.gridlockPage.ready(); },

  gridlock_web_script_done: function (status, errorPtr) {
    Module.gridlockPage.scriptDone(status, UTF8ToString(errorPtr));
  },

  gridlock_web_frame_time: function (ms) { Module.gridlockPage.frameTime(ms); },

  // Pointer, wheel, key and history events go straight to the game, which
  // queues them for its next frame.
  gridlock_web_input_install: function () {
    var canvas = Module['canvas'];
    function at(e) {
      var r = canvas.getBoundingClientRect();
      return [(e.clientX - r.left) * canvas.width / r.width, (e.clientY - r.top) * canvas.height / r.height];
    }
    function send(phase, e) {
      var p = at(e);
      Module['_gridlock_web_pointer'](phase, e.pointerId, e.pointerType === 'mouse' ? 1 : 0, e.buttons, p[0], p[1]);
    }
    canvas.addEventListener('pointerdown', function (e) {
      e.preventDefault();
      try { canvas.setPointerCapture(e.pointerId); } catch (_) {}
      send(0, e);
    });
    canvas.addEventListener('pointermove', function (e) {
      // A fast finger's moves between frames arrive together; each counts.
      var all = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
      if (all.length > 1) { for (var k = 0; k < all.length; k++) send(1, all[k]); } else { send(1, e); }
    });
    canvas.addEventListener('pointerup', function (e) { send(2, e); });
    canvas.addEventListener('pointercancel', function (e) { send(3, e); });
    canvas.addEventListener('wheel', function (e) {
      e.preventDefault();
      var scale = e.deltaMode === 1 ? 1 / 3 : e.deltaMode === 2 ? 1 : 1 / 100;
      var p = at(e);
      Module['_gridlock_web_wheel'](p[0], p[1], e.deltaX * scale, e.deltaY * scale);
    }, {passive: false});
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    // A hidden page gets no animation frames, so the game hears of it here,
    // at once, not at its next frame.
    document.addEventListener('visibilitychange', function () {
      Module['_gridlock_web_visibility'](document.hidden ? 1 : 0);
    });
    // Safari's own pinch gestures, on the game's canvas only: there the
    // fingers are the game's (its touch-action keeps other browsers from
    // zooming too); the page around it may still be zoomed.
    canvas.addEventListener('gesturestart', function (e) { e.preventDefault(); });
    // The player's wish for less motion, now and whenever it changes.
    if (window.matchMedia) {
      var calm = window.matchMedia('(prefers-reduced-motion: reduce)');
      var tell = function () { Module['_gridlock_web_reduced_motion'](calm.matches ? 1 : 0); };
      tell();
      if (calm.addEventListener) calm.addEventListener('change', tell);
    }
    // The numbers index the game's key table (web_page.cpp).
    var keys = {Escape: 0, Enter: 2, ' ': 3, Backspace: 4, ArrowLeft: 5, ArrowRight: 6, ArrowUp: 7, ArrowDown: 8};
    var keyOf = function (e) {
      var command = e.ctrlKey || e.metaKey;
      if (e.key === 'Tab' && !command && !e.altKey) return e.shiftKey ? 10 : 9;
      if (command && !e.altKey && (e.key === 'z' || e.key === 'Z') && !e.shiftKey) return 11;
      // With a modifier r and h are the browser's (reload, history).
      if (command || e.altKey) return -1;
      if (e.key === 'r' || e.key === 'R') return 12;
      if (e.key === 'h' || e.key === 'H') return 13;
      return e.key in keys ? keys[e.key] : -1;
    };
    window.addEventListener('keydown', function (e) {
      var key = keyOf(e);
      if (e.repeat || key < 0) return;
      // The page's own use of these keys (scrolling, leaving the canvas,
      // the browser's undo) would fight the game's.
      if (key !== 0) e.preventDefault();
      Module['_gridlock_web_key'](key);
    });
    // The browser's back is the game's back key: one page of history of
    // our own is put back each time it is used.
    // A new address of the page (a link with another #p= puzzle code) also
    // arrives as a step in the history: that one is no back key.
    if (window.history && history.pushState) {
      history.pushState({gridlock: true}, '');
      var shownHash = location.hash;
      window.addEventListener('popstate', function () {
        if (location.hash !== shownHash) {
          shownHash = location.hash;
        } else {
          Module['_gridlock_web_key'](1);
        }
        history.pushState({gridlock: true}, '');
      });
    }
  },
});
