#!/usr/bin/env bash
# The completions of bash, zsh and fish, each typed into the real shell in tmux: Tab completes an
# option, a FOLDER to folders only, and the word after --from-ldif to files. Every long option of
# --help is in each of them.
source "$(dirname "$0")/lib.sh"

comp=$E2E_ROOT/packaging/completions
for option in $("$RAVELO_BIN" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
  for file in ravelo.bash _ravelo ravelo.fish; do
    grep -qe "$option\b" "$comp/$file" || grep -qe "-l ${option#--}\b" "$comp/$file" ||
      fail "$file does not complete $option"
  done
done

mkdir "$WORK/home" "$WORK/staffroom"
: >"$WORK/staff.txt"
: >"$WORK/people.ldif"
# A ravelo on PATH for the shells, as an installed one would be.
mkdir "$WORK/bin"
ln -s "$RAVELO_BIN" "$WORK/bin/ravelo"

# try SHELL SETUP: the three completions in that shell, started in a pane in $WORK.
try() {
  local shell=$1 setup=$2
  tm kill-server 2>/dev/null || true
  while tm has-session 2>/dev/null; do sleep 0.05; done
  tm -f /dev/null new-session -d -s e2e -x 100 -y 20 -c "$WORK" \
    "env -i HOME=$WORK/home PATH=$WORK/bin:/usr/bin:/bin TERM=screen LANG=C.UTF-8 $shell"
  tm set -g escape-time 0
  keys -l "$setup"
  keys Enter
  keys -l "clear; echo ready-$$"
  keys Enter
  wait_for "^ready-$$" 10
  # Each line is typed, completed with Tab, shown by the shell, then thrown away with Ctrl-C.
  local typed want
  while IFS='|' read -r typed want; do
    keys C-c
    keys -l "clear; echo next-$$"
    keys Enter
    wait_for "^next-$$" 5
    keys -l "$typed"
    keys Tab
    wait_for "$want" 5 || fail "$shell: '$typed' + Tab shows no /$want/"
  done <<'CASES'
ravelo --mail-q|ravelo --mail-query
ravelo --from-l|ravelo --from-ldif
ravelo sta|ravelo staffroom/
ravelo --from-ldif peo|ravelo --from-ldif people\.ldif
CASES
  keys C-c
  echo "ok: $shell completes ravelo's options, folders and LDIF files"
}

try "bash --norc --noprofile" "source '$comp/ravelo.bash'"
if command -v zsh >/dev/null; then
  try "zsh -f" "fpath=('$comp' \$fpath); autoload -U compinit; compinit -u"
else
  skipped "zsh completion" "zsh is not installed (bash scripts/install-deps.sh)"
fi
if command -v fish >/dev/null; then
  try "fish --no-config" "source '$comp/ravelo.fish'"
else
  skipped "fish completion" "fish is not installed (bash scripts/install-deps.sh)"
fi
