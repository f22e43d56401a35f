#!/usr/bin/env bash
# A disk that fills up (a small tmpfs in a mount namespace of this test's own): during the import,
# "Disk full" and exit status 1, with no RAVELO-D.RND and no temporary file left behind; during
# F10, "Disk full" with the part of the entry that did fit taken back out of OUTPUT.
if [ -z "${RAVELO_DISK_NS:-}" ]; then
  if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
    RAVELO_DISK_NS=1 exec unshare -m --propagation private bash "$0" "$@"
  fi
  source "$(dirname "$0")/../../scripts/skipped.sh"
  skipped "disk full" "needs root and a mount namespace"
  exit 0
fi
source "$(dirname "$0")/lib.sh"

small=$WORK/small
mkdir "$small"
if ! mount -t tmpfs -o size=1m tmpfs "$small"; then
  skipped "disk full" "no tmpfs"
  exit 0
fi
trap 'tmux -L "$SOCKET" kill-server 2>/dev/null || true; umount -l "$small" 2>/dev/null || true; cleanup' EXIT

start_shell "$small"

# The import: 30,000 short lines are 2.4 MB of records, more than the disk holds.
awk 'BEGIN { for (i = 1; i <= 30000; i++) printf "line %d\r\n", i }' >"$small/RAVELO-D.TXT"
run_ravelo
wait_for 'Hit any key to return to system' 20
screen | grep -Eq '^Disk full in (WriteNextRecord|CommitFile|CloseFile)' || fail "import: no Disk full message"
keys x
wait_for '^rc=1$' 10
[ "$(ls -A "$small")" = "RAVELO-D.TXT" ] || fail "import: left behind: $(ls -A "$small")"
echo "import on a full disk: $(screen | grep -Eo '^Disk full in (WriteNextRecord|CommitFile|CloseFile)'), status 1, nothing left behind"

# F10: OUTPUT fills most of its page of the tmpfs, the rest of the disk is taken, so only the
# first bytes of the entry fit.
rm "$small/RAVELO-D.TXT"
cp "$E2E_ROOT/examples/RAVELO-D.TXT" "$small/"
run_line "'$RAVELO_BIN'"
wait_for '\[Esc\] EXIT' 10
head -c 4000 /dev/zero | tr '\0' 'o' >"$small/OUTPUT"
before=$(md5sum <"$small/OUTPUT")
dd if=/dev/zero of="$small/filler" bs=4096 2>/dev/null || true
[ "$(df --output=avail "$small" | tail -n 1 | tr -d ' ')" -eq 0 ] || fail "the disk is not full"
keys F10
wait_for 'Hit any key to return to system' 10
screen | grep -Eq '^Disk full in (WriteNextRecord|CommitFile|CloseFile)' || fail "F10: no Disk full message"
keys x
wait_for '^rc=1$' 10
[ "$(md5sum <"$small/OUTPUT")" = "$before" ] ||
  fail "F10: OUTPUT changed ($(stat -c %s "$small/OUTPUT") bytes)"
echo "F10 on a full disk: $(screen | grep -Eo '^Disk full in (WriteNextRecord|CommitFile|CloseFile)'), status 1, OUTPUT as it was"
echo "disk full ok"
