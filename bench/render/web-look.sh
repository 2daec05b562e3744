#!/usr/bin/env bash
# The town's render cost in the browser, two builds of the page side by side (bench/render/web-look.mjs):
#   bench/render/web-look.sh BEFORE [AFTER]        (tools/web bench-look BEFORE [AFTER])
# BEFORE and AFTER are checkouts whose build/web holds a built page (tools/web build), or such build/web
# folders themselves; AFTER defaults to this checkout. Both are served by this checkout's web/serve.py
# and drawn by Debian's headless Chromium (WebGL 2 on SwiftShader), pinned to LOOK_CORES (default
# 10-13 on a machine of 14 cores or more; LOOK_CORES=none leaves it unpinned).
#   LOOK_QUALITIES="0 2"  LOOK_ROUNDS=3  LOOK_FRAMES=40  LOOK_SHOTS=DIR  LOOK_JSON=FILE
# A benchmark: tools/test does not run it.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$ROOT"
web_dir() {
  local d="$1"
  [ -f "$d/index.html" ] && { (cd "$d" && pwd); return; }
  [ -f "$d/build/web/index.html" ] && { (cd "$d/build/web" && pwd); return; }
  echo "bench-look: $d has no built page (index.html or build/web/index.html): run tools/web build there" >&2
  exit 2
}
[ $# -ge 1 ] || { sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
BEFORE="$(web_dir "$1")"
AFTER="$(web_dir "${2:-$ROOT}")"
[ -d tests/web/node_modules/playwright-core ] || (cd tests/web && npm ci --no-audit --no-fund --silent)

CORES="${LOOK_CORES:-$([ "$(nproc)" -ge 14 ] && echo 10-13 || echo none)}"
tmp="$(mktemp -d)"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$tmp"; }
trap cleanup EXIT
mkdir -p "$tmp/extra" "$tmp/home"

# Each build on a free port of this machine, the replay under /extra/ of both.
serve() {  # serve NAME DIR: starts the server, sets url
  local log="$tmp/serve-$1.log"
  url=""
  python3 web/serve.py --port 0 --root "$2" --extra "$tmp/extra" >"$log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do url="$(grep -o 'http://[^ ]*' "$log" | head -1 || true)"; [ -n "$url" ] && break; sleep 0.1; done
  [ -n "$url" ] || { cat "$log" >&2; exit 1; }
}
serve before "$BEFORE"; before_url="$url"
serve after "$AFTER"; after_url="$url"

# Chromium through a wrapper that pins it (and its GPU process and SwiftShader's threads) to the cores.
chromium="${LT_CHROMIUM:-/usr/bin/chromium}"
if [ "$CORES" != none ]; then
  printf '#!/bin/sh\nexec taskset -c %s %s "$@"\n' "$CORES" "$chromium" >"$tmp/chromium"
  chmod +x "$tmp/chromium"
  chromium="$tmp/chromium"
fi
echo "bench-look: before $BEFORE, after $AFTER"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), load $(cut -d' ' -f1-3 /proc/loadavg);" \
     "Chromium $("$chromium" --version 2>/dev/null | grep -o '[0-9][0-9.]*' | head -1) pinned to cores $CORES"
HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_CACHE_HOME="$tmp/home/.cache" LT_CHROMIUM="$chromium" \
  LOOK_EXTRA="$tmp/extra" node bench/render/web-look.mjs before="$before_url" after="$after_url"
