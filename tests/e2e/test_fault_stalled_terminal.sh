#!/usr/bin/env bash
# e2e: timing
# A terminal that stops reading ravelo's output: ravelo blocks writing to it, and a signal must
# still end it, with 128 + the signal, within about a second, the terminal's modes given back.
# Driven on a pseudo-terminal of its own (python3's pty), since tmux always reads.
source "$(dirname "$0")/lib.sh"

command -v python3 >/dev/null || fail "python3 is needed (scripts/install-deps.sh installs it)"
with_sample

for sig in TERM HUP INT; do
  python3 - "$RAVELO_BIN" "$WORK" "$sig" <<'PY' || fail "SIG$sig on a stalled terminal"
import fcntl, os, pty, select, signal, struct, sys, termios, time

binary, work, name = sys.argv[1], sys.argv[2], sys.argv[3]
sig = getattr(signal, "SIG" + name)
pid, master = pty.fork()
if pid == 0:
    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.chdir(work)
    os.execve(binary, [binary], {"TERM": "xterm-256color", "LANG": "C.UTF-8",
                                 "PATH": "/usr/bin:/bin", "HOME": work})

def fail(why):
    print("FAIL: " + why)
    os.kill(pid, signal.SIGKILL)
    sys.exit(1)

# Read until the first full view.
seen, deadline = b"", time.time() + 30
while b"[Esc] EXIT" not in seen:
    if time.time() > deadline:
        fail("no first view")
    if select.select([master], [], [], 0.1)[0]:
        seen = seen[-4096:] + os.read(master, 65536)

# From here on nothing is read. Keys that redraw the view fill the terminal's buffers until
# ravelo blocks in a write and stops taking keys: then a key cannot be written for a second.
fcntl.fcntl(master, fcntl.F_SETFL, fcntl.fcntl(master, fcntl.F_GETFL) | os.O_NONBLOCK)
keys = [b"\x1b[6~", b"\x1b[5~"]
sent, refused, deadline = 0, None, time.time() + 20
while refused is None or time.time() - refused < 1:
    if time.time() > deadline:
        fail("ravelo kept taking keys (%d sent)" % sent)
    try:
        os.write(master, keys[sent % 2])
        sent += 1
        refused = None
    except BlockingIOError:
        refused = refused or time.time()
        time.sleep(0.01)
with open("/proc/%d/wchan" % pid) as f:
    wchan = f.read()
if "poll" in wchan:
    fail("ravelo waits for keys (%s), not on its terminal" % wchan)

start = time.time()
os.kill(pid, sig)
time.sleep(0.1)
try:
    os.kill(pid, sig)
except ProcessLookupError:
    pass
while True:
    done, status = os.waitpid(pid, os.WNOHANG)
    if done:
        break
    if time.time() - start > 5:
        fail("still running 5 s after SIG%s (blocked in %s, %d keys sent)" % (name, wchan, sent))
    time.sleep(0.02)
took = time.time() - start
if not os.WIFSIGNALED(status) or os.WTERMSIG(status) != sig:
    fail("ended with status %#x, not by SIG%s" % (status, name))
if took > 2.5:
    fail("took %.1f s to end" % took)
lflag = termios.tcgetattr(master)[3]
if not (lflag & termios.ECHO and lflag & termios.ICANON):
    fail("the terminal was left without echo or line mode")
print("SIG%s while blocked writing (%s, after %d keys): ended by it in %.2f s, "
      "echo and line mode back" % (name, wchan, sent, took))
PY
done
echo "stalled terminal ok"
