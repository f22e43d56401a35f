#!/usr/bin/env bash
# Builds the libFuzzer harnesses (fuzz/*.cpp) with clang and runs each one, all at once.
#   scripts/fuzz.sh short             about 20 seconds each (the test command runs this)
#   scripts/fuzz.sh long [SECONDS]    SECONDS each, 600 unless given
# Each harness starts from its seed corpus in fuzz/corpus/<harness>/ and works on a copy of it, so
# the corpus in the repository stays small. A finding is kept under build-fuzz/findings/ and makes
# the script fail.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/skipped.sh"
mode=${1:-short}
case $mode in
  short) seconds=20 ;;
  long) seconds=${2:-600} ;;
  *)
    echo "usage: scripts/fuzz.sh short | long [SECONDS]" >&2
    exit 2
    ;;
esac

if ! command -v clang++ >/dev/null || ! command -v clang >/dev/null; then
  skipped fuzz "clang is not installed (bash scripts/install-deps.sh installs it)"
  exit 0
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf '#include <stddef.h>\n#include <stdint.h>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n' \
  >"$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
  skipped fuzz "clang cannot link libFuzzer here (bash scripts/install-deps.sh installs its runtime)"
  exit 0
fi

jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
build=$root/build-fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DRAVELO_FUZZ=ON -DRAVELO_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$probe" "$work"' EXIT
findings=$build/findings
mkdir -p "$findings"

harnesses=()
for src in "$root"/fuzz/*.cpp; do harnesses+=("$(basename "$src" .cpp)"); done

pids=()
for h in "${harnesses[@]}"; do
  mkdir -p "$work/$h/corpus" "$work/$h/tmp"
  [ -d "$root/fuzz/corpus/$h" ] && cp -r "$root/fuzz/corpus/$h/." "$work/$h/corpus/"
  # The harnesses make their folders under TMPDIR; each run gets one that goes away afterwards.
  (cd "$work/$h" && TMPDIR=$work/$h/tmp "$build/$h" -max_total_time="$seconds" -timeout=20 \
    -max_len=2048 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$findings/$h-" \
    corpus >"$work/$h.log" 2>&1) &
  pids+=($!)
done

passed=0 failed=0
for i in "${!harnesses[@]}"; do
  h=${harnesses[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o '^stat::number_of_executed_units: *[0-9]*' "$work/$h.log" | grep -o '[0-9]*$')
    echo "ok   $h: ${runs:-?} runs in ${seconds} s, no finding"
    passed=$((passed + 1))
  else
    echo "FAIL $h:"
    grep -E -A 30 'ERROR|deadly|SUMMARY|Test unit written' "$work/$h.log" | head -n 60 | sed 's/^/    /'
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
