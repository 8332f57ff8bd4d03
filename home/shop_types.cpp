/*
 * Connects the shop and settings classes to the scene files and to the scripted screen
 * description. Registered types build components from JSON fields, and registered operations let a
 * control in a scene call a dialog, a row or the settings screen by name. DescribeShop reads the
 * same live instances together with the store and writes a line for each open dialog.
 * RegisterShopTypes sets all this up and has to run before a scene that uses these names is
 * loaded.
 */
#include "home/shop_types.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "home/settings_screen.h"
#include "home/shop.h"
#include "persistence/data_base_handler.h"
#include "platform/scene_file.h"
#include "platform/ui/fields.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/widgets.h"
#include "table/advert_gateway.h"
#include "table/trick_follow.h"
#include "table/ui_dump.h"

namespace hokm {

namespace {

using nlohmann::json;

// A template, so that the same reading serves the three dialog classes. It takes the raw JSON
// beside the reader because the row template is kept as JSON and is not turned into nodes until
// NewRow.
template <class T>
void ReadList(FieldReader& r, const json& j, T& list) {
  r.Link("content", list.content);
  r.Int("columns", list.columns);
  r.Float("cellWidth", list.cellWidth);
  r.Float("cellHeight", list.cellHeight);
  // A dialog without a template is accepted here, but NewRow then returns null and the list stays
  // empty.
  if (auto it = j.find("rowTemplate"); it != j.end()) {
    if (it->is_object() && it->contains("name"))
      list.rowTemplate = *it;
    else
      r.Fail("rowTemplate", "expected a node with a name");
  }
  // The grid divides by the column count, so 0 or less is reported while loading.
  if (list.columns <= 0) r.Fail("columns", "expected a positive number");
}

void ReadRow(FieldReader& r, ShopRow& row) {
  r.Link("imglock", row.imglock);
  r.Link("imgcard", row.imgcard);
  r.Link("txtprice", row.txtprice);
}

void RegisterTypes() {
  RegisterComponentType("cardsCtrl", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<cardsCtrl>(n, j, [&j](FieldReader& r, cardsCtrl& c) {
      ReadList(r, j, c);
      r.Link("titleFaces", c.titleFaces);
      r.Link("titleBacks", c.titleBacks);
    });
  });
  RegisterComponentType("backCtrl", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<backCtrl>(
        n, j, [&j](FieldReader& r, backCtrl& c) { ReadList(r, j, c); });
  });
  RegisterComponentType("avatarCtrl", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<avatarCtrl>(
        n, j, [&j](FieldReader& r, avatarCtrl& c) { ReadList(r, j, c); });
  });
  RegisterComponentType("cardRow", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<cardRow>(n, j, [](FieldReader& r, cardRow& row) {
      ReadRow(r, row);
      r.Link("outline", row.outline);
    });
  });
  RegisterComponentType("backRow", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<backRow>(n, j, [](FieldReader& r, backRow& row) {
      ReadRow(r, row);
      r.Link("outline", row.outline);
    });
  });
  // Unlike the other two rows, this one has no outline link; it reads two sprite names that its
  // background switches between.
  RegisterComponentType("avatarRow", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<avatarRow>(n, j, [](FieldReader& r, avatarRow& row) {
      ReadRow(r, row);
      r.String("selected", row.selected);
      r.String("unselected", row.unselected);
    });
  });
  RegisterComponentType("settingCtrl", [](Node& n, const json& j, const std::string&) {
    return AddComponentFromFields<settingCtrl>(n, j, [](FieldReader& r, settingCtrl& s) {
      r.Link("imgcard", s.imgcard);
      r.Link("imgcardfront", s.imgcardfront);
      r.Link("imgback", s.imgback);
      r.Link("btnspeedprev", s.btnspeedprev);
      r.Link("btnspeednext", s.btnspeednext);
      r.Link("btnlangprev", s.btnlangprev);
      r.Link("btnlangnext", s.btnlangnext);
      r.Link("txtspeed", s.txtspeed);
      r.Link("txtlang", s.txtlang);
      r.Link("sfxToggle", s.sfxToggle);
      r.Link("clickToggle", s.clickToggle);
      r.Link("adsToggle", s.adsToggle);
      r.Link("dimToggle", s.dimToggle);
    });
  });
}

