#include "terminal/frame_setup.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "charset/cp437.h"
#include "terminal/terminfo.h"

namespace ravelo {

namespace {

constexpr uint16_t kNoStyle = 0xFFFF;

}  // namespace

std::array<GlyphBytes, 256> TerminalGlyphs(bool utf8) {
  std::array<GlyphBytes, 256> glyphs{};
  for (int b = 0; b < 256; ++b) {
    const char32_t cp = cp437::ToUnicode(uint8_t(b));
    const bool showable = utf8 && ::wcwidth(wchar_t(cp)) == 1;
    std::string bytes;
    if (showable)
      cp437::AppendUtf8(bytes, cp);
    else
      bytes = std::string(1, cp437::AsciiLookAlike(uint8_t(b)));
    GlyphBytes& g = glyphs[size_t(b)];
    g.size = uint8_t(std::min<size_t>(bytes.size(), sizeof g.bytes));
    std::memcpy(g.bytes, bytes.data(), g.size);
  }
  return glyphs;
}

std::string BothColours(const std::string& fg, const std::string& bg) {
  auto plainSgr = [](const std::string& x) {
    if (x.size() < 4 || x[0] != '\033' || x[1] != '[' || x.back() != 'm') return false;
    for (size_t i = 2; i + 1 < x.size(); ++i)
      if ((x[i] < '0' || x[i] > '9') && x[i] != ';') return false;
    return true;
  };
  if (!plainSgr(fg) || !plainSgr(bg)) return fg + bg;
  std::string both(fg, 0, fg.size() - 1);
  both += ';';
  both.append(bg, 2, std::string::npos);
  return both;
}

FrameWriter MakeFrameWriter(Palette palette, ColourlessRule colourless,
                            const std::array<GlyphBytes, 256>& glyphs) {
  TerminalStrings t;
  // Moves are worked out once each, in a small table by place: terminfo looks its strings up by
  // name.
  auto cups = std::make_shared<std::array<std::pair<int, std::string>, 512>>();
  for (auto& slot : *cups) slot.first = -1;
  t.cup = [cups](int row, int col) {
    const int key = row * 4096 + col;
    auto& slot = (*cups)[size_t(row * 80 + col) % cups->size()];
    if (slot.first != key) slot = {key, Parameterised("cup", row, col)};
    return slot.second;
  };
  if (!Capability("cuf").empty()) {
    auto cufs = std::make_shared<std::unordered_map<int, std::string>>();
    const std::string cuf1 = Capability("cuf1");
    t.cuf = [cufs, cuf1](int n) {
      auto [it, added] = cufs->try_emplace(n);
      if (added) it->second = n == 1 && !cuf1.empty() ? cuf1 : Parameterised("cuf", n);
      return it->second;
    };
  }
  if (!Capability("hpa").empty()) {
    auto hpas = std::make_shared<std::unordered_map<int, std::string>>();
    t.hpa = [hpas](int col) {
      auto [it, added] = hpas->try_emplace(col);
      if (added) it->second = Parameterised("hpa", col);
      return it->second;
    };
  }
  t.cub1 = Capability("cub1");
  t.cuu1 = Capability("cuu1");
  // A line feed that the terminal driver turns into a carriage return and a line feed would move
  // the cursor to the first column as well.
  termios modes{};
  t.lineFeedKeepsColumn = ::tcgetattr(STDOUT_FILENO, &modes) == 0 &&
                          !((modes.c_oflag & OPOST) && (modes.c_oflag & ONLCR));
  if (t.lineFeedKeepsColumn) t.cud1 = Capability("cud1");
  if (!Capability("cuu").empty()) {
    auto cuus = std::make_shared<std::unordered_map<int, std::string>>();
    t.cuu = [cuus](int n) {
      auto [it, added] = cuus->try_emplace(n);
      if (added) it->second = Parameterised("cuu", n);
      return it->second;
    };
  }
  t.home = Capability("home");
  if (!Capability("csr").empty())
    t.csr = [](int top, int bottom) { return Parameterised("csr", top, bottom); };
  if (const std::string ind = Capability("ind"); !ind.empty()) t.ind = ind;
  t.ri = Capability("ri");
  t.el = Capability("el");
  t.bce = HasFlag("bce");
  t.lastCellSafe = !HasFlag("am") || HasFlag("xenl");

  std::array<PairColours, 1 + 16 * 8> pairs{};
  for (const PairColours& p : PairsOf(palette))
    if (p.pair > 0 && size_t(p.pair) < pairs.size()) pairs[size_t(p.pair)] = p;
  std::string off = Capability("sgr0");
  // Attributes off need not mean the terminal's own colours.
  if (off.find("[m") == std::string::npos && off.find("[0m") == std::string::npos)
    off += Capability("op");
  std::string setaf = "setaf", setab = "setab";
  if (Capability("setaf").empty()) setaf = "setf";
  if (Capability("setab").empty()) setab = "setb";

  // Each string is looked up and filled once, not once for every style that uses it: terminfo
  // finds its strings by name, and the styles are made at every start.
  const std::string bold = Capability("bold"), blink = Capability("blink"), rev = Capability("rev"),
                    smul = Capability("smul");
  // By ANSI colour number (a foreground of 8 to 15 is bright); flat tables, as they are made at
  // every start.
  std::array<std::optional<std::string>, 16> fgs, bgs;
  auto filled = [](std::optional<std::string>& made, const std::string& name, int colour) {
    if (!made) made = Parameterised(name.c_str(), colour);
    return *made;
  };

  std::vector<StyleStrings> styles(1);
  styles.reserve(pairs.size() * 2);
  styles[0].full = off;
  // Each style's number by pair and attribute flags; 0 is the terminal's own look.
  constexpr unsigned kAttrCombinations = 16;
  std::vector<uint16_t> ids(pairs.size() * kAttrCombinations, kNoStyle);
  ids[0] = 0;
  auto looks = std::make_unique<LookTable>();
  // Only the colourless look depends on the row: with colours every row looks as the first.
  const bool byRow = palette == Palette::kNone && colourless != nullptr;
  for (int r = 0; r < kRows; ++r) {
    if (r > 0 && !byRow) {
      (*looks)[size_t(r)] = (*looks)[0];
      continue;
    }
    for (int b = 0; b < 256; ++b) {
      const CellStyle cs = StyleOf(uint8_t(b), r + 1, palette, colourless);
      uint16_t& id = ids[size_t(cs.pair) * kAttrCombinations + (cs.attrs % kAttrCombinations)];
      if (id == kNoStyle) {
        id = uint16_t(styles.size());
        StyleStrings st;
        st.attrs = cs.attrs;
        st.plain = cs.pair == 0;
        std::string attrs;
        if (cs.attrs & style::kBold) attrs += bold;
        if (cs.attrs & style::kBlink) attrs += blink;
        if (cs.attrs & style::kReverse) attrs += rev;
        if (cs.attrs & style::kUnderline) attrs += smul;
        if (!st.plain) {
          const PairColours& p = pairs[size_t(cs.pair)];
          st.fg = filled(fgs[size_t(p.fg) % fgs.size()], setaf, p.fg);
          st.bg = filled(bgs[size_t(p.bg) % bgs.size()], setab, p.bg);
          st.colours = BothColours(st.fg, st.bg);
        }
        st.full = off + attrs + st.colours;
        styles.push_back(std::move(st));
      }
      (*looks)[size_t(r)][size_t(b)] = CellLook{id, cs.blank};
    }
  }
  return FrameWriter(std::move(t), std::move(styles), std::move(looks), glyphs);
}

}  // namespace ravelo
