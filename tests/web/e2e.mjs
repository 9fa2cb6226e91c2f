// End-to-end test of the browser build in the system's headless Chromium:
// the page loads and shows the title, easy map 1 is played to the result
// popup with real touch events, the record survives a reload, and nothing
// is written to the console as an error. Prints the time to the title and
// the frame times while dragging; leaves phone-size screenshots in --out.
//
//   node tests/web/e2e.mjs [--site build-web] [--out build-web-e2e] [--deps DIR] [--browser PATH]
//
// Its one package, puppeteer-core (tests/web/package.json), is installed
// outside the source tree, by default in build-web/e2e-node (scripts/test
// does that with npm ci).
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {createRequire} from 'node:module';

import {launchChromium, option, root} from './chromium.mjs';

const site = path.resolve(option('--site', path.join(root, 'build-web')));
const out = path.resolve(option('--out', path.join(site, '..', 'build-web-e2e')));
const deps = path.resolve(option('--deps', path.join(root, 'build-web', 'e2e-node')));
const puppeteer = createRequire(path.join(deps, 'package.json'))('puppeteer-core');

// Design units a board cell spans, as the board lays it out.
const CELL = 110;

function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'scripts', 'serve-web'), '--root', site, '--host', '127.0.0.1',
      '--port', '0', '--quiet'], {stdio: ['ignore', 'pipe', 'inherit']});
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
      if (m) resolve({server, url: m[0]});
    });
    server.on('exit', (code) => reject(new Error('serve-web ended with ' + code)));
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures++;
}

// The objects of a dump named by a path tail.
function matches(dump, tail) {
  return dump.objects.filter((o) => o.path === tail || o.path.endsWith('/' + tail));
}
function object(dump, tail) {
  const found = matches(dump, tail);
  if (found.length !== 1) throw new Error(`"${tail}" names ${found.length} objects`);
  return found[0];
}
const centre = (o) => ({x: o.rect[0] + o.rect[2] / 2, y: o.rect[1] + o.rect[3] / 2});

// The level file's map: blocks packed as len*1000 + x*100 + y*10 + vertical.
function mapBlocks(file, index) {
  const maps = JSON.parse(fs.readFileSync(path.join(root, 'assets', 'levels', file), 'utf8'));
  return maps[index].map.map((v, i) => ({id: i, len: Math.floor(v / 1000), x: Math.floor(v / 100) % 10,
    y: Math.floor(v / 10) % 10, vertical: v % 10 === 1}));
}

// Shortest moves by breadth-first search over the board's states; the
// main block (id 0, the first, horizontal) leaves when its right end reaches column 5.
function solve(blocks) {
  const key = (s) => s.join(',');
  const start = blocks.map((b) => (b.vertical ? b.y : b.x));
  const cells = (s) => {
    const grid = Array(36).fill(0);
    blocks.forEach((b, i) => {
      for (let k = 0; k < b.len; k++) {
        const x = b.vertical ? b.x : s[i] + k, y = b.vertical ? s[i] + k : b.y;
        grid[y * 6 + x] = b.id;
      }
    });
    return grid;
  };
  const seen = new Map([[key(start), null]]);
  const queue = [start];
  while (queue.length) {
    const s = queue.shift();
    if (s[0] + blocks[0].len === 6) {
      const moves = [];
      for (let k = key(s); seen.get(k); k = seen.get(k).from) moves.unshift(seen.get(k).move);
      return moves;
    }
    const grid = cells(s);
    blocks.forEach((b, i) => {
      for (const dir of [-1, 1]) {
        for (let d = 1; d < 6; d++) {
          const p = s[i] + dir * d;
          const edge = dir < 0 ? p : p + b.len - 1;
          if (edge < 0 || edge > 5) break;
          const x = b.vertical ? b.x : edge, y = b.vertical ? edge : b.y;
          if (grid[y * 6 + x] !== 0) break;
          const next = s.slice();
          next[i] = p;
          const k = key(next);
          if (!seen.has(k)) {
            seen.set(k, {from: key(s), move: {id: b.id, cells: dir * d, vertical: b.vertical}});
            queue.push(next);
          }
        }
      }
    });
  }
  throw new Error('the map has no solution');
}

