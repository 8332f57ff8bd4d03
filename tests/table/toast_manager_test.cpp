/*
 * Checks how toasts are queued, timed, coloured and withdrawn, in a small scene built from JSON
 * text instead of the game's own. Tests send requests to the manager and read the result from the
 * toast's box and label, while a recording device and a silent audio backend count the vibrations
 * and sounds. Time moves only when a test steps the headless loop, so moments can be compared
 * closely.
 */
#include "table/toast_manager.h"

#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/scene_file.h"
#include "platform/ui/widgets.h"
#include "table/screen_types.h"

namespace hokm {
namespace {

// A toast box with a text and a toast manager with its own sound; base show time 2 s.
class Toasts : public ::testing::Test {
 protected:
  // The order matters: the engine is emptied first, the component types are registered before the
  // JSON names them, and the device and audio are installed before the scene starts. The raw
  // pointers are taken before ownership moves to the installed backends, so they hold only until
  // TearDown() replaces those.
  void SetUp() override {
    Engine::Get().Reset();
    RegisterScreenServiceTypes();
    auto dev = std::make_unique<RecordingDevice>();
    device = dev.get();
    Device::Install(std::move(dev));
    auto audio = std::make_unique<SilentAudio>();
    sound = audio.get();
    AudioBackend::Install(std::move(audio));
    auto r = LoadSceneText(R"({"nodes": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Toast", "active": false, "components": [{"type": "Image"}], "children": [
            {"name": "Text", "components": [{"type": "Text", "color": "#0000FF"}]}]}]},
        {"name": "Services", "components": [
          {"type": "AudioSource", "clip": "toast"},
          {"type": "ToastManager", "toastObject": "Canvas/Toast", "text": "Canvas/Toast/Text",
           "showTime": 2, "redColor": "#FF0000", "greenColor": "#00FF00",
           "blackColor": "#000000"}]}]})",
                           "Toasts.json", Engine::Get());
    ASSERT_TRUE(r.ok) << r.error;
    toasts = ToastManager::Instance();
    ASSERT_NE(toasts, nullptr);
    box = Engine::Get().FindRoot("Canvas")->Find("Toast");
    label = box->Find("Text")->GetComponent<Text>();
    HeadlessLoop::StepFrames(1);  // the scene starts
  }
  // The scene goes first, while the device and audio its components may use are still installed.
  void TearDown() override {
    Engine::Get().Reset();
    Device::Install(nullptr);
    AudioBackend::Install(nullptr);
  }
  // What is on screen, "" when nothing.
  std::string Shown() const { return box->activeSelf() ? label->text() : ""; }
  // Runs game time forward and notes every change of what is shown, with its game time.
  std::vector<std::pair<std::string, double>> Watch(double seconds) {
    // The first entry is the state on entry, so seen[1] is the first change. Two equal texts in a
    // row make one entry.
    std::vector<std::pair<std::string, double>> seen{{Shown(), Time::time()}};
    const double end = Time::time() + seconds;
    // The small slack keeps rounding in the summed frame times from adding an extra frame.
    while (Time::time() < end - 1e-9) {
      HeadlessLoop::StepFrames(1);
      if (Shown() != seen.back().first) seen.push_back({Shown(), Time::time()});
    }
    return seen;
  }

  RecordingDevice* device = nullptr;
  SilentAudio* sound = nullptr;
  ToastManager* toasts = nullptr;
  Node* box = nullptr;
  Text* label = nullptr;
};

TEST_F(Toasts, ThreeInOneFrameFollowInOrderTheLaterOnesForTheBaseTime) {
  const double t0 = Time::time();
  toasts->ShowToast("A", 2, 5);
  toasts->ShowToast("B", 1, 9);
  toasts->ShowToast("C", 0, 9);
  // Vibration and sound belong to the request, not to the showing: all three have happened while B
  // and C still wait.
  EXPECT_EQ(device->vibrations, 3);
  EXPECT_EQ(sound->played(), (std::vector<std::string>{"toast", "toast", "toast"}));
  EXPECT_EQ(Shown(), "A");
  EXPECT_EQ(label->color, (Color{1, 0, 0, 1}));
  auto seen = Watch(10);
  // A shows from 0 to 5, B from 5 to 7 and C from 7 to 9, then nothing: four entries within the 10
  // s watched.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].first, "B");
  EXPECT_NEAR(seen[1].second - t0, 5, 0.03);  // A for its own 5 s
  EXPECT_EQ(seen[2].first, "C");
  EXPECT_NEAR(seen[2].second - seen[1].second, 2, 0.03);  // B for the base 2 s, not 9
  EXPECT_EQ(seen[3].first, "");
  EXPECT_NEAR(seen[3].second - seen[2].second, 2, 0.03);
}

