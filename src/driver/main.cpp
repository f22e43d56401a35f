// ravelo: a full-screen browser for the staff directory in the current folder.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

#include "console/console.h"
#include "console/terminal_backend.h"
#include "driver/startup.h"

namespace {

constexpr const char* kUsage = "usage: ravelo [-h | --help | -V | --version]";

void PrintHelp() {
  std::printf(
      "%s\n\n"
      "ravelo browses the staff directory kept in the current folder. On its first run it\n"
      "builds the record file RAVELO-D.RND from the text file RAVELO-D.TXT (one line per\n"
      "record); later runs use RAVELO-D.RND as it is (delete it to rebuild it).\n\n"
      "Keys:\n"
      "  Up, Down, Page Up, Page Down, Home, End   move through the directory\n"
      "  F1 or h        help\n"
      "  F2 or s        search for a text; Enter repeats the search\n"
      "  F5 or m        search whole entries for several terms; Enter repeats it\n"
      "  F10            append the entry shown to the file OUTPUT\n"
      "  Esc            leave\n\n"
      "Files (in the current folder): RAVELO-D.TXT (read), RAVELO-D.RND (built once, then\n"
      "read), OUTPUT (appended to).\n\n"
      "It needs a terminal of at least 80 x 25 on its standard input and output.\n\n"
      "Exit status: 0 ok, 1 a failure, 2 a usage error or no terminal.\n",
      kUsage);
}

bool IsOption(const char* a) {
  for (const char* o : {"-h", "--help", "-V", "--version"})
    if (std::strcmp(a, o) == 0) return true;
  return false;
}

// The argument to name: the first one, unless it is an option and something follows it.
const char* Unrecognized(char** argv) {
  return IsOption(argv[1]) ? argv[2] : argv[1];
}

// An answer that could not be written (a full disk, a closed pipe) is a failure, not a success.
int AnswerStatus() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "ravelo: cannot write the answer: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    const char* arg = argv[1];
    if (argc == 2 && (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0)) {
      PrintHelp();
      return AnswerStatus();
    }
    if (argc == 2 && (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-V") == 0)) {
      std::printf("ravelo %s\n", RAVELO_VERSION);
      return AnswerStatus();
    }
    std::fprintf(
        stderr,
        "ravelo: unrecognized argument '%s'\n%s\nTry 'ravelo --help' for more information.\n",
        Unrecognized(argv), kUsage);
    return 2;
  }
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "ravelo: standard input and output must be a terminal\n");
    return 2;
  }

  ravelo::InstallSignalHandlers();
  std::optional<ravelo::TerminalBackend> terminal;
  try {
    terminal.emplace();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ravelo: %s\n", e.what());
    return 2;
  }

  int status = 1;
  {
    ravelo::Console con(*terminal, ".");
    try {
      status = ravelo::RunProgram(con);
    } catch (const ravelo::ConsoleError& e) {
      ravelo::ShowFailure(con, e);
      status = 1;
    } catch (const ravelo::TerminalLost&) {
      status = 1;
    } catch (const std::exception& e) {
      terminal->Restore();
      std::fprintf(stderr, "ravelo: %s\n", e.what());
      status = 1;
    } catch (...) {
      terminal->Restore();
      std::fprintf(stderr, "ravelo: stopped by an unknown failure\n");
      status = 1;
    }
  }  // files closed before the terminal is given back
  terminal->Restore();
  return status;
}
