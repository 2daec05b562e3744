// The town's render cost in the browser: two builds of the page (e.g. the town before and after a
// change of its look) drawn by the same headless Chromium at the same places, interleaved in rounds.
//
//   node bench/render/web-look.mjs NAME=URL NAME=URL...      (bench/render/web-look.sh serves them)
//
// Each run is a fresh browser on one build at one quality: `?level=Town&quality=N&replay=…` plays a
// replay script (written here, served by the page's own site) that closes the first lesson, turns the
// look with drags on the right half and walks with the joystick, stopping at each place for a while.
// An init script wraps the page's animation frames and its WebGL 2 context: every animation frame
// whose callback drew is one game frame, timed from the callback's start until a pixel of the canvas
// is read back after it (the game's work on the CPU and SwiftShader's drawing in Chromium's GPU
// process, as the native bench times Engine::frame + glFinish: Chromium's gl.finish() does not wait).
// The read-back keeps the browser from queueing frames ahead of the GPU process, so each frame is
// timed alone; a replay that is ahead of real time skips animation frames, which draw nothing and are
// not counted. Draw calls are counted per frame. Both builds play the same script frame for frame, so
// each place is timed at the same frames of the game. Chromium runs with its frame rate limit and
// vsync off (--disable-frame-rate-limit --disable-gpu-vsync) so that no frame waits for a display.
//
// Environment: LOOK_QUALITIES ("0 2"), LOOK_ROUNDS (3), LOOK_FRAMES (frames timed per place, 20),
// LOOK_EXTRA=DIR (where the replay is written: each build's site serves it as /extra/look.replay),
// LOOK_SHOTS=DIR (one picture per place and build, at the first quality of the first round: the canvas
// of the frame after a place's timed frames), LOOK_JSON=FILE (every frame's figures), LT_CHROMIUM (the browser).
import { writeFileSync, mkdirSync } from 'node:fs';

import { launchChromium } from '../../tests/web/chromium.mjs';

const builds = process.argv.slice(2).map((a) => {
  const i = a.indexOf('=');
  if (i < 1) throw new Error('usage: node bench/render/web-look.mjs NAME=URL NAME=URL...');
  return { name: a.slice(0, i), url: a.slice(i + 1) };
});
if (!builds.length) throw new Error('usage: node bench/render/web-look.mjs NAME=URL NAME=URL...');
const qualities = (process.env.LOOK_QUALITIES || '0 2').trim().split(/\s+/).map(Number);
const rounds = Number(process.env.LOOK_ROUNDS || 3);
const timed = Number(process.env.LOOK_FRAMES || 20);
const shots = process.env.LOOK_SHOTS || '';
const settle = 20;  // frames after a place is reached before its timing starts

// --- the replay: the places and the frames each is timed at ------------------------------------
// A drag of the look turns the body by (pixels × 5 × frame time) degrees (sensitivity 5 at 60 frames a
// second); each drag is held still for a frame before it lifts, so that its last move is not applied
// again when the next finger goes down.
function drag(px, steps = 6) {
  const x0 = px < 0 ? 1260 : 660;  // the finger stays on the right half
  const out = [`down 7 ${x0} 360`, 'wait 1'];
  for (let i = 1; i <= steps; i++) out.push(`move 7 ${Math.round(x0 + (px * i) / steps)} 360`, 'wait 1');
  return [...out, 'wait 2', 'up 7', 'wait 2'];
}
function turn(deg) {
  const px = (deg * 60) / 5;
  const n = Math.max(1, Math.round(Math.abs(px) / 540));
  return Array.from({ length: n }, () => drag(px / n)).flat();
}
// The player starts at the bus stop facing north, up the main street; a drag to the right turns east.
// The lesson at z = -57 stops the walk up the street (5 m) and is closed as a player would.
const places = [
  { name: 'busstop', lines: ['screen 1280 720', 'wait 30', 'tap #moveHelp/close', 'wait 30'] },
  { name: 'shelter', lines: turn(110) },  // the bus shelter: its television between two see-through portals
  { name: 'street', lines: [...turn(-110), 'joystick 0 1', 'wait 70', 'joystick release', 'tap #pickHelp/close', 'wait 5'] },
  { name: 'houses', lines: turn(90) },    // east across the street, at house H4's garden
];
const frames = (lines) => lines.reduce((n, l) => n + (/^wait \d+$/.test(l) ? Number(l.split(' ')[1]) : 0), 0);
let script = [];
for (const p of places) {
  script.push(...p.lines, `wait ${settle}`);
  p.from = frames(script);
  script.push(`wait ${timed}`);
  p.to = frames(script);
}
const lastFrame = places.at(-1).to;
script.push('wait 100000');  // the run is closed before this ends: a replay ends the page's game
if (!process.env.LOOK_EXTRA) throw new Error('LOOK_EXTRA: the folder each build serves under /extra/');
writeFileSync(process.env.LOOK_EXTRA + '/look.replay', '# written by bench/render/web-look.mjs\n' + script.join('\n') + '\n');

