#!/usr/bin/env bash
# Installs from Debian what building and testing ravelo needs, when it is missing.
set -euo pipefail
packages=(build-essential cmake pkg-config libncurses-dev ncurses-base libgtest-dev
          googletest libbenchmark-dev tmux clang libclang-rt-14-dev clang-format less time)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
