#!/usr/bin/env bash
# Builds ravelo at two revisions and runs both side by side in tmux over one key script on the
# bundled sample, comparing the screens (capture-pane -p -e) byte for byte after each step:
#   bash scripts/compare-screens.sh OLD_REV [NEW_REV]     (NEW_REV: this checkout's HEAD)
# Each step waits until both screens are quiet: two captures 200 ms apart agree. The clock on
# row 25 ticks on its own, so its time is masked before any two captures are compared.
# Under TERM=xterm-256color (bce) a blank that one side erases and the other writes can look
# alike and still differ here, in its foreground or in where capture-pane ends the row.
# Exit status 0 when every step is the same, 1 when one differs, 2 on a failure to run.
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 OLD_REV [NEW_REV]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
old_rev=$(git -C "$root" rev-parse --short "$1^{commit}")
new_rev=$(git -C "$root" rev-parse --short "${2:-HEAD}^{commit}")
tmp=$(mktemp -d)
sockets=()

# shellcheck disable=SC2317  # run by the trap
cleanup() {
  local s
  for s in "${sockets[@]}"; do tmux -S "$s" kill-server 2>/dev/null || true; done
  git -C "$root" worktree remove --force "$tmp/src-old" 2>/dev/null || true
  git -C "$root" worktree remove --force "$tmp/src-new" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

build() { # build NAME REV
  echo "building $1 ($2)"
  git -C "$root" worktree add --detach -q "$tmp/src-$1" "$2"
  if ! cmake -S "$tmp/src-$1" -B "$tmp/build-$1" -DCMAKE_BUILD_TYPE=Release -DRAVELO_TESTS=OFF \
    >"$tmp/build-$1.log" 2>&1 || ! cmake --build "$tmp/build-$1" -j4 >>"$tmp/build-$1.log" 2>&1; then
    cat "$tmp/build-$1.log" >&2
    exit 2
  fi
}
build old "$old_rev"
build new "$new_rev"
printf 'set -g status off\nset -g escape-time 0\n' >"$tmp/tmux.conf"

# The socket of the server that runs one side of the current pass, gone with $tmp.
sock() { echo "$tmp/$1-$pass.socket"; }

capture() { # capture SIDE: the screen with its colours, the clock masked
  tmux -S "$(sock "$1")" capture-pane -p -e -t s | sed '25s/[0-9][0-9]:[0-9][0-9]:[0-9][0-9]/hh:mm:ss/'
}

# settle SIDE [REGEX | !REGEX]: waits until the screen is quiet and (does not) show REGEX, and
# keeps it in $tmp/SIDE.screen (taken at once: a message stays only a second).
settle() {
  local a b i plain
  for ((i = 0; i < 100; i++)); do
    a=$(capture "$1")
    sleep 0.2
    b=$(capture "$1")
    [ "$a" = "$b" ] || continue
    echo "$b" >"$tmp/$1.screen"
    # shellcheck disable=SC2001  # the colours' escapes go by a regular expression
    plain=$(sed $'s/\e\\[[0-9;]*m//g' <<<"$b")
    case ${2:-} in
      '') return 0 ;;
      !*) grep -Eq -- "${2#!}" <<<"$plain" || return 0 ;;
      *) grep -Eq -- "$2" <<<"$plain" && return 0 ;;
    esac
  done
  echo "$1 ($pass): timed out waiting for a quiet screen ${2:+matching $2}" >&2
  cat -v <<<"$b" >&2
  exit 2
}

# step NAME ITEM...: an item /REGEX/ (or /!REGEX/) waits for it on both screens, =TEXT types the
# text, anything else is a tmux key name. Keys go only to a quiet screen: a redraw drops type-ahead.
step() {
  local name=$1 item quiet=no side diffs
  shift
  for item in "$@"; do
    if [[ $item == /*/ ]]; then
      item=${item#/} && item=${item%/}
      for side in old new; do settle "$side" "$item"; done
      quiet=yes
      continue
    fi
    if [ $quiet = no ]; then for side in old new; do settle "$side"; done; fi
    quiet=no
    for side in old new; do
      if [[ $item == =* ]]; then
        tmux -S "$(sock "$side")" send-keys -t s -l "${item#=}"
      else
        tmux -S "$(sock "$side")" send-keys -t s "$item"
      fi
    done
  done
  if [ $quiet = no ]; then for side in old new; do settle "$side"; done; fi
  diffs=$(diff <(cat -v "$tmp/old.screen" | nl -ba -w2) <(cat -v "$tmp/new.screen" | nl -ba -w2) |
    sed -n 's/^</  old/p; s/^>/  new/p') || true
  if [ -z "$diffs" ]; then
    echo "$pass $name: same"
  else
    echo "$pass $name: differs"
    echo "$diffs"
    status=1
  fi
}

# The date is drawn in even seconds only, and a multi-search blanks it until the next one.
date='/day +[0-9]+ [A-Za-z]+ [0-9]{4}/'
status=0
for term in tmux-256color xterm-256color; do
  [ "$term" = xterm-256color ] || infocmp "$term" >/dev/null 2>&1 || term=screen-256color
  pass=$term
  for side in old new; do
    mkdir -p "$tmp/$pass-$side"
    cp "$root/examples/RAVELO-D.TXT" "$tmp/$pass-$side/"
    sockets+=("$(sock "$side")")
    tmux -S "$(sock "$side")" -f "$tmp/tmux.conf" new-session -d -s s -x 80 -y 25 \
      -c "$tmp/$pass-$side" "env -i HOME=$tmp PATH=/usr/bin:/bin TERM=$term LANG=C.UTF-8 \
      sh -c '$tmp/build-$side/ravelo; echo rc=\$?; exec sleep 3600'"
  done
  step "first view" "$date"
  step "Down" Down
  step "Up" Up
  step "Page Down x3" PageDown PageDown PageDown
  step "Page Up" PageUp
  step "End" End
  step "Home" Home
  step "F1 help" F1 '/When Done/'
  step "help Down Down PageDown Up" Down Down PageDown Up
  step "help PageUp Esc End h" PageUp Escape End h
  step "help PageDown to the end" PageDown PageDown PageDown PageDown PageDown PageDown PageDown \
    PageDown PageDown PageDown PageDown PageDown PageDown PageDown PageDown PageDown
  step "help Enter" Enter '/!When Done/'
  step "F2 hydrology" F2 '/SEARCH:/' =hydrology Enter
  step "Enter next hit" Enter
  step "F2 zzqq: not found" F2 '/SEARCH:/' =zzqq Enter '/not found/'
  step "after not found" '/!not found/'
  step "F5 menu" F5 '/Multi-SEARCH:/'
  step "F5 3 AND hydrology OR statistics" 3 '/AND: Enter/' =hydrology Enter Enter \
    '/OR: Enter/' =statistics Enter Enter "$date"
  step "Enter next entry" Enter "$date"
  step "F5 4 AND quillmouth OR gauge" F5 '/Multi-SEARCH:/' 4 '/AND: Enter/' =quillmouth Enter \
    Enter '/OR: Enter/' =gauge Enter Enter "$date"
  step "F10 notice" F10 '/APPENDING TEXT/'
  step "after F10" '/!APPENDING TEXT/'
  step "Esc" Escape '/^rc=/'
  if cmp -s "$tmp/$pass-old/OUTPUT" "$tmp/$pass-new/OUTPUT"; then
    echo "$pass OUTPUT: same"
  else
    echo "$pass OUTPUT: differs"
    status=1
  fi
done
exit $status
