#include "table/screen_stack.h"

#include <algorithm>
#include <vector>

#include "platform/ui/pointer.h"
#include "rules/game_manager.h"
#include "table/advert_gateway.h"
#include "table/review_screen.h"
#include "table/rules_screen.h"

namespace hokm {

std::vector<ScreenStack::Entry>& ScreenStack::Entries() {
  static std::vector<Entry> entries;
  return entries;
}

void ScreenStack::Opened(const Component& owner, Node& screen, std::function<void()> back,
                         std::function<bool()> open) {
  Closed(screen);
  if (!open) open = [&screen] { return screen.activeInHierarchy() && !screen.destroyed(); };
  Entries().push_back({owner.Life(), &screen, std::move(back), std::move(open)});
}

void ScreenStack::Closed(const Node& screen) {
  std::erase_if(Entries(), [&](const Entry& e) { return e.screen == &screen; });
}

void ScreenStack::Prune() {
  // The owner gone (its scene unloaded) or the screen hidden by other means: no longer open.
  std::erase_if(Entries(), [](const Entry& e) { return e.life.expired() || !e.open(); });
}

Node* ScreenStack::Top() {
  Prune();
  return Entries().empty() ? nullptr : Entries().back().screen;
}

bool ScreenStack::IsOpen(const Node* screen) {
  Prune();
  for (const Entry& e : Entries())
    if (e.screen == screen) return true;
  return false;
}

bool ScreenStack::InTop(const Node& n) {
  const Node* top = Top();
  for (const Node* p = &n; p; p = p->parent())
    if (p == top) return true;
  return false;
}

bool ScreenStack::TakeBackKey() {
  PointerInput& in = PointerInput::Get();
  if (!in.GetKeyUp(Key::Back) || Top() == nullptr) return false;
  in.ConsumeKeyUp(Key::Back);
  // Copied: the action may open or close screens.
  const std::function<void()> back = Entries().back().back;
  if (back) back();
  return true;
}

bool ScreenStack::HumanIsAsked() {
  if (Top() != nullptr) return true;
  const GameManager* table = GameManager::Instance();
  if (table == nullptr) return false;
  // A match or hand starting whose trump is not chosen yet: the trump panel may open any moment.
  return table->IsHokmPanelShown() || (!table->isGameStarted && table->gameType == GameType::none);
}

bool ScreenStack::DecisionsHidden() {
  return RulesScreen::Covering() || ReviewScreen::Covering() || AdvertGateway::Get().CoversScreen();
}

}  // namespace hokm
