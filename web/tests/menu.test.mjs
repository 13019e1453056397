// The page starts the game, which reaches the main menu through the terms as a player does.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { runScript, siteAndBrowser } from './lib.mjs';

const env = siteAndBrowser();

test('the page reaches the menu', async () => {
  const context = await env.chrome.newContext({ viewport: { width: 1280, height: 720 } });
  const { page, status, out } = await runScript(context, env.site.url, '--offline', [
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
