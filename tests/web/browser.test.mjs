// The web build played in Debian's headless Chromium, as a phone in landscape: the menu comes up
// and draws, a real touch taps Play and a difficulty and the town loads with its navmesh (the
// platform's walker walks), the Yard's replay plays to
// the fitted lever inside the page, and after a reload the milestones come back from IndexedDB.
// No page may log an error. Run by tests/web/run.sh, which serves build/web and sets LT_WEB_URL.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launchChromium, rect as rectOf, tapControl as tapOn, waitFor as waitUntil } from './chromium.mjs';

const url = process.env.LT_WEB_URL;
const shots = process.env.LT_WEB_SHOTS || '';  // a folder: the menu and the town are saved there
assert.ok(url, 'LT_WEB_URL: the address of the served build');

let browser, context, page;
const errors = [];  // every console error and uncaught exception, with the address it came from
const lines = [];   // every console line
let build = {};

async function open(path) {
  await page.goto(new URL(path, url).href);
  await page.waitForFunction(() => window.Module && Module.ltScene, null, { timeout: 120_000 });
  build = await page.evaluate(() => Module.ltBuild || {});
}

const rect = (id) => rectOf(page, id);
const waitFor = (what, fn, timeout) => waitUntil(page, what, fn, timeout);
const tapControl = (id) => tapOn(page, id);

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

/** Tells the page it was hidden or shown, as the browser does for a tab switch or a locked phone. */
async function setHidden(hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

/** The files the page keeps in IndexedDB (Emscripten's IDBFS database of the progress folder). */
async function storedFiles() {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/progress');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const q = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
      q.onerror = () => reject(q.error);
      q.onsuccess = () => { open.result.close(); resolve(q.result); };
    };
  }));
}

async function playReplay(path) {
  await open(path);
  await page.waitForFunction(() => Module.ltResult !== null && Module.ltSaved(),
                              null, { timeout: 15 * 60_000, polling: 500 });
  return page.evaluate(() => Module.ltResult);
}

describe('the game in a phone browser', () => {
  before(async () => {
    browser = await launchChromium(['--autoplay-policy=user-gesture-required']);
    // A phone on its side: touch, a mobile viewport and no mouse. One pixel per CSS pixel keeps the
    // software renderer quick; the replay's positions were taken on a 1280x720 screen.
    context = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1, isMobile: true,
                                         hasTouch: true });
    page = await context.newPage();
    page.on('console', (m) => {
      lines.push(m.text());
      if (m.type() === 'error') errors.push(page.url() + ': ' + m.text());
    });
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
    // The town's navmesh is baked and its agents walk: the platform's walker goes round its loop at
    // 1.2 m/s from the start.
    assert.equal(build.navigation, true, 'build.json: this build has Recast/Detour');
    const walker = async () => JSON.parse(await page.evaluate(() => Module.ccall('lt_web_transform', 'string', ['string'],
                                                                                 ['platformWalk/walker'])));
    const start = await waitFor('the platform walker', walker);
    const moved = await waitFor('the platform walker to walk', async () => {
      const now = await walker();
      const d = Math.hypot(now.x - start.x, now.z - start.z);
      return d > 1 ? d : 0;
    }, 20_000);
    assert.ok(moved > 1, 'the walker walked ' + moved.toFixed(2) + ' m');
    assert.deepEqual(lines.filter((l) => /navmesh|Recast/i.test(l)), [], 'no navmesh line: the bake worked');
    if (shots) {
      await page.waitForTimeout(4000);
      await page.screenshot({ path: shots + '/web-town.png' });
    }
  });

  test('a hidden page saves its progress to IndexedDB at once', async () => {
    await page.waitForFunction(() => Module.ltSaved(), null, { timeout: 30_000 });
    const saves = await page.evaluate(() => Module.ltSaves);
    await setHidden(true);
    await page.waitForFunction((n) => Module.ltSaves > n && Module.ltSaved(), saves, { timeout: 30_000 });
    assert.ok((await storedFiles()).includes('/progress/progress.db'), 'the progress file is in IndexedDB');
    await setHidden(false);
  });

  test('two fingers at once: the joystick walks while the right half turns the view', async () => {
    await open('./?level=Yard');
    await page.waitForTimeout(1500);  // the level's start
    const where = async () => JSON.parse(await page.evaluate(() => Module.ccall('lt_web_transform', 'string', ['string'], ['player'])));
    const stick = await waitFor('the joystick', () => rect('joystick'));
    const viewport = page.viewportSize();
    const before = await where();
    // Real touch events with both fingers down together (what a phone sends), not a scripted press.
    const cdp = await context.newCDPSession(page);
    const walk = { x: stick.x + stick.w / 2, y: stick.y + stick.h / 2, id: 1 };
    const look = { x: viewport.width * 0.7, y: viewport.height * 0.5, id: 2 };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [walk] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [walk, look] });
    for (let i = 1; i <= 40; i++) {
      walk.y = stick.y + stick.h / 2 - Math.min(i, 10) * 8;  // the stick pushed forward, then held
      look.x = viewport.width * 0.7 + i * 4;                 // the look finger drags to the right
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [walk, look] });
      await page.waitForTimeout(40);
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const after = await where();
    const walked = Math.hypot(after.x - before.x, after.z - before.z);
    const turned = Math.abs(((after.yaw - before.yaw + 540) % 360) - 180);
    assert.ok(walked > 0.5, 'the player walked ' + walked.toFixed(2) + ' m');
    assert.ok(turned > 5, 'the view turned ' + turned.toFixed(1) + ' degrees');
  });

  // The replays draw at the lowest quality: a replay steps one fixed frame per animation frame, and
  // under the software renderer the page draws 15-17 frames a second at the default quality (a
  // four-minute replay) against the replay's 60 at quality 0. The menu and the town above are drawn
  // at the default quality.
  test('the Yard\'s replay plays to the fitted lever inside the page', async () => {
    const code = await playReplay('./?level=Yard&quality=0&replay=/extra/game/yard/yard-to-lever.replay');
    // Its last lines expect the lever fitted, "Put Liver" logged and the store's "PutLiver" = 1.
    assert.equal(code, 0, 'the replay ran every line and every expectation held');
  });

  test('after a reload the milestones come back from IndexedDB', async () => {
    const code = await playReplay('./?level=Yard&quality=0&replay=/extra/game/yard/yard-restored.replay');
    assert.equal(code, 0, 'the restored Yard has the lever in the train');
  });

  test('no page logged an error', () => {
    assert.deepEqual(errors, []);
  });
});
