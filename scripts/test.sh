#!/usr/bin/env bash
# Builds ravelo and runs every test: unit tests, the sanitizer build, the end-to-end tests in tmux,
# the Debian package through lintian, short fuzzer runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$root/scripts/install-deps.sh"
[ "$jobs" -gt 8 ] && jobs=8

echo "== source format (clang-format, the project's .clang-format)"
bash "$root/scripts/check-format.sh"

echo "== build and unit tests"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVELO_TESTS=ON >/dev/null
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" --timeout 300

echo "== sanitizer build (address, undefined) and unit tests"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DRAVELO_TESTS=ON \
  -DRAVELO_SANITIZE=ON >/dev/null
cmake --build "$root/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs" --timeout 600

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
  echo "man: skipped, not installed"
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
  echo "lintian: skipped, not installed (apt-get install lintian)"
fi

echo "== fuzzers, a short bounded run each"
bash "$root/scripts/fuzz.sh" short
