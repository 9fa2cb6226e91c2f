// The page side of the loop: the canvas fitted to the page at the device
// pixel ratio, the page's visibility, opening links, screenshots, pointer,
// wheel, key, text, paste and history events handed to the game, the
// clipboard and the share sheet, and the answers to the page's own calls
// (scripted play, readiness, frame times).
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

  // A text offered as a file: the browser saves it where it keeps
  // downloads (and tells the player so itself).
  gridlock_web_download: function (namePtr, textPtr) {
    try {
      var blob = new Blob([UTF8ToString(textPtr)], { type: 'text/plain' });
      var a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = UTF8ToString(namePtr);
      document.body.appendChild(a);
      a.click();
      setTimeout(function () { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
      return 1;
    } catch (e) {
      console.warn('gridlock: download -> ' + e);
      return 0;
    }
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

  // The copy goes to the browser's clipboard API where the page may use it
  // (a secure page; the game's copy follows a tap or key within the
  // browser's few seconds of user activation), else to the old way: a
  // hidden text area selected and copied. What was done is noted in
  // window.gridlock.lastCopy.
  $gridlockCopy: function (text) {
    function note(how) {
      if (window.gridlock) window.gridlock.lastCopy = {text: text, how: how};
      if (how === 'failed') console.warn('gridlock: the browser refused the copy');
    }
    function old() {
      var area = document.createElement('textarea');
      var before = document.activeElement;
      area.value = text;
      area.setAttribute('readonly', '');
      area.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;opacity:0;border:0;padding:0;';
      document.body.appendChild(area);
      area.select();
      var done = false;
      try { done = document.execCommand('copy'); } catch (e) { done = false; }
      document.body.removeChild(area);
      if (before && before.focus) before.focus({preventScroll: true});
      note(done ? 'execCommand' : 'failed');
    }
    if (navigator.clipboard && navigator.clipboard.writeText && window.isSecureContext) {
      navigator.clipboard.writeText(text).then(function () { note('clipboard'); }, old);
    } else {
      old();
    }
  },

  gridlock_web_copy__deps: ['$gridlockCopy'],
  gridlock_web_copy: function (ptr) { gridlockCopy(UTF8ToString(ptr)); },

  // A share sheet only where the device is a phone or tablet: a desktop
  // browser's sheet is a detour from a plain copy.
  gridlock_web_can_share: function () {
    var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    return navigator.share && coarse ? 1 : 0;
  },

  // The page's address without its fragment: a puzzle's link adds #p=CODE.
  gridlock_web_page_address__deps: ['$gridlockNewText'],
  gridlock_web_page_address: function () {
    return gridlockNewText(String(window.location.href).split('#')[0]);
  },

  gridlock_web_share__deps: ['$gridlockCopy'],
  gridlock_web_share: function (ptr) {
    var text = UTF8ToString(ptr);
    if (!navigator.share) { gridlockCopy(text); return; }
    navigator.share({text: text}).then(function () {
      if (window.gridlock) window.gridlock.lastCopy = {text: text, how: 'share'};
    }, function (e) {
      // The player closing the sheet is no failure; anything else copies.
      if (!e || e.name !== 'AbortError') gridlockCopy(text);
    });
  },

  // Read only where the browser allows it (it may ask the player); the
  // text arrives as a paste.
  gridlock_web_read_clipboard__deps: ['$gridlockNewText'],
  gridlock_web_read_clipboard: function () {
    if (!navigator.clipboard || !navigator.clipboard.readText) {
      console.warn('gridlock: this browser hands the clipboard over only in a paste (Ctrl+V, or the long-press menu)');
      return;
    }
    navigator.clipboard.readText().then(function (text) {
      if (text) Module['_gridlock_web_text'](gridlockNewText(text), 1);
    }, function (e) {
      console.warn('gridlock: the browser refused to read the clipboard (' + (e && e.message || e) + ')');
    });
  },

  // A text field has the game's focus: a hidden input takes the keyboard,
  // so that a phone shows its own. (iOS shows it only when focused during a
  // tap, so there it comes with the next tap on the field.)
  gridlock_web_text_input: function (active) {
    var entry = Module.gridlockEntry;
    if (!entry) return;
    Module.gridlockTyping = !!active;
    if (active) {
      entry.value = '';
      entry.focus({preventScroll: true});
    } else if (document.activeElement === entry) {
      entry.blur();
    }
  },

  gridlock_web_ready: function () { Module.gridlockPage.ready(); },

  gridlock_web_script_done: function (status, errorPtr) {
    Module.gridlockPage.scriptDone(status, UTF8ToString(errorPtr));
  },

  gridlock_web_frame_time: function (ms) { Module.gridlockPage.frameTime(ms); },

  // Pointer, wheel, key and history events go straight to the game, which
  // queues them for its next frame.
  gridlock_web_input_install__deps: ['$gridlockNewText'],
  gridlock_web_input_install: function () {
    var canvas = Module['canvas'];
    function sendText(text, pasted) {
      if (text) Module['_gridlock_web_text'](gridlockNewText(text), pasted ? 1 : 0);
    }
    // The hidden input the keyboard types into while a text field has the
    // focus; each character is taken out as it comes, so the input stays
    // empty and the game's field is the one that shows the text.
    var entry = document.createElement('input');
    entry.type = 'text';
    entry.setAttribute('aria-label', 'Text entry');
    // Out of the accessibility tree until a text field is on the screen
    // (web_access.js names it after the field then).
    entry.setAttribute('aria-hidden', 'true');
    entry.setAttribute('autocomplete', 'off');
    entry.setAttribute('autocorrect', 'off');
    entry.setAttribute('autocapitalize', 'off');
    entry.setAttribute('spellcheck', 'false');
    // 16 px: smaller, and iOS zooms the page in on focus.
    // At the top: a phone scrolls the page to show a focused input, and
    // there is nothing to scroll to.
    entry.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;opacity:0;border:0;padding:0;' +
        'margin:0;font-size:16px;pointer-events:none;';
    document.body.appendChild(entry);
    Module.gridlockEntry = entry;
    Module.gridlockTyping = false;
    var composing = false;
    entry.addEventListener('compositionstart', function () { composing = true; });
    entry.addEventListener('compositionend', function () {
      // An input method's word is typed once it is committed.
      composing = false;
      var text = entry.value;
      entry.value = '';
      sendText(text, false);
    });
    entry.addEventListener('input', function (e) {
      if (composing || e.isComposing) return;
      var text = entry.value;
      entry.value = '';
      sendText(text, e.inputType === 'insertFromPaste');
    });
    // A phone's keyboard may delete without a Backspace keydown.
    entry.addEventListener('beforeinput', function (e) {
      if (e.inputType === 'deleteContentBackward' && !composing && !entry.value) {
        e.preventDefault();
        Module['_gridlock_web_key'](4);
      }
    });
    // A paste anywhere on the page (Ctrl+V, Cmd+V, the browser's menu).
    document.addEventListener('paste', function (e) {
      var text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
      e.preventDefault();
      sendText(text, true);
    });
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
    canvas.addEventListener('pointerup', function (e) {
      send(2, e);
      // Inside the tap, where iOS lets a focus bring up its keyboard.
      if (Module.gridlockTyping && document.activeElement !== entry) entry.focus({preventScroll: true});
    });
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
      // While a field takes text, letters and the space are typing: they
      // reach the hidden input, not the game as keys.
      if (Module.gridlockTyping && (key === 3 || key === 12 || key === 13)) return;
      if (e.repeat || key < 0) return;
      // The page's own use of these keys (scrolling, leaving the canvas,
      // the browser's undo) would fight the game's.
      if (key !== 0) e.preventDefault();
      // A Return or Space the game takes is no click for the page's
      // mirror of the controls (web_access.js).
      if (key === 2 || key === 3) Module.gridlockKeyAt = performance.now();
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
