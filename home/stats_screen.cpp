#include "home/stats_screen.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "persistence/data_base_handler.h"
#include "persistence/player_stats.h"
#include "platform/assets.h"
#include "platform/canvas_shape.h"
#include "platform/scene_file.h"
#include "platform/ui/bindings.h"
#include "platform/ui/pointer.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widgets.h"
#include "table/fade_manager.h"
#include "table/localized_text.h"
#include "table/run_holders.h"
#include "table/screen_colors.h"
#include "table/screen_parts.h"
#include "table/screen_stack.h"

namespace hokm {

namespace {

constexpr float kMargin = 60;
constexpr float kTitleRoom = 180;  // the title, above the blocks
constexpr float kBottom = 220;     // above the buttons
constexpr float kLabelWidth = 380;
constexpr float kRowHeight = 46;
constexpr float kTextSize = 32;

const Color kTrack{1, 1, 1, 0.14f};
const Color kWon{0.35f, 0.78f, 0.42f, 1};
const Color kLost{0.86f, 0.34f, 0.3f, 1};
const Color kPanel{0, 0, 0, 0.45f};
// Reset and its confirmation: what cannot be undone.
const Color kDanger{0.62f, 0.22f, 0.2f, 1};
using screen_colors::kButton;
using screen_colors::kGold;
using screen_colors::kInk;

struct Words {
  const char* fa;
  const char* en;
};
constexpr std::array<Words, kStatsDifficulties> kLevels{
    {{"آسان", "Easy"}, {"معمولی", "Normal"}, {"سخت", "Hard"}, {"حرفه‌ای", "Expert"}}};
// The trump choices in code order: the four suits, then the three variants.
constexpr std::array<Words, kStatsTrumpChoices> kChoices{{{"♥", "♥"},
                                                          {"♠", "♠"},
                                                          {"♦", "♦"},
                                                          {"♣", "♣"},
                                                          {"سرس", "Saras"},
                                                          {"نرس", "Naras"},
                                                          {"تک‌نرس", "Taknaras"}}};

std::string Of(int64_t part, int64_t whole) {
  return std::to_string(part) + " / " + std::to_string(whole);
}

// A level never played has a whole of 0; it gives an empty bar rather than a division by zero.
double Share(int64_t part, int64_t whole) {
  return whole > 0 ? static_cast<double>(part) / static_cast<double>(whole) : 0;
}

// A count's font size, made smaller when the count would be wider than its box: digits are
// about 0.64 of the size wide, the spaces and the slash about a third.
float FittedSize(const std::string& count, float size, float width) {
  float ems = 0;
  for (const char c : count) ems += c >= '0' && c <= '9' ? 0.64f : 0.34f;
  return ems * size <= width ? size : std::max(width / ems, 12.0f);
}

}  // namespace

void StatsScreen::Awake() {
  if (!ClaimInstance(this, node())) return;
  // Laid anew for the canvas's new shape; an open question stays open.
  CanvasSwitch().changed.Add(*this, [this] {
    // Read before Build, because Build makes a fresh question that starts hidden.
    const bool asking = askingReset();
    Build();
    if (asking) AskReset();
  });
}

void StatsScreen::Update() {
  if (ScreenStack::TakeBackKey() || !PointerInput::Get().GetKeyUp(Key::Back)) return;
  if (askingReset())
    CancelReset();
  else
    Back();
}

// Adds a child placed by its lower left corner, in the parent's units. In Farsi a mirrorWidth
// above 0 flips the box within that width: x 24 and width 300 in 1000 become x 676. A mirrorWidth
// of 0 leaves the place as given.
Node& StatsScreen::Box(Node& parent, const std::string& name, Rect r, float mirrorWidth) {
  if (!english_ && mirrorWidth > 0) r.x = mirrorWidth - r.x - r.width;
  Node& n = parent.AddChild(name);
  auto& rt = n.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.pivot = {0, 0};
  rt.sizeDelta = {r.width, r.height};
  rt.setAnchoredPosition({r.x, r.y});
  return n;
}

Text& StatsScreen::Label(Node& parent, const std::string& name, Rect r, const std::string& fa,
                         const std::string& en, float size, bool bold, bool leading,
                         float mirrorWidth) {
  Node& n = Box(parent, name, r, mirrorWidth);
  auto& t = n.AddComponent<Text>();
  t.fontSize = size;
  t.color = kInk;
  t.wrap = false;
  ShowInLanguage(t, english_ ? en : fa, english_, bold);
  // The leading side is where the language starts reading.
  const bool left = leading == english_;
  t.alignment = mirrorWidth == 0 ? TextAnchor::MiddleCenter
                : left           ? TextAnchor::MiddleLeft
                                 : TextAnchor::MiddleRight;
  return t;
}

// The fill is placed by hand inside the track: for width 400 and share 0.25 it is 100 wide, at x 0
// in English and 300 in Farsi.
void StatsScreen::Bar(Node& parent, const std::string& name, Rect r, double share, Color fill,
                      float mirrorWidth) {
  Node& track = Box(parent, name, r, mirrorWidth);
  auto& bg = track.AddComponent<Image>();
  bg.color = kTrack;
  bg.raycastTarget = false;
  // A share outside 0 to 1 is held to the track's ends; at 0 the bare track is left.
  const float w = r.width * static_cast<float>(std::clamp(share, 0.0, 1.0));
  if (w <= 0) return;
  // The filled part grows from the reading side.
  Node& part = Box(track, "fill", {english_ ? 0 : r.width - w, 0, w, r.height});
  auto& im = part.AddComponent<Image>();
  im.color = fill;
  im.raycastTarget = false;
}

Node& StatsScreen::MakeButton(Node& parent, const std::string& name, Rect r, const std::string& fa,
                              const std::string& en, Color colour, void (StatsScreen::*action)()) {
  Node& n = Box(parent, name, r);
  auto& im = n.AddComponent<Image>();
  im.color = colour;
  auto& b = n.AddComponent<Button>();
  b.onClick.Add(*this, [this, action] { (this->*action)(); });
  Label(n, "Text", {0, 0, r.width, r.height}, fa, en, 40, true, true, 0);
  return n;
}

void StatsScreen::Block(Node& parent, int d, const DifficultyStats& s, Rect place) {
  const float width = place.width, height = place.height;
  // A narrow block (the landscape canvas's columns) puts each row's words over its bar; a low
  // one (four over one another in portrait) puts the trump columns beside the rows.
  const bool narrow = width < 800;
  const bool beside = !narrow && height < 440;
  Node& block = Box(parent, "level" + std::to_string(d), place, DesignWidth());
  auto& panel = block.AddComponent<Image>();
  panel.color = kPanel;
  panel.raycastTarget = false;

  const float pad = 24;
  const float inner = width - 2 * pad;
  float y = height - pad - 56;
  Label(block, "title", {pad, y, inner, 56}, kLevels[d].fa, kLevels[d].en, 46, true, true, width)
      .color = kGold;
  const std::string streak = std::to_string(s.longestStreak);
  // Narrow, the streak has a line of its own under the title.
  if (narrow) y -= 50;
  Label(block, "streak", {pad, y, inner, 56}, "بیشترین برد پیاپی: " + streak,
        "Longest winning streak: " + streak, narrow ? kTextSize - 6 : kTextSize, false, narrow,
        width);

  struct Row {
    Words label;
    int64_t part, whole;
    Color fill;
  };
  const int64_t hands = s.handsWon + s.handsLost;
  const int64_t shutouts = s.shutoutsGiven + s.shutoutsTaken;
  const std::array<Row, 4> rows{{
      {{"بازی‌های برده", "Matches won"}, s.matchesWon, s.matchesPlayed, kWon},
      {{"دست‌های برده", "Hands won"}, s.handsWon, hands, kWon},
      {{"کت کرده", "Shut-outs given"}, s.shutoutsGiven, shutouts, kWon},
      {{"کت شده", "Shut-outs taken"}, s.shutoutsTaken, shutouts, kLost},
  }};
  const float rowsWidth = beside ? inner * 0.6f : inner;
  const float textSize = beside || narrow ? kTextSize - 4 : kTextSize;
  const float countWidth = beside ? 130 : narrow ? 150 : 190;
  const float firstWidth = beside ? 280 : kLabelWidth;
  // Narrow, the words have a line of their own over the bar, and the count stands at the
  // bar's end: a line shared by both gave neither room.
  const float labelWidth = narrow ? rowsWidth : firstWidth - 20;
  const float barX = narrow ? pad : pad + firstWidth;
  const float countGap = narrow ? 12 : 20;
  const float barWidth =
      narrow ? rowsWidth - countWidth - countGap : rowsWidth - firstWidth - countWidth - 20;
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    y -= narrow ? kRowHeight - 6 : kRowHeight + 4;
    const std::string tag = "row" + std::to_string(i);
    Label(block, tag + "label", {pad, y, labelWidth, kRowHeight}, r.label.fa, r.label.en, textSize,
          false, true, width);
    if (narrow) y -= kRowHeight - 14;
    const std::string count = Of(r.part, r.whole);
    const float countX = barX + barWidth + countGap;
    const Rect countAt =
        narrow ? Rect{countX, y - 2, countWidth, 34} : Rect{countX, y, countWidth, kRowHeight};
    Label(block, tag + "count", countAt, count, count, FittedSize(count, textSize, countWidth - 8),
          false, !narrow, width);
    Bar(block, tag + "bar",
        narrow ? Rect{barX, y + 6, barWidth, 20} : Rect{barX, y + 8, barWidth, kRowHeight - 16},
        Share(r.part, r.whole), r.fill, width);
  }

