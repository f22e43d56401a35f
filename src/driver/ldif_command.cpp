/*
 * Converts LDIF text, read whole into memory, to directory lines on standard output. Records are
 * taken one at a time, and each is either written or counted under the reason it was skipped.
 * Messages and the closing summary go to standard error, so redirected output holds only directory
 * lines. The counters also decide the exit status.
 */
#include "driver/ldif_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "charset/printable.h"
#include "exchange/ldif.h"
#include "exchange/ldif_person.h"
#include "files/whole_input.h"

namespace ravelo {

namespace {

std::string Plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

int RunFromLdif(const std::string& file) {
  const std::string name = file.empty() || file == "-" ? "standard input" : EscapedName(file);
  std::string text, error;
  if (!ReadWholeInput(file, text, error)) {
    std::fprintf(stderr, "ravelo: %s: %s\n", name.c_str(), error.c_str());
    return 2;
  }
  LdifReader reader(text);
  LdifRecord record;
  size_t people = 0, others = 0, nameless = 0, changes = 0, bad = 0;
  std::string out;
  while (reader.Next(record)) {
    if (!record.error.empty()) {
      std::fprintf(stderr, "ravelo: %s: %s (record skipped)\n", name.c_str(),
                   EscapedName(record.error).c_str());
      ++bad;
    } else if (record.change) {
      ++changes;
    } else if (!IsPerson(record)) {
      ++others;
    } else if (const std::vector<std::string> lines = PersonLines(record); lines.empty()) {
      ++nameless;
    } else {
      ++people;
      out.clear();
      for (const std::string& l : lines) out += l + '\n';
      // Leaves the loop only; the check after it reports the failed write.
      if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) break;
    }
  }
  // The flush brings out errors on text still buffered, and ferror remembers a write that failed
  // earlier.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    // A reader that closed the pipe early is no failure: the status depends on the people counted
    // so far, and no summary is printed.
    if (errno == EPIPE) return people > 0 ? 0 : 1;
    std::fprintf(stderr, "ravelo: cannot write the directory: %s\n", std::strerror(errno));
    return 2;
  }
  std::string summary = Plural(people, "person", "people") + " written";
  if (others > 0) summary += ", " + Plural(others, "entry", "entries") + " skipped (not a person)";
  if (nameless > 0)
    summary += ", " + Plural(nameless, "person", "people") + " skipped (no cn, displayName or sn)";
  if (changes > 0)
    summary += ", " + Plural(changes, "change record", "change records") + " skipped";
  if (bad > 0) summary += ", " + Plural(bad, "record", "records") + " in error skipped";
  std::fprintf(stderr, "ravelo: %s\n", summary.c_str());
  // A record in error outweighs any people written.
  if (bad > 0) return 2;
  return people > 0 ? 0 : 1;
}

}  // namespace ravelo
