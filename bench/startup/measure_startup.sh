#!/usr/bin/env bash
# Start-up time and peak memory of corsavia against a bare Qt Widgets window (bare_window, built
# in the same tree). Both quit as soon as their first window has been painted (corsavia when
# CORSAVIA_EXIT_WHEN_SHOWN=1 is set). The two are run alternately, pair by pair, the order
# swapped at every pair: whole-process wall time with hyperfine -N (one run of each per pair),
# the time to the first painted frame (the programs print the clock then), peak resident memory
# with /usr/bin/time. Prints the medians and their ratios, offscreen and,
# when Xvfb is installed, on an X server.
#
# With --instructions, also the instructions each executes offscreen, from its start to its exit
# after the first paint, under callgrind (one run each: the count repeats).
#
# Usage: bench/startup/measure_startup.sh [--runs N] [--offscreen-only] [--instructions] [--out DIR] [BUILD_DIR]
#   BUILD_DIR defaults to build-bench beside this source tree (configured with
#   -DCORSAVIA_BENCH=ON); --out keeps the raw figures (JSON) in DIR.
set -euo pipefail

here=$(cd "$(dirname "$0")/../.." && pwd)
runs=30
offscreen_only=0
instructions=0
out=""
build=""
inner=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --offscreen-only) offscreen_only=1; shift ;;
    --instructions) instructions=1; shift ;;
    --out) out=$2; shift 2 ;;
    --inner) inner=$2; shift 2 ;;  # internal: measure on the platform already set up
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    *) build=$1; shift ;;
  esac
done
build=${build:-$here/build-bench}
build=$(cd "$build" && pwd)
corsavia=$build/bin/corsavia
bare=$build/bin/bare_window
for program in "$corsavia" "$bare"; do
  if [ ! -x "$program" ]; then
    echo "measure_startup: $program is missing; build it first:" >&2
    echo "  cmake --build $build --target corsavia bare_window" >&2
    exit 1
  fi
done
for tool in hyperfine /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "measure_startup: $tool is missing" >&2; exit 1; }
done
if [ -z "$out" ]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)

export CORSAVIA_EXIT_WHEN_SHOWN=1
# Quiet Qt's complaint about a missing runtime folder (the same for both programs).
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$out/runtime
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fi

