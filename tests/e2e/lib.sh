# Shared helpers for the end-to-end tests: a private tmux server at 80 x 25 running ravelo.
# Each test script sources this file, then calls start_ravelo and the checks below.
set -euo pipefail

: "${RAVELO_BIN:?RAVELO_BIN must name the built ravelo}"
E2E_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$E2E_ROOT/scripts/skipped.sh"
SOCKET="ravelo-e2e-$$-$RANDOM"
WORK=$(mktemp -d)
export LANG=C.UTF-8 LC_ALL=C.UTF-8

cleanup() {
  tmux -L "$SOCKET" kill-server 2>/dev/null || true
  chmod -R u+w "$WORK" 2>/dev/null || true
  # The pane's shell may still be writing its history into $WORK (its HOME) as it goes.
  rm -rf "$WORK" 2>/dev/null || { sleep 0.3; rm -rf "$WORK"; }
}
trap cleanup EXIT

tm() { tmux -L "$SOCKET" "$@"; }

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen:" >&2
  tm capture-pane -p -t e2e >&2 2>/dev/null || true
  exit 1
}

# Starts a shell in an 80 x 25 pane inside $WORK (or the folder given); ravelo is run from it with
# run_ravelo so that its exit status shows on the screen afterwards.
start_shell() {
  local dir=${1:-$WORK} cols=${2:-80} rows=${3:-25}
  local term=tmux-256color
  infocmp "$term" >/dev/null 2>&1 || term=screen-256color
  tm -f /dev/null new-session -d -s e2e -x "$cols" -y "$rows" -c "$dir" \
    "env -i HOME=$WORK HISTFILE=/dev/null PATH=/usr/bin:/bin TERM=$term LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile"
  tm set -g escape-time 0
  tm set -g default-terminal "$term"
  tm set -g status off
  tm resize-window -t e2e -x "$cols" -y "$rows" 2>/dev/null || true
  wait_for '^\$' 5
}

# run_line COMMAND: runs a shell command line in the pane, its exit status shown afterwards as
# "rc=N". The previous run's status line must be gone first, or a wait for "rc=" could match it.
run_line() {
  tm send-keys -t e2e "clear" Enter
  wait_gone '^rc=' 5
  tm send-keys -t e2e "clear; $1; echo \"rc=\$?\"" Enter
}

run_ravelo() { run_line "'$RAVELO_BIN' $*"; }

screen() { tm capture-pane -p -t e2e; }
screen_colours() { tm capture-pane -p -e -t e2e; }

# wait_for REGEX [SECONDS]: polls the pane until a line matches.
wait_for() {
  local re=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    screen | grep -Eq -- "$re" && return 0
    sleep 0.05
  done
  fail "timed out waiting for /$re/"
}

# wait_gone REGEX [SECONDS]
wait_gone() {
  local re=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    screen | grep -Eq -- "$re" || return 0
    sleep 0.05
  done
  fail "timed out waiting for /$re/ to go"
}

keys() { tm send-keys -t e2e "$@"; }

# Row N (1-based) of the pane as plain text.
row() { screen | sed -n "${1}p"; }

# Copies the bundled sample directory into the work folder.
with_sample() { cp "$E2E_ROOT/examples/RAVELO-D.TXT" "$WORK/RAVELO-D.TXT"; }

# The PID of the running ravelo, if any.
# The PID of the ravelo that runs in the pane (of session e2e, or the one given): the process
# under the pane's shell, a few levels down at most (a script, strace), whose program is
# $RAVELO_BIN. Nothing when none runs there.
ravelo_pid() {
  local bin p next level list
  bin=$(readlink -f "$RAVELO_BIN")
  list=$(tm display-message -p -t "${1:-e2e}" '#{pane_pid}' 2>/dev/null) || return 0
  for level in 1 2 3 4; do
    next=
    for p in $list; do
      if [ "$(readlink "/proc/$p/exe" 2>/dev/null)" = "$bin" ]; then
        echo "$p"
        return 0
      fi
      next+=" $(cat /proc/"$p"/task/*/children 2>/dev/null || true)"
    done
    list=$next
  done
}

# The line counter at the left of row 24: the record number on the view's bottom row.
counter() { row 24 | awk '{print $1}'; }

# wait_counter N [SECONDS]: polls until the counter shows N (5 seconds unless given).
wait_counter() {
  local i limit=${2:-5}
  for ((i = 0; i < limit * 20; i++)); do
    [ "$(counter)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "the counter is $(counter), not $1"
}

# press KEY N: sends one key and waits until the counter shows N.
press() {
  keys "$1"
  wait_counter "$2"
}

# multi_search_or TERM: F5, the OR search for one term, and Enter to start it.
multi_search_or() {
  keys F5
  wait_for 'Multi-SEARCH:' 5
  keys 1
  wait_for 'OR: Enter text strings' 5
  keys -l "$1"
  keys Enter
  keys Enter
}

# The number of lines of the directory text in the work folder (each ends with a CR).
text_lines() { tr -cd '\r' <"$WORK/RAVELO-D.TXT" | wc -c; }

# The sample directory, a shell, and ravelo started on it up to its first full view.
browse_sample() {
  with_sample
  start_shell
  run_ravelo
  wait_for '\[Esc\] EXIT' 10
}
