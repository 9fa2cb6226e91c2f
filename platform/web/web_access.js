// The page's mirror of the game's controls for a screen reader: one real,
// visually hidden element for each control a finger could reach now (a
// button, a toggle with aria-pressed, the text field, the cars), laid over
// the control's place on the canvas so that a touch screen reader finds it
// there, the focused one kept in step both ways with the game's keyboard
// focus, and a polite live region that says what a sighted player sees.
mergeInto(LibraryManager.library, {
  $gridlockAccess: {
    root: null,
    live: null,
    elements: {},    // control id -> element
    gameFocus: 0,    // the control the game last said has the focus
    syncing: false,  // while the page itself moves the DOM focus
  },

  $gridlockAccessInstall__deps: ['$gridlockAccess'],
  $gridlockAccessInstall: function () {
    var A = gridlockAccess;
    if (A.root) return;
    var hidden = 'position:absolute;margin:0;padding:0;border:0;opacity:0;overflow:hidden;';
    A.root = document.createElement('div');
    A.root.id = 'gridlock-access';
    // A game: the keys are the game's (Tab, the arrows, Return), so a
    // screen reader hands them over rather than reading the page with them.
    A.root.setAttribute('role', 'application');
    A.root.setAttribute('aria-label', 'Gridlock');
    A.root.style.cssText = 'position:fixed;left:0;top:0;width:100%;height:100%;pointer-events:none;overflow:hidden;';
    A.live = document.createElement('div');
    A.live.id = 'gridlock-live';
    A.live.setAttribute('role', 'status');
    A.live.setAttribute('aria-live', 'polite');
    A.live.style.cssText = hidden + 'left:0;top:0;width:1px;height:1px;';
    A.hidden = hidden;
    document.body.appendChild(A.root);
    document.body.appendChild(A.live);
    var idOf = function (el) { return el && el.dataset && el.dataset.gridlockId ? Number(el.dataset.gridlockId) : 0; };
    // A screen reader's focus on an element: the game's focus follows.
    document.addEventListener('focusin', function (e) {
      var id = idOf(e.target);
      if (!id || A.syncing || id === A.gameFocus) return;
      // The game's own field taking the keyboard (web_page.js) is no choice.
      if (e.target === Module.gridlockEntry && Module.gridlockTyping) return;
      A.gameFocus = id;
      Module['_gridlock_web_access_focus'](id);
    });
    // A screen reader's activation (or a click on the element): the game
    // presses the control. A key the game took already pressed it.
    A.root.addEventListener('click', function (e) {
      var id = idOf(e.target.closest('[data-gridlock-id]'));
      if (!id) return;
      e.preventDefault();
      if (Module.gridlockKeyAt && performance.now() - Module.gridlockKeyAt < 300) return;
      A.gameFocus = id;
      Module['_gridlock_web_access_press'](id);
    });
  },

  gridlock_web_access__deps: ['$gridlockAccess', '$gridlockAccessInstall'],
  gridlock_web_access: function (ptr) {
    gridlockAccessInstall();
    var A = gridlockAccess;
    var frame = JSON.parse(UTF8ToString(ptr));
    var canvas = Module['canvas'];
    var box = canvas.getBoundingClientRect();
    var sx = box.width / canvas.width, sy = box.height / canvas.height;
    var entry = Module.gridlockEntry;
    var seen = {};
    var order = [];
    var focusedEl = null;
    frame.nodes.forEach(function (n) {
      var el = A.elements[n.id];
      if (n.role === 'textbox' && entry) {
        el = entry;
      } else if (!el || el === entry) {
        el = document.createElement('button');
        el.type = 'button';
        el.tabIndex = -1;
      }
      A.elements[n.id] = el;
      seen[n.id] = true;
      el.dataset.gridlockId = String(n.id);
      el.setAttribute('aria-label', n.name);
      if (n.role === 'toggle') el.setAttribute('aria-pressed', n.pressed ? 'true' : 'false');
      else el.removeAttribute('aria-pressed');
      // The game words the description in the player's language.
      if (n.role === 'car') {
        el.setAttribute('aria-roledescription', 'car');
        el.setAttribute('aria-description', n.description);
      }
      if (n.role === 'textbox') {
        el.removeAttribute('aria-hidden');
        el.setAttribute('aria-description', n.description);
      }
      if (n.disabled) el.setAttribute('aria-disabled', 'true');
      else el.removeAttribute('aria-disabled');
      if (el !== entry) {
        el.style.cssText = A.hidden + 'left:' + (box.left + n.rect[0] * sx) + 'px;top:' + (box.top + n.rect[1] * sy) +
            'px;width:' + Math.max(1, n.rect[2] * sx) + 'px;height:' + Math.max(1, n.rect[3] * sy) + 'px;';
        order.push(el);
      }
      if (n.focused) focusedEl = el;
    });
    for (var id in A.elements) {
      if (seen[id]) continue;
      var gone = A.elements[id];
      delete A.elements[id];
      if (gone === entry) {
        entry.removeAttribute('data-gridlock-id');
        entry.setAttribute('aria-hidden', 'true');
      } else if (gone.parentNode) {
        gone.parentNode.removeChild(gone);
      }
    }
    // The elements in Tab order; moved only where the order changed, as a
    // moved element loses the page's focus.
    var active = document.activeElement;
    var kids = A.root.children;
    var same = kids.length === order.length;
    for (var k = 0; same && k < order.length; k++) same = kids[k] === order[k];
    if (!same) {
      A.syncing = true;
      order.forEach(function (el) { A.root.appendChild(el); });
      if (active && active !== document.activeElement && active.isConnected) active.focus({preventScroll: true});
      A.syncing = false;
    }
    // The game's focus moved: the page's follows.
    var focusedId = focusedEl ? Number(focusedEl.dataset.gridlockId) : 0;
    if (focusedEl && (focusedId !== A.gameFocus || document.activeElement !== focusedEl)) {
      A.gameFocus = focusedId;
      if (document.activeElement !== focusedEl) {
        A.syncing = true;
        focusedEl.focus({preventScroll: true});
        A.syncing = false;
      }
    }
    // A line an element: what is added is read, in order.
    frame.spoken.forEach(function (text) {
      var line = document.createElement('div');
      line.textContent = text;
      A.live.appendChild(line);
    });
    while (A.live.children.length > 8) A.live.removeChild(A.live.firstChild);
  },
});
