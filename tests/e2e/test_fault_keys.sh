#!/usr/bin/env bash
# Search keys (RAVELO-D.KEY) damaged after the import, their trailer and table still whole: a line
# feed lost with the size kept, a letter changed, two blocks swapped. --count --find counts what
# the text holds, as with whole keys, by the helpers' runs (a two-letter text, which no index
# serves) and by the index's candidates; the damaged file loses its name, and the next start makes
# the keys again, whole, from the text.
source "$(dirname "$0")/lib.sh"

dir=$WORK/staff
mkdir "$dir"
# 30,000 lines of one length, an entry every ten: every block of keys (256 lines) is as long as
# the next.
awk 'BEGIN {
  split("alpha bravo delta", w, " ")
  for (i = 1; i <= 30000; i++)
    printf (i % 10 == 1 ? "NAME: Person %05d %s\r\n" : "  room of %05d %s ok\r\n"), i, w[i % 3 + 1]
}' >"$dir/RAVELO-D.TXT"

count() {
  set +e
  (cd "$dir" && timeout 30 "$RAVELO_BIN" --count --find "$1") >"$WORK/out" 2>"$WORK/err"
  local rc=$?
  set -e
  [ "$rc" -le 1 ] && [ ! -s "$WORK/err" ] || fail "--find $1: status $rc, $(cat "$WORK/err")"
  cat "$WORK/out"
}
texts=(al "person 00421" "00421 bravo" delta "room of 29999")
declare -A want
for t in "${texts[@]}"; do want[$t]=$(count "$t"); done
[ "${want[al]}" = 3000 ] && [ "${want[person 00421]}" = 1 ] ||
  fail "the whole keys count ${want[al]} and ${want[person 00421]}"
# Each line's keys: the line in small letters and a line feed, 25 bytes.
line=25
block=$((256 * line))

damage() {
  python3 - "$dir/RAVELO-D.KEY" "$1" "$line" "$block" <<'EOF'
import sys
path, how, line, block = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
f = bytearray(open(path, "rb").read())
if how == "feed":   # record 420's line feed, in the second block
    f[420 * line - 1] = ord("x")
elif how == "letter":   # record 421's "person" as "persom", in the second block
    f[420 * line + 11] = ord("m")
else:   # the second block and the third change places
    a, b = block, 2 * block
    f[a:b], f[b:b + block] = f[b:b + block], f[a:b]
open(path, "wb").write(f)
EOF
}

for how in feed letter swap; do
  for t in "${texts[@]}"; do
    damage "$how"
    got=$(count "$t")
    [ "$got" = "${want[$t]}" ] || fail "$how: --find '$t' counted $got, not ${want[$t]}"
    # A search that reads no damaged block (the index sends the last one to the file's end) has
    # nothing to tell: the next that reads one does.
    [ "$t" != "room of 29999" ] || [ "$(count al)" = "${want[al]}" ] || fail "$how: counted $got"
    [ ! -e "$dir/RAVELO-D.KEY" ] || fail "$how, --find '$t': the damaged keys kept their name"
    # The next start makes them again; its count is the whole keys' too.
    [ "$(count al)" = "${want[al]}" ] || fail "$how: the start after counted $(cat "$WORK/out")"
    [ -s "$dir/RAVELO-D.KEY" ] || fail "$how: no keys made at the next start"
  done
  echo "keys with $how damaged: counted as whole, made again at the next start"
done

echo "damaged keys ok"
