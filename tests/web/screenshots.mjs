// The browser build's pictures for docs/screenshots: Chromium emulating a Pixel 7 held in landscape
// (its viewport, pixel ratio, touch and user agent), the main menu and the town after Play → Easy.
//   LT_WEB_URL=http://127.0.0.1:8080/ node tests/web/screenshots.mjs OUT_DIR      (tools/web shots)
import { chromium, devices } from 'playwright-core';

const [out] = process.argv.slice(2);
const url = process.env.LT_WEB_URL;
if (!out || !url) throw new Error('usage: LT_WEB_URL=URL node tests/web/screenshots.mjs OUT_DIR');
const browser = await chromium.launch({
  executablePath: process.env.LT_CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
         '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
try {
  const context = await browser.newContext({ ...devices['Pixel 7 landscape'] });
  const page = await context.newPage();
  const rect = async (id) => JSON.parse(await page.evaluate((i) => Module.ccall('lt_web_rect', 'string', ['string'], [i]), id));
  const until = async (fn, ms = 60_000) => {
    for (const end = Date.now() + ms; Date.now() < end; await page.waitForTimeout(200)) { const v = await fn(); if (v) return v; }
    throw new Error('timed out');
  };
  const tap = async (id) => { const r = await until(() => rect(id)); await page.touchscreen.tap(r.x + r.w / 2, r.y + r.h / 2); };
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.ltScene === 'MainMenu', null, { timeout: 120_000 });
  await until(async () => !(await rect('logo')) && rect('play'));
  await page.waitForTimeout(1500);
  await page.screenshot({ path: out + '/web-menu.png', scale: 'css' });  // CSS pixels: a picture for the docs, not 2 MB of grain
  await tap('play');
  await tap('easy');
  await page.waitForFunction(() => Module.ltScene === 'Town', null, { timeout: 180_000 });
  await page.waitForTimeout(3000);
  await tap('moveHelp/close').catch(() => {});  // the first lesson's panel
  await page.waitForTimeout(4000);
  await page.screenshot({ path: out + '/web-town.png', scale: 'css' });
} finally {
  await browser.close();
}
