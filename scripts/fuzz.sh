#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer, the
# core libraries instrumented too) and runs each for SECONDS seconds on a copy of its seed corpus.
# Exits non-zero when any target finds a crash, a leak, a sanitizer report or a failed check; the
# inputs that did it are kept and their folder named.
# Usage: scripts/fuzz.sh [SECONDS]   (default 60; the build goes to build-fuzz)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=$here/build-fuzz

cxx=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$cxx" ]; then
  echo "fuzz.sh: clang++ is needed for libFuzzer" >&2
  exit 1
fi

targets=(fuzz_rules_reader fuzz_save_reader fuzz_save_roundtrip fuzz_script_player fuzz_session fuzz_profile_reader)
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORSAVIA_UI=OFF -DCORSAVIA_TESTS=OFF -DCORSAVIA_FUZZ=ON -DCMAKE_CXX_FLAGS="$sanitizers" >/dev/null
cmake --build "$build" --target "${targets[@]}" -j "$(nproc)"

work=$(mktemp -d "${TMPDIR:-/tmp}/corsavia-fuzz.XXXXXX")
failed=()
for target in "${targets[@]}"; do
  dir=$work/$target
  mkdir -p "$dir/corpus" "$dir/findings"
  cp "$here/fuzz/corpus/$target"/* "$dir/corpus/"
  dict=$here/fuzz/save.dict
  [ "$target" = fuzz_rules_reader ] && dict=$here/fuzz/rules.dict
  [ "$target" = fuzz_script_player ] && dict=$here/fuzz/script.dict
  [ "$target" = fuzz_profile_reader ] && dict=$here/fuzz/profiles.dict
  # The session's input is moves in bytes: no words to suggest.
  dictOption=(-dict="$dict")
  [ "$target" = fuzz_session ] && dictOption=()
  echo "== $target, ${seconds}s"
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     "$build/bin/$target" "$dir/corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       "${dictOption[@]}" -print_final_stats=1 -artifact_prefix="$dir/findings/" >"$dir/log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$dir/log" | tr '\n' ' '
    grep -E "^#[0-9]+.*(DONE|pulse|NEW|REDUCE)" "$dir/log" | tail -1 | sed 's/^/\n  last: /'
    echo
  else
    failed+=("$target")
    tail -40 "$dir/log"
    echo "== $target: FINDING; inputs in $dir/findings"
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz.sh: findings in ${failed[*]}; logs and inputs kept in $work" >&2
  exit 1
fi
rm -rf "$work"
