// Battles in the page. The strong built-in player holds x1 by design, so it plays mission 1
// headless in the page (game time as fast as the page computes, as the desktop's --headless does)
// and must end exactly as the native game does with the same seed; the basic player plays it at x4
// in the window, drawing every frame, with the frame times read back from the page's files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { runScript, siteAndBrowser } from './lib.mjs';

const env = siteAndBrowser();

// The script's `battle` line: one JSON object with the battle's figures.
const isBattle = (l) => l.startsWith('{') && l.includes('"bat_ekill"');

const mission1 = ['set-pref tc string set', 'set-pref tut_1 int 1', 'enter-mission 1 1', 'wait-scene 3 900'];

test('the strong player wins mission 1 in the page as in the native game', async () => {
  const script = [...mission1, 'seconds 600', 'battle', 'expect-text fin_b_title MISSION COMPLETE'].join('\n');
  const context = await env.chrome.newContext();
  const run = await runScript(context, env.site.url, '--headless --offline --bot strong', script, 120000);
  assert.equal(run.status, 0, run.out);
  const line = run.out.split('\n').find(isBattle);
  assert.match(line, /"finish":true.*"life":[1-9]/, line);
  // The same seed, the same taps: the native game ends the battle on the very same line.
  const native = process.env.DUSTLINE_NATIVE;
  if (native && existsSync(native)) {
    const home = mkdtempSync(path.join(tmpdir(), 'dustline-native-'));
    try {
      const out = execFileSync(native, ['--headless', '--offline', '--bot', 'strong', '--data-dir', `${home}/data`, '--script', '-'],
        { input: script + '\n', env: { ...process.env, XDG_DATA_HOME: home }, encoding: 'utf8' });
      assert.equal(line, out.split('\n').find(isBattle));
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  }
  await context.close();
});

test('the basic player fights at x4 in the window', async () => {
  const steps = [];
  for (let i = 0; i < 12; ++i) steps.push('seconds 5', 'battle');
  const script = [...mission1, 'seconds 1', 'key 4', ...steps].join('\n');
  const context = await env.chrome.newContext({ viewport: { width: 1280, height: 720 } });
  const run = await runScript(context, env.site.url, '--offline --bot basic --frame-times /frames.tsv', script, 240000);
  assert.equal(run.status, 0, run.out);
  const lines = run.out.split('\n').filter(isBattle).map((l) => JSON.parse(l));
  assert.equal(lines.length, 12);
  assert.ok(lines.every((b) => b.gspeed === 4), 'x4 throughout');
  assert.ok(lines.at(-1).bat_ekill > 10, `the guns fight: ${JSON.stringify(lines.at(-1))}`);
  const frames = await run.page.evaluate(() => new TextDecoder().decode(FS.readFile('/frames.tsv')));
  const rows = frames.split('\n').filter((r) => /^\d+\t3\t/.test(r)).map((r) => r.split('\t').map(Number));
  const total = rows.map((r) => r[2] + r[3]).filter(Number.isFinite).sort((a, b) => a - b);
  const pick = (q) => total[Math.min(total.length - 1, Math.floor(q * total.length))].toFixed(2);
  console.log(`battle frames in the page: ${total.length}, median ${pick(0.5)} ms, p95 ${pick(0.95)} ms, max ${pick(1)} ms;`,
    frames.split('\n').find((r) => r.startsWith('first_frame_ms')));
  await run.page.screenshot({ path: `${process.env.DUSTLINE_WEB_DIR}/battle.png` });
  await context.close();
});
