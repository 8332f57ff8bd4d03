/*
 * Ties the home screen's C++ classes to the names that scene files use. The type table turns a
 * component's JSON fields into scene links on a new component, and the operation table maps names
 * to member functions that controls can call. RegisterHomeTypes runs both, then adds the shop and
 * statistics types, the Home scene file and the home line of the screen dump. After that the scene
 * loader drives everything, and no home object is created here.
 */
#include "home/home_types.h"

#include <nlohmann/json.hpp>
#include <string>

#include "home/daily_reward.h"
#include "home/fortune_wheel.h"
#include "home/home_dump.h"
#include "home/main_menu.h"
#include "home/shop_types.h"
#include "home/stats_screen.h"
#include "platform/assets.h"
#include "platform/scene_file.h"
#include "platform/ui/bindings.h"
#include "platform/ui/ui_types.h"
#include "table/table_types.h"
#include "table/ui_dump.h"

namespace hokm {

namespace {

using nlohmann::json;

// Each link name below is a key that the scene file spells in the same way, so renaming one here
// means changing the scene too. MainMenu's setupPanel is not among them: it keeps the path set in
// its declaration.
void RegisterTypes() {
  RegisterComponentType("MainMenu", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<MainMenu>(n, j, [](FieldReader& r, MainMenu& m) {
      r.Link("btnresume", m.btnresume);
      r.Link("txtcoins", m.txtcoins);
      r.Link("imgavatar", m.imgavatar);
      r.Link("msgboxExit", m.msgboxExit);
      r.Link("forceupdateMsgbox", m.forceupdateMsgbox);
      r.Link("btncancelupdate", m.btncancelupdate);
      r.Link("msgboxfreeCoin", m.msgboxfreeCoin);
      r.Link("wheelmanager", m.wheelmanager);
    });
  });
  RegisterComponentType("MsgboxExit", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<MsgboxExit>(n, j, [](FieldReader& r, MsgboxExit& m) {
      r.Link("adNativePanel", m.adNativePanel);
      r.Link("adIcon", m.adIcon);
      r.Link("adChoices", m.adChoices);
      r.Link("adHeadline", m.adHeadline);
      r.Link("adCallToAction", m.adCallToAction);
      r.Link("adAdvertiser", m.adAdvertiser);
    });
  });
  RegisterComponentType("FortuneWheelManager", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<FortuneWheelManager>(
        n, j, [](FieldReader& r, FortuneWheelManager& w) {
          r.Link("Circle", w.Circle);
          r.Link("Circle2", w.Circle2);
          r.Links("txtprizes", w.txtprizes);
          // An empty list passes, so a wheel may go without label links. Any other length than
          // eight is reported as a failure: seven links fail just as nine do.
          if (!w.txtprizes.empty() && w.txtprizes.size() != 8)
            r.Fail("txtprizes", "expected the eight labels of the first wheel");
          r.Link("CoinsDeltaText", w.CoinsDeltaText);
          r.Link("txttime", w.txttime);
          r.Link("hand", w.hand);
          r.Link("swipePanel", w.swipePanel);
          r.Link("rewardPanel", w.rewardPanel);
          r.Link("eff", w.eff);
          r.Link("waitPanel", w.waitPanel);
          r.String("wheelclip", w.wheelclip);
          r.String("winclip", w.winclip);
        });
  });
  // Has no links to read, so the JSON it is given goes unused.
  RegisterComponentType("DailyReward", [](Node& n, const json&, const std::string&) {
    n.AddComponent<DailyReward>();
    return std::string();
  });
}

void RegisterOperations() {
  // Names paired with member pointers. The loop copies both into each registered operation, so
  // this local array may end with the function.
  const std::pair<const char*, void (MainMenu::*)()> menu[] = {
      {"updateCoins", &MainMenu::updateCoins},
      {"forceUpdate", &MainMenu::forceUpdate},
      {"downloadGame", &MainMenu::downloadGame},
      {"ResumeGame", &MainMenu::ResumeGame},
      {"NewMatch", &MainMenu::NewMatch},
      {"exitGame", &MainMenu::exitGame},
      {"exit", &MainMenu::exit},
      {"Rate", &MainMenu::Rate},
      {"PelnikOpen", &MainMenu::PelnikOpen},
      {"SorvelOpen", &MainMenu::SorvelOpen},
      {"moreApps", &MainMenu::moreApps},
      {"OnClickRateUs", &MainMenu::OnClickRateUs},
      {"onVideoRewardClick", &MainMenu::onVideoRewardClick},
      {"checktime", &MainMenu::checktime},
      {"showSpin", &MainMenu::showSpin},
      {"ComingSoon", &MainMenu::ComingSoon},
      {"ToggleLanguage", &MainMenu::ToggleLanguage},
  };
  // The home screen is one per scene: its operations reach it wherever the control sits.
  for (auto [name, fn] : menu)
    RegisterOperation(std::string("MainMenu.") + name, [fn = fn](Node&, const json&) {
      // The home screen is looked up at the time of the call, not at registration, so an operation
      // follows the current instance across scene loads and does nothing when there is none.
      if (MainMenu* m = MainMenu::Instance()) (m->*fn)();
    });
  // startspin and startSpin differ only in case and lead to two different methods; keep both
  // spellings.
  const std::pair<const char*, void (FortuneWheelManager::*)()> wheel[] = {
      {"CanTurn", &FortuneWheelManager::CanTurn},
      {"startspin", &FortuneWheelManager::startspin},
      {"startSpin", &FortuneWheelManager::startSpin},
      {"boostbyAd", &FortuneWheelManager::boostbyAd},
      {"resetWheelbyAd", &FortuneWheelManager::resetWheelbyAd},
      {"Collect", &FortuneWheelManager::Collect},
      {"Close", &FortuneWheelManager::Close},
  };
  for (auto [name, fn] : wheel)
    RegisterComponentOperation(std::string("FortuneWheelManager.") + name, fn);
  RegisterComponentOperation("DailyReward.collect", &DailyReward::collect);
}

}  // namespace

void RegisterHomeTypes() {
  RegisterTypes();
  RegisterOperations();
  RegisterShopTypes();
  RegisterStatsScreen();
  AddRunObjectsPrelude("Home");
  AddSceneFile("Home", AssetDir() + "/scenes/Home.json");
  // The table's ways out lead back here.
  SetTableExitScene("Home");
  // The static's initialiser runs once per program, so calling RegisterHomeTypes again does not
  // add a second home line to the dump.
  static const bool described = [] {
    UiDump::AddSection(DescribeHome);
    return true;
  }();
  (void)described;
}

}  // namespace hokm
