#!/usr/bin/env bash
# The searches and the import of a UTF-8 directory with its search keys, beside grep and awk, and
# the same searches without the keys (the records' own code page 437 text, as before them):
# - the import of a text of which a tenth of the lines are of other scripts (names from a small
#   pool of Cyrillic, Greek, Han, Hangul, Arabic and Hebrew names with numbers, so that words
#   repeat as a directory's do), beside awk reading the same lines;
# - --count of a term in no entry beside grep -i -c, and of 20 --all and 20 --any terms beside
#   grep -F -i -c with the 40 -e;
# - the same two counts with RAVELO-D.KEY taken away.
# Medians of RAVELO_BENCH_RUNS whole processes (3) at RAVELO_SPELLING_SIZES lines (1000000).
#
#   bash bench/spellings.sh RAVELO_BINARY
set -euo pipefail
bin=$(realpath "${1:?usage: spellings.sh RAVELO_BINARY}")
runs=${RAVELO_BENCH_RUNS:-3}
read -r -a sizes <<<"${RAVELO_SPELLING_SIZES:-1000000}"
work=$(mktemp -d "${TMPDIR:-/tmp}/ravelo-spellings.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

# make LINES FILE: entries of six lines; every tenth line a name in another script.
make_text() {
  awk -v lines="$1" 'BEGIN {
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
  }' >"$2"
}

# median SECONDS...: the middle value.
median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# timed COMMAND...: seconds of one run, its output thrown away.
timed() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  t1=$(date +%s%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }'
}

# best_of NAME COMMAND...: the median of the runs, printed with NAME.
measure() {
  local name=$1 t=() r
  shift
  for ((r = 0; r < runs; r++)); do t+=("$(timed "$@")"); done
  median "${t[@]}"
}

ands=() ors=() eargs=()
for k in $(seq -w 1 20); do
  ands+=(--all "zqand$k")
  ors+=(--any "zqor$k")
  eargs+=(-e "zqand$k" -e "zqor$k")
done

printf '%-44s %10s %10s %8s\n' "lines, what" ravelo peer ratio
for n in "${sizes[@]}"; do
  dir=$work/d$n
  mkdir -p "$dir"
  make_text "$n" "$dir/RAVELO-D.TXT"
  row() { printf '%-44s %10s %10s %8s\n' "$n, $1" "$2" "$3" "$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.2f", a / b }')"; }
  imp=$(measure import "$bin" --rebuild --find zqzqzq --count "$dir")
  awk_t=$(measure awk awk '{ n += length($0) } END { print n }' "$dir/RAVELO-D.TXT")
  row "import (keys made), beside awk" "$imp" "$awk_t"
  mb=$(awk -v s="$(stat -c %s "$dir/RAVELO-D.TXT")" -v t="$imp" 'BEGIN { printf "%.1f", s / t / 1e6 }')
  echo "    text $(du -h "$dir/RAVELO-D.TXT" | cut -f1), keys $(du -h "$dir/RAVELO-D.KEY" | cut -f1), $mb MB/s"
  single=$(measure single "$bin" --find zqzqzq --count "$dir")
  grep_t=$(measure grep grep -i -c zqzqzq "$dir/RAVELO-D.TXT")
  row "single --count, beside grep -i -c" "$single" "$grep_t"
  multi=$(measure multi "$bin" "${ands[@]}" "${ors[@]}" --count "$dir")
  grep40=$(measure grep40 grep -F -i -c "${eargs[@]}" "$dir/RAVELO-D.TXT")
  row "multi 20 + 20 --count, beside grep 40 -e" "$multi" "$grep40"
  mv "$dir/RAVELO-D.KEY" "$work/keys.$n"
  single0=$(measure single "$bin" --find zqzqzq --count "$dir")
  multi0=$(measure multi "$bin" "${ands[@]}" "${ors[@]}" --count "$dir")
  row "single --count without keys, beside grep" "$single0" "$grep_t"
  row "multi --count without keys, beside grep" "$multi0" "$grep40"
  rm -rf "$dir" "$work/keys.$n"
done
