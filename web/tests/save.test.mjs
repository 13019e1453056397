// The save lives in IndexedDB: what the game committed is there after a reload.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { runScript, siteAndBrowser } from './lib.mjs';

const env = siteAndBrowser();

test('the save survives a reload', async () => {
  const context = await env.chrome.newContext();
  const first = await runScript(context, env.site.url, '--offline', [
    'press checkTC', 'press continueToGame', 'wait-scene 1 900', 'set-pref probe string kept', 'set-pref coins int 777',
  ].join('\n'));
  assert.equal(first.status, 0, first.out);
  // The last commit's sync is under way as the game ends; a player's tab would stay open meanwhile.
  await first.page.waitForFunction(() => window.dustlineSyncs > 0 && window.dustlineSynced());
  await first.page.close();
  const again = await runScript(context, env.site.url, '--offline',
    ['wait-scene 1 900', 'expect-pref probe kept', 'expect-pref coins 777', 'expect-pref tc set'].join('\n'));
  assert.equal(again.status, 0, again.out);
  await context.close();
});
