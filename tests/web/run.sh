#!/usr/bin/env bash
# The browser test: build/web (tools/web build) served on this machine and played by Debian's
# headless Chromium through playwright-core (tests/web/browser.test.mjs).
#   tests/web/run.sh                   LT_WEB_SHOTS=DIR tests/web/run.sh   (also saves what the test saw)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$ROOT"
[ -f build/web/index.html ] || { echo "tests/web: build/web has no page: run tools/web build first" >&2; exit 1; }
missing=()
dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed" || missing+=(chromium)
command -v python3 >/dev/null || missing+=(python3)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -q >/dev/null
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}" >/dev/null
fi
(cd tests/web && npm ci --no-audit --no-fund --silent)

# The page and the replays (tests/ under /extra/), on a free port of this machine.
log="$(mktemp)"
python3 web/serve.py --port 0 --extra "$ROOT/tests" >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$log"' EXIT
for _ in $(seq 50); do grep -q "http://" "$log" && break; sleep 0.1; done
url="$(grep -o 'http://[^ ]*' "$log" | head -1)"
[ -n "$url" ] || { cat "$log" >&2; exit 1; }
echo "tests/web: $url"
# Chromium keeps its profile and caches in a folder of its own for the run.
home="$(mktemp -d)"
trap 'kill "$server" 2>/dev/null; rm -rf "$log" "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" LT_WEB_URL="$url"
if [ "${LT_WEB_SCRIPT:-}" = screenshots ]; then
  node tests/web/screenshots.mjs "$ROOT/${1:?an output folder}"
else
  node --test --test-reporter=tap tests/web/browser.test.mjs  # TAP: a line per check, plain text in a CI log
fi
