// ptydrive: runs a program on a pseudo-terminal of 80 x 25 and measures what its user waits for:
// the time to the first full screen, the CPU it burns while waiting for a key, and the bytes and
// CPU each key costs. Also times plain commands (no terminal) for the peers of the library figures.
//
//   ptydrive [options] -- PROGRAM ARGS...
//     --dir D          run in folder D
//     --ready TEXT     the first screen is complete once TEXT was written and output went quiet
//                      (empty: any output, then quiet)
//     --mark TEXT      also time the first appearance of TEXT, which comes before the ready text
//     --quiet MS       how long output must pause to count as finished (150)
//     --idle S         seconds to wait with no key, for the idle CPU figure (4)
//     --tick-sync      before each key, wait for the program's own periodic output (a clock) and
//                      send the key just after it, so that a tick never falls into a key's bytes
//     --key NAME=SEQ   a key to send, in order; SEQ is ti:CAP (the terminfo string CAP of
//                      xterm-256color) or text with \e \r \n \t \xHH escapes
//     --answer NAME=TEXT  for the key NAME, also the time from sending it to the first TEXT the
//                      program writes after it (NAME_answer_ms); the program then gets 1.3 s to
//                      finish what follows the answer (a message held for a second)
//     --quit SEQ       the key that ends the program
//     --runs N         measured runs (5); medians are printed, with the fastest and slowest
//                      (NAME_min, NAME_max)
//     --warmup N       runs before them that are not counted (1)
//     --repeat N       send each key N times in a row, each as soon as the answer to the last has
//                      gone quiet for 3 ms, and print the bytes and CPU per press: what a key held
//                      down costs, the wait for quiet left out (the clock's ticks fall in)
//     --dump FILE      append everything the program writes to FILE, to see what was counted
//   ptydrive --exec N [--stdout FILE] -- PROGRAM ARGS...
//     runs the command N times without a terminal and prints the median wall time (with the
//     fastest and the slowest run, wall_ms_min and wall_ms_max) and peak RSS
//     --watch-anon   also the most anonymous memory (RssAnon) seen while it ran, looked at every
//                    0.5 ms (which makes the wall time less exact)
//
// Figures of a terminal run: start-up, the idle CPU, wake-ups a second and bytes a second while
// waiting, bytes and CPU of each key, RssAnon after the start (start_anon_kb) and the most after
// any key (anon_kb), the peak RSS, and the time from the quit key to the program's end (quit_ms).
//
// Output: "name value" lines.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "ptydrive: %s\n", what.c_str());
  std::exit(1);
}

// CPU time of a process in seconds. schedstat counts nanoseconds; /proc/PID/stat only clock
// ticks of 10 ms, far too coarse for one key, so it is the fallback.
double CpuSeconds(pid_t pid) {
  double total = 0;
  bool any = false;
  const std::string task = "/proc/" + std::to_string(pid) + "/task";
  // Every thread counts; the programs measured here have one.
  if (DIR* d = ::opendir(task.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      if (e->d_name[0] == '.') continue;
      std::ifstream in(task + "/" + e->d_name + "/schedstat");
      unsigned long long ns = 0;
      if (in >> ns) {
        total += double(ns) * 1e-9;
        any = true;
      }
    }
    ::closedir(d);
  }
  if (any) return total;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  unsigned long long ut = 0, st = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) ut = std::stoull(field);
    if (i == 15) st = std::stoull(field);
  }
  return double(ut + st) / double(::sysconf(_SC_CLK_TCK));
}

long StatusField(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const size_t len = std::strlen(name);
  while (std::getline(in, line))
    if (line.compare(0, len, name) == 0) return std::atol(line.c_str() + len);
  return -1;
}

