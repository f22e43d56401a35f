# Shared helpers for the end-to-end tests: a tmux server on a socket of the test's own, at 80 x 25,
# and a temporary folder of its own, so that tests run side by side (run.sh); waits for what the
# screen, a file or a process shows. Each test script sources this file, then calls start_shell
# (or browse_sample) and the checks below.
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
# A signal (the runner's time limit, Ctrl-C) ends the script through its EXIT trap, so that no
# tmux server or folder is left behind.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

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

# How much longer than asked every wait below may take: a busy machine slows the program and
# tmux, and a wait that holds returns at once anyway. A wait's limit is no test of speed; a test
# that measures time says so and runs alone (see run.sh).
E2E_PATIENCE=${RAVELO_E2E_PATIENCE:-3}

# poll_until SECONDS COMMAND...: polls COMMAND until it succeeds; false after SECONDS (times the
# patience). wait_until WHAT SECONDS COMMAND...: the same, failing with "timed out waiting for
# WHAT".
poll_until() {
  local deadline
  deadline=$(($(date +%s%N) + $(nanoseconds "$(patient "$1")")))
  shift
  until "$@"; do
    [ "$(date +%s%N)" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
wait_until() {
  local what=$1 limit=$2
  shift 2
  poll_until "$limit" "$@" || fail "timed out after $(patient "$limit") s waiting for $what"
}

# patient SECONDS: the seconds times the patience; nanoseconds SECONDS: as a whole number.
patient() { awk -v s="$1" -v p="$E2E_PATIENCE" 'BEGIN { print s * p }'; }
nanoseconds() { awk -v s="$1" 'BEGIN { printf "%.0f", s * 1000000000 }'; }

shows() { screen | grep -Eq -- "$1"; }
shows_not() { ! screen | grep -Eq -- "$1"; }

# wait_for REGEX [SECONDS]: polls the pane until a line matches (10 seconds unless given).
wait_for() { wait_until "/$1/ on the screen" "${2:-10}" shows "$1"; }

# wait_gone REGEX [SECONDS]: polls the pane until no line matches.
wait_gone() { wait_until "/$1/ to leave the screen" "${2:-10}" shows_not "$1"; }

# wait_row N REGEX [SECONDS]: polls until row N (1-based) matches.
row_matches() { row "$1" | grep -Eq -- "$2"; }
row_is() { [ "$(row "$1")" = "$2" ]; }
wait_row() { wait_until "/$2/ on row $1" "${3:-10}" row_matches "$1" "$2"; }

# wait_still [QUIET] [SECONDS]: waits until the view (rows 1 to 24: row 25 holds the ticking
# clock) has not changed for QUIET seconds (0.3 unless given). For a screen that must settle when
# no text tells that it has; a wait for what the screen shows is better where there is one.
wait_still() {
  local quiet_ns limit last now since deadline
  quiet_ns=$(nanoseconds "${1:-0.3}")
  limit=$(patient "${2:-10}")
  deadline=$(($(date +%s%N) + $(nanoseconds "$limit")))
  last=$(screen | sed -n 1,24p)
  since=$(date +%s%N)
  while :; do
    sleep 0.05
    now=$(screen | sed -n 1,24p)
    if [ "$now" != "$last" ]; then
      last=$now
      since=$(date +%s%N)
    elif [ $(($(date +%s%N) - since)) -ge "$quiet_ns" ]; then
      return 0
    fi
    [ "$(date +%s%N)" -lt "$deadline" ] ||
      fail "timed out after $limit s waiting for the screen to stop changing"
  done
}

# wait_file FILE [REGEX] [SECONDS]: waits until FILE exists and is not empty, or, with REGEX, until
# a line of it matches.
file_holds() { [ -s "$1" ] && { [ -z "$2" ] || grep -Eq -- "$2" "$1"; }; }
wait_file() {
  local what="$1 to hold something"
  [ -n "${2:-}" ] && what="a line /$2/ in $1"
  wait_until "$what" "${3:-10}" file_holds "$1" "${2:-}"
}

keys() { tm send-keys -t e2e "$@"; }

# silence SECONDS: the keyboard says nothing for that long, as a person between two keys. Part of
# what a test types (a sequence cut off, a key held back), never a wait for the program: those
# wait for what the screen or a file shows.
silence() { sleep "$1"; }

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

# process_ended PID: true once no process PID runs (for wait_until).
process_ended() { ! kill -0 "$1" 2>/dev/null; }

# Stopping a program at a chosen moment instead of racing it: strace delivers SIGSTOP to it right
# after its Nth call of a system call, and writes "stopped by SIGSTOP" to a log once it stands
# still; kill -CONT lets it go on. can_trace: strace is there and may trace here.
can_trace() { command -v strace >/dev/null && strace -qq -o /dev/null true 2>/dev/null; }
# stop_at CALL N LOG: the command prefix that does it.
stop_at() { echo "strace -f -qq -o '$3' -e trace=$1 -e inject=$1:signal=SIGSTOP:when=$2"; }
# wait_stopped LOG [SECONDS]
wait_stopped() { wait_file "$1" 'stopped by SIGSTOP' "${2:-30}"; }

# The line counter at the left of row 24: the record number on the view's bottom row.
counter() { row 24 | awk '{print $1}'; }

# wait_counter N [SECONDS]: polls until the counter shows N (5 seconds unless given).
counter_is() { [ "$(counter)" = "$1" ]; }
wait_counter() { wait_until "the counter to show $1" "${2:-5}" counter_is "$1"; }

# wait_counter_not N [SECONDS]: polls until the counter shows something else than N.
counter_is_not() { [ "$(counter)" != "$1" ]; }
wait_counter_not() { wait_until "the counter to leave $1" "${2:-5}" counter_is_not "$1"; }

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
