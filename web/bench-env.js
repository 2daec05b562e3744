// The town workload run by node (bench/town/web.sh) takes its settings from the environment as the
// native program does: Emscripten's getenv sees only its own defaults unless they are copied in.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (const k of Object.keys(process.env)) if (k.startsWith('TOWN_')) ENV[k] = process.env[k];
});
