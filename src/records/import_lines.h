// The work an import does for each line of the text: its record's text, its text as written and
// its search keys. On a large text it is done on every core, a block of lines at a time, and the
// results are taken in file order, so that the files are the same as one core makes them.
#pragma once

#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/child_workers.h"

namespace ravelo {

struct ImportedLine {
  std::string line;     // as read (a UTF-8 text's BOM already dropped)
  std::string record;   // the record's text: the line itself for a code page 437 text
  std::string written;  // the line as written, cut as the record is; empty for ASCII
  std::string keys;
};

// Fills record, written and keys of one line, as read from a text of that character set.
void ImportLine(ImportedLine& l, bool utf8);

// Whether the line needs the romanizers (a UTF-8 line beyond ASCII): the rest cost less to make
// where they are read than to hand to a helper.
bool NeedsRomanizing(std::string_view line, bool utf8);

// Of a line that needs no romanizer, its keys appended to keys; its record is the line itself and
// it has no text as written.
void ImportPlainLine(std::string_view line, bool utf8, std::string& keys);

// Helper processes that share the lines of a block with the one that asks, each with its own
// romanizers: ICU runs every transliteration of a process under one lock, so threads would only
// wait for one another.
class ImportWorkers {
 public:
  explicit ImportWorkers(int helpers);

  // Has the first helper make its romanizers from these lines (of a UTF-8 text) at once, while
  // this process goes on reading; what it makes of them is not kept. At most once, before Start.
  void Warm(std::span<const std::string_view> lines);

  // Hands the lines to the helpers, which work on them while this process goes on; Finish has
  // them all done, and must come before the next Start. A helper that has gone leaves its lines
  // to this process, and so does a start without helpers.
  void Start(std::span<ImportedLine* const> lines, bool utf8);
  // For helpers that are not wanted after all: they end now, not once they are done.
  void Stop() { children_.Stop(); }
  void Finish();
  void Run(std::span<ImportedLine* const> lines, bool utf8) {
    Start(lines, utf8);
    Finish();
  }

 private:
  // Sends helper h the next part not yet sent; false when none is left, it has gone, or (for a
  // helper that has parts already) the part is too large to wait in its socket.
  bool SendNext(size_t h);
  // Keeps helper h sent as many parts as it may have.
  void TopUp(size_t h);
  bool Take(size_t part, std::string_view answer);

  ChildWorkers children_;
  std::string request_, answer_;
  bool utf8_ = false;
  // Whether the helpers have answered once: until then only the first is there.
  bool started_ = false;
  // Whether the first helper owes the answer to Warm.
  bool warming_ = false;
  // The lines of the batch in parts, several a helper, each sent to the next helper free: a
  // helper that the system runs less (other work on the machine) takes fewer.
  std::vector<std::span<ImportedLine* const>> parts_;
  size_t next_ = 0;
  // Of each helper, the parts it has been sent and has not answered, oldest first, and whether
  // it has gone.
  std::vector<std::deque<size_t>> working_;
  std::vector<bool> asked_, gone_;
  // The parts that no helper made, for this process to make.
  std::vector<size_t> left_;
};

// How many helpers an import of a large text takes: one fewer than the cores the process may run
// on, at least 1 and at most 15.
int ImportHelpers();

}  // namespace ravelo
