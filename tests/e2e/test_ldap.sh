#!/usr/bin/env bash
# A directory brought in from LDAP: a private slapd (Debian's, on a free port of 127.0.0.1, in a
# temporary folder, as an unprivileged user) is loaded with ldapadd with people whose names are in
# several scripts and an organizational unit; ldapsearch -LLL (base64 values, folded lines) is
# piped into ravelo --from-ldif, which writes RAVELO-D.TXT; then --find finds each person by
# name, with their address, numbers and e-mail. The slapd is stopped on every way out.
source "$(dirname "$0")/lib.sh"

slapd=/usr/sbin/slapd
if [ ! -x "$slapd" ] || ! command -v ldapadd >/dev/null || ! command -v ldapsearch >/dev/null; then
  skipped ldap "slapd and ldap-utils are not installed (bash scripts/install-deps.sh)"
  exit 0
fi

ldap=$WORK/ldap
mkdir -p "$ldap/db"
slapd_pid=
stop_slapd() {
  if [ -n "$slapd_pid" ] && kill -0 "$slapd_pid" 2>/dev/null; then
    kill "$slapd_pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$slapd_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$slapd_pid" 2>/dev/null || true
  fi
  cleanup
}
trap stop_slapd EXIT

cat >"$ldap/slapd.conf" <<CONF
include /etc/ldap/schema/core.schema
include /etc/ldap/schema/cosine.schema
include /etc/ldap/schema/inetorgperson.schema
pidfile $ldap/slapd.pid
modulepath /usr/lib/ldap
moduleload back_mdb
database mdb
maxsize 10485760
suffix "dc=example,dc=org"
rootdn "cn=admin,dc=example,dc=org"
rootpw secret
directory $ldap/db
CONF
# Never as root: under root the server drops to nobody, which then owns its folder.
as_user=()
if [ "$(id -u)" = 0 ]; then
  chmod 711 "$WORK"
  chown -R nobody:nogroup "$ldap"
  as_user=(-u nobody -g nogroup)
fi
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
url=ldap://127.0.0.1:$port
# -d keeps it in the foreground, a child of this script, so that its PID is known at once.
"$slapd" -d 0 -h "$url/" -f "$ldap/slapd.conf" "${as_user[@]}" >"$WORK/slapd.log" 2>&1 &
slapd_pid=$!
for _ in $(seq 100); do
  ldapsearch -x -H "$url" -b '' -s base >/dev/null 2>&1 && break
  kill -0 "$slapd_pid" 2>/dev/null || fail "slapd did not start: $(cat "$WORK/slapd.log")"
  sleep 0.1
done
ldapsearch -x -H "$url" -b '' -s base >/dev/null 2>&1 || fail "slapd does not answer on $url"

long_title="Head of the department of cloud hydrology and chair of the library committee, keeper of the rain gauges"
ldapadd -x -H "$url" -D cn=admin,dc=example,dc=org -w secret >"$WORK/add.log" 2>&1 <<LDIF || fail "ldapadd: $(cat "$WORK/add.log")"
dn: dc=example,dc=org
objectClass: dcObject
objectClass: organization
o: Example
dc: example

dn: ou=people,dc=example,dc=org
objectClass: organizationalUnit
ou: people

dn: uid=ann,ou=people,dc=example,dc=org
objectClass: inetOrgPerson
uid: ann
cn: Ann Lee
sn: Lee
title: $long_title
ou: Cloud Hydrology
postalAddress: Department of Cloud Hydrology\$12 Mistlane\$Brackenford BF1 2XY
telephoneNumber: +00 555 0101
facsimileTelephoneNumber: +00 555 0198
mail: ann.lee@example.org

dn: uid=dimitris,ou=people,dc=example,dc=org
objectClass: inetOrgPerson
uid: dimitris
cn: Δημήτρης Παπαδόπουλος
sn: Παπαδόπουλος
street: Οδός Αθηνάς 5
l: Αθήνα
st: Αττική
telephoneNumber: +30 210 555 0102
mail: d.papadopoulos@example.org

dn: uid=ivan,ou=people,dc=example,dc=org
objectClass: inetOrgPerson
uid: ivan
cn: Иван Петров
sn: Петров
mail: i.petrov@example.org
mail: ivan@example.org

