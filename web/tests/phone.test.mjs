// A phone held sideways (touch, 915x412): the page fits the screen without scrolling, and a finger
// on MISSIONS opens the mission pick.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameUrl, watch, devices, siteAndBrowser } from './lib.mjs';

const env = siteAndBrowser();

test('a phone held sideways fits the page and a touch opens the missions', async () => {
  const phone = devices['Pixel 7'] || {};
  const context = await env.chrome.newContext({
    ...phone, viewport: { width: 915, height: 412 }, screen: { width: 915, height: 412 }, hasTouch: true, isMobile: true,
  });
  const page = await context.newPage();
  const w = watch(page);
  // The script waits for the player: the mission pick has to come from the finger.
  await page.goto(gameUrl(env.site.url, '--offline', ['press checkTC', 'press continueToGame',
    'wait-scene 1 900', 'frames 90', 'scene', 'show missions', 'wait-scene 2 3600', 'scene'].join('\n')));
  await w.line(/^1$/);
  const missions = JSON.parse(await w.line(/"name":"missions"/));
  const fit = await page.evaluate(() => ({
    scrollW: document.documentElement.scrollWidth, scrollH: document.documentElement.scrollHeight,
    innerW: innerWidth, innerH: innerHeight, canvas: document.getElementById('canvas').getBoundingClientRect().toJSON(),
  }));
  assert.equal(fit.innerW, 915);
  assert.equal(fit.innerH, 412);
  assert.ok(fit.scrollW <= 915 && fit.scrollH <= 412, `the page scrolls: ${JSON.stringify(fit)}`);
  assert.deepEqual([fit.canvas.x, fit.canvas.y, fit.canvas.width, fit.canvas.height], [0, 0, 915, 412]);
  await page.screenshot({ path: `${process.env.DUSTLINE_WEB_DIR}/phone-menu.png` });
  // The button's place (world units about the picture's centre, y up) in the 1280x720 picture,
  // letterboxed into 915x412.
  const scale = Math.min(915 / 1280, 412 / 720);
  const left = (915 - 1280 * scale) / 2, top = (412 - 720 * scale) / 2;
  const [x, y] = missions.position;
  await page.touchscreen.tap(left + (640 + x) * scale, top + (360 - y) * scale);
  await w.line(/^2$/, 30000);
  await page.screenshot({ path: `${process.env.DUSTLINE_WEB_DIR}/phone-missions.png` });
  assert.equal(await w.exit(), 0, w.text());
  await context.close();
});
