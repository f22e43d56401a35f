#!/usr/bin/env bash
# Builds ravelo and runs every test: the format and layer checks, unit tests, the sanitizer build,
# a build without GoogleTest that compiles the benchmarks and makes the Debian package (checked by
# lintian), the manual page, the end-to-end tests in tmux, short fuzzer runs. Under CI=true a check
# that cannot run here fails.
#
# After the two checks the rest runs side by side in four lanes, each with a log of its own that
# is printed whole when the lane ends: the plain build, its unit tests and the end-to-end tests;
# the sanitizer build and its unit tests; the release build, its package and the manual page; the
# fuzzers. The end-to-end tests that measure time run last, alone. Any failure fails the command,
# and the last lines sum up each lane with its time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/skipped.sh"
jobs=$(nproc)
bash "$root/scripts/install-deps.sh"
[ "$jobs" -gt 8 ] && jobs=8
started=$(date +%s)

# unit_tests BUILD [VAR=VALUE...]: a build's unit tests; tests that skipped themselves count as a
# skipped check.
unit_tests() {
  local dir=$1 log skips
  shift
  log=$(mktemp)
  env "$@" ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 | tee "$log"
  skips=$(sed -nE 's/^[[:space:]]*[0-9]+ - ([^ ]+).*\(Skipped\)$/\1/p' "$log" | paste -sd ' ' -)
  rm -f "$log"
  [ -z "$skips" ] || skipped "unit tests in $(basename "$dir")" "these skipped themselves: $skips"
}

# The lanes. Each runs under errexit in a subshell of its own, so its first failure ends it.
plain_lane() {
  echo "== build"
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVELO_TESTS=ON >/dev/null
  cmake --build "$root/build" -j "$jobs"
  echo "== unit tests"
  unit_tests "$root/build"
  echo "== end-to-end tests in tmux, side by side"
  bash "$root/tests/e2e/run.sh" --group parallel "$root/build/ravelo"
}

sanitizer_lane() {
  echo "== sanitizer build (address, undefined) and unit tests"
  cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DRAVELO_TESTS=ON \
    -DRAVELO_SANITIZE=ON >/dev/null
  cmake --build "$root/build-asan" -j "$jobs"
  unit_tests "$root/build-asan" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1
}

release_lane() {
  local build=$root/build-nogtest
  echo "== release build without GoogleTest, the benchmarks compiled (not run)"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DRAVELO_TESTS=OFF \
    -DRAVELO_BENCH=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON --no-warn-unused-cli >/dev/null
  cmake --build "$build" -j "$jobs"

  echo "== manual page, checked for groff warnings"
  if command -v man >/dev/null; then
    local warnings
    warnings=$(man --warnings -l "$root/docs/ravelo.1" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
      echo "$warnings" >&2
      exit 1
    fi
    echo "man: no warning on docs/ravelo.1"
  else
    skipped man "not installed"
  fi

  # The package installs only what the release build made already: no build of its own.
  echo "== Debian package of the release build, checked by lintian"
  if command -v lintian >/dev/null; then
    local deb version report
    rm -f "$build"/ravelo_*.deb
    cmake --build "$build" -j "$jobs" --target package >"$build/package.log" 2>&1 ||
      { cat "$build/package.log" >&2; exit 1; }
    deb=$(ls "$build"/ravelo_*.deb)
    version=$(sed -n 's/^project(ravelo VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
    head -n 1 "$root/packaging/changelog" | grep -q "^ravelo ($version) " ||
      { echo "packaging/changelog does not start with version $version" >&2; exit 1; }
    report=$(lintian --info --pedantic "$deb" 2>&1 | grep -v '^running with root privileges' || true)
    [ -n "$report" ] && echo "$report"
    if grep -Eq '^(E|W): ' <<<"$report"; then
      echo "lintian: errors or warnings on $(basename "$deb")" >&2
      exit 1
    fi
    echo "lintian: no E: or W: line on $(basename "$deb")"
  else
    skipped lintian "not installed (apt-get install lintian)"
  fi
}

fuzz_lane() {
  echo "== fuzzers, a short bounded run each"
  bash "$root/scripts/fuzz.sh" short
}

echo "== source format (clang-format, the project's .clang-format)"
bash "$root/scripts/check-format.sh"

echo "== layer rule (includes point down the layers)"
bash "$root/scripts/check-includes.sh"

logs=$(mktemp -d)
lanes=()
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$logs"' EXIT
declare -A lane_of=() began=()
for lane in plain sanitizer release fuzz; do
  ( "${lane}_lane" ) >"$logs/$lane.log" 2>&1 &
  lane_of[$!]=$lane
  began[$lane]=$(date +%s)
  lanes+=("$lane")
done
echo "== running side by side: ${lanes[*]} (each lane's log follows when it ends)"

declare -A result=()
failed=0
while [ ${#lane_of[@]} -gt 0 ]; do
  pid=
  if wait -n -p pid "${!lane_of[@]}"; then rc=0; else rc=$?; fi
  [ -n "$pid" ] || break
  lane=${lane_of[$pid]}
  unset "lane_of[$pid]"
  took=$(($(date +%s) - began[$lane]))
  cat "$logs/$lane.log"
  if [ "$rc" -eq 0 ]; then
    result[$lane]="ok   $lane lane, $took s"
  else
    result[$lane]="FAIL $lane lane, status $rc after $took s"
    failed=1
  fi
  echo "${result[$lane]}"
done

# Last and alone, so that nothing else takes the processor while they measure.
echo "== end-to-end tests that measure time, one at a time"
t0=$(date +%s)
plain=${result[plain]:-}
if [ "${plain:0:2}" != ok ]; then
  echo "not run: they need the plain lane's build"
  result[timing]="FAIL timing end-to-end tests, not run"
  failed=1
elif bash "$root/tests/e2e/run.sh" --group timing "$root/build/ravelo"; then
  result[timing]="ok   timing end-to-end tests, $(($(date +%s) - t0)) s"
else
  result[timing]="FAIL timing end-to-end tests"
  failed=1
fi
lanes+=(timing)

echo "== summary, $(($(date +%s) - started)) s in all"
for lane in "${lanes[@]}"; do echo "${result[$lane]:-FAIL $lane lane: no result}"; done
[ "$failed" -eq 0 ]
