#!/usr/bin/env bash
# The import beside awk printf %-80.80s into a file, by two builds of ravelo (before and after a
# change), each a whole process (`--find zqzqzq --count`, which imports first), medians of
# RAVELO_BENCH_RUNS (5) alternated runs, at each of RAVELO_IMPORT_SIZES lines (1000000):
# - ascii: a directory of ASCII lines;
# - tenth: UTF-8, a tenth of the lines names in other scripts from a small pool, so that words
#   repeat as a directory's do;
# - other: UTF-8, every line words of other scripts made of random letters, so that few repeat
#   (the worst case for the romanizers), RAVELO_OTHER_LINES (100000) of them; its MB/s on every
#   core and on one core (taskset -c 0), the one-core runs RAVELO_ONE_CORE_RUNS (as many as the
#   others; 0 leaves them out, as a million lines on one core take minutes).
#
#   bash bench/written_import.sh RAVELO_BEFORE RAVELO_AFTER
set -euo pipefail
before=$(realpath "${1:?usage: written_import.sh RAVELO_BEFORE RAVELO_AFTER}")
after=$(realpath "${2:?usage: written_import.sh RAVELO_BEFORE RAVELO_AFTER}")
runs=${RAVELO_BENCH_RUNS:-5}
read -r -a sizes <<<"${RAVELO_IMPORT_SIZES:-1000000}"
other_lines=${RAVELO_OTHER_LINES:-100000}
one_core_runs=${RAVELO_ONE_CORE_RUNS:-$runs}
work=$(mktemp -d "${TMPDIR:-/tmp}/ravelo-written-import.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

# make_text KIND LINES FILE
make_text() {
  case $1 in
  ascii | tenth)
    awk -v lines="$2" -v kind="$1" 'BEGIN {
      split("Григорий Кудряшов|Ελένη Παπαδοπούλου|田中 学|張玉梅|김민지|박영수|محمد رضایی|عبد اللطيف طه|כהן דוד|Юрчук Олена|Ղազարյան Արամ|მაჭარაშვილი", other, "|")
      for (i = 1; i <= lines; i++) {
        k = i % 6
        if (i % 10 == 0) print "  " (kind == "tenth" ? other[i % 12 + 1] : "Lars Petersen") " " i
        else if (k == 1) print "NAME: Person " i ", Professor of Hydrology"
        else if (k == 2) print "ADDRESS: " i " Main Street, Springfield"
        else if (k == 3) print "telephone: +00 555 " i
        else if (k == 4) print "e-mail: person" i "@example.org"
        else if (k == 5) print "DUTIES: teaching, research"
        else print ""
      }
    }' >"$3"
    ;;
  other)
    # Han, Hangul, Cyrillic, Greek, Arabic, Hebrew, Georgian, Armenian, Devanagari, Hiragana.
    perl -CS -e 'srand(7);
      my @s = ([0x4E00, 0x9FFF, 1, 3], [0xAC00, 0xD7A3, 2, 3], [0x430, 0x44F, 4, 10],
               [0x3B1, 0x3C9, 4, 10], [0x627, 0x64A, 3, 7], [0x5D0, 0x5EA, 3, 6],
               [0x10D0, 0x10F0, 4, 10], [0x561, 0x586, 4, 10], [0x915, 0x939, 3, 6],
               [0x3041, 0x3096, 2, 5]);
      for my $i (0 .. $ARGV[0] - 1) {
        my ($lo, $hi, $min, $max) = @{$s[$i % @s]};
        my @w;
        for (1 .. 1 + int(rand(6))) {
          push @w, join "", map { chr($lo + int(rand($hi - $lo + 1))) } 1 .. $min + int(rand($max - $min + 1));
        }
        print(($i % 7 ? "" : "NAME: ") . join(" ", @w) . "\n");
      }' "$2" >"$3"
    ;;
  esac
}

ms() {
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000000))
}
median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
clean() { rm -f "$1"/RAVELO-D.RND "$1"/RAVELO-D.UTF "$1"/RAVELO-D.KEY "$1"/RAVELO-D.IDX; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mbs() { awk -v s="$(stat -c %s "$1")" -v t="$2" 'BEGIN { printf "%.1f", s / t / 1000 }'; }

printf '%-24s %10s %10s %10s %8s %8s\n' "lines, text" before after awk "b/awk" "a/awk"
for n in "${sizes[@]}"; do
  for kind in ascii tenth; do
    dir=$work/$kind$n
    mkdir -p "$dir"
    make_text "$kind" "$n" "$dir/RAVELO-D.TXT"
    b=() a=() k=()
    for ((r = 0; r < runs; r++)); do
      clean "$dir"
      b+=("$(ms "$before" --find zqzqzq --count "$dir")")
      clean "$dir"
      a+=("$(ms "$after" --find zqzqzq --count "$dir")")
      k+=("$(ms awk -v out="$dir/awk.out" '{ printf "%-80.80s", $0 > out }' "$dir/RAVELO-D.TXT")")
    done
    mb=$(median "${b[@]}") ma=$(median "${a[@]}") mk=$(median "${k[@]}")
    printf '%-24s %8s ms %8s ms %8s ms %8s %8s\n' "$n, $kind" "$mb" "$ma" "$mk" "$(ratio "$mb" "$mk")" \
      "$(ratio "$ma" "$mk")"
    rm -rf "$dir"
  done
done

dir=$work/other
mkdir -p "$dir"
make_text other "$other_lines" "$dir/RAVELO-D.TXT"
one=() every=() oneb=() everyb=()
for ((r = 0; r < runs; r++)); do
  clean "$dir"
  everyb+=("$(ms "$before" --find zqzqzq --count "$dir")")
  clean "$dir"
  every+=("$(ms "$after" --find zqzqzq --count "$dir")")
  ((r < one_core_runs)) || continue
  clean "$dir"
  oneb+=("$(ms taskset -c 0 "$before" --find zqzqzq --count "$dir")")
  clean "$dir"
  one+=("$(ms taskset -c 0 "$after" --find zqzqzq --count "$dir")")
done
echo "other scripts, $other_lines lines, $(du -h "$dir/RAVELO-D.TXT" | cut -f1):"
printf '  every core: before %s ms (%s MB/s), after %s ms (%s MB/s)\n' "$(median "${everyb[@]}")" \
  "$(mbs "$dir/RAVELO-D.TXT" "$(median "${everyb[@]}")")" "$(median "${every[@]}")" \
  "$(mbs "$dir/RAVELO-D.TXT" "$(median "${every[@]}")")"
if ((one_core_runs > 0)); then
  printf '  one core:   before %s ms (%s MB/s), after %s ms (%s MB/s)\n' "$(median "${oneb[@]}")" \
    "$(mbs "$dir/RAVELO-D.TXT" "$(median "${oneb[@]}")")" "$(median "${one[@]}")" \
    "$(mbs "$dir/RAVELO-D.TXT" "$(median "${one[@]}")")"
fi
