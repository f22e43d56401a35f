#!/usr/bin/env bash
# The searches beside the best peers of the day, grep -F, ripgrep and ugrep, all in one run, on
# directories of 1,000,000 and 10,000,000 lines of the comparison's generator (RAVELO_SEARCH_SIZES
# changes that; "100000000" once is about 17 GB of disk, built and removed here):
# - ravelo on a pseudo-terminal, from the key that starts the scan to the not-found message, beside
#   each peer counting the lines that hold the same texts (-F -i -c, one -e per term, its count
#   written to a file: on /dev/null grep stops at the first match);
# - ravelo --count as a whole process, as the peers are timed: a term in no entry, one in a single
#   entry, a term in every entry, and the terms a user types (20 --all, 20 --any);
# - the searches in process beside the limit of reading the record file with a memchr;
# - the room the search keys and their index take beside the text.
# Medians of RAVELO_BENCH_RUNS runs (5) with the fastest and slowest in brackets, and ravelo's
# ratio to each peer and to the best of them. compare.sh runs it last.
#
#   bash bench/searches.sh BUILD      BUILD: a build with RAVELO_BENCH=ON, its tools built
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: searches.sh BUILD}" && pwd)
tools=$build/bench
runs=${RAVELO_BENCH_RUNS:-5}
read -r -a sizes <<<"${RAVELO_SEARCH_SIZES:-1000000 10000000}"
peers=(grep rg ugrep)

missing=()
command -v rg >/dev/null || missing+=(ripgrep)
command -v ugrep >/dev/null || missing+=(ugrep)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/ravelo-searches.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The keys that set each search up, and the Enter that starts its scan: the single search's text;
# AND/OR with 20 AND and 20 OR terms (each list ends by itself after its 20th term); AND with the
# two terms of each worst case, ended by an empty line; AND with one term no entry holds.
ands="" ors=""
for k in $(seq -w 1 20); do ands+="zqand$k\\r"; done
for k in $(seq -w 1 19); do ors+="zqor$k\\r"; done
ravelo_keys=(--key "single_set=szyzzyva" --key 'single=\r' --answer 'single=not found'
             --key "multi_set=m4${ands}${ors}zqor20" --key 'multi=\r' --answer 'multi=not found'
             --key 'worst_set=m2telephone:\rzq\r' --key 'worst=\r' --answer 'worst=not found'
             --key 'worst_rev_set=m2zqzqzqzqzqzq\rte\r' --key 'worst_rev=\r'
             --answer 'worst_rev=not found'
             --key 'absent_set=m2zyzzyva\r' --key 'absent=\r' --answer 'absent=not found')

# The terms a user types: 20 AND terms that most entries hold (labels, the telephone, a degree)
# and 20 OR subjects; no entry holds every AND term, so the count reads the whole directory.
user_ands=(name: address: telephone e-mail example.org education: duties: research: teaching:
           department phd hydrology statistics "+00 555" of the "," college tutor professor)
user_ors=(hydrology physics letterforms botany statistics geography history mathematics
          economics typography gardening weather linguistics optics cartography acoustics tides
          fog dew maps)

# peer NAME OUT TERM...: NAME counting the lines that hold any of the terms, RAVELO_BENCH_RUNS
# whole processes.
peer() {
  local name=$1 out=$2 t args=()
  shift 2
  for t in "$@"; do args+=(-e "$t"); done
  case $name in
    grep) set -- grep -F -i -c ;;
    rg) set -- rg -F -i -c --no-config ;;
    ugrep) set -- ugrep -F -i -c ;;
  esac
  "$tools/ptydrive" --exec "$runs" --dir "$d" --stdout "$work/peer.out" -- \
    "$@" "${args[@]}" RAVELO-D.TXT >"$out"
}

