// A first visit on a slow phone link, measured in the system's headless
// Chromium: a fresh browser context (nothing cached, no service worker),
// Chromium's own throttle holding the page to 200 KB/s each way with 40 ms
// of latency. The end-to-end test (e2e.mjs) checks one such visit; run on
// its own this prints several, each with what the page fetched before the
// title (when each request started and ended) and when the page's own
// steps ended, then the median and the longest time to the title.
//
//   node tests/web/first_visit.mjs [--site build-web] [--runs 5] [--deps DIR] [--browser PATH]
import {spawn} from 'node:child_process';
import path from 'node:path';
import {createRequire} from 'node:module';
import {fileURLToPath} from 'node:url';

import {launchChromium, option, root} from './chromium.mjs';

export const SLOW_LINK = 200 * 1000;  // bytes a second
export const LATENCY_MS = 40;

// One first visit to `url` in a context of its own. Resolves to the time
// to the title (ms from the navigation's start), the bytes every response
// that ended before it took on the wire (headers and compression counted),
// those responses as a timeline, the sound package's fetch, the page's own
// step times and the console's errors.
export async function firstVisit(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => errors.push(String(e.message || e)));
    await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
      {offline: false, latency: LATENCY_MS, downloadThroughput: SLOW_LINK, uploadThroughput: SLOW_LINK});
    await page.goto(url, {waitUntil: 'domcontentloaded'});
    await page.waitForFunction(() => window.gridlock && window.gridlock.timing.readyMs > 0, {timeout: 60000});
    // The sounds follow the title; waited for, so that their fetch is seen.
    await page.waitForFunction(() => window.gridlock.timing.soundsMs > 0, {polling: 100, timeout: 60000}).catch(() => {});
    const seen = await page.evaluate(() => {
      const timing = window.gridlock.timing;
      const ready = timing.readyMs;
      const entries = [performance.getEntriesByType('navigation')[0], ...performance.getEntriesByType('resource')];
      const name = (e) => new URL(e.name).pathname.replace(/^.*\//, '') || 'index.html';
      const before = entries.filter((e) => e.responseEnd <= ready);
      const sound = entries.find((e) => name(e) === 'gridlock-sound.data');
      const steps = {};
      for (const k of Object.keys(timing)) if (typeof timing[k] === 'number') steps[k] = Math.round(timing[k]);
      return {
        ready,
        bytes: before.reduce((sum, e) => sum + e.transferSize, 0),
        requests: before.map((e) => ({name: name(e), bytes: e.transferSize, start: Math.round(e.startTime),
          firstByte: Math.round(e.responseStart), end: Math.round(e.responseEnd)})),
        sound: sound ? {start: sound.startTime, bytes: sound.transferSize} : null,
        soundsMs: timing.soundsMs || 0,
        steps,
        worker: timing.workerBeforeTitle,
      };
    });
    await cdp.detach();
    return {...seen, errors};
  } finally {
    await context.close();
  }
}

export function describe(seen) {
  const onTheLink = (1000 * seen.bytes) / SLOW_LINK;
  return `the title after ${seen.ready.toFixed(0)} ms, ${seen.bytes} bytes fetched before it ` +
    `(${onTheLink.toFixed(0)} ms of them on the link, ${(seen.ready - onTheLink).toFixed(0)} ms the rest): ` +
    seen.requests.map((r) => `${r.name} ${r.bytes}`).join(', ');
}

function timeline(seen) {
  const lines = seen.requests.slice().sort((a, b) => a.start - b.start)
    .map((r) => `  ${r.name.padEnd(22)} ${String(r.bytes).padStart(7)} B  ${r.start} -> ${r.firstByte} -> ${r.end} ms`);
  const steps = Object.entries(seen.steps).sort((a, b) => a[1] - b[1]).map(([k, v]) => `${k} ${v}`).join(', ');
  return lines.join('\n') + '\n  page: ' + steps;
}

async function main() {
  const site = path.resolve(option('--site', path.join(root, 'build-web')));
  const runs = Number(option('--runs', '5'));
  const deps = path.resolve(option('--deps', path.join(root, 'build-web', 'e2e-node')));
  const puppeteer = createRequire(path.join(deps, 'package.json'))('puppeteer-core');
  const server = spawn('python3', [path.join(root, 'scripts', 'serve-web'), '--root', site, '--host', '127.0.0.1',
    '--port', '0', '--quiet'], {stdio: ['ignore', 'pipe', 'inherit']});
  const url = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(text);
      if (m) resolve(m[0]);
    });
    server.on('exit', (code) => reject(new Error('serve-web ended with ' + code)));
  });
  const chromium = await launchChromium(puppeteer, option('--browser', process.env.GRIDLOCK_CHROMIUM));
  const times = [];
  try {
    for (let i = 0; i < runs; i++) {
      const seen = await firstVisit(chromium.browser, url);
      times.push(seen.ready);
      console.log(`first visit ${i + 1}: ${describe(seen)}\n${timeline(seen)}`);
      if (seen.errors.length) console.log('  errors: ' + seen.errors.join(' | '));
    }
  } finally {
    await chromium.close();
    server.kill();
  }
  const sorted = times.slice().sort((a, b) => a - b);
  console.log(`first visit at 200 KB/s, ${runs} runs: the title after ${sorted[Math.floor((runs - 1) / 2)].toFixed(0)} ms ` +
    `median, ${sorted[runs - 1].toFixed(0)} ms longest`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main().catch((e) => {
    console.log('FAIL ' + (e && e.stack || e));
    process.exit(1);
  });
}
