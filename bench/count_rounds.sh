#!/usr/bin/env bash
# ravelo --count as a whole process, two builds beside grep -F, rg and ugrep, in rounds that
# alternate them all, on directories of the comparison's generator (RAVELO_SEARCH_SIZES, default
# "1000000 10000000"): a term in no entry, one in a single entry, a term in every entry, the terms
# a user types (20 --all, 20 --any) and the same with --either. Each round times each side
# RAVELO_BENCH_RUNS times (3) and keeps its median; the table gives the median of the rounds'
# medians (RAVELO_ROUNDS, 3) [fastest-slowest round], and each build's ratio to the best peer.
#
# RAVELO_COUNT_DIRS names a folder where each size's directory is made once and kept for the next
# run (the 10M one takes a while to make); without it they are made and removed here.
#
#   bash bench/count_rounds.sh BEFORE AFTER     builds with RAVELO_BENCH=ON (AFTER's tools are used)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
before=$(cd "${1:?usage: count_rounds.sh BEFORE AFTER}" && pwd)
after=$(cd "${2:?usage: count_rounds.sh BEFORE AFTER}" && pwd)
tools=$after/bench
runs=${RAVELO_BENCH_RUNS:-3}
rounds=${RAVELO_ROUNDS:-3}
read -r -a sizes <<<"${RAVELO_SEARCH_SIZES:-1000000 10000000}"
for p in grep rg ugrep; do command -v "$p" >/dev/null || { echo "$p is missing" >&2; exit 2; }; done

work=$(mktemp -d "${TMPDIR:-/tmp}/ravelo-count-rounds.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The same terms as bench/searches.sh's user row.
user_ands=(name: address: telephone e-mail example.org education: duties: research: teaching:
           department phd hydrology statistics "+00 555" of the "," college tutor professor)
user_ors=(hydrology physics letterforms botany statistics geography history mathematics
          economics typography gardening weather linguistics optics cartography acoustics tides
          fog dew maps)
user=() peer_user=()
for t in "${user_ands[@]}"; do user+=(--all "$t"); peer_user+=(-e "$t"); done
for t in "${user_ors[@]}"; do user+=(--any "$t"); peer_user+=(-e "$t"); done

# time_ms DIR CMD...: the median wall time of RAVELO_BENCH_RUNS runs in DIR.
time_ms() {
  local dir=$1
  shift
  "$tools/ptydrive" --exec "$runs" --dir "$dir" --stdout "$work/out" -- "$@" |
    awk '$1 == "wall_ms" {print $2}'
}

# The rows: a name, ravelo's arguments, the peers' patterns.
names=(absent one every user either)
ravelo_args() {
  case $1 in
    absent) echo --count --find zyzzyva ;;
    one) echo --count --find atmospheric ;;
    every) echo --count --find telephone ;;
  esac
}
peer_args() {
  case $1 in
    absent) echo zyzzyva ;;
    one) echo atmospheric ;;
    every) echo telephone ;;
  esac
}