dn: uid=wang,ou=people,dc=example,dc=org
objectClass: inetOrgPerson
uid: wang
cn: 王伟
sn: 王
mail: wang.wei@example.org

dn: uid=zoe,ou=people,dc=example,dc=org
objectClass: inetOrgPerson
uid: zoe
cn: Zoë Müller-Ñuñez
sn: Müller-Ñuñez
mobile: +00 555 0199
mail: z.mueller@example.org
LDIF

# The pipe of the README, and one over every entry, whose others are skipped and counted.
ldapsearch -LLL -x -H "$url" -b dc=example,dc=org '(objectClass=person)' >"$WORK/people.ldif" ||
  fail "ldapsearch failed"
grep -q '^cn:: ' "$WORK/people.ldif" || fail "ldapsearch wrote no base64 value"
grep -q '^ ' "$WORK/people.ldif" || fail "ldapsearch folded no line"
mkdir "$WORK/staff"
ldapsearch -LLL -x -H "$url" -b dc=example,dc=org '(objectClass=person)' |
  "$RAVELO_BIN" --from-ldif >"$WORK/staff/RAVELO-D.TXT" 2>"$WORK/err" || fail "--from-ldif: $(cat "$WORK/err")"
[ "$(cat "$WORK/err")" = "ravelo: 5 people written" ] || fail "--from-ldif said: $(cat "$WORK/err")"
set +e
ldapsearch -LLL -x -H "$url" -b dc=example,dc=org '(objectClass=*)' |
  "$RAVELO_BIN" --from-ldif - >"$WORK/all.txt" 2>"$WORK/err"
rc=$?
set -e
[ "$rc" = 0 ] || fail "--from-ldif over every entry: status $rc"
[ "$(cat "$WORK/err")" = "ravelo: 5 people written, 2 entries skipped (not a person)" ] ||
  fail "--from-ldif over every entry said: $(cat "$WORK/err")"
cmp -s "$WORK/all.txt" "$WORK/staff/RAVELO-D.TXT" || fail "the people differ with the other entries"
grep -q $'\r' "$WORK/staff/RAVELO-D.TXT" && fail "a CR in the text"
/usr/bin/python3 -c 'import sys; sys.exit(any(len(l.rstrip("\n")) > 80 for l in open(sys.argv[1], encoding="utf-8")))' \
  "$WORK/staff/RAVELO-D.TXT" || fail "a line over 80 characters"
grep -qx 'NAME: Δημήτρης Παπαδόπουλος' "$WORK/staff/RAVELO-D.TXT" || fail "the Greek name is not as written"

# Each person found by name, as typed in their own script, with what the server holds of them.
find_person() {
  local name=$1
  shift
  "$RAVELO_BIN" --find "$name" "$WORK/staff" >"$WORK/found" 2>"$WORK/err" ||
    fail "--find '$name': status $?, $(cat "$WORK/err")"
  [ "$(grep -c 'NAME:' "$WORK/found")" = 1 ] || fail "--find '$name' found: $(cat "$WORK/found")"
  for want in "$@"; do
    grep -qF -- "$want" "$WORK/found" || fail "--find '$name' lacks '$want': $(cat "$WORK/found")"
  done
}
find_person 'Ann Lee' 'ADDRESS: Department of Cloud Hydrology' '12 Mistlane' \
  'Telephone: +00 555 0101' 'Fax: +00 555 0198' 'E-mail: ann.lee@example.org' \
  'DUTIES: Head of the department' 'rain gauges, Cloud Hydrology'
find_person 'Παπαδόπουλος' 'E-mail: d.papadopoulos@example.org' 'Telephone: +30 210 555 0102'
find_person 'Иван' 'E-mail: i.petrov@example.org' 'E-mail: ivan@example.org'
find_person '王伟' 'E-mail: wang.wei@example.org'
find_person 'Zoë Müller' 'Mobile: +00 555 0199' 'E-mail: z.mueller@example.org'
find_person 'muller-nunez' 'E-mail: z.mueller@example.org'

stop_slapd
trap - EXIT
kill -0 "$slapd_pid" 2>/dev/null && { echo "FAIL: slapd still runs" >&2; exit 1; }
echo "ok: ldapsearch into --from-ldif, each person found by name"
