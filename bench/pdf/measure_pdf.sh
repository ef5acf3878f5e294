#!/usr/bin/env bash
# The cost of a one-character PDF (corsavia-cli sheet on tests/fixtures/small_character.sav)
# against its floor: pdf_floor, a bare QPdfWriter program that writes the same text (what
# pdftotext reads in the sheet) on one page in one font face. Both are measured as whole
# processes: instructions with valgrind's callgrind (which repeat to the instruction), and wall
# time with hyperfine, the two run alternately. Prints both figures and their ratios.
#
# Usage: bench/pdf/measure_pdf.sh [--runs N] [--out DIR] [BUILD_DIR]
#   BUILD_DIR defaults to build-bench beside this source tree; --out keeps the files made.
set -euo pipefail

here=$(cd "$(dirname "$0")/../.." && pwd)
runs=20
out=""
build=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) build=$1; shift ;;
  esac
done
build=${build:-$here/build-bench}
build=$(cd "$build" && pwd)
cli=$build/bin/corsavia-cli
floor=$build/bin/pdf_floor
[ -x "$floor" ] || floor=$build/bench/pdf/pdf_floor
for program in "$cli" "$floor"; do
  if [ ! -x "$program" ]; then
    echo "measure_pdf: $program is missing; build it first:" >&2
    echo "  cmake --build $build --target corsavia-cli pdf_floor" >&2
    exit 1
  fi
done
command -v pdftotext >/dev/null || { echo "measure_pdf: pdftotext is missing (poppler-utils)" >&2; exit 1; }
if [ -z "$out" ]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$out/runtime
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fi

save=$here/tests/fixtures/small_character.sav
sheet=("$cli" sheet "$save" "$out/sheet.pdf")
"${sheet[@]}"
pdftotext -layout "$out/sheet.pdf" "$out/sheet.txt"
bare=("$floor" "$out/sheet.txt" "$out/floor.pdf")
"${bare[@]}"
echo "one-character PDF against its floor (the same text, one page, one face)"
echo "  faces embedded: sheet $(pdffonts "$out/sheet.pdf" 2>/dev/null | tail -n +3 | wc -l)," \
     "floor $(pdffonts "$out/floor.pdf" 2>/dev/null | tail -n +3 | wc -l)"

if command -v valgrind >/dev/null; then
  count() {  # instructions of one whole run
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
      sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
  }
  a=$(count "${sheet[@]}")
  b=$(count "${bare[@]}")
  python3 -c "import sys; a, b = int(sys.argv[1]), int(sys.argv[2]); r = a / b
print(f'  instructions   sheet {a / 1e6:8.1f} M   floor {b / 1e6:8.1f} M   ratio {r:.3f}'
      f'  (target <= 1.30: {\"met\" if r <= 1.30 else \"MISSED\"})')" "$a" "$b"
else
  echo "  instructions: skipped (valgrind is not installed)"
fi

if command -v hyperfine >/dev/null; then
  hyperfine -N --runs "$runs" --style none --export-json "$out/time.json" \
    "${sheet[*]}" "${bare[*]}" >/dev/null 2>&1
  python3 - "$out/time.json" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
a, b = (statistics.median(r["times"]) for r in results)
print(f"  wall time      sheet {a * 1e3:8.1f} ms  floor {b * 1e3:8.1f} ms  ratio {a / b:.3f}"
      f"  ({len(results[0]['times'])} runs each, medians)")
PY
else
  echo "  wall time: skipped (hyperfine is not installed)"
fi
