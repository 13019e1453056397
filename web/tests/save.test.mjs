// The save lives in IndexedDB: what the game committed is there after a reload.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { serve, browser, runScript } from './lib.mjs';

let site, chrome;
before(async () => {
  site = await serve();
  chrome = await browser();
});
after(async () => {
  await chrome?.close();
  site?.close();
});

test('the save survives a reload', async () => {
  const context = await chrome.newContext();
  const first = await runScript(context, site.url, '--offline', [
    'press checkTC', 'press continueToGame', 'wait-scene 1 900', 'set-pref probe string kept', 'set-pref coins int 777',
  ].join('\n'));
  assert.equal(first.status, 0, first.out);
  // The last commit's sync is under way as the game ends; a player's tab would stay open meanwhile.
  await first.page.waitForFunction(() => window.dustlineSyncs > 0 && window.dustlineSynced());
  await first.page.close();
  const again = await runScript(context, site.url, '--offline',
    ['wait-scene 1 900', 'expect-pref probe kept', 'expect-pref coins 777', 'expect-pref tc set'].join('\n'));
  assert.equal(again.status, 0, again.out);
  await context.close();
});
