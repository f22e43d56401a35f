#!/usr/bin/env bash
# e2e: timing
# A calibration made while every core is busy must not shorten later pauses: with the load gone
# again, the one-second "not found" message of a search lasts 0.95 to 1.1 s (a shorter one would be
# the calibration cut short by the load; a few milliseconds either way are the terminal's own timing).
source "$(dirname "$0")/lib.sh"

busy=()
stop_busy() {
  local pid
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
  busy=()
}
trap 'stop_busy; cleanup' EXIT

# How long each "not found" message stood on the terminal: ravelo runs under script(1), which
# stamps every piece of output as it arrives; the message lasts from the piece that carries it to
# the piece that takes it away, to the nearest millisecond. Pieces within 50 ms of the message are
# still its own frame (the tone, the cursor); nothing else is written while the pause counts.
# (Polling the pane instead is not exact enough: tmux may answer a capture with a screen a few
# milliseconds old.)
message_ms() {
  local header offset
  header=$(head -n 1 "$WORK/typescript" | wc -c)
  grep -abo 'text string not found' "$WORK/typescript" | cut -d: -f1 | while read -r offset; do
    awk -v at=$((offset - header)) '
      { t += $1; b += $2 }
      shown && t - since > 0.05 { printf "%.0f\n", (t - since) * 1000; exit }
      b > at { shown = 1; since = t }' "$WORK/timing"
  done
}

with_sample
start_shell
# Three times as many busy loops as cores, all through the calibration at the start.
for ((i = 0; i < 3 * $(nproc); i++)); do
  (while :; do :; done) &
  busy+=($!)
done
run_line "script -q -f -T '$WORK/timing' -O '$WORK/typescript' -c '$RAVELO_BIN'"
wait_for '\[Esc\] EXIT' 20
stop_busy

for try in 1 2; do
  keys s
  wait_for 'SEARCH:' 5
  keys -l "zzqq"
  keys Enter
  wait_for 'text string not found' 5
  wait_gone 'text string not found' 5
done
keys Escape
wait_for '^rc=0$' 10
mapfile -t lasted < <(message_ms)
[ "${#lasted[@]}" -eq 2 ] || fail "expected two not-found messages, measured: ${lasted[*]}"
for ms in "${lasted[@]}"; do
  echo "not-found message after a calibration under load: $ms ms"
  [ "$ms" -ge 950 ] || fail "the message lasted $ms ms, less than 950"
  [ "$ms" -le 1100 ] || fail "the message lasted $ms ms, more than 1100"
done
echo "pause under load ok"
