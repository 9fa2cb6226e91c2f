// The canvas side of drawing: reads one frame's command buffer and draws
// it with the 2D context; images are rasterised from their SVG at the pixel
// size asked for (tinted copies made once) and kept while they are used.
mergeInto(LibraryManager.library, {
  gridlock_web_draw_init: function () {
    var canvas = Module['canvas'];
    Module.gridlockCanvas = {
      ctx: canvas.getContext('2d', {alpha: false}),
      strings: [],
      rasters: new Map(),
      frame: 0,
      missing: {},
      fontFamily: 'GridlockSans',
      // DejaVu Sans' ascent and descent per pixel of size; measured once
      // the web font is in, these are the font's own numbers.
      ascent: 0.928,
      descent: 0.236,
    };
    var G = Module.gridlockCanvas;
    var probe = document.createElement('canvas').getContext('2d');
    probe.font = '1000px ' + G.fontFamily;
    var m = probe.measureText('Hg');
    if (m.fontBoundingBoxAscent > 0 && m.fontBoundingBoxDescent > 0) {
      G.ascent = m.fontBoundingBoxAscent / 1000;
      G.descent = m.fontBoundingBoxDescent / 1000;
    }
    G.measure = probe;
  },

  gridlock_web_string: function (id, ptr) {
    Module.gridlockCanvas.strings[id] = UTF8ToString(ptr);
  },

  gridlock_web_forget_strings: function () {
    Module.gridlockCanvas.strings = [];
  },

  gridlock_web_text_width: function (ptr, px, bold) {
    var G = Module.gridlockCanvas;
    G.measure.font = (bold ? 'bold ' : '') + px + 'px ' + G.fontFamily;
    return G.measure.measureText(UTF8ToString(ptr)).width;
  },

  gridlock_web_line_height: function (px) {
    var G = Module.gridlockCanvas;
    return Math.ceil(G.ascent * px) + Math.ceil(G.descent * px);
  },

  gridlock_web_image_size: function (ptr, out) {
    var img = (Module.gridlockArt || {})[UTF8ToString(ptr)];
    HEAPF32[out >> 2] = img ? img.naturalWidth : 0;
    HEAPF32[(out >> 2) + 1] = img ? img.naturalHeight : 0;
  },

  gridlock_web_draw: function (ptr, count) {
    var G = Module.gridlockCanvas;
    var ctx = G.ctx;
    var f = HEAPF32.subarray(ptr >> 2, (ptr >> 2) + count);
    G.frame++;

    function css(r, g, b) { return 'rgb(' + r + ',' + g + ',' + b + ')'; }

    // The raster of an image at w x h, tinted by r, g, b unless white.
    function raster(id, w, h, r, g, b) {
      var name = G.strings[id];
      var key = name + '|' + w + 'x' + h;
      var tinted = r !== 255 || g !== 255 || b !== 255;
      var entry = G.rasters.get(tinted ? key + '|' + r + ',' + g + ',' + b : key);
      if (entry) { entry.used = G.frame; return entry; }
      var img = (Module.gridlockArt || {})[name];
      if (!img) {
        if (!G.missing[name]) { G.missing[name] = true; console.warn('gridlock: no image ' + name); }
        return null;
      }
      var base = G.rasters.get(key);
      if (!base) {
        var c = document.createElement('canvas');
        c.width = w; c.height = h;
        var cx = c.getContext('2d');
        cx.drawImage(img, 0, 0, w, h);
        base = {canvas: c, used: G.frame};
        G.rasters.set(key, base);
      }
      base.used = G.frame;
      if (!tinted) return base;
      var t = document.createElement('canvas');
      t.width = w; t.height = h;
      var tx = t.getContext('2d');
      tx.drawImage(base.canvas, 0, 0);
      tx.globalCompositeOperation = 'multiply';
      tx.fillStyle = css(r, g, b);
      tx.fillRect(0, 0, w, h);
      tx.globalCompositeOperation = 'destination-in';
      tx.drawImage(base.canvas, 0, 0);
      entry = {canvas: t, used: G.frame};
      G.rasters.set(key + '|' + r + ',' + g + ',' + b, entry);
      return entry;
    }

    // The alpha-weighted mean colour of one row of a raster.
    function rowMean(entry, y) {
      var w = entry.canvas.width;
      // One row copied out to a canvas meant for reading back.
      if (!G.rowCanvas) G.rowCanvas = document.createElement('canvas');
      G.rowCanvas.width = w;
      G.rowCanvas.height = 1;
      var rc = G.rowCanvas.getContext('2d', {willReadFrequently: true});
      rc.clearRect(0, 0, w, 1);
      rc.drawImage(entry.canvas, 0, y, w, 1, 0, 0, w, 1);
      var d = rc.getImageData(0, 0, w, 1).data;
      var s = [0, 0, 0, 0];
      for (var x = 0; x < w; x++) {
        var a = d[x * 4 + 3];
        s[0] += d[x * 4] * a; s[1] += d[x * 4 + 1] * a; s[2] += d[x * 4 + 2] * a; s[3] += a;
      }
      if (s[3] <= 0) return null;
      return {css: css(Math.round(s[0] / s[3]), Math.round(s[1] / s[3]), Math.round(s[2] / s[3])), alpha: s[3] / w / 255};
    }

    function quadPath(i) {
      ctx.beginPath();
      ctx.moveTo(f[i], f[i + 1]);
      ctx.lineTo(f[i + 2], f[i + 3]);
      ctx.lineTo(f[i + 4], f[i + 5]);
      ctx.lineTo(f[i + 6], f[i + 7]);
      ctx.closePath();
    }

    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.globalCompositeOperation = 'source-over';
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'high';
    var clipped = false;
    var i = 0;
    while (i < count) {
      var op = f[i++];
      if (op === 0) break;
      if (op === 1) {  // clear
        ctx.globalAlpha = 1;
        ctx.fillStyle = css(f[i], f[i + 1], f[i + 2]);
        ctx.fillRect(0, 0, ctx.canvas.width, ctx.canvas.height);
        i += 3;
      } else if (op === 2) {  // clip
        if (clipped) ctx.restore();
        ctx.save();
        ctx.beginPath();
        ctx.rect(f[i], f[i + 1], f[i + 2], f[i + 3]);
        ctx.clip();
        clipped = true;
        i += 4;
      } else if (op === 3) {  // no clip
        if (clipped) ctx.restore();
        clipped = false;
      } else if (op === 4) {  // solid quad
        ctx.globalAlpha = f[i + 11];
        ctx.fillStyle = css(f[i + 8], f[i + 9], f[i + 10]);
        if (f[i] === f[i + 2] && f[i + 4] === f[i + 6] && f[i + 3] === f[i + 5] && f[i + 1] === f[i + 7]) {
          ctx.fillRect(f[i + 2], f[i + 3], f[i + 4] - f[i + 2], f[i + 1] - f[i + 3]);
        } else {
          quadPath(i);
          ctx.fill();
        }
        i += 12;
      } else if (op === 5) {  // upright copy
        var e5 = raster(f[i], f[i + 1], f[i + 2], f[i + 11], f[i + 12], f[i + 13]);
        if (e5) {
          ctx.globalAlpha = f[i + 14];
          ctx.drawImage(e5.canvas, f[i + 3], f[i + 4], f[i + 5], f[i + 6], f[i + 7], f[i + 8], f[i + 9], f[i + 10]);
        }
        i += 15;
      } else if (op === 6) {  // turned image: the raster mapped onto the quad through three corners
        var e6 = raster(f[i], f[i + 1], f[i + 2], f[i + 19], f[i + 20], f[i + 21]);
        if (e6) {
          var q = i + 3, t = i + 11;
          var ux = f[t + 4] - f[t + 2], uy = f[t + 5] - f[t + 3];  // top-left to top-right
          var vx = f[t] - f[t + 2], vy = f[t + 1] - f[t + 3];      // top-left to bottom-left
          var det = ux * vy - vx * uy;
          if (det !== 0) {
            var dux = f[q + 4] - f[q + 2], duy = f[q + 5] - f[q + 3];
            var dvx = f[q] - f[q + 2], dvy = f[q + 1] - f[q + 3];
            var a = (dux * vy - dvx * uy) / det, c = (dvx * ux - dux * vx) / det;
            var b = (duy * vy - dvy * uy) / det, d = (dvy * ux - duy * vx) / det;
            var ex = f[q + 2] - (a * f[t + 2] + c * f[t + 3]), ey = f[q + 3] - (b * f[t + 2] + d * f[t + 3]);
            ctx.save();
            quadPath(q);
            ctx.clip();
            ctx.setTransform(a, b, c, d, ex, ey);
            ctx.globalAlpha = f[i + 22];
            ctx.drawImage(e6.canvas, 0, 0);
            ctx.restore();
          }
        }
        i += 23;
      } else if (op === 7) {  // text
        var px = f[i + 1];
        ctx.globalAlpha = f[i + 8];
        ctx.fillStyle = css(f[i + 5], f[i + 6], f[i + 7]);
        ctx.font = (f[i + 2] ? 'bold ' : '') + px + 'px ' + G.fontFamily;
        ctx.textBaseline = 'alphabetic';
        ctx.textAlign = 'left';
        ctx.fillText(G.strings[f[i]], f[i + 3], f[i + 4] + Math.ceil(G.ascent * px));
        i += 9;
      } else if (op === 8) {  // the backdrop's bars
        var e8 = raster(f[i], f[i + 1], f[i + 2], 255, 255, 255);
        if (e8) {
          if (!e8.rows) e8.rows = [rowMean(e8, 0), rowMean(e8, e8.canvas.height - 1)];
          var top = f[i + 3], bottom = f[i + 4], W = f[i + 5], H = f[i + 6];
          if (top > 0 && e8.rows[0]) {
            ctx.globalAlpha = e8.rows[0].alpha; ctx.fillStyle = e8.rows[0].css; ctx.fillRect(0, 0, W, top);
          }
          if (bottom < H && e8.rows[1]) {
            ctx.globalAlpha = e8.rows[1].alpha; ctx.fillStyle = e8.rows[1].css; ctx.fillRect(0, bottom, W, H - bottom);
          }
        }
        i += 7;
      } else {
        console.warn('gridlock: unknown draw command ' + op);
        break;
      }
    }
    if (clipped) ctx.restore();
    ctx.globalAlpha = 1;
    // Rasters unused for 120 frames go.
    if (G.frame % 120 === 0) {
      G.rasters.forEach(function (entry, key) { if (G.frame - entry.used >= 120) G.rasters.delete(key); });
    }
  },
});
