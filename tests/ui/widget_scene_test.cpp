/*
 * Loads small JSON scenes into the engine and checks the widgets, bindings and components that
 * result, then checks address filtering and audio playback without a scene. In the scene tests,
 * Load turns text into nodes, Tap or a direct handler call drives them, and the Test.Note
 * operation writes what ran into notes, which is compared in order. The engine, pointer input,
 * device, audio backend and click sound are shared by the whole process, so tests reset or remove
 * what they changed. Test.Note is registered before a scene is loaded, because a binding to an
 * unknown operation makes the load fail.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/scene_file.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widgets.h"

namespace hokm {
namespace {

class WidgetScene : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Get().Reset();
    // Pointer state lives in a singleton of its own, so it is cleared separately from the engine.
    PointerInput::Get().CancelAll();
    RegisterUiComponentTypes();
    // The lambda captures this, and gtest builds a new fixture object for each test, so every
    // SetUp registers the operation again to write into the current notes.
    RegisterOperation("Test.Note", [this](Node& n, const nlohmann::json& a) {
      // A binding without arguments leaves just the node name, as "Go"; one with arguments adds
      // them as compact JSON, as in deep:[1,"x"].
      notes.push_back(n.name() + (a.empty() ? "" : ":" + a.dump()));
    });
    Device::Install(std::make_unique<RecordingDevice>());
  }
  void TearDown() override {
    Engine::Get().Reset();
    Device::Install(nullptr);
  }
  SceneFileResult Load(const std::string& text) {
    // "Test.json" is only a label for the text; it comes back at the front of error messages.
    return LoadSceneText(text, "Test.json", Engine::Get());
  }
  // Press and release at one point with no engine step between them. The click has been handled
  // when this returns, so tests can check its effects at once.
  void Tap(Vec2 p) {
    PointerInput::Get().PointerDown(kMousePointer, p);
    PointerInput::Get().PointerUp(kMousePointer, p);
  }
  std::vector<std::string> notes;
};

TEST_F(WidgetScene, BuildsWidgetsWithTheirFieldsAndRectangles) {
  auto r = Load(R"({"nodes": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Label", "components": [{"type": "Text", "text": "سلام", "rightToLeft": true,
        "alignment": "MiddleRight", "fontSize": 60, "color": "#FF000080", "size": [500, 80],
        "anchoredPosition": [10, 20]}]},
      {"name": "Ring", "components": [{"type": "Image", "sprite": "@ring", "imageType": "Filled",
        "fillAmount": 0.25, "fillOrigin": 1, "fillClockwise": false}]}]}]})");
  ASSERT_TRUE(r.ok) << r.error;
  Node* label = Engine::Get().FindRoot("Canvas")->Find("Label");
  auto* t = label->GetComponent<Text>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->baseText(), "سلام");
  EXPECT_TRUE(t->rightToLeft);
  EXPECT_EQ(t->alignment, TextAnchor::MiddleRight);
  // The last two hex digits are alpha: 80 is 128, so 128 / 255, about 0.502.
  EXPECT_NEAR(t->color.a, 128.0f / 255, 1e-6);
  EXPECT_EQ(label->GetComponent<RectTransform>()->sizeDelta, (Vec2{500, 80}));
  EXPECT_EQ(label->localPosition.x, 10);
  auto* ring = Engine::Get().FindRoot("Canvas")->Find("Ring")->GetComponent<Image>();
  EXPECT_EQ(ring->type, Image::Type::Filled);
  // 0.25 has an exact binary form, so plain equality works here, unlike for the alpha above.
  EXPECT_EQ(ring->fillAmount, 0.25f);
  EXPECT_FALSE(ring->fillClockwise);
}

TEST_F(WidgetScene, MalformedFieldsAreReportedWithTheirPlaceAndAddNothing) {
  struct Case {
    const char* component;
    // A fragment searched for anywhere in the message, not the whole text.
    const char* error;
  };
  const Case cases[] = {
      {R"({"type": "Text", "fontSize": "big"})", "fontSize: expected a number"},
      {R"({"type": "Text", "alignment": "Sideways"})", "alignment: expected one of UpperLeft"},
      {R"({"type": "Image", "color": "#12345"})", "color: expected a colour"},
      {R"({"type": "Image", "fillAmount": 2})", "fillAmount: expected 0 to 1"},
      {R"({"type": "Image", "size": [1]})", "size: expected an array of 2 numbers"},
      {R"({"type": "Button", "onClick": [{"call": "No.Such"}]})", "unknown operation 'No.Such'"},
      {R"({"type": "Button", "onClick": {"call": "Test.Note"}})", "expected an array of bindings"},
      {R"({"type": "AudioSource", "volume": 3})", "volume: expected 0 to 1"},
      {R"({"type": "Camera", "orthographicSize": -1})", "expected a positive number"},
  };
  for (const Case& c : cases) {
    // A failed load still leaves node "n" behind, so without a reset FindRoot could return the
    // node of an earlier case.
    Engine::Get().Reset();
    auto r =
        Load(std::string(R"({"nodes": [{"name": "n", "components": [)") + c.component + "]}]}");
    EXPECT_FALSE(r.ok) << c.component;
    // The place is a path counted from zero: first node, first component.
    EXPECT_NE(r.error.find("Test.json: /nodes/0/components/0: "), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.component << " -> " << r.error;
    Node* n = Engine::Get().FindRoot("n");
    ASSERT_NE(n, nullptr);
    // The lookups go through base classes, so one pair of checks covers text, images and buttons.
    EXPECT_EQ(n->GetComponent<Graphic>(), nullptr) << c.component;
    EXPECT_EQ(n->GetComponent<Selectable>(), nullptr) << c.component;
  }
}

TEST_F(WidgetScene, AButtonRunsItsBindingsOnTheirTargetsWhenClicked) {
  auto r = Load(R"({"nodes": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Go", "components": [{"type": "Image", "size": [200, 100]},
          {"type": "Button", "onClick": [
            {"target": "Other/deep", "call": "Test.Note", "args": [1, "x"]},
            {"call": "Test.Note"},
            {"target": "Nowhere", "call": "Test.Note"}]}]}]},
      {"name": "Other", "children": [{"name": "deep"}]}]})");
  ASSERT_TRUE(r.ok) << r.error;
  int clicks = 0;
  // The click sound is static and this lambda refers to the local clicks, so it has to be cleared
  // before the test returns.
  Selectable::SetClickSound([&] { ++clicks; });
  Engine::Get().FindRoot("Canvas")->Find("Go")->GetComponent<Button>()->onClick.Add(
      [&] { notes.push_back("listener"); });
  // The point has to fall inside the 200 by 100 image, which has no position of its own in the
  // scene.
  Tap({540, 960});
  // The listener added in code runs before the scene's bindings. "Other/deep" is found from the
  // root, the binding without a target runs on the button's own node, and the one whose target
  // doesn't exist is skipped without stopping the load or the click.
  EXPECT_EQ(notes, (std::vector<std::string>{"listener", "deep:[1,\"x\"]", "Go"}));
  EXPECT_EQ(clicks, 1);
  auto* b = Engine::Get().FindRoot("Canvas")->Find("Go")->GetComponent<Button>();
  b->interactable = false;
  Tap({540, 960});
  // The three entries are from the first tap; a disabled button runs neither listeners nor
  // bindings.
  EXPECT_EQ(notes.size(), 3u);
  Selectable::SetClickSound(nullptr);
}

// A control's words and glyphs are tinted with the control's state, however deep they lie in
// it; a part in no control stays as it is.
TEST_F(WidgetScene, APartOfAControlTakesTheControlsStateTint) {
  auto r = Load(R"({"nodes": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Go", "components": [{"type": "Image", "size": [200, 100]}, {"type": "Button"}],
       "children": [
         {"name": "Label", "components": [{"type": "Text", "text": "Go"}, {"type": "ControlPart"}]},
         {"name": "Row", "children": [{"name": "Glyph", "components": [
           {"type": "Text", "text": "x"}, {"type": "ControlPart"}]}]}]},
      {"name": "Alone", "components": [{"type": "Text", "text": "y"}, {"type": "ControlPart"}]}]}]})");
  ASSERT_TRUE(r.ok) << r.error;
  Node* go = Engine::Get().FindRoot("Canvas")->Find("Go");
  auto* b = go->GetComponent<Button>();
  const Selectable* label = go->Find("Label")->GetComponent<Selectable>();
  // Row has no components, so the glyph's tint has to come from a control two levels up.
  const Selectable* glyph = go->Find("Row/Glyph")->GetComponent<Selectable>();
  const Selectable* alone =
      Engine::Get().FindRoot("Canvas")->Find("Alone")->GetComponent<Selectable>();
  ASSERT_TRUE(label && glyph && alone);
  struct Case {
    bool interactable, pressed;
  };
  for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(std::string(c.interactable ? "on" : "off") + (c.pressed ? " pressed" : ""));
    b->interactable = c.interactable;
    // The handler is called directly, so no position or hit test is involved.
    if (c.pressed) b->OnPointerDown({});
    EXPECT_EQ(label->StateTint(), b->StateTint());
    EXPECT_EQ(glyph->StateTint(), b->StateTint());
    // Color{} is the neutral tint. The button may have it only when enabled and not pressed; in
    // the other two cases the left side is false, so the tint must differ.
    EXPECT_EQ(c.interactable && !c.pressed, b->StateTint() == Color{});
    EXPECT_EQ(alone->StateTint(), Color{});
    // Released in every round, so that a press can't carry over into the next case.
    b->OnPointerUp({});
  }
}

TEST_F(WidgetScene, AToggleFlipsOnClickShowsItsMarkAndTellsItsListeners) {
  auto r = Load(R"({"nodes": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "T", "components": [{"type": "Image", "size": [100, 100]},
        {"type": "Toggle", "isOn": true, "checkmark": "./mark",
         "onValueChanged": [{"call": "Test.Note"}]}],
       "children": [{"name": "mark"}]}]}]})");
  ASSERT_TRUE(r.ok) << r.error;
  Node* t = Engine::Get().FindRoot("Canvas")->Find("T");
  auto* toggle = t->GetComponent<Toggle>();
  std::vector<bool> heard;
  toggle->onValueChanged.Add([&](bool v) { heard.push_back(v); });
  Tap({540, 960});
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(t->Find("mark")->activeSelf());
  EXPECT_EQ(heard, (std::vector<bool>{false}));
  // The binding gives no arguments of its own, so it receives the new value as a one-element
  // array.
  EXPECT_EQ(notes, (std::vector<std::string>{"T:[false]"}));
  // Filling a toggle from a stored value tells nobody.
  toggle->SetIsOnWithoutNotify(true);
  // The toggle is already on after the quiet call, so setting the same value again notifies nobody
  // and heard stays at one entry.
  toggle->SetIsOn(true);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_TRUE(t->Find("mark")->activeSelf());
}

TEST_F(WidgetScene, TheBackKeyRunsAKeyBinding) {
  auto r = Load(R"({"nodes": [{"name": "k", "components": [{"type": "KeyBinding",
      "onRelease": [{"call": "Application.Quit"}]}]}]})");
  ASSERT_TRUE(r.ok) << r.error;
  Engine::Get().Step(0.025);
  EXPECT_FALSE(Engine::Get().quitRequested());
  // The key goes down and up between two steps; the binding still has to catch the release in the
  // step that follows.
  PointerInput::Get().KeyDown(Key::Back);
  PointerInput::Get().KeyUp(Key::Back);
  Engine::Get().Step(0.025);
  PointerInput::Get().EndFrame();
  EXPECT_TRUE(Engine::Get().quitRequested());
}

TEST(Device, OnlyWebAndStoreAddressesAreOpened) {
  struct Case {
    const char* url;
    bool ok;
  };
  // The scheme matches in either case and needs its colon and two slashes; a space or line break
  // inside refuses the whole address.
  const Case cases[] = {
      {"https://example.org/app", true},
      {"HTTP://example.org", true},
      {"market://details?id=org.example.game", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--help", false},
      {"https:example.org", false},
      {"-https://x", false},
      {"", false},
  };
  RecordingDevice d;
  for (const Case& c : cases) EXPECT_EQ(d.OpenURL(c.url), c.ok) << c.url;
  // Only the three accepted addresses are recorded; refused ones leave no entry.
  EXPECT_EQ(d.opened.size(), 3u);
  // The scheme is fine here, but 5008 characters are too many.
  EXPECT_FALSE(Device::IsOpenableURL("https://" + std::string(5000, 'a')));
}

TEST(Audio, ASourcePlayedAgainRestartsAndEndsWithItsClip) {
  Engine::Get().Reset();
  auto silent = std::make_unique<SilentAudio>();
  // Moving the unique_ptr leaves the object where it is, so this reference stays usable until the
  // backend is removed at the end.
  SilentAudio& audio = *silent;
  AudioBackend::Install(std::move(silent));
  audio.SetClipLength("click", 0.1);
  Node& n = Engine::Get().CreateRoot("n");
  auto& src = n.AddComponent<AudioSource>();
  src.clip = "click";
  src.Play();
  // Played again before any time has passed: the clip starts a second time, giving two entries.
  src.Play();
  EXPECT_TRUE(src.isPlaying());
  EXPECT_EQ(audio.played(), (std::vector<std::string>{"click", "click"}));
  // 0.2 seconds is past the clip's 0.1, so the source stops by itself.
  Engine::Get().Step(0.2);
  EXPECT_FALSE(src.isPlaying());
  src.loop = true;
  src.Play();
  // Fifty clip lengths later a looping source is still playing.
  Engine::Get().Step(5);
  EXPECT_TRUE(src.isPlaying());
  n.SetActive(false);  // a switched-off source falls silent
  EXPECT_FALSE(src.isPlaying());
  // The engine is reset while the audio backend is still installed, and only then is the backend
  // removed.
  Engine::Get().Reset();
  AudioBackend::Install(nullptr);
}

}  // namespace
}  // namespace hokm
