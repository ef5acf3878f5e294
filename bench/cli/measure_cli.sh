#!/usr/bin/env bash
# One-file corsavia-cli commands against their floor (floor_cli, built in the same tree): the
# same files read, the same number of bytes written through the same atomic writer, flushed with
# their folder, and nothing else. For each command the two are run alternately, N pairs, the
# order swapped at every pair, with hyperfine -N (one run of each per pair); prints the medians
# and the median of the per-pair ratios. With --instructions, also each one's instruction count
# under callgrind (one run; it repeats to the instruction).
#
# Usage: bench/cli/measure_cli.sh [--runs N] [--instructions] [--cli PROGRAM] [--out DIR] [BUILD_DIR]
#   BUILD_DIR defaults to build-bench beside this source tree. --cli measures another
#   corsavia-cli (an older build, say) against this tree's floor. The files are written in a
#   temporary folder under TMPDIR (default /tmp): set it to measure on another disk.
set -euo pipefail

here=$(cd "$(dirname "$0")/../.." && pwd)
runs=30
instructions=0
out=""
build=""
other_cli=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --instructions) instructions=1; shift ;;
    --out) out=$2; shift 2 ;;
    --cli) other_cli=$2; shift 2 ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) build=$1; shift ;;
  esac
done
build=$(cd "${build:-$here/build-bench}" && pwd)
cli=${other_cli:-$build/bin/corsavia-cli}
floor=$build/bin/floor_cli
for program in "$cli" "$floor"; do
  [ -x "$program" ] || { echo "measure_cli: $program is missing; build it first:" \
    "cmake --build $build --target corsavia-cli floor_cli" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "measure_cli: hyperfine is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=${out:-$work/results}
mkdir -p "$out"

save=$here/tests/fixtures/small_character.sav
rules=$build/bin/system/corsavia.ini
script=$work/road.txt
printf '%s\n' 'new 3 pc' 'name "Ines Varga"' 'skill buy Bowmanship Longbow' 'trait raise 4' \
  "save $work/road.sav" 'points' > "$script"

# What each command writes, from one run: the floor writes as many bytes.
"$cli" export "$save" "$work/sheet.txt"
"$cli" export --json "$save" "$work/sheet.json"
check_bytes=$("$cli" check | wc -c)
run_bytes=$("$cli" run "$script" | wc -c)
size() { stat -c %s "$1"; }

cases=(export json check run)
declare -A command floor_command
command[export]="$cli export $save $work/sheet.txt"
floor_command[export]="$floor --read $save --write $work/floor.txt $(size "$work/sheet.txt")"
command[json]="$cli export --json $save $work/sheet.json"
floor_command[json]="$floor --read $save --write $work/floor.json $(size "$work/sheet.json")"
command[check]="$cli check"
floor_command[check]="$floor --read $rules --stdout $check_bytes"
command[run]="$cli run $script"
floor_command[run]="$floor --read $script --read $rules --write $work/floor.sav $(size "$work/road.sav") --stdout $run_bytes"

echo "load average $(cut -d' ' -f1-3 /proc/loadavg); files on $(df --output=fstype "$work" | tail -1) ($work)"
for c in "${cases[@]}"; do
  for ((i = 1; i <= runs; i++)); do
    if ((i % 2)); then first=${command[$c]}; second=${floor_command[$c]}; else first=${floor_command[$c]}; second=${command[$c]}; fi
    hyperfine -N --runs 1 --style none --export-json "$out/$c-$i.json" "$first" "$second" >/dev/null 2>&1
  done
done

python3 - "$out" "$runs" "${cases[@]}" <<'PY'
import json, os, statistics, sys
folder, runs, cases = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
for case in cases:
    cli, floor = [], []
    for i in range(1, runs + 1):
        with open(os.path.join(folder, f"{case}-{i}.json")) as f:
            for result in json.load(f)["results"]:
                (floor if "floor_cli" in result["command"] else cli).append(result["times"][0])
    ratio = statistics.median(a / b for a, b in zip(cli, floor))
    verdict = "met" if ratio <= 1.5 else "MISSED"
    print(f"{case:7s} corsavia-cli {statistics.median(cli) * 1e3:6.2f} ms   floor {statistics.median(floor) * 1e3:6.2f} ms"
          f"   median ratio {ratio:.2f}  (target <= 1.5: {verdict})")
PY

if [ "$instructions" -eq 1 ]; then
  command -v valgrind >/dev/null || { echo "measure_cli: valgrind is missing" >&2; exit 1; }
  for c in "${cases[@]}"; do
    counts=()
    for cmd in "${command[$c]}" "${floor_command[$c]}"; do
      # shellcheck disable=SC2086
      counts+=("$(valgrind --tool=callgrind --callgrind-out-file=/dev/null $cmd 2>&1 >/dev/null |
                  sed -n 's/.*Collected : \([0-9]*\).*/\1/p')")
    done
    python3 -c "import sys; a, b = int(sys.argv[2]), int(sys.argv[3]); print(f'{sys.argv[1]:7s} instructions: corsavia-cli {a/1e6:.2f} M   floor {b/1e6:.2f} M   ratio {a/b:.2f}')" \
      "$c" "${counts[0]}" "${counts[1]}"
  done
fi
