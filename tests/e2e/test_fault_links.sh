#!/usr/bin/env bash
# Files that another user could turn against the one running ravelo, in a folder that everyone may
# write (mode 1777): root is the victim, "nobody" the attacker (and, for reading, another user).
# Links planted by the attacker, also behind a link of the victim's, and the attacker's own OUTPUT
# are refused with the failure message naming the file, status 1 and nothing written; the
# victim's own links are followed; the record file that an import makes takes nothing from the
# file it replaces; read-only files and folders are browsed. (F10 on a FIFO: test_fault_fifo.sh.)
source "$(dirname "$0")/lib.sh"

if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null; then
  skipped links "needs root and setpriv for the second user"
  exit 0
fi
nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
as_nobody='setpriv --reuid=nobody --regid=nogroup --clear-groups'
umask 022
chmod 711 "$WORK"
shared=$WORK/shared
mkdir -m 1777 "$shared"
mkdir -m 700 "$WORK/private"
printf 'the victim'"'"'s own file\n' >"$WORK/private/secret"
chmod 600 "$WORK/private/secret"
secret_sum=$(md5sum <"$WORK/private/secret")
start_shell

# Every entry of a folder with its owner, mode, type and size: what "nothing written" compares.
contents() { (cd "$1" && find . -mindepth 1 -printf '%P %u %m %y %s\n' | sort); }
sample() { cp "$E2E_ROOT/examples/RAVELO-D.TXT" "$1/"; }

# run_in DIR [RUNNER]: ravelo in DIR.
run_in() { run_line "cd '$1'; ${2:-} '$RAVELO_BIN'"; }

# refused WHAT MESSAGE: the failure message, the prompt, and after a key status 1.
refused() {
  wait_for 'Hit any key to return to system' 10
  screen | grep -q -- "^$2" || fail "$1: no line '$2' in:
$(screen)"
  keys x
  wait_for '^rc=' 10
  screen | grep -q '^rc=1$' || fail "$1: exit status $(screen | grep '^rc=')"
}
link_message="Permission denied: another user's link"

