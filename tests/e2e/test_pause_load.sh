#!/usr/bin/env bash
# A calibration made while every core is busy must not shorten later pauses: with the load gone
# again, the one-second "not found" message of a search lasts 1.0 to 1.1 s.
source "$(dirname "$0")/lib.sh"

busy=()
stop_busy() {
  local pid
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
  busy=()
}
trap 'stop_busy; cleanup' EXIT

us() { echo "${EPOCHREALTIME/./}"; }

# How long the message stays on the screen, polling as fast as tmux answers. A poll sees the
# screen at some moment between its start and its end, so the message came between the start of
# the last poll without it and the end of the first with it, and went likewise: the duration lies
# between the two bounds printed, in milliseconds.
message_bounds() {
  local re='text string not found' start shownLo shownHi goneLo goneHi
  shownLo=$(us)
  while :; do
    start=$(us)
    screen | grep -q "$re" && break
    shownLo=$start
  done
  shownHi=$(us)
  goneLo=$start
  while :; do
    start=$(us)
    screen | grep -q "$re" || break
    goneLo=$start
  done
  goneHi=$(us)
  echo "$(((goneLo - shownHi) / 1000)) $(((goneHi - shownLo) / 1000))"
}

with_sample
start_shell
# Three times as many busy loops as cores, all through the calibration at the start.
for ((i = 0; i < 3 * $(nproc); i++)); do
  (while :; do :; done) &
  busy+=($!)
done
run_ravelo
wait_for '\[Esc\] EXIT' 20
stop_busy
sleep 0.5

for try in 1 2; do
  keys s
  wait_for 'SEARCH:' 5
  keys -l "zzqq"
  keys Enter
  read -r least most < <(message_bounds)
  echo "not-found message $try after a calibration under load: $least to $most ms"
  [ "$most" -ge 1000 ] || fail "the message lasted at most $most ms, less than 1000"
  [ "$least" -le 1100 ] || fail "the message lasted at least $least ms, more than 1100"
done
keys Escape
wait_for '^rc=0$' 10
echo "pause under load ok"
