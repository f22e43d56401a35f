#!/usr/bin/env bash
# The start of two builds of ravelo (before and after a change) beside less and rg, in one run,
# alternated: for each of RAVELO_BENCH_ROUNDS rounds (15) every command is timed
# RAVELO_BENCH_RUNS times (9) and the round's median kept. The table shows the median of the
# rounds, the fastest and slowest round in brackets, and the median of each round's ratio to its
# peer: a busy machine slows a whole round, the ratio less.
# - `--version` beside `less --version`: loading the program and its libraries, and leaving;
# - `--quick` on a pseudo-terminal of 80 x 25, from the start to the first full view, beside
#   less showing its first screen of the same text;
# - `--count --find zyzzyva` (no entry holds it) as a whole process beside `rg -F -i -c`.
# On directories of RAVELO_START_SIZES lines (30000 1000000) of the comparison's generator.
#
#   bash bench/start_up.sh BUILD RAVELO_BEFORE RAVELO_AFTER
#   BUILD: a build with RAVELO_BENCH=ON, its tools built (ptydrive, gen_directory)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tools=$(cd "${1:?usage: start_up.sh BUILD RAVELO_BEFORE RAVELO_AFTER}" && pwd)/bench
before=$(realpath "${2:?usage: start_up.sh BUILD RAVELO_BEFORE RAVELO_AFTER}")
after=$(realpath "${3:?usage: start_up.sh BUILD RAVELO_BEFORE RAVELO_AFTER}")
rounds=${RAVELO_BENCH_ROUNDS:-15}
runs=${RAVELO_BENCH_RUNS:-9}
read -r -a sizes <<<"${RAVELO_START_SIZES:-30000 1000000}"
command -v rg >/dev/null || { echo "start_up.sh: rg (package ripgrep) is needed" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/ravelo-start-up.XXXXXX")
trap 'rm -rf "$work"' EXIT

# figure KEY: the median that ptydrive printed under KEY, in ms.
figure() { awk -v k="$1" '$1 == k {print ($1 ~ /_s$/ ? $2 * 1000 : $2)}'; }
# exec_ms DIR PROGRAM ARGS...: the median of $runs whole processes, in DIR, output to a file.
exec_ms() {
  local d=$1
  shift
  "$tools/ptydrive" --exec "$runs" --dir "$d" --stdout "$work/out" -- "$@" | figure wall_ms
}
# view_ms DIR READY PROGRAM ARGS...: the median start to the first full view on a terminal.
view_ms() {
  local d=$1 ready=$2
  shift 2
  env -u LESSOPEN -u LESSCLOSE LESSHISTFILE=- "$tools/ptydrive" --dir "$d" --ready "$ready" \
    --idle 0 --runs "$runs" --warmup 1 --quit q -- "$@" | figure startup_s
}

# One line of figures per round and command: "NAME ROUND VALUE".
for n in "${sizes[@]}"; do
  # Each build imports a folder of its own: builds of two layouts of the index would each make the
  # other's again.
  for side in before after; do
    d=$work/$n-$side
    mkdir -p "$d"
    "$tools/gen_directory" "$root/examples/RAVELO-D.TXT" "$n" >"$d/RAVELO-D.TXT"
    "${!side}" --count --find zyzzyva "$d" >/dev/null || true  # the import, once
  done
  d=$work/$n-after
  echo "Start-up at $n lines: $rounds rounds of $runs runs..." >&2
  for ((r = 0; r < rounds; r++)); do
    for side in before after; do
      bin=${!side}
      d=$work/$n-$side
      [ "$n" = "${sizes[0]}" ] && echo "version_$side $r $(exec_ms "$d" "$bin" --version)"
      echo "quick_${n}_$side $r $(view_ms "$d" '[Esc] EXIT' "$bin" --quick)"
      echo "count_${n}_$side $r $(exec_ms "$d" "$bin" --count --find zyzzyva)"
    done
    [ "$n" = "${sizes[0]}" ] && echo "version_peer $r $(exec_ms "$d" less --version)"
    echo "quick_${n}_peer $r $(view_ms "$d" RAVELO-D.TXT less RAVELO-D.TXT)"
    echo "count_${n}_peer $r $(exec_ms "$d" rg -F -i -c --no-config zyzzyva RAVELO-D.TXT)"
  done >>"$work/figures"
  rm -rf "$work/$n-before" "$work/$n-after"
done

# median: the middle of the numbers on standard input, one a line; "median [fastest, slowest]"
# with -r.
median() {
  sort -g | awk -v range="${1:-}" '{v[NR] = $1}
    END {if (!NR) exit; m = v[int((NR + 1) / 2)]
         if (range != "") printf "%.2f [%.2f, %.2f]", m, v[1], v[NR]; else printf "%.2f", m}'
}
rounds_of() { awk -v k="$1" '$1 == k {print $3}' "$work/figures"; }
# ratio NAME: the median of the rounds' NAME_SIDE ÷ NAME_peer.
ratio() {
  awk -v a="${1}_$2" -v b="${1}_peer" '$1 == a {x[$2] = $3} $1 == b {y[$2] = $3}
    END {for (r in x) if (y[r] > 0) print x[r] / y[r]}' "$work/figures" | median
}
echo "| start | lines | before ms | after ms | peer | peer ms | before ÷ peer | after ÷ peer |"
echo "|---|---:|---:|---:|---|---:|---:|---:|"
line() {
  echo "| $1 | $2 | $(rounds_of "${3}_before" | median -r) | $(rounds_of "${3}_after" | median -r) |" \
    "$4 | $(rounds_of "${3}_peer" | median -r) | $(ratio "$3" before) | $(ratio "$3" after) |"
}
line "--version" - version "less --version"
for n in "${sizes[@]}"; do
  line "--quick to the first full view" "$n" "quick_$n" "less, first screen"
  line "--count --find zyzzyva (no entry)" "$n" "count_$n" "rg -F -i -c"
done
