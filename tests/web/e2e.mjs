// End-to-end test of the browser build in the system's headless Chromium:
// a first visit on a link throttled to 200 KB/s shows the title within 4 s
// after at most 700 KB, the sounds fetched only after it; the page loads
// and its service worker keeps the build, a warm load
// downloads next to nothing, and with the server stopped the page still
// starts: it shows the title, a copy from the game reaches the browser's
// clipboard (through the clipboard API and through the old fallback) and
// a paste (Ctrl+V, and a paste event) reaches the game, easy map 1 is played to the result popup with
// real touch events, a second tab that loaded before solves map 2 and both
// records stay (each tab's list shows both), and the record survives a
// reload. Two windows saving My puzzles at the same moment keep every
// puzzle, and maps solved in both at once keep both records and count both
// plays (once each); the editor says so when the browser's storage is full
// or refused, and never that a save was kept. Then a changed build
// is served and the page takes it at its next start. Nothing may be written
// to the console as an error. Progress moves desktop -> browser -> desktop
// through Move progress, a #progress= link and the command line. Prints the time to the title, the bytes each
// load downloaded and the frame times while dragging; leaves phone-size
// screenshots in --out.
//
//   node tests/web/e2e.mjs [--site build-web] [--out build-web-e2e] [--deps DIR] [--browser PATH]
//
// Its one package, puppeteer-core (tests/web/package.json), is installed
// outside the source tree, by default in build-web/e2e-node (scripts/test
// does that with npm ci).
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {createRequire} from 'node:module';

import {launchChromium, option, root} from './chromium.mjs';
import {describe, firstVisit} from './first_visit.mjs';

const site = path.resolve(option('--site', path.join(root, 'build-web')));
const out = path.resolve(option('--out', path.join(site, '..', 'build-web-e2e')));
const deps = path.resolve(option('--deps', path.join(root, 'build-web', 'e2e-node')));
// The desktop game the progress round trip moves progress from and back to.
const desktop = path.resolve(option('--desktop', path.join(root, 'build', 'app', 'gridlock')));
const puppeteer = createRequire(path.join(deps, 'package.json'))('puppeteer-core');

// Design units a board cell spans, as the board lays it out.
const CELL = 110;
// The music, the click and the board's four effects.
const CLIPS = 6;

// serve-web on `folder` (port 0: any free one); it writes one line a request
// with the bytes of its body, which `traffic` adds up.
const traffic = {bytes: 0, requests: 0};
function serve(folder, port = 0) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'scripts', 'serve-web'), '--root', folder, '--host', '127.0.0.1',
      '--port', String(port)], {stdio: ['ignore', 'pipe', 'pipe']});
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
      if (m) resolve({server, url: m[0], port: Number(m[1])});
    });
    let lines = '';
    server.stderr.on('data', (chunk) => {
      lines += chunk;
      const all = lines.split('\n');
      lines = all.pop();
      for (const line of all) {
        const m = /^serve-web: \S+ \S+ \d+ (\d+)$/.exec(line);
        if (m) {
          if (process.env.GRIDLOCK_E2E_TRAFFIC) console.log(line);
          traffic.bytes += Number(m[1]);
          traffic.requests++;
        } else if (!/code 404|^\S+ - - \[/.test(line)) {
          process.stderr.write(line + '\n');
        }
      }
    });
    server.on('exit', (code) => reject(new Error('serve-web ended with ' + code)));
  });
}
async function stop(server) {
  const ended = new Promise((r) => server.once('exit', r));
  server.kill();
  await ended;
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

// The shown list item of map `number`: its name label, which its
// description follows in tree order.
const itemIndex = (dump, number) => dump.objects.findIndex((o) => o.active && o.path.includes('LevelSelectView/') &&
  o.path.endsWith('/nameLabel') && o.label === String(number));
const itemOf = (dump, number) => dump.objects[itemIndex(dump, number)];
const descOf = (dump, number) => {
  const i = itemIndex(dump, number);
  return i >= 0 ? dump.objects[i + 1].label : '';
};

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

// The clipboard both ways, as the page's origin is allowed to use it. A
// copy goes through the clipboard API, or, where that refuses, the hidden
// text area; Ctrl+V pastes what the clipboard holds into the game, and so
// does a paste event from the browser's own menu.
async function clipboardChecks(page, script) {
  const origin = new URL(page.url()).origin;
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.grantPermissions', {origin, permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite']});
  const copied = (text) => page.waitForFunction((t) => window.gridlock.lastCopy && window.gridlock.lastCopy.text === t,
    {polling: 50, timeout: 10000}, text).then(() => page.evaluate(async () => ({
    how: window.gridlock.lastCopy.how, held: await navigator.clipboard.readText()})), () => ({how: 'never'}));
  const expect = (text) => page.evaluate((t) => window.gridlock.runScript('frames 2\nexpect clipboard ' + t), text);

  const code = 'IBBxooIooLDDJAALooJoKEEMFFKooMGGHHHM';
  await script('clipboard ' + code);
  const api = await copied(code);
  check(api.how === 'clipboard' && api.held === code, `a copy from the game reaches the clipboard (${JSON.stringify(api)})`);

  await page.evaluate(() => {
    navigator.clipboard.writeText = () => Promise.reject(new DOMException('refused for the test', 'NotAllowedError'));
  });
  const old = 'AAoooBooooooooooooooooooooooooooooooo';
  await script('clipboard ' + old);
  const fallback = await copied(old);
  await page.evaluate(() => { delete navigator.clipboard.writeText; });
  check(fallback.how === 'execCommand' && fallback.held === old,
    `where the clipboard API refuses, the copy goes the old way (${JSON.stringify(fallback)})`);

  // Ctrl+V as the keyboard sends it, with the browser's paste command.
  await page.evaluate(() => navigator.clipboard.writeText('CTRLVoooooooooooooooooooooooooooooooo'));
  await cdp.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', modifiers: 2, key: 'v', code: 'KeyV',
    windowsVirtualKeyCode: 86, commands: ['paste']});
  await cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', modifiers: 2, key: 'v', code: 'KeyV', windowsVirtualKeyCode: 86});
  const ctrlV = await expect('CTRLVoooooooooooooooooooooooooooooooo');
  check(ctrlV.status === 0, `Ctrl+V pastes the clipboard into the game (${ctrlV.error})`);

  const pasted = 'PASTEoooooooooooooooooooooooooooooooo';
  await page.evaluate((t) => {
    const data = new DataTransfer();
    data.setData('text/plain', t);
    document.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
  }, pasted);
  const event = await expect(pasted);
  check(event.status === 0, `a paste event reaches the game (${event.error})`);
  await cdp.detach();
}

// The first visit on a slow phone link (first_visit.mjs: a fresh context,
// Chromium's throttle at 200 KB/s with 40 ms of latency). What the title
// waited for is read from the page's resource timing: every response that
// ended before the game's first frame, by the bytes it took on the wire
// (headers and compression counted); no service worker is there to fetch
// beside it. Both bounds hold: the bytes, the same every run, and the time
// to the title, which is those bytes over the link (about 3 s) and the
// page's work after the last of them (0.3 to 0.6 s here on a loaded
// machine: the first frame, which reads the level files).
const TITLE_BYTES = 700 * 1000;
const TITLE_MS = 4000;
async function slowFirstVisit(browser, url) {
  const seen = await firstVisit(browser, url);
  console.log(`web e2e: at 200 KB/s, first visit: ${describe(seen)}`);
  check(seen.worker === false, 'no service worker fetched beside the page before the title');
  check(seen.bytes <= TITLE_BYTES, `a first visit fetches at most ${TITLE_BYTES} bytes before the title (${seen.bytes})`);
  check(seen.ready <= TITLE_MS, `at 200 KB/s a first visit shows the title within ${TITLE_MS} ms (${seen.ready.toFixed(0)} ms)`);
  check(seen.sound !== null && seen.sound.start >= seen.ready && seen.soundsMs > seen.ready,
    `the sounds are fetched after the title (${JSON.stringify(seen.sound)}, in at ${seen.soundsMs.toFixed(0)} ms)`);
  check(seen.errors.length === 0, 'no error in the console on the slow link' +
    (seen.errors.length ? ': ' + seen.errors.join(' | ') : ''));
}

