// Short ways to read the screen model back in tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "console/console.h"
#include "console/headless_backend.h"

namespace ravelo::test {

// Row text, columns from..to (1-based, inclusive), cell code 0 as a blank.
inline std::string RowText(const Console& con, int row, int from = 1, int to = kCols) {
  std::string s;
  for (int c = from; c <= to; ++c) s += char(con.ReadCellChar(row, c));
  return s;
}

inline int Fg(const Console& con, int row, int col) {
  return con.ReadCellAttribute(row, col) & 15;
}
inline int Bg(const Console& con, int row, int col) {
  return (con.ReadCellAttribute(row, col) >> 4) & 7;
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

 private:
  std::filesystem::path path_;
};

// A record file of the given lines, each padded or cut to 80 characters.
inline std::string Records(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) {
    std::string r = l.substr(0, 80);
    r.resize(80, ' ');
    out += r;
  }
  return out;
}

// Fixture: a headless console over a temporary folder.
struct HeadlessConsole {
  TempDir dir;
  HeadlessBackend keys;
  Console con{keys, dir.path()};
};

}  // namespace ravelo::test
