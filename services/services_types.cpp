/*
 * Ties the advert components to the names scene files use for them, says which JSON fields each
 * one takes, and does the same for the four operations of the house advert screen. It also adds a
 * line of advert state to the UI dump, put together from the live components and the home canvas.
 * AdmobAds takes its endpoint, limits and native unit from ServicesConfig::Current() while its
 * node is being built, so the configuration has to be loaded before the scene.
 */
#include "services/services_types.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/assets.h"
#include "platform/scene_file.h"
#include "platform/ui/bindings.h"
#include "platform/ui/fields.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_types.h"
#include "services/admob_ads.h"
#include "services/desktop_adverts.h"
#include "services/desktop_notifications.h"
#include "services/services_config.h"
#include "services/version_ctrl.h"
#include "table/ui_dump.h"

namespace hokm {

namespace {

using nlohmann::json;

// Null counts as not shown, so a lookup that found nothing can be passed straight in and prints as
// 0.
bool Shown(Node* n) {
  return n && n->activeInHierarchy();
}

// Null when there is no HomeCanvas, so the dump also works while another screen is present.
Node* HomeNode(const char* path) {
  Node* canvas = Engine::Get().FindRoot("HomeCanvas");
  return canvas ? canvas->Find(path) : nullptr;
}

// One line for scripted checks: the consent dialog, the cover, the banner, the two panels and
// the countdown, the native advert, the exit dialog's height, the update prompt, the fetch.
std::string DescribeAdverts() {
  AdmobAds* ads = AdmobAds::Instance();
  HouseAdvertScreen* house = HouseAdvertScreen::Instance();
  // Without the advert service the section is empty; without the house screen only that screen's
  // words are left out of the line.
  if (ads == nullptr) return {};
  std::ostringstream out;
  out << "adverts init=" << ads->_isInitComplete << " fetches=" << ads->trycount
      << " fallback=" << ads->alreadyinit << " minVer=" << ads->minVer
      << " loading=" << Shown(ads->loadingPanel.Get(&ads->node()))
      << " banner=" << ads->bannerloaded << " native=" << ads->nativeLoaded2;
  // panelShown and countdownText take true for the rewarded video and false for the interstitial.
  if (house) {
    Node& h = house->node();
    Node* banner = house->banner.Get(&h);
    // The strip has no flag for its side, so the side is read from its anchor: a lower anchor
    // above the middle of the parent means top. A banner that is missing or has no RectTransform
    // prints as "bottom".
    const RectTransform* r = banner ? banner->GetComponent<RectTransform>() : nullptr;
    out << " strip=" << Shown(banner)
        << " stripAt=" << (r && r->anchorMin.y > 0.5f ? "top" : "bottom")
        << " consent=" << Shown(house->consent.Get(&h))
        << " interstitial=" << house->panelShown(false) << " video=" << house->panelShown(true)
        << " countdown=" << house->countdownText(true)
        << " earned=" << Shown(h.Find("Rewarded/Earned"));
  }
  Node* exitDialog = HomeNode("ExitDialog");
  // The height is that of the dialog's first child, so the order of its children in the scene
  // matters. A hidden dialog prints 0, and a fraction is cut off: 520.7 prints 520.
  const RectTransform* frame = exitDialog && exitDialog->GetChild(0)
                                   ? exitDialog->GetChild(0)->GetComponent<RectTransform>()
                                   : nullptr;
  out << " exit=" << (Shown(exitDialog) && frame ? static_cast<int>(frame->sizeDelta.y) : 0)
      << " exitAdvert=" << Shown(HomeNode("ExitDialog/Box/Fill/Advert"))
      << " update=" << Shown(HomeNode("UpdateDialog"))
      << " updateCancel=" << Shown(HomeNode("UpdateDialog/Box/Fill/Cancel")) << '\n';
  return out.str();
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
    // The fields are read before the component is added, so a bad link is reported without leaving
    // a half-filled AdmobAds on the node. An empty string returned from these functions means
    // success.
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
  // This type takes no fields, so whatever its JSON holds is ignored.
  RegisterComponentType("VersionCtrl", [](Node& n, const json&, const std::string&) {
    n.AddComponent<VersionCtrl>();
    return std::string();
  });
  // The text is what a scene binds to; renaming a method leaves scenes working as long as the text
  // stays the same.
  RegisterComponentOperation("HouseAdvertScreen.CloseInterstitial",
                             &HouseAdvertScreen::CloseInterstitial);
  RegisterComponentOperation("HouseAdvertScreen.CloseRewarded", &HouseAdvertScreen::CloseRewarded);
  RegisterComponentOperation("HouseAdvertScreen.ConsentAllow", &HouseAdvertScreen::ConsentAllow);
  RegisterComponentOperation("HouseAdvertScreen.ConsentRefuse", &HouseAdvertScreen::ConsentRefuse);
  // The initialiser of a local static runs once, so further calls register the types again but do
  // not add a second dump section.
  static const bool described = [] {
    UiDump::AddSection(DescribeAdverts);
    return true;
  }();
  (void)described;
}

}  // namespace hokm
