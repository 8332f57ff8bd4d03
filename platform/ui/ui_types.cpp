/*
 * Tells the scene loader how to build the widget, camera, sprite, collider and sound components,
 * which of their fields a layout for the other canvas shape may replace, and which named
 * operations bindings can call. Factories read through a FieldReader, which keeps the present
 * value for an absent key and reports the first malformed one. The layout functions read the raw
 * object and fall back silently instead. RegisterUiComponentTypes has to run before a scene that
 * uses these types is loaded.
 */
#include "platform/ui/ui_types.h"

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/device.h"
#include "platform/scene_file.h"
#include "platform/ui/widgets.h"

namespace hokm {

namespace {

using nlohmann::json;

// Indexes into this list are cast straight to TextAnchor, from UpperLeft at 0 to LowerRight at 8,
// so its order has to match that enum's.
const std::vector<const char*> kAnchors = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                           "MiddleLeft", "MiddleCenter", "MiddleRight",
                                           "LowerLeft",  "LowerCenter",  "LowerRight"};

void ReadGraphic(FieldReader& r, Graphic& g) {
  r.ColorValue("color", g.color);
  r.Bool("raycastTarget", g.raycastTarget);
}

void ReadSelectable(FieldReader& r, Selectable& s) {
  r.Bool("interactable", s.interactable);
  r.Bool("clickSound", s.clickSound);
  r.Link("targetGraphic", s.targetGraphic);
}

// Adds or updates the node's rectangle and returns an error text, empty when fine. Values start
// from a rectangle already on the node: if its size is {200, 50}, an object that gives only a
// pivot keeps that size. Without one they start from the defaults below.
std::string RectFields(Node& n, const json& j) {
  FieldReader r(j);
  RectTransform* have = n.GetComponent<RectTransform>();
  Vec2 amin{0.5f, 0.5f}, amax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, size{100, 100}, pos{};
  if (have) {
    amin = have->anchorMin, amax = have->anchorMax, pivot = have->pivot;
    size = have->sizeDelta, pos = have->anchoredPosition();
  }
  r.Vector2("anchorMin", amin);
  r.Vector2("anchorMax", amax);
  r.Vector2("pivot", pivot);
  r.Vector2("size", size);
  r.Vector2("anchoredPosition", pos);
  // Everything is parsed into locals first, so a malformed field leaves the node with neither a
  // new nor a half-changed rectangle.
  if (!r.error().empty()) return r.error();
  RectTransform* rt = have ? have : &n.AddComponent<RectTransform>();
  rt->anchorMin = amin;
  rt->anchorMax = amax;
  rt->pivot = pivot;
  rt->sizeDelta = size;
  // Set last, because it places the node from the anchors and pivot written above.
  rt->setAnchoredPosition(pos);
  return {};
}

// Widgets may carry their rectangle's fields inline.
template <class T, class Read>
std::string Widget(Node& n, const json& j, Read&& read) {
  // The rectangle comes first, from the same object: a malformed one stops the widget from being
  // added, and a good one is on the node before `T` is.
  if (std::string e = RectFields(n, j); !e.empty()) return e;
  return AddComponentFromFields<T>(n, j, read);
}

void Register(const char* type, ComponentFactory f) {
  RegisterComponentType(type, std::move(f));
}

void RegisterTypes() {
  Register("RectTransform",
           [](Node& n, const json& j, const std::string&) { return RectFields(n, j); });
  // Not read through Widget, since Canvas::Awake sets the anchors, pivot and size itself.
  Register("Canvas", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<Canvas>(n, j, [](FieldReader& r, Canvas& c) {
      r.Int("sortingOrder", c.sortingOrder);
      r.Bool("overStrip", c.overStrip);
      r.Bool("followsWorld", c.followsWorld);
    });
  });
  Register("Image", [](Node& n, const json& j, const std::string&) {
    return Widget<Image>(n, j, [](FieldReader& r, Image& im) {
      ReadGraphic(r, im);
      r.String("sprite", im.sprite);
      // The enums pass through ints that start at the current value, so an absent key casts back
      // to the same one; the name lists have to follow the enums' order.
      int type = static_cast<int>(im.type), method = static_cast<int>(im.fillMethod);
      r.Enum("imageType", {"Simple", "Filled"}, type);
      r.Enum("fillMethod", {"Horizontal", "Vertical", "Radial360"}, method);
      im.type = static_cast<Image::Type>(type);
      im.fillMethod = static_cast<Image::FillMethod>(method);
      r.Int("fillOrigin", im.fillOrigin);
      r.Bool("fillClockwise", im.fillClockwise);
      r.Float("fillAmount", im.fillAmount);
      r.Bool("preserveAspect", im.preserveAspect);
      // Checked after reading, so the value in effect is tested. A malformed field has already
      // recorded its error by now, and Fail keeps the first.
      if (im.fillAmount < 0 || im.fillAmount > 1) r.Fail("fillAmount", "expected 0 to 1");
      if (im.fillOrigin < 0 || im.fillOrigin > 3) r.Fail("fillOrigin", "expected 0 to 3");
    });
  });
  Register("RawImage", [](Node& n, const json& j, const std::string&) {
    return Widget<RawImage>(n, j, [](FieldReader& r, RawImage& im) {
      ReadGraphic(r, im);
      r.String("texture", im.texture);
    });
  });
  Register("Text", [](Node& n, const json& j, const std::string&) {
    return Widget<Text>(n, j, [](FieldReader& r, Text& t) {
      ReadGraphic(r, t);
      std::string s;
      r.String("text", s);
      t.SetText(s);
      r.String("font", t.font);
      r.Float("fontSize", t.fontSize);
      int a = static_cast<int>(t.alignment);
      r.Enum("alignment", kAnchors, a);
      t.alignment = static_cast<TextAnchor>(a);
      r.Bool("rightToLeft", t.rightToLeft);
      r.Bool("wrap", t.wrap);
      r.Float("lineSpacing", t.lineSpacing);
      if (t.fontSize <= 0 || t.fontSize > 1000) r.Fail("fontSize", "expected 1 to 1000");
    });
  });
  Register("Button", [](Node& n, const json& j, const std::string&) {
    return Widget<Button>(n, j, [](FieldReader& r, Button& b) {
      ReadSelectable(r, b);
      r.Bindings("onClick", b.bindings);
    });
  });
  Register("ControlPart", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<ControlPart>(n, j, [](FieldReader&, ControlPart&) {});
  });
  Register("Toggle", [](Node& n, const json& j, const std::string&) {
    return Widget<Toggle>(n, j, [](FieldReader& r, Toggle& t) {
      ReadSelectable(r, t);
      bool on = t.isOn();
      r.Bool("isOn", on);
      // The starting state is set before the file's onValueChanged bindings are read, so none of
      // them are there to run at this point.
      t.SetIsOnWithoutNotify(on);
      r.Link("checkmark", t.checkmark);
      r.Bindings("onValueChanged", t.bindings);
    });
  });
  Register("ScrollRect", [](Node& n, const json& j, const std::string&) {
    return Widget<ScrollRect>(n, j, [](FieldReader& r, ScrollRect& s) {
      r.Link("content", s.content);
      r.Bool("horizontal", s.horizontal);
      r.Bool("vertical", s.vertical);
      r.Float("scrollSensitivity", s.scrollSensitivity);
    });
  });
  Register("HorizontalLayoutGroup", [](Node& n, const json& j, const std::string&) {
    return Widget<HorizontalLayoutGroup>(n, j, [](FieldReader& r, HorizontalLayoutGroup& h) {
      r.Float("spacing", h.spacing);
      r.Float("paddingLeft", h.paddingLeft);
      r.Float("paddingRight", h.paddingRight);
      r.Float("paddingTop", h.paddingTop);
      r.Float("paddingBottom", h.paddingBottom);
      int a = static_cast<int>(h.childAlignment);
      r.Enum("childAlignment", kAnchors, a);
      h.childAlignment = static_cast<TextAnchor>(a);
    });
  });
  Register("KeyBinding", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<KeyBinding>(n, j, [](FieldReader& r, KeyBinding& k) {
      int key = static_cast<int>(k.key);
      // These are the first three of Key in its own order (Back 0, Enter 1, Space 2), so the index
      // casts directly. The list can grow only in step with the enum; the next name would have to
      // be Left.
      r.Enum("key", {"Back", "Enter", "Space"}, key);
      k.key = static_cast<Key>(key);
      r.Bindings("onRelease", k.bindings);
    });
  });
  Register("Camera", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<Camera>(n, j, [](FieldReader& r, Camera& c) {
      r.Float("orthographicSize", c.orthographicSize);
      r.ColorValue("backgroundColor", c.backgroundColor);
      // Zero stands for no usable width: a malformed value leaves `w` at 0 with its error
      // recorded, while a zero or negative number is passed over without one.
      if (r.Has("visibleWidth")) {
        float w = 0;
        r.Float("visibleWidth", w);
        if (w > 0) c.SetVisibleWidth(w);
      }
      if (c.orthographicSize <= 0) r.Fail("orthographicSize", "expected a positive number");
    });
  });
  Register("SpriteRenderer", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<SpriteRenderer>(n, j, [](FieldReader& r, SpriteRenderer& s) {
      r.String("sprite", s.sprite);
      r.ColorValue("color", s.color);
      r.Vector2("size", s.size);
      r.Int("sortingOrder", s.sortingOrder);
      r.Bool("flipX", s.flipX);
    });
  });
  Register("BoxCollider2D", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<BoxCollider2D>(n, j, [](FieldReader& r, BoxCollider2D& b) {
      r.Vector2("size", b.size);
      r.Vector2("offset", b.offset);
    });
  });
  Register("AudioSource", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<AudioSource>(n, j, [](FieldReader& r, AudioSource& a) {
      r.String("clip", a.clip);
      r.Bool("loop", a.loop);
      r.Float("volume", a.volume);
      r.Bool("playOnAwake", a.playOnAwake);
      if (a.volume < 0 || a.volume > 1) r.Fail("volume", "expected 0 to 1");
    });
  });
}

