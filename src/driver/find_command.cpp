#include "driver/find_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "charset/romanize.h"
#include "charset/utf8.h"
#include "console/console.h"
#include "console/headless_backend.h"
#include "console/user_locale.h"
#include "console/written_cells.h"
#include "driver/start_checks.h"
#include "exchange/entry_fields.h"
#include "exchange/mail_query.h"
#include "exchange/vcard.h"
#include "output/saved_line.h"
#include "records/record_file.h"
#include "records/search_index.h"
#include "records/written_text.h"
#include "search/entry_find.h"
#include "ui/layout.h"

namespace ravelo {

namespace {

// The standard output closed by its reader (head): the search ends quietly.
struct OutputClosed {};

// A write to standard output that failed otherwise (a full disk).
struct OutputFailed {
  int error;
};

// Standard output. To a reader's terminal, in UTF-8, what the screen leaves out is left out too,
// since the terminal would act on it; a file or a pipe gets every character as written.
struct StandardOutput {
  bool terminal = false;

  void Write(const std::string& text) const {
    std::string filtered;
    if (terminal) filtered = ForTerminal(text);
    const std::string& s = terminal ? filtered : text;
    if (std::fwrite(s.data(), 1, s.size(), stdout) == s.size()) return;
    if (errno == EPIPE) throw OutputClosed{};
    throw OutputFailed{errno};
  }
};

void Flush() {
  if (std::fflush(stdout) == 0) return;
  if (errno == EPIPE) throw OutputClosed{};
  throw OutputFailed{errno};
}

// A text from the command line as the record bytes it stands for: valid UTF-8, in any locale, as
// a prompt takes typed text (romanized where code page 437 lacks a character); any other bytes as
// they are, the code page 437 bytes of the records.
std::string SearchText(const std::string& arg) {
  return utf8::IsValid(arg) ? Utf8ToCp437(arg, CharUse::kTyped) : arg;
}

EntryQuery QueryOf(const FindOptions& f) {
  EntryQuery q;
  q.text = SearchText(f.text);
  if (utf8::IsValid(f.text)) q.written = f.text;
  // Each term as written too, as the text is, so that the keys do not compare its romanization.
  auto terms = [](const std::vector<std::string>& from, std::vector<std::string>& to,
                  std::vector<std::string>& written) {
    for (const std::string& t : from) {
      to.push_back(SearchText(t));
      written.push_back(utf8::IsValid(t) ? t : std::string());
    }
  };
  terms(f.all, q.all, q.allWritten);
  terms(f.any, q.any, q.anyWritten);
  q.either = f.either;
  q.countOnly = f.count;
  return q;
}

std::string Where(const std::string& folder) {
  return folder.empty() ? "the current folder" : folder;
}

// The lines of an entry, as --find prints them: the vCard and the mail query are
// made of the same lines.
std::vector<std::string> EntryLines(Console& con, const Entry& entry, bool utf8,
                                    WrittenText& written) {
  std::vector<std::string> lines;
  lines.reserve(size_t(entry.end - entry.first));
  std::string line;
  for (int64_t n = entry.first; n < entry.end; ++n) {
    con.ReadRecord(kRecordFile, n);
    if (utf8) written.Line(n, line);
    lines.push_back(SavedLine(con.RecordBuffer(kRecordFile), utf8, utf8 ? line : ""));
  }
  return lines;
}

int Fail(const std::string& line) {
  std::fprintf(stderr, "ravelo: %s\n", line.c_str());
  return 2;
}

// An entry is written out a piece at a time as it is read, so that one huge entry (a file
// without "NAME:", a sparse one) takes no more memory than an ordinary one.
constexpr size_t kWriteBytes = 1 << 16;
// An entry that must be held whole (for a vCard) may have at most this many lines: real ones have
// tens.
constexpr int64_t kMaxHeldLines = 1 << 18;

}  // namespace

int RunFindCommand(const CommandLine& cl, const std::string& program) {
  if (std::string e = FolderError(cl.folder); !e.empty()) return Fail(e);
  if (cl.rebuild) {
    if (std::string e = RebuildError(cl.folder); !e.empty()) return Fail(e);
  }
  const bool utf8 = TakeUserLocale();
  // Without a terminal: nothing is shown, no tone sounds, no key is read.
  HeadlessBackend quiet;
  quiet.utf8Locale = utf8;
  Console con(quiet, cl.folder.empty() ? std::string(".") : cl.folder);
  const EntryQuery query = QueryOf(cl.find);
  int64_t found = 0;
  bool writing = false;  // an entry found is being written
  const std::string dir = cl.folder.empty() ? "" : cl.folder + "/";
  std::string about = dir + kRecordFileName;  // what a failure is about
  try {
    con.RemoveLeftovers({kRecordFileName, kIndexFileName});
    con.OpenRecordFile(kRecordFileName, kRecordFile, kRecordLength);
    if (cl.rebuild || con.FileLength(kRecordFile) == 0) {
      // As a first run does it, without the screen: the record file takes its name only when
      // complete.
      about = "importing " + dir + kSourceFileName;
      switch (BuildRecordFile(con, cl.folder)) {
        case ImportResult::kNoText:
          return Fail(std::string("no ") + kSourceFileName + " in " + Where(cl.folder));
        case ImportResult::kEmptyText:
          return Fail(std::string(kSourceFileName) + " in " + Where(cl.folder) + " is empty");
        case ImportResult::kReady:
          break;
      }
      about = dir + kRecordFileName;
    } else {
      if (std::string note = StaleRecordFileNote(cl.folder, program); !note.empty()) {
        // Before the answers, which it puts in doubt; the screen says it on leaving.
        std::fprintf(stderr, "ravelo: %s\n", note.c_str());
      }
      RenewCompanions(con);
    }
    if (std::string note = HeldCompanionsNote(HeldCompanionNames(con), cl.folder); !note.empty())
      std::fprintf(stderr, "ravelo: %s\n", note.c_str());
    // The lines as written, where the text was UTF-8.
    WrittenText written(con);
    written.Open();
    using Output = FindOptions::Output;
    const Output output = cl.find.output;
    // A vCard is UTF-8 in every locale; the rest only in a UTF-8 one.
    const StandardOutput out{::isatty(STDOUT_FILENO) && (utf8 || output == Output::kVCard)};
    std::string addresses;  // the mail query's lines, written after the line that counts them
    size_t addressCount = 0;
    found = FindEntries(con, query, [&](const Entry& entry) {
      if (cl.find.count) return true;
      writing = true;
      if (output == Output::kLines) {
        std::string text, line;
        for (int64_t n = entry.first; n < entry.end; ++n) {
          con.ReadRecord(kRecordFile, n);
          if (utf8) written.Line(n, line);
          text += PrintedLine(con.RecordBuffer(kRecordFile), utf8, utf8 ? line : "");
          text += '\n';
          if (text.size() >= kWriteBytes) {
            out.Write(text);
            text.clear();
          }
        }
        out.Write(text);
        return true;
      }
      // A vCard and a mail query are made of the whole entry, which must be held.
      if (entry.end - entry.first > kMaxHeldLines) {
        throw ConsoleError(std::string(kRecordFileName) + ": the entry from line " +
                               std::to_string(entry.first) + " has " +
                               std::to_string(entry.end - entry.first) + " lines, more than the " +
                               std::to_string(kMaxHeldLines) + " an entry may have here",
                           "");
      }
      // A vCard is UTF-8 in every locale.
      const std::vector<std::string> lines =
          EntryLines(con, entry, utf8 || output == Output::kVCard, written);
      if (output == Output::kVCard) {
        out.Write(VCardOf(FieldsOf(lines)));
      } else {
        const EntryFields fields = FieldsOf(lines);
        addressCount += fields.emails.size();
        addresses += MailQueryLines(fields);
      }
      return true;
    });
    if (cl.find.count) out.Write(std::to_string(found) + "\n");
    if (output == Output::kMailQuery) {
      out.Write(MailQueryFirstLine(addressCount) + addresses);
      Flush();
      return addressCount > 0 ? 0 : 1;
    }
    Flush();
  } catch (const OutputClosed&) {
    // The reader (head) had what it wanted: that is a success when something was found, the
    // entry being written included, whether SIGPIPE was ignored or not.
    return found > 0 || writing ? 0 : 1;
  } catch (const OutputFailed& e) {
    return Fail(std::string("cannot write the entries: ") + std::strerror(e.error));
  } catch (const ConsoleError& e) {
    try {
      Flush();  // the entries found before the failure
    } catch (...) {
    }
    // A message that names its file and folder itself needs no prefix.
    return Fail(e.Where().empty() ? std::string(e.what()) : about + ": " + e.what());
  } catch (const std::bad_alloc&) {
    return Fail(about + ": out of memory");
  }
  return found > 0 ? 0 : 1;
}

}  // namespace ravelo
