/*
 * Runs the table's countdowns, the beat of a winning badge and the growth of the hand history.
 * Both countdowns are routines that tick in real seconds, redraw their ring and, at zero, act on
 * the GameManager for the human. They skip ticks while ScreenStack says the table is hidden, so
 * the time left is held rather than lost. HistoryList instead loads a row from a JSON template and
 * places it by its count of rows.
 */
#include "table/seat_badges.h"

#include <cmath>
#include <cstdio>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/scene_file.h"
#include "platform/ui/widgets.h"
#include "rules/core.h"
#include "rules/game_manager.h"
#include "table/localized_text.h"
#include "table/rules_screen.h"
#include "table/screen_stack.h"
#include "table/table_texts.h"
#include "table/toast_manager.h"

namespace hokm {

namespace {
constexpr float kTimerTrumpToastTime = 2.5f;
}  // namespace

void ProfileCntrl::Awake() {
  if (Image* ring = imgprogress.Get(&node())) ring->fillAmount = 0;
}

void ProfileCntrl::Pulse(bool on) {
  // A repeated call while beating keeps the start time, so the beat doesn't jump.
  if (on && !pulsing_) pulseStart_ = Time::realtimeSinceStartup();
  pulsing_ = on;
  if (!on) node().localScale = {1, 1, 1};
}

void ProfileCntrl::Update() {
  if (!pulsing_) return;
  Engine::Get().HintAnimating();
  constexpr double kBeat = 0.5;  // seconds per beat
  constexpr float kGrowth = 0.12f;
  // The phase runs from 0 to 1 in each beat and the sine rises and falls once: 0.25 s in, the
  // phase is 0.5 and the scale 1.12; at 0.5 s it is back to 1.
  const double phase = std::fmod(Time::realtimeSinceStartup() - pulseStart_, kBeat) / kBeat;
  const float s = 1 + kGrowth * static_cast<float>(std::sin(phase * 3.14159265358979));
  node().localScale = {s, s, 1};
}

void ProfileCntrl::StartTimer(bool start, int timeto) {
  const GameManager* table = GameManager::Instance();
  if (table == nullptr || !table->isGameStarted) return;
  timeForstat = timeto;
  // The old countdown goes first, or two would drive one ring and the earlier could still play a
  // card.
  Scheduler::Main().Stop(coro);
  coro = {};
  if (start) {
    coro = StartRoutine(Countdown());
  } else if (Image* ring = imgprogress.Get(&node())) {
    ring->fillAmount = 0;
  }
}

Routine ProfileCntrl::Countdown() {
  int remaining = timeForstat;
  Image* ring = imgprogress.Get(&node());
  if (ring) ring->fillAmount = 1;
  while (remaining > 0) {
    co_await WaitForSecondsRealtime{1.0};
    // Not chosen for while the table is hidden from the player.
    if (index == 0 && ScreenStack::DecisionsHidden()) continue;
    --remaining;
    // With 10 seconds given and 7 left, the ring shows 0.7.
    if (ring) ring->fillAmount = static_cast<float>(remaining) / static_cast<float>(timeForstat);
  }
  GameManager* table = GameManager::Instance();
  // Checked again after the waits: the match may have ended or the turn passed on meanwhile. Seats
  // other than 0 just run their ring down.
  if (index == 0 && table && table->isGameStarted && table->currentPlayerNumber == 0)
    table->RandomSelect(0);
}

void HokmTimer::OnEnable() {
  // Read afresh at each showing; without a Core the field keeps its present value.
  if (const Core* core = Core::Instance()) timeForstat = core->hokmselectforsat;
  StartRoutine(Countdown());
}

Routine HokmTimer::Countdown() {
  Image* ring = imgprogress.Get(&node());
  Text* text = txttimer.Get(&node());
  int remaining = timeForstat;
  if (ring) ring->fillAmount = 1;
  if (text) text->SetText(std::to_string(remaining));
  while (remaining > 0) {
    co_await WaitForSecondsRealtime{1.0};
    // The player reading the rules or a review, or shown an advert, is not chosen for.
    if (ScreenStack::DecisionsHidden()) continue;
    --remaining;
    if (ring)
      ring->fillAmount =
          timeForstat > 0 ? static_cast<float>(remaining) / static_cast<float>(timeForstat) : 0;
    if (text) text->SetText(std::to_string(remaining));
  }
  if (GameManager* table = GameManager::Instance()) {
    const int suit = Random::Range(0, kSuitCount);
    // Noted before the choice, so that the toast appears only if this very call made the panel go,
    // not if it was already closed.
    const bool open = table->IsHokmPanelShown();
    table->HokmButton(suit, TrumpBy::Timer);
    // Taken (the panel went): say which suit the countdown chose.
    if (open && !table->IsHokmPanelShown())
      if (ToastManager* t = ToastManager::Instance()) {
        if (IsEnglish())
          t->ShowToast(tabletext::kTimerTrumpEn[suit], 0, kTimerTrumpToastTime);
        else
          t->ShowToast(tabletext::kTimerTrumpFa[suit], 0, kTimerTrumpToastTime);
      }
  }
}

HistoryRow* HistoryList::AddRow(int dast, int score1, int score2) {
  Node* parent = content.Get(&node());
  if (parent == nullptr || !rowTemplate.is_object()) return nullptr;
  const size_t before = parent->childCount();
  nlohmann::json doc = {{"nodes", nlohmann::json::array({rowTemplate})}};
  const SceneFileResult r = LoadSceneDocument(doc, "history row", Engine::Get(), parent);
  // The child count is compared too, because a load can succeed without adding a node, and the
  // last child would then be an older row.
  if (!r.ok || parent->childCount() == before) {
    std::fprintf(stderr, "hokm: %s\n", r.error.c_str());
    return nullptr;
  }
  Node* row = parent->GetChild(parent->childCount() - 1);
  // rows_ still counts the rows above this one. At height 80 the third row sits at -160, and the
  // content then grows to 240.
  if (auto* rt = row->GetComponent<RectTransform>())
    rt->setAnchoredPosition({0, -rowHeight * static_cast<float>(rows_)});
  ++rows_;
  if (auto* rt = parent->GetComponent<RectTransform>())
    rt->sizeDelta.y = rowHeight * static_cast<float>(rows_);
  HistoryRow* h = row->GetComponent<HistoryRow>();
  if (h == nullptr) return nullptr;
  if (Text* t = h->txtdast.Get(row)) t->SetText(std::to_string(dast));
  if (Text* t = h->txtscore.Get(row)) t->SetText(std::to_string(score1));
  if (Text* t = h->txtanotherscore.Get(row)) t->SetText(std::to_string(score2));
  return h;
}

}  // namespace hokm
