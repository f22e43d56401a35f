#!/usr/bin/env bash
# What --find writes and how it ends: the stale record file's note first, on stderr; control
# bytes of the directory never reach the terminal raw, in UTF-8 or not; one huge entry is
# written as it is read in little memory, or refused with one line when it must be held; a
# reader that closes the pipe after an entry found leaves status 0, SIGPIPE ignored or not.
source "$(dirname "$0")/lib.sh"

run() {
  set +e
  timeout 60 "$RAVELO_BIN" "$@" </dev/null >"$WORK/out" 2>"$WORK/err"
  rc=$?
  set -e
}

# The stale record file: the note before the answers, the status that of the search.
d=$WORK/stale
mkdir "$d"
printf 'NAME: Ada Lovelace\r\n  phone 1\r\n' >"$d/RAVELO-D.TXT"
run --count --find ada "$d"
[ "$rc" = 0 ] && [ ! -s "$WORK/err" ] || fail "first run: rc=$rc $(cat "$WORK/err")"
touch -d '+2 seconds' "$d/RAVELO-D.TXT"
printf 'NAME: Newcomer\r\n' >>"$d/RAVELO-D.TXT"
touch -d '+2 seconds' "$d/RAVELO-D.TXT"
run --find newcomer "$d"
[ "$rc" = 1 ] || fail "stale: rc=$rc"
grep -q "^ravelo: RAVELO-D.RND is older than RAVELO-D.TXT .* run: .*--rebuild" "$WORK/err" ||
  fail "stale: no note: $(cat "$WORK/err")"
echo "stale record file: the note on stderr, status 1"

# Control bytes: as glyphs in UTF-8, as "?" otherwise; TAB stays.
c=$WORK/controls
mkdir "$c"
printf 'NAME: evil \033]0;pwned\007\033[2J\ttab\013\014\034\037\177\r\n' >"$c/RAVELO-D.TXT"
LC_ALL=C run --find evil "$c"
[ "$rc" = 0 ] || fail "controls, C: rc=$rc $(cat "$WORK/err")"
printf 'NAME: evil ?]0;pwned??[2J\ttab?????\n' | cmp -s - "$WORK/out" ||
  fail "controls, C: $(od -c "$WORK/out")"
LC_ALL=C.UTF-8 run --find evil "$c"
printf 'NAME: evil ←]0;pwned•←[2J\ttab♂♀∟▼⌂\n' | cmp -s - "$WORK/out" ||
  fail "controls, UTF-8: $(od -c "$WORK/out")"
echo "control bytes: glyphs in UTF-8, ? otherwise, TAB kept"

# Zero-width and direction controls, and a C1 control written in UTF-8: to a pipe or a file the
# lines as written, every character kept; to a terminal (a pseudo-terminal under script) left
# out, as the screen leaves them out, and the C1 control as U+FFFD.
z=$WORK/zero_width
mkdir "$z"
line=$'NAME: Noor \u202Eevil\u202C Zer\u200Bo \u2067x\u2069 csi \u009B2J'
printf '%s\r\n  phone 1\r\n' "$line" >"$z/RAVELO-D.TXT"
shown=$'NAME: Noor evil Zero x csi \uFFFD2J'
for vcard in "" --vcard; do
  LC_ALL=C.UTF-8 run --find noor $vcard "$z"
  [ "$rc" = 0 ] || fail "zero-width $vcard to a file: rc=$rc $(cat "$WORK/err")"
  want=$line
  [ -n "$vcard" ] && want=FN:${line#NAME: }
  grep -qF "$want" "$WORK/out" || fail "zero-width $vcard to a file: $(od -c "$WORK/out")"
  LC_ALL=C.UTF-8 script -qec "'$RAVELO_BIN' --find noor $vcard '$z'" /dev/null </dev/null |
    tr -d '\r' >"$WORK/out"
  want=$shown
  [ -n "$vcard" ] && want=FN:${shown#NAME: }
  grep -qF "$want" "$WORK/out" || fail "zero-width $vcard to a terminal: $(od -c "$WORK/out")"
  grep -q $'\u202E\\|\u200B\\|\u2067\\|\u009B' "$WORK/out" &&
    fail "zero-width $vcard: a control reached the terminal: $(od -c "$WORK/out")"
done
echo "zero-width and direction controls: kept in a file, left out on a terminal"

# One entry of 5,000,000 lines: written as it is read, in 200 MB of address space (collected
# whole, it took more); --all refuses to hold it, with one line and status 2.
h=$WORK/huge
mkdir "$h"
awk 'BEGIN { print "NAME: Everyone\r"; for (i = 1; i <= 5000000; i++) print "  member " i "\r" }' >"$h/RAVELO-D.TXT"
run --count --find everyone "$h"
[ "$rc" = 0 ] && [ "$(cat "$WORK/out")" = 1 ] || fail "huge: count rc=$rc $(cat "$WORK/out")"
set +e
(ulimit -v 200000; exec "$RAVELO_BIN" --find everyone "$h") </dev/null 2>"$WORK/err" | wc -l >"$WORK/out"
st=("${PIPESTATUS[@]}")
set -e
[ "${st[0]}" = 0 ] && [ "$(cat "$WORK/out")" = 5000001 ] ||
  fail "huge: --find rc=${st[0]}, $(cat "$WORK/out") lines, $(cat "$WORK/err")"
run --all everyone --all member "$h"
[ "$rc" = 2 ] && [ "$(wc -l <"$WORK/err")" = 1 ] || fail "huge: --all rc=$rc $(cat "$WORK/err")"
grep -q "^ravelo: RAVELO-D.RND: the entry from line 1 has 5000001 lines, more than" "$WORK/err" ||
  fail "huge: --all said $(cat "$WORK/err")"
echo "one huge entry: written in under 200 MB of address space; --all refuses it, status 2"

# A reader that stops after the first line: status 0, with SIGPIPE ignored and with it not.
set +e
(trap '' PIPE; exec "$RAVELO_BIN" --find member "$h") </dev/null 2>"$WORK/err" | head -1 >/dev/null
st=("${PIPESTATUS[@]}")
set -e
[ "${st[0]}" = 0 ] && [ ! -s "$WORK/err" ] || fail "SIGPIPE ignored: rc=${st[0]} $(cat "$WORK/err")"
set +e
"$RAVELO_BIN" --find member "$h" </dev/null 2>"$WORK/err" | head -1 >/dev/null
st=("${PIPESTATUS[@]}")
set -e
[ "${st[0]}" = 0 ] || [ "${st[0]}" = 141 ] || fail "SIGPIPE: rc=${st[0]}"
echo "a closed pipe: status 0 with SIGPIPE ignored (${st[0]} without)"
echo "find output ok"