async function main() {
  fs.mkdirSync(out, {recursive: true});
  const {server, url} = await serve();
  const chromium = await launchChromium(puppeteer, option('--browser', process.env.GRIDLOCK_CHROMIUM));
  const {browser} = chromium;
  const errors = [];
  try {
    const page = await browser.newPage();
    page.on('console', (m) => {
      if (m.type() === 'error') errors.push(m.text());
      else if (m.type() === 'warn' || m.type() === 'warning') console.log('page: ' + m.text());
    });
    page.on('pageerror', (e) => errors.push(String(e.message || e)));
    page.on('requestfailed', (r) => errors.push('request failed: ' + r.url()));
    await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});

    const load = async () => {
      await page.goto(url, {waitUntil: 'load'});
      await page.waitForFunction(() => window.gridlock && window.gridlock.timing.readyMs > 0, {timeout: 60000});
      return page.evaluate(() => window.gridlock.timing.readyMs);
    };
    const dump = async (name) => {
      const result = await page.evaluate((file) => window.gridlock.runScript('dump ' + file), '/tmp/' + name + '.json');
      if (result.status !== 0) throw new Error('dump failed: ' + result.error);
      return JSON.parse(await page.evaluate((file) => window.gridlock.readFile(file), '/tmp/' + name + '.json'));
    };
    const client = (p) => page.evaluate((x, y) => window.gridlock.designToClient(x, y), p.x, p.y);
    const tap = async (designPoint) => {
      const c = await client(designPoint);
      await page.touchscreen.tap(c.x, c.y);
    };
    // A finger's drag in `steps` moves a frame apart.
    const drag = async (from, to, steps = 14) => {
      const a = await client(from), b = await client(to);
      await page.touchscreen.touchStart(a.x, a.y);
      for (let k = 1; k <= steps; k++) {
        await sleep(16);
        await page.touchscreen.touchMove(a.x + ((b.x - a.x) * k) / steps, a.y + ((b.y - a.y) * k) / steps);
      }
      await sleep(16);
      await page.touchscreen.touchEnd();
    };

    const ready = await load();
    const title = await dump('title');
    check(object(title, 'TitleView').active === true, 'the page shows the title');
    check(title.game && title.game.gameState === 0, 'the game is on the title screen');
    await sleep(400);
    await page.screenshot({path: path.join(out, 'title.png')});

    // A link opens in a new tab; the game's page stays.
    const opened = browser.waitForTarget((t) => t.url().startsWith('https://play.google.com/'), {timeout: 10000})
      .then((t) => t.url(), () => null);
    await tap(centre(object(title, 'promoLinkBtn')));
    const link = await opened;
    check(link !== null && page.url().startsWith(url), `a store link opens in a new tab (${link})`);
    await sleep(300);
    const away = await page.evaluate(() => ({hidden: document.hidden, sound: window.Module.gridlockAudio.ctx.state}));
    await page.bringToFront();
    await sleep(300);
    const backAgain = await page.evaluate(() => ({hidden: document.hidden, sound: window.Module.gridlockAudio.ctx.state}));
    check(away.hidden && away.sound === 'suspended' && !backAgain.hidden && backAgain.sound === 'running',
      `the sound pauses while the page is hidden (away ${JSON.stringify(away)}, back ${JSON.stringify(backAgain)})`);

    await tap(centre(object(title, 'easyBtn')));
    await sleep(1200);
    const audio = await page.evaluate(() => {
      const A = window.Module.gridlockAudio;
      return {state: A.ctx && A.ctx.state, clips: Object.keys(A.buffers).length,
        voices: Object.values(A.voices).map((v) => ({loop: v.source.loop, seconds: v.source.buffer.duration}))};
    });
    check(audio.state === 'running' && audio.clips === 2, `the sound is decoded and running after the first touch (${JSON.stringify(audio)})`);
    check(audio.voices.some((v) => v.loop && v.seconds > 60), 'the music loops');
    const list = await dump('list');
    const item = list.objects.find((o) => o.active && o.path.includes('LevelSelectView/') &&
      o.path.endsWith('/nameLabel') && o.label === '1');
    check(!!item, 'a tap on Easy opens the easy list');
    await tap(centre(item));
    await sleep(1000);
    const board = await dump('board');
    check(board.game.gameState === 2 && board.game.selectedMapIndex === 0, 'a tap on map 1 opens its board');
    await page.screenshot({path: path.join(out, 'board.png')});

    const moves = solve(mapBlocks('easy_level.json', 0));
    await page.evaluate(() => window.gridlock.frameStats(true));
    for (const m of moves) {
      const state = await dump('move');
      const at = centre(object(state, 'BoardController/block' + m.id));
      const d = m.cells * CELL;
      // Board rows count up, design y runs down.
      await drag(at, m.vertical ? {x: at.x, y: at.y - d} : {x: at.x + d, y: at.y});
      await sleep(350);
    }
    const frames = await page.evaluate(() => window.gridlock.frameStats(true));
    await sleep(1200);
    const result = await dump('result');
    check(object(result, 'GameResultPopupDialog').active === true, 'the result popup shows after the last move');
    check(result.game.moveCnt === moves.length, `the moves are counted (${result.game.moveCnt} of ${moves.length})`);
    await page.screenshot({path: path.join(out, 'result.png')});

    const stored = await page.evaluate(() => window.localStorage.getItem('gridlock/easy'));
    check(stored !== null && JSON.parse(stored)[0] === moves.length, 'the record is in the browser\'s storage');

    const reloaded = await load();
    const again = await dump('again');
    await tap(centre(object(again, 'easyBtn')));
    await sleep(1200);
    const list2 = await dump('list2');
    const i = list2.objects.findIndex((o) => o.active && o.path.includes('LevelSelectView/') &&
      o.path.endsWith('/nameLabel') && o.label === '1');
    const desc = i >= 0 ? list2.objects[i + 1].label : '';
    check(desc.startsWith(moves.length + ' / '), `the record survives a reload of the page ("${desc}")`);
    await page.screenshot({path: path.join(out, 'list.png')});

    // A finger's drag scrolls the list.
    const first = (d) => d.objects.find((o) => o.active && o.path.includes('LevelSelectView/') &&
      o.path.endsWith('/nameLabel') && o.label === '1');
    const before = first(list2);
    await drag({x: 360, y: 1000}, {x: 360, y: 500}, 20);
    await sleep(1500);
    const scrolled = first(await dump('scrolled'));
    check(!scrolled || scrolled.rect[1] < before.rect[1] - 100,
      `a drag on the list scrolls it (map 1's item from y ${before.rect[1]} to ${scrolled ? scrolled.rect[1] : 'out of view'})`);

    // The browser's back is the game's back key: from the list to the title.
    await page.goBack();
    await sleep(1200);
    const back = await dump('back');
    check(object(back, 'TitleView').active === true && back.game.gameState === 0,
      'the browser\'s back goes from the list to the title');
    // Quitting cannot close the page: the game starts over at the title.
    await page.keyboard.press('Escape');
    await sleep(400);
    const asked = await dump('asked');
    check(object(asked, 'CommonPopupDialog').active === true, 'Escape on the title asks whether to quit');
    await tap(centre(object(asked, 'CommonPopupDialog/Buttons/okBtn')));
    await sleep(1500);
    const restarted = await dump('restarted');
    check(object(restarted, 'TitleView').active === true && !object(restarted, 'CommonPopupDialog').active &&
      restarted.frame < asked.frame, `after quitting, the game starts anew at the title (frame ${asked.frame} → ${restarted.frame})`);

    check(errors.length === 0, 'no error in the console' + (errors.length ? ': ' + errors.join(' | ') : ''));
    console.log(`web e2e: time to the title ${ready.toFixed(0)} ms (after a reload ${reloaded.toFixed(0)} ms)`);
    const ms = (v) => v.toFixed(2) + ' ms';
    console.log(`web e2e: while dragging, ${frames.work.count} frames: the game's work a frame ${ms(frames.work.meanMs)} mean, ` +
      `${ms(frames.work.p95Ms)} at the 95th percentile, ${ms(frames.work.maxMs)} longest; ` +
      `frame to frame ${ms(frames.gap.meanMs)} mean, ${ms(frames.gap.p95Ms)} at the 95th percentile`);
    console.log(`web e2e: screenshots in ${out}`);
  } finally {
    await chromium.close();
    server.kill();
  }
  if (failures) {
    console.log(`web e2e: ${failures} check(s) failed`);
    process.exit(1);
  }
  console.log('web e2e: passed');
}

main().catch((e) => {
  console.log('FAIL ' + (e && e.stack || e));
  process.exit(1);
});
