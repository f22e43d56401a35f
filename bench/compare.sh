#!/usr/bin/env bash
# ravelo beside the programs a user would pick instead (less, grep, awk), on two directories of
# the same generator, 30,000 and 1,000,000 lines, every program on a pseudo-terminal of 80 x 25,
# all in the same run. Prints one Markdown table: for each size ravelo's figure, the peer's and
# their ratio (ravelo / peer), then the targets. Medians of RAVELO_BENCH_RUNS runs (5); the wait
# for a key lasts RAVELO_BENCH_IDLE seconds (10). Then bench/searches.sh: the searches at
# 1,000,000 and 10,000,000 lines beside grep -F, ripgrep and ugrep and the read limit, in tables
# of their own.
#
#   bash bench/compare.sh            builds into build-bench (Release) first
#   cmake --build B --target bench   the same on build B, already built
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RAVELO_BENCH_RUNS:-5}
sizes=(30000 1000000)
idle=${RAVELO_BENCH_IDLE:-10}

# Install only what is missing.
missing=()
command -v less >/dev/null || missing+=(less)
command -v grep >/dev/null || missing+=(grep)
command -v awk >/dev/null || missing+=(mawk)
command -v rg >/dev/null || missing+=(ripgrep)
command -v ugrep >/dev/null || missing+=(ugrep)
if [ -z "${RAVELO_BENCH_BUILD:-}" ]; then
  command -v cmake >/dev/null || missing+=(cmake)
  command -v c++ >/dev/null || missing+=(build-essential)
  [ -e /usr/include/ncursesw/curses.h ] || missing+=(libncurses-dev)
  dpkg -s libbenchmark-dev >/dev/null 2>&1 || missing+=(libbenchmark-dev)
fi
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build=${RAVELO_BENCH_BUILD:-}
if [ -z "$build" ]; then
  build=$root/build-bench
  jobs=$(nproc)
  [ "$jobs" -gt 4 ] && jobs=4
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DRAVELO_BENCH=ON -DRAVELO_TESTS=OFF \
    >/dev/null
  cmake --build "$build" -j "$jobs" --target ravelo ptydrive gen_directory lib_figures \
    search_figures >/dev/null
  for optional in timing_bench browser_bench; do
    cmake --build "$build" -j "$jobs" --target "$optional" >/dev/null 2>&1 || true
  done
fi
tools=$build/bench

