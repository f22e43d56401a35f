#!/usr/bin/env bash
# The import's cost of keeping the text as written: the import of a UTF-8 text of which a tenth of
# the lines are of other scripts, by two builds of ravelo (one before the text as written was kept,
# one after), beside awk printf %-80.80s into a file. Medians of RAVELO_BENCH_RUNS (5) whole
# processes at RAVELO_IMPORT_LINES lines (1000000).
#
#   bash bench/written_import.sh RAVELO_BEFORE RAVELO_AFTER
set -euo pipefail
before=$(realpath "${1:?usage: written_import.sh RAVELO_BEFORE RAVELO_AFTER}")
after=$(realpath "${2:?usage: written_import.sh RAVELO_BEFORE RAVELO_AFTER}")
runs=${RAVELO_BENCH_RUNS:-5}
lines=${RAVELO_IMPORT_LINES:-1000000}
work=$(mktemp -d "${TMPDIR:-/tmp}/ravelo-written-import.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

awk -v lines="$lines" 'BEGIN {
  split("Григорий Кудряшов|Ελένη Παπαδοπούλου|田中 学|張玉梅|김민지|박영수|محمد رضایی|عبد اللطيف طه|כהן דוד|Юрчук Олена|Ղազարյան Արամ|მაჭარაშვილი", other, "|")
  for (i = 1; i <= lines; i++) {
    k = i % 6
    if (i % 10 == 0) print "  " other[i % 12 + 1] " " i
    else if (k == 1) print "NAME: Person " i ", Professor of Hydrology"
    else if (k == 2) print "ADDRESS: " i " Main Street, Springfield"
    else if (k == 3) print "telephone: +00 555 " i
    else if (k == 4) print "e-mail: person" i "@example.org"
    else if (k == 5) print "DUTIES: teaching, research"
    else print ""
  }
}' >"$work/RAVELO-D.TXT"

ms() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000000))
}
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
import_ms() {
  local t=() r
  for ((r = 0; r < runs; r++)); do
    rm -f "$work"/RAVELO-D.RND "$work"/RAVELO-D.UTF "$work"/RAVELO-D.KEY
    t+=("$(ms "$1" --find zqzqzq --count "$work")")
  done
  median "${t[@]}"
}
awk_ms() {
  local t=() r
  for ((r = 0; r < runs; r++)); do
    t+=("$(ms awk -v out="$work/awk.out" '{ printf "%-80.80s", $0 > out }' "$work/RAVELO-D.TXT")")
  done
  median "${t[@]}"
}
b=$(import_ms "$before")
a=$(import_ms "$after")
k=$(awk_ms)
printf '%s lines: import %s ms before, %s ms after (%s), awk %s ms; after / awk %s\n' "$lines" "$b" "$a" \
  "$(ls -sh "$work/RAVELO-D.UTF" 2>/dev/null | cut -d' ' -f1 || echo 'no RAVELO-D.UTF')" "$k" \
  "$(awk -v a="$a" -v k="$k" 'BEGIN { printf "%.2f", a / k }')"
