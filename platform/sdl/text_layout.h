#pragma once
// Turning a line of text into runs ready for the shaper: each run is one font and one
// direction, and the runs come in visual order, left to right. A right-to-left line is split by
// the bidi algorithm (FriBidi) so that an embedded number or Latin word keeps its own direction
// ("20" stays "20"); a left-to-right line is shown as stored. Pure logic, no drawing.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hokm {

struct TextRun {
  std::u32string text;  // logical order within the run; the shaper lays it out in `rtl`
  bool rtl = false;
  int font = 0;  // index into the font chain
};

// Whether font `font` of the chain has a glyph for `c`.
using CoverageFn = std::function<bool(int font, char32_t c)>;

// The runs of one line in visual order. A character goes to the run's current font when that
// font has it and it is a space, digit or punctuation, else to the first font of the chain that has
// it (font 0 when none has).
std::vector<TextRun> VisualRuns(std::u32string_view line, bool rightToLeft, int fontCount,
                                const CoverageFn& covers);

// The four-letter script tag the shaper should use for a run.
const char* ScriptTag(const TextRun& run);

std::u32string DecodeUtf8(std::string_view s);
std::string EncodeUtf8(std::u32string_view s);

// Breaks a paragraph into lines no wider than `maxWidth` at spaces (a word wider than the line
// stands alone); line feeds always break. `width` measures a candidate line.
std::vector<std::u32string> BreakLines(std::u32string_view text, float maxWidth,
                                       const std::function<float(std::u32string_view)>& width);

}  // namespace hokm