work=$(mktemp -d "${TMPDIR:-/tmp}/ravelo-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The same keys for both: three each of Down, Page Down, Up and Page Up, then End and Home.
# ravelo's run starts from its record file, built by the warm-up run; its clock ticks once a
# second, so each key is sent just after a tick. ravelo's view is a row shorter than less's page:
# a first Down that is not counted brings both to the same bottom line, so that each counted Down
# brings in the same line on both.
ravelo_keys=(--key align=ti:kcud1 --key down=ti:kcud1 --key down=ti:kcud1 --key down=ti:kcud1
             --key pgdn=ti:knp --key pgdn=ti:knp --key pgdn=ti:knp
             --key up=ti:kcuu1 --key up=ti:kcuu1 --key up=ti:kcuu1
             --key pgup=ti:kpp --key pgup=ti:kpp --key pgup=ti:kpp
             --key end=ti:kend --key home=ti:khome)
less_keys=(--key down=j --key down=j --key down=j
           --key "pgdn= " --key "pgdn= " --key "pgdn= "
           --key up=k --key up=k --key up=k
           --key pgup=b --key pgup=b --key pgup=b
           --key end=G --key home=g)

# measure LINES: every figure of one directory size, into $work/LINES/.
measure() {
  local out=$work/$1 d=$work/$1/dir
  mkdir -p "$d"
  "$tools/gen_directory" "$root/examples/RAVELO-D.TXT" "$1" >"$d/RAVELO-D.TXT"
  echo "Measuring $1 lines: ravelo and less on the terminal ($runs runs each), then the searches and the import..." >&2
  "$tools/ptydrive" --dir "$d" --ready '[Esc] EXIT' --mark '░' --tick-sync --idle "$idle" \
    --runs "$runs" --warmup 1 "${ravelo_keys[@]}" --quit '\e' -- "$build/ravelo" >"$out/ravelo"
  # A wheel notch with mouse reports, 3 lines, beside less scrolling 3 lines a notch: the same
  # lines come in on both, as with the Downs above.
  local wheel='\e[<65;40;12M'
  "$tools/ptydrive" --dir "$d" --ready '[Esc] EXIT' --tick-sync --idle 0.5 --runs "$runs" \
    --warmup 1 --key align=ti:kcud1 --key "wheel=$wheel" --key "wheel=$wheel" --key "wheel=$wheel" \
    --quit '\e' -- "$build/ravelo" --quick --mouse | grep '^wheel_' >"$out/ravelo_wheel"
  env -u LESSOPEN -u LESSCLOSE LESSHISTFILE=- \
    "$tools/ptydrive" --dir "$d" --ready 'RAVELO-D.TXT' --idle 0.5 --runs "$runs" --warmup 1 \
    --key "wheel=$wheel" --key "wheel=$wheel" --key "wheel=$wheel" --quit q -- \
    less --mouse --wheel-lines=3 RAVELO-D.TXT | grep '^wheel_' >"$out/less_wheel" || true
  # Without the animations: the start to the first view and the way out alone.
  "$tools/ptydrive" --dir "$d" --ready '[Esc] EXIT' --idle 0.5 \
    --runs "$runs" --warmup 1 --quit '\e' -- "$build/ravelo" --quick >"$out/ravelo_quick"
  # q, as less leaves: no Esc delay to wait out.
  "$tools/ptydrive" --dir "$d" --ready '[Esc] EXIT' --idle 0.5 \
    --runs "$runs" --warmup 1 --quit q -- "$build/ravelo" --quick >"$out/ravelo_quick_q"
  env -u LESSOPEN -u LESSCLOSE LESSHISTFILE=- \
    "$tools/ptydrive" --dir "$d" --ready 'RAVELO-D.TXT' --idle "$idle" \
    --runs "$runs" --warmup 1 "${less_keys[@]}" --quit q -- less RAVELO-D.TXT >"$out/less"
  # A key held down: 2,000 Downs and then 2,000 Ups, each sent once the last one's answer has gone
  # out, so that the per-key cost is not lost among the waits for quiet.
  "$tools/ptydrive" --dir "$d" --ready '[Esc] EXIT' --idle 0.5 --runs "$runs" --warmup 1 \
    --repeat 2000 --key held_down=ti:kcud1 --key held_up=ti:kcuu1 --quit '\e' -- \
    "$build/ravelo" --quick | grep '^held_' >"$out/ravelo_held"
  env -u LESSOPEN -u LESSCLOSE LESSHISTFILE=- \
    "$tools/ptydrive" --dir "$d" --ready 'RAVELO-D.TXT' --idle 0.5 --runs "$runs" --warmup 1 \
    --repeat 2000 --key held_down=j --key held_up=k --quit q -- \
    less RAVELO-D.TXT | grep '^held_' >"$out/less_held" || true
  cat "$out/ravelo_wheel" "$out/ravelo_held" >>"$out/ravelo"
  cat "$out/less_wheel" "$out/less_held" >>"$out/less"

  "$tools/lib_figures" "$d" >"$out/lib"
  local single_text t terms=()
  single_text=$(awk '$1 == "single_text" {print $2}' "$out/lib")
  for t in $(awk '$1 == "terms" {$1 = ""; print}' "$out/lib"); do terms+=(-e "$t"); done
  "$tools/ptydrive" --exec 21 --dir "$d" -- grep -i -c "$single_text" RAVELO-D.TXT >"$out/grep1"
  "$tools/ptydrive" --exec 21 --dir "$d" -- grep -i -c "${terms[@]}" RAVELO-D.TXT >"$out/grep40"
  # The same searches from the shell, whole processes as grep is: the record file is built by a
  # first run, then --count --find and --count with the 20 AND and 20 OR terms as AND/OR.
  local k=0 find_terms=()
  for t in $(awk '$1 == "terms" {$1 = ""; print}' "$out/lib"); do
    if ((k++ % 2 == 0)); then find_terms+=(--all "$t"); else find_terms+=(--any "$t"); fi
  done
  "$build/ravelo" --count --find "$single_text" "$d" >/dev/null </dev/null || true
  "$tools/ptydrive" --exec 21 --dir "$d" -- "$build/ravelo" --count --find "$single_text" \
    >"$out/find1"
  "$tools/ptydrive" --exec 21 --dir "$d" -- "$build/ravelo" --count --either "${find_terms[@]}" \
    >"$out/find40"
  "$tools/ptydrive" --exec 3 --watch-anon --dir "$d" -- \
    "$build/ravelo" --count --either "${find_terms[@]}" >"$out/find_memory"
  rm -f "$d/RAVELO-D.RND"
  "$tools/ptydrive" --exec 7 --dir "$d" --stdout "$work/awk.out" -- \
    awk '{printf "%-80.80s", $0}' RAVELO-D.TXT >"$out/awk"
  "$tools/ptydrive" --exec 3 --watch-anon --dir "$d" --stdout "$work/awk.out" -- \
    awk '{printf "%-80.80s", $0}' RAVELO-D.TXT >"$out/awk_memory"
  # The import of a UTF-8 text, a tenth of its lines in Greek, Cyrillic or Han.
  "$tools/gen_directory" "$root/examples/RAVELO-D.TXT" "$1" utf8 >"$d/RAVELO-D.TXT"
  "$tools/lib_figures" "$d" import >"$out/lib_utf8"
  "$tools/ptydrive" --exec 7 --dir "$d" --stdout "$work/awk.out" -- \
    awk '{printf "%-80.80s", $0}' RAVELO-D.TXT >"$out/awk_utf8"
  rm -rf "$d" "$work/awk.out"
}
for lines in "${sizes[@]}"; do measure "$lines"; done

timing=""
if [ -x "$build/timing_bench" ]; then
  timing=$(RAVELO_BENCH_RUNS=$runs "$build/timing_bench" 2>/dev/null || true)
fi

# CPU of one key in the library alone, on the headless screen (no terminal, no ncurses).
lib_down=""
lib_pgdn=""
if [ -x "$build/browser_bench" ]; then
  "$build/browser_bench" --benchmark_format=csv 2>/dev/null >"$work/browser" || true
  ms() { awk -F, -v b="\"$1\"" '$1 == b {
    print $4 / ($5 == "ns" ? 1e6 : $5 == "us" ? 1e3 : $5 == "s" ? 1e-3 : 1) }' "$work/browser"; }
  lib_down=$(ms BM_Down)
  lib_pgdn=$(ms BM_PageDown)
fi

small=${sizes[0]}
large=${sizes[1]}
# get SIZE FILE KEY [SCALE]: one figure, divided by SCALE.
get() { awk -v k="$3" -v s="${4:-1}" '$1 == k {print $2 / s}' "$work/$1/$2"; }
# both FILE KEY [SCALE] [PEERFILE PEERKEY]: "ravelo small|peer small|ravelo large|peer large",
# the peer "-" when there is none.
both() {
  local n r p
  for n in "$small" "$large"; do
    r=$(get "$n" "$1" "$2" "${3:-1}")
    p=-
    [ -n "${4:-}" ] && p=$(get "$n" "$4" "$5" "${3:-1}")
    printf '%s|%s' "$r" "$p"
    [ "$n" = "$small" ] && printf '|'
  done
}
# terminal FIGURE: ravelo's and less's figure of the terminal runs at both sizes.
terminal() { both ravelo "$1" 1 less "$1"; }
startup() { awk -v s="$(get "$1" "$2" startup_s)" -v i="$3" 'BEGIN {print (s - i) * 1000}'; }
# quick SIZE: the start with --quick to its first full view (no pause: the delay is not measured).
quick() { awk -v s="$(get "$1" ravelo_quick startup_s)" 'BEGIN {print s * 1000}'; }
anon_mb() { # the more of the two anonymous memory figures of a terminal run, in MB
  awk -v a="$(get "$1" "$2" start_anon_kb)" -v b="$(get "$1" "$2" anon_kb)" \
    'BEGIN {print (a > b ? a : b) / 1024}'
}

# The figures of 311429e at 30,000 lines, which the searches must not be slower than.
before_single=1.07
before_multi=3.46

# figure | unit | ravelo small | peer small | ravelo large | peer large | target small | target
# large | peer's name. A target is "lt N" (below N), "le N" (at most N), "peer F" (at most F
# times the peer), "plus N" (at most the peer's figure plus N) or "-".
rows=$(
  cat <<EOF
CPU while waiting for a key, over $idle s|% of a core|$(terminal idle_cpu_pct)|le 0.05|le 0.05|less waiting
wake-ups a second while waiting for a key|/s|$(terminal idle_wakeups_per_s)|le 2|le 2|less waiting
single search, finds nothing|ms|$(both lib single_ms 1 grep1 wall_ms)|le $before_single|peer 1|grep -i -c, whole process
multi-search, 20 AND + 20 OR terms, finds nothing|ms|$(both lib multi_ms 1 grep40 wall_ms)|le $before_multi|peer 1.5|grep -i -c with 40 -e
ravelo --count --find, finds nothing|ms|$(both find1 wall_ms 1 grep1 wall_ms)|-|peer 1|grep -i -c, whole process
ravelo --count, 20 --all + 20 --any --either, finds nothing|ms|$(both find40 wall_ms 1 grep40 wall_ms)|-|peer 1.5|grep -i -c with 40 -e
anonymous memory (RssAnon) of ravelo --count with the 40 terms|MB|$(both find_memory anon_kb 1024)|le 4|le 4|-
import of the lines into records|ms|$(both lib import_ms 1 awk wall_ms)|peer 1|peer 1|awk printf %-80.80s into a file
import of a UTF-8 text, a tenth of its lines Greek, Cyrillic or Han|ms|$(both lib_utf8 import_ms 1 awk_utf8 wall_ms)|-|peer 2|awk printf %-80.80s into a file
anonymous memory (RssAnon) while browsing, End included|MB|$(anon_mb "$small" ravelo)|$(anon_mb "$small" less)|$(anon_mb "$large" ravelo)|$(anon_mb "$large" less)|le 4|le 4|less
anonymous memory (RssAnon) after both searches, library|MB|$(both lib search_anon_kb 1024)|le 4|le 4|-
anonymous memory (RssAnon) during the import|MB|$(both lib import_anon_kb 1024 awk_memory anon_kb)|le 4|le 4|awk printf into a file
peak memory of the import (VmHWM)|MB|$(both lib import_peak_kb 1024 awk_memory peak_rss_kb)|-|-|awk printf into a file
peak memory of the whole process (VmHWM)|MB|$(both ravelo peak_rss_kb 1024 less peak_rss_kb)|plus 4|-|less
start-up with --quick to the first full view|ms|$(quick "$small")|$(startup "$small" less 0)|$(quick "$large")|$(startup "$large" less 0)|peer 2|peer 2|less, first screen
leaving with Esc, closing curtain included|ms|$(both ravelo quit_ms 1 less quit_ms)|-|-|less q
leaving with Esc, --quick|ms|$(both ravelo_quick quit_ms 1 less quit_ms)|le 20|le 20|less q
leaving with q, --quick|ms|$(both ravelo_quick_q quit_ms 1 less quit_ms)|le 20|le 20|less q
EOF
)

echo
echo "ravelo beside its peers, $(date +%Y-%m-%d), $(nproc) cores ($(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)), medians of $runs runs"
echo
echo "| figure | ravelo, $small lines | peer | ratio | ravelo, $large lines | peer | ratio | target | peer measured |"
echo "|---|---:|---:|---:|---:|---:|---:|---|---|"
printf '%s\n' "$rows" | awk -F'|' '
  function num(x) { return x < 10 ? sprintf("%.3g", x) : sprintf("%.0f", x) }
  function cell(x, unit) { return (x == "-" || x == "") ? "-" : num(x + 0) " " unit }
  function ratio(r, p) { return (p == "-" || p == "" || p + 0 <= 0) ? "-" : sprintf("%.2f", r / p) }
  function label(t, unit,   k) {
    split(t, k, " ")
    if (k[1] == "lt") return "< " k[2] " " unit
    if (k[1] == "le") return "at most " k[2] " " unit
    if (k[1] == "peer") return k[2] == 1 ? "at most the peer" : "at most " k[2] " x the peer"
    if (k[1] == "plus") return "at most the peer + " k[2] " " unit
    return ""
  }
  function met(t, r, p,   k, ok) {
    split(t, k, " ")
    if (k[1] == "lt") ok = r + 0 < k[2] + 0
    else if (k[1] == "le") ok = r + 0 <= k[2] + 0
    else if (k[1] == "peer") ok = p != "-" && r + 0 <= k[2] * p
    else if (k[1] == "plus") ok = p != "-" && r + 0 <= p + k[2]
    return ok ? "met" : "MISSED"
  }
  {
    unit = $2
    if ($7 == "-" && $8 == "-") target = "-"
    else if ($7 == $8) target = label($7, unit) ": " met($7, $3, $4) ", " met($8, $5, $6)
    else {
      target = ""
      if ($7 != "-") target = "small: " label($7, unit) ": " met($7, $3, $4)
      if ($8 != "-") target = target (target == "" ? "" : "; ") "large: " label($8, unit) ": " met($8, $5, $6)
    }
    printf "| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", $1, cell($3, unit), cell($4, unit),
      ratio($3, $4), cell($5, unit), cell($6, unit), ratio($5, $6), target, $9
  }'
if [ -n "$lib_down" ] && [ -n "$lib_pgdn" ]; then
  awk -v d="$lib_down" -v p="$lib_pgdn" 'BEGIN {
    printf "| CPU of one Down, library only (headless screen) | %.3g ms | - | - | - | - | - | < 0.2 ms: %s | - |\n", d, d < 0.2 ? "met" : "MISSED"
    printf "| CPU of one Page Down, library only (headless screen) | %.3g ms | - | - | - | - | - | < 0.2 ms: %s | - |\n", p, p < 0.2 ? "met" : "MISSED" }'