  // A column per trump choice: its height the share of the player's choices, its lower part
  // the hands that choice won.
  if (!narrow) y -= 8;
  // Beside the rows, the columns take the block's height under its title.
  float trumpsX = pad, trumpsWidth = inner;
  if (beside) {
    y = height - pad - 56 - 8;
    trumpsX = pad + rowsWidth + 24;
    trumpsWidth = inner - rowsWidth - 24;
  }
  const float columnsTop = y;
  const float columnsBottom = pad + 50;
  // Narrow or beside, the caption stands over the columns.
  const bool over = narrow || beside;
  const float trumpLabelWidth = over ? 0 : 260;
  const float captionHeight = narrow ? kRowHeight - 4 : kRowHeight;
  if (over) y -= captionHeight;
  Label(block, "trumps",
        over ? Rect{trumpsX, y, trumpsWidth, captionHeight}
             : Rect{pad, columnsBottom, trumpLabelWidth, columnsTop - columnsBottom},
        "حکم‌های انتخابی", "Trumps chosen", textSize, false, true, width);
  int64_t most = 0;
  for (int64_t c : s.trumpChosen) most = std::max(most, c);
  const float slot = (trumpsWidth - trumpLabelWidth) / kStatsTrumpChoices;
  // The counts over the columns in two tiers, every other column's higher, so that each has
  // two columns' width and no two run together.
  const float countHeight = 24;
  const float columnHeight = (over ? y : columnsTop) - columnsBottom - 2 * countHeight - 14;
  for (int t = 0; t < kStatsTrumpChoices; ++t) {
    const float along = trumpsX + trumpLabelWidth + slot * static_cast<float>(t);
    // Centred texts are placed here already mirrored; the boxes mirror themselves.
    const float x = english_ ? along : width - along - slot;
    const std::string tag = "trump" + std::to_string(t);
    const float h = columnHeight * static_cast<float>(Share(s.trumpChosen[t], most));
    Node& column = Box(block, tag, {x + slot * 0.25f, columnsBottom, slot * 0.5f, columnHeight});
    auto& track = column.AddComponent<Image>();
    track.color = kTrack;
    track.raycastTarget = false;
    if (h > 0) {
      auto& chosen = Box(column, "chosen", {0, 0, slot * 0.5f, h}).AddComponent<Image>();
      chosen.color = kLost;
      chosen.raycastTarget = false;
      const float won =
          h * static_cast<float>(Share(s.trumpWon[t], std::max<int64_t>(s.trumpChosen[t], 1)));
      if (won > 0) {
        auto& w = Box(column, "won", {0, 0, slot * 0.5f, won}).AddComponent<Image>();
        w.color = kWon;
        w.raycastTarget = false;
      }
    }
    const std::string count = Of(s.trumpWon[t], s.trumpChosen[t]);
    const float countW = 2 * slot - 6;
    const float countX = std::clamp(x + (slot - countW) / 2, pad / 2, width - pad / 2 - countW);
    const float tier = static_cast<float>(t % 2) * countHeight;
    Label(block, tag + "count",
          {countX, columnsBottom + columnHeight + 8 + tier, countW, countHeight}, count, count,
          FittedSize(count, 20, countW * 0.8f), false, true, 0)
        .node()
        .SetActive(s.trumpChosen[t] > 0);
    if (t < 4) {
      Label(block, tag + "name", {x, pad, slot, 44}, kChoices[t].fa, kChoices[t].en, 30, false,
            true, 0);
      continue;
    }
    // The variants by their table icons: their words do not fit a column's width apart.
    const float side = std::min(slot - 8, 44.0f);
    auto& icon =
        Box(block, tag + "name", {x + (slot - side) / 2, pad + (44 - side) / 2, side, side})
            .AddComponent<Image>();
    icon.sprite = "art/icons/hokm_" + std::to_string(t) + ".png";
    icon.raycastTarget = false;
  }
  (void)columnsTop;
}

