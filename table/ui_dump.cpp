#include "table/ui_dump.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/camera.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/ui/pointer.h"
#include "platform/ui/widgets.h"
#include "rules/card_view.h"
#include "rules/core.h"
#include "rules/game_manager.h"
#include "table/card_sprite.h"
#include "table/keyboard_play.h"
#include "table/table_screen.h"
#include "table/toast_manager.h"
#include "table/trick_follow.h"

namespace hokm {

namespace {

std::string PathOf(const Node& n) {
  std::string p = n.name();
  for (const Node* q = n.parent(); q; q = q->parent()) p = q->name() + "/" + p;
  return p;
}

std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", std::round(v * 10) / 10);
  return buf;
}

// Whole canvas units, "X,Y".
std::string Point(Vec2 p) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.0f,%.0f", static_cast<double>(std::round(p.x)),
                static_cast<double>(std::round(p.y)));
  return buf;
}

// The raycast may hit a child, such as a label inside a button, so the climb through the parents
// accepts any descendant of the target. Hitting nothing gives false.
bool Reaches(Vec2 p, const Node& target) {
  if (p.x < 0 || p.x > DesignWidth() || p.y < 0 || p.y > DesignHeight()) return false;
  for (Node* h = PointerInput::Get().Raycast(p); h; h = h->parent())
    if (h == &target) return true;
  return false;
}

// Returning before the recursion drops an inactive node's whole subtree, while a disabled or
// covered button only loses its own line: its children are still visited.
void Controls(const Node& n, std::ostringstream& out) {
  if (!n.activeSelf() || n.destroyed()) return;
  if (const Button* b = n.GetComponent<Button>(); b && b->isActiveAndEnabled() && b->interactable)
    if (const auto* rt = n.GetComponent<RectTransform>()) {
      Vec3 c[4];
      rt->CanvasCorners(c);
      const Vec2 centre{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
      if (Reaches(centre, n))
        out << "control " << PathOf(n) << ' ' << Num(centre.x) << ' ' << Num(centre.y) << '\n';
    }
  for (auto& c : n.children()) Controls(*c, out);
}

}  // namespace

// Leaves out untouched on false. Without a main camera the card's world x and y serve directly as
// the canvas point.
bool CardTapPoint(const Node& card, Vec2& out) {
  const Camera* cam = Camera::main();
  const Mat4 m = card.LocalToWorld();
  const float hw = kCardSize.x / 2, y = kCardSize.y * 0.25f;
  auto at = [&](float u) {
    const Vec3 w = m.TransformPoint({u, y, 0});
    return cam ? cam->WorldToScreenPoint(w) : Vec2{w.x, w.y};
  };
  // A fanned hand leaves the left part of each card uncovered: try there first, so a frame
  // costs a handful of hit tests, not a scan of every card.
  for (float u : {-0.3f * hw * 2, -0.1f * hw * 2}) {
    const Vec2 p = at(u);
    if (Reaches(p, card)) {
      out = p;
      return true;
    }
  }
  constexpr int kSamples = 24;
  int first = -1, last = -1;
  Vec2 pts[kSamples];
  for (int i = 0; i < kSamples; ++i) {
    pts[i] = at(-hw + 2 * hw * (static_cast<float>(i) + 0.5f) / kSamples);
    if (Reaches(pts[i], card)) {
      if (first < 0) first = i;
      last = i;
    } else if (first >= 0) {
      // Stopping at the first miss after a hit keeps first to last one unbroken stretch; with a
      // later stretch included, the middle could fall on a covering card.
      break;
    }
  }
  if (first < 0) return false;
  // If samples 3 to 8 are reachable, (3 + 8) / 2 gives 5, a point already tested.
  out = pts[(first + last) / 2];
  return true;
}

