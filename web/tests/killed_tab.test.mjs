// The browser killed with SIGKILL while the game commits (as a phone's system kills it): the save
// that opens next is whole, holds no value the game never committed, and keeps every commit but the
// last few. It prints what each kill lost.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { serve, persistent, gameUrl, watch, runScript } from './lib.mjs';

let site, dir;
before(async () => {
  site = await serve();
  dir = mkdtempSync(path.join(tmpdir(), 'dustline-kill-'));
});
after(() => {
  site?.close();
  rmSync(dir, { recursive: true, force: true });
});

// The browser's own process: the one whose command line names this profile and is no helper.
function killBrowser(profile) {
  for (const row of execFileSync('ps', ['-eo', 'pid=,args='], { encoding: 'utf8' }).split('\n')) {
    if (row.includes(`--user-data-dir=${profile}`) && !row.includes('--type=')) process.kill(Number(row.trim().split(/\s+/)[0]), 'SIGKILL');
  }
}

test('a killed browser keeps what was synced', { timeout: 240000 }, async () => {
  const commits = [];
  // One commit every other frame, for some 5 s (the address has room for a few kilobytes of script).
  for (let i = 1; i <= 150; ++i) commits.push(`set-pref n int ${i}`, 'pref n', 'frames 2');
  const lost = [];
  for (let trial = 0; trial < 3; ++trial) {
    const profile = path.join(dir, `p${trial}`);
    const context = await persistent(profile);
    const page = await context.newPage();
    const w = watch(page);
    await page.goto(gameUrl(site.url, '--offline', ['press checkTC', 'press continueToGame', 'wait-scene 1 900',
      ...commits].join('\n')));
    await w.line(/^1$/);
    await page.waitForTimeout(500 + 400 * trial);
    killBrowser(profile);
    const printed = w.lines.filter((l) => /^\d+$/.test(l)).map(Number);
    const last = printed.at(-1);
    // A dead browser's context may never say it closed.
    await Promise.race([context.close().catch(() => {}), new Promise((ok) => setTimeout(ok, 5000))]);
    const again = await persistent(profile);
    try {
      const run = await runScript(again, site.url, '--offline', ['wait-scene 1 900', 'pref n', 'expect-pref tc set'].join('\n'));
      assert.equal(run.status, 0, run.out);
      const kept = Number(run.out.split('\n').find((l) => /^\d+$/.test(l)) || 0);
      // The last lines the game printed may die with the browser before they reach the test: the
      // game may have committed a little more than the test saw, never a value it did not write.
      assert.ok(kept <= Math.min(150, last + 5), `the save holds ${kept}, the game had committed up to ${last}`);
      assert.ok(last - kept <= 60, `a kill lost ${last - kept} commits`);
      lost.push(`${Math.max(0, last - kept)} of ${last}`);
    } finally {
      await again.close();
    }
  }
  console.log(`commits lost by a killed browser (one every other frame): ${lost.join(', ')}`);
});
