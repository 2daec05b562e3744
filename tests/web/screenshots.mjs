// The browser build's pictures for docs/screenshots: Chromium emulating a Pixel 7 held in landscape
// (its viewport, pixel ratio, touch and user agent), the main menu and the town after Play → Easy.
//   LT_WEB_URL=http://127.0.0.1:8080/ node tests/web/screenshots.mjs OUT_DIR      (tools/web shots)
import { devices } from 'playwright-core';
import { launchChromium, rect, tapControl, waitFor } from './chromium.mjs';

const [out] = process.argv.slice(2);
const url = process.env.LT_WEB_URL;
if (!out || !url) throw new Error('usage: LT_WEB_URL=URL node tests/web/screenshots.mjs OUT_DIR');
const browser = await launchChromium();
try {
  const context = await browser.newContext({ ...devices['Pixel 7 landscape'] });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.ltScene === 'MainMenu', null, { timeout: 120_000 });
  await waitFor(page, 'the menu', async () => !(await rect(page, 'logo')) && rect(page, 'play'));
  await page.waitForTimeout(1500);
  await page.screenshot({ path: out + '/web-menu.png', scale: 'css' });  // CSS pixels: a picture for the docs, not 2 MB of grain
  await tapControl(page, 'play');
  await tapControl(page, 'easy');
  await page.waitForFunction(() => Module.ltScene === 'Town', null, { timeout: 180_000 });
  await page.waitForTimeout(3000);
  await tapControl(page, 'moveHelp/close').catch(() => {});  // the first lesson's panel
  await page.waitForTimeout(4000);
  await page.screenshot({ path: out + '/web-town.png', scale: 'css' });
} finally {
  await browser.close();
}
