#!/usr/bin/env bash
# Combining marks pasted at the search prompt cost what other characters cost: a text, 16,000 of
# them and Enter, and the search answers within seconds (they took minutes of CPU when each
# mark was spelled again with all the others at every key).
source "$(dirname "$0")/lib.sh"

browse_sample
keys F2
wait_for 'SEARCH: Enter text string' 5
keys -l zqzq
# In pieces of 500: tmux takes no longer command.
marks=$(printf '\xcc\x81%.0s' $(seq 500))
for _ in $(seq 32); do tm send-keys -t e2e -l "$marks"; done
keys Enter
wait_for 'text string not found\.\.\.' 15
pid=$(ravelo_pid)
read -r -a stat <"/proc/$pid/stat"
cpu=$(((stat[13] + stat[14]) * 1000 / $(getconf CLK_TCK)))
echo "a text, 16000 marks and Enter: answered; $cpu ms of CPU"
[ "$cpu" -lt 5000 ] || fail "the marks took $cpu ms of CPU"
wait_gone 'text string not found' 5
keys Escape
wait_for '^rc=0$' 10
echo "prompt marks ok"
