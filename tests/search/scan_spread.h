// How the scans' reading is spread over helper threads, set for one test at a time, so that the
// same searches can be held to each other however the blocks are read.
#pragma once

#include "search/block_prefetch.h"

namespace ravelo::test {

// A spread with the words a failure names it by.
struct Spread {
  const char* what;
  ScanSpread spread;
};

// Sets the program's spread for one scope.
struct SpreadFor {
  explicit SpreadFor(const ScanSpread& s) : was(ProgramScanSpread()) { ProgramScanSpread() = s; }
  ~SpreadFor() { ProgramScanSpread() = was; }
  SpreadFor(const SpreadFor&) = delete;
  SpreadFor& operator=(const SpreadFor&) = delete;
  ScanSpread was;
};

}  // namespace ravelo::test
