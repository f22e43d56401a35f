#!/usr/bin/env bash
# Runs the end-to-end test scripts (every tests/e2e/test_*.sh) against the given ravelo binary.
#
#   run.sh [--group all|parallel|timing] path/to/ravelo [NAME...]
#
# Every script has a tmux server and a temporary folder of its own, so most of them run side by
# side. A script that measures time or relies on a deadline would be disturbed by the others: it
# says so with this line of its own and runs alone, after all the rest:
#
#   # e2e: timing
#
# --group parallel runs only the others, --group timing only these (the test command runs the
# two at different moments); NAMEs pick scripts (test_mouse, mouse, or a part of names: fault).
# RAVELO_E2E_JOBS sets how many run at once. Each result is printed as it comes: a failure with
# the script's whole log, a success with the checks it had to skip. The last line sums up, and any
# failure makes the status non-zero.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
group=all
if [ "${1:-}" = --group ]; then
  group=${2:?--group needs all, parallel or timing}
  shift 2
fi
case $group in all | parallel | timing) ;; *)
  echo "run.sh: unknown group $group (all, parallel or timing)" >&2
  exit 2
  ;;
esac
bin=$(realpath "${1:?usage: run.sh [--group all|parallel|timing] path/to/ravelo [NAME...]}")
shift
[ -x "$bin" ] || { echo "run.sh: $bin is not an executable" >&2; exit 2; }
jobs=${RAVELO_E2E_JOBS:-$(nproc)}
# A script stuck past this is killed and counts as failed; waits inside the scripts give up long
# before, so only a hang reaches it.
limit=${RAVELO_E2E_LIMIT:-300}

is_timing() { grep -qx '# e2e: timing' "$1"; }

scripts=()
if [ $# -gt 0 ]; then
  for name in "$@"; do
    name=${name%.sh}
    name=${name#test_}
    if [ -f "$here/test_$name.sh" ]; then
      scripts+=("$here/test_$name.sh")
    else
      found=$(compgen -G "$here/test_*$name*.sh") ||
        { echo "run.sh: no script test_*$name*.sh in $here" >&2; exit 2; }
      mapfile -t -O "${#scripts[@]}" scripts <<<"$found"
    fi
  done
else
  scripts=("$here"/test_*.sh)
fi
side=() alone=()
for t in "${scripts[@]}"; do
  if is_timing "$t"; then alone+=("$t"); else side+=("$t"); fi
done
[ "$group" = timing ] && side=()
[ "$group" = parallel ] && alone=()

# Logs go to a fresh folder so that two runs at once never share a file.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
passed=0 failed=0 failures=()

# start SCRIPT: runs it in the background; its status lands in $logs/NAME.rc, its time in .ms.
start() {
  local t=$1 name
  name=$(basename "$t" .sh)
  (
    t0=$(date +%s%N)
    RAVELO_BIN="$bin" timeout -k 10 "$limit" bash "$t" >"$logs/$name.log" 2>&1
    rc=$?
    echo $((($(date +%s%N) - t0) / 1000000)) >"$logs/$name.ms"
    echo "$rc" >"$logs/$name.rc.tmp" && mv "$logs/$name.rc.tmp" "$logs/$name.rc"
  ) &
}

# report NAME: prints one finished script's result.
report() {
  local name=$1 rc ms
  rc=$(cat "$logs/$name.rc")
  ms=$(cat "$logs/$name.ms")
  local took
  took=$(printf '%d.%d s' $((ms / 1000)) $((ms % 1000 / 100)))
  if [ "$rc" -eq 0 ]; then
    printf 'ok   %-32s %8s\n' "$name" "$took"
    # A check the script could not make here says so (see scripts/skipped.sh).
    grep -E '^[^ ].*: skipped, ' "$logs/$name.log" | sed 's/^/    /' || true
    passed=$((passed + 1))
  else
    [ "$rc" -eq 124 ] && rc="killed after $limit s"
    printf 'FAIL %-32s %8s (status %s)\n' "$name" "$took" "$rc"
    sed 's/^/    /' "$logs/$name.log"
    failed=$((failed + 1))
    failures+=("$name")
  fi
  rm "$logs/$name.rc"
}

# run_all JOBS SCRIPT...: at most JOBS at once, each reported as it ends.
run_all() {
  local at_once=$1 running=0 f
  shift
  local pending=("$@")
  while [ ${#pending[@]} -gt 0 ] || [ "$running" -gt 0 ]; do
    while [ ${#pending[@]} -gt 0 ] && [ "$running" -lt "$at_once" ]; do
      start "${pending[0]}"
      pending=("${pending[@]:1}")
      running=$((running + 1))
    done
    wait -n 2>/dev/null
    if [ $? -eq 127 ] && ! compgen -G "$logs/*.rc" >/dev/null; then
      echo "run.sh: $running scripts ended without a status" >&2
      failed=$((failed + running))
      return
    fi
    for f in "$logs"/*.rc; do
      [ -e "$f" ] || continue
      report "$(basename "$f" .rc)"
      running=$((running - 1))
    done
  done
}

t0=$(date +%s)
if [ ${#side[@]} -gt 0 ]; then
  echo "e2e: ${#side[@]} scripts side by side, $jobs at a time"
  run_all "$jobs" "${side[@]}"
fi
if [ ${#alone[@]} -gt 0 ]; then
  echo "e2e: ${#alone[@]} timing scripts, one at a time"
  run_all 1 "${alone[@]}"
fi
summary="e2e: $passed passed, $failed failed in $(($(date +%s) - t0)) s"
[ "$failed" -gt 0 ] && summary+=" (failed: ${failures[*]})"
echo "$summary"
[ "$failed" -eq 0 ]
