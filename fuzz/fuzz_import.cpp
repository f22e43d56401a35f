// Any bytes as "RAVELO-D.TXT": the import makes exactly the records that the line rules give.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console/console.h"
#include "console/headless_backend.h"
#include "records/record_file.h"

namespace {

// The line rules written out plainly: a CR ends a line (a LF after it is eaten) unless it follows
// a LF of the line; NULs vanish; Ctrl-Z or the end ends the text.
std::string ExpectedRecords(const std::string& bytes) {
  const std::string text = bytes.substr(0, bytes.find('\x1a'));
  std::string out, line;
  bool open = false, afterLf = false;
  auto finish = [&] {
    std::string r = line.substr(0, 80);
    r.resize(80, ' ');
    out += r;
    line.clear();
    open = afterLf = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    open = true;
    if (c == '\r' && !afterLf) {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      finish();
      continue;
    }
    if (c == '\0') continue;
    afterLf = c == '\n';
    line += c;
  }
  if (open) finish();
  return out;
}

std::filesystem::path Folder() {
  static const std::filesystem::path dir = [] {
    auto p = std::filesystem::temp_directory_path() / ("ravelo-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    return p;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path dir = Folder();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::filesystem::remove(dir / "RAVELO-D.RND");
  std::ofstream(dir / "RAVELO-D.TXT", std::ios::binary) << bytes;
  {
    ravelo::HeadlessBackend keys;
    ravelo::Console con(keys, dir);
    const auto result = ravelo::OpenRecordFileForStart(con);
    const std::string expected = ExpectedRecords(bytes);
    if ((result == ravelo::ImportResult::kNoText) != bytes.empty()) std::abort();
    con.CloseFile();
    std::ifstream in(dir / "RAVELO-D.RND", std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), {});
    if (got != expected) std::abort();
  }
  return 0;
}
