/*
 * Checks the overlay that hides a scene change: it clears by a fixed step per frame after a load,
 * and covers the screen again over real time before the next load. Two scene names share one scene
 * text, so each load brings a new overlay and a new manager, and the load counts tell when the
 * change took place. Tests step frames by hand and compare the alpha with the sum of the steps.
 */
#include "table/fade_manager.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/scene_file.h"
#include "platform/ui/widgets.h"
#include "table/screen_types.h"

namespace hokm {
namespace {

// The overlay follows the button in the canvas and its anchors stretch it over the whole area, so
// it takes the touches meant for the button while it is active.
constexpr const char* kScene = R"({"nodes": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Button", "components": [{"type": "Image", "size": [200, 200]},
                                        {"type": "Button"}]},
      {"name": "Fade", "components": [{"type": "Image", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                       "size": [0, 0], "color": "#000000"}]}]},
    {"name": "Services", "components": [{"type": "FadeManager", "screen": "Canvas/Fade",
                                         "fadeTime": 0.25}]}]})";

class Fade : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    PointerInput::Get().CancelAll();
    RegisterScreenServiceTypes();
    // Installed before the scene loads, because the keep-awake flag is expected right after SetUp,
    // with no frame stepped.
    auto dev = std::make_unique<RecordingDevice>();
    device = dev.get();
    Device::Install(std::move(dev));
    // The loader runs at each later load, so it keeps its own copy of the name. A failed assertion
    // leaves just the loader, and the load is then not counted.
    for (const char* name : {"One", "Two"})
      Engine::Get().RegisterScene(name, [name, this](Engine& e) {
        ASSERT_TRUE(LoadSceneText(kScene, name, e).ok);
        ++loads[name];
      });
    Engine::Get().LoadScene("One");
  }
  void TearDown() override {
    Engine::Get().Reset();
    Device::Install(nullptr);
  }
  // Looked up on each call, since a load replaces the canvas and its overlay.
  Image* Overlay() { return Engine::Get().FindRoot("Canvas")->Find("Fade")->GetComponent<Image>(); }
  FadeManager* fade() { return FadeManager::Instance(); }

  RecordingDevice* device = nullptr;
  std::map<std::string, int> loads;
};

TEST_F(Fade, AFadeInLastsAFixedNumberOfFramesAndThenFreesTheScreen) {
  EXPECT_TRUE(device->screenNeverSleeps);
  EXPECT_EQ(Overlay()->alpha(), 1.0f);
  // A tap while the overlay covers the screen reaches nothing under it.
  int clicks = 0;
  Engine::Get().FindRoot("Canvas")->Find("Button")->GetComponent<Button>()->onClick.Add(
      [&] { ++clicks; });
  PointerInput::Get().PointerDown(kMousePointer, {540, 960});
  PointerInput::Get().PointerUp(kMousePointer, {540, 960});
  EXPECT_EQ(clicks, 0);
  // Frame 1 only clears the first-frame mark; then 0.02 / 0.25 = 0.08 per frame until below 0:
  // 13 steps. The length of the frames does not matter.
  int frames = 0;
  while (Overlay()->node().activeSelf() && frames < 100) {
    Engine::Get().Step(frames % 2 ? 0.2 : 0.001);
    ++frames;
    if (frames == 1) {
      EXPECT_EQ(Overlay()->alpha(), 1.0f);
    }
  }
  // One frame for the mark and 13 steps: twelve leave 1 - 0.96 = 0.04, the thirteenth gives -0.04,
  // which is not clamped to 0.
  EXPECT_EQ(frames, 14);
  EXPECT_FALSE(fade()->isInFadeIn);
  EXPECT_LT(Overlay()->alpha(), 0.0f);
  PointerInput::Get().PointerDown(kMousePointer, {540, 960});
  PointerInput::Get().PointerUp(kMousePointer, {540, 960});
  EXPECT_EQ(clicks, 1);
}

TEST_F(Fade, AFadeOutTakesFadeTimeOfRealTimeAndThenLoadsTheScene) {
  HeadlessLoop::RunFor(1);
  ASSERT_FALSE(Overlay()->node().activeSelf());
  fade()->FadeToScene("Nowhere");  // no such scene: nothing happens
  EXPECT_FALSE(fade()->isInFadeOut);
  EXPECT_FALSE(Overlay()->node().activeSelf());
  Time::setTimeScale(0.1f);  // the game's time scale does not slow it
  fade()->FadeToScene("Two");
  EXPECT_TRUE(Overlay()->node().activeSelf());
  const double start = Time::realtimeSinceStartup();
  Image* old = Overlay();
  // The count is tested before the old overlay is read again, so it is not touched once its scene
  // has gone. Alpha starts at -0.04 and gains 0.1 a frame: 0.96 after ten, 1.06 after eleven,
  // hence 0.275 s.
  while (loads["Two"] == 0 && Time::realtimeSinceStartup() - start < 2) {
    EXPECT_GE(old->alpha(), -0.1f);
    HeadlessLoop::StepFrames(1);
  }
  EXPECT_EQ(loads["Two"], 1);
  // From about 0 to 1 in 0.25 s of frames of 0.025 s.
  EXPECT_NEAR(Time::realtimeSinceStartup() - start, 0.275, 0.03);
  EXPECT_EQ(Engine::Get().activeScene(), "Two");
  // The new scene fades in from opaque with a manager of its own.
  EXPECT_EQ(Overlay()->alpha(), 1.0f);
  ASSERT_NE(fade(), nullptr);
  HeadlessLoop::StepFrames(1);
  EXPECT_TRUE(fade()->isInFadeIn);
}

TEST_F(Fade, AFadeOutRightAfterTheStartBeginsFromTheOverlayAsItIs) {
  HeadlessLoop::StepFrames(4);  // first frame, then three steps: alpha 0.76
  const float at = Overlay()->alpha();
  EXPECT_NEAR(at, 0.76f, 1e-4);
  fade()->FadeToScene("Two");
  HeadlessLoop::StepFrames(1);
  // 0.86 is expected; a fade-in still running beside the fade-out would take 0.08 off again.
  EXPECT_NEAR(Overlay()->alpha(), at + 0.025f / 0.25f, 1e-4);
  EXPECT_TRUE(Overlay()->node().activeSelf());
  // Four more frames, of which two are enough to carry 0.86 past 1.
  HeadlessLoop::RunFor(0.1);
  EXPECT_EQ(loads["Two"], 1);
}

TEST_F(Fade, OnlyTheFirstLiveManagerIsTheInstance) {
  FadeManager* first = fade();
  Node& other = Engine::Get().CreateRoot("other");
  other.AddComponent<FadeManager>();
  EXPECT_EQ(fade(), first);
  // The first manager goes with its scene, and the one in the new scene must take its place as the
  // instance.
  Engine::Get().LoadScene("Two");
  EXPECT_NE(fade(), nullptr);
  EXPECT_NE(fade(), first);
}

}  // namespace
}  // namespace hokm
