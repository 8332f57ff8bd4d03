/*
 * Prepares text for shaping: it converts between UTF-8 and code points, wraps paragraphs, and cuts
 * a line into runs that share one font and one embedding level. Wrapping works on the stored
 * order, while VisualRuns returns runs already reordered for display, so a paragraph has to be
 * broken before its lines are split. Nothing is kept between calls; glyph coverage and text widths
 * come from the caller's callbacks.
 */
#include "platform/sdl/text_layout.h"

#include <fribidi.h>

#include <algorithm>

namespace hokm {

namespace {

bool IsArabic(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
         (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

bool IsLatinLetter(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F);
}

// Spaces, digits and punctuation follow the run they stand in, so a font switch does not split
// words or numbers.
bool IsNeutral(char32_t c) {
  // The zero-width joiners are included so that one inside a word stays in that word's run when
  // the current font covers it.
  return c == 0xA0 || c == 0x200C || c == 0x200D || (c < 0x80 && !IsLatinLetter(c)) ||
         c == 0x060C || c == 0x061B || c == 0x061F;
}

// A character that is not neutral is searched from font 0 again, so a letter that fonts 0 and 1
// both have returns to font 0 even in the middle of a font 1 run. A `current` of -1 means there is
// no run yet.
int PickFont(char32_t c, int current, int fontCount, const CoverageFn& covers) {
  if (current >= 0 && IsNeutral(c) && covers(current, c)) return current;
  for (int f = 0; f < fontCount; ++f)
    if (covers(f, c)) return f;
  return 0;
}

}  // namespace

std::vector<TextRun> VisualRuns(std::u32string_view line, bool rightToLeft, int fontCount,
                                const CoverageFn& covers) {
  std::vector<TextRun> runs;
  const size_t n = line.size();
  if (n == 0) return runs;
  // Level 0 throughout makes a left-to-right line split on font alone and leaves nothing to
  // reorder.
  std::vector<FriBidiLevel> levels(n, 0);
  if (rightToLeft) {
    std::vector<FriBidiChar> chars(line.begin(), line.end());
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    fribidi_get_bidi_types(chars.data(), static_cast<FriBidiStrIndex>(n), types.data());
    fribidi_get_bracket_types(chars.data(), static_cast<FriBidiStrIndex>(n), types.data(),
                              brackets.data());
    // Fixes the paragraph at level 1 instead of letting its first strong letter decide the
    // direction.
    FriBidiParType base = FRIBIDI_PAR_RTL;
    // Zero is the library's failure result; the whole line is then treated as right-to-left.
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(),
                                            static_cast<FriBidiStrIndex>(n), &base,
                                            levels.data()) == 0)
      std::fill(levels.begin(), levels.end(), 1);
    // Trailing white space takes the paragraph's level (rule L1).
    for (size_t i = n; i-- > 0 && (line[i] == ' ' || line[i] == '\t');) levels[i] = 1;
  }
  std::vector<FriBidiLevel> runLevels;
  int font = -1;
  for (size_t i = 0; i < n; ++i) {
    const int f = PickFont(line[i], font, fontCount, covers);
    // Levels are compared, not just directions, because the reordering below works on them: levels
    // 1 and 3 are both right-to-left but need separate runs.
    if (runs.empty() || f != font || levels[i] != runLevels.back()) {
      runs.push_back({{}, (levels[i] & 1) != 0, f});
      runLevels.push_back(levels[i]);
    }
    runs.back().text.push_back(line[i]);
    font = f;
  }
  // Visual order (rule L2 on whole runs): from the highest level down to the lowest odd one,
  // reverse every stretch of runs at that level or above.
  const FriBidiLevel top = *std::max_element(runLevels.begin(), runLevels.end());
  // This start value means no odd level was found, and it keeps the reordering loop from running.
  FriBidiLevel lowestOdd = top + 1;
  for (FriBidiLevel l : runLevels)
    if ((l & 1) && l < lowestOdd) lowestOdd = l;
  // With levels 1, 2, 1 the pass at 2 reverses the middle run alone, which changes nothing, and
  // the pass at 1 swaps the outer two.
  for (int lev = top; lev >= lowestOdd && lev > 0; --lev) {
    size_t i = 0;
    while (i < runs.size()) {
      if (runLevels[i] < lev) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < runs.size() && runLevels[j] >= lev) ++j;
      std::reverse(runs.begin() + static_cast<long>(i), runs.begin() + static_cast<long>(j));
      // The levels move with their runs, or the next lower pass would test the wrong ones.
      std::reverse(runLevels.begin() + static_cast<long>(i),
                   runLevels.begin() + static_cast<long>(j));
      i = j;
    }
  }
  return runs;
}

// A right-to-left run holding both scripts is tagged Arabic; a run with letters of neither gets
// the common tag.
const char* ScriptTag(const TextRun& run) {
  bool arabic = false, latin = false;
  for (char32_t c : run.text) {
    arabic |= IsArabic(c);
    latin |= IsLatinLetter(c);
  }
  // Left-to-right Arabic letters are text stored already shaped: shown as they are.
  if (arabic) return run.rtl ? "Arab" : "Zyyy";
  return latin ? "Latn" : "Zyyy";
}

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the length: 0xD8 >> 5 is 6, so two bytes, and D8 A7
    // becomes (0x18 << 6) | 0x27 = 0x627. Zero marks a byte that cannot start a character.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
      out.push_back(0xFFFD);  // malformed byte
      ++i;
      continue;
    }
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto cb = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cb >> 6) != 2) ok = false;
      c = (c << 6) | (cb & 0x3F);
    }
    if (!ok || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(0xFFFD);
      // Skips one byte rather than `len`, so characters after a bad lead byte are still read: E2
      // 41 42 gives U+FFFD, then A and B.
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<size_t>(len);
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (char32_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::vector<std::u32string> BreakLines(std::u32string_view text, float maxWidth,
                                       const std::function<float(std::u32string_view)>& width) {
  std::vector<std::u32string> lines;
  size_t start = 0;
  // The test is <= so that empty text still gives one empty line, and "a" followed by a line feed
  // gives "a" and an empty line.
  while (start <= text.size()) {
    size_t end = text.find(U'\n', start);
    if (end == std::u32string_view::npos) end = text.size();
    std::u32string_view para = text.substr(start, end - start);
    // A `maxWidth` of zero or less turns wrapping off, leaving only the line feeds to break.
    if (maxWidth <= 0 || width(para) <= maxWidth) {
      lines.emplace_back(para);
    } else {
      std::u32string line;
      size_t i = 0;
      while (i < para.size()) {
        size_t sp = para.find(U' ', i);
        if (sp == std::u32string_view::npos) sp = para.size();
        std::u32string_view word = para.substr(i, sp - i);
        std::u32string candidate =
            line.empty() ? std::u32string(word) : line + U" " + std::u32string(word);
        // The test for an empty line lets an overlong word be placed at all. At one unit per
        // character and a width of 5, "ab cd ef" gives "ab cd" and "ef"; the space at the break is
        // dropped.
        if (!line.empty() && width(candidate) > maxWidth) {
          lines.push_back(line);
          line = std::u32string(word);
        } else {
          line = std::move(candidate);
        }
        i = sp + 1;
      }
      lines.push_back(line);
    }
    start = end + 1;
  }
  return lines;
}

}  // namespace hokm
