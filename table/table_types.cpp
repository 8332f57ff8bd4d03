/*
 * Binds the names used in scene files to C++ code: a component name to a loader that fills the
 * component from a node's JSON, and an operation name to the method a control calls.
 * RegisterTableScenes does the whole setup, first types and operations, then the prelude with the
 * run-wide objects, then the scene itself. Nothing is built here; the registered functions run
 * later, when a scene loads or a control fires, so they look up their target at that moment. The
 * name of the scene to leave to is shared through one static string, empty until it is set.
 */
#include "table/table_types.h"

#include "platform/assets.h"
#include "platform/scene_file.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widgets.h"
#include "rules/core.h"
#include "rules/game_manager.h"
#include "rules/game_scene.h"
#include "table/camera_fix.h"
#include "table/card_sprite.h"
#include "table/hand_input.h"
#include "table/lang_switcher.h"
#include "table/localized_text.h"
#include "table/panels.h"
#include "table/review_screen.h"
#include "table/rules_screen.h"
#include "table/run_holders.h"
#include "table/screen_types.h"
#include "table/seat_badges.h"
#include "table/table_screen.h"

namespace hokm {

namespace {

using nlohmann::json;

// Null when the node carries no T; Action relies on that to ignore an operation aimed at such a
// node.
template <class T>
T* On(Node& n) {
  return n.GetComponent<T>();
}

// A list of texts, e.g. picture names.
void Strings(FieldReader& r, const json& j, const char* key, std::vector<std::string>& out) {
  auto it = j.find(key);
  // An absent key is no error: the component keeps the list it already has.
  if (it == j.end()) return;
  if (!it->is_array()) return r.Fail(key, "expected an array of texts");
  // Collected aside first, so a bad element halfway through leaves `out` as it was instead of half
  // filled.
  std::vector<std::string> v;
  for (const json& e : *it) {
    if (!e.is_string()) return r.Fail(key, "expected an array of texts");
    v.push_back(e.get<std::string>());
  }
  out = std::move(v);
}

// The names are the contract with the scene files: a component name or a field key changed here
// must change there too. Range checks stand after the reads and look at the member itself,
// whatever put the value there.
void RegisterTypes() {
  RegisterComponentType("ProfileCntrl", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<ProfileCntrl>(n, j, [](FieldReader& r, ProfileCntrl& p) {
      r.Link("imgprofile", p.imgprofile);
      r.Link("imgtaj", p.imgtaj);
      r.Link("txtname", p.txtname);
      r.Link("imgnobat", p.imgnobat);
      r.Link("imgprogress", p.imgprogress);
      r.Int("index", p.index);
      // Seats are numbered from 0, so 3 is the last one and 4 is reported.
      if (p.index < 0 || p.index > 3) r.Fail("index", "expected a seat 0 to 3");
    });
  });
  RegisterComponentType("HokmTimer", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<HokmTimer>(n, j, [](FieldReader& r, HokmTimer& t) {
      r.Link("imgprogress", t.imgprogress);
      r.Link("txttimer", t.txttimer);
    });
  });
  RegisterComponentType("HeaderCntrl", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<HeaderCntrl>(n, j, [](FieldReader& r, HeaderCntrl& h) {
      r.Link("txtmyscore", h.txtmyscore);
      r.Link("txtanotherscore", h.txtanotherscore);
      r.Link("txtdastcount", h.txtdastcount);
    });
  });
  RegisterComponentType("HistoryRow", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<HistoryRow>(n, j, [](FieldReader& r, HistoryRow& h) {
      r.Link("txtdast", h.txtdast);
      r.Link("txtscore", h.txtscore);
      r.Link("txtanotherscore", h.txtanotherscore);
    });
  });
  RegisterComponentType("HistoryList", [](Node& n, const json& j, const std::string&) {
    // The raw JSON is captured because the row template is looked up in it directly. It is held by
    // reference, so this function must not be kept beyond the loader's own call.
    return AddComponentFromFields<HistoryList>(n, j, [&j](FieldReader& r, HistoryList& h) {
      r.Link("content", h.content);
      r.Float("rowHeight", h.rowHeight);
      // The template is stored as JSON, not built into a node here. Leaving it out is accepted;
      // when present it must be an object with a "name", otherwise it is reported and the member
      // stays untouched.
      if (auto it = j.find("rowTemplate"); it != j.end()) {
        if (it->is_object() && it->contains("name"))
          h.rowTemplate = *it;
        else
          r.Fail("rowTemplate", "expected a node with a name");
      }
      // Zero is refused as well as negative heights.
      if (h.rowHeight <= 0) r.Fail("rowHeight", "expected a positive number");
    });
  });
  RegisterComponentType("GsettingCntrl", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<GsettingCntrl>(n, j, [](FieldReader& r, GsettingCntrl& g) {
      r.Link("txtsakhti", g.txtsakhti);
      r.Link("txtdast", g.txtdast);
      r.Link("txtnaras", g.txtnaras);
      r.Link("btnsakhtiprev", g.btnsakhtiprev);
      r.Link("btnsakhtinext", g.btnsakhtinext);
      r.Link("btndastprev", g.btndastprev);
      r.Link("btndastnext", g.btndastnext);
      r.Link("btnnarasprev", g.btnnarasprev);
      r.Link("btnnarasnext", g.btnnarasnext);
    });
  });
  RegisterComponentType("ResultCntrl", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<ResultCntrl>(
        n, j, [](FieldReader& r, ResultCntrl& c) { r.Link("txtscore", c.txtscore); });
  });
  RegisterComponentType("GameoverCntrl", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<GameoverCntrl>(n, j, [](FieldReader& r, GameoverCntrl& g) {
      r.Link("txtscore", g.txtscore);
      r.Link("txtstatus", g.txtstatus);
      r.Link("txtsubtitle", g.txtsubtitle);
      r.Link("winclip", g.winclip);
      r.Link("lossclip", g.lossclip);
      r.Link("loseVideoButton", g.loseVideoButton);
    });
  });
  RegisterComponentType("Footer", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<Footer>(n, j, [](FieldReader& r, Footer& f) {
      r.Link("foot", f.foot);
      r.Link("cards", f.cards);
      r.Float("yposfooter", f.yposfooter);
      r.Float("yposcards", f.yposcards);
    });
  });
  RegisterComponentType("BoomBoom", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<BoomBoom>(n, j, [](FieldReader& r, BoomBoom& b) {
      r.Float("speed", b.speed);
      r.Float("limit", b.limit);
      // The range is open at the bottom and closed at the top: 1 passes, while 0 and 1.2 are
      // reported.
      if (b.limit <= 0 || b.limit > 1) r.Fail("limit", "expected a scale above 0, up to 1");
    });
  });
  RegisterComponentType("ParticleBurst", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<ParticleBurst>(n, j, [](FieldReader& r, ParticleBurst& p) {
      r.Int("count", p.count);
      r.Float("reach", p.reach);
      r.Float("duration", p.duration);
      r.Float("sparkSize", p.sparkSize);
      r.String("sprite", p.sprite);
      // Both ends are allowed, so a count of 0 is a valid burst without sparks.
      if (p.count < 0 || p.count > 200) r.Fail("count", "expected 0 to 200");
    });
  });
  RegisterComponentType("CameraFix", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<CameraFix>(n, j, [](FieldReader& r, CameraFix& c) {
      r.Float("fixedWidth", c.fixedWidth);
      r.Link("closingSound", c.closingSound);
      if (c.fixedWidth <= 0) r.Fail("fixedWidth", "expected a positive width");
    });
  });
  // Works on a CameraFix the node already has and adds none. An absent width reads as 0, so
  // absent, zero and negative widths leave the current one alone, which keeps the loader's rule
  // that the width is positive.
  RegisterLayoutFields("CameraFix", {"fixedWidth"}, [](Node& n, const json& j) {
    if (CameraFix* c = n.GetComponent<CameraFix>(); c && j.value("fixedWidth", 0.0f) > 0)
      c->fixedWidth = j.value("fixedWidth", 0.0f);
  });
  RegisterComponentType("LangSwitcher", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<LangSwitcher>(n, j, [](FieldReader& r, LangSwitcher& t) {
      r.String("engText", t.engText);
      r.String("img", t.img);
      r.String("engFont", t.engFont);
      r.Bool("mirror", t.mirror);
    });
  });
  RegisterComponentType("MirrorInFarsi", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<MirrorInFarsi>(
        n, j, [](FieldReader& r, MirrorInFarsi& m) { r.Float("axis", m.axis); });
  });
  // Unlike the width above, an absent axis is not skipped: it sets the axis to 0.
  RegisterLayoutFields("MirrorInFarsi", {"axis"}, [](Node& n, const json& j) {
    if (auto* m = n.GetComponent<MirrorInFarsi>()) m->axis = j.value("axis", 0.0f);
  });
  // There are no fields to read and so nothing to report, hence the empty string. The two holders
  // at the end do the same.
  RegisterComponentType("CardSlot", [](Node& n, const json&, const std::string&) {
    n.AddComponent<CardSlot>();
    return std::string();
  });
  RegisterComponentType("TableScreen", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<TableScreen>(n, j, [&j](FieldReader& r, TableScreen& s) {
      // The links are read into a growing list first because the screen keeps them in a fixed
      // array, one per seat.
      std::vector<SceneLink<ProfileCntrl>> seats;
      r.Links("profiles", seats);
      // Leaving the badges out is accepted; any other count than the array's is reported.
      if (!seats.empty() && seats.size() != s.profiles.size())
        r.Fail("profiles", "expected the four seats' badges");
      // Bounded by both sizes, so a wrong count cannot run past the array. With three badges
      // listed, the failure is reported and the first three are still stored; with five, the fifth
      // is dropped.
      for (size_t i = 0; i < seats.size() && i < s.profiles.size(); ++i) s.profiles[i] = seats[i];
      r.Link("headercntrl", s.headercntrl);
      r.Link("resultcntrl", s.resultcntrl);
      r.Link("gameovercntrl", s.gameovercntrl);
      r.Link("history", s.history);
      r.Link("hokmPanel", s.hokmPanel);
      r.Link("hokmPanelWithSaras", s.hokmPanelWithSaras);
      r.Link("hokmPanelWithoutSaras", s.hokmPanelWithoutSaras);
      Strings(r, j, "hokmImagesSource", s.hokmImagesSource);
      r.Float("hokmIconSize", s.hokmIconSize);
      r.Link("back", s.back);
      r.Link("particle", s.particle);
      r.Link("cameraScript", s.cameraScript);
      r.Link("exitPanel", s.exitPanel);
      r.Link("backPanel", s.backPanel);
      r.Link("rateDialog", s.rateDialog);
      r.Link("videoPanel", s.videoPanel);
      r.Link("videoButton", s.videoButton);
      r.Link("videoLosePanel", s.videoLosePanel);
      r.Link("btnsetting", s.btnsetting);
      r.Link("msgboxfreeCoin", s.msgboxfreeCoin);
      r.Link("yorturnTxt", s.yorturnTxt);
      r.Link("hintButton", s.hintButton);
      r.Link("noPic", s.noPic);
      r.Link("cardslot", s.cardslot);
    });
  });
  RegisterComponentType("DataBaseHolder", [](Node& n, const json&, const std::string&) {
    n.AddComponent<DataBaseHolder>();
    return std::string();
  });
  RegisterComponentType("UserDataHolder", [](Node& n, const json&, const std::string&) {
    n.AddComponent<UserDataHolder>();
    return std::string();
  });
}

