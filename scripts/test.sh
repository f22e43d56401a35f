#!/usr/bin/env bash
# Builds ravelo and runs every test: unit tests, the sanitizer build, the end-to-end tests in tmux.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$root/scripts/install-deps.sh"
[ "$jobs" -gt 8 ] && jobs=8

echo "== source format (clang-format, the project's .clang-format)"
(cd "$root" && git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench fuzz -name '*.cpp' -o -name '*.h') |
  (cd "$root" && xargs clang-format --dry-run --Werror)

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

echo "== fuzzers, a short bounded run each"
bash "$root/scripts/fuzz.sh" short
