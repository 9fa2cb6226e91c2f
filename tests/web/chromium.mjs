// What the browser tests and benchmarks share: the source root, their
// command-line options, and the system's headless Chromium, found on PATH
// (or given) and started with a throw-away profile.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

// The value after `--name` on the command line, or `fallback`.
export function option(name, fallback) {
  const args = process.argv.slice(2);
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
}

export function findBrowser(given) {
  if (given) return given;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH; install Debian\'s chromium or pass --browser PATH');
}

// Resolves to {browser, close}; close() ends the browser and removes the profile.
export async function launchChromium(puppeteer, given) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'gridlock-chromium-'));
  const flags = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  // Chromium's sandbox does not start as root; nobody else gives it up.
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: findBrowser(given), headless: true, userDataDir: profile, args: flags});
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
}
