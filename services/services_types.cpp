#include "services/services_types.h"

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/scene_file.h"
#include "platform/ui/bindings.h"
#include "platform/ui/fields.h"
#include "platform/ui/ui_types.h"
#include "services/admob_ads.h"
#include "services/desktop_adverts.h"
#include "services/desktop_notifications.h"
#include "services/services_config.h"
#include "services/version_ctrl.h"

namespace hokm {

namespace {

using nlohmann::json;

template <class T>
void Action(const std::string& name, void (T::*fn)()) {
  RegisterOperation(name, [fn](Node& n, const json&) {
    if (T* t = n.GetComponent<T>()) (t->*fn)();
  });
}

}  // namespace

std::string HomeAdvertsSceneFile() {
  return AssetDir() + "/scenes/parts/HomeAdverts.json";
}

void RegisterServicesTypes() {
  RegisterComponentType("AdmobAds", [](Node& n, const json& j, const std::string&) {
    FieldReader r(j);
    SceneLink<Node> loading;
    r.Link("loadingPanel", loading);
    if (!r.error().empty()) return r.error();
    AdmobAds& ads = n.AddComponent<AdmobAds>();
    ads.loadingPanel = loading;
    const ServicesConfig& c = ServicesConfig::Current();
    ads.endpoint = c.configUrl;
    ads.httpLimits = c.http;
    ads.idNative = c.nativeUnitId;
    return std::string();
  });
  RegisterComponentType("HouseAdvertScreen", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<HouseAdvertScreen>(n, j,
                                                     [](FieldReader& r, HouseAdvertScreen& s) {
                                                       r.Link("banner", s.banner);
                                                       r.Link("interstitial", s.interstitial);
                                                       r.Link("rewarded", s.rewarded);
                                                       r.Link("consent", s.consent);
                                                     });
  });
  RegisterComponentType("ReminderBanner", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<ReminderBanner>(n, j, [](FieldReader& r, ReminderBanner& b) {
      r.Link("box", b.box);
      r.Link("title", b.title);
      r.Link("text", b.text);
    });
  });
  RegisterComponentType("VersionCtrl", [](Node& n, const json&, const std::string&) {
    n.AddComponent<VersionCtrl>();
    return std::string();
  });
  Action("HouseAdvertScreen.CloseInterstitial", &HouseAdvertScreen::CloseInterstitial);
  Action("HouseAdvertScreen.CloseRewarded", &HouseAdvertScreen::CloseRewarded);
  Action("HouseAdvertScreen.ConsentAllow", &HouseAdvertScreen::ConsentAllow);
  Action("HouseAdvertScreen.ConsentRefuse", &HouseAdvertScreen::ConsentRefuse);
}

}  // namespace hokm
