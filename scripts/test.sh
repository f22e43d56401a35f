#!/usr/bin/env bash
# Builds ravelo and runs every test: the format and layer checks, unit tests, the sanitizer build,
# a build without GoogleTest that compiles the benchmarks, the end-to-end tests in tmux, the Debian
# package through lintian, short fuzzer runs. Under CI=true a check that cannot run here fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/skipped.sh"
jobs=$(nproc)
bash "$root/scripts/install-deps.sh"
[ "$jobs" -gt 8 ] && jobs=8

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

echo "== source format (clang-format, the project's .clang-format)"
bash "$root/scripts/check-format.sh"

echo "== layer rule (includes point down the layers)"
bash "$root/scripts/check-includes.sh"

echo "== build and unit tests"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVELO_TESTS=ON >/dev/null
cmake --build "$root/build" -j "$jobs"
unit_tests "$root/build"

echo "== sanitizer build (address, undefined) and unit tests"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DRAVELO_TESTS=ON \
  -DRAVELO_SANITIZE=ON >/dev/null
cmake --build "$root/build-asan" -j "$jobs"
unit_tests "$root/build-asan" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1

echo "== release build without GoogleTest, the benchmarks compiled (not run)"
cmake -S "$root" -B "$root/build-nogtest" -DCMAKE_BUILD_TYPE=Release -DRAVELO_TESTS=OFF \
  -DRAVELO_BENCH=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON --no-warn-unused-cli >/dev/null
cmake --build "$root/build-nogtest" -j "$jobs"

echo "== end-to-end tests in tmux"
bash "$root/tests/e2e/run.sh" "$root/build/ravelo"

echo "== manual page, checked for groff warnings"
if command -v man >/dev/null; then
  warnings=$(man --warnings -l "$root/docs/ravelo.1" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "$warnings" >&2
    exit 1
  fi
  echo "man: no warning on docs/ravelo.1"
else
  skipped man "not installed"
fi

echo "== Debian package, checked by lintian"
if command -v lintian >/dev/null; then
  cmake -S "$root" -B "$root/build-pkg" -DCMAKE_BUILD_TYPE=Release -DRAVELO_TESTS=OFF >/dev/null
  rm -f "$root"/build-pkg/ravelo_*.deb
  cmake --build "$root/build-pkg" -j "$jobs" --target package >"$root/build-pkg/package.log" 2>&1 ||
    { cat "$root/build-pkg/package.log" >&2; exit 1; }
  deb=$(ls "$root"/build-pkg/ravelo_*.deb)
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

echo "== fuzzers, a short bounded run each"
bash "$root/scripts/fuzz.sh" short