void StatsScreen::Build() {
  english_ = IsEnglish();
  if (rows_ != nullptr) rows_->Destroy();
  rows_ = &screen_parts::Stretched(node(), "rows");
  // The blocks on the design area in the middle: a banner's room widens the canvas past it.
  const auto middle = [](Node& parent) -> Node& {
    Node& n = parent.AddChild("middle");
    auto& t = n.AddComponent<RectTransform>();
    t.anchorMin = t.anchorMax = t.pivot = {0.5f, 0.5f};
    t.sizeDelta = {DesignWidth(), DesignHeight()};
    t.setAnchoredPosition({0, 0});
    return n;
  };
  Node& rows = middle(*rows_);

  const float top = DesignHeight() - kTitleRoom;
  Label(rows, "title", {0, top + 40, DesignWidth(), 120}, "آمار", "Statistics", 80, true, true, 0)
      .color = kGold;

  DataBaseHandler* db = DataBaseHandler::Instance();
  std::array<DifficultyStats, kStatsDifficulties> all{};
  if (db != nullptr) {
    PlayerStats stats(db->Stores());
    for (int d = 0; d < kStatsDifficulties; ++d) all[d] = stats.Read(d);
  }
  // Every level, played or not.
  const int levels = kStatsDifficulties;
  // One block over another (portrait), or side by side (landscape), from the reading side.
  const float gap = 24;
  const bool across = DesignWidth() > DesignHeight();
  const float room = across ? DesignWidth() - 2 * kMargin : top - kBottom;
  const float along = (room - gap * static_cast<float>(levels - 1)) / static_cast<float>(levels);
  for (int d = 0; d < levels; ++d) {
    const float at = static_cast<float>(d) * (along + gap);
    Block(rows, d, all[d],
          across ? Rect{kMargin + at, kBottom, along, top - kBottom}
                 : Rect{kMargin, top - at - along, DesignWidth() - 2 * kMargin, along});
  }

  const float buttonWidth = 420;
  const float farX = DesignWidth() - kMargin - buttonWidth;
  MakeButton(rows, "back", {english_ ? kMargin : farX, 60, buttonWidth, 110}, "بازگشت", "Back",
             kButton, &StatsScreen::Back);
  MakeButton(rows, "reset", {english_ ? farX : kMargin, 60, buttonWidth, 110}, "پاک کردن آمار",
             "Reset statistics", kDanger, &StatsScreen::AskReset);

  // The question covers the screen, so nothing behind it takes a touch.
  question_ = &screen_parts::Stretched(*rows_, "question");
  auto& shade = question_->AddComponent<Image>();
  shade.color = Color{0, 0, 0, 0.7f};
  const float dialogWidth = std::min(DesignWidth() - 240, 840.0f);
  Node& dialog =
      Box(middle(*question_), "dialog",
          {(DesignWidth() - dialogWidth) / 2, DesignHeight() / 2 - 200, dialogWidth, 420});
  dialog.AddComponent<Image>().color = Color{0.12f, 0.2f, 0.16f, 1};
  Label(dialog, "text", {30, 220, dialogWidth - 60, 160}, "همه آمار پاک شود؟",
        "Clear all statistics?", 50, true, true, 0);
  const float w = (dialogWidth - 90) / 2;
  MakeButton(dialog, "yes", {english_ ? 30 : 60 + w, 50, w, 110}, "پاک شود", "Clear", kDanger,
             &StatsScreen::ConfirmReset);
  MakeButton(dialog, "no", {english_ ? 60 + w : 30, 50, w, 110}, "انصراف", "Cancel", kButton,
             &StatsScreen::CancelReset);
  question_->SetActive(false);
  LayoutCanvases();
}

