#pragma once
// The widgets of the canvas. Each sits on a node with a RectTransform (added when missing) and is
// drawn by the backend in sibling order, back to front; none of them draws itself, so the
// headless backend runs them all.
#include <functional>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/ui/bindings.h"
#include "platform/ui/color.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"

namespace hokm {

// Something visible on the canvas. A raycast target takes the pointer over its rectangle, even
// where it is transparent (a full-screen overlay blocks touches while it is on).
class Graphic : public Component {
 public:
  Color color{};
  bool raycastTarget = true;

  float alpha() const { return color.a; }
  void setAlpha(float a) { color.a = a; }
  RectTransform& rectTransform() const;
  // Whether a canvas point hits this graphic's rectangle.
  virtual bool HitTest(Vec2 canvasPoint) const;

  void Awake() override;
};

// A sprite (a picture by name under assets/, or a built-in shape "@circle", "@ring"), or a plain
// rectangle when no sprite is set. Filled images show only part of the sprite: a radial fill
// sweeps fillAmount of a full turn from fillOrigin, as countdown rings do.
class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Radial fill starting side: 0 bottom, 1 right, 2 top, 3 left (horizontal: 0 left, 1 right;
  // vertical: 0 bottom, 1 top).
  std::string sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 2;
  bool fillClockwise = true;
  float fillAmount = 1;
  bool preserveAspect = false;
};

// A texture by file name under assets/, shown through a rectangle of its UV space.
class RawImage : public Graphic {
 public:
  std::string texture;
  Rect uvRect{0, 0, 1, 1};
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// A text. A right-to-left widget keeps the unshaped logical text it was given (its base text)
// and the backend shapes and reorders it for display; any other widget shows its text as
// stored, left to right (Farsi stored already shaped in visual order included).
class Text : public Graphic {
 public:
  std::string font = "NotoSansArabic-Regular";  // file stem under assets/fonts/
  float fontSize = 48;                          // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool rightToLeft = false;
  bool wrap = true;
  float lineSpacing = 1;

  Text() { raycastTarget = false; }
  const std::string& text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }
  // The logical text a right-to-left widget was given.
  const std::string& baseText() const { return text_; }

 private:
  std::string text_;
};

// Switches its node on and off with the pointer: a button tints its target graphic while
// pressed and when not interactable.
class Selectable : public Component {
 public:
  bool interactable = true;
  // The graphic tinted by state; the Graphic on the same node when not set.
  SceneLink<Graphic> targetGraphic;
  // Every control plays the click sound unless the scene turns it off.
  bool clickSound = true;

  bool pressed() const { return pressed_; }
  // The multiplier the backend applies to the target graphic's colour.
  Color StateTint() const;

  // The click hook every control calls; the sound service installs it.
  static void SetClickSound(std::function<void()> fn) { clickHook() = std::move(fn); }
  static void PlayClickSound() {
    if (clickHook()) clickHook()();
  }

 protected:
  bool pressed_ = false;
  bool part_ = false;  // takes its state from the control it lies in

 private:
  static std::function<void()>& clickHook() {
    static std::function<void()> fn;
    return fn;
  }
};

class Button : public Selectable,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
 public:
  Event<> onClick;
  std::vector<Binding> bindings;  // from the scene file, run after onClick's listeners

  // What a click does: the sound, the listeners, the bound operations.
  void Press();
  // The control pressed last (by a pointer or a key) while it lives, and the frame of that
  // press: what opened a screen, for the keyboard's focus to go back to when it closes.
  static Button* LastPressed(uint64_t& frame);

  void OnPointerDown(const PointerEvent&) override { pressed_ = true; }
  void OnPointerUp(const PointerEvent&) override { pressed_ = false; }
  void OnPointerClick(const PointerEvent&) override;
  void OnDisable() override { pressed_ = false; }

 private:
  struct Last {
    Button* button = nullptr;
    std::weak_ptr<void> life;
    uint64_t frame = 0;
  };
  static Last& last();
};

// A graphic inside a control (its label, a glyph) tinted by the control's state as the
// control's own graphic is: a disabled button's text dims with its fill.
class ControlPart : public Selectable {
 public:
  ControlPart() { part_ = true; }
};

// An on/off control; the check mark graphic is shown while on.
class Toggle : public Selectable, public IPointerClickHandler {
 public:
  SceneLink<Node> checkmark;
  Event<bool> onValueChanged;
  std::vector<Binding> bindings;  // run with the new value appended to their args

  bool isOn() const { return isOn_; }
  // Sets the value; listeners hear it only when it changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(const PointerEvent&) override;
  void Awake() override {
    awake_ = true;
    ShowCheckmark();
  }
  void Start() override { ShowCheckmark(); }

 private:
  void ShowCheckmark();
  bool isOn_ = true;
  bool awake_ = false;  // read from a scene file before it is on a node
};

// A rectangle whose content child scrolls by dragging or by the wheel; children outside it are
// clipped away and take no pointer.
// The content must be a child of the scroll rect's node.
class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  SceneLink<RectTransform> content;
  bool horizontal = false;
  bool vertical = true;
  float scrollSensitivity = 60;  // canvas units per wheel step

  // Moves the content by `delta`, kept inside the range where it covers the viewport.
  void ScrollBy(Vec2 delta);

  void OnBeginDrag(const PointerEvent&) override {}
  void OnDrag(const PointerEvent& e) override { ScrollBy(e.delta); }
  void OnEndDrag(const PointerEvent&) override {}
  void OnScroll(const PointerEvent& e) override;
};

// Arranges the active children in one row, left to right in sibling order, each with its own
// width; the row as a whole sits in the rectangle by childAlignment.
class HorizontalLayoutGroup : public Component {
 public:
  float spacing = 0;
  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  TextAnchor childAlignment = TextAnchor::MiddleCenter;

  void Arrange();
};

}  // namespace hokm

namespace hokm {

// Runs bound operations when a key is released (the back key opens a dialog, or quits a demo).
class KeyBinding : public Component {
 public:
  Key key = Key::Back;
  std::vector<Binding> bindings;
  void Update() override;
};

}  // namespace hokm
