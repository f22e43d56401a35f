#!/usr/bin/env bash
# ravelo --vcard read back by a vCard reader from Debian (python3-vobject): one card for each entry
# that --find finds, FN, TEL, EMAIL, ADR and NOTE as the directory holds them, with ; , \ and
# names outside ASCII kept, every line within 75 octets and ended by CR LF.
source "$(dirname "$0")/lib.sh"

python=/usr/bin/python3
if ! "$python" -c 'import vobject' 2>/dev/null; then
  skipped vcard "python3-vobject is not installed (bash scripts/install-deps.sh)"
  exit 0
fi

dir=$WORK/staff
mkdir "$dir"
cp "$E2E_ROOT/examples/RAVELO-D.TXT" "$dir/"
printf '%s\r\n' 'NAME: Dr. Zoë Ünal-Ñuñez' 'ADDRESS: Dept. of Rain; 12 Mistlane, Brackenford' \
  '         Basement\B' 'Telephone: +00 555 0199          Fax: +00 555 0198' \
  'E-mail: z.unal@example.org' 'RESEARCH: a\b; c,d ÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿ' \
  '** back in May' '' >>"$dir/RAVELO-D.TXT"

"$RAVELO_BIN" --find e --vcard "$dir" >"$WORK/all.vcf" || fail "--vcard: status $?"
"$RAVELO_BIN" --find e --count "$dir" >"$WORK/count"
"$RAVELO_BIN" --find e "$dir" | grep 'NAME:' | sed 's/^.*NAME: *//' >"$WORK/names"
# Lines are CR LF and within 75 octets.
LC_ALL=C awk '{ if (substr($0, length($0)) != "\r") { print "no CR LF at line " NR; exit 1 }
               if (length($0) > 76) { print "line " NR " has " length($0) - 1 " octets"; exit 1 } }' \
  "$WORK/all.vcf" || fail "vCard lines"

"$python" - "$WORK/all.vcf" "$WORK/count" "$WORK/names" <<'PY' || fail "the vCard reader disagrees"
import sys, vobject
cards = list(vobject.readComponents(open(sys.argv[1], newline='', encoding='utf-8').read()))
count = int(open(sys.argv[2]).read())
names = [l.rstrip('\n') for l in open(sys.argv[3], encoding='utf-8')]
# The block before the first NAME: holds an e too: it is a card named by its first line.
assert len(cards) == count, (len(cards), count)
fns = [c.fn.value for c in cards]
assert fns[1:] == names, (fns[:3], names[:3])
assert fns[0].startswith('STAFF DIRECTORY'), fns[0]
z = cards[-1]
assert z.version.value == '4.0'
assert z.fn.value == 'Dr. Zoë Ünal-Ñuñez', z.fn.value
assert [t.value for t in z.contents['tel']] == ['+00 555 0199', '+00 555 0198']
assert [t.params['TYPE'] for t in z.contents['tel']] == [['voice'], ['fax']]
assert z.email.value == 'z.unal@example.org'
assert z.adr.value.street == 'Dept. of Rain; 12 Mistlane, Brackenford\nBasement\\B', repr(z.adr.value.street)
note = z.note.value
want = 'RESEARCH: a\\b; c,d ' + 'ÿ' * 50 + '\n** back in May'
assert note == want, repr(note)
print('vcard: %d cards read back' % len(cards))
PY
echo "ok: --vcard read back by vobject"