// The node the control names is ignored: the call goes to the table screen that exists when the
// control fires. One registration therefore serves later table screens too, and without a screen
// the operation does nothing.
void TableAction(const char* name, void (TableScreen::*fn)()) {
  RegisterOperation(std::string("GameManager.") + name, [fn](Node&, const json&) {
    if (TableScreen* s = TableScreen::Instance()) (s->*fn)();
  });
}

// The counterpart of TableAction for components that are not singletons: it calls the T on the
// node the operation is aimed at. `name` is the full operation name, prefix included.
template <class T>
void Action(const std::string& name, void (T::*fn)()) {
  RegisterOperation(name, [fn](Node& n, const json&) {
    if (T* t = On<T>(n)) (t->*fn)();
  });
}

// Operation names are matched as text with those in the scene files, so a renamed method may keep
// its old string here, but a renamed string breaks the controls bound to it.
void RegisterOperations() {
  // Registered apart from the list below because it goes to the game manager, not the table
  // screen, and takes an argument.
  RegisterOperation("GameManager.HokmButton", [](Node&, const json& a) {
    // Exactly one whole number is accepted: [2] calls HokmButton(2, TrumpBy::Panel), while [], [1,
    // 2] and ["2"] are ignored without a message.
    if (GameManager* gm = GameManager::Instance(); gm && a.size() == 1 && a[0].is_number_integer())
      gm->HokmButton(a[0].get<int>(), TrumpBy::Panel);
  });
  // To add a table operation that takes no argument, add a pair here; TableAction puts
  // "GameManager." in front of the name.
  const std::pair<const char*, void (TableScreen::*)()> table[] = {
      {"GotoHome", &TableScreen::GotoHome},
      {"EnableBackPanel", &TableScreen::EnableBackPanel},
      {"DisableBackPanel", &TableScreen::DisableBackPanel},
      {"BackPanelOK", &TableScreen::BackPanelOK},
      {"EnableRatePanel", &TableScreen::EnableRatePanel},
      {"RateOk", &TableScreen::RateOk},
      {"RateSkip", &TableScreen::RateSkip},
      {"RateCancel", &TableScreen::RateCancel},
      {"EnableShowVideoPanel", &TableScreen::EnableShowVideoPanel},
      {"DisableShowVideoPanel", &TableScreen::DisableShowVideoPanel},
      {"ShowVideo", &TableScreen::ShowVideo},
      {"EnableLoseShowVideoPanel", &TableScreen::EnableLoseShowVideoPanel},
      {"DisableLoseShowVideoPanel", &TableScreen::DisableLoseShowVideoPanel},
      {"ShowLoseVideo", &TableScreen::ShowLoseVideo},
      {"onVideoRewardClick", &TableScreen::onVideoRewardClick},
      {"ShowHint", &TableScreen::ShowHint},
  };
  for (auto [name, fn] : table) TableAction(name, fn);
  // These act on the GsettingCntrl of the addressed node, so a control must name the node that
  // holds the panel's component.
  const std::pair<const char*, void (GsettingCntrl::*)()> setup[] = {
      {"Show", &GsettingCntrl::Show},
      {"NextSakhti", &GsettingCntrl::NextSakhti},
      {"PrevSakhti", &GsettingCntrl::PrevSakhti},
      {"NextDast", &GsettingCntrl::NextDast},
      {"PrevDast", &GsettingCntrl::PrevDast},
      {"NextNaras", &GsettingCntrl::NextNaras},
      {"PrevNaras", &GsettingCntrl::PrevNaras},
      {"Sakhti", &GsettingCntrl::Sakhti},
      {"Dast", &GsettingCntrl::Dast},
      {"StartGame", &GsettingCntrl::StartGame},
  };
  for (auto [name, fn] : setup) Action<GsettingCntrl>(std::string("GsettingCntrl.") + name, fn);
  Action<ResultCntrl>("ResultCntrl.Hide", &ResultCntrl::Hide);
  Action<GameoverCntrl>("GameoverCntrl.Hide", &GameoverCntrl::Hide);
}

}  // namespace

