// The page side of sound: WebAudio buffers decoded from the same clips once
// the sound package is in the file system (Module.gridlockSounds, which the
// loader fulfils after the title is drawn), voices with their own gain,
// started once the page has had a touch or a key (as browsers require),
// suspended while the page is hidden. The audio context itself is made
// when the sounds are in: making one takes a browser a tenth of a second,
// which the title does not wait for.
mergeInto(LibraryManager.library, {
  gridlock_web_audio_init: function () {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    var A = Module.gridlockAudio = {Ctx: Ctx, ctx: null, buffers: {}, pending: {}, voices: {}, paused: false,
      soundsIn: Module.gridlockSounds || Promise.resolve()};
    if (!Ctx) { console.warn('gridlock: no WebAudio in this browser; the game is silent'); return 0; }
    function unlock() {
      if (A.ctx && !A.paused && A.ctx.state !== 'running') A.ctx.resume().catch(function () {});
    }
    ['pointerdown', 'keydown', 'touchend'].forEach(function (type) {
      window.addEventListener(type, unlock, {capture: true});
    });
    return 1;
  },

  // The page's audio context, made at the first call; a page that has had
  // a touch by then may start it at once, any later touch does otherwise.
  $gridlockAudioContext: function () {
    var A = Module.gridlockAudio;
    if (!A.ctx) {
      A.ctx = new A.Ctx();
      if (A.paused) A.ctx.suspend().catch(function () {});
    }
    return A.ctx;
  },

  gridlock_web_audio_load__deps: ['$gridlockAudioStart', '$gridlockAudioContext'],
  gridlock_web_audio_load: function (clip, pathPtr) {
    var A = Module.gridlockAudio;
    if (!A.Ctx) return;
    var path = UTF8ToString(pathPtr);
    A.soundsIn.then(function (arrived) {
      // Without the package the loader has said so once.
      if (arrived === false) return;
      var bytes;
      try { bytes = FS.readFile(path); } catch (e) { console.warn('gridlock: cannot read ' + path); return; }
      gridlockAudioContext().decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength)).then(function (buffer) {
        A.buffers[clip] = buffer;
        var waiting = A.pending[clip] || [];
        delete A.pending[clip];
        waiting.forEach(function (v) { gridlockAudioStart(v.voice, clip, v.loop, v.volume); });
      }, function (e) {
        console.warn('gridlock: cannot decode ' + path + ' -> ' + e);
      });
    });
  },

  gridlock_web_audio_play__deps: ['$gridlockAudioStart'],
  gridlock_web_audio_play: function (voice, clip, loop, volume) {
    var A = Module.gridlockAudio;
    if (!A.Ctx) return;
    if (A.buffers[clip]) { gridlockAudioStart(voice, clip, loop, volume); return; }
    // Music asked for before its clip is decoded starts when it is; a short
    // sound that late is better not heard.
    if (loop) (A.pending[clip] = A.pending[clip] || []).push({voice: voice, loop: loop, volume: volume});
  },

  $gridlockAudioStart: function (voice, clip, loop, volume) {
    var A = Module.gridlockAudio;
    var source = A.ctx.createBufferSource();
    source.buffer = A.buffers[clip];
    source.loop = !!loop;
    var gain = A.ctx.createGain();
    gain.gain.value = volume;
    source.connect(gain);
    gain.connect(A.ctx.destination);
    source.onended = function () { if (A.voices[voice] && A.voices[voice].source === source) delete A.voices[voice]; };
    A.voices[voice] = {source: source, gain: gain};
    source.start(0);
  },

  gridlock_web_audio_stop: function (voice, fadeSeconds) {
    var A = Module.gridlockAudio;
    if (!A.Ctx) return;
    Object.keys(A.pending).forEach(function (clip) {
      A.pending[clip] = A.pending[clip].filter(function (v) { return v.voice !== voice; });
    });
    var v = A.voices[voice];
    if (!v) return;
    delete A.voices[voice];
    var now = A.ctx.currentTime;
    v.gain.gain.cancelScheduledValues(now);
    v.gain.gain.setValueAtTime(v.gain.gain.value, now);
    v.gain.gain.linearRampToValueAtTime(0, now + fadeSeconds);
    v.source.stop(now + fadeSeconds);
  },

  gridlock_web_audio_volume: function (voice, volume) {
    var A = Module.gridlockAudio;
    var v = A.voices[voice];
    if (v) v.gain.gain.setValueAtTime(volume, A.ctx.currentTime);
    Object.keys(A.pending).forEach(function (clip) {
      A.pending[clip].forEach(function (p) { if (p.voice === voice) p.volume = volume; });
    });
  },

  gridlock_web_audio_playing: function (voice) {
    var A = Module.gridlockAudio;
    if (A.voices[voice]) return 1;
    return Object.keys(A.pending).some(function (clip) {
      return A.pending[clip].some(function (v) { return v.voice === voice; });
    }) ? 1 : 0;
  },

  gridlock_web_audio_pause: function (paused) {
    var A = Module.gridlockAudio;
    A.paused = !!paused;
    if (!A.ctx) return;
    // Before the first touch the browser may refuse to resume; the first
    // touch does it then.
    (paused ? A.ctx.suspend() : A.ctx.resume()).catch(function () {});
  },
});
