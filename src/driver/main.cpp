// ravelo: a full-screen browser for the staff directory in a folder (the current one by default).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "browser/status_rows.h"
#include "charset/printable.h"
#include "console/console.h"
#include "driver/colourless.h"
#include "driver/command_line.h"
#include "driver/find_command.h"
#include "driver/ldif_command.h"
#include "driver/start_checks.h"
#include "driver/startup.h"
#include "terminal/signals.h"
#include "terminal/terminal_backend.h"

namespace {

// The text of --help after the usage line.
constexpr const char* kHelpText =
    "ravelo browses the staff directory in FOLDER, or in the current folder when\n"
    "none is given. On its first run there it builds the record file RAVELO-D.RND\n"
    "from the text file RAVELO-D.TXT (one record per line); later runs use\n"
    "RAVELO-D.RND as it is, and say on leaving when RAVELO-D.TXT is newer.\n\n"
    "Options:\n"
    "  --rebuild      build RAVELO-D.RND afresh from RAVELO-D.TXT, then browse\n"
    "  --mouse        take the mouse: the wheel scrolls 3 lines (also in tmux and\n"
    "                 screen), a click on the key menu acts as that key; Shift and\n"
    "                 drag select text (without --mouse a plain drag selects)\n"
    "  --quick        no intro animation and no closing curtain\n"
    "  --fill         take every row of the window: in a window of H rows the view\n"
    "                 shows H - 2 lines, and Page Up and Page Down move by them\n"
    "  --no-quick, --no-fill, --no-mouse\n"
    "                 undo an option given in RAVELO\n"
    "  --find TEXT    print, without a terminal, each entry (NAME: line to the line\n"
    "                 before the next) that holds a line with TEXT, compared as F2\n"
    "                 does; lines without trailing blanks, ended by LF\n"
    "  --all TERM, --any TERM\n"
    "                 print each entry that holds every --all term (and, with\n"
    "                 --any too, any --any term), or any --any term; up to 20 each\n"
    "  --either       with --all and --any: every --all term or any --any term\n"
    "  --count        print only the number of entries found\n"
    "  --vcard        print each entry found as a vCard 4.0 (FN, TEL, EMAIL, ADR,\n"
    "                 NOTE), for an address book\n"
    "  --mail-query TEXT\n"
    "                 answer a mail client's address query: a first line, then\n"
    "                 address<TAB>name<TAB>address line for each e-mail address\n"
    "                 of each entry --find TEXT finds (neomutt's query_command)\n"
    "  --from-ldif [FILE]\n"
    "                 write the people (objectClass person) of an LDIF export\n"
    "                 (ldapsearch -LLL) from FILE or standard input as the lines\n"
    "                 of a RAVELO-D.TXT to standard output\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "The environment variable RAVELO holds options read before the command line,\n"
    "quoted as in the shell (RAVELO='--quick --fill'); only --quick, --fill,\n"
    "--mouse and their --no- forms may stand there.\n\n"
    "Keys:\n"
    "  Up, Down, Page Up, Page Down, Home, End   move through the directory\n"
    "  F1 or h        help\n"
    "  F2 or s        search for a text; Enter repeats the search\n"
    "  F5 or m        search whole entries for several terms; Enter repeats it\n"
    "                 (both ignore case and accents: muller finds MÜLLER, strasse\n"
    "                 Straße; in UTF-8 a Latin text also finds the spellings people\n"
    "                 use: Kudryashov finds Кудряшов, Park 박영수, Cohen כהן)\n"
    "  F10            append the entry around the bottom row to OUTPUT: from the\n"
    "                 NAME: line above the bottom row to the line before the next\n"
    "                 NAME: line (with NAME: on the bottom row, the entry above it)\n"
    "  N              back to the previous hit of the last search, wrapping once\n"
    "  &              show only the entries that hold a text (the count shows as it\n"
    "                 is typed); & again narrows, & and Enter or Esc show them all\n"
    "  Up, Down       at a search or filter prompt: the texts given before\n"
    "  Esc            leave (in a filtered view: back to every entry)\n"
    "  Ctrl-L         draw the whole screen again\n"
    "  Ctrl-Z         stop; fg goes on where it was\n"
    "  the keys of less in the view: / F2, n Enter, q Esc, g Home, G End, j Down,\n"
    "  k Up, space Page Down, b Page Up\n\n"
    "Files, all in FOLDER, names matched without regard to case:\n"
    "  RAVELO-D.TXT   the only text file read, and only to build the record file;\n"
    "                 in UTF-8, what code page 437 lacks is romanized (Иван as Ivan),\n"
    "                 as typed text is\n"
    "  RAVELO-D.RND   the record file: built once, then only read\n"
    "  RAVELO-D.KEY   the search keys of its records, built with it\n"
    "  RAVELO-D.UTF   a UTF-8 text's lines as written, built with it: shown, and\n"
    "                 written by F10 and --find, in a UTF-8 locale\n"
    "  OUTPUT         F10 appends to it; it is never read\n"
    "Any directory with a line is browsed; in a folder that cannot be written the\n"
    "text is imported into a file without a name, which goes when ravelo ends.\n\n"
    "To browse it needs a terminal of at least 80 x 24 on its standard input and\n"
    "output (at 24 rows the clock row is left out; a larger one shows the screen\n"
    "centred).\n\n"
    "Exit status:\n"
    "  0  left with Esc\n"
    "  1  nothing to browse (RAVELO-D.TXT missing or empty, or a directory without\n"
    "     a line), or a failure of a file or of the terminal (\"Hit any key to\n"
    "     return to system\")\n"
    "  2  a usage error, a FOLDER that is not a folder, --rebuild without\n"
    "     RAVELO-D.TXT, no terminal, TERM not set, or a terminal that cannot place\n"
    "     the cursor; nothing is opened or created\n"
    "With --find, --all or --any: 0 when an entry was found, 1 when none was, 2 for\n"
    "a usage error or a failure (one line on stderr). Without RAVELO-D.RND the text\n"
    "is imported first, silently. --mail-query: 0 when an address was found, else 1.\n"
    "--from-ldif: 0 when someone was written, 1 when no one was, 2 when the input\n"
    "cannot be read or holds a record in error (the others are written).\n"
    "For example:\n"
    "  ravelo --find smith ~/staff | less\n"
    "  ravelo --all hydrology --all professor --count ~/staff\n"
    "  ravelo --find smith --vcard ~/staff > smith.vcf\n"
    "  ldapsearch -LLL -x -H ldap://HOST -b BASE '(objectClass=person)' |\n"
    "    ravelo --from-ldif > ~/staff/RAVELO-D.TXT\n"
    "In neomutt: set query_command = \"ravelo --mail-query '%s' ~/staff\"\n";

void PrintHelp() {
  // The texts are passed as arguments and not as the format, so the '%s' in the neomutt example of
  // the help is printed as it stands. The two usage texts have no newline at their end, which is
  // why the format supplies them, with a blank line before the help text.
  std::printf("%s\n%s\n\n%s", ravelo::kUsage, ravelo::kFindUsage, kHelpText);
}

// An answer that could not be written (a full disk, a closed pipe) is a failure, not a success.
int AnswerStatus() {
  // Output to stdout is buffered, so a full disk may show only when the buffer is flushed; ferror
  // also catches a write that failed before that.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "ravelo: cannot write the answer: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

// Prints one line and hands back the status for a start that did not take place. main returns it
// directly, both for the reasons StartRefusal finds and for a terminal that could not be set up.
int Refuse(const std::string& why) {
  std::fprintf(stderr, "ravelo: %s\n", why.c_str());
  return 2;
}

// The answers to --help, --version and a usage error.
int Answer(const ravelo::CommandLine& cl) {
  // Help that was asked for goes to standard output, where it can be piped or saved, and its
  // status depends on whether it could be written.
  if (cl.action == ravelo::CommandLine::Action::kHelp) {
    PrintHelp();
    return AnswerStatus();
  }
  if (cl.action == ravelo::CommandLine::Action::kVersion) {
    std::printf("ravelo %s\n", RAVELO_VERSION);
    return AnswerStatus();
  }
  // Only a usage error is left here, because main deals with browsing, searching and LDIF before
  // it calls Answer. The message goes to standard error, so a script that captures the output gets
  // no usage text mixed into it.
  std::fprintf(stderr, "ravelo: %s\n%s\n%s\nTry 'ravelo --help' for more information.\n",
               cl.error.c_str(), ravelo::kUsage, ravelo::kFindUsage);
  return 2;
}

// Why the program must not start, or empty.
std::string StartRefusal(const ravelo::CommandLine& cl) {
  // The checks run in order and the first reason found is the one reported; a bad folder is named
  // before anything about the terminal.
  if (std::string e = ravelo::FolderError(cl.folder); !e.empty()) return e;
  // Both ends are needed, so 'ravelo | less' is refused as well as input from a file. The search
  // and LDIF modes do not come through here and work in pipes.
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
    return "standard input and output must be a terminal";
  if (cl.rebuild) return ravelo::RebuildError(cl.folder);
  // The null test must come first, since getenv returns null for a variable that is not set; one
  // set to an empty string is refused in the same way.
  if (const char* term = std::getenv("TERM"); term == nullptr || term[0] == 0)
    return "TERM is not set; set it to your terminal's type (for example TERM=xterm-256color)";
  return {};
}

// Runs the program on the terminal taken; a failure ends it with status 1, its message shown.
int Browse(ravelo::TerminalBackend& terminal, const ravelo::CommandLine& cl,
           std::vector<std::string>& heldCompanions) {
  // The folder plays the part of the current directory: every file is found and made there.
  ravelo::Console con(terminal, cl.folder);
  // The console is declared outside this block because the first handler still draws on it;
  // declared inside, it would be gone by the time a handler runs.
  try {
    // The settings are given by position: when to rebuild, whether to animate, the folder, and the
    // address of the caller's list, which outlives this call so that main can report on it
    // afterwards.
    return ravelo::RunProgram(
        con, {cl.rebuild ? ravelo::Rebuild::kAlways : ravelo::Rebuild::kWhenEmpty,
              cl.quick ? ravelo::Animations::kSkip : ravelo::Animations::kPlay, cl.folder,
              &heldCompanions});
  } catch (const ravelo::ConsoleError& e) {
    // This failure is shown through the console, on the terminal still held, so only the mouse is
    // given back here. main restores the rest once Browse has returned.
    terminal.GiveBackMouse();
    ravelo::ShowFailure(con, e);
  } catch (const ravelo::TerminalLost&) {
    // No terminal left to show anything on.
  } catch (const std::exception& e) {
    // Handlers are tried in order, so this general one gets only what the two above did not match.
    // The message goes to standard error and not through the console, hence the terminal is
    // restored before it is printed. main calls Restore again later, so a second call must remain
    // harmless.
    terminal.Restore();
    // The text of an exception may carry a file name or other bytes that a terminal would act on,
    // so it is escaped first.
    std::fprintf(stderr, "ravelo: %s\n", ravelo::EscapedName(e.what()).c_str());
  } catch (...) {
    // Something other than a standard exception was thrown, so there is no text to show; the order
    // is the same, first the terminal, then the message.
    terminal.Restore();
    std::fprintf(stderr, "ravelo: stopped by an unknown failure\n");
  }
  // Each handler ends up here, the one for a lost terminal included; a normal run has already
  // returned the status of RunProgram.
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // getenv gives null when RAVELO is not set, which the parser takes as no defaults at all.
  const ravelo::CommandLine cl =
      ravelo::ParseCommandLine(argc, argv, std::getenv(ravelo::kDefaultsVariable));
  // This mode and the next return before the terminal checks and the signal handlers, so they also
  // run from scripts and pipes. argc can be 0, in which case argv[0] is null and must not become a
  // std::string; an empty name is passed instead.
  if (cl.action == ravelo::CommandLine::Action::kFind)
    return ravelo::RunFindCommand(cl, argc > 0 ? argv[0] : "");
  if (cl.action == ravelo::CommandLine::Action::kFromLdif) return ravelo::RunFromLdif(cl.ldifFile);
  // Past this line the action can only be kBrowse.
  if (cl.action != ravelo::CommandLine::Action::kBrowse) return Answer(cl);
  // Everything that can refuse the start does so before the terminal is taken or a file made.
  if (std::string why = StartRefusal(cl); !why.empty()) return Refuse(why);

  // Installed before the terminal is taken, so that a signal arriving while it is being set up
  // already finds the handlers in place.
  ravelo::InstallSignalHandlers();
  // An optional lets the terminal be constructed inside the try block and still live to the end of
  // main. Browse is called outside that block and does its own catching, so only a failed setup is
  // turned into a refusal.
  std::optional<ravelo::TerminalBackend> terminal;
  try {
    terminal.emplace(
        ravelo::TerminalSetup{ravelo::ColourlessLook, cl.mouse, ravelo::MenuKeyAt, cl.fill});
  } catch (const std::exception& e) {
    // The constructor threw, so the optional is still empty and there is no terminal object to
    // restore.
    return Refuse(e.what());
  }
  // Filled during Browse through the pointer passed to RunProgram, and read only after the
  // terminal has been restored.
  std::vector<std::string> held;
  // The status is kept, not returned at once, because the notes below still have to be printed.
  const int status = Browse(*terminal, cl, held);  // files closed before the terminal is given back
  // Called outright instead of being left to the end of main, since the notes are printed before
  // the optional is destroyed.
  terminal->Restore();
  // Said once the screen is the shell's again, where they stay readable.
  for (const std::string& note : {ravelo::StaleRecordFileNote(cl.folder, argc > 0 ? argv[0] : ""),
                                  ravelo::HeldCompanionsNote(held, cl.folder)})
    if (!note.empty()) std::fprintf(stderr, "ravelo: %s\n", note.c_str());
  // The notes are advice only and leave the status as Browse gave it.
  return status;
}