measure() {
  local out=$work/$1 p t name terms
  d=$work/$1/dir
  mkdir -p "$d"
  "$tools/gen_directory" "$root/examples/RAVELO-D.TXT" "$1" >"$d/RAVELO-D.TXT"
  echo "Searches at $1 lines: in process, the peers, then ravelo on the terminal ($runs runs each)..." >&2
  RAVELO_SEARCH_RUNS=$runs "$tools/search_figures" "$d" >"$out/lib"  # builds RAVELO-D.RND too
  for name in multi worst worst_rev; do
    read -r -a terms <<<"$(awk -v k="terms_$name" '$1 == k {$1 = ""; print}' "$out/lib")"
    for p in "${peers[@]}"; do peer "$p" "$out/${p}_$name" "${terms[@]}"; done
  done
  for p in "${peers[@]}"; do
    peer "$p" "$out/${p}_single" zyzzyva
    peer "$p" "$out/${p}_rare" atmospheric
    peer "$p" "$out/${p}_every" telephone
    peer "$p" "$out/${p}_user" "${user_ands[@]}" "${user_ors[@]}"
  done
  local user=()
  for t in "${user_ands[@]}"; do user+=(--all "$t"); done
  for t in "${user_ors[@]}"; do user+=(--any "$t"); done
  "$tools/ptydrive" --exec "$runs" --dir "$d" --stdout "$work/peer.out" -- \
    "$build/ravelo" --count --find zyzzyva >"$out/count_single"
  "$tools/ptydrive" --exec "$runs" --dir "$d" --stdout "$work/peer.out" -- \
    "$build/ravelo" --count --find atmospheric >"$out/count_rare"
  "$tools/ptydrive" --exec "$runs" --dir "$d" --stdout "$work/peer.out" -- \
    "$build/ravelo" --count --find telephone >"$out/count_every"
  "$tools/ptydrive" --exec "$runs" --dir "$d" --stdout "$work/peer.out" -- \
    "$build/ravelo" --count "${user[@]}" >"$out/count_user"
  "$tools/ptydrive" --exec "$runs" --dir "$d" --stdout "$work/peer.out" -- \
    "$build/ravelo" --count "${user[@]}" --either >"$out/count_either"
  "$tools/ptydrive" --dir "$d" --ready '[Esc] EXIT' --idle 0 --runs "$runs" --warmup 1 \
    "${ravelo_keys[@]}" --quit '\e' -- "$build/ravelo" >"$out/ravelo"
  # The room the import's files take beside the text.
  for f in TXT KEY IDX; do
    echo "bytes_$f $(stat -c %s "$d/RAVELO-D.$f" 2>/dev/null || echo 0)"
  done >"$out/disk"
  rm -rf "$d" "$work/peer.out"
}
for lines in "${sizes[@]}"; do measure "$lines"; done

# get FILE KEY: one figure of one size's file ($n).
get() { awk -v k="$2" '$1 == k {print $2}' "$work/$n/$1"; }
# row LABEL FILE KEY PEERKEY TARGET: one line per size of "label|lines|ravelo|rmin|rmax|then for
# each peer: figure|min|max|target" for the table below. The peers' figures are in
# PEER_PEERKEY files under the key wall_ms.
row() {
  local label=$1 file=$2 key=$3 pkey=$4 target=$5 n p line
  for n in "${sizes[@]}"; do
    line="$label|$n|$(get "$file" "$key")|$(get "$file" "${key}_min")|$(get "$file" "${key}_max")"
    for p in "${peers[@]}"; do
      line+="|$(get "${p}_$pkey" wall_ms)|$(get "${p}_$pkey" wall_ms_min)|$(get "${p}_$pkey" wall_ms_max)"
    done
    echo "$line|$target"
  done
}
rows=$(
  row "single search, key to message" ravelo single_answer_ms single "best 0.2"
  row "multi-search, 20 AND + 20 OR terms sharing their first letters, key to message" \
    ravelo multi_answer_ms multi "best 0.5"
  row "multi-search: AND telephone: (every entry) and zq (none), key to message" \
    ravelo worst_answer_ms worst "rg 1.0"
  row "multi-search: AND zqzqzqzqzqzq (none) and te (most lines), key to message" \
    ravelo worst_rev_answer_ms worst_rev "rg 1.0"
  row "multi-search: AND zyzzyva (no entry), key to message" ravelo absent_answer_ms single "best 0.2"
  row "ravelo --count --find zyzzyva (no entry), whole process" count_single wall_ms single "best 0.2"
  row "ravelo --count --find atmospheric (one entry), whole process" count_rare wall_ms rare "best 0.2"
  row "ravelo --count --find telephone (every entry), whole process" count_every wall_ms every "best 0.5"
  row "ravelo --count, a user's 20 --all and 20 --any terms, whole process" count_user wall_ms user "best 0.5"
  row "ravelo --count, the same terms with --either, whole process" count_either wall_ms user "best 0.5"
)

