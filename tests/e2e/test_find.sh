#!/usr/bin/env bash
# ravelo --find, --all, --any from the shell, without a terminal: the first run imports silently,
# the entries found are the ones an independent awk reading of the text finds, pipes into head,
# wc and cmp work, the exit statuses are grep's, LANG=C gives the code page 437 bytes, a FIFO
# for the text reads as no text, and another user's link is refused with its message, status 2.
source "$(dirname "$0")/lib.sh"

# run ARGS...: ravelo without a terminal; its output in $WORK/out, stderr in $WORK/err, status in rc.
run() {
  set +e
  timeout 20 "$RAVELO_BIN" "$@" </dev/null >"$WORK/out" 2>"$WORK/err"
  rc=$?
  set -e
}
expect_rc() { [ "$rc" = "$1" ] || fail "$2: status $rc, not $1; stderr: $(cat "$WORK/err")"; }
# The entries of the text (its CR LF lines) that hold REGEX (awk's, case-insensitive via tolower),
# each line without trailing blanks and ended by LF: what --find must print.
awk_entries() {
  awk -v want="$1" '
    { sub(/\r$/, ""); sub(/ +$/, "") }
    /NAME:/ && n > 0 { flush() }
    { block[++n] = $0; if (index(tolower($0), want)) hit = 1 }
    END { flush() }
    function flush(  i) { if (hit) for (i = 1; i <= n; i++) print block[i]; n = 0; hit = 0 }
  ' "$2"
}

dir=$WORK/staff
mkdir "$dir"
cp "$E2E_ROOT/examples/RAVELO-D.TXT" "$dir/"

# First run: the record file is built, silently, and nothing else is made.
run --find hydrology "$dir"
expect_rc 0 "first run"
[ ! -s "$WORK/err" ] || fail "the first run said: $(cat "$WORK/err")"
[ "$(ls "$dir")" = "$(printf 'RAVELO-D.IDX\nRAVELO-D.KEY\nRAVELO-D.RND\nRAVELO-D.TXT')" ] || fail "folder holds: $(ls "$dir")"
awk_entries hydrology "$dir/RAVELO-D.TXT" >"$WORK/want"
[ -s "$WORK/want" ] || fail "the awk reading found nothing"
cmp "$WORK/out" "$WORK/want" || fail "--find hydrology differs from the text's entries:
$(diff "$WORK/out" "$WORK/want" | head)"

# Case does not matter, and the entries are the same from the record file as from the import.
"$RAVELO_BIN" --find HYDROLOGY "$dir" </dev/null | cmp - "$WORK/want" || fail "HYDROLOGY differs"

# --count and wc: the number of entries, and of their lines.
run --count --find name: "$dir"
expect_rc 0 "--count"
[ "$(cat "$WORK/out")" = "$(grep -c 'NAME:' "$dir/RAVELO-D.TXT")" ] || fail "count $(cat "$WORK/out")"
lines=$("$RAVELO_BIN" --find hydrology "$dir" </dev/null | wc -l)
[ "$lines" = "$(wc -l <"$WORK/want")" ] || fail "wc -l gives $lines"

# The terms: every AND term in the same entry, in any of its lines; --count agrees with the
# entries printed.
run --all hydrology --all professor --count "$dir"
expect_rc 0 "--all --count"
count=$(cat "$WORK/out")
[ "$count" -gt 0 ] || fail "--all found no entry"
run --all hydrology --all professor "$dir"
[ "$(grep -c '^NAME:' "$WORK/out")" = "$count" ] || fail "--all printed other entries than --count"
grep -qi professor "$WORK/out" || fail "--all printed no professor"
run --any zyzzyva --any hydrology "$dir"
cmp "$WORK/out" "$WORK/want" || fail "--any with one term that occurs differs from --find"

# Nothing found: status 1, nothing printed; --count prints 0.
run --find zyzzyva "$dir"
expect_rc 1 "nothing found"
[ ! -s "$WORK/out" ] || fail "printed for nothing found"
run --count --all hydrology --all zyzzyva "$dir"
expect_rc 1 "--count of nothing"
[ "$(cat "$WORK/out")" = 0 ] || fail "--count of nothing printed $(cat "$WORK/out")"
run --find "$(printf 'x%.0s' {1..81})" "$dir"
expect_rc 1 "a text longer than a record"

# Usage errors: status 2, a message, nothing printed.
for args in "--find ''" "--find x --all y" "--either --all x" "--all ''" "--count" "--find"; do
  eval "run $args '$dir'"
  expect_rc 2 "ravelo $args"
  grep -q '^ravelo: ' "$WORK/err" || fail "ravelo $args: no message"
  [ ! -s "$WORK/out" ] || fail "ravelo $args printed"
done
run --all x $(for i in $(seq 21); do printf -- '--all t%s ' "$i"; done) "$dir"
expect_rc 2 "21 AND terms"

