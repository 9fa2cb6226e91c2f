// The page side of the store: the browser's localStorage, every key under
// the store's prefix. Each call answers at once; a failure leaves its
// reason for the game's error line ("Name: message", the name of the
// DOMException giving its cause). Other tabs' changes are reported back.
mergeInto(LibraryManager.library, {
  // A text copied into the game's memory, for the game to free; the other
  // page libraries hand their texts over with it too.
  $gridlockNewText__deps: ['malloc'],
  $gridlockNewText: function (text) {
    var size = lengthBytesUTF8(text) + 1;
    var ptr = _malloc(size);
    stringToUTF8(text, ptr, size);
    return ptr;
  },

  gridlock_web_store_probe__deps: ['$gridlockNewText'],
  gridlock_web_store_probe: function () {
    try {
      var probe = 'gridlock-probe';
      window.localStorage.setItem(probe, '1');
      window.localStorage.removeItem(probe);
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
      return 0;
    } catch (e) {
      return gridlockNewText(String(e && e.message || e));
    }
  },

  // Another tab of the same site changed a key: the game takes it in (a
  // record solved there shows in this tab's list). An empty key: the whole
  // storage was cleared. The note that tab left of its write (under the
  // writes prefix, set after the value) goes to the store, which runs
  // again what of this tab's that write lost.
  gridlock_web_store_watch__deps: ['$gridlockNewText'],
  gridlock_web_store_watch: function (prefixPtr, writesPrefixPtr) {
    if (Module.gridlockStoreWatched) return;
    Module.gridlockStoreWatched = true;
    var prefix = UTF8ToString(prefixPtr);
    var writes = UTF8ToString(writesPrefixPtr);
    window.addEventListener('storage', function (e) {
      if (e.storageArea !== window.localStorage) return;
      if (e.key === null) {
        Module['_gridlock_web_store_changed'](gridlockNewText(''));
      } else if (e.key.indexOf(writes) === 0) {
        if (e.newValue !== null) {
          Module['_gridlock_web_store_written'](gridlockNewText(e.key.substring(writes.length)), gridlockNewText(e.newValue));
        }
      } else if (e.key.indexOf(prefix) === 0) {
        Module['_gridlock_web_store_changed'](gridlockNewText(e.key.substring(prefix.length)));
      }
    });
  },

  gridlock_web_store_get__deps: ['$gridlockNewText'],
  gridlock_web_store_get: function (keyPtr, errorOut) {
    try {
      var value = window.localStorage.getItem(UTF8ToString(keyPtr));
      return value === null ? 0 : gridlockNewText(value);
    } catch (e) {
      HEAP32[errorOut >> 2] = gridlockNewText(String(e && e.message || e));
      return 0;
    }
  },

  gridlock_web_store_set__deps: ['$gridlockNewText'],
  gridlock_web_store_set: function (keyPtr, valuePtr, valueLength) {
    try {
      window.localStorage.setItem(UTF8ToString(keyPtr), UTF8ToString(valuePtr, valueLength));
      return 0;
    } catch (e) {
      return gridlockNewText(String(e && e.name || 'Error') + ': ' + String(e && e.message || e));
    }
  },

  gridlock_web_store_delete__deps: ['$gridlockNewText'],
  gridlock_web_store_delete: function (keyPtr) {
    try {
      window.localStorage.removeItem(UTF8ToString(keyPtr));
      return 0;
    } catch (e) {
      return gridlockNewText(String(e && e.name || 'Error') + ': ' + String(e && e.message || e));
    }
  },
});
