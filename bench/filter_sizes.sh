#!/usr/bin/env bash
# The filter (&) as a user meets it, in the running program on a pseudo-terminal, at 1,000,000
# and 10,000,000 lines, beside grep -i -c over the same text in the same run: the count the prompt
# shows after the first letter and after the last key, the view Enter makes, the keys in the view,
# and the anonymous memory (RssAnon) with the view open. The directories are made by
# gen_directory and imported by ravelo itself, so they have their search keys and index.
#
#   bash bench/filter_sizes.sh [build folder (build-bench)]
#   RAVELO_FILTER_SIZES="1000000 10000000"  RAVELO_FILTER_RUNS=5
#
# The runs of ravelo and grep alternate; each figure is the median of the runs, with the fastest
# and the slowest in brackets.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
sizes=${RAVELO_FILTER_SIZES:-"1000000 10000000"}
runs=${RAVELO_FILTER_RUNS:-5}
text=hydrology

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DRAVELO_BENCH=ON >/dev/null
fi
cmake --build "$build" -j6 --target ravelo ptydrive gen_directory >/dev/null
ravelo=$build/ravelo
ptydrive=$build/bench/ptydrive
gen=$build/bench/gen_directory

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# The keys: & and the text typed a letter at a time, an x that no entry holds, Backspace back to
# the text, Enter, End and Up in the view, Esc back to the whole directory, Esc to leave. Each
# answer is the time from the key to what the screen shows for it: the count row after the first
# letter, after the x and after Backspace; row 25's status text after Enter.
keys=(--key 'amp=&')
typed="${text}x"
for ((i = 0; i < ${#typed}; ++i)); do keys+=(--key "c$i=${typed:$i:1}"); done
keys+=(--answer 'c0=hold' --answer "c$((${#typed} - 1))=no entry")
keys+=(--key 'bs=\x7f' --answer 'bs=hold' --key 'enter=\r' --answer 'enter=holding')
keys+=(--key 'end=ti:kend' --key 'up=ti:kcuu1' --key 'back=\e')
# The same two keys in the whole directory, in the same run, to hold the view's keys to them.
keys+=(--key 'wend=ti:kend' --key 'wup=ti:kcuu1' --quit '\e')

# value NAME FILE: the figure NAME of one ptydrive report.
value() { awk -v n="$1" '$1 == n { print $2 }' "$2"; }
# median of the numbers on standard input, with the fastest and slowest: "m [lo-hi]".
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) { print "-"; exit }
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.4g [%.4g-%.4g]\n", m, v[1], v[NR] }'
}

for n in $sizes; do
  mkdir "$work/$n"
  "$gen" "$root/examples/RAVELO-D.TXT" "$n" >"$work/$n/RAVELO-D.TXT"
  "$ravelo" --count --find "$text" "$work/$n" >/dev/null # the import, once
  for ((r = 1; r <= runs; ++r)); do
    "$ptydrive" --dir "$work/$n" --ready '[Esc] EXIT' --idle 0.2 "${keys[@]}" --runs 1 \
      --warmup 0 -- "$ravelo" --quick >"$work/ravelo.$n.$r"
    "$ptydrive" --exec 1 --stdout "$work/grep.out" -- grep -i -c "$text" \
      "$work/$n/RAVELO-D.TXT" >"$work/grep.$n.$r"
  done
  entries=$("$ravelo" --count --find "$text" "$work/$n")
  echo "$n lines: $entries entries hold \"$text\" ($(cat "$work/grep.out") lines, grep -i -c)"
  rm -rf "${work:?}/$n"
done >"$work/summary"

last=$(( ${#typed} - 1 ))
{
  echo "The filter in the running program, $(date +%F), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); medians of $runs runs [fastest-slowest]"
  echo
  cat "$work/summary"
  echo
  echo "| figure | $(for n in $sizes; do printf '%s lines | ' "$n"; done | sed 's/ | $//') |"
  echo "|---|$(for _ in $sizes; do printf -- '---:|'; done)"
  row() {
    local label=$1 name=$2 kind=$3
    printf '| %s |' "$label"
    for n in $sizes; do
      printf ' %s |' "$(for ((r = 1; r <= runs; ++r)); do value "$name" "$work/$kind.$n.$r"; done | median)"
    done
    echo
  }
  row "count after the first letter (h), key to count, ms" c0_answer_ms ravelo
  row "count after the last key (${text}x, none), ms" "c${last}_answer_ms" ravelo
  row "count after Backspace ($text), ms" bs_answer_ms ravelo
  row "Enter to the view's status row, ms" enter_answer_ms ravelo
  row "grep -i -c $text, whole process, ms" wall_ms grep
  row "CPU of End in the view, ms" end_cpu_ms ravelo
  row "bytes of End in the view" end_bytes ravelo
  row "CPU of Up in the view, ms" up_cpu_ms ravelo
  row "bytes of Up in the view" up_bytes ravelo
  row "CPU of End in the whole directory, ms" wend_cpu_ms ravelo
  row "bytes of End in the whole directory" wend_bytes ravelo
  row "CPU of Up in the whole directory, ms" wup_cpu_ms ravelo
  row "bytes of Up in the whole directory" wup_bytes ravelo
  row "RssAnon at the start, kB" start_anon_kb ravelo
  row "RssAnon, the most after any key (view open), kB" anon_kb ravelo
}