# A folder without the text: its message, status 2, the folder left empty.
mkdir "$WORK/empty"
run --find x "$WORK/empty"
expect_rc 2 "no text"
grep -qx "ravelo: no RAVELO-D.TXT in $WORK/empty" "$WORK/err" || fail "no text: $(cat "$WORK/err")"
[ -z "$(ls -A "$WORK/empty")" ] || fail "the empty folder got: $(ls -A "$WORK/empty")"
run --find x "$WORK/missing"
expect_rc 2 "missing folder"

# A reader that closes early: head gets the first line, ravelo ends quietly (status 0 or SIGPIPE).
big=$WORK/big
mkdir "$big"
for i in $(seq 4000); do printf 'NAME: Person %s\r\n  room %s\r\n\r\n' "$i" "$i"; done >"$big/RAVELO-D.TXT"
set +e
first=$("$RAVELO_BIN" --find person "$big" </dev/null 2>"$WORK/err" | head -n 1)
status=${PIPESTATUS[0]}
set -e
[ "$first" = "NAME: Person 1" ] || fail "head -n 1 got '$first'"
[ "$status" = 0 ] || [ "$status" = 141 ] || fail "status $status after head closed the pipe"
[ ! -s "$WORK/err" ] || fail "message after head closed the pipe: $(cat "$WORK/err")"
[ "$(ls "$big")" = "$(printf 'RAVELO-D.IDX\nRAVELO-D.KEY\nRAVELO-D.RND\nRAVELO-D.TXT')" ] || fail "big folder holds: $(ls -A "$big")"

# UTF-8 text: MULLER and a typed MÜLLER find "José Müller", Greek typed finds its romanized
# form, an emoji nothing; UTF-8 out in a UTF-8 locale, the record's code page 437 bytes under
# LANG=C.
u=$WORK/utf8
mkdir "$u"
{
  for i in $(seq 30); do printf 'NAME: Person %s\n  room %s\n\n' "$i" "$i"; done
  printf 'NAME: José Müller\n  Straße 5   \n\n'
  printf 'NAME: Δημήτρης Παπαδόπουλος\n\n'
  for i in $(seq 31 60); do printf 'NAME: Person %s\n  room %s\n\n' "$i" "$i"; done
} >"$u/RAVELO-D.TXT"
run --find MULLER "$u"
expect_rc 0 "MULLER"
printf 'NAME: José Müller\n  Straße 5\n\n' | cmp - "$WORK/out" || fail "UTF-8 output differs: $(od -c "$WORK/out")"
run --find Παπαδόπουλος "$u"
expect_rc 0 "typed Greek"
grep -qx 'NAME: Δημήτρης Παπαδόπουλος' "$WORK/out" || fail "typed Greek: $(cat "$WORK/out")"
run --find 😀 "$u"
expect_rc 1 "an emoji matches nothing"
LANG=C LC_ALL=C run --find MÜLLER "$u"
expect_rc 0 "MÜLLER under LANG=C"
printf 'NAME: Jos\202 M\201ller\n  Stra\341e 5\n\n' | cmp - "$WORK/out" ||
  fail "LANG=C output differs: $(od -c "$WORK/out")"

# A FIFO in place of the text, without a writer: read as an empty text at once, as the screen does;
# status 2, one line, the FIFO left as it was and nothing made.
f=$WORK/fifo
mkdir "$f"
mkfifo "$f/RAVELO-D.TXT"
run --find x "$f"
expect_rc 2 "FIFO"
grep -qx "ravelo: RAVELO-D.TXT in $f is empty" "$WORK/err" || fail "FIFO: $(cat "$WORK/err")"
[ "$(ls "$f")" = RAVELO-D.TXT ] && [ -p "$f/RAVELO-D.TXT" ] || fail "FIFO folder holds: $(ls -l "$f")"

# Another user's link in a world-writable folder: the screen's refusal, on stderr, status 2.
if [ "$(id -u)" -eq 0 ]; then
  chmod 711 "$WORK"
  shared=$WORK/shared
  mkdir -m 1777 "$shared"
  cp "$E2E_ROOT/examples/RAVELO-D.TXT" "$shared/"
  "$RAVELO_BIN" --count --find x "$dir" >/dev/null </dev/null || true
  cp "$dir/RAVELO-D.RND" "$WORK/real.rnd"
  ln -s "$WORK/real.rnd" "$shared/RAVELO-D.RND"
  chown -h nobody "$shared/RAVELO-D.RND"
  run --find hydrology "$shared"
  expect_rc 2 "another user's link"
  grep -q "another user's link RAVELO-D.RND" "$WORK/err" || fail "link: $(cat "$WORK/err")"
  [ ! -s "$WORK/out" ] || fail "link: printed"
fi
echo "find ok"
