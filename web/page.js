// The page around the game: starts the game's module with its command line, shows the download's
// progress, asks for full screen and landscape at the first tap, lets sound start then, and says so
// when the browser lacks what the game needs or when the game has ended.
//
// Address options (for players and for tests):
//   ?level=Yard          start in that level instead of the main menu
//   ?replay=FILE         play a replay script (docs/replay-format.md) from this site; the run ends
//                        with it, and the page shows (and Module.ltResult holds) its exit code
//   ?quality=N           graphics quality 0-4
//   ?offline             report the network as unreachable
(function () {
  'use strict';
  const $ = (id) => document.getElementById(id);
  const params = new URLSearchParams(location.search);
  const canvas = $('canvas');

  function cover(id, on) { $(id).classList.toggle('on', on); }
  function say(text) {
    const m = $('message');
    m.textContent = '';
    for (const line of text.split('\n')) {
      const p = document.createElement('div');
      p.textContent = line;
      m.appendChild(p);
    }
    cover('loading', false);
    cover('message', true);
  }
  function progress(fraction, text) {
    $('bar').firstElementChild.style.width = Math.round(100 * Math.max(0, Math.min(1, fraction))) + '%';
    if (text) $('status').textContent = text;
  }

  // What the game cannot run without is said before anything downloads.
  const gl = document.createElement('canvas').getContext('webgl2');
  if (!gl) {
    say('This browser cannot show the game: it has no WebGL 2.\nTry a current Chrome, Firefox or Safari.');
    return;
  }
  if (!window.crossOriginIsolated || typeof SharedArrayBuffer === 'undefined') {
    say('The game needs its page served with cross-origin isolation\n' +
        '(the headers Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy: require-corp).\n' +
        'See docs/web.md for how to serve it.');
    return;
  }

  // Browsers hold sound until the player touches the page: every audio context the game makes is
  // resumed at the first tap or key, together with the request for full screen and landscape.
  const audioContexts = [];
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Base = window[name];
    if (!Base) continue;
    window[name] = class extends Base {
      constructor(...args) {
        super(...args);
        audioContexts.push(this);
      }
    };
  }
  let firstTap = true;
  function onGesture() {
    for (const ctx of audioContexts) if (ctx.state === 'suspended') ctx.resume().catch(() => {});
    if (!firstTap) return;
    firstTap = false;
    const root = document.documentElement;
    if (root.requestFullscreen && !document.fullscreenElement && !params.has('windowed')) {
      root.requestFullscreen({ navigationUI: 'hide' })
        .then(() => screen.orientation && screen.orientation.lock ? screen.orientation.lock('landscape') : null)
        .catch(() => {});  // a desktop browser or a refusal: the game plays in the page as it is
    }
  }
  for (const type of ['pointerup', 'touchend', 'mousedown', 'keydown'])
    window.addEventListener(type, onGesture, { capture: true, passive: true });

  // The command line of the game.
  const args = ['--assets', '/assets', '--data-dir', '/progress'];
  const level = params.get('level');
  if (level) args.push('--level', level);
  const quality = params.get('quality');
  if (quality) args.push('--quality', quality);
  if (params.has('offline')) args.push('--offline');

  const Module = {
    arguments: args,
    canvas,
    // The game's log: its lines start with "error: " or "warning: " when they are such.
    print: (line) => console.log(line),
    printErr: (line) => {
      if (line.startsWith('error: ')) console.error(line);
      else if (line.startsWith('warning: ')) console.warn(line);
      else console.log(line);
    },
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) progress(0.05 + 0.85 * (+m[1] / +m[2]), 'Loading ' + Math.round(+m[2] / 1048576) + ' MB…');
      else if (text) progress(0.9, 'Starting…');
    },
    monitorRunDependencies: () => {},
    preRun: [],
    // Scene changes: the first one means the game is up.
    ltScene: '',
    ltSceneChanged(name) {
      Module.ltScene = name;
      progress(1);
      cover('loading', false);
      canvas.focus();
    },
    // The end of the run: a replay's exit code, or the Exit button.
    ltResult: null,
    ltEnded(code) {
      Module.ltResult = code;
      if (replay) say(code === 0 ? 'Replay finished: every line ran and every expectation held.'
                                 : 'Replay failed (exit code ' + code + '): the console says which line.');
      else say('The game has ended.\nReload the page to play again.');
    },
    onAbort: (what) => say('The game stopped: ' + what + '\nReload the page to start again.'),
  };
  window.Module = Module;

  // A replay comes from this site only and is written into the game's files before it starts.
  const replay = params.get('replay');
  let ready = Promise.resolve();
  if (replay) {
    const url = new URL(replay, location.href);
    if (url.origin !== location.origin) {
      say('A replay is read from this site only, not from ' + url.origin + '.');
      return;
    }
    ready = fetch(url).then((r) => {
      if (!r.ok) throw new Error(url.pathname + ': ' + r.status + ' ' + r.statusText);
      return r.text();
    }).then((text) => {
      Module.preRun.push(() => Module.FS.writeFile('/page.replay', text));
      args.push('--replay', '/page.replay');
    });
  }

  // What this build is (build.json, written with it): a build without navigation says so.
  ready = ready.then(() => fetch('build.json')).then((r) => (r.ok ? r.json() : {})).then((build) => {
    Module.ltBuild = build;
    if (build.navigation === false) {
      const note = $('note');
      note.textContent = 'This build has no navigation library: the town\'s enemies cannot move (see docs/web.md).';
      note.classList.add('on');
      console.warn(note.textContent);
      setTimeout(() => note.classList.remove('on'), 15000);
    }
  });
  ready.then(() => {
    progress(0.05, 'Loading…');
    const script = document.createElement('script');
    script.src = 'lasttrain.js';
    script.onerror = () => say('Could not load lasttrain.js.');
    document.body.appendChild(script);
  }).catch((e) => say(String(e.message || e)));
})();