// The page a screen reader reads, through Chromium's accessibility tree:
// on every screen and popup each control the game offers is there as a
// real element with a role and a name (as many as the game described), a
// toggle with its state, the code field as a text box; a choice made on
// the page (a screen reader's focus, its activation) moves the game's
// focus or presses the control, and the game's focus moves the page's; a
// map solved by keyboard says each move, a bump, an undo, the counter and
// the result in the live region, and a refused code its line.
const CAR_COLOURS = ['Orange', 'Sky blue', 'Green', 'Yellow', 'Blue', 'Grey'];
const carKind = (b) => (b.id === 0 ? 'Red' : CAR_COLOURS[(b.id - 1) % 6]) + (b.len >= 3 ? ' truck' : ' car');
async function screenReaderChecks(tab, d) {
  const cdp = await tab.createCDPSession();
  await cdp.send('Accessibility.enable');
  // The controls a reader finds: every button and text box in the tree.
  const controls = async () => {
    const {nodes} = await cdp.send('Accessibility.getFullAXTree');
    const prop = (n, name) => (n.properties || []).find((p) => p.name === name)?.value?.value;
    return nodes.filter((n) => !n.ignored && ['button', 'textbox'].includes(n.role?.value)).map((n) => ({
      role: n.role.value, name: n.name?.value || '', pressed: prop(n, 'pressed'), focused: prop(n, 'focused') === true,
      description: n.description?.value || ''}));
  };
  // The game's controls as the page mirrors them.
  const described = () => tab.evaluate(() => document.querySelectorAll('[data-gridlock-id]').length);
  // The lines the live region took, one an element, since the last call.
  const spoken = () => tab.evaluate(() => window.heard.splice(0));
  const listen = () => tab.evaluate(() => {
    window.heard = [];
    new MutationObserver((changes) => changes.forEach((c) => c.addedNodes.forEach((n) => window.heard.push(n.textContent))))
      .observe(document.getElementById('gridlock-live'), {childList: true});
  });
  // What a screen reader does with an element: moves to it, or presses it.
  const reader = (how, start) => tab.evaluate((h, s) => {
    const el = [...document.querySelectorAll('[data-gridlock-id]')].find((e) => e.getAttribute('aria-label').startsWith(s));
    if (!el) return false;
    if (h === 'press') el.click(); else el.focus();
    return true;
  }, how, start);
  const activeName = () => tab.evaluate(() => document.activeElement && document.activeElement.getAttribute('aria-label'));
  const screen = async (what, expected) => {
    await d.gameSeconds(0.2);
    const list = await controls();
    const count = await described();
    const unnamed = list.filter((c) => !c.name.trim());
    const missing = expected.filter((e) => !list.some((c) => c.name.startsWith(e)));
    check(list.length > 0 && list.length === count && unnamed.length === 0 && missing.length === 0,
      `${what}: ${list.length} controls in the accessibility tree for the game's ${count}, each with a role and ` +
      `a name (${unnamed.length} unnamed; missing ${JSON.stringify(missing)}): ` +
      list.map((c) => c.role + ' "' + c.name + '"').join(', ').slice(0, 400));
    return list;
  };
  const go = async (how, start, seconds = 1.2) => {
    if (!(await reader(how, start))) throw new Error(`no element "${start}" for a screen reader to ${how}`);
    await d.gameSeconds(seconds);
  };
  const back = async (seconds = 0.8) => {
    await tab.keyboard.press('Escape');
    await d.gameSeconds(seconds);
  };

  await d.load();
  await listen();
  await screen('the title', ['Easy', 'Normal', 'Hard', 'Daily', 'Play a code', 'My puzzles', 'Options']);
  await go('press', 'Options', 0.6);
  const options = await screen('the options popup', ['OK']);
  check(options.filter((c) => c.pressed === 'true' || c.pressed === 'false').length === 3,
    `the options' switches say their state (${JSON.stringify(options.map((c) => [c.name, c.pressed]))})`);
  const told = await spoken();
  check(told.some((t) => t.startsWith('Options')), `opening a popup says its text (${JSON.stringify(told)})`);
  await back();
  await go('press', 'More', 0.6);
  await screen('the more-games popup', ['OK']);
  await back();
  await spoken();
  await go('press', 'Play a code', 0.6);
  const codeList = await screen('the play-code popup', ['Puzzle code', 'Paste', 'Cancel', 'Play']);
  const field = codeList.find((c) => c.role === 'textbox');
  check(!!field && field.name === 'Puzzle code' && field.focused, `the code field is a focused text box (${JSON.stringify(field)})`);
  await tab.keyboard.type('ooxo');
  await tab.keyboard.press('Enter');
  await d.gameSeconds(0.3);
  const refusedLine = (await d.dump('readerRefused')).objects.find((o) => o.path.endsWith('PlayCodePopup/noteLabel')).label;
  const refusedTold = await spoken();
  check(refusedTold.includes(refusedLine), `a refused code says its line ("${refusedLine}" in ${JSON.stringify(refusedTold)})`);
  await back();
  await back(0.5);
  const quit = await screen('the quit popup', ['OK', 'Cancel']);
  const quitTold = await spoken();
  check(quitTold.some((t) => t.includes('Exit Game?')), `the quit popup says its question (${JSON.stringify(quitTold)}, ${quit.length})`);
  await go('press', 'Cancel', 0.5);
  await go('press', 'My puzzles');
  await screen('My puzzles', ['Back', 'New puzzle']);
  await go('press', 'New puzzle');
  await screen('the editor', ['Back', 'New car, lying across', 'New truck, standing up', 'Play', 'Save']);
  for (let k = 0; k < 3 && (await d.dump('readerBack')).game.gameState !== 0; k++) await back(1.2);

  // Easy map 2 by keyboard, as a screen reader's user plays it: a car in
  // the way (map 1 holds the main car alone).
  await go('press', 'Easy');
  await screen('the easy list', ['Back', '1, ', '2, ']);
  await go('press', '2, ', 1.0);
  await spoken();
  const blocks = mapBlocks('easy_level.json', 1);
  const cars = blocks.map((b) => carKind(b));
  const board = await screen('the board', [...cars, 'Menu', 'Hint', 'Undo', 'Restart']);
  const red = board.find((c) => c.name.startsWith('Red car'));
  check(!!red && /^Red car, row 3, columns? \d( to \d)?, can move /.test(red.name) && /arrows/.test(red.description),
    `a car is named by its place and what it can do ("${red && red.name}", "${red && red.description}")`);
  const focusedBlock = async () => {
    const f = (await d.dump('readerFocus')).objects.find((o) => o.focused);
    return f ? f.path.replace(/^.*\/block/, '') : '(none)';
  };
  // The reader moves to the main car: the game's focus follows.
  await tab.keyboard.press('Tab');
  await d.gameSeconds(0.1);
  const other = board.find((c) => c.name.startsWith(cars[1]));
  await go('focus', other.name.split(',')[0], 0.1);
  const toOther = await focusedBlock();
  await go('focus', 'Red car', 0.1);
  const toRed = await focusedBlock();
  check(toOther === String(blocks[1].id) && toRed === '0', `a screen reader's focus moves the game's (${toOther}, then ${toRed})`);
  // A push to the left, a bump at the wall, an undo.
  const redBlock = blocks[0];
  const pushes = [];
  for (let k = 0; k <= redBlock.x; k++) {
    await tab.keyboard.press('ArrowLeft');
    await d.gameSeconds(0.25);
  }
  await tab.keyboard.down('Control');
  await tab.keyboard.press('z');
  await tab.keyboard.up('Control');
  await d.gameSeconds(0.3);
  pushes.push(...(await spoken()));
  const left = redBlock.x;
  check(left === 0 || (pushes.includes(`Red car left ${left}`) || pushes.includes('Red car left 1')) && pushes.includes('Blocked') &&
    pushes.includes(`Undo, red car right ${left}`) && pushes.includes('0 moves'),
    `a push, a bump and an undo are said (${JSON.stringify(pushes)})`);
  // The moves of the shortest way, the focus walked with Tab: the page's
  // focus follows the game's to each car.
  const moves = solve(blocks);
  const way = (m) => (m.vertical ? (m.cells > 0 ? 'ArrowUp' : 'ArrowDown') : (m.cells > 0 ? 'ArrowRight' : 'ArrowLeft'));
  let followed = 0;
  for (const m of moves) {
    for (let tabs = 0; tabs < 30 && (await focusedBlock()) !== String(m.id); tabs++) {
      await tab.keyboard.press('Tab');
      await d.gameSeconds(0.05);
    }
    if ((await activeName() || '').startsWith(cars[m.id] + ',')) followed++;
    for (let c = 0; c < Math.abs(m.cells); c++) {
      await tab.keyboard.press(way(m));
      await d.gameSeconds(0.2);
    }
  }
  await d.gameSeconds(1.5);
  const heard = await spoken();
  const result = await d.dump('readerResult');
  check(followed === moves.length, `the page's focus follows the game's to each car moved (${followed} of ${moves.length})`);
  const said = moves.map((m, i) => {
    const dir = m.vertical ? (m.cells > 0 ? 'up' : 'down') : (m.cells > 0 ? 'right' : 'left');
    return `${cars[m.id]} ${dir} ${Math.abs(m.cells)}` + (i === moves.length - 1 ? ', out through the exit' : '');
  });
  const counted = moves.map((m, i) => `${i + 1} move${i ? 's' : ''}`);
  const missingMoves = [...said, ...counted].filter((t) => !heard.includes(t));
  check(result.game.moveCnt === moves.length && missingMoves.length === 0,
    `a map solved by keyboard says each move and the counter (missing ${JSON.stringify(missingMoves)} in ${JSON.stringify(heard)})`);
  const newBest = result.objects.some((o) => o.active && o.path.endsWith('GameResultPopupDialog/newBestLabel'));
  const verdict = heard.find((t) => t.startsWith('Cleared!')) || '';
  check(verdict.includes(`Moves, ${moves.length}`) && /Stars: [1-3] of 3/.test(verdict) &&
    verdict.includes('New best!') === newBest,
    `the result is said: "Cleared!", the moves, the stars${newBest ? ' and "New best!"' : ''} ("${verdict}")`);
  await screen('the result popup', ['Menu', 'Retry']);
  const live = await tab.evaluate(() => document.getElementById('gridlock-live').getAttribute('aria-live'));
  check(live === 'polite', `the lines go to a polite live region (${live})`);
  await cdp.detach();
}