Vec2 Vec2Or(const json& j, const char* key, Vec2 fallback) {
  auto it = j.find(key);
  // Takes an array of exactly two numbers; [3], [1, 2, 3] and [1, "2"] all give the fallback, and
  // no error is reported.
  if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() ||
      !(*it)[1].is_number())
    return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

float FloatOr(const json& j, const char* key, float fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

// A widget's rectangle from the other canvas's variant; absent fields take their defaults.
void RelayRect(Node& n, const json& j) {
  RectTransform* rt = n.GetComponent<RectTransform>();
  if (!rt) return;
  // Each field is reset rather than kept, so no value of the previous layout lingers. The defaults
  // repeat those in RectFields and have to stay equal to them, or a loaded node and one laid out
  // again would differ.
  rt->anchorMin = Vec2Or(j, "anchorMin", {0.5f, 0.5f});
  rt->anchorMax = Vec2Or(j, "anchorMax", {0.5f, 0.5f});
  rt->pivot = Vec2Or(j, "pivot", {0.5f, 0.5f});
  rt->sizeDelta = Vec2Or(j, "size", {100, 100});
  rt->setAnchoredPosition(Vec2Or(j, "anchoredPosition", {}));
}

// Pairs each type with the fields its layout may change and the function that writes them; the two
// have to name the same fields.
void RegisterLayouts() {
  const std::vector<std::string> rect = {"anchorMin", "anchorMax", "pivot", "size",
                                         "anchoredPosition"};
  for (const char* type : {"RectTransform", "Image", "RawImage"})
    RegisterLayoutFields(type, rect, RelayRect);
  std::vector<std::string> text = rect;
  text.push_back("fontSize");
  RegisterLayoutFields("Text", text, [](Node& n, const json& j) {
    RelayRect(n, j);
    // Falls back to the font size already set, not to a fixed default as the rectangle's fields
    // do.
    if (Text* t = n.GetComponent<Text>()) t->fontSize = FloatOr(j, "fontSize", t->fontSize);
  });
  RegisterLayoutFields("Camera", {"visibleWidth"}, [](Node& n, const json& j) {
    // A missing, malformed, zero or negative width sets nothing, and the camera keeps its view.
    if (Camera* c = n.GetComponent<Camera>(); c && FloatOr(j, "visibleWidth", 0) > 0)
      c->SetVisibleWidth(FloatOr(j, "visibleWidth", 0));
  });
  RegisterLayoutFields("SpriteRenderer", {"size"}, [](Node& n, const json& j) {
    // Without a usable size the sprite goes back to 1 by 1, whatever it had before.
    if (SpriteRenderer* s = n.GetComponent<SpriteRenderer>()) s->size = Vec2Or(j, "size", {1, 1});
  });
  RegisterLayoutFields("BoxCollider2D", {"size", "offset"}, [](Node& n, const json& j) {
    if (BoxCollider2D* b = n.GetComponent<BoxCollider2D>()) {
      b->size = Vec2Or(j, "size", {1, 1});
      b->offset = Vec2Or(j, "offset", {});
    }
  });
  RegisterLayoutFields("HorizontalLayoutGroup", {"spacing"}, [](Node& n, const json& j) {
    if (auto* h = n.GetComponent<HorizontalLayoutGroup>()) h->spacing = FloatOr(j, "spacing", 0);
  });
}

void RegisterOperations() {
  RegisterOperation("Application.Quit", [](Node&, const json&) { Device::Get().Quit(); });
  RegisterOperation("Application.OpenURL", [](Node&, const json& a) {
    // Arguments come from scene files, so their count and type are checked first; anything but
    // exactly one string does nothing.
    if (a.size() == 1 && a[0].is_string()) Device::Get().OpenURL(a[0].get<std::string>());
  });
  RegisterOperation("Node.SetActive", [](Node& n, const json& a) {
    if (a.size() == 1 && a[0].is_boolean()) n.SetActive(a[0].get<bool>());
  });
  RegisterOperation("AudioSource.Play", [](Node& n, const json&) {
    if (auto* s = n.GetComponent<AudioSource>()) s->Play();
  });
}

}  // namespace

void RegisterUiComponentTypes() {
  RegisterOperations();
  RegisterTypes();
  RegisterLayouts();
}

}  // namespace hokm
