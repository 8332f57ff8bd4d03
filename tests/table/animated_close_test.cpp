/*
 * Slides a panel in and out on a small scene and checks where it stands at chosen moments. The
 * fixture resets the engine and loads two inactive nodes with different slide settings; a test
 * then calls Open or Close, lets real time pass through Real and reads position, alpha, active
 * state and the sound log. Waits add up within a test.
 */
#include "table/animated_close.h"

#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/scene_file.h"
#include "platform/ui/tween.h"
#include "platform/ui/widgets.h"
#include "table/screen_types.h"
#include "table/sound_manager.h"

namespace hokm {
namespace {

class Slide : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    RegisterScreenServiceTypes();
    auto audio = std::make_unique<SilentAudio>();
    // Ownership moves to the backend on the next line; this pointer serves to read and clear the
    // log until TearDown takes the backend out.
    sound = audio.get();
    AudioBackend::Install(std::move(audio));
    auto r = LoadSceneText(R"({"nodes": [
        {"name": "Sound", "components": [{"type": "SoundManager", "button": "./click"}],
         "children": [{"name": "click", "components": [{"type": "AudioSource", "clip": "click"}]}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Panel", "active": false,
           "components": [{"type": "Image", "size": [600, 400], "color": "#336699"},
                          {"type": "AnimatedClose", "Offset": 1000}]},
          {"name": "Side", "active": false,
           "components": [{"type": "RectTransform", "anchoredPosition": [0, 50]},
                          {"type": "AnimatedClose", "Offset": 500, "YAxis": false,
                           "AlphaAnim": false}]}]}]})",
                           "Slide.json", Engine::Get());
    ASSERT_TRUE(r.ok) << r.error;
    panel = Engine::Get().FindRoot("Canvas")->Find("Panel");
    slide = panel->GetComponent<AnimatedClose>();
    rt = panel->GetComponent<RectTransform>();
    bg = panel->GetComponent<Image>();
  }
  void TearDown() override {
    Engine::Get().Reset();
    AudioBackend::Install(nullptr);
  }
  // Real seconds from now, stepping 40 frames a second.
  void Real(double s) { HeadlessLoop::RunFor(s); }
  float Y() const { return rt->anchoredPosition().y; }

  SilentAudio* sound = nullptr;
  Node* panel = nullptr;
  AnimatedClose* slide = nullptr;
  RectTransform* rt = nullptr;
  Image* bg = nullptr;
};

TEST_F(Slide, OpenSlidesInOnRealTimeWithTheClickAndFadesTheBackground) {
  Time::setTimeScale(0);  // dialog slides ignore the game's time scale
  slide->Open();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(sound->played(), (std::vector<std::string>{"click"}));
  EXPECT_EQ(Y(), -1000);
  EXPECT_EQ(bg->alpha(), 0);
  Real(0.01 + 0.1);  // 0.1 s into the ease-out: most of the way
  // 0.2 is 0.1 s of a 0.5 s slide: the ease gives 1 - 2^-2 = 0.75, so Y is near -250, and 15 units
  // allow for the frame steps.
  EXPECT_NEAR(Y(), -1000 + 1000 * Evaluate(Ease::OutExpo, 0.2f), 15);
  EXPECT_EQ(bg->alpha(), 0);  // the fade waits 0.5 s
  Real(0.45);
  EXPECT_EQ(Y(), 0);
  EXPECT_EQ(rt->anchoredPosition().x, 0);
  Real(0.15);  // 0.2 s of the 0.3 s fade
  EXPECT_NEAR(bg->alpha(), 0.8f * 0.2f / 0.3f, 0.05);
  Real(0.2);
  EXPECT_FLOAT_EQ(bg->alpha(), 0.8f);
}

TEST_F(Slide, CloseSlidesOutEasingInAndSwitchesOffAfterPointEightSeconds) {
  slide->Open();
  Real(1);
  sound->ClearLog();
  slide->Close();
  EXPECT_EQ(bg->alpha(), 0);
  EXPECT_EQ(sound->played(), (std::vector<std::string>{"click"}));
  Real(0.25);  // ease-in: barely moved at half time
  // Half of the 0.5 s slide has run; taking the ease at 0.55 leaves one frame of 0.025 s as
  // margin, so Y must still be above about -44.
  EXPECT_GT(Y(), -1000 * Evaluate(Ease::InExpo, 0.55f));
  EXPECT_LT(Y(), 0);
  Real(0.3);
  EXPECT_EQ(Y(), -1000);
  EXPECT_TRUE(panel->activeSelf());
  Real(0.25);  // 0.8 s
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(Slide, OpeningAgainWhileClosingKeepsThePanelOnAndInPlace) {
  slide->Open();
  Real(0.3);
  slide->Close();  // before the background fade of the opening began
  // 0.6 s after the first Open is past its 0.5 s wait, so a fade left running would show here.
  Real(0.3);
  EXPECT_EQ(bg->alpha(), 0) << "the opening's pending fade came back during the close";
  slide->Open();
  // Outlasts the 0.8 s after which the interrupted close would have switched the panel off.
  Real(2);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(Y(), 0);
  EXPECT_FLOAT_EQ(bg->alpha(), 0.8f);
}

TEST_F(Slide, OpenWithADelayWaitsGameTimeSilentlyAndSlidesTheOtherAxis) {
  Node* side = Engine::Get().FindRoot("Canvas")->Find("Side");
  auto* srt = side->GetComponent<RectTransform>();
  side->GetComponent<AnimatedClose>()->Open(1.0f);
  EXPECT_TRUE(side->activeSelf());
  EXPECT_EQ(srt->anchoredPosition(), (Vec2{-500, 50}));
  EXPECT_TRUE(sound->played().empty());
  Time::setTimeScale(0.5f);
  Real(1.9);  // 0.95 s of game time
  EXPECT_EQ(srt->anchoredPosition().x, -500);
  // The delay ends at 2 s real, leaving 0.7 s for the slide; on game time that would be 0.35 s of
  // the 0.5 s needed, so arriving shows that the slide runs on real time.
  Real(0.2 + 0.6);
  EXPECT_EQ(srt->anchoredPosition(), (Vec2{0, 50}));
  EXPECT_TRUE(sound->played().empty());
}

}  // namespace
}  // namespace hokm
