// The page starts the game, which reaches the main menu through the terms as a player does.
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

test('the page reaches the menu', async () => {
  const context = await chrome.newContext({ viewport: { width: 1280, height: 720 } });
  const { page, status, out } = await runScript(context, site.url, '--offline', [
    'expect-scene 0', 'press checkTC', 'press continueToGame', 'wait-scene 1 900', 'expect-scene 1', 'scene',
  ].join('\n'));
  assert.equal(status, 0, out);
  assert.match(out, /^1$/m, 'the scene line');
  assert.doesNotMatch(out, /PAGE ERROR|Aborted/, out);
  // The canvas fills the view: the game letterboxes inside it.
  const box = await page.locator('#canvas').boundingBox();
  assert.deepEqual([box.width, box.height], [1280, 720]);
  await page.screenshot({ path: `${process.env.DUSTLINE_WEB_DIR}/menu.png` });
  await context.close();
});
