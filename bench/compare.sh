#!/usr/bin/env bash
# ravelo beside the programs a user would pick instead (less, grep, awk), on one generated
# directory of 30,000 lines, every program on a pseudo-terminal of 80 x 25 in the same run.
# Prints one Markdown table: ravelo's figure, the peer's, their ratio (ravelo / peer) and the
# target. Medians of RAVELO_BENCH_RUNS runs (5).
#
#   bash bench/compare.sh            builds into build-bench (Release) first
#   cmake --build B --target bench   the same on build B, already built
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RAVELO_BENCH_RUNS:-5}
lines=30000
idle=4

# Install only what is missing.
missing=()
command -v less >/dev/null || missing+=(less)
command -v grep >/dev/null || missing+=(grep)
command -v awk >/dev/null || missing+=(mawk)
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
  cmake --build "$build" -j "$jobs" --target ravelo ptydrive gen_directory lib_figures >/dev/null
  for optional in timing_bench browser_bench; do
    cmake --build "$build" -j "$jobs" --target "$optional" >/dev/null 2>&1 || true
  done
fi
tools=$build/bench

work=$(mktemp -d "${TMPDIR:-/tmp}/ravelo-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/dir"
"$tools/gen_directory" "$root/examples/RAVELO-D.TXT" "$lines" >"$work/dir/RAVELO-D.TXT"

echo "Measuring: ravelo and less on the terminal ($runs runs each), then the searches and the import..." >&2

# The same keys for both: three Downs, three Page Downs, one End. ravelo's run starts from its
# record file, built by the warm-up run; its clock ticks once a second, so each key is sent just
# after a tick.
ravelo_keys=(--key down=ti:kcud1 --key down=ti:kcud1 --key down=ti:kcud1
             --key pgdn=ti:knp --key pgdn=ti:knp --key pgdn=ti:knp --key end=ti:kend)
less_keys=(--key down=j --key down=j --key down=j
           --key "pgdn= " --key "pgdn= " --key "pgdn= " --key end=G)
"$tools/ptydrive" --dir "$work/dir" --ready '[Esc] EXIT' --mark '░' --tick-sync --idle "$idle" \
  --runs "$runs" --warmup 1 "${ravelo_keys[@]}" --quit '\e' -- "$build/ravelo" >"$work/ravelo"
env -u LESSOPEN -u LESSCLOSE LESSHISTFILE=- \
  "$tools/ptydrive" --dir "$work/dir" --ready 'RAVELO-D.TXT' --idle "$idle" \
  --runs "$runs" --warmup 1 "${less_keys[@]}" --quit q -- less RAVELO-D.TXT >"$work/less"

"$tools/lib_figures" "$work/dir" >"$work/lib"
single_text=$(awk '$1 == "single_text" {print $2}' "$work/lib")
terms=()
for t in $(awk '$1 == "terms" {$1 = ""; print}' "$work/lib"); do terms+=(-e "$t"); done
"$tools/ptydrive" --exec 21 --dir "$work/dir" -- grep -i -c "$single_text" RAVELO-D.TXT \
  >"$work/grep1"
"$tools/ptydrive" --exec 21 --dir "$work/dir" -- grep -i -c "${terms[@]}" RAVELO-D.TXT \
  >"$work/grep40"
"$tools/ptydrive" --exec 7 --dir "$work/dir" --stdout "$work/awk.out" -- \
  awk '{printf "%-80.80s", $0}' RAVELO-D.TXT >"$work/awk"

calibration=""
if [ -x "$build/timing_bench" ]; then
  calibration=$("$build/timing_bench" 2>/dev/null | sed -n 's/.*calibration: median \([0-9.]*\) s.*/\1/p' || true)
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

get() { awk -v k="$2" '$1 == k {print $2}' "$work/$1"; }

# figure, ravelo, peer, unit, target (ravelo must stay below it; empty: none), peer's name
rows=$(
  cat <<EOF
start-up to the first full view, minus the 0.85 s intro|$(awk -v s="$(get ravelo startup_s)" 'BEGIN {print (s - 0.85) * 1000}')|$(awk -v s="$(get less startup_s)" 'BEGIN {print s * 1000}')|ms||less, first screen
CPU while waiting for a key|$(get ravelo idle_cpu_pct)|$(get less idle_cpu_pct)|% of a core|1|less waiting
bytes to the terminal, one Down|$(get ravelo down_bytes)|$(get less down_bytes)|bytes|600|less j
bytes to the terminal, one Page Down|$(get ravelo pgdn_bytes)|$(get less pgdn_bytes)|bytes||less space
bytes to the terminal, one End|$(get ravelo end_bytes)|$(get less end_bytes)|bytes||less G
CPU of one Down with the redraw, whole process|$(get ravelo down_cpu_ms)|$(get less down_cpu_ms)|ms||less j
CPU of one Page Down with the redraw, whole process|$(get ravelo pgdn_cpu_ms)|$(get less pgdn_cpu_ms)|ms||less space
single search, finds nothing|$(get lib single_ms)|$(get grep1 wall_ms)|ms|5|grep -i -c, whole process
multi-search, 20 AND + 20 OR terms, finds nothing|$(get lib multi_ms)|$(get grep40 wall_ms)|ms|20|grep -i -c with 40 -e
import of the $lines lines into records|$(get lib import_ms)|$(get awk wall_ms)|ms|peer|awk printf %-80.80s into a file
peak memory|$(awk -v k="$(get ravelo peak_rss_kb)" 'BEGIN {print k / 1024}')|$(awk -v k="$(get less peak_rss_kb)" 'BEGIN {print k / 1024}')|MB|16|less
EOF
)

echo
echo "ravelo beside its peers, $(date +%Y-%m-%d), $(nproc) cores ($(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)), medians of $runs runs"
echo
echo "| figure | ravelo | peer | ratio | target | peer measured |"
echo "|---|---:|---:|---:|---|---|"
printf '%s\n' "$rows" | awk -F'|' '
  function num(x) { return x < 10 ? sprintf("%.3g", x) : sprintf("%.0f", x) }
  {
    r = $2 + 0; p = $3 + 0
    ratio = p > 0 ? sprintf("%.2f", r / p) : "-"
    if ($5 == "") target = "-"
    else if ($5 == "peer") target = (r <= p ? "at most the peer: met" : "at most the peer: MISSED")
    else target = sprintf("< %s %s: %s", $5, $4, r < $5 ? "met" : "MISSED")
    printf "| %s | %s %s | %s %s | %s | %s | %s |\n", $1, num(r), $4, num(p), $4, ratio, target, $6
  }'
if [ -n "$lib_down" ] && [ -n "$lib_pgdn" ]; then
  awk -v d="$lib_down" -v p="$lib_pgdn" 'BEGIN {
    printf "| CPU of one Down, library only (headless screen) | %.3g ms | - | - | < 0.2 ms: %s | - |\n", d, d < 0.2 ? "met" : "MISSED"
    printf "| CPU of one Page Down, library only (headless screen) | %.3g ms | - | - | < 0.2 ms: %s | - |\n", p, p < 0.2 ? "met" : "MISSED" }'
fi
if [ -n "$calibration" ]; then
  awk -v c="$calibration" 'BEGIN {
    printf "| delay calibration (no peer) | %.3g s | - | - | < 0.25 s: %s | - |\n", c, c < 0.25 ? "met" : "MISSED" }'
fi
echo
awk -v m="$(get ravelo mark_s)" -v s="$(get ravelo startup_s)" 'BEGIN {
  printf "ravelo: first intro frame after %.0f ms (calibration and terminal set-up); intro as played %.0f ms.\n", m * 1000, (s - m) * 1000 }'
echo "Searches and import: ravelo through its library, in process, no terminal; grep and awk as whole processes."
