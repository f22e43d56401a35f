#!/usr/bin/env bash
# A folder name that holds escape sequences never reaches the terminal raw: the line on stderr for
# a folder that cannot be browsed, and the stale-file note after Esc, show it escaped, so the
# window keeps its title and its screen.
source "$(dirname "$0")/lib.sh"

name=$(printf 'x\e]2;PWNED\a\e[2J')
shown='x\e]2;PWNED\x07\e[2J'
raw_controls() { LC_ALL=C grep -q "$(printf '[\001-\010\013-\037\177]')" "$1"; }

# A folder that does not exist: one line on stderr, status 2.
status=0
"$RAVELO_BIN" "$WORK/$name" 2>"$WORK/err" || status=$?
[ "$status" -eq 2 ] || fail "missing folder: status $status"
raw_controls "$WORK/err" && fail "missing folder: control bytes on stderr: $(od -c "$WORK/err")"
grep -qF "cannot browse '$WORK/$shown': no such folder" "$WORK/err" ||
  fail "missing folder: $(cat "$WORK/err")"
echo "missing folder: $(cat "$WORK/err")"

# The stale note after Esc, on the terminal the program gives back.
mkdir "$WORK/$name"
cp "$E2E_ROOT/examples/RAVELO-D.TXT" "$WORK/$name/"
cat >"$WORK/go" <<END
#!/bin/sh
cd '$WORK' && exec '$RAVELO_BIN' "\$(printf 'x\\033]2;PWNED\\007\\033[2J')"
END
start_shell
run_line "sh '$WORK/go'"
wait_for '\[Esc\] EXIT' 10
keys Escape
wait_for '^rc=0$' 10
touch -d '+1 hour' "$WORK/$name/RAVELO-D.TXT"
run_line "sh '$WORK/go' 2>'$WORK/note'"
wait_for '\[Esc\] EXIT' 10
keys Escape
wait_for '^rc=0$' 10
raw_controls "$WORK/note" && fail "stale note: control bytes on stderr: $(od -c "$WORK/note")"
grep -qF -- "--rebuild \$'$shown'" "$WORK/note" || fail "stale note: $(cat "$WORK/note")"
# Shown on the terminal too: the window keeps its title.
run_line "sh '$WORK/go'"
wait_for '\[Esc\] EXIT' 10
keys Escape
wait_for '^rc=0$' 10
screen | tr -d '\n' | grep -qF "$shown" || fail "stale note not on the screen"
[ "$(tm display -p -t e2e '#{pane_title}')" != PWNED ] || fail "the window was retitled"
echo "stale note: $(cat "$WORK/note")"
echo "names ok"
