#!/usr/bin/env bash
# Runs every end-to-end test script against the given ravelo binary.
set -uo pipefail
bin=$(realpath "${1:?usage: run.sh path/to/ravelo}")
here=$(cd "$(dirname "$0")" && pwd)
passed=0 failed=0
# Logs go to a fresh folder so that two runs at once never share a file.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
for t in "$here"/test_*.sh; do
  name=$(basename "$t" .sh)
  if RAVELO_BIN="$bin" timeout 120 bash "$t" >"$logs/$name.log" 2>&1; then
    echo "ok   $name"
    passed=$((passed + 1))
  else
    echo "FAIL $name"
    sed 's/^/    /' "$logs/$name.log"
    failed=$((failed + 1))
  fi
done
echo "e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
