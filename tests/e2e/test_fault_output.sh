#!/usr/bin/env bash
# F10 when OUTPUT cannot take the entry (a link to /dev/full, a read-only file, a folder named
# OUTPUT): the service's message and "Hit any key to return to system", then after a key exit
# status 1, with what OUTPUT held before intact.
source "$(dirname "$0")/lib.sh"

start_shell

# What OUTPUT is and holds: its type and mode, and the contents of a file or of a folder's files
# (a device such as /dev/full is not read: it never ends).
describe() {
  stat -L -c '%F %a' "$1"
  if [ -d "$1" ]; then
    (cd "$1" && md5sum -- *)
  elif [ -f "$1" ]; then
    md5sum <"$1"
  fi
}

# case NAME MESSAGE-REGEX [RUNNER]: a folder of its own with the sample; F10 must fail with the
# message; OUTPUT (whatever it is) must look the same afterwards.
case_of() {
  local name=$1 message=$2 runner=${3:-} dir=$WORK/$1 before after
  before=$(describe "$dir/OUTPUT")
  run_line "cd '$dir'; $runner '$RAVELO_BIN'"
  wait_for '\[Esc\] EXIT' 10
  keys F10
  wait_for 'Hit any key to return to system' 10
  screen | grep -Eq -- "^$message" || fail "$name: no line /$message/ in:
$(screen)"
  keys x
  wait_for '^rc=' 10
  screen | grep -q '^rc=1$' || fail "$name: exit status $(screen | grep '^rc=')"
  after=$(describe "$dir/OUTPUT")
  [ "$after" = "$before" ] || fail "$name: OUTPUT changed: $before -> $after"
  echo "$name: $(screen | grep -Eo -- "^$message"), status 1, OUTPUT intact"
}

fresh() {
  mkdir -p "$WORK/$1"
  cp "$E2E_ROOT/examples/RAVELO-D.TXT" "$WORK/$1/"
}

fresh full
ln -s /dev/full "$WORK/full/OUTPUT"
case_of full 'Disk full in CloseFile'

fresh folder
mkdir "$WORK/folder/OUTPUT"
printf 'kept\r\n' >"$WORK/folder/OUTPUT/inside"
case_of folder 'Is a directory in OpenTextAppend'

# Root may write a read-only file: that case runs as the unprivileged user "nobody".
if command -v setpriv >/dev/null && [ "$(id -u)" -eq 0 ]; then
  fresh readonly
  printf 'an earlier entry\r\n' >"$WORK/readonly/OUTPUT"
  chown -R 65534:65534 "$WORK/readonly"
  chmod 444 "$WORK/readonly/OUTPUT"
  chmod 711 "$WORK"
  case_of readonly 'Permission denied in OpenTextAppend' \
    'setpriv --reuid=65534 --regid=65534 --clear-groups'
elif [ "$(id -u)" -ne 0 ]; then
  fresh readonly
  printf 'an earlier entry\r\n' >"$WORK/readonly/OUTPUT"
  chmod 444 "$WORK/readonly/OUTPUT"
  case_of readonly 'Permission denied in OpenTextAppend'
else
  skipped "read-only OUTPUT" "running as root without setpriv"
fi
echo "output faults ok"
