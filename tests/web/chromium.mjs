// What every browser run of the project shares: Debian's Chromium started headless with nothing
// fetched in the background and WebGL on SwiftShader, and the page's controls found and tapped as a
// finger would (the page answers where a UI object is through lt_web_rect).
import { chromium } from 'playwright-core';

/** Starts the browser; `extra` adds the run's own flags. */
export function launchChromium(extra = []) {
  return chromium.launch({
    executablePath: process.env.LT_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
           '--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...extra],
  });
}

/** The rect of the UI object with this level id in CSS pixels, or null while it is hidden. */
export async function rect(page, id) {
  return JSON.parse(await page.evaluate((i) => Module.ccall('lt_web_rect', 'string', ['string'], [i]), id));
}

/** Polls `fn` until it returns something truthy, and returns that; throws naming `what` after `timeout` ms. */
export async function waitFor(page, what, fn, timeout = 60_000) {
  const start = Date.now();
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() - start > timeout) throw new Error('timed out waiting for ' + what);
    await page.waitForTimeout(100);
  }
}

/** A finger on the screen: a real touch event at the centre of the control, once it shows. */
export async function tapControl(page, id) {
  const r = await waitFor(page, '#' + id + ' on screen', () => rect(page, id));
  await page.touchscreen.tap(r.x + r.w / 2, r.y + r.h / 2);
}
