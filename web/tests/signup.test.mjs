// A player signs up from the page against a dustline-cloud of the test's own, on another origin:
// the browser asks first (a preflight) and the server answers only the origin it was told to allow.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { serve, browser, runScript } from './lib.mjs';

const CLOUD = process.env.DUSTLINE_CLOUD;
let site, chrome, dir;
const servers = [];
before(async () => {
  site = await serve();
  chrome = await browser();
  dir = mkdtempSync(path.join(tmpdir(), 'dustline-web-'));
});
after(async () => {
  for (const s of servers) s.kill();
  await chrome?.close();
  site?.close();
  rmSync(dir, { recursive: true, force: true });
});

// A server on a free loopback port; resolves to its address.
function cloud(name, ...flags) {
  const s = spawn(CLOUD, ['--listen', '127.0.0.1:0', '--db', path.join(dir, `${name}.db`), ...flags],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  servers.push(s);
  let log = '';
  s.stderr.on('data', (d) => { log += d; });
  s.log = () => log;
  return new Promise((ok, no) => {
    let out = '';
    s.stdout.on('data', (d) => {
      out += d;
      const m = /dustline-cloud listening on (\S+)/.exec(out);
      if (m) ok({ url: m[1], process: s });
    });
    s.on('exit', () => no(new Error('the server stopped: ' + log)));
  });
}

const signUp = (email) => [
  'press checkTC', 'press continueToGame', 'wait-scene 1 900', 'press SignInSettings', `type ${email}`, 'key Tab',
  'type "sand in the gears 42"', 'press toggleCreate', 'key Return', 'wait-online 20', 'frames 2', 'wait-online 20',
  'frames 2', 'online',
].join('\n');

test('a player signs up against the cloud server', { skip: !CLOUD && 'no dustline-cloud built' }, async () => {
  const origin = new URL(site.url).origin;
  const server = await cloud('main', '--allow-origin', origin);
  const context = await chrome.newContext();
  const run = await runScript(context, site.url, `--cloud ${server.url}`, signUp('pilot.web@dust.example'));
  assert.equal(run.status, 0, run.out);
  assert.match(run.out, /"email":"pilot.web@dust.example","pending":0,"signed_in":true,"status":"YOU HAVE SUCCESSFULLY SIGNED UP/,
    run.out);
  assert.match(server.process.log(), /OPTIONS \/v1\/accounts:signUp 204/);
  assert.doesNotMatch(server.process.log() + run.out, /sand in the gears/);
  await context.close();
});

test('a server that allows no origin answers no page', { skip: !CLOUD && 'no dustline-cloud built' }, async () => {
  const server = await cloud('closed');
  const context = await chrome.newContext();
  const run = await runScript(context, site.url, `--cloud ${server.url}`, signUp('pilot.shut@dust.example'));
  assert.equal(run.status, 0, run.out);
  assert.match(run.out, /"pending":0,"signed_in":false/, run.out);
  assert.match(server.process.log(), /OPTIONS \/v1\/accounts:signUp 403/);
  await context.close();
});
