/*
 * Checks how text is decoded, split into runs for shaping and broken into lines, using a small
 * coverage function and a fixed-width measure so that no font has to be loaded. The run tests go
 * from UTF-8 to code points, through VisualRuns and back to UTF-8, which lets the expected runs be
 * written as plain strings in screen order. Script tags and line breaks are tested directly, each
 * with input built in its own test.
 */
#include "platform/sdl/text_layout.h"

#include <gtest/gtest.h>

namespace hokm {
namespace {

// Font 0 has Arabic letters, digits, spaces and punctuation (as the Farsi font does); font 1 has
// Latin, digits, punctuation and the suits.
bool Covers(int font, char32_t c) {
  // The second range holds the presentation forms, so text stored already shaped is also found in
  // font 0.
  const bool arabic = (c >= 0x0600 && c <= 0x06FF) || (c >= 0xFB50 && c <= 0xFEFF);
  const bool common = c == ' ' || (c >= '0' && c <= '9') || c == '.' || c == ':';
  const bool latin = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  const bool suit = c >= 0x2660 && c <= 0x2667;
  return font == 0 ? arabic || common : latin || common || suit;
}

struct ShownRun {
  std::string text;
  bool rtl;
  int font;
  friend bool operator==(const ShownRun&, const ShownRun&) = default;
};

std::vector<ShownRun> Runs(const std::string& s, bool rtl) {
  std::vector<ShownRun> out;
  // Each run's text stays in logical order even when it is right to left; only the order of the
  // runs is visual.
  for (auto& r : VisualRuns(DecodeUtf8(s), rtl, 2, Covers))
    out.push_back({EncodeUtf8(r.text), r.rtl, r.font});
  return out;
}

void PrintTo(const ShownRun& r, std::ostream* os) {
  *os << "{" << r.text << (r.rtl ? ", rtl, " : ", ltr, ") << r.font << "}";
}

TEST(TextLayout, RightToLeftLinesKeepNumbersAndLatinInTheirOwnDirection) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<ShownRun> visual;  // left to right on screen
  };
  // For "امتیاز 20" the word and its space are stored first but stand on the right, so the run
  // "20" leads the list. The space stays with the word. A suit has no direction of its own and
  // takes that of the line.
  const std::vector<Case> cases = {
      {"plain Farsi is one right-to-left run", "کارت غیرمجاز", {{"کارت غیرمجاز", true, 0}}},
      {"a number after a word stands to its left, digits in order",
       "امتیاز 20",
       {{"20", false, 0}, {"امتیاز ", true, 0}}},
      {"words around a number keep their order right to left",
       "امتیاز 20 از 7",
       {{"7", false, 0}, {" از ", true, 0}, {"20", false, 0}, {"امتیاز ", true, 0}}},
      {"a suit falls back to the font that has it", "حکم ♠", {{"♠", true, 1}, {"حکم ", true, 0}}},
      {"a Latin word keeps left to right", "بازی Hokm", {{"Hokm", false, 1}, {"بازی ", true, 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Runs(c.text, true), c.visual) << c.what;
}

TEST(TextLayout, LeftToRightTextIsShownAsStored) {
  // A toast stored already shaped, in visual order: one run, untouched.
  EXPECT_EQ(Runs("ﺯﺎﺠﻣﺮﯿﻏ ﺕﺭﺎﮐ", false), (std::vector<ShownRun>{{"ﺯﺎﺠﻣﺮﯿﻏ ﺕﺭﺎﮐ", false, 0}}));
  // Font 0 also has the colon, the space and the digits, yet they stay in font 1 with the letters
  // before them, so the line is not split.
  EXPECT_EQ(Runs("Score: 20", false), (std::vector<ShownRun>{{"Score: 20", false, 1}}));
  EXPECT_EQ(Runs("Hokm ♥", false), (std::vector<ShownRun>{{"Hokm ♥", false, 1}}));
  EXPECT_TRUE(Runs("", true).empty());
}

TEST(TextLayout, ScriptTagsFollowTheRunsContent) {
  auto tag = [](const std::string& s, bool rtl) {
    TextRun r{DecodeUtf8(s), rtl, 0};
    return std::string(ScriptTag(r));
  };
  EXPECT_EQ(tag("حکم", true), "Arab");
  EXPECT_EQ(tag("ﺕﺭﺎﮐ", false), "Zyyy");  // stored shaped: no second shaping
  EXPECT_EQ(tag("Hokm", false), "Latn");
  // Digits belong to no single script, so they get the common tag.
  EXPECT_EQ(tag("20", false), "Zyyy");
}

TEST(TextLayout, Utf8RoundTripsAndMalformedBytesBecomeReplacementCharacters) {
  const std::string s = "a\xD8\xA7\xE2\x99\xA0\xF0\x9F\x82\xA1";  // a, alef, spade, a card
  EXPECT_EQ(DecodeUtf8(s), (std::u32string{U'a', 0x0627, 0x2660, 0x1F0A1}));
  EXPECT_EQ(EncodeUtf8(DecodeUtf8(s)), s);
  // The literal is in two pieces because 'b' is a hex digit and would otherwise extend the \xFF
  // escape. The final D8 opens a two-byte sequence that the end of the string cuts short.
  EXPECT_EQ(DecodeUtf8("\xFF"
                       "b\xD8"),
            (std::u32string{0xFFFD, U'b', 0xFFFD}));
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), (std::u32string{0xFFFD, 0xFFFD, 0xFFFD}));  // surrogate
}

TEST(TextLayout, LinesBreakAtSpacesWithinTheWidth) {
  auto width = [](std::u32string_view s) { return static_cast<float>(s.size()) * 10; };
  auto lines = [&](const std::u32string& t, float w) { return BreakLines(t, w, width); };
  // "aa bb" measures exactly 50 and still fits, so the limit is inclusive; the space at the break
  // is dropped.
  EXPECT_EQ(lines(U"aa bb cc", 50), (std::vector<std::u32string>{U"aa bb", U"cc"}));
  // A width of 0 means no wrapping.
  EXPECT_EQ(lines(U"aa bb cc", 0), (std::vector<std::u32string>{U"aa bb cc"}));
  // A word wider than the line, here 130 against 50, is kept whole.
  EXPECT_EQ(lines(U"averylongword x", 50), (std::vector<std::u32string>{U"averylongword", U"x"}));
  EXPECT_EQ(lines(U"a\nb", 100), (std::vector<std::u32string>{U"a", U"b"}));
}

}  // namespace
}  // namespace hokm
