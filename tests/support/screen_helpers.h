// Short ways for tests to pack record files and to read the screen model back.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless_backend.h"

namespace ravelo::test {

// Keeps every picture presented, so that the steps of an animation can be looked at: each Pause
// presents what was drawn before it.
struct FrameRecorder : HeadlessBackend {
  void Present(const CellGrid& cells, int row, int col) override {
    HeadlessBackend::Present(cells, row, col);
    frames.push_back(cells);
  }
  std::vector<CellGrid> frames;
};

// Row text of a picture, columns from..to (1-based, inclusive), cell code 0 as a blank, as
// ReadCellChar reads it.
inline std::string GridText(const CellGrid& g, int row, int from = 1, int to = kCols) {
  std::string s;
  for (int c = from; c <= to; ++c) {
    const uint8_t ch = g[size_t(row - 1)][size_t(c - 1)].ch;
    s += char(ch == 0 ? 32 : ch);
  }
  return s;
}
inline int GridFg(const CellGrid& g, int row, int col) {
  return g[size_t(row - 1)][size_t(col - 1)].attr & 15;
}
inline int GridBg(const CellGrid& g, int row, int col) {
  return (g[size_t(row - 1)][size_t(col - 1)].attr >> 4) & 7;
}

// The foreground/background pairs of a run of cells, as "fg/bg" per run of equal colours.
inline std::string GridColors(const CellGrid& g, int row, int from, int to) {
  std::string s;
  int last = -1;
  for (int c = from; c <= to; ++c) {
    const int a = g[size_t(row - 1)][size_t(c - 1)].attr;
    if (a == last) continue;
    if (!s.empty()) s += ' ';
    s += std::to_string(a & 15) + "/" + std::to_string((a >> 4) & 7);
    last = a;
  }
  return s;
}

// The same for the console's screen as it is now.
inline std::string RowText(const Console& con, int row, int from = 1, int to = kCols) {
  return GridText(con.Cells(), row, from, to);
}
inline int Fg(const Console& con, int row, int col) {
  return GridFg(con.Cells(), row, col);
}
inline int Bg(const Console& con, int row, int col) {
  return GridBg(con.Cells(), row, col);
}
inline bool Blink(const Console& con, int row, int col) {
  return con.ReadCellAttribute(row, col) & 128;
}

// A fresh folder that is removed again when the test ends.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("ravelo-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The names of what the folder holds.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) {
      names.insert(e.path().filename().string());
    }
    return names;
  }

 private:
  std::filesystem::path path_;
};

// A record file of the given lines, each padded or cut to 80 characters.
template <typename Lines>
std::string PackRecords(const Lines& lines) {
  std::string out;
  for (const std::string& l : lines) {
    std::string r = l.substr(0, 80);
    r.resize(80, ' ');
    out += r;
  }
  return out;
}
inline std::string Records(std::initializer_list<std::string> lines) {
  return PackRecords(lines);
}
inline std::string Records(const std::vector<std::string>& lines) {
  return PackRecords(lines);
}

// Fixture: a headless console over a temporary folder.
struct HeadlessConsole {
  TempDir dir;
  HeadlessBackend keys;
  Console con{keys, dir.path()};
};

}  // namespace ravelo::test