// --- the page's side ---------------------------------------------------------------------------
function instrument(shotAt) {
  // shotAt: the frames whose picture is kept (read back from the canvas right after it was drawn).
  const st = (window.__look = { frames: [], calls: 0, gl: null, shots: [] });
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
    const c = getContext.call(this, type, ...rest);
    if (c && type === 'webgl2' && this.id === 'canvas') st.gl = c;
    return c;
  };
  const P = WebGL2RenderingContext.prototype;
  for (const f of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced', 'drawRangeElements']) {
    const orig = P[f];
    P[f] = function (...a) { st.calls++; return orig.apply(this, a); };
  }
  const raf = window.requestAnimationFrame.bind(window);
  const px = new Uint8Array(4);
  window.requestAnimationFrame = (cb) => raf((ts) => {
    const calls = st.calls;
    const t0 = performance.now();
    cb(ts);
    if (st.calls === calls) return;  // an animation frame the game skipped
    // Chromium's gl.finish() does not wait for the GPU process; reading a pixel back does: the
    // frame is drawn when it returns.
    const g = st.gl;
    if (g && !g.getParameter(g.PIXEL_PACK_BUFFER_BINDING)) {
      const fb = g.getParameter(g.READ_FRAMEBUFFER_BINDING);
      g.bindFramebuffer(g.READ_FRAMEBUFFER, null);
      g.readPixels(0, 0, 1, 1, g.RGBA, g.UNSIGNED_BYTE, px);
      g.bindFramebuffer(g.READ_FRAMEBUFFER, fb);
    }
    st.frames.push([t0, performance.now() - t0, st.calls - calls]);
    if (shotAt.includes(st.frames.length)) st.shots.push(g.canvas.toDataURL('image/png'));
  });
}

const median = (a) => { const s = [...a].sort((x, y) => x - y); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };

const said = {};
async function run(build, quality, shotDir) {
  const browser = await launchChromium(['--disable-frame-rate-limit', '--disable-gpu-vsync']);
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    const page = await context.newPage();
    const errors = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => errors.push('uncaught ' + e.message));
    await page.addInitScript(instrument, shotDir ? places.map((p) => p.to) : []);
    await page.goto(new URL(`./?level=Town&quality=${quality}&replay=/extra/look.replay`, build.url).href);
    const renderer = await page.evaluate(() => {
      const g = document.createElement('canvas').getContext('webgl2');
      return g.getParameter(g.getExtension('WEBGL_debug_renderer_info').UNMASKED_RENDERER_WEBGL);
    });
    const end = Date.now() + 20 * 60_000;
    for (;;) {
      const [n, result] = await page.evaluate(() => [window.__look.frames.length, window.Module?.ltResult ?? null]);
      if (result !== null) throw new Error(`${build.name} q${quality}: the replay ended early (exit code ${result}): ${errors.join('; ')}`);
      if (n > lastFrame + 1) break;
      if (Date.now() > end) throw new Error(`${build.name} q${quality}: timed out at frame ${n}`);
      await page.waitForTimeout(250);
    }
    const all = await page.evaluate(() => window.__look.frames);
    if (shotDir) {
      const pics = await page.evaluate(() => window.__look.shots);
      pics.forEach((d, i) => writeFileSync(`${shotDir}/${places[i].name}-${build.name}-q${quality}.png`, Buffer.from(d.split(',')[1], 'base64')));
    }
    // A page's errors are said once per build (a build without navigation logs that it has none).
    for (const e of errors) if (!(said[build.name] ||= new Set()).has(e)) { said[build.name].add(e); console.log(`${build.name}: the page logged: ${e}`); }
    const perPlace = places.map((p) => {
      const f = all.slice(p.from, p.to);
      return { place: p.name, ms: median(f.map((x) => x[1])),
               calls: Math.max(...f.map((x) => x[2])) };
    });
    return { renderer, perPlace, frames: all.length };
  } finally {
    await browser.close();
  }
}

