/*
 * Shows a played hand trick by trick, with marks and notes on what the reviewed cards cost. The
 * screen's state is little more than a hand index and a trick index: Open, Step and StepHand
 * change them and call Build, which throws the old page away and lays out a new one. Table replays
 * the recorded plays from the deal to find the cards, while the marks and notes come from a review
 * that may arrive later; Build asks for it and Update builds again once it is there. A new
 * language or canvas shape also rebuilds an open screen.
 */
#include "table/review_screen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

#include "ai/expert_solver.h"
#include "ai/hand_review.h"
#include "platform/canvas_shape.h"
#include "platform/scene_file.h"
#include "platform/ui/bindings.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widgets.h"
#include "rules/card.h"
#include "rules/card_view.h"
#include "rules/core.h"
#include "rules/player.h"
#include "rules/position.h"
#include "table/hand_reviews.h"
#include "table/localized_text.h"
#include "table/rules_screen.h"
#include "table/screen_colors.h"
#include "table/screen_parts.h"
#include "table/screen_stack.h"
#include "table/sound_manager.h"
#include "table/ui_dump.h"

namespace hokm {

namespace {

// Height over width.
constexpr float kCardAspect = 1.4f;
// Of a card's height, what each card of a seat's column shows of itself.
constexpr float kColumnStep = 0.27f;
// Of a card's width, what each card of a seat's row shows of itself.
constexpr float kRowStep = 0.52f;

using namespace screen_colors;
using namespace screen_parts;
const Color kFelt{0.06f, 0.25f, 0.15f, 1};
const Color kFree{0.13f, 0.55f, 0.27f, 1};
const Color kCostly{0.75f, 0.16f, 0.12f, 1};
// An estimate gets this colour whatever its cost; Badge tests for it before looking at the cost.
const Color kGuess{0.78f, 0.5f, 0.1f, 1};

// The formatter would split the Farsi line word by word.
// clang-format off
constexpr const char* kResumedEn = "This hand cannot be reviewed: it was resumed in the middle.";
constexpr const char* kResumedFa = "این دور را نمی‌شود مرور کرد: از وسط ادامه داده شد.";
// clang-format on

void Click() {
  if (SoundManager* s = SoundManager::Instance()) s->StartButtonSound();
}

// Declared ahead because CardWords uses it before its definition.
std::vector<int> Sorted(uint64_t ids, int choice);

// A left-to-right mark after a card's name keeps its suit sign on the right of its rank in a
// Farsi line; in a list of cards, where a number may follow a right-to-left mark, one before it
// too.
constexpr const char* kLtrMark = "\u200E";

std::string CardWord(int id, bool english) {
  return review::CardText(id) + (english ? "" : kLtrMark);
}

// Lists the cards in the order Sorted gives, not in the order of their ids; an empty set gives an
// empty string.
std::string CardWords(uint64_t ids, int choice, bool english) {
  std::string out;
  for (const int id : Sorted(ids, choice)) {
    // In Farsi each card is a run of its own, the list reading from the right.
    if (!out.empty()) out += english ? " " : "\u200F ";
    if (!english) out += kLtrMark;
    out += CardWord(id, english);
  }
  return out;
}

std::string Num(int v, bool english) {
  return english ? std::to_string(v) : PersianDigits(std::to_string(v));
}

// A seat's cards as the table sorts a hand: hearts, clubs, diamonds, spades, each from its
// highest rank value down.
std::vector<int> Sorted(uint64_t ids, int choice) {
  std::vector<int> out;
  // These suit ids are the hearts, clubs, diamonds and spades named above, so red and black
  // alternate and neighbouring suits are easy to tell apart.
  for (int suit : {0, 3, 2, 1}) {
    for (int rank = kTopRank; rank >= 0; --rank) {
      // The loop runs over strength, not over the number on the card: which number holds a rank
      // depends on choice, so the same cards can sort differently from one hand to another.
      const int id = CardId(suit, expert::NumberOfRank(choice, rank));
      // The set holds one bit for each card id: card 5 is in it when bit 5 is on.
      if ((ids >> id) & 1) out.push_back(id);
    }
  }
  return out;
}

std::string TricksWords(int n, bool english) {
  // Only English needs a plural; the Farsi noun stays the same after a number.
  if (english) return std::to_string(n) + (n == 1 ? " trick" : " tricks");
  return Num(n, false) + " دست";
}

// What the review says of one card of the human or the partner.
// What the review says of one card of the human or the partner, in two lines (a line each, so
// that no run of cards is broken across lines): the card and its cost; the best cards, Expert's.
std::pair<std::string, std::string> NoteText(const review::CardNote& c, int choice, bool english) {
  // Each seat but 0 is called the partner, so this is meant only for notes on the human's or the
  // partner's cards.
  const std::string who = c.seat == 0 ? (english ? "You" : "شما") : (english ? "Partner" : "یار");
  std::string first = who + ": " + CardWord(c.card, english) + " — ";
  std::string second;
  // A card that cost nothing gets no list of best cards, so its second line holds just Expert's
  // card, or nothing. One that cost 1 trick and 2 points reads "cost 1 trick and 2 points." with
  // the better cards on the second line.
  if (c.tricksCost == 0) {
    first += english ? "among the best." : "از بهترین‌ها.";
  } else {
    first += english ? "cost " + TricksWords(c.tricksCost, true)
                     : "هزینه: " + TricksWords(c.tricksCost, false);
    if (c.pointsCost > 0)
      first += english ? " and " + std::to_string(c.pointsCost) +
                             (c.pointsCost == 1 ? " point" : " points")
                       : " و " + Num(c.pointsCost, false) + " امتیاز";
    first += ".";
    second = (english ? "Best: " : "بهترین: ") + CardWords(c.best, choice, english) + ". ";
  }
  if (c.estimate) first += english ? " (≈ estimate)" : " (≈ تخمینی)";
  // A negative id means that there is no card of Expert's to name.
  if (c.expert >= 0)
    second += (english ? "Expert: " : "حرفه‌ای: ") + CardWord(c.expert, english) + ".";
  return {first, second};
}

}  // namespace

// ---------------------------------------------------------------- swipe

void ReviewSwipe::OnPointerClick(const PointerEvent&) {
  // A tap goes forward in both languages; at the last trick Step does nothing.
  if (ReviewScreen* r = ReviewScreen::Instance()) r->Step(1);
}

void ReviewSwipe::OnBeginDrag(const PointerEvent& e) {
  // Measured from where the pointer went down, so the stretch before the drag began counts towards
  // the swipe.
  start_ = e.pressPosition;
}

// The page doesn't follow the finger: the swipe is judged only when it ends.
void ReviewSwipe::OnDrag(const PointerEvent&) {}

void ReviewSwipe::OnEndDrag(const PointerEvent& e) {
  const float dx = e.position.x - start_.x;
  // Only the sideways distance counts, and a drag shorter than kSwipe turns nothing.
  if (std::abs(dx) < ReviewScreen::kSwipe) return;
  // The next trick comes from the reading side: a swipe towards it, as a page is turned.
  const bool towardsStart = IsEnglish() ? dx > 0 : dx < 0;
  // In English a drag to the left (dx below 0) gives Step(1), in Farsi a drag to the right does.
  if (ReviewScreen* r = ReviewScreen::Instance()) r->Step(towardsStart ? -1 : 1);
}

// ---------------------------------------------------------------- screen

void ReviewScreen::Awake() {
  // An object that fails to become the instance stops here and listens to nothing.
  if (!ClaimInstance(this, node())) return;
  // A closed screen can ignore the change, as Open builds the page afresh in any case.
  CanvasSwitch().changed.Add(*this, [this] {
    if (!isOpen()) return;
    LayoutCanvases();
    Build();
  });
}

void ReviewScreen::OnDestroy() {
  // A handle of 0 means that no listener was added. Core is looked up again, since it may be gone
  // by now.
  if (Core* core = Core::Instance(); core && langListener_ != 0)
    core->onChangeLang.Remove(langListener_);
}

bool ReviewScreen::Covering() {
  const ReviewScreen* r = Instance();
  return r != nullptr && r->node().activeInHierarchy();
}

// Null when there are no reviews or the index lies outside the list. The result points into that
// list, so the methods here fetch it anew instead of keeping it.
const ReviewedHand* ReviewScreen::Hand() const {
  const HandReviews* reviews = HandReviews::Instance();
  if (reviews == nullptr || index_ < 0 || index_ >= static_cast<int>(reviews->hands().size()))
    return nullptr;
  return &reviews->hands()[static_cast<size_t>(index_)];
}

int ReviewScreen::tricks() const {
  const ReviewedHand* h = Hand();
  // Rounds up, so an unfinished trick counts too: 52 plays make 13 tricks, and 9 plays make (9 +
  // 3) / 4 = 3.
  return h == nullptr ? 0 : static_cast<int>((h->plays.size() + kSeatCount - 1) / kSeatCount);
}

void ReviewScreen::Open(int index) {
  Click();
  index_ = index;
  trick_ = 0;
  if (!node().activeSelf()) node().SetActive(true);
  // The stack is handed the way to close this screen; Close reports back to it with Closed.
  ScreenStack::Opened(*this, node(), [this] { Close(); });
  Build();
  // Added at the first opening and kept through later ones, hence the test for 0 here and for
  // isOpen() inside. If Core isn't there yet, the next Open tries again.
  if (langListener_ == 0)
    if (Core* core = Core::Instance())
      langListener_ = core->onChangeLang.Add(*this, [this] {
        if (isOpen()) Build();
      });
}

void ReviewScreen::OpenLast() {
  // A negative last() means there is no hand to show, and the screen stays closed.
  if (const HandReviews* r = HandReviews::Instance(); r && r->last() >= 0) Open(r->last());
}

void ReviewScreen::Close() {
  Click();
  if (built_ != nullptr) built_->Destroy();
  // Cleared so that the next Build doesn't destroy the same page a second time.
  built_ = nullptr;
  node().SetActive(false);
  ScreenStack::Closed(node());
}

void ReviewScreen::Step(int delta) {
  const int n = tricks();
  // With no tricks n - 1 would be -1, and std::clamp needs its upper bound to be no lower than the
  // lower one, hence the max. At either end next equals trick_, so there is neither a click nor a
  // rebuild.
  const int next = std::clamp(trick_ + delta, 0, std::max(0, n - 1));
  if (next == trick_) return;
  Click();
  trick_ = next;
  Build();
}

int ReviewScreen::hands() const {
  const HandReviews* reviews = HandReviews::Instance();
  return reviews == nullptr ? 0 : static_cast<int>(reviews->hands().size());
}

void ReviewScreen::StepHand(int delta) {
  const int next = std::clamp(index_ + delta, 0, std::max(0, hands() - 1));
  if (next == index_) return;
  Click();
  index_ = next;
  // Another hand may have fewer tricks, so the count starts over at the first.
  trick_ = 0;
  Build();
}

void ReviewScreen::Update() {
  PointerInput& in = PointerInput::Get();
  if (in.GetKeyUp(Key::PageUp)) StepHand(-1);
  if (in.GetKeyUp(Key::PageDown)) StepHand(1);
  // The arrows turn the tricks, the earlier ones lying on the reading side's start.
  const bool left = in.GetKeyUp(Key::Left);
  const bool right = in.GetKeyUp(Key::Right);
  if (left || right) {
    // Both arrows are used up whichever was released, so that nothing reading the keys later acts
    // on the same press.
    in.ConsumeKeyUp(Key::Left);
    in.ConsumeKeyUp(Key::Right);
    // In Farsi forward is -1: the right arrow gives Step(-1), the earlier trick, and the left one
    // Step(1). If both are released in one frame, the right one decides.
    const int forward = IsEnglish() ? 1 : -1;
    Step(right ? forward : -forward);
  }
  // Filled in once the worker's review arrives; until then the queue is looked at every frame.
  const ReviewedHand* h = Hand();
  // shownReady_ tells what the present page was built with. Build brings it up to date, so the
  // arrival of a review causes one rebuild and not one a frame.
  if (h != nullptr && h->reviewable && h->ready != shownReady_) Build();
  if (h != nullptr && h->reviewable && !h->ready) Engine::Get().HintNextFrame();
}

// Sets the text against the side where reading starts; callers that want it centred change the
// alignment afterwards. The language is the one Build noted in english_.
Text& ReviewScreen::Words(Node& parent, const std::string& name, Rect r, const std::string& text,
                          float size, bool bold) {
  Text& t = InkText(FromTopLeft(parent, name, r), text, size, english_, bold);
  t.alignment = english_ ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight;
  return t;
}

void ReviewScreen::Card(Node& parent, const std::string& name, Rect r, int id, bool gold) {
  if (gold) {
    // The edge is added before the face, which then covers its middle and leaves a rim. A card 100
    // wide gets a rim of 7 on each side, so the gold measures 114 across.
    const float edge = r.width * 0.07f;
    GoldEdge(FromTopLeft(parent, name + "win",
                         {r.x - edge, r.y - edge, r.width + 2 * edge, r.height + 2 * edge}));
  }
  CardFace(FromTopLeft(parent, name, r), SuitOfId(id), NumberOfId(id));
}

void ReviewScreen::Badge(Node& parent, Rect card, const std::string& text, bool free,
                         bool estimate) {
  // Never below 56, so that the figure stays readable on small cards. On a card 100 wide the disc
  // is 62 across and sits on the upper right corner, with 60% of its width over the card and 40%
  // of its height above it.
  const float d = std::max(56.0f, card.width * 0.62f);
  // An estimate's mark is longer (≈−1): its disc is drawn out into a pill.
  const float w = estimate ? d * 1.6f : d;
  Node& b = FromTopLeft(parent, "cost", {card.x + card.width - w * 0.6f, card.y - d * 0.4f, w, d});
  auto& im = b.AddComponent<Image>();
  im.sprite = "@circle";
  // The order of the tests matters: an estimate of no cost is shown as an estimate, not as free.
  im.color = estimate ? kGuess : free ? kFree : kCostly;
  // Lets taps and swipes through to the table beneath.
  im.raycastTarget = false;
  Text& t = InkText(Stretched(b, "text"), text, d * 0.5f, true, true);
  t.wrap = false;
  t.alignment = TextAnchor::MiddleCenter;
}

void ReviewScreen::Table(Node& parent, Rect area, const ReviewedHand& h) {
  Node& felt = FromTopLeft(parent, "table", area);
  auto& fi = felt.AddComponent<Image>();
  fi.color = kFelt;
  // The felt carries ReviewSwipe, so it has to receive the pointer over its whole area.
  fi.raycastTarget = true;
  felt.AddComponent<ReviewSwipe>();
  const float gap = 12;
  // The card size that fits a row of thirteen across and two rows and a column down.
  const float chByHeight = (area.height - 3 * gap) / (2 + 1 + 12 * kColumnStep);
  // Thirteen cards take one whole card and twelve visible strips, and the other two cards are the
  // rows or columns on either side. That makes 9.24 widths across and 6.24 heights down. An area
  // of 1080 by 1000 allows about 111.7 by width and 110.3 by height, so the cards are 110.3 wide.
  const float cwByWidth = (area.width - 4 * gap) / (2 + 1 + 12 * kRowStep);
  const float cw = std::min(chByHeight / kCardAspect, cwByWidth);
  const float ch = cw * kCardAspect;

  // The hands after this trick, and the trick itself, replayed from the deal.
  const int first = trick_ * kSeatCount;
  // The last trick of a hand that stopped early may have fewer than four plays.
  const int end = std::min(static_cast<int>(h.plays.size()), first + kSeatCount);
  // Replayed from the deal at each build, so going back a trick needs no undoing.
  Position play = Position::Deal(h.start.hands, h.start.choice, h.start.hakem);
  for (int i = 0; i < first; ++i) play.Play(h.plays[static_cast<size_t>(i)]);
  std::array<int, kSeatCount> trickCard{-1, -1, -1, -1};
  std::array<int, kSeatCount> noteOf{-1, -1, -1, -1};
  const int leader = play.ToPlay();
  // The trick's winner once its fourth card is down.
  int winner = -1;
  for (int i = first; i < end; ++i) {
    // Read before the card is applied, because applying it passes the turn on.
    const int seat = play.ToPlay();
    const int id = h.plays[static_cast<size_t>(i)];
    trickCard[static_cast<size_t>(seat)] = id;
    // Keeps the place in the whole hand's order of play, by which the review's cards are indexed
    // too.
    noteOf[static_cast<size_t>(seat)] = i;
    if (play.IsLegal(id)) winner = play.Apply(id);
  }

  const float midX = area.width / 2;
  const float midY = area.height / 2;
  // Seat 0 along the bottom, 2 along the top, 1 down the right, 3 down the left.
  for (int seat = 0; seat < kSeatCount; ++seat) {
    // The trick has already been played from these hands, so its cards appear only in the cross.
    // The hands shrink from trick to trick but stay centred.
    const std::vector<int> cards = Sorted(play.hands[static_cast<size_t>(seat)], h.start.choice);
    const float n = static_cast<float>(cards.size());
    for (size_t k = 0; k < cards.size(); ++k) {
      const float i = static_cast<float>(k);
      Rect r{};
      if (seat == 0 || seat == 2) {
        // For thirteen cards 100 wide this is 100 + 12 * 52 = 724, with half of it on each side of
        // the middle.
        const float total = cw + (n - 1) * cw * kRowStep;
        r = {midX - total / 2 + i * cw * kRowStep, seat == 0 ? area.height - gap - ch : gap, cw,
             ch};
      } else {
        const float total = ch + (n - 1) * ch * kColumnStep;
        r = {seat == 1 ? area.width - gap - cw : gap, midY - total / 2 + i * ch * kColumnStep, cw,
             ch};
      }
      char name[32];
      std::snprintf(name, sizeof name, "s%dc%zu", seat, k);
      Card(felt, name, r, cards[k], false);
    }
  }
  // The trick in a cross around the middle, in the order it was played.
  const std::array<Vec2, kSeatCount> offsets{Vec2{0, 0.62f}, Vec2{0.78f, 0}, Vec2{0, -0.62f},
                                             Vec2{-0.78f, 0}};
  // A seat that has not played keeps an empty place here; the loop for the marks passes it over by
  // its noteOf of -1.
  std::array<Rect, kSeatCount> places{};
  for (int k = 0; k < kSeatCount; ++k) {
    const int seat = (leader + k) % kSeatCount;
    const int id = trickCard[static_cast<size_t>(seat)];
    if (id < 0) continue;
    const Vec2 o = offsets[static_cast<size_t>(seat)];
    // The offsets are scaled by the card: seat 1 lies 0.78 * 1.6, about 1.25 widths, right of the
    // middle, and seat 0 lies 0.62 * 1.25, about 0.78 heights, below it. The half card taken off
    // turns the centre into the top left corner.
    places[static_cast<size_t>(seat)] = {midX + o.x * cw * 1.6f - cw / 2,
                                         midY + o.y * ch * 1.25f - ch / 2, cw, ch};
    Card(felt, "trick" + std::to_string(seat), places[static_cast<size_t>(seat)], id,
         seat == winner);
  }
  // The marks over all the trick's cards.
  for (int seat = 0; seat < kSeatCount; ++seat) {
    const Rect r = places[static_cast<size_t>(seat)];
    const int at = noteOf[static_cast<size_t>(seat)];
    // Until the review is ready the table shows cards without marks, and a play beyond the end of
    // the review's list gets none either.
    if (!h.ready || at < 0 || at >= static_cast<int>(h.review.cards.size())) continue;
    const review::CardNote& c = h.review.cards[static_cast<size_t>(at)];
    if (!c.reviewed) continue;
    // Gives "0" for a card that cost nothing, "−2" for two tricks lost and "≈−1" for an estimated
    // one.
    const std::string mark =
        (c.estimate ? "≈" : "") +
        (c.tricksCost == 0 ? std::string("0") : "−" + std::to_string(c.tricksCost));
    // Latin digits in both languages, as on the cards' faces.
    Badge(felt, r, mark, c.tricksCost == 0, c.estimate);
  }
}

void ReviewScreen::Notes(Node& parent, Rect area, const ReviewedHand& h) {
  const int first = trick_ * kSeatCount;
  float y = area.y;
  // Room for two notes, one for the human and one for the partner, with a gap of 10. An area 300
  // high gives rows of 145 and lines of 64, so the second note starts 155 below the first.
  const float row = (area.height - 10) / 2;
  for (int i = first;
       i < first + kSeatCount && h.ready && i < static_cast<int>(h.review.cards.size()); ++i) {
    // The notes follow the order of play, so the partner's comes first when the partner played
    // first.
    const review::CardNote& c = h.review.cards[static_cast<size_t>(i)];
    if (!c.reviewed) continue;
    const auto [headline, detail] = NoteText(c, h.start.choice, english_);
    const Color ink = c.tricksCost == 0 ? kSoft : Color{1, 0.78f, 0.74f, 1};
    const float line = std::min(row / 2, 64.0f);
    // A long list of best cards is set smaller to keep to its line.
    const float size = detail.size() > 90 ? 26 : 30;
    Text& a = Words(parent, "note" + std::to_string(c.seat), {area.x, y, area.width, line},
                    headline, 32, false);
    a.color = ink;
    a.wrap = false;
    Text& b = Words(parent, "more" + std::to_string(c.seat), {area.x, y + line, area.width, line},
                    detail, size, false);
    b.color = ink;
    b.wrap = false;
    y += row + 10;
  }
}

// Makes the button even when it can't be used, greyed and not interactable, so the bar keeps its
// layout from the first trick to the last.
Node& ReviewScreen::GlyphButton(Node& parent, const std::string& name, Rect r,
                                const std::string& glyph, bool enabled,
                                std::function<void()> action) {
  Node& b = FromTopLeft(parent, name, r);
  auto& im = b.AddComponent<Image>();
  im.color = kButton;
  auto& button = b.AddComponent<Button>();
  button.onClick.Add(*this, std::move(action));
  button.interactable = enabled;
  if (!button.interactable) im.color = Color{0.25f, 0.3f, 0.33f, 1};
  Text& t = Words(b, "Text", {0, 0, r.width, r.height}, glyph, 52, true);
  t.alignment = TextAnchor::MiddleCenter;
  t.wrap = false;
  t.node().AddComponent<ControlPart>();
  return b;
}

void ReviewScreen::Build() {
  // Set before anything is laid out, since Words and the other helpers read it.
  english_ = IsEnglish();
  if (built_ != nullptr) built_->Destroy();
  // Run before the measuring, so that the rectangle read next fits the present canvas.
  LayoutCanvases();
  const Rect whole = node().GetComponent<RectTransform>()->rect();
  // A rectangle without a size falls back to the design's, which keeps the divisions of the page
  // from going negative.
  width_ = whole.width > 0 ? whole.width : DesignWidth();
  height_ = whole.height > 0 ? whole.height : DesignHeight();
  const bool wide = width_ > height_;

  built_ = &Stretched(node(), "page");

  // Asked for before the hand is read, so that whatever this changes in it is seen by the same
  // build.
  if (HandReviews* reviews = HandReviews::Instance()) reviews->EnsureReady(index_);
  const ReviewedHand* h = Hand();
  const int number = h != nullptr ? h->number : 0;
  // Update compares this with the hand to learn when the page is out of date.
  shownReady_ = h != nullptr && h->ready;

  // The parts, down from the top; the banner's band is left free at the bottom.
  const float title = wide ? 110 : 140;
  const float summaryH = wide ? 110 : 150;
  const float bar = wide ? 120 : 140;
  const float margin = 30;
  const float bottom = height_ - kBannerBand;
  Rect tableArea, notesArea, stepBar, backBar;
  if (wide) {
    const float tableW = std::round(width_ * 0.6f);
    // The table takes 60% of the width and the whole height down to the banner's band; the words
    // and both bars share the column beside it. On a page 1920 wide the table is 1152 and the
    // notes are 708, from 1182 on.
    tableArea = {0, title + summaryH, tableW, bottom - title - summaryH};
    const float colX = tableW + margin;
    const float colW = width_ - colX - margin;
    notesArea = {colX, title + summaryH, colW, bottom - title - summaryH - 2 * bar};
    stepBar = {tableW, bottom - 2 * bar, width_ - tableW, bar};
    backBar = {tableW, bottom - bar, width_ - tableW, bar};
  } else {
    const float notesH = 300;
    // In a tall page everything is stacked, and the table gets what the title, the summary, the
    // notes and the two bars leave over.
    tableArea = {0, title + summaryH, width_, bottom - title - summaryH - notesH - 2 * bar};
    notesArea = {margin, tableArea.y + tableArea.height, width_ - 2 * margin, notesH};
    stepBar = {0, bottom - 2 * bar, width_, bar};
    backBar = {0, bottom - bar, width_, bar};
  }

  Node& top = FromTopLeft(*built_, "titlebar", {0, 0, width_, title});
  top.AddComponent<Image>().color = kBar;
  const std::string titleText =
      english_ ? "Hand " + std::to_string(number) + " review" : "مرور دور " + Num(number, false);
  Text& tt = Words(top, "title", {0, 0, width_, title}, titleText, wide ? 54 : 60, true);
  tt.alignment = TextAnchor::MiddleCenter;
  tt.color = kGold;
  tt.wrap = false;
  // The match's other hands, on either side of the title.
  const float hw = 120, hh = title - 30;
  // The two buttons change sides with the language and their arrows turn with them, so the earlier
  // hand lies where reading starts.
  GlyphButton(top, "EarlierHand", {english_ ? margin : width_ - margin - hw, 15, hw, hh},
              english_ ? "◀" : "▶", index_ > 0, [this] { StepHand(-1); });
  GlyphButton(top, "LaterHand", {english_ ? width_ - margin - hw : margin, 15, hw, hh},
              english_ ? "▶" : "◀", index_ + 1 < hands(), [this] { StepHand(1); });

  // What the human's cards cost, above the tricks.
  if (h == nullptr || !h->reviewable) {
    summary_ = english_ ? kResumedEn : kResumedFa;
  } else if (!h->ready) {
    summary_ = english_ ? "Working out the review…" : "در حال بررسی این دور…";
  } else {
    const review::HandReview& r = h->review;
    // Only the human's cost decides the sentence; the partner's is added after either form.
    if (r.humanCost == 0) {
      summary_ = english_ ? "Your cards cost no trick."
                          : "ورق‌های شما هیچ دستی از دست ندادند.";
    } else {
      // worst is held at 0 or above before the cast, as a negative number would become a huge
      // index. Tricks count from 0 in the note and from 1 on the screen.
      const review::CardNote& w = r.cards[static_cast<size_t>(std::max(0, r.worst))];
      summary_ = english_ ? "Your cards cost " + TricksWords(r.humanCost, true) +
                                "; the worst: " + CardWord(w.card, true) + " in trick " +
                                std::to_string(w.trick + 1) + "."
                          : "ورق‌های شما " + TricksWords(r.humanCost, false) +
                                " از دست دادند؛ بدترین: " + CardWord(w.card, false) + " در دست " +
                                Num(w.trick + 1, false) + ".";
    }
    summary_ += english_ ? " Your partner's: " + std::to_string(r.partnerCost) + "."
                         : " یارتان: " + Num(r.partnerCost, false) + ".";
    // The sign is explained only when the hand has an estimate to show.
    if (r.estimates > 0) summary_ += english_ ? " ≈ marks an estimate." : " ≈ یعنی تخمینی.";
  }
  Text& st = Words(*built_, "summary", {margin, title, width_ - 2 * margin, summaryH}, summary_,
                   wide ? 34 : 36, true);
  st.color = kSoft;

  // A hand that can't be reviewed shows just the summary line and the bars.
  if (h != nullptr && h->reviewable) {
    Table(*built_, tableArea, *h);
    Notes(*built_, notesArea, *h);
  }

  // The step bar: earlier on the reading side's start.
  Node& steps = FromTopLeft(*built_, "stepbar", stepBar);
  steps.AddComponent<Image>().color = kBar;
  const float bw = 150, bh = bar - 30;
  const bool ltr = english_;
  const int n = tricks();
  GlyphButton(steps, "Earlier", {ltr ? margin : stepBar.width - margin - bw, 15, bw, bh},
              ltr ? "◀" : "▶", trick_ > 0, [this] { Step(-1); });
  // With no plays n is 0 and 0 + 1 < 0 is false, so the button is off, as it is at the last trick.
  GlyphButton(steps, "Later", {ltr ? stepBar.width - margin - bw : margin, 15, bw, bh},
              ltr ? "▶" : "◀", trick_ + 1 < n, [this] { Step(1); });
  const std::string stepText =
      english_ ? "Trick " + std::to_string(trick_ + 1) + " of " + std::to_string(n)
               : "دست " + Num(trick_ + 1, false) + " از " + Num(n, false);
  // Takes the space between the buttons with a margin on each side: in a bar 768 wide it runs from
  // 210 to 558, and the right-hand button starts at 588.
  Text& label =
      Words(steps, "trick", {bw + 2 * margin, 0, stepBar.width - 2 * bw - 4 * margin, bar},
            stepText, 40, true);
  label.alignment = TextAnchor::MiddleCenter;
  label.wrap = false;

  Node& back = FromTopLeft(*built_, "backbar", backBar);
  back.AddComponent<Image>().color = kBar;
  const float backW = 380, backH = bar - 30;
  BackButton(back, {(backBar.width - backW) / 2, 15, backW, backH}, english_, *this,
             [this] { Close(); });
  // Run once more for the nodes just added, so that the new page has its places when Build
  // returns.
  LayoutCanvases();
}

void RegisterReviewScreen() {
  RegisterComponentType("ReviewScreen", [](Node& n, const nlohmann::json& j, const std::string&) {
    // The screen reads no fields from the scene file; its parts are made in Build.
    return AddComponentFromFields<ReviewScreen>(n, j, [](FieldReader&, ReviewScreen&) {});
  });
  RegisterOperation("ReviewScreen.OpenLast", [](Node& n, const nlohmann::json&) {
    // Works on the node the operation is aimed at, and does nothing if that node has no
    // ReviewScreen.
    if (auto* r = n.GetComponent<ReviewScreen>()) r->OpenLast();
  });
  RegisterHandReviews();
  // A static initialiser runs once, so registering again doesn't add the section twice.
  static const bool described = [] {
    // For scripted checks: "review hand=H trick=T/N ready=R" while the screen shows.
    UiDump::AddSection([] {
      const ReviewScreen* r = ReviewScreen::Instance();
      // An empty string while the screen is hidden adds no line.
      if (r == nullptr || !ReviewScreen::Covering()) return std::string();
      const HandReviews* all = HandReviews::Instance();
      const bool ready = all && r->hand() >= 0 &&
                         r->hand() < static_cast<int>(all->hands().size()) &&
                         all->hands()[static_cast<size_t>(r->hand())].ready;
      // Hand and trick are written as counted inside, from 0: "trick=2/13" stands for what the
      // screen calls trick 3 of 13.
      return "review hand=" + std::to_string(r->hand()) + " trick=" + std::to_string(r->trick()) +
             "/" + std::to_string(r->tricks()) + " ready=" + (ready ? "1" : "0") + '\n';
    });
    return true;
  }();
  (void)described;
}

}  // namespace hokm