TEST_F(Toasts, RepeatsOfTheToastOnScreenOrTheNextQueuedAreDropped) {
  struct Case {
    const char* what;
    std::vector<std::string> requests;  // all in one frame, the first for 1 s
    size_t queued;                      // waiting behind the first
    // For A, B, C, C the second C is compared with B, the queue's head, and kept: 1 + 3 * 2 = 7 s.
    double emptyAfter;                  // 1 s, then the base 2 s for each queued toast
  };
  const std::vector<Case> cases = {
      {"the same toast twice, nothing queued", {"A", "A"}, 0, 1},
      {"B twice behind A", {"A", "B", "B"}, 1, 3},
      {"a request compares with the head of the queue only", {"A", "B", "C", "C"}, 3, 7},
      {"A again behind a queue is kept", {"A", "B", "A"}, 2, 5},
  };
  for (const Case& c : cases) {
    device->vibrations = 0;
    const double t0 = Time::time();
    for (auto& t : c.requests) toasts->ShowToast(t, 0, 1);
    // Dropped requests vibrate too.
    EXPECT_EQ(device->vibrations, static_cast<int>(c.requests.size())) << c.what;
    EXPECT_EQ(toasts->queued(), c.queued) << c.what;
    auto seen = Watch(12);
    EXPECT_EQ(seen.back().first, "") << c.what;
    EXPECT_NEAR(seen.back().second - t0, c.emptyAfter, 0.03) << c.what;
  }
}

TEST_F(Toasts, AWithdrawnToastLeavesTheScreenAndTheQueueAtOnce) {
  struct Case {
    const char* what;
    std::vector<std::string> requests;  // in one frame, each for 1 s
    std::string withdrawn;
    std::string shownThen;  // at once after the withdrawal
    size_t queuedThen;
  };
  const std::vector<Case> cases = {
      {"on screen, nothing queued", {"A"}, "A", "", 0},
      {"on screen, the next follows", {"A", "B"}, "A", "B", 0},
      {"queued, twice", {"A", "B", "C", "B"}, "B", "A", 1},
      {"neither shown nor queued", {"A", "B"}, "C", "A", 1},
  };
  for (const Case& c : cases) {
    for (auto& t : c.requests) toasts->ShowToast(t, 0, 1);
    // Withdrawing removes every queued copy: A, B, C, B without B leaves A on screen and just C
    // waiting. If the shown toast is withdrawn, the next takes its place at once.
    toasts->Withdraw(c.withdrawn);
    EXPECT_EQ(Shown(), c.shownThen) << c.what;
    EXPECT_EQ(toasts->queued(), c.queuedThen) << c.what;
    // Also empties the screen and the queue for the next case.
    auto seen = Watch(8);
    for (auto& [text, at] : seen) EXPECT_NE(text, c.withdrawn) << c.what;
    EXPECT_EQ(seen.back().first, "") << c.what;
  }
}

TEST_F(Toasts, ColourCodesSetTheTextColourAndOthersKeepIt) {
  // The order counts: 7 and -1 are unknown codes and must keep the red set by code 2 before them.
  const std::pair<int, Color> cases[] = {{0, {0, 0, 0, 1}},
                                         {1, {0, 1, 0, 1}},
                                         {2, {1, 0, 0, 1}},
                                         {7, {1, 0, 0, 1}},
                                         {-1, {1, 0, 0, 1}}};
  for (auto [code, colour] : cases) {
    std::string text = std::to_string(code);
    text.insert(text.begin(), 'x');
    toasts->ShowToast(text, code, 0.1f);
    EXPECT_EQ(label->color, colour) << code;
    // Lets the 0.1 s toast end, so the next one is shown immediately and its colour can be read at
    // once.
    Watch(0.2);
  }
}

TEST_F(Toasts, ToastsRunOnGameTime) {
  toasts->ShowToast("A", 0, 1);
  // With the scale at 0, five seconds of running add no game time, so the 1 s toast stays.
  Time::setTimeScale(0);
  HeadlessLoop::RunFor(5);
  EXPECT_EQ(Shown(), "A");
  Time::setTimeScale(2);
  // At double speed 0.55 s is 1.1 s of game time, just past the toast's 1 s.
  HeadlessLoop::RunFor(0.55);
  EXPECT_EQ(Shown(), "");
  // The scale is global and would otherwise carry over into later tests.
  Time::setTimeScale(1);
}

TEST_F(Toasts, TheNewestManagerIsTheInstanceUntilItIsDestroyed) {
  Node& other = Engine::Get().CreateRoot("other");
  auto& second = other.AddComponent<ToastManager>();
  EXPECT_EQ(ToastManager::Instance(), &second);
  other.Destroy();
  // The scene's first manager still exists, but the instance does not fall back to it.
  EXPECT_EQ(ToastManager::Instance(), nullptr);
}

}  // namespace
}  // namespace hokm