fi
echo

# Start-up and each key on the terminal beside less, with the fastest and slowest runs.
echo "Start-up and each key on the terminal, beside less: medians of $runs runs [fastest-slowest]"
echo
echo "| figure | ravelo, $small lines | less | ratio | ravelo, $large lines | less | ratio | target | less measured |"
echo "|---|---:|---:|---:|---:|---:|---:|---|---|"
# key_row FIGURE UNIT RAVELOKEY LESSKEY TARGET LESSNAME [OFFSET SCALE]: one row. TARGET is "le N"
# or a factor of less's figure; ravelo's figures are scaled by SCALE and OFFSET is taken off them
# (the intro off the start-up).
key_row() {
  local figure=$1 unit=$2 rkey=$3 pkey=$4 target=$5 peer=$6 offset=${7:-0} scale=${8:-1}
  local n line="| $figure |" verdicts=()
  for n in "$small" "$large"; do
    line+=$(awk -v scale="$scale" -v off="$offset" -v unit="$unit" \
      -v r="$(get "$n" ravelo "$rkey")" -v rmin="$(get "$n" ravelo "${rkey}_min")" \
      -v rmax="$(get "$n" ravelo "${rkey}_max")" -v p="$(get "$n" less "$pkey")" \
      -v pmin="$(get "$n" less "${pkey}_min")" -v pmax="$(get "$n" less "${pkey}_max")" '
      function num(x) { return x < 10 ? sprintf("%.3g", x) : sprintf("%.0f", x) }
      BEGIN {
        r = r * scale - off; rmin = rmin * scale - off; rmax = rmax * scale - off
        p *= scale; pmin *= scale; pmax *= scale
        printf " %s %s [%s-%s] | %s %s [%s-%s] | %s |", num(r), unit, num(rmin), num(rmax),
          num(p), unit, num(pmin), num(pmax), (p > 0 ? sprintf("%.2f", r / p) : "-")
      }')
    verdicts+=("$(awk -v r="$(get "$n" ravelo "$rkey")" -v p="$(get "$n" less "$pkey")" \
      -v t="$target" -v scale="$scale" -v off="$offset" '
      BEGIN { r = r * scale - off; p *= scale; split(t, k, " ")
        if (k[1] == "le") print (r <= k[2] ? "met" : "MISSED"); else print (r <= t * p ? "met" : "MISSED") }')")
  done
  case $target in
    le*) target="at most ${target#le } $unit" ;;
    *) target="at most $target x less" ;;
  esac
  echo "$line $target: ${verdicts[0]}, ${verdicts[1]} | $peer |"
}
key_row "start-up to the first full view, minus the 0.85 s intro" ms startup_s startup_s "le 20" \
  "less, first screen" 850 1000