void RegisterOperations() {
  // The dialogs are one per scene: their operations reach them wherever the control sits.
  RegisterOperation("cardsCtrl.show", [](Node&, const json& a) {
    // Only a first argument of true asks for card faces. [false], [1], an empty array or no array
    // gives card backs. The order of the tests keeps a[0] from being read where there is none.
    if (cardsCtrl* c = cardsCtrl::Instance())
      c->show(a.is_array() && !a.empty() && a[0].is_boolean() && a[0].get<bool>());
  });
  RegisterOperation("backCtrl.show", [](Node&, const json&) {
    if (backCtrl* c = backCtrl::Instance()) c->show();
  });
  RegisterOperation("avatarCtrl.show", [](Node&, const json&) {
    if (avatarCtrl* c = avatarCtrl::Instance()) c->show();
  });
  // Row operations, unlike the dialogs', look for the component on the node they are given, so the
  // control has to sit on the row's own node.
  RegisterOperation("cardRow.onClick", [](Node& n, const json&) {
    if (cardRow* r = n.GetComponent<cardRow>()) r->onClick();
  });
  RegisterOperation("backRow.onClick", [](Node& n, const json&) {
    if (backRow* r = n.GetComponent<backRow>()) r->onClick();
  });
  RegisterOperation("avatarRow.onClick", [](Node& n, const json&) {
    if (avatarRow* r = n.GetComponent<avatarRow>()) r->onClick();
  });
  // The table holds methods without arguments; the toggle handlers take a bool and do not fit this
  // pointer type.
  const std::pair<const char*, void (settingCtrl::*)()> settings[] = {
      {"show", &settingCtrl::show},         {"NextSpeed", &settingCtrl::NextSpeed},
      {"PreSpeed", &settingCtrl::PreSpeed}, {"Speed", &settingCtrl::Speed},
      {"NextLang", &settingCtrl::NextLang}, {"PreLang", &settingCtrl::PreLang},
      {"Lang", &settingCtrl::Lang},
  };
  // The pointer is copied into each lambda, which outlives this loop and the local table. The
  // instance is looked up at call time, so registering needs no settings screen.
  for (auto [name, fn] : settings)
    RegisterOperation(std::string("settingCtrl.") + name, [fn = fn](Node&, const json&) {
      if (settingCtrl* s = settingCtrl::Instance()) (s->*fn)();
    });
}

std::string Point(Vec2 p) {
  char buf[48];
  // Rounded first because "%.0f" alone usually takes ties to the even number: 10.5 would print as
  // 10, whereas std::round makes it 11.
  std::snprintf(buf, sizeof buf, "%.0f,%.0f", static_cast<double>(std::round(p.x)),
                static_cast<double>(std::round(p.y)));
  return buf;
}

// Looks at the whole hierarchy, so a dialog under an inactive parent counts as closed.
bool Open(const Component* c) {
  return c != nullptr && c->node().activeInHierarchy();
}

}  // namespace

std::string DescribeShop() {
  std::ostringstream out;
  const DataBaseHandler* db = DataBaseHandler::Instance();
  // Prints the index the dialog shows, not the raw stored one: a stored 9 in a catalog of 5 is
  // written as selected=0. The row count can be 0 just after opening, while the delayed fill is
  // pending.
  auto line = [&](const char* list, size_t rows, int current, size_t catalog) {
    out << "shop list=" << list << " rows=" << rows << " selected=" << ShownIndex(current, catalog)
        << '\n';
  };
  const Core* core = Core::Instance();
  // The list lines need both the catalogs and the store; the settings line below is written
  // without them, with sfx and click as 0 if there is no store.
  if (core && db) {
    if (const cardsCtrl* c = cardsCtrl::Instance(); Open(c))
      line(c->isFront ? "cards" : "backs", c->cardrowes.size(),
           c->isFront ? db->GetCurrCardFront() : db->GetCurrCard(),
           (c->isFront ? core->lstcardsfront : core->lstcards).size());
    if (const backCtrl* c = backCtrl::Instance(); Open(c))
      line("tables", c->cardrowes.size(), db->GetCurBack(), core->lstbacks.size());
    if (const avatarCtrl* c = avatarCtrl::Instance(); Open(c))
      line("avatars", c->cardrowes.size(), db->GetCurAvatar(), core->lstavatars.size());
  }
  if (settingCtrl* s = settingCtrl::Instance(); Open(s)) {
    // A missing button reads as 0, the same as one that cannot be pressed.
    auto on = [s](SceneLink<Button>& b) {
      const Button* button = b.Get(&s->node());
      return button != nullptr && button->interactable;
    };
    auto at = [s](SceneLink<Toggle>& t) -> std::string {
      const Toggle* toggle = t.Get(&s->node());
      const auto* rt = toggle ? toggle->node().GetComponent<RectTransform>() : nullptr;
      if (rt == nullptr) return "-";
      Vec3 c[4];
      rt->CanvasCorners(c);
      // The midpoint of two opposite corners is the toggle's centre: (100,40) and (180,80) give
      // "140,60". A toggle that is missing or has no RectTransform gives "-".
      return Point({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
    };
    // Beyond the fields listed in the header, the line also carries dim, dimAt, ads and adsAt.
    // Scripts match these names, so renaming one breaks them.
    out << "settings speed=" << s->currspeedindx << " speedprev=" << on(s->btnspeedprev)
        << " speednext=" << on(s->btnspeednext) << " lang=" << s->currlangindx
        << " sfx=" << (db && db->GetSFX()) << " click=" << (db && db->GetCLICK())
        << " dim=" << DimIllegalCardsOn() << " sfxAt=" << at(s->sfxToggle)
        << " clickAt=" << at(s->clickToggle) << " dimAt=" << at(s->dimToggle)
        << " ads=" << AdvertGateway::Get().AdvertsAllowed() << " adsAt=" << at(s->adsToggle)
        << '\n';
  }
  return out.str();
}

void RegisterShopTypes() {
  RegisterTypes();
  RegisterOperations();
  // The initialiser of a function-local static runs once, so repeated calls register the names
  // again but add the description section a single time.
  static const bool described = [] {
    UiDump::AddSection(DescribeShop);
    return true;
  }();
  (void)described;
}

}  // namespace hokm
