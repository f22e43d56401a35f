#!/usr/bin/env bash
# A maintainer's tool, not part of the test command: runs the README's two commands in a minimal
# root of another Debian release, made with debootstrap from the package source this machine's apt
# already uses. Needs root and about ten minutes.
#
#   bash scripts/try-release.sh RELEASE [ROOT]     e.g. bookworm, trixie
#
# ROOT (default /var/tmp/ravelo-try-RELEASE) is made afresh. The run command is started in a tmux
# pane on the host, inside the root, and left with Esc once the view is drawn; then the test
# command runs there. The last line is the verdict.
set -euo pipefail
release=${1:?usage: try-release.sh RELEASE [ROOT]}
target=${2:-/var/tmp/ravelo-try-$release}
src=$(cd "$(dirname "$0")/.." && pwd)
logs=$target.logs
socket=ravelo-try-$$

verdict() {
  echo "try-release: $release: $*"
}
[ "$(id -u)" -eq 0 ] || { verdict "FAILED: needs root"; exit 2; }
for tool in debootstrap tmux git curl; do
  command -v "$tool" >/dev/null || {
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
      debootstrap tmux git curl >/dev/null
    break
  }
done

# The archive URIs of apt's own sources, one-line (.list) and deb822 (.sources) alike; the first
# that carries RELEASE is used.
archive_uris() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) .*/\2/p' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed -n 's/^URIs: *//p' "$f" | tr ' ' '\n'
  done
}
mirror=""
for uri in $(archive_uris | awk '!seen[$0]++'); do
  if curl -fsSI --max-time 20 "${uri%/}/dists/$release/Release" >/dev/null 2>&1; then
    mirror=${uri%/}
    break
  fi
done
[ -n "$mirror" ] || { verdict "FAILED: no source of apt's carries $release"; exit 1; }

mounted=()
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[$i]}" 2>/dev/null || umount -l "${mounted[$i]}" 2>/dev/null || true
  done
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# A root left by an earlier run may still hold mounts: never delete through them.
if [ -e "$target" ]; then
  for m in dev/pts dev proc; do
    mountpoint -q "$target/$m" && umount -l "$target/$m"
  done
  rm -rf --one-file-system "$target"
fi
rm -rf "$logs"
mkdir -p "$logs"
echo "try-release: making a $release root in $target (logs in $logs)"
if ! debootstrap --variant=minbase --include=git,ca-certificates "$release" "$target" "$mirror" \
  >"$logs/debootstrap.log" 2>&1; then
  tail -n 20 "$logs/debootstrap.log" >&2
  verdict "FAILED: debootstrap"
  exit 1
fi
for m in proc dev dev/pts; do
  mount --bind "/$m" "$target/$m"
  mounted+=("$target/$m")
done
cp /etc/resolv.conf "$target/etc/resolv.conf" 2>/dev/null || true
git clone -q "$src" "$target/ravelo"

inside() {
  chroot "$target" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    TERM=xterm-256color LANG=C.UTF-8 "$@"
}

# The run command, as a person would start it: in a terminal, left with Esc once the view is up.
echo "try-release: the run command, in a tmux pane inside the root"
tmux -L "$socket" -f /dev/null new-session -d -s try -x 80 -y 25 \
  "chroot '$target' /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
   TERM=xterm-256color LANG=C.UTF-8 bash -c 'cd /ravelo && bash scripts/run.sh; echo rc=\$? >/tmp/run-rc'; \
   sleep 600"
tmux -L "$socket" set -g escape-time 0
tmux -L "$socket" pipe-pane -t try "cat >'$logs/run.log'"
view=0
for ((i = 0; i < 1800; i++)); do
  # The line counter at the start of row 24 shows the view is drawn.
  if tmux -L "$socket" capture-pane -p -t try | sed -n 24p | grep -Eq '^ *23 '; then
    view=1
    break
  fi
  [ -e "$target/tmp/run-rc" ] && break
  sleep 0.5
done
tmux -L "$socket" capture-pane -p -t try >"$logs/run-screen.txt"
run_ok=0
if [ "$view" -eq 1 ]; then
  sleep 1
  tmux -L "$socket" send-keys -t try Escape
  for ((i = 0; i < 60; i++)); do
    [ -e "$target/tmp/run-rc" ] && break
    sleep 0.5
  done
  [ "$(cat "$target/tmp/run-rc" 2>/dev/null)" = rc=0 ] && run_ok=1
fi
tmux -L "$socket" kill-server 2>/dev/null || true
run_result="run command: $([ "$run_ok" -eq 1 ] && echo "view drawn, Esc left with status 0" ||
  echo "FAILED (screen in $logs/run-screen.txt)")"
echo "try-release: $run_result"

echo "try-release: the test command inside the root"
test_ok=0
if inside bash -c 'cd /ravelo && bash scripts/test.sh' >"$logs/test.log" 2>&1; then
  test_ok=1
fi
units=$(grep -Eo '[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$logs/test.log" |
  tail -n 1 || true)
test_result="test command: $([ "$test_ok" -eq 1 ] && echo "passed" || echo "FAILED (see $logs/test.log)")${units:+ ($units)}"

os=$(. "$target/etc/os-release" && echo "$PRETTY_NAME")
if [ "$run_ok" -eq 1 ] && [ "$test_ok" -eq 1 ]; then
  verdict "PASSED on $os: $run_result; $test_result"
else
  verdict "FAILED on $os: $run_result; $test_result"
  exit 1
fi