for k in "down Down j" "up Up k" "wheel wheel_notch wheel" "pgdn Page_Down space" "pgup Page_Up b" \
  "end End G" "home Home g"; do
  set -- $k
  key_row "CPU of one ${2/_/ }, whole process" ms "$1_cpu_ms" "$1_cpu_ms" 1.2 "less $3"
done
key_row "CPU of one Down, 2,000 in a row" ms held_down_cpu_ms held_down_cpu_ms 1.2 "less j"
key_row "CPU of one Up, 2,000 in a row" ms held_up_cpu_ms held_up_cpu_ms 1.2 "less k"
for k in "down Down j" "up Up k" "wheel wheel_notch wheel" "pgdn Page_Down space" "pgup Page_Up b" \
  "end End G" "home Home g"; do
  set -- $k
  key_row "bytes to the terminal, one ${2/_/ }" bytes "$1_bytes" "$1_bytes" 1.5 "less $3"
done
key_row "bytes to the terminal, one Down, 2,000 in a row" bytes held_down_bytes held_down_bytes 1.5 \
  "less j"
key_row "bytes to the terminal, one Up, 2,000 in a row" bytes held_up_bytes held_up_bytes 1.5 "less k"
echo
if [ -n "$timing" ]; then
  echo "Delay calibration and Pause 1000 (no peer), medians of $runs runs [fastest-slowest]; loaded: beside one busy loop per core"
  echo
  echo "| figure | idle | loaded | target |"
  echo "|---|---:|---:|---|"
  awk '
    { v[$1] = sprintf("%.3g [%.3g to %.3g]", $2, $3, $4); m[$1] = $2; lo[$1] = $3; hi[$1] = $4 }
    function verdict(ok) { return ok ? "met" : "MISSED" }
    END {
      printf "| calibration time | %s ms | %s ms | at most 10 ms: %s, %s |\n", v["calibration_ms"], v["loaded_calibration_ms"],
        verdict(hi["calibration_ms"] <= 10), verdict(hi["loaded_calibration_ms"] <= 10)
      printf "| calibration error against the rate of 0.2 s counts | %s %% | %s %% | - |\n", v["calibration_error_pct"], v["loaded_calibration_error_pct"]
      printf "| Pause 1000 error | %s %% | %s %% | within 5 %%: %s, %s |\n", v["pause1000_error_pct"], v["loaded_pause1000_error_pct"],
        verdict(lo["pause1000_error_pct"] >= -5 && hi["pause1000_error_pct"] <= 5),
        verdict(lo["loaded_pause1000_error_pct"] >= -5 && hi["loaded_pause1000_error_pct"] <= 5)
    }' <<<"$timing"
  echo
fi
for lines in "${sizes[@]}"; do
  awk -v n="$lines" -v m="$(get "$lines" ravelo mark_s)" -v s="$(get "$lines" ravelo startup_s)" 'BEGIN {
    printf "ravelo at %d lines: first intro frame after %.0f ms (terminal set-up; the delay is measured in the first pause); intro as played %.0f ms.\n", n, m * 1000, (s - m) * 1000 }'
done
echo "Targets: the first verdict for $small lines, the second for $large (small and large name them where they differ)."
echo "Searches and import: ravelo through its library, in process, no terminal; grep and awk as whole processes."
echo "RssAnon on the terminal: the most after the start and after each key; wake-ups: the context switches while waiting."

# The searches at 1,000,000 and 10,000,000 lines beside grep and the read limit: a table of its own.
bash "$root/bench/searches.sh" "$build"