// --- the rounds --------------------------------------------------------------------------------
const results = [];  // {round, quality, build, perPlace}
let renderer = '';
console.log(`places: ${places.map((p) => `${p.name} (frames ${p.from}-${p.to})`).join(', ')}; ${rounds} rounds, qualities ${qualities.join(' ')}`);
for (let round = 1; round <= rounds; round++) {
  for (const quality of qualities) {
    // Before and after take turns going first, so that a machine getting busier slows both alike.
    const order = (round + quality) % 2 ? [...builds].reverse() : builds;
    for (const build of order) {
      const shotDir = shots && round === 1 && quality === qualities[0] ? shots : '';
      if (shotDir) mkdirSync(shotDir, { recursive: true });
      const r = await run(build, quality, shotDir);
      renderer = r.renderer;
      results.push({ round, quality, build: build.name, perPlace: r.perPlace });
      console.log(`round ${round} q${quality} ${build.name.padEnd(8)} ` +
                  r.perPlace.map((p) => `${p.place} ${p.ms.toFixed(1)} ms/${p.calls} calls`).join(', ') +
                  `  | median ${median(r.perPlace.map((p) => p.ms)).toFixed(1)} ms`);
    }
  }
}

// Per quality and build: each round's median over the places, then the median of the rounds.
console.log(`\nrenderer: ${renderer}\nframe (callback + a pixel read back: the median of a place's timed frames), median over the places per round, ms; the most draw calls of any frame`);
const cell = (q, b) => {
  const rs = results.filter((r) => r.quality === q && r.build === b);
  const perRound = rs.map((r) => median(r.perPlace.map((p) => p.ms)));
  const slowest = median(rs.map((r) => Math.max(...r.perPlace.map((p) => p.ms))));
  return { perRound, med: median(perRound), slowest, calls: Math.max(...rs.flatMap((r) => r.perPlace.map((p) => p.calls))) };
};
const summary = [];
for (const q of qualities) {
  const c = builds.map((b) => cell(q, b.name));
  const line = builds.map((b, i) => `${b.name} ${c[i].perRound.map((x) => x.toFixed(1)).join(', ')} -> ${c[i].med.toFixed(1)} ms ` +
                                    `(slowest place ${c[i].slowest.toFixed(1)}, ${c[i].calls} calls)`).join(' | ');
  const ratio = builds.length > 1 ? `  ${builds[1].name}/${builds[0].name} ${(c[1].med / c[0].med).toFixed(2)}` : '';
  console.log(`q${q}: ${line}${ratio}`);
  summary.push({ quality: q, ...Object.fromEntries(builds.map((b, i) => [b.name, c[i]])) });
}
// Per place, the median over the rounds (which place moved).
for (const q of qualities) {
  console.log(`q${q} per place: ` + places.map((p) => p.name + ' ' + builds.map((b) => median(results.filter((r) => r.quality === q && r.build === b.name)
    .map((r) => r.perPlace.find((x) => x.place === p.name).ms)).toFixed(1)).join('/')).join(', '));
}
if (process.env.LOOK_JSON) writeFileSync(process.env.LOOK_JSON, JSON.stringify({ renderer, places, results, summary }, null, 1));
