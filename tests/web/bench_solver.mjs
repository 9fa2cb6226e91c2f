// The solver's sweep over every shipped map, built to WebAssembly
// (bench/solver_sweep.cpp as one self-contained page), run in the system's
// headless Chromium. Prints what the page prints; exits 1 when the sweep
// reports a fault or does not finish.
//
//   node tests/web/bench_solver.mjs [--page build-web/cmake/bench/solver_sweep.html] [--deps DIR] [--browser PATH]
//
// scripts/bench-web builds the page and installs the one package.
import path from 'node:path';
import {createRequire} from 'node:module';
import {pathToFileURL} from 'node:url';

import {launchChromium, option, root} from './chromium.mjs';

const page = path.resolve(option('--page', path.join(root, 'build-web', 'cmake', 'bench', 'solver_sweep.html')));
const deps = path.resolve(option('--deps', path.join(root, 'build-web', 'e2e-node')));
const puppeteer = createRequire(path.join(deps, 'package.json'))('puppeteer-core');
// The sweep takes seconds on this machine; a phone-slow run gets room too.
const kTimeoutMs = 10 * 60 * 1000;

async function main() {
  const chromium = await launchChromium(puppeteer, option('--browser', process.env.GRIDLOCK_CHROMIUM));
  let outcome = null;
  try {
    const tab = await chromium.browser.newPage();
    tab.setDefaultTimeout(kTimeoutMs);
    console.log(`bench-web: ${await chromium.browser.version()}`);
    const finished = new Promise((resolve) => {
      tab.on('console', (message) => {
        const text = message.text();
        console.log(text);
        const m = /^sweep (done|FAILED)$/.exec(text);
        if (m) resolve(m[1]);
      });
      tab.on('pageerror', (error) => {
        console.log('page error: ' + error.message);
        resolve('FAILED');
      });
    });
    await tab.goto(pathToFileURL(page).href);
    let timer;
    outcome = await Promise.race([finished,
      new Promise((resolve) => { timer = setTimeout(() => resolve('timed out'), kTimeoutMs); })]);
    clearTimeout(timer);
  } finally {
    await chromium.close();
  }
  if (outcome !== 'done') {
    console.log(`bench-web: the sweep ${outcome === 'timed out' ? 'did not finish' : 'failed'}`);
    process.exit(1);
  }
}

main().catch((e) => {
  console.log('FAIL ' + (e && e.stack || e));
  process.exit(1);
});
