// The frame writer made for the terminal in force: its strings from the terminal's description,
// the look of every attribute byte, and each byte's character as the terminal shows it.
#pragma once

#include <array>
#include <string>

#include "terminal/cell_style.h"
#include "terminal/frame_writer.h"

namespace ravelo {

// Each code page 437 byte as the terminal shows it: its Unicode glyph in a UTF-8 locale where it
// takes one column, else its ASCII look-alike.
std::array<GlyphBytes, 256> TerminalGlyphs(bool utf8);

// "\e[30m" and "\e[47m" as "\e[30;47m", where both have that form; else the two one after the
// other.
std::string BothColours(const std::string& fg, const std::string& bg);

// The writer for the terminal that ncurses has set up, in the colours the palette gives.
FrameWriter MakeFrameWriter(Palette palette, ColourlessRule colourless,
                            const std::array<GlyphBytes, 256>& glyphs);

}  // namespace ravelo
