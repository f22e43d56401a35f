#!/usr/bin/env bash
# The files kept beside the record file (RAVELO-D.UTF, RAVELO-D.KEY, RAVELO-D.IDX) when another
# user put them in a folder that everyone may write (mode 1777): "nobody" is the attacker, a user
# of no privilege the victim, who cannot replace the attacker's files there. Garbage, links and a
# sealed file that names the victim's record file are never used: the first start's import reads
# the files it made, which have no name; later starts import nothing again (the record file stays
# the same file), show and search the records romanized, and say once on stderr which names are
# held. The attacker's files and the link's target are left as they were.
source "$(dirname "$0")/lib.sh"

victim_name=ravelo-e2e
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
  skipped companions "needs root and setpriv for the two users"
  exit 0
fi
if ! id "$victim_name" >/dev/null 2>&1 &&
  ! useradd --system --no-create-home --shell /usr/sbin/nologin "$victim_name" 2>/dev/null; then
  skipped companions "cannot add the user $victim_name"
  exit 0
fi
nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
victim="setpriv --reuid=$victim_name --regid=$(id -g "$victim_name") --clear-groups"
chmod 711 "$WORK"
mkdir -m 700 "$WORK/private"
printf 'the victim'"'"'s own file\n' >"$WORK/private/secret"
secret_sum=$(md5sum <"$WORK/private/secret")

# fresh: a shared folder with the directory's text, readable by all.
fresh() {
  shared=$WORK/shared.$1
  mkdir -m 1777 "$shared"
  printf 'NAME: Григорий Кудряшов\r\n  Москва\r\nNAME: Other\r\n' >"$shared/RAVELO-D.TXT"
  chmod 644 "$shared/RAVELO-D.TXT"
}
# found: the victim's --find москва twice. The first start imports and finds the entry as written,
# with status 0 and nothing on stderr; the second imports nothing, finds it romanized and names
# the files held on stderr, once.
found() {
  set +e
  (cd "$shared" && $victim "$RAVELO_BIN" --find москва) >"$WORK/out" 2>"$WORK/err"
  rc=$?
  set -e
  [ "$rc" = 0 ] && [ ! -s "$WORK/err" ] || fail "$1, first start: rc=$rc $(cat "$WORK/err")"
  [ "$(head -n 1 "$WORK/out")" = "NAME: Григорий Кудряшов" ] ||
    fail "$1, first start: $(cat "$WORK/out")"
  local records
  records=$(stat -c %i "$shared/RAVELO-D.RND")
  set +e
  (cd "$shared" && $victim "$RAVELO_BIN" --find москва) >"$WORK/out" 2>"$WORK/err"
  rc=$?
  set -e
  [ "$rc" = 0 ] || fail "$1, second start: rc=$rc $(cat "$WORK/err")"
  [ "$(head -n 1 "$WORK/out")" = "NAME: Grigorij Kudrasov" ] ||
    fail "$1, second start: $(cat "$WORK/out")"
  [ "$(wc -l <"$WORK/err")" = 1 ] &&
    grep -q "another user's files hold the names RAVELO-D.UTF and RAVELO-D.KEY in the current folder, which ravelo may not replace" "$WORK/err" ||
    fail "$1, second start: stderr $(cat "$WORK/err")"
  [ "$(stat -c %i "$shared/RAVELO-D.RND")" = "$records" ] || fail "$1: the second start imported again"
}
owners() { stat -c '%U %s %N' "$shared/RAVELO-D.UTF" "$shared/RAVELO-D.KEY"; }

# Garbage files of the attacker's.
fresh garbage
nobody sh -c "echo garbage >'$shared/RAVELO-D.UTF'; echo garbage >'$shared/RAVELO-D.KEY'"
before=$(owners)
found "the attacker's garbage"
[ "$(owners)" = "$before" ] || fail "the attacker's files changed: $(owners)"
echo "the attacker's garbage companions: not used, no import after the first, the entry found"

# Links of the attacker's, to a device and to the victim's own file: refused by the folder's
# rules, as a record file's would be, but the records need no companion: browsed without them.
fresh links
nobody ln -s /dev/zero "$shared/RAVELO-D.UTF"
nobody ln -s "$WORK/private/secret" "$shared/RAVELO-D.KEY"
found "the attacker's links"
[ "$(md5sum <"$WORK/private/secret")" = "$secret_sum" ] || fail "the victim's file changed"
[ -c /dev/zero ] && [ -L "$shared/RAVELO-D.UTF" ] || fail "the link or its target changed"
echo "the attacker's companion links: not followed, no import after the first, the entry found"

