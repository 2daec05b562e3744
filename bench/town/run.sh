#!/usr/bin/env bash
# The town workload: our runtime (bench_town) against the bare Bullet + Recast/Detour floor
# (bench_town_bare), built in release, run interleaved, ROUNDS rounds at 10 and 100 agents.
#   bench/town/run.sh                 build, check the layouts, measure, print the summary table
#   ROUNDS=5 AGENTS="10 100" TOWN_SEED=12345 BUILD=build/town-release PIN_CPU=3 bench/town/run.sh
# Both programs run pinned to one core (PIN_CPU, the last core by default; PIN_CPU=none to let the
# scheduler move them), so that a move between cores does not show up as a slow frame of either.
# Every run's RESULT/DETAIL lines are kept in $BUILD/town-runs.txt.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${BUILD:-$ROOT/build/town-release}"
ROUNDS="${ROUNDS:-5}"
AGENTS="${AGENTS:-10 100}"
SEED="${TOWN_SEED:-12345}"
JOBS="${JOBS:-3}"
EXPECTED_MD5=8fb07d238f9d187b6dbf408f31bcc550  # the reference layout of seed 12345

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target bench_town bench_town_bare lasttrain-towngen >/dev/null
OURS="$BUILD/bench/town/bench_town"
BARE="$BUILD/bench/town/bench_town_bare"

# The same town or no measurement.
ours_md5=$("$OURS" --layout-csv "$SEED" | md5sum | cut -d' ' -f1)
bare_md5=$("$BARE" --layout-csv "$SEED" | md5sum | cut -d' ' -f1)
if [[ "$ours_md5" != "$bare_md5" ]]; then
  echo "run.sh: layout md5 differs: ours $ours_md5, floor $bare_md5 (seed $SEED)" >&2
  exit 1
fi
if [[ "$SEED" == 12345 && "$ours_md5" != "$EXPECTED_MD5" ]]; then
  echo "run.sh: layout md5 $ours_md5 is not the reference $EXPECTED_MD5" >&2
  exit 1
fi
echo "layout md5 $ours_md5 (ours = floor), seed $SEED"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"

PIN=()
PIN_CPU="${PIN_CPU:-$(( $(nproc) - 1 ))}"
if [[ "$PIN_CPU" != none ]] && command -v taskset >/dev/null; then PIN=(taskset -c "$PIN_CPU"); fi
echo "pinned to: ${PIN_CPU}"

LOG="$BUILD/town-runs.txt"
: >"$LOG"
for round in $(seq 1 "$ROUNDS"); do
  for n in $AGENTS; do
    for prog in "$BARE" "$OURS"; do
      TOWN_AGENTS=$n TOWN_SEED=$SEED "${PIN[@]}" "$prog" | grep -E '^(BAKE|RESULT|DETAIL) ' | sed "s/^/round=$round /" >>"$LOG"
    done
  done
  echo "round $round of $ROUNDS done"
done

# key=value lines -> one summary table: medians over the rounds, worst max, ratios ours / floor.
awk -v agents="$AGENTS" '
function val(line, key,   m) { return match(line, " " key "=[^ ]*") ? substr(line, RSTART + length(key) + 2, RLENGTH - length(key) - 2) : "" }
function median(list,   a, n, i, j, t) {
  n = split(list, a, " ")
  for (i = 2; i <= n; i++) { t = a[i] + 0; for (j = i - 1; j >= 1 && a[j] + 0 > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
  return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
function worst(list,   a, n, i, m) { n = split(list, a, " "); m = a[1] + 0; for (i = 2; i <= n; i++) if (a[i] + 0 > m) m = a[i] + 0; return m }
{
  e = val($0, "engine"); if (e == "bare") e = "floor"; else if (e == "lasttrain") e = "ours"
  if ($2 == "BAKE") { bake[e] = bake[e] " " val($0, "bake_median_us"); if (e == "ours") load = load " " val($0, "load_us"); next }
  n = val($0, "agents")
  if ($2 == "DETAIL") { q[e, n] = q[e, n] " " val($0, "queries_mean"); next }
  for (k = split("total_p50 total_p95 total_max pscript_p50 pstep_p50 proc_p50 other_p50", ks, " "); k >= 1; k--)
    s[e, n, ks[k]] = s[e, n, ks[k]] " " val($0, ks[k])
  counters[e, n] = sprintf("picks=%s walked_m=%s ov3=%s ov6=%s ray_hits=%s enters=%s exits=%s sleeping=%s fires=%s",
    val($0, "picks"), val($0, "walked_m"), val($0, "ov3"), val($0, "ov6"), val($0, "ray_hits"), val($0, "enters"),
    val($0, "exits"), val($0, "sleeping"), val($0, "fires"))
}
END {
  printf "\n%-7s %-6s %9s %9s %9s %9s %9s | %8s %8s %8s %8s | %10s\n", "agents", "engine", "p50", "p95", "max",
    "max/p50", "worst", "pscript", "pstep", "proc", "other", "sight_us"
  split(agents, na, " ")
  for (i = 1; i in na; i++) {
    n = na[i]
    for (j = 1; j <= 2; j++) {
      e = j == 1 ? "floor" : "ours"
      p50[e] = median(s[e, n, "total_p50"]); p95[e] = median(s[e, n, "total_p95"])
      mx[e] = median(s[e, n, "total_max"]); wst[e] = worst(s[e, n, "total_max"])
      printf "%-7s %-6s %9.0f %9.0f %9.0f %9.2f %9.0f | %8.0f %8.0f %8.0f %8.0f | %10.1f\n", n, e, p50[e], p95[e], mx[e],
        mx[e] / p50[e], wst[e], median(s[e, n, "pscript_p50"]), median(s[e, n, "pstep_p50"]), median(s[e, n, "proc_p50"]),
        median(s[e, n, "other_p50"]), median(q[e, n])
    }
    printf "%-7s %-6s %9.2f %9.2f %9.2f %9s %9s | target p50 ratio <= 1.15, own max/p50 <= 2\n", n, "ratio",
      p50["ours"] / p50["floor"], p95["ours"] / p95["floor"], mx["ours"] / mx["floor"], "", ""
  }
  printf "\nbake median (us): floor %.0f, ours %.0f; our level load incl. navmesh (us, median): %.0f (target <= 250000)\n",
    median(bake["floor"]), median(bake["ours"]), median(load)
  printf "p50, p95, max: medians over the rounds of each run'"'"'s figure; worst: the largest frame of all rounds\n"
  printf "sight_us = queries_mean: floor = the agents'"'"' two contact tests each; ours = the two checkSphere calls each\n"
  printf "\ncounters of the last round:\n"
  for (i = 1; i in na; i++) for (j = 1; j <= 2; j++) { e = j == 1 ? "floor" : "ours"; printf "  %-4s %-5s %s\n", na[i], e, counters[e, na[i]] }
}' "$LOG"
