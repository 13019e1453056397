// Shared by the browser tests: the page served with the headers threads need, Chromium, and a
// way to run the game in a page with ?args= and ?script= and read its standard output.
import { after, before } from 'node:test';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';

const WEB = process.env.DUSTLINE_WEB_DIR;
if (!WEB) throw new Error('DUSTLINE_WEB_DIR: the folder that holds dustline.html');
const require = createRequire(path.join(WEB, 'node', 'package.json'));
const { chromium, devices } = require('playwright-core');
export { devices };

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };

// The game's files from WEB, cross-origin isolated (COOP/COEP): SharedArrayBuffer, and so the
// game's threads, exist only on such a page.
export async function serve() {
  const server = createServer(async (req, res) => {
    const name = path.basename(new URL(req.url, 'http://x').pathname) || 'dustline.html';
    try {
      const body = await readFile(path.join(WEB, name));
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream',
        'Cross-Origin-Opener-Policy': 'same-origin',
        'Cross-Origin-Embedder-Policy': 'require-corp',
        'Cache-Control': 'no-store',
      });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { url: `http://127.0.0.1:${server.address().port}/dustline.html`, close: () => server.close() };
}

export async function browser() {
  return chromium.launch({ executablePath: process.env.DUSTLINE_CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
}

// A browser on a profile folder of its own, which outlives it (for the kill test).
// The site and the browser of a test file: started before its tests, closed after them.
export function siteAndBrowser() {
  const env = {};
  before(async () => {
    env.site = await serve();
    env.chrome = await browser();
  });
  after(async () => {
    await env.chrome?.close();
    env.site?.close();
  });
  return env;
}

export async function persistent(profile) {
  return chromium.launchPersistentContext(profile, {
    executablePath: process.env.DUSTLINE_CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'],
  });
}

// The page's address with its flags and script, each URL-encoded.
export function gameUrl(base, flags, script) {
  const q = new URLSearchParams();
  if (flags) q.set('args', flags);
  if (script !== undefined) q.set('script', script);
  return `${base}?${q}`;
}

// Collects the page's console (the game's standard output and error) and tells when it exits.
export function watch(page) {
  const lines = [];
  const waiters = [];
  page.on('console', (m) => {
    lines.push(m.text());
    for (const w of [...waiters]) w();
  });
  page.on('pageerror', (e) => lines.push('PAGE ERROR ' + e.message));
  const until = (test, ms, what) =>
    new Promise((ok, no) => {
      const check = () => {
        const hit = lines.find(test);
        if (hit === undefined) return false;
        clearTimeout(timer);
        waiters.splice(waiters.indexOf(check), 1);
        ok(hit);
        return true;
      };
      const timer = setTimeout(() => {
        waiters.splice(waiters.indexOf(check), 1);
        no(new Error(`no ${what} within ${ms} ms; the page said:\n${lines.slice(-40).join('\n')}`));
      }, ms);
      waiters.push(check);
      check();
    });
  return {
    lines,
    // The game's exit status, once it has exited.
    exit: async (ms = 60000) => Number((await until((l) => l.startsWith('dustline exited with status '), ms, 'exit')).split(' ').pop()),
    line: (re, ms = 60000) => until((l) => re.test(l), ms, String(re)),
    text: () => lines.join('\n'),
  };
}

// Runs a script in a fresh page of `context` and returns its status and output.
export async function runScript(context, base, flags, script, ms = 60000) {
  const page = await context.newPage();
  const w = watch(page);
  await page.goto(gameUrl(base, flags, script));
  const status = await w.exit(ms);
  return { page, status, out: w.text(), watch: w };
}