# A sealed text as written that names the victim's record file, owned by the attacker (here made
# so by chown, as a forgery would be): its lines are not shown, and the text, changed beside it no
# newer than the record file, is not imported again, since its companions could not take their
# names: the records are shown romanized, and on leaving the held names are said once.
fresh sealed
(cd "$shared" && $victim "$RAVELO_BIN" --count --find kudryashov) >/dev/null
chown nobody "$shared/RAVELO-D.UTF" "$shared/RAVELO-D.KEY"
printf 'NAME: Иван Петров\r\n  Москва\r\nNAME: Other\r\n' >"$shared/RAVELO-D.TXT"
touch -d '-1 hour' "$shared/RAVELO-D.TXT"
records=$(stat -c %i "$shared/RAVELO-D.RND")
start_shell "$shared"
run_line "$victim '$RAVELO_BIN' --quick"
wait_for '\[Esc\] EXIT' 10
row 1 | grep -q '^NAME: Grigorij Kudrasov *$' || fail "row 1 is not the romanized record: $(row 1)"
screen | grep -q 'Кудряшов' && fail "the forged line is shown"
keys Escape
wait_for '^rc=0$' 10
screen | grep -q "ravelo: another user's files hold the names RAVELO-D.UTF and RAVELO-D.KEY" ||
  fail "the held names are not said on leaving"
[ "$(stat -c %U "$shared/RAVELO-D.UTF")" = nobody ] || fail "the attacker's file was replaced"
[ "$(stat -c %i "$shared/RAVELO-D.RND")" = "$records" ] || fail "the start imported again"
echo "a sealed companion of another user's: not used, the records shown romanized, said on leaving"

# An index whose name another user's file holds (garbage of the attacker's, put there after the
# victim's import): it cannot be replaced in the sticky folder, so no start builds one only to
# lose it (no file is made: no O_TMPFILE, no O_CREAT), the file is left as it was, and --count
# --find counts what the text holds.
fresh index
(cd "$shared" && $victim "$RAVELO_BIN" --count --find kudryashov) >/dev/null
rm -f "$shared/RAVELO-D.IDX"
nobody sh -c "echo garbage >'$shared/RAVELO-D.IDX'"
index_before=$(stat -c '%U %s %Y' "$shared/RAVELO-D.IDX")
tracer=()
command -v strace >/dev/null && tracer=(strace -f -qq -e trace=openat,open,creat -o "$WORK/trace")
for start in first second; do
  set +e
  (cd "$shared" && "${tracer[@]}" $victim "$RAVELO_BIN" --count --find kudryashov) \
    >"$WORK/out" 2>"$WORK/err"
  rc=$?
  set -e
  [ "$rc" = 0 ] || fail "another user's index, $start start: rc=$rc $(cat "$WORK/err")"
  [ "$(cat "$WORK/err")" = "ravelo: another user's file holds the name RAVELO-D.IDX in the current folder, which ravelo may not replace there: it does without it (the searches read every record's keys, without the index) until that file is removed" ] ||
    fail "another user's index, $start start: stderr $(cat "$WORK/err")"
  [ "$(cat "$WORK/out")" = 1 ] || fail "another user's index, $start start: counted $(cat "$WORK/out")"
  if [ -f "$WORK/trace" ] && grep -E 'O_TMPFILE|O_CREAT|creat\(' "$WORK/trace" >"$WORK/made"; then
    fail "another user's index, $start start: a file was built: $(head -n 3 "$WORK/made")"
  fi
done
[ "$(stat -c '%U %s %Y' "$shared/RAVELO-D.IDX")" = "$index_before" ] ||
  fail "the attacker's index changed: $(stat -c '%U %s' "$shared/RAVELO-D.IDX")"
if [ -f "$WORK/trace" ]; then
  echo "another user's index: no index built at a start (traced), the entry counted from the keys"
else
  echo "another user's index: left as it was, the entry counted from the keys (no strace to trace the start)"
fi

echo "companions ok"
