/*
 * Builds a scrolling page of explanations, card rows and scoring lines entirely in code, in Farsi
 * or English. Build throws the old page away and starts a running height at 0; each row maker
 * places its row at that height and moves it on, so the order of calls is the order on the page
 * and the final height is the length of the text. Opening, a language change and a change of
 * canvas shape all go through Build, which ends at the top; the last two then restore the reading
 * position as a share of the scroll range. Key scrolling is polled once a frame.
 */
#include "table/rules_screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/canvas_shape.h"
#include "platform/scene_file.h"
#include "platform/ui/bindings.h"
#include "platform/ui/pointer.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widgets.h"
#include "rules/card.h"
#include "rules/card_view.h"
#include "rules/core.h"
#include "table/localized_text.h"
#include "table/screen_colors.h"
#include "table/screen_parts.h"
#include "table/screen_stack.h"
#include "table/ui_dump.h"

namespace hokm {

namespace {

// The reading column: at most this wide, centred, with a margin of a part of the canvas.
constexpr float kColumnMax = 980;
// Taken off both sides, so the column is the smaller of 980 and 0.89 of the width: 961.2 on a
// canvas 1080 wide, and 980 from a width of about 1101 up.
constexpr float kMarginShare = 0.055f;
constexpr float kTitleBar = 150;
constexpr float kBottomBar = 170;
constexpr float kTextSize = 34;
// Heading compares its size with this value to choose gap and colour; any other size is styled as
// a subheading.
constexpr float kHeadingSize = 46;
constexpr float kSubheadingSize = 38;
// Both fonts stand in every text's chain, so a line is as high as the taller of them (2.11
// em); paragraphs are set closer than that.
constexpr float kFontLine = 2.11f;
constexpr float kParagraphSpacing = 0.72f;
// A generous mean advance per character, words broken at spaces included.
constexpr float kLatinAdvance = 0.56f;
// Row heights are computed from these advances, not measured. Raising one reserves taller rows;
// set too low, a paragraph's last lines would run into the row below.
constexpr float kFarsiAdvance = 0.48f;
// The unit of vertical space between rows; the row makers use multiples of it.
constexpr float kGap = 26;
constexpr float kCardAspect = 1.4f;
constexpr float kMaxCardWidth = 150;

using namespace screen_colors;

// Counts code points by skipping UTF-8 continuation bytes, those of the form 10xxxxxx. Farsi
// letters take two bytes each, so the byte length would make Farsi paragraphs about twice as high
// as they need to be. Zero-width joiners and non-joiners are counted as well, which only errs
// towards more room.
size_t Characters(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// A rank order's row, highest first, read from the rules' own ranking (every order being its
// own inverse, the number at rank r is the rank value of r).
std::vector<std::pair<int, int>> RankRow(int suit, GameType type) {
  // The lookup uses a rank where the table expects a card number, which works only while each
  // order is its own inverse. In Taknaras, for instance, number 0 (the 2) has rank 11 and number
  // 11 (the king) has rank 0. An order without that symmetry would need a real inverse here.
  std::vector<std::pair<int, int>> out;
  for (int rank = kTopRank; rank >= 0; --rank)
    out.emplace_back(suit, detail::kRankValue[static_cast<int>(type)][rank]);
  return out;
}

// The suits as the plain ints that card rows hold. The number beside a suit runs from 0 for the 2
// to 12 for the ace.
constexpr int kHearts = static_cast<int>(CardType::Del);
constexpr int kSpades = static_cast<int>(CardType::Pik);
constexpr int kDiamonds = static_cast<int>(CardType::Khesht);
constexpr int kClubs = static_cast<int>(CardType::Khaj);

}  // namespace

// Polled every frame, so a new design shows without any notification. The sprite is written only
// when it differs, and a node still lacking the view or the image is left alone until both are
// there.
void CardFacePicture::Refresh() {
  const auto* view = node().GetComponent<CardView>();
  auto* im = node().GetComponent<Image>();
  if (view && im && im->sprite != view->image) im->sprite = view->image;
}

void RulesScreen::Awake() {
  // An instance that fails to claim the place subscribes to nothing.
  if (!ClaimInstance(this, node())) return;
  // Open while the canvas changes shape: laid anew for it, as far down the text as it was.
  CanvasSwitch().changed.Add(*this, [this] {
    // A closed screen needs no work here, since Open always builds afresh.
    if (!isOpen()) return;
    LayoutCanvases();
    // Must be taken before Build, which resets both the offset and the range. At 600 of 3000 the
    // share is 0.2; if the new page has a range of 4000, the text comes back at 800. A page that
    // fits has range 0 and skips the division.
    const float share = scrollRange() > 0 ? scrolled() / scrollRange() : 0;
    Build();
    // Build leaves the offset at 0, so this relative move sets the absolute position.
    ScrollBy(share * scrollRange());
  });
}

// An id of 0 means that no listener was ever added; the core may also be gone before this screen
// is.
void RulesScreen::OnDestroy() {
  if (Core* core = Core::Instance(); core && langListener_ != 0)
    core->onChangeLang.Remove(langListener_);
}

// Asks for activity in the whole hierarchy, unlike isOpen, so a screen under an inactive parent
// does not count as covering.
bool RulesScreen::Covering() {
  const RulesScreen* r = Instance();
  return r != nullptr && r->node().activeInHierarchy();
}

// Calling it on an open screen builds the page again and returns to the top.
void RulesScreen::Open() {
  if (!node().activeSelf()) node().SetActive(true);
  ScreenStack::Opened(*this, node(), [this] { Close(); });
  Build();
  // Added at the first opening and kept through Close, hence the isOpen test inside. Without a
  // core the id stays 0 and the next Open tries again.
  if (langListener_ == 0)
    if (Core* core = Core::Instance())
      langListener_ = core->onChangeLang.Add(*this, [this] {
        if (!isOpen()) return;
        const float share = scrollRange() > 0 ? scrolled() / scrollRange() : 0;
        Build();
        ScrollBy(share * scrollRange());
      });
}

// The pointers into the page are cleared together with it; ScrollBy and scrolled test them for
// null, so both may be called on a closed screen.
void RulesScreen::Close() {
  if (built_ != nullptr) built_->Destroy();
  built_ = content_ = nullptr;
  scroll_ = nullptr;
  node().SetActive(false);
  ScreenStack::Closed(node());
}

void RulesScreen::Update() {
  PointerInput& in = PointerInput::Get();
  // A page is the view less two arrow steps, so some lines stay in sight: a view of 1600 moves by
  // 1420. It never falls below one arrow step, even while the view height is still 0.
  const float page = std::max(kArrowStep, viewHeight_ - 2 * kArrowStep);
  if (in.GetKeyUp(Key::Down)) ScrollBy(kArrowStep);
  if (in.GetKeyUp(Key::Up)) ScrollBy(-kArrowStep);
  if (in.GetKeyUp(Key::PageDown)) ScrollBy(page);
  if (in.GetKeyUp(Key::PageUp)) ScrollBy(-page);
  // A few more frames after the text moved, by key, wheel or drag, so that the screen's
  // description catches up with it.
  if (const float now = scrolled(); now != lastScrolled_) {
    lastScrolled_ = now;
    settleFrames_ = static_cast<int>(UiDump::kFramesPerLook);
  }
  // Each counted frame asks for the next one, so the run ends by itself at 0; any new movement
  // starts the count again.
  if (settleFrames_ > 0) {
    --settleFrames_;
    Engine::Get().HintNextFrame();
  }
}

void RulesScreen::ScrollBy(float delta) {
  if (scroll_ != nullptr) scroll_->ScrollBy({0, delta});
}

// The content hangs from its top edge, so its upward offset is the distance read, and 0 is the
// top.
float RulesScreen::scrolled() const {
  if (content_ == nullptr) return 0;
  const auto* rt = content_->GetComponent<RectTransform>();
  return rt ? rt->anchoredPosition().y : 0;
}

// 0 when the whole text fits in the view; callers test for that before dividing.
float RulesScreen::scrollRange() const {
  return std::max(0.0f, contentHeight_ - viewHeight_);
}

// With a width of 1080, a box at x 60 and 400 wide moves to 1080 - 60 - 400 = 620 in Farsi. The
// sum uses the canvas's width, so a child of a narrower parent must pass mirror as false or be
// placed by other means, as the digit in Points is.
Node& RulesScreen::Box(Node& parent, const std::string& name, Rect r, bool mirror) {
  // `r` is measured down from the parent's top-left corner; Farsi reads from the right of a
  // parent as wide as the canvas.
  if (mirror && !english_) r.x = width_ - r.x - r.width;
  return screen_parts::FromTopLeft(parent, name, r);
}

// A centred box is not mirrored. The alignment set here is a default that headings and captions
// replace afterwards.
Text& RulesScreen::Words(Node& parent, const std::string& name, Rect r, const std::string& text,
                         float size, bool bold, bool centred) {
  Text& t = screen_parts::InkText(Box(parent, name, r, !centred), text, size, english_, bold);
  t.alignment = centred    ? TextAnchor::MiddleCenter
                : english_ ? TextAnchor::UpperLeft
                           : TextAnchor::UpperRight;
  return t;
}

void RulesScreen::Heading(const std::string& fa, const std::string& en, float size) {
  const float margin = (width_ - std::min(kColumnMax, width_ * (1 - 2 * kMarginShare))) / 2;
  const float h = size * 1.9f;
  // The space comes before the heading only: 36.4 units for a main heading, 15.6 for a subheading.
  y_ += kGap * (size == kHeadingSize ? 1.4f : 0.6f);
  Text& t = Words(*content_, "row" + std::to_string(rows_++), {margin, y_, width_ - 2 * margin, h},
                  english_ ? en : fa, size, true, false);
  t.alignment = english_ ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight;
  t.wrap = false;
  t.color = size == kHeadingSize ? kGold : kSoft;
  y_ += h;
}

// The indent is on the side where reading starts, since Words mirrors the box in Farsi: left in
// English, right in Farsi.
void RulesScreen::Paragraph(const std::string& fa, const std::string& en, float indent) {
  const float column = std::min(kColumnMax, width_ * (1 - 2 * kMarginShare));
  const float margin = (width_ - column) / 2 + indent;
  const float w = column - indent;
  const std::string& text = english_ ? en : fa;
  // The renderer breaks the lines; the row is as high as the lines it will need.
  const float advance = (english_ ? kLatinAdvance : kFarsiAdvance) * kTextSize;
  // On a 1080 canvas an English line holds floor(961.2 / 19.04) = 50 characters, so 120 characters
  // need 3 lines. The floor of 1 keeps the next division from dividing by zero in a very narrow
  // column.
  const float perLine = std::max(1.0f, std::floor(w / advance));
  const float lines = std::ceil(static_cast<float>(Characters(text)) / perLine);
  // The first line takes its full height and each further one 0.72 of it: 3 lines give 2.44 *
  // 71.74, about 175 units.
  const float h = ((lines - 1) * kParagraphSpacing + 1) * kTextSize * kFontLine;
  Text& t = Words(*content_, "row" + std::to_string(rows_++), {margin, y_, w, h}, text, kTextSize,
                  false, false);
  // Must be the same factor as in the height above, or the text and its row no longer agree.
  t.lineSpacing = kParagraphSpacing;
  y_ += h + kGap * 0.5f;
}

// Expects at least one card. `winner` is an index in reading order, so it means the same card in
// both languages.
void RulesScreen::Cards(const std::vector<std::pair<int, int>>& cards, int winner,
                        const char* firstFa, const char* firstEn, const char* lastFa,
                        const char* lastEn) {
  const float column = std::min(kColumnMax, width_ * (1 - 2 * kMarginShare));
  const float n = static_cast<float>(cards.size());
  // A long row overlaps its cards, each showing its corner; a short one spaces them.
  const bool fanned = cards.size() > 6;
  const float step = fanned ? 0.6f : 1.15f;
  // Solves the row's width for the card's: one whole card plus n - 1 steps must fill the column.
  // In a column of 961.2, thirteen fanned cards come out about 117 wide; four spaced ones would be
  // 216 and are held to 150.
  const float cw = std::min(kMaxCardWidth, column / (1 + (n - 1) * step));
  const float ch = cw * kCardAspect;
  const float total = cw + (n - 1) * cw * step;
  const float left = (width_ - total) / 2;
  y_ += kGap * 0.4f;
  Node& row = Box(*content_, "row" + std::to_string(rows_++), {0, y_, width_, ch});
  // Made from the left, so each card covers the right of the one before and no corner is hidden;
  // in Farsi the first card stands at the right.
  for (size_t k = 0; k < cards.size(); ++k) {
    // Only the order of making changes here; x is still measured in reading order and Box mirrors
    // it. For four cards in Farsi, index 3 is made first and lands leftmost, index 0 last and
    // rightmost.
    const size_t i = english_ ? k : cards.size() - 1 - k;
    const float x = left + static_cast<float>(i) * cw * step;
    const auto [suit, number] = cards[i];
    const Rect r{x, 0, cw, ch};
    // Made before its card, which then covers the middle and leaves only the edge showing: 9 units
    // around a card 150 wide.
    if (static_cast<int>(i) == winner) {
      const float edge = cw * 0.06f;
      screen_parts::GoldEdge(Box(row, "winner", {x - edge, -edge, cw + 2 * edge, ch + 2 * edge}));
    }
    screen_parts::CardFace(Box(row, "card" + std::to_string(i), r), suit, number);
  }
  y_ += ch;
  // This one pointer decides for all four captions, so a caller who gives it must give the others
  // too; a null one would be turned into a string.
  if (firstEn != nullptr) {
    // Small captions under the row's two ends (in reading order).
    const float capW = std::max(cw * 2.2f, 220.0f), capH = 44;
    Text& a = Words(*content_, "row" + std::to_string(rows_++), {left, y_ + 4, capW, capH},
                    english_ ? firstEn : firstFa, 26, false, false);
    a.alignment = english_ ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight;
    a.color = kSoft;
    a.wrap = false;
    // The box ends flush with the row's far end, and both captions align outwards, towards the
    // outer edges of the first and last cards.
    Text& b =
        Words(*content_, "row" + std::to_string(rows_++), {left + total - capW, y_ + 4, capW, capH},
              english_ ? lastEn : lastFa, 26, false, false);
    b.alignment = english_ ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft;
    b.color = kSoft;
    b.wrap = false;
    y_ += capH + 4;
  }
  y_ += kGap * 0.6f;
}

void RulesScreen::Points(int points, const std::string& fa, const std::string& en) {
  const float column = std::min(kColumnMax, width_ * (1 - 2 * kMarginShare));
  const float margin = (width_ - column) / 2;
  const float disc = 70;
  Node& mark = Box(*content_, "row" + std::to_string(rows_++), {margin, y_, disc, disc});
  auto& im = mark.AddComponent<Image>();
  im.sprite = "@circle";
  im.color = kGold;
  im.raycastTarget = false;
  const std::string digit =
      english_ ? std::to_string(points) : PersianDigits(std::to_string(points));
  // The disc is its own parent here: its box is not mirrored again.
  auto& t = screen_parts::Stretched(mark, "points").AddComponent<Text>();
  t.fontSize = 44;
  t.color = kBar;
  t.wrap = false;
  ShowInLanguage(t, digit, english_, true);
  // Kept because Paragraph moves the running height on, while the row's end is also measured from
  // the disc's top.
  const float top = y_;
  y_ += disc * 0.12f;
  Paragraph(fa, en, disc + 24);
  // Keeps the next row clear of the disc. With the present sizes even a single line ends 93 units
  // below the top, past the disc's 83, so this matters only if the text gets smaller.
  y_ = std::max(y_, top + disc + kGap * 0.5f);
}

// Rebuilds everything from the current language and canvas size, since boxes, margins and line
// counts depend on both. The canvases are laid out first so that the size read below is the
// current one; a side that has no size yet falls back to the design's.
void RulesScreen::Build() {
  english_ = IsEnglish();
  if (built_ != nullptr) built_->Destroy();
  rows_ = 0;
  y_ = 0;
  LayoutCanvases();
  const Rect whole = node().GetComponent<RectTransform>()->rect();
  width_ = whole.width > 0 ? whole.width : DesignWidth();
  const float height = whole.height > 0 ? whole.height : DesignHeight();
  viewHeight_ = height - kTitleBar - kBottomBar;

  built_ = &screen_parts::Stretched(node(), "page");

  // The text between the title and the bottom bar, scrolled by the wheel or a drag.
  Node& view = Box(*built_, "view", {0, kTitleBar, width_, viewHeight_});
  // Fully transparent: it draws nothing, but gives the wheel and drags a surface between the rows
  // too.
  auto& viewImage = view.AddComponent<Image>();
  viewImage.color = Color{0, 0, 0, 0};
  content_ = &view.AddChild("content");
  auto& crt = content_->AddComponent<RectTransform>();
  // Stretched across the view and hung from its top: a sizeDelta of 0 in x means the view's full
  // width, and the height grows downwards.
  crt.anchorMin = {0, 1};
  crt.anchorMax = {1, 1};
  crt.pivot = {0.5f, 1};
  scroll_ = &view.AddComponent<ScrollRect>();
  scroll_->content.Set(&crt);
  scroll_->horizontal = false;

  // The formatter would split the Farsi lines word by word.
  // clang-format off
  Heading("بازیکنان و تیم‌ها", "Players and teams", kHeadingSize);
  // Farsi comes first and English second in every row call. Both are plain strings, so a swapped
  // pair would compile and show the wrong language.
  Paragraph(
      "چهار نفر در دو تیم بازی می‌کنند: شما (پایین) و یارتان (بالا) در برابر دو "
      "بازیکنِ راست و چپ. نوبت از شما به بازیکن سمت راست می‌رسد، بعد به یارتان و سپس "
      "به بازیکن سمت چپ.",
      "Four players in two teams: you (bottom) and your partner (top) against the "
      "players on your right and left. The turn passes from you to the player on your "
      "right, then to your partner, then to the player on your left.");

  Heading("حاکم اول", "The first hakem", kHeadingSize);
  Paragraph(
      "پیش از دور اول، ورق‌ها یکی‌یکی و رو باز دور میز داده می‌شوند، از بازیکنی که به "
      "قرعه انتخاب می‌شود. نخستین کسی که آس بگیرد حاکمِ دور اول است.",
      "Before the first hand, cards are dealt face up one at a time around the table, "
      "from a player drawn by lot. The first player to get an ace is the hakem of the "
      "first hand.");
  // Index 3, the ace of hearts, is edged in gold: the card that ends the draw described above.
  Cards({{kClubs, 5}, {kDiamonds, 9}, {kSpades, 1}, {kHearts, 12}}, 3, nullptr, nullptr, nullptr,
        nullptr);

  Heading("پخش ورق", "The deal", kHeadingSize);
  Paragraph(
      "هر بازیکن ۱۳ ورق می‌گیرد: اول پنج، بعد چهار و بعد چهار ورق، با شروع از حاکم. "
      "حاکم با دیدن پنج ورق اولش، پیش از پخش بقیهٔ ورق‌ها حکم را انتخاب می‌کند.",
      "Every player gets 13 cards, dealt five, four and four, beginning with the "
      "hakem. The hakem looks at his first five cards and chooses the trump before "
      "the rest are dealt.");

  Heading("انتخاب حکم", "Choosing the trump", kHeadingSize);
  Paragraph(
      "حاکم یکی از چهار خال را حکم می‌کند: دل، پیک، خشت یا خاج. اگر «سرس و نرس» در "
      "صفحهٔ بازی جدید روشن باشد، می‌تواند به‌جای آن دوری بی‌حکم بخواهد: سرس، نرس یا "
      "تک‌نرس (پایین‌تر). وقتی شما حاکم هستید، پیش از تمام شدن زمان انتخاب کنید، "
      "وگرنه خالی به‌جای شما انتخاب می‌شود.",
      "The hakem names one of the four suits as trump (hokm): hearts, spades, "
      "diamonds or clubs. When \"Saras and naras\" is on in the new-match panel, he "
      "may ask instead for a hand without trump: Saras, Naras or Taknaras (below). "
      "When you are the hakem, choose before the countdown ends, or a suit is chosen "
      "for you.");
  // The four aces, one for each suit that can be named; -1 leaves them all unmarked.
  Cards({{kHearts, 12}, {kSpades, 12}, {kDiamonds, 12}, {kClubs, 12}}, -1, nullptr, nullptr,
        nullptr, nullptr);

  Heading("بازی هر دست", "Playing a trick", kHeadingSize);
  Paragraph(
      "حاکم دست اول را شروع می‌کند و هر بازیکن به نوبت یک ورق بازی می‌کند. اگر از "
      "خالِ آمده دارید، باید همان را بازی کنید؛ اگر ندارید، هر ورقی می‌توانید "
      "بیندازید، حکم هم. بزرگ‌ترین حکم دست را می‌برد و اگر حکمی نیامده باشد، "
      "بزرگ‌ترین ورقِ خالِ آمده. برندهٔ هر دست، دست بعد را شروع می‌کند.",
      "The hakem leads the first trick; then each player in turn lays one card. You "
      "must follow the suit that was led if you can; if you have none of it, you may "
      "lay any card, a trump too. The highest trump takes the trick; with no trump in "
      "it, the highest card of the suit led does. Whoever takes a trick leads the "
      "next.");
  // The 10, king and ace of hearts with the 2 of spades at index 2 as the winner. The next
  // paragraph explains exactly these cards, so the two must change together.
  Cards({{kHearts, 8}, {kHearts, 11}, {kSpades, 0}, {kHearts, 12}}, 2, nullptr, nullptr, nullptr,
        nullptr);
  Paragraph(
      "حکم پیک است: دوی پیک این دست را از آسِ دل می‌برد.",
      "Spades are trump: the 2 of spades takes this trick from the ace of hearts.");

  Heading("ترتیب ورق‌ها", "The order of the cards", kHeadingSize);
  Heading("حکم و سرس", "Hokm and Saras", kSubheadingSize);
  Paragraph(
      "آس از همه بالاتر است، بعد شاه، بی‌بی، سرباز، ده و همین‌طور تا دو. در سرس حکمی "
      "نیست: هر دست را بزرگ‌ترین ورقِ خالِ آمده می‌برد.",
      "The ace is highest, then king, queen, jack, 10 and so on down to 2. In Saras "
      "there is no trump: every trick goes to the highest card of the suit led.");
  // The row follows the rules' ranking table, but the sentence above it is fixed text; a change of
  // the order needs both looked at. Thirteen cards make it a fanned row.
  Cards(RankRow(kHearts, GameType::hokm), -1, "بالاترین", "highest",
        "پایین‌ترین", "lowest");
  Heading("نرس", "Naras", kSubheadingSize);
  Paragraph(
      "بی‌حکم، با ترتیب وارونه: دو از همه بالاتر است، بعد سه، چهار و همین‌طور تا آس "
      "که از همه پایین‌تر است.",
      "No trump, and the order turned round: the 2 is highest, then 3, 4 and so on up "
      "to the ace, the lowest.");
  Cards(RankRow(kSpades, GameType::naras), -1, "بالاترین", "highest",
        "پایین‌ترین", "lowest");
  Heading("تک‌نرس", "Taknaras", kSubheadingSize);
  Paragraph(
      "بی‌حکم؛ آس همچنان از همه بالاتر است، بعد دو، سه، چهار و همین‌طور تا شاه که از "
      "همه پایین‌تر است.",
      "No trump; the ace stays highest, then the 2, 3, 4 and so on up to the king, "
      "the lowest.");
  Cards(RankRow(kDiamonds, GameType::taknaras), -1, "بالاترین", "highest",
        "پایین‌ترین", "lowest");
  Paragraph(
      "هر انتخاب فقط برای همان دور است؛ دور بعد، حاکم دوباره انتخاب می‌کند.",
      "A choice lasts one hand; in the next hand the hakem chooses again.");

  Heading("امتیاز", "Points", kHeadingSize);
  Paragraph(
      "هر دور همین که تیمی ۷ دست ببرد تمام می‌شود و آن تیم امتیاز می‌گیرد:",
      "A hand ends as soon as a team has taken 7 tricks, and that team scores:");
  // The points, like the 7 tricks above, are written out here and not read from the rules, so a
  // change of scoring must be made here as well.
  Points(1, "برای بردن دور.", "for winning the hand.");
  Points(2, "برای کت: تیم دیگر هیچ دستی نبرده است.",
         "for a shut-out (kot): the other team took no trick.");
  Points(3,
         "برای کت کردن تیم حاکم: تیمِ بی‌دست تیم حاکم است.",
         "for shutting out the hakem's team: the team without a trick is the hakem's.");
  Paragraph(
      "اگر تیم حاکم ببرد، حاکم می‌ماند؛ وگرنه بازیکن بعدی، که از تیم برنده است، حاکم "
      "می‌شود.",
      "When the hakem's team wins the hand he stays hakem; otherwise the next player "
      "in turn, one of the winners, becomes hakem.");

  Heading("پایان بازی", "The end of the match", kHeadingSize);
  // The match lengths and the default are fixed text too and have to be kept in step with the
  // new-match panel.
  Paragraph(
      "طول بازی را در صفحهٔ بازی جدید انتخاب می‌کنید: ۳، ۵، ۷ یا ۹ امتیاز (اگر تغییرش "
      "ندهید ۷). بازی پس از دوری تمام می‌شود که جمع امتیاز دو تیم به آن عدد برسد. "
      "تیمی که امتیاز بیشتری دارد می‌برد، و بازی ممکن است مساوی هم تمام شود.",
      "In the new-match panel you choose how long a match is: 3, 5, 7 or 9 points (7 "
      "unless you change it). The match ends after the hand at which the two teams' "
      "points together reach that number. The team with more points wins; a match can "
      "also end level.");

  Heading("صفحه‌کلید", "Keyboard", kHeadingSize);
  Paragraph(
      "پیکان‌ها ورق یا دکمه را انتخاب می‌کنند و Enter آن را بازی می‌کند یا می‌زند؛ ۱ "
      "تا ۷ در صفحهٔ حکم خال یا بازی را انتخاب می‌کنند؛ L دست قبل را نشان می‌دهد؛ "
      "Escape برمی‌گردد.",
      "The arrows move the focus across cards and buttons and Enter plays or presses; "
      "1 to 7 choose on the trump panel; L shows the last trick; Escape goes back.");
  y_ += kGap;

  // clang-format on
  contentHeight_ = y_;
  // The height is known only after the last row. Until it is set, the scroll rect has no true
  // length to work with.
  crt.sizeDelta = {0, contentHeight_};
  crt.setAnchoredPosition({0, 0});

  // The title bar and the bottom bar lie over the text's ends.
  Node& top = Box(*built_, "titlebar", {0, 0, width_, kTitleBar});
  auto& topImage = top.AddComponent<Image>();
  topImage.color = kBar;
  Text& title = Words(top, "title", {0, 0, width_, kTitleBar},
                      english_ ? "How to play" : "قوانین بازی", 64, true, true);
  title.color = kGold;
  title.wrap = false;
  Node& bottom = Box(*built_, "bottombar", {0, height - kBottomBar, width_, kBottomBar});
  auto& bottomImage = bottom.AddComponent<Image>();
  bottomImage.color = kBar;
  const float bw = 420, bh = 110;
  // Centred in the bar: on a 1080 canvas the button stands at x 330, with 30 units above and below
  // it.
  screen_parts::BackButton(bottom, {(width_ - bw) / 2, (kBottomBar - bh) / 2, bw, bh}, english_,
                           *this, [this] { Close(); });
  // Lays out the nodes just made, so that a ScrollBy right after Build works on the new page's
  // sizes.
  LayoutCanvases();
}

// The component takes no fields from the scene file. The operation does nothing on a node that has
// no rules screen.
void RegisterRulesScreen() {
  RegisterComponentType("RulesScreen", [](Node& n, const nlohmann::json& j, const std::string&) {
    return AddComponentFromFields<RulesScreen>(n, j, [](FieldReader&, RulesScreen&) {});
  });
  RegisterOperation("RulesScreen.Open", [](Node& n, const nlohmann::json&) {
    if (auto* r = n.GetComponent<RulesScreen>()) r->Open();
  });
  // A function's static is initialised once, so registering again does not add the section a
  // second time.
  static const bool described = [] {
    // For scripted checks: "rules scrolled=S range=R" while the screen shows.
    UiDump::AddSection([] {
      // An empty string while nothing covers the scene; otherwise both numbers are rounded to
      // whole canvas units.
      const RulesScreen* r = RulesScreen::Instance();
      if (r == nullptr || !RulesScreen::Covering()) return std::string();
      return "rules scrolled=" + std::to_string(std::lround(r->scrolled())) +
             " range=" + std::to_string(std::lround(r->scrollRange())) + '\n';
    });
    return true;
  }();
  (void)described;
}

}  // namespace hokm
