#!/usr/bin/env bash
# Builds ravelo and starts it on the bundled sample directory, in a working folder of its own
# (run/ in the clone), or on the folder given: scripts/run.sh [--rebuild] [FOLDER].
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
if ! command -v cmake >/dev/null || ! [ -e /usr/include/ncursesw/curses.h ]; then
  bash "$root/scripts/install-deps.sh"
fi

echo "run.sh: building ravelo in $root/build"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$log" 2>&1 || {
  cat "$log" >&2
  exit 1
}
# The build's own progress lines, one over the other on a terminal; the whole log on a failure.
progress() {
  local line
  while IFS= read -r line; do
    case $line in
      '['*'%]'*)
        if [ -t 1 ]; then printf '\r\033[K%s' "${line:0:79}"; else echo "$line"; fi
        ;;
    esac
  done
  if [ -t 1 ]; then printf '\r\033[K'; fi
}
if ! cmake --build "$root/build" -j "$jobs" --target ravelo 2>&1 | tee -a "$log" | progress; then
  echo "run.sh: the build failed:" >&2
  cat "$log" >&2
  exit 1
fi

folder=""
for a in "$@"; do
  case $a in -*) ;; *) folder=$a ;; esac
done
# The command that rebuilds the record file is this script's, not ravelo's, which is on no PATH.
rebuild="bash $0 --rebuild"
[ -n "$folder" ] && rebuild+=" $(printf '%q' "$folder")"
if [ -z "$folder" ]; then
  folder="$root/run"
  mkdir -p "$folder"
  if [ ! -e "$folder/RAVELO-D.TXT" ]; then
    cp "$root/examples/RAVELO-D.TXT" "$folder/RAVELO-D.TXT"
    echo "run.sh: copied the sample directory $root/examples/RAVELO-D.TXT to $folder/RAVELO-D.TXT"
  fi
  set -- "$@" "$folder"
fi
echo "run.sh: working folder $folder (RAVELO-D.TXT, RAVELO-D.RND and OUTPUT are there)"
[ -t 1 ] && sleep 1
# ravelo's note that the record file is older than the text names the command to run: this one.
tell_rebuild() {
  local line marker="; to use them, run: "
  while IFS= read -r line; do
    case $line in *"$marker"*) line="${line%%"$marker"*}$marker$rebuild" ;; esac
    printf '%s\n' "$line"
  done
}
# Only standard error goes through the filter: ravelo keeps the terminal on its input and output.
set +e
{ "$root/build/ravelo" "$@" 2>&1 1>&3 3>&- | tell_rebuild >&2; } 3>&1
exit "${PIPESTATUS[0]}"