# 1. F10 does not append through the attacker's link (any case of the name) to the victim's file.
sample "$shared"
nobody ln -s "$WORK/private/secret" "$shared/oUtPuT"
run_in "$shared"
wait_for '\[Esc\] EXIT' 10
before=$(contents "$shared")
keys F10
refused "planted OUTPUT" "$link_message oUtPuT in OpenTextAppend"
[ "$(md5sum <"$WORK/private/secret")" = "$secret_sum" ] || fail "the victim's file changed"
[ "$(contents "$shared")" = "$before" ] || fail "planted OUTPUT: the folder changed"
echo "planted OUTPUT link: refused, status 1, the victim's file unchanged"
rm -f "$shared"/*

# The victim's own link OUTPUT -> saved leads to the attacker's link saved -> the victim's file:
# every link of a chain is judged, and the second one is refused.
sample "$shared"
ln -s saved "$shared/OUTPUT"
nobody ln -s "$WORK/private/secret" "$shared/saved"
run_in "$shared"
wait_for '\[Esc\] EXIT' 10
keys F10
refused "chain of links" "$link_message OUTPUT in OpenTextAppend"
[ "$(md5sum <"$WORK/private/secret")" = "$secret_sum" ] || fail "chain: the victim's file changed"
echo "own OUTPUT link to the attacker's link: refused, status 1, the victim's file unchanged"
rm -f "$shared"/*

# An empty 0666 OUTPUT that the attacker left in the shared folder is not written into.
sample "$shared"
nobody touch "$shared/OUTPUT"
chmod 666 "$shared/OUTPUT"
run_in "$shared"
wait_for '\[Esc\] EXIT' 10
keys F10
refused "planted OUTPUT file" "Permission denied: another user's file OUTPUT in OpenTextAppend"
[ ! -s "$shared/OUTPUT" ] || fail "the attacker's OUTPUT was written into"
echo "the attacker's own OUTPUT file: refused, status 1, left empty"
rm -f "$shared"/*

# The victim's own link in a folder of their own is followed as before.
own=$WORK/own
mkdir "$own"
sample "$own"
ln -s "$WORK/private/saved.txt" "$own/OUTPUT"
run_in "$own"
wait_for '\[Esc\] EXIT' 10
keys F10
wait_for 'APPENDING TEXT to file OUTPUT' 5
wait_gone 'APPENDING TEXT' 10
wait_file "$WORK/private/saved.txt" 'NAME:'
keys Escape
wait_for '^rc=0$' 10
echo "own OUTPUT link: followed, the entry appended to its target"

# 2. and 3. The attacker's record-file links, to a device or to a place that does not exist yet,
# are refused before anything is written; nothing appears at the link's target.
mkdir -m 777 "$WORK/elsewhere"
for target in /dev/zero "$WORK/elsewhere/newfile"; do
  sample "$shared"
  nobody ln -s "$target" "$shared/RAVELO-D.RND"
  before=$(contents "$shared")
  run_in "$shared"
  refused "planted RAVELO-D.RND -> $target" "$link_message RAVELO-D.RND in OpenRecordFile"
  [ "$(contents "$shared")" = "$before" ] || fail "planted RAVELO-D.RND: the folder changed"
  [ -z "$(ls -A "$WORK/elsewhere")" ] || fail "a file was created outside the folder"
  [ -c /dev/zero ] || fail "/dev/zero is no longer a device"
  echo "planted RAVELO-D.RND -> $target: refused, status 1, nothing created"
  rm -f "$shared"/*
done

# The victim's own dangling link in a folder of their own: the import replaces the link.
rm -f "$own"/*
sample "$own"
ln -s "$WORK/elsewhere/newfile" "$own/RAVELO-D.RND"
run_in "$own"
wait_for '\[Esc\] EXIT' 10
keys Escape
wait_for '^rc=0$' 10
[ -f "$own/RAVELO-D.RND" ] && [ ! -L "$own/RAVELO-D.RND" ] || fail "own link: not replaced"
[ -z "$(ls -A "$WORK/elsewhere")" ] || fail "own link: a file was created at its target"
echo "own dangling RAVELO-D.RND link: replaced by the record file, nothing created at its target"

# Empty files planted by the attacker with modes 6777 and 0666: the record file built over them
# belongs to the victim with the mode of any new file (0666 less the umask 022), which the
# attacker cannot change.
for mode in 6777 666; do
  sample "$shared"
  nobody touch "$shared/RAVELO-D.RND"
  chmod "$mode" "$shared/RAVELO-D.RND"
  run_in "$shared"
  wait_for '\[Esc\] EXIT' 10
  keys Escape
  wait_for '^rc=0$' 10
  got=$(stat -c '%U %a %s' "$shared/RAVELO-D.RND")
  [ "$got" = "root 644 $(($(tr -cd "\r" <"$shared/RAVELO-D.TXT" | wc -c) * 80))" ] ||
    fail "record file over a planted $mode file: $got"
  if nobody sh -c "echo x >>'$shared/RAVELO-D.RND'" 2>/dev/null; then
    fail "the attacker could change the record file"
  fi
  echo "planted empty $mode RAVELO-D.RND: replaced by root 644, the attacker cannot write it"
  rm -f "$shared"/*
done

# 4. A 444 record file in a read-only folder (the victim's) is browsed by another user; a
# read-only text file is imported; an empty folder is left empty.
ro=$WORK/readonly
mkdir "$ro"
sample "$ro"
run_in "$ro"
wait_for '\[Esc\] EXIT' 10
keys Escape
wait_for '^rc=0$' 10
chmod 444 "$ro"/*
chmod 555 "$ro"
before=$(contents "$ro")
run_in "$ro" "$as_nobody"
wait_for '\[Esc\] EXIT' 10
keys End
wait_for "^ ?$(tr -cd '\r' <"$ro/RAVELO-D.TXT" | wc -c) " 10
keys Escape
wait_for '^rc=0$' 10
[ "$(contents "$ro")" = "$before" ] || fail "read-only folder changed"
echo "read-only record file in a read-only folder: browsed by nobody"

theirs=$WORK/theirs
mkdir "$theirs"
sample "$theirs"
chmod 444 "$theirs/RAVELO-D.TXT"
chown -R nobody:nogroup "$theirs"
run_in "$theirs" "$as_nobody"
wait_for '\[Esc\] EXIT' 10
keys Escape
wait_for '^rc=0$' 10
[ "$(stat -c '%U %a' "$theirs/RAVELO-D.RND")" = "nobody 644" ] || fail "read-only text: no record file"
echo "read-only RAVELO-D.TXT: imported by its owner"

run_in "$shared" "$as_nobody"
wait_for '^rc=1$' 10
screen | grep -q '^YOU NEED A COPY OF RAVELO-D.TXT' || fail "empty folder: no message"
[ -z "$(ls -A "$shared")" ] || fail "empty folder now holds $(ls -A "$shared")"
echo "empty folder: the message, the folder left empty"

echo "links ok"