// The desktop game on its own data folder, as a player runs it; the
// sanitizer build's leak checker knows fontconfig's caches.
function desktopRun(dataDir, ...args) {
  const env = {...process.env, LSAN_OPTIONS: 'suppressions=' + path.join(root, 'scripts', 'lsan.supp')};
  return spawnSync(desktop, ['--data-dir', dataDir, '--log-level', 'error', ...args], {encoding: 'utf8', env});
}
// The desktop store's keys, read with Python's sqlite3 (the store is one
// table, prefs(key, value)); `writes` sets keys first.
function desktopStore(dataDir, writes = {}) {
  const program = 'import json, sqlite3, sys\n' +
    'c = sqlite3.connect(sys.argv[1])\n' +
    'for k, v in json.loads(sys.argv[2]).items(): c.execute("INSERT OR REPLACE INTO prefs (key, value) VALUES (?, ?)", (k, v))\n' +
    'c.commit()\n' +
    'print(json.dumps(dict(c.execute("SELECT key, value FROM prefs"))))\n';
  const r = spawnSync('python3', ['-c', program, path.join(dataDir, 'prefs.sqlite3'), JSON.stringify(writes)], {encoding: 'utf8'});
  if (r.status !== 0) throw new Error('the desktop store could not be read: ' + r.stderr);
  return JSON.parse(r.stdout);
}
// What a desktop run said: its output, and its errors only when it failed
// (the leak checker's summary of what it was told to pass over is no error).
const said = (r) => (r.status === 0 ? r.stdout : r.stdout + r.stderr).trim().slice(0, 300);
// One letter of a text changed to another of its alphabet.
const damaged = (text) => {
  const i = Math.floor(text.length / 2);
  return text.slice(0, i) + (text[i] === 'A' ? 'B' : 'A') + text.slice(i + 1);
};

