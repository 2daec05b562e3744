#!/usr/bin/env bash
# The generated levels, templates, demos and pictures in assets/ are what their generators write
# today: a copy of tools/levels and assets/ is regenerated in a temporary folder and compared with
# the checked-in files. A difference means a generator was changed without rerunning it (or a
# generated file was edited by hand).
set -euo pipefail
src="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/tools"
cp -r "$src/tools/levels" "$tmp/tools/levels"
cp -r "$src/assets" "$tmp/assets"
cp -r "$src/tests" "$tmp/tests" 2>/dev/null || true
cd "$tmp/tools/levels"
for g in town.py yard.py ending.py sandbox.py town_demo.py replay.py puzzle_replays.py; do
  [ -f "$g" ] && python3 "$g" >/dev/null
done
if ! diff -r -q "$src/assets" "$tmp/assets" >"$tmp/diff.txt"; then
  echo "generated assets differ from their generators (rerun python3 tools/levels/<generator>.py):"
  cat "$tmp/diff.txt"
  exit 1
fi
if ! diff -r -q "$src/tests" "$tmp/tests" >"$tmp/diff.txt"; then
  echo "generated test scripts differ from their generators:"
  cat "$tmp/diff.txt"
  exit 1
fi
echo "generated assets are current"
