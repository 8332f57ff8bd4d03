#include "home/home_dump.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "home/daily_reward.h"
#include "home/fortune_wheel.h"
#include "home/main_menu.h"
#include "platform/canvas_shape.h"
#include "platform/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace hokm {

namespace {

// How far out from each wheel's centre its probe lies, as a part of its radius: past the labels,
// inside the rim.
constexpr float kProbeRadius = 0.83f;
constexpr float kInnerProbeRadius = 0.82f;

std::string Point(Vec2 p) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.1f,%.1f", static_cast<double>(p.x), static_cast<double>(p.y));
  return buf;
}

}  // namespace

std::string DescribeHome() {
  MainMenu* menu = MainMenu::Instance();
  if (menu == nullptr) return {};
  std::ostringstream out;
  const Text* coins = menu->txtcoins.Get(&menu->node());
  out << "home coins=" << (coins ? coins->text() : std::string("-"));
  bool daily = false;
  for (auto& root : Engine::Get().roots())
    if (const DailyReward* d = root->GetComponentInChildren<DailyReward>()) daily = d->offerShown();
  out << " daily=" << daily;
  FortuneWheelManager* w = menu->wheelmanager.Get(&menu->node());
  const bool open = w && w->node().activeInHierarchy();
  out << " wheel=" << open;
  if (open) {
    const Node* swipe = w->swipePanel.Get(&w->node());
    out << " ready=" << (swipe && swipe->activeSelf()) << " spinning=" << w->_isStarted
        << " nobat=" << w->nobat << " prize=" << w->rewarded1;
    // The pointer stands above the centre whatever the wheel's turn: the corners' middle is the
    // centre, the unturned size the radius.
    auto probe = [](Node* wheel, float part) -> std::string {
      const auto* rt = wheel ? wheel->GetComponent<RectTransform>() : nullptr;
      if (rt == nullptr) return "-";
      Vec3 c[4];
      rt->CanvasCorners(c);
      const Vec2 centre{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
      // The home screen is shrunk beside an advert strip; its units with it.
      const float radius = rt->size().y / 2 * ContentScale();
      return Point({std::round(centre.x), std::round(centre.y + radius * part)});
    };
    out << " probe=" << probe(w->Circle.Get(&w->node()), kProbeRadius)
        << " probe2=" << probe(w->Circle2.Get(&w->node()), kInnerProbeRadius);
  }
  out << '\n';
  return out.str();
}

}  // namespace hokm
