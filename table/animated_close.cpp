/*
 * Slides a panel between -Offset and its place at 0 along one axis, and tells the screen stack
 * when it opens and closes. Closing leaves a timed routine in coro that switches the node off.
 * Both ways of opening cancel that routine, which would otherwise hide a panel opened again within
 * 0.8 s.
 */
#include "table/animated_close.h"

#include <array>

#include "platform/ui/tween.h"
#include "platform/ui/widgets.h"
#include "table/screen_stack.h"
#include "table/sound_manager.h"

namespace hokm {

namespace {

void Click() {
  if (SoundManager* s = SoundManager::Instance()) s->StartButtonSound();
}

// Searches depth first for the first match that can be pressed; null when there is none. An
// inactive or destroyed node ends the search of its whole branch, so a button in a hidden group is
// not found.
Button* PressableNamed(Node& n, const std::string& name) {
  if (!n.activeSelf() || n.destroyed()) return nullptr;
  if (n.name() == name)
    if (Button* b = n.GetComponent<Button>(); b && b->interactable && b->isActiveAndEnabled())
      return b;
  for (auto& c : n.children())
    if (Button* b = PressableNamed(*c, name)) return b;
  return nullptr;
}

}  // namespace

void AnimatedClose::CancelHide() {
  Scheduler::Main().Stop(coro);
  coro = {};
}

void AnimatedClose::Slide(float to, double delay, bool easeOut) {
  RectTransform* rt = node().GetComponent<RectTransform>();
  if (!rt) return;
  TweenAnchored(*rt, YAxis ? Axis::Y : Axis::X, to, kSlideTime,
                {delay, easeOut ? Ease::OutExpo : Ease::InExpo, true});
}

void AnimatedClose::Opened() {
  ScreenStack::Opened(
      *this, node(),
      backCloses ? std::function<void()>([this] { PressWayOut(); }) : std::function<void()>());
}

void AnimatedClose::PressWayOut() {
  static const std::array<const char*, 5> kWaysOut = {"Close", "Skip", "Cancel", "Stay", "No"};
  // The order is a priority: the whole tree is searched for one name before the next is tried, so
  // with both No and Close pressable, Close is pressed.
  for (const char* name : kWaysOut)
    if (Button* b = PressableNamed(node(), name)) {
      b->Press();
      return;
    }
}

void AnimatedClose::Open() {
  CancelHide();
  node().SetActive(true);
  Opened();
  Click();
  if (RectTransform* rt = node().GetComponent<RectTransform>())
    rt->setAnchoredAlong(YAxis ? Axis::Y : Axis::X, -Offset);
  Slide(0, kSlideDelay, true);
  if (AlphaAnim)
    if (Image* bg = node().GetComponent<Image>()) {
      bg->setAlpha(0);
      TweenAlpha(*bg, kBackgroundAlpha, kBackgroundFadeTime,
                 {kBackgroundFadeDelay, Ease::Linear, true});
    }
}

void AnimatedClose::Open(float delay) {
  node().SetActive(true);
  CancelHide();
  Opened();
  if (RectTransform* rt = node().GetComponent<RectTransform>())
    rt->setAnchoredAlong(YAxis ? Axis::Y : Axis::X, -Offset);
  StartRoutine(OpenAfter(delay));
}

Routine AnimatedClose::OpenAfter(float delay) {
  co_await WaitForSeconds{delay};
  Slide(0, kSlideDelay, true);
}

void AnimatedClose::Close() {
  ScreenStack::Closed(node());
  Slide(-Offset, 0, false);
  if (AlphaAnim)
    if (Image* bg = node().GetComponent<Image>()) {
      // A background fade of the opening still pending must not bring it back.
      CancelTweens(*bg);
      bg->setAlpha(0);
    }
  // A second Close replaces the pending switch-off, so the wait starts over.
  CancelHide();
  coro = StartRoutine(SwitchOffLater());
  Click();
}

Routine AnimatedClose::SwitchOffLater() {
  // Outlasts the 0.5 s slide by 0.3 s, so the panel is not cut off on its way out.
  co_await WaitForSecondsRealtime{kOffAfter};
  node().SetActive(false);
}

}  // namespace hokm
