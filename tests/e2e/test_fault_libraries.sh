#!/usr/bin/env bash
# The libraries loaded on demand: a count of an ASCII text starts with neither ncursesw nor ICU
# loaded; an ICU that cannot be loaded is said, with the terminal given back and nothing made,
# where a text needs it, and is never missed where none does.
source "$(dirname "$0")/lib.sh"

with_sample
"$RAVELO_BIN" --count --find zyzzyva "$WORK" >/dev/null || true  # the import, once
LD_DEBUG=files LD_DEBUG_OUTPUT="$WORK/loads" "$RAVELO_BIN" --count --find professor "$WORK" \
  >"$WORK/count" || fail "--count failed"
[ "$(cat "$WORK/count")" -gt 0 ] || fail "--count found nothing"
loaded=$(grep -h 'dynamically loaded' "$WORK"/loads.* || true)
[ -z "$loaded" ] || fail "--count of an ASCII text loaded: $loaded"

# A library of that name that is no library.
broken=$WORK/broken-lib
mkdir "$broken"
icu=$(readelf -d "$RAVELO_BIN" 2>/dev/null | grep -c 'libicuuc' || true)
[ "$icu" -eq 0 ] || fail "libicuuc is loaded at every start"
soname=$(ldconfig -p | sed -n 's/^\t\(libicuuc\.so\.[0-9]*\) (.*/\1/p' | head -1)
[ -n "$soname" ] || fail "no libicuuc found by ldconfig"
echo "not a library" >"$broken/$soname"
LD_LIBRARY_PATH=$broken "$RAVELO_BIN" --count --find professor "$WORK" >"$WORK/count2" ||
  fail "--count of an ASCII text needed ICU"
cmp -s "$WORK/count" "$WORK/count2" || fail "--count gave another answer without ICU"

utf=$WORK/utf
mkdir "$utf"
printf 'NAME: Иван Петров\r\nADDRESS: Москва\r\n' >"$utf/RAVELO-D.TXT"
status=0
LD_LIBRARY_PATH=$broken "$RAVELO_BIN" --find ivan "$utf" >"$WORK/out" 2>"$WORK/err" || status=$?
[ "$status" -eq 2 ] || fail "--find without ICU: status $status"
grep -q "^ravelo: cannot load $soname: " "$WORK/err" || fail "no message: $(cat "$WORK/err")"
[ "$(ls -A "$utf")" = RAVELO-D.TXT ] || fail "left behind: $(ls -A "$utf")"

# On the screen: the message is what the terminal is left with, in its own modes.
start_shell
run_line "cd '$utf' && LD_LIBRARY_PATH='$broken' '$RAVELO_BIN' --quick"
wait_for 'rc=2' 10
shows "cannot load $soname" || fail "message not on the screen"
[ "$(ls -A "$utf")" = RAVELO-D.TXT ] || fail "left behind: $(ls -A "$utf")"
tm send-keys -t e2e "clear; stty -a | grep -o ' icanon'" Enter
wait_for '^ icanon$' 5
echo "fault_libraries ok"
