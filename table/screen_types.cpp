/*
 * Teaches the scene-file loader to build the screen services from JSON and to run their named
 * operations. A type's entry adds the component to the node and gives a lambda a FieldReader,
 * which fills the fields and, for two of the types, checks a range. An operation's entry receives
 * a node and a JSON argument list, finds its target and calls one method on it; with no target it
 * does nothing. RegisterScreenServiceTypes is the way in.
 */
#include "table/screen_types.h"

#include "platform/scene_file.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widgets.h"
#include "table/animated_close.h"
#include "table/fade_manager.h"
#include "table/sound_manager.h"
#include "table/toast_manager.h"
#include "table/ui_manager.h"

namespace hokm {

namespace {

using nlohmann::json;

// The component of type T on the node itself; callers test the result, since a node may lack one.
template <class T>
T* On(Node& n) {
  return n.GetComponent<T>();
}

void RegisterTypes() {
  RegisterComponentType("FadeManager", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<FadeManager>(n, j, [](FieldReader& r, FadeManager& f) {
      r.Link("screen", f.screen);
      r.Float("fadeTime", f.fadeTime);
      // Checked after the read, so the test sees the value the component really holds. Zero is
      // refused here, whereas ToastManager's showTime below accepts it.
      if (f.fadeTime <= 0) r.Fail("fadeTime", "expected a positive number");
    });
  });
  RegisterComponentType("ToastManager", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<ToastManager>(n, j, [](FieldReader& r, ToastManager& t) {
      r.Link("toastObject", t.toastObject);
      r.Link("text", t.text);
      r.Link("sound", t.sound);
      r.Float("showTime", t.showTime);
      r.ColorValue("redColor", t.redColor);
      r.ColorValue("greenColor", t.greenColor);
      r.ColorValue("blackColor", t.blackColor);
      if (t.showTime < 0) r.Fail("showTime", "expected a number from 0");
    });
  });
  RegisterComponentType("SoundManager", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<SoundManager>(n, j, [](FieldReader& r, SoundManager& s) {
      // The keys match the member names. Links fills a list of sources, Link a single one, so
      // music, shove, zumak and place take several clips and the others one each.
      r.Links("music", s.music);
      r.Links("shove", s.shove);
      r.Links("zumak", s.zumak);
      r.Links("place", s.place);
      r.Link("purchase", s.purchase);
      r.Link("cheers", s.cheers);
      r.Link("shuffle", s.shuffle);
      r.Link("impact", s.impact);
      r.Link("button", s.button);
      r.Link("hokm", s.hokm);
    });
  });
  RegisterComponentType("AnimatedClose", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<AnimatedClose>(n, j, [](FieldReader& r, AnimatedClose& a) {
      r.Float("Offset", a.Offset);
      r.Bool("YAxis", a.YAxis);
      r.Bool("AlphaAnim", a.AlphaAnim);
      r.Bool("backCloses", a.backCloses);
    });
  });
  RegisterComponentType("UIManager", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<UIManager>(
        n, j, [](FieldReader& r, UIManager& u) { r.Link("panelMenu", u.panelMenu); });
  });
}

void RegisterOperations() {
  RegisterOperation("FadeManager.FadeToScene", [](Node& n, const json& a) {
    // A manager on the bound node wins; otherwise the live instance is used. That lets a control
    // in a later scene reach the manager kept from an earlier one.
    FadeManager* f = On<FadeManager>(n) ? On<FadeManager>(n) : FadeManager::Instance();
    if (f && a.size() == 1 && a[0].is_string()) f->FadeToScene(a[0].get<std::string>());
  });
  RegisterOperation("ToastManager.ShowToast", [](Node& n, const json& a) {
    ToastManager* t = On<ToastManager>(n) ? On<ToastManager>(n) : ToastManager::Instance();
    // The arguments are text, an integer and a show time. The whole call is dropped when the count
    // or a type differs: in JSON, 2 passes as the second argument but 2.0 does not, while the
    // third may be either.
    if (t && a.size() == 3 && a[0].is_string() && a[1].is_number_integer() && a[2].is_number())
      t->ShowToast(a[0].get<std::string>(), a[1].get<int>(), a[2].get<float>());
  });
  RegisterOperation("AnimatedClose.Open", [](Node& n, const json& a) {
    if (auto* p = On<AnimatedClose>(n)) {
      // Exactly one number is passed on to Open; any other argument list falls back to Open's own
      // default instead of being refused.
      if (a.size() == 1 && a[0].is_number())
        p->Open(a[0].get<float>());
      else
        p->Open();
    }
  });
  RegisterOperation("AnimatedClose.Close", [](Node& n, const json&) {
    if (auto* p = On<AnimatedClose>(n)) p->Close();
  });
  RegisterOperation("UIManager.ShowMenu", [](Node& n, const json&) {
    if (auto* u = On<UIManager>(n)) u->ShowMenu();
  });
  RegisterOperation("UIManager.HideMenu", [](Node& n, const json&) {
    if (auto* u = On<UIManager>(n)) u->HideMenu();
  });
  using Effect = void (SoundManager::*)();
  // Scene name beside member function. All of these take no arguments and return nothing, so one
  // loop registers them; a new effect of that shape needs just a row here.
  const std::pair<const char*, Effect> effects[] = {
      {"SoundManager.StartButtonSound", &SoundManager::StartButtonSound},
      {"SoundManager.StartShuffleSound", &SoundManager::StartShuffleSound},
      {"SoundManager.StartImpactSound", &SoundManager::StartImpactSound},
      {"SoundManager.PlayShoveSound", &SoundManager::PlayShoveSound},
      {"SoundManager.PlayPlaceSound", &SoundManager::PlayPlaceSound},
      {"SoundManager.PlayZumakSound", &SoundManager::PlayZumakSound},
      {"SoundManager.PlayCheersSound", &SoundManager::PlayCheersSound},
      {"SoundManager.PlayHokmSound", &SoundManager::PlayHokmSound},
      {"SoundManager.PlayPurchaseSound", &SoundManager::PlayPurchaseSound},
      {"SoundManager.StartMusic", &SoundManager::StartMusic},
      {"SoundManager.StopMusic", &SoundManager::StopMusic},
  };
  // The member pointer is copied out of the pair: a lambda may not capture a structured
  // binding in every compiler this builds with.
  for (const auto& effect : effects) {
    auto fn = effect.second;
    RegisterOperation(effect.first, [fn](Node&, const json&) {
      // The instance is looked up when the operation runs, not when it is registered, so
      // registration may come before the manager exists. The bound node is ignored.
      if (SoundManager* s = SoundManager::Instance()) (s->*fn)();
    });
  }
}

}  // namespace

void RegisterScreenServiceTypes() {
  RegisterUiComponentTypes();
  RegisterOperations();
  RegisterTypes();
}

}  // namespace hokm
