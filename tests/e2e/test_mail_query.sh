#!/usr/bin/env bash
# ravelo --mail-query as a real neomutt's query_command: the query menu lists the address, name
# and address line of each entry found; a query that finds nothing says so in neomutt's message
# line. The answer's form and exit statuses are checked without neomutt first.
source "$(dirname "$0")/lib.sh"

dir=$WORK/staff
mkdir "$dir"
cp "$E2E_ROOT/examples/RAVELO-D.TXT" "$dir/"

set +e
"$RAVELO_BIN" --mail-query hydrology "$dir" >"$WORK/out"
rc=$?
"$RAVELO_BIN" --mail-query zzqq "$dir" >"$WORK/none"
rc_none=$?
set -e
[ "$rc" = 0 ] || fail "--mail-query hydrology: status $rc"
[ "$rc_none" = 1 ] || fail "--mail-query zzqq: status $rc_none"
[ "$(head -n 1 "$WORK/out")" = "ravelo: 6 addresses found" ] || fail "first line: $(head -n 1 "$WORK/out")"
grep -qxF "$(printf 'a.quillfeather@example.org\tProfessor Albertine Quillfeather\tDepartment of Cloud Hydrology, 12 Mistlane, Brackenford BF1 2XY')" "$WORK/out" ||
  fail "no line for Quillfeather: $(cat "$WORK/out")"
[ "$(tail -n +2 "$WORK/out" | awk -F '\t' 'NF != 3' | wc -l)" = 0 ] || fail "a line without three fields"
[ "$(cat "$WORK/none")" = "ravelo: no address found" ] || fail "none: $(cat "$WORK/none")"

if ! command -v neomutt >/dev/null; then
  skipped "mail query" "neomutt is not installed (bash scripts/install-deps.sh)"
  exit 0
fi
: >"$WORK/mbox"
cat >"$WORK/muttrc" <<RC
set query_command = "'$RAVELO_BIN' --mail-query '%s' '$dir'"
set spoolfile = "$WORK/mbox"
set folder = "$WORK"
set header_cache = ""
set message_cachedir = ""
RC
term=tmux-256color
infocmp "$term" >/dev/null 2>&1 || term=screen-256color
tm -f /dev/null new-session -d -s e2e -x 120 -y 30 \
  "env -i HOME=$WORK PATH=/usr/bin:/bin TERM=$term LANG=C.UTF-8 neomutt -n -F '$WORK/muttrc'"
tm set -g escape-time 0
wait_for 'q:Quit' 10
keys Q
wait_for 'Query' 5
keys -l 'hydrology'
keys Enter
wait_for 'Rupert Gallowglass.*<r\.gallowglass@' 10
screen >"$WORK/menu"
for who in 'Albertine Quill.*a\.quillfeather@' 'Cordelia Fennimore.*c\.fennimore-wisp@' \
  'Katerina Oddbody.*k\.oddbody@example\.org.*Department of Cloud Hydrology'; do
  grep -Eq "$who" "$WORK/menu" || fail "the query menu lacks /$who/"
done
[ "$(grep -c '@example' "$WORK/menu")" = 6 ] || fail "the menu lists $(grep -c '@example' "$WORK/menu") addresses, not 6"
# A new query that finds nothing leaves neomutt's own message.
keys Q
wait_for 'Query' 5
keys -l 'zzqq'
keys Enter
wait_for 'No matches|no address found' 10
keys q
echo "ok: --mail-query in neomutt's query menu"