measure() {  # $1: platform label; QT_QPA_PLATFORM (and DISPLAY) already set
  local label=$1 dir=$out/$1
  mkdir -p "$dir"
  # A program that does not quit by itself would wait for a user: check once, with a limit.
  if ! timeout 20 "$corsavia" >/dev/null 2>&1; then
    echo "measure_startup: corsavia did not quit after showing its window ($label);" \
         "it must honour CORSAVIA_EXIT_WHEN_SHOWN=1" >&2
    exit 1
  fi
  timeout 20 "$bare" >/dev/null 2>&1
  local i first second
  for ((i = 1; i <= runs; i++)); do
    if ((i % 2)); then first=$corsavia; second=$bare; else first=$bare; second=$corsavia; fi
    hyperfine -N --runs 1 --style none --export-json "$dir/time-$i.json" "$first" "$second" \
      >/dev/null 2>&1
    /usr/bin/time -f %M -o "$dir/rss-$i-$(basename "$first")" "$first" >/dev/null 2>&1
    /usr/bin/time -f %M -o "$dir/rss-$i-$(basename "$second")" "$second" >/dev/null 2>&1
  done
  # Time to the first painted frame, apart from the teardown: the programs print the monotonic
  # clock when it is on the screen, and the launcher takes the clock just before it starts them.
  python3 - "$dir" "$runs" "$corsavia" "$bare" <<'EOF'
import json, os, subprocess, sys, time
folder, runs, corsavia, bare = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
env = dict(os.environ, CORSAVIA_REPORT_FIRST_PAINT="1")
paint = {corsavia: [], bare: []}
for i in range(runs):
    for program in ((corsavia, bare) if i % 2 == 0 else (bare, corsavia)):
        start = time.monotonic_ns()
        out = subprocess.run([program], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             timeout=20, check=True).stdout.decode()
        shown = next(int(line.split()[1]) for line in out.splitlines() if line.startswith("first-paint-ns "))
        paint[program].append((shown - start) / 1e9)
with open(os.path.join(folder, "first-paint.json"), "w") as f:
    json.dump({"corsavia": paint[corsavia], "bare": paint[bare]}, f)
EOF
  python3 - "$dir" "$label" "$runs" "$corsavia" "$bare" <<'EOF'
import json, os, statistics, sys
folder, label, runs, corsavia, bare = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
times = {corsavia: [], bare: []}
rss = {corsavia: [], bare: []}
for i in range(1, runs + 1):
    with open(os.path.join(folder, f"time-{i}.json")) as f:
        for result in json.load(f)["results"]:
            times[result["command"]].append(result["times"][0])
    for program in (corsavia, bare):
        with open(os.path.join(folder, f"rss-{i}-{os.path.basename(program)}")) as f:
            rss[program].append(int(f.read().split()[-1]))
with open(os.path.join(folder, "first-paint.json")) as f:
    paint = json.load(f)
pair_paint = [a / b for a, b in zip(paint["corsavia"], paint["bare"])]
pair_time = [a / b for a, b in zip(times[corsavia], times[bare])]
pair_rss = [a / b for a, b in zip(rss[corsavia], rss[bare])]
med = statistics.median
summary = {
    "platform": label, "pairs": runs,
    "corsavia_ms": med(times[corsavia]) * 1e3, "bare_ms": med(times[bare]) * 1e3,
    "time_ratio": med(pair_time),
    "corsavia_paint_ms": med(paint["corsavia"]) * 1e3, "bare_paint_ms": med(paint["bare"]) * 1e3,
    "paint_ratio": med(pair_paint),
    "corsavia_rss_kb": med(rss[corsavia]), "bare_rss_kb": med(rss[bare]),
    "rss_ratio": med(pair_rss),
}
with open(os.path.join(folder, "summary.json"), "w") as f:
    json.dump(summary, f, indent=2)
def verdict(value, limit):
    return "met" if value <= limit else "MISSED"
print(f"{label}: {runs} alternating pairs")
print(f"  whole process  corsavia {summary['corsavia_ms']:7.1f} ms   bare {summary['bare_ms']:7.1f} ms"
      f"   median ratio {summary['time_ratio']:.3f}  (target <= 1.10: {verdict(summary['time_ratio'], 1.10)})")
print(f"  first paint    corsavia {summary['corsavia_paint_ms']:7.1f} ms   bare {summary['bare_paint_ms']:7.1f} ms"
      f"   median ratio {summary['paint_ratio']:.3f}  (target <= 1.10: {verdict(summary['paint_ratio'], 1.10)})")
print(f"  peak memory    corsavia {summary['corsavia_rss_kb'] / 1024:7.1f} MiB  bare {summary['bare_rss_kb'] / 1024:7.1f} MiB"
      f"  median ratio {summary['rss_ratio']:.3f}  (target <= 1.10: {verdict(summary['rss_ratio'], 1.10)})")
EOF
}

if [ -n "$inner" ]; then
  measure "$inner"
  exit 0
fi

QT_QPA_PLATFORM=offscreen measure offscreen
if [ "$offscreen_only" -eq 0 ]; then
  if command -v xvfb-run >/dev/null; then
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
      "$0" --inner xvfb --runs "$runs" --out "$out" "$build"
  else
    echo "xvfb: skipped (xvfb-run is not installed)"
  fi
fi
if [ "$instructions" -eq 1 ]; then
  command -v valgrind >/dev/null || { echo "measure_startup: valgrind is missing" >&2; exit 1; }
  counts=()
  for program in "$corsavia" "$bare"; do
    counts+=("$(QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" 2>&1 >/dev/null |
                sed -n 's/.*Collected : \([0-9]*\).*/\1/p')")
  done
  python3 -c "import sys; a, b = int(sys.argv[1]), int(sys.argv[2]); print(f'instructions, offscreen: corsavia {a/1e6:.1f} M   bare {b/1e6:.1f} M   ratio {a/b:.3f}  (target <= 1.10: {\"met\" if a/b <= 1.10 else \"MISSED\"})')" \
    "${counts[0]}" "${counts[1]}"
fi