// Decodes \e \r \n \t \\ \xHH, or looks up ti:CAP in the terminfo entry the child is given.
std::string KeyBytes(const std::string& keyText) {
  if (keyText.rfind("ti:", 0) == 0) {
    static bool loaded = false;
    if (!loaded) {
      int err = 0;
      if (::setupterm(const_cast<char*>("xterm-256color"), -1, &err) != 0)
        Fail("no terminfo entry for xterm-256color");
      loaded = true;
    }
    const char* s = ::tigetstr(const_cast<char*>(keyText.c_str() + 3));
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) Fail("no terminfo string " + keyText);
    return s;
  }
  std::string out;
  for (size_t i = 0; i < keyText.size(); ++i) {
    if (keyText[i] != '\\' || i + 1 == keyText.size()) {
      out += keyText[i];
      continue;
    }
    const char c = keyText[++i];
    if (c == 'e')
      out += '\033';
    else if (c == 'r')
      out += '\r';
    else if (c == 'n')
      out += '\n';
    else if (c == 't')
      out += '\t';
    else if (c == 'x' && i + 2 < keyText.size() + 1) {
      out += char(std::stoi(keyText.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else
      out += c;
  }
  return out;
}

struct Options {
  std::string dir = ".";
  std::string ready;
  std::string mark;
  int quietMs = 150;
  double idleSeconds = 4;
  bool tickSync = false;
  std::vector<std::pair<std::string, std::string>> keys;  // name, bytes
  std::map<std::string, std::string> answers;             // key name, text
  std::string quit = "\033";
  int runs = 5;
  int warmup = 1;
  int repeat = 1;
  int execRuns = 0;
  std::string execStdout = "/dev/null";
  bool watchAnon = false;
  std::string dump;
  std::vector<std::string> argv;
};

// The program on the master side of a pty, with its output counted as it arrives.
class Session {
 public:
  Session(const Options& o) : quiet_(o.quietMs / 1000.0) {
    if (!o.dump.empty()) dump_.open(o.dump, std::ios::binary | std::ios::app);
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    start_ = Now();
    pid_ = ::forkpty(&fd_, nullptr, nullptr, &ws);
    if (pid_ < 0) Fail(std::string("forkpty: ") + std::strerror(errno));
    if (pid_ == 0) {
      if (::chdir(o.dir.c_str()) != 0) _exit(126);
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("LANG", "C.UTF-8", 1);
      ::unsetenv("LC_ALL");
      ::unsetenv("LINES");
      ::unsetenv("COLUMNS");
      ::unsetenv("LESS");
      std::vector<char*> args;
      for (const auto& a : o.argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execvp(args[0], args.data());
      _exit(127);
    }
  }
  ~Session() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
  }

  pid_t Pid() const { return pid_; }
  double Start() const { return start_; }

  // Reads what arrives within timeout seconds. Returns the bytes read, 0 on a timeout, -1 once
  // the program has closed the terminal.
  long ReadOnce(double timeout) {
    pollfd p{fd_, POLLIN, 0};
    const int r = ::poll(&p, 1, int(timeout * 1000 + 0.5));
    if (r == 0) return 0;
    if (r < 0) return errno == EINTR ? 0 : -1;
    char buf[65536];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n <= 0) return (n < 0 && errno == EINTR) ? 0 : -1;
    text_.append(buf, size_t(n));
    if (dump_)
      dump_ << "<" << (Now() - start_) << ">" << std::string_view(buf, size_t(n)) << std::flush;
    if (text_.size() > (1u << 20)) text_.erase(0, text_.size() - 4096);
    lastByte_ = Now();
    lastCpu_ = CpuSeconds(pid_);
    return n;
  }

  // Reads until output has paused for the quiet time (or until the limit). Returns the bytes.
  long UntilQuiet(double limit) {
    long total = 0;
    const double end = Now() + limit;
    while (Now() < end) {
      const long n = ReadOnce(quiet_);
      if (n <= 0) break;
      total += n;
    }
    return total;
  }

  // Waits for text to appear in the output, from the byte at `from` on; true when it did within
  // the limit.
  bool WaitFor(const std::string& text, double limit, size_t from = 0) {
    const double end = Now() + limit;
    while (text_.find(text, std::min(from, text_.size())) == std::string::npos) {
      if (Now() >= end || ReadOnce(end - Now()) < 0) return false;
    }
    return true;
  }

  void Send(const std::string& bytes) {
    if (::write(fd_, bytes.data(), bytes.size()) != ssize_t(bytes.size())) Fail("write to pty");
  }

  // A "Name: value" line of /proc/PID/status, as a number (kB for the memory lines); -1 when
  // there is none.
  long Status(const char* name) const { return StatusField(pid_, name); }
  // Peak resident memory so far, in kB, from the kernel's own high-water mark.
  long PeakKb() const { return Status("VmHWM:"); }
  // Anonymous memory now (heap and stack, not the mapped program and files), in kB.
  long AnonKb() const { return Status("RssAnon:"); }
  // Times the process was put to sleep or taken off the CPU: each wait that ends is a wake-up.
  long Switches() const {
    return Status("voluntary_ctxt_switches:") + Status("nonvoluntary_ctxt_switches:");
  }

  // After the quit key: waits for the exit, reading what the program still writes.
  bool Reap(double limit, long& maxRssKb) {
    const double end = Now() + limit;
    while (Now() < end) {
      rusage ru{};
      int status = 0;
      const pid_t r = ::wait4(pid_, &status, WNOHANG, &ru);
      if (r == pid_) {
        reaped_ = true;
        maxRssKb = ru.ru_maxrss;
        return true;
      }
      // A short nap, so that the end is seen within a fraction of a millisecond.
      if (ReadOnce(0.02) < 0) ::usleep(200);
    }
    return false;
  }

  bool Dumping() const { return dump_.is_open(); }
  size_t Written() const { return text_.size(); }
  void Mark(const std::string& note) { dump_ << note << std::flush; }
  double LastByte() const { return lastByte_; }
  double LastCpu() const { return lastCpu_; }

 private:
  double quiet_;
  int fd_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  double start_ = 0, lastByte_ = 0, lastCpu_ = 0;
  std::string text_;
  std::ofstream dump_;
};

using Samples = std::map<std::string, std::vector<double>>;

// A key sent count times, each press once the last answer has been quiet for 3 ms.
bool Repeated(Session& ses, const std::string& name, const std::string& bytes, int count,
              Samples& s) {
  ses.UntilQuiet(1);
  const double before = CpuSeconds(ses.Pid());
  long total = 0;
  for (int i = 0; i < count; ++i) {
    ses.Send(bytes);
    const long first = ses.ReadOnce(5);
    if (first <= 0) {
      std::fprintf(stderr, "ptydrive: no answer to press %d of %s\n", i + 1, name.c_str());
      return false;
    }
    total += first;
    for (long n; (n = ses.ReadOnce(0.003)) > 0;) total += n;
  }
  s[name + "_bytes"].push_back(double(total) / count);
  s[name + "_cpu_ms"].push_back((CpuSeconds(ses.Pid()) - before) * 1000 / count);
  return true;
}

bool OneRun(const Options& o, Samples& s) {
  Session ses(o);
  const double quiet = o.quietMs / 1000.0;
  if (!o.mark.empty()) {
    if (!ses.WaitFor(o.mark, 30)) {
      std::fprintf(stderr, "ptydrive: \"%s\" never appeared\n", o.mark.c_str());
      return false;
    }
    s["mark_s"].push_back(ses.LastByte() - ses.Start());
  }
  if (!o.ready.empty() && !ses.WaitFor(o.ready, 30)) {
    std::fprintf(stderr, "ptydrive: \"%s\" never appeared\n", o.ready.c_str());
    return false;
  }
  if (o.ready.empty() && ses.ReadOnce(30) <= 0) return false;
  ses.UntilQuiet(10);
  s["startup_s"].push_back(ses.LastByte() - ses.Start());

  long anon = ses.AnonKb();
  s["start_anon_kb"].push_back(double(anon));
  const double cpu0 = CpuSeconds(ses.Pid()), t0 = Now();
  const long switches0 = ses.Switches();
  long idleBytes = 0;
  while (Now() < t0 + o.idleSeconds)
    idleBytes += std::max(0L, ses.ReadOnce(t0 + o.idleSeconds - Now()));
  const double wall = Now() - t0;
  s["idle_cpu_pct"].push_back((CpuSeconds(ses.Pid()) - cpu0) / wall * 100);
  s["idle_wakeups_per_s"].push_back(double(ses.Switches() - switches0) / wall);
  s["idle_bytes_per_s"].push_back(double(idleBytes) / wall);

  for (const auto& [name, bytes] : o.keys) {
    if (o.repeat > 1) {
      if (!Repeated(ses, name, bytes, o.repeat, s)) return false;
      continue;
    }
    if (o.tickSync && ses.ReadOnce(1.5) > 0) ses.UntilQuiet(1);
    const double before = CpuSeconds(ses.Pid());
    if (ses.Dumping())
      ses.Mark("\n<<key " + name + " at " + std::to_string(Now() - ses.Start()) + ">>\n");
    const size_t before_text = ses.Written();
    const double sent = Now();
    ses.Send(bytes);
    long answered = 0;
    if (const auto a = o.answers.find(name); a != o.answers.end()) {
      if (!ses.WaitFor(a->second, 120, before_text)) {
        std::fprintf(stderr, "ptydrive: \"%s\" never came after %s\n", a->second.c_str(),
                     name.c_str());
        return false;
      }
      s[name + "_answer_ms"].push_back((ses.LastByte() - sent) * 1000);
      answered = long(ses.Written() - before_text);
      answered += ses.UntilQuiet(5);
      ::usleep(1300000);
    }
    const long n = answered + ses.UntilQuiet(5);
    s[name + "_bytes"].push_back(double(n));
    s[name + "_cpu_ms"].push_back(n > 0 ? (ses.LastCpu() - before) * 1000 : 0);
    if (n == 0) ::usleep(useconds_t(quiet * 1e6));
    anon = std::max(anon, ses.AnonKb());
  }
  s["anon_kb"].push_back(double(anon));

  const long hwm = ses.PeakKb();
  const double quitAt = Now();
  ses.Send(o.quit);
  long maxRss = -1;
  if (!ses.Reap(15, maxRss)) {
    std::fprintf(stderr, "ptydrive: the program did not end after the quit key\n");
    return false;
  }
  s["quit_ms"].push_back((Now() - quitAt) * 1000);
  s["peak_rss_kb"].push_back(double(std::max(hwm, maxRss)));
  return true;
}

int Drive(const Options& o) {
  Samples s;
  for (int i = 0; i < o.warmup; ++i) {
    Samples ignored;
    if (!OneRun(o, ignored)) return 1;
  }
  for (int i = 0; i < o.runs; ++i)
    if (!OneRun(o, s)) return 1;
  for (const auto& [name, v] : s) {
    std::printf("%s %.4f\n", name.c_str(), Median(v));
    std::printf("%s_min %.4f\n%s_max %.4f\n", name.c_str(), *std::min_element(v.begin(), v.end()),
                name.c_str(), *std::max_element(v.begin(), v.end()));
  }
  return 0;
}

// Whole-process wall time of a command, its standard output sent to a file.
int Exec(const Options& o) {
  std::vector<double> wall, rss, anon;
  for (int i = 0; i < o.execRuns; ++i) {
    const double start = Now();
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(o.dir.c_str()) != 0) _exit(126);
      const int out = ::open(o.execStdout.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0) _exit(126);
      ::dup2(out, 1);
      std::vector<char*> args;
      for (const auto& a : o.argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execvp(args[0], args.data());
      _exit(127);
    }
    int status = 0;
    rusage ru{};
    long mostAnon = 0;
    pid_t r;
    if (!o.watchAnon) {
      r = ::wait4(pid, &status, 0, &ru);
    } else {
      while ((r = ::wait4(pid, &status, WNOHANG, &ru)) == 0) {
        mostAnon = std::max(mostAnon, StatusField(pid, "RssAnon:"));
        ::usleep(500);
      }
    }
    const double took = Now() - start;
    if (r != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
      Fail("command failed: " + o.argv[0]);
    wall.push_back(took);
    rss.push_back(double(ru.ru_maxrss));
    anon.push_back(double(mostAnon));
  }
  std::printf("wall_ms %.4f\nwall_ms_min %.4f\nwall_ms_max %.4f\npeak_rss_kb %.0f\nanon_kb %.0f\n",
              Median(wall) * 1000, *std::min_element(wall.begin(), wall.end()) * 1000,
              *std::max_element(wall.begin(), wall.end()) * 1000, Median(rss), Median(anon));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  int i = 1;
  auto value = [&](const char* flag) -> std::string {
    if (i + 1 >= argc) Fail(std::string(flag) + " needs a value");
    return argv[++i];
  };
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--") {
      for (++i; i < argc; ++i) o.argv.push_back(argv[i]);
      break;
    }
    if (a == "--dir")
      o.dir = value("--dir");
    else if (a == "--ready")
      o.ready = KeyBytes(value("--ready"));
    else if (a == "--mark")
      o.mark = KeyBytes(value("--mark"));
    else if (a == "--quiet")
      o.quietMs = std::stoi(value("--quiet"));
    else if (a == "--idle")
      o.idleSeconds = std::stod(value("--idle"));
    else if (a == "--tick-sync")
      o.tickSync = true;
    else if (a == "--runs")
      o.runs = std::stoi(value("--runs"));
    else if (a == "--warmup")
      o.warmup = std::stoi(value("--warmup"));
    else if (a == "--repeat")
      o.repeat = std::max(1, std::stoi(value("--repeat")));
    else if (a == "--quit")
      o.quit = KeyBytes(value("--quit"));
    else if (a == "--exec")
      o.execRuns = std::stoi(value("--exec"));
    else if (a == "--watch-anon")
      o.watchAnon = true;
    else if (a == "--stdout")
      o.execStdout = value("--stdout");
    else if (a == "--dump")
      o.dump = value("--dump");
    else if (a == "--answer") {
      const std::string k = value("--answer");
      const size_t eq = k.find('=');
      if (eq == std::string::npos || eq == 0) Fail("--answer wants NAME=TEXT");
      o.answers[k.substr(0, eq)] = KeyBytes(k.substr(eq + 1));
    } else if (a == "--key") {
      const std::string k = value("--key");
      const size_t eq = k.find('=');
      if (eq == std::string::npos || eq == 0) Fail("--key wants NAME=SEQ");
      o.keys.emplace_back(k.substr(0, eq), KeyBytes(k.substr(eq + 1)));
    } else
      Fail("unknown option " + a);
  }
  if (o.argv.empty()) Fail("no program given (after --)");
  ::signal(SIGPIPE, SIG_IGN);
  return o.execRuns > 0 ? Exec(o) : Drive(o);
}