for n in "${sizes[@]}"; do
  if [ -n "${RAVELO_COUNT_DIRS:-}" ]; then
    d=$RAVELO_COUNT_DIRS/$n
  else
    d=$work/dir
    rm -rf "$d"
  fi
  if [ ! -s "$d/RAVELO-D.RND" ]; then
    mkdir -p "$d"
    "$tools/gen_directory" "$root/examples/RAVELO-D.TXT" "$n" >"$d/RAVELO-D.TXT"
  fi
  "$after/ravelo" --count --find zqzqzq "$d" >/dev/null || true  # the import, keys and index
  # BEFORE reads a directory of its own, the same files linked, with an index of its own: builds
  # of two layouts of the index would each make it again at every run in one directory.
  b=$d.before
  mkdir -p "$b"
  for f in RAVELO-D.TXT RAVELO-D.RND RAVELO-D.KEY; do ln -f "$d/$f" "$b/$f"; done
  [ -e "$b/RAVELO-D.IDX" ] || cp "$d/RAVELO-D.IDX" "$b/RAVELO-D.IDX"
  "$before/ravelo" --count --find zqzqzq "$b" >/dev/null || true
  # Both must count the same.
  for args in "--count --find telephone" "--count ${user[*]@Q}" "--count ${user[*]@Q} --either"; do
    eval "set -- $args"
    [ "$("$before/ravelo" "$@" "$b")" = "$("$after/ravelo" "$@" "$d")" ] ||
      { echo "the two builds count differently: $args" >&2; exit 1; }
  done
  echo "count rounds at $n lines ($rounds rounds of $runs runs)..." >&2
  for ((r = 1; r <= rounds; r++)); do
    for name in "${names[@]}"; do
      case $name in
        user) rargs=("${user[@]}") pargs=("${peer_user[@]}") ;;
        either) rargs=("${user[@]}" --either) pargs=("${peer_user[@]}") ;;
        *) read -r -a rargs <<<"$(ravelo_args "$name")"; pargs=(-e "$(peer_args "$name")") ;;
      esac
      [ "$name" = user ] || [ "$name" = either ] && rargs=(--count "${rargs[@]}")
      echo "$n $name before $(time_ms "$b" "$before/ravelo" "${rargs[@]}")" >>"$work/times"
      echo "$n $name after $(time_ms "$d" "$after/ravelo" "${rargs[@]}")" >>"$work/times"
      echo "$n $name grep $(time_ms "$d" grep -F -i -c "${pargs[@]}" RAVELO-D.TXT)" >>"$work/times"
      echo "$n $name rg $(time_ms "$d" rg -F -i -c --no-config "${pargs[@]}" RAVELO-D.TXT)" >>"$work/times"
      echo "$n $name ugrep $(time_ms "$d" ugrep -F -i -c "${pargs[@]}" RAVELO-D.TXT)" >>"$work/times"
    done
  done
  [ -n "${RAVELO_COUNT_DIRS:-}" ] || rm -rf "$d" "$b"
done

echo
echo "ravelo --count, two builds beside grep -F, rg and ugrep, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); median of $rounds rounds' medians of $runs runs [fastest-slowest round]"
echo
echo "| search | lines | before | after | grep -F | rg | ugrep | before ÷ best | after ÷ best |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
awk '
  { key = $1 " " $2 " " $3; v[key, ++c[key]] = $4; seen[$1 " " $2] = 1; if (!($1 " " $2 in order)) { order[$1 " " $2] = ++o; row[o] = $1 " " $2 } }
  function med(key,   n, i, j, t, a) {
    n = c[key]; for (i = 1; i <= n; i++) a[i] = v[key, i]
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    lo[key] = a[1]; hi[key] = a[n]
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function cell(key, m) { m = med(key); return sprintf("%.1f ms [%.1f-%.1f]", m, lo[key], hi[key]) }
  END {
    label["absent"] = "--count --find zyzzyva (no entry)"
    label["one"] = "--count --find atmospheric (one entry)"
    label["every"] = "--count --find telephone (every entry)"
    label["user"] = "--count, a user'"'"'s 20 --all and 20 --any"
    label["either"] = "--count, the same with --either"
    for (k = 1; k <= o; k++) {
      split(row[k], f, " "); n = f[1]; name = f[2]
      b = med(n " " name " before"); a = med(n " " name " after")
      g = med(n " " name " grep"); r = med(n " " name " rg"); u = med(n " " name " ugrep")
      best = g; if (r < best) best = r; if (u < best) best = u
      printf "| %s | %d | %s | %s | %s | %s | %s | %.2f | %.2f |\n", label[name], n,
        cell(n " " name " before"), cell(n " " name " after"), cell(n " " name " grep"),
        cell(n " " name " rg"), cell(n " " name " ugrep"), b / best, a / best
    }
  }' "$work/times"