// Progress moved desktop -> browser -> desktop: the desktop solves a map
// (real drags through its script) and has two daily days and a puzzle of
// its own; its exported file opens in the page as a #progress= link, which
// asks before it joins; the page solves another map and copies its link
// from the Move progress card; the desktop takes that in. Then each side
// has every record, day and puzzle of both (the other's text brings
// nothing new), and a damaged text is refused on each with nothing changed.
async function progressRoundTrip(open, driver, url) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'gridlock-progress-'));
  try {
    const pad = (n) => String(n).padStart(2, '0');
    const now = new Date();
    const day = Math.floor(Date.UTC(now.getFullYear(), now.getMonth(), now.getDate()) / 86400000);
    const code = 'ooooBoooooBoAAooBooooooooooooooooCCo';
    // Easy map 4 on the desktop.
    const moves4 = solve(mapBlocks('easy_level.json', 3));
    const play = ['wait 1.0', 'tap easyBtn', 'wait 1.2', 'tap map4', 'wait 1.0',
      ...moves4.flatMap((m) => [`drag BoardController/block${m.id} ${m.vertical ? 0 : m.cells * CELL} ` +
        `${m.vertical ? -m.cells * CELL : 0} 0.3`, 'wait 0.4']), 'wait 1.5', 'quit'].join('\n');
    fs.writeFileSync(path.join(data, 'play.script'), play + '\n');
    const played = desktopRun(path.join(data, 'desk'), '--headless', '--script', path.join(data, 'play.script'));
    check(played.status === 0, `the desktop plays easy map 4 (status ${played.status}${played.status ? ': ' + said(played) : ''})`);
    desktopStore(path.join(data, 'desk'), {
      'LocalPrefs/Daily': JSON.stringify({solvedCnt: 2, streakCnt: 2, lastSolvedDay: day - 1, recordDays: [day - 2, day - 1],
        recordMoves: [9, 8]}),
      'LocalPrefs/MyPuzzles': JSON.stringify({puzzles: [{code, minimum: 3, record: 4}]}),
    });
    const file = path.join(data, 'progress.txt');
    const exported = desktopRun(path.join(data, 'desk'), '--export-progress', file);
    check(exported.status === 0 && /progress written to/.test(exported.stdout),
      `gridlock --export-progress writes the file (${said(exported)})`);
    const fromDesktop = fs.readFileSync(file, 'utf8').trim();

    const tab = await open('progress');
    const d = driver(() => tab);
    const cdp = await tab.createCDPSession();
    await cdp.send('Browser.grantPermissions', {origin: new URL(url).origin,
      permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite']});
    await tab.goto(url + '#progress=' + fromDesktop, {waitUntil: 'load'});
    await tab.waitForFunction(() => window.gridlock && window.gridlock.timing.readyMs > 0, {timeout: 60000});
    await d.gameSeconds(1.0);
    const label = (dump, tail) => (object(dump, tail) || {}).label;
    const asked = await d.dump('progressAsked');
    check(object(asked, 'MoveProgressPopup').active === true && label(asked, 'takeInLabel') === 'Join',
      `a #progress= link opens Move progress and asks first ("${label(asked, 'MoveProgressPopup/noteLabel')}")`);
    await tab.screenshot({path: path.join(out, 'move_progress_ask.png')});
    await d.tap(centre(object(asked, 'takeInBtn')));
    await d.gameSeconds(0.4);
    const joined = label(await d.dump('progressJoined'), 'MoveProgressPopup/noteLabel');
    check(/^1 map solved/.test(joined) && joined.includes('2 daily days added') && joined.includes('1 puzzle added'),
      `the page joins the desktop's progress and says what changed ("${joined}")`);
    const store = () => tab.evaluate(() => Object.fromEntries(Object.keys(localStorage).filter((k) => k.startsWith('gridlock/'))
      .map((k) => [k, localStorage.getItem(k)])));
    const easyOf = (text) => JSON.parse(text || '[]');
    check(easyOf((await store())['gridlock/easy'])[3] === moves4.length,
      'the desktop\'s record of easy map 4 is in the browser\'s storage');

    // A solve in the browser: easy map 3.
    await d.tap(centre(object(await d.dump('progressCard'), 'closeBtn')));
    await d.gameSeconds(0.6);
    await d.tap(centre(object(await d.dump('progressTitle'), 'easyBtn')));
    await d.gameSeconds(1.2);
    await d.tap(centre(itemOf(await d.dump('progressList'), 3)));
    await d.gameSeconds(1.0);
    const moves3 = solve(mapBlocks('easy_level.json', 2));
    await d.solveMap(moves3);
    await d.gameSeconds(1.2);
    await d.tap(centre(object(await d.dump('progressResult'), 'mainMenuBtn')));
    await d.gameSeconds(1.2);
    await tab.keyboard.press('Escape');
    await d.gameSeconds(1.0);
    // The browser's link, from the card's button.
    await d.tap(centre(object(await d.dump('progressTitle2'), 'optionBtn')));
    await d.gameSeconds(0.6);
    await d.tap(centre(object(await d.dump('progressOptions'), 'moveProgressBtn')));
    await d.gameSeconds(0.6);
    await tab.screenshot({path: path.join(out, 'move_progress.png')});
    await d.tap(centre(object(await d.dump('progressCard2'), 'linkBtn')));
    await d.gameSeconds(0.4);
    const link = await tab.evaluate(() => window.gridlock.lastCopy && window.gridlock.lastCopy.text);
    check(typeof link === 'string' && link.startsWith(url) && link.includes('#progress='),
      `the card copies a link to this page (${(link || '').length} characters)`);
    const browserFile = path.join(data, 'browser.txt');
    fs.writeFileSync(browserFile, link + '\n');
    const imported = desktopRun(path.join(data, 'desk'), '--import-progress', browserFile);
    check(imported.status === 0 && /\d+ maps? solved/.test(imported.stdout),
      `gridlock --import-progress joins the browser's link (${said(imported)})`);

    // Both places hold everything.
    const desk = desktopStore(path.join(data, 'desk'));
    const browser = await store();
    const deskEasy = easyOf(desk.easy), browserEasy = easyOf(browser['gridlock/easy']);
    const deskDaily = JSON.parse(desk['LocalPrefs/Daily'] || '{}');
    const browserDaily = JSON.parse(browser['gridlock/LocalPrefs/Daily'] || '{}');
    check([0, 1, 2, 3].every((i) => deskEasy[i] > 0 && deskEasy[i] === browserEasy[i]) &&
      deskEasy[2] === moves3.length && deskEasy[3] === moves4.length,
      `every record is in both places (desktop ${JSON.stringify(deskEasy.slice(0, 4))}, browser ${JSON.stringify(browserEasy.slice(0, 4))})`);
    check(deskDaily.streakCnt === 2 && browserDaily.streakCnt === 2 && deskDaily.solvedCnt === browserDaily.solvedCnt &&
      browserDaily.lastSolvedDay === day - 1,
      `the daily streak and days are in both places (${JSON.stringify(browserDaily)})`);
    check((desk['LocalPrefs/MyPuzzles'] || '').includes(code) && (browser['gridlock/LocalPrefs/MyPuzzles'] || '').includes(code),
      'the desktop\'s puzzle is in both places');
    const again = desktopRun(path.join(data, 'desk'), '--import-progress', browserFile);
    check(again.status === 0 && /Nothing new/.test(again.stdout), `the browser's link again brings the desktop nothing (${said(again)})`);
    desktopRun(path.join(data, 'desk'), '--export-progress', file);
    const fromDesktop2 = fs.readFileSync(file, 'utf8').trim();
    await tab.evaluate((t) => { location.hash = '#progress=' + t; }, fromDesktop2);
    await d.gameSeconds(0.6);
    await d.tap(centre(object(await d.dump('progressAsked2'), 'takeInBtn')));
    await d.gameSeconds(0.4);
    const nothing = label(await d.dump('progressNothing'), 'MoveProgressPopup/noteLabel');
    check(/^Nothing new/.test(nothing), `the desktop's new file brings the browser nothing ("${nothing}")`);

    // A damaged text: one line on each side, nothing changed.
    const browserBefore = await store();
    await tab.evaluate((t) => { location.hash = '#progress=' + t; }, damaged(fromDesktop2));
    await d.gameSeconds(0.6);
    const refused = await d.dump('progressRefused');
    check(label(refused, 'MoveProgressPopup/noteLabel') === 'This progress text is damaged or cut short; copy it again, whole.' &&
      label(refused, 'takeInLabel') === 'Take in' && JSON.stringify(await store()) === JSON.stringify(browserBefore),
      `the page refuses a damaged link and changes nothing ("${label(refused, 'MoveProgressPopup/noteLabel')}")`);
    await tab.screenshot({path: path.join(out, 'move_progress_refused.png')});
    const deskBefore = desktopStore(path.join(data, 'desk'));
    const bad = path.join(data, 'bad.txt');
    fs.writeFileSync(bad, damaged(fromDesktop2) + '\n');
    const badRun = desktopRun(path.join(data, 'desk'), '--import-progress', bad);
    check(badRun.status === 1 && /damaged or cut short/.test(badRun.stderr) &&
      JSON.stringify(desktopStore(path.join(data, 'desk'))) === JSON.stringify(deskBefore),
      `gridlock --import-progress refuses a damaged file with status 1 and changes nothing (${badRun.stderr.trim().split('\n')[0]})`);
    await cdp.detach();
    await tab.close();
  } finally {
    fs.rmSync(data, {recursive: true, force: true});
  }
}

// The editor's drag of a tray shape to cell (x, y) (from the bottom-left)
// of its board, the shape's centre following the finger.
function trayDrag(d, tray, x, y, w, h) {
  const [bx, by] = object(d, 'editorBoard').rect;
  const from = centre(object(d, tray));
  const left = bx + 30, top = by + 30;
  const cx = left + (x + w / 2) * CELL, cy = top + (6 - y - h / 2) * CELL;
  return `drag ${tray} ${cx - from.x} ${cy - from.y} 0.4\nwait 0.4`;
}

// The editor's lines where the browser keeps no save: its storage full (the
// site's other data fills it to the last byte), and storage refused to the
// page altogether (as a browser set to keep no site data does; the page's
// setItem throws a SecurityError). The desktop's third case, a store
// locked by another program, has no counterpart in localStorage. The
// game's own error lines about it are expected in those tabs' consoles.
async function storeLineChecks(open, driver, errors) {
  const expected = (name) => {
    for (let i = errors.length - 1; i >= 0; i--) {
      if (errors[i].startsWith(name + ': ') && /Prefs: |not saved/.test(errors[i])) errors.splice(i, 1);
    }
  };
  {
    const tab = await open('full');
    const d = driver(() => tab);
    await d.load();
    await d.script('tap myPuzzlesBtn\nwait 1.0\ntap newPuzzleBtn\nwait 1.0');
    const fresh = await d.dump('fullEditor');
    // A truck across the red car's row: a puzzle no other part of this
    // test saves, so the save has to write.
    await d.script(trayDrag(fresh, 'trayTruckV', 3, 0, 1, 3) + '\nwait 0.5');
    const filled = await tab.evaluate(() => {
      let n = 0;
      for (let size = 1 << 20; size >= 1; size >>= 1) {
        const chunk = 'x'.repeat(size);
        for (;;) {
          try {
            window.localStorage.setItem('e2e-fill-' + n, chunk);
            n++;
          } catch (e) {
            break;
          }
        }
      }
      return n;
    });
    await d.script('tap editorSaveBtn\nwait 0.3');
    const refused = object(await d.dump('fullSaved'), 'editorNoteLabel').label;
    check(refused === 'Not saved: the browser\'s storage for this page is full',
      `a save into the browser's full storage says so (${filled} items filled it; "${refused}")`);
    await tab.evaluate(() => {
      for (const key of Object.keys(window.localStorage)) {
        if (key.startsWith('e2e-fill-')) window.localStorage.removeItem(key);
      }
    });
    await d.script('tap editorSaveBtn\nwait 0.3');
    const saved = object(await d.dump('fullFreed'), 'editorNoteLabel').label;
    check(saved === 'Saved in My puzzles', `with room again, the same save is kept ("${saved}")`);
    expected('full');
    await tab.close();
  }
  {
    const tab = await open('no storage');
    await tab.evaluateOnNewDocument(() => {
      Storage.prototype.setItem = function () {
        throw new DOMException('The operation is insecure.', 'SecurityError');
      };
    });
    const d = driver(() => tab);
    await d.load();
    await d.gameSeconds(0.5);
    const start = await d.dump('noStorageTitle');
    const told = object(start, 'CommonPopupDialog').active === true &&
      object(start, 'CommonPopupDialog/titleLabel').label === 'Not saved';
    const why = object(start, 'CommonPopupDialog/mainContentLabel').label;
    check(told && why === 'Progress can\'t be saved: the browser keeps no data for this page.',
      `a page the browser gives no storage says so once at the start ("${why}")`);
    await d.tap(centre(object(start, 'CommonPopupDialog/Buttons/okBtn')));
    await d.gameSeconds(0.5);
    await d.script('tap myPuzzlesBtn\nwait 1.0\ntap newPuzzleBtn\nwait 1.0');
    const fresh = await d.dump('noStorageEditor');
    await d.script(trayDrag(fresh, 'trayCarV', 2, 2, 1, 2) + '\nwait 0.5\ntap editorSaveBtn\nwait 0.3');
    const line = object(await d.dump('noStorageSaved'), 'editorNoteLabel').label;
    check(line === 'Not saved: the browser keeps no data for this page',
      `its editor never says a save was kept ("${line}")`);
    expected('no storage');
    await tab.close();
  }
}

// Two windows of the page side by side (both shown, so both run frames),
// each driven by its own driver: a My puzzles save in each at the same
// moment keeps both puzzles, and maps solved in both at the same moment
// keep both records and count both plays. localStorage has no transactions;
// a tab's merging save runs again when the other tab's write of the key
// reaches it (its "storage" event).
async function twoWindowChecks(openWindow, driver) {
  const pages = [await openWindow('window A'), await openWindow('window B')];
  const [a, b] = pages.map((p) => driver(() => p));
  await Promise.all([a.load(), b.load()]);
  await Promise.all(pages.map((p) => p.waitForFunction(() => !document.hidden, {timeout: 10000}).catch(() => {})));
  const shown = await Promise.all(pages.map((p) => p.evaluate(() => !document.hidden)));
  check(shown.every(Boolean), `both windows are shown and run frames (${shown})`);
  const storedPuzzles = async () => {
    const text = await pages[0].evaluate(() => window.localStorage.getItem('gridlock/LocalPrefs/MyPuzzles'));
    return text ? JSON.parse(text).puzzles.map((p) => p.code) : [];
  };
  const before = await storedPuzzles();

  // Each round builds a new puzzle in each window, a car across the red
  // car's row (a column and a row of its own to each), and saves both in
  // the same moment.
  const rounds = [[{x: 2, y: 1}, {x: 4, y: 1}], [{x: 2, y: 2}, {x: 4, y: 2}], [{x: 3, y: 1}, {x: 5, y: 1}],
    [{x: 3, y: 2}, {x: 5, y: 2}]];
  const notes = [];
  for (const [k, cells] of rounds.entries()) {
    const editors = await Promise.all([a, b].map(async (t, i) => {
      await t.script(k === 0 ? 'tap myPuzzlesBtn\nwait 1.0\ntap newPuzzleBtn\nwait 1.0' : 'tap newPuzzleBtn\nwait 1.0');
      const fresh = await t.dump('editor' + i);
      await t.script(trayDrag(fresh, 'trayCarV', cells[i].x, cells[i].y, 1, 2) + '\nwait 0.5');
      return t.dump('placed' + i);
    }));
    check(editors.every((d) => d.game.gameState === 4 && object(d, 'editorFeedbackLabel').label === 'Solvable in 2 moves'),
      `round ${k + 1}: each window has a new puzzle in its editor ` +
      `(${editors.map((d) => object(d, 'editorFeedbackLabel').label).join(', ')})`);
    await Promise.all([a, b].map((t) => t.script('tap editorSaveBtn')));
    await Promise.all([a, b].map((t) => t.gameSeconds(0.5)));
    const saved = await Promise.all([a, b].map((t, i) => t.dump('saved' + i)));
    notes.push(...saved.map((d) => object(d, 'editorNoteLabel').label));
    await Promise.all([a, b].map((t) => t.script('tap editorBackBtn\nwait 1.0')));
  }
  check(notes.every((n) => n === 'Saved in My puzzles'), `each window's editor says each save was kept (${[...new Set(notes)]})`);
  // Every save has had the time to reach the other window and be merged.
  await Promise.all([a, b].map((t) => t.gameSeconds(0.5)));
  const after = await storedPuzzles();
  const added = after.filter((c) => !before.includes(c));
  check(added.length === rounds.length * 2 && new Set(added).size === added.length,
    `two windows saving My puzzles at the same moment, ${rounds.length} times, keep all ${rounds.length * 2} puzzles ` +
    `(${added.length} kept)`);
  // Each window's list, opened anew, shows every puzzle.
  const lists = await Promise.all([a, b].map(async (t, i) => {
    await t.script('key back\nwait 1.0\ntap myPuzzlesBtn\nwait 1.0');
    const d = await t.dump('mine' + i);
    return d.objects.filter((o) => o.active && /MyPuzzlesView\/.*\/puzzle\d+$/.test(o.path)).length;
  }));
  check(lists.every((n) => n === after.length), `each window's My puzzles lists all ${after.length} (${lists.join(', ')})`);
  await Promise.all([a, b].map((t) => t.script('key back\nwait 1.0')));

  // Maps 6 and 7 of easy (no record yet in this run), one a window, played
  // to their last move, which both make at the same moment.
  const info = async () => JSON.parse(await pages[0].evaluate(() => window.localStorage.getItem('gridlock/LocalPrefs/GameInfo')) || '{}');
  const infoBefore = await info();
  const maps = [5, 6];
  const solutions = maps.map((index) => solve(mapBlocks('easy_level.json', index)));
  const dragLine = (m) => `drag block${m.id} ${m.vertical ? 0 : m.cells * CELL} ${m.vertical ? -m.cells * CELL : 0} 0.25\nwait 0.3`;
  await Promise.all([a, b].map(async (t, i) => {
    await t.script('tap easyBtn\nwait 1.2');
    await t.tap(centre(itemOf(await t.dump('easy' + i), maps[i] + 1)));
    await t.gameSeconds(1.0);
    await t.script(solutions[i].slice(0, -1).map(dragLine).join('\n'));
  }));
  await Promise.all([a, b].map((t, i) => t.script(dragLine(solutions[i].at(-1)))));
  await Promise.all([a, b].map((t) => t.gameSeconds(1.5)));
  const results = await Promise.all([a, b].map((t, i) => t.dump('solved' + i)));
  check(results.every((d) => object(d, 'GameResultPopupDialog').active === true),
    'both windows show their result popups');
  const records = JSON.parse(await pages[0].evaluate(() => window.localStorage.getItem('gridlock/easy')) || '[]');
  check(maps.every((index, i) => records[index] === solutions[i].length),
    `maps solved in two windows at the same moment keep both records (${JSON.stringify(maps.map((m) => records[m]))}, ` +
    `${JSON.stringify(solutions.map((s) => s.length))} expected)`);
  const infoAfter = await info();
  check(infoAfter.playCnt === infoBefore.playCnt + 2 && infoAfter.hintCnt === infoBefore.hintCnt,
    `both plays are counted and the hint counter stays (plays ${infoBefore.playCnt} → ${infoAfter.playCnt}, ` +
    `hints ${infoBefore.hintCnt} → ${infoAfter.hintCnt})`);
  // Window B plays its map again, alone: window A, whose save that write
  // was built on, adds nothing of its own again.
  // Every third play brings an interstitial over the result: it is closed
  // as a player would before the retry.
  const ad = results[1].objects.find((o) => o.path.endsWith('/continueBtn'));
  if (ad && ad.active) await b.script('tap continueBtn\nwait 1.0');
  await b.script('tap retryMenuBtn\nwait 1.0');
  await b.script(solutions[1].map(dragLine).join('\n'));
  await Promise.all([a, b].map((t) => t.gameSeconds(1.5)));
  const infoAlone = await info();
  check(infoAlone.playCnt === infoAfter.playCnt + 1,
    `a play in one window, after both saved, counts once (plays ${infoAfter.playCnt} → ${infoAlone.playCnt})`);
  await Promise.all(pages.map((p) => p.close()));
}

async function main() {
  fs.mkdirSync(out, {recursive: true});
  let {server, url, port} = await serve(site);
  const chromium = await launchChromium(puppeteer, option('--browser', process.env.GRIDLOCK_CHROMIUM));
  const {browser} = chromium;
  const errors = [];
  try {
    // A start of the game as a phone's player has it: a fresh tab.
    const open = async (name = 'page', given = null) => {
      const p = given || await browser.newPage();
      p.on('console', (m) => {
        if (m.type() === 'error') errors.push(name + ': ' + m.text());
        else if (m.type() === 'warn' || m.type() === 'warning') console.log(name + ': ' + m.text());
      });
      p.on('pageerror', (e) => errors.push(name + ': ' + String(e.message || e)));
      p.on('requestfailed', (r) => errors.push(name + ': request failed: ' + r.url()));
      await p.setViewport({width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
      return p;
    };
    // A page in a window of its own: shown beside the others, not hidden
    // behind them as a tab of the same window is.
    const openWindow = async (name) => {
      const session = await browser.target().createCDPSession();
      const mark = 'about:blank#' + encodeURIComponent(name);
      const found = browser.waitForTarget((t) => t.url() === mark, {timeout: 10000});
      await session.send('Target.createTarget', {url: mark, newWindow: true});
      const target = await found;
      await session.detach();
      return open(name, await target.page());
    };
    await slowFirstVisit(browser, url);
    let page = await open();
    // What drives a tab of the game; `tab()` is the tab's page at the time.
    const driver = (tab) => {
      const load = async () => {
        await tab().goto(url, {waitUntil: 'load'});
        await tab().waitForFunction(() => window.gridlock && window.gridlock.timing.readyMs > 0, {timeout: 60000});
        return tab().evaluate(() => window.gridlock.timing.readyMs);
      };
      const dump = async (name) => {
        const result = await tab().evaluate((file) => window.gridlock.runScript('dump ' + file), '/tmp/' + name + '.json');
        if (result.status !== 0) throw new Error('dump failed: ' + result.error);
        return JSON.parse(await tab().evaluate((file) => window.gridlock.readFile(file), '/tmp/' + name + '.json'));
      };
      // Waits on the game's own clock, the one its animations run on: a pause
      // of the page's clock can end before a loaded page has played as much.
      const script = async (text) => {
        const result = await tab().evaluate((t) => window.gridlock.runScript(t), text);
        if (result.status !== 0) throw new Error(`"${text}" failed: ${result.error}`);
      };
      const gameSeconds = (seconds) => script('wait ' + seconds);
      // What the game's clock does not cover (a hidden page has no frames,
      // sound decodes on its own): polled until it holds, or given up on
      // after a generous time, when the check that follows says what it saw.
      const until = (inPage, ...args) =>
        tab().waitForFunction(inPage, {polling: 50, timeout: 30000}, ...args).catch(() => {});
      const client = (p) => tab().evaluate((x, y) => window.gridlock.designToClient(x, y), p.x, p.y);
      const tap = async (designPoint) => {
        const c = await client(designPoint);
        await tab().touchscreen.tap(c.x, c.y);
      };
      // A finger's drag in `steps` moves a frame apart.
      const drag = async (from, to, steps = 14) => {
        const a = await client(from), b = await client(to);
        await tab().touchscreen.touchStart(a.x, a.y);
        for (let k = 1; k <= steps; k++) {
          await script('frames 1');
          await tab().touchscreen.touchMove(a.x + ((b.x - a.x) * k) / steps, a.y + ((b.y - a.y) * k) / steps);
        }
        await script('frames 1');
        await tab().touchscreen.touchEnd();
      };
      // Plays a map's shortest solution with real drags.
      const solveMap = async (moves) => {
        for (const m of moves) {
          const state = await dump('move');
          const at = centre(object(state, 'BoardController/block' + m.id));
          const d = m.cells * CELL;
          // Board rows count up, design y runs down.
          await drag(at, m.vertical ? {x: at.x, y: at.y - d} : {x: at.x + d, y: at.y});
          await gameSeconds(0.35);
        }
      };
      return {page: tab, load, dump, script, gameSeconds, until, client, tap, drag, solveMap};
    };
    const {load, dump, script, gameSeconds, until, tap, drag, solveMap} = driver(() => page);

    // The first visit downloads the build; the service worker keeps every
    // file of it before it takes the page over.
    traffic.bytes = 0;
    const ready = await load();
    const worker = await page.evaluate(async () => {
      await window.gridlock.offline;
      await navigator.serviceWorker.ready;
      for (let i = 0; i < 200 && !navigator.serviceWorker.controller; i++) await new Promise((r) => setTimeout(r, 50));
      const names = await caches.keys();
      const kept = names.length === 1 ? (await (await caches.open(names[0])).keys()).length : 0;
      return {controlled: !!navigator.serviceWorker.controller, names, kept};
    });
    const coldBytes = traffic.bytes;
    check(worker.controlled && worker.names.length === 1 && worker.names[0].startsWith('gridlock-') && worker.kept >= 14,
      `the service worker keeps the build (${JSON.stringify(worker)})`);
    await page.waitForFunction(() => document.getElementById('loading').hidden, {timeout: 10000}).catch(() => {});
    const loadingTree = await page.evaluate(() => {
      const l = document.getElementById('loading');
      return {ariaHidden: l.getAttribute('aria-hidden'), hidden: l.hidden};
    });
    const tree = JSON.stringify(await page.accessibility.snapshot());
    check(loadingTree.ariaHidden === 'true' && loadingTree.hidden && !/Loading/.test(tree),
      `the loading screen is out of the accessibility tree once the game runs (${JSON.stringify(loadingTree)}, ${tree.slice(0, 200)})`);
    // Warm loads: everything comes from the worker's cache.
    const warm = [];
    for (let k = 0; k < 2; k++) {
      traffic.bytes = 0;
      await load();
      warm.push(traffic.bytes);
    }
    check(warm[1] < coldBytes * 0.05,
      `a second warm load downloads less than 5 % of the first (${coldBytes} bytes cold, warm ${warm.join(' then ')})`);

    // No network: the page starts from the worker's cache, and the rest of
    // the test plays offline.
    await stop(server);
    const title0 = await page.evaluate(() => document.title);
    await load();
    check(title0 === 'Gridlock', 'with the server stopped, the page reloads');
    const title = await dump('title');
    check(object(title, 'TitleView').active === true, 'the page shows the title');
    check(title.game && title.game.gameState === 0, 'the game is on the title screen');
    await clipboardChecks(page, script);
    await gameSeconds(0.4);
    await page.screenshot({path: path.join(out, 'title.png')});

    // A link opens in a new tab; the game's page stays.
    const opened = browser.waitForTarget((t) => t.url().startsWith('https://play.google.com/'), {timeout: 10000})
      .then((t) => t.url(), () => null);
    await tap(centre(object(title, 'promoLinkBtn')));
    const link = await opened;
    check(link !== null && page.url().startsWith(url), `a store link opens in a new tab (${link})`);
    await until(() => document.hidden && (window.Module.gridlockAudio.ctx || {}).state === 'suspended');
    const away = await page.evaluate(() => ({hidden: document.hidden, sound: (window.Module.gridlockAudio.ctx || {}).state}));
    await page.bringToFront();
    await until(() => !document.hidden && (window.Module.gridlockAudio.ctx || {}).state === 'running');
    const backAgain = await page.evaluate(() => ({hidden: document.hidden, sound: (window.Module.gridlockAudio.ctx || {}).state}));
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
    // A second tab, on its own easy list before the first saves anything.
    const page2 = await open('tab 2');
    const tab2 = driver(() => page2);
    await tab2.load();
    await tab2.tap(centre(object(await tab2.dump('tab2title'), 'easyBtn')));
    await tab2.gameSeconds(1.2);
    await page.bringToFront();
    await until(() => !document.hidden);
    await tap(centre(item));
    await gameSeconds(1.0);
    const board = await dump('board');
    check(board.game.gameState === 2 && board.game.selectedMapIndex === 0, 'a tap on map 1 opens its board');
    await page.screenshot({path: path.join(out, 'board.png')});

    const moves = solve(mapBlocks('easy_level.json', 0));
    await page.evaluate(() => window.gridlock.frameStats(true));
    await solveMap(moves);
    const frames = await page.evaluate(() => window.gridlock.frameStats(true));
    await gameSeconds(1.2);
    const result = await dump('result');
    check(object(result, 'GameResultPopupDialog').active === true, 'the result popup shows after the last move');
    check(result.game.moveCnt === moves.length, `the moves are counted (${result.game.moveCnt} of ${moves.length})`);
    await page.screenshot({path: path.join(out, 'result.png')});

    const stored = await page.evaluate(() => window.localStorage.getItem('gridlock/easy'));
    check(stored !== null && JSON.parse(stored)[0] === moves.length, 'the record is in the browser\'s storage');

    // Tab 1 back on its list; tab 2, which loaded before tab 1 saved, solves
    // map 2. Both records stay, and each tab's list shows both.
    await tap(centre(object(result, 'mainMenuBtn')));
    await gameSeconds(1.2);
    await page2.bringToFront();
    await tab2.until(() => !document.hidden);
    const item2 = itemOf(await tab2.dump('tab2list'), 2);
    check(!!item2, 'the second tab shows the easy list');
    await tab2.tap(centre(item2));
    await tab2.gameSeconds(1.0);
    const moves2 = solve(mapBlocks('easy_level.json', 1));
    await tab2.solveMap(moves2);
    await tab2.gameSeconds(1.2);
    const both = JSON.parse(await page.evaluate(() => window.localStorage.getItem('gridlock/easy')) || '[]');
    check(both[0] === moves.length && both[1] === moves2.length,
      `two tabs, each solving a map, leave both records (${JSON.stringify(both.slice(0, 3))})`);
    await tab2.tap(centre(object(await tab2.dump('tab2result'), 'mainMenuBtn')));
    await tab2.gameSeconds(1.2);
    const tab2list = await tab2.dump('tab2list2');
    check(descOf(tab2list, 1).startsWith(moves.length + ' / '),
      `the second tab's list shows the first tab's record after its save ("${descOf(tab2list, 1)}")`);
    await page.bringToFront();
    await until(() => !document.hidden);
    await gameSeconds(0.3);
    const told = await dump('told');
    check(told.game.gameState === 1 && descOf(told, 2).startsWith(moves2.length + ' / '),
      `the first tab's open list shows the record the second tab stored ("${descOf(told, 2)}")`);
    await page2.close();

    const reloaded = await load();
    const again = await dump('again');
    await tap(centre(object(again, 'easyBtn')));
    await gameSeconds(1.2);
    const list2 = await dump('list2');
    const desc = descOf(list2, 1);
    check(desc.startsWith(moves.length + ' / '), `the record survives a reload of the page ("${desc}")`);
    await page.screenshot({path: path.join(out, 'list.png')});

    // A finger's drag scrolls the list.
    const first = (d) => itemOf(d, 1);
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

    // A link with a puzzle code (#p=CODE) opens that puzzle as the page
    // starts, and again when the address names another one while the game
    // runs; a code that cannot be played is told on the title.
    {
      const link = await open('link');
      const linkDriver = driver(() => link);
      // Three moves: C left, B down three, A out.
      const three = 'ooooBoooooBoAAooBooooooooooooooooCCo';
      await link.goto(url + '#p=' + three, {waitUntil: 'load'});
      await link.waitForFunction(() => window.gridlock && window.gridlock.timing.readyMs > 0, {timeout: 60000});
      await linkDriver.gameSeconds(1.0);
      const opened = await linkDriver.dump('linkOpened');
      const labelOf = (d, tail) => (object(d, tail) || {}).label;
      check(opened.game.gameState === 2 && opened.game.selectedLevel === 4 &&
        labelOf(opened, 'stageLevelNameLabel') === 'code' && labelOf(opened, 'recordDescLabel') === '-- / 3',
        `a link's puzzle code opens its board (${labelOf(opened, 'stageLevelNameLabel')}, ${labelOf(opened, 'recordDescLabel')})`);
      await linkDriver.tap(centre(object(opened, 'btnGoToMainMenu')));
      await linkDriver.gameSeconds(1.0);
      await link.evaluate(() => { location.hash = '#p=ooooooooooooAAoooooooooooooooooooooo'; });
      await linkDriver.gameSeconds(1.0);
      const changed = await linkDriver.dump('linkChanged');
      check(changed.game.gameState === 2 && labelOf(changed, 'recordDescLabel') === '-- / 1',
        `a new code in the address opens its board (${labelOf(changed, 'recordDescLabel')})`);
      await linkDriver.tap(centre(object(changed, 'btnGoToMainMenu')));
      await linkDriver.gameSeconds(1.0);
      await link.evaluate(() => { location.hash = '#p=ooxoooooooooAAoooooooooooooooooooooo'; });
      await linkDriver.gameSeconds(0.5);
      const refused = await linkDriver.dump('linkRefused');
      check(refused.game.gameState === 0 && object(refused, 'CommonPopupDialog').active === true &&
        refused.objects.some((o) => o.label === 'The code has a wall (x), and Gridlock boards have none.'),
        'a link with a code that cannot be played says why on the title (' +
        labelOf(refused, 'CommonPopupDialog/mainContentLabel') + ')');
      await link.close();
    }

    // Play a code with the page's own keyboard and clipboard: the field
    // takes the keyboard (the hidden input has the page's focus), keys type
    // and Backspace deletes, Return plays; the Paste button and Ctrl+V
    // bring the clipboard's code into the field.
    {
      const tab = await open('code');
      const codeDriver = driver(() => tab);
      await codeDriver.load();
      const cdp = await tab.createCDPSession();
      await cdp.send('Browser.grantPermissions', {origin: new URL(tab.url()).origin,
        permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite']});
      const fieldText = async (name) => (object(await codeDriver.dump(name), 'PlayCodePopup/codeField/Text') || {}).label;
      const openPopup = async (name) => {
        await codeDriver.tap(centre(object(await codeDriver.dump(name), 'TitleView/playCodeBtn')));
        await codeDriver.gameSeconds(0.6);
      };
      await openPopup('codeTitle');
      const typing = await tab.evaluate(() => document.activeElement && document.activeElement.getAttribute('aria-label'));
      check(typing === 'Puzzle code', `the code field takes the page's keyboard (${typing})`);
      const three = 'ooooBoooooBoAAooBooooooooooooooooCCo';
      await tab.keyboard.type(three + 'oh');
      await codeDriver.gameSeconds(0.1);
      await tab.keyboard.press('Backspace');
      await codeDriver.gameSeconds(0.1);
      await tab.keyboard.press('Backspace');
      await codeDriver.gameSeconds(0.1);
      const typed = await fieldText('codeTyped');
      check(typed === three, `keys type into the field and Backspace deletes ("${typed}")`);
      await tab.keyboard.press('Enter');
      await codeDriver.gameSeconds(1.0);
      const played = await codeDriver.dump('codePlayed');
      check(played.game.gameState === 2 && object(played, 'recordDescLabel').label === '-- / 3',
        `Return plays the typed code (${object(played, 'recordDescLabel').label})`);
      const afterPlay = await tab.evaluate(() => document.activeElement && document.activeElement.getAttribute('aria-label'));
      check(afterPlay !== 'Puzzle code', `the keyboard goes with the field (${afterPlay})`);
      await codeDriver.tap(centre(object(played, 'btnGoToMainMenu')));
      await codeDriver.gameSeconds(1.0);

      const one = 'ooooooooooooAAoooooooooooooooooooooo';
      await tab.evaluate((t) => navigator.clipboard.writeText(t), one);
      await openPopup('codeTitle2');
      await codeDriver.tap(centre(object(await codeDriver.dump('codePopup2'), 'PlayCodePopup/pasteBtn')));
      await codeDriver.gameSeconds(0.3);
      const byButton = await fieldText('codePasteButton');
      check(byButton === one, `the Paste button reads the clipboard into the field ("${byButton}")`);
      // Emptied with Backspace (a few more than it holds), then Ctrl+V.
      await codeDriver.script(Array(40).fill('key backspace').join('\n'));
      const emptied = await fieldText('codeEmptied');
      await tab.evaluate((t) => navigator.clipboard.writeText(t), three);
      await cdp.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', modifiers: 2, key: 'v', code: 'KeyV',
        windowsVirtualKeyCode: 86, commands: ['paste']});
      await cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', modifiers: 2, key: 'v', code: 'KeyV', windowsVirtualKeyCode: 86});
      await codeDriver.gameSeconds(0.1);
      const byKeys = await fieldText('codeCtrlV');
      check(byKeys === three, `Ctrl+V pastes into the emptied field ("${emptied}", then "${byKeys}")`);
      await tab.screenshot({path: path.join(out, 'play_code.png')});
      await cdp.detach();
      await tab.close();
    }

    {
      const tab = await open('reader');
      await screenReaderChecks(tab, driver(() => tab));
      await tab.close();
    }

    await progressRoundTrip(open, driver, url);
    await twoWindowChecks(openWindow, driver);
    await storeLineChecks(open, driver, errors);

    // A changed build on the same address: the next start still runs the
    // kept build and fetches the new one beside it (the files that did not
    // change cost no download), and the start after that runs the new one,
    // with the old cache gone.
    const changed = fs.mkdtempSync(path.join(os.tmpdir(), 'gridlock-changed-build-'));
    const pageFiles = JSON.parse(/var FILES = (\[.*\]);/.exec(fs.readFileSync(path.join(site, 'sw.js'), 'utf8'))[1]);
    for (const f of pageFiles) {
      fs.mkdirSync(path.dirname(path.join(changed, f)), {recursive: true});
      fs.copyFileSync(path.join(site, f), path.join(changed, f));
    }
    const marker = '<meta name="gridlock-e2e" content="changed build">';
    const html = path.join(changed, 'index.html');
    fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace('</head>', marker + '\n</head>'));
    const sealed = spawnSync('python3', [path.join(root, 'platform', 'web', 'page', 'precache.py'), changed], {encoding: 'utf8'});
    check(sealed.status === 0, 'precache.py seals the changed build' + (sealed.status ? ': ' + sealed.stderr : ''));
    ({server} = await serve(changed, port));
    const isChanged = () => page.evaluate(() => !!document.querySelector('meta[name="gridlock-e2e"]'));
    const restart = async () => {
      await page.close();
      page = await open();
      await load();
    };
    traffic.bytes = 0;
    await restart();
    const firstStart = await isChanged();
    const waiting = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      for (let i = 0; i < 400 && !registration.waiting; i++) {
        await new Promise((r) => setTimeout(r, 50));
      }
      return (await caches.keys()).length;
    });
    const updateBytes = traffic.bytes;
    check(!firstStart && waiting === 2, `the next start runs the kept build and fetches the new one beside it (${waiting} caches)`);
    check(updateBytes < coldBytes * 0.05, `only the changed files are downloaded (${updateBytes} bytes)`);
    await restart();
    for (let i = 0; i < 40 && !(await isChanged().catch(() => false)); i++) await sleep(250);
    await page.waitForFunction(() => window.gridlock && window.gridlock.timing.readyMs > 0, {timeout: 60000});
    const after = await page.evaluate(async () => caches.keys());
    check(await isChanged(), 'the start after that runs the new build');
    check(after.length === 1 && !worker.names.includes(after[0]), `the old build's cache is gone (${after.join(', ')})`);
    const newTitle = await dump('new-title');
    check(object(newTitle, 'TitleView').active === true, 'the new build shows the title');
    fs.rmSync(changed, {recursive: true, force: true});

    // ?lang= picks the page's language over the browser's: the title in German.
    const german = await open('german');
    await german.goto(url + '?lang=de', {waitUntil: 'load'});
    await german.waitForFunction(() => window.gridlock && window.gridlock.timing.readyMs > 0, {timeout: 60000});
    const germanRun = await german.evaluate(() => window.gridlock.runScript('dump /tmp/title-de.json'));
    const germanTitle = JSON.parse(await german.evaluate(() => window.gridlock.readFile('/tmp/title-de.json')));
    const tagline = (object(germanTitle, 'TitleView/Tagline') || {}).label;
    check(germanRun.status === 0 && tagline === 'Schieb die Autos. Befreie das rote.', `?lang=de shows the title in German ("${tagline}")`);
    // Past the loading screen's fade.
    await german.evaluate(() => window.gridlock.runScript('wait 0.6'));
    await german.screenshot({path: path.join(out, 'title-de.png')});
    await german.close();

    check(errors.length === 0, 'no error in the console' + (errors.length ? ': ' + errors.join(' | ') : ''));
    console.log(`web e2e: time to the title ${ready.toFixed(0)} ms (after a reload ${reloaded.toFixed(0)} ms)`);
    console.log(`web e2e: downloaded ${coldBytes} bytes on the first visit, ${warm.join(' and ')} on two warm loads, ` +
      `${updateBytes} to fetch a build whose index.html changed`);
    const ms = (v) => v.toFixed(2) + ' ms';
    console.log(`web e2e: while dragging, ${frames.work.count} frames: the game's work a frame ${ms(frames.work.meanMs)} mean, ` +
      `${ms(frames.work.p95Ms)} at the 95th percentile, ${ms(frames.work.maxMs)} longest; ` +
      `frame to frame ${ms(frames.gap.meanMs)} mean, ${ms(frames.gap.p95Ms)} at the 95th percentile`);
    console.log(`web e2e: screenshots in ${out}`);
  } finally {
    await chromium.close();
    if (server.exitCode === null) server.kill();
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
