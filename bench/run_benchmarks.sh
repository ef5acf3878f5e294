#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all, printing the figures that
# docs/PERFORMANCE.md records: the core (rules data, New, sheet operations), the files (save, load,
# export beside a plain write and read of the same bytes, on the temporary folder's disk and on
# /dev/shm), and the sheet's clicks with their redraw (offscreen). The start-up comparison is
# bench/startup/measure_startup.sh.
#
# Usage: bench/run_benchmarks.sh [--out DIR] [--quick] [BUILD_DIR]
#   BUILD_DIR defaults to build-bench beside this source tree; raw results (JSON and text) go to
#   DIR (default BUILD_DIR/bench-results). --quick runs every benchmark once, as CI does.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=""
out=""
quick=0
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out=$2; shift 2 ;;
    --quick) quick=1; shift ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) build=$1; shift ;;
  esac
done
build=${build:-$here/build-bench}
out=${out:-$build/bench-results}

cmake -S "$here" -B "$build" -DCORSAVIA_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target bench_rules bench_files bench_session bench_npc bench_sheet_window bare_window
mkdir -p "$out"
bin=$build/bin

{
  echo "== machine"
  lscpu | grep -E '^(Model name|CPU\(s\)|Thread|Core|Socket|Hypervisor|L2|L3)' || true
  free -h | sed -n '1,2p'
  echo "kernel $(uname -r); load average $(cut -d' ' -f1-3 /proc/loadavg); $(date -u +%Y-%m-%dT%H:%MZ)"
} | tee "$out/machine.txt"

if [ "$quick" -eq 1 ]; then
  gbench=(--benchmark_min_time=0.001)
  qtbench=(-iterations 1)
else
  gbench=(--benchmark_min_time=0.5 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
  qtbench=(-iterations 30)
fi

echo "== core: rules data, New, sheet operations (full-capacity character)"
"$bin/bench_rules" "${gbench[@]}" --benchmark_out="$out/rules.json" --benchmark_out_format=json

echo "== core: a click played through the editing session, the buttons' prices (full-capacity character)"
"$bin/bench_session" "${gbench[@]}" --benchmark_out="$out/session.json" --benchmark_out_format=json

echo "== core: random characters, one and a batch of 1,000 beside writing their files"
"$bin/bench_npc" "${gbench[@]}" --benchmark_out="$out/npc.json" --benchmark_out_format=json

echo "== files on $(df --output=fstype "${TMPDIR:-/tmp}" | tail -1) (${TMPDIR:-/tmp})"
"$bin/bench_files" "${gbench[@]}" --benchmark_out="$out/files-disk.json" --benchmark_out_format=json
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  echo "== files on tmpfs (/dev/shm): the format's own cost, no disk"
  TMPDIR=/dev/shm "$bin/bench_files" "${gbench[@]}" --benchmark_out="$out/files-tmpfs.json" \
    --benchmark_out_format=json
fi

echo "== window: the sheet's clicks with their redraw (offscreen)"
QT_QPA_PLATFORM=offscreen "$bin/bench_sheet_window" "${qtbench[@]}" 2>&1 | tee "$out/window.txt" |
  grep -E 'RESULT|msecs|QINFO|FAIL|Totals'