void StatsScreen::AskReset() {
  if (question_) question_->SetActive(true);
}

void StatsScreen::CancelReset() {
  if (question_) question_->SetActive(false);
}

// Build reads the counters again and makes the question anew, hidden, so the dialog closes without
// a call to CancelReset.
void StatsScreen::ConfirmReset() {
  if (DataBaseHandler* db = DataBaseHandler::Instance()) PlayerStats(db->Stores()).Reset();
  Build();
}

void StatsScreen::Back() {
  if (FadeManager* f = FadeManager::Instance())
    f->FadeToScene("Home");
  else
    Engine::Get().LoadScene("Home");
}

void RegisterStatsScreen() {
  RegisterComponentType("StatsScreen", [](Node& n, const nlohmann::json& j, const std::string&) {
    return AddComponentFromFields<StatsScreen>(n, j, [](FieldReader&, StatsScreen&) {});
  });
  // From the home screen's button.
  RegisterOperation("StatsScreen.Open", [](Node&, const nlohmann::json&) {
    if (FadeManager* f = FadeManager::Instance())
      f->FadeToScene("Stats");
    else
      Engine::Get().LoadScene("Stats");
  });
  // Boot.json is put ahead of Stats only while no DataBaseHolder exists; otherwise Stats loads
  // without it.
  AddScenePrelude("Stats", AssetDir() + "/scenes/Boot.json",
                  [] { return DataBaseHolder::Instance() == nullptr; });
  AddSceneFile("Stats", AssetDir() + "/scenes/Stats.json");
}

}  // namespace hokm
