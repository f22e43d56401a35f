#!/usr/bin/env bash
# A record file of 3 GB (sparse: the sample's records, then zeros, then two entries and a partial
# record) under an address-space limit of 1 GB: it browses, searches and saves like a small one.
# Then the file is cut short, and grown, by another program while a search reads it.
source "$(dirname "$0")/lib.sh"

rnd=$WORK/RAVELO-D.RND
tr -d '\r' <"$E2E_ROOT/examples/RAVELO-D.TXT" | awk '{ printf "%-80.80s", $0 }' >"$rnd"
head_records=$(($(stat -c %s "$rnd") / 80))
truncate -s 3000000000 "$rnd"
printf '%-80s%-80s%-80s%-80s%-80s%s' 'NAME: Tail Person' 'TEACHING:  okapi studies' \
  'e-mail: tail@example.org' 'NAME: Last Person' 'TEACHING:  xylophone finale' 'partial' >>"$rnd"
last=$((3000000000 / 80 + 5))  # the last whole record; "partial" follows it
[ "$(du -k "$rnd" | cut -f1)" -lt 10000 ] || echo "note: this file system keeps no sparse files"

# searching COMMAND...: runs the command (the key that starts a search) and waits until ravelo has
# read another 8 MB since: the search is under way.
read_bytes() { awk '/^rchar:/ { print $2 }' "/proc/$1/io" 2>/dev/null || echo 0; }
searching() {
  local pid from
  pid=$(ravelo_pid)
  from=$(read_bytes "$pid")
  "$@"
  wait_until "the search to read the file" 10 read_since "$pid" "$from"
}
read_since() { [ $(($(read_bytes "$1") - $2)) -ge 8000000 ]; }
# slow_reads / fast_reads: while the file is cut or grown under a search, each of its reads is held
# up by strace (every thread of ravelo, and those it starts), so that the search is surely still
# under way then: 3 GB of zeros are read in well under a second by the scan's threads otherwise.
# Without strace that may trace, the race is run as it is.
tracer=
slow_reads() {
  can_trace || return 0
  local pid tids
  pid=$(ravelo_pid)
  tids=$(ls "/proc/$pid/task" | tr '\n' ',' | sed 's/,$//')
  strace -f -qq -o /dev/null -e trace=pread64 -e inject=pread64:delay_exit=2000 -p "$tids" &
  tracer=$!
  # Where attaching is not allowed (ptrace_scope), strace ends and the race is run as it is.
  local i
  for i in $(seq 1 100); do
    traced "$pid" && return 0
    kill -0 "$tracer" 2>/dev/null || break
    sleep 0.05
  done
  fast_reads
}
traced() { [ "$(awk '/^TracerPid:/ { print $2 }' "/proc/$1/status")" != 0 ]; }
fast_reads() {
  [ -n "$tracer" ] || return 0
  kill "$tracer" 2>/dev/null || true
  wait "$tracer" 2>/dev/null || true
  tracer=
}

start_shell
run_line "(ulimit -v 1000000; '$RAVELO_BIN')"
wait_for '\[Esc\] EXIT' 30

keys End
wait_counter "$last" 10
[ "$(row 23 | sed 's/ *$//')" = "TEACHING:  xylophone finale" ] || fail "End: row 23 is $(row 23)"
[ "$(row 19 | sed 's/ *$//')" = "NAME: Tail Person" ] || fail "End: row 19 is $(row 19)"

# A single search from the first page through the 3 GB to the text in the last record.
keys Home
wait_counter 23 5
keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l 'XYLOPHONE'
keys Enter
wait_counter "$last" 60
# A multi-search for the entry before the last: its hit lies in the first half of the entry, so
# the entry's first record stands on the top row.
keys Home
wait_counter 23 5
multi_search_or okapi
wait_gone 'Multi-SEARCH' 60
wait_counter $((last - 4 + 22)) 10
[ "$(row 1 | sed 's/ *$//')" = "NAME: Tail Person" ] || fail "multi-search: row 1 is $(row 1)"
keys End
wait_counter "$last" 10
keys F10
wait_for 'APPENDING TEXT to file OUTPUT' 5
wait_gone 'APPENDING TEXT' 10
wait_file "$WORK/OUTPUT"
[ "$(cat "$WORK/OUTPUT")" = "$(printf 'NAME: Last Person\r\nTEACHING:  xylophone finale\r')" ] ||
  fail "OUTPUT: $(od -c "$WORK/OUTPUT" | head -5)"
echo "3 GB under a 1 GB address limit: End, F2, F5 and F10 as in a small file"

# Cut short while a search that finds nothing reads it from the end of the file: the search ends
# at the new end, wraps, finds nothing, and the end check takes the view back from the records
# that are gone, as after any key at the end of a file.
keys End
wait_counter "$last" 10
keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l 'nowhere to be found'
slow_reads
searching keys Enter
truncate -s $((head_records * 80)) "$rnd"
wait_for 'text string not found' 60
fast_reads
wait_gone 'text string not found' 10
keys Up
wait_counter $((last - 2)) 10
for r in $(seq 1 23); do
  [ -z "$(row "$r" | tr -d ' ')" ] || fail "row $r past the new end is not empty: $(row "$r")"
done
keys Home
wait_counter 23 5
echo "cut short during a search: not found, the view past the end empty, Home as before"

# Grown while a search runs: a text in the records that arrive is found, in the first pass or,
# when that had already passed the old end, in the second, which goes on to the new end.
truncate -s 3000000000 "$rnd"
keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l 'newcomer'
slow_reads
searching keys Enter
printf '%-80s%-80s' 'NAME: Newcomer' 'arrived during the search' >>"$rnd"
wait_counter $((3000000000 / 80 + 1)) 60
fast_reads
[ "$(row 23 | sed 's/ *$//')" = "NAME: Newcomer" ] || fail "grown: row 23 is $(row 23)"
echo "grown during a search: the new record found"

keys Escape
wait_for '^rc=0$' 10
echo "sparse ok"
