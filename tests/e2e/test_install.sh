#!/usr/bin/env bash
# cmake --install of the build that made RAVELO_BIN, into a prefix of its own: ravelo runs from
# there, man finds ravelo(1), and each shell finds the completion where it looks for those of
# installed programs (bash-completion's loader, zsh's fpath, fish's vendor folder).
source "$(dirname "$0")/lib.sh"

build=$(dirname "$(readlink -f "$RAVELO_BIN")")
if [ ! -f "$build/cmake_install.cmake" ]; then
  skipped install "RAVELO_BIN is not in a CMake build folder"
  exit 0
fi
prefix=$WORK/prefix
cmake --install "$build" --prefix "$prefix" >"$WORK/install.log" 2>&1 || fail "cmake --install: $(cat "$WORK/install.log")"
cd /
"$prefix/bin/ravelo" --version | grep -q '^ravelo [0-9]' || fail "the installed ravelo does not run"
[ "$(MANPATH=$prefix/share/man man -w ravelo)" = "$prefix/share/man/man1/ravelo.1.gz" ] ||
  fail "man does not find ravelo(1) under $prefix"
MANPATH=$prefix/share/man MANWIDTH=80 man ravelo 2>/dev/null | grep -q -- '--from-ldif' ||
  fail "the installed manual page lacks --from-ldif"
if [ -f /usr/share/bash-completion/bash_completion ]; then
  got=$(XDG_DATA_DIRS=$prefix/share bash --norc --noprofile -c \
    'source /usr/share/bash-completion/bash_completion; _completion_loader ravelo; complete -p ravelo' 2>&1)
  [ "$got" = "complete -F _ravelo ravelo" ] || fail "bash-completion loads: $got"
else
  skipped "bash completion install" "bash-completion is not installed"
fi
[ -f "$prefix/share/fish/vendor_completions.d/ravelo.fish" ] || fail "no fish completion"
# A prefix other than /usr: zsh's own site-functions.
[ -f "$prefix/share/zsh/site-functions/_ravelo" ] || fail "no zsh completion"
if command -v zsh >/dev/null; then
  zsh -f -c "fpath=('$prefix/share/zsh/site-functions' \$fpath); autoload -U compinit; compinit -u;
    [[ \${_comps[ravelo]} == _ravelo ]]" || fail "zsh does not take the installed completion"
fi
if command -v fish >/dev/null; then
  # fish loads a completion for a command on PATH.
  mkdir -p "$WORK/home"
  HOME=$WORK/home PATH=$prefix/bin:$PATH XDG_DATA_DIRS=$prefix/share \
    fish -c 'complete -C "ravelo --mail-q"' | grep -q '^--mail-query' ||
    fail "fish does not find the installed completion"
fi
echo "ok: cmake --install puts ravelo, ravelo(1) and the completions where they are found"
