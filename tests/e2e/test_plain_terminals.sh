#!/usr/bin/env bash
# Terminals without colour and NO_COLOR: what the colours tell apart shows through attributes, and
# under NO_COLOR no colour sequence is sent at all. An 8-colour terminal (TERM=xterm) shows the
# bright colours in bold.
source "$(dirname "$0")/lib.sh"

with_sample
start_shell

# The F2 hit for "hydrology" on row 23, with the view as the terminal shows it.
search_hit() {
  wait_for '\[Esc\] EXIT' 10
  keys F2
  wait_for 'SEARCH: Enter text string' 5
  keys -l hydrology
  keys Enter
  wait_counter 28
  wait_still
}
leave() {
  keys Escape
  wait_for '^rc=0$' 10
}
# The SGR parameters in a file of terminal output that set a colour.
colour_params() {
  perl -ne 'while (/\e\[([0-9;]*)m/g) { for (split /;/, $1) { print "$_\n" if /^(3[0-9]|4[0-9]|9[0-7]|10[0-7])$/ } }' "$1"
}

# vt100: no colours; the hit in reverse video, labels in bold, the menu in reverse video.
run_line "TERM=vt100 '$RAVELO_BIN'"
search_hit
hit_row=$(screen_colours | sed -n 23p)
grep -q $'\e\\[7mHydrology' <<<"$hit_row" || fail "vt100: the hit is not in reverse video: $(cat -v <<<"$hit_row")"
screen_colours | sed -n 22p | grep -q $'^\e\\[1mNAME:' || fail "vt100: the label is not bold"
screen_colours | sed -n 24p | grep -q $'\e\\[7m \\[F1\\]' || fail "vt100: the key menu is not in reverse video"
# The multi-search terms: AND in reverse and underlined, OR in reverse alone.
keys Home
wait_counter 23
keys F5
wait_for 'Multi-SEARCH:' 5
screen_colours | sed -n 3p | grep -q $'\e\\[7m Multi-SEARCH:' || fail "vt100: the panel is not in reverse video"
keys 3
wait_for 'AND: Enter text strings' 5
keys -l hydrology
keys Enter Enter
wait_for 'OR: Enter text strings' 5
keys -l statistics
keys Enter Enter
wait_counter 49
screen_colours | sed -n 2p | grep -Eq $'\e\\[(4;7|7;4)mHydrology|\e\\[7m\e\\[4mHydrology|\e\\[4m\e\\[7mHydrology' ||
  fail "vt100: the AND term is not reverse and underlined: $(screen_colours | sed -n 2p | cat -v)"
screen_colours | sed -n 9p | grep -q $'\e\\[7mstatistics' || fail "vt100: the OR term is not reverse"
screen_colours | sed -n 9p | grep -Eq $'\e\\[[0-9;]*4[;m][^\e]*statistics' && fail "vt100: the OR term is underlined too"
leave

# NO_COLOR: the output holds no colour at all, and the hit still shows.
run_line "NO_COLOR=1 script -q -c '$RAVELO_BIN --quick' '$WORK/nocolour'"
search_hit
screen_colours | sed -n 23p | grep -q $'\e\\[7mHydrology' || fail "NO_COLOR: the hit is not in reverse video"
leave
[ -s "$WORK/nocolour" ] || fail "nothing recorded"
[ -z "$(colour_params "$WORK/nocolour")" ] || fail "NO_COLOR: colours sent: $(colour_params "$WORK/nocolour" | sort -u | tr '\n' ' ')"
# An empty NO_COLOR asks for nothing.
run_line "NO_COLOR= script -q -c '$RAVELO_BIN --quick' '$WORK/colour'"
search_hit
leave
[ -n "$(colour_params "$WORK/colour")" ] || fail "an empty NO_COLOR took the colours away"

# 8 colours: the hit in magenta, bold as every bright colour of the view (set once, never reset).
run_line "TERM=xterm '$RAVELO_BIN' --quick"
search_hit
view_colours=$(screen_colours | sed -n 1,23p)
grep -q $'\e\\[35mHydrology' <<<"$view_colours" || fail "xterm: the hit is not magenta"
# Bold is on where the hit starts: its last setting before the hit is not undone.
bold_at_hit=$(perl -0ne 'my $i = rindex($_, "\e[35mHydrology"); my $b = substr($_, 0, $i);
  my $on = rindex($b, "\e[1m"); my $off = -1;
  for my $r ("\e[0m", "\e[m", "\e[22m") { my $p = rindex($b, $r); $off = $p if $p > $off }
  print($i >= 0 && $on > $off ? "yes" : "no")' <<<"$view_colours")
[ "$bold_at_hit" = yes ] || fail "xterm: the hit is not bold: $(cat -v <<<"$view_colours" | tail -n 2)"
leave
echo "plain terminals ok"
