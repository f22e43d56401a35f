#!/usr/bin/env bash
# Installs with apt what building and testing ravelo needs, when it is missing. Names that differ
# between releases (the clang runtime that libFuzzer and the sanitizers link) are asked of apt, so
# that the same script serves every release. Run on Debian 12 and Debian 13 (2026-12-31, through
# scripts/try-release.sh); expected to work on any release with these packages. slapd, ldap-utils,
# python3-vobject and neomutt are the real programs that the tests of --from-ldif, --vcard and
# --mail-query talk to; slapd's questions keep their defaults (the tests start a server of their
# own), which needs DEBIAN_FRONTEND past sudo too. bash-completion, zsh and fish run the
# completions as installed. ripgrep and ugrep are only for the benchmark's comparison. strace
# stops ravelo at a chosen moment in the fault tests. libmecab-dev and mecab-ipadic-utf8 give the
# Japanese readings of kanji names.
set -euo pipefail
packages=(build-essential cmake pkg-config libncurses-dev ncurses-base libicu-dev libgtest-dev googletest
          libmecab-dev mecab-ipadic-utf8
          libbenchmark-dev tmux clang clang-format less time lintian python3
          slapd ldap-utils python3-vobject neomutt bash-completion zsh fish ripgrep ugrep strace)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
updated=0
apt_update() {
  [ "$updated" -eq 1 ] && return 0
  $sudo apt-get update -qq
  updated=1
}

missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done

# The clang that is (or will be) installed: its own version, or the one this release's "clang"
# package depends on.
if command -v clang >/dev/null; then
  clang_major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
else
  apt_update
  clang_major=$(apt-cache depends clang 2>/dev/null |
    sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)
fi
if [ -n "$clang_major" ] && ! installed "libclang-rt-$clang_major-dev"; then
  apt_update
  # Releases without the package keep the runtime in libclang-common-N-dev, which clang brings.
  if apt-cache show "libclang-rt-$clang_major-dev" >/dev/null 2>&1; then
    missing+=("libclang-rt-$clang_major-dev")
  fi
fi

[ ${#missing[@]} -eq 0 ] && exit 0
apt_update
echo "install-deps: installing ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
