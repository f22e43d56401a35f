#!/usr/bin/env bash
# The two searches beside grep and beside the limit of reading the record file, on directories of
# 1,000,000 and 10,000,000 lines of the comparison's generator, each search finding nothing:
# ravelo from the key that starts the scan to its message, on a pseudo-terminal, beside grep -i -c
# given the same texts as -e patterns (its count written to a file: on /dev/null grep stops at the
# first match); and the searches in process beside reading the record file with a memchr. Medians
# of RAVELO_BENCH_RUNS runs (5) with the fastest and slowest in brackets. compare.sh runs it last.
#
#   bash bench/searches.sh BUILD      BUILD: a build with RAVELO_BENCH=ON, its tools built
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: searches.sh BUILD}
tools=$build/bench
runs=${RAVELO_BENCH_RUNS:-5}
read -r -a sizes <<<"${RAVELO_SEARCH_SIZES:-1000000 10000000}"
work=$(mktemp -d "${TMPDIR:-/tmp}/ravelo-searches.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The keys that set each search up, and the Enter that starts its scan: the single search's text;
# AND/OR with 20 AND and 20 OR terms (each list ends by itself after its 20th term); AND with the
# two terms of each worst case, ended by an empty line.
ands="" ors=""
for k in $(seq -w 1 20); do ands+="zqand$k\\r"; done
for k in $(seq -w 1 19); do ors+="zqor$k\\r"; done
ravelo_keys=(--key "single_set=szyzzyva" --key 'single=\r' --answer 'single=not found'
             --key "multi_set=m4${ands}${ors}zqor20" --key 'multi=\r' --answer 'multi=not found'
             --key 'worst_set=m2telephone:\rzq\r' --key 'worst=\r' --answer 'worst=not found'
             --key 'worst_rev_set=m2zqzqzqzqzqzq\rte\r' --key 'worst_rev=\r'
             --answer 'worst_rev=not found')

measure() {
  local out=$work/$1 d=$work/$1/dir
  mkdir -p "$d"
  "$tools/gen_directory" "$root/examples/RAVELO-D.TXT" "$1" >"$d/RAVELO-D.TXT"
  echo "Searches at $1 lines: in process, grep, then ravelo on the terminal ($runs runs each)..." >&2
  RAVELO_SEARCH_RUNS=$runs "$tools/search_figures" "$d" >"$out/lib"  # builds RAVELO-D.RND too
  local name t terms
  for name in multi worst worst_rev; do
    terms=()
    for t in $(awk -v k="terms_$name" '$1 == k {$1 = ""; print}' "$out/lib"); do terms+=(-e "$t"); done
    "$tools/ptydrive" --exec "$runs" --dir "$d" --stdout "$work/grep.out" -- \
      grep -i -c "${terms[@]}" RAVELO-D.TXT >"$out/grep_$name"
  done
  "$tools/ptydrive" --exec "$runs" --dir "$d" --stdout "$work/grep.out" -- \
    grep -i -c zyzzyva RAVELO-D.TXT >"$out/grep_single"
  "$tools/ptydrive" --dir "$d" --ready '[Esc] EXIT' --idle 0 --runs "$runs" --warmup 1 \
    "${ravelo_keys[@]}" --quit '\e' -- "$build/ravelo" >"$out/ravelo"
  rm -rf "$d" "$work/grep.out"
}
for lines in "${sizes[@]}"; do measure "$lines"; done

# row LABEL FILE KEY PEERFILE PEERKEY TARGET...: one line per size of "ravelo min max peer pmin
# pmax target" for the table below.
row() {
  local label=$1 file=$2 key=$3 pfile=$4 pkey=$5 n i=0
  shift 5
  local targets=("$@")
  for n in "${sizes[@]}"; do
    awk -v label="$label" -v n="$n" -v k="$key" -v pk="$pkey" -v t="${targets[$i]}" '
      FILENAME == ARGV[1] && $1 == k { r = $2 } FILENAME == ARGV[1] && $1 == k "_min" { rmin = $2 }
      FILENAME == ARGV[1] && $1 == k "_max" { rmax = $2 }
      FILENAME == ARGV[2] && $1 == pk { p = $2 } FILENAME == ARGV[2] && $1 == pk "_min" { pmin = $2 }
      FILENAME == ARGV[2] && $1 == pk "_max" { pmax = $2 }
      END { print label "|" n "|" r "|" rmin "|" rmax "|" p "|" pmin "|" pmax "|" t }' \
      "$work/$n/$file" "$work/$n/$pfile"
    i=$((i + 1))
  done
}
rows=$(
  row "single search, key to message|grep -i -c" ravelo single_answer_ms grep_single wall_ms 0.8 0.8
  row "multi-search, 20 AND + 20 OR terms sharing their first letters, key to message|grep -i -c with the 40 -e" \
    ravelo multi_answer_ms grep_multi wall_ms 1.0 1.5
  row "multi-search worst case: AND telephone: (every entry) and zq (none), key to message|grep -i -c with the 2 -e" \
    ravelo worst_answer_ms grep_worst wall_ms 2 2
  row "multi-search worst case reversed: AND zqzqzqzqzqzq (none) and te (most lines), key to message|grep -i -c with the 2 -e" \
    ravelo worst_rev_answer_ms grep_worst_rev wall_ms 2 2
  row "single search, in process|reading the record file plus memchr" lib single_ms lib limit_ms - 1.3
  row "multi-search, 20 AND + 20 OR sharing their first letters, in process|reading the record file plus memchr" \
    lib multi_ms lib limit_ms - 1.3
  row "multi-search worst case, in process|reading the record file plus memchr" lib worst_ms lib limit_ms - 1.3
  row "multi-search worst case reversed, in process|reading the record file plus memchr" \
    lib worst_rev_ms lib limit_ms - 1.3
)

echo
echo "ravelo's searches beside grep and the read limit, $(date +%Y-%m-%d), $(nproc) cores, medians of $runs runs [fastest-slowest]"
echo
echo "| search | lines | ravelo | peer | ratio | target | peer measured |"
echo "|---|---:|---:|---:|---:|---|---|"
printf '%s\n' "$rows" | awk -F'|' '
  function ms(x, lo, hi) { return sprintf("%.1f ms [%.1f-%.1f]", x, lo, hi) }
  {
    ratio = $7 > 0 ? $4 / $7 : 0
    target = $10 == "-" ? "-" : "at most " $10 " x the peer: " (ratio <= $10 + 0 ? "met" : "MISSED")
    printf "| %s | %d | %s | %s | %.2f | %s | %s |\n", $1, $3, ms($4, $5, $6), ms($7, $8, $9), ratio,
      target, $2
  }'
echo
echo "Key to message: from the Enter that starts the scan to the first byte of the not-found message, ravelo on a pseudo-terminal of 80 x 25; grep as a whole process."