echo
echo "ravelo's searches beside grep -F, rg and ugrep, $(date +%Y-%m-%d), $(nproc) cores, medians of $runs runs [fastest-slowest]"
echo
echo "| search | lines | ravelo | grep -F | rg | ugrep | ÷ grep -F | ÷ rg | ÷ ugrep | ÷ best | target |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|"
printf '%s\n' "$rows" | awk -F'|' '
  function ms(x, lo, hi) { return sprintf("%.1f ms [%.1f-%.1f]", x, lo, hi) }
  function ratio(r, p) { return p > 0 ? sprintf("%.2f", r / p) : "-" }
  {
    r = $3; g = $6; rg = $9; u = $12
    best = g; if (rg < best) best = rg; if (u < best) best = u
    split($15, t, " ")
    peer = t[1] == "rg" ? rg : best
    ok = peer > 0 && r <= t[2] * peer
    target = "at most " t[2] " x " (t[1] == "rg" ? "rg" : "the best peer") ": " (ok ? "met" : "MISSED")
    printf "| %s | %d | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", $1, $2, ms($3, $4, $5),
      ms($6, $7, $8), ms($9, $10, $11), ms($12, $13, $14), ratio(r, g), ratio(r, rg), ratio(r, u),
      ratio(r, best), target
  }'
echo

lrows=$(
  for name in single multi worst worst_rev; do
    for n in "${sizes[@]}"; do
      echo "$name|$n|$(get lib "${name}_ms")|$(get lib "${name}_ms_min")|$(get lib "${name}_ms_max")|$(get lib limit_ms)|$(get lib limit_ms_min)|$(get lib limit_ms_max)"
    done
  done
)
echo "The same searches in process, beside reading the record file with a memchr (one thread), medians of $runs runs [fastest-slowest]"
echo
echo "| search | lines | ravelo | read limit | ratio |"
echo "|---|---:|---:|---:|---:|"
printf '%s\n' "$lrows" | awk -F'|' '
  function ms(x, lo, hi) { return sprintf("%.1f ms [%.1f-%.1f]", x, lo, hi) }
  { printf "| %s | %d | %s | %s | %.2f |\n", $1, $2, ms($3, $4, $5), ms($6, $7, $8), ($6 > 0 ? $3 / $6 : 0) }'
echo
echo "The index beside the text it covers:"
echo
echo "| lines | RAVELO-D.TXT | RAVELO-D.KEY | RAVELO-D.IDX | index ÷ text |"
echo "|---:|---:|---:|---:|---:|"
for n in "${sizes[@]}"; do
  t=$(get disk bytes_TXT) k=$(get disk bytes_KEY) i=$(get disk bytes_IDX)
  awk -v n="$n" -v t="$t" -v k="$k" -v i="$i" 'BEGIN {
    printf "| %d | %.1f MB | %.1f MB | %.1f MB | %.2f |\n", n, t / 1e6, k / 1e6, i / 1e6, (t > 0 ? i / t : 0) }'
done
echo
echo "Key to message: from the Enter that starts the scan to the first byte of the not-found message, ravelo on a pseudo-terminal of 80 x 25. The peers count the lines holding any of the texts (-F -i -c) as whole processes; ravelo --count counts entries."