// Registers types and operations but no scene; RegisterTableScenes adds those.
void RegisterTableScreenTypes() {
  RegisterScreenServiceTypes();
  RegisterTableTypes();
  RegisterCoreType();
  RegisterTypes();
  RegisterOperations();
  RegisterRulesScreen();
  RegisterReviewScreen();
}

std::string TableScreenSceneFile() {
  return AssetDir() + "/scenes/GameTable.json";
}

// An existing DataBaseHolder stands for the whole set of run-wide objects: its presence alone
// keeps Boot.json out. The test is handed over as a function, so it is not settled at
// registration.
void AddRunObjectsPrelude(const std::string& scene) {
  // The objects that live for the whole run come with the first scene, whichever it is.
  AddScenePrelude(scene, AssetDir() + "/scenes/Boot.json",
                  [] { return DataBaseHolder::Instance() == nullptr; });
}

// The controller's scene is registered before the table screen's file, which is laid over it. The
// types come first, since both files refer to them by name.
void RegisterTableScenes() {
  RegisterTableScreenTypes();
  AddRunObjectsPrelude("Game");
  RegisterGameScene();
  AddSceneFile("Game", TableScreenSceneFile());
}

namespace {
// A static inside a function is built on first use, so the setter and the getter may be called at
// any point of start-up.
std::string& ExitScene() {
  static std::string scene;
  return scene;
}
}  // namespace

// The last call wins; the previous name is not kept.
void SetTableExitScene(std::string scene) {
  ExitScene() = std::move(scene);
}

// Refers to the shared string itself, so a later SetTableExitScene shows through it. Copy it to
// keep the old name.
const std::string& TableExitScene() {
  return ExitScene();
}

}  // namespace hokm
