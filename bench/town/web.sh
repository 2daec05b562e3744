#!/usr/bin/env bash
# The town workload built for the web (WebAssembly, run by node) beside the native release build,
# interleaved in the same run: ROUNDS rounds at each of AGENTS, pinned to one core like run.sh.
#   bench/town/web.sh                    ROUNDS=3 AGENTS="10 100" bench/town/web.sh
# Prints each build's median p50/p95/max frame (µs) and the ratio web / native; every run's lines
# are kept in build/town-web-runs.txt.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$ROOT"
ROUNDS="${ROUNDS:-3}"
AGENTS="${AGENTS:-10 100}"
SEED="${TOWN_SEED:-12345}"
JOBS="${JOBS:-3}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

# Native: the release build of run.sh. Web: the Emscripten preset with the workload switched on.
cmake -S "$ROOT" -B build/town-release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/town-release -j"$JOBS" --target bench_town >/dev/null
deps="$(web/deps.sh | paste -sd';')"
cmake --preset web -DLT_WEB_DEPS="$deps" -DLT_WEB_BENCH=ON >/dev/null
cmake --build --preset web -j"$JOBS" --target bench_town >/dev/null
NATIVE=(build/town-release/bench/town/bench_town)
# --no-liftoff: V8 compiles the wasm with its optimising compiler at once. By default it starts on a
# quick baseline compiler and moves hot functions up in the background, which on one pinned core
# (and a busy machine) may not have happened by the end of the warm-up; a page that has run for a
# few seconds runs the optimised code, and that is what is measured.
WEB=(node --no-experimental-fetch --no-liftoff build/emscripten/web/bench-town/bench_town.js)

PIN=()
PIN_CPU="${PIN_CPU:-$(( $(nproc) - 1 ))}"
if [[ "$PIN_CPU" != none ]] && command -v taskset >/dev/null; then PIN=(taskset -c "$PIN_CPU"); fi
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'); node $(node --version); pinned to: $PIN_CPU"

LOG=build/town-web-runs.txt
: >"$LOG"
for round in $(seq 1 "$ROUNDS"); do
  for n in $AGENTS; do
    for build in native web; do
      if [[ $build == native ]]; then cmd=("${NATIVE[@]}"); else cmd=("${WEB[@]}"); fi
      if ! out="$(TOWN_AGENTS=$n TOWN_SEED=$SEED "${PIN[@]}" "${cmd[@]}" 2>&1)"; then
        echo "web.sh: the $build workload failed at $n agents:" >&2
        echo "$out" | tail -5 >&2
        exit 1
      fi
      echo "$out" | grep -E '^(BAKE|RESULT) ' | sed "s/^/round=$round build=$build /" >>"$LOG"
    done
  done
  echo "round $round of $ROUNDS done"
done

awk -v agents="$AGENTS" '
function val(line, key) { return match(line, " " key "=[^ ]*") ? substr(line, RSTART + length(key) + 2, RLENGTH - length(key) - 2) : "" }
function median(list,   a, n, i, j, t) {
  n = split(list, a, " ")
  for (i = 2; i <= n; i++) { t = a[i] + 0; for (j = i - 1; j >= 1 && a[j] + 0 > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
  return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
{
  b = val($0, "build")
  if ($3 == "BAKE") { load[b] = load[b] " " val($0, "load_us"); next }
  n = val($0, "agents")
  for (k = split("total_p50 total_p95 total_max", ks, " "); k >= 1; k--) s[b, n, ks[k]] = s[b, n, ks[k]] " " val($0, ks[k])
}
END {
  printf "\n%-7s %-7s %9s %9s %9s\n", "agents", "build", "p50", "p95", "max"
  split(agents, na, " ")
  for (i = 1; i in na; i++) {
    n = na[i]
    for (j = 1; j <= 2; j++) {
      b = j == 1 ? "native" : "web"
      p50[b] = median(s[b, n, "total_p50"]); p95[b] = median(s[b, n, "total_p95"]); mx[b] = median(s[b, n, "total_max"])
      printf "%-7s %-7s %9.0f %9.0f %9.0f\n", n, b, p50[b], p95[b], mx[b]
    }
    printf "%-7s %-7s %9.2f %9.2f %9.2f   target p50 ratio <= 1.5 at 100 agents\n", n, "ratio", p50["web"] / p50["native"],
      p95["web"] / p95["native"], mx["web"] / mx["native"]
  }
  printf "\nlevel load incl. navmesh (us, median): native %.0f, web %.0f\n", median(load["native"]), median(load["web"])
  printf "frame times in microseconds, medians over the rounds of each run'"'"'s figure\n"
}' "$LOG"
