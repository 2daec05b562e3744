// The web build played in Debian's headless Chromium, as a phone in landscape: the menu comes up
// and draws, a real touch taps Play and a difficulty and the town loads, the Yard's replay plays to
// the fitted lever inside the page, and after a reload the milestones come back from IndexedDB.
// No page may log an error. Run by tests/web/run.sh, which serves build/web and sets LT_WEB_URL.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { chromium } from 'playwright-core';

const url = process.env.LT_WEB_URL;
const shots = process.env.LT_WEB_SHOTS || '';  // a folder: the menu and the town are saved there
assert.ok(url, 'LT_WEB_URL: the address of the served build');

let browser, context, page;
const errors = [];  // every console error and uncaught exception, with the address it came from
let build = {};

async function open(path) {
  await page.goto(new URL(path, url).href);
  await page.waitForFunction(() => window.Module && Module.ltScene, null, { timeout: 120_000 });
  build = await page.evaluate(() => Module.ltBuild || {});
}

/** The rect of the UI object with this level id in CSS pixels, or null while it is hidden. */
async function rect(id) {
  return JSON.parse(await page.evaluate((i) => Module.ccall('lt_web_rect', 'string', ['string'], [i]), id));
}

async function waitFor(what, fn, timeout = 60_000) {
  const start = Date.now();
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() - start > timeout) throw new Error('timed out waiting for ' + what);
    await page.waitForTimeout(100);
  }
}

/** A finger on the screen: a real touch event at the centre of the control. */
async function tapControl(id) {
  const r = await waitFor('#' + id + ' on screen', () => rect(id));
  await page.touchscreen.tap(r.x + r.w / 2, r.y + r.h / 2);
}

/** How many distinct colours a screenshot holds (read back through a 2D canvas in the page). */
async function colours(png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4 * 7) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return seen.size;
  }, png.toString('base64'));
}

async function playReplay(path) {
  await open(path);
  await page.waitForFunction(() => Module.ltResult !== null && Module.ltSaved(),
                              null, { timeout: 15 * 60_000, polling: 500 });
  return page.evaluate(() => Module.ltResult);
}

describe('the game in a phone browser', () => {
  before(async () => {
    browser = await chromium.launch({
      executablePath: process.env.LT_CHROMIUM || '/usr/bin/chromium',
      headless: true,
      args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
             '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'],
    });
    // A phone on its side: touch, a mobile viewport and no mouse. One pixel per CSS pixel keeps the
    // software renderer quick; the replay's positions were taken on a 1280x720 screen.
    context = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1, isMobile: true,
                                         hasTouch: true });
    page = await context.newPage();
    page.on('console', (m) => { if (m.type() === 'error') errors.push(page.url() + ': ' + m.text()); });
    page.on('pageerror', (e) => errors.push(page.url() + ': uncaught ' + e.message));
  });
  after(async () => { await browser?.close(); });

  test('the main menu comes up and draws, and a touch on Play and Easy loads the town', async () => {
    await open('./');
    assert.equal(await page.evaluate(() => Module.ltScene), 'MainMenu');
    // The logo splash first, then the main page.
    await waitFor('the logo to go', async () => !(await rect('logo')), 30_000);
    await waitFor('Play', () => rect('play'));
    await page.waitForTimeout(500);
    const menu = await page.screenshot(shots ? { path: shots + '/web-menu.png' } : {});
    assert.ok(await colours(menu) > 50, 'the menu screenshot is not one flat colour');

    await tapControl('play');
    await tapControl('easy');
    await page.waitForFunction(() => Module.ltScene === 'Town', null, { timeout: 120_000 });
    if (shots) {
      await page.waitForTimeout(4000);
      await page.screenshot({ path: shots + '/web-town.png' });
    }
  });

  test('the Yard\'s replay plays to the fitted lever inside the page', async () => {
    const code = await playReplay('./?level=Yard&replay=/extra/game/yard/yard-to-lever.replay');
    // Its last lines expect the lever fitted, "Put Liver" logged and the store's "PutLiver" = 1.
    assert.equal(code, 0, 'the replay ran every line and every expectation held');
  });

  test('after a reload the milestones come back from IndexedDB', async () => {
    const code = await playReplay('./?level=Yard&replay=/extra/game/yard/yard-restored.replay');
    assert.equal(code, 0, 'the restored Yard has the lever in the train');
  });

  test('no page logged an error', () => {
    // A build made without Recast/Detour says so (its bake fails once per level): that is all it may say.
    const allowed = build.navigation === false ? /: error: navmesh/ : null;
    assert.deepEqual(errors.filter((e) => !(allowed && allowed.test(e))), []);
  });
});