std::string UiDump::Describe() const {
  std::ostringstream out;
  out << "scene " << Engine::Get().activeScene() << '\n';
  // Controls and cards are placed in this canvas's units.
  out << "canvas " << DesignWidth() << ' ' << DesignHeight() << '\n';
  for (auto& r : Engine::Get().roots())
    if (r->GetComponent<Canvas>()) Controls(*r, out);
  if (const ToastManager* t = ToastManager::Instance(); t && t->isActive())
    out << "toast " << t->lastText() << '\n';
  if (const KeyboardPlay* k = KeyboardPlay::Instance()) {
    if (const Button* b = k->focusedButton())
      out << "focus " << PathOf(b->node()) << '\n';
    else if (const Card* c = k->focusedCard())
      out << "focus card " << static_cast<int>(c->type) << ' ' << c->number << '\n';
  }
  for (const auto& section : Sections()) out << section();
  const GameManager* gm = GameManager::Instance();
  if (gm == nullptr) return out.str();
  const Core* core = Core::Instance();
  // Where a card dragged to the table is laid: the table's centre.
  if (const Camera* cam = Camera::main(); cam && gm->centertr) {
    const Vec2 c = cam->WorldToScreenPoint(MotionPosition(*gm->centertr));
    out << "drop " << Num(c.x) << ' ' << Num(c.y) << '\n';
  }
  out << "table started=" << gm->isGameStarted << " mayAct=" << gm->HumanMayAct()
      << " current=" << gm->currentPlayerNumber << " hakem=" << gm->hokmPlayerNumber
      << " trumpPanel=" << gm->IsHokmPanelShown() << " result=" << gm->IsResultPanelShown()
      << " gameOver=" << gm->IsGameOverShown() << " tricks=" << gm->team1Score << ':'
      << gm->team2Score << " points=" << gm->team1GameScore << ':' << gm->team2GameScore
      << " trick=" << gm->fieldCards.size() << " hand=" << gm->handNumber
      << " length=" << (core ? core->dastCount : 0) << '\n';
  // The middle of seat 2's first card (its fan of backs lies to the right of it) and a point of
  // the table left bare, left of that fan: where the chosen back and background show.
  if (const Camera* cam = Camera::main()) {
    out << "look back=";
    if (!gm->players[2].cards.empty()) {
      const Node& n = gm->ViewOf(*gm->players[2].cards.front()).node();
      out << Point(cam->WorldToScreenPoint(n.position()));
    } else {
      out << '-';
    }
    out << " table=" << Point(cam->WorldToScreenPoint({-1.5f, 3.1f, 0})) << '\n';
  }
  const TableScreen* screen = TableScreen::Instance();
  if (screen && screen->follow()) out << screen->follow()->Describe();
  int i = 0;
  const Card* hinted = screen ? screen->hintedCard() : nullptr;
  for (const Card* c : gm->players[0].cards) {
    const CardView& v = gm->ViewOf(*c);
    out << "card " << i++ << ' ' << static_cast<int>(c->type) << ' ' << c->number
        << " legal=" << gm->CanPlaceCard(*c) << " faceUp=" << v.IsFaceUp()
        << " moving=" << v.IsMoving() << " hinted=" << (c == hinted) << " tap=";
    Vec2 p;
    if (CardTapPoint(v.node(), p))
      out << Num(p.x) << ',' << Num(p.y);
    else
      out << '-';
    // Last, so that the fields before it keep their places for scripts that count them.
    out << " dim=" << ShowsDimmed(*gm, *c) << '\n';
  }
  return out.str();
}

void UiDump::Update() {
  // A few times a second is enough for a script, and keeps the hit tests out of most frames.
  if (path.empty() || Time::frameCount() % kFramesPerLook != 0) return;
  std::string text = Describe();
  if (text == last_) return;
  last_ = std::move(text);
  const std::string tmp = path + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  bool ok = f != nullptr && std::fwrite(last_.data(), 1, last_.size(), f) == last_.size();
  if (f != nullptr && std::fclose(f) != 0) ok = false;
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (ok || failed_) return;
  // Said once; the run then ends with a failure, as a script reading the file would be misled.
  failed_ = true;
  std::fprintf(stderr, "hokm: the screen dump cannot be written to %s: %s\n", path.c_str(),
               std::strerror(errno));
  if (f != nullptr) std::remove(tmp.c_str());
}

}  // namespace hokm
