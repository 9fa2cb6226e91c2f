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
import os from 'node:os';
import path from 'node:path';
import {createRequire} from 'node:module';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const site = path.resolve(option('--site', path.join(root, 'build-web')));
const out = path.resolve(option('--out', path.join(site, '..', 'build-web-e2e')));
const deps = path.resolve(option('--deps', path.join(root, 'build-web', 'e2e-node')));
const puppeteer = createRequire(path.join(deps, 'package.json'))('puppeteer-core');

// Design units a board cell spans, as the board lays it out.
const CELL = 110;
// The music, the click and the board's four effects.
const CLIPS = 6;

function findBrowser() {
  const given = option('--browser', process.env.GRIDLOCK_CHROMIUM);
  if (given) return given;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH; install Debian\'s chromium or pass --browser PATH');
}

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
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gridlock-chromium-'));
  const flags = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  // Chromium's sandbox does not start as root; nobody else gives it up.
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: findBrowser(), headless: true, userDataDir: profile, args: flags});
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
    // Waits on the game's own clock, the one its animations run on: a pause
    // of the page's clock can end before a loaded page has played as much.
    const script = async (text) => {
      const result = await page.evaluate((t) => window.gridlock.runScript(t), text);
      if (result.status !== 0) throw new Error(`"${text}" failed: ${result.error}`);
    };
    const gameSeconds = (seconds) => script('wait ' + seconds);
    // What the game's clock does not cover (a hidden page has no frames,
    // sound decodes on its own): polled until it holds, or given up on
    // after a generous time, when the check that follows says what it saw.
    const until = (inPage, ...args) =>
      page.waitForFunction(inPage, {polling: 50, timeout: 30000}, ...args).catch(() => {});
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
        await script('frames 1');
        await page.touchscreen.touchMove(a.x + ((b.x - a.x) * k) / steps, a.y + ((b.y - a.y) * k) / steps);
      }
      await script('frames 1');
      await page.touchscreen.touchEnd();
    };

    const ready = await load();
    const title = await dump('title');
    check(object(title, 'TitleView').active === true, 'the page shows the title');
    check(title.game && title.game.gameState === 0, 'the game is on the title screen');
    await gameSeconds(0.4);
    await page.screenshot({path: path.join(out, 'title.png')});

    // A link opens in a new tab; the game's page stays.
    const opened = browser.waitForTarget((t) => t.url().startsWith('https://play.google.com/'), {timeout: 10000})
      .then((t) => t.url(), () => null);
    await tap(centre(object(title, 'promoLinkBtn')));
    const link = await opened;
    check(link !== null && page.url().startsWith(url), `a store link opens in a new tab (${link})`);
    await until(() => document.hidden && window.Module.gridlockAudio.ctx.state === 'suspended');
    const away = await page.evaluate(() => ({hidden: document.hidden, sound: window.Module.gridlockAudio.ctx.state}));
    await page.bringToFront();
    await until(() => !document.hidden && window.Module.gridlockAudio.ctx.state === 'running');
    const backAgain = await page.evaluate(() => ({hidden: document.hidden, sound: window.Module.gridlockAudio.ctx.state}));
    check(away.hidden && away.sound === 'suspended' && !backAgain.hidden && backAgain.sound === 'running',
      `the sound pauses while the page is hidden (away ${JSON.stringify(away)}, back ${JSON.stringify(backAgain)})`);

    await tap(centre(object(title, 'easyBtn')));
    await gameSeconds(1.2);
    await until((clips) => {
      const A = window.Module.gridlockAudio;
      return A.ctx && A.ctx.state === 'running' && Object.keys(A.buffers).length === clips;
    }, CLIPS);
    const audio = await page.evaluate(() => {
      const A = window.Module.gridlockAudio;
      return {state: A.ctx && A.ctx.state, clips: Object.keys(A.buffers).length,
        voices: Object.values(A.voices).map((v) => ({loop: v.source.loop, seconds: v.source.buffer.duration}))};
    });
    check(audio.state === 'running' && audio.clips === CLIPS, `the sound is decoded and running after the first touch (${JSON.stringify(audio)})`);
    check(audio.voices.some((v) => v.loop && v.seconds > 60), 'the music loops');
    const list = await dump('list');
    const item = list.objects.find((o) => o.active && o.path.includes('LevelSelectView/') &&
      o.path.endsWith('/nameLabel') && o.label === '1');
    check(!!item, 'a tap on Easy opens the easy list');
    await tap(centre(item));
    await gameSeconds(1.0);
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
      await gameSeconds(0.35);
    }
    const frames = await page.evaluate(() => window.gridlock.frameStats(true));
    await gameSeconds(1.2);
    const result = await dump('result');
    check(object(result, 'GameResultPopupDialog').active === true, 'the result popup shows after the last move');
    check(result.game.moveCnt === moves.length, `the moves are counted (${result.game.moveCnt} of ${moves.length})`);
    await page.screenshot({path: path.join(out, 'result.png')});

    const stored = await page.evaluate(() => window.localStorage.getItem('gridlock/easy'));
    check(stored !== null && JSON.parse(stored)[0] === moves.length, 'the record is in the browser\'s storage');

    const reloaded = await load();
    const again = await dump('again');
    await tap(centre(object(again, 'easyBtn')));
    await gameSeconds(1.2);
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
    await gameSeconds(1.5);
    const scrolled = first(await dump('scrolled'));
    check(!scrolled || scrolled.rect[1] < before.rect[1] - 100,
      `a drag on the list scrolls it (map 1's item from y ${before.rect[1]} to ${scrolled ? scrolled.rect[1] : 'out of view'})`);

    // The browser's back is the game's back key: from the list to the title.
    await page.goBack();
    await gameSeconds(1.2);
    const back = await dump('back');
    check(object(back, 'TitleView').active === true && back.game.gameState === 0,
      'the browser\'s back goes from the list to the title');
    // Quitting cannot close the page: the game starts over at the title.
    await page.keyboard.press('Escape');
    await gameSeconds(0.4);
    const asked = await dump('asked');
    check(object(asked, 'CommonPopupDialog').active === true, 'Escape on the title asks whether to quit');
    await tap(centre(object(asked, 'CommonPopupDialog/Buttons/okBtn')));
    // The page's clock, as the new game's is not there to wait on yet (a
    // script playing when the game starts over is dropped unanswered).
    await new Promise((r) => setTimeout(r, 1500));
    const restarted = await dump('restarted');
    check(object(restarted, 'TitleView').active === true && !object(restarted, 'CommonPopupDialog').active &&
      restarted.frame < asked.frame, `after quitting, the game starts anew at the title (frame ${asked.frame} → ${restarted.frame})`);

    // Keyboard alone: Tab shows the focus on Easy, Return opens the list,
    // Tab goes from its back button to map 1, Return opens the board; Tab
    // walks the cars and the arrows move the focused one a cell.
    const focusedPath = (d) => (d.objects.find((o) => o.focused) || {path: '(none)'}).path;
    await page.keyboard.press('Tab');
    await gameSeconds(0.1);
    const keyTitle = await dump('keyTitle');
    check(focusedPath(keyTitle).endsWith('TitleView/easyBtn'), `Tab shows the focus on Easy (${focusedPath(keyTitle)})`);
    await page.keyboard.press('Enter');
    await gameSeconds(1.2);
    await page.keyboard.press('Tab');
    await gameSeconds(0.1);
    await page.keyboard.press('Enter');
    await gameSeconds(1.0);
    const keyBoard = await dump('keyBoard');
    check(keyBoard.game.gameState === 2 && keyBoard.game.selectedMapIndex === 0 &&
      focusedPath(keyBoard).endsWith('BoardController/block0'),
      `Tab and Return open map 1 with the focus on the main car (${focusedPath(keyBoard)})`);
    const arrows = {up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight'};
    let keyCount = 0;
    for (const m of moves) {
      for (let tabs = 0; tabs < 30; tabs++) {
        if (focusedPath(await dump('keyFocus')).endsWith('/block' + m.id)) break;
        await page.keyboard.press('Tab');
        await gameSeconds(0.05);
      }
      const way = m.vertical ? (m.cells > 0 ? arrows.up : arrows.down) : (m.cells > 0 ? arrows.right : arrows.left);
      for (let c = 0; c < Math.abs(m.cells); c++) {
        await page.keyboard.press(way);
        keyCount++;
        await gameSeconds(0.2);
      }
    }
    await gameSeconds(1.5);
    const keyResult = await dump('keyResult');
    check(object(keyResult, 'GameResultPopupDialog').active === true && keyResult.game.moveCnt === moves.length,
      `map 1 is solved with keys alone, a car's pushes in a row one move (${keyResult.game.moveCnt} moves, ` +
      `${moves.length} expected, ${keyCount} arrow presses)`);
    await page.screenshot({path: path.join(out, 'keyboard_result.png')});

    check(errors.length === 0, 'no error in the console' + (errors.length ? ': ' + errors.join(' | ') : ''));
    console.log(`web e2e: time to the title ${ready.toFixed(0)} ms (after a reload ${reloaded.toFixed(0)} ms)`);
    const ms = (v) => v.toFixed(2) + ' ms';
    console.log(`web e2e: while dragging, ${frames.work.count} frames: the game's work a frame ${ms(frames.work.meanMs)} mean, ` +
      `${ms(frames.work.p95Ms)} at the 95th percentile, ${ms(frames.work.maxMs)} longest; ` +
      `frame to frame ${ms(frames.gap.meanMs)} mean, ${ms(frames.gap.p95Ms)} at the 95th percentile`);
    console.log(`web e2e: screenshots in ${out}`);
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(profile, {recursive: true, force: true});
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
