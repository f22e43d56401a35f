#!/usr/bin/env bash
# Builds ravelo and starts it on the bundled sample directory, in a working folder of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
if ! command -v cmake >/dev/null || ! [ -e /usr/include/ncursesw/curses.h ]; then
  bash "$root/scripts/install-deps.sh"
fi
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$jobs" --target ravelo >/dev/null
work="$root/run"
mkdir -p "$work"
[ -e "$work/RAVELO-D.TXT" ] || cp "$root/examples/RAVELO-D.TXT" "$work/RAVELO-D.TXT"
cd "$work"
exec "$root/build/ravelo" "$@"
